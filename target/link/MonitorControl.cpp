#include "target/link/MonitorControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/com/HResult.h"
#include "platform/win/Clock.h"
#include "platform/win/Profile.h"
#include "target/link/EngineResponse.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/RegisterCache.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"

namespace {

constexpr DWORD kIdentityLimitMs = 2000;

bool StopRequestedWhileRunning() {
    return LinkRunning == 1 && LinkStopMark == 0x80;
}

} // namespace

BYTE* TheResetVectorHolder() {
    static BYTE holder[4];
    return holder;
}

CMonitorControl*& TheMonitorControl() {
    static CMonitorControl* control = nullptr;
    return control;
}

DWORD CMonitorControl::CheckFirmwareId() {
    CEmulatorPacket packet;
    char identity[32] = {};
    const DWORD before = GetTickCount();
    const LinkStatusWord status = packet.ReadFirmwareId(identity);
    if (GetTickCount() - before > kIdentityLimitMs) return DWORD(E_FAIL);
    DWORD word = 0;
    if (status == 0) packet.GetReplyField(kCmdIdentity, nullptr, &word);
    if (StopRequestedWhileRunning()) return kFirmwareStopRequested;
    if (status != 0) return kFirmwareUnknown;
    const DeviceDescription& device = TheDevice();
    if (std::strcmp(identity, device.firmId) != 0) return kFirmwareUnknown;
    m_answeredChip = BYTE(word);
    return m_answeredChip == device.chipId[1] ? 0 : kFirmwareOtherChip;
}

std::string CMonitorControl::OtherChipText() const {
    // The firmware answers only the low byte of the chip's identity: every device of the group whose
    // CHIP ID ends in it is named.
    std::string board;
    for (int i = 0; i < GetDeviceCount(); ++i) {
        char chip[16] = {};
        GetPrivateProfileStringA(GetDeviceListName(i), "CHIP ID", "", chip, sizeof chip, GetDeviceFilePath());
        char* end = nullptr;
        const unsigned long value = std::strtoul(chip, &end, 16);
        if (!chip[0] || *end || BYTE(value) != m_answeredChip) continue;
        board += std::string(board.empty() ? "" : " or the ") + GetDeviceListName(i);
    }
    char text[320];
    const std::string chosen = GetSelectedDeviceName();
    if (board.empty())
        std::snprintf(text, sizeof text,
                      "The emulator's board holds a chip of identity H'%02X, which no device of this group has, "
                      "while the Emulator Setting chose the %s (H'%02X).",
                      unsigned(m_answeredChip), chosen.c_str(), unsigned(TheDevice().chipId[1]));
    else
        std::snprintf(text, sizeof text,
                      "The emulator's board holds the %s, while the Emulator Setting chose the %s: choose the board's "
                      "device, or connect a board of the %s.",
                      board.c_str(), chosen.c_str(), chosen.c_str());
    return text;
}

LinkStatusWord CMonitorControl::DownloadFirmware(int kind) {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0xFFFF;
    const LinkStatusWord status = session->DownloadFirmware(kind);
    if (status == 0) CEmulatorPacket::ClearDirtyFlags();
    return status;
}

LinkStatusWord CMonitorControl::DownloadFlashWriteProgram() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0xFFFF;
    const LinkStatusWord status = session->DownloadFlashWriteProgram();
    if (status == 0) CEmulatorPacket::ClearDirtyFlags();
    return status;
}

DWORD CMonitorControl::ResetCpu() {
    if (CEmulatorSession* session = TheEmulatorSession()) session->Delay(10);
    if (ResetCpuRegisters() != 0 || StopRequestedWhileRunning()) return 0xFFFF;
    return 0;
}

DWORD CMonitorControl::ResetCpuRegisters() {
    const DeviceDescription& device = TheDevice();
    DWORD* cache = TheRegisterCache();
    std::memset(cache, 0, kRegisterSlots * sizeof(DWORD));
    cache[kSlotStack] = device.reginiStack;
    cache[kSlotFlags] = device.reginiCcr & 0xFF;
    if (GetEmulatorMode() == 2) return 0;

    BYTE* vector = TheResetVectorHolder();
    CEmulatorPacket packet;
    // A failure answers the emulator's status word, so that a refused reset names its cause.
    if (device.protocolType == 0)
        if (LinkStatusWord word = packet.ReadMemory(kSizeByte, device.setAddr[6], 4, vector)) return word;
    DWORD pc = DWORD(vector[0]) | DWORD(vector[1]) << 8 | DWORD(vector[2]) << 16;
    if (device.protocolType != 3) pc &= 0xFFFFF;
    cache[kSlotPc] = pc;

    BYTE block[kRegisterBlockBytes];
    PackRegisterBlock(cache, block);
    if (LinkStatusWord word = packet.WriteRegisterBlock(block)) return word;
    if (packet.ReadRegisterBlock(block) == 0) UnpackRegisterBlock(block, cache);
    return 0;
}

LinkStatusWord CMonitorControl::InitDebugMode() {
    CEmulatorPacket packet;
    const DWORD status = packet.ResetCpu();
    // The controlled registers that could not be set after the reset fail it as a whole: any answer
    // past the status words is the cancelled word.
    return LinkStatusWord(std::min<DWORD>(status, kLinkCancelled));
}

LinkStatusWord CMonitorControl::ResetCpuCommand() {
    ResetAppendPosition();
    CEmulatorSession* session = TheEmulatorSession();
    const LinkStatusWord status = session ? session->ResetCpu() : kLinkTimeout;
    if (status != 0) {
        static const char kError[] = " ** ERROR\r\n"; // appended with its NUL
        AppendResponseText(kError, sizeof kError);
    }
    EngineCommandState = kEngineDone;
    return status;
}
