// The file in which the stand-in keeps the target's session from one run to the next: what is kept
// comes back whole, texts with tabs and line ends included, and a line that is no kept value is said
// and kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/StandIn.h"
#include "platform/testing/TempRoot.h"

namespace {

TEST(TargetSession, WhatIsKeptComesBackWhole) {
    const std::string path = platform::testing::MakeTempDir("session") + "/TargetSession.lst";
    {
        host::StandIn ide;
        ide.data.values[{129, "zorhost", "zorhost", "Debug", "{GUID}T_EVENT_BC1"}] = "1,1,0,4004,1,0,1,0,0,0";
        ide.data.values[{129, "", "", "", "{GUID}T_EVENT_EVA"}] = "0,1,2,600,12,0,ff,a\tb\\c\nd";
        ide.sessionData.texts[{"w", "p", "s"}] = "[S|MAP|\"x\"] [B|SIMIOF|1]";
        ASSERT_TRUE(ide.targetSession.Write(path));
    }
    host::StandIn ide;
    std::vector<std::string> problems;
    ASSERT_TRUE(ide.targetSession.Read(path, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(2u, ide.data.values.size());
    EXPECT_EQ("1,1,0,4004,1,0,1,0,0,0", (ide.data.values[{129, "zorhost", "zorhost", "Debug", "{GUID}T_EVENT_BC1"}]));
    EXPECT_EQ("0,1,2,600,12,0,ff,a\tb\\c\nd", (ide.data.values[{129, "", "", "", "{GUID}T_EVENT_EVA"}]));
    EXPECT_EQ("[S|MAP|\"x\"] [B|SIMIOF|1]", (ide.sessionData.texts[{"w", "p", "s"}]));
    // No file yet: an empty session, read whole.
    host::StandIn fresh;
    EXPECT_TRUE(fresh.targetSession.Read(path + ".none"));
    EXPECT_TRUE(fresh.data.values.empty());
}

// A line that is no kept value is named and sets nothing; the file is still read (the other lines
// load) and the line is written back as it stands.
TEST(TargetSession, ADamagedLineIsNamedAndKept) {
    const std::string dir = platform::testing::MakeTempDir("broken");
    const struct {
        const char* text;
        const char* problem;
        const char* kept;
    } cases[] = {
        {"value\tx\ta\tb\tc\tk\tv\n", "TargetSession.lst line 1", "value\tx\ta\tb\tc\tk\tv\n"},
        {"value\t129\ta\tb\tc\tk\n", "TargetSession.lst line 1", "value\t129\ta\tb\tc\tk\n"},
        {"line\ta\tb\tc\tbad\\q\n", "TargetSession.lst line 1", "line\ta\tb\tc\tbad\\q\n"},
        {"line\ta\tb\tc\tok\nsomething\n", "TargetSession.lst line 2", "line\ta\tb\tc\tok\nsomething\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::testing::WriteFile(dir + "/TargetSession.lst", c.text);
        host::StandIn ide;
        std::vector<std::string> problems;
        EXPECT_TRUE(ide.targetSession.Read(dir + "/TargetSession.lst", &problems));
        EXPECT_EQ(std::vector<std::string>{std::string(c.problem) + ": not a kept value; nothing is set from it, and "
                                                                   "the file keeps it as it stands"},
                  problems);
        EXPECT_TRUE(ide.data.values.empty());
        ASSERT_TRUE(ide.targetSession.Write(dir + "/TargetSession.lst"));
        EXPECT_EQ(c.kept, platform::testing::ReadFile(dir + "/TargetSession.lst"));
    }
}

} // namespace
