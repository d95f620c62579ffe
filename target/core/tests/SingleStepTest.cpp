// The command engine's single steps against the simulated target: the instruction classes, the
// flag and interrupt-table instructions carried out on the host (checked against the target running
// the same instruction), step into and over, the step through a return from interrupt, the
// installed demonstration program stepped from its reset vector, and the roads where the run does
// not start or the link is lost.
#include <string>

#include "common/MotFileReader.h"
#include "target/core/CommandEngine.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryCommandSet.h"
#include "target/core/SingleStep.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/tests/RunTestSupport.h"

namespace {

constexpr BYTE kNop = 0x04;
constexpr BYTE kBreakCode = 0x00;
constexpr DWORD kFlagInterrupt = 0x40;
constexpr WORD kMatchStop = LinkWord('B', 'I');
constexpr WORD kStepStop = LinkWord('B', 'S');

class SingleStepTest : public linktest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        ResetCommandEngineState();
        ResetPcBreakTable();
        ResetGoState();
        ResetStepState();
        engine = std::make_unique<CCommandEngine>();
        Prompt(CMonitorResponseReader::kPromptStopped);
    }
    void TearDown() override {
        engine.reset();
        ResetStepState();
        ResetGoState();
        ResetPcBreakTable();
        RunTest::TearDown();
    }

    static DWORD* Cache() { return TheRegisterCache(); }
    static DWORD& Pc() { return Cache()[kSlotPc]; }
    static DWORD& Flags() { return Cache()[kSlotFlags]; }
    static void Prompt(uint16_t state) { TheResponseReader()->m_promptState = state; }
    static uint16_t PromptState() { return TheResponseReader()->m_promptState; }
    static std::string ResponseText() {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize), AppendPosition());
    }

    // What the break processing does after a step stopped: the stop record, the registers, and
    // the PC pulled back onto an address-match channel.
    WORD TakeStop() {
        EXPECT_FALSE(RunState().running);
        EXPECT_EQ(0, Session().ReadStopStatus());
        const WORD cause = StopCause();
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.ReadRegisters(Cache()));
        if (cause == kMatchStop) CEmulatorPacket::FixRegistersAfterBreak();
        CEmulatorPacket::TakePendingByteFlag();
        return cause;
    }

    // The run control's step at the PC: the host's own instructions first, then the step with the
    // return-from-interrupt phases around it. Answers the stop cause, or 0 when nothing ran.
    WORD Step(bool over) {
        const DWORD pc = Pc();
        TheStepRequest().pc = pc;
        TheStepRequest().count = 1;
        const size_t runs = RunState().runs.size();
        const int emulated = engine->EmulateFlagInstruction(pc);
        EXPECT_TRUE(emulated == 0 || emulated == 1) << emulated;
        if (emulated == 1) {
            EXPECT_EQ(runs, RunState().runs.size()) << "carried out without starting the target";
            return 0;
        }
        EXPECT_EQ(0, engine->StepThroughReturn(1, pc));
        EXPECT_EQ(0, over ? engine->StepOverCommand(pc) : engine->StepCommand());
        EXPECT_EQ(CMonitorResponseReader::kPromptRunning, PromptState());
        const WORD cause = TakeStop();
        EXPECT_EQ(0, engine->StepThroughReturn(0, pc));
        return cause;
    }

    // A return-from-interrupt frame on the interrupt stack: the PC to return to and the flags.
    void PushFrame(DWORD sp, DWORD returnPc, DWORD flags) {
        SetTargetBytes(sp, {BYTE(returnPc), BYTE(returnPc >> 8), BYTE(flags), BYTE(flags >> 8)});
        Cache()[kSlotStack] = sp;
    }

    // The 60-byte record of a monitor error.
    static std::string MonitorError(const std::string& text) { return text + std::string(60 - text.size(), '\0'); }

    std::unique_ptr<CCommandEngine> engine;
};

TEST_F(SingleStepTest, InstructionClassesByProtocolType) {
    struct Case {
        DWORD protocolType;
        BYTE first, second;
        int expected;
    } cases[] = {
        {1, 0xF5, 0x00, 3}, {1, 0xFD, 0x00, 4}, {1, 0xEF, 0x00, 2},  {1, 0x7D, 0x13, 2}, {1, 0x7D, 0x39, 3},
        {1, 0x7D, 0x1C, 5}, {1, 0x7D, 0x3F, 4}, {1, 0x7D, 0x23, 0},  {1, 0x7D, 0xF2, 6}, {1, 0xF3, 0x00, 7},
        {1, 0x7D, 0x17, 2}, {1, 0x7D, 0x18, 3}, {1, 0x7D, 0x3B, 3},  {1, 0x7D, 0x1D, 5}, {1, 0x7D, 0x1E, 4},
        {1, 0xFB, 0x00, 8}, {1, 0x04, 0x00, 0}, {1, 0xDD, 0x00, 0},  {3, 0xDD, 0x00, 2}, {3, 0xCF, 0x00, 3},
        {3, 0xCD, 0x00, 4}, {3, 0xC1, 0x1F, 2}, {3, 0xC9, 0x1F, 2},  {3, 0x92, 0x01, 3}, {3, 0xC5, 0x1F, 4},
        {3, 0xC7, 0xDF, 4}, {3, 0xC7, 0x9F, 5}, {3, 0xCB, 0x1F, 0},  {3, 0xFC, 0x00, 6}, {3, 0xDF, 0x00, 7},
        {3, 0x9E, 0x00, 8}, {3, 0xF5, 0x00, 0}, {3, 0xFB, 0x00, 0},
    };
    for (const Case& c : cases) {
        TheDevice().protocolType = c.protocolType;
        EXPECT_EQ(c.expected, ClassifyInstruction(c.first, c.second))
            << "type " << c.protocolType << std::hex << ", bytes " << int(c.first) << " " << int(c.second);
    }
    TheDevice().protocolType = 1;
}

// Each instruction is carried out once by the host and once by the target running it to the
// break code after it: registers and the memory it may write must agree.
TEST_F(SingleStepTest, HostCarriedInstructionsAgreeWithTheTarget) {
    struct Case {
        const char* name;
        std::vector<BYTE> code;
        DWORD expectedFlags; // 0xFFFFFFFF: not checked here
        DWORD length;
    } cases[] = {
        {"load from R3 of bank 0", {0x7A, 0xB3}, 0x70FF & 0xF3A5, 2},
        {"load from R1 of bank 1", {0x7A, 0xB1}, 0xFFFFFFFF, 2},
        {"load from the word at a 16-bit address", {0x7A, 0xBF, 0x34, 0x06}, 0x0234 & 0x70FF, 4},
        {"load from A0", {0x7A, 0xB6}, 0xFFFFFFFF, 2},
        {"load from A1 plus a byte", {0x7A, 0xB9, 0x10}, 0xFFFFFFFF, 3},
        {"load from SB plus a byte", {0x7A, 0xBA, 0x04}, 0xFFFFFFFF, 3},
        {"load from FB minus two", {0x7A, 0xBB, 0xFE}, 0xFFFFFFFF, 3},
        {"load from A0 plus a word", {0x7A, 0xBC, 0x00, 0x01}, 0xFFFFFFFF, 4},
        {"load from A1 plus a word", {0x7A, 0xBD, 0x10, 0x00}, 0xFFFFFFFF, 4},
        {"load from SB plus a word", {0x7A, 0xBE, 0x10, 0x00}, 0xFFFFFFFF, 4},
        {"store to R2", {0x7B, 0xB2}, 0xFFFFFFFF, 2},
        {"store to A1", {0x7B, 0xB7}, 0xFFFFFFFF, 2},
        {"store to FB plus a byte", {0x7B, 0xBB, 0x02}, 0xFFFFFFFF, 3},
        {"store to a 16-bit address", {0x7B, 0xBF, 0x40, 0x06}, 0xFFFFFFFF, 4},
        {"interrupt table base", {0xEB, 0x20, 0x05, 0x00, 0xEB, 0x10, 0x34, 0x12}, 0xFFFFFFFF, 8},
    };
    const std::vector<BYTE> data = {0x34, 0x02, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
    auto prepare = [&](const Case& c, DWORD flags) {
        std::vector<BYTE> program = c.code;
        program.push_back(kBreakCode);
        Load(program);
        for (DWORD at : {0x600u, 0x634u, 0x640u, 0x6F0u, 0x710u, 0x6FEu}) SetTargetBytes(at, data);
        const DWORD registers[] = {0x1111, 0x2222, 0x3333, 0xF3A5, 0x6F0, 0x700, 0x700, // bank 0
                                   0x4444, 0x7A5F, 0x5555, 0x6666, 0x610, 0x6F0, 0x640}; // bank 1
        std::copy(std::begin(registers), std::end(registers), Cache());
        Cache()[15] = 0x0ABCDE; // INTB
        Cache()[18] = 0x600;    // SB
        Flags() = flags;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bank 0 with the carry set: only the bank bit selects the registers.
        const DWORD flags = std::string(c.name).find("bank 1") != std::string::npos ? 0x10u : 0x03u;
        prepare(c, flags);
        TheStepRequest() = StepRequest{kProgram, 0, 0, 0, 0, 1, 0};
        const size_t runs = RunState().runs.size();
        ASSERT_EQ(1, engine->EmulateFlagInstruction(kProgram));
        EXPECT_EQ(kEngineDone, EngineCommandState);
        EXPECT_EQ(runs, RunState().runs.size());
        EXPECT_EQ(kProgram + c.length, Pc());
        if (c.expectedFlags != 0xFFFFFFFF) {
            EXPECT_EQ(c.expectedFlags, Flags());
        }
        std::vector<DWORD> host(Cache(), Cache() + kRegisterSlots);
        const std::vector<BYTE> hostMemory = TargetBytes(0x600, 0x120);

        prepare(c, flags);
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.StartRun(kRunGo));
        ASSERT_EQ(kStepStop, TakeStop());
        EXPECT_EQ(host, std::vector<DWORD>(Cache(), Cache() + kRegisterSlots));
        EXPECT_EQ(hostMemory, TargetBytes(0x600, 0x120));
    }

    // Anything else is left to the emulator, and the program counter stays.
    Load({kNop, kBreakCode});
    const size_t runs = RunState().runs.size();
    EXPECT_EQ(0, engine->EmulateFlagInstruction(kProgram));
    EXPECT_EQ(kProgram, Pc());
    EXPECT_EQ(runs, RunState().runs.size());
}

TEST_F(SingleStepTest, StepIntoAndOverCallsAndReturns) {
    // 0x500 call 0x520; 0x503 nop; 0x520 nop; 0x521 return.
    Load({0xF5, 0x20, 0x05, kNop});
    SetTargetBytes(0x520, {kNop, 0xF3});
    EXPECT_EQ(kStepStop, Step(false));
    EXPECT_EQ(0x520u, Pc()) << "step into lands at the call's target";
    EXPECT_EQ(kStepStop, Step(true));
    EXPECT_EQ(0x521u, Pc());
    EXPECT_EQ(kRunOneInstruction, RunState().runs.back().option) << "a plain instruction is one instruction";
    const DWORD* step = EmulatorEventTable::transfer[0].field;
    EXPECT_EQ(1u, step[kChannelEnabled]);
    EXPECT_EQ(2u, step[kChannelAddressKind]) << "a PC channel";
    EXPECT_EQ(0x520u, step[kChannelAddress]);
    EXPECT_EQ(0xFFFFFFFFu, step[kChannelDataMask]);
    EXPECT_EQ(1u, step[kChannelBreakBefore]);
    EXPECT_EQ(4u, step[kChannelAddressOption]);
    EXPECT_EQ(2u, step[kChannelStepInterrupt]) << "interrupts held off by the step option 0";
    EXPECT_EQ(kStepStop, Step(true));
    EXPECT_EQ(0x503u, Pc()) << "a return is stepped as one instruction";
    EXPECT_EQ(kRunOneInstruction, RunState().runs.back().option);

    // Over the call: a temporary break at the return address, the subroutine runs through.
    Pc() = kProgram;
    EXPECT_EQ(kMatchStop, Step(true));
    EXPECT_EQ(0x503u, Pc());
    EXPECT_EQ(3u, RunState().executed) << "call, nop, return";
    EXPECT_EQ(0, RunState().runs.back().option & kRunOneInstruction);
}

TEST_F(SingleStepTest, EveryCallFormLandsAtItsTargetOrAfterIt) {
    constexpr DWORD kRoutine = 0x540;
    struct Case {
        const char* name;
        std::vector<BYTE> call;
    } cases[] = {
        {"absolute, 16 bits", {0xF5, 0x40, 0x05}},
        {"absolute, 20 bits", {0xFD, 0x40, 0x05, 0x00}},
        {"relative", {0xEF, 0x3E}},
        {"through R3", {0x7D, 0x13}},
        {"through a pointer", {0x7D, 0x1F, 0x00, 0x06}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool over : {false, true}) {
            std::vector<BYTE> program = c.call;
            program.push_back(kNop);
            Load(program);
            SetTargetBytes(kRoutine, {kNop, 0xF3});
            SetTargetBytes(0x600, {0x40, 0x05, 0x00});
            Cache()[3] = kRoutine;
            EXPECT_EQ(over ? kMatchStop : kStepStop, Step(over));
            EXPECT_EQ(over ? kProgram + c.call.size() : kRoutine, Pc()) << (over ? "over" : "into");
        }
    }

    // A routine with a stack frame: the exit from the frame is stepped as one instruction.
    Load({0xF5, 0x40, 0x05, kNop});
    SetTargetBytes(kRoutine, {0x7C, 0xF2, 0x04, kNop, 0x7D, 0xF2});
    Cache()[6] = 0x1234; // FB
    const DWORD expect[] = {kRoutine, kRoutine + 3, kRoutine + 4, kProgram + 3};
    for (DWORD pc : expect) {
        EXPECT_EQ(kStepStop, Step(Pc() != kProgram));
        EXPECT_EQ(pc, Pc());
        EXPECT_EQ(kRunOneInstruction, RunState().runs.back().option);
    }
    EXPECT_EQ(0x1234u, Cache()[6]) << "the frame base is back";
    EXPECT_EQ(kStackTop, Cache()[kSlotStack]);
}

TEST_F(SingleStepTest, AGoFromABreakpointCarriesAFlagInstructionOutOnTheHost) {
    Load({0x7A, 0xB3, kNop, kBreakCode});
    Cache()[3] = 0xF3A5;
    engine->PcBreakCommand(0, kProgram, 0, 0);
    GoRequest& go = TheGoRequest();
    go = GoRequest{};
    go.mode = 2;
    go.startFlag = 1;
    go.startAddress = kProgram;
    ASSERT_EQ(0, engine->GoCommand());
    ASSERT_EQ(1u, RunState().runs.size());
    EXPECT_EQ(kProgram + 2, RunState().runs[0].startPc) << "the load was carried out before the run";
    EXPECT_EQ(kStepStop, TakeStop());
    EXPECT_EQ(kProgram + 3, Pc());
    EXPECT_EQ(0x70A5u, Flags());
    EXPECT_EQ(0u, go.flags);
}

TEST_F(SingleStepTest, AStepAtABreakpointRunsTheProgramsOwnByte) {
    Load({kNop, kNop, kBreakCode});
    engine->PcBreakCommand(0, kProgram, 0, 0);
    engine->BreakpointWriter()->MarkBreaks(1);
    ASSERT_EQ(0, engine->BreakpointWriter()->InsertBreaks());
    ASSERT_EQ(kBreakCode, TargetBytes(kProgram, 1)[0]);
    // A break-after condition whose masked range holds the step address is marked at the start.
    DWORD* around = EmulatorEventTable::edit[1].field;
    around[kChannelEnabled] = 1;
    around[kChannelAddressKind] = 2;
    around[kChannelAddress] = kProgram + 2;
    around[kChannelAddressOption] = 3;
    TheStepRequest().interruptOption = 1;

    EXPECT_EQ(kStepStop, Step(false));
    EXPECT_EQ(kProgram + 1, Pc());
    EXPECT_EQ(kNop, TargetBytes(kProgram, 1)[0]);
    EXPECT_EQ(1u, EmulatorEventTable::edit[1].field[kChannelAtStart]);
    EXPECT_EQ(1u, EmulatorEventTable::transfer[1].field[kChannelAtStart]);
    EXPECT_EQ(0u, EmulatorEventTable::transfer[0].field[kChannelStepInterrupt]) << "interrupts allowed";
}

TEST_F(SingleStepTest, AReturnFromInterruptIsSteppedWithItsInterruptsHeldOff) {
    constexpr DWORD kSp = 0x9F0;
    Load({0xFB});
    PushFrame(kSp, 0x530, 0x0045);
    SetTargetBytes(0x530, {kNop});
    TheStepRequest() = StepRequest{kProgram, 0, 0, 0, 0, 1, 0};

    ASSERT_EQ(0, engine->StepThroughReturn(1, kProgram));
    EXPECT_EQ(0x05, TargetBytes(kSp + 2, 1)[0]) << "the frame's interrupt-enable bit is off";
    EXPECT_EQ(kSp, TheReturnFrame().stack);
    EXPECT_EQ(0x45u, TheReturnFrame().flags);
    EXPECT_EQ(1, engine->StepThroughReturn(1, kProgram)) << "a second phase 1 changes nothing";
    EXPECT_EQ(0x05, TargetBytes(kSp + 2, 1)[0]);
    EXPECT_EQ(0x45u, TheReturnFrame().flags);

    ASSERT_EQ(0, engine->StepCommand());
    EXPECT_EQ(kStepStop, TakeStop());
    EXPECT_EQ(0x530u, Pc());
    EXPECT_EQ(0x05u, Flags()) << "the step ran with interrupts off";
    ASSERT_EQ(0, engine->StepThroughReturn(0, kProgram));
    EXPECT_EQ(0x45u, Flags());
    EXPECT_EQ((std::vector<BYTE>{0x45, 0x00}), TargetBytes(kSp + 2, 2));
    EXPECT_FALSE(TheReturnFrame().Saved());
    EXPECT_EQ(1, engine->StepThroughReturn(0, kProgram)) << "nothing saved";
    // The frame's high flag byte goes back without its top bit.
    TheReturnFrame() = ReturnFrame{kSp, 0xC345};
    ASSERT_EQ(0, engine->StepThroughReturn(0, kProgram));
    EXPECT_EQ((std::vector<BYTE>{0x45, 0x43}), TargetBytes(kSp + 2, 2));

    // Only a return from interrupt is touched.
    Load({kNop});
    EXPECT_EQ(0, engine->StepThroughReturn(1, kProgram));
    EXPECT_FALSE(TheReturnFrame().Saved());
}

// A return from interrupt takes its frame from the user stack when the flags' U bit is set, and
// from the interrupt stack otherwise, whatever the other flags are.
TEST_F(SingleStepTest, AReturnFromInterruptTakesItsFrameFromTheStackTheFlagsName) {
    constexpr DWORD kUserSp = 0x9E0, kInterruptSp = 0x9F0;
    const struct {
        DWORD flags, stack;
    } cases[] = {{0x0080, kUserSp}, {0x0081, kUserSp}, {0x0001, kInterruptSp}, {0x0000, kInterruptSp}};
    for (const auto& c : cases) {
        ResetStepState();
        Load({0xFB});
        SetTargetBytes(kUserSp, {0x30, 0x05, 0x46, 0x00});
        PushFrame(kInterruptSp, 0x530, 0x0045);
        Cache()[kSlotStack - 1] = kUserSp;
        Flags() = c.flags;
        ASSERT_EQ(0, engine->StepThroughReturn(1, kProgram)) << c.flags;
        EXPECT_EQ(c.stack, TheReturnFrame().stack) << c.flags;
        EXPECT_EQ(c.stack == kUserSp ? 0x46u : 0x45u, TheReturnFrame().flags) << c.flags;
    }
}

TEST_F(SingleStepTest, APendingStopStartsNoStep) {
    Load({0xFB, kNop});
    PushFrame(0x9F0, 0x530, kFlagInterrupt);
    LinkStopMark = 0x80;
    firmware->ClearLog();
    EXPECT_EQ(0, engine->StepCommand());
    EXPECT_EQ(0xFFFF, engine->StepOverCommand(kProgram));
    EXPECT_EQ(1, engine->StepThroughReturn(1, kProgram));
    EXPECT_EQ(0, engine->EmulateFlagInstruction(kProgram));
    EXPECT_EQ(kEngineDone, EngineCommandState);
    EXPECT_TRUE(RunState().runs.empty());
    EXPECT_TRUE(CommandsOf(0x5A32).empty()) << "no register write";
    LinkStopMark = 0;
}

TEST_F(SingleStepTest, HaltRaisesTheStopMarksOnlyWhileRunning) {
    for (uint16_t prompt : {CMonitorResponseReader::kPromptStopped, CMonitorResponseReader::kPromptRunning}) {
        SCOPED_TRACE(prompt);
        LinkStopMark = 0;
        TheRunState().Standing();
        LinkGoMark = 0x80;
        RunPauseFlag = 1;
        AppendResponseText("x", 1);
        Prompt(prompt);
        engine->RequestBreak();
        const bool running = prompt == CMonitorResponseReader::kPromptRunning;
        EXPECT_EQ(running ? 0x80 : 0, LinkStopMark);
        EXPECT_EQ(running, TheRunState().Moves());
        EXPECT_EQ(running ? 0 : 0x80, LinkGoMark);
        EXPECT_EQ(0, RunPauseFlag);
        EXPECT_EQ(0u, AppendPosition());
    }
    LinkStopMark = 0;
    TheRunState().Standing();
}

// ---- The installed demonstration program

TEST_F(SingleStepTest, TheInstalledProgramStepsFromItsResetVector) {
    CMotFileReader file;
    ASSERT_EQ(0u, file.Open("RunDemo.mot"));
    WORD length = 0;
    BYTE* data = nullptr;
    DWORD address = 0;
    DWORD resetVector = 0;
    // As a finished download leaves it: in the target's flash and in the host's image of it, with
    // the firmware's vectors in place.
    while (file.ReadBlock(&length, &data, &address) == 0 && length) {
        SetTargetBytes(address, std::vector<BYTE>(data, data + length));
        std::copy(data, data + length, TheFlashImage().bytes + address);
        if (address <= 0xFFFC && address + length >= 0x10000) {
            const BYTE* v = data + (0xFFFC - address);
            resetVector = DWORD(v[0]) | DWORD(v[1]) << 8 | DWORD(v[2]) << 16;
        }
    }
    file.Close();
    ASSERT_EQ(0x8000u, resetVector);
    Load({});
    Pc() = resetVector;

    struct Expect {
        bool over;
        WORD cause; // 0: carried out by the host
        DWORD pc;
    } walk[] = {
        {false, kStepStop, 0x8004}, // interrupt stack
        {false, 0, 0x800C},         // interrupt table base, carried out by the host
        {false, kStepStop, 0x8010}, // flags with interrupts enabled
        {false, 0, 0x8012},         // flags stored into R0 by the host
        {true, kMatchStop, 0x8015}, // over the call
        {false, kStepStop, 0x8016},
        {false, kStepStop, 0x8040}, // into the software interrupt's handler
        {true, kStepStop, 0x8041},
        {false, kStepStop, 0x8018}, // the return from interrupt
        {false, 0, 0x801A},         // flags loaded from R0 by the host
        {false, kStepStop, 0x8012}, // the loop's jump
        {false, kStepStop, 0x8030}, // into the call
        {true, kStepStop, 0x8031},
        {true, kStepStop, 0x8032},
        {true, kStepStop, 0x8015},  // over the return
    };
    for (const Expect& e : walk) {
        SCOPED_TRACE(testing::Message() << std::hex << "from " << Pc());
        EXPECT_EQ(e.cause, Step(e.over));
        ASSERT_EQ(e.pc, Pc());
        if (e.pc == 0x8040) {
            EXPECT_EQ(0u, Flags() & kFlagInterrupt) << "the handler runs with interrupts off";
        }
        if (e.pc == 0x8018) {
            EXPECT_EQ(kFlagInterrupt, Flags()) << "the return brought them back";
        }
    }
    EXPECT_EQ(0x09000u, Cache()[15]);
    EXPECT_EQ(0x0800u, Cache()[kSlotStack]); // the top of the smallest RAM among the devices that run it
}

// ---- Fault roads

TEST_F(SingleStepTest, AStepThatCannotStartLeavesTheReaderStoppedAndTheFrameRestored) {
    struct Case {
        const char* name;
        bool over;
        uint16_t refusedCode;
    } cases[] = {
        {"step into, register write refused", false, 0x5A32},
        {"step over, register write refused", true, 0x5A32},
        {"step into, read at the PC refused", false, 0x5A11},
    };
    constexpr DWORD kSp = 0x9F0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({0xFB});
        PushFrame(kSp, 0x530, kFlagInterrupt);
        Flags() = 0x02;
        TheStepRequest() = StepRequest{kProgram, 0, 0, 0, 0, 1, 0};
        ASSERT_EQ(0, engine->StepThroughReturn(1, kProgram));
        ASSERT_EQ(0x00, TargetBytes(kSp + 2, 1)[0]);
        firmware->ForceStatus(c.refusedCode, LinkWord('P', 'E'), 1);
        const size_t runs = RunState().runs.size();
        const uint16_t status = c.over ? engine->StepOverCommand(kProgram) : engine->StepCommand();
        EXPECT_EQ(LinkWord('P', 'E'), status);
        EXPECT_EQ(runs, RunState().runs.size());
        EXPECT_EQ(CMonitorResponseReader::kPromptStopped, PromptState());
        EXPECT_EQ(MonitorError(" *** 18:Invalid address"), ResponseText());
        EXPECT_EQ(kEngineDone, EngineCommandState);
        // The return from interrupt did not run: its frame is whole again, the flags untouched,
        // and the next step at it is not refused.
        EXPECT_EQ(BYTE(kFlagInterrupt), TargetBytes(kSp + 2, 1)[0]);
        EXPECT_EQ(0x02u, Flags());
        EXPECT_FALSE(TheReturnFrame().Saved());
        EXPECT_EQ(0, engine->StepThroughReturn(1, kProgram));
        ResetStepState();
    }
}

TEST_F(SingleStepTest, AnUnpluggedTargetEndsTheStepAndEmptiesTheReturnFrame) {
    platform::ScopedFakeClock clock;
    constexpr DWORD kSp = 0x9F0;
    Load({0xFB});
    PushFrame(kSp, 0x530, kFlagInterrupt);
    TheStepRequest() = StepRequest{kProgram, 0, 0, 0, 0, 1, 0};
    ASSERT_EQ(0, engine->StepThroughReturn(1, kProgram));
    device->InjectFault(sim::Fault::Removal);

    Prompt(CMonitorResponseReader::kPromptStopped);
    EXPECT_EQ(kLinkTimeout, engine->StepCommand());
    EXPECT_EQ(CMonitorResponseReader::kPromptStopped, PromptState());
    EXPECT_EQ(MonitorError(" *** 05:Communication timeout error"), ResponseText());
    EXPECT_FALSE(TheReturnFrame().Saved()) << "later steps at a return from interrupt stay possible";

    // Phase 0 after a step whose stop was never seen: the record ends empty as well.
    TheReturnFrame() = ReturnFrame{kSp, kFlagInterrupt};
    EXPECT_EQ(kLinkTimeout, engine->StepThroughReturn(0, kProgram));
    EXPECT_FALSE(TheReturnFrame().Saved());

    // A flag instruction whose operand cannot be read changes nothing.
    EXPECT_EQ(kLinkTimeout, engine->EmulateFlagInstruction(kProgram));
    EXPECT_EQ(kProgram, Pc());
}

TEST_F(SingleStepTest, AFlagAccessWhoseOperandIsRefusedKeepsTheRegisters) {
    // The instruction comes from the flash image; the operand, in RAM, from the target, which
    // refuses the read.
    constexpr DWORD kInFlash = 0x8000;
    Load({});
    ASSERT_EQ(0, Write(kSizeByte, kInFlash, {0x7A, 0xBF, 0x34, 0x06}));
    CEmulatorPacket::ClearDirtyFlags();
    Pc() = kInFlash;
    Flags() = 0x02;
    firmware->ForceStatus(0x5A11, LinkWord('P', 'E'), 1);
    EXPECT_EQ(LinkWord('P', 'E'), engine->EmulateFlagInstruction(kInFlash));
    EXPECT_EQ(kInFlash, Pc());
    EXPECT_EQ(0x02u, Flags());
    EXPECT_EQ(kEngineDone, EngineCommandState);

    // A flag store whose operand the target refuses to take ends the same way.
    ASSERT_EQ(0, Write(kSizeByte, kInFlash, {0x7B, 0xBF, 0x40, 0x06}));
    CEmulatorPacket::ClearDirtyFlags();
    SetTargetBytes(0x640, {0x11, 0x22});
    firmware->ForceStatus(0x5A12, LinkWord('P', 'E'), 1);
    EXPECT_EQ(LinkWord('P', 'E'), engine->EmulateFlagInstruction(kInFlash));
    EXPECT_EQ(kInFlash, Pc());
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22}), TargetBytes(0x640, 2));
    EXPECT_EQ(kEngineDone, EngineCommandState);
}

} // namespace
