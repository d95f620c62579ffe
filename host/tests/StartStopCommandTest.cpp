// zorhost's `startstop`: the component's menu command, sent to the command windows it registered.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"

namespace {

// A command window of a component: records the commands it is sent.
class CommandWindow : public CWnd {
public:
    std::vector<UINT> commands;
    CommandWindow() { CreateEx(0, "ZorTestCommands", "commands", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0); }
    ~CommandWindow() override { DestroyWindow(); }

protected:
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.push_back(LOWORD(w));
        return CWnd::OnCommand(w, l);
    }
};

TEST(StartStopCommand, SendsTheMenuCommandToTheComponentsCommandWindow) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("startstop"));
    EXPECT_EQ("startstop: the component registered no command window for its menus\n", out.str());

    CommandWindow window;
    const GUID owner = {};
    ASSERT_EQ(S_OK, ide.scripted.ui.RegisterCommandSink(7, &owner, window.GetSafeHwnd()));
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("startstop"));
    EXPECT_EQ("startstop: done\n", out.str());
    EXPECT_EQ(std::vector<UINT>{32870}, window.commands);
}

} // namespace
