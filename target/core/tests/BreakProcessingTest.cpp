// The processing after a stop against the simulated target: the stop record's cause decoded into
// the stop report, a go from a breakpoint that runs on, a stop kept while a response waits, and
// the pause of a running target around a memory read, with the roads where the link fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "target/core/BreakProcessor.h"
#include "target/core/CommandEngine.h"
#include "target/core/EngineMemory.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/MonitorControl.h"
#include "target/core/RunPause.h"
#include "target/core/SingleStep.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/tests/RunTestSupport.h"
#include "target/settings/RunOptions.h"

namespace {

constexpr char kMarkers[] = "PC= SR= \r\n: ";
constexpr BYTE kNop = 0x04;
constexpr BYTE kBreakCode = 0x00;
constexpr BYTE kLoop[] = {0xFE, 0xFE};

class BreakProcessingTest : public linktest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The reports' layout, without the IDE's disassembler: the instruction text stays empty.
        ide.host.RemoveService(IID_IZDisassemblerService);
        ResetCommandEngineState();
        ResetPcBreakTable();
        ResetGoState();
        ResetStepState();
        ResetBreakProcessingState();
        ResetMemoryCommandState();
        TheMemoryAreaMap().RemoveAll();
        engine = std::make_unique<CCommandEngine>();
        processor = std::make_unique<CBreakProcessor>();
        TheBreakProcessor() = processor.get();
        ASSERT_EQ(0, processor->Initialise());
        pause = std::make_unique<CRunPause>();
        TheRunPause() = pause.get();
        ASSERT_EQ(0, pause->Initialise());
    }
    void TearDown() override {
        SetFlashSyncMode(kFlashSyncDisable);
        pause.reset();
        processor.reset();
        engine.reset();
        ResetMemoryCommandState();
        ResetBreakProcessingState();
        ResetStepState();
        ResetGoState();
        ResetPcBreakTable();
        RunTest::TearDown();
    }

    static std::string ResponseText() {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize), AppendPosition());
    }
    void SetBreak(DWORD address) {
        engine->PcBreakCommand(0, address, 0, 0);
        ASSERT_EQ(std::string::npos, ResponseText().find("***")) << ResponseText();
    }
    // A program of four one-byte instructions stopped at its breakpoint on the third, the break code
    // standing in target memory.
    void StopAtABreakpointOverTheThirdByte() {
        Load({kNop, kNop, kNop, kNop});
        SetBreak(kProgram + 2);
        Request(2, kProgram);
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        ASSERT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    }
    // A go from a breakpoint at kProgram towards one at kProgram + 4: the engine's first run ends at
    // its break after the first instruction.
    void GoFromABreakpoint() {
        Load({kNop, kNop, kNop, kNop, kNop, kNop});
        SetBreak(kProgram);
        SetBreak(kProgram + 4);
        Request(2, kProgram);
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
    }
    static void Request(int mode, DWORD start) {
        GoRequest& go = TheGoRequest();
        go = GoRequest{};
        go.mode = mode;
        go.startFlag = 1;
        go.startAddress = start;
    }
    // A run started by the packet layer, as the engine's go and steps start it; the response
    // reader has taken the engine's response.
    void Start(BYTE runState) {
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.StartRun(runState));
        EngineCommandState = kEngineTaken;
    }
    // One poll of the run worker; the stop report, when one was made, is the response.
    std::string Poll() {
        EXPECT_EQ(0, processor->PollRunStatus(0));
        return ResponseText();
    }
    // An enabled break-before condition on the program counter in the edit table.
    static void SetBreakBeforeCondition(int channel, DWORD address) {
        DWORD* f = EmulatorEventTable::edit[channel].field;
        f[kChannelEnabled] = 1;
        f[kChannelAddressKind] = 2;
        f[kChannelAddress] = address;
        f[kChannelBreakBefore] = 1;
    }
    // Polls until a stop is reported (a go the engine continued reports nothing at first).
    std::string PollUntilReported() {
        for (int i = 0; i < 4; ++i)
            if (const std::string report = Poll(); !report.empty()) return report;
        return "(nothing reported)";
    }
    void ReportNextStopAs(WORD cause) {
        auto hold = device->Lock();
        run->ReportNextStopAs(cause);
    }
    using Writes = std::vector<std::pair<DWORD, BYTE>>;
    // The target's single bytes read as 0 and each byte written is noted, in order, until the
    // access is given back with SetTargetByteAccess({}).
    static void RecordTargetWrites(Writes& writes) {
        SetTargetByteAccess({[](DWORD, BYTE* value) -> LinkStatusWord {
                                 *value = 0;
                                 return 0;
                             },
                             [&writes](DWORD address, BYTE value) -> LinkStatusWord {
                                 writes.push_back({address, value});
                                 return 0;
                             }});
    }

    std::unique_ptr<CCommandEngine> engine;
    std::unique_ptr<CBreakProcessor> processor;
    std::unique_ptr<CRunPause> pause;
};

// Each stop ends in its report, and in the one reason the run control hands the IDE with the stop.
TEST_F(BreakProcessingTest, EachStopCauseEndsInItsReportAndItsReason) {
    // The program stops at the break code at kProgram + 2.
    const std::string disassembly = "000500  \r\n";
    struct Case {
        const char* name;
        BYTE runState;
        WORD cause; // 0: the simulated target's own
        int channel; // a break-before channel at the stop, or -1
        bool breakpoint;
        std::string report;
        DWORD pc;
        DWORD reason;
    } cases[] = {
        {"software break at a breakpoint", kRunGo, 0, -1, true, std::string(kMarkers) + " +++:BREAK POINT\r\n", kProgram + 2, kRunStopBreakpoint},
        {"condition of channel 3", kRunGo, LinkWord('B', 'H'), 2, false,
         std::string(kMarkers) + " +++:BREAK CONDITION 3\r\n", kProgram + 2, kRunStopCondition},
        {"condition of channel 1 after an instruction break", kRunGo, LinkWord('B', 'I'), 0, false,
         std::string(kMarkers) + " +++:BREAK CONDITION 1\r\n", kProgram + 2, kRunStopCondition},
        {"illegal instruction", kRunGo, LinkWord('I', 'L'), -1, false,
         std::string(kMarkers) + " +++:ILLEGAL INSTRUCTION\r\n", kProgram + 1, kRunStopIllegal},
        {"event", kRunGo, LinkWord('E', 'V'), -1, false, std::string(kMarkers) + " +++:EVENT BREAK\r\n", kProgram + 2, kRunStopCondition},
        {"trace full", kRunGo, LinkWord('T', 'F'), -1, false, std::string(kMarkers) + " +++:TRACE FULL BREAK\r\n",
         kProgram + 2, kRunStopCondition},
        {"target reset", kRunGo, LinkWord('R', 'S'), -1, false,
         std::string(kMarkers) + " +++:TARGET RESET\r\n" + kMarkers, 0, kRunStopReset},
        {"unknown cause", kRunGo, LinkWord('Z', 'Z'), -1, false, std::string(" +++:ILLEGAL INSTRUCTION\r\n") + kMarkers,
         kProgram, kRunStopIllegal},
        {"one instruction of a step", kRunStepInto, 0, -1, false, disassembly + " +++:ONE STEP END\r\n" + kMarkers,
         kProgram + 1, kRunStopStepEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        SetTargetBytes(TheDevice().aier[0].address, {0}); // no address match left armed
        Load({kNop, kNop, kBreakCode});
        if (c.breakpoint) SetBreak(kProgram + 2);
        Request(2, kProgram);
        if (c.channel >= 0) SetPcChannel(c.channel, kProgram + 2);
        if (c.cause) ReportNextStopAs(c.cause);
        Start(c.runState);
        EXPECT_TRUE(TheRunState().ProgramRunning());
        EXPECT_EQ(c.report, Poll());
        EXPECT_EQ(c.reason, StopReasonOf(processor->StopCause()));
        EXPECT_FALSE(TheRunState().ProgramRunning());
        EXPECT_EQ(kEngineDone, EngineCommandState);
        EXPECT_EQ(CMonitorResponseReader::kPromptStopped, TheResponseReader()->m_promptState);
        if (c.cause != LinkWord('R', 'S')) {
            EXPECT_EQ(c.pc, TheRegisterCache()[kSlotPc]);
        }
    }
}

// On a four-channel device of two address breaks a stop at BC4's address names BC4: every channel a
// condition can be set on is looked at, not only the first ADDRBREAK.
TEST_F(BreakProcessingTest, AStopAtTheFourthChannelOfAFourChannelDeviceNamesIt) {
    TheDevice().hwBreak = 1;
    TheDevice().addrBreak = 2;
    SetTargetBytes(TheDevice().aier[0].address, {0});
    Load({kNop, kNop, kBreakCode});
    Request(2, kProgram);
    SetPcChannel(3, kProgram + 2);
    ReportNextStopAs(LinkWord('B', 'H'));
    Start(kRunGo);
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK CONDITION 4\r\n", Poll());
}

// A stop record whose cause says the target still runs is no stop: the poll reports nothing and
// the run goes on.
TEST_F(BreakProcessingTest, AStopRecordSayingTheTargetRunsIsNoStop) {
    Load({kNop, kNop, kBreakCode});
    Request(2, kProgram);
    ReportNextStopAs(LinkWord('P', 'R'));
    Start(kRunGo);
    EXPECT_EQ("", Poll());
    EXPECT_TRUE(TheRunState().ProgramRunning());
    EXPECT_EQ(kEngineTaken, EngineCommandState);
}

TEST_F(BreakProcessingTest, AStopIsReportedOnce) {
    Load({kNop, kBreakCode});
    SetBreak(kProgram + 1);
    Request(2, kProgram);
    Start(kRunGo);
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    EngineCommandState = kEngineTaken;
    EXPECT_EQ(kMarkers, Poll()) << "the same stop again: only the markers";
}

// A reset of the target is reported by every run it ends, not only the first, and each time the
// register cache starts from the device's reset values.
TEST_F(BreakProcessingTest, EveryTargetResetIsReportedAndResetsTheRegisters) {
    CMonitorControl control;
    TheMonitorControl() = &control;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Load({kNop, kNop, kBreakCode});
        Request(2, kProgram);
        ReportNextStopAs(LinkWord('R', 'S'));
        Start(kRunGo);
        TheRegisterCache()[0] = 0x1234; // a data register the program left
        EXPECT_EQ(std::string(kMarkers) + " +++:TARGET RESET\r\n" + kMarkers, Poll());
        EXPECT_EQ(0u, TheRegisterCache()[0]);
        // The program's stack pointer gives way to the device's reset value.
        EXPECT_EQ(TheDevice().reginiStack, TheRegisterCache()[kSlotStack]);
        EXPECT_FALSE(TheRunState().ProgramRunning());
        EngineCommandState = kEngineTaken;
    }
    TheMonitorControl() = nullptr;
}

// An illegal-instruction stop leaves the PC behind the code that stopped it on the protocol types
// whose emulator counts it in (0 to 3): the PC steps back by one there, not on type 4.
TEST_F(BreakProcessingTest, AnIllegalInstructionStopStepsThePcBackOnProtocolTypesUpToThree) {
    const DWORD saved = TheDevice().protocolType;
    for (const DWORD type : {1u, 3u, 4u}) {
        SCOPED_TRACE(type);
        Load({kNop, kNop, kBreakCode});
        Request(2, kProgram);
        ReportNextStopAs(LinkWord('I', 'L'));
        Start(kRunGo);
        // The board's own run and stop exchanges; the type decides only what the stop does.
        TheDevice().protocolType = type;
        Poll();
        TheDevice().protocolType = saved;
        EXPECT_EQ(type <= 3 ? kProgram + 1 : kProgram + 2, TheRegisterCache()[kSlotPc]);
        EngineCommandState = kEngineTaken;
    }
    TheDevice().protocolType = saved;
}

// An address-match stop leaves the PC behind the first byte of the matched instruction on the
// protocol types 1 and 2: the PC goes back onto the channel's address there, not on type 3.
TEST_F(BreakProcessingTest, AnAddressMatchStopPutsThePcBackOnTheChannelOnProtocolTypesOneAndTwo) {
    const DWORD saved = TheDevice().protocolType;
    for (const DWORD type : {1u, 2u, 3u}) {
        SCOPED_TRACE(type);
        EmulatorEventTable::Reset();
        Load({kNop, kNop, kBreakCode});
        Request(2, kProgram);
        SetPcChannel(0, kProgram + 1);
        ReportNextStopAs(LinkWord('B', 'I'));
        Start(kRunGo);
        TheDevice().protocolType = type;
        Poll();
        TheDevice().protocolType = saved;
        EXPECT_EQ(type <= 2 ? kProgram + 1 : kProgram + 2, TheRegisterCache()[kSlotPc]);
        EngineCommandState = kEngineTaken;
    }
    TheDevice().protocolType = saved;
}

// A stop by the break hardware clears what the device has of it: the break-hardware devices their
// two enable registers and the break control register, protocol types 2 to 4 every channel's
// enable register (two device kinds inside a bracket of the byte at 0x1BF), type 0 its one channel.
TEST_F(BreakProcessingTest, AHardwareBreakStopClearsTheDevicesBreakHardware) {
    const Writes channels = {{0x1000, 0}, {0x1001, 0}, {0x1002, 0}, {0x1003, 0}};
    Writes bracketed = {{0x1BF, 3}};
    bracketed.insert(bracketed.end(), channels.begin(), channels.end());
    bracketed.push_back({0x1BF, 0});
    const Writes firstThree(channels.begin(), channels.end() - 1);
    const struct {
        const char* name;
        DWORD protocolType, hwBreak;
        Writes writes;
        int unnamed = -1; // the channel whose enable register the device file leaves out (address 0)
    } cases[] = {
        {"B1X-104", 1, 0, {}},
        {"B1X-104", 1, 1, {{0x1000, 0}, {0x1002, 0}, {0x2000, 0}}},
        {"B1X-104", 1, 1, {{0x1000, 0}, {0x2000, 0}}, 2},
        {"B1X-102", 0, 0, {{0x1000, 0}}},
        {"B1X-102", 0, 0, {}, 0},
        {"B1X-2", 2, 0, channels},
        {"B1X-2", 2, 0, firstThree, 3},
        {"B1X3A", 4, 0, bracketed},
        {"B1XL2", 3, 0, bracketed},
        {"B1XL", 3, 0, channels},
        {"B1X-5", 5, 0, {}},
    };
    const DeviceDescription saved = TheDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", type " << c.protocolType << ", break hardware " << c.hwBreak
                                        << ", unnamed " << c.unnamed);
        Load({kNop, kNop, kBreakCode});
        Request(2, kProgram);
        ReportNextStopAs(kStopHardwareBreak);
        Start(kRunGo);
        // Only the stop's own writes go to the recorder; the board's exchanges stay those of type 1.
        Writes writes;
        RecordTargetWrites(writes);
        DeviceDescription& d = TheDevice();
        std::snprintf(d.deviceName, sizeof d.deviceName, "%s", c.name);
        d.protocolType = c.protocolType;
        d.hwBreak = c.hwBreak;
        for (int i = 0; i < kBreakChannelCount; ++i)
            d.aier[i].address = i == c.unnamed ? 0 : 0x1000 + DWORD(i);
        d.regAbrc = 0x2000;
        Poll();
        TheDevice() = saved;
        SetTargetByteAccess({});
        EXPECT_EQ(c.writes, writes);
        EngineCommandState = kEngineTaken;
    }

    // An event-controller device has each channel of its event controller switched off.
    Load({kNop, kNop, kBreakCode});
    Request(2, kProgram);
    ReportNextStopAs(kStopHardwareBreak);
    Start(kRunGo);
    std::vector<std::vector<DWORD>> programmed;
    ThePacketNeighbours().programEventChannel = [&](int index, DWORD at, int enable) {
        programmed.push_back({DWORD(index), at, DWORD(enable)});
        return 1;
    };
    TheDevice().swti = 1;
    TheDevice().addrBreak = 3;
    for (int c = 0; c < 3; ++c)
        EmulatorEventTable::transfer[c].field[kChannelAddress] = 0x700 + DWORD(c);
    Poll();
    ThePacketNeighbours().programEventChannel = nullptr;
    TheDevice() = saved;
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0, 0x700, 0}, {1, 0x701, 0}, {2, 0x702, 0}}), programmed);
    EngineCommandState = kEngineTaken;
}

// At a software break, a device of protocol type 4 has the address-match interrupt of each enabled
// channel switched off, where its device file names the register (not at address 0); the other
// types leave the channels alone.
TEST_F(BreakProcessingTest, ASoftwareBreakSwitchesOffTheEnabledChannelsOnProtocolTypeFour) {
    const DeviceDescription saved = TheDevice();
    const struct {
        DWORD protocolType, channel3Register;
        Writes expected;
    } cases[] = {
        // The enabled channels' registers first, then the break hardware cleared as after every stop.
        {4, 0x1003, {{0x1001, 0}, {0x1003, 0}, {0x1000, 0}, {0x1001, 0}, {0x1002, 0}, {0x1003, 0}}},
        {4, 0, {{0x1001, 0}, {0x1000, 0}, {0x1001, 0}, {0x1002, 0}}},
        {3, 0x1003, {{0x1000, 0}, {0x1001, 0}, {0x1002, 0}, {0x1003, 0}}},
    };
    for (const auto& [protocolType, channel3Register, expected] : cases) {
        SCOPED_TRACE(testing::Message() << protocolType << ", channel 3 at " << channel3Register);
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        SetTargetBytes(TheDevice().aier[0].address, {0});
        Load({kNop, kNop, kBreakCode});
        SetBreak(kProgram + 2);
        Request(2, kProgram);
        ReportNextStopAs(kStopSoftwareBreak);
        Start(kRunGo);
        Writes writes;
        RecordTargetWrites(writes);
        DeviceDescription& d = TheDevice();
        d.protocolType = protocolType;
        d.addrBreak = 4;
        for (int i = 0; i < kBreakChannelCount; ++i)
            d.aier[i].address = 0x1000 + DWORD(i);
        d.aier[3].address = channel3Register;
        EmulatorEventTable::transfer[1].field[kChannelEnabled] = 1;
        EmulatorEventTable::transfer[3].field[kChannelEnabled] = 1;
        const std::string report = Poll();
        TheDevice() = saved;
        SetTargetByteAccess({});
        EmulatorEventTable::Reset();
        EXPECT_NE(std::string::npos, report.find("+++:BREAK POINT")) << report;
        EXPECT_EQ(expected, writes);
        EngineCommandState = kEngineTaken;
    }
}

TEST_F(BreakProcessingTest, StepsReportTheStoppedInstructionAndHowTheStepEnded) {
    struct Case {
        const char* name;
        std::vector<BYTE> program;
        BYTE runState;
        WORD cause;
        const char* text;
    } cases[] = {
        {"step into ended by the break hardware", {kNop, kNop}, kRunStepInto, LinkWord('B', 'I'), " +++:STEP NORMAL END\r\n"},
        {"step over a call ended by its break", {0xF5, 0x00, 0x06, kNop}, kRunStepOver, LinkWord('B', 'S'),
         " +++:SUBROUTINE END\r\n"},
        {"step over an ordinary instruction", {kNop, kNop}, kRunStepOver, LinkWord('B', 'S'), " +++:ONE STEP END\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.program);
        TheStepRequest().count = 1;
        ReportNextStopAs(c.cause);
        Start(c.runState);
        EXPECT_EQ(std::string("000500  \r\n") + c.text + kMarkers, Poll());
    }
}

// The address-match correction of the program counter is not for a step of one instruction: a
// break condition at the step's start would pull the PC back onto the instruction just run.
TEST_F(BreakProcessingTest, AStepEndedByTheBreakHardwareKeepsItsProgramCounter) {
    Load({kNop, kNop});
    SetPcChannel(0, kProgram);
    TheStepRequest().count = 1;
    ReportNextStopAs(LinkWord('B', 'I'));
    Start(kRunStepInto);
    EXPECT_EQ(std::string("000500  \r\n +++:STEP NORMAL END\r\n") + kMarkers, Poll());
    EXPECT_EQ(kProgram + 1, TheRegisterCache()[kSlotPc]);
}

TEST_F(BreakProcessingTest, AHaltReportsTheBreakKey) {
    Load({kLoop[0], kLoop[1]});
    Start(kRunGo);
    ASSERT_TRUE(RunState().running);
    EXPECT_EQ("", Poll()) << "a running target is left alone";
    TheRunState().Moving();
    LinkStopMark = 0x80;
    // The link names the halt before the stop; the report brackets the cause with the markers.
    EXPECT_EQ(std::string(" +++:BREAK KEY\r\n") + kMarkers + " +++:BREAK KEY\r\n" + kMarkers, Poll());
    EXPECT_FALSE(RunState().running);
    EXPECT_EQ(0, LinkStopMark);
    EXPECT_EQ(0x80, LinkGoMark);

    // A trigger stops the target the same way and is named instead.
    Start(kRunGo);
    TheRunState().Moving();
    LinkStopMark = 0x80;
    LinkTriggerMark = 1;
    EXPECT_NE(std::string::npos, Poll().find(std::string(kMarkers) + " +++:TRIGGER BREAK\r\n"));
}

// A halt that comes once the program has stopped by itself, before the poll took that stop, did not
// stop it: the stop the program made is reported, and no break key. Only a stop that served the
// engine alone (the first instruction of a go from a breakpoint) is the halt's: the go ends there.
TEST_F(BreakProcessingTest, AHaltAfterTheProgramStoppedReportsTheProgramsOwnStop) {
    const struct {
        const char* name;
        WORD cause; // 0: the simulated target's own
        int channel;
        std::string report;
    } cases[] = {
        {"breakpoint", 0, -1, std::string(kMarkers) + " +++:BREAK POINT\r\n"},
        {"condition of channel 3", LinkWord('B', 'H'), 2, std::string(kMarkers) + " +++:BREAK CONDITION 3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        Load({kNop, kNop, kBreakCode});
        if (c.channel < 0) SetBreak(kProgram + 2);
        Request(2, kProgram);
        if (c.channel >= 0) SetPcChannel(c.channel, kProgram + 2);
        if (c.cause) ReportNextStopAs(c.cause);
        Start(kRunGo);
        ASSERT_FALSE(RunState().running);
        TheRunState().Moving();
        LinkStopMark = 0x80;
        EXPECT_EQ(c.report, Poll());
        EXPECT_EQ(0, LinkStopMark);
        EXPECT_EQ(kProgram + 2, TheRegisterCache()[kSlotPc]);
    }

    ResetPcBreakTable();
    EmulatorEventTable::Reset();
    ASSERT_NO_FATAL_FAILURE(GoFromABreakpoint());
    const size_t runs = RunState().runs.size();
    TheRunState().Moving();
    LinkStopMark = 0x80;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK KEY\r\n", Poll());
    EXPECT_EQ(runs, RunState().runs.size()) << "the go does not go on";
    EXPECT_EQ(0, LinkStopMark);
}

TEST_F(BreakProcessingTest, AGoFromABreakpointRunsOnWithoutAReport) {
    ASSERT_NO_FATAL_FAILURE(GoFromABreakpoint());
    ASSERT_EQ(kRunOneInstruction, RunState().runs[0].option) << "the first instruction runs alone";
    ASSERT_EQ(kProgram + 1, RunState().pc);
    EXPECT_EQ("", Poll());
    EXPECT_TRUE(TheRunState().ProgramRunning()) << "the go goes on";
    EXPECT_EQ(0u, TheGoRequest().flags);
    EXPECT_EQ(0, TheGoRequest().startFlag);
    EXPECT_EQ(kBreakCode, TargetBytes(kProgram, 1)[0]) << "the breakpoint at the start is back";
    ASSERT_EQ(2u, RunState().runs.size());
    EXPECT_EQ(kProgram + 1, RunState().runs[1].startPc);
    EXPECT_EQ(0, RunState().runs[1].option);
    EXPECT_EQ(kProgram + 4, RunState().pc);
    // The go's own stop is reported.
    EngineCommandState = kEngineTaken;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    EXPECT_EQ(kProgram + 4, TheRegisterCache()[kSlotPc]);
}

// A program that comes back to the address it went from stops at the break put there for the go's
// first instruction: the stop is named for what the user set at that address, the breakpoint or the
// break-before condition, not for a condition channel that holds nothing there.
TEST_F(BreakProcessingTest, AGoThatComesBackToItsStartStopsForWhatTheUserSetThere) {
    struct Case {
        bool breakpoint;
        int channel; // of a break-before condition at the start, -1 for none
        const char* cause;
    };
    for (const Case& c : {Case{true, -1, " +++:BREAK POINT\r\n"}, Case{false, 1, " +++:BREAK CONDITION 2\r\n"}}) {
        SCOPED_TRACE(c.cause);
        Load({kLoop[0], kLoop[1]});
        if (c.breakpoint) SetBreak(kProgram);
        if (c.channel >= 0) SetBreakBeforeCondition(c.channel, kProgram);
        Request(2, kProgram);
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        EXPECT_EQ(std::string(kMarkers) + c.cause, PollUntilReported());
        EXPECT_EQ(kProgram, TheRegisterCache()[kSlotPc]);
        if (c.breakpoint) {
            EXPECT_EQ(kBreakCode, TargetBytes(kProgram, 1)[0]) << "the breakpoint is back in memory";
            engine->PcBreakCommand(1, kProgram, 0, 0);
        }
        if (c.channel >= 0) std::memset(&EmulatorEventTable::edit[c.channel], 0, sizeof EmulatorEventTable::edit[c.channel]);
    }
}

// A go from a breakpoint or a condition set on a break code of the program's own, or on an
// instruction the processor does not know: its first instruction, run alone, did not run, so the go
// is not continued from where it never left but ends there, named for what stopped it.
TEST_F(BreakProcessingTest, AGoWhoseFirstInstructionDidNotRunEndsThere) {
    struct Case {
        const char* name;
        BYTE first;
        bool breakpoint;
        int channel; // of a break-before condition at the start, -1 for none
    } cases[] = {
        {"break code under a breakpoint", kBreakCode, true, -1},
        {"break code under a condition", kBreakCode, false, 1},
        {"unknown instruction under a breakpoint", 0xFF, true, -1},
        {"unknown instruction under a condition", 0xFF, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({c.first, kNop, kNop});
        if (c.breakpoint) SetBreak(kProgram);
        if (c.channel >= 0) SetBreakBeforeCondition(c.channel, kProgram);
        Request(2, kProgram);
        const size_t runs = RunState().runs.size();
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        EXPECT_EQ(std::string(kMarkers) + " +++:ILLEGAL INSTRUCTION\r\n", PollUntilReported());
        EXPECT_EQ(runs + 1, RunState().runs.size()) << "the go was not started again";
        EXPECT_EQ(kProgram, TheRegisterCache()[kSlotPc]);
        EXPECT_FALSE(TheRunState().ProgramRunning());
        if (c.breakpoint) {
            EXPECT_EQ(kBreakCode, TargetBytes(kProgram, 1)[0]) << "the breakpoint is back in memory";
            engine->PcBreakCommand(1, kProgram, 0, 0);
        }
        if (c.channel >= 0) std::memset(&EmulatorEventTable::edit[c.channel], 0, sizeof EmulatorEventTable::edit[c.channel]);
    }
}

// A go from where the program stopped keeps every stop the user set for the run: the first
// condition channel too, which the start's own stop once took for the whole run. Where the first
// instruction leads to a stop, the go stops there.
TEST_F(BreakProcessingTest, AGoFromAStopStopsAtEveryBreakOnItsWay) {
    // 0x500 to 0x502 no-operations, 0x503 a jump back to 0x500.
    const std::vector<BYTE> loop = {kNop, kNop, kNop, 0xFE, 0xFB};
    struct Stop {
        bool breakpoint;
        int channel; // of a break-before condition, -1 for none
        DWORD address;
    };
    struct Case {
        const char* name;
        std::vector<Stop> stops;
        DWORD pc;
        const char* cause;
    } cases[] = {
        {"a condition at the start, the first channel further on",
         {{false, 1, kProgram}, {false, 0, kProgram + 2}}, kProgram + 2, " +++:BREAK CONDITION 1\r\n"},
        {"a breakpoint at the start, the first channel further on",
         {{true, -1, kProgram}, {false, 0, kProgram + 2}}, kProgram + 2, " +++:BREAK CONDITION 1\r\n"},
        {"a breakpoint at the start, the first channel on the next instruction",
         {{true, -1, kProgram}, {false, 0, kProgram + 1}}, kProgram + 1, " +++:BREAK CONDITION 1\r\n"},
        {"a condition at the start, the second channel on the next instruction",
         {{false, 0, kProgram}, {false, 1, kProgram + 1}}, kProgram + 1, " +++:BREAK CONDITION 2\r\n"},
        {"a condition at the start, a breakpoint on the next instruction",
         {{false, 1, kProgram}, {true, -1, kProgram + 1}}, kProgram + 1, " +++:BREAK POINT\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        Load(loop);
        for (const Stop& stop : c.stops) {
            if (stop.breakpoint) SetBreak(stop.address);
            if (stop.channel >= 0) SetBreakBeforeCondition(stop.channel, stop.address);
        }
        Request(2, kProgram);
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        EXPECT_EQ(std::string(kMarkers) + c.cause, PollUntilReported());
        EXPECT_EQ(c.pc, TheRegisterCache()[kSlotPc]);
        EXPECT_FALSE(TheRunState().ProgramRunning());
        EngineCommandState = kEngineTaken;
    }
}

// The restore after a run in the modes that write the flash back puts back the byte the break code
// replaced at the go: here the user's own zero, not the byte the breakpoint found when it was set.
TEST_F(BreakProcessingTest, TheRestoreAfterARunPutsBackTheByteTheBreakCodeReplaced) {
    SetFlashSyncMode(kFlashSyncPcToFlash);
    Load({kNop, kNop, 0x55, kNop});
    SetBreak(kProgram + 2);
    SetTargetBytes(kProgram + 2, {kBreakCode});
    Request(2, kProgram);
    ASSERT_EQ(0, engine->GoCommand());
    EngineCommandState = kEngineTaken;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    EXPECT_EQ(kBreakCode, TargetBytes(kProgram + 2, 1)[0]);
    engine->PcBreakCommand(1, kProgram + 2, 0, 0);
    EXPECT_EQ(kBreakCode, TargetBytes(kProgram + 2, 1)[0]);
}

// The modes that write the flash back from the target take the break codes out at the stop, so
// that the program's own bytes go back into the flash; the others leave them for the next go.
TEST_F(BreakProcessingTest, TheModesThatWriteTheFlashBackTakeTheBreakCodesOutAtTheStop) {
    for (int mode : {kFlashSyncDisable, kFlashSyncPcToFlash, kFlashSyncFlashToPc, kFlashSyncBoth}) {
        SCOPED_TRACE(mode);
        SetFlashSyncMode(mode);
        ResetPcBreakTable();
        Load({kNop, kNop, 0x55, 0x66});
        SetBreak(kProgram + 2);
        SetBreak(kProgram + 3);
        Request(2, kProgram);
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        ASSERT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
        const bool restored = mode == kFlashSyncPcToFlash || mode == kFlashSyncBoth;
        const std::vector<BYTE> expected = restored ? std::vector<BYTE>{0x55, 0x66} : std::vector<BYTE>(2, kBreakCode);
        EXPECT_EQ(expected, TargetBytes(kProgram + 2, 2)) << "every break code, the one stopped at and the others";
        EngineCommandState = kEngineTaken;
    }
}

// After a stop the break code still stands at the breakpoint. A write there changes the byte under
// the code, whatever its value (the code's own included), and the code stays until the breakpoint
// goes; the last write is what the removal leaves.
TEST_F(BreakProcessingTest, AWriteOverAStandingBreakCodeChangesTheByteUnderIt) {
    const std::vector<BYTE> cases[] = {{kBreakCode}, {0x77}, {0x77, kBreakCode}, {kBreakCode, 0x77}};
    for (const auto& writes : cases) {
        SCOPED_TRACE(int(writes.back()));
        ResetPcBreakTable();
        ASSERT_NO_FATAL_FAILURE(StopAtABreakpointOverTheThirdByte());
        for (BYTE written : writes) {
            engine->WriteMemoryCommand(kProgram + 2, &written, 1, 1, 0);
            EngineCommandState = kEngineTaken;
            EXPECT_EQ(kBreakCode, TargetBytes(kProgram + 2, 1)[0]) << "the code stands while its breakpoint does";
        }
        engine->PcBreakCommand(1, kProgram + 2, 0, 0);
        EXPECT_EQ(writes.back(), TargetBytes(kProgram + 2, 1)[0]);
        EXPECT_EQ(0, ThePcBreakTable().count);
    }
}

// The engine's stop after the first instruction stands when the target refuses to go on: the go
// ends there with why, and nothing waits for a run that never started again.
TEST_F(BreakProcessingTest, AGoThatCannotGoOnFromItsBreakpointReportsTheStop) {
    Load({kNop, kNop, kNop, kNop, kNop, kNop});
    SetBreak(kProgram);
    Request(2, kProgram);
    ASSERT_EQ(0, engine->GoCommand());
    EngineCommandState = kEngineTaken;
    firmware->ForceStatus(0x5A32, kLinkRefused); // the restart's register write
    const std::string report = Poll();
    EXPECT_NE(std::string::npos, report.find(" *** 18:Invalid address")) << report;
    EXPECT_NE(std::string::npos, report.find(std::string(kMarkers) + " +++:ERROR\r\n")) << report;
    EXPECT_FALSE(TheRunState().ProgramRunning());
    EXPECT_EQ(CMonitorResponseReader::kPromptStopped, TheResponseReader()->m_promptState);
    EXPECT_EQ(1u, RunState().runs.size()) << "no second run";
}

TEST_F(BreakProcessingTest, AStopFoundWhileAResponseWaitsIsReportedAfterTheReaderTookIt) {
    Load({kNop, kBreakCode});
    SetBreak(kProgram + 1);
    Request(2, kProgram);
    Start(kRunGo);
    EngineCommandState = kEngineDone;
    EXPECT_EQ("", Poll());
    EXPECT_TRUE(processor->HasPendingStop());
    EXPECT_TRUE(TheRunState().ProgramRunning());
    const int requests = RunState().stopRequests;

    EngineCommandState = kEngineTaken;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    EXPECT_FALSE(processor->HasPendingStop());
    EXPECT_EQ(requests, RunState().stopRequests) << "the kept record is the one reported";
}

TEST_F(BreakProcessingTest, TheResponseReaderPollsWhileTheTargetRuns) {
    Load({kNop, kBreakCode});
    SetBreak(kProgram + 1);
    Request(2, kProgram);
    Start(kRunGo);
    CMonitorResponseReader& reader = *TheResponseReader();
    reader.m_promptState = CMonitorResponseReader::kPromptRunning;
    MonitorResponse* response = nullptr;
    reader.PollResponse(&response);
    driver->FreeResponse(response);
    EXPECT_FALSE(TheRunState().ProgramRunning());
    EXPECT_EQ(CMonitorResponseReader::kPromptStopped, reader.m_promptState);
}

// The flash synchronisation modes that read the flash back take what the program wrote there.
TEST_F(BreakProcessingTest, TheFlashIsReadBackAfterAStopWhereTheModeAsksForIt) {
    for (int mode : {kFlashSyncDisable, kFlashSyncPcToFlash, kFlashSyncFlashToPc, kFlashSyncBoth}) {
        SCOPED_TRACE(mode);
        SetFlashSyncMode(mode);
        Load({kNop, kBreakCode});
        const BYTE before = TheFlashImage().bytes[0x4000];
        Start(kRunGo);
        SetTargetBytes(0x4000, {BYTE(before ^ 0x5C)}); // written by the program while it ran
        Poll();
        const bool readBack = mode == kFlashSyncFlashToPc || mode == kFlashSyncBoth;
        EXPECT_EQ(readBack ? BYTE(before ^ 0x5C) : before, TheFlashImage().bytes[0x4000]);
        SetTargetBytes(0x4000, {before});
        if (readBack) {
            // The reading is told before and after, by short workers of their own.
            auto told = [&] {
                const std::vector<std::string> output = ide.host.Output();
                const auto has = [&](const char* line) {
                    return std::find(output.begin(), output.end(), line) != output.end();
                };
                return has(" Flash memory reading ... ") && has(" Flash memory read end ");
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!told() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(told());
            ide.host.ClearRecord();
        }
    }
}

// ---- Run pause

TEST_F(BreakProcessingTest, AReadWhileTheTargetRunsPausesAndResumesIt) {
    Load({kLoop[0], kLoop[1], 0x5A, 0xA5});
    Start(kRunGo);
    ASSERT_TRUE(RunState().running);
    engine->ReadMemoryCommand(kProgram + 2, 2, 1, 0);
    EXPECT_EQ(0x5A, EngineResponseBuffer[kResponseHeaderSize]);
    EXPECT_EQ(0xA5, EngineResponseBuffer[kResponseHeaderSize + 1]);
    EXPECT_EQ(0u, GetResponseField(kResponseStatusOffset) & 0xFFFF);

    const sim::RunModel::State state = RunState();
    EXPECT_TRUE(state.running) << "the target runs on";
    ASSERT_EQ(2u, state.runs.size());
    EXPECT_EQ(kProgram, state.runs[1].startPc);
    EXPECT_EQ(kRunGo, TheRunStartState().runState);
    EXPECT_EQ(0, RunPauseFlag);
    EXPECT_FALSE(pause->IsSuspended());
    EXPECT_TRUE(TheRunState().ProgramRunning());
    EngineCommandState = kEngineTaken;
    EXPECT_EQ("", Poll()) << "the pause's stop is not reported";
}

TEST_F(BreakProcessingTest, APauseThatFindsTheTargetStoppedLeavesTheStopToThePoll) {
    Load({kNop, kBreakCode, 0x5A});
    SetBreak(kProgram + 1);
    Request(2, kProgram);
    Start(kRunGo);
    ASSERT_FALSE(RunState().running);
    engine->ReadMemoryCommand(kProgram + 2, 1, 1, 0);
    EXPECT_EQ(0x5A, EngineResponseBuffer[kResponseHeaderSize]);
    EXPECT_EQ(1, RealBreakFlag);
    EXPECT_TRUE(processor->HasPendingStop());
    EXPECT_EQ(1u, RunState().runs.size()) << "not restarted";

    EngineCommandState = kEngineTaken;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
    Start(kRunGo);
    EXPECT_EQ(0, RealBreakFlag) << "the next run start forgets it";
}

// ---- Fault roads

TEST_F(BreakProcessingTest, AStopRecordThatDoesNotComeIsAskedForAgainAtTheNextPoll) {
    platform::ScopedFakeClock clock;
    Load({kNop, kBreakCode});
    SetBreak(kProgram + 1);
    Request(2, kProgram);
    Start(kRunGo);
    {
        auto hold = device->Lock();
        run->SetAnswering(false);
    }
    // What the buffer holds from an earlier stop is not this stop's record.
    LinkReplyPointer()[6] = 'B';
    LinkReplyPointer()[7] = 'S';
    EXPECT_EQ("", Poll());
    EXPECT_TRUE(TheRunState().ProgramRunning()) << "the stop is not processed without its record";
    TheEmulatorSession()->Status().SetConnected(TRUE);
    {
        auto hold = device->Lock();
        run->SetAnswering(true);
    }
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK POINT\r\n", Poll());
}

TEST_F(BreakProcessingTest, AnUnpluggedEmulatorEndsThePausedReadWithoutARestart) {
    platform::ScopedFakeClock clock;
    Load({kLoop[0], kLoop[1], 0x5A});
    Start(kRunGo);
    // Unplugged before the pause: the access ends at the stop mark.
    device->InjectFault(sim::Fault::Removal);
    engine->ReadMemoryCommand(kProgram + 2, 1, 1, 0);
    EXPECT_EQ(kLinkBreak, GetResponseField(kResponseStatusOffset) & 0xFFFF);
    EXPECT_EQ(0x90, LinkStopMark);
    EXPECT_EQ(0, RunPauseFlag);
    EXPECT_EQ(1u, RunState().runs.size());
    EXPECT_EQ(kLinkTimeout, processor->PollRunStatus(0)) << "the run control's recovery takes over";
}

TEST_F(BreakProcessingTest, AnUnplugWhilePausedLeavesTheTargetStopped) {
    platform::ScopedFakeClock clock;
    Load({kLoop[0], kLoop[1], 0x5A});
    Start(kRunGo);
    RunPauseHooks& hooks = TheRunPauseHooks();
    auto suspend = hooks.suspend;
    hooks.suspend = [&] {
        suspend();
        device->InjectFault(sim::Fault::Removal);
    };
    engine->ReadMemoryCommand(kProgram + 2, 1, 1, 0);
    EXPECT_NE(0u, GetResponseField(kResponseStatusOffset) & 0xFFFF);
    EXPECT_FALSE(RunState().running);
    EXPECT_EQ(1u, RunState().runs.size()) << "no run command got through";
    EXPECT_FALSE(pause->IsSuspended());
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
}

TEST_F(BreakProcessingTest, ARefusedResumeIsFoundStoppedByTheNextPoll) {
    platform::ScopedFakeClock clock;
    Load({kLoop[0], kLoop[1], 0x5A});
    Start(kRunGo);
    RunPauseHooks& hooks = TheRunPauseHooks();
    auto resume = hooks.resume;
    hooks.resume = [&] {
        // The driver refuses the run command: the time-out is latched for it alone.
        TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
        resume();
        TheEmulatorSession()->Status().SetConnected(TRUE);
    };
    engine->ReadMemoryCommand(kProgram + 2, 1, 1, 0);
    EXPECT_EQ(0x5A, EngineResponseBuffer[kResponseHeaderSize]);
    EXPECT_FALSE(RunState().running);
    EXPECT_TRUE(TheRunState().ProgramRunning());

    EngineCommandState = kEngineTaken;
    EXPECT_EQ(std::string(kMarkers) + " +++:BREAK KEY\r\n" + kMarkers, Poll());
    EXPECT_FALSE(TheRunState().ProgramRunning());
}

// A go from a breakpoint whose first instruction was stopped, by a data stop of the break hardware
// or by a halt, is over there: a step over a call after it, which runs as a go does, ends where its
// routine meets a break code, and is not gone on with as that go's first instruction would be.
TEST_F(BreakProcessingTest, AStepOverAfterAGoStoppedOnItsFirstInstructionIsNoGo) {
    // A short call of the routine at +4, two no-operations after it; the routine: a no-operation
    // and a break code.
    const std::vector<BYTE> program = {0xEF, 0x02, kNop, kNop, kNop, kBreakCode, 0xF3};
    for (const bool halt : {false, true}) {
        SCOPED_TRACE(halt ? "halt" : "data stop");
        ResetPcBreakTable();
        ResetGoState();
        Load(program);
        SetBreak(kProgram);
        Request(2, kProgram);
        if (!halt) ReportNextStopAs(LinkWord('B', 'I'));
        ASSERT_EQ(0, engine->GoCommand());
        EngineCommandState = kEngineTaken;
        if (halt) {
            TheRunState().Moving();
            LinkStopMark = 0x80;
        }
        EXPECT_NE("", Poll()) << "the go ends at its first instruction";
        ASSERT_FALSE(TheRunState().ProgramRunning());

        TheRegisterCache()[kSlotPc] = kProgram;
        TheGoRequest().mode = 0; // as the run control leaves it for a step
        ASSERT_EQ(0, engine->StepOverCommand(kProgram));
        EngineCommandState = kEngineTaken;
        const size_t runs = RunState().runs.size();
        EXPECT_NE("", Poll()) << "the step over is reported where it stopped";
        EXPECT_FALSE(TheRunState().ProgramRunning());
        EXPECT_EQ(runs, RunState().runs.size()) << "the step is not gone on with";
        EXPECT_EQ(kProgram + 5, TheRegisterCache()[kSlotPc]);
    }
}

} // namespace
