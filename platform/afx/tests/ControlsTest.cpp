// The content and notifications of the controls, on a plain parent window.
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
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
    size_t helps = 0;                            // help, context menu and cursor requests
    int lastItem = -9;                           // the row of the last insertion or deletion notice
    std::function<void(NMHDR*)> onNotify;        // looks at a notification as it comes

    Parent() {
        CreateEx(0, "ZorTestParent", "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    }
    ~Parent() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_HELP || msg == WM_CONTEXTMENU || msg == WM_SETCURSOR) {
            ++helps;
            return TRUE;
        }
        return CWnd::WindowProc(msg, w, l);
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.push_back({LOWORD(w), HIWORD(w)});
        return CWnd::OnCommand(w, l);
    }
    BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(l);
        notifies.push_back({static_cast<UINT>(h->idFrom), h->code});
        if (onNotify) onNotify(h);
        if (h->code == LVN_DELETEALLITEMS || h->code == LVN_DELETEITEM || h->code == LVN_INSERTITEM)
            lastItem = reinterpret_cast<NMLISTVIEW*>(l)->iItem;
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
    platform::ClickCheckBox(act, 14, 1); // two states: the second click clears it
    EXPECT_EQ(box.GetCheck(1), 0);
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
    // The check box is the row's first square: from its left edge to one short of the row height.
    const int side = first.bottom - first.top;
    for (int x : {0, side - 1, side}) {
        box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, first.top + 2));
        EXPECT_EQ(box.GetCheck(0), x < side ? 1 : 0) << "x " << x;
        box.SetCheck(0, 0);
    }
    // Above the first row there is no item.
    box.SetCurSel(1);
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, static_cast<WORD>(-3)));
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetCheck(0), 0);
    box.SetCurSel(0);

    struct Watcher : platform::KeyMessageFilter {
        std::vector<UINT> seen;
        HWND focusAtKey = nullptr;
        bool FilterKeyMessage(MSG& msg) override {
            EXPECT_EQ(msg.lParam, 1); // pressed once
            seen.push_back(msg.message);
            focusAtKey = GetFocus();
            return false;
        }
    } watcher;
    platform::SetKeyMessageFilter(parent.m_hWnd, &watcher);
    ::SetFocus(parent.m_hWnd);
    platform::PressKey(act, 14, VK_SPACE);
    platform::SetKeyMessageFilter(parent.m_hWnd, nullptr);
    EXPECT_EQ(watcher.seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(watcher.focusAtKey, box.m_hWnd); // the key goes where the focus is
    EXPECT_EQ(box.GetCheck(0), 1);
    // What a key posts is done by the time the press is over.
    struct Poster : platform::KeyMessageFilter {
        HWND to = nullptr;
        bool FilterKeyMessage(MSG& msg) override {
            if (msg.message == WM_KEYUP) PostMessageA(to, WM_COMMAND, MAKEWPARAM(99, 7), 0);
            return false;
        }
    } poster;
    poster.to = parent.m_hWnd;
    platform::SetKeyMessageFilter(parent.m_hWnd, &poster);
    platform::PressKey(act, 14, VK_SPACE);
    platform::SetKeyMessageFilter(parent.m_hWnd, nullptr);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{99, 7}));
    platform::PressKey(act, 14, VK_SPACE); // back to ticked
    // A filter that takes the key keeps it from the control.
    struct Taker : platform::KeyMessageFilter {
        bool FilterKeyMessage(MSG&) override { return true; }
    } taker;
    platform::SetKeyMessageFilter(parent.m_hWnd, &taker);
    platform::PressKey(act, 14, VK_SPACE);
    platform::SetKeyMessageFilter(parent.m_hWnd, nullptr);
    EXPECT_EQ(box.GetCheck(0), 1);
    // A disabled item cannot be ticked.
    box.Enable(1, FALSE);
    try {
        act.CheckItem(14, 1, false);
        ADD_FAILURE() << "a disabled item was ticked";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item is disabled");
    }
    EXPECT_EQ(box.GetCheck(1), 1);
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
    // A text equal to one there, in any case, is sorted in after it.
    EXPECT_EQ(combo.AddString("BRAVO"), 2);
    EXPECT_EQ(combo.GetItemData(1), 0x1234u);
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
    // Hidden and disabled members lose their check too; a check box in the group keeps its own;
    // the last group runs to the last control.
    CButton hidden, disabled, box, last;
    hidden.Create("h", WS_GROUP | BS_AUTORADIOBUTTON, r, &parent, 24);
    disabled.Create("d", WS_VISIBLE | WS_DISABLED | BS_AUTORADIOBUTTON, r, &parent, 25);
    box.Create("b", WS_VISIBLE | BS_AUTOCHECKBOX, r, &parent, 26);
    last.Create("l", WS_VISIBLE | BS_AUTORADIOBUTTON, r, &parent, 27);
    hidden.SetCheck(1);
    disabled.SetCheck(1);
    box.SetCheck(1);
    act.Click(27);
    EXPECT_EQ(hidden.GetCheck(), 0);
    EXPECT_EQ(disabled.GetCheck(), 0);
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(last.GetCheck(), 1);
    EXPECT_EQ(r3.GetCheck(), 1); // another group
    // The group's members in turn, round its ends, passing over those that cannot be used.
    HWND p = parent.m_hWnd;
    EXPECT_EQ(GetNextDlgGroupItem(p, r1.m_hWnd, FALSE), r2.m_hWnd);
    EXPECT_EQ(GetNextDlgGroupItem(p, r3.m_hWnd, FALSE), r1.m_hWnd);
    EXPECT_EQ(GetNextDlgGroupItem(p, r1.m_hWnd, TRUE), r3.m_hWnd);
    EXPECT_EQ(GetNextDlgGroupItem(p, r2.m_hWnd, TRUE), r1.m_hWnd);
    EXPECT_EQ(GetNextDlgGroupItem(p, box.m_hWnd, FALSE), last.m_hWnd);
    EXPECT_EQ(GetNextDlgGroupItem(p, last.m_hWnd, FALSE), box.m_hWnd); // hidden and disabled passed over
    EXPECT_EQ(GetNextDlgGroupItem(p, other.m_hWnd, FALSE), other.m_hWnd); // alone in its group
    EXPECT_EQ(GetNextDlgGroupItem(p, nullptr, FALSE), nullptr);
    EXPECT_EQ(GetNextDlgGroupItem(nullptr, r1.m_hWnd, FALSE), nullptr);
    EXPECT_EQ(parent.GetNextDlgGroupItem(&r2)->m_hWnd, r3.m_hWnd);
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
    // Unticked, the row keeps an empty check box rather than none.
    act.CheckItem(30, 1, false);
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    act.CheckItem(30, 1, true);
    act.ClickItem(30, 2);
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // A click of the mouse selects the item under it alone.
    CRect first;
    EXPECT_FALSE(list.GetItemRect(3, &first, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // An item that is not there takes no text.
    EXPECT_FALSE(list.SetItemText(3, 0, "none"));
    EXPECT_FALSE(list.SetItem(3, 0, LVIF_TEXT, "none", 0, 0, 0, 0));
    EXPECT_EQ(list.GetItemCount(), 3);
    // Items the comparison finds equal keep their order.
    list.SortItems([](LPARAM, LPARAM, LPARAM) { return 0; }, 0);
    EXPECT_EQ(list.GetItemText(0, 0), "item0");
    EXPECT_EQ(list.GetItemText(2, 0), "item2");
    EXPECT_FALSE(list.SortItems(nullptr, 0)); // no comparison, no sorting
    EXPECT_EQ(list.GetItemText(0, 0), "item0");
    EXPECT_TRUE(list.SortItems(&ByParamDescending, 0));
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
    CRect last;
    list.GetItemRect(2, &last, LVIR_BOUNDS);
    EXPECT_EQ(list.HitTest(CPoint(5, last.bottom + 2)), -1); // just below the last row
    LVHITTESTINFO missed{};
    missed.pt = CPoint(5, 200);
    missed.iItem = 7;
    missed.iSubItem = 7;
    EXPECT_EQ(list.HitTest(&missed), -1);
    EXPECT_EQ(missed.iItem, -1); // the answer names no item
    EXPECT_EQ(missed.iSubItem, 0);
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

// A parent with a drawing handler of its own, which the list's drawing never reaches.
class DrawingParent : public CWnd {
public:
    int draws = 0;

protected:
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT) { ++draws; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DrawingParent, CWnd)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(ControlsTest, AnOwnerDrawnListViewDrawsItsOwnItems) {
    DrawingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, "ZorDrawingParent", "p", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    DrawnList list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, r, &parent, 33);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = 33;
    dis.itemID = 4;
    dis.hwndItem = list.m_hWnd;
    parent.SendMessage(WM_DRAWITEM, 33, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(std::vector<UINT>{4}, list.drawn);
    EXPECT_EQ(parent.draws, 0);
    list.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(ControlsTest, ListViewLabelEditingTakesTheTextOnlyWhenTheParentAccepts) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, r, &parent, 31);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertItem(0, "old");
    // While the parent decides, the label's edit box holds what was typed.
    CString typed;
    parent.onNotify = [&](NMHDR* h) {
        if (h->code == LVN_ENDLABELEDITA && list.GetEditControl()) list.GetEditControl()->GetWindowText(typed);
    };
    act.EditLabel(31, 0, "refused");
    parent.onNotify = nullptr;
    EXPECT_EQ(typed, "refused");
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
    EXPECT_EQ(tree.GetItemState(root, TVIS_STATEIMAGEMASK), 0u); // no check boxes in this tree
    tree.InsertItem("b", 1, 1, root, TVI_SORT);
    HTREEITEM a = tree.InsertItem("a", 1, 1, root, TVI_SORT);
    EXPECT_EQ(tree.GetChildItem(root), a);
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(a)), "b");
    EXPECT_EQ(tree.GetParentItem(a), root);
    EXPECT_EQ(tree.GetCount(), 3u);
    // Only the caret selects; other targets of the message leave the selection.
    EXPECT_TRUE(tree.SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    act.SelectTreeItem(40, "root\\b");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "b");
    EXPECT_EQ(GetFocus(), tree.m_hWnd); // as the person's click gives it
    // A path that names no item, at any level, is refused and leaves the selection.
    for (const char* missing : {"root\\c", "b", "root\\b\\x"}) {
        try {
            act.SelectTreeItem(40, missing);
            ADD_FAILURE() << missing;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("no tree item ") + missing);
        }
    }
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "b");
    EXPECT_EQ(parent.notifies.back().second, static_cast<UINT>(TVN_SELCHANGED));
    // An item that goes without the selected one leaves the selection.
    tree.DeleteItem(tree.InsertItem("other", 0, 0));
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "b");
    parent.notifies.clear();
    tree.DeleteItem(root);
    EXPECT_EQ(tree.GetCount(), 0u);
    // The parent hears of each item that goes, the children with it.
    EXPECT_EQ(std::count(parent.notifies.begin(), parent.notifies.end(),
                         std::pair<UINT, UINT>{40, static_cast<UINT>(TVN_DELETEITEM)}),
              3);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // A sorted item goes after every item whose text is not greater, whatever its case.
    HTREEITEM sortedB = tree.InsertItem("b", TVI_ROOT, TVI_SORT);
    HTREEITEM sortedC = tree.InsertItem("c", TVI_ROOT, TVI_SORT);
    HTREEITEM sortedA = tree.InsertItem("a", TVI_ROOT, TVI_SORT);
    HTREEITEM sameAsB = tree.InsertItem("B", TVI_ROOT, TVI_SORT);
    std::vector<HTREEITEM> order;
    for (HTREEITEM it = tree.GetRootItem(); it; it = tree.GetNextSiblingItem(it))
        order.push_back(it);
    EXPECT_EQ(order, (std::vector<HTREEITEM>{sortedA, sortedB, sameAsB, sortedC}));
    // A text the item's mask does not name is not taken.
    TVINSERTSTRUCT unnamed{};
    unnamed.hParent = TVI_ROOT;
    unnamed.hInsertAfter = TVI_LAST;
    unnamed.item.mask = TVIF_PARAM;
    unnamed.item.pszText = const_cast<LPSTR>("ignored");
    unnamed.item.lParam = 5;
    HTREEITEM plain = tree.InsertItem(&unnamed);
    EXPECT_EQ(tree.GetItemText(plain), "");
    EXPECT_EQ(tree.GetItemData(plain), 5u);
    EXPECT_FALSE(tree.ItemHasChildren(plain));
    tree.InsertItem("child", plain);
    EXPECT_TRUE(tree.ItemHasChildren(plain));
}

TEST_F(ControlsTest, SpinUpdatesItsBuddyAndProgressStaysInRange) {
    CEdit buddy;
    buddy.Create(WS_VISIBLE, r, &parent, 50);
    CSpinButtonCtrl spin;
    spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, r, &parent, 51);
    spin.SetBuddy(&buddy);
    spin.SetRange32(-5000, 5000);
    spin.SetPos32(-1234);
    EXPECT_EQ(act.Text(50), "-1,234"); // the sign takes no separator
    spin.SetPos32(999);
    act.Spin(51, 2);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, "1,001");
    EXPECT_EQ(spin.GetPos32(), 1001);
    buddy.SetWindowText("2,345"); // a number typed with separators is read as the spin writes it
    EXPECT_EQ(spin.GetPos32(), 2345);
    parent.answers[UDN_DELTAPOS] = 1; // the parent refuses the change
    act.Spin(51, 1);
    EXPECT_EQ(spin.GetPos32(), 2345);
    // Without a buddy the position is the control's own, and no error.
    CSpinButtonCtrl alone;
    alone.Create(WS_VISIBLE | UDS_SETBUDDYINT, r, &parent, 53);
    alone.SetRange32(0, 10);
    alone.SetPos32(7);
    BOOL error = TRUE;
    EXPECT_EQ(alone.GetPos32(&error), 7);
    EXPECT_FALSE(error);
    // A buddy is written only when the spin is told to set it.
    CEdit quiet;
    quiet.Create(WS_VISIBLE, r, &parent, 54);
    quiet.SetWindowText("kept");
    CSpinButtonCtrl silent;
    silent.Create(WS_VISIBLE, r, &parent, 55);
    silent.SetBuddy(&quiet);
    silent.SetPos32(3);
    quiet.GetWindowText(text);
    EXPECT_EQ(text, "kept");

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
    char raw[8];
    std::memset(raw, 'x', sizeof raw);
    EXPECT_EQ(bar.SendMessage(SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(raw)), 5);
    EXPECT_STREQ(raw, "third");
    EXPECT_EQ(raw[6], 'x'); // nothing past the text's end
    EXPECT_FALSE(bar.SetPaneText(-1, "none"));
}

TEST_F(ControlsTest, EditFieldKeepsLimitsAndSelection) {
    CEdit edit;
    edit.Create(WS_VISIBLE | ES_UPPERCASE, r, &parent, 60);
    edit.LimitText(5);
    act.Type(60, "abcde"); // exactly the limit: all taken, nothing said
    EXPECT_NE(parent.commands.back(), (std::pair<UINT, UINT>{60, EN_MAXTEXT}));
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
        EXPECT_EQ(GetFocus(), edit.m_hWnd); // typing goes into the field that has the focus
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
    try {
        act.Click(70);
        ADD_FAILURE() << "a disabled button was clicked";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "control 70 is hidden or disabled");
    }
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
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "Hello", 5, &s));
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "Hello", 5, &s));
    EXPECT_EQ(s.cx, 30);
    EXPECT_EQ(s.cy, 13);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    DeleteDC(dc);
    DeleteObject(f);
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 6);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 13);
    EXPECT_EQ(MulDiv(-11, 72, 96), -8);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(5, 1, 0), -1); // no division by zero
}

// Columns keep their heading, width, format and sub-item; an automatic width fits the widest text.
TEST_F(ControlsTest, ListViewColumnsWidthsColoursAndStyles) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 34);
    CFont font; // widths are measured in the list's own font
    font.CreatePointFont(140, "Arial");
    list.SetFont(&font);
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "Value", LVCFMT_RIGHT), 1);
    EXPECT_EQ(list.InsertColumn(9, "A much longer heading", LVCFMT_CENTER, 10, 7), 2);
    char text[32] = {0};
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetColumn(1, &c));
    EXPECT_STREQ(text, "Value");
    EXPECT_EQ(c.cx, 0);
    EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(c.iSubItem, 1);
    ASSERT_TRUE(list.GetColumn(2, &c));
    EXPECT_EQ(c.iSubItem, 7);
    EXPECT_EQ(c.cx, 10);
    LVCOLUMN set{};
    set.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    set.pszText = const_cast<LPSTR>("V");
    set.cx = 33;
    set.fmt = LVCFMT_CENTER;
    EXPECT_TRUE(list.SetColumn(1, &set));
    ASSERT_TRUE(list.GetColumn(1, &c));
    EXPECT_STREQ(text, "V");
    EXPECT_EQ(c.fmt, LVCFMT_CENTER);
    EXPECT_EQ(list.GetColumnWidth(1), 33);
    LVCOLUMN widthOnly{}; // the first column takes a change as well
    widthOnly.mask = LVCF_WIDTH;
    widthOnly.cx = 81;
    EXPECT_TRUE(list.SetColumn(0, &widthOnly));
    EXPECT_EQ(list.GetColumnWidth(0), 81);
    EXPECT_FALSE(list.SetColumn(-1, &widthOnly));
    // A column that is not there.
    EXPECT_EQ(list.GetColumnWidth(3), 0);
    EXPECT_EQ(list.GetColumnWidth(-1), 0);
    EXPECT_FALSE(list.GetColumn(3, &c));
    EXPECT_FALSE(list.SetColumn(3, &set));
    EXPECT_FALSE(list.SetColumnWidth(3, 5));
    EXPECT_FALSE(list.SetColumnWidth(-1, 5));
    list.InsertItem(0, "a");
    list.InsertItem(1, "abcd");
    list.SetItemText(0, 2, "xy");
    EXPECT_GT(list.GetStringWidth("abcd"), list.GetStringWidth("a"));
    EXPECT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_EQ(list.GetColumnWidth(0), list.GetStringWidth("abcd") + 12);
    list.SetItemText(1, 1, "q"); // a row whose texts end just before the column measured
    EXPECT_TRUE(list.SetColumnWidth(2, LVSCW_AUTOSIZE));
    EXPECT_EQ(list.GetColumnWidth(2), list.GetStringWidth("xy") + 12);
    EXPECT_TRUE(list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(list.GetColumnWidth(2), list.GetStringWidth("A much longer heading") + 12);
    EXPECT_TRUE(list.SetColumnWidth(0, 50));
    EXPECT_EQ(list.GetColumnWidth(0), 50);
    EXPECT_FALSE(list.DeleteColumn(3));
    EXPECT_TRUE(list.DeleteColumn(0));
    ASSERT_TRUE(list.GetColumn(0, &c));
    EXPECT_STREQ(text, "V");
    EXPECT_FALSE(list.GetColumn(2, &c));

    EXPECT_EQ(list.GetTextColor(), 0u);
    EXPECT_EQ(list.GetTextBkColor(), 0xFFFFFFu);
    EXPECT_EQ(list.GetBkColor(), 0xFFFFFFu);
    EXPECT_TRUE(list.SetTextColor(0x123456));
    EXPECT_TRUE(list.SetTextBkColor(0x654321));
    EXPECT_TRUE(list.SetBkColor(0x111111));
    EXPECT_EQ(list.GetTextColor(), 0x123456u);
    EXPECT_EQ(list.GetTextBkColor(), 0x654321u);
    EXPECT_EQ(list.GetBkColor(), 0x111111u);

    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT), 0u);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT));
    // Check boxes given later make the rows there unchecked ones.
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), 0u);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.SetCheck(1, TRUE));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_TRUE(list.SetCheck(1, FALSE));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
}

// Rows are as high as the font or the small images; an item's icon stands after its check box.
TEST_F(ControlsTest, ListViewRowsIconsAndHits) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 35);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "Value", LVCFMT_LEFT, 40);
    list.InsertItem(0, "a");
    list.InsertItem(1, "b");
    CRect first, second;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    list.GetItemRect(1, &second, LVIR_BOUNDS);
    const int row = first.Height();
    EXPECT_EQ(first.top, HIWORD(GetDialogBaseUnits()) + 7); // below the header
    EXPECT_EQ(row, HIWORD(GetDialogBaseUnits()) + 4);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(first.right, 120);
    EXPECT_FALSE(list.GetItemRect(2, &first, LVIR_BOUNDS));
    CImageList images;
    images.Create(20, row + 10, ILC_COLOR, 1, 1);
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->m_hImageList, images.m_hImageList);
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), nullptr);
    list.SetImageList(&images, LVSIL_NORMAL);
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL)->m_hImageList, images.m_hImageList);
    list.SetImageList(nullptr, LVSIL_NORMAL);
    list.SetImageList(&images, LVSIL_STATE);
    EXPECT_EQ(list.GetImageList(LVSIL_STATE)->m_hImageList, images.m_hImageList);
    list.SetImageList(nullptr, LVSIL_STATE);
    EXPECT_EQ(list.SetImageList(&images, 3), nullptr);
    EXPECT_EQ(list.GetImageList(3), nullptr);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    CRect icon, label, cell;
    list.GetItemRect(1, &icon, LVIR_ICON);
    list.GetItemRect(1, &label, LVIR_LABEL);
    EXPECT_EQ(icon.Height(), row + 11);
    EXPECT_EQ(icon.left, 16);
    EXPECT_EQ(icon.right, 36);
    EXPECT_EQ(label.left, 36);
    EXPECT_EQ(label.right, 80);
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_LABEL, cell));
    EXPECT_EQ(cell, label);
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.right, 120);
    ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.left, 120);
    EXPECT_EQ(cell.Width(), 0);
    EXPECT_FALSE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, cell));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(CPoint(20, icon.top + 1), &flags), 1);
    EXPECT_EQ(flags, static_cast<UINT>(LVHT_ONITEMICON));
    EXPECT_EQ(list.HitTest(CPoint(40, icon.top + 1), &flags), 1);
    EXPECT_EQ(flags, static_cast<UINT>(LVHT_ONITEMLABEL));
    EXPECT_EQ(list.HitTest(nullptr), -1);
    EXPECT_TRUE(list.EnsureVisible(1, FALSE));
    EXPECT_FALSE(list.EnsureVisible(2, FALSE));
    list.SetImageList(nullptr, LVSIL_SMALL);
}

// Sorted lists place each new row by its text; rows are found by text, by its start or by data;
// deletions are told to the parent, all at once when it asks so.
TEST_F(ControlsTest, ListViewSortedInsertsFindsAndDeletions) {
    for (DWORD sort : {static_cast<DWORD>(LVS_SORTASCENDING), static_cast<DWORD>(LVS_SORTDESCENDING)}) {
        CListCtrl list;
        list.Create(WS_VISIBLE | LVS_REPORT | sort, r, &parent, 36);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        std::vector<int> at;
        for (const char* t : {"b", "a", "c", "b"})
            at.push_back(list.InsertItem(0, t));
        std::string order;
        for (int i = 0; i < list.GetItemCount(); ++i)
            order += list.GetItemText(i, 0).GetString();
        if (sort == LVS_SORTASCENDING) {
            EXPECT_EQ(order, "abbc");
            EXPECT_EQ(at, (std::vector<int>{0, 0, 2, 2}));
        } else {
            EXPECT_EQ(order, "cbba");
            EXPECT_EQ(at, (std::vector<int>{0, 1, 0, 2}));
        }
    }
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 37);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    for (const char* t : {"alpha", "beta", "Alpine"})
        list.InsertItem(list.GetItemCount(), t);
    for (int i = 0; i < 3; ++i)
        list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    LVITEM sub{};
    sub.iSubItem = 1;
    EXPECT_EQ(list.InsertItem(&sub), -1); // a row starts with its first column
    // A text the mask does not name is not taken.
    LVITEM unnamed{};
    unnamed.mask = LVIF_PARAM;
    unnamed.iItem = 3;
    unnamed.pszText = const_cast<LPSTR>("ignored");
    ASSERT_EQ(list.InsertItem(&unnamed), 3);
    EXPECT_EQ(list.GetItemText(3, 0), "");
    list.DeleteItem(3);
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = "BETA";
    EXPECT_EQ(list.FindItem(&find), 1);
    find.psz = "alp";
    EXPECT_EQ(list.FindItem(&find), -1);
    find.flags = LVFI_PARTIAL | LVFI_STRING;
    EXPECT_EQ(list.FindItem(&find), 0);
    EXPECT_EQ(list.FindItem(&find, 0), 2);
    EXPECT_EQ(list.FindItem(&find, 2), -1);
    EXPECT_EQ(list.GetItemData(1), 101u);
    find.flags = LVFI_PARAM;
    find.lParam = 101;
    EXPECT_EQ(list.FindItem(&find), 1);
    find.lParam = 7;
    EXPECT_EQ(list.FindItem(&find), -1);
    EXPECT_EQ(list.SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(-1), 0), -1); // nothing to find by
    EXPECT_EQ(list.SendMessage(LVM_INSERTCOLUMNA, 1, 0), -1);                   // no column to insert
    // Everything a row keeps comes back; a sub-item keeps only its text.
    LVITEM set{};
    set.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_TEXT;
    set.iItem = 2;
    set.iSubItem = 1;
    set.iImage = 9;
    set.iIndent = 9;
    set.pszText = const_cast<LPSTR>("second");
    EXPECT_TRUE(list.SetItem(&set));
    set.iSubItem = 0;
    set.iImage = 4;
    set.iIndent = 2;
    set.pszText = const_cast<LPSTR>("Alpine");
    EXPECT_TRUE(list.SetItem(&set));
    list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    char text[8] = {0};
    LVITEM get{};
    get.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
    get.iItem = 2;
    get.iSubItem = 1;
    get.stateMask = 0xFF;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetItem(&get));
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(get.iImage, 4);
    EXPECT_EQ(get.iIndent, 2);
    EXPECT_EQ(get.lParam, 102);
    EXPECT_EQ(get.state, static_cast<UINT>(LVIS_FOCUSED));
    get.iItem = 0; // a row with its label only has empty sub-items
    ASSERT_TRUE(list.GetItem(&get));
    EXPECT_STREQ(text, "");
    get.iItem = 3;
    EXPECT_FALSE(list.GetItem(&get));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_FOCUSED), -1);
    EXPECT_EQ(list.GetNextItem(0, LVNI_ALL), 1);
    EXPECT_EQ(list.GetNextItem(2, LVNI_ALL), -1); // none after the last row
    // Without a buffer nothing is copied; the count is what would fit.
    LVITEM noBuffer{};
    noBuffer.cchTextMax = 3;
    EXPECT_EQ(list.SendMessage(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&noBuffer)), 2);
    // A text of any length comes back whole; a buffer of the caller's cuts it and counts what it holds.
    const std::string longText(1500, 'x');
    list.SetItemText(1, 1, longText.c_str());
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), longText);
    EXPECT_EQ(list.GetItemText(7, 0), "");
    EXPECT_EQ(list.GetItemText(0, 0, text, 3), 2);
    EXPECT_STREQ(text, "al");
    EXPECT_EQ(list.GetItemText(3, 0, text, 3), 0);
    // A parent may stop a state change.
    parent.answers[LVN_ITEMCHANGING] = 1;
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    parent.answers.erase(LVN_ITEMCHANGING);
    EXPECT_FALSE(list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED));

    parent.notifies.clear();
    EXPECT_FALSE(list.DeleteItem(3));
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(parent.notifies, (std::vector<std::pair<UINT, UINT>>{{37, LVN_DELETEITEM}}));
    EXPECT_EQ(list.GetItemText(1, 0), "Alpine");
    parent.notifies.clear();
    list.DeleteAllItems();
    EXPECT_EQ(parent.notifies, (std::vector<std::pair<UINT, UINT>>{
                                   {37, LVN_DELETEALLITEMS}, {37, LVN_DELETEITEM}, {37, LVN_DELETEITEM}}));
    EXPECT_EQ(list.GetItemCount(), 0);
    list.InsertItem(0, "x");
    EXPECT_EQ(parent.notifies.back(), (std::pair<UINT, UINT>{37, static_cast<UINT>(LVN_INSERTITEM)}));
    EXPECT_EQ(parent.lastItem, 0); // the row inserted
    parent.answers[LVN_DELETEALLITEMS] = 1; // no message for each row
    parent.notifies.clear();
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(parent.lastItem, -1); // the notice of all rows names none
    EXPECT_EQ(parent.notifies, (std::vector<std::pair<UINT, UINT>>{{37, LVN_DELETEALLITEMS}}));
    EXPECT_EQ(list.GetItemCount(), 0);
}

// A parent may refuse a label edit; clicks select the row under them and tell which button.
TEST_F(ControlsTest, ListViewLabelEditsAndClicksAsTheParentSeesThem) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, r, &parent, 38);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertItem(0, "a");
    list.InsertItem(1, "b");
    parent.answers[LVN_BEGINLABELEDITA] = 1;
    EXPECT_EQ(list.EditLabel(0), nullptr);
    EXPECT_EQ(list.GetEditControl(), nullptr);
    parent.answers.erase(LVN_BEGINLABELEDITA);
    CEdit* edit = list.EditLabel(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(list.GetEditControl(), edit);
    EXPECT_EQ(GetFocus(), edit->m_hWnd); // the label's edit takes the focus
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "b");
    EXPECT_EQ(list.EditLabel(5), nullptr); // the edit of the earlier one ends
    EXPECT_EQ(list.GetEditControl(), nullptr);
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    parent.notifies.clear();
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(row.left + 2, row.top + 2));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(parent.notifies.back(), (std::pair<UINT, UINT>{38, static_cast<UINT>(NM_RCLICK)}));
    // A click on empty space clears the selection.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 190));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(parent.notifies.back(), (std::pair<UINT, UINT>{38, static_cast<UINT>(NM_CLICK)}));
}

TEST_F(ControlsTest, TreeViewPlacesItemsWalksAndKeepsTheirValues) {
    CTreeCtrl tree;
    tree.Create(WS_VISIBLE | TVS_CHECKBOXES, r, &parent, 41);
    HTREEITEM b = tree.InsertItem("b");
    HTREEITEM a = tree.InsertItem("a", TVI_ROOT, TVI_FIRST);
    HTREEITEM c = tree.InsertItem("c", TVI_ROOT, b);
    HTREEITEM ab = tree.InsertItem("ab", TVI_ROOT, a);
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), ab);
    EXPECT_EQ(tree.GetNextSiblingItem(ab), b);
    EXPECT_EQ(tree.GetNextSiblingItem(b), c);
    EXPECT_EQ(tree.GetNextSiblingItem(c), nullptr);
    EXPECT_EQ(tree.GetPrevSiblingItem(b), ab);
    EXPECT_EQ(tree.GetPrevSiblingItem(a), nullptr);
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_NEXT), nullptr);
    EXPECT_EQ(tree.GetParentItem(a), nullptr);
    EXPECT_EQ(tree.GetNextItem(a, 0x7F), nullptr);
    HTREEITEM leaf = tree.InsertItem("leaf", b);
    EXPECT_EQ(tree.GetChildItem(b), leaf);
    EXPECT_EQ(tree.GetChildItem(c), nullptr);
    EXPECT_EQ(tree.GetParentItem(leaf), b);
    // Check boxes start unchecked.
    EXPECT_FALSE(tree.GetCheck(leaf));
    EXPECT_EQ(tree.GetItemState(leaf, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_TRUE(tree.SetCheck(leaf, TRUE));
    EXPECT_TRUE(tree.GetCheck(leaf));
    EXPECT_TRUE(tree.SetItemText(leaf, "renamed"));
    EXPECT_EQ(tree.GetItemText(leaf), "renamed");
    const std::string longText(1500, 'y');
    tree.SetItemText(leaf, longText.c_str());
    EXPECT_EQ(std::string(tree.GetItemText(leaf)), longText);
    EXPECT_EQ(tree.GetItemText(nullptr), "");
    tree.SetItemText(leaf, "renamed");
    EXPECT_TRUE(tree.SetItemData(leaf, 55));
    EXPECT_EQ(tree.GetItemData(leaf), 55u);
    EXPECT_TRUE(tree.SetItemImage(leaf, 3, 4));
    int image = 0, selected = 0;
    EXPECT_TRUE(tree.GetItemImage(leaf, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);
    // An item tells of children it has, or of those it says it will have.
    TVITEM item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = b;
    ASSERT_TRUE(tree.GetItem(&item));
    EXPECT_EQ(item.cChildren, 1);
    item.hItem = c;
    item.cChildren = 1;
    EXPECT_TRUE(tree.SetItem(&item));
    item.cChildren = 0;
    tree.GetItem(&item);
    EXPECT_EQ(item.cChildren, 1);
    // Only what the mask asks for is given: a text buffer without TVIF_TEXT, or without room, stays.
    char kept[8] = "kept";
    item.hItem = b;
    item.pszText = kept;
    item.cchTextMax = sizeof kept;
    ASSERT_TRUE(tree.GetItem(&item));
    EXPECT_STREQ(kept, "kept");
    item.mask = TVIF_TEXT;
    item.cchTextMax = 0;
    ASSERT_TRUE(tree.GetItem(&item));
    EXPECT_STREQ(kept, "kept");
    item.cchTextMax = sizeof kept;
    ASSERT_TRUE(tree.GetItem(&item));
    EXPECT_STREQ(kept, "b");
    item.mask = TVIF_CHILDREN;
    item.hItem = nullptr;
    EXPECT_FALSE(tree.GetItem(&item));
    EXPECT_FALSE(tree.SetItem(&item));
    // Expanding: on, toggled off, toggled on, collapsed.
    std::vector<bool> expanded;
    for (UINT code : {TVE_EXPAND, TVE_TOGGLE, TVE_TOGGLE, TVE_COLLAPSE}) {
        EXPECT_TRUE(tree.Expand(b, code));
        expanded.push_back((tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
    }
    EXPECT_EQ(expanded, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(tree.Expand(nullptr, TVE_EXPAND));
    EXPECT_TRUE(tree.EnsureVisible(c));
    tree.SetItemText(a, "z");
    tree.SetItemText(c, "b"); // the same text as the item before it: they keep their order
    EXPECT_TRUE(tree.SortChildren(TVI_ROOT));
    EXPECT_EQ(tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetRootItem())), c);
    EXPECT_EQ(tree.GetPrevSiblingItem(c), b);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "ab");
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(tree.GetRootItem())), "b");
    // A parent may refuse a change of selection.
    parent.answers[TVN_SELCHANGINGA] = 1;
    EXPECT_FALSE(tree.SelectItem(leaf));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    parent.answers.erase(TVN_SELCHANGINGA);
    EXPECT_TRUE(tree.SelectItem(leaf));
    EXPECT_TRUE(tree.SelectItem(leaf)); // already selected
    parent.notifies.clear();
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(std::count(parent.notifies.begin(), parent.notifies.end(),
                         std::pair<UINT, UINT>{41, static_cast<UINT>(TVN_DELETEITEM)}),
              5);
}

// An image list from a bitmap strip of the resources: one image per height-wide piece.
TEST_F(UiTest, AnImageListFromABitmapStrip) {
    CImageList strip;
    ASSERT_TRUE(strip.Create(kBitmapStrip, 16, 1, RGB(255, 0, 255)));
    EXPECT_EQ(strip.GetImageCount(), 3);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(strip, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    CImageList none;
    EXPECT_FALSE(none.Create(4242u, 16, 1, RGB(0, 0, 0)));
    EXPECT_EQ(none.m_hImageList, nullptr);
    // A list of no width takes a bitmap as one image.
    HIMAGELIST narrow = ImageList_Create(0, 16, ILC_COLOR, 1, 1);
    HBITMAP bitmap = CreateBitmap(32, 16, 1, 8, nullptr);
    EXPECT_EQ(ImageList_Add(narrow, bitmap, nullptr), 0);
    EXPECT_EQ(ImageList_GetImageCount(narrow), 1);
    DeleteObject(bitmap);
    ImageList_Destroy(narrow);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuMain));
    EXPECT_EQ(GetMenuItemCount(menu.m_hMenu), 2);
    EXPECT_EQ(GetMenuItemID(menu.m_hMenu, 1), 52u);
    HMENU first = menu.m_hMenu;
    ASSERT_TRUE(menu.LoadMenu(kMenuMain)); // the earlier menu goes
    EXPECT_EQ(GetMenuItemCount(first), -1);
    EXPECT_FALSE(menu.LoadMenu(4242));
    EXPECT_EQ(menu.m_hMenu, nullptr);
}

TEST(ImageListTest, IconsAreAddedReplacedRemovedAndDrawn) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 12, ILC_COLOR, 1, 1));
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 12);
    HICON one = platform::NewIcon(16, 16, "one");
    HICON two = platform::NewIcon(16, 16, "two");
    CImageList replaced;
    replaced.Create(8, 8, ILC_COLOR, 1, 1);
    HIMAGELIST first = replaced.m_hImageList;
    replaced.Create(8, 8, ILC_COLOR, 1, 1); // the list it had goes
    EXPECT_FALSE(ImageList_GetIconSize(first, &cx, &cy));
    EXPECT_EQ(images.Add(one), 0);
    EXPECT_EQ(images.Add(one), 1);
    EXPECT_EQ(images.Replace(0, one), 0); // the first image can be replaced too
    EXPECT_EQ(images.Replace(1, two), 1);
    EXPECT_EQ(images.Replace(2, two), -1);
    EXPECT_EQ(images.Replace(-2, two), -1);
    HICON got = images.ExtractIcon(1);
    EXPECT_EQ(platform::IconOrigin(got), "imagelist:two");
    DestroyIcon(got);
    got = images.ExtractIcon(0); // the first image is an image too
    EXPECT_EQ(platform::IconOrigin(got), "imagelist:one");
    DestroyIcon(got);
    EXPECT_EQ(images.ExtractIcon(2), nullptr);
    EXPECT_EQ(images.ExtractIcon(-1), nullptr);
    CBitmap strip;
    strip.Attach(platform::NewBitmap(48, 12, 24));
    EXPECT_EQ(images.Add(&strip, RGB(0, 0, 0)), 2); // three images from a strip three wide
    CBitmap narrow;
    narrow.Attach(platform::NewBitmap(10, 12, 24));
    EXPECT_EQ(images.Add(&narrow, RGB(0, 0, 0)), 5); // narrower than an image: one all the same
    EXPECT_EQ(images.GetImageCount(), 6);
    images.Remove(5);
    EXPECT_EQ(images.GetImageCount(), 5);
    EXPECT_EQ(images.Add(static_cast<CBitmap*>(nullptr), static_cast<CBitmap*>(nullptr)), -1);
    EXPECT_EQ(images.SetBkColor(RGB(1, 2, 3)), CLR_NONE);
    EXPECT_EQ(images.SetBkColor(CLR_NONE), RGB(1, 2, 3));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_TRUE(images.Draw(&dc, 4, CPoint(0, 0), ILD_NORMAL));
    EXPECT_TRUE(images.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL));
    EXPECT_FALSE(images.Draw(&dc, 5, CPoint(0, 0), ILD_NORMAL));
    EXPECT_FALSE(images.Draw(&dc, -1, CPoint(0, 0), ILD_NORMAL));
    EXPECT_FALSE(images.Remove(5));
    EXPECT_FALSE(images.Remove(-2));
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 4);
    EXPECT_TRUE(images.Remove(-1));
    EXPECT_EQ(images.GetImageCount(), 0);
    HIMAGELIST handle = images.Detach();
    EXPECT_EQ(images.m_hImageList, nullptr);
    EXPECT_FALSE(images.DeleteImageList());
    EXPECT_TRUE(images.Attach(handle));
    EXPECT_FALSE(images.Attach(nullptr));
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_FALSE(ImageList_Destroy(handle));
    EXPECT_EQ(ImageList_GetImageCount(handle), 0);
    EXPECT_FALSE(ImageList_GetIconSize(handle, &cx, &cy));
    EXPECT_EQ(ImageList_Remove(handle, -1), FALSE);
    EXPECT_EQ(ImageList_ReplaceIcon(handle, -1, one), -1);
    DestroyIcon(one);
    DestroyIcon(two);
}

// What a person does through the actor reaches each kind of control as its own notification.
TEST_F(ControlsTest, TheActorsClicksPicksAndKeysReachEachKindOfControl) {
    CComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 60);
    act.Type(60, "typed");
    EXPECT_EQ(act.Text(60), "typed");
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{60, CBN_EDITCHANGE}));
    EXPECT_EQ(parent.commands[parent.commands.size() - 2], (std::pair<UINT, UINT>{60, CBN_EDITUPDATE}));
    CEdit locked;
    locked.Create(WS_VISIBLE | ES_READONLY, r, &parent, 61);
    try {
        act.Type(61, "x");
        ADD_FAILURE() << "a read-only field took text";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "control 61 is read-only");
    }
    CStatic link, plain;
    link.Create("link", WS_VISIBLE | SS_NOTIFY, r, &parent, 62);
    act.Click(62);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{62, STN_CLICKED}));
    plain.Create("plain", WS_VISIBLE, r, &parent, 63);
    act.Click(63);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{63, BN_CLICKED}));

    // Picking in an extended-selection list selects that item alone; in a multiple one it adds it.
    CListBox extended, multiple;
    extended.Create(WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY, r, &parent, 64);
    multiple.Create(WS_VISIBLE | LBS_MULTIPLESEL, r, &parent, 65);
    for (CListBox* box : {&extended, &multiple})
        for (const char* t : {"a", "b", "c"})
            box->AddString(t);
    act.PickIndex(64, 0).PickIndex(64, 2);
    EXPECT_EQ(extended.GetSelCount(), 1);
    EXPECT_EQ(extended.GetSel(2), 1);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{64, LBN_SELCHANGE}));
    parent.commands.clear();
    act.PickIndex(65, 0).PickIndex(65, 2);
    EXPECT_EQ(multiple.GetSelCount(), 2);
    // No selection notice without LBS_NOTIFY.
    EXPECT_EQ(std::count(parent.commands.begin(), parent.commands.end(), std::pair<UINT, UINT>{65, LBN_SELCHANGE}),
              0);
    act.Select(65, 0, false);
    EXPECT_EQ(multiple.GetSel(0), 0);
    act.Select(64, 1, true);
    EXPECT_EQ(extended.GetSelCount(), 2);
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{64, LBN_SELCHANGE}));

    // A plain check box is set to the state asked, with one click message.
    CButton box;
    box.Create("box", WS_VISIBLE | BS_3STATE, r, &parent, 66);
    parent.commands.clear();
    act.Check(66, BST_INDETERMINATE);
    EXPECT_EQ(box.GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(parent.commands, (std::vector<std::pair<UINT, UINT>>{{66, BN_CLICKED}}));
    CButton autoBox;
    autoBox.Create("auto", WS_VISIBLE | BS_AUTO3STATE, r, &parent, 67);
    parent.commands.clear();
    act.Check(67, BST_INDETERMINATE); // two clicks, as a person gives them
    EXPECT_EQ(autoBox.GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(parent.commands, (std::vector<std::pair<UINT, UINT>>{{67, BN_CLICKED}, {67, BN_CLICKED}}));

    // List view rows: a pick is a click, a double click follows a click, a column header is told.
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 68);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertItem(0, "a");
    list.InsertItem(1, "b");
    act.PickIndex(68, 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    act.ClickItem(68, 0); // a click selects its row alone
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    parent.notifies.clear();
    act.DoubleClickItem(68, 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    ASSERT_GE(parent.notifies.size(), 2u);
    EXPECT_EQ(parent.notifies[parent.notifies.size() - 2].second, static_cast<UINT>(NM_CLICK));
    EXPECT_EQ(parent.notifies.back().second, static_cast<UINT>(NM_DBLCLK));
    act.ClickColumn(68, 0);
    EXPECT_EQ(parent.notifies.back(), (std::pair<UINT, UINT>{68, static_cast<UINT>(LVN_COLUMNCLICK)}));
    // A refused label edit changes nothing.
    parent.answers[LVN_BEGINLABELEDITA] = 1;
    act.EditLabel(68, 0, "new");
    EXPECT_EQ(list.GetItemText(0, 0), "a");
}

// The arrows of an up-down control stop at the ends of its range, or go round with UDS_WRAP;
// F1 over a control asks its parent for help.
TEST_F(ControlsTest, SpinArrowsStopOrWrapAtTheEndsAndF1AsksForHelp) {
    for (DWORD wrap : {0ul, static_cast<unsigned long>(UDS_WRAP)}) {
        CSpinButtonCtrl spin;
        spin.Create(WS_VISIBLE | wrap, r, &parent, 69);
        spin.SetRange32(0, 3);
        spin.SetPos32(2);
        act.Spin(69, 1);
        EXPECT_EQ(spin.GetPos32(), 3) << wrap; // the top itself is inside the range
        act.Spin(69, 1);
        EXPECT_EQ(spin.GetPos32(), wrap ? 0 : 3) << wrap;
        act.Spin(69, -1);
        EXPECT_EQ(spin.GetPos32(), wrap ? 3 : 2) << wrap;
        spin.SetPos32(1);
        act.Spin(69, -1);
        EXPECT_EQ(spin.GetPos32(), 0) << wrap; // and so is the bottom
        act.Spin(69, -1);
        EXPECT_EQ(spin.GetPos32(), wrap ? 3 : 0) << wrap;
        spin.DestroyWindow();
    }
    CSpinButtonCtrl upsideDown;
    upsideDown.Create(WS_VISIBLE, r, &parent, 70);
    upsideDown.SetRange32(10, 0);
    upsideDown.SetPos32(5);
    act.Spin(70, 1);
    EXPECT_EQ(upsideDown.GetPos32(), 4);

    struct HelpWatcher : CWnd {
        std::vector<int> ids;
        BOOL OnHelpInfo(HELPINFO* info) {
            ids.push_back(info->iCtrlId);
            return TRUE;
        }
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_HELP) return OnHelpInfo(reinterpret_cast<HELPINFO*>(l));
            return CWnd::WindowProc(msg, w, l);
        }
    } watcher;
    watcher.CreateEx(0, "ZorHelpWatcher", "w", WS_POPUP | WS_VISIBLE, r, nullptr, 0);
    CEdit field;
    field.Create(WS_VISIBLE, r, &watcher, 71);
    DialogActor helper(watcher.m_hWnd);
    helper.Help(71).Help(99);
    EXPECT_EQ(watcher.ids, (std::vector<int>{71, 99}));
    watcher.DestroyWindow();
}

TEST_F(UiTest, EnterWithoutAUsableDefaultButtonStillSendsItsCommand) {
    CWnd dlg;
    struct Form : CWnd {
        std::vector<int> ids;
        BOOL OnCommand(WPARAM w, LPARAM l) override {
            ids.push_back(LOWORD(w));
            return CWnd::OnCommand(w, l);
        }
    } form;
    form.CreateEx(0, "#32770", "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0);
    CButton ok;
    ok.Create("OK", WS_VISIBLE | WS_DISABLED | BS_DEFPUSHBUTTON, RECT{0, 0, 10, 10}, &form, IDOK);
    DialogActor(form.m_hWnd).Enter();
    EXPECT_EQ(form.ids, std::vector<int>{IDOK});
    form.DestroyWindow();
}

// Controls tell their parent when they gain and lose the focus; a list box only with LBS_NOTIFY.
TEST_F(ControlsTest, FocusChangesAreToldToTheParent) {
    CEdit edit;
    edit.Create(WS_VISIBLE, r, &parent, 80);
    CComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 81);
    CListBox told, silent;
    told.Create(WS_VISIBLE | LBS_NOTIFY, r, &parent, 82);
    silent.Create(WS_VISIBLE, r, &parent, 83);
    parent.commands.clear();
    edit.SetFocus();
    combo.SetFocus();
    told.SetFocus();
    silent.SetFocus();
    edit.SetFocus();
    EXPECT_EQ(parent.commands, (std::vector<std::pair<UINT, UINT>>{{80, EN_SETFOCUS},
                                                                   {80, EN_KILLFOCUS},
                                                                   {81, CBN_SETFOCUS},
                                                                   {81, CBN_KILLFOCUS},
                                                                   {82, LBN_SETFOCUS},
                                                                   {82, LBN_KILLFOCUS},
                                                                   {80, EN_SETFOCUS}}));
}

// Wrappers that map window messages to the window's own handlers, without handling them, leave
// each message to the control as if unmapped.
class PassingEdit : public CEdit {
protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PassingEdit, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_WM_SETCURSOR()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class PassingList : public CListBox {
protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PassingList, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class PassingListView : public CListCtrl {
protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PassingListView, CListCtrl)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(ControlsTest, MappedButUnhandledMessagesReachTheControl) {
    PassingEdit edit;
    edit.Create(WS_VISIBLE, r, &parent, 84);
    parent.commands.clear();
    edit.SetFocus();
    edit.SendMessage(WM_CHAR, 'a');
    edit.SendMessage(WM_CHAR, 'b');
    edit.SetSel(0, 0);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(act.Text(84), "b");
    parent.SetFocus();
    ASSERT_GE(parent.commands.size(), 2u);
    EXPECT_EQ(parent.commands.front(), (std::pair<UINT, UINT>{84, EN_SETFOCUS}));
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{84, EN_KILLFOCUS}));
    EXPECT_EQ(edit.SendMessage(WM_CTLCOLOREDIT), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    HELPINFO help{};
    help.cbSize = sizeof help;
    size_t before = parent.helps;
    edit.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    edit.SendMessage(WM_CONTEXTMENU);
    edit.SendMessage(WM_SETCURSOR);
    EXPECT_EQ(parent.helps, before + 3); // each rose to the parent
    edit.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(edit.m_hWnd, nullptr);
    PassingEdit closed;
    closed.Create(WS_VISIBLE, r, &parent, 85);
    closed.SendMessage(WM_CLOSE);
    EXPECT_EQ(closed.m_hWnd, nullptr);

    PassingList list;
    list.Create(WS_VISIBLE | LBS_NOTIFY, r, &parent, 86);
    list.AddString("a");
    list.AddString("b");
    RECT second{};
    list.GetItemRect(1, &second);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, second.top + 1));
    EXPECT_EQ(list.GetCurSel(), 1);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, second.top + 1));
    EXPECT_EQ(parent.commands.back(), (std::pair<UINT, UINT>{86, LBN_DBLCLK}));

    PassingListView view;
    view.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 87);
    view.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    view.InsertItem(0, "a");
    CRect row;
    view.GetItemRect(0, &row, LVIR_BOUNDS);
    view.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(row.left + 2, row.top + 2));
    EXPECT_EQ(view.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(parent.notifies.back(), (std::pair<UINT, UINT>{87, static_cast<UINT>(NM_RCLICK)}));
}

// One row at most has the focus; a state given to row -1 goes to every row; each change is
// asked for and told; rows of a list without columns are as wide as the list.
TEST_F(ControlsTest, ListViewFocusAndStatesOfEveryRow) {
    CListCtrl list;
    list.Create(WS_VISIBLE | LVS_LIST, CRect(0, 0, 150, 90), &parent, 88);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, "row");
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 150);
    EXPECT_EQ(row.top, 0); // no header outside report view
    list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(0, LVIS_FOCUSED), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    parent.notifies.clear();
    list.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_EQ(parent.notifies, (std::vector<std::pair<UINT, UINT>>{{88, static_cast<UINT>(LVN_ITEMCHANGING)},
                                                                   {88, static_cast<UINT>(LVN_ITEMCHANGED)}}));
    parent.notifies.clear();
    list.SetItemState(1, 0, LVIS_SELECTED); // no change: nothing told
    EXPECT_TRUE(parent.notifies.empty());
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetItemState(7, LVIS_SELECTED), 0u);
}

// Each action of the actor returns only when what its notices posted has been handled, as a
// person's next action comes after the window has answered the last one.
TEST_F(UiTest, EveryActionHandlesWhatItsNoticesPost) {
    struct Poster : CWnd {
        int posted = 0, handled = 0;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_VSCROLL || msg == WM_HELP) {
                ++posted;
                PostMessage(WM_APP + 3);
            }
            if (msg == WM_APP + 3) ++handled;
            return CWnd::WindowProc(msg, w, l);
        }
    } poster;
    poster.CreateEx(0, "ZorPoster", "p", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    RECT r{0, 0, 100, 60};
    CEdit edit;
    edit.Create(WS_VISIBLE, r, &poster, 1);
    CButton check;
    check.Create("c", WS_VISIBLE | BS_CHECKBOX, r, &poster, 2);
    CListBox list;
    list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL, r, &poster, 3);
    list.AddString("a");
    CCheckListBox checks;
    checks.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, r, &poster, 4);
    checks.AddString("a");
    CListCtrl view;
    view.Create(WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, r, &poster, 5);
    view.InsertColumn(0, "Name", LVCFMT_LEFT, 50);
    view.InsertItem(0, "a");
    CTreeCtrl tree;
    tree.Create(WS_VISIBLE, r, &poster, 6);
    tree.InsertItem("a");
    CSpinButtonCtrl spin;
    spin.Create(WS_VISIBLE, r, &poster, 7);
    spin.SetRange32(0, 9);
    CComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &poster, 8);
    combo.AddString("a");
    DialogActor act(poster.m_hWnd);
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"type", [&] { act.Type(1, "x"); }},
        {"type combo", [&] { act.Type(8, "x"); }},
        {"click", [&] { act.Click(2); }},
        {"pick", [&] { act.Pick(8, "a"); }},
        {"pick index", [&] { act.PickIndex(3, 0); }},
        {"select", [&] { act.Select(3, 0, false); }},
        {"check", [&] { act.Check(2, BST_CHECKED); }},
        {"check item", [&] { act.CheckItem(4, 0, true); }},
        {"check row", [&] { act.CheckItem(5, 0, true); }},
        {"click item", [&] { act.ClickItem(5, 0); }},
        {"double click", [&] { act.DoubleClickItem(5, 0); }},
        {"column", [&] { act.ClickColumn(5, 0); }},
        {"label", [&] { act.EditLabel(5, 0, "b"); }},
        {"tree", [&] { act.SelectTreeItem(6, "a"); }},
        {"spin", [&] { act.Spin(7, 1); }},
        {"help", [&] { act.Help(1); }},
        {"enter", [&] { act.Enter(); }},
    };
    for (const auto& [name, action] : actions) {
        int before = poster.posted;
        action();
        EXPECT_GT(poster.posted, before) << name;
        EXPECT_EQ(poster.handled, poster.posted) << name;
    }
    poster.DestroyWindow();
}

} // namespace
