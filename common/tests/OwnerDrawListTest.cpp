#include "common/OwnerDrawList.h"

#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;

class OwnerDrawListTest : public UiFixture {
protected:
    TestParent parent;
    CUiCustomListCtrl list{TRUE};
    void SetUp() override {
        UiFixture::SetUp();
        list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 300, 200}, &parent, 40);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 100);
        list.InsertColumn(2, "Note", LVCFMT_LEFT, 50);
    }
    void AddRow(const char* a, const char* b, const char* c = "") {
        int i = list.InsertItem(list.GetItemCount(), a);
        list.SetItemText(i, 1, b);
        list.SetItemText(i, 2, c);
    }
};

TEST_F(OwnerDrawListTest, InsertingStretchesTheLastColumn) {
    AddRow("A", "B");
    EXPECT_EQ(list.GetColumnWidth(2), 96); // 300 - 100 - 100 - 4
}

TEST_F(OwnerDrawListTest, FindRowByTextMatchesCellsAndJoinedCells) {
    AddRow("x", "y");
    AddRow("A", "B");
    struct Case {
        const char* text;
        int row;
    };
    for (const Case& k :
         {Case{"a", 1}, Case{"b", 1}, Case{"ab", 1}, Case{"ba", -1}, Case{"", 0}, Case{"XY", 0}})
        EXPECT_EQ(list.FindRowByText(k.text), k.row) << k.text;
}

TEST_F(OwnerDrawListTest, SelectionHelpersAndColumns) {
    AddRow("a", "1");
    AddRow("b", "2");
    AddRow("c", "3");
    EXPECT_FALSE(list.HasSelection());
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    CIntList selected;
    EXPECT_EQ(list.GetSelectedItems(selected), 2);
    EXPECT_EQ(selected.GetTail(), 2);
    EXPECT_TRUE(list.IsItemSelected(2));
    EXPECT_EQ(list.ClearItemStates(selected), 2);
    EXPECT_FALSE(list.HasSelection());
    CIntList all;
    EXPECT_EQ(list.GetAllItems(all), 3);
    EXPECT_TRUE(list.FocusItem(1));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnTitle(1), "Value");
}

TEST_F(OwnerDrawListTest, ClickOnEmptySpaceKeepsTheSelection) {
    AddRow("a", "1");
    AddRow("b", "2");
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(row.left + 5, row.top + 2));
    EXPECT_TRUE(list.IsItemSelected(1));
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 190));
    EXPECT_TRUE(list.IsItemSelected(1));
    // A plain list view clears it.
    CListCtrl plain;
    plain.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &parent, 41);
    plain.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    plain.InsertItem(0, "a");
    plain.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    plain.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 190));
    EXPECT_EQ(plain.GetSelectedCount(), 0u);
}

TEST_F(OwnerDrawListTest, DrawItemCutsLongTextsAndHighlightsSelectedRows) {
    AddRow("short", "a rather long value text", "n");
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetColumnWidth(1, 60);
    HDC dc = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.itemID = 0;
    dis.hwndItem = list.m_hWnd;
    dis.hDC = dc;
    parent.SendMessage(WM_DRAWITEM, 40, reinterpret_cast<LPARAM>(&dis));
    const platform::DcRecord* rec = platform::DcRecordOf(dc);
    ASSERT_EQ(rec->texts.size(), 3u);
    EXPECT_EQ(rec->texts[0].text, "short");
    EXPECT_EQ(rec->texts[0].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::string& cut = rec->texts[1].text;
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_FALSE(rec->texts[1].format & DT_RIGHT); // cut texts are left-aligned
    EXPECT_EQ(rec->texts[2].text, "n");
    ASSERT_FALSE(rec->fillColors.empty());
    EXPECT_EQ(rec->fillColors[0], GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(rec->focusRects.size(), 1u);
    DeleteDC(dc);
}

TEST_F(OwnerDrawListTest, AutoSizeColumnFitsItsTexts) {
    AddRow("a", "1");
    list.AutoSizeColumn(0);
    EXPECT_EQ(list.GetColumnWidth(0), 40); // the minimum
    AddRow("a name of many characters", "2");
    list.AutoSizeColumn(0);
    EXPECT_EQ(list.GetColumnWidth(0), list.GetStringWidth("a name of many characters"));
}

} // namespace
