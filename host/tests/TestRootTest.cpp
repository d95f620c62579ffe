// The tests' own root and the words they put into a shell line: every test program works below a
// root whose name holds a blank, and a path goes into a shell line as one word, whatever it holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"

namespace {

TEST(TestRoot, TheRootHoldsABlankAndEachTextIsOneShellWordAsItStands) {
    // A test that builds a line without quoting fails on every machine, not only on a user's whose
    // folders hold blanks.
    EXPECT_NE(std::string::npos, platform::testing::TempRoot().find(' ')) << platform::testing::TempRoot();

    const std::string dir = platform::testing::MakeTempDir("shell word");
    for (const std::string& text : {std::string("plain"), std::string("two  blanks "), std::string("it's"),
                                   std::string("'quoted'"), std::string("\"$HOME\" `date` \\ ; | & * ?"),
                                   std::string("a\nnew line"), std::string()}) {
        SCOPED_TRACE(text);
        int status = -1;
        EXPECT_EQ(text + "|", platform::testing::RunCommand("printf '%s|' " + platform::testing::ShellWord(text), status));
        EXPECT_EQ(0, status);
        // A path goes to a program as the one argument it names.
        const std::string path = dir + "/" + (text.empty() ? "x" : text);
        platform::testing::WriteFile(path, "found\n");
        EXPECT_EQ("found\n", platform::testing::RunCommand("cat " + platform::testing::ShellWord(path), status));
    }
}

} // namespace
