#include "target/core/MemoryCommandSet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "target/core/BreakCodeShadow.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"

volatile WORD RunPauseFlag = 0;
volatile DWORD ProtectRegisterGuard = 0;

namespace {

constexpr LinkStatusWord kStopMarkAfterBreak = 0x90;

bool UserProgramRunning() {
    return TheRunState().ProgramRunning();
}
bool ProtocolWithBracket() {
    return TheDevice().protocolType == 2 || TheDevice().protocolType == 3;
}
// The firmware of protocol types 0 and 1 cannot serve an access while the target runs, except on
// event devices.
bool PausesForAccess() {
    return UserProgramRunning() && !IsEventControllerDevice() && TheDevice().protocolType < 2;
}
// The highest address of the firmware's areas that a paused read protects.
DWORD FirmwareAreasEnd() {
    const DeviceDescription& d = TheDevice();
    if (d.datf.flag) return d.datf.end;
    return std::max(d.firm.end, d.fir2.end);
}

// One access inside a pause of the running target; a stop requested meanwhile ends it with "BI".
template <class Access> LinkStatusWord PausedAccess(Access access) {
    RunPauseFlag = 1;
    RunPauseHooks& hooks = TheRunPauseHooks();
    if (hooks.suspend) hooks.suspend();
    LinkStatusWord status = kLinkBreak;
    if (!LinkStopMark) status = access();
    if (LinkStopMark) status = kLinkBreak;
    if (status == kLinkBreak) LinkStopMark = BYTE(kStopMarkAfterBreak);
    if (hooks.resume) hooks.resume();
    RunPauseFlag = 0;
    return status;
}

// Opens the processor-mode bracket where the range needs it; `opened` says whether it was opened
// here. A bracket that cannot be opened answers its status: the access must not go on in whatever
// bank and mode the registers hold, and what the bracket changed before it failed is put back.
LinkStatusWord OpenBracket(CEmulatorPacket& packet, bool needed, bool& opened) {
    opened = false;
    if (!needed || ProtectRegisterGuard || ThePacketNeighbours().Running() || !ProtocolWithBracket()) return 0;
    if (const LinkStatusWord word = packet.BeginProtectRegisterAccess()) {
        packet.EndProtectRegisterAccess();
        return word;
    }
    ProtectRegisterGuard = 1;
    opened = true;
    return 0;
}

// Closes the bracket opened here, also after a failed access: a bracket left open would keep its
// bank selected for every later access, whatever bank those name.
LinkStatusWord CloseBracket(CEmulatorPacket& packet, bool opened) {
    if (!opened || !ProtocolWithBracket()) return 0;
    const LinkStatusWord word = packet.EndProtectRegisterAccess();
    ProtectRegisterGuard = 0;
    return word;
}

// Whether the access goes inside the processor-mode bracket: the layout's answer.
bool NeedsBracket(MemoryUse use, DWORD address, DWORD last) {
    return TheDeviceLayout().ServedInModeBracket(use, address, last);
}

// Splits the range at the memory-area map; a map that knows no area gives one ordinary segment.
void SplitAtAreas(DWORD start, DWORD end, AreaSegment* segments) {
    TheMemoryAreaMap().SplitRange(start, end, segments);
    if (segments[0].kind == -1) {
        segments[0] = {kAreaOther, start, end};
        segments[1] = {-1, 0, 0};
    }
}

void ReportStatus(LinkStatusWord status) {
    ReportMonitorError(MapStatusToMonitorError(status, 1));
}

// The unit at `bytes`, most significant byte first, right-aligned in 32 bits: of a wider unit the
// last four bytes stay, the earlier ones shifted out.
DWORD UnitValue(const BYTE* bytes, DWORD unit) {
    DWORD value = 0;
    for (DWORD i = 0; i < unit; ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

RunPauseHooks& TheRunPauseHooks() {
    static RunPauseHooks hooks;
    return hooks;
}

DWORD NormaliseSizeCode(DWORD unit) {
    switch (unit) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8: return unit;
    default: return 1;
    }
}

WORD UnitSizeCode(DWORD unit) {
    switch (unit) {
    case 2: return kSizeWord;
    case 3: return kSizeThreeRaw;
    case 4: return kSizeLong;
    case 8: return kSizeDouble;
    default: return kSizeByte;
    }
}

void ResetMemoryCommandState() {
    RunPauseFlag = 0;
    ProtectRegisterGuard = 0;
    TheRunPauseHooks() = RunPauseHooks{};
}

LinkStatusWord CMemoryCommandSet::ReadRange(DWORD& address, DWORD count, BYTE* destination, DWORD& failing,
                                            int report, DWORD unit) {
    const DeviceDescription& d = TheDevice();
    const DWORD last = address + count - 1;
    CEmulatorPacket packet;
    bool opened = false;
    if (const LinkStatusWord refused = OpenBracket(packet, NeedsBracket(MemoryUse::Read, address, last), opened)) {
        if (report) ReportStatus(refused);
        failing = address;
        return refused;
    }
    packet.ApplyModeRegisters(address, last);

    const WORD code = UnitSizeCode(unit);
    LinkStatusWord status = 0;
    DWORD a = address;
    BYTE* out = destination;
    DWORD remaining = count;
    while (remaining) {
        DWORD n = std::min(remaining, kMaxTransfer);
        // A piece never crosses the start or the end of the emulator's system area.
        if (d.bsc1.flag) {
            const DWORD pieceLast = a + n - 1;
            if (a < d.bsc1.start && pieceLast >= d.bsc1.start) n = d.bsc1.start - a;
            else if (a <= d.bsc1.end) n = std::min(n, d.bsc1.end - a + 1);
        }
        auto read = [&] { return packet.ReadMemory(code, a, n, out); };
        status = PausesForAccess() && a <= FirmwareAreasEnd() ? PausedAccess(read) : read();
        if (status) {
            if (report) ReportStatus(status);
            failing = a;
            break;
        }
        a += n;
        out += n;
        remaining -= n;
    }
    address = a;
    packet.RestoreModeRegisters();
    CloseBracket(packet, opened);
    return status;
}

LinkStatusWord CMemoryCommandSet::WriteRange(DWORD address, DWORD count, const BYTE* source, DWORD& failing,
                                             DWORD verify, DWORD unit) {
    const DWORD last = address + count - 1;
    CEmulatorPacket packet;
    bool opened = false;
    if (const LinkStatusWord refused = OpenBracket(packet, NeedsBracket(MemoryUse::Write, address, last), opened)) {
        ReportStatus(refused);
        failing = address;
        return refused;
    }
    packet.ApplyModeRegisters(address, last);

    const WORD code = UnitSizeCode(unit);
    AreaSegment segments[kMaxAreaItems];
    SplitAtAreas(address, last, segments);
    LinkStatusWord status = 0;
    for (int i = 0; i < kMaxAreaItems && segments[i].kind != -1 && status == 0; ++i) {
        const AreaSegment& segment = segments[i];
        if (segment.kind == kAreaFirmware) continue;
        const DWORD segmentVerify = segment.kind == kAreaMonitor || segment.kind == kAreaControl ? 0 : verify;
        DWORD a = segment.start;
        DWORD remaining = segment.end - segment.start + 1;
        while (remaining) {
            const DWORD n = std::min(remaining, kMaxTransfer);
            std::memcpy(CEmulatorPacket::WriteDataBuffer(), source + (a - address), n);
            auto write = [&] { return packet.WriteMemory(code, a, n, segmentVerify); };
            status = PausesForAccess() ? PausedAccess(write) : write();
            if (status) {
                // The firmware names the address that failed; otherwise the piece's.
                DWORD detail = a;
                packet.GetReplyField(kCmdWrite, &detail, nullptr);
                failing = detail >= a && detail - a < n ? detail : a;
                const int error = MapStatusToMonitorError(status, 1);
                if (IsMonitorError(error))
                    ReportMonitorError(error);
                else if (status == kLinkVerifyError)
                    ReportMonitorError(31 << 8);
                else if (status != kLinkBreak)
                    status = 0xFFFF;
                break;
            }
            a += n;
            remaining -= n;
        }
    }
    packet.RestoreModeRegisters();
    CloseBracket(packet, opened);
    return status;
}

void CMemoryCommandSet::FormatFillFailure(DWORD address, DWORD written, DWORD read, DWORD unit) {
    if (unit != 1 && unit != 2 && unit != 4) return;
    auto hex = [](DWORD v, int digits) {
        std::string text(size_t(digits), '0');
        FormatHexDigits(v, text.data(), digits);
        return text;
    };
    auto value = [&](DWORD v) {
        std::string text = hex(v, int(unit) * 2) + " '";
        for (int i = int(unit) - 1; i >= 0; --i) {
            const BYTE c = BYTE(v >> (8 * i));
            text += c >= 0x20 && c <= 0x7E ? char(c) : '.';
        }
        return text + "'";
    };
    const std::string text = "FAILED AT " + hex(address, 8) + " WRITE=" + value(written) + " READ=" + value(read);
    AppendResponseText(text.c_str(), uint16_t(text.size()));
}

// ---- The engine's entry points

void CCommandEngine::ReadMemoryCommand(DWORD address, DWORD count, DWORD unit, DWORD) {
    unit = NormaliseSizeCode(unit);
    count = std::min(count, kResponseDataSize);
    BYTE* data = EngineResponseBuffer + kResponseHeaderSize;
    LinkStatusWord status = 0;
    DWORD failing = address;
    if (count) {
        // Bytes that a short reply leaves out read as erased memory, never as an older response's.
        std::memset(data, 0xFF, count);
        // The bracket stays open while the bytes are shown: the bank they came from decides which
        // break codes stand among them.
        CEmulatorPacket packet;
        bool opened = false;
        status = OpenBracket(packet, NeedsBracket(MemoryUse::Read, address, address + count - 1), opened);
        if (status == 0) {
            DWORD next = address;
            status = CMemoryCommandSet().ReadRange(next, count, data, failing, 0, unit);
            ShowBytesUnderBreakCodes(address, count, unit, data);
        }
        CloseBracket(packet, opened);
    }
    if (status) {
        SetResponseField(kResponseStatusOffset, status);
        SetResponseField(kResponseLengthOffset, failing);
        SetResponseField(kResponseCountOffset, failing - address);
    } else {
        SetResponseField(kResponseLengthOffset, address);
        SetResponseField(kResponseCountOffset, count);
    }
    SetResponseField(kResponseKindOffset, kResponseRead);
    EngineCommandState = kEngineDone;
}

void CCommandEngine::WriteMemoryCommand(DWORD address, const BYTE* data, DWORD unit, DWORD count, DWORD verify) {
    unit = NormaliseSizeCode(unit);
    SetResponseField(kResponseStatusOffset, 0);
    LinkStatusWord status = 0;
    DWORD failing = address;
    if (count) {
        const DWORD last = address + count - 1;
        if (IsProtectedArea(address, last)) {
            status = kEmulatorAreaStatus;
            ReportProtectedAreaOverlap(address, last);
        } else {
            // The bracket stays open from the look at the codes to the note of the user's bytes.
            CEmulatorPacket packet;
            bool opened = false;
            status = OpenBracket(packet, NeedsBracket(MemoryUse::Write, address, last), opened);
            if (status) {
                ReportStatus(status);
            } else {
                const BreakCodeWrite shadowed(address, count, unit, data);
                status = CMemoryCommandSet().WriteRange(address, count, shadowed.Data(), failing, verify, unit);
                shadowed.Commit(status ? failing - address : count);
            }
            CloseBracket(packet, opened);
        }
    }
    DWORD length = count;
    DWORD at = address;
    if (status) {
        at = failing;
        length = failing - address;
        if (status == kLinkVerifyError) {
            BYTE back[8] = {};
            DWORD next = failing, unused = 0;
            CMemoryCommandSet().ReadRange(next, unit, back, unused, 1, unit);
            SetResponseField(kResponseValueOffset, UnitValue(back, unit));
        }
    }
    SetResponseField(kResponseStatusOffset, status);
    SetResponseField(kResponseLengthOffset, at);
    SetResponseField(kResponseCountOffset, length);
    SetResponseField(kResponseKindOffset, kResponseWrite);
    std::memset(EngineResponseBuffer + kResponseHeaderSize, ' ', 32);
    EngineCommandState = kEngineDone;
}

int CCommandEngine::FillCommand(DWORD start, DWORD end, const BYTE* pattern, DWORD unit, DWORD verify) {
    ResetAppendPosition();
    EngineCommandState = kEngineRunning;
    unit = NormaliseSizeCode(unit);
    CEmulatorPacket packet;
    bool opened = false;
    if (const LinkStatusWord refused = OpenBracket(packet, NeedsBracket(MemoryUse::Fill, start, end), opened)) {
        ReportStatus(refused);
        EngineCommandState = kEngineDone;
        return 1;
    }
    packet.ApplyModeRegisters(start, end);

    int answer = 0;
    AreaSegment segments[kMaxAreaItems];
    SplitAtAreas(start, end, segments);
    if (segments[0].kind == kAreaMonitor) {
        ReportMonitorError(38 << 8);
        answer = 1;
    } else if (segments[0].kind == kAreaIo) {
        ReportMonitorError(34 << 8);
        answer = 1;
    } else {
        BYTE value[8] = {};
        std::memcpy(value + sizeof value - unit, pattern, unit);
        const DWORD low = DWORD(value[4]) << 24 | DWORD(value[5]) << 16 | DWORD(value[6]) << 8 | value[7];
        const DWORD high = DWORD(value[0]) << 24 | DWORD(value[1]) << 16 | DWORD(value[2]) << 8 | value[3];
        bool monitorSeen = false, ioSeen = false;
        for (int i = 0; i < 9 && segments[i].kind != -1 && segments[i].start <= end; ++i) {
            // A stop requested meanwhile ends the walk: the rest of the range stays as it was, and a
            // fill that wrote nothing or part of its range is no success.
            if (LinkStopMark) {
                answer = 1;
                break;
            }
            const AreaSegment& segment = segments[i];
            if (segment.kind == kAreaMonitor || segment.kind == kAreaIo) {
                bool& seen = segment.kind == kAreaMonitor ? monitorSeen : ioSeen;
                if (!seen) ReportMonitorError(segment.kind == kAreaMonitor ? 86 << 8 : 83 << 8);
                seen = true;
                continue;
            }
            if (segment.kind == kAreaFirmware) {
                ReportProtectedAreaOverlap(start, end);
                continue;
            }
            DWORD record[3] = {segment.start, segment.end, 0};
            LinkStatusWord status = packet.FillMemory(UnitSizeCode(unit), verify, low, high, record);
            // The fill went over the codes that stand in the segment: they go back in.
            const LinkStatusWord kept = KeepBreakCodesAfterFill(segment.start, segment.end, pattern, unit, status == 0);
            if (status == 0) status = kept;
            if (status) {
                // The caller must not take a fill that stopped part-way for a filled range.
                answer = 1;
                const int error = MapStatusToMonitorError(status, 1);
                if (IsMonitorError(error)) {
                    ReportMonitorError(error);
                } else if (status == kLinkVerifyError) {
                    CMemoryCommandSet().FormatFillFailure(record[0], record[1], record[2], unit);
                    ReportMonitorError(31 << 8);
                }
                break;
            }
        }
    }
    EngineCommandState = kEngineDone;
    packet.RestoreModeRegisters();
    if (const LinkStatusWord closed = CloseBracket(packet, opened)) {
        if (answer == 0) ReportStatus(closed);
        answer = 1;
    }
    return answer;
}
