// The target's command client: the commands it makes for the device kind, with their arguments,
// and their going with the client, also when the client goes without its exit.
#include <memory>
#include <string>
#include <vector>

#include "target/commands/Cmd.h"
#include "target/commands/TargetCmd.h"
#include "target/commands/EmulatorBreakCmds.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/core/TargetPlatform.h"

namespace {

class CommandClientTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        TheTargetPlatform() = new CTargetPlatform();
    }
    void TearDown() override {
        delete TheTargetPlatform();
        TheTargetPlatform() = nullptr;
        TargetTest::TearDown();
    }
    // Takes the first name of each entry in list order. An entry that is no CCmd, or has no names,
    // becomes "?" and keeps its place, so a mismatch shows at the right position.
    static std::vector<std::string> Names(const CObList& list) {
        std::vector<std::string> names;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* command = dynamic_cast<CCmd*>(list.GetNext(pos));
            names.push_back(command && command->Names().GetSize() ? command->Names()[0].GetString() : "?");
        }
        return names;
    }
    // Counts one of the two interfaces a command advises, so each command counts once. Withdrawn
    // records stay in the host's list, hence the test of active.
    size_t Advised() {
        size_t n = 0;
        for (const auto& c : ide.host.Clients())
            n += c.active && c.iid == IID_IZCmdClient2;
        return n;
    }
};

TEST_F(CommandClientTest, TheClientMakesTheCommandsOfTheDeviceKindAndTheyGoWithIt) {
    const std::vector<std::string> common = {
        "refresh",          "device_type",     "go_option",          "step_interrupt",  "breakcondition_mode",
        "status",           "memory_display_ext", "memory_fill_ext", "memory_compare_ext", "memory_find_ext",
        "memory_move_ext",  "breakpoint",      "breakpoint_clear",   "breakpoint_display", "breakpoint_enable",
    };
    std::vector<std::string> channelFirst = {"breakcondition_clear", "breakcondition_display", "breakcondition_enable",
                                             "breakcondition_set"};
    channelFirst.insert(channelFirst.end(), common.begin(), common.end());
    const std::vector<std::string> eventSecond = {
        "breakcondition_display", "breakcondition_clear", "breakcondition_enable", "breakcondition_set",
        "event_set",              "event_display",        "event_break_point",     "event_trace_point",
    };
    for (const auto& [eventController, exits] : {std::pair(false, false), std::pair(false, true),
                                                  std::pair(true, false), std::pair(true, true)}) {
        SCOPED_TRACE(testing::Message() << "event controller " << eventController << ", exit " << exits);
        // The kind has to be set before Initialise(), which fills the lists: 4 + 15 commands in
        // the first list for 0, 15 in the first and 8 in the second for 1.
        TheDevice().swti = eventController ? 1 : 0;
        auto client = std::make_unique<CEmulatorBreakCmds>(&ide.host);
        ASSERT_EQ(S_OK, client->Initialise());
        EXPECT_EQ(eventController ? common : channelFirst, Names(client->FirstList()));
        EXPECT_EQ(eventController ? eventSecond : std::vector<std::string>{}, Names(client->SecondList()));
        EXPECT_EQ(size_t(client->FirstList().GetCount() + client->SecondList().GetCount()), Advised());

        // The commands' arguments are made with them: a keyword is taken.
        for (POSITION pos = client->FirstList().GetHeadPosition(); pos;) {
            auto* command = dynamic_cast<CTargetCmd*>(client->FirstList().GetNext(pos));
            if (!command || command->Names()[0] != "step_interrupt") continue;
            CString result;
            int continuation = 0;
            EXPECT_EQ(S_OK, command->RunCommand("si disable", &result, &continuation)) << result.GetString();
        }
        // The exit withdraws the commands; a client that goes without it takes them along.
        if (exits) {
            EXPECT_EQ(S_OK, client->Exit());
            EXPECT_EQ(0u, Advised());
        }
        // In the rounds without Exit() the destructor alone has to bring the count to zero; after
        // an Exit() it must cope with commands already withdrawn.
        client.reset();
        EXPECT_EQ(0u, Advised());
    }
    // The last round leaves the flag at 1, so it is put back here.
    TheDevice().swti = 0;
}

} // namespace
