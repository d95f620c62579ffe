// The content and notifications of the controls, on a plain parent window.
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/afx/InputActions.h"
#include "platform/afx/tests/UiTestSupport.h"
#include "platform/win/CodePage.h"

namespace {
using namespace uitest;
using platform::DialogActor;

// A parent that records the notifications its controls send.
class Parent : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> commands; // id, code
    std::vector<std::pair<UINT, UINT>> notifies; // id, code
    std::map<UINT, LRESULT> answers;             // by notification code

    Parent() {
        CreateEx(0, "ZorTestParent", "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    }
    ~Parent() override { DestroyWindow(); }

protected:
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.push_back({LOWORD(w), HIWORD(w)});
        return CWnd::OnCommand(w, l);
    }
    BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(l);
        notifies.push_back({static_cast<UINT>(h->idFrom), h->code});
        *result = answers.count(h->code) ? answers[h->code] : 0;
        return TRUE;
    }
};

class ControlsTest : public UiTest {
protected:
    Parent parent;
    DialogActor act{parent.m_hWnd};
    RECT r{0, 0, 200, 100};
};

// A mouse click on an item's check box toggles the check before the item is selected; a click
// beside the box only selects; a key pressed over a control reaches the filters above it first.
TEST_F(ControlsTest, CheckListBoxClicksAndKeysArriveAsAPersonGivesThem) {
    CCheckListBox box;
    box.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, r, &parent, 14);
    box.AddString("one");
    box.AddString("two");
    platform::ClickCheckBox(act, 14, 1);
    EXPECT_EQ(box.GetCheck(1), 1);
    EXPECT_EQ(box.GetCurSel(), 1);
    ASSERT_GE(parent.commands.size(), 2u);
    EXPECT_EQ(parent.commands[parent.commands.size() - 2], (std::pair<UINT, UINT>{14, CLBN_CHKCHANGE}));
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{14, LBN_SELCHANGE}));
    RECT first{};
    box.GetItemRect(0, &first);
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right - 2, first.top + 2));
    EXPECT_EQ(box.GetCheck(0), 0);
    EXPECT_EQ(box.GetCurSel(), 0);

    struct Watcher : platform::KeyMessageFilter {
        std::vector<UINT> seen;
        bool FilterKeyMessage(MSG& msg) override {
            seen.push_back(msg.message);
            return false;
        }
    } watcher;
    platform::SetKeyMessageFilter(parent.m_hWnd, &watcher);
    platform::PressKey(act, 14, VK_SPACE);
    platform::SetKeyMessageFilter(parent.m_hWnd, nullptr);
    EXPECT_EQ(watcher.seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(box.GetCheck(0), 1);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{14, CLBN_CHKCHANGE}));
}

TEST_F(ControlsTest, ComboBoxSortsFindsAndSelects) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, r, &parent, 10));
    for (const char* s : {"delta", "Alpha", "charlie", "bravo"})
        combo.AddString(s);
    CString t;
    combo.GetLBText(0, t);
    EXPECT_EQ(t, "Alpha");
    combo.GetLBText(3, t);
    EXPECT_EQ(t, "delta");
    EXPECT_EQ(combo.FindString(-1, "CH"), 2); // prefix, any case
    EXPECT_EQ(combo.FindString(2, "a"), 0);   // search wraps around
    EXPECT_EQ(combo.FindStringExact(-1, "BRAVO"), 1);
    EXPECT_EQ(combo.FindStringExact(-1, "brav"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, "del"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);
    combo.GetWindowText(t);
    EXPECT_EQ(t, "delta");
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.SetItemData(1, 0x1234);
    EXPECT_EQ(combo.GetItemData(1), 0x1234u);
    parent.commands.clear();
    act.Pick(10, "charlie");
    EXPECT_EQ(combo.GetCurSel(), 2);
    auto selChange = std::pair<UINT, UINT>{10, CBN_SELCHANGE};
    EXPECT_NE(std::find(parent.commands.begin(), parent.commands.end(), selChange), parent.commands.end());
}

TEST_F(ControlsTest, ListBoxSingleAndMultipleSelection) {
    CListBox single, multi;
    single.Create(WS_VISIBLE | LBS_NOTIFY, r, &parent, 11);
    multi.Create(WS_VISIBLE | LBS_MULTIPLESEL, r, &parent, 12);
    for (const char* s : {"a", "b", "c"}) {
        single.AddString(s);
        multi.AddString(s);
    }
    // An item goes in anywhere up to the end; past the end is refused.
    EXPECT_EQ(single.InsertString(3, "d"), 3);
    EXPECT_EQ(single.InsertString(5, "x"), LB_ERR);
    EXPECT_EQ(single.GetCount(), 4);
    single.DeleteString(3);
    EXPECT_EQ(single.GetSelCount(), LB_ERR);
    EXPECT_EQ(single.SetCurSel(1), 1);
    EXPECT_EQ(single.GetSel(1), 1);
    EXPECT_EQ(multi.SetCurSel(1), LB_ERR);
    multi.SetSel(0);
    multi.SetSel(2);
    int items[3] = {0};
    EXPECT_EQ(multi.GetSelCount(), 2);
    EXPECT_EQ(multi.GetSelItems(3, items), 2);
    EXPECT_EQ(items[1], 2);
    multi.DeleteString(0);
    EXPECT_EQ(multi.GetSelCount(), 1);
    parent.commands.clear();
    act.Pick(11, "c");
    EXPECT_EQ(single.GetCurSel(), 2);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{11, LBN_SELCHANGE}));
}

TEST_F(ControlsTest, CheckListBoxKeepsChecksAndNotifies) {
    CCheckListBox box;
    box.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, r, &parent, 13);
    box.AddString("one");
    box.AddString("two");
    box.SetCheckStyle(BS_AUTO3STATE);
    box.SetCheck(1, 2);
    EXPECT_EQ(box.GetCheck(1), 2);
    EXPECT_EQ(box.GetCheck(0), 0);
    act.CheckItem(13, 0, true);
    EXPECT_EQ(box.GetCheck(0), 1);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{13, CLBN_CHKCHANGE}));
    box.Enable(0, FALSE);
    EXPECT_FALSE(box.IsEnabled(0));
    // The space bar cycles the focused item's check; a disabled item keeps its own.
    box.SetCurSel(1);
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(box.GetCheck(1), 0);
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(box.GetCheck(1), 1);
    box.SetCurSel(0);
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(box.GetCheck(0), 1);
    RECT first{}, second{};
    ASSERT_TRUE(box.GetItemRect(0, &first));
    ASSERT_TRUE(box.GetItemRect(1, &second));
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_GT(first.bottom, first.top);
    EXPECT_FALSE(box.GetItemRect(2, &second));
}

TEST_F(ControlsTest, RadioButtonsOfAGroupExcludeEachOther) {
    CButton r1, r2, r3, other;
    r1.Create("1", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, r, &parent, 20);
    r2.Create("2", WS_VISIBLE | BS_AUTORADIOBUTTON, r, &parent, 21);
    r3.Create("3", WS_VISIBLE | BS_AUTORADIOBUTTON, r, &parent, 22);
    other.Create("x", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, r, &parent, 23);
    other.SetCheck(1);
    act.Click(20);
    act.Click(22);
    EXPECT_EQ(r1.GetCheck(), 0);
    EXPECT_EQ(r3.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1);
    EXPECT_EQ(parent.GetCheckedRadioButton(20, 22), 22);
}

int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM) {
    return static_cast<int>(b - a);
}

// Compares the rows' texts, finding each row by its data while the sort runs.
int CALLBACK ByFoundTextAscending(LPARAM a, LPARAM b, LPARAM list) {
    auto* view = reinterpret_cast<CListCtrl*>(list);
    auto text = [view](LPARAM data) {
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = data;
        return view->GetItemText(view->FindItem(&find), 0);
    };
    return std::strcmp(text(a), text(b));
}

TEST_F(ControlsTest, ListViewItemsColumnsStatesAndSorting) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, r, &parent, 30);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "Value", LVCFMT_RIGHT, 60);
    for (int i = 0; i < 3; ++i) {
        int at = list.InsertItem(i, ("item" + std::to_string(i)).c_str());
        list.SetItemText(at, 1, std::to_string(i * 10).c_str());
        list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 1), "20");
    EXPECT_FALSE(list.GetCheck(0));
    act.CheckItem(30, 1, true);
    EXPECT_TRUE(list.GetCheck(1));
    act.ClickItem(30, 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // A click of the mouse selects the item under it alone.
    CRect first;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // An item that is not there takes no text.
    EXPECT_FALSE(list.SetItemText(3, 0, "none"));
    EXPECT_FALSE(list.SetItem(3, 0, LVIF_TEXT, "none", 0, 0, 0, 0));
    EXPECT_EQ(list.GetItemCount(), 3);
    list.SortItems(&ByParamDescending, 0);
    EXPECT_EQ(list.GetItemText(0, 0), "item2");
    EXPECT_EQ(list.GetItemText(0, 1), "20");
    list.SortItems(&ByFoundTextAscending, reinterpret_cast<DWORD_PTR>(&list));
    EXPECT_EQ(list.GetItemText(0, 0), "item0");
    EXPECT_EQ(list.GetItemText(1, 0), "item1");
    EXPECT_EQ(list.GetItemText(2, 0), "item2");
    // A buffer of no characters takes nothing, not even the terminating zero.
    char kept[4] = "abc";
    EXPECT_EQ(list.GetItemText(0, 0, kept, 0), 0);
    EXPECT_STREQ(kept, "abc");
    // Clicks below the last row hit nothing.
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(CPoint(5, 200), &flags), -1);
    EXPECT_EQ(flags, static_cast<UINT>(LVHT_NOWHERE));
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    EXPECT_EQ(list.HitTest(row.CenterPoint()), 1);
    // A sub-item's cell starts where the columns before it end.
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.left, 80);
    EXPECT_EQ(cell.right, 140);
}

// In a single-selection list, selecting an item takes the selection from the one that had it.
TEST_F(ControlsTest, ASingleSelectionListViewKeepsOneItemSelected) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, r, &parent, 32);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, "item");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
}

// The drawing request of an owner-drawn list view goes back to the list itself, which answers it.
class DrawnList : public CListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
    std::vector<UINT> drawn;
};

TEST_F(ControlsTest, AnOwnerDrawnListViewDrawsItsOwnItems) {
    DrawnList list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, r, &parent, 33);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = 33;
    dis.itemID = 4;
    dis.hwndItem = list.m_hWnd;
    parent.SendMessage(WM_DRAWITEM, 33, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(std::vector<UINT>{4}, list.drawn);
}

TEST_F(ControlsTest, ListViewLabelEditingTakesTheTextOnlyWhenTheParentAccepts) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, r, &parent, 31);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertItem(0, "old");
    act.EditLabel(31, 0, "refused");
    EXPECT_EQ(list.GetItemText(0, 0), "old");
    parent.answers[LVN_ENDLABELEDITA] = 1;
    act.EditLabel(31, 0, "new");
    EXPECT_EQ(list.GetItemText(0, 0), "new");
    act.EditLabel(31, 0, "cancelled", false);
    EXPECT_EQ(list.GetItemText(0, 0), "new");
    EXPECT_EQ(list.GetEditControl(), nullptr);
}

TEST_F(ControlsTest, TreeViewInsertsSortsSelectsAndKeepsItsImageList) {
    CTreeCtrl tree;
    tree.Create(WS_VISIBLE | TVS_HASLINES, r, &parent, 40);
    CImageList images;
    images.Create(16, 16, ILC_COLOR | ILC_MASK, 2, 1);
    images.Add(platform::NewIcon(16, 16, "folder"));
    images.Add(platform::NewIcon(16, 16, "file"));
    EXPECT_EQ(images.Add(static_cast<HICON>(nullptr)), -1); // no icon, no image
    EXPECT_EQ(images.GetImageCount(), 2);
    tree.SetImageList(&images, TVSIL_NORMAL);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->m_hImageList, images.m_hImageList);
    // A kind of list the tree does not have keeps nothing.
    EXPECT_EQ(tree.SetImageList(&images, 3), nullptr);
    EXPECT_EQ(tree.GetImageList(3), nullptr);
    HTREEITEM root = tree.InsertItem("root", 0, 0);
    tree.InsertItem("b", 1, 1, root, TVI_SORT);
    HTREEITEM a = tree.InsertItem("a", 1, 1, root, TVI_SORT);
    EXPECT_EQ(tree.GetChildItem(root), a);
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(a)), "b");
    EXPECT_EQ(tree.GetParentItem(a), root);
    EXPECT_EQ(tree.GetCount(), 3u);
    act.SelectTreeItem(40, "root\\b");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "b");
    EXPECT_EQ(parent.notifies.back().second, static_cast<UINT>(TVN_SELCHANGED));
    tree.DeleteItem(root);
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(ControlsTest, SpinUpdatesItsBuddyAndProgressStaysInRange) {
    CEdit buddy;
    buddy.Create(WS_VISIBLE, r, &parent, 50);
    CSpinButtonCtrl spin;
    spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, r, &parent, 51);
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 5000);
    spin.SetPos32(999);
    act.Spin(51, 2);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, "1,001");
    EXPECT_EQ(spin.GetPos32(), 1001);
    parent.answers[UDN_DELTAPOS] = 1; // the parent refuses the change
    act.Spin(51, 1);
    EXPECT_EQ(spin.GetPos32(), 1001);

    CProgressCtrl progress;
    progress.Create(WS_VISIBLE, r, &parent, 52);
    progress.SetRange32(0, 10);
    progress.SetPos(20);
    EXPECT_EQ(progress.GetPos(), 10);
}

// A frame's descendants find its status bar by id, however deep they are, and talk to it through
// the wrapper the window class makes.
TEST_F(ControlsTest, AStatusBarIsFoundByIdAndKeepsItsPanes) {
    CWnd inner;
    inner.CreateEx(0, nullptr, "inner", WS_CHILD, r, &parent, 70);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&inner));
    CWnd* found = parent.GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
    ASSERT_EQ(found, &bar);
    EXPECT_EQ(nullptr, parent.GetDescendantWindow(0x7777));
    ASSERT_TRUE(bar.SetPaneText(0, "Running"));
    ASSERT_TRUE(bar.SetPaneText(2, "third"));
    EXPECT_EQ(bar.GetPaneText(0), "Running");
    EXPECT_EQ(bar.GetPaneText(1), "");
    EXPECT_EQ(bar.GetPaneText(2), "third");
    EXPECT_FALSE(bar.SetPaneText(-1, "none"));
}

TEST_F(ControlsTest, EditFieldKeepsLimitsAndSelection) {
    CEdit edit;
    edit.Create(WS_VISIBLE | ES_UPPERCASE, r, &parent, 60);
    edit.LimitText(5);
    act.Type(60, "abcdefg");
    CString t;
    edit.GetWindowText(t);
    EXPECT_EQ(t, "ABCDE");
    EXPECT_TRUE(edit.GetModify());
    edit.SetSel(1, 3);
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{60, EN_MAXTEXT}));
}

// Typing changes the text of either kind of edit and says so; setting the whole text is silent in a
// multi-line edit only.
TEST_F(ControlsTest, EditsNotifyChangesByTyping) {
    auto changes = [&](UINT id) {
        return std::count(parent.commands.begin(), parent.commands.end(),
                          std::pair<UINT, UINT>{id, EN_CHANGE});
    };
    struct Case {
        DWORD style;
        long afterSetText;
    } cases[] = {{0, 1}, {ES_MULTILINE, 0}};
    UINT id = 61;
    for (const Case& c : cases) {
        CEdit edit;
        edit.Create(WS_VISIBLE | c.style, r, &parent, id);
        edit.SetWindowText("start");
        EXPECT_EQ(changes(id), c.afterSetText) << c.style;
        act.Type(static_cast<int>(id), "typed");
        EXPECT_EQ(changes(id), c.afterSetText + 1) << c.style;
        edit.SendMessage(WM_CHAR, 'x', 0);
        EXPECT_EQ(changes(id), c.afterSetText + 2) << c.style;
        ++id;
    }
}

// The editing keys: backspace takes the character before the caret, delete the one behind it, and
// either takes a selection whole; at the ends of the text they take nothing.
TEST_F(ControlsTest, BackspaceAndDeleteTakeTheCharacterBesideTheCaretOrTheSelection) {
    CEdit edit;
    edit.Create(WS_VISIBLE, r, &parent, 80);
    edit.SetWindowText("abcdef");
    auto text = [&] {
        CString t;
        edit.GetWindowText(t);
        return std::string(t.GetString());
    };
    const struct {
        int start, end;
        UINT message;
        WPARAM key;
        const char* after;
    } keys[] = {
        {3, 3, WM_CHAR, 8, "abdef"},        {2, 2, WM_KEYDOWN, VK_DELETE, "abef"},
        {1, 3, WM_CHAR, 8, "af"},           {0, 1, WM_KEYDOWN, VK_DELETE, "f"},
        {0, 0, WM_CHAR, 8, "f"},            {1, 1, WM_KEYDOWN, VK_DELETE, "f"},
    };
    for (const auto& k : keys) {
        edit.SetSel(k.start, k.end);
        edit.SendMessage(k.message, k.key, 0);
        EXPECT_EQ(k.after, text()) << k.start << " " << k.key;
    }
}

TEST_F(ControlsTest, DisabledOrHiddenControlsCannotBeUsed) {
    CButton b;
    b.Create("b", WS_VISIBLE | WS_DISABLED, r, &parent, 70);
    EXPECT_THROW(act.Click(70), std::runtime_error);
    b.EnableWindow(TRUE);
    b.ShowWindow(SW_HIDE);
    EXPECT_THROW(act.Click(70), std::runtime_error);
}

TEST(FontModelTest, TextExtentsAndDialogUnitsFollowTheFixedModel) {
    LOGFONT lf{};
    lf.lfHeight = -11; // 8 points
    TEXTMETRIC tm = platform::MetricsOf(lf);
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(platform::MeasureText(lf, "abcd", -1).cx, 24);
    EXPECT_EQ(platform::MeasureText(lf, "", -1).cx, 0);
    // Under code page 932 a double-byte character is two average characters wide.
    ASSERT_TRUE(platform::SetCodePage(932));
    EXPECT_EQ(platform::MeasureText(lf, "ab\x82\xA0", -1).cx, 24);
    platform::SetCodePage(CP_UTF8);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = CreateFontIndirectA(&lf);
    SelectObject(dc, f);
    SIZE s{};
    GetTextExtentPoint32A(dc, "Hello", 5, &s);
    EXPECT_EQ(s.cx, 30);
    EXPECT_EQ(s.cy, 13);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    DeleteDC(dc);
    DeleteObject(f);
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 6);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 13);
    EXPECT_EQ(MulDiv(-11, 72, 96), -8);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
}

} // namespace
