// What the connection asks and tells the user against the simulated board: the driver choice when
// the one driver lists more than one emulator, and the keep-flash boot's ID code failure.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/LinkMessageBox.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "sim/SimulatedBoard.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/DriverDetailsDlg.h"
#include "target/link/IdCodeDlg.h"
#include "target/link/UleDriverDll.h"
#include "target/link/DriverList.h"
#include "target/settings/EmulatorSettings.h"

namespace {

class ConnectionQuestionsTest : public targettest::TargetTest {
protected:
    // The connection's time limits pass on the board's own clock (see ConnectionTest).
    void SetUp() override {
        TargetTest::SetUp();
        boardTime.emplace(GetTickCount64());
        Plug();
    }
    // A fresh emulator on a fresh board, as the one USB device.
    void Plug() {
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf", "B1X-104");
    }
    void TearDown() override {
        TheEmulatorTarget()->Exit();
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        boardTime.reset();
        TargetTest::TearDown();
    }
    void Session(int mode, const std::string& more = "") {
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=" + std::to_string(mode) +
                     "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n" + more);
    }
    // Initialize with the Connecting dialog left to its worker; the texts of the component's own
    // message boxes are collected beside those of the plain boxes.
    // `asked` queues the scripts of the dialogs the connection shows before its messages.
    HRESULT Initialize(const std::function<void()>& asked) {
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
        asked();
        for (int i = 0; i < 3; ++i)
            ui.OnDialog(CLinkMessageBox::IDD, [this](platform::DialogActor& box) {
                shown.push_back(box.Text(1285));
                box.Click(IDOK);
            });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = TheEmulatorTarget()->Initialize(name);
        SysFreeString(name);
        for (const auto& box : ui.Boxes())
            shown.push_back(box.text);
        return hr;
    }
    bool Shown(const std::string& text) const { return std::find(shown.begin(), shown.end(), text) != shown.end(); }
    // A second emulator on the one driver: connecting asks which one, and the user cancels.
    void ExpectAChoiceBetweenTwoEmulators() {
        ASSERT_TRUE(platform::usb::AttachDevice(
            1, std::make_shared<sim::EmulatorDevice>(sim::kProductFirst, "TX0002"), "TX0002"));
        bool chose = false;
        EXPECT_EQ(E_FAIL, Initialize([&] {
            ui.OnDialog(CDriverDetailsDlg::IDD, [&chose](platform::DialogActor& dialog) {
                chose = true;
                dialog.Click(IDCANCEL);
            });
        }));
        EXPECT_TRUE(Shown("Please choose driver.")) << ::testing::PrintToString(shown);
        EXPECT_TRUE(chose) << "the driver dialog was offered";
    }

    std::optional<platform::ScopedFakeClock> boardTime;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    std::vector<std::string> shown;
};

// No driver saved for the target and the one driver lists two emulators: the user chooses.
TEST_F(ConnectionQuestionsTest, TwoEmulatorsOfTheOneDriverAskForAChoice) {
    Session(kModeEraseFlashAndConnect);
    ExpectAChoiceBetweenTwoEmulators();
}

// The emulator the user chooses in the driver dialog is the one connected, and it is saved for the
// next connection.
TEST_F(ConnectionQuestionsTest, TheEmulatorChosenInTheDriverDialogIsSaved) {
    Session(kModeKeepFlashAndConnect);
    auto second = std::make_shared<sim::EmulatorDevice>(sim::kProductFirst, "TX0002");
    ASSERT_TRUE(platform::usb::AttachDevice(1, second, "TX0002"));
    sim::SimulatedBoard secondBoard(second, platform::testing::BinDir() + "/B1X-100.cnf", "B1X-104");
    EXPECT_EQ(S_OK, Initialize([&] {
        ui.OnDialog(CDriverDetailsDlg::IDD, [](platform::DialogActor& dialog) {
            dialog.PickIndex(CDriverDetailsDlg::IDC_DRIVER, 1).PickIndex(CDriverDetailsDlg::IDC_CHANNEL, 1).Click(IDOK);
        });
    }));
    EXPECT_TRUE(Shown("Please choose driver.")) << ::testing::PrintToString(shown);
    EXPECT_NE(std::string::npos, ReadSession().find("Corvane Communications=USB interface,1,")) << ReadSession();
    EXPECT_EQ(S_OK, TheEmulatorTarget()->Exit());
}

// The saved driver is no longer installed, so the user chooses; a chosen driver whose interface
// cannot be made ends the connection there, before any boot is tried without a driver.
TEST_F(ConnectionQuestionsTest, AChosenDriverWithoutItsInterfaceEndsTheConnection) {
    struct NoInterfaces : CDriverFactory {
        CUleDrvInterface* CreateDriver(LPCSTR) override { return nullptr; }
    };
    // The component's release deletes the factory with the driver list.
    TheDriverFactory() = new NoInterfaces;
    Session(kModeEraseFlashAndConnect, "[Target]\r\nTarnex Brindle1X=Gone driver\r\n");
    bool chose = false;
    EXPECT_EQ(E_FAIL, Initialize([&] {
        ui.OnDialog(CDriverDetailsDlg::IDD, [&chose](platform::DialogActor& dialog) {
            chose = true;
            dialog.PickIndex(CDriverDetailsDlg::IDC_DRIVER, 1).Click(IDOK);
        });
    }));
    EXPECT_TRUE(chose);
    EXPECT_EQ(std::vector<std::string>{"Please choose driver."}, shown);
}

// The one driver failing to open its interface for the connection ends it there: no driver choice is
// asked, and the emulators it may still have listed are not taken. (Selecting the driver opened it
// once before.)
TEST_F(ConnectionQuestionsTest, TheOneDriverFailingToOpenItsInterfaceEndsTheConnection) {
    struct Failing : CUleDrvInterface {
        using CUleDrvInterface::CUleDrvInterface;
        int Initialise(const char* name, char*** list) override {
            const int code = CUleDrvInterface::Initialise(name, list);
            return ++calls == 1 ? code : 1;
        }
        int calls = 0;
    };
    struct FailingDrivers : CDriverFactory {
        CUleDrvInterface* CreateDriver(LPCSTR path) override { return new Failing(path); }
    };
    // The component's release deletes the factory with the driver list.
    TheDriverFactory() = new FailingDrivers;
    Session(kModeEraseFlashAndConnect);
    EXPECT_EQ(E_FAIL, Initialize([] {}));
    EXPECT_FALSE(Shown("Please choose driver.")) << ::testing::PrintToString(shown);
}

// The keep-flash boot whose ID code the user cannot give says in full what to check.
TEST_F(ConnectionQuestionsTest, TheKeepFlashBootsIdCodeErrorAsksToConfirmTheFirmware) {
    {
        auto hold = device->Lock();
        board->Relay().SetIdCode({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    }
    Session(kModeKeepFlashAndConnect);
    EXPECT_EQ(E_FAIL, Initialize([&] {
        ui.OnDialog(CIdCodeDlg::IDD, [](platform::DialogActor& dialog) { dialog.Click(IDCANCEL); });
    }));
    EXPECT_TRUE(Shown("ID code error !\nPlease confirm whether firmware is loaded.")) << ::testing::PrintToString(shown);
}

// The driver saved by the last connection is taken again without a question, as long as it lists
// one emulator; with two the user chooses again.
TEST_F(ConnectionQuestionsTest, TheSavedDriverIsTakenAgainUnlessItListsTwoEmulators) {
    Session(kModeKeepFlashAndConnect);
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE(connection);
        if (connection) Plug();
        // A connection that asks nothing shows the Connecting dialog alone.
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        EXPECT_EQ(S_OK, TheEmulatorTarget()->Initialize(name));
        SysFreeString(name);
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
        EXPECT_EQ(S_OK, TheEmulatorTarget()->Exit());
    }
    EXPECT_NE(std::string::npos, ReadSession().find("[Target]")) << ReadSession();

    Plug();
    ExpectAChoiceBetweenTwoEmulators();
}

} // namespace
