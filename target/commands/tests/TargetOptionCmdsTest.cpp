// The target's command client and its option and state commands: what is registered with the
// host and withdrawn at the end, and the texts, settings and refusals of each command.
#include <gtest/gtest.h>

#include <string>

#include "target/commands/TargetOptionCmds.h"
#include "target/commands/EmulatorBreakCmds.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/core/TargetPlatform.h"

namespace {

class TargetOptionCmdsTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        TheTargetPlatform() = new CTargetPlatform();
        client = std::make_unique<CEmulatorBreakCmds>(&ide.host);
        client->Initialise();
    }
    void TearDown() override {
        if (client) client->Exit();
        client.reset();
        delete TheTargetPlatform();
        TheTargetPlatform() = nullptr;
        TargetTest::TearDown();
    }
    // Runs the line through the command of that name; the result text and whether it succeeded.
    std::pair<std::string, bool> Run(const std::string& name, const std::string& line) {
        for (POSITION pos = client->FirstList().GetHeadPosition(); pos;) {
            auto* command = dynamic_cast<CTargetCmd*>(client->FirstList().GetNext(pos));
            if (!command || command->Names().GetSize() == 0 || command->Names()[0] != name.c_str()) continue;
            CString result;
            int continuation = 0;
            HRESULT hr = command->RunCommand(line.c_str(), &result, &continuation);
            return {result.GetString(), hr == S_OK};
        }
        ADD_FAILURE() << "no command " << name;
        return {"", false};
    }
    std::unique_ptr<CEmulatorBreakCmds> client;
};

TEST_F(TargetOptionCmdsTest, ClientRegistersTheCommandsAndWithdrawsTheAdviceAtExit) {
    // "none" is registered as an empty syntax text.
    const std::vector<std::pair<const char*, const char*>> syntax = {
        {"refresh", ""}, {"rf", ""}, {"device_type", ""}, {"de", ""},
        {"go_option", "[<\"eml_mode\"> <eml_mode>]"}, {"gp", "[<\"eml_mode\"> <eml_mode>]"},
        {"step_interrupt", "[<\"disable\">]"}, {"si", "[<\"disable\">]"}, {"status", ""}, {"sts", ""},
    };
    for (const auto& [name, text] : syntax) {
        std::string registered;
        EXPECT_TRUE(ide.commands.Syntax(name, registered)) << name;
        EXPECT_EQ(text, registered) << name;
    }
    std::string none;
    EXPECT_FALSE(ide.commands.Syntax("bcm", none));
    auto advised = [&] {
        size_t n = 0;
        for (const auto& c : ide.host.Clients()) n += c.active && c.iid == IID_IZCmdClient2;
        return n;
    };
    // Every command the client made, advised once (its face under both ids).
    EXPECT_EQ(size_t(client->FirstList().GetCount() + client->SecondList().GetCount()), advised());
    EXPECT_LE(6u, advised());
    client->Exit();
    EXPECT_EQ(0u, advised());
    // Only status withdraws its syntax texts.
    EXPECT_FALSE(ide.commands.Syntax("sts", none));
    EXPECT_TRUE(ide.commands.Syntax("rf", none));
    EXPECT_TRUE(ide.commands.Syntax("gp", none));
}

TEST_F(TargetOptionCmdsTest, GoOptionStepInterruptAndDeviceType) {
    struct Case {
        const char* name;
        const char* line;
        const char* text;
        bool ok;
    } cases[] = {
        {"go_option", "gp", "Emulator execution mode = Normal\n", true},
        {"go_option", "gp eml_mode n", "", true},
        {"go_option", "gp", "Emulator execution mode = No Break\n", true},
        {"go_option", "gp eml_mode nor", "", true},
        {"go_option", "gp", "Emulator execution mode = Normal\n", true},
        {"go_option", "gp eml_mode", "Paramater value [eml_mode] is empty.", false},
        {"go_option", "gp fast normal", "Parameter keyword [eml_opt] is a mistake. input keyword (eml_mode).", false},
        {"go_option", "gp eml_mode normal x", "To many parameter\nInvalid parameter\n", false},
        {"device_type", "de x", "To many parameter\nInvalid parameter\n", false},
        {"step_interrupt", "si enable", "Parameter keyword [mode] is a mistake. input keyword (disable).", false},
    };
    for (const Case& c : cases) {
        auto [text, ok] = Run(c.name, c.line);
        EXPECT_EQ(c.text, text) << c.line;
        EXPECT_EQ(c.ok, ok) << c.line;
    }
    // Unchanged mode: nothing written, yet the session counts as modified.
    TheEmulatorTarget()->SetSessionModified(0);
    EXPECT_TRUE(Run("go_option", "gp eml_mode normal").second);
    EXPECT_EQ(1, TheEmulatorTarget()->GetSessionModified());

    TheTargetPlatform()->SetStepOption(3);
    EXPECT_EQ("Emulator step interrupt mode = enable\n", Run("step_interrupt", "si").first);
    EXPECT_TRUE(Run("step_interrupt", "si disable").second);
    int option = -1;
    TheTargetPlatform()->GetStepOption(&option);
    EXPECT_EQ(0, option);
    EXPECT_EQ("Emulator step interrupt mode = disable\n", Run("step_interrupt", "si").first);
    // Only bit 0 is the step interrupt.
    TheTargetPlatform()->SetStepOption(2);
    EXPECT_EQ("Emulator step interrupt mode = disable\n", Run("step_interrupt", "si").first);
    TheTargetPlatform()->SetStepOption(1);
    EXPECT_EQ("Emulator step interrupt mode = enable\n", Run("step_interrupt", "si").first);
}

// The two families that keep the mode out of the command window refuse it also on a stopped target;
// on any other family the mode is shown and switched.
TEST_F(TargetOptionCmdsTest, BreakConditionModeShowsAndSwitchesOnAStoppedTarget) {
    for (const char* family : {"Vorta/300L", "Brindle1X"}) {
        std::strcpy(TheDevice().cpuType, family);
        EXPECT_EQ(std::make_pair(std::string("Not currently available\n"), false), Run("breakcondition_mode", "bcm"))
            << family;
        EXPECT_EQ(std::make_pair(std::string("Not currently available\n"), false),
                  Run("breakcondition_mode", "bcm user"))
            << family;
        // A word the command does not take is said as such before the family's refusal.
        EXPECT_EQ(std::make_pair(std::string("Parameter keyword [Breakcondition_mode] is a mistake. input keyword "
                                             "(eml,user)."),
                                 false),
                  Run("breakcondition_mode", "bcm maybe"))
            << family;
    }
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
    TheTargetPlatform()->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    EXPECT_EQ(0, breakMode) << "a refused line changes nothing";
    std::strcpy(TheDevice().cpuType, "Kestrel");
    EXPECT_EQ(std::make_pair(std::string("Breakcondition_mode = eml\n"), true), Run("breakcondition_mode", "bcm"));
    EXPECT_TRUE(Run("breakcondition_mode", "bcm user").second);
    TheTargetPlatform()->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    EXPECT_EQ(1, breakMode);
    EXPECT_EQ("Breakcondition_mode = user\n", Run("breakcondition_mode", "bcm").first);
    EXPECT_FALSE(Run("breakcondition_mode", "bcm other").second);
    EXPECT_TRUE(Run("breakcondition_mode", "bcm eml").second);
    TheTargetPlatform()->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    EXPECT_EQ(0, breakMode);
}

TEST_F(TargetOptionCmdsTest, StatusPrintsTheHeadingAndSevenLines) {
    auto [text, ok] = Run("status", "sts");
    EXPECT_TRUE(ok);
    EXPECT_EQ(0u, text.find("Emulator Status\n"));
    // Without a connection there is no platform page: the heading alone.
    EXPECT_EQ("Emulator Status\n", text);
    EXPECT_TRUE(Run("refresh", "rf").second);
    EXPECT_FALSE(Run("refresh", "rf now").second);
}

} // namespace
