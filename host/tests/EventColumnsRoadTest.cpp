// zorhost's column command on an event-controller device: the console connects the component in the
// output folder to a simulated board of the device, takes the program's line table, and clicks the
// "Event" column of the program's source and the "Event - ASM" column of the disassembly.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/ConsoleBoardSupport.h"

namespace {

class EventColumnsRoadTest : public hosttest::ConsoleOnBoard {
protected:
    void SetUp() override { Plug("B1X-108E", "eventcolumns", 1); }
};

TEST_F(EventColumnsRoadTest, ClicksInBothColumnsSetAndRemoveConditionsUntilNoChannelIsFree) {
    Line("connect");
    // The program's line table, as a download reads it.
    ASSERT_TRUE(session->ide.symbols.LoadLines(platform::testing::BinDir() + "/RunDemo.lines"));
    // With the line table at hand, a file or a line without code is said to be so.
    EXPECT_EQ("column: main.c is no source file of the program\n", Line("column click main.c 7", host::Outcome::Failed));
    EXPECT_EQ("column: main.c is no source file of the program\n", Line("column marks main.c 7", host::Outcome::Failed));
    EXPECT_EQ("column: line 99 of RunDemo.c holds no code\n", Line("column click RunDemo.c 99", host::Outcome::Failed));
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

    // The click that finds no free channel is refused, and the command fails.
    EXPECT_NE(std::string::npos,
              Line("column click disassembly 0x8013", host::Outcome::Failed).find("column click: 0x00000001"));
    const std::vector<std::string> output = session->ide.host.Output();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ("Too many event points.", output.back());
    EXPECT_EQ("marks: none\n", Line("column marks disassembly 0x8013"));
    Line("column visible 0");
    EXPECT_EQ(0, session->ide.marginColumns.table.Named("Event - ASM")->visible);
}

} // namespace
