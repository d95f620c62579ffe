// The label-editing list views of the vector and files pages, driven by the notifications a person's
// editing and clicking produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/FileNameListCtrl.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace name_list_test {
using platform::DialogActor;
constexpr int kList = 300;

class NameLists : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        parent.DestroyWindow();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    // Creates the list with one row per name (two columns: the name and a second text).
    template <class List> void Fill(List& list, const std::vector<std::string>& names, DWORD style = 0) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS | style, RECT{0, 0, 300, 200},
                                &parent, kList));
        list.InsertColumn(0, "Name");
        list.InsertColumn(1, "Type");
        for (size_t i = 0; i < names.size(); ++i) {
            list.InsertItem(static_cast<int>(i), names[i].c_str());
            list.SetItemText(static_cast<int>(i), 1, ("t" + std::to_string(names.size() - i)).c_str());
        }
    }
    std::vector<std::string> Column(CListCtrl& list, int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, column).GetString());
        return texts;
    }
    std::string LastBox() const { return ui.Boxes().empty() ? "" : ui.Boxes().back().text; }

    CWnd parent;
    platform::ScriptedUiDriver ui;
};

TEST_F(NameLists, HandlerNamesMustBeSymbols) {
    CHandlerNameListCtrl list;
    Fill(list, {"_old"});
    DialogActor d(parent.m_hWnd);
    const struct {
        std::string typed;
        const char* message; // null: accepted
    } cases[] = {
        {"1abc", "An illegal character is used as part of a symbol name.\nUse only letters, digits, '_', or '$'.\n"
                 "The first character of the symbol name must not be a digit."},
        {"a-b", "An illegal character is used as part of a symbol name.\nUse only letters, digits, '_', or '$'.\n"
                "The first character of the symbol name must not be a digit."},
        {"", "The \"Handler\" field is empty.\nInput information in the field."},
        {std::string(129, 'a'), "The number of characters in the \"Handler\" filed must not exceed 128."},
        {std::string(128, 'b'), nullptr},
        {"$ok_1", nullptr},
    };
    std::string expected = "_old";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        size_t boxes = ui.Boxes().size();
        d.EditLabel(kList, 0, c.typed);
        if (c.message) {
            EXPECT_EQ(LastBox(), c.message);
            EXPECT_EQ(ui.Boxes().size(), boxes + 1);
        } else {
            EXPECT_EQ(ui.Boxes().size(), boxes);
            expected = c.typed;
        }
        EXPECT_EQ(Column(list, 0), std::vector<std::string>{expected});
    }
    // A cancelled edit changes nothing and says nothing.
    size_t boxes = ui.Boxes().size();
    d.EditLabel(kList, 0, "other", false);
    EXPECT_EQ(Column(list, 0), std::vector<std::string>{expected});
    EXPECT_EQ(ui.Boxes().size(), boxes);
}

TEST_F(NameLists, FileNamesAreCheckedAndRememberedForTheRowEdited) {
    CFileNameListCtrl list;
    Fill(list, {"", ""});
    list.AddFileItem(0, "resetprg");
    list.AddFileItem(1, "sections");
    EXPECT_EQ(list.GetFileName(0), "resetprg");
    EXPECT_EQ(list.GetFileName(7), "");
    DialogActor d(parent.m_hWnd);
    d.EditLabel(kList, 0, "reset.prg");
    EXPECT_EQ(LastBox(), "An illegal character is used as part of a file name.\nUse only letters, digits or '_'.\n");
    d.EditLabel(kList, 0, std::string(252, 'f'));
    EXPECT_EQ(LastBox(), "The number of characters in the \"File Name\" filed must not exceed 251.");
    d.EditLabel(kList, 0, "");
    EXPECT_EQ(LastBox(), "The \"File Name\" field is empty.\nInput information in the field.");
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"resetprg", "sections"}));
    EXPECT_EQ(ui.Boxes().size(), 3u);

    // The row edited remembers the name it shows, with no row selected or another one: the file is
    // made under the name shown.
    d.EditLabel(kList, 1, "layout");
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"resetprg", "layout"}));
    EXPECT_EQ(list.GetFileName(1), "layout");
    EXPECT_EQ(list.GetFileName(0), "resetprg");
    d.ClickItem(kList, 0).EditLabel(kList, 1, "memory_map");
    EXPECT_EQ(list.GetFileName(1), "memory_map");
    EXPECT_EQ(list.GetFileName(0), "resetprg");
    // 251 characters are the most a name may have.
    d.ClickItem(kList, 0).EditLabel(kList, 0, std::string(251, 'f'));
    EXPECT_EQ(std::string(list.GetFileName(0).GetString()), std::string(251, 'f'));
    EXPECT_EQ(ui.Boxes().size(), 3u);

    // Deleting every row forgets every name.
    list.DeleteAllItems();
    EXPECT_EQ(list.GetFileName(0), "");
    EXPECT_EQ(list.GetFileName(1), "");
}

// Without the field's name in the resources no edit can be told apart: it is refused with the
// internal error and the row keeps its text.
TEST_F(NameLists, AnEditWithoutTheFieldsNameIsAnInternalError) {
    CHandlerNameListCtrl handlers;
    CFileNameListCtrl files;
    const struct {
        CListCtrl* list;
        UINT fieldName;
    } cases[] = {{&handlers, 94}, {&files, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldName);
        size_t boxes = ui.Boxes().size();
        Fill(*c.list, {"kept"});
        c.list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        {
            sxtest::ResourcesWithout texts(c.fieldName);
            DialogActor(parent.m_hWnd).EditLabel(kList, 0, "changed");
        }
        EXPECT_EQ(Column(*c.list, 0), std::vector<std::string>{"kept"});
        EXPECT_EQ(LastBox(), "Internal Error.\nProject Generator failed to run.");
        EXPECT_EQ(ui.Boxes().size(), boxes + 1);
        c.list->DestroyWindow();
    }
}

TEST_F(NameLists, ColumnClicksSortDescendingFirst) {
    CFileNameListCtrl list;
    Fill(list, {"", "", ""});
    list.AddFileItem(0, "beta");
    list.AddFileItem(1, "alpha");
    list.AddFileItem(2, "gamma");
    DialogActor d(parent.m_hWnd);
    d.ClickColumn(kList, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"gamma", "beta", "alpha"}));
    d.ClickColumn(kList, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    // Another column has a direction of its own.
    d.ClickColumn(kList, 1);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"t3", "t2", "t1"}));
    // A column at or past the number of added items sorts nothing.
    d.ClickColumn(kList, 3);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"t3", "t2", "t1"}));
}

TEST_F(NameLists, HeaderSortingCanBeSwitchedOff) {
    CFileNameListCtrl list;
    Fill(list, {"", ""}, LVS_NOSORTHEADER);
    list.AddFileItem(0, "alpha");
    list.AddFileItem(1, "beta");
    DialogActor(parent.m_hWnd).ClickColumn(kList, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"alpha", "beta"}));
}

} // namespace name_list_test
} // namespace
