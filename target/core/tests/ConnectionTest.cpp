// The connection against the simulated emulator: the Connecting dialog's worker chooses the built
// driver beside the component, makes the engine objects, boots the board's microcontroller in each
// emulator mode, and the target reports connected; and the roads on which the connection fails.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/Profile.h"
#include "sim/DownloadBound.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/GoCommand.h"
#include "target/core/SingleStep.h"
#include "target/link/RunCommands.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorCfg.h"
#include "target/commands/StatusPages.h"
#include "target/core/MemoryCommandSet.h"
#include "target/core/RunPause.h"
#include "target/core/tests/StandInProducts.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/IdCodeDlg.h"
#include "target/link/DriverList.h"
#include "target/core/TargetPlatform.h"

namespace {

using targettest::ComponentWith;
using targettest::kTwoBlocks;
using targettest::Log;
using targettest::LogHandler;
using targettest::LogObject;
using targettest::LogPage;

// The real target with its connection and memory server; the products that later parts of the
// component make are logging stand-ins.
class ConnectingTarget : public CEmulatorTarget {
public:
    CTargetHandler* CreateEventPointStore() override { return new LogHandler("store", log); }
    CObject* CreateBreakConditions() override { return new LogObject("conditions", log); }
    CTargetHandler* CreateCommandClients() override { return new LogHandler("commands", log); }
    CTargetHandler* CreateMemoryReadServer() override { return new LogHandler("reader", log); }
    CTargetHandler* CreateStatusTimeServer() override { return new LogHandler("timer", log); }
    CTargetStatus* CreateBreakStatusPage() override { return new LogPage("break page", m_pHost, log); }
    CTargetStatus* CreateMemoryStatusPage() override { return new LogPage("memory page", m_pHost, log); }
    CObject* CreateEventColumn() override { return new LogObject("column", log); }
    CTargetHandler* CreateTraceProvider() override { return new LogHandler("trace", log); }
    CTargetHandler* CreateStubServer() override { return new LogHandler("stub", log); }
    // Where the disconnection and the driver's shutdown fall among the releases.
    void DisconnectTarget() override {
        log.push_back("write back");
        CEmulatorTarget::DisconnectTarget();
    }
    void DeleteStubServer(CTargetHandler* p) override {
        log.push_back(TheEmulatorSession() ? "session open" : "session ended");
        CEmulatorTarget::DeleteStubServer(p);
    }
    void DeleteStatus(CTargetStatus* page) override {
        log.push_back(TheEmulatorSession() ? "session open" : "session ended");
        log.push_back(dynamic_cast<CPlatformStatusPage*>(page) ? "delete platform page" : "delete other page");
        CEmulatorTarget::DeleteStatus(page);
    }
    Log log;
};

std::string Session(int mode, const std::string& device = "B1X-104", const std::string& group = "B1X-100") {
    return "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + device + "\r\nEMUSEL=" + std::to_string(mode) +
           "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n";
}

// Every device the Emulator Setting sheet offers, as (group, device): the installed group files of
// the current description format, each with its device list.
std::vector<std::pair<std::string, std::string>> OfferedDevices() {
    std::vector<std::pair<std::string, std::string>> devices;
    for (const auto& entry : std::filesystem::directory_iterator(platform::testing::BinDir())) {
        if (entry.path().extension() != ".cnf") continue;
        const std::string path = entry.path().string();
        if (!IsFileVersionSupported(path.c_str())) continue;
        char list[1024] = {};
        GetPrivateProfileStringA(kMainSection, "CPU NAME", "", list, sizeof list, path.c_str());
        std::istringstream names(list);
        for (std::string name; names >> name;)
            devices.emplace_back(entry.path().stem().string(), name);
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

class ConnectionTest : public targettest::TargetTest {
protected:
    // The connection's time limits are the real device's; they pass on the board's own clock, which
    // stands still while any thread can run and jumps while every thread waits: the simulated board
    // answers at once, so a loaded machine cannot make it look silent, and a time-out costs no wait.
    void SetUp() override {
        TargetTest::SetUp();
        boardTime.emplace(GetTickCount64());
        Plug();
        target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    }
    void TearDown() override {
        target.Exit();
        target.CTarget::Disconnect(VARIANT_TRUE);
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        boardTime.reset();
        TargetTest::TearDown();
    }
    // A fresh emulator on a fresh board of the session's device, as the one USB device.
    void Plug(const std::string& section = "B1X-104") {
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf", section);
    }
    // The script of the Connecting dialog: the worker ends it; `cancel` presses Cancel first.
    platform::ScriptedUiDriver::Script LeaveToWorker(bool cancel = false) {
        return [this, cancel](platform::DialogActor& dialog) {
            connecting = dialog.Window();
            animation = platform::AnimationOf(dialog.Control(CDlgConnectionProgress::IDC_ANIMATION)->m_hWnd);
            cancelFocused = ::GetFocus() == dialog.Find(CDlgConnectionProgress::IDC_CANCEL);
            if (cancel) dialog.Click(CDlgConnectionProgress::IDC_CANCEL);
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
            status = dialog.Text(CDlgConnectionProgress::IDC_STATUS);
            animationAtEnd = platform::AnimationOf(dialog.Control(CDlgConnectionProgress::IDC_ANIMATION)->m_hWnd);
        };
    }
    // Connected to a fresh board of the device with the largest flash of the installed devices
    // (B1X-L40, protocol type 2) in the emulator mode.
    HRESULT ConnectLargestFlash(int mode) {
        board.reset();
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X__L.cnf", "B1X-L40");
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\nDEVICE=B1X-L40\r\nEMUSEL=" + std::to_string(mode) +
                     "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        return Initialize();
    }
    // Initialize with the Connecting dialog left to its worker; the dialog's status text is kept.
    HRESULT Initialize() {
        ui.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker());
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        HRESULT hr = target.Initialize(name);
        SysFreeString(name);
        return hr;
    }
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (size_t i = m_boxesSeen; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        m_boxesSeen = ui.Boxes().size();
        return texts;
    }
    size_t m_boxesSeen = 0;
    // The codes of the CPU resets asked of the emulator so far.
    std::vector<uint16_t> ResetRequests() {
        auto hold = device->Lock();
        return board->Registers().Observed().resetRequests;
    }
    // Initialize with the Connecting dialog left to its worker and every message answered; the
    // texts of the component's own boxes (those with the FAQ help link) and of the plain boxes.
    // `asked` queues the scripts of the dialogs the boot shows before its messages.
    struct Outcome {
        HRESULT hr = E_UNEXPECTED;
        std::vector<std::string> linked, plain, errors;
        std::vector<HWND> plainOwners;
    };
    Outcome InitializeAnswering(const std::function<void(platform::ScriptedUiDriver&)>& asked = {}) {
        platform::ScriptedUiDriver local;
        Outcome outcome;
        local.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker());
        if (asked) asked(local);
        for (int i = 0; i < 4; ++i)
            local.OnDialog(303, [&outcome](platform::DialogActor& box) {
                outcome.linked.push_back(box.Text(1285));
                box.Click(IDOK);
            });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        outcome.hr = target.Initialize(name);
        SysFreeString(name);
        for (const auto& box : local.Boxes()) {
            outcome.plain.push_back(box.text);
            outcome.plainOwners.push_back(box.owner);
        }
        outcome.errors = local.Errors();
        return outcome;
    }
    std::optional<platform::ScopedFakeClock> boardTime;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    ConnectingTarget target;
    std::string status;
    platform::AnimationState animation;      // as the Connecting dialog opened
    platform::AnimationState animationAtEnd; // as the worker ended it
    bool cancelFocused = false;              // Cancel had the keyboard as the dialog opened
    HWND connecting = nullptr;               // the Connecting dialog's window
};

TEST_F(ConnectionTest, EachEmulatorModeBootsAndConnects) {
    // The CPU resets asked of the emulator: the boot's, then (but for Program Flash) the reset of
    // a protocol type 1 target once the firmware is in.
    const struct {
        const char* device;
        int mode;
        const char* statusPart;
        std::vector<uint16_t> resets;
    } cases[] = {
        {"B1X-104", kModeEraseFlashAndConnect, " Flash memory erasing ... OK", {1, 3}},
        {"B1X-104", kModeKeepFlashAndConnect, " Flash memory reading ... \r\n Flash memory reading ... OK", {1, 3}},
        {"B1X-104", kModeProgramFlash, " Flash memory erasing ... OK", {1}},
        {"B1X-104", kModeCpuRewrite, " Flash memory erasing ... OK", {1, 3}},
        {"B1X-102", kModeEraseFlashAndConnect, " Flash memory erasing ... OK", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " mode " + std::to_string(c.mode));
        Plug(c.device);
        WriteSession(Session(c.mode, c.device));
        const size_t resetsBefore = ResetRequests().size();
        HRESULT hr = Initialize();
        const std::vector<uint16_t> resets = ResetRequests();
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(S_OK, hr) << ::testing::PrintToString(boxes) << ::testing::PrintToString(ui.Errors()) << status;
        EXPECT_TRUE(target.IsConnected());
        // The dialog plays its whole animation from the start, on and on, and a key press on the
        // opened dialog reaches its Cancel button.
        EXPECT_TRUE(animation.open && animation.playing);
        EXPECT_EQ(UINT(CDlgConnectionProgress::IDR_ANIMATION), animation.resourceId);
        EXPECT_EQ(0u, animation.from);
        EXPECT_EQ(0xFFFFu, animation.to) << "to the clip's last frame";
        EXPECT_EQ(UINT(-1), animation.repeat);
        EXPECT_TRUE(cancelFocused);
        EXPECT_TRUE(animationAtEnd.playing) << "the driver was chosen";
        EXPECT_NE(std::string::npos, status.find(c.statusPart)) << status;
        EXPECT_EQ(std::string::npos, status.find("... NG")) << status;
        EXPECT_EQ(c.resets, std::vector<uint16_t>(resets.begin() + std::ptrdiff_t(resetsBefore), resets.end()));
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
        // The only driver beside the component is chosen and saved with its interface and device,
        // and the engine objects stand.
        EXPECT_NE(std::string::npos, ReadSession().find("Corvane Communications=USB interface,0,")) << ReadSession();
        EXPECT_TRUE(TheTargetPlatform());
        EXPECT_TRUE(TheEmulatorSession());
        EXPECT_EQ(S_OK, target.Exit());
        EXPECT_FALSE(TheTargetPlatform());
        EXPECT_FALSE(TheEmulatorSession());
        EXPECT_FALSE(TheDriverList());
    }
}

// The event-controller device boots through the link's own sequences: the firmware downloaded
// through the boot loader in the connecting modes (the user's flash read into the image first only
// when it is kept), the flash erased for Program Flash; the status lines reach the Connecting
// dialog, and its Cancel button stops the boot.
TEST_F(ConnectionTest, TheEventControllerDeviceBootsInEachModeThroughTheDialog) {
    const char* reading = " Flash memory reading";
    const struct {
        int mode;
        bool cancel;
        std::vector<const char*> lines, absent;
    } cases[] = {
        {kModeEraseFlashAndConnect, false, {" Downloading firmware file", " Flash memory writing ... OK"}, {reading}},
        {kModeKeepFlashAndConnect, false, {" Flash memory reading ... OK", " Flash memory writing ... OK"}, {}},
        {kModeProgramFlash, false, {" Downloading Flash memory write program", " Flash memory erasing ... OK"}, {}},
        {kModeCpuRewrite, false, {" Downloading firmware file", " Flash memory writing ... OK"}, {reading}},
        {kModeEraseFlashAndConnect, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.cancel);
        Plug("B1X-108E");
        WriteSession(Session(c.mode, "B1X-108E"));
        ui.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker(c.cancel));
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = target.Initialize(name);
        SysFreeString(name);
        const std::vector<std::string> boxes = Boxes();
        if (c.cancel) {
            EXPECT_EQ(E_FAIL, hr);
            EXPECT_EQ(std::vector<std::string>{"Boot Canceled !"}, boxes);
            continue;
        }
        ASSERT_EQ(S_OK, hr) << ::testing::PrintToString(boxes) << status;
        EXPECT_TRUE(target.IsConnected());
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        for (const char* line : c.lines)
            EXPECT_NE(std::string::npos, status.find(line)) << line << " not in " << status;
        for (const char* line : c.absent)
            EXPECT_EQ(std::string::npos, status.find(line)) << line << " in " << status;
        EXPECT_EQ(S_OK, target.Exit());
    }
}

// An event-controller device with an E2 data flash still has its firmware downloaded through the
// boot loader in the connecting modes; only its Program Flash mode boots as the other devices do.
TEST_F(ConnectionTest, TheEventControllerDeviceWithAnE2DataFlashDownloadsItsFirmware) {
    std::string cnf = platform::testing::ReadFile(platform::testing::BinDir() + "/B1X-100.cnf");
    const size_t at = cnf.find("IO NAME=B1X108");
    ASSERT_NE(std::string::npos, at);
    cnf.insert(at, "E2FLASH INF=1 F000 F3FF\nE2FlashEccNone=1 1024\nE2FlashEcc=1 1024\n");
    const std::string folder = ComponentWith("B1X-100.cnf", cnf.c_str());
    targettest::UseComponentFolder(folder);
    Plug("B1X-108E");
    board = std::make_unique<sim::SimulatedBoard>(device, folder + "/B1X-100.cnf", "B1X-108E");
    WriteSession(Session(kModeEraseFlashAndConnect, "B1X-108E"));
    const Outcome outcome = InitializeAnswering();
    ASSERT_EQ(S_OK, outcome.hr) << ::testing::PrintToString(outcome.plain) << status;
    ASSERT_EQ(1, TheDevice().e2Present);
    EXPECT_NE(std::string::npos, status.find(" Downloading firmware file")) << status;
}

// A board of another device than the one the Emulator Setting chose, for every pair of the installed
// devices (within a group and across groups) in both connecting modes: the connection is refused as
// the emulator opens, before anything is erased or written on the board, with the boot's own message
// and one output line that names both devices; no time-out is reported after it.
TEST_F(ConnectionTest, ABoardOfAnotherDeviceIsRefusedBeforeAnythingIsWrittenAndNamesBoth) {
    const auto devices = OfferedDevices();
    std::set<std::string> groups;
    for (const auto& offered : devices)
        groups.insert(offered.first);
    ASSERT_GE(groups.size(), 3u);
    // Each board against the next device of its group (the last against the first) in both modes, and
    // against the first device of the next group, the modes taking turns. The refusal comes before the
    // mode's own boot, so each pair answers alike in both.
    std::vector<std::tuple<std::string, std::string, std::string, std::string, int>> pairs;
    int turn = 0;
    for (size_t b = 0; b < devices.size(); ++b) {
        const auto& [boardGroup, boardDevice] = devices[b];
        bool ownMet = false, otherMet = false;
        for (size_t step = 1; step < devices.size(); ++step) {
            const auto& [group, chosen] = devices[(b + step) % devices.size()];
            if (group == boardGroup && !ownMet) {
                ownMet = true;
                for (const int mode : {kModeEraseFlashAndConnect, kModeKeepFlashAndConnect})
                    pairs.emplace_back(boardGroup, boardDevice, group, chosen, mode);
            } else if (group != boardGroup && !otherMet) {
                otherMet = true;
                pairs.emplace_back(boardGroup, boardDevice, group, chosen,
                                   turn++ % 2 ? kModeKeepFlashAndConnect : kModeEraseFlashAndConnect);
            }
        }
    }
    const char* const kExternalPowerNotice =
        "Please turn off power once before reconnecting the debugger when the user system use the external power.";
    for (const auto& [boardGroup, boardDevice, group, chosen, mode] : pairs) {
        SCOPED_TRACE("board " + boardDevice + ", chosen " + chosen + ", mode " + std::to_string(mode));
        Plug();
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/" + boardGroup +
                                                                  ".cnf", boardDevice);
        // The board's flash holds a program of its own, block by block.
        const auto flash = [&](std::string* put) {
            std::string bytes;
            for (const auto& [first, last] : board->Chip().Layout().flashBlocks) {
                std::string block(size_t(last - first) + 1, '\0');
                for (size_t i = 0; put && i < block.size(); ++i)
                    block[i] = char(first + i * 7 + 1);
                if (put)
                    board->Chip().Memory().Write(first, reinterpret_cast<const uint8_t*>(block.data()), block.size());
                else
                    board->Chip().Memory().Read(first, reinterpret_cast<uint8_t*>(block.data()), block.size());
                bytes += block;
            }
            if (put) *put = bytes;
            return bytes;
        };
        std::string program;
        {
            auto hold = device->Lock();
            flash(&program);
        }
        WriteSession(Session(mode, chosen, group));
        ide.host.ClearRecord();
        const Outcome outcome = InitializeAnswering();
        EXPECT_EQ(E_FAIL, outcome.hr);
        EXPECT_EQ(std::vector<std::string>{"Boot Failed !"}, outcome.linked);
        // The only plain box is the notice a device of the second event-controller kind gives
        // whenever its session ends.
        for (const std::string& box : outcome.plain)
            EXPECT_EQ(kExternalPowerNotice, box);
        EXPECT_EQ(std::vector<std::string>{"The emulator's board holds the " + boardDevice +
                                           ", while the Emulator Setting chose the " + chosen +
                                           ": choose the board's device, or connect a board of the " +
                                           chosen + "."},
                  ide.host.Output());
        EXPECT_FALSE(target.IsConnected());
        auto hold = device->Lock();
        EXPECT_TRUE(program == flash(nullptr)) << "the board's flash was changed";
        const sim::BootRelay::State relay = board->Relay().Snapshot();
        EXPECT_TRUE(relay.erased.empty());
        EXPECT_TRUE(relay.program.empty()) << "a program was sent to the board's loader";
        EXPECT_EQ(std::string::npos, status.find("erasing")) << status;
    }
}

// Once connected, the IDE's memory requests reach the board's target and come back.
TEST_F(ConnectionTest, TheIdeReadsAndWritesTargetRamOnceConnected) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    auto* memory = static_cast<IZTMemoryServer2*>(target.GetMemory());
    ASSERT_TRUE(memory);
    const BYTE written[4] = {0x12, 0x34, 0x56, 0x78};
    ASSERT_EQ(S_OK, memory->WriteMemory(0x0500, 0x0503, 1, written));
    BYTE onTarget[4] = {};
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(0x0500, onTarget, 4);
    }
    EXPECT_EQ(0, std::memcmp(written, onTarget, 4));
    BYTE read[4] = {};
    ASSERT_EQ(S_OK, memory->ReadMemory(0x0500, 0x0503, 1, read));
    EXPECT_EQ(0, std::memcmp(written, read, 4));

    // The connection made the break processing and the run pause; the release deletes them.
    EXPECT_TRUE(TheBreakProcessor());
    EXPECT_TRUE(TheRunPause());
    EXPECT_TRUE(ThePacketNeighbours().clearStopRecords);
    EXPECT_TRUE(TheRunPauseHooks().suspend);
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_FALSE(TheBreakProcessor());
    EXPECT_FALSE(TheRunPause());
    EXPECT_FALSE(TheRunPauseHooks().suspend);
}

// The engine's breakpoints go with the connection: a new one starts without them, so that no break
// code of an earlier program stops this one where no breakpoint lists it. Nor does a run the last
// connection left half done reach the new one: a go's break at its start, a step over's temporary
// break at a return address, a held-off return frame.
TEST_F(ConnectionTest, ANewConnectionStartsWithoutTheLastOnesBreakpointsOrRun) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    TheCommandEngine()->PcBreakCommand(0, 0x4004, 0, 0);
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(S_OK, target.Exit());
    TheGoRequest().flags = kGoBreakAtStart;
    TheRunStartState().pendingByteFlag = 1;
    TheRunStartState().pendingAddress = 0x4007;
    TheStepRequest().held = true;
    TheReturnFrame() = ReturnFrame{0x600, 0x44};
    Plug();
    ASSERT_EQ(S_OK, Initialize());
    EXPECT_EQ(0, ThePcBreakTable().count);
    EXPECT_EQ(0u, TheGoRequest().flags);
    EXPECT_EQ(0, TheRunStartState().pendingByteFlag);
    EXPECT_FALSE(TheStepRequest().held);
    EXPECT_FALSE(TheReturnFrame().Saved());
}

// Each road on which the connection fails ends with its message, the target unconnected with every
// product released, and the Emulator Setting sheet asked for at the next start.
TEST_F(ConnectionTest, AFailedConnectionSaysWhyAndShowsTheSheetNextTime) {
    const char* const kTimeout = "Communication timeout error.\nPlease restart Tarnex SYSTEM";
    const struct {
        const char* road;
        std::function<void(sim::EmulatorDevice&, sim::SimulatedBoard&)> fault;
        bool cancel;
        std::vector<std::string> messages; // among those shown
        bool driverChosen = true;
        int mode = kModeEraseFlashAndConnect;
    } cases[] = {
        {"no device", [](sim::EmulatorDevice&, sim::SimulatedBoard&) { platform::usb::RemoveDevice(0); }, false,
         {"The emulator is not connected.\nPlease start the debugger after connecting the emulator."}, false},
        {"no answer", [](sim::EmulatorDevice& d, sim::SimulatedBoard&) { d.InjectFault(sim::Fault::NoReply, 0); },
         false,
         {"Boot Failed !", kTimeout}},
        {"unplugged while booting",
         [](sim::EmulatorDevice& d, sim::SimulatedBoard&) {
             d.InjectFault(sim::Fault::Removal, 1, std::chrono::milliseconds(0), 40);
         },
         false, {kTimeout}},
        {"firmware refuses the identity request",
         [](sim::EmulatorDevice& d, sim::SimulatedBoard& b) {
             auto hold = d.Lock();
             b.Firmware().ForceStatus(0x5A01, 0x5045);
         },
         false, {"Boot failed !"}},
        {"flash-write program refused, then the flash reads unanswered",
         [](sim::EmulatorDevice& d, sim::SimulatedBoard& b) {
             auto hold = d.Lock();
             b.Relay().ForceStatus(161, 1, 0xFA);
             b.Writer().DropReplies(1 << 20);
         },
         false, {"Error sending Flash memory write program", "Boot failed !", kTimeout}, true,
         kModeKeepFlashAndConnect},
        {"cancelled", [](sim::EmulatorDevice&, sim::SimulatedBoard&) {}, true, {"Boot Canceled !"}},
        {"no driver beside the component",
         [](sim::EmulatorDevice&, sim::SimulatedBoard&) {
             targettest::UseComponentFolder(ComponentWith("Wirelane.dll", nullptr));
         },
         false, {"No valid driver DLLs exist"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        targettest::UseComponentFolder(platform::testing::BinDir());
        Plug();
        WriteSession(Session(c.mode));
        platform::ScriptedUiDriver local;
        std::vector<std::string> shown;
        local.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker(c.cancel));
        // Messages with a help page come as the component's own message box.
        for (int i = 0; i < 4; ++i)
            local.OnDialog(303, [&shown](platform::DialogActor& box) {
                shown.push_back(box.Text(1285));
                box.Click(IDOK);
            });
        c.fault(*device, *board);
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        EXPECT_EQ(E_FAIL, target.Initialize(name));
        SysFreeString(name);
        for (const auto& box : local.Boxes())
            shown.push_back(box.text);
        for (const std::string& message : c.messages)
            EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), message))
                << message << " not in " << ::testing::PrintToString(shown) << status;
        EXPECT_FALSE(target.IsConnected());
        EXPECT_FALSE(target.GetConfig());
        EXPECT_FALSE(TheTargetPlatform());
        EXPECT_FALSE(TheDriverList());
        EXPECT_NE(std::string::npos, ReadSession().find("HIDE_DIALOG=0")) << ReadSession();
        // The animation stops where no driver could be chosen.
        EXPECT_EQ(c.driverChosen, animationAtEnd.playing);
    }
}

// Keep Flash: a flash that could not be read into the image fails the connection, however the CPU
// reset after it went; the image would otherwise stand for the user's flash at the next write-back.
TEST_F(ConnectionTest, AKeepFlashBootThatCannotReadTheFlashFails) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    platform::ScriptedUiDriver local;
    std::vector<std::string> shown;
    local.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker());
    for (int i = 0; i < 4; ++i)
        local.OnDialog(303, [&shown](platform::DialogActor& box) {
            shown.push_back(box.Text(1285));
            box.Click(IDOK);
        });
    {
        auto hold = device->Lock();
        board->Writer().RefusePageReads(1);
    }
    BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
    EXPECT_EQ(E_FAIL, target.Initialize(name));
    SysFreeString(name);
    EXPECT_NE(std::string::npos, status.find(" Flash memory reading ... NG")) << status;
    // Said for the read, and once more for the boot it fails.
    EXPECT_EQ((std::vector<std::string>{"Boot failed !", "Boot failed !"}), shown);
    EXPECT_FALSE(target.IsConnected());
    EXPECT_NE(std::string::npos, ReadSession().find("HIDE_DIALOG=0")) << ReadSession();
}

// The CPU reset that closes a boot is part of it: when the emulator refuses it, the boot fails
// though the flash and the firmware went in.
TEST_F(ConnectionTest, ABootWhoseClosingCpuResetIsRefusedFails) {
    const struct {
        int mode;
        const char* wentIn;
    } cases[] = {{kModeKeepFlashAndConnect, " Flash memory reading ... OK"},
                 {kModeEraseFlashAndConnect, " Flash memory erasing ... OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Plug();
        WriteSession(Session(c.mode));
        {
            auto hold = device->Lock();
            sim::EmulatorRegisters::Settings refusing;
            refusing.userPower = true; // the board's own supply, as plugged
            refusing.refusedReset = 3;
            board->Registers().Set(refusing);
        }
        const Outcome outcome = InitializeAnswering();
        EXPECT_EQ(E_FAIL, outcome.hr);
        EXPECT_NE(outcome.linked.end(), std::find(outcome.linked.begin(), outcome.linked.end(), "Boot failed !"))
            << ::testing::PrintToString(outcome.linked);
        EXPECT_NE(std::string::npos, status.find(c.wentIn)) << status;
        EXPECT_FALSE(target.IsConnected());
        EXPECT_EQ(3, ResetRequests().back());
    }
}

// A flash-write program that does not fit one block fails the boot; the next attempt reads the file
// from its start again, and fails the same way rather than sending the program's second half.
TEST_F(ConnectionTest, AFlashWriteProgramOfTwoBlocksFailsEveryAttempt) {
    targettest::UseComponentFolder(ComponentWith("WTR_K605.mot", kTwoBlocks));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Plug();
        WriteSession(Session(kModeEraseFlashAndConnect));
        platform::ScriptedUiDriver local;
        std::vector<std::string> shown;
        local.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker());
        local.OnDialog(303, [&shown](platform::DialogActor& box) {
            shown.push_back(box.Text(1285));
            box.Click(IDOK);
        });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        EXPECT_EQ(E_FAIL, target.Initialize(name));
        SysFreeString(name);
        for (const auto& box : local.Boxes())
            shown.push_back(box.text);
        EXPECT_EQ(std::vector<std::string>{"Boot failed !"}, shown) << status;
    }
}

// A device with an E2 data flash has it erased right after the mode's boot; an erase the emulator
// does not carry out ends the boot there, before the flash-write program goes out.
TEST_F(ConnectionTest, AnE2DataFlashThatCannotBeErasedFailsTheBoot) {
    std::string cnf = platform::testing::ReadFile(platform::testing::BinDir() + "/B1X-100.cnf");
    const size_t at = cnf.find("E2FLASH INF=0 0 0");
    ASSERT_NE(std::string::npos, at);
    cnf.replace(at, 17, "E2FLASH INF=1 F000 F3FF\r\nE2FlashEccNone=1024 1\r\nE2FlashEcc=1024 1");
    targettest::UseComponentFolder(ComponentWith("B1X-100.cnf", cnf.c_str()));
    Plug();
    WriteSession(Session(kModeEraseFlashAndConnect));
    platform::ScriptedUiDriver local;
    local.OnDialog(CDlgConnectionProgress::IDD, LeaveToWorker());
    for (int i = 0; i < 4; ++i)
        local.OnDialog(303, [](platform::DialogActor& box) { box.Click(IDOK); });
    BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
    EXPECT_EQ(E_FAIL, target.Initialize(name));
    SysFreeString(name);
    std::vector<std::string> shown;
    for (const auto& box : local.Boxes())
        shown.push_back(box.text);
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "Failed to erase the flash rom."))
        << ::testing::PrintToString(shown) << status;
    EXPECT_EQ(std::string::npos, status.find("Downloading Flash memory write program")) << status;
}

// A device with an E2 data flash has it erased on the board and blank in the host image; a range
// the device file gives reversed, or past the image's last address, is not written into the image,
// and the connection goes on.
TEST_F(ConnectionTest, TheE2DataFlashIsErasedAndBlankedWithinTheImageOnly) {
    for (const char* range : {"F000 F3FF", "F3FF F000", "100400 1007FF"}) {
        SCOPED_TRACE(range);
        std::string cnf = platform::testing::ReadFile(platform::testing::BinDir() + "/B1X-100.cnf");
        const size_t at = cnf.find("E2FLASH INF=0 0 0");
        ASSERT_NE(std::string::npos, at);
        cnf.replace(at, 17, std::string("E2FLASH INF=1 ") + range + "\r\nE2FlashEccNone=1 1024\r\nE2FlashEcc=1 1024");
        const std::string folder = ComponentWith("B1X-100.cnf", cnf.c_str());
        targettest::UseComponentFolder(folder);
        // The board serves the data flash of the same device file.
        Plug();
        board = std::make_unique<sim::SimulatedBoard>(device, folder + "/B1X-100.cnf", "B1X-104");
        WriteSession(Session(kModeEraseFlashAndConnect));
        const Outcome outcome = InitializeAnswering();
        EXPECT_EQ(S_OK, outcome.hr) << ::testing::PrintToString(outcome.plain) << status;
        EXPECT_NE(std::string::npos, status.find(" E2 Data Flash memory erasing ... OK")) << status;
        target.Exit();
    }
}

// Exit writes back, releases the products in their order with the driver shut down before the
// framework's own handlers, the platform status page first among them.
TEST_F(ConnectionTest, ExitWritesBackReleasesInOrderAndShutsTheDriverDown) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    ASSERT_TRUE(dynamic_cast<CPlatformStatusPage*>(target.GetStatus()));
    IUnknown* const page = target.GetStatus()->GetStatusFace();
    auto advised = [&] {
        for (const host::InterfaceRecord& c : ide.host.Clients())
            if (c.iid == IID_IZStatusClient && c.face == page && c.active) return true;
        return false;
    };
    EXPECT_TRUE(advised());
    target.log.clear();
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_EQ(Log({"write back", "exit commands", "delete commands", "exit reader", "delete reader", "exit timer",
                   "delete timer", "delete break page", "delete memory page", "exit store", "delete store",
                   "delete column", "exit stub", "session open", "delete stub", "session ended",
                   "delete platform page", "delete conditions"}),
              target.log);
    EXPECT_FALSE(target.GetStatus());
    EXPECT_FALSE(advised());
}

// Once connected, the platform page names the configuration with the driver's library, and the
// run time count of the last run.
TEST_F(ConnectionTest, ThePlatformPageNamesTheDriverAndTheLastRunsTime) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    auto* page = dynamic_cast<CPlatformStatusPage*>(target.GetStatus());
    ASSERT_TRUE(page);
    LastRunTimeMs() = 3723004;
    EXPECT_EQ("Connected to:\tTarnex Brindle1X (Corvane Communications)", std::string(page->GetRowText(0)));
    EXPECT_EQ("Run time count\t0001h002min003s004ms", std::string(page->GetRowText(4)));
    LastRunTimeMs() = 0;
}

// Leaving the target puts the clock settings of the download back (entry 1's byte last), skips
// entries of no byte or of more than four, and writes nothing into the work area around the
// firmware; in Program Flash mode, or with the target powered from the emulator, it puts nothing back.
TEST_F(ConnectionTest, ExitRestoresTheClockSettingsOnly) {
    auto writes = [this] {
        std::vector<DWORD> addresses;
        auto hold = device->Lock();
        for (const auto& command : board->Firmware().Commands())
            if (command.code == 0x5A12) addresses.push_back(command.address);
        return addresses;
    };
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    {
        auto hold = device->Lock();
        board->Firmware().ClearLog();
        const BYTE before[2] = {0x11, 0x5A};
        board->Chip().Memory().Write(0x0006, before, 2);
    }
    DeviceDescription& d = TheDevice();
    ASSERT_LE(d.xinCount + 2, kMaxXinSettings);
    d.xin[d.xinCount++] = {0x0010, {1, 2, 3, 4}, 0};
    d.xin[d.xinCount++] = {0x0011, {1, 2, 3, 4}, 5};
    EXPECT_EQ(S_OK, target.Exit());
    // The clock entries, entry 0 again and entry 1's byte; then the session's release clears the
    // trace register. Nothing lands in the work area after the firmware's (0x480 to 0xBFF).
    EXPECT_EQ((std::vector<DWORD>{0x0006, 0x0007, 0x0006, 0x0007, TheDevice().regTrc}), writes());
    {
        // Entry 0 keeps the device file's value; entry 1's byte is the one read before.
        auto hold = device->Lock();
        BYTE after[2] = {};
        board->Chip().Memory().Read(0x0006, after, 2);
        EXPECT_EQ(0x08, after[0]);
        EXPECT_EQ(0x5A, after[1]);
    }

    Plug();
    WriteSession(Session(kModeProgramFlash));
    ASSERT_EQ(S_OK, Initialize());
    {
        auto hold = device->Lock();
        board->Firmware().ClearLog();
    }
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_TRUE(writes().empty());

    Plug();
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    ThePowerSupply().enable = 1;
    {
        auto hold = device->Lock();
        board->Firmware().ClearLog();
    }
    EXPECT_EQ(S_OK, target.Exit());
    const std::vector<DWORD> written = writes();
    EXPECT_EQ(written.end(), std::find(written.begin(), written.end(), 0x0006u)) << ::testing::PrintToString(written);
    ThePowerSupply().enable = 0;
}

// A clock byte that cannot be read before the put-back is not written with a made-up value: it keeps
// the device file's setting, and the output window says so.
TEST_F(ConnectionTest, ExitWritesNoClockByteItCouldNotRead) {
    WriteSession(Session(kModeKeepFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    {
        auto hold = device->Lock();
        const BYTE before[2] = {0x11, 0x5A};
        board->Chip().Memory().Write(0x0006, before, 2);
        board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('A', 'I'), 1);
    }
    EXPECT_EQ(S_OK, target.Exit());
    BYTE after[2] = {};
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(0x0006, after, 2);
    }
    EXPECT_EQ(0x08, after[0]);
    EXPECT_EQ(0x20, after[1]);
    const std::vector<std::string> output = ide.host.Output();
    EXPECT_NE(output.end(), std::find(output.begin(), output.end(),
                                      "H'000007 keeps the download's clock setting: its own value could not be read."));
}

// A program downloaded through the memory server's bracket into the largest flash of the installed
// devices (B1X-L40, in the debugging of CPU rewrite mode) is written back through the flash-write
// program at the bracket's end, and a read of it comes from the target's flash.
TEST_F(ConnectionTest, ADownloadIntoTheLargestFlashIsWrittenBackAndReadFromTheTarget) {
    ASSERT_EQ(S_OK, ConnectLargestFlash(kModeCpuRewrite)) << status;
    auto* memory = static_cast<IZTMemoryServer2*>(target.GetMemory());
    ASSERT_TRUE(memory);
    std::vector<BYTE> program(0x300);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = BYTE(i * 7 + 1);
    const DWORD start = 0x80000, end = start + DWORD(program.size()) - 1;
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
    ASSERT_EQ(S_OK, memory->WriteMemory(start, end, 1, program.data()));
    std::vector<BYTE> flash(program.size());
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(start, flash.data(), flash.size());
    }
    EXPECT_NE(program, flash) << "gathered until the download ends";
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(start, flash.data(), flash.size());
        const auto records = board->Writer().Snapshot().records;
        EXPECT_EQ(program.size() / 128,
                  size_t(std::count_if(records.begin(), records.end(), [&](uint32_t a) { return a >= start && a <= end; })));
        board->Firmware().ClearLog();
    }
    EXPECT_EQ(program, flash);
    EXPECT_TRUE(Boxes().empty());
    std::vector<BYTE> read(program.size());
    ASSERT_EQ(S_OK, memory->ReadMemory(start, end, 1, read.data()));
    EXPECT_EQ(program, read);
    auto hold = device->Lock();
    const auto commands = board->Firmware().Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(0x5A11, commands.front().code);
    EXPECT_EQ(start, commands.front().address);
}

// That download makes no exchange beyond what the protocol needs (sim/DownloadBound.h): nothing
// the download adds per run, such as a read of the flash under the emulator's vector bytes before
// they are written again, costs the wire a frame. The first download and a later one alike.
TEST_F(ConnectionTest, ADownloadMakesOnlyTheExchangesItsProtocolNeeds) {
    ASSERT_EQ(S_OK, ConnectLargestFlash(kModeCpuRewrite)) << status;
    auto* memory = static_cast<IZTMemoryServer2*>(target.GetMemory());
    ASSERT_TRUE(memory);
    std::vector<BYTE> program(8 * sim::kDownloadRecordBytes);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = BYTE(i * 13 % 255); // no record is left blank
    const DWORD start = 0x80000, end = start + DWORD(program.size()) - 1;
    device->SetBusTiming(true);
    for (const char* download : {"first", "second"}) {
        SCOPED_TRACE(download);
        const uint64_t before = device->Bus().transfersOut;
        ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
        ASSERT_EQ(S_OK, memory->WriteMemory(start, end, 1, program.data()));
        ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
        EXPECT_EQ(uint64_t(sim::DownloadExchangeBound(uint32_t(program.size()))), device->Bus().transfersOut - before);
    }
    device->SetBusTiming(false);
    std::vector<BYTE> flash(program.size());
    auto hold = device->Lock();
    board->Chip().Memory().Read(start, flash.data(), flash.size());
    EXPECT_EQ(program, flash);
}

// In Program Flash mode this protocol type 2 device has a download programmed by its boot loader
// at the bracket's end, with no flash-write program: the flash holds the program and the sum is
// shown.
TEST_F(ConnectionTest, AProgramFlashDownloadOfProtocolType2IsProgrammedByTheBootLoader) {
    ASSERT_EQ(S_OK, ConnectLargestFlash(kModeProgramFlash)) << status;
    ASSERT_EQ(2u, TheDevice().protocolType);
    auto* memory = static_cast<IZTMemoryServer2*>(target.GetMemory());
    ASSERT_TRUE(memory);
    const std::vector<BYTE> program = {0x12, 0x34, 0x56, 0x78};
    const DWORD start = 0x80000, end = start + 3;
    Boxes();
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
    ASSERT_EQ(S_OK, memory->WriteMemory(start, end, 1, program.data()));
    EXPECT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
    std::vector<BYTE> flash(program.size());
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(start, flash.data(), flash.size());
        EXPECT_TRUE(board->Writer().Snapshot().records.empty());
    }
    EXPECT_EQ(program, flash);
    const std::vector<std::string> shown = Boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(0u, shown.front().find("Flash memory writing OK.")) << ::testing::PrintToString(shown);
    // The engine's response names the programming, and its text ends there.
    const std::string response(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize),
                               AppendPosition());
    EXPECT_TRUE(response.ends_with("Flash Write")) << ::testing::PrintToString(response);
}

// Each road on which the mode's boot fails says its own message, with the FAQ help link where the
// user can look the fault up, and leaves the target unconnected. This protocol type 1 device erases
// its flash through the flash-write program, after the boot loader's part.
TEST_F(ConnectionTest, EachBootFaultSaysItsMessage) {
    using Fault = std::function<void(sim::SimulatedBoard&)>;
    const Fault eraseRefused = [](sim::SimulatedBoard& b) { b.Relay().ForceStatus(161, 1, 0xF5); };
    const Fault writerEraseRefused = [](sim::SimulatedBoard& b) { b.Writer().EraseErrors(1); };
    // A status of the boot loader that is neither an erase nor an ID code error.
    const Fault bootRefused = [](sim::SimulatedBoard& b) { b.Relay().ForceStatus(0x83, 1, 0xF5); };
    const struct {
        const char* road;
        int mode;
        Fault fault;
        const char* message;
        bool linked;
        const char* eraseLine; // null: the boot ended before any erase
    } cases[] = {
        {"erase refused", kModeEraseFlashAndConnect, eraseRefused, "Flash memory erase error !\nChange device", false,
         nullptr},
        {"erase refused in CPU rewrite mode", kModeCpuRewrite, eraseRefused,
         "Flash memory erase error !\nChange device", false, nullptr},
        {"ID code not given", kModeEraseFlashAndConnect,
         [](sim::SimulatedBoard& b) { b.Relay().SetIdCode({1, 2, 3, 4, 5, 6, 7}); }, "ID code error !", true, nullptr},
        {"erase refused by the flash-write program for Program Flash", kModeProgramFlash, writerEraseRefused,
         "Flash memory erase error !\nChange device", false, " Flash memory erasing ... NG"},
        {"erase refused by the boot loader for Program Flash", kModeProgramFlash, eraseRefused, "Boot Failed !", true,
         nullptr},
        {"firmware identity refused after keeping the flash", kModeKeepFlashAndConnect,
         [](sim::SimulatedBoard& b) { b.Firmware().ForceStatus(0x5A01, 0x5045); }, "Boot failed !", true, nullptr},
        {"ID code not given for Program Flash", kModeProgramFlash,
         [](sim::SimulatedBoard& b) { b.Relay().SetIdCode({1, 2, 3, 4, 5, 6, 7}); }, "ID code error !", false, nullptr},
        {"boot loader failing otherwise", kModeEraseFlashAndConnect, bootRefused, "Boot Failed !", true, nullptr},
        {"boot loader failing otherwise, keeping flash", kModeKeepFlashAndConnect, bootRefused, "Boot Failed !", true,
         nullptr},
        {"boot loader failing otherwise for Program Flash", kModeProgramFlash, bootRefused, "Boot Failed !", true,
         nullptr},
        {"flash-write program refused by the boot loader", kModeEraseFlashAndConnect,
         [](sim::SimulatedBoard& b) { b.Relay().ForceStatus(161, 1, 0xFA); }, "Error sending Flash memory write program",
         false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Plug();
        WriteSession(Session(c.mode));
        {
            auto hold = device->Lock();
            c.fault(*board);
        }
        const bool asksIdCode = std::string(c.message).find("ID code") != std::string::npos;
        const Outcome outcome = InitializeAnswering([asksIdCode](platform::ScriptedUiDriver& local) {
            if (asksIdCode)
                local.OnDialog(CIdCodeDlg::IDD, [](platform::DialogActor& dialog) { dialog.Click(IDCANCEL); });
        });
        EXPECT_EQ(E_FAIL, outcome.hr);
        const std::vector<std::string>& shown = c.linked ? outcome.linked : outcome.plain;
        EXPECT_EQ(c.message, shown.empty() ? "" : shown.front())
            << status << ::testing::PrintToString(outcome.plain) << ::testing::PrintToString(outcome.errors);
        if (c.eraseLine) {
            EXPECT_NE(std::string::npos, status.find(c.eraseLine)) << status;
            EXPECT_EQ(std::vector<std::string>{"Boot failed !"}, outcome.linked);
        } else {
            EXPECT_EQ(std::string::npos, status.find("Flash memory erasing")) << status;
        }
        EXPECT_FALSE(target.IsConnected());
    }
}

// A target without power whose user refuses the power prompt ends the boot as cancelled, not as
// failed: the message has no help link, and the target stays unconnected.
TEST_F(ConnectionTest, RefusingThePowerPromptCancelsTheBoot) {
    WriteSession(Session(kModeEraseFlashAndConnect));
    {
        auto hold = device->Lock();
        board->Registers().Set({.userPower = false});
    }
    const Outcome outcome =
        InitializeAnswering([](platform::ScriptedUiDriver& local) { local.AnswerBox(IDCANCEL); });
    EXPECT_EQ(E_FAIL, outcome.hr);
    ASSERT_EQ(2u, outcome.plain.size()) << ::testing::PrintToString(outcome.plain);
    EXPECT_EQ("Boot Canceled !", outcome.plain[1]);
    // Shown while the Connecting dialog is open, the messages are its own.
    ASSERT_NE(nullptr, connecting);
    EXPECT_EQ((std::vector<HWND>{connecting, connecting}), outcome.plainOwners);
    EXPECT_EQ(outcome.linked.end(), std::find(outcome.linked.begin(), outcome.linked.end(), "Boot Failed !"));
    EXPECT_FALSE(target.IsConnected());
}

// Without the flash-write program file only the connection's own attempt, which says so, gives the
// driver up; the quiet attempt of a link recovery keeps it for the session.
TEST_F(ConnectionTest, AQuietAttemptWithoutTheFlashWriteProgramKeepsTheDriver) {
    WriteSession(Session(kModeEraseFlashAndConnect));
    ASSERT_EQ(S_OK, Initialize());
    targettest::UseComponentFolder(ComponentWith("WTR_K605.mot", nullptr));
    const std::vector<std::string> before = Boxes();
    EXPECT_EQ(-1, target.SendFlashWriteProgram(false));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(TheDriverInterface());
    EXPECT_EQ(-1, target.SendFlashWriteProgram(true));
    EXPECT_EQ(std::vector<std::string>{"Can't find Flash memory write program"}, Boxes());
    EXPECT_FALSE(TheDriverInterface());
}

// The flash-write program beside the component: without it no boot goes on; one that does not fit
// one block is not sent, and Keep Flash goes on to read the user's flash all the same.
TEST_F(ConnectionTest, TheFlashWriteProgramMissingOrUnsent) {
    const struct {
        const char* road;
        int mode;
        const char* program;
        std::vector<std::string> plain, linked;
        bool readsFlash;
    } cases[] = {
        {"missing", kModeEraseFlashAndConnect, nullptr, {"Can't find Flash memory write program"}, {}, false},
        {"missing, keeping flash", kModeKeepFlashAndConnect, nullptr, {"Can't find Flash memory write program"}, {},
         false},
        {"two blocks, keeping flash", kModeKeepFlashAndConnect, kTwoBlocks, {}, {"Boot failed !"}, true},
        {"a record whose sum is wrong", kModeEraseFlashAndConnect, "S107050000010203EE\r\nS9030500F7\r\n",
         {"Error reading Flash memory write program"}, {}, false},
    };
    // Every attempt reads the program from its start: a second one does not send its second half.
    for (const auto& c : cases) {
        targettest::UseComponentFolder(ComponentWith("WTR_K605.mot", c.program));
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(std::string(c.road) + ", attempt " + std::to_string(attempt));
            Plug();
            WriteSession(Session(c.mode));
            const Outcome outcome = InitializeAnswering();
            EXPECT_EQ(c.plain, outcome.plain) << status;
            EXPECT_EQ(c.linked, outcome.linked) << status;
            EXPECT_EQ(c.readsFlash, status.find(" Flash memory reading ... ") != std::string::npos) << status;
            if (!c.readsFlash) {
                EXPECT_EQ(E_FAIL, outcome.hr);
            }
            target.Exit();
        }
    }
}

} // namespace
