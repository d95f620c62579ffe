// zorhost's column command on an event-controller device: the console connects the component in the
// output folder to a simulated board of the device, takes the program's line table, and clicks the
// "Event" column of the program's source and the "Event - ASM" column of the disassembly.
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

namespace {

class EventColumnsRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf", "B1X-108E");
        folder = platform::testing::MakeTempDir("eventcolumns");
        session = std::make_unique<Session>();
        host::StandIn& ide = session->ide;
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
        ide.workspace.session = "DefaultSession";
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     "[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-108E\r\nEMUSEL=1\r\n"
                                     "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        ASSERT_TRUE(session->console.Load(platform::testing::BinDir() + "/TarnexTessel.dll")) << session->out.str();
    }
    void TearDown() override {
        if (session) {
            session->console.EndSession();
            EXPECT_TRUE(platform::JoinAllThreads());
        }
        session.reset();
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
    }
    std::string Line(const std::string& line, host::Outcome expected = host::Outcome::Done) {
        if (line == "connect")
            ui.OnDialog([](platform::DialogActor& dialog) {
                dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
            });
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

TEST_F(EventColumnsRoadTest, ClicksInBothColumnsSetAndRemoveConditionsUntilNoChannelIsFree) {
    Line("connect");
    // The program's line table, as a download reads it.
    ASSERT_TRUE(session->ide.symbols.LoadLines(platform::testing::BinDir() + "/RunDemo.lines"));
    Line("column click RunDemo.c 7");
    EXPECT_EQ("marks: enabled\n", Line("column marks RunDemo.c 7"));
    EXPECT_EQ("marks: enabled\n", Line("column marks disassembly 0x8012"));
    EXPECT_EQ("marks: none\n", Line("column marks disassembly 0x8013"));
    // The disassembly's column removes what the source's set, and both marks go.
    Line("column click disassembly 0x8012");
    EXPECT_EQ("marks: none\n", Line("column marks RunDemo.c 7"));

    // Eight channels on this device: one for each line of the program, then none is free.
    for (int line : {4, 7, 8, 9, 10, 14, 15, 19})
        Line("column click RunDemo.c " + std::to_string(line));

    EXPECT_NE(std::string::npos, Line("column click disassembly 0x8013").find("column click: 0x00000001"));
    const std::vector<std::string> output = session->ide.host.Output();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ("Too many event points.", output.back());
    EXPECT_EQ("marks: none\n", Line("column marks disassembly 0x8013"));
    Line("column visible 0");
    EXPECT_EQ(0, session->ide.marginColumns.table.Named("Event - ASM")->visible);
}

} // namespace
