// The target's command client on both device kinds of the simulated board: which commands the IDE's
// command window learns, in which order, with which syntax texts under both names, and that none is
// left advised after the client's exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "target/core/tests/BoardTestSupport.h"

namespace {

using Names = std::vector<std::vector<std::string>>;

// Fifteen pairs of full name and abbreviation, in the order the window must give them. They follow
// the commands of the device kind, which makes 4 + 15 = 19 or 8 + 15 = 23 in all. Lists are
// compared whole, so moving a row here breaks both registration tests.
const Names kCommon = {
    {"refresh", "rf"},
    {"device_type", "de"},
    {"go_option", "gp"},
    {"step_interrupt", "si"},
    {"breakcondition_mode", "bcm"},
    {"status", "sts"},
    {"memory_display_ext", "mde"},
    {"memory_fill_ext", "mfe"},
    {"memory_compare_ext", "mce"},
    {"memory_find_ext", "mie"},
    {"memory_move_ext", "mve"},
    {"breakpoint", "bp"},
    {"breakpoint_clear", "bc"},
    {"breakpoint_display", "bd"},
    {"breakpoint_enable", "be"},
};

// Shared by both device kinds: this form belongs to bcc, and the one below, with a mode in front,
// to bce.
const char kChannelOrAddress[] = "[<\"channel\"> <channel_number>] | [<\"address\"> <address>]";
const char kModeChannelOrAddress[] = "<mode> [<\"channel\"> <channel_number>] | [<\"address\"> <address>]";

// The syntax texts that both device kinds register alike ("none" is registered as an empty text).
const std::vector<std::pair<const char*, std::string>> kCommonSyntax = {
    {"rf", ""},
    {"de", ""},
    {"gp", "[<\"eml_mode\"> <eml_mode>]"},
    {"si", "[<\"disable\">]"},
    {"sts", ""},
    {"mde", "<bank> <offsetbit> <address> [<length>] [<mode>]"},
    {"mfe", "<bank> <offsetbit> <start> <end> <data> [<mode>] [<verify>]"},
    {"mce", "<bank> <offsetbit> <start> <end> <destination> [<mode>]"},
    {"mie", "<bank> <offsetbit> <start> <end> <string> [<mode>]"},
    {"mve", "<bank> <offsetbit> <start> <end> <destination> [<verify>] [<mode>]"},
    // The breakpoint command takes the address alone, and says so.
    {"bp", "<address>"},
    {"bc", "[<address>]"},
    {"bd", ""},
    {"be", "<address> <mode>"},
};

class CommandRegistrationTest : public targettest::BoardTest {
protected:
    // Counts both interfaces, so a command whose exit withdrew only one of its two faces would
    // still show here.
    size_t Advised() const {
        size_t n = 0;
        for (const auto& c : ide.host.Clients())
            n += c.active && (c.iid == IID_IZCmdClient2 || c.iid == IID_IZCmdClient);
        return n;
    }
    // Every pair of names carries the text, under the full name as under the abbreviation.
    void ExpectSyntax(const Names& commands, const std::vector<std::pair<const char*, std::string>>& syntax) {
        // The table names only the abbreviation; the full name is looked up in the window's own
        // list. Checking both shows that the text was registered twice, once under each name.
        for (const auto& [abbreviation, text] : syntax) {
            std::string full;
            for (const auto& names : commands)
                if (names.size() == 2 && names[1] == abbreviation) full = names[0];
            for (const std::string& name : {std::string(abbreviation), full}) {
                std::string registered;
                EXPECT_TRUE(ide.commands.Syntax(name, registered)) << name;
                EXPECT_EQ(text, registered) << name;
            }
        }
        // breakcondition_mode has no registration at all, which differs from the commands with an
        // empty text: for those the lookup succeeds and gives "".
        std::string none;
        EXPECT_FALSE(ide.commands.Syntax("bcm", none));
        EXPECT_FALSE(ide.commands.Syntax("breakcondition_mode", none));
    }
    // At the exit every command withdraws its advice; the breakpoint commands their syntax too.
    void ExpectNoneAfterExit() {
        // This ends the target's commands, so it has to be the last step of a test.
        TheEmulatorTarget()->Exit();
        EXPECT_EQ(0u, Advised());
        EXPECT_TRUE(ide.commandWindow.Commands().empty());
        for (const char* name : {"bp", "breakpoint", "bc", "bd", "be", "breakpoint_enable"}) {
            std::string text;
            EXPECT_FALSE(ide.commands.Syntax(name, text)) << name;
        }
    }
};

TEST_F(CommandRegistrationTest, AChannelDeviceRegistersNineteenCommands) {
    Connect("B1X-100", "B1X-104");
    // Here clear comes before display; the event-controller kind has them the other way round.
    Names expected = {
        {"breakcondition_clear", "bcc"},
        {"breakcondition_display", "bcd"},
        {"breakcondition_enable", "bce"},
        {"breakcondition_set", "bcs"},
    };
    // The common commands are added behind those of the kind, as the window must list them.
    expected.insert(expected.end(), kCommon.begin(), kCommon.end());
    const Names commands = ide.commandWindow.Commands();
    EXPECT_EQ(expected, commands);
    EXPECT_EQ(19u, commands.size());
    // A copy, since each kind adds its own rows to the shared ones.
    std::vector<std::pair<const char*, std::string>> syntax = kCommonSyntax;
    // PROTOCOL TYPE 1 on two channels: program fetches alone, as its break registers match them.
    syntax.insert(syntax.end(), {{"bcc", kChannelOrAddress},
                                 {"bcd", ""},
                                 {"bce", kModeChannelOrAddress},
                                 {"bcs", "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\">]"}});
    ExpectSyntax(commands, syntax);
    ExpectNoneAfterExit();
}

TEST_F(CommandRegistrationTest, AnEventControllerDeviceRegistersTwentyThreeCommands) {
    Connect("B1X-100", "B1X-108E");
    // The window must list these eight ahead of the common commands, although the client keeps
    // them in its second list and the common ones in its first.
    Names expected = {
        {"breakcondition_display", "bcd"},
        {"breakcondition_clear", "bcc"},
        {"breakcondition_enable", "bce"},
        {"breakcondition_set", "bcs"},
        {"event_set", "evs"},
        {"event_display", "evd"},
        {"event_break_point", "eb"},
        {"event_trace_point", "et"},
    };
    expected.insert(expected.end(), kCommon.begin(), kCommon.end());
    const Names commands = ide.commandWindow.Commands();
    EXPECT_EQ(expected, commands);
    EXPECT_EQ(23u, commands.size());
    // The texts of the kind are added to a copy below. For bcd this kind has the literal word
    // "none", where the channel kind has an empty text.
    std::vector<std::pair<const char*, std::string>> syntax = kCommonSyntax;
    // The event-controller commands register "none" unchanged.
    syntax.insert(syntax.end(),
                  {{"bcc", kChannelOrAddress},
                   {"bcd", "none"},
                   {"bce", kModeChannelOrAddress},
                   {"bcs", "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\">]"},
                   {"evs", "<eva> <\"address\"> <address> [<\"mask\"> <mask>] [<\"data\"> <data> [<\"mask\"> "
                           "<mask>]] <\"access\"> <size_opt> <access_opt>\n<evb> <\"address\"> <address> "
                           "[<\"mask\"> <mask>] <\"access\"> <size_opt> <access_opt>\n"},
                   {"evd", "none"},
                   {"eb", "[<\"mode\"> <mode_opt>] [<\"tracefull\"> <tracefull_opt>]"},
                   {"et", "[<\"type\"> <type_opt>] [<\"start\"> <start_opt>] [<\"stop\"> <stop_opt>] "
                          "[<\"extract\"> <extract_opt>]"}});
    ExpectSyntax(commands, syntax);
    ExpectNoneAfterExit();
}

// Every command the window offers takes the forms its help shows: each line below is one of them,
// and each answers success. Every command but breakcondition_mode (which shows no help) is fed on
// some device (the memory-extension commands where the expansion mode is on).
TEST_F(CommandRegistrationTest, EveryCommandTakesTheFormsItsHelpShows) {
    // The lines run in this order on each device. Breakpoints at 4004 and 4008 are set before bd
    // lists and be switches them, and bc comes last, first with an address and then without one.
    const std::vector<const char*> common = {
        "rf", "de", "sts", "gp", "gp eml_mode normal", "si", "si disable", "bp 4004", "bp 4008", "bd",
        "be 4004 disable", "be 4004 enable", "bc 4004", "bc",
    };
    // These run on all four devices, event controller included, after the common lines. The
    // conditions are set first, and the bare bcc at the end comes before the device's own lines.
    const std::vector<const char*> channels = {
        "bcs address 4000", "bcs channel 2 address 4010 pcbefore", "bcd", "bce disable", "bce enable channel 1",
        "bce disable address 4010", "bcc channel 2", "bcc address 4000", "bcc",
    };
    // Adds the lines that one device alone is given, with the settings it is connected with. Only
    // the third has settings, which turn on the expansion mode its memory commands need. There the
    // order counts: mfe fills 40000 to 4000F, sixteen bytes, with 22 before mce compares that
    // range with itself and mie searches it for 22. The copies go to 40020, behind both filled
    // ranges.
    const struct {
        const char* group;
        const char* device;
        const char* settings;
        std::vector<const char*> lines;
    } devices[] = {
        {"B1X-100", "B1X-104", "", {"bcs channel 2 address 4010", "bcs address 4000 pcbefore", "bcc"}},
        {"B1X-300", "B1X-304", "", {"bcs channel 3 address 800 access m2 data 5 direction write", "bcc"}},
        {"B1X__L", "B1X-L64", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n",
         {"mfe 2 0 40000 4000F 22", "mfe 2 0 40010 4001F 1234 word", "mfe 2 0 40010 4001F 12 byte noverify",
          "mde 2 0 40000", "mde 2 0 40000 10", "mde 2 0 40000 10 word", "mce 2 0 40000 4000F 40000",
          "mce 2 0 40000 4000F 40000 long", "mie 2 0 40000 4000F 22", "mie 2 0 40000 4000F 2222 word",
          "mve 2 0 40000 4000F 40020", "mve 2 0 40000 4000F 40020 noverify", "mve 2 0 40000 4000F 40020 verify byte"}},
        {"B1X-100", "B1X-108E", "",
         {"evs eva address 1000 access byte w", "evs eva address 1000 mask 3 data 12 mask FF access byte r",
          "evs evb address 1800 mask 1 access word rw", "evd", "eb", "eb mode or", "eb tracefull on",
          "eb mode eva tracefull off", "et", "et type data", "et start go stop full extract eva"}},
    };
    std::vector<std::vector<std::string>> offered;
    std::vector<std::string> fed;
    for (const auto& d : devices) {
        SCOPED_TRACE(d.device);
        Connect(d.group, d.device, d.settings);
        // A fresh copy for each device, so that the lines of one are not run on the next.
        std::vector<const char*> lines = common;
        lines.insert(lines.end(), channels.begin(), channels.end());
        lines.insert(lines.end(), d.lines.begin(), d.lines.end());
        // found is checked apart from the result, so a misspelt command is told from one that was
        // run and failed; the reply's text is printed with a failure.
        for (const char* line : lines) {
            const host::CommandReply reply = ide.commandWindow.Run(line);
            EXPECT_TRUE(reply.found) << line;
            EXPECT_EQ(S_OK, reply.hr) << line << ": " << reply.result;
        }
        // Taken before the exit below, after which the window lists no commands.
        const Names commands = ide.commandWindow.Commands();
        offered.insert(offered.end(), commands.begin(), commands.end());
        // Keeps the first word of each line. For a line without a blank find() gives npos, and
        // substr then takes the whole line.
        for (const char* line : lines)
            fed.push_back(std::string(line).substr(0, std::string(line).find(' ')));
        TheEmulatorTarget()->Exit();
        // The threads of this device must have ended before the next round connects another one.
        EXPECT_TRUE(platform::JoinAllThreads(10000));
    }
    // Compared only after all devices have run, because some commands exist on one kind alone and
    // the memory commands are fed on a single device. A command counts as fed when a line used
    // either of its names.
    for (const std::vector<std::string>& names : offered) {
        if (names[0] == "breakcondition_mode") continue;
        EXPECT_TRUE(std::any_of(fed.begin(), fed.end(), [&](const std::string& word) {
            return std::find(names.begin(), names.end(), word) != names.end();
        })) << names[0];
    }
}

} // namespace
