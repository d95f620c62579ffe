// The component's Setup menu commands chosen through zorhost's menu bar, as a person picks them,
// with the target component of the output folder loaded: connected, each opens its dialog from the
// component's own resources and the session goes on after it is cancelled; before the first
// connection there is nothing to set and the items are disabled.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/ConsoleBoardSupport.h"

namespace {

class MenuCommandsRoadTest : public hosttest::ConsoleOnBoard {
protected:
    void SetUp() override { Plug("B1X-104", "menucommands", 1); }

    struct Seen {
        std::string caption;
        bool shown = false;
    };
    // Chooses the menu item (or runs the command); answers the caption of the dialog it opened and
    // whether the dialog showed the control, then cancels it.
    Seen Open(const std::string& line, int control) {
        auto seen = std::make_shared<Seen>();
        ui.OnDialog([seen, control](platform::DialogActor& dialog) {
            char text[128] = {};
            GetWindowTextA(dialog.Window(), text, sizeof text);
            seen->caption = text;
            seen->shown = dialog.Find(control) != nullptr && dialog.Visible(control);
            dialog.Close();
        });
        Line(line);
        return *seen;
    }
};

const struct {
    const char* item;
    const char* caption;
    int control; // one that the dialog's first page shows
} kMenus[] = {
    {"System...", "Configuration", 1004},              // the emulation mode
    {"Emulator Setting...", "Emulator Setting", 1003}, // the MCU group
    {"Start/Stop Function Setting...", "Start/Stop Function Setting", 1227},
};

TEST_F(MenuCommandsRoadTest, EachSetupCommandOpensItsDialogOnceConnected) {
    for (const auto& menu : kMenus)
        EXPECT_NE(std::string::npos,
                  Line(std::string("menu ") + menu.item, host::Outcome::Failed).find(" is disabled"))
            << menu.item;
    EXPECT_NE(std::string::npos, Line("startstop", host::Outcome::Failed).find(" is disabled"));

    Line("connect");
    for (const auto& menu : kMenus) {
        const Seen seen = Open(std::string("menu ") + menu.item, menu.control);
        EXPECT_EQ(menu.caption, seen.caption) << menu.item;
        EXPECT_TRUE(seen.shown) << menu.item;
    }
    // The startstop command sends the same command as its menu item.
    const Seen seen = Open("startstop", 1227);
    EXPECT_EQ("Start/Stop Function Setting", seen.caption);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    // The connection goes on after the cancelled dialogs; after a disconnect the memory commands
    // and the setting items wait for the next connection.
    EXPECT_EQ("00000600  00 00\n", Line("memory 0x600 2"));
    Line("disconnect");
    EXPECT_EQ("no memory server: connect a target first\n", Line("memory 0x600 2", host::Outcome::Failed));
    EXPECT_NE(std::string::npos, Line("menu Emulator Setting...", host::Outcome::Failed).find(" is disabled"));
}

} // namespace
