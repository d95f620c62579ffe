// The target's command client on both device kinds of the simulated board: which commands the IDE's
// command window learns, in which order, with which syntax texts under both names, and that none is
// left advised after the client's exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target/core/tests/BoardTestSupport.h"

namespace {

using Names = std::vector<std::vector<std::string>>;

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
    {"bp", "<address> [<count>] [<\"stop\">]\n"
           "<address> [<count>] <\"input\"> <filename> <addr> <size> <count>\n"
           "<address> [<count>] <\"output\"> <filename> <addr> <size> <count> [<option>]\n"
           "<address> [<count>] <\"Interrupt\"> <interrupt type1> <interrupt type2> [<priority>]"},
    {"bc", "[<address>]"},
    {"bd", ""},
    {"be", "<address> <mode>"},
};

class CommandRegistrationTest : public targettest::BoardTest {
protected:
    size_t Advised() const {
        size_t n = 0;
        for (const auto& c : ide.host.Clients())
            n += c.active && (c.iid == IID_IZCmdClient2 || c.iid == IID_IZCmdClient);
        return n;
    }
    // Every pair of names carries the text, under the full name as under the abbreviation.
    void ExpectSyntax(const Names& commands, const std::vector<std::pair<const char*, std::string>>& syntax) {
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
        std::string none;
        EXPECT_FALSE(ide.commands.Syntax("bcm", none));
        EXPECT_FALSE(ide.commands.Syntax("breakcondition_mode", none));
    }
    // At the exit every command withdraws its advice; the breakpoint commands their syntax too.
    void ExpectNoneAfterExit() {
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
    Names expected = {
        {"breakcondition_clear", "bcc"},
        {"breakcondition_display", "bcd"},
        {"breakcondition_enable", "bce"},
        {"breakcondition_set", "bcs"},
    };
    expected.insert(expected.end(), kCommon.begin(), kCommon.end());
    const Names commands = ide.commandWindow.Commands();
    EXPECT_EQ(expected, commands);
    EXPECT_EQ(19u, commands.size());
    std::vector<std::pair<const char*, std::string>> syntax = kCommonSyntax;
    // PROTOCOL TYPE 1: the channel commands' own texts, the set command's in six lines.
    syntax.insert(syntax.end(), {{"bcc", kChannelOrAddress},
                                 {"bcd", ""},
                                 {"bce", kModeChannelOrAddress},
                                 {"bcs", "[<channel>] <option> [<option>...]\n<channel> = channel <channel_number>\n"
                                         "<option> = <addropt> | <dataopt> | <r/wopt>\n"
                                         "<addropt> = address <address> [<addrcycle>] [<addr_mask>]\n"
                                         "<dataopt> = data <data>\n<r/wopt> = direction <r/w>"}});
    ExpectSyntax(commands, syntax);
    ExpectNoneAfterExit();
}

TEST_F(CommandRegistrationTest, AnEventControllerDeviceRegistersTwentyThreeCommands) {
    Connect("B1X-100", "B1X-108E");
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

} // namespace
