#pragma once
// A target connected through the stand-in IDE to a simulated board of one device, its session
// naming the device and hiding the Emulator Setting sheet; the board and its emulator go at the end.
#include <memory>
#include <optional>
#include <string>

#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakpointTable.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/tests/TargetTestSupport.h"

namespace targettest {

class BoardTest : public TargetTest {
protected:
    // The engine's breakpoint table is the process's: breakpoints an earlier test set would be
    // written into the program at every go of the next one.
    void SetUp() override {
        TargetTest::SetUp();
        ResetPcBreakTable();
    }
    void TearDown() override {
        TheEmulatorTarget()->Exit();
        EXPECT_TRUE(platform::JoinAllThreads(10000));
        boardTime.reset();
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        ResetPcBreakTable();
        TargetTest::TearDown();
    }
    // Plugs a board of the device (a section of an installed device description file) and connects
    // the target to it; `settings` are further session lines.
    void Connect(const std::string& group, const std::string& deviceName, const std::string& settings = "") {
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/" + group + ".cnf",
                                                      deviceName);
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + deviceName +
                     "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n" + settings);
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
        // The connect's time limits are the real device's, and the simulated board answers at
        // once but only when the process is scheduled: on the board's own clock, which stands
        // still while any thread can run, a machine under load cannot make the board look silent.
        if (!boardTime) boardTime.emplace(GetTickCount64());
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = TheEmulatorTarget()->Initialize(name);
        SysFreeString(name);
        ASSERT_EQ(S_OK, hr) << ::testing::PrintToString(ui.Errors());
    }

    // The emulator that left during an exchange is plugged in again, and the link recovered.
    void ReplugAndRecover() {
        ASSERT_TRUE(WaitAsTheIde([] { return !platform::usb::DeviceAt(0); }, 10000));
        device->ClearFaults();
        ASSERT_TRUE(platform::usb::AttachDevice(0, device, "TX0001"));
        ui.AnswerBox(IDOK); // the question before the recovery resets the target
        ASSERT_EQ(1, TheEmulatorTarget()->RecoverLink());
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    std::optional<platform::ScopedFakeClock> boardTime;
};

} // namespace targettest
