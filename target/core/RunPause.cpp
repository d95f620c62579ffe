/*
 * Stops the running target for one memory access and starts it again afterwards, through the
 * suspend and resume hooks of the memory commands. Suspend saves the stop mark and the moving
 * state for Resume, and RunPauseFlag tells Resume whether a restart is due.
 */
#include "target/core/RunPause.h"

#include "target/core/BreakProcessor.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/RunCommands.h"

namespace {
constexpr BYTE kStopMarkPending = 0x80;
} // namespace

CRunPause*& TheRunPause() {
    static CRunPause* pause = nullptr;
    return pause;
}

CRunPause::~CRunPause() {
    // The hooks capture this object, so they must not outlive it.
    if (m_connected) TheRunPauseHooks() = RunPauseHooks{};
    if (TheRunPause() == this) TheRunPause() = nullptr;
}

int CRunPause::Initialise() {
    m_connected = true;
    TheRunPauseHooks() = RunPauseHooks{[this] { Suspend(); }, [this] { Resume(); }};
    return 0;
}

void CRunPause::Suspend() {
    StopStatusFlag = 0;
    if (RunPauseFlag == 0) return;
    RunPauseFlag = 0;
    CEmulatorSession* session = TheEmulatorSession();
    CBreakProcessor* processor = TheBreakProcessor();
    bool failed = !session;
    if (!RealBreakFlag && session) {
        const LinkStatusWord flag = session->GetBreakStatus();
        m_savedStopMark = LinkStopMark;
        m_savedMoving = TheRunState().Moves();
        if (flag == 1) {
            // Stopped by itself: that stop is the next poll's, not the pause's.
            RealBreakFlag = 1;
            // A stop that is already pending is not overwritten.
            if (processor && !processor->HasPendingStop() && session->BreakTarget(0) == 0)
                processor->KeepPendingStop(LinkReplyPointer());
        } else if (flag == 0) {
            m_suspended = true;
            failed = session->ReadStopStatus() != 0;
            session->ElapsedMs();
            if (!failed && StopStatusFlag && processor) processor->KeepPendingStop(LinkReplyPointer());
        } else {
            failed = true;
        }
    }
    // A stop flagged meanwhile leaves RunPauseFlag 0, so Resume does not run the target on past
    // it.
    if (!StopStatusFlag && !failed) RunPauseFlag = 1;
    // PausedAccess skips the access while the mark is set, so a successful pause must clear it.
    LinkStopMark = 0;
    TheRunState().Standing();
    // The access that the pause brackets ends at the stop mark; nothing is restarted.
    if (failed) LinkStopMark = kStopMarkPending;
}

void CRunPause::Resume() {
    // RequestBreak clears RunPauseFlag as well, so a halt asked for during the access also leaves
    // the target standing.
    if (RunPauseFlag && !RealBreakFlag) {
        TheRunStartState().runState = kRunGo;
        CEmulatorPacket packet;
        packet.RunWithChecks();
        LinkStopMark = m_savedStopMark;
        if (m_savedMoving) TheRunState().Moving();
    }
    m_savedStopMark = 0;
    m_savedMoving = false;
    m_suspended = false;
}
