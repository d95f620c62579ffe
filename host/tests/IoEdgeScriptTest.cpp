// The edge of the I/O registers and the RAM (0x3FF-0x400 on the devices whose RAM starts right above
// the registers) through `zorhost --script`: a write sets both bytes, a fill and a download are refused
// with the registers' part and why, and a refused request changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

TEST(IoEdgeScript, AFillOrDownloadOverTheRegistersEdgeIsRefusedWithWhyAndChangesNothing) {
    const std::string dir = platform::testing::MakeTempDir("io-edge");
    platform::testing::WriteFile(dir + "/edge.mot", S2(0x3FF, {0x11, 0x22}) + "S804000000FB\r\n");
    for (const char* name : {"B1X-108E", "B1X-106M"}) {
        SCOPED_TRACE(name);
        int status = -1;
        const std::string out = RunScript(
            "board B1X-100 " + std::string(name) + "\nconnect\ndialog pick 1003 B1X-100\ndialog pick 1222 " + name +
                "\ndialog next\ndialog next\ndialog next\ndialog finish\nmemory 0x3FE 4\nfails fill 0x3FF 2 0x5A\nmemory 0x3FE 4\nfails download " + dir +
                "/edge.mot\nmemory 0x3FE 4\nwrite 0x3FF 0x11 0x22\nmemory 0x3FE 4\nquit\n",
            status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails fill 0x3FF 2 0x5A"),
                        "(0x000003FF is I/O registers, which a fill does not set (a write sets them one by one))"))
            << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails download " + dir + "/edge.mot"),
                        "(0x000003FF is I/O registers, which take no download but the mode registers the download sets)"))
            << out;
        EXPECT_FALSE(Has(out, "*** 34:") || Has(out, "*** 18:")) << out;
        const std::string before = AnswerTo(out, "memory 0x3FE 4", 0);
        EXPECT_EQ(before, AnswerTo(out, "memory 0x3FE 4", 1)) << "the refused fill changed the bytes\n" << out;
        EXPECT_EQ(before, AnswerTo(out, "memory 0x3FE 4", 2)) << "the refused download changed the bytes\n" << out;
        EXPECT_EQ("000003FE  " + before.substr(10, 3) + "11 22 " + before.substr(19), AnswerTo(out, "memory 0x3FE 4", 3))
            << out;
    }
}

} // namespace
