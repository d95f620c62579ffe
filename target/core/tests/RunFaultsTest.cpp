// The run control's own register entries and the runs that end early: a register array the IDE
// has not given, a run start the target refuses, a target that cannot be reached while it runs.
#include <algorithm>

#include "target/core/tests/RunTestSupport.h"
#include "target/link/RegisterGuard.h"

namespace {
namespace run_faults_test {

using namespace runtest;

class RunFaultsTest : public RunTest {
protected:
    // The register cache as the target's registers stand for the next run.
    static std::vector<DWORD> Cache() { return {TheRegisterCache(), TheRegisterCache() + kRegisterSlots}; }
    // The registers Load gave the IDE, written to the cache one per event.
    void SyncCache() {
        for (int i = 0; i < 3; ++i)
            Target()->OnEvent(&HostEventRegistersChanged);
    }
};

// The program counter, flags and stack pointer entries write the low half of the IDE's array and
// the register into the cache of the next run; they read back what they wrote.
TEST_F(RunFaultsTest, TheRegisterEntriesWriteTheArrayAndTheTarget) {
    SyncCache();
    const struct {
        const char* what;
        int slot;
        void (CEmulatorExecBase::*set)(DWORD);
        DWORD (CEmulatorExecBase::*get)();
        DWORD value;
    } cases[] = {
        {"program counter", kPc, &CEmulatorExecBase::SetProgramCounter, &CEmulatorExecBase::GetProgramCounter, kCall},
        {"flags", 19, &CEmulatorExecBase::SetFlagRegister, &CEmulatorExecBase::GetFlagRegister, 0x05},
        {"stack pointer", 16, &CEmulatorExecBase::SetStackPointer, &CEmulatorExecBase::GetStackPointer, 0x9F0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registers[c.slot] = 0xABCD000000000000ull | registers[c.slot];
        (Exec()->*c.set)(c.value);
        EXPECT_EQ(0xABCD0000ull << 32 | c.value, registers[c.slot]) << "the high half stays";
        EXPECT_EQ(c.value, (Exec()->*c.get)());
        EXPECT_EQ(c.value, TheRegisterCache()[c.slot]) << "written to the target";
    }
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kSub, Pc()) << "the step ran from the PC set";
}

// Without the IDE's array the entries read 0 and a change of the registers writes nothing.
TEST_F(RunFaultsTest, WithoutARegisterArrayNothingIsReadOrWritten) {
    SyncCache();
    const std::vector<DWORD> before = Cache();
    ASSERT_EQ(S_OK, Exec()->SetRegisterBuffer(nullptr));
    EXPECT_EQ(0u, Exec()->GetProgramCounter());
    EXPECT_EQ(0u, Exec()->GetFlagRegister());
    EXPECT_EQ(0u, Exec()->GetStackPointer());
    Exec()->SetProgramCounter(kCall);
    Exec()->SetStackPointer(0x9F0);
    Target()->OnEvent(&HostEventRegistersChanged);
    EXPECT_EQ(before, Cache());
    ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
}

// A go whose start the target refuses (the register block is not written) fails with the refusal
// and ends at once: the IDE hears the run end, nothing ran, and the next go runs.
TEST_F(RunFaultsTest, AGoTheTargetRefusesEndsTheRunAndTheNextGoRuns) {
    Load(kLoop);
    const size_t runs = Runner().runs.size();
    board->Firmware().ForceStatus(uint16_t(kCmdWriteRegisters >> 16), LinkWord('P', 'E'), 1);
    ide.host.ClearRecord();
    EXPECT_EQ("*** 18:Invalid address", FailedStartText(&IZTExec2::Go));
    EXPECT_EQ(runs, Runner().runs.size());
    EXPECT_EQ(S_OK, exec->CanGoEx());
    EXPECT_FALSE(Exec()->IsWaiting());
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    EXPECT_EQ(kLoop, Pc());
}

// The user-system connector pulled while the program runs: the user is asked to connect it again;
// refused, the run ends where the target is.
TEST_F(RunFaultsTest, AConnectorPulledWhileRunningEndsTheRun) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t stops = Count(HostEventRunStopped);
    const size_t boxes = ui.Boxes().size();
    ui.AnswerBox(IDCANCEL);
    sim::EmulatorRegisters::Settings off;
    off.userPower = true;
    off.connectorOff = true;
    {
        auto hold = device->Lock();
        board->Registers().Set(off);
    }
    EXPECT_TRUE(WaitForStops(stops + 1));
    ASSERT_EQ(boxes + 1, ui.Boxes().size());
    EXPECT_EQ("Connector disconnected", ui.Boxes().back().text);
    EXPECT_EQ(S_OK, exec->CanGoEx());
    EXPECT_FALSE(Exec()->IsWaiting());
    sim::EmulatorRegisters::Settings normal;
    normal.userPower = true;
    {
        auto hold = device->Lock();
        board->Registers().Set(normal);
    }
}

// A device whose CPU reset is a command of the firmware (PROTOCOL TYPE 0).
class FirmwareResetTest : public RunFaultsTest {
protected:
    void SetUp() override {
        deviceName = "B1X-102";
        RunFaultsTest::SetUp();
    }
};

// A CPU reset the firmware refuses fails and leaves the IDE's registers as the IDE has them, also
// those not yet written to the target.
TEST_F(FirmwareResetTest, AResetTheFirmwareRefusesLeavesTheIdesRegisters) {
    Load(kLoop);
    ASSERT_NE(kLoop, TheRegisterCache()[kSlotPc]) << "the new PC is the IDE's alone";
    board->Firmware().ForceStatus(uint16_t(kCmdCpuReset >> 16), LinkWord('P', 'E'), 1);
    EXPECT_EQ("*** 18:Invalid address", ErrorText(exec->Reset()));
    EXPECT_EQ(kLoop, Pc());
    EXPECT_EQ(kStackTop, registers[16]);
    EXPECT_FALSE(OutputHas("RESET CPU"));
}

// On a device whose DMA control registers the debugger keeps safe (PROTOCOL TYPE 2), every stop of
// a go or a step saves the user's values and writes the controlled ones; the next run gives the
// user's values back first.
TEST_F(RunFaultsTest, EveryStopKeepsTheDmaControlRegistersSafe) {
    TheDevice().protocolType = 2; // B1X-104's DMA0 CON and DMA1 CON, set bit 1, disable data 0
    auto chipByte = [&](DWORD address) {
        auto hold = device->Lock();
        BYTE value = 0;
        board->Chip().Memory().Read(address, &value, 1);
        return value;
    };
    auto setChipByte = [&](DWORD address, BYTE value) {
        auto hold = device->Lock();
        board->Chip().Memory().Write(address, &value, 1);
    };
    const struct {
        const char* what;
        std::function<void()> run;
    } runs[] = {
        {"go", [&] {
             Load(kLoop);
             ASSERT_EQ(S_OK, exec->Go());
             WaitUntilRunning();
             Halt();
         }},
        {"step in", [&] {
             Load(kCall);
             RunToStop(&IZTExec2::StepIn);
         }},
        {"step out", [&] {
             Load(kCall);
             RunToStop(&IZTExec2::StepIn);
             RunToStop(&IZTExec2::StepOut);
         }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        TheRegisterGuard().ClearSavedRegisters();
        TheRegisterGuard().saved = 0;
        setChipByte(0x2C, 0x03);
        setChipByte(0x3C, 0x00);
        r.run();
        EXPECT_EQ(1u, TheRegisterGuard().saved);
        const std::vector<std::pair<DWORD, BYTE>> expected = {{0x2C, 0x03}, {0x3C, 0x00}};
        std::vector<std::pair<DWORD, BYTE>> saved;
        for (const CRegisterGuard::SavedRegister& s : TheRegisterGuard().SavedRegisters())
            saved.emplace_back(s.address, s.value);
        EXPECT_EQ(expected, saved) << "the user's values";
        EXPECT_EQ(1, chipByte(0x2C)) << "the controlled value";
        EXPECT_EQ(0, chipByte(0x3C));
    }
    // The next run starts with the user's values.
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_EQ(0x03, chipByte(0x2C));
    Halt();
    EXPECT_EQ(1, chipByte(0x2C));
    TheRegisterGuard().ClearSavedRegisters();
    TheRegisterGuard().saved = 0;
}

// A stop whose DMA control registers cannot be read (so not kept safe) still ends the run: the IDE
// hears the stop and may go again.
TEST_F(RunFaultsTest, AStopThatCannotKeepTheDmaControlRegistersSafeStillEndsTheRun) {
    TheDevice().protocolType = 2;
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    {
        auto hold = device->Lock();
        board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('P', 'E'), 1);
    }
    Halt();
    EXPECT_EQ(S_OK, exec->CanGoEx());
    EXPECT_EQ(S_OK, exec->CanGo());
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
}

// The docked windows hear of a step while it runs, so that they show the target running, and again
// after its stop.
TEST_F(RunFaultsTest, TheDockedWindowsHearOfAStepWhileItRuns) {
    host::MainWindow main;
    DockedWindow docked(main.Window());
    std::vector<bool> running; // at each update
    docked.updated = [&] { running.push_back(Running()); };
    Load(kCall);
    RunToStop(&IZTExec2::StepOver);
    ASSERT_EQ(kAfterCall, Pc());
    EXPECT_NE(running.end(), std::find(running.begin(), running.end(), true)) << "while the step runs";
    ASSERT_FALSE(running.empty());
    EXPECT_FALSE(running.back()) << "after the stop";
    docked.updated = nullptr;
}

// The flag instructions are carried out by the host, not stepped on the target: the flags loaded
// from a register or a word in memory (the loadable bits only), the flags stored into a register or
// a word in memory, the PC behind the instruction.
TEST_F(RunFaultsTest, TheHostCarriesOutTheFlagInstructions) {
    constexpr DWORD kData = 0x900;
    const struct {
        const char* what;
        std::vector<BYTE> code;
        std::vector<std::pair<int, DWORD>> given; // register slot, value
        std::vector<std::pair<int, DWORD>> registers;
        std::vector<BYTE> memory; // the word at kData + 0x10 afterwards
    } cases[] = {
        {"flags from R3", {0x7A, 0xB3}, {{3, 0xF3FF}}, {{19, 0x70FF & 0xF3FF}, {3, 0xF3FF}}, {}},
        {"flags into R2", {0x7B, 0xB2}, {{19, 0x0045}, {2, 0x7777}}, {{2, 0x0045}, {19, 0x0045}}, {}},
        {"flags from A0 plus 16", {0x7A, 0xB8, 0x10}, {{4, kData}}, {{19, 0x1034}}, {0x34, 0x12}},
        {"flags into A0 plus 16", {0x7B, 0xB8, 0x10}, {{4, kData}, {19, 0x0005}}, {{19, 0x0005}}, {0x05, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(c.code.size()) - 1, 1, c.code.data()));
        const BYTE word[2] = {0x34, 0x12};
        ASSERT_EQ(S_OK, memory->WriteMemory(kData + 0x10, kData + 0x11, 1, word));
        for (const auto& [slot, value] : c.given)
            registers[slot] = value;
        for (int i = 0; i < kRegisterSlots; ++i)
            Target()->OnEvent(&HostEventRegistersChanged);
        const size_t runs = Runner().runs.size();
        RunToStop(&IZTExec2::StepIn);
        EXPECT_EQ(kStart + c.code.size(), Pc());
        EXPECT_EQ(runs, Runner().runs.size()) << "the target did not run";
        for (const auto& [slot, value] : c.registers)
            EXPECT_EQ(value, DWORD(registers[slot])) << slot;
        if (!c.memory.empty()) {
            BYTE stored[2] = {};
            auto hold = device->Lock();
            board->Chip().Memory().Read(kData + 0x10, stored, 2);
            EXPECT_EQ(c.memory, std::vector<BYTE>(stored, stored + 2));
        }
    }
}

// Every register the IDE changes is written to its own register of the target: after a step of a
// plain instruction the target's registers read back as given (the PC behind the instruction).
TEST_F(RunFaultsTest, EveryRegisterTheIdeChangesReachesTheTarget) {
    Load();
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        if (slot != kPc && slot != 16 && slot != 17) registers[slot] = 0x100 + 0x11 * DWORD(slot);
    registers[19] = 0x0005; // FLG: register bank 0, no interrupts
    for (int i = 0; i < kRegisterSlots; ++i)
        Target()->OnEvent(&HostEventRegistersChanged);
    std::vector<DWORD> given(kRegisterSlots);
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        given[size_t(slot)] = DWORD(registers[slot]);
    EXPECT_EQ(given, Cache());
    given[kPc] = kCall;
    RunToStop(&IZTExec2::StepIn);
    std::vector<DWORD> read(kRegisterSlots);
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        read[size_t(slot)] = DWORD(registers[slot]);
    EXPECT_EQ(given, read);
}

// A go that starts where a break-before condition stands does not stop there before the program
// ran: the run starts with only the break after its first instruction armed, and the condition's
// own channel off.
TEST_F(RunFaultsTest, AGoFromAConditionsAddressStartsWithThatConditionOff) {
    const DeviceDescription& d = TheDevice();
    TheCommandEngine()->BcCommand("BC2 PC=H'00000506");
    TakeResponse();
    // The address-match enable bits of channels 1 and 2 as each run command finds them.
    std::vector<std::pair<bool, bool>> armed;
    sim::Emulator& firmware = device->Firmware();
    sim::Emulator::LinkHandler inner;
    {
        auto hold = device->Lock();
        inner = firmware.GetLinkHandler();
        firmware.SetLinkHandler([&, inner](const sim::Bytes& packet) {
            if (packet.size() > 3 && packet[2] == 0x5A && packet[3] == 0x21) {
                BYTE enable[2] = {};
                board->Chip().Memory().Read(d.aier[0].address, &enable[0], 1);
                board->Chip().Memory().Read(d.aier[1].address, &enable[1], 1);
                armed.emplace_back((enable[0] & d.aier[0].mask) != 0, (enable[1] & d.aier[1].mask) != 0);
            }
            return inner(packet);
        });
    }
    Load(kLoop);
    RunToStop(&IZTExec2::Go);
    {
        auto hold = device->Lock();
        firmware.SetLinkHandler(inner);
    }
    ASSERT_FALSE(armed.empty());
    EXPECT_EQ(std::make_pair(true, false), armed.front());
    EXPECT_EQ(0u, EmulatorEventTable::edit[1].field[kChannelAtStart]);
    EXPECT_EQ(1u, EmulatorEventTable::edit[1].field[kChannelEnabled]) << "the user's condition stays";
    TheCommandEngine()->BcCommand("BC-");
    TakeResponse();
}

// The go option without breaks runs past the breakpoints and break conditions, which stay set for
// the next go.
TEST_F(RunFaultsTest, AGoWithoutBreaksRunsPastBreakpointsAndConditions) {
    SetBreakpoint(kCall);
    TheCommandEngine()->BcCommand("BC1 PC=H'00000504");
    TakeResponse();
    TheGoOption().mode = 1;
    Load();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    EXPECT_EQ(kLoop, Pc());
    EXPECT_EQ("+++:BREAK KEY", Exec()->GetLastBreakMessage());
    TheGoOption().mode = 0;
    Load();
    RunToStop(&IZTExec2::Go);
    EXPECT_EQ(kCall, Pc()) << "the breakpoint holds again";
    TheCommandEngine()->BcCommand("BC-");
    TakeResponse();
}

// A halt while step out steps over a call that never returns ends the step out there, with the
// break key as the stop's cause.
TEST_F(RunFaultsTest, AHaltEndsAStepOutInsideACallThatNeverReturns) {
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    ASSERT_EQ(kSub, Pc());
    const BYTE callLoop[3] = {0xF5, BYTE(kLoop), BYTE(kLoop >> 8)};
    ASSERT_EQ(S_OK, memory->WriteMemory(kSub + 1, kSub + 3, 1, callLoop));
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->StepOut());
    WaitUntilRunning();
    ASSERT_TRUE(targettest::WaitAsTheIde([&] { return Runner().runs.size() >= 2 && Runner().running; }, kWaitMs));
    Halt();
    EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
    EXPECT_EQ(kLoop, Pc());
    EXPECT_EQ("+++:BREAK KEY", Exec()->GetLastBreakMessage());
}

// A step out the run control stops as it goes (the connection ends) ends in the step it was
// stepping: the stop's report is that step's cause, not the report of the stop before the step out.
TEST_F(RunFaultsTest, AStepOutStoppedAsTheRunControlGoesReportsItsLastStep) {
    TargetHearing hearing(ide.host, static_cast<IZComponent*>(Target()));
    Load(kCall);
    RunToAddresses({kSub});
    ASSERT_EQ(kSub, Pc());
    ASSERT_NE("+++:BREAK KEY", Output().back());
    // The routine's second instruction calls the loop: its step never ends by itself.
    const BYTE callLoop[3] = {0xF5, BYTE(kLoop), BYTE(kLoop >> 8)};
    ASSERT_EQ(S_OK, memory->WriteMemory(kSub + 1, kSub + 3, 1, callLoop));
    const size_t stops = Count(HostEventRunStopped);
    const size_t runs = Runner().runs.size();
    ASSERT_EQ(S_OK, exec->StepOut());
    // The first instruction's step, then the call's.
    ASSERT_TRUE(targettest::WaitAsTheIde(
        [&] { return Runner().runs.size() >= runs + 2 && Runner().running && Exec()->IsWaiting(); }, kWaitMs));
    Exec()->StopWorker();
    EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
    EXPECT_EQ(kLoop, Pc());
    EXPECT_EQ("+++:BREAK KEY", Output().back());
}

// A go to addresses breaks only at its own addresses: a user's break condition in a channel it does
// not take is off for that run and back afterwards.
TEST_F(RunFaultsTest, AGoToAddressesPassesTheUsersBreakConditions) {
    TheCommandEngine()->BcCommand("BC2 PC=H'00000501");
    TakeResponse();
    const EventChannelRecord condition = EmulatorEventTable::edit[1];
    Load();
    RunToAddresses({kAfterCall + 1});
    EXPECT_EQ(kAfterCall + 1, Pc()) << "past the condition at the call";
    EXPECT_EQ(0, std::memcmp(&condition, &EmulatorEventTable::edit[1], sizeof condition));
    Load();
    RunToStop(&IZTExec2::Go);
    EXPECT_EQ(kCall, Pc()) << "the condition holds again";
    TheCommandEngine()->BcCommand("BC-");
    TakeResponse();
}

// Each sequential go option gives the emulator its mode (options 2 to 4: modes 3 to 5, each with
// the channels before its last set), kept also when the go, started on a breakpoint, is continued
// after the first instruction; the plain go (option 0) continues with no sequence mode.
TEST_F(RunFaultsTest, ASequentialGoKeepsItsModeWhenContinuedFromABreakpoint) {
    const char* const conditions[] = {"BC1 PC=H'00000600", "BC2 PC=H'00000601", "BC3 PC=H'00000602",
                                      "BC4 PC=H'00000603"};
    SetBreakpoint(kStart);
    SetBreakpoint(kAfterCall + 1);
    for (const DWORD option : {0u, 2u, 3u, 4u}) {
        SCOPED_TRACE(option);
        const DWORD mode = option == 0 ? 0 : option + 1;
        for (DWORD channel = 0; channel + 1 < mode; ++channel) {
            TheCommandEngine()->BcCommand(conditions[channel]);
            TakeResponse();
        }
        TheGoOption().mode = option;
        Load();
        RunToStop(&IZTExec2::Go);
        EXPECT_EQ(kAfterCall + 1, Pc());
        EXPECT_EQ(mode, EmulatorEventTable::transfer[0].field[kChannelSequenceMode]);
        TheGoOption().mode = 0;
        TheCommandEngine()->BcCommand("BC-");
        TakeResponse();
    }
}

// A range step whose PC never leaves the range (the loop at its end) steps until halted; the halt
// ends it at the step it lands in, and a next request is taken.
TEST_F(RunFaultsTest, AHaltEndsARangeStepThatNeverLeavesItsRange) {
    using RangeStep = HRESULT (IZTExec2::*)(LONG, LONG);
    const struct {
        const char* what;
        RangeStep step;
    } cases[] = {{"step in", &IZTExec2::StepInCount}, {"step over", &IZTExec2::StepOverCount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kAfterCall);
        const size_t stops = Count(HostEventRunStopped);
        const size_t runs = Runner().runs.size();
        ASSERT_EQ(S_OK, (exec->*c.step)(LONG(kAfterCall), LONG(kLoop)));
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return Runner().runs.size() >= runs + 5; }, kWaitMs));
        // A halt between two steps finds nothing running and says so: the user halts again.
        std::vector<HRESULT> answers;
        EXPECT_TRUE(targettest::WaitAsTheIde(
            [&] {
                answers.push_back(exec->Halt());
                return Count(HostEventRunStopped) > stops && !Target()->IsBusy();
            },
            kWaitMs));
        EXPECT_NE(answers.end(), std::find(answers.begin(), answers.end(), S_OK)) << "one halt was taken";
        for (HRESULT answer : answers)
            EXPECT_TRUE(answer == S_OK || answer == kTargetErrNotNow) << answer;
        EXPECT_EQ(kLoop, Pc());
        EXPECT_FALSE(Exec()->IsStopStepping()) << "the range step took the halt";
        Load(kCall);
        RunToStop(&IZTExec2::StepIn);
        EXPECT_EQ(kSub, Pc());
    }
}

// Before the run control's objects go, a run still going is halted and its worker waited for.
TEST_F(RunFaultsTest, ARunStillGoingIsHaltedBeforeTheRunControlGoes) {
    Load(kLoop);
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Exec()->StopWorker();
    EXPECT_FALSE(Target()->IsBusy());
    EXPECT_FALSE(Runner().running);
    EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
    EXPECT_EQ(kLoop, Pc());
}

// Also with the go option refusing the user's halt: the run control's end stops the run.
TEST_F(RunFaultsTest, ARunGoingIsHaltedBeforeTheRunControlGoesWhateverTheGoOption) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    TheGoOption().nmi = 1;
    Exec()->StopWorker();
    TheGoOption().nmi = 0;
    EXPECT_FALSE(Target()->IsBusy());
    EXPECT_FALSE(Runner().running);
    EXPECT_EQ(kLoop, Pc());
}

// A go to more addresses than the device has channels sets the rest as PC breakpoints; one that
// stands where the user has a breakpoint of their own leaves that breakpoint in place.
TEST_F(RunFaultsTest, AGoToAddressesKeepsTheUsersBreakpointAtOneOfItsAddresses) {
    SetBreakpoint(kAfterCall + 1);
    Load();
    RunToAddresses({0x600, 0x601, 0x602, 0x603, kAfterCall + 1});
    EXPECT_EQ(kAfterCall + 1, Pc());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(kAfterCall + 1, ThePcBreakTable().entries[0].address);
    Load();
    RunToStop(&IZTExec2::Go);
    EXPECT_EQ(kAfterCall + 1, Pc()) << "the user's breakpoint holds";
}

// A four-channel device (two address-match pairs and the address-break unit): every stop leaves
// the pairs' enable registers and the unit's control register cleared.
class FourChannelStopTest : public RunFaultsTest {
protected:
    void SetUp() override {
        group = "B1X-300";
        deviceName = "B1X-304";
        RunFaultsTest::SetUp();
    }
};

TEST_F(FourChannelStopTest, AStopClearsTheBreakHardware) {
    const DeviceDescription& d = TheDevice();
    ASSERT_EQ(1u, d.hwBreak);
    auto chipByte = [&](DWORD address) {
        auto hold = device->Lock();
        BYTE value = 0;
        board->Chip().Memory().Read(address, &value, 1);
        return value;
    };
    for (const char* condition : {"BC1 PC=H'00000600", "BC3 PC=H'00000700"}) {
        TheCommandEngine()->BcCommand(condition);
        TakeResponse();
    }
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const DWORD registers[3] = {d.aier[0].address, d.aier[2].address, d.regAbrc};
    std::vector<BYTE> running;
    for (DWORD r : registers)
        running.push_back(chipByte(r));
    EXPECT_EQ(std::vector<BYTE>(3, 1), running) << "the run armed the hardware";
    Halt();
    for (DWORD r : registers)
        EXPECT_EQ(0, chipByte(r)) << r;
    TheCommandEngine()->BcCommand("BC-");
    TakeResponse();
}

// The poll intervals of runs and steps: the module's file gives them unless the session names its
// own.
class SessionIntervalsTest : public RunFaultsTest {
protected:
    void SetUp() override {
        sessionSettings = "[Communication]\r\nRunningCheckInterval=20\r\nSteppingCheckInterval=3\r\n";
        RunFaultsTest::SetUp();
    }
};

TEST_F(RunFaultsTest, TheModulesFileGivesThePollIntervals) {
    EXPECT_EQ(50u, CEmulatorExecBase::RunningCheckInterval());
    EXPECT_EQ(0u, CEmulatorExecBase::SteppingCheckInterval());
}

TEST_F(SessionIntervalsTest, TheSessionsIntervalsWin) {
    EXPECT_EQ(20u, CEmulatorExecBase::RunningCheckInterval());
    EXPECT_EQ(3u, CEmulatorExecBase::SteppingCheckInterval());
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kSub, Pc());
}

} // namespace run_faults_test
} // namespace
