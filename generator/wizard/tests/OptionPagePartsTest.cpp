// What the compiler option pages share: folding the values of several option sets into one control
// state, and the key of the SBR range table for a core, a mode and a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/wizard/pages/OptionPageParts.h"

namespace {
namespace option_page_parts_test {

TEST(OptionPageParts, ValuesOfSeveralSetsFoldIntoOneState) {
    const struct {
        std::vector<int> values;
        int selection, check;
    } cases[] = {
        {{}, -2, -2},           // nothing collected
        {{3}, 3, 3},            // one set
        {{1, 1, 1}, 1, 1},      // all agree
        {{0, 1}, -1, 2},        // they differ: no selection, a mixed check
        {{1, 1, 0}, -1, 2},     // the last one differs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values.size() << " values");
        EXPECT_EQ(CombineSelections(c.values), c.selection);
        EXPECT_EQ(CombineCheckStates(c.values), c.check);
    }
}

TEST(OptionPageParts, TextsOfSeveralSetsFoldIntoOne) {
    const struct {
        std::vector<const char*> texts;
        const char* folded;
    } cases[] = {
        {{}, "none"},
        {{"H'1000"}, "H'1000"},
        {{"H'1000", "H'1000"}, "H'1000"},
        {{"H'1000", "H'2000"}, ""},
        {{"H'1000", "H'1000", "H'2000"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texts.size() << " texts");
        CStringArray texts;
        for (const char* text : c.texts) texts.Add(text);
        EXPECT_EQ(std::string(CombineTexts(texts).GetString()), c.folded);
    }
}

// The code is the series name and the mode's letter; outside normal mode the width follows. A core,
// mode or width past its table gives no code, or no width.
TEST(OptionPageParts, SbrRangeCodesFollowTheCoreModeAndWidth) {
    const struct {
        int core, mode, width;
        const char* code;
    } cases[] = {
        {0, 0, 2, "V1N"},       {0, 1, 0, "V1A:20"},  {7, 3, 3, "V6X:32"},  {1, 2, 1, "KQ-7M:24"},
        {0, 1, -1, "V1A"},      {0, 1, 4, "V1A"},     {-1, 0, 0, ""},       {8, 0, 0, ""},
        {0, -1, 0, ""},         {0, 4, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.core << "/" << c.mode << "/" << c.width);
        EXPECT_EQ(std::string(SbrRangeCode(c.core, c.mode, c.width).GetString()), c.code);
    }
}

} // namespace option_page_parts_test
} // namespace
