#include <gtest/gtest.h>

#include "common/PlaceholderExpander.h"
#include "host/StandIn.h"

namespace {

class ExpanderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ide.workspace.workspace = "ws";
        ide.workspace.project = "p";
        ide.workspace.configuration = "Debug";
        ide.workspace.projectDirectory = "C:\\w\\p";
        ide.workspace.workspaceDirectory = "C:\\w";
    }
    CString Expand(const char* text, const char* file = nullptr) {
        CPlaceholderExpander expander(&ide.host);
        return expander.ExpandPlaceholders(text, file);
    }
    host::StandIn ide;
};

TEST_F(ExpanderTest, BuiltInPlaceholders) {
    struct Case {
        const char* text;
        const char* file;
        const char* expected;
    } cases[] = {
        {"$(PROJDIR)\\out", nullptr, "C:\\w\\p\\out"},
        {"$(FILENAME)", nullptr, "$(FILENAME)"},
        {"$(FILENAME)", "C:\\a\\b.c", "b.c"},
        {"$(FL)", "C:\\a\\b.c", "b"},
        {"$$(PROJDIR)", nullptr, "$$(PROJDIR)"},
        {"$(NOSUCH)x", nullptr, "x"},
        {"$(USERINPUTfile)", nullptr, "$(USERINPUTfile)"},
        {"$(ZORDIR)", nullptr, "C:\\ZOR\\"},
        {"$(PROJECTNAME)/$(CONFIGNAME)", nullptr, "p/Debug"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), Expand(c.text, c.file)) << c.text;
}

TEST_F(ExpanderTest, WithoutAWorkspaceTheFolderStays) {
    ide.workspace.workspace.clear();
    EXPECT_EQ(CString("$(WORKSPDIR)"), Expand("$(WORKSPDIR)"));
    // With no host at all, host placeholders disappear; file ones still expand.
    CPlaceholderExpander none(nullptr);
    EXPECT_EQ(CString("/b.c"), none.ExpandPlaceholders("$(PROJDIR)/$(FILENAME)", "C:\\a\\b.c"));
}

TEST_F(ExpanderTest, CustomPlaceholdersGlobalWinsAndValuesAreNotScannedAgain) {
    ide.data.globalPlaceholders = {{"both", "BOTH", "global"}, {"time", "STAMP", "$(TIME)"}};
    ide.data.workspacePlaceholders["ws"] = {{"both", "BOTH", "local"}, {"only", "ONLY", "ws-only"}};
    EXPECT_EQ(CString("global ws-only $(TIME)"), Expand("$(BOTH) $(ONLY) $(STAMP)"));

    CPlaceholderExpander expander(&ide.host);
    CCustomPlaceholderMap all;
    expander.GetCustomPlaceholders(all);
    EXPECT_EQ(3, all.GetCount());
    CCustomPlaceholderInfo* both = nullptr;
    ASSERT_TRUE(all.Lookup("BOTH", both));
    EXPECT_EQ(CString("global"), both->m_strValue);
    FreeCustomPlaceholders(all);
    EXPECT_TRUE(expander.ContainsCustomPlaceholder("x$(ONLY)"));
    EXPECT_FALSE(expander.ContainsCustomPlaceholder("x$(only)"));

    const int allowed[] = {10, 0};
    EXPECT_EQ(1, expander.ValidateText("$(PROJDIR)$(ONLY)", allowed));
    EXPECT_EQ(0, expander.ValidateText("$(TIME)", allowed));

    ide.workspace.workspacePlaceholders = false; // the IDE keeps no workspace placeholders now
    EXPECT_EQ(CString(" "), Expand("$(ONLY) "));
}

TEST(PlaceholderText, ReplaceAnIdEverywhereButInTheReplacement) {
    EXPECT_EQ(CString("a[x$(FILENAME)]b[x$(FILENAME)]"),
              ReplacePlaceholderId("a$(FILENAME)b$(FN)", "[x$(FILENAME)]", 2));
    EXPECT_EQ(CString("none"), ReplacePlaceholderId("none", "r", 2));
}

} // namespace
