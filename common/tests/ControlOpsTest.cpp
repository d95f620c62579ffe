#include "common/ControlOps.h"

#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;

class ControlOpsTest : public UiFixture {
protected:
    TestParent parent;
    CListBox single, multi;
    CComboBox combo;
    CListCtrl view;
    void SetUp() override {
        UiFixture::SetUp();
        RECT r{0, 0, 100, 100};
        single.Create(WS_VISIBLE, r, &parent, 1);
        multi.Create(WS_VISIBLE | LBS_EXTENDEDSEL, r, &parent, 2);
        combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 3);
        view.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 4);
        view.InsertColumn(0, "c", LVCFMT_LEFT, 50);
        view.InsertColumn(1, "d", LVCFMT_LEFT, 50);
    }
};

TEST_F(ControlOpsTest, CaseSensitiveFindSkipsOtherCases) {
    single.AddString("abc");
    single.AddString("Abc");
    EXPECT_EQ(FindListBoxString("Abc", &single, TRUE), 1);
    EXPECT_EQ(FindListBoxString("Abc", &single, FALSE), 0);
    single.DeleteString(1);
    EXPECT_EQ(FindListBoxString("Abc", &single, TRUE), -1);
    EXPECT_EQ(FindListBoxString("", &single, FALSE), -1);
    EXPECT_EQ(FindListBoxString("abc", nullptr, FALSE), -1);
}

TEST_F(ControlOpsTest, AddingAndRemovingUniqueStrings) {
    CStringList s;
    for (const char* t : {"one", "two", "one", ""})
        s.AddTail(t);
    AddStringsToListBox(s, &single);
    EXPECT_EQ(single.GetCount(), 2);
    CStringArray texts;
    CDWordArray data;
    for (const char* t : {"a", "b", "", "c"})
        texts.Add(t);
    for (DWORD d : {1u, 2u, 3u, 4u})
        data.Add(d);
    AddStringsWithDataToCombo(texts, data, &combo);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetItemData(1), 2u);
    // Without an empty entry every text goes in; one beyond the numbers takes 0.
    CComboBox whole;
    RECT r{0, 0, 100, 100};
    whole.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 5);
    CStringArray two;
    two.Add("x");
    two.Add("y");
    CDWordArray one;
    one.Add(7);
    AddStringsWithDataToCombo(two, one, &whole);
    ASSERT_EQ(whole.GetCount(), 2);
    EXPECT_EQ(whole.GetItemData(0), 7u);
    EXPECT_EQ(whole.GetItemData(1), 0u);
    DWORD_PTR found = 0;
    EXPECT_EQ(FindComboItemData("B", found, &combo), 0);
    EXPECT_EQ(found, 2u);
    EXPECT_EQ(SelectComboByData(2, &combo), 0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    DeleteComboByData(1, &combo);
    EXPECT_EQ(combo.GetCount(), 1);
    RemoveStringFromListBox("ONE", &single, TRUE);
    EXPECT_EQ(single.GetCount(), 2);
    RemoveStringFromListBox("ONE", &single, FALSE);
    EXPECT_EQ(single.GetCount(), 1);
}

TEST_F(ControlOpsTest, RenameListBoxString) {
    multi.AddString("old");
    EXPECT_EQ(RenameListBoxString("old", "", &multi), 1);
    EXPECT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(RenameListBoxString("none", "x", &multi), -1);
    EXPECT_EQ(RenameListBoxString("old", "new", nullptr), 0);
    EXPECT_EQ(RenameListBoxString("old", "new", &multi), 0);
    EXPECT_EQ(multi.GetSel(0), 1);
}

TEST_F(ControlOpsTest, SelectionOfListBoxes) {
    for (const char* t : {"a", "b", "c"}) {
        single.AddString(t);
        multi.AddString(t);
    }
    EXPECT_EQ(GetListBoxSelectedIndex(&single), -1);
    SelectListBoxIndex(2, &single);
    EXPECT_EQ(GetListBoxSelectedIndex(&single), 2);
    EXPECT_EQ(GetListBoxSelectionCount(&single), 1);
    SelectListBoxIndex(0, &multi);
    SelectListBoxIndex(2, &multi);
    EXPECT_EQ(GetListBoxSelectionCount(&multi), 2);
    CStringList texts;
    GetSelectedTexts(texts, &multi);
    EXPECT_EQ(texts.GetTail(), "c");
    CValueList indices;
    GetSelectedIndices(indices, &multi);
    EXPECT_EQ(indices.GetCount(), 2);
    CString text;
    EXPECT_EQ(GetListBoxItemText(1, &text, &single), "b");
    EXPECT_EQ(GetListBoxItemText(5, &text, &single), "");
}

TEST_F(ControlOpsTest, KeysOfNameValueItems) {
    for (const char* t : {"A=1", "B=x=2", "=3", "plain"})
        single.AddString(t);
    CStringList keys;
    GetListBoxKeys(keys, &single);
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys.GetHead(), "A");
    EXPECT_EQ(keys.GetTail(), "B=x");
}

TEST_F(ControlOpsTest, MovingListRowsSwapsTheirFirstColumns) {
    for (const char* t : {"r0", "r1", "r2"}) {
        int i = view.InsertItem(view.GetItemCount(), t);
        view.SetItemText(i, 1, (std::string(t) + "x").c_str());
    }
    EXPECT_EQ(MoveListItemUp(&view, 0), 0);
    EXPECT_EQ(MoveListItemDown(&view, 2), 0);
    EXPECT_EQ(MoveListItemUp(&view, 2), 1);
    EXPECT_EQ(view.GetItemText(1, 0), "r2");
    EXPECT_EQ(view.GetItemText(1, 1), "r1x"); // other columns stay
    EXPECT_TRUE(view.GetItemState(1, LVIS_SELECTED));
    EXPECT_EQ(MoveListItemToBottom(&view, 0), 1);
    EXPECT_EQ(view.GetItemText(2, 0), "r0");
    EXPECT_EQ(MoveListItemToTop(&view, 0), 0);
}

TEST_F(ControlOpsTest, TreeDescendantsChildBeforeItsChildren) {
    CTreeCtrl tree;
    tree.Create(WS_VISIBLE, RECT{0, 0, 100, 100}, &parent, 5);
    HTREEITEM root = tree.InsertItem("root");
    HTREEITEM a = tree.InsertItem("a", root);
    HTREEITEM a1 = tree.InsertItem("a1", a);
    HTREEITEM b = tree.InsertItem("b", root);
    CValueList items;
    CollectTreeDescendants(&tree, root, items);
    ASSERT_EQ(items.GetCount(), 3);
    POSITION pos = items.GetHeadPosition();
    EXPECT_EQ(items.GetNext(pos), reinterpret_cast<DWORD_PTR>(a));
    EXPECT_EQ(items.GetNext(pos), reinterpret_cast<DWORD_PTR>(a1));
    EXPECT_EQ(items.GetNext(pos), reinterpret_cast<DWORD_PTR>(b));
}

TEST_F(ControlOpsTest, ReportValidationFailureMarksTheListedValues) {
    for (const char* t : {"a", "b", "c"})
        multi.AddString(t);
    multi.SetSel(0, TRUE);
    ValidationFailure failure;
    failure.message = "Bad entries";
    failure.values.AddTail("B");
    failure.values.AddTail("c");
    ReportValidationFailure(failure, ValidationControl{2, 'L'}, &parent);
    EXPECT_EQ(multi.GetSel(0), 0);
    EXPECT_EQ(multi.GetSel(1), 1);
    EXPECT_EQ(multi.GetSel(2), 1);
    EXPECT_EQ(GetFocus(), multi.m_hWnd);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Bad entries");

    int row = view.InsertItem(0, "x");
    view.SetItemText(row, 1, "y");
    ValidationFailure rows;
    rows.values.AddTail("XY");
    ReportValidationFailure(rows, ValidationControl{4, 'G'}, &parent);
    EXPECT_EQ(view.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED),
              static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
}

class Counted : public CObject {
public:
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(ControlOpsObjectsTest, DeletingListAndMapContents) {
    CObList list;
    list.AddTail(new Counted);
    list.AddTail(static_cast<CObject*>(nullptr));
    DeleteObListContents(&list);
    EXPECT_TRUE(list.IsEmpty());
    CMap<CString, LPCSTR, CObject*, CObject*> map;
    map.SetAt("a", new Counted);
    DeleteObMapContents(&map);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(Counted::alive, 0);
    DeleteObListContents(nullptr);
}

} // namespace
