// The link's exchanges while the user's program runs: the run command without a reply, the stop
// request, and the stop-status exchange that forces a break when the target still runs; and the
// run-time measurement.
#include <cstring>

#include "platform/win/Clock.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/RunCommands.h"

volatile uint16_t StopStatusFlag = 0;

namespace {

constexpr BYTE kStopRequest[8] = {0x00, 0x06, 0x5A, 0x22, 0x00, 0x06, 0xA5, 0x81};
constexpr int kStopReplySeconds = 5;
constexpr DWORD kStopWaitMs = 2000;
constexpr BYTE kForcedBreakBit = 0x10;
// The stop status word of the stop record, high byte first, for a forced break.
constexpr LinkStatusWord kStopBreakKey = LinkWord('B', 'K');
constexpr LinkStatusWord kStopIllegal = LinkWord('I', 'L');

volatile DWORD g_runMark = 0;
volatile DWORD g_runTotal = 0;

// Internal states of the run and stop operations besides 0, "SF", "BI" and "OK".
enum class RunStatus { None, Timeout, AtBreak, Done };

// The target moves once a run command went out, unless the engine steps it.
void RecomputeRunning() {
    if (EngineSteppingWord == 0 && EngineSteppingByte == 0)
        TheRunState().Moving();
    else
        TheRunState().Standing();
}

bool StopRequested() {
    return LinkStopMark == 0x80 || EnginePendingBreak != 0;
}

LinkStatusWord StopWord(const BYTE* reply) {
    return LinkStatusWord(reply[6] << 8 | reply[7]);
}

// The stop-status reply lands in the packet layer's reply buffer, where LinkReplyPointer shows it.
std::span<BYTE> StopReply() {
    LinkReplyPointer() = CEmulatorPacket::ReplyBuffer();
    return {LinkReplyPointer(), CEmulatorPacket::kReplyBytes};
}

} // namespace

BYTE*& LinkReplyPointer() {
    static BYTE* pointer = CEmulatorPacket::ReplyBuffer();
    return pointer;
}

DWORD RunTimeTotal() {
    return g_runTotal;
}

void ClearRunTimeTotal() {
    g_runTotal = 0;
}

void CEmulatorLink::MarkRunStart() {
    g_runMark = GetTickCount();
}

DWORD CEmulatorLink::ElapsedMs() {
    const DWORD elapsed = GetTickCount() - g_runMark;
    g_runTotal = g_runTotal + elapsed;
    return elapsed;
}

void CEmulatorLink::PulseForceBreak() {
    ChangeRegisterBits(kRegStatus, 0, 0, kForcedBreakBit);
    Delay(1);
    ChangeRegisterBits(kRegStatus, 0, kForcedBreakBit, 0);
}

LinkStatusWord CEmulatorLink::SendNoReply(const BYTE* packet) {
    const LinkStatusWord connector = CheckConnectorWithPrompt();
    RecomputeRunning();
    RunStatus status = RunStatus::None;
    if (connector != 0 || SendLinkPacket(packet) != 0) {
        status = RunStatus::Timeout;
    } else if (TheRunState().Moves() && StopRequested()) {
        status = RunStatus::AtBreak;
    } else {
        MarkRunStart();
        if (EngineSteppingWord)
            status = RunStatus::Done;
        else
            RecomputeRunning();
    }
    // A failure while a stop is pending means the target already stands at a break.
    if (status == RunStatus::Timeout && TheRunState().Moves() && StopRequested()) status = RunStatus::AtBreak;
    if (status == RunStatus::Timeout) return kLinkTimeout;
    if (status == RunStatus::AtBreak) ReadStopStatus();
    return 0;
}

LinkStatusWord CEmulatorLink::Break() {
    RecomputeRunning();
    const std::span<BYTE> reply = StopReply();
    RunStatus status;
    if (LinkStopMark == 0x80 && TheRunState().Moves()) {
        status = RunStatus::Timeout;
    } else if (SendLinkPacket(kStopRequest) != 0 || ReceiveReply(reply, kStopReplySeconds) != 0) {
        status = RunStatus::Timeout;
    } else if (TheRunState().Moves() && LinkStopMark == 0x80 && GetBreakStatus() == 0) {
        status = RunStatus::AtBreak;
    } else {
        status = RunStatus::Done;
        ElapsedMs();
    }
    bool halting = false;
    if (status == RunStatus::Timeout && TheRunState().Moves()) {
        if (LinkStopMark == 0x80) {
            halting = true;
            status = RunStatus::AtBreak;
        } else if (EnginePendingBreak == 1 && GetBreakStatus() == 0) {
            status = RunStatus::AtBreak;
        }
    }
    if (status == RunStatus::Timeout) return kLinkTimeout;
    if (status == RunStatus::AtBreak) {
        const LinkStatusWord word = ReadStopStatus();
        // The break key is named only where the halt stopped the target: a program that had stopped
        // by itself before the halt reached it reports its own stop.
        if (halting && word == 0 && StopWord(LinkReplyPointer()) == kStopBreakKey &&
            ThePacketNeighbours().reportRunStatus)
            ThePacketNeighbours().reportRunStatus(27);
        ElapsedMs();
        return word;
    }
    return 0;
}

LinkStatusWord CEmulatorLink::ReadStopStatus() {
    StopStatusFlag = 0;
    const LinkStatusWord stopped = GetBreakStatus();
    if (stopped == kLinkTimeout) return kLinkTimeout;
    if (stopped != 0) {
        // Stopped already (or the connector test failed): the stop record is read, whatever comes.
        if (SendLinkPacket(kStopRequest) == 0 && ReceiveReply(StopReply(), kStopReplySeconds) == 0) {
            const LinkStatusWord word = StopWord(LinkReplyPointer());
            if (word == kStopIllegal || word == kLinkBreak) StopStatusFlag = 1;
        }
        return 0;
    }
    RecomputeRunning();
    PulseForceBreak();
    const BYTE saved = LinkStopMark;
    LinkStopMark = 0;
    RecomputeRunning();
    const DWORD start = GetTickCount();
    for (LinkStatusWord flag; (flag = GetBreakStatus()) != 1;) {
        if (flag == kLinkTimeout || GetTickCount() - start > kStopWaitMs) return kLinkTimeout;
        if (flag != 0) break; // the connector test failed: the stop record is read, whatever comes
        Sleep(1);
    }
    if (SendLinkPacket(kStopRequest) != 0 || ReceiveReply(StopReply(), kStopReplySeconds) != 0) {
        LinkStopMark = saved;
        return kLinkTimeout;
    }
    if (StopWord(LinkReplyPointer()) != kStopBreakKey) StopStatusFlag = 1;
    return 0;
}
