// Running the user's program end to end: the stand-in IDE connects the target to the simulated
// board, downloads a small program into its RAM and drives the run control as the IDE does (go,
// the steps, halt, reset) while the IDE's events, register array and output show what happened;
// a target that stops answering is recovered with the user's consent.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "platform/win/Clock.h"
#include "frame/UiAddinHelper.h"
#include "host/MenuBar.h"
#include "target/component/TargetConfigComponent.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/tests/RunTestSupport.h"

namespace {
namespace run_control_test {

using namespace runtest;

class RunControlTest : public RunTest {};

// The run control tells the boot loader's version and the firmware's when it starts.
TEST_F(RunControlTest, TheStartTellsTheVersionsTheLinkRead) {
    CEmulatorLink* link = TheEmulatorSession()->Link();
    ASSERT_TRUE(link);
    EXPECT_TRUE(OutputHas("Boot version \"BLD 1.00\""));
    EXPECT_STREQ("BLD 1.00", link->BootVersion());
    // The board's firmware version record "ZOR4 ADP V02.10": leading digits of bytes 3 and 14,
    // the nibbles of bytes 7, 11 and 15.
    EXPECT_TRUE(OutputHas("Tarnex firmware version \"5.50.32.400\""));
}

// A board whose adapter program file carries another version record; the module's file names only
// the forced update, which is declined, so the link keeps the file's record and the start line
// shows it.
class OwnComponentFolderTest : public targettest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        namespace fs = std::filesystem;
        const std::string folder = platform::testing::MakeTempDir("firmware");
        for (const auto& entry : fs::directory_iterator(platform::testing::BinDir())) {
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            // The data files are copied; the libraries (the drivers among them) and folders are linked.
            const std::string to = folder + "/" + entry.path().filename().string();
            if (ext == ".cnf" || ext == ".mot" || ext == ".fif" || ext == ".sys" || ext == ".lst" || ext == ".ini")
                fs::copy_file(entry.path(), to);
            else
                fs::create_symlink(entry.path(), to);
        }
        platform::testing::WriteFile(folder + "/TarnexTessel.ini", "[MONP]\r\nMONP=1\r\n");
        // The version record's S2 line at 0x11010, its 16 bytes replaced and its checksum made again.
        const BYTE version[16] = {'Z', 'O', 'R', 100, ' ', 'A', 'D', 0x9D, 0x21, 'V', '0', 0x7B, '.', '1', 107, 0xA5};
        char line[64] = "S214011010";
        unsigned sum = 0x14 + 0x01 + 0x10 + 0x10;
        for (BYTE b : version) {
            std::snprintf(line + std::strlen(line), 3, "%02X", b);
            sum += b;
        }
        std::snprintf(line + std::strlen(line), 3, "%02X", ~sum & 0xFF);
        const std::string mot = folder + "/AdpB1X.mot";
        std::string text = platform::testing::ReadFile(mot);
        const size_t at = text.find("S214011010");
        ASSERT_NE(std::string::npos, at);
        text.replace(at, std::strlen(line), line);
        platform::testing::WriteFile(mot, text);
        targettest::UseComponentFolder(folder);
        ui.AnswerBox(IDCANCEL);
        Connect("B1X-100", "B1X-104");
    }
};

// The version line takes the leading digit of bytes 3 and 14 and both nibbles of bytes 7, 11 and 15.
TEST_F(OwnComponentFolderTest, TheStartShowsEachByteOfTheFilesVersionRecord) {
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("The compulsion update is executed. \nUpdate now?", ui.Boxes()[0].text);
    const std::vector<std::string> output = ide.host.Output();
    EXPECT_TRUE(std::find(output.begin(), output.end(), "Tarnex firmware version \"1.913.711.1105\"") != output.end())
        << ::testing::PrintToString(output);
}

// Neither the module's file nor the session names the poll intervals: runs poll every 50 ms, steps
// without a pause.
TEST_F(OwnComponentFolderTest, WithoutTheirKeysThePollIntervalsTakeTheirDefaults) {
    EXPECT_EQ(50u, CEmulatorExecBase::RunningCheckInterval());
    EXPECT_EQ(0u, CEmulatorExecBase::SteppingCheckInterval());
}

TEST_F(RunControlTest, GoStopsAtTheBreakpointAndGoesOnFromItSilently) {
    SetBreakpoint(kCall);
    SetBreakpoint(kAfterCall + 1);
    ide.host.ClearRecord();
    RunToStop(&IZTExec2::Go);
    EXPECT_EQ(kCall, Pc());
    const std::vector<host::EventRecord> events = ide.host.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(HostEventRunStarting, events.front().id);
    EXPECT_EQ(HostEventRunStopped, events.back().id);
    EXPECT_EQ("+++:BREAK POINT", Exec()->GetLastBreakMessage());
    const std::vector<host::SlotCall> pcs = ide.scripted.responder.Calls("IZPcUpdateService", 32);
    ASSERT_FALSE(pcs.empty()) << "the IDE follows the PC after the run";
    EXPECT_EQ(std::to_string(kCall), pcs.back().args.at(0));
    EXPECT_EQ(S_OK, exec->CanGoEx());
    EXPECT_EQ(S_OK, exec->CanGo()) << "the first running state ends with the run too";
    EXPECT_FALSE(Exec()->IsRunning());

    // From the breakpoint the go runs its first instruction, the call, and reaches the next one
    // with one stop reported.
    const size_t stops = Count(HostEventRunStopped);
    RunToStop(&IZTExec2::Go);
    EXPECT_EQ(kAfterCall + 1, Pc());
    EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
}

TEST_F(RunControlTest, StepsLandWhereTheInstructionTakesThem) {
    const struct {
        const char* what;
        DWORD from;
        HRESULT (IZTExec2::*call)();
        DWORD to;
    } cases[] = {
        {"into a call", kCall, &IZTExec2::StepIn, kSub},
        {"into a plain instruction", kStart, &IZTExec2::StepIn, kCall},
        {"over a call", kCall, &IZTExec2::StepOver, kAfterCall},
        {"over a return", kSubReturn, &IZTExec2::StepOver, kAfterCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.from);
        if (c.from == kSubReturn) {
            // The return address the call pushed.
            const BYTE frame[3] = {BYTE(kAfterCall), BYTE(kAfterCall >> 8), 0};
            ASSERT_EQ(S_OK, memory->WriteMemory(kStackTop - 3, kStackTop - 1, 1, frame));
            registers[17] = kStackTop - 3;
            registers[16] = kStackTop - 3;
        }
        RunToStop(c.call);
        EXPECT_EQ(c.to, Pc());
        EXPECT_EQ(S_OK, exec->CanGoEx()) << "the step has ended the run";
    }
}

// A flag instruction is carried out by the host; when the target refuses the read of it, the
// step fails with the refusal and ends where it is without running the target, and the run control
// takes the next request.
TEST_F(RunControlTest, AStepTheHostCannotCarryOutEndsTheRunWhereItIs) {
    const BYTE loadFlags[2] = {0x7A, 0xB3}; // FLG from R3
    ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + 1, 1, loadFlags));
    const size_t runs = Runner().runs.size();
    board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('P', 'E'), 1);
    EXPECT_EQ("*** 18:Invalid address", FailedStartText(&IZTExec2::StepIn));
    EXPECT_EQ(kStart, Pc());
    EXPECT_EQ(runs, Runner().runs.size());
    EXPECT_EQ(S_OK, exec->CanGoEx()) << "the failed step has ended the run";
    EXPECT_FALSE(Exec()->IsWaiting());
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kStart + 2, Pc()) << "carried out on the host this time";
}

// A step over a call that ends inside the routine, on an instruction the processor does not know
// or on a reset of the target, ends the temporary break behind the call with it: the next go stops
// only where the user's breakpoint is.
TEST_F(RunControlTest, AStepOverEndedInTheRoutineLeavesNoBreakBehindTheCall) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "target reset" : "unknown instruction");
        Load(kCall);
        if (reset) {
            auto hold = device->Lock();
            board->Runner().ReportNextStopAs(LinkWord('R', 'S'));
        } else {
            const BYTE unknown = 0xFF;
            ASSERT_EQ(S_OK, memory->WriteMemory(kSub + 1, kSub + 1, 1, &unknown));
        }
        RunToStop(&IZTExec2::StepOver);
        EXPECT_EQ(reset ? "+++:TARGET RESET" : "+++:ILLEGAL INSTRUCTION", Exec()->GetLastBreakMessage());
        if (!reset) {
            EXPECT_EQ(kSub + 1, Pc());
        }

        SetBreakpoint(kLoop);
        Load();
        RunToStop(&IZTExec2::Go);
        EXPECT_EQ(kLoop, Pc());
        EXPECT_EQ("+++:BREAK POINT", Exec()->GetLastBreakMessage());
        TheCommandEngine()->PcBreakCommand(1, kLoop, 0, 0);
        TakeResponse();
    }
}

// The IDE's register array, once given, shows the CPU as a reset leaves it: the device's initial
// stack pointer and flags and the reset vector's PC, in the low half of each entry.
TEST_F(RunControlTest, TheRegisterArrayGivenShowsTheResetRegisters) {
    constexpr ULONGLONG kUnset = 0xAAAA5555AAAA5555ull;
    ULONGLONG fresh[20];
    std::fill(std::begin(fresh), std::end(fresh), kUnset);
    ASSERT_EQ(S_OK, Exec()->SetRegisterBuffer(fresh));
    EXPECT_EQ(TheDevice().reginiStack, DWORD(fresh[17]));
    EXPECT_EQ(TheDevice().reginiCcr & 0xFF, DWORD(fresh[19]));
    EXPECT_EQ(0u, DWORD(fresh[0]));
    EXPECT_EQ(0xAAAA5555u, fresh[kPc] >> 32);
    const DWORD resetPc = DWORD(fresh[kPc]);
    EXPECT_NE(0xAAAA5555u, resetPc);
    ASSERT_EQ(S_OK, exec->Reset());
    EXPECT_EQ(resetPc, DWORD(fresh[kPc])) << "where a reset puts it";
    ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
}

// Step out steps over the routine's instructions until its return has been stepped: the PC is
// back behind the call, whichever of the routine's instructions it started from.
TEST_F(RunControlTest, StepOutRunsUntilTheRoutineHasReturned) {
    for (const DWORD from : {kSub, kSub + 1, kSubReturn}) {
        SCOPED_TRACE(from);
        Load(kCall);
        RunToStop(&IZTExec2::StepIn);
        ASSERT_EQ(kSub, Pc());
        while (Pc() < from)
            RunToStop(&IZTExec2::StepIn);
        ASSERT_EQ(from, Pc());
        ide.host.ClearRecord();
        RunToStop(&IZTExec2::StepOut);
        EXPECT_EQ(kAfterCall, Pc());
        EXPECT_EQ(1u, Count(HostEventRunStopped)) << "one stop for the whole step out";
        EXPECT_TRUE(Exec()->IsStopStepping());
        EXPECT_EQ(S_OK, exec->CanGoEx()) << "after step out a new run can start";
    }
    // StepOutCount ignores its arguments.
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->StepOutCount(7, 3));
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(kAfterCall, Pc());

    // A step that ends for another cause than a step's end ends the step out where it stopped:
    // here the routine runs into code that is no instruction.
    Load(kCall);
    const BYTE nothing[2] = {0x00, 0x00};
    ASSERT_EQ(S_OK, memory->WriteMemory(kSub + 1, kSub + 2, 1, nothing));
    RunToStop(&IZTExec2::StepIn);
    ide.host.ClearRecord();
    RunToStop(&IZTExec2::StepOut);
    EXPECT_EQ(kSub + 1, Pc());
    EXPECT_EQ(1u, Count(HostEventRunStopped));
    EXPECT_EQ("+++:ILLEGAL INSTRUCTION", Exec()->GetLastBreakMessage());
}

// The range steps: step in within a range leaves it into the call, step over within a range steps
// over the call and stops once the PC leaves the range, returns to the first address (step in) or
// reaches the lower bound (step over).
TEST_F(RunControlTest, RangeStepsStepWhileThePcStaysInTheRange) {
    const struct {
        const char* what;
        DWORD from;
        bool over;
        LONG first, second;
        DWORD to;
    } cases[] = {
        {"step in leaves the range into the call", kStart, false, LONG(kAfterCall + 1), LONG(kStart), kSub},
        {"step over stays in the range over the call", kStart, true, LONG(kStart), LONG(kAfterCall + 1), kLoop},
        {"step in back at the first address", kLoop, false, LONG(kLoop), LONG(kLoop), kLoop},
        {"step over at the lower bound", kSubReturn, true, LONG(kSubReturn), LONG(kAfterCall), kAfterCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.from);
        // The return address the call pushed.
        const BYTE frame[3] = {BYTE(kAfterCall), BYTE(kAfterCall >> 8), 0};
        ASSERT_EQ(S_OK, memory->WriteMemory(kStackTop - 3, kStackTop - 1, 1, frame));
        registers[16] = registers[17] = kStackTop - 3;
        const size_t runs = Runner().runs.size();
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_EQ(S_OK, c.over ? exec->StepOverCount(c.first, c.second) : exec->StepInCount(c.first, c.second));
        ASSERT_TRUE(WaitForStops(stops + 1));
        EXPECT_EQ(c.to, Pc());
        EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
        if (c.from == kLoop) {
            EXPECT_EQ(runs + 1, Runner().runs.size()) << "one step";
        }
    }
}

TEST_F(RunControlTest, HaltStopsARunningTargetAndTheIdeHearsTheTicks) {
    Load(kLoop);
    ide.host.ClearRecord();
    const ULONGLONG went = GetTickCount64();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_EQ(1u, Exec()->GetRunRequest2()) << "a go's run request";
    // The status time of the platform is 500 ms; the worker's ticks pass through the IDE's thread,
    // the first one no sooner than a status time after the go.
    EXPECT_TRUE(targettest::WaitAsTheIde([&] { return Count(HostEventRunStatusTick) >= 1; }, 3000));
    EXPECT_GE(GetTickCount64() - went, 490u);
    EXPECT_EQ(0u, Count(HostEventRunStopped));
    const ULONGLONG start = GetTickCount64();
    Halt();
    EXPECT_LT(GetTickCount64() - start, 3000u);
    EXPECT_EQ(kLoop, Pc());
    EXPECT_FALSE(Runner().running);
}

// A target that does not stop for the break key: halts before the deadline only ask again; the
// first halt after it answers 1 and the run ends without a stop, so the IDE is not left waiting.
// The deadline passes on the board's clock, which moves on instead of waiting for it.
TEST_F(RunControlTest, AHaltPastItsDeadlineGivesUpTheWait) {
    Load(kLoop);
    sim::EmulatorRegisters::Settings held;
    held.userPower = true;
    held.forcedBreakStops = false;
    {
        auto hold = device->Lock();
        board->Registers().Set(held);
    }
    // The worker is held by the IDE's thread, which takes nothing until the end, as an IDE busy in
    // its halts would not: the worker cannot take the halts, and only the deadline ends the wait.
    // As its run begins, it has the IDE's main window refresh its commands and waits until the
    // IDE's thread has taken that; the go takes what comes while it awaits the start, so the worker
    // may be past that when the go returns. Its first status tick, which this IDE hands to its main
    // window, holds it then.
    host::MainWindow main;
    const HWND window = main.Handle();
    ide.host.AddEventObserver([window](const host::EventRecord& event) {
        if (event.id == HostEventRunStatusTick) ::SendMessage(window, WM_NULL, 0, 0);
    });
    ASSERT_EQ(S_OK, exec->Go());
    Sleep(500 + 100); // the platform's status time, and a little more
    ASSERT_TRUE(Exec()->IsWaiting());
    ASSERT_TRUE(Running());
    const size_t stops = Count(HostEventRunStopped);
    EXPECT_EQ(S_OK, exec->Halt());
    EXPECT_EQ(S_OK, exec->Halt()) << "still within the deadline";
    Sleep(kBreakDeadlineMs + 200);
    EXPECT_TRUE(Running()) << "the target did not stop";
    EXPECT_EQ(0u, Count(HostEventRunStopped) - stops);
    const size_t boxes = ui.Boxes().size();
    EXPECT_EQ(HRESULT(1), exec->Halt());
    // The worker gives the run up as soon as the IDE takes its refresh: it does not go on to wait
    // for a stop the target never makes, and the link is not recovered.
    const ULONGLONG gaveUp = GetTickCount64();
    EXPECT_TRUE(WaitForStops(stops + 1));
    EXPECT_LT(GetTickCount64() - gaveUp, 1000u);
    EXPECT_EQ(boxes, ui.Boxes().size()) << "no box about the link";
    EXPECT_FALSE(Running());
    sim::EmulatorRegisters::Settings normal;
    normal.userPower = true;
    auto hold = device->Lock();
    board->Registers().Set(normal);
}

// While a run is being started or goes on, only a halt is taken; a second go would start a second
// worker on the same request.
TEST_F(RunControlTest, ARunningTargetRefusesEveryRequestButHalt) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    EXPECT_EQ(kTargetErrNotNow, exec->Go()) << "a go right after a go";
    WaitUntilRunning();
    EXPECT_EQ(kTargetErrNotNow, exec->Go());
    EXPECT_EQ(kTargetErrNotNow, exec->StepIn());
    EXPECT_EQ(kTargetErrNotNow, exec->StepOut());
    EXPECT_EQ(kTargetErrNotNow, exec->ResetGo());
    EXPECT_EQ(kTargetErrNotNow, exec->StepOverCount(LONG(kStart), LONG(kLoop)));
    EXPECT_EQ(kRunRequestGo, Exec()->GetRunRequest()->kind.load())
        << "the refused requests leave the request the run's stop is handled by";
    const size_t outputs = Output().size();
    EXPECT_EQ(kTargetErrNotNow, exec->Reset()) << "no reset under the running program";
    EXPECT_EQ(outputs, Output().size());
    EXPECT_EQ(kTargetErrNotNow, memory->NotifyDownload(VARIANT_TRUE)) << "no download under the running program";
    EXPECT_TRUE(Runner().running);
    EXPECT_EQ(1u, Runner().runs.size());
    // The packet layer's own refusals (data flash, E2 area, mode registers) see the same run.
    EXPECT_TRUE(ThePacketNeighbours().Running());
    Halt();
    EXPECT_FALSE(ThePacketNeighbours().Running());
    EXPECT_EQ(kTargetErrNotNow, exec->Halt()) << "nothing to halt";
}

// The setting dialogs would change the emulator under a download or a running program: the Setup
// items wait until the target is idle again.
TEST_F(RunControlTest, TheSettingItemsWaitForADownloadOrARunToEnd) {
    CUiAddinHelper registrar(&ide.host);
    auto window = std::make_unique<CEmulatorWorkspaceClient>(&ide.host, &registrar);
    ASSERT_TRUE(window->CreateHidden());
    // The states of the three Setup items.
    auto setup = [&] {
        std::vector<bool> states;
        for (const host::MenuBar::Item& item : host::MenuBar(ide.scripted.ui).Items())
            if (item.path.rfind("Setup > ", 0) == 0) states.push_back(item.enabled);
        return states;
    };
    const std::vector<bool> idle(3, true), busy(3, false);
    EXPECT_EQ(idle, setup());
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(busy, setup()) << "while the IDE downloads";
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(idle, setup());
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_EQ(busy, setup()) << "while the program runs";
    Halt();
    EXPECT_EQ(idle, setup());
    window->DestroyAll();
}

// A worker that was accepted but has not begun its run yet keeps the target busy without it running:
// the requests made then are refused as under a running program and leave the request the worker
// is about to handle untouched, so the go goes on as a go. The go itself answers once its run has
// begun.
TEST_F(RunControlTest, AnAcceptedRunNotYetStartedRefusesEveryRequestButHalt) {
    Load(kLoop);
    // A go answers once its run has started; asked from a thread of its own, it waits meanwhile.
    HRESULT go = E_FAIL;
    std::atomic<bool> answered{false};
    std::thread asking;
    {
        // The worker takes the memory lock before its run begins: held here, it waits at that point.
        MemoryLockScope scope;
        scope.Hold(true);
        asking = std::thread([&] {
            go = exec->Go();
            answered = true;
        });
        EXPECT_TRUE(targettest::WaitAsTheIde([&] { return Target()->IsBusy(); }, kWaitMs));
        const size_t outputs = Output().size();
        EXPECT_EQ(kTargetErrNotNow, exec->Go());
        EXPECT_EQ(kTargetErrNotNow, exec->StepIn());
        EXPECT_EQ(kTargetErrNotNow, exec->StepOver());
        EXPECT_EQ(kTargetErrNotNow, exec->StepOut());
        EXPECT_EQ(kTargetErrNotNow, exec->ResetGo());
        EXPECT_EQ(kTargetErrNotNow, exec->StepOverCount(LONG(kStart), LONG(kLoop)));
        EXPECT_FALSE(Running()) << "the worker has not begun its run";
        EXPECT_EQ(kRunRequestGo, Exec()->GetRunRequest()->kind.load());
        EXPECT_EQ(outputs, Output().size()) << "a refusal writes nothing";
        // However long the start takes (an emulator that stopped answering holds it for the link's
        // whole reply time-out), the go does not answer before its run has begun.
        targettest::WaitAsTheIde([&] { return answered.load(); }, 3500);
        EXPECT_FALSE(answered) << "answered before the run had begun";
    }
    EXPECT_TRUE(targettest::WaitAsTheIde([&] { return answered.load(); }, kWaitMs));
    asking.join();
    EXPECT_EQ(S_OK, go);
    WaitUntilRunning();
    EXPECT_EQ(kRunRequestGo, Exec()->GetRunRequest()->kind.load());
    EXPECT_EQ(1u, Runner().runs.size());
    Halt();
    EXPECT_EQ(kLoop, Pc());
}

// The entries refuse a run the target cannot take, before any run starts, and say why: a stack
// pointer or program counter beyond the memory map, steps in the user break-condition mode, every
// run and the reset in Program Flash mode.
TEST_F(RunControlTest, EntriesRefuseARunTheTargetCannotTakeAndSayWhy) {
    using Entry = std::function<HRESULT()>;
    const Entry go = [&] { return exec->Go(); };
    const Entry resetGo = [&] { return exec->ResetGo(); };
    const Entry stepIn = [&] { return exec->StepIn(); };
    const Entry stepOver = [&] { return exec->StepOver(); };
    const Entry stepOut = [&] { return exec->StepOut(); };
    const Entry stepInRange = [&] { return exec->StepInCount(LONG(kStart), LONG(kLoop)); };
    const Entry stepOverRange = [&] { return exec->StepOverCount(LONG(kStart), LONG(kLoop)); };
    const Entry reset = [&] { return exec->Reset(); };
    const std::string flashMode = "The current emulator mode is \"Program Flash.\"";
    const DWORD top = TheDevice().maxAddr;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<Entry> entries;
        std::string box, output; // what the user is told (one of them)
    } cases[] = {
        {"stack pointer beyond the map", [&] { registers[16] = top + 1; }, {go, resetGo, stepIn, stepOverRange},
         "Stack pointer in guarded area", ""},
        {"program counter beyond the map",
         [&] {
             TheDevice().maxAddr = 0xFFFFFF; // the map keeps the range it was made with
             registers[kPc] = top + 1;
         },
         {go, stepOut}, "Program counter in guarded area", ""},
        {"step in, user break mode", [] { TheGoOption().breakMode = 1; }, {stepIn, stepInRange}, "",
         "Can not use STEP IN function."},
        {"step over, user break mode", [] { TheGoOption().breakMode = 1; }, {stepOver, stepOverRange}, "",
         "Can not use STEP OVER function."},
        {"step out, user break mode", [] { TheGoOption().breakMode = 1; }, {stepOut}, "",
         "Can not use STEP OUT function."},
        {"program flash mode", [] { SetEmulatorMode(kModeProgramFlash); },
         {go, resetGo, stepIn, stepOver, stepOut, stepInRange, stepOverRange, reset}, "", flashMode},
    };
    const int mode = GetEmulatorMode();
    const size_t runs = Runner().runs.size();
    ide.host.ClearRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        for (const Entry& entry : c.entries) {
            const size_t boxes = ui.Boxes().size();
            const size_t outputs = Output().size();
            EXPECT_EQ(E_FAIL, entry());
            if (!c.box.empty()) {
                ASSERT_EQ(boxes + 1, ui.Boxes().size());
                EXPECT_EQ(c.box, ui.Boxes().back().text);
            } else {
                EXPECT_EQ(boxes, ui.Boxes().size());
                ASSERT_EQ(outputs + 1, Output().size());
                EXPECT_EQ(c.output, Output().back());
            }
        }
        EXPECT_EQ(runs, Runner().runs.size()) << "nothing ran";
        EXPECT_EQ(0u, Count(HostEventRunStarting));
        TheDevice().maxAddr = top;
        TheGoOption().breakMode = 0;
        SetEmulatorMode(mode);
        Load();
    }
    // Go runs in the user break mode all the same, and with the stack pointer at the map's top.
    TheGoOption().breakMode = 1;
    Load(kLoop);
    registers[16] = top;
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    TheGoOption().breakMode = 0;
}

// With the go option's break refused, a halt only says so and the target runs on.
TEST_F(RunControlTest, AHaltRefusedByTheGoOptionLeavesTheTargetRunning) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    TheGoOption().nmi = 1;
    EXPECT_EQ(S_OK, exec->Halt());
    EXPECT_TRUE(OutputHas("Can not use BREAK function."));
    EXPECT_TRUE(Running());
    TheGoOption().nmi = 0;
    Halt();
}

// The IDE's change of a register goes into the register cache that the next run writes to the
// target, one register per event, each into its own slot; while the program runs the change is
// refused with a message.
TEST_F(RunControlTest, ARegisterTheIdeChangesGoesIntoTheCacheOfTheNextRun) {
    auto cache = [] { return std::vector<DWORD>(TheRegisterCache(), TheRegisterCache() + kRegisterSlots); };
    for (int i = 0; i < 3; ++i) // the registers Load gave the IDE
        Target()->OnEvent(&HostEventRegistersChanged);
    // 0R0, 0R1, the PC, INTB and FLG change at once; they are written in table order. A value
    // wider than its register counts as written and does not hold up the registers behind it.
    const std::vector<std::pair<int, DWORD>> changes = {
        {0, 0x12345}, {1, 0x5678}, {14, kCall}, {15, 0x0F1234}, {19, 0x01}};
    std::vector<DWORD> written = cache();
    for (const auto& [slot, value] : changes)
        registers[slot] = value;
    for (const auto& [slot, value] : changes) {
        Target()->OnEvent(&HostEventRegistersChanged);
        written[size_t(slot)] = value;
        EXPECT_EQ(written, cache()) << "one register, the first that differs, per event";
    }
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kSub, Pc()) << "the step ran from the PC written";
    EXPECT_EQ(0x2345u, registers[0]) << "cut to the register's two bytes";
    EXPECT_EQ(0x5678u, registers[1]);
    EXPECT_EQ(0x0F1234u, registers[15]) << "INTB in its own slot, all three bytes";

    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t boxes = ui.Boxes().size();
    registers[2] = 0x77;
    Target()->OnEvent(&HostEventRegistersChanged);
    ASSERT_EQ(boxes + 1, ui.Boxes().size());
    EXPECT_EQ("Not currently available", ui.Boxes().back().text);
    Halt();
}

// The IDE's change of a register goes into the cache only under the memory lock: while the run
// worker holds the lock (the test's thread holds it in the worker's place), a change the IDE makes
// on another thread waits, and goes in once the lock is free.
TEST_F(RunControlTest, ARegisterChangeWaitsForTheRunsHoldOnTheMemoryLock) {
    for (int i = 0; i < 3; ++i) // the registers Load gave the IDE
        Target()->OnEvent(&HostEventRegistersChanged);
    registers[0] = 0x1234;
    std::atomic<bool> written{false};
    auto hold = std::make_unique<MemoryLockScope>();
    hold->Hold(true);
    std::thread ide([&] {
        Target()->OnEvent(&HostEventRegistersChanged);
        written = true;
    });
    const bool arrived =
        targettest::WaitAsTheIde([&] { return written || WaitingMemoryLockCount() == 1; }, kWaitMs);
    const bool writtenUnderTheHold = written;
    const DWORD cachedUnderTheHold = TheRegisterCache()[0];
    hold.reset();
    ide.join();
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(writtenUnderTheHold) << "the change went in while the run held the lock";
    EXPECT_NE(0x1234u, cachedUnderTheHold);
    EXPECT_EQ(0x1234u, TheRegisterCache()[0]) << "the change goes in once the lock is free";
}

// A halt looks at the run under the memory lock, which the run worker holds while its poll takes a
// stop and ends the run. A halt that comes during that poll (the test's thread holds the lock in the
// worker's place) waits for it, then finds the run over and leaves the link's stop marks alone: the
// next fill is done, not skipped.
TEST_F(RunControlTest, AHaltThatMeetsThePollTakingTheStopLeavesTheStopMarksAlone) {
    CMonitorResponseReader* reader = TheResponseReader();
    ASSERT_TRUE(reader);
    reader->m_promptState = CMonitorResponseReader::kPromptRunning; // the run the poll is ending
    std::atomic<bool> asked{false};
    auto hold = std::make_unique<MemoryLockScope>();
    hold->Hold(true);
    std::thread ide([&] {
        TheCommandEngine()->RequestBreak();
        asked = true;
    });
    const bool arrived = targettest::WaitAsTheIde([&] { return asked || WaitingMemoryLockCount() == 1; }, kWaitMs);
    reader->m_promptState = CMonitorResponseReader::kPromptStopped; // the poll took the stop
    hold.reset();
    ide.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(0, LinkStopMark);
    EXPECT_FALSE(TheRunState().Moves());
    const BYTE value = 0x5A;
    EXPECT_EQ(S_OK, memory->FillMemory(kStart, kStart + 3, 1, &value));
    BYTE back[4] = {};
    ASSERT_EQ(S_OK, memory->ReadMemory(kStart, kStart + 3, 1, back));
    EXPECT_EQ(std::vector<BYTE>(4, value), std::vector<BYTE>(back, back + 4));
}

// A go to addresses stops at the first of its addresses the program reaches: the first ones take
// the device's four break-condition channels, the rest go in as PC breakpoints. Afterwards the
// user's break conditions and breakpoints are back as they were before that run.
TEST_F(RunControlTest, AGoToAddressesStopsAtItsAddressAndGivesTheUsersBreaksBack) {
    SetBreakpoint(kLoop);
    TheCommandEngine()->BcCommand("BC1 A=H'00000800");
    TakeResponse();
    const EventChannelRecord condition = EmulatorEventTable::edit[0];
    // Four addresses the program never reaches, then one it does.
    RunToAddresses({0x600, 0x601, 0x602, 0x603, kAfterCall + 1});
    EXPECT_EQ(kAfterCall + 1, Pc());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(kLoop, ThePcBreakTable().entries[0].address);
    EXPECT_EQ(0, std::memcmp(&condition, &EmulatorEventTable::edit[0], sizeof condition));
    EXPECT_EQ(0u, EmulatorEventTable::edit[1].field[kChannelEnabled]);

    // A go to one address (a channel's) leaves the user's breakpoints as they are, also the one
    // at that very address.
    TheCommandEngine()->PcBreakCommand(1, kLoop, 0, 0);
    TakeResponse();
    SetBreakpoint(kAfterCall);
    Load();
    RunToAddresses({kAfterCall});
    EXPECT_EQ(kAfterCall, Pc());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(kAfterCall, ThePcBreakTable().entries[0].address);
    EXPECT_EQ(0, std::memcmp(&condition, &EmulatorEventTable::edit[0], sizeof condition));
    TheCommandEngine()->PcBreakCommand(1, kAfterCall, 0, 0);
    TakeResponse();

    // While a go to addresses runs, the break processing finds each of its addresses; after it,
    // none is left.
    Load(kLoop);
    CDWordArray addresses;
    addresses.Add(0x600);
    addresses.Add(0x601);
    VARIANT list;
    VariantInit(&list);
    CComUtils::DWordArrayToVariant(&addresses, &list);
    ASSERT_EQ(S_OK, exec->GoToAddresses(0, &list, 2, 0));
    VariantClear(&list);
    WaitUntilRunning();
    int nonEmpty = 0;
    EXPECT_EQ(1, Exec()->FindGoToAddress(0x601, nonEmpty));
    EXPECT_EQ(1, nonEmpty);
    EXPECT_EQ(-1, Exec()->FindGoToAddress(0x602, nonEmpty));
    Halt();
    EXPECT_EQ(-1, Exec()->FindGoToAddress(0x600, nonEmpty));
    EXPECT_EQ(0, nonEmpty);
}

// A go to more addresses than there are channels sets breakpoints for the rest; a user's breakpoint
// at one of those addresses is there again after the stop.
TEST_F(RunControlTest, AGoToAddressesGivesBackTheUsersBreakpointAtOneOfItsAddresses) {
    SetBreakpoint(0x604);
    RunToAddresses({0x600, 0x601, 0x602, 0x603, 0x604, kAfterCall + 1});
    EXPECT_EQ(kAfterCall + 1, Pc());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(0x604u, ThePcBreakTable().entries[0].address);
}

// The run worker talks to the target only while it holds the memory lock, so that the IDE's memory
// requests never cut into its exchanges: every packet of a go, a halt and the steps comes while a
// run's hold is taken, also those that keep the DMA control registers safe at each stop.
TEST_F(RunControlTest, TheRunsTalkToTheTargetOnlyUnderTheMemoryLock) {
    TheDevice().protocolType = 2;
    std::atomic<bool> recording{false};
    std::atomic<int> packets{0}, unlocked{0};
    sim::Emulator& firmware = device->Firmware();
    sim::Emulator::LinkHandler inner;
    {
        auto hold = device->Lock();
        inner = firmware.GetLinkHandler();
        firmware.SetLinkHandler([&, inner](const sim::Bytes& packet) {
            if (recording) {
                ++packets;
                if (HeldMemoryLockCount() == 0) ++unlocked;
            }
            return inner(packet);
        });
    }
    auto run = [&](HRESULT (IZTExec2::*call)()) {
        recording = true;
        RunToStop(call);
        recording = false;
    };
    Load(kCall);
    run(&IZTExec2::StepIn);
    Load(kCall);
    run(&IZTExec2::StepOver);
    Load(kCall);
    run(&IZTExec2::StepIn);
    run(&IZTExec2::StepOut);
    Load(kLoop);
    recording = true;
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    recording = false;
    {
        auto hold = device->Lock();
        firmware.SetLinkHandler(inner);
    }
    EXPECT_LT(0, packets.load());
    EXPECT_EQ(0, unlocked.load());
}

// The run's hold is the memory server's own lock: while it is taken, no other thread gets the lock
// that the IDE's memory requests take; once it is given back, they do.
TEST_F(RunControlTest, TheRunsHoldKeepsOtherThreadsOutOfTheMemoryLock) {
    auto otherThreadGetsIt = [] {
        bool got = false;
        std::thread other([&] {
            got = TryEnterCriticalSection(&MemoryUnitLock()) != FALSE;
            if (got) LeaveCriticalSection(&MemoryUnitLock());
        });
        other.join();
        return got;
    };
    MemoryLockScope scope;
    scope.Hold(true);
    ASSERT_EQ(1, HeldMemoryLockCount());
    EXPECT_FALSE(otherThreadGetsIt());
    scope.Hold(false);
    EXPECT_TRUE(otherThreadGetsIt());
}

// The IDE's docked windows update their commands once the run has started and again after the IDE
// has heard of the stop, so that they show the target stopped.
TEST_F(RunControlTest, TheDockedWindowsUpdateTheirCommandsAfterTheStop) {
    host::MainWindow main;
    DockedWindow docked(main.Window());
    std::vector<size_t> stopsHeard; // at each update
    docked.updated = [&] { stopsHeard.push_back(Count(HostEventRunStopped)); };
    Load(kLoop);
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_TRUE(targettest::WaitAsTheIde([&] { return !stopsHeard.empty(); }, kWaitMs)) << "while running";
    Halt();
    ASSERT_FALSE(stopsHeard.empty());
    EXPECT_EQ(stops + 1, stopsHeard.back()) << "the last update comes after the stop";

    // The updates come without the run's hold on the memory lock, so that the windows can read the
    // target: those of a go, of a step and of a step the host carries out.
    std::vector<int> holds;
    docked.updated = [&] { holds.push_back(HeldMemoryLockCount()); };
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    Load();
    const BYTE loadFlags[2] = {0x7A, 0xB3}; // FLG from R3
    ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + 1, 1, loadFlags));
    const size_t updates = holds.size();
    RunToStop(&IZTExec2::StepIn);
    ASSERT_EQ(kStart + 2, Pc());
    EXPECT_LT(updates, holds.size());
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    ASSERT_FALSE(holds.empty());
    EXPECT_EQ(std::vector<int>(holds.size(), 0), holds);
    docked.updated = nullptr;
}

// The user follows the run in the main window's status bar: it shows that the program runs, and
// at the stop the stop's cause, which also goes to the output.
TEST_F(RunControlTest, TheStatusBarShowsTheRunAndTheOutputTheStopsCause) {
    host::MainWindow main;
    TargetHearing hearing(ide.host, static_cast<IZComponent*>(Target()));
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_TRUE(targettest::WaitAsTheIde([&] { return main.StatusText() == "** RUNNING "; }, kWaitMs))
        << main.StatusText();
    Halt();
    EXPECT_EQ("+++:BREAK KEY", main.StatusText());
    ASSERT_FALSE(Output().empty());
    EXPECT_EQ("+++:BREAK KEY", Output().back());
}

// A host without a main window (one that runs scripts) runs and steps all the same: there is
// simply no window to update.
TEST_F(RunControlTest, RunsNeedNoMainWindow) {
    CWinApp* app = AfxGetApp();
    ASSERT_TRUE(app);
    CWnd* const previous = app->m_pMainWnd;
    app->m_pMainWnd = nullptr;
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kSub, Pc());
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Halt();
    EXPECT_EQ(kLoop, Pc());
    app->m_pMainWnd = previous;
}

TEST_F(RunControlTest, ThePacketLayerFollowsTheBreakConditionMode) {
    SetBreakConditionMode(1);
    EXPECT_EQ(1, ThePacketNeighbours().BreakMode());
    SetBreakConditionMode(0);
    EXPECT_EQ(0, ThePacketNeighbours().BreakMode());
}

// The IDE hears of the reset registers: posted after a reset, sent (and waited for) before the go
// of a reset and go, which starts from the reset vector.
TEST_F(RunControlTest, ResetAndGoStartsFromTheResetVector) {
    auto changed = [&] {
        std::vector<bool> posted;
        for (const host::EventRecord& e : ide.host.Events())
            if (e.id == HostEventRegistersChanged) posted.push_back(e.posted);
        return posted;
    };
    Load(kLoop);
    ide.host.ClearRecord();
    ASSERT_EQ(S_OK, exec->Reset());
    const DWORD resetPc = Pc();
    EXPECT_NE(kLoop, resetPc);
    EXPECT_TRUE(OutputHas("RESET CPU"));
    EXPECT_EQ(std::vector<bool>{true}, changed());
    Load(kLoop);
    ide.host.ClearRecord();
    // Whatever stands at the reset address ends the run soon.
    RunToStop(&IZTExec2::ResetGo);
    ASSERT_FALSE(Runner().runs.empty());
    EXPECT_EQ(resetPc, Runner().runs.back().startPc);
    EXPECT_EQ(std::vector<bool>{false}, changed());
}

TEST_F(RunControlTest, AMemoryReadWhileRunningPausesAndResumesTheTarget) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t runs = Runner().runs.size();
    BYTE read[3] = {};
    ASSERT_EQ(S_OK, memory->ReadMemory(kCall, kCall + 2, 1, read));
    EXPECT_EQ(std::vector<BYTE>(kProgram.begin() + (kCall - kStart), kProgram.begin() + (kCall - kStart) + 3),
              std::vector<BYTE>(read, read + 3));
    EXPECT_EQ(runs + 1, Runner().runs.size()) << "started again after the read";
    EXPECT_TRUE(Runner().running);
    EXPECT_TRUE(Running());
    Halt();
}

// A target that stops answering during a run: the halt times out, and the run control offers the
// link recovery. With consent the target is reset and runs again; refused, the time-out stays.
TEST_F(RunControlTest, ATargetThatStopsAnsweringIsRecoveredWithConsent) {
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        Load(kLoop);
        ASSERT_EQ(S_OK, exec->Go());
        WaitUntilRunning();
        {
            auto hold = device->Lock();
            board->Runner().SetAnswering(false);
        }
        const size_t boxes = ui.Boxes().size();
        ui.AnswerBox(consent ? IDOK : IDCANCEL);
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_EQ(S_OK, exec->Halt());
        ASSERT_TRUE(WaitForStops(stops + 1, 15000));
        ASSERT_GT(ui.Boxes().size(), boxes);
        EXPECT_EQ("There is no response from MCU.\nRecover the state by resetting MCU?",
                  ui.Boxes()[boxes].text);
        CCommStatus& status = TheEmulatorSession()->Status();
        {
            auto hold = device->Lock();
            board->Runner().SetAnswering(true);
        }
        if (!consent) {
            EXPECT_TRUE(status.IsLinkDown());
            LinkStatusWord word = 0;
            status.GetTimeoutWord(&word);
            EXPECT_EQ(kLinkTimeout, word);
            ui.AnswerBox(IDCANCEL);
            // A reset on a lost link that is not recovered resets nothing: it fails with the time-out.
            EXPECT_EQ("*** 05:Communication timeout error", ErrorText(exec->Reset()));
            EXPECT_TRUE(status.IsLinkDown());
            continue;
        }
        EXPECT_FALSE(status.IsLinkDown());
        Load(kLoop);
        ASSERT_EQ(S_OK, exec->Go());
        WaitUntilRunning();
        Halt();
        EXPECT_EQ(kLoop, Pc());
    }
}

// A step at a return from interrupt holds the frame's interrupts off while it runs. When the step
// ends without a stop (the target stopped answering), the hold is given up all the same: after the
// recovery the next step at the return takes the frame as it is.
TEST_F(RunControlTest, AReturnFromInterruptStepThatNeverStopsLeavesNoFrameHeldOff) {
    constexpr DWORD kReturn = 0x520, kFrame = 0x9F0;
    auto loadReturn = [&] {
        const BYTE code[1] = {0xFB};
        ASSERT_EQ(S_OK, memory->WriteMemory(kReturn, kReturn, 1, code));
        const BYTE frame[4] = {BYTE(kLoop), BYTE(kLoop >> 8), 0x05, 0x00}; // PC, then the flags
        ASSERT_EQ(S_OK, memory->WriteMemory(kFrame, kFrame + 3, 1, frame));
        Load(kReturn);
        registers[16] = registers[17] = kFrame;
    };
    loadReturn();
    {
        auto hold = device->Lock();
        board->Runner().SetAnswering(false);
    }
    ASSERT_EQ(S_OK, exec->StepIn());
    WaitUntilRunning();
    ui.AnswerBox(IDOK);
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->Halt());
    ASSERT_TRUE(WaitForStops(stops + 1, 15000));
    {
        auto hold = device->Lock();
        board->Runner().SetAnswering(true);
    }
    ASSERT_FALSE(TheEmulatorSession()->Status().IsLinkDown());

    loadReturn();
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kLoop, Pc());
}

// A run asked for while the link is lost recovers the link first, with the user's consent, and
// runs nothing; the IDE hears the run end.
TEST_F(RunControlTest, ARunOnALostLinkOnlyRecoversTheLink) {
    Load(kLoop);
    CCommStatus& status = TheEmulatorSession()->Status();
    status.RecordResult(kLinkTimeout);
    ASSERT_TRUE(status.IsLinkDown());
    const size_t runs = Runner().runs.size();
    const size_t boxes = ui.Boxes().size();
    ui.AnswerBox(IDOK);
    // Nothing ran: the go fails with the time-out.
    EXPECT_EQ("*** 05:Communication timeout error", FailedStartText(&IZTExec2::Go));
    ASSERT_GT(ui.Boxes().size(), boxes);
    EXPECT_EQ("There is no response from MCU.\nRecover the state by resetting MCU?", ui.Boxes()[boxes].text);
    EXPECT_FALSE(status.IsLinkDown());
    EXPECT_EQ(runs, Runner().runs.size());
}

// A link lost while the run start is being prepared (here while the user corrects the start
// function's symbol) is recovered before anything runs; refused, the time-out is reported.
TEST_F(RunControlTest, ALinkLostWhileTheRunIsPreparedIsRecoveredBeforeAnythingRuns) {
    CCommStatus& status = TheEmulatorSession()->Status();
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        Load(kLoop);
        WriteStartFunctionEnable(1);
        WriteStartFunctionSymbol("no_such_symbol");
        ui.AnswerBox(IDYES);
        ui.OnDialog(CStartStopFunctionDlg::IDD, [&](platform::DialogActor& dialog) {
            status.RecordResult(kLinkTimeout);
            dialog.Click(IDCANCEL);
        });
        ui.AnswerBox(consent ? IDOK : IDCANCEL);
        if (!consent) ui.OnDialog(CLinkMessageBox::IDD, [](platform::DialogActor& box) { box.Click(IDOK); });
        const size_t runs = Runner().runs.size();
        const size_t boxes = ui.Boxes().size();
        const size_t dialogs = ui.Dialogs().size();
        EXPECT_EQ("*** 05:Communication timeout error", FailedStartText(&IZTExec2::Go));
        ASSERT_EQ(boxes + 2, ui.Boxes().size());
        EXPECT_EQ("There is no response from MCU.\nRecover the state by resetting MCU?", ui.Boxes().back().text);
        EXPECT_EQ(runs, Runner().runs.size());
        EXPECT_EQ(!consent, bool(status.IsLinkDown()));
        EXPECT_EQ(dialogs + (consent ? 1 : 2), ui.Dialogs().size()) << "refused, the time-out is reported";
        if (!consent) {
            EXPECT_EQ(CLinkMessageBox::IDD, ui.Dialogs().back().templateId);
        }
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
    }
}

// A reset when the link is lost runs the link recovery: with consent the CPU is reset through the
// emulator, the IDE is told to read the registers again and the reset answers 0; refused, the
// time-out stays latched and the reset, which reset nothing, fails with it.
TEST_F(RunControlTest, AResetOnALostLinkRecoversOnlyWithConsent) {
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        CCommStatus& status = TheEmulatorSession()->Status();
        status.RecordResult(kLinkTimeout);
        ASSERT_TRUE(status.IsLinkDown());
        ide.host.ClearRecord();
        const size_t boxes = ui.Boxes().size();
        const size_t dialogs = ui.Dialogs().size();
        ui.AnswerBox(consent ? IDOK : IDCANCEL);
        if (!consent) ui.OnDialog(CLinkMessageBox::IDD, [](platform::DialogActor& box) { box.Click(IDOK); });
        const HRESULT reset = exec->Reset();
        EXPECT_EQ(consent, SUCCEEDED(reset));
        if (!consent) {
            EXPECT_EQ("*** 05:Communication timeout error", ErrorText(reset));
        }
        ASSERT_GT(ui.Boxes().size(), boxes);
        EXPECT_EQ("There is no response from MCU.\nRecover the state by resetting MCU?",
                  ui.Boxes()[boxes].text);
        EXPECT_EQ(consent, Count(HostEventRegistersChanged) == 1);
        EXPECT_EQ(!consent, bool(status.IsLinkDown()));
        if (consent) continue;
        LinkStatusWord word = 0;
        status.GetTimeoutWord(&word);
        EXPECT_EQ(kLinkTimeout, word);
        EXPECT_EQ(dialogs + 1, ui.Dialogs().size()) << "the time-out is reported";
        EXPECT_EQ(CLinkMessageBox::IDD, ui.Dialogs().back().templateId);
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());

        EXPECT_FALSE(TheEmulatorSession()->Status().IsTargetBusy());
    }
}

// The family's twenty registers: name, size and id in index order; the IDE finds each by its id
// (the address registers "0A1" and "1A1" share theirs with "0R1" and "1R1") and by its name.
TEST_F(RunControlTest, TheRegisterTableNamesSizesAndIds) {
    const struct {
        const char* name;
        DWORD size, id;
    } table[] = {
        {"0R0", 2, 0},  {"0R1", 2, 1},  {"0R2", 2, 2},  {"0R3", 2, 3},   {"0A0", 2, 4},   {"0A1", 2, 1},  {"0FB", 2, 6},
        {"1R0", 2, 7},  {"1R1", 2, 8},  {"1R2", 2, 9},  {"1R3", 2, 10},  {"1A0", 2, 11},  {"1A1", 2, 8},  {"1FB", 2, 13},
        {"PC", 3, 14},  {"INTB", 3, 15}, {"USP", 2, 16}, {"ISP", 2, 17}, {"SB", 2, 18},   {"FLG", 2, 19},
    };
    auto* family = dynamic_cast<CEmulatorExec*>(Exec());
    ASSERT_TRUE(family);
    ASSERT_EQ(20, family->GetRegisterCount());
    EXPECT_EQ(nullptr, family->GetRegisterDescriptor(20));
    EXPECT_EQ(nullptr, family->GetRegisterDescriptor(-1));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(table[i].name);
        const RegisterDescriptor* d = family->GetRegisterDescriptor(i);
        ASSERT_TRUE(d);
        EXPECT_STREQ(table[i].name, d->name);
        EXPECT_EQ(table[i].size, d->size);
        EXPECT_EQ(table[i].id, d->id);
        EXPECT_EQ(int(table[i].id), family->FindRegisterNumber(table[i].name));
        const REGISTER_ENTRY* entry = family->FindRegisterByNumber(table[i].id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(table[i].id, entry->number);
    }
    EXPECT_STREQ("0R1", family->FindRegisterByNumber(1)->name);
    EXPECT_STREQ("1R1", family->FindRegisterByNumber(8)->name);
    EXPECT_EQ(nullptr, family->FindRegisterByNumber(5));
    EXPECT_EQ(nullptr, family->FindRegisterByNumber(20));
    EXPECT_EQ(19, family->FindRegisterNumber("flg"));
    EXPECT_EQ(-1, family->FindRegisterNumber("R0"));
    EXPECT_EQ(-1, family->FindRegisterNumber(nullptr));
}

TEST_F(RunControlTest, TheDialogUtilitiesFindRegistersThroughTheRunControl) {
    DWORD number = 0;
    EXPECT_TRUE(GetRegisterNumber("pc", number));
    EXPECT_EQ(14u, number);
    EXPECT_TRUE(GetRegisterNumber("1A1", number));
    EXPECT_EQ(8u, number);
    EXPECT_FALSE(GetRegisterNumber("R9", number));
    char name[20] = {};
    EXPECT_TRUE(GetRegisterName(1, name));
    EXPECT_STREQ("0R1", name) << "the first register of the id";
    EXPECT_TRUE(GetRegisterName(19, name));
    EXPECT_STREQ("FLG", name);
    EXPECT_FALSE(GetRegisterName(5, name)) << "no register has the id 5";
}

} // namespace run_control_test
} // namespace
