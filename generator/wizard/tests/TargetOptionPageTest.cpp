// The option rows of the target option pages: the rows shown for a target's options, and which row
// Modify may edit (a selected row whose item is not fixed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/OptionText.h"
#include "generator/wizard/pages/TargetOptionPage.h"
#include "platform/testing/ParentWindow.h"

namespace {
namespace target_option_page_test {

// A row the options do not describe (the list holds one more) is not editable either.
TEST(TargetOptionRows, ModifyEditsASelectedRowWhoseItemIsNotFixed) {
    platform::ParentWindow parent{WS_POPUP};
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 100}, &parent, 1118));
    list.InsertColumn(0, "Item");
    for (int row = 0; row < 3; ++row) list.InsertItem(row, "row");
    CParsedOptionList options("[I|\"Speed\"|4] [F|\"Kind\"|E1]");
    const struct {
        int selected;
        const CParsedOptionList* options;
        bool editable;
    } cases[] = {{-1, &options, false}, {0, &options, true}, {1, &options, false}, {2, &options, false},
                 {0, nullptr, false}};
    for (const auto& c : cases) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (c.selected >= 0) list.SetItemState(c.selected, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(IsSelectedRowEditable(list, c.options), c.editable) << c.selected << " " << (c.options != nullptr);
    }
}

// Each fill replaces the rows before it; a list without rows is disabled.
TEST(TargetOptionRows, TheRowsShownAreThoseOfTheOptions) {
    platform::ParentWindow parent{WS_POPUP};
    CEditableListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 100}, &parent, 1118));
    list.InsertColumn(0, "Item");
    list.InsertColumn(1, "Value");
    CParsedOptionList two("[I|\"Speed\"|4] [F|\"Kind\"|E1]"), none("");
    const struct {
        const CParsedOptionList* options;
        std::vector<std::string> rows;
    } cases[] = {{&two, {"Speed=4", "Kind=E1"}}, {&none, {}}, {&two, {"Speed=4", "Kind=E1"}}, {nullptr, {}}};
    for (const auto& c : cases) {
        ShowOptionRows(list, c.options);
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(std::string(list.GetItemText(row, 0)) + "=" + list.GetItemText(row, 1).GetString());
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(list.IsWindowEnabled() != FALSE, !c.rows.empty()) << c.rows.size();
    }
}

} // namespace target_option_page_test
} // namespace
