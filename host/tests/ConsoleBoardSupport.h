#pragma once
// The console of zorhost over the component in the output folder, with the emulator on a simulated
// board of a device. The session hides the Emulator Setting sheet, so "connect" goes straight to the
// Connecting dialog, which is left to its worker.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "host/Console.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"

namespace hosttest {

class ConsoleOnBoard : public ::testing::Test {
protected:
    // A fresh board of the device, and a stand-in and console whose project's session selects it
    // (EMUSEL as given) in a new folder of the name; the device is one of the group's device file.
    void Plug(const std::string& section, const std::string& folderName, int emulatorSelection,
              const std::string& group = "B1X-100") {
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/" + group + ".cnf",
                                                      section);
        folder = platform::testing::MakeTempDir(folderName);
        session = std::make_unique<Session>();
        host::StandIn& ide = session->ide;
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
        ide.workspace.session = "DefaultSession";
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + section +
                                         "\r\nEMUSEL=" + std::to_string(emulatorSelection) +
                                         "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        ASSERT_TRUE(session->console.Load(platform::testing::BinDir() + "/TarnexTessel.dll")) << session->out.str();
    }
    void TearDown() override { Unplug(); }
    void Unplug() {
        // The component's threads (the Connecting dialog's worker among them) end before its
        // library is unloaded with the session.
        if (session) {
            session->console.EndSession();
            EXPECT_TRUE(platform::JoinAllThreads());
        }
        session.reset();
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
    }
    void LeaveConnectingToWorker() {
        ui.OnDialog([](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
    }
    // Runs one console line; answers what the console said.
    std::string Line(const std::string& line, host::Outcome expected = host::Outcome::Done) {
        if (line == "connect") LeaveConnectingToWorker();
        session->out.str("");
        EXPECT_EQ(expected, session->console.RunLine(line)) << line << "\n" << session->out.str();
        return session->out.str();
    }

    struct Session {
        host::StandIn ide;
        std::ostringstream out;
        host::Console console{ide, out};
    };
    platform::ScriptedUiDriver ui;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    std::string folder;
    std::unique_ptr<Session> session;
};

} // namespace hosttest
