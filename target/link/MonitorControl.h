#pragma once
// The monitor-control steps that the connection, the boot sequences and the recovery run on the
// emulator's firmware: the firmware identity check, the CPU reset with the register cache set to
// the device's start values, and the debug-mode reset.
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"
#include "target/link/CommStatus.h"

// Results of the identity check besides 0 and E_FAIL (exchange longer than 2000 ms).
inline constexpr DWORD kFirmwareOtherChip = 0xFFFF;
inline constexpr DWORD kFirmwareUnknown = 0xFFFE;
inline constexpr DWORD kFirmwareStopRequested = 0xFFFD;

// The reset vector that downloads, boot sequences and memory writes last put into the target,
// least significant byte first.
BYTE* TheResetVectorHolder();

class CMonitorControl {
public:
    virtual ~CMonitorControl() = default;

    DWORD CheckFirmwareId();
    // After CheckFirmwareId answered kFirmwareOtherChip: which device the emulator's board holds (the
    // devices of the group file whose CHIP ID ends in the chip byte the firmware answered) and which
    // one the Emulator Setting chose, in one sentence.
    std::string OtherChipText() const;
    // The targets are little-endian for every protocol type.
    DWORD ApplyEndian() { return 0; }
    DWORD ResetCpu();
    DWORD ResetCpuRegisters();
    LinkStatusWord InitDebugMode();
    // The run control's reset: the CPU reset through the session, " ** ERROR" in the response when
    // it fails; the command is finished on every path.
    LinkStatusWord ResetCpuCommand();
    // The session's downloads; a download that succeeded leaves no flash block marked dirty.
    LinkStatusWord DownloadFirmware(int kind);
    LinkStatusWord DownloadFlashWriteProgram();

private:
    BYTE m_answeredChip = 0; // the chip byte of the last identity reply
};

// The process-wide object (null until the connection made it).
CMonitorControl*& TheMonitorControl();

// A boot loader answered `boardChip` for the chip on the emulator's board where the Emulator Setting
// chose another device: which device the board holds (the installed devices of every group whose
// CHIP ID it is) and which one was chosen, in one sentence.
std::string BoardOfAnotherDeviceText(WORD boardChip);
