// The link's run and stop exchanges against the simulated target: the halt of a running program,
// the stop record of a stopped one, the run time, and the roads where the target or the emulator
// does not answer as it should.
#include <gtest/gtest.h>

#include "target/link/tests/RunTestSupport.h"

namespace linktest {
namespace {

constexpr BYTE kLoop[] = {0xFE, 0xFE}; // jumps to itself
constexpr WORD kBreakKey = LinkWord('B', 'K');

class LinkRunStopTest : public RunTest {
protected:
    // The program runs on past the step limit: the target counts as running.
    void StartLoop() {
        Load({kLoop[0], kLoop[1]});
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.StartRun(kRunGo));
        ASSERT_TRUE(RunState().running);
        ASSERT_EQ(0, Session().GetBreakStatus());
    }
    // What the run control's Halt leaves for the link: a stop is pending while the target runs.
    static void RequestHalt() {
        TheRunState().Moving();
        LinkStopMark = 0x80;
    }
    std::vector<int> reported;
    void ReportInto() {
        ThePacketNeighbours().reportRunStatus = [this](int code) { reported.push_back(code); };
    }
};

TEST_F(LinkRunStopTest, HaltForcesABreakAndReadsTheBreakKeyRecord) {
    StartLoop();
    ReportInto();
    RequestHalt();
    EXPECT_EQ(0, Session().BreakTarget(0));
    EXPECT_EQ((std::vector<int>{27}), reported);
    const sim::RunModel::State state = RunState();
    EXPECT_FALSE(state.running);
    EXPECT_EQ(sim::RunModel::kBreakKey, state.cause);
    EXPECT_EQ(1, state.stopRequests) << "no stop request before the forced break";
    EXPECT_EQ(kBreakKey, StopCause());
    EXPECT_EQ(0, StopStatusFlag);
    EXPECT_EQ(0, LinkStopMark);
    EXPECT_EQ(1, Session().GetBreakStatus());

    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.ReadRegisters(TheRegisterCache()));
    EXPECT_EQ(kProgram, TheRegisterCache()[kSlotPc]);
}

// A halt that reaches a program stopped by itself (its break code) reads the program's own stop
// and names no break key.
TEST_F(LinkRunStopTest, AHaltAfterTheProgramStoppedByItselfNamesNoBreakKey) {
    Load({0x04, 0x00});
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.StartRun(kRunGo));
    ASSERT_FALSE(RunState().running);
    ReportInto();
    RequestHalt();
    EXPECT_EQ(0, Session().BreakTarget(0));
    EXPECT_EQ(LinkWord('B', 'S'), StopCause());
    EXPECT_TRUE(reported.empty()) << reported.size();
}

TEST_F(LinkRunStopTest, StopRecordOfAStoppedTarget) {
    struct Case {
        const char* name;
        std::vector<BYTE> program;
        BYTE runState;
        WORD cause;
        uint16_t flag;
    } cases[] = {
        {"break code", {0x04, 0x00}, kRunGo, LinkWord('B', 'S'), 0},
        {"one instruction", {0x04, 0x04}, kRunStepInto, LinkWord('B', 'S'), 0},
        {"unknown instruction", {0x04, 0xFF}, kRunGo, LinkWord('I', 'L'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.program);
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.StartRun(c.runState));
        StopStatusFlag = 7;
        EXPECT_EQ(0, Session().ReadStopStatus());
        EXPECT_EQ(c.cause, StopCause());
        EXPECT_EQ(c.flag, StopStatusFlag);
    }

    // On a stopped target the stop-status exchange answers 0 even when the record does not come.
    platform::ScopedFakeClock clock;
    run->SetAnswering(false);
    StopStatusFlag = 7;
    EXPECT_EQ(0, Session().ReadStopStatus());
    EXPECT_EQ(0, StopStatusFlag);
}

TEST_F(LinkRunStopTest, RunTimeFromTheRunCommandToTheStop) {
    platform::ScopedFakeClock clock(5000);
    CEmulatorPacket::ClearDirtyFlags();
    BYTE command[16] = {0x00, 0x0E, 0x5A, 0x21, 0x00, 0x0E, 0x00};
    std::fill(command + 7, command + 15, 0xFF);
    command[15] = 0x81;
    Load({kLoop[0], kLoop[1]});
    ASSERT_EQ(0, Link().SendNoReply(command));
    clock->Advance(250);
    EXPECT_EQ(250u, Link().ElapsedMs());
    clock->Advance(100);
    EXPECT_EQ(350u, Link().ElapsedMs());
    EXPECT_EQ(600u, RunTimeTotal());
    ClearRunTimeTotal();
    EXPECT_EQ(0u, RunTimeTotal());
}

// ---- Fault roads

TEST_F(LinkRunStopTest, AStopRecordThatNeverComesIsATimeOutAndKeepsTheStopMark) {
    StartLoop();
    platform::ScopedFakeClock clock;
    {
        auto hold = device->Lock();
        run->SetAnswering(false);
    }
    LinkStopMark = 0x80;
    EXPECT_EQ(kLinkTimeout, Link().ReadStopStatus());
    EXPECT_EQ(0x80, LinkStopMark);
}

TEST_F(LinkRunStopTest, ATargetThatDoesNotStopIsATimeOutAfterTwoSeconds) {
    StartLoop();
    sim::EmulatorRegisters::Settings settings;
    settings.forcedBreakStops = false;
    SetEmulator(settings);
    platform::ScopedFakeClock clock;
    LinkStopMark = 0x80;
    const DWORD before = GetTickCount();
    EXPECT_EQ(kLinkTimeout, Link().ReadStopStatus());
    EXPECT_GT(GetTickCount() - before, 2000u);
    EXPECT_LT(GetTickCount() - before, 5000u);
    EXPECT_EQ(0, LinkStopMark) << "the stop mark stays cleared";
    EXPECT_EQ(0, RunState().stopRequests);
}

TEST_F(LinkRunStopTest, UnpluggedWhileRunningHaltLatchesTheTimeOut) {
    StartLoop();
    platform::ScopedFakeClock clock;
    ReportInto();
    device->InjectFault(sim::Fault::Removal);
    RequestHalt();
    EXPECT_EQ(kLinkTimeout, Session().BreakTarget(0));
    EXPECT_TRUE(Session().Status().IsLinkDown());
    BYTE command[16] = {};
    EXPECT_EQ(kLinkTimeout, Session().SendPacket(command));
    EXPECT_EQ(kLinkTimeout, Session().ReadStopStatus());
}

// The stop status of a program whose emulator left: the status read that goes unanswered is the
// lost link at once, not a stop already there and not a wait for a stop that cannot come.
TEST_F(LinkRunStopTest, AStopStatusReadAfterTheEmulatorLeftIsATimeOutAtOnce) {
    StartLoop();
    platform::ScopedFakeClock clock;
    device->InjectFault(sim::Fault::Removal);
    const DWORD before = GetTickCount();
    EXPECT_EQ(kLinkTimeout, Session().ReadStopStatus());
    EXPECT_LT(GetTickCount() - before, 1000u);
    EXPECT_TRUE(Session().Status().IsLinkDown());
}

TEST_F(LinkRunStopTest, AFailedRunCommandWithABreakPendingIsAStopAtTheBreak) {
    platform::ScopedFakeClock clock;
    BYTE command[16] = {0x00, 0x0E, 0x5A, 0x21, 0x00, 0x0E, 0x00};
    std::fill(command + 7, command + 15, 0xFF);
    command[15] = 0x81;
    for (BYTE pending : {0, 1}) {
        SCOPED_TRACE(int(pending));
        // The driver refuses every call while the time-out is latched: the send fails.
        Session().Status().RecordResult(kLinkTimeout);
        EnginePendingBreak = pending;
        EXPECT_EQ(pending ? 0 : kLinkTimeout, Link().SendNoReply(command));
        Session().Status().SetConnected(TRUE);
    }
    EXPECT_TRUE(RunState().runs.empty());
}

TEST_F(LinkRunStopTest, ACancelledConnectorPromptSendsNoRunCommand) {
    platform::ScopedFakeClock clock(1000);
    Load({kLoop[0], kLoop[1]});
    BYTE command[16] = {0x00, 0x0E, 0x5A, 0x21, 0x00, 0x0E, 0x00};
    std::fill(command + 7, command + 15, 0xFF);
    command[15] = 0x81;
    Link().CheckConnectorWithPrompt(); // starts the test period
    sim::EmulatorRegisters::Settings settings;
    settings.connectorOff = true;
    SetEmulator(settings);
    clock->Advance(600);
    ui.AnswerBox(IDCANCEL);
    EXPECT_EQ(kLinkTimeout, Link().SendNoReply(command));
    EXPECT_TRUE(RunState().runs.empty());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Connector disconnected", ui.Boxes()[0].text);
    SetEmulator({}); // plugged again for the session's release
}

} // namespace
} // namespace linktest
