// The command engine's go against the simulated target's run model: breakpoints and break
// conditions prepared from the go request, a go from a breakpoint that runs its first instruction,
// the modes it refuses without touching the emulator, a lost link, and the register write.
#include <string>

#include "target/core/CommandEngine.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/tests/RunTestSupport.h"

namespace {

class GoCommandTest : public linktest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        ResetCommandEngineState();
        ResetPcBreakTable();
        ResetGoState();
        TheMemoryAreaMap().RemoveAll();
        engine = std::make_unique<CCommandEngine>();
        Load({0x04, 0x04, 0x04, 0x04, 0x04, 0x04});
    }
    void TearDown() override {
        engine.reset();
        ResetGoState();
        ResetPcBreakTable();
        RunTest::TearDown();
    }
    void SetBreak(DWORD address) {
        engine->PcBreakCommand(0, address, 0, 0);
        ASSERT_EQ(std::string::npos, ResponseText().find("***")) << ResponseText();
    }
    static std::string ResponseText() {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize), AppendPosition());
    }
    static void Request(int mode, DWORD start, int stopOption = 0) {
        GoRequest& go = TheGoRequest();
        go = GoRequest{};
        go.mode = mode;
        go.startFlag = 1;
        go.startAddress = start;
        go.stopOption = stopOption;
    }
    static void EnableChannel(int n, DWORD address) {
        DWORD* f = EmulatorEventTable::edit[n].field;
        f[kChannelEnabled] = 1;
        f[kChannelAddressKind] = 2;
        f[kChannelAddress] = address;
    }

    std::unique_ptr<CCommandEngine> engine;
};

TEST_F(GoCommandTest, AGoFromABreakpointRunsTheProgramsOwnFirstInstruction) {
    SetBreak(kProgram);
    SetBreak(kProgram + 3);
    Request(2, kProgram);
    firmware->ClearLog();
    EXPECT_EQ(0, engine->GoCommand());
    EXPECT_EQ(" ** RUNNING \n", ResponseText());
    EXPECT_EQ(kEngineDone, EngineCommandState);
    EXPECT_EQ(0x80, LinkGoMark);
    // The break at the start went back to the program's byte; the other one is in place.
    EXPECT_EQ((std::vector<BYTE>{0x04, 0x04, 0x04, 0x00}), TargetBytes(kProgram, 4));
    EXPECT_EQ(kGoBreakAtStart, TheGoRequest().flags);
    // A break after the first instruction from which the break processing continues the go.
    const DWORD* first = EmulatorEventTable::transfer[0].field;
    EXPECT_EQ(1u, first[kChannelEnabled]);
    EXPECT_EQ(2u, first[kChannelAddressKind]);
    EXPECT_EQ(kProgram, first[kChannelAddress]);
    EXPECT_EQ(0xFFFFFFFFu, first[kChannelDataMask]);
    EXPECT_EQ(0u, first[kChannelBreakBefore]);

    // The first instruction runs alone: the break processing goes on from there with every stop.
    const sim::RunModel::State state = RunState();
    ASSERT_EQ(1u, state.runs.size());
    EXPECT_EQ(kProgram, state.runs[0].startPc);
    EXPECT_EQ(kRunOneInstruction, state.runs[0].option);
    EXPECT_EQ(sim::RunModel::kSoftwareBreak, state.cause);
    EXPECT_EQ(kProgram + 1, state.pc) << "stopped after the first instruction, not at the break there";
    EXPECT_EQ(1u, state.executed);
    EXPECT_EQ(0, TheRunStartState().firstInstructionAlone) << "for that run alone";
}

// A go from where no stop stands runs whole, with the break hardware set.
TEST_F(GoCommandTest, AGoWithNothingAtItsStartRunsWhole) {
    SetBreak(kProgram + 3);
    EnableChannel(0, kProgram + 2);
    EmulatorEventTable::edit[0].field[kChannelBreakBefore] = 1;
    Request(2, kProgram);
    EXPECT_EQ(0, engine->GoCommand());
    EXPECT_EQ(0u, TheGoRequest().flags);
    const sim::RunModel::State state = RunState();
    ASSERT_EQ(1u, state.runs.size());
    EXPECT_EQ(0, state.runs[0].option);
    EXPECT_EQ(sim::RunModel::kMatchBreak, state.cause) << "the first channel stops it";
}

// A go from a breakpoint on a flag store that the host carries out, whose operand the target
// refuses to take, ends with the refusal and runs nothing.
TEST_F(GoCommandTest, AGoWhoseFirstInstructionCannotBeCarriedOutRunsNothing) {
    Load({0x7B, 0xBF, 0x40, 0x06, 0x04, 0x04});
    SetTargetBytes(0x640, {0x11, 0x22});
    SetBreak(kProgram);
    Request(2, kProgram);
    // The preparation writes the start's byte twice first: the break code, then the program's own.
    firmware->ForceStatus(0x5A12, LinkWord('P', 'E'), 1, 2);
    EXPECT_EQ(LinkWord('P', 'E'), engine->GoCommand());
    EXPECT_EQ(std::string::npos, ResponseText().find("RUNNING")) << ResponseText();
    EXPECT_TRUE(RunState().runs.empty());
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22}), TargetBytes(0x640, 2));
}

TEST_F(GoCommandTest, ABreakBeforeConditionAtTheStartIsLeftOutOfTheRun) {
    EnableChannel(1, kProgram);
    EmulatorEventTable::edit[1].field[kChannelBreakBefore] = 1;
    EnableChannel(2, kProgram + 2);
    Request(2, kProgram);
    EXPECT_EQ(0, engine->GoCommand());
    EXPECT_EQ(kGoConditionAtStart, TheGoRequest().flags);
    EXPECT_EQ(0u, EmulatorEventTable::transfer[1].field[kChannelEnabled]);
    EXPECT_EQ(0u, EmulatorEventTable::edit[1].field[kChannelAtStart]);
    EXPECT_EQ(1u, EmulatorEventTable::transfer[2].field[kChannelEnabled]);
    EXPECT_EQ(kProgram, EmulatorEventTable::transfer[0].field[kChannelAddress]);
}

// A go without breaks gives the emulator none of the conditions an earlier go took.
TEST_F(GoCommandTest, AGoWithoutBreaksKeepsNoConditionOfTheGoBefore) {
    EnableChannel(2, kProgram + 2);
    Request(2, kProgram);
    ASSERT_EQ(0, engine->GoCommand());
    ASSERT_EQ(1u, EmulatorEventTable::transfer[2].field[kChannelEnabled]);
    Load({0x04, 0x04, 0x04, 0x04, 0x04, 0x04});
    Request(1, kProgram);
    EXPECT_EQ(0, engine->GoCommand());
    for (int c = 0; c < kEventChannels; ++c)
        EXPECT_EQ(0u, EmulatorEventTable::transfer[c].field[kChannelEnabled]) << c;
}

TEST_F(GoCommandTest, ModesWithoutTheirChannelsAreRefusedBeforeTheEmulatorIsAsked) {
    struct Case {
        int mode;
        int channels;
        int stopOption;
        bool refused;
    } cases[] = {
        // Mode m needs channels 1 to m - 1.
        {3, 2, 0, false}, {3, 1, 0, true}, {4, 3, 0, false}, {4, 2, 0, true}, {5, 4, 1, true}, {5, 4, 0, false},
        // The last of the sequential modes needs all eight.
        {9, 8, 0, false}, {9, 7, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", channels " << c.channels);
        EmulatorEventTable::Reset();
        for (int n = 0; n < c.channels; ++n)
            EnableChannel(n, 0xA000 + DWORD(n));
        Load({0x04, 0x00});
        Request(c.mode, kProgram, c.stopOption);
        firmware->ClearLog();
        TheResponseReader()->m_promptState = CMonitorResponseReader::kPromptRunning;
        const uint16_t status = engine->GoCommand();
        if (c.refused) {
            EXPECT_EQ(0x4149, status);
            EXPECT_EQ(std::string(" *** 42:Can not use this mode") + std::string(31, '\0'), ResponseText());
            EXPECT_TRUE(Commands().empty());
            EXPECT_EQ(CMonitorResponseReader::kPromptStopped, TheResponseReader()->m_promptState);
        } else {
            EXPECT_EQ(0, status);
            EXPECT_EQ(DWORD(c.mode), EmulatorEventTable::transfer[0].field[kChannelSequenceMode]);
            EXPECT_EQ(CMonitorResponseReader::kPromptRunning, TheResponseReader()->m_promptState);
        }
    }
}

TEST_F(GoCommandTest, APendingStopStartsNothingAndALostLinkIsReported) {
    Request(2, kProgram);
    LinkStopMark = 0x80;
    firmware->ClearLog();
    EXPECT_EQ(0, engine->GoCommand());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(kEngineDone, EngineCommandState);
    LinkStopMark = 0;

    TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
    TheResponseReader()->m_promptState = CMonitorResponseReader::kPromptRunning;
    EXPECT_EQ(kLinkTimeout, engine->GoCommand());
    EXPECT_EQ(std::string(" *** 05:Communication timeout error") + std::string(25, '\0'), ResponseText());
    EXPECT_EQ(CMonitorResponseReader::kPromptStopped, TheResponseReader()->m_promptState);
    EXPECT_TRUE(RunState().runs.empty());
}

TEST_F(GoCommandTest, TheRegisterWriteMasksTheProgramCounterAndTheFlags) {
    const BYTE value[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(0, engine->SetRegisterCommand(28, value));
    EXPECT_EQ(0x45678u, TheRegisterCache()[kSlotPc]);
    EXPECT_EQ(0, engine->SetRegisterCommand(40, value));
    EXPECT_EQ(0x78u, TheRegisterCache()[kSlotFlags]);
}

// Of the four bytes a register is set from, the first is never kept: the widest register holds
// three. Each register keeps the bytes its width holds, also where its mask would hold the first.
TEST_F(GoCommandTest, TheRegisterWriteDropsTheFirstOfItsFourBytes) {
    // A device whose processor's program counter holds 24 bits.
    const DWORD maxAddr = TheDevice().maxAddr, protocolType = TheDevice().protocolType;
    TheDevice().maxAddr = 0xFFFFFFFF;
    TheDevice().protocolType = 3;
    const BYTE value[4] = {0xAB, 0x34, 0x56, 0x78};
    const struct {
        DWORD number;
        int slot;
        DWORD kept;
    } cases[] = {{28, kSlotPc, 0x345678}, {31, kSlotPc + 1, 0x345678}, {0, 0, 0x5678}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(0, engine->SetRegisterCommand(c.number, value));
        EXPECT_EQ(c.kept, TheRegisterCache()[c.slot]);
    }
    TheDevice().maxAddr = maxAddr;
    TheDevice().protocolType = protocolType;
}

} // namespace
