#pragma once
// Which of the IDE's installed toolchains a new project starts with, by their version texts.
#include "platform/ide/GeneratorRecords.h"

// The 1-based position of the default toolchain, 0 when there is none; aVersion is set to 1 when
// the choice is an "A" version (taken only for wizard project kinds 2 and 3).
int ChooseDefaultToolchain(ToolchainRecord** records, int wizardProjectKind, int& aVersion);
// The 1-based position of the first record with this version, or the number of records plus 1.
int FindToolchainPosition(ToolchainRecord** records, const char* version);
