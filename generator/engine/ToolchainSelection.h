#pragma once
// Where the chosen toolchain's profile and templates live, found through the rows of PG.ini.
#include "platform/afx/String.h"

// 0 when the row was found and the three folders set; 1 when PG.ini has the wrong version or no
// row matches (the folders keep what they had).
int ReadToolchainList(const CString& toolchainName, const CString& toolchainVersion, CString installPath,
                      CString generatorFolder);
CString GetProfileFolder();
CString GetProfilePath();
CString GetGenerateFileFolder();
// Forgets the selection (tests).
void ResetToolchainSelection();
