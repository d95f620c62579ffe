// The selection dialogs, acted on by the scripted UI driver.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "driver/comms/CommsInterface.h"
#include "driver/comms/CommsResources.h"
#include "driver/comms/SerialCommsDevice.h"
#include "driver/comms/tests/CommsTestSupport.h"
#include "platform/afx/Controls.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/SerialPort.h"
#include "platform/win/Sync.h"
#include "sim/GenericDevice.h"

using commstest::Bstr;
using commstest::Take;
using platform::DialogActor;

namespace {

// Sends the message straight to the control and hands back its answer, for state read by window
// message. The last parameter is fixed at 0, so it suits only messages that need no text or
// pointer there.
LRESULT Ask(const DialogActor& act, int id, UINT message, WPARAM w = 0) {
    return SendMessageA(act.Find(id), message, w, 0);
}

// Each test registers its OnDialog script before it calls ConfigurationDialog, since that call
// runs the dialogs and returns only with their result. Dialogs and message boxes are recorded in
// ui, so counts such as Dialogs().size() cover the whole test.
class CommsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the reset, so that the device list starts empty: the tests count devices
        // exactly and expect 0 when nothing is attached.
        setenv("ZOR_USB", "none", 1);
        platform::usb::ResetDevices();
    }
    void TearDown() override {
        platform::usb::ResetDevices();
        platform::ResetSerialPorts();
        unsetenv("ZOR_USB");
        // A mismatch inside a script surfaces here for each test. The streamed front() is
        // evaluated only when the check fails, so it is not called on an empty list.
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    }
    // The serial doubles as the instance id, and 0x0400 is the product that the filter PID_0400
    // matches. A failed ASSERT_TRUE leaves only this helper, and the test goes on.
    void Attach(int instance, const std::string& serial) {
        auto d = std::make_shared<sim::GenericDevice>(0x0400, serial);
        ASSERT_TRUE(platform::usb::AttachDevice(instance, d, serial));
    }
    std::string Settings() {
        BSTR b = nullptr;
        comms.GetSettings(&b);
        return Take(b);
    }

    platform::ScriptedUiDriver ui;
    CommsInterface comms;
};

// No interface is chosen in a fresh CommsInterface, so one ConfigurationDialog call asks for the
// type and then for the device. OK in the first dialog leads to the second, and the settings then
// carry the chosen entry's name and AB12 as BUSID.
TEST_F(CommsDialogs, InterfaceTypeThenUsbDevice) {
    Attach(2, "AB12");
    ui.OnDialog(IDD_SELECT_INTERFACE_TYPE, [](DialogActor& act) {
        EXPECT_EQ(Ask(act, IDC_INTERFACE_USB, BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(GetFocus(), act.Find(IDC_INTERFACE_USB)); // each dialog opens on its first control
        act.Click(IDOK); // no button pressed: 0, taken as USB
    });
    ui.OnDialog(IDD_SELECT_USB_DEVICE, [](DialogActor& act) {
        EXPECT_EQ(act.Text(IDC_USB_DEVICE_COUNT), "1 USB device located");
        EXPECT_EQ(GetFocus(), act.Find(IDC_USB_DEVICE_LIST));
        EXPECT_TRUE(act.Enabled(IDOK));
        EXPECT_FALSE(act.Visible(IDC_USB_REFRESH)); // the timer refreshes the list
        // The single entry is already selected, so OK takes it without a pick.
        EXPECT_EQ(Ask(act, IDC_USB_DEVICE_LIST, LB_GETCURSEL), 0);
        act.Click(IDOK);
    });
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_OK);
    EXPECT_EQ(Settings(), "<INTERFACE|USB><PRODUCT|Generic Device><BUSID|AB12><SUPPRESS_USB_CONFIG_DIALOG|OFF>");
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0].caption, "Select Interface Type");
    EXPECT_EQ(ui.Dialogs()[1].caption, "Select USB Device");

    // Closed from the title bar: nothing chosen.
    comms.SetSettings(Bstr("<INTERFACE|NONE>"));
    // The interface went back to NONE first: with USB set, the call goes directly to the device
    // dialog and this script would not run.
    ui.OnDialog(IDD_SELECT_INTERFACE_TYPE, [](DialogActor& act) { act.Close(); });
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_FALSE);
    EXPECT_EQ(Settings(), "<INTERFACE|NONE>");
}

TEST_F(CommsDialogs, UsbListFollowsUnplugOnTheTimer) {
    platform::ScopedFakeClock clock;
    ASSERT_EQ(comms.SetSettings(Bstr("<INTERFACE|USB>")), S_OK);
    // With nothing attached the dialog still opens, but OK is disabled and cancelling is the way
    // out; the call then answers S_FALSE.
    ui.OnDialog(IDD_SELECT_USB_DEVICE, [](DialogActor& act) {
        EXPECT_EQ(act.Text(IDC_USB_DEVICE_COUNT), "0 USB devices located");
        EXPECT_FALSE(act.Enabled(IDOK));
        act.Click(IDCANCEL);
    });
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_FALSE);

    Attach(2, "AB12");
    Attach(3, "CD34");
    ui.OnDialog(IDD_SELECT_USB_DEVICE, [](DialogActor& act) {
        EXPECT_EQ(act.Text(IDC_USB_DEVICE_COUNT), "2 USB devices located");
        // Index 1 is CD34, the device removed next. The wait pumps messages because the list
        // changes on a timer and not inside RemoveDevice. When the count falls from 2 to 1, index
        // 1 is gone and the selection moves to 0, which is AB12.
        act.PickIndex(IDC_USB_DEVICE_LIST, 1);
        platform::usb::RemoveDevice(3);
        EXPECT_TRUE(act.PumpUntil([&] { return Ask(act, IDC_USB_DEVICE_LIST, LB_GETCOUNT) == 1; }, 10000));
        EXPECT_EQ(act.Text(IDC_USB_DEVICE_COUNT), "1 USB device located");
        EXPECT_EQ(Ask(act, IDC_USB_DEVICE_LIST, LB_GETCURSEL), 0); // the new last entry
        act.Click(IDOK);
    });
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_OK);
    EXPECT_NE(Settings().find("<BUSID|AB12>"), std::string::npos);
}

// PID_0400 matches the attached product. With suppression ON, exactly one match answers S_OK
// without a dialog; the second device makes two matches, and the dialog comes up in spite of the
// setting.
TEST_F(CommsDialogs, SuppressedDialogWithOneFilteredDevice) {
    Attach(2, "AB12");
    ASSERT_EQ(comms.SetSettings(Bstr("<INTERFACE|USB><PRODUCT|PID_0400><SUPPRESS_USB_CONFIG_DIALOG|ON>")), S_OK);
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_OK);
    EXPECT_TRUE(ui.Dialogs().empty());
    Attach(3, "CD34"); // two found: the user chooses after all
    ui.OnDialog(IDD_SELECT_USB_DEVICE, [](DialogActor& act) { act.Click(IDCANCEL); });
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_FALSE);
    EXPECT_EQ(ui.Dialogs().size(), 1u);
}

TEST_F(CommsDialogs, ASecondListDialogIsRefused) {
    std::atomic<bool> held{false}, release{false};
    // The mutex has to be held by another thread: a Win32 mutex lets its owning thread acquire it
    // again, so holding it here would not block the dialog.
    std::thread other([&] {
        HANDLE m = CreateMutexA(nullptr, TRUE, "Listbox Access Mutex");
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(m);
        CloseHandle(m);
    });
    // Without this wait the dialog could take the mutex before the other thread does.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    comms.SetSettings(Bstr("<INTERFACE|USB>"));
    // No dialog script is registered, because the refusal comes as a message box in place of the
    // list.
    EXPECT_EQ(comms.ConfigurationDialog(nullptr), S_FALSE);
    // Must come before the join, as the other thread loops until it sees the flag.
    release = true;
    other.join();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Another application is scanning for devices.\n");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
}

// Drives the serial device directly, without CommsInterface. Property 0 is the port name and
// property 1 the baud rate, both as text. Two pseudo-terminals serve as COM3 and COM4, and the
// second is configured as a modem to show that the list leaves it out.
TEST_F(CommsDialogs, SerialDialogRatesAndPorts) {
    int master3, slave3, master4, slave4;
    ASSERT_EQ(openpty(&master3, &slave3, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(openpty(&master4, &slave4, nullptr, nullptr, nullptr), 0);
    platform::ConfigureSerialPort(3, ttyname(slave3));
    platform::ConfigureSerialPort(4, ttyname(slave4), PST_MODEM);
    CSerialCommsDevice serial;
    serial.SetProperty(0, "COM3");
    serial.SetProperty(1, "14400");
    ui.OnDialog(IDD_SELECT_COM_PORT, [](DialogActor& act) {
        EXPECT_EQ(act.Text(IDC_BAUD_RATE), "14400");
        EXPECT_EQ(GetFocus(), act.Find(IDC_COM_PORT_LIST));
        EXPECT_EQ(Ask(act, IDC_COM_PORT_LIST, LB_GETCOUNT), 1); // the modem is not listed
        EXPECT_EQ(Ask(act, IDC_COM_PORT_LIST, LB_GETCURSEL), 0);
        act.Pick(IDC_BAUD_RATE, "115200");
        act.Click(IDOK);
    });
    ASSERT_TRUE(serial.ConfigurationDialog(nullptr));
    std::string text;
    serial.GetProperty(1, text);
    EXPECT_EQ(text, "115200");

    // 1000 is not among the listed rates, so the combo box has no selection. OK must then keep the
    // old rate and not store an empty or default one.
    serial.SetProperty(1, "1000");
    ui.OnDialog(IDD_SELECT_COM_PORT, [](DialogActor& act) {
        EXPECT_EQ(Ask(act, IDC_BAUD_RATE, CB_GETCURSEL), CB_ERR);
        act.Click(IDOK);
    });
    ASSERT_TRUE(serial.ConfigurationDialog(nullptr));
    serial.GetProperty(1, text);
    EXPECT_EQ(text, "1000");
    serial.GetProperty(0, text);
    EXPECT_EQ(text, "COM3");

    ui.OnDialog(IDD_SELECT_COM_PORT, [](DialogActor& act) { act.Click(IDCANCEL); });
    EXPECT_FALSE(serial.ConfigurationDialog(nullptr));
    for (int fd : {master3, slave3, master4, slave4})
        close(fd);
}

} // namespace
