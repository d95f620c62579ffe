#pragma once
// Adding a debug session to an existing project: the context the session flow builds and what it
// takes over from the session sheet.
#include "platform/ide/GeneratorRecords.h"
#include "platform/win/WinTypes.h"

int RunSessionGeneratorBody(const char* familyName, const char* sessionName, const char* projectName,
                            const char* projectDirectory, const char* generatorFolder, const char* helpFile,
                            HWND parent, const TargetRecord* target, SourceGeneratorRecord** sourceGenerators,
                            const ToolchainRecord* toolchain);
int ResetSessionGeneratorBody();
