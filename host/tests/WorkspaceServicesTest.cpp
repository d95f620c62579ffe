// The stand-in's workspace services as a component reads them: the project service answers for the
// open workspace and project and notes each slot it serves, the data manager keeps each family of
// values apart, and the session data, label and recorder services keep what they are given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/SlotResponder.h"
#include "host/StandIn.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"

namespace {

// A BSTR for the length of one call.
struct Text {
    explicit Text(const char* text) : b(platform::AnsiToBstr(text)) {}
    ~Text() { SysFreeString(b); }
    // A copy would hold the same BSTR, and both destructors would free it.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // This lends the string for a call; the Text still owns it and frees it at the end of its
    // scope.
    operator BSTR() const { return b; }
    BSTR b;
};

// What a call answered through its text out argument ("failed" when it failed).
template <class Call> std::string Answer(Call call) {
    // Starting from null lets the release below run whatever the call did, because SysFreeString
    // accepts null.
    BSTR text = nullptr;
    const HRESULT hr = call(&text);
    // Three outcomes are kept apart: S_OK with a text gives that text, S_FALSE gives "none", and
    // the rest gives "failed". S_OK with a null text also falls through to "failed", so a service
    // that forgets its answer does not pass as having no value.
    std::string answer = hr == S_OK && text ? platform::BstrToAnsi(text) : hr == S_FALSE ? "none" : "failed";
    SysFreeString(text);
    return answer;
}

// Runs a call that fills a VARIANT and returns its items as strings. The call must answer S_OK,
// even for an empty list, so a refused call has to be tested without this helper. The check is an
// EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
template <class Call> std::vector<std::string> List(Call call) {
    VARIANT list;
    VariantInit(&list);
    EXPECT_EQ(S_OK, call(&list));
    // The texts are taken out as strings before VariantClear releases the list they came from.
    std::vector<std::string> texts = host::SlotArg(&list).AsTexts();
    VariantClear(&list);
    return texts;
}

class WorkspaceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::WorkspaceState& ws = ide.workspace;
        ws.hostDirectory = "C:\\Host";
        ws.tempDirectory = "C:\\Temp";
        ws.workspace = "Work";
        ws.project = "Proj";
        ws.configuration = "Debug";
        ws.configurationDirectory = "C:\\Work\\Proj\\Debug";
        ws.projectDirectory = "C:\\Work\\Proj";
        ws.configurations = {"Debug", "Release"};
        ws.session = "DefaultSession";
        // Set explicitly because a test reads this flag through Slot35 and expects 0 before it
        // turns the flag on.
        ws.workspacePlaceholders = false;
    }
    host::StandIn ide;
    Text work{"Work"}, proj{"Proj"}, other{"Other"}, debug{"Debug"}, none{""};
};

TEST_F(WorkspaceServicesTest, TheProjectServiceAnswersForTheOpenProjectAndNotesEachSlot) {
    host::ProjectService& s = ide.project;
    // The calls run while this table is being built, in the order of its rows, as braced
    // initialisers are evaluated left to right. The loop below only compares the stored answers.
    // Adding, removing or moving a row therefore changes the slot list expected further down.
    const struct {
        std::string answer;
        const char* expected;
    } cases[] = {
        {Answer([&](BSTR* t) { return s.GetHostDirectory(t); }), "C:\\Host"},
        {Answer([&](BSTR* t) { return s.GetTempDirectory(t); }), "C:\\Temp"},
        {Answer([&](BSTR* t) { return s.GetCurrentConfiguration(t); }), "Debug"},
        {Answer([&](BSTR* t) { return s.GetCurrentProject(t); }), "Proj"},
        {Answer([&](BSTR* t) { return s.GetCurrentWorkspace(t); }), "Work"},
        {Answer([&](BSTR* t) { return s.GetConfigurationName(work, proj, debug, t); }), "Debug"},
        {Answer([&](BSTR* t) { return s.GetConfigurationName(work, proj, none, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.GetConfigurationName(work, other, debug, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.GetConfigurationDirectory(work, proj, debug, t); }),
         "C:\\Work\\Proj\\Debug"},
        {Answer([&](BSTR* t) { return s.GetConfigurationDirectory(work, proj, none, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.GetConfigurationDirectory(other, proj, debug, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.Slot27(work, proj, t); }), "Debug"},
        {Answer([&](BSTR* t) { return s.Slot27(work, other, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.GetProjectName(work, proj, t); }), "Proj"},
        {Answer([&](BSTR* t) { return s.GetProjectName(work, other, t); }), "failed"},
        {Answer([&](BSTR* t) { return s.GetWorkspaceName(work, t); }), "Work"},
        {Answer([&](BSTR* t) { return s.GetWorkspaceName(other, t); }), "failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.answer);
    EXPECT_EQ((std::vector<std::string>{"Debug", "Release"}),
              List([&](VARIANT* l) { return s.GetConfigurations(work, proj, l); }));
    // Called directly because List would report the refusal as a failure of the test.
    VARIANT list;
    VariantInit(&list);
    EXPECT_EQ(E_FAIL, s.GetConfigurations(work, other, &list));
    // The 7 is neither expected answer, so reading 0 afterwards proves that the service wrote the
    // value.
    LONG placeholders = 7;
    EXPECT_EQ(S_OK, s.Slot35(&placeholders));
    EXPECT_EQ(0, placeholders);
    EXPECT_EQ(E_POINTER, s.Slot35(nullptr));
    // Refused calls are noted as well: 19 stands three times for one answer and two refusals, and
    // the last 35 is the call with a null pointer. The two 16s are the configuration lists, the
    // second of them refused.
    EXPECT_EQ((std::vector<int>{5, 6, 10, 11, 12, 19, 19, 19, 22, 22, 22, 27, 27, 20, 20, 21, 21, 16, 16, 35, 35}),
              s.calls);
    // A workspace with placeholders of its own says so.
    ide.workspace.workspacePlaceholders = true;
    // The flag was changed after the first call, so the service has to read the workspace state
    // anew each time.
    EXPECT_EQ(S_OK, s.Slot35(&placeholders));
    EXPECT_EQ(1, placeholders);

    // Without an open project nothing of a project is answered.
    ide.workspace.project.clear();
    // The workspace and configuration passed below still match the open ones, which leaves the
    // project as the reason for the refusals.
    Text empty{""};
    EXPECT_EQ("failed", Answer([&](BSTR* t) { return s.GetConfigurationName(work, empty, debug, t); }));
    EXPECT_EQ("failed", Answer([&](BSTR* t) { return s.GetConfigurationDirectory(work, empty, debug, t); }));
    EXPECT_EQ(E_FAIL, s.GetConfigurations(work, empty, &list));
}

// The answers come from the same workspace state that the project service uses. Slot10 gives the
// configuration, and Slot23 gives the project directory when both the workspace and the project
// name match; one wrong name is enough to fail. Slot39 and Slot40 both give the session name.
TEST_F(WorkspaceServicesTest, TheSessionServiceAnswersTheOpenSession) {
    host::SessionService& s = ide.session;
    EXPECT_EQ("Debug", Answer([&](BSTR* t) { return s.Slot10(t); }));
    EXPECT_EQ("Proj", Answer([&](BSTR* t) { return s.GetCurrentProject(t); }));
    EXPECT_EQ("Work", Answer([&](BSTR* t) { return s.GetCurrentWorkspace(t); }));
    EXPECT_EQ("C:\\Work\\Proj", Answer([&](BSTR* t) { return s.Slot23(work, proj, t); }));
    EXPECT_EQ("failed", Answer([&](BSTR* t) { return s.Slot23(work, other, t); }));
    EXPECT_EQ("failed", Answer([&](BSTR* t) { return s.Slot23(other, proj, t); }));
    EXPECT_EQ("DefaultSession", Answer([&](BSTR* t) { return s.Slot39(t); }));
    EXPECT_EQ("DefaultSession", Answer([&](BSTR* t) { return s.Slot40(t); }));
}

// Each pair of slots writes and reads a family of values of its own, by four names.
TEST_F(WorkspaceServicesTest, TheDataManagerKeepsEachFamilyApart) {
    host::DataManager& data = ide.data;
    Text a{"a"}, b{"b"}, c{"c"}, key{"key"}, value{"value"};
    EXPECT_EQ(S_OK, data.Slot11(a, b, c, key, value));
    EXPECT_EQ("value", Answer([&](BSTR* t) { return data.Slot17(a, b, c, key, t); }));
    // The three other readers are asked for the very names just written through Slot11. Each must
    // answer S_FALSE, which Answer turns into "none"; a store shared between families would give
    // "value" here.
    for (auto read : {&host::DataManager::Slot29, &host::DataManager::Slot132, &host::DataManager::Slot138})
        EXPECT_EQ("none", Answer([&](BSTR* t) { return (data.*read)(a, b, c, key, t); }));
    // The writers pair with the readers as 23 with 29, 129 with 132 and 136 with 138. All use the
    // same four names but store different texts, b, c and a, so a mix-up between families shows as
    // a wrong letter.
    EXPECT_EQ(S_OK, data.Slot23(a, b, c, key, b));
    EXPECT_EQ(S_OK, data.Slot129(a, b, c, key, c));
    EXPECT_EQ(S_OK, data.Slot136(a, b, c, key, a));
    EXPECT_EQ("b", Answer([&](BSTR* t) { return data.Slot29(a, b, c, key, t); }));
    EXPECT_EQ("c", Answer([&](BSTR* t) { return data.Slot132(a, b, c, key, t); }));
    EXPECT_EQ("a", Answer([&](BSTR* t) { return data.Slot138(a, b, c, key, t); }));
    // Only the third name differs from the one written, so the lookup must take it into account
    // and not just the key.
    EXPECT_EQ("none", Answer([&](BSTR* t) { return data.Slot17(a, b, b, key, t); }));
    // A missing name and a missing out pointer are told apart by their error codes.
    EXPECT_EQ(E_INVALIDARG, data.Slot11(a, b, c, nullptr, value));
    EXPECT_EQ(E_POINTER, data.Slot17(a, b, c, key, nullptr));
    void* face = nullptr;
    EXPECT_EQ(S_OK, data.QueryInterface(IID_IZDataManager2, &face));
    // The data manager has two interface bases, which may lie at different addresses in the
    // object. The cast picks the right one before the comparison with the untyped pointer.
    EXPECT_EQ(static_cast<IZDataManager2*>(&data), face);
    for (const IID& iid : {IID_IUnknown, IID_IZDataManager}) {
        // Cleared in each round so that a pointer left from the round before cannot pass the
        // check.
        face = nullptr;
        EXPECT_EQ(S_OK, data.QueryInterface(iid, &face));
        // IUnknown is answered with the IZDataManager face. COM identifies an object by its
        // IUnknown pointer, so that answer has to stay the same.
        EXPECT_EQ(static_cast<IZDataManager*>(&data), face);
    }
    EXPECT_EQ(E_NOINTERFACE, data.QueryInterface(IID_IZProjectService, &face));
    // The pointer still held the face from the loop, so null here shows that a refused query
    // clears it.
    EXPECT_EQ(nullptr, face);
    EXPECT_EQ(E_POINTER, data.QueryInterface(IID_IZDataManager, nullptr));
}

// A placeholder list is description, name and value of each, then one empty item for each.
TEST_F(WorkspaceServicesTest, PlaceholdersAreListedInThreesWithAnEmptyTail) {
    host::DataManager& data = ide.data;
    // One placeholder makes four items: its three texts and one empty one.
    data.globalPlaceholders = {{"Tools", "TOOLS", "C:\\Tools"}};
    // Workspace placeholders are kept under the workspace's name. Two of them give 2 x 3 texts and
    // then two empty items, eight in all, with the empty ones together at the end and not after
    // each placeholder.
    data.workspacePlaceholders["Work"] = {{"One", "ONE", "1"}, {"Two", "TWO", "2"}};
    EXPECT_EQ((std::vector<std::string>{"Tools", "TOOLS", "C:\\Tools", ""}),
              List([&](VARIANT* l) { return data.GetGlobalPlaceholders(l); }));
    EXPECT_EQ((std::vector<std::string>{"One", "ONE", "1", "Two", "TWO", "2", "", ""}),
              List([&](VARIANT* l) { return data.GetWorkspacePlaceholders(work, l); }));
    // A workspace with no entry is no error: List also checks for S_OK, and the list is just
    // empty.
    EXPECT_TRUE(List([&](VARIANT* l) { return data.GetWorkspacePlaceholders(other, l); }).empty());
}

TEST_F(WorkspaceServicesTest, SessionDataLabelsAndTheRecorderKeepWhatTheyAreGiven) {
    Text a{"a"}, b{"b"}, c{"c"}, text{"kept"};
    host::SessionDataService& sessionData = ide.sessionData;
    EXPECT_EQ("none", Answer([&](BSTR* t) { return sessionData.ReadText(a, b, c, t); }));
    EXPECT_EQ(S_OK, sessionData.WriteText(a, b, c, text));
    EXPECT_EQ("kept", Answer([&](BSTR* t) { return sessionData.ReadText(a, b, c, t); }));
    // The same three names in another order find nothing, so each name counts by its position.
    EXPECT_EQ("none", Answer([&](BSTR* t) { return sessionData.ReadText(a, c, b, t); }));

    host::LabelService& labels = ide.labels;
    // The queue stands in for the user's choices: each successful call takes the next label from
    // the front. Once both are used, the call answers E_ABORT.
    labels.queued = {"first", "second"};
    EXPECT_EQ("first", Answer([&](BSTR* t) { return labels.SelectLabel(t); }));
    EXPECT_EQ("second", Answer([&](BSTR* t) { return labels.SelectLabel(t); }));
    BSTR label = nullptr;
    EXPECT_EQ(E_ABORT, labels.SelectLabel(&label));
    EXPECT_EQ(E_POINTER, labels.SelectLabel(nullptr));

    host::CommandRecorder& recorder = ide.recorder;
    EXPECT_EQ(S_FALSE, recorder.IsRecording());
    // While recording is off the command is turned away with S_FALSE, which SUCCEEDED would still
    // take for success; callers need to compare with S_OK.
    EXPECT_EQ(S_FALSE, recorder.RecordCommand(a));
    recorder.recording = true;
    EXPECT_EQ(S_OK, recorder.IsRecording());
    EXPECT_EQ(S_OK, recorder.RecordCommand(b));
    // The list holds b alone, so the command offered before recording began was dropped and not
    // kept for later.
    EXPECT_EQ((std::vector<std::string>{"b"}), recorder.lines);
}

} // namespace
