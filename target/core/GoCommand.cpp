#include "target/core/GoCommand.h"

#include <algorithm>
#include <cstring>

#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EngineMemory.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/RegisterCache.h"
#include "target/link/RunCommands.h"
#include "target/settings/DeviceDescription.h"

volatile BYTE LinkGoMark = 0;

namespace {

constexpr LinkStatusWord kModeRefused = LinkWord('A', 'I');
constexpr LinkStatusWord kTlbError = LinkWord('T', 'E');
constexpr char kRunning[] = " ** RUNNING \n";

// Modes 3 and above need the break-condition channels before them; mode 5 takes no stop option.
bool ModeAllowed(const GoRequest& go) {
    if (go.mode < 3 || go.mode > 9) return true;
    for (int c = 0; c < go.mode - 1 && c < kEventChannels; ++c)
        if (!EmulatorEventTable::edit[c].field[kChannelEnabled]) return false;
    return !(go.mode == 5 && go.stopOption != 0);
}

} // namespace

GoRequest& TheGoRequest() {
    static GoRequest request;
    return request;
}

void ResetGoState() {
    TheGoRequest() = GoRequest{};
    LinkGoMark = 0;
}

LinkStatusWord CCommandEngine::PrepareGo() {
    GoRequest& go = TheGoRequest();
    CBreakpointWriter& writer = *BreakpointWriter();
    LinkStatusWord status = 0;
    if (go.mode == 1) {
        // A go without breaks meets none: the codes an earlier go left in the program come out.
        writer.MarkBreaks(1);
        status = writer.RemoveInsertedBreaks();
    }
    writer.MarkBreaks(go.mode != 1);
    if (status == 0) status = writer.InsertBreaks();
    if (status == 0 && !LinkStopMark) {
        std::memset(EmulatorEventTable::transfer, 0, sizeof EmulatorEventTable::transfer);
        // The first instruction is the program's own: its byte goes back under the break.
        CBreakpointTable::Key key{go.startAddress, 0, 0};
        if (go.mode != 1 && writer.FindBreakpoint(key) == 0) {
            go.flags |= kGoBreakAtStart;
            PcBreakEntry& entry = ThePcBreakTable().entries[key.index];
            status = WriteTargetByte(entry.address, BYTE(entry.replacedByte));
            if (status == 0) entry.inserted = 0;
        }
    }
    if (status) ReportMonitorError(MapStatusToMonitorError(status, 0));
    if (status == 0 && go.mode != 1) {
        bool any = false;
        for (EventChannelRecord& channel : EmulatorEventTable::edit) {
            const bool atStart = channel.field[kChannelEnabled] && channel.field[kChannelBreakBefore] == 1 &&
                                 channel.field[kChannelAddress] == CachedPc();
            channel.field[kChannelAtStart] = DWORD(atStart);
            any = any || atStart;
        }
        if (any) go.flags |= kGoConditionAtStart;
    }
    // Without breaks (mode 1) the channels stay as the start cleared them.
    const int channels = go.mode == 1 ? 0 : std::min<int>(int(TheDevice().addrBreak), kEventChannels);
    for (int c = 0; c < channels; ++c)
        std::memcpy(EmulatorEventTable::transfer[c].field, EmulatorEventTable::edit[c].field,
                    sizeof EmulatorEventTable::edit[c].field);
    if (go.flags) {
        if (go.flags & kGoConditionAtStart) {
            for (int c = 0; c < kEventChannels; ++c) {
                if (!EmulatorEventTable::transfer[c].field[kChannelAtStart]) continue;
                std::memset(EmulatorEventTable::transfer[c].field, 0, sizeof EmulatorEventTable::transfer[c].field);
                EmulatorEventTable::edit[c].field[kChannelAtStart] = 0;
            }
        }
        // A break after the first instruction, from which the break processing continues the go.
        DWORD* fixed = EmulatorEventTable::transfer[0].field;
        std::memset(fixed, 0, sizeof EmulatorEventTable::transfer[0].field);
        fixed[kChannelEnabled] = 1;
        fixed[kChannelAddressKind] = 2;
        fixed[kChannelAddress] = go.startAddress;
        fixed[kChannelDataMask] = 0xFFFFFFFF;
    }
    if (go.mode > 2) EmulatorEventTable::transfer[0].field[kChannelSequenceMode] = DWORD(go.mode);
    const DWORD start = go.startAddress;
    if (status == 0) status = CEmulatorPacket::SetRegister(kPcRegister, &start);
    if (status == kTlbError || LinkStopMark) writer.RemoveInsertedBreaks();
    return status;
}

// A run started where the first instruction led would pass a condition there: the go stops there
// instead, reported as a run's stop is.
bool CCommandEngine::StopsWhereTheFirstInstructionLed() {
    CBreakProcessor* processor = TheBreakProcessor();
    if (!processor) return false;
    TheRunStartState().runState = kRunGo;
    TheRunStartState().startPc = CachedPc();
    ReportPendingFlag = true;
    if (!processor->StopsOnLanding(&TheCarriedAccess())) return false;
    TheGoRequest().stoppedAtStart = true;
    if (TheResponseReader()) TheResponseReader()->m_promptState = CMonitorResponseReader::kPromptStopped;
    return true;
}

uint16_t CCommandEngine::GoCommand() {
    CEmulatorPacket packet;
    ResetAppendPosition();
    EngineCommandState = kEngineRunning;
    LinkGoMark = 0x80;
    GoRequest& go = TheGoRequest();
    LinkStatusWord status = 0;
    // The access (or the refusal) of an instruction carried out here is this go's alone.
    TheCarriedAccess() = {};
    if (!ModeAllowed(go)) {
        ReportMonitorError(MapStatusToMonitorError(kModeRefused, 0));
        status = kModeRefused;
    } else if (LinkStopMark) {
        EngineCommandState = kEngineDone;
        return 0;
    } else {
        status = PrepareGo();
        if (status == 0 && go.flags) {
            // Trying the emulation prepares a step in the transfer table; a go that the emulator
            // runs after all keeps the break hardware prepared for it.
            EventChannelRecord prepared[kEventChannels];
            std::memcpy(prepared, EmulatorEventTable::transfer, sizeof prepared);
            const int emulated = EmulateFlagInstruction(CachedPc());
            if (emulated != 1) std::memcpy(EmulatorEventTable::transfer, prepared, sizeof prepared);
            if (emulated == 1) {
                // The first instruction was the go's lone one, carried out here: the go goes on from
                // where it led with every breakpoint and condition in place, as the break processing
                // goes on after a first instruction the target ran.
                go.flags = 0;
                const DWORD pc = CachedPc();
                go.startAddress = 0;
                CachedPc() = 0;
                status = PrepareGo();
                go.startAddress = pc;
                CachedPc() = pc;
                if (status == 0) status = packet.FlushFlashImage();
                if (status == 0 && StopsWhereTheFirstInstructionLed()) {
                    EngineCommandState = kEngineDone;
                    return 0;
                }
            } else if (emulated != 0) {
                status = LinkStatusWord(emulated);
            }
        } else if (status == 0) {
            // A go from a stop where no break stands lets the target run the first instruction; one
            // the debugger would refuse is refused all the same, whatever stands there.
            status = RefuseFlagWordAt(CachedPc());
        }
        if (status == 0) {
            // A stop at the start: the program's first instruction runs alone, and the break
            // processing goes on from it with every breakpoint and condition in place.
            TheRunStartState().firstInstructionAlone = BYTE(go.flags != 0);
            status = packet.StartRun(kRunGo);
            if (status == 0) AppendResponseText(kRunning, uint16_t(sizeof kRunning - 1));
        }
    }
    if (status == kLinkTimeout || status == kLinkNoConnector) ReportMonitorError(MapStatusToMonitorError(status, 0));
    if (status && TheResponseReader()) TheResponseReader()->m_promptState = CMonitorResponseReader::kPromptStopped;
    EngineCommandState = kEngineDone;
    return status;
}

uint16_t CCommandEngine::SetRegisterCommand(DWORD number, const BYTE value[4]) {
    // The first of the four bytes is never kept: the widest register holds three.
    DWORD word = DWORD(value[1]) << 16 | DWORD(value[2]) << 8 | value[3];
    if (number == kPcRegister) word &= TheDevice().maxAddr;
    if (number == kFlagRegister) word &= 0xFF;
    const LinkStatusWord status = CEmulatorPacket::SetRegister(number, &word);
    if (status) ReportMonitorError(MapStatusToMonitorError(status, 0));
    return status;
}
