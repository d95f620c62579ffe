// Each device family as a person types it at `zorhost --script`: break conditions that stop on
// every channel the device offers and write nowhere else, the data flash written while stopped, and
// the break conditions and events that a disconnect and a quit keep.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

// Connects to a board of the device through the Emulator Setting sheet, first as a wizard; `sheet`
// holds further lines for the sheet's first page (an emulator mode, say).
std::string Connect(const std::string& group, const std::string& shown, const std::string& device,
                    const std::string& sheet = "") {
    return "board " + group + " " + device + "\nconnect\ndialog pick 1003 " + shown + "\ndialog pick 1222 " + device +
           "\n" + sheet + "dialog next\ndialog next\ndialog next\ndialog finish\n";
}

// A loop at 0x80000 (two no-operations and a jump back) with its reset vector.
constexpr char kHighLoop[] = "S2080800000404FEFCED\r\nS2070FFFFC000008E6\r\nS804000000FB\r\n";
// The same at 0xF00000 for the 24-bit devices.
constexpr char kTopLoop[] = "S208F000000404FEFC05\r\nS207FFFFFC0000F00E\r\nS804F000000B\r\n";
// The same at 0x8000 for the B1X-102, whose reset vector shares the firmware's flash block.
constexpr char kLowLoop[] = "S10780000404FEFC76\r\nS107FFFC008000FF7E\r\nS9030000FC\r\n";
// A loop at 0xC0000 for the B1X-L28, with its vector at 0xFFFFC.
constexpr char kL28Loop[] = "S2080C00000404FEFEE7\r\nS2080FFFFC00000C00E1\r\nS8040C0000EF\r\n";
// The same with two bytes of data at 0xF000, below the firmware's area.
constexpr char kLowLoopWithData[] = "S10780000404FEFC76\r\nS105F0001234C4\r\nS107FFFC008000FF7E\r\nS9030000FC\r\n";

// The devices of protocol types 2 and 3 that had no address-match registers: the condition stops
// the program before the instruction it names, and the I/O area's first bytes stay as they were.
TEST(DeviceRowsScript, ABreakConditionStopsAndWritesNoAddressToTheIoArea) {
    const std::string dir = platform::testing::MakeTempDir("rows");
    platform::testing::WriteFile(dir + "/high.mot", kHighLoop);
    platform::testing::WriteFile(dir + "/top.mot", kTopLoop);
    const struct {
        const char* group;
        const char* shown;
        const char* device;
        const char* program;
        const char* at;
        const char* stop;
    } rows[] = {
        {"B1X__L", "B1X/L", "B1X-L64", "high.mot", "0x80001", "stopped at PC=080001"},
        {"B1X-300", "B1X-300", "B1X-316", "top.mot", "0xF00001", "stopped at PC=F00001"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device);
        int status = -1;
        const std::string out = RunScript(Connect(row.group, row.shown, row.device) + "download " + dir + "/" +
                                              row.program + "\nreset\nmemory 0 4\ncmd bcs address " + row.at +
                                              "\ngo\nwait\nstatusbar\nmemory 0 4\nquit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "wait"), row.stop)) << out;
        EXPECT_TRUE(Has(out, "+++:BREAK CONDITION 1")) << out;
        EXPECT_EQ(AnswerTo(out, "memory 0 4"), AnswerTo(out, "memory 0 4", 1)) << out;
    }
}

// A device whose run command carries two channels offers two: a third condition is refused, and
// the window lists two channels.
TEST(DeviceRowsScript, AProtocolTypeZeroDeviceOffersTheTwoChannelsItsRunCarries) {
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-100", "B1X-102") +
                                          "cmd bcs address 0x8010\n"
                                          "cmd bcs address 0x8011\n"
                                          "fails cmd bcs address 0x8012\n"
                                          "fails cmd bcs channel 3 address 0x8013\n"
                                          "breakwindow 1\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs address 0x8012"), "Too many points")) << out;
    const std::string items = AnswerTo(out, "breakwindow 1");
    EXPECT_TRUE(Has(items, " 1 enabled  0x00008011")) << out;
    EXPECT_FALSE(Has(items, " 2 ")) << out;
}

// The data flash takes a fill and a write while the program is stopped (the B1X-104's, and the
// B1X-L28's E2 data flash below its program flash); while it runs, the write is refused with its
// reason and the bytes stay.
TEST(DeviceRowsScript, TheDataFlashIsWrittenWhileStopped) {
    const std::string dir = platform::testing::MakeTempDir("data");
    platform::testing::WriteFile(dir + "/low.mot", kL28Loop);
    const struct {
        const char* device;
        std::string connect;
        std::string at;  // the data flash's first byte
        std::string gap; // the first byte past it, no memory
        const char* running;
    } cases[] = {
        {"B1X-104", std::string(kConnect) + kProgram, "0x2000", "0x3000",
         "The data flash area can not be changed while program is running."},
        {"B1X-L28 (E2 below the program flash)",
         Connect("B1X/L", "B1X/L", "B1X-L28") + "download " + dir + "/low.mot\nreset\n", "0x3000", "0x4000",
         "The E2 data flash area can not be changed while program is runnning."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string shown = "0000" + c.at.substr(2) + "  12 34 5A 5A\n";
        int status = -1;
        const std::string out = RunScript(c.connect + "fill " + c.at + " 4 0x5A\nwrite " + c.at + " 0x12 0x34\nmemory " +
                                              c.at + " 4\ngo\nfails write " + c.at + " 0x56\nhalt\nmemory " + c.at +
                                              " 4\nfails write " + c.gap + " 0x56\nquit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_EQ(shown, AnswerTo(out, "memory " + c.at + " 4")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails write " + c.at + " 0x56"), c.running)) << out;
        EXPECT_EQ(shown, AnswerTo(out, "memory " + c.at + " 4", 1)) << out;
        // The gap between the data flash and the program flash is still no memory.
        EXPECT_TRUE(Has(AnswerTo(out, "fails write " + c.gap + " 0x56"), "is outside the device's memory")) << out;
    }
}

// Break conditions and events come back after a disconnect and in the next run of zorhost, as the
// user left them, on a break-condition device and on an event-controller device: every list shows
// them as it did, enabled and disabled alike, and they stop the program where they were set.
TEST(DeviceRowsScript, ConditionsAndEventsOutliveADisconnectAndAQuit) {
    const std::string root = platform::testing::MakeTempDir("kept") + "/root";
    const std::string environment = "ZOR_STOP_WAIT_MS=3000 ZOR_ROOT=" + platform::testing::ShellWord(root) + " ";
    const char kConditions[] = "cmd bcs address 0x4004\ncmd bcs address 0x4010\ncmd bce disable channel 2\n";
    const struct {
        const char* device;
        std::string set;
        std::vector<std::string> lists;
        const char* run; // after the Keep Flash connect and a reset
        std::vector<std::string> stops;
    } rows[] = {
        {"B1X-104", kConditions, {"cmd bcd", "breakwindow 1"}, "go\nwait\n", {"stopped at PC=004004"}},
        {"B1X-108E",
         std::string(kConditions) +
             "cmd evs eva address 0x87F access byte w\ncmd evs evb address 0x4010 access byte r\ncmd eb mode eva\n",
         {"cmd bcd", "cmd evd", "cmd eb", "breakwindow 1", "breakwindow 2"},
         "cmd bce disable channel 1\ngo\nwait\ncmd eb mode none\ncmd bce enable channel 1\nreset\ngo\nwait\n",
         {"+++:EVENT BREAK", "stopped at PC=004004"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device);
        const std::string connect = Connect("B1X-100", "B1X-100", row.device);
        std::string shows;
        for (const std::string& list : row.lists)
            shows += list + "\n";
        // A download removes the enabled conditions: the program comes first, and the Keep Flash
        // connect keeps it.
        int status = -1;
        std::string out = RunScript(connect + kProgram + row.set + shows +
                                        "disconnect\nconnect\ndialog check 1223 1\ndialog ok\n" + shows + "reset\n" +
                                        row.run + shows + "quit\n",
                                    status, false, environment);
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), "Disable Address=")) << out;
        for (const std::string& list : row.lists)
            EXPECT_EQ(AnswerTo(out, list), AnswerTo(out, list, 1)) << list << "\n" << out;
        for (size_t n = 0; n < row.stops.size(); ++n)
            EXPECT_TRUE(Has(AnswerTo(out, "wait", int(n)), row.stops[n])) << out;
        const std::string first = out;
        out = RunScript(connect + shows + "quit\n", status, false, environment);
        EXPECT_EQ(0, status) << out;
        for (const std::string& list : row.lists)
            EXPECT_EQ(AnswerTo(first, list, 2), AnswerTo(out, list)) << list << "\n" << out;
    }
}

// A kept session belongs to its session and its device: a board of another device does not see it,
// and the device finds it again when it comes back. A value its own device cannot carry (written by
// hand, say) is not applied, and one line names it.
TEST(DeviceRowsScript, AKeptSessionIsTheDevicesOwn) {
    const std::string root = platform::testing::MakeTempDir("foreign") + "/root";
    const std::string environment = "ZOR_ROOT=" + platform::testing::ShellWord(root) + " ";
    const std::string on304 = Connect("B1X-300", "B1X-300", "B1X-304");
    const std::string onL64 = Connect("B1X__L", "B1X/L", "B1X-L64");
    int status = -1;
    std::string out = RunScript(on304 + "cmd bcs address 0x600 access\ncmd bcd\nquit\n", status, false, environment);
    ASSERT_EQ(0, status) << out;
    const std::string kept = AnswerTo(out, "cmd bcd");
    ASSERT_TRUE(Has(kept, "Enable ")) << out;
    out = RunScript(onL64 + "cmd bcd\nquit\n", status, false, environment);
    EXPECT_EQ(0, status) << out;
    EXPECT_FALSE(Has(AnswerTo(out, "cmd bcd"), "Enable")) << out;
    EXPECT_FALSE(Has(out, "not applied")) << out;
    out = RunScript(on304 + "cmd bcd\nquit\n", status, false, environment);
    EXPECT_EQ(kept, AnswerTo(out, "cmd bcd")) << out;

    // Written by hand for the B1X-104: an access condition with data and a direction, which only a
    // four-channel device's third channel takes, and an address just past its 20 bits.
    const std::string on104 = Connect("B1X-100", "B1X-100", "B1X-104");
    out = RunScript(on104 + "cmd bcs address 0x4004\nquit\n", status, false, environment);
    ASSERT_EQ(0, status) << out;
    const std::string file = root + "/ZOR/TargetSession.lst";
    std::string text = platform::testing::ReadFile(file);
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"T_EVENT_BC1\t", "1,1,0,4010,0,0,0,0,12,2"},
                                     {"T_EVENT_BC2\t", "1,1,0,100000,1,0"}}) {
        const size_t at = text.find("Session:B1X-104\t");
        ASSERT_NE(std::string::npos, at) << text;
        const size_t field = text.find(key, at);
        ASSERT_NE(std::string::npos, field) << text;
        const size_t from = field + key.size();
        text.replace(from, text.find('\n', from) - from, value);
    }
    platform::testing::WriteFile(file, text);
    out = RunScript(on104 + "cmd bcd\nquit\n", status, false, environment);
    EXPECT_EQ(0, status) << out;
    EXPECT_FALSE(Has(AnswerTo(out, "cmd bcd"), "Enable")) << out;
    EXPECT_EQ(1u, Count(out, "The kept session \"Session\" of B1X-104 holds what this device cannot carry; not "
                             "applied: T_EVENT_BC1 (access at 0x4010: this device's break conditions stop only "
                             "before an instruction), T_EVENT_BC2 (program fetch at 0x100000: 0x00100000 is outside "
                             "the device's memory"))
        << out;
}

// The protocol type 0 device keeps its firmware at a fixed place and programs the firmware's block
// again at a Keep Flash connect without erasing it: the program (its data below the firmware's area
// too), its reset vector and the RAM the flash-write program borrowed are there afterwards, and the
// program runs from its reset vector.
TEST(DeviceRowsScript, AProtocolTypeZeroDeviceKeepsItsProgramThroughAKeepFlashConnect) {
    const std::string dir = platform::testing::MakeTempDir("rows");
    platform::testing::WriteFile(dir + "/loop.mot", kLowLoopWithData);
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-100", "B1X-102") + "write 0x600 0x5A 0xA5\n"
                                          "download " + dir + "/loop.mot\n"
                                          "memory 0x600 2\n"
                                          "disconnect\n"
                                          "connect\n"
                                          "dialog check 1223 1\n"
                                          "dialog ok\n"
                                          "memory 0x8000 4\n"
                                          "memory 0xF000 2\n"
                                          "memory 0xFFFC 4\n"
                                          "memory 0x600 2\n"
                                          "reset\n"
                                          "break 0x8001\n"
                                          "go\n"
                                          "wait\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_FALSE(Has(out, "Memory area error")) << out;
    EXPECT_EQ("00000600  5A A5\n", AnswerTo(out, "memory 0x600 2")) << out;
    EXPECT_EQ("00008000  04 04 FE FC\n", AnswerTo(out, "memory 0x8000 4")) << out;
    EXPECT_EQ("0000F000  12 34\n", AnswerTo(out, "memory 0xF000 2")) << out;
    EXPECT_EQ("0000FFFC  00 80 00 FF\n", AnswerTo(out, "memory 0xFFFC 4")) << out;
    EXPECT_EQ("00000600  5A A5\n", AnswerTo(out, "memory 0x600 2", 1)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "reset"), "reset: PC=008000")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "wait"), "stopped at PC=008001")) << out;
}

// Program Flash on the protocol type 0 board: the flash is written and read back in half pages,
// and the sums agree.
TEST(DeviceRowsScript, AProtocolTypeZeroDeviceIsProgrammedAndReadBack) {
    const std::string dir = platform::testing::MakeTempDir("rows");
    platform::testing::WriteFile(dir + "/loop.mot", kLowLoop);
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-100", "B1X-102", "dialog check 1224 1\n") +
                                      "download " + dir + "/loop.mot\n"
                                      "memory 0x8000 4\n"
                                      "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(Has(out, "Flash memory writing OK.")) << out;
    EXPECT_FALSE(Has(out, "Checksum is wrong")) << out;
    EXPECT_EQ("00008000  04 04 FE FC\n", AnswerTo(out, "memory 0x8000 4")) << out;
}

} // namespace
