// The target's commands typed into zorhost's command window by a script, against the simulated
// board: a break condition at address 0 on a channel device, and memory-extension commands that fail.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "platform/testing/TempRoot.h"

namespace {
namespace target_command_road_test {

struct Finished {
    int status = -1;
    std::string out;
};

// zorhost on a session file that selects `device` of `group` without the Emulator Setting sheet,
// with the further settings `more`, running `script`.
Finished Zorhost(const std::string& group, const std::string& device, const std::string& more,
                 const std::string& script) {
    const std::string folder = platform::testing::MakeTempDir("commands");
    platform::testing::WriteFile(folder + "/Debug.ini", "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + device +
                                                            "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n" +
                                                            more);
    platform::testing::WriteFile(folder + "/commands.zs", "board " + group + " " + device + "\nconnect\n" + script);
    Finished run;
    // A root of its own: what an earlier run kept (its breakpoints, its session) is not this run's.
    using platform::testing::ShellWord;
    run.out = platform::testing::RunCommand("ZOR_ROOT=" + ShellWord(folder + "/root") + " " +
                                                ShellWord(platform::testing::BinDir() + "/zorhost") + " --session " +
                                                ShellWord(folder + "/Debug.ini") + " --script " +
                                                ShellWord(folder + "/commands.zs"),
                                            run.status);
    return run;
}

// What zorhost said to the n-th script line that is `line` (0 for the first): the text up to the
// next line.
std::string AnswerTo(const std::string& out, const std::string& line, int n = 0) {
    std::istringstream lines(out);
    std::string answer;
    bool inside = false;
    for (std::string text; std::getline(lines, text);) {
        if (text.rfind("> ", 0) == 0) {
            if (inside) return answer;
            inside = text.substr(2) == line && n-- == 0;
        } else if (inside) {
            answer += text + "\n";
        }
    }
    return inside ? answer : "(no line " + line + ")";
}

// Address 0 is an I/O register, where no instruction is fetched: no condition is taken there. One
// in the program flash is taken once: a second channel does not take it too.
TEST(TargetCommandRoad, ABreakConditionIsTakenOnceOnAChannelDevice) {
    const Finished run = Zorhost("B1X-100", "B1X-104", "",
                                 "fails cmd bcs address 0\n"
                                 "cmd bcs address 4000\n"
                                 "cmd bcd\n"
                                 "cmd bcs address 4000\n");
    EXPECT_NE(std::string::npos, AnswerTo(run.out, "fails cmd bcs address 0").find("I/O registers")) << run.out;
    // What was set is said, as the listing says it.
    EXPECT_EQ("Channel 1: Break condition: Enable  Address=H'00004000 pcbefore\n", AnswerTo(run.out, "cmd bcs address 4000"))
        << run.out;
    // The store's two channels, and nothing that says there are none.
    EXPECT_EQ("Break condition: Enable  Address=H'00004000 pcbefore\nBreak condition: Disable None\n",
              AnswerTo(run.out, "cmd bcd"))
        << run.out;
    EXPECT_EQ(0u, AnswerTo(run.out, "cmd bcs address 4000", 1).find("Invalid address\n")) << run.out;
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("script stopped at line 6")) << run.out;
}

// A condition at an address another channel holds, enabled or not, is refused naming that channel,
// on a channel device and on an event-controller device alike.
TEST(TargetCommandRoad, AnAddressAnotherChannelHoldsNamesThatChannel) {
    for (const char* device : {"B1X-104", "B1X-108E"}) {
        SCOPED_TRACE(device);
        const Finished run = Zorhost("B1X-100", device, "",
                                     "cmd bcs channel 1 address 4000\n"
                                     "cmd bce disable channel 1\n"
                                     "fails cmd bcs channel 2 address 4000\n"
                                     "echo after\n");
        EXPECT_EQ(0, run.status) << run.out;
        EXPECT_EQ("Invalid address\nchannel 1 already holds a condition at this address\nfails: refused, as expected\n",
                  AnswerTo(run.out, "fails cmd bcs channel 2 address 4000"))
            << run.out;
    }
}

// The break-condition mode is not switched from the command window on this family: also on a
// stopped target the line is refused, and the script stops there.
TEST(TargetCommandRoad, TheBreakConditionModeIsRefusedOnAStoppedTarget) {
    const Finished run = Zorhost("B1X-100", "B1X-104", "", "cmd bcm\n");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_EQ(0u, AnswerTo(run.out, "cmd bcm").find("Not currently available\nscript stopped at line 3\n")) << run.out;
}

// A four-channel device: each of its four channels is switched and cleared by its own number and by
// its address.
TEST(TargetCommandRoad, EachChannelOfAFourChannelDeviceIsReachedByItsNumber) {
    const Finished run = Zorhost("B1X-300", "B1X-304", "",
                                 "cmd bcs address 4001\n"
                                 "cmd bcs address 4002\n"
                                 "cmd bcs channel 4 address 4004\n"
                                 "cmd bce disable channel 4\n"
                                 "cmd bcd\n"
                                 "cmd bcc address 4004\n"
                                 "cmd bcc channel 3\n"
                                 "cmd bcd\n"
                                 "echo end\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("Break condition: Enable  Address=H'00004001 pcbefore\nBreak condition: Enable  Address=H'00004002 "
              "pcbefore\nBreak condition: Disable None\nBreak condition: Disable Address=H'00004004 pcbefore\n",
              AnswerTo(run.out, "cmd bcd"))
        << run.out;
    EXPECT_EQ("Break condition: Enable  Address=H'00004001 pcbefore\nBreak condition: Enable  Address=H'00004002 "
              "pcbefore\nBreak condition: Disable None\nBreak condition: Disable None\n",
              AnswerTo(run.out, "cmd bcd", 1))
        << run.out;
}

// The memory-space expansion mode is on through the session file. A memory-extension command whose
// request fails (here where the device has no memory, refused before it goes out), or whose range
// ends below its start, fails: the script stops there.
TEST(TargetCommandRoad, AMemoryExtensionCommandThatFailsStopsTheScript) {
    const std::string session = "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n";
    const Finished outside = Zorhost("B1X__L", "B1X-L64", session,
                                     "cmd mfe 3 1 FFFFF0 FFFFFF 55\n"
                                     "cmd mde 3 1 FFFFF0 10\n");
    EXPECT_EQ(1, outside.status) << outside.out;
    EXPECT_NE(std::string::npos, AnswerTo(outside.out, "cmd mfe 3 1 FFFFF0 FFFFFF 55")
                                     .find("0x00FFFFF0-0x00FFFFFF is outside the device's memory (its addresses end at "
                                           "0x00EFFFFF)"))
        << outside.out;
    EXPECT_NE(std::string::npos, outside.out.find("script stopped at line 3")) << outside.out;

    const Finished reversed = Zorhost("B1X__L", "B1X-L64", session,
                                      "cmd mce 3 1 0x200 0x100 0x300\n"
                                      "memory 0x40000 1\n");
    EXPECT_EQ(1, reversed.status) << reversed.out;
    EXPECT_EQ(0u, AnswerTo(reversed.out, "cmd mce 3 1 0x200 0x100 0x300").find("Parameter '<end>' is invalid\n"))
        << reversed.out;
    EXPECT_NE(std::string::npos, reversed.out.find("script stopped at line 3")) << reversed.out;
}

// The search looks for one unit of its mode, the fill writes one: a value either refuses is named under
// the system's text by the target, with why and the mode that holds it; the script stops there.
TEST(TargetCommandRoad, ASearchValueTooLongForItsModeNamesTheModeThatHoldsIt) {
    const std::string session = "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n";
    const struct {
        const char* line;
        const char* explained;
    } cases[] = {
        {"cmd mie 0 0 0 0xffff 5A5A", "5A5A is a value of 2 bytes, more than one byte unit: it needs the mode word\n"},
        {"cmd memory_find_ext 0 0 0 0xffff 123456 w",
         "123456 is a value of 3 bytes, more than one word unit: it needs the mode long\n"},
        // Wider than any whole-number unit: no mode is named that would refuse it again.
        {"cmd mie 0 0 0 0xffff 123456789A l",
         "123456789A is a value of 5 bytes, more than one long unit and more than the widest whole-number unit, "
         "long, holds (4 bytes)\n"},
        {"cmd mie 0 0 0 0xffff 5Z", "5Z is no number (the command window reads numbers in hexadecimal)\n"},
        {"cmd mfe 3 0 10000 10003 ZZ", "ZZ is no number (the command window reads numbers in hexadecimal)\n"},
    };
    for (const auto& c : cases) {
        const Finished run = Zorhost("B1X__L", "B1X-L64", session, std::string(c.line) + "\n");
        EXPECT_EQ(1, run.status) << run.out;
        const char* parameter = std::string(c.line).find("mfe") != std::string::npos ? "<data>" : "<string>";
        const std::string said = "Parameter '" + std::string(parameter) + "' is invalid\n" + std::string(c.explained) +
                                 "script stopped at line 3\n";
        EXPECT_EQ(0u, AnswerTo(run.out, c.line).find(said)) << run.out;
    }
    // A value the mode holds is searched for, and nothing is explained.
    const Finished found = Zorhost("B1X__L", "B1X-L64", session, "cmd mie 0 0 0 0xffff 5A5A word\n");
    EXPECT_EQ(std::string::npos, found.out.find("5A5A is a value")) << found.out;
    EXPECT_EQ(std::string::npos, found.out.find("Parameter '<string>'")) << found.out;
}

// A line the command window cannot read as written (a wrong or missing keyword, a word where a
// number stands, a parameter missing or left over) asked for nothing: under fails it fails, as the
// console's own commands do. A number the command reads but cannot take, or a value of the syntax
// that the device lacks, is the command's refusal, which fails expects; so is what the device or the
// target's state refuses, once the line's words are read. On channel devices and event-controller
// devices, each in one console session.
class TargetCommandWords : public hosttest::ConsoleOnBoard {};

TEST_F(TargetCommandWords, FailsTellsALineTheWindowCannotReadFromARefusal) {
    const struct {
        const char* device;
        std::vector<std::pair<const char*, bool>> lines; // the line, and whether it is refused (else misread)
    } devices[] = {
        {"B1X-104",
         {{"cmd bcs 10000", false},
          {"cmd bcs address ZZZZ", false},
          {"cmd bcs", false},
          {"cmd bcd 1", false},
          {"cmd bce maybe", false},
          {"cmd bcs address 100000000", true},
          {"cmd bcs channel 9 address 4000", true},
          // A misspelled or left-over word is the line's, also where the device or the target's
          // state would refuse what was asked.
          {"cmd bcs address 4000 acess", false},
          {"cmd bcs address 4000 access dta 5", false},
          {"cmd bcs address 4000 access m4", false},
          {"cmd bcs address 4000 junk", false},
          {"cmd be 4000 maybe", false},
          {"cmd bcm maybe", false},
          {"cmd bcm user", true}}},
        {"B1X-102", {{"cmd bcs channel 3 address 4000", true}, {"cmd bcs channel 3 address 4000 junk", false}}},
        {"B1X-108E",
         {{"cmd bcs 10000", false},
          {"cmd bcs address ZZZZ", false},
          {"cmd bcs address", false},
          {"cmd bcd 1", false},
          {"cmd evs eva address 87F acess byte w", false},
          {"cmd bcs address 100000000", true},
          {"cmd bcs channel 9 address 4000", true}}},
        {"B1X-106M",
         {{"cmd evs evb address 2000 access word rw", true}, {"cmd evs evb address 2000 access word rx", false}}},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.device);
        Plug(d.device, "words", 1);
        Line("connect");
        for (const auto& [line, refused] : d.lines) {
            session->out.str("");
            const host::Outcome outcome = session->console.RunLine("fails " + std::string(line));
            const std::string said = session->out.str();
            EXPECT_EQ(refused ? host::Outcome::Done : host::Outcome::Failed, outcome) << line << "\n" << said;
            EXPECT_NE(std::string::npos, said.find(refused ? "fails: refused, as expected\n"
                                                           : "fails: the line is not a command as written, so "
                                                             "nothing was tried\n"))
                << line << "\n" << said;
        }
        Unplug();
    }
}

// The same through zorhost's script: a line not read as written stops the script, a refusal does
// not; and the commands of the memory-space expansion.
TEST(TargetCommandRoad, FailsTellsALineTheWindowCannotReadFromARefusal) {
    const std::string expansion = "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n";
    const struct {
        const char* device;
        const char* line;
        bool refused; // else not read as written
    } cases[] = {
        {"B1X-104", "cmd bcs address 4000 acess", false},
        {"B1X-104", "cmd bcs channel 9 address 4000", true},
        {"B1X-L64", "cmd mde 3 1 ZZ 10", false},
        {"B1X-L64", "cmd mfe 3 1 0 10", false},
        {"B1X-L64", "cmd mce 3 1 0x200 0x300 0x400 0x500", false},
        {"B1X-L64", "cmd mfe 3 1 FFFFF0 FFFFFF 55", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string device = c.device;
        const Finished run = device == "B1X-L64" ? Zorhost("B1X__L", device, expansion, "fails " + std::string(c.line) + "\necho after\n")
                                                 : Zorhost("B1X-100", device, "", "fails " + std::string(c.line) + "\necho after\n");
        const std::string answer = AnswerTo(run.out, "fails " + std::string(c.line));
        if (c.refused) {
            EXPECT_EQ(0, run.status) << run.out;
            EXPECT_NE(std::string::npos, answer.find("fails: refused, as expected\n")) << run.out;
        } else {
            EXPECT_EQ(1, run.status) << run.out;
            EXPECT_NE(std::string::npos, answer.find("fails: the line is not a command as written, so nothing was tried\n"))
                << run.out;
        }
    }
}

} // namespace target_command_road_test
} // namespace
