#include "target/core/BreakProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/Thread.h"
#include "target/core/CommandEngine.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/core/RunHooks.h"
#include "target/core/EngineMemory.h"
#include "target/core/BreakCodeShadow.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/MonitorControl.h"
#include "target/core/RunPause.h"
#include "target/core/SingleStep.h"
#include "target/core/TraceProvider.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/EventChannels.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/RegisterCache.h"
#include "target/link/RunCommands.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/RunOptions.h"

volatile BYTE LinkTriggerMark = 0;
volatile uint16_t RealBreakFlag = 0;
volatile bool ReportPendingFlag = false;

namespace {

const char* const kCauseTexts[kCauseCount] = {
    " +++:NO EXECUTION\r\n",
    " +++:BREAK CONDITION 1\r\n",
    " +++:BREAK CONDITION 2\r\n",
    " +++:BREAK CONDITION 1,2\r\n",
    " +++:BREAK CONDITION 3\r\n",
    " +++:BREAK CONDITION 1,3\r\n",
    " +++:BREAK CONDITION 2,3\r\n",
    " +++:BREAK CONDITION 1,2,3\r\n",
    " +++:BREAK CONDITION 4\r\n",
    " +++:BREAK CONDITION 1,4\r\n",
    " +++:BREAK CONDITION 2,4\r\n",
    " +++:BREAK CONDITION 1,2,4\r\n",
    " +++:BREAK CONDITION 3,4\r\n",
    " +++:BREAK CONDITION 1,3,4\r\n",
    " +++:BREAK CONDITION 2,3,4\r\n",
    " +++:BREAK CONDITION 1,2,3,4\r\n",
    " +++:BREAK CONDITION 5\r\n",
    " +++:BREAK CONDITION 6\r\n",
    " +++:BREAK CONDITION 7\r\n",
    " +++:BREAK CONDITION 8\r\n",
    " +++:ERROR\r\n",
    " +++:BREAK CONDITION S1\r\n",
    " +++:BREAK CONDITION S2\r\n",
    " +++:BREAK CONDITION S3\r\n",
    " +++:STEP NORMAL END\r\n",
    " +++:STOP ADDRESS\r\n",
    " +++:BREAK POINT\r\n",
    " +++:BREAK KEY\r\n",
    " +++:ILLEGAL INSTRUCTION\r\n",
    " +++:TRIGGER BREAK\r\n",
    " +++:ONE STEP END\r\n",
    " +++:SUBROUTINE END\r\n",
    " +++:SDI BOOT BREAK\r\n",
    " +++:TRACE BREAK\r\n",
    " +++:TARGET RESET\r\n",
};
constexpr char kEventBreakText[] = " +++:EVENT BREAK\r\n";
constexpr char kTraceFullText[] = " +++:TRACE FULL BREAK\r\n";
// The response reader takes these three as the register-dump form of a stop.
constexpr const char* kStopMarkers[] = {"PC= ", "SR= ", "\r\n: "};

// The codes of break-condition channels 1 to 8.
constexpr DWORD kChannelCauses[kEventChannels] = {1, 2, 4, 8, 16, 17, 18, 19};
// Devices whose break hardware is cleared inside a bracket of the byte at 0x1BF.
constexpr const char* kBracketPrefixes[] = {"B1X3", "B1XL2"};
constexpr DWORD kBreakBracketByte = 0x1BF;
constexpr BYTE kGoMarkAfterStop = 0x80;

LinkStatusWord StopWord(const BYTE* record) {
    return LinkStatusWord(record[6] << 8 | record[7]);
}

BYTE* StopRecord() {
    return LinkReplyPointer();
}

bool KnownStopWord(LinkStatusWord word) {
    switch (word) {
    case kStopIllegalInstruction:
    case kStopSoftwareBreak:
    case kStopInstructionBreak:
    case kStopBreakKey:
    case kStopHardwareBreak:
    case kStopTargetReset:
    case kStopEvent:
    case kStopTraceFull: return true;
    default: return false;
    }
}

bool PauseInProgress() {
    CRunPause* pause = TheRunPause();
    return RunPauseFlag != 0 || (pause && pause->IsSuspended());
}

int FirstInstructionClass() {
    const WORD word = TheRunStartState().startWord;
    return ClassifyInstruction(BYTE(word >> 8), BYTE(word));
}

bool HasBracketPrefix(const char* name) {
    for (const char* prefix : kBracketPrefixes)
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

int ChannelCount() {
    return std::min<int>(int(TheDevice().addrBreak), kEventChannels);
}

DWORD WINAPI PostFlashReading(LPVOID) {
    WriteTargetOutput(" Flash memory reading ... ");
    return 0;
}
DWORD WINAPI PostFlashReadEnd(LPVOID) {
    WriteTargetOutput(" Flash memory read end ");
    return 0;
}
// A short worker that only posts its line and ends.
void PostFlashStatus(LPTHREAD_START_ROUTINE post) {
    if (HANDLE thread = CreateThread(nullptr, 0, post, nullptr, 0, nullptr)) CloseHandle(thread);
}

} // namespace

BreakNeighbours& TheBreakNeighbours() {
    static BreakNeighbours neighbours;
    return neighbours;
}

CarriedAccess& TheCarriedAccess() {
    static CarriedAccess access;
    return access;
}

const char* BreakCauseText(int code) {
    return code >= 0 && code < kCauseCount ? kCauseTexts[code] : nullptr;
}

std::string StopCauseLine(int cause) {
    const char* text = cause == kCauseEventBreak ? kEventBreakText
                       : cause == kCauseTraceFull ? kTraceFullText
                                                  : BreakCauseText(cause);
    if (!text) return {};
    std::string line = text + 1; // after its leading space
    return line.substr(0, line.find('\r'));
}

DWORD StopReasonOf(int cause) {
    switch (cause) {
    case kCauseNone: return kRunStopNone;
    case kCauseStepNormalEnd:
    case kCauseOneStepEnd:
    case kCauseSubroutineEnd: return kRunStopStepEnd;
    case kCauseStopAddress:
    case kCauseBreakPoint: return kRunStopBreakpoint;
    case kCauseBreakKey: return kRunStopHalt;
    case kCauseTriggerBreak: return kRunStopTrigger;
    case kCauseIllegalInstruction: return kRunStopIllegal;
    case kCauseTargetReset: return kRunStopReset;
    case kCauseError:
    case 0: return kRunStopError; // no execution
    default: return kRunStopCondition;
    }
}

CBreakProcessor*& TheBreakProcessor() {
    static CBreakProcessor* processor = nullptr;
    return processor;
}

CBreakProcessor::CBreakProcessor() = default;

CBreakProcessor::~CBreakProcessor() {
    if (!m_connected) return;
    PacketNeighbours& n = ThePacketNeighbours();
    n.clearStopRecords = nullptr;
    n.reportRunStatus = nullptr;
    if (CMonitorResponseReader* reader = TheResponseReader()) reader->SetRunStatusPoll(nullptr);
    if (TheBreakProcessor() == this) TheBreakProcessor() = nullptr;
}

int CBreakProcessor::Initialise() {
    PacketNeighbours& n = ThePacketNeighbours();
    n.clearStopRecords = [this] { ClearStopRecords(); };
    n.reportRunStatus = [this](int code) { ReportRunStatus(int16_t(code)); };
    if (CMonitorResponseReader* reader = TheResponseReader())
        reader->SetRunStatusPoll([this] { return int(PollRunStatus(0)); });
    m_connected = true;
    return 0;
}

void CBreakProcessor::KeepPendingStop(const BYTE* record) {
    std::memcpy(m_pendingRecord, record, kStopRecordSize);
    m_pendingFlag = true;
}

void CBreakProcessor::ClearStopRecords() {
    m_pendingFlag = false;
    m_stopCause = kCauseNone;
    RealBreakFlag = 0;
    ReportPendingFlag = true;
}

// ---- Polling

void CBreakProcessor::ProcessStopRecord() {
    if (ProcessBreak() != 0) return;
    // The run is over: what the go found at its start was for that go alone. A go whose first
    // instruction was stopped (a data stop, a halt) is not continued, and a later step over a call,
    // which runs as a go, must neither be continued as one nor write the break code back at that
    // start at each of its stops.
    TheGoRequest().flags = 0;
    EngineCommandState = kEngineDone;
    TheRunState().ProgramStopped();
    if (CMonitorResponseReader* reader = TheResponseReader()) reader->m_promptState = CMonitorResponseReader::kPromptStopped;
}

LinkStatusWord CBreakProcessor::PollRunStatus(int value) {
    ResetAppendPosition();
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return kLinkTimeout;
    LinkStatusWord flag = m_pendingFlag ? 1 : session->GetBreakStatus();
    if (flag != 0 && flag != 1) return flag;
    const bool haltRequested = flag == 0 && LinkStopMark == 0x80 && TheRunState().Moves();
    if (flag != 1 && !haltRequested) return 0;
    if (!m_pendingFlag) {
        if (PauseInProgress()) return 0;
        // A failed stop request leaves the stop for the next poll.
        if (session->BreakTarget(value) != 0) return 0;
        const LinkStatusWord word = StopWord(StopRecord());
        if (word == kStopStillRunning || word == 0) return 0;
        if (EngineCommandState == kEngineTaken)
            ProcessStopRecord();
        else
            KeepPendingStop(StopRecord());
    } else if (EngineCommandState == kEngineTaken && !PauseInProgress()) {
        std::memcpy(StopRecord(), m_pendingRecord, kStopRecordSize);
        m_pendingFlag = false;
        ProcessStopRecord();
    }
    return 0;
}

// ---- Break processing

int CBreakProcessor::ProcessBreak() {
    CEmulatorPacket packet;
    const DeviceDescription& d = TheDevice();
    RunStartState& run = TheRunStartState();
    m_report = {};
    if (d.e2Present) std::memset(TheFlashImage().e2Loaded, 0, sizeof TheFlashImage().e2Loaded);

    const LinkStatusWord word = StopWord(StopRecord());
    if (d.protocolType <= 1 && !KnownStopWord(word)) {
        CEmulatorPacket::SetPendingByteFlag(0);
        m_report.first = kCauseIllegalInstruction;
        AppendCause(kCauseIllegalInstruction);
        AppendMarkers();
        ReportPendingFlag = false;
        LinkStopMark = 0;
        return 0;
    }
    m_firstInstructionHeld = FirstInstructionHeld(word);
    // A halt that reached a program already stopped by itself did not stop it: the stop the program
    // made is reported. Only a stop that served the engine alone is the halt's.
    if (LinkStopMark && word != kStopBreakKey && !ServesTheEngine(word)) LinkStopMark = 0;
    TheRunState().Standing();
    LinkGoMark = kGoMarkAfterStop;

    const int sync = GetFlashSyncMode();
    if (sync == kFlashSyncFlashToPc || sync == kFlashSyncBoth) {
        PostFlashStatus(PostFlashReading);
        packet.ReloadFlashImage();
        PostFlashStatus(PostFlashReadEnd);
    }
    GoRequest& go = TheGoRequest();
    if (packet.ReadRegisters(TheRegisterCache()) == 0 && (go.flags & kGoBreakAtStart)) {
        CBreakpointTable::Key key{go.startAddress, 0, 0};
        if (m_writer.FindBreakpoint(key) == 0) {
            PcBreakEntry& entry = ThePcBreakTable().entries[key.index];
            if (WriteTargetByte(entry.address, BYTE(entry.breakCode)) == 0) NoteBreakCodeInserted(entry);
        }
    }
    // The pending-byte flag tells how the run ended; the steps below clear it before the report.
    m_pendingByteAtStop = run.pendingByteFlag;
    bool continued = false;
    switch (word) {
    case kStopEvent:
    case kStopTraceFull:
    case kStopHardwareBreak:
        CEmulatorPacket::SetPendingByteFlag(0);
        ClearBreakHardware();
        if (word == kStopHardwareBreak)
            ConditionReport();
        else
            EventReport(word);
        break;
    case kStopInstructionBreak:
        if (run.pendingByteFlag == 1) {
            if (TheBreakNeighbours().stepOverEnded) TheBreakNeighbours().stepOverEnded();
            run.runState = kRunStepOver;
        }
        CEmulatorPacket::SetPendingByteFlag(0);
        ClearBreakHardware();
        // The correction is for address-match breaks; after one instruction the PC is right.
        if ((d.protocolType == 1 || d.protocolType == 2) && run.runState != kRunStepInto)
            CEmulatorPacket::FixRegistersAfterBreak();
        ConditionReport();
        break;
    case kStopBreakKey:
        CEmulatorPacket::SetPendingByteFlag(0);
        ClearBreakHardware();
        BreakKeyReport();
        break;
    case kStopSoftwareBreak:
        if (Continues(word)) {
            continued = true;
            break;
        }
        CEmulatorPacket::SetPendingByteFlag(0);
        if (d.protocolType == 4) {
            for (int c = 0; c < ChannelCount(); ++c)
                if (EmulatorEventTable::transfer[c].field[kChannelEnabled] && d.aier[c].address != 0)
                    WriteTargetByte(d.aier[c].address, 0);
        }
        // The conditions of this run leave the break hardware as every other stop does: a later run
        // that does not arm them (a step over, a go after they were disabled) must not meet them.
        ClearBreakHardware();
        SoftwareBreakReport(word);
        break;
    case kStopIllegalInstruction:
        if (d.protocolType <= 3) CachedPc() = CachedPc() - 1;
        if (Continues(word)) {
            continued = true;
            break;
        }
        SoftwareBreakReport(word);
        ClearBreakHardware();
        CEmulatorPacket::SetPendingByteFlag(0);
        break;
    case kStopTargetReset:
        CEmulatorPacket::SetPendingByteFlag(0);
        ClearBreakHardware();
        ResetReport();
        if (CMonitorControl* control = TheMonitorControl()) control->ResetCpuRegisters();
        break;
    default: break;
    }
    run.runStarted = 0;
    LinkStopMark = 0;
    // A run with a temporary break went without the event unit's breaks: they are written back.
    if (m_pendingByteAtStop == 1)
        if (IRunEventUnit* events = TheRunEventUnit()) events->EndRun();
    if (continued && ContinueGo() == 1) return 1;
    if (sync == kFlashSyncPcToFlash || sync == kFlashSyncBoth) RestoreFlashAfterRun(packet);
    return 0;
}

bool CBreakProcessor::ServesTheEngine(LinkStatusWord word) const {
    return (word == kStopSoftwareBreak || word == kStopIllegalInstruction) &&
           TheRunStartState().runState == kRunGo && TheGoRequest().flags != 0 && ReportPendingFlag &&
           !m_firstInstructionHeld;
}

// The first instruction of a go from a breakpoint or a condition runs alone. When it is a break code
// of the program's own or an instruction the processor does not know, it did not run: the go ends
// there, as any run that meets it does, instead of going on from where it never left.
bool CBreakProcessor::FirstInstructionHeld(LinkStatusWord word) const {
    const GoRequest& go = TheGoRequest();
    if (TheRunStartState().runState != kRunGo || go.flags == 0) return false;
    if (word == kStopIllegalInstruction) return true;
    if (word != kStopSoftwareBreak) return false;
    // The go put the program's own byte back at its start for that instruction.
    BYTE own = 0;
    return ReadTargetByte(go.startAddress, &own) == 0 && own == BYTE(BreakCode());
}

bool CBreakProcessor::Continues(LinkStatusWord word) const {
    return ServesTheEngine(word) && LinkStopMark == 0;
}

int CBreakProcessor::ContinueGo() {
    GoRequest& go = TheGoRequest();
    go.flags = 0;
    go.startFlag = 0;
    // The first instruction's run armed the record at the start: the go goes on without it (the
    // devices whose break registers take the channels ORed in would keep it).
    ClearBreakHardware();
    // A go without breaks (mode 1) never has a break at its start, so it is never continued.
    for (int c = 0; c < ChannelCount(); ++c)
        std::memcpy(EmulatorEventTable::transfer[c].field, EmulatorEventTable::edit[c].field,
                    sizeof EmulatorEventTable::edit[c].field);
    if (go.mode > 2) EmulatorEventTable::transfer[0].field[kChannelSequenceMode] = DWORD(go.mode);
    if (StopsOnLanding()) return 0;
    CEmulatorPacket packet;
    const LinkStatusWord status = packet.StartRun(kRunGo);
    if (status == 0) return 1;
    // The target stays where it stopped: the go ends there, with why it could not go on.
    ReportMonitorError(MapStatusToMonitorError(status, 0));
    m_report = {};
    m_report.first = kCauseError;
    AppendReport();
    return 0;
}

bool CBreakProcessor::StopsOnLanding(const CarriedAccess* carried) {
    if (TheGoRequest().mode != 2) return false;
    // The carried instruction's access came before the fetch where it led, as on the target.
    if (carried && carried->made) {
        IRunEventUnit* events = TheRunEventUnit();
        if (events && events->MeetsCarriedAccess(carried->address, carried->size, carried->value, carried->write)) {
            m_report = {};
            EventReport(kStopEvent);
            return true;
        }
        if (const DWORD cause = AccessChannelCause(*carried)) {
            m_report = {};
            m_report.first = LinkStopMark ? DWORD(kCauseBreakKey) : cause;
            AppendReport();
            return true;
        }
    }
    if (ChannelCause(EmulatorEventTable::edit, true) == 0) return false;
    m_report = {};
    ConditionReport();
    return true;
}

// The break registers watch data accesses in one place, the data break point: the access meets it as
// the unit the run start arms from these conditions would have met it.
DWORD CBreakProcessor::AccessChannelCause(const CarriedAccess& access) const {
    const DataBreakSetting data = DataBreakOfARun(EmulatorEventTable::edit);
    for (int i = 0; i < access.size; ++i)
        if (DataBreakMeets(data, access.address + DWORD(i), BYTE(access.value >> (8 * i)), access.write))
            return kChannelCauses[2];
    return 0;
}

void CBreakProcessor::RestoreFlashAfterRun(CEmulatorPacket& packet) {
    PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count; ++i) {
        PcBreakEntry& entry = table.entries[i];
        // Only a break code the writer put in stands over a saved byte.
        if (!(entry.flags & kBreakUsed) || !(entry.flags & kBreakMarked) || !entry.inserted) continue;
        BYTE current = 0;
        if (ReadTargetByte(entry.address, &current) != 0) break;
        if (current == BYTE(entry.breakCode) && WriteTargetByte(entry.address, BYTE(entry.replacedByte)) != 0) break;
        entry.inserted = 0;
    }
    packet.FlushFlashImage();
}

// ---- Break causes

DWORD CBreakProcessor::ChannelCause(const EventChannelRecord* table, bool enabledOnly) const {
    return ChannelCauseAt(table, enabledOnly, CachedPc());
}

bool CBreakProcessor::GoStopsBefore(DWORD address) const {
    return TheGoRequest().mode == 2 && ChannelCauseAt(EmulatorEventTable::edit, true, address) != 0;
}

DWORD CBreakProcessor::ChannelCauseAt(const EventChannelRecord* table, bool enabledOnly, DWORD pc) const {
    // Every channel a condition can be set on, BC3 and BC4 of a four-channel device of ADDRBREAK 2 too.
    for (int c = 0; c < std::min(BreakConditionChannels(), kEventChannels); ++c) {
        const DWORD* field = table[c].field;
        if (enabledOnly && !field[kChannelEnabled]) continue;
        if (field[kChannelBreakBefore] == 1 && field[kChannelAddress] == pc) return kChannelCauses[c];
    }
    return 0;
}

bool CBreakProcessor::HoldsGoToAddresses() const {
    const BreakNeighbours& n = TheBreakNeighbours();
    if (!n.findGoToAddress) return false;
    int nonEmpty = 0;
    n.findGoToAddress(CachedPc(), nonEmpty);
    return nonEmpty != 0;
}

DWORD CBreakProcessor::SoftwareCause(LinkStatusWord word) const {
    const RunStartState& run = TheRunStartState();
    const GoRequest& go = TheGoRequest();
    // A break code the program holds itself (no breakpoint of ours) and an instruction the processor
    // does not know both stop the program before that instruction: nothing ran. A step that met one
    // did not move, so it did not end as a step does, and a step out must not go on from it.
    const bool stepMetBreakCode = word == kStopIllegalInstruction || BYTE(run.startWord >> 8) == BYTE(BreakCode());
    switch (run.runState) {
    case kRunGo: {
        if (m_firstInstructionHeld) return kCauseIllegalInstruction;
        CBreakpointTable::Key key{CachedPc(), 0, 0};
        if (go.mode != 1 && const_cast<CBreakpointWriter&>(m_writer).FindBreakpoint(key) == 0) return kCauseBreakPoint;
        if (go.stopOption == 1 && CachedPc() == go.stopAddress && (go.mode == 1 || go.mode == 2))
            return kCauseStopAddress;
        // A step over a call runs to the temporary break at its return address: a stop anywhere else
        // is the routine's own break code.
        if (m_pendingByteAtStop == 1 && CachedPc() == run.pendingAddress) return kCauseOneStepEnd;
        return kCauseIllegalInstruction;
    }
    case kRunStepInto: return stepMetBreakCode ? kCauseIllegalInstruction : kCauseOneStepEnd;
    case kRunStepOver:
        // A call or a return whose stack lies where no memory is stops before it, as any step does.
        if (stepMetBreakCode) return kCauseIllegalInstruction;
        return FirstInstructionClass() == kClassOther ? kCauseOneStepEnd : kCauseSubroutineEnd;
    default: return kCauseIllegalInstruction;
    }
}

DWORD CBreakProcessor::ConditionCause() const {
    const RunStartState& run = TheRunStartState();
    switch (run.runState) {
    case kRunGo: {
        if (TheGoRequest().mode == 1) return 0;
        if (HoldsGoToAddresses()) return kCauseStopAddress;
        if (const DWORD cause = ChannelCause(EmulatorEventTable::transfer, false)) return cause;
        // The break put on the go's start address for its first instruction fires when the program
        // comes back there: it stands for what the user set at that address.
        const GoRequest& go = TheGoRequest();
        if (go.flags && CachedPc() == go.startAddress) {
            if (const DWORD cause = ChannelCause(EmulatorEventTable::edit, true)) return cause;
            if (go.flags & kGoBreakAtStart) return kCauseBreakPoint;
        }
        return kChannelCauses[2];
    }
    case kRunStepInto: {
        const StepRequest& step = TheStepRequest();
        if (step.count == 1) return kCauseStepNormalEnd;
        if (CachedPc() == step.stopAddress) return kCauseStopAddress;
        return run.runStarted == 0 ? kCauseBreakKey : kCauseStepNormalEnd;
    }
    case kRunStepOver: {
        const DWORD* first = EmulatorEventTable::transfer[0].field;
        if (!first[kChannelEnabled] || first[kChannelAddress] != CachedPc()) return 0;
        // A call stepped over ended at its return: the routine's end, whatever the call's length
        // (as when a breakpoint at the return stops it), and one instruction's end otherwise.
        return IsCallClass(FirstInstructionClass()) ? kCauseSubroutineEnd : kCauseOneStepEnd;
    }
    default: return 0;
    }
}

// ---- Reports

void CBreakProcessor::ReportRunStatus(int16_t code) {
    if (code < 0) return;
    m_stopCause = code;
    AppendFurtherCause(DWORD(code));
}

void CBreakProcessor::AppendFurtherCause(DWORD code) {
    if (const char* text = BreakCauseText(code)) AppendResponseText(text, uint16_t(std::strlen(text)));
}

void CBreakProcessor::AppendCause(DWORD code) {
    ReportRunStatus(int16_t(code));
}

void CBreakProcessor::AppendMarkers() {
    for (const char* marker : kStopMarkers)
        AppendResponseText(marker, 4);
}

void CBreakProcessor::AppendDisassembly() {
    const RunStartState& run = TheRunStartState();
    BYTE code[6] = {BYTE(run.startWord >> 8), BYTE(run.startWord)};
    char text[kInstructionTextSize] = {};
    CTraceLineFormatter::DisassembleInstruction(run.startPc, code, text);
    char line[kInstructionTextSize + 16];
    const int length = std::snprintf(line, sizeof line, "%06X  %s\r\n", unsigned(run.startPc), text);
    AppendResponseText(line, uint16_t(std::clamp(length, 0, int(sizeof line) - 1)));
}

// The report of a run that stopped at the first code: markers then causes after a go, the stopped
// instruction, the cause and the markers after a step.
void CBreakProcessor::AppendReport() {
    if (TheRunStartState().runState == kRunGo) {
        AppendMarkers();
        AppendCause(m_report.first);
        if (m_report.second) AppendFurtherCause(m_report.second);
        if (m_report.third) AppendFurtherCause(m_report.third);
    } else {
        AppendDisassembly();
        AppendCause(m_report.first);
        AppendMarkers();
    }
    ReportPendingFlag = false;
}

void CBreakProcessor::ConditionReport() {
    m_report.first = ConditionCause();
    if (LinkStopMark) {
        m_report.first = kCauseBreakKey;
        m_report.second = 0;
    }
    if (!ReportPendingFlag) {
        AppendMarkers();
        return;
    }
    AppendReport();
}

void CBreakProcessor::SoftwareBreakReport(LinkStatusWord word) {
    m_report.first = SoftwareCause(word);
    if (TheRunStartState().runState != kRunGo && m_report.first == kCauseIllegalInstruction) TheStepRequest().held = true;
    if (TheRunStartState().runState == kRunGo && TheGoRequest().mode != 1)
        m_report.second = ChannelCause(EmulatorEventTable::transfer, false);
    if (LinkStopMark) {
        m_report.first = kCauseBreakKey;
        m_report.second = 0;
    }
    if (!ReportPendingFlag) {
        AppendMarkers();
        return;
    }
    AppendReport();
}

void CBreakProcessor::EventReport(LinkStatusWord word) {
    if (!ReportPendingFlag) return;
    const char* text = word == kStopEvent ? kEventBreakText : kTraceFullText;
    m_stopCause = word == kStopEvent ? kCauseEventBreak : kCauseTraceFull;
    const uint16_t length = uint16_t(std::strlen(text));
    if (TheRunStartState().runState == kRunGo) {
        AppendMarkers();
        AppendResponseText(text, length);
    } else {
        AppendDisassembly();
        AppendResponseText(text, length);
        AppendMarkers();
    }
    ReportPendingFlag = false;
}

// Break key and reset: reported whether or not the run was reported before.
void CBreakProcessor::StopReport(DWORD cause) {
    m_report.first = LinkTriggerMark ? DWORD(kCauseTriggerBreak) : cause;
    if (TheRunStartState().runState == kRunGo) {
        AppendMarkers();
        AppendCause(m_report.first);
        AppendMarkers();
    } else {
        AppendDisassembly();
        AppendCause(m_report.first);
        AppendMarkers();
    }
    LinkStopMark = 0;
    ReportPendingFlag = false;
}

void CBreakProcessor::BreakKeyReport() {
    StopReport(kCauseBreakKey);
}

void CBreakProcessor::ResetReport() {
    StopReport(kCauseTargetReset);
}

// ---- Break hardware

void CBreakProcessor::ClearBreakHardware() {
    const DeviceDescription& d = TheDevice();
    const int channels = ChannelCount();
    if (IsEventControllerDevice()) {
        const PacketNeighbours& n = ThePacketNeighbours();
        if (n.programEventChannel)
            for (int c = 0; c < channels; ++c)
                n.programEventChannel(c, EmulatorEventTable::transfer[c].field[kChannelAddress], 0);
    }
    // A register the device file does not name (address 0) is not there to clear.
    auto clear = [](DWORD at) {
        if (at != 0) WriteTargetByte(at, 0);
    };
    if (d.hwBreak == 1) {
        clear(d.aier[0].address);
        clear(d.aier[2].address);
        clear(d.regAbrc);
    }
    if (d.protocolType >= 2 && d.protocolType <= 4) {
        const bool bracket = HasBracketPrefix(d.deviceName);
        if (bracket) WriteTargetByte(kBreakBracketByte, 3);
        for (int c = 0; c < channels; ++c)
            clear(d.aier[c].address);
        if (bracket) WriteTargetByte(kBreakBracketByte, 0);
    } else if (d.protocolType == 0) {
        clear(d.aier[0].address);
    }
}

void ResetBreakProcessingState() {
    LinkTriggerMark = 0;
    RealBreakFlag = 0;
    ReportPendingFlag = false;
    TheBreakNeighbours() = BreakNeighbours{};
}
