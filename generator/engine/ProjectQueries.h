/*
 * Declares the queries that turn a generator context into answers for the IDE, mostly as text with
 * one item per line. The context must be filled before the calls, as they read its settings,
 * records and toolchain profile. Some build on others: the linkage order starts from the project
 * file list, and file options fall back to the phase defaults.
 */
#pragma once
// The texts behind the query exports, built from a generator context.
#include "platform/afx/String.h"
#include "platform/ide/GeneratorRecords.h"

class CGeneratorContext;

int GetPhasesBody(CGeneratorContext& context, ToolchainRecord* toolchain, void** phases);
CString GetDefaultOptionsText(CGeneratorContext& context, const CString& phase, const CString& configuration);
CString GetProjectFileList(CGeneratorContext& context);
// A single tab stands for "no options".
CString GetFileOptionsText(CGeneratorContext& context, const CString& file, const CString& phase,
                           const CString& configuration);
// Writes only the entries of out that match a generated file.
int GetExcludedFilesBody(CGeneratorContext& context, const char* phase, const char* configuration,
                         const char** files, const char** out);
CString GetFileExtensionsText(CGeneratorContext& context);
CString GetFileMappingsText(CGeneratorContext& context);
CString GetApplicationForFileGroupText(CGeneratorContext& context, const CString& fileGroup);
CString GetLinkageFileOrderText(CGeneratorContext& context, const CString& configuration);
CString GetTagText();
CString GetConfigurationsText(CGeneratorContext& context);
// Counts from 1; 0 means not found.
int GetDebuggerTargetIndex(CGeneratorContext& context, const CString& configuration, TargetRecord** targets);
// On false, answer is left unchanged.
bool GetDebuggerTargetOptionsText(CGeneratorContext& context, const TargetRecord& target, CString& answer);
CString GetDebuggerDownloadModuleText(CGeneratorContext& context, const CString& configuration);
int GetExtDebuggerTypeValue(CGeneratorContext& context);
CString GetExtDebuggerLocationText(CGeneratorContext& context);
CString GetExtDebuggerDownloadModuleText(CGeneratorContext& context);
CString GetSessionsText(CGeneratorContext& context);
// Accepts a null context and then returns an empty text.
CString GetCpuInformationText(const CGeneratorContext* context);
