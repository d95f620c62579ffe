#pragma once
// The new-project dialog's questions: project types, their icons and descriptions, and which of
// the IDE's debugger targets suit the generator.
#include "platform/afx/String.h"
#include "platform/ide/GeneratorRecords.h"

// 1 for an unknown family or toolchain label; otherwise 0 and the list, every name followed by a
// line feed and one more line feed at the end.
int GetSupportedProjectTypesText(const char* familyName, const char* toolchainLabel, const char* generatorFolder,
                                 const int* standardTypes, const int* debuggerOnlyTypes, CString& answer);
// The icon bitmap's bytes: 1 for an unknown image kind or a buffer that is too small.
int GetIconBits(const char* projectType, const char* imageKind, unsigned char* bits, int* size);
bool GetProjectTypeInformationText(const char* projectType, CString& answer);
int GetSupportedTargetsBody(TargetRecord** targets, const char* generatorFolder, int* selected);
