#include "common/PlaceholderNames.h"

#include "common/PlaceholderDescriptions.h"
#include "common/PlaceholderSearch.h"
#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;

TEST(PlaceholderNamesTest, FindNextPlaceholder) {
    struct Case {
        const char* text;
        int result;
        const char *before, *name, *after;
    };
    const Case cases[] = {
        {"$$(PROJDIR)", 1, "", "", ""},
        {"x$(PROJDIR)y", 0, "x", "PROJDIR", "y"},
        {"$(PROJDIR)", 0, "", "PROJDIR", ""},
        {"ab$()", 1, "", "", ""},
        {"$()x", 0, "", "", "x"},
        {"$(PROJDIR", 1, "", "", ""},
        {"a$", 1, "", "", ""},
    };
    for (const Case& k : cases) {
        CString before, name, after;
        EXPECT_EQ(FindNextPlaceholder(k.text, before, name, after, 0), k.result) << k.text;
        if (k.result == 0) {
            EXPECT_EQ(before, k.before) << k.text;
            EXPECT_EQ(name, k.name) << k.text;
            EXPECT_EQ(after, k.after) << k.text;
        }
    }
    // The character before the start offset still counts as an escape.
    CString b, n, a;
    EXPECT_EQ(FindNextPlaceholder("$$(A)$(B)", b, n, a, 1), 0);
    EXPECT_EQ(n, "B");
    // An offset outside the text finds nothing.
    EXPECT_EQ(FindNextPlaceholder("x$(PROJDIR)y", b, n, a, 40), 1);
    EXPECT_EQ(FindNextPlaceholder("x$(PROJDIR)y", b, n, a, -1), 1);
}

TEST(PlaceholderNamesTest, NamesAndLookups) {
    EXPECT_EQ(GetPlaceholderName(10, TRUE), "$(PROJDIR)");
    EXPECT_EQ(GetPlaceholderName(10, FALSE), "PROJDIR");
    EXPECT_EQ(GetPlaceholderName(36, TRUE), "ERROR");
    EXPECT_EQ(GetPlaceholderShortName(20), "TD");
    EXPECT_EQ(GetPlaceholderShortName(0), "ERROR");
    EXPECT_EQ(FindPlaceholderName("USERINPUT3", PlaceholderNameTable), 34);
    EXPECT_EQ(FindPlaceholderName("userinputX", PlaceholderNameTable), 34);
    EXPECT_EQ(FindPlaceholderName("ERROR", PlaceholderNameTable), 0);
    EXPECT_EQ(FindPlaceholderName("NOPE", PlaceholderNameTable), -1);
    EXPECT_EQ(FindPlaceholderName("TD", PlaceholderShortNameTable), 7);
    EXPECT_EQ(FindPlaceholderName("PN", PlaceholderShortNameTable), 11);
    EXPECT_EQ(FindPlaceholderName("projdir", PlaceholderNameTable), -1); // exact, case counts
}

TEST(PlaceholderNamesTest, EveryDescriptionIdHasItsText) {
    for (int i = 0; PlaceholderDescriptionIds[i]; ++i) {
        bool found = false;
        for (const auto& s : kPlaceholderDescriptionStrings)
            if (s.id == PlaceholderDescriptionIds[i]) found = s.text && *s.text;
        EXPECT_TRUE(found) << PlaceholderDescriptionIds[i];
    }
}

TEST(PlaceholderNamesTest, DescriptionsComeFromTheStringTable) {
    RegisterUiTestResources();
    platform::ResetModuleStates();
    EXPECT_EQ(GetPlaceholderDescription(10), "Project directory");
    EXPECT_EQ(GetPlaceholderDescription(35), "Placeholder"); // ids 34 and 35 show 50004
    EXPECT_EQ(GetPlaceholderDescription(11), "");
    EXPECT_EQ(GetPlaceholderDescription(0), "ERROR");
}

TEST(PlaceholderNamesTest, ValidatePlaceholders) {
    CCustomPlaceholderMap custom;
    CCustomPlaceholderInfo info("Mine", "d", "v");
    custom.SetAt("Mine", &info);
    custom.SetAt("UIthing", &info);
    const int projectOnly[] = {10, 0};
    const int withInput[] = {34, 0};
    struct Case {
        const char* text;
        const int* allowed;
        int expected;
    };
    const Case cases[] = {
        {"plain text", projectOnly, 1}, {"$(PROJDIR)\\x", projectOnly, 1},
        {"$(PD)", projectOnly, 1},      {"$(PROJDIR)", withInput, 0},
        {"$(ERROR)", projectOnly, 0},   {"$(Mine)/$(PROJDIR)", projectOnly, 1},
        {"$(mine)", projectOnly, 0},    {"$(UIthing)", projectOnly, 0}, // taken for built-in id 34
        {"$(UIthing)", withInput, 1},   {"$$(NOTHING)", projectOnly, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ValidatePlaceholders(k.text, k.allowed, &custom, nullptr), k.expected) << k.text;
}

TEST(PlaceholderSearchTest, ReferencesAndGroups) {
    EXPECT_TRUE(ContainsProjectPlaceholder("x$(PD)y"));
    EXPECT_FALSE(ContainsProjectPlaceholder("$$(PROJDIR)"));
    EXPECT_TRUE(ContainsProjectPlaceholder("$$(PROJDIR)$(PROJDIR)"));
    EXPECT_FALSE(ContainsFilePlaceholder("$(PROJDIR)"));
    EXPECT_TRUE(ContainsWorkspacePlaceholder("$(PROJDIR)"));
    EXPECT_TRUE(ContainsConfigurationPlaceholder("$(CN)"));
    EXPECT_TRUE(ContainsPlaceholder("$(TD)", 7));
    EXPECT_TRUE(ContainsPlaceholder("$(TD)", 20));
    EXPECT_TRUE(ContainsPlaceholder("$(DE)", 35)); // the last built-in one
    EXPECT_FALSE(ContainsPlaceholder("$(ERROR)", 36));
    const char* text = "ab$$(X)$(X)";
    EXPECT_EQ(FindPlaceholderReference(text, "X"), text + 7);
    EXPECT_EQ(FindPlaceholderReference(text, "Y"), nullptr);
}

TEST(PlaceholderSearchTest, SplitAtPlaceholder) {
    CString before = "keep", after;
    EXPECT_EQ(SplitAtPlaceholder("a$(FN)b", 2, before, after), 0);
    EXPECT_EQ(before, "a");
    EXPECT_EQ(after, "b");
    before = "keep";
    EXPECT_EQ(SplitAtPlaceholder("$(FILENAME).c", 2, before, after), 0);
    EXPECT_EQ(before, "keep");
    EXPECT_EQ(after, ".c");
    after = "untouched";
    EXPECT_EQ(SplitAtPlaceholder("none", 2, before, after), 1);
    EXPECT_EQ(after, "untouched");
}

} // namespace
