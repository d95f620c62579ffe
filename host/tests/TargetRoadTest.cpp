// The target component as the IDE meets it: TarnexTessel.dll loaded from the output folder into the
// stand-in IDE, a person's answers to its dialogs given by the scripted driver, and the simulated
// emulator on the USB stand-in. The start-up with the Emulator Setting sheet, the driver's choice,
// the boot in each emulator mode, the failed starts, and target memory through the memory server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/afx/PropertySheet.h"
#include "platform/ide/Target.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"

namespace {

using Bytes = std::vector<BYTE>;

// The component's dialogs and controls, by the ids a person's script uses.
constexpr UINT kConnecting = 6005;     // the Connecting dialog
constexpr int kConnectingStatus = 6001;
constexpr UINT kDriverDetails = 221;   // the driver dialog
constexpr int kDriverList = 1003;
constexpr UINT kHelpBox = 303;         // a message with a help page
constexpr int kHelpBoxText = 1285;
constexpr int kGroup = 1003;           // the Emulator Setting sheet's mode page
constexpr int kDevice = 1222;
constexpr int kModeButton[4] = {1082, 1223, 1224, 1225};
constexpr int kHide = 101;             // "Do not show this dialog box again."

const char kTargetName[] = "Tarnex Brindle1X";
const char kNotConnected[] = "The emulator is not connected.\nPlease start the debugger after connecting the emulator.";
const char kTimeout[] = "Communication timeout error.\nPlease restart Tarnex SYSTEM";

// The deliverable, loaded once for these tests as the IDE loads it once, and unloaded after them:
// the next tests load it afresh for hosts of their own.
std::unique_ptr<host::ComponentLibrary> g_library;

host::ComponentLibrary& Component() {
    if (!g_library) {
        std::string error;
        g_library = host::ComponentLibrary::Load(platform::testing::BinDir() + "/TarnexTessel.dll", error);
        EXPECT_TRUE(g_library) << error;
    }
    return *g_library;
}

class TargetRoadTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        EXPECT_TRUE(platform::JoinAllThreads());
        g_library.reset();
    }
    void SetUp() override {
        ASSERT_EQ(S_OK, Component().LibraryRegister(&ide.registrar));
        ASSERT_EQ(S_OK, Component().Connect(ide.host));
        void* face = nullptr;
        ASSERT_EQ(S_OK, Component().QueryInterface(IID_IZTarget, &face));
        target = static_cast<IZTarget*>(face);
        NewSession();
        Plug();
    }
    void TearDown() override {
        target->Exit();
        Component().Disconnect(ide.host);
        // A connect's worker (its Connecting dialog among what it uses) works on this test's UI
        // driver and host: it ends before they do, also when the test stopped at a failed assert.
        EXPECT_TRUE(platform::JoinAllThreads());
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
    }
    // A project whose session has no settings file yet.
    void NewSession() {
        m_sessionFolder = platform::testing::MakeTempDir("session");
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(m_sessionFolder);
        ide.workspace.session = "DefaultSession";
    }
    std::string SessionFile() const { return m_sessionFolder + "/DefaultSession.ini"; }
    std::string Session() const { return platform::testing::ReadFile(SessionFile()); }
    void WriteSession(const std::string& text) { platform::testing::WriteFile(SessionFile(), text); }
    bool SessionHas(const std::string& line) const { return Session().find(line + "\r\n") != std::string::npos; }

    // A fresh emulator on a board of the device, as the one USB device.
    void Plug(const std::string& section = "B1X-104") {
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf", section);
    }

    // A person leads the Emulator Setting sheet: group, device and mode, and the "do not show" box;
    // a new session's sheet is a wizard, an existing one's has tabs.
    static platform::ScriptedUiDriver::Script Sheet(int mode, bool hide = false) {
        return [mode, hide](platform::DialogActor& d) {
            d.Pick(kGroup, "B1X-100");
            d.Pick(kDevice, "B1X-104");
            d.Click(kModeButton[mode]);
            if (hide) d.Check(kHide, 1);
            if (!d.Find(ID_WIZNEXT)) {
                d.Click(IDOK);
                return;
            }
            for (int page = 0; page < 3; ++page)
                d.Click(ID_WIZNEXT);
            d.Click(ID_WIZFINISH);
        };
    }
    // The Connecting dialog is ended by its worker; its status text is kept.
    platform::ScriptedUiDriver::Script Connecting() {
        return [this](platform::DialogActor& d) {
            d.PumpUntil([&] { return !IsWindowVisible(d.Window()); }, 50000);
            status = d.Text(kConnectingStatus);
        };
    }
    HRESULT Initialize() {
        BSTR name = platform::AnsiToBstr(kTargetName);
        const HRESULT hr = target->Initialize(name);
        SysFreeString(name);
        return hr;
    }
    // The texts of the message boxes shown from the given record on.
    static std::vector<std::string> Boxes(const platform::ScriptedUiDriver& driver, size_t from = 0) {
        std::vector<std::string> texts;
        for (size_t i = from; i < driver.Boxes().size(); ++i)
            texts.push_back(driver.Boxes()[i].text);
        return texts;
    }
    // The templates of the dialogs shown from the given record on.
    static std::vector<UINT> Dialogs(const platform::ScriptedUiDriver& driver, size_t from = 0) {
        std::vector<UINT> ids;
        for (size_t i = from; i < driver.Dialogs().size(); ++i)
            ids.push_back(driver.Dialogs()[i].templateId);
        return ids;
    }
    IZTMemoryServer4* MemoryServer() {
        IUnknown* server = ide.host.FindServer(IID_IZTMemoryServer2);
        void* face = nullptr;
        if (!server || server->QueryInterface(IID_IZTMemoryServer4, &face) != S_OK) return nullptr;
        return static_cast<IZTMemoryServer4*>(face);
    }
    Bytes TargetBytes(DWORD address, size_t n) {
        Bytes bytes(n);
        auto hold = device->Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    void SetTargetBytes(DWORD address, const Bytes& bytes) {
        auto hold = device->Lock();
        board->Chip().Memory().Write(address, bytes.data(), bytes.size());
    }
    Bytes FlashBytes(DWORD address, size_t n) {
        auto hold = device->Lock();
        return board->Writer().ReadFlash(address, n);
    }
    // A connected target of B1X-104 in the mode, its session written without the sheet.
    void ConnectHidden(int mode) {
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=" + std::to_string(mode) +
                     "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        ui.OnDialog(kConnecting, Connecting());
        ASSERT_EQ(S_OK, Initialize()) << status;
    }

    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    IZTarget* target = nullptr;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    std::string m_sessionFolder;
    std::string status;
};

// A new session: the sheet asks for the settings, the only driver is chosen, the target boots in
// the chosen mode and connects; the session then holds what the sheet and the driver's choice wrote.
TEST_F(TargetRoadTest, EachEmulatorModeConnectsAfterTheSheet) {
    const struct {
        int mode;
        const char* statusPart;
    } cases[] = {
        {0, " Flash memory erasing ... OK"},
        {1, " Flash memory reading ... OK"},
        {2, " Flash memory erasing ... OK"},
        {3, " Flash memory erasing ... OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        NewSession();
        Plug();
        const size_t shown = ui.Dialogs().size(), boxes = ui.Boxes().size();
        ui.OnDialog(Sheet(c.mode)).OnDialog(kConnecting, Connecting());
        ASSERT_EQ(S_OK, Initialize()) << status << ::testing::PrintToString(Boxes(ui, boxes));
        EXPECT_EQ(2u, Dialogs(ui, shown).size());
        EXPECT_EQ(kConnecting, Dialogs(ui, shown).back()); // the sheet, then Connecting: no driver dialog
        EXPECT_TRUE(Boxes(ui, boxes).empty()) << ::testing::PrintToString(Boxes(ui, boxes));
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        EXPECT_NE(std::string::npos, status.find(c.statusPart)) << status;
        EXPECT_TRUE(MemoryServer());
        const std::vector<std::string> written{"MCU_GROUP=B1X-100", "DEVICE=B1X-104",
                                               "EMUSEL=" + std::to_string(c.mode), "HIDE_DIALOG=0",
                                               std::string(kTargetName) + "=Corvane Communications"};
        for (const std::string& line : written)
            EXPECT_TRUE(SessionHas(line)) << line << " not in " << Session();
        EXPECT_EQ(S_OK, target->Exit());
        EXPECT_FALSE(MemoryServer());
    }
}

// With "do not show" ticked the next start goes straight to connecting, with the driver saved for
// the target; a saved driver that is not beside the component asks for the driver dialog.
TEST_F(TargetRoadTest, TheDriverIsTheOnlyOneThenTheSavedOneThenTheDialogs) {
    ui.OnDialog(Sheet(1, true)).OnDialog(kConnecting, Connecting());
    ASSERT_EQ(S_OK, Initialize()) << status;
    EXPECT_TRUE(SessionHas("HIDE_DIALOG=1")) << Session();
    EXPECT_EQ(S_OK, target->Exit());

    size_t shown = ui.Dialogs().size();
    ui.OnDialog(kConnecting, Connecting());
    ASSERT_EQ(S_OK, Initialize()) << status;
    EXPECT_EQ(std::vector<UINT>{kConnecting}, Dialogs(ui, shown));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(S_OK, target->Exit());

    std::string session = Session();
    const std::string saved = std::string(kTargetName) + "=Corvane Communications";
    session.replace(session.find(saved), saved.size(), std::string(kTargetName) + "=Gone Driver");
    WriteSession(session);
    shown = ui.Dialogs().size();
    ui.OnDialog(kConnecting, Connecting()).OnDialog(kDriverDetails, [](platform::DialogActor& d) {
        d.PickIndex(kDriverList, 1).Click(IDOK);
    });
    ASSERT_EQ(S_OK, Initialize()) << status;
    // The driver dialog comes from the connection's worker while Connecting stands: both are shown,
    // in no promised order.
    std::vector<UINT> both = Dialogs(ui, shown);
    std::sort(both.begin(), both.end());
    EXPECT_EQ((std::vector<UINT>{kDriverDetails, kConnecting}), both);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Please choose driver.", ui.Boxes()[0].text);
    EXPECT_TRUE(SessionHas(saved)) << Session();
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
}

// A saved channel the driver cannot find (a device number the board does not have, a damaged value)
// says so and offers the driver dialog; what the user chooses there is saved, and a cancelled
// dialog leaves the saved value as it was.
TEST_F(TargetRoadTest, ASavedChannelThatIsNotThereOffersTheDriverDialog) {
    ConnectHidden(1);
    EXPECT_EQ(S_OK, target->Exit());
    const std::string good = "Corvane Communications=USB interface,0,";
    ASSERT_TRUE(SessionHas(good)) << Session();
    for (const char* kept : {"USB interface,7,", "USBinterface,0,"}) {
        for (bool choose : {false, true}) {
            SCOPED_TRACE(std::string(kept) + (choose ? " chosen" : " cancelled"));
            std::string session = Session();
            const size_t at = session.find("Corvane Communications=");
            ASSERT_NE(std::string::npos, at) << session;
            const size_t end = session.find("\r\n", at);
            session.replace(at, end - at, std::string("Corvane Communications=") + kept);
            // The start before failed: the sheet stays hidden all the same.
            const size_t shown = session.find("HIDE_DIALOG=0");
            if (shown != std::string::npos) session.replace(shown, 13, "HIDE_DIALOG=1");
            WriteSession(session);
            platform::ScriptedUiDriver local;
            local.OnDialog(kConnecting, Connecting()).OnDialog(kDriverDetails, [choose](platform::DialogActor& d) {
                if (!choose) {
                    d.Close();
                    return;
                }
                d.PickIndex(kDriverList, 1).Click(IDOK);
            });
            std::vector<std::string> helped;
            if (!choose)
                local.OnDialog(kHelpBox, [&helped](platform::DialogActor& box) {
                    helped.push_back(box.Text(kHelpBoxText));
                    box.Click(IDOK);
                });
            EXPECT_EQ(choose ? S_OK : E_FAIL, Initialize()) << status << ::testing::PrintToString(helped);
            const std::vector<std::string> boxes = Boxes(local);
            ASSERT_GE(boxes.size(), 3u) << ::testing::PrintToString(boxes);
            EXPECT_EQ(kNotConnected, boxes[0]);
            EXPECT_EQ(std::string("The saved channel \"") + kept + "\" of Corvane Communications was not found.",
                      boxes[1]);
            EXPECT_EQ("Please choose driver.", boxes[2]);
            EXPECT_TRUE(SessionHas(choose ? good : std::string("Corvane Communications=") + kept)) << Session();
            EXPECT_TRUE(local.Errors().empty()) << local.Errors().front();
            target->Exit();
        }
    }
}

// A start that fails says why, leaves the target unconnected without a memory server, and asks
// for the sheet at the next start.
TEST_F(TargetRoadTest, AFailedConnectionSaysWhyAndShowsTheSheetNextTime) {
    const struct {
        const char* road;
        std::function<void(sim::EmulatorDevice&)> fault;
        std::vector<std::string> messages; // among those shown
    } cases[] = {
        {"no device", [](sim::EmulatorDevice&) { platform::usb::RemoveDevice(0); }, {kNotConnected}},
        {"no answer", [](sim::EmulatorDevice& d) { d.InjectFault(sim::Fault::NoReply, 0); }, {"Boot Failed !", kTimeout}},
        {"stops answering while booting",
         [](sim::EmulatorDevice& d) { d.InjectFault(sim::Fault::NoReply, 1000, std::chrono::milliseconds(0), 40); },
         {kTimeout}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Plug();
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=0\r\n"
                     "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        platform::ScopedFakeClock clock;
        platform::ScriptedUiDriver local;
        std::vector<std::string> shown;
        local.OnDialog(kConnecting, Connecting());
        for (int i = 0; i < 4; ++i)
            local.OnDialog(kHelpBox, [&shown](platform::DialogActor& box) {
                shown.push_back(box.Text(kHelpBoxText));
                box.Click(IDOK);
            });
        c.fault(*device);
        EXPECT_EQ(E_FAIL, Initialize());
        for (const auto& box : local.Boxes())
            shown.push_back(box.text);
        for (const std::string& message : c.messages)
            EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), message))
                << message << " not in " << ::testing::PrintToString(shown) << status;
        ASSERT_FALSE(Dialogs(local).empty());
        EXPECT_EQ(kConnecting, Dialogs(local).front()); // no sheet
        EXPECT_FALSE(MemoryServer());
        EXPECT_TRUE(SessionHas("HIDE_DIALOG=0")) << Session();
    }
}

// Once connected, the IDE reads, writes, fills, compares, copies and searches every kind of target
// memory through the memory server's three interfaces. Registers and RAM are the target's own; the
// program flash is served from the host's image and reaches the target's flash at the next flush,
// the end of a download.
TEST_F(TargetRoadTest, TheIdeWorksOnRegistersRamAndFlashThroughTheMemoryServer) {
    ConnectHidden(1);
    IZTMemoryServer4* server = MemoryServer();
    ASSERT_TRUE(server);
    const Bytes written{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const struct {
        const char* area;
        DWORD at;
        bool onTarget; // else in the flash image until the flush
        bool fills;    // the command engine fills no internal I/O: the fill fails
    } cases[] = {{"registers", 0x0300, true, false}, {"RAM", 0x0500, true, true}, {"program flash", 0x5000, false, true}};
    const Bytes flashBefore = FlashBytes(0x5000, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        const DWORD a = c.at;
        const Bytes before = c.onTarget ? TargetBytes(a, 8) : FlashBytes(a, 8);
        ASSERT_EQ(S_OK, server->WriteMemory(a, a + 7, 1, written.data()));
        Bytes read(8);
        ASSERT_EQ(S_OK, server->ReadMemory(a, a + 7, 1, read.data()));
        EXPECT_EQ(written, read);
        EXPECT_EQ(c.onTarget ? written : before, c.onTarget ? TargetBytes(a, 8) : FlashBytes(a, 8));

        const BYTE pattern = 0xA5;
        Bytes unfilled(8);
        ASSERT_EQ(S_OK, server->ReadMemory(a + 8, a + 15, 1, unfilled.data()));
        // A fill the engine refuses fails; nothing was filled.
        const HRESULT filled = server->FillMemory(a + 8, a + 15, 1, &pattern);
        EXPECT_EQ(c.fills, SUCCEEDED(filled)) << std::hex << filled;
        ASSERT_EQ(S_OK, server->ReadMemory(a + 8, a + 15, 1, read.data()));
        EXPECT_EQ(c.fills ? Bytes(8, 0xA5) : unfilled, read);

        // Copy, then compare the copy: equal; one byte changed: the unit that differs, in the IDE's
        // order, and the first range's address.
        ASSERT_EQ(S_OK, server->CopyMemory(a, a + 7, a + 16, 1, 0, 0, 0, 0));
        BYTE first[2] = {}, second[2] = {};
        DWORD at = 0;
        EXPECT_EQ(S_OK, server->CompareMemory(a, a + 7, a + 16, 2, first, second, &at));
        const BYTE changed = 0x99;
        ASSERT_EQ(S_OK, server->WriteMemory(a + 16 + 5, a + 16 + 5, 1, &changed));
        EXPECT_EQ(HRESULT(0x80042020), server->CompareMemory(a, a + 7, a + 16, 2, first, second, &at));
        EXPECT_EQ(a + 4, at);
        EXPECT_EQ((Bytes{0x66, 0x55}), Bytes(first, first + 2));
        EXPECT_EQ((Bytes{0x99, 0x55}), Bytes(second, second + 2));

        // Searches: the pattern last byte first for the masked search, in memory order for the
        // extended one; a pattern that is not there.
        const BYTE reversed[2] = {0x44, 0x33}, mask[2] = {0xFF, 0xFF}, inOrder[2] = {0x33, 0x44},
                   absent[2] = {0x12, 0x34};
        at = 0;
        EXPECT_EQ(S_OK, server->SearchMemory(a, a + 23, -1, -1, 2, reversed, mask, &at));
        EXPECT_EQ(a + 2, at);
        at = 0;
        EXPECT_EQ(S_OK, server->SearchMemoryEx(a, a + 23, -1, -1, 1, 2, inOrder, mask, &at));
        EXPECT_EQ(a + 2, at);
        EXPECT_EQ(HRESULT(0x80042021), server->SearchMemoryEx(a, a + 23, -1, -1, 1, 2, absent, mask, &at));
    }
    EXPECT_EQ(flashBefore, FlashBytes(0x5000, 24));
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(written, FlashBytes(0x5000, 8));
    EXPECT_EQ(Bytes(8, 0xA5), FlashBytes(0x5008, 8));
    Bytes copy = written;
    copy[5] = 0x99;
    EXPECT_EQ(copy, FlashBytes(0x5010, 8));
}

// The console's compare, copy and search reach the memory server of the connected target.
TEST_F(TargetRoadTest, TheConsoleComparesCopiesAndSearchesTargetMemory) {
    ConnectHidden(1);
    std::ostringstream out;
    host::Console console{ide, out};
    auto run = [&](const std::string& line, host::Outcome expected) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    };
    run("write 0x500 1 2 3 4", host::Outcome::Done);
    EXPECT_EQ("CopyMemory: 0x00000000 (No error)\n", run("copy 0x500 0x503 0x600", host::Outcome::Done));
    EXPECT_EQ((Bytes{1, 2, 3, 4}), TargetBytes(0x600, 4));
    EXPECT_EQ("CompareMemory: 0x00000000 (No error)\n", run("compare 0x500 0x503 0x600", host::Outcome::Done));
    run("write 0x602 9", host::Outcome::Done);
    EXPECT_EQ("first difference: 00000502  03, 00000602  09\n", run("compare 0x500 0x503 0x600", host::Outcome::Done));
    EXPECT_EQ("found at 00000502\n", run("search 0x500 0x603 3 4", host::Outcome::Done));
    EXPECT_EQ("found at 00000601\n", run("search 0x500 0x603 2 9", host::Outcome::Done));
    EXPECT_EQ("not found\n", run("search 0x500 0x603 7 7", host::Outcome::Done));
    // A copy of an odd number of bytes copies those bytes, byte by byte.
    run("write 0x700 9 9 9 9", host::Outcome::Done);
    run("copy 0x500 0x502 0x700", host::Outcome::Done);
    EXPECT_EQ((Bytes{1, 2, 3, 9}), TargetBytes(0x700, 4));
    EXPECT_EQ("FillMemory: 0x00000000 (No error)\n", run("fill 0x701 2 0xA5", host::Outcome::Done));
    EXPECT_EQ((Bytes{1, 0xA5, 0xA5, 9}), TargetBytes(0x700, 4));
    // A fill the target refuses says why.
    EXPECT_EQ("FillMemory: 0x8004020B (0x00000300-0x00000301 is I/O registers, which a fill does not set (a write sets "
              "them one by one))\n",
              run("fill 0x300 2 1", host::Outcome::Failed));
    for (const char* line : {"compare 0x503 0x500 0x600", "copy 0x500 0x503", "search 0x500 0x503 0x100",
                             "copy 0x500 0x503 0xF100"})
        run(line, host::Outcome::Failed);
    // A read is refused beyond the memory service's address space, as a write is, and inside it the
    // target refuses a read where the device has no memory: both say where, with the device's one end.
    EXPECT_EQ("memory: 0x00FFFFFF-0x01000000 is outside the device's memory (its addresses end at 0x0000FFFF)\n",
              run("memory 0xFFFFFF 2", host::Outcome::Failed));
    EXPECT_NE(std::string::npos,
              run("memory 0xFFFFFF 1", host::Outcome::Failed)
                  .find(" (0x00FFFFFF is outside the device's memory (its addresses end at 0x0000FFFF))\n"));
    // Sixteen bytes a line, each line led by its address.
    run("write 0x580 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", host::Outcome::Done);
    EXPECT_EQ("00000580  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n00000590  10 11\n",
              run("memory 0x580 18", host::Outcome::Done));
}

} // namespace
