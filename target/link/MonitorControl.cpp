#include "target/link/MonitorControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "common/ModuleDirectory.h"
#include "platform/com/HResult.h"
#include "platform/win/Clock.h"
#include "platform/win/File.h"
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
    return TheRunState().Moves() && LinkStopMark == 0x80;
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

namespace {

// Appends to `names` each device of the group file `path` whose CHIP ID `matches` ("the A or the B").
void AddDevicesWithChip(LPCSTR path, const std::function<bool(WORD)>& matches, std::string& names) {
    char list[1024] = {};
    GetPrivateProfileStringA(kMainSection, "CPU NAME", "", list, sizeof list, path);
    std::istringstream devices(list);
    for (std::string device; devices >> device;) {
        char chip[16] = {};
        GetPrivateProfileStringA(device.c_str(), "CHIP ID", "", chip, sizeof chip, path);
        char* end = nullptr;
        const unsigned long value = std::strtoul(chip, &end, 16);
        if (!chip[0] || *end || value > 0xFFFF || !matches(WORD(value))) continue;
        names += (names.empty() ? "the " : " or the ") + device;
    }
}

// The one sentence of a board of another device than the one chosen: the devices the board may hold
// (none known: the identity it answered, and the chosen device's as `chosenIdentity`) and the chosen one.
std::string BoardAndChosenText(const std::string& boardDevices, const char* identity, const char* unknownWhere,
                               const char* chosenIdentity) {
    const char* chosen = GetSelectedDeviceName();
    char text[400];
    if (boardDevices.empty())
        std::snprintf(text, sizeof text,
                      "The emulator's board holds a chip of identity %s, which no device of %s has, while the "
                      "Emulator Setting chose the %s%s.",
                      identity, unknownWhere, chosen, chosenIdentity);
    else
        std::snprintf(text, sizeof text,
                      "The emulator's board holds %s, while the Emulator Setting chose the %s: choose the board's "
                      "device, or connect a board of the %s.",
                      boardDevices.c_str(), chosen, chosen);
    return text;
}

} // namespace

std::string CMonitorControl::OtherChipText() const {
    // The firmware answers only the low byte of the chip's identity: every device of the group whose
    // CHIP ID ends in it is named.
    std::string board;
    AddDevicesWithChip(GetDeviceFilePath(), [&](WORD chip) { return BYTE(chip) == m_answeredChip; }, board);
    char identity[16], chosen[16];
    std::snprintf(identity, sizeof identity, "H'%02X", unsigned(m_answeredChip));
    std::snprintf(chosen, sizeof chosen, " (H'%02X)", unsigned(TheDevice().chipId[1]));
    return BoardAndChosenText(board, identity, "this group", chosen);
}

std::string BoardOfAnotherDeviceText(WORD boardChip) {
    // The boot loader answers the chip's whole identity: it is looked up in every group installed.
    std::string board;
    const CString directory = GetComponentModuleDirectory();
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(directory + "*.cnf", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString path = directory + found.cFileName;
            if (IsFileVersionSupported(path))
                AddDevicesWithChip(path, [&](WORD chip) { return chip == boardChip; }, board);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    char identity[32];
    std::snprintf(identity, sizeof identity, "H'%04X", unsigned(boardChip));
    return BoardAndChosenText(board, identity, "the installed groups", "");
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
