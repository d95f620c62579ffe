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
    // A fresh board of the device of the group's description file, and a stand-in and console whose
    // project's session selects it (EMUSEL as given) in a new folder of the name.
    void Plug(const std::string& section, const std::string& folderName, int emulatorSelection,
              const std::string& group = "B1X-100") {
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, GroupFile(group), section);
        folder = platform::testing::MakeTempDir(folderName);
        selection = emulatorSelection;
        SelectDevice(group, section);
        OpenSession();
    }
    // The description file of an installed group as the Emulator Setting sheet names it.
    static std::string GroupFile(std::string group) {
        for (size_t at = group.find('/'); at != std::string::npos; at = group.find('/', at + 2))
            group.replace(at, 1, "__");
        return platform::testing::BinDir() + "/" + group + ".cnf";
    }
    // The session's device, as the Emulator Setting sheet keeps it; the sheet stays hidden.
    void SelectDevice(const std::string& group, const std::string& section) {
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + section +
                                         "\r\nEMUSEL=" + std::to_string(selection) +
                                         "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    }
    // A new stand-in and console on the board in place (after a quit, say); its "board" line puts
    // the emulator on a new board of a device.
    void OpenSession() {
        session = std::make_unique<Session>();
        host::StandIn& ide = session->ide;
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
        ide.workspace.session = "DefaultSession";
        session->console.SetBoardMaker([this](const std::string& group, const std::string& section) {
            // The new board takes the emulator's link over from the one it replaces.
            board = std::make_unique<sim::SimulatedBoard>(device, GroupFile(group), section);
            return std::string();
        });
        ASSERT_TRUE(session->console.Load(platform::testing::BinDir() + "/TarnexTessel.dll")) << session->out.str();
    }
    // Ends the session (as quit does) and drops the stand-in; the board stays.
    void CloseSession() {
        if (!session) return;
        session->console.EndSession();
        EXPECT_TRUE(platform::JoinAllThreads());
        session.reset();
    }
    void TearDown() override { Unplug(); }
    void Unplug() {
        // The component's threads (the Connecting dialog's worker among them) end before its
        // library is unloaded with the session.
        CloseSession();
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
    int selection = 0;
    std::unique_ptr<Session> session;
};

} // namespace hosttest
