#pragma once
// Deployix: the functions that the installation script calls while it installs the system. Each
// takes the installer's call record and answers 1 for success or a true result, 0 otherwise;
// results also go back as installer variables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/installer/CallRecord.h"

namespace deployix {

// A variable's value ("" when the table has none); copies at most size - 1 bytes and terminates.
void GetInstallerVariable(const InstallerCallRecord* record, const char* name, char* buffer, size_t size);
// Sets a variable, adding it when the table has room; a full table drops a new one silently.
void SetInstallerVariable(InstallerCallRecord* record, const char* name, const char* value);

int32_t CheckFileVer(InstallerCallRecord* record);
int32_t CheckWin2000(InstallerCallRecord* record);
int32_t CleanZORToolbars(InstallerCallRecord* record);
int32_t GetDate(InstallerCallRecord* record);
int32_t GetWinVer(InstallerCallRecord* record);
int32_t MergeINI(InstallerCallRecord* record);
int32_t SettingChanged(InstallerCallRecord* record);

} // namespace deployix
