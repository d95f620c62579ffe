// What each control answers to its messages as a program using the wrappers sees it: the edit,
// button, static, combo box and list box, the progress bar and the up-down control.
#include <string>
#include <vector>

#include "platform/afx/tests/UiTestSupport.h"

namespace {
using namespace uitest;

// The fixture gives each test a visible popup as parent and one rectangle for its controls. A test
// creates its controls as locals, so their C++ objects are gone before TearDown destroys the
// parent.
class ControlMessages : public UiTest {
protected:
    // The base prepares first and, in TearDown, cleans up last, so the parent window lives wholly
    // inside what the base provides.
    void SetUp() override {
        UiTest::SetUp();
        parent.CreateEx(0, "ZorTestParent", "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    }
    void TearDown() override {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd parent;
    RECT r{0, 0, 200, 100};
};

TEST_F(ControlMessages, EditLimitsReadOnlyModifiedAndLines) {
    CEdit edit;
    edit.Create(WS_VISIBLE | ES_MULTILINE, r, &parent, 1);
    // Read before any limit is set, so this is the limit a new edit starts with.
    EXPECT_EQ(edit.GetLimitText(), 30000u);
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    edit.LimitText(0); // no limit but the largest
    EXPECT_EQ(edit.GetLimitText(), 0x7FFFFFFEu);
    edit.SetWindowText("a\nb\nc");
    EXPECT_EQ(edit.GetLineCount(), 3);
    // Text set by the program leaves the modified flag clear; the character typed further down
    // sets it.
    EXPECT_FALSE(edit.GetModify());
    // Offsets count the line breaks: a is 0, b is 2 and the second break is 3. The range 1 to 3
    // therefore covers the first break and b, and the x typed later lands at 3, right after b.
    edit.SetSel(1, 3);
    // A start of -1 takes the selection away and leaves the caret at its end.
    edit.SetSel(-1, 0);
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(3, 3)));
    edit.SendMessage(WM_CHAR, 'x');
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
    edit.SetModify(TRUE);
    EXPECT_TRUE(edit.GetModify());
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    // With the caret at 4, behind the x, Delete would join the last two lines and y would go in
    // before the break. The unchanged text shows that a read-only edit drops both, while the same
    // y is taken once the style is off.
    edit.SendMessage(WM_CHAR, 'y');
    edit.SendMessage(WM_KEYDOWN, VK_DELETE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "a\nbx\nc");
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
    edit.SendMessage(WM_CHAR, 'y');
    edit.GetWindowText(text);
    EXPECT_EQ(text, "a\nbxy\nc");
    EXPECT_EQ(edit.SendMessage(EM_SCROLLCARET), TRUE);
}

// A selection is kept in order and inside the text; -1 as its end means the end of the text.
TEST_F(ControlMessages, EditSelectionsStayInsideTheText) {
    CEdit edit;
    edit.Create(WS_VISIBLE | ES_LOWERCASE, r, &parent, 1);
    // The lower-case style converts text as it goes in, so the stored text itself is changed and
    // not just its display.
    edit.ReplaceSel("ABCDEF");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "abcdef");
    struct Case {
        int start, end;
        int wantStart, wantEnd;
    };
    // The text is six characters long. Reversed ends are swapped (4,2 gives 2,4), a start below
    // zero other than -1 becomes 0, and anything past the end becomes 6, so 8,9 collapses to an
    // empty selection at 6.
    const Case cases[] = {
        {1, 3, 1, 3}, {4, 2, 2, 4}, {-3, 2, 0, 2}, {2, -1, 2, 6}, {2, 99, 2, 6}, {8, 9, 6, 6}, {6, 6, 6, 6},
    };
    for (const Case& k : cases) {
        edit.SetSel(k.start, k.end);
        // No case expects -1, so a GetSel that failed to write its results would be noticed.
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, k.wantStart) << k.start << "," << k.end;
        EXPECT_EQ(e, k.wantEnd) << k.start << "," << k.end;
    }
    // Text that fits the limit exactly is taken whole; beyond it nothing more goes in.
    edit.LimitText(8);
    // An empty selection at the end means nothing is replaced: six characters plus two reach the
    // limit of 8 exactly.
    edit.SetSel(6, 6);
    edit.ReplaceSel("GH");
    edit.GetWindowText(text);
    EXPECT_EQ(text, "abcdefgh");
    edit.ReplaceSel("i");
    edit.GetWindowText(text);
    EXPECT_EQ(text, "abcdefgh");
}

TEST_F(ControlMessages, ANumberFieldRefusesAnythingButDigits) {
    CEdit edit;
    edit.Create(WS_VISIBLE | ES_NUMBER, r, &parent, 1);
    edit.ReplaceSel("12");
    // Only the difference is compared, so beeps from earlier calls don't matter.
    const int beeps = platform::MessageBeepCount();
    // One bad character refuses the whole insertion: the 3 is missing from the final text as well,
    // and the two characters cost a single beep.
    edit.ReplaceSel("3a");
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1); // a refused key beeps
    EXPECT_TRUE(MessageBeep(0));
    // The slash and the colon are the direct neighbours of 0 and 9 in the character table, so
    // together with the 90 after them they test both edges of the digit range.
    edit.ReplaceSel("/");
    edit.ReplaceSel(":");
    edit.ReplaceSel("90");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "1290");
}

TEST_F(ControlMessages, ButtonChecksStatesStylesAndImages) {
    // The value in set goes to SetCheck, and read is what GetCheck must answer. A two-state box
    // given the grey state, 2, reads back as checked, 1, while a push button or a group box stays
    // at 0.
    struct Case {
        DWORD style;
        int set;
        int read;
    };
    // Only check boxes and radio buttons keep a check; only three-state ones the grey state.
    const Case cases[] = {
        {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},     {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},
        {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED}, {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
        {BS_AUTORADIOBUTTON, BST_INDETERMINATE, BST_CHECKED}, {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE}, {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
    };
    for (const Case& k : cases) {
        // Every style gets a new button, destroyed before the next pass, so no check carries over.
        CButton b;
        b.Create("b", WS_VISIBLE | k.style, r, &parent, 2);
        b.SetCheck(k.set);
        EXPECT_EQ(b.GetCheck(), k.read) << k.style;
        b.DestroyWindow();
    }
    CButton b;
    b.Create("b", WS_VISIBLE | BS_AUTO3STATE, r, &parent, 2);
    std::vector<int> cycle;
    for (int k = 0; k < 3; ++k) {
        // An auto style advances its own check on a click, without help from the parent. The third
        // click brings the box back to where it began.
        b.SendMessage(BM_CLICK);
        cycle.push_back(b.GetCheck());
    }
    EXPECT_EQ(cycle, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    b.SetCheck(BST_CHECKED);
    ::SetFocus(parent.m_hWnd);
    // GetState joins the check with the pushed and focus bits, which is why the focus was moved to
    // the parent first: only the check, 1, is left. Pushed adds 4 and focus 8, so the next reading
    // is 13.
    EXPECT_EQ(b.GetState(), static_cast<UINT>(BST_CHECKED));
    b.SetState(TRUE);
    b.SetFocus();
    EXPECT_EQ(b.GetState(), static_cast<UINT>(BST_CHECKED | BST_PUSHED | BST_FOCUS));
    b.SetState(FALSE);
    EXPECT_EQ(b.GetState(), static_cast<UINT>(BST_CHECKED | BST_FOCUS));
    b.SetButtonStyle(BS_AUTOCHECKBOX);
    EXPECT_EQ(b.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
    EXPECT_TRUE(b.GetStyle() & WS_VISIBLE); // the window's own styles stay
    // The two values differ, so the answer of each setter shows which image it replaced.
    auto icon = reinterpret_cast<HICON>(0x10);
    auto bitmap = reinterpret_cast<HBITMAP>(0x20);
    EXPECT_EQ(b.SetIcon(icon), nullptr);
    EXPECT_EQ(b.GetIcon(), icon);
    // Icon and bitmap share one place in the control: setting the bitmap hands back the icon that
    // was there. The static below behaves the same, even though it was created with the icon
    // style.
    EXPECT_EQ(b.SetBitmap(bitmap), reinterpret_cast<HBITMAP>(icon));
    EXPECT_EQ(b.GetBitmap(), bitmap);
    CStatic s;
    s.Create("s", WS_VISIBLE | SS_ICON, r, &parent, 3);
    EXPECT_EQ(s.SetIcon(icon), nullptr);
    EXPECT_EQ(s.GetIcon(), icon);
    EXPECT_EQ(s.SetBitmap(bitmap), reinterpret_cast<HBITMAP>(icon));
    EXPECT_EQ(s.GetBitmap(), bitmap);
    // The image a button or a static shows.
    EXPECT_EQ(platform::ImageOf(b.m_hWnd), bitmap);
    s.SetIcon(icon);
    EXPECT_EQ(platform::ImageOf(s.m_hWnd), icon);
    // A window that is neither a button nor a static has no image to report.
    EXPECT_EQ(platform::ImageOf(parent.m_hWnd), nullptr);
}

TEST_F(ControlMessages, ComboBoxEditsItsListAndKeepsItsEditState) {
    CComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 4);
    EXPECT_EQ(combo.AddString("b"), 0);
    EXPECT_EQ(combo.InsertString(0, "a"), 0);
    // An index of -1 appends, and so does one equal to the count, as 3 is next. With four items in
    // the list, 5 lies beyond that and is refused.
    EXPECT_EQ(combo.InsertString(-1, "d"), 2);
    EXPECT_EQ(combo.InsertString(3, "e"), 3);
    EXPECT_EQ(combo.InsertString(5, "x"), CB_ERR);
    EXPECT_EQ(combo.SetItemData(1, 77), TRUE);
    EXPECT_EQ(combo.GetItemData(1), 77u);
    EXPECT_EQ(combo.SetItemData(4, 1), CB_ERR);
    // The item data is unsigned, so the error value, -1, has to be cast back before it can be
    // compared.
    EXPECT_EQ(static_cast<int>(combo.GetItemData(4)), CB_ERR);
    EXPECT_EQ(combo.GetLBTextLen(2), 1);
    EXPECT_EQ(combo.GetLBTextLen(4), CB_ERR);
    CString text = "kept";
    // A bad index empties the caller's string; its former text does not survive.
    combo.GetLBText(4, text);
    EXPECT_EQ(text, "");
    // The search ignores case and starts at the top for -1. A search that finds nothing, like the
    // one for z, leaves the selection where it was.
    EXPECT_EQ(combo.SelectString(-1, "D"), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.SelectString(-1, "z"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Deleting the selected item leaves none; one before it moves the selection up.
    EXPECT_EQ(combo.DeleteString(0), 3);
    // The list was a, b, d, e with d selected at 2. Without a, d sits at 1; deleting it leaves b
    // and e, so index 2 is already out of range. Each successful deletion answers the number of
    // items left.
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.DeleteString(1), 2);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.DeleteString(2), CB_ERR);
    EXPECT_TRUE(combo.SetEditSel(1, 3));
    // Both start at 9, so the values 1 and 3 must have been written by the message. GetEditSel
    // packs the same pair, with the start in the low word.
    DWORD start = 9, end = 9;
    combo.SendMessage(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(1, 3)));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_TRUE(combo.SendMessage(CB_SHOWDROPDOWN, TRUE)); // the control always answers TRUE
    EXPECT_TRUE(combo.GetDroppedState());
    combo.ShowDropDown(FALSE);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_TRUE(combo.LimitText(4));
    // The edit of a drop-down takes any text.
    combo.SetWindowText("free");
    combo.GetWindowText(text);
    EXPECT_EQ(text, "free");
    EXPECT_EQ(combo.SendMessage(CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(combo.GetCount(), 0);
    // Emptying the list does not touch the text in the edit, unlike in the drop list of the next
    // test.
    combo.GetWindowText(text);
    EXPECT_EQ(text, "free");
}

TEST_F(ControlMessages, ADropListShowsOnlyItsItems) {
    CComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &parent, 4);
    combo.AddString("one");
    combo.AddString("two");
    // A drop list has no edit field, so there is nothing to select in.
    EXPECT_EQ(combo.SetEditSel(0, 1), CB_ERR);
    // A text that is no item is refused; an item's text selects it.
    EXPECT_EQ(combo.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("three")), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // The match ignores case, but the text read back is the item's own spelling, "two".
    EXPECT_EQ(combo.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("TWO")), TRUE);
    EXPECT_EQ(combo.GetCurSel(), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, "two");
    // The shown text is that of the selected item, so it disappears with the items.
    combo.ResetContent();
    combo.GetWindowText(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

TEST_F(ControlMessages, ListBoxFindsSelectsRangesAndScrolls) {
    CListBox list;
    list.Create(WS_VISIBLE | LBS_EXTENDEDSEL, r, &parent, 5);
    for (const char* t : {"alpha", "beta", "alpine", "gamma"})
        list.AddString(t);
    // The search compares prefixes without regard to case and begins after the given index: from 0
    // it passes over alpha and finds alpine at 2. FindStringExact also ignores case but needs the
    // whole text, so "alp" finds nothing.
    EXPECT_EQ(list.FindString(-1, "AL"), 0);
    EXPECT_EQ(list.FindString(0, "al"), 2);
    EXPECT_EQ(list.FindString(2, "al"), 0); // the search wraps
    EXPECT_EQ(list.FindString(4, "al"), 0);  // a start past the end searches from the top
    EXPECT_EQ(list.FindString(-5, "al"), 0);
    EXPECT_EQ(list.FindString(3, "gam"), 3);  // the start itself comes last
    EXPECT_EQ(list.FindString(-1, "delta"), LB_ERR);
    EXPECT_EQ(list.FindStringExact(-1, "ALPINE"), 2);
    EXPECT_EQ(list.FindStringExact(-1, "alp"), LB_ERR);
    // A multiple-selection box has no single current selection.
    EXPECT_EQ(list.SetCurSel(1), LB_ERR);
    // SelectString works here where SetCurSel is refused; it selects the item found after index 0
    // and moves the caret to it.
    EXPECT_EQ(list.SelectString(0, "al"), 2);
    EXPECT_EQ(list.GetSel(2), 1);
    EXPECT_EQ(list.GetCaretIndex(), 2);
    // The range is added to what is selected already: 0 and 1 join 2, which makes three.
    EXPECT_EQ(list.SelItemRange(TRUE, 0, 1), 0);
    EXPECT_EQ(list.GetSelCount(), 3);
    int items[4] = {-1, -1, -1, -1};
    // Three items are selected but there is room for two, so the lowest two are written and the
    // third element keeps its -1.
    EXPECT_EQ(list.GetSelItems(2, items), 2);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 1);
    EXPECT_EQ(items[2], -1);
    // A range running past the end is cut at the last item, so 1 to 9 clears 1 to 3 and leaves
    // only item 0.
    list.SelItemRange(FALSE, 1, 9);
    EXPECT_EQ(list.GetSelCount(), 1);
    // An index of -1 stands for all items; 4, one past the last, is an error.
    EXPECT_EQ(list.SetSel(-1, TRUE), 0);
    EXPECT_EQ(list.GetSelCount(), 4);
    EXPECT_EQ(list.SetSel(4, TRUE), LB_ERR);
    EXPECT_EQ(list.SetCaretIndex(3, FALSE), 0);
    EXPECT_EQ(list.GetCaretIndex(), 3);
    EXPECT_EQ(list.SetCaretIndex(4, FALSE), LB_ERR);
    EXPECT_EQ(list.SetItemData(3, 5), TRUE);
    EXPECT_EQ(list.GetItemData(3), 5u);
    EXPECT_EQ(list.SetItemData(4, 5), LB_ERR);
    EXPECT_EQ(static_cast<int>(list.GetItemData(4)), LB_ERR);
    EXPECT_EQ(list.SetTopIndex(2), 0);
    EXPECT_EQ(list.GetTopIndex(), 2);
    RECT item{};
    ASSERT_TRUE(list.GetItemRect(3, &item));
    // Item rectangles are measured from the visible top, so after scrolling, row 2 starts at 0 and
    // row 3 directly beneath it.
    RECT top{};
    list.GetItemRect(2, &top);
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(item.top, top.bottom);
    EXPECT_EQ(list.SetTopIndex(4), LB_ERR);
    list.SetHorizontalExtent(300);
    EXPECT_EQ(list.GetHorizontalExtent(), 300);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetTopIndex(0), 0); // an empty box still has its first row at the top
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST_F(ControlMessages, ASingleSelectionListBoxAnswersForItsOneItem) {
    CListBox list;
    list.Create(WS_VISIBLE, r, &parent, 6);
    for (const char* t : {"a", "b", "c"})
        list.AddString(t);
    EXPECT_EQ(list.GetCaretIndex(), 0); // none selected
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetSel(1), 1);
    EXPECT_EQ(list.GetSel(0), 0);
    EXPECT_EQ(list.GetSel(3), LB_ERR);
    EXPECT_EQ(list.GetCaretIndex(), 1);
    EXPECT_EQ(list.SetCaretIndex(2, FALSE), 0); // the caret of a single box is its selection
    EXPECT_EQ(list.GetCurSel(), 1);
    // The calls meant for multiple selection, from here to GetSelItems, all answer LB_ERR in a
    // single-selection box.
    EXPECT_EQ(list.SetSel(0, TRUE), LB_ERR);
    EXPECT_EQ(list.GetSelCount(), LB_ERR);
    EXPECT_EQ(list.SelItemRange(TRUE, 0, 1), LB_ERR);
    int items[2] = {};
    EXPECT_EQ(list.GetSelItems(2, items), LB_ERR);
    EXPECT_EQ(list.SelectString(-1, "c"), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.SelectString(-1, "z"), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), 2);
    // Inserting before the selection moves it down with its item.
    EXPECT_EQ(list.InsertString(0, "first"), 0);
    // The item c was selected at 2 and is now at 3.
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.InsertString(9, "none"), LB_ERR);
    EXPECT_EQ(list.SetCurSel(-1), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    EXPECT_EQ(list.GetTextLen(7), LB_ERR);
    CString text = "kept";
    list.GetText(7, text);
    EXPECT_EQ(text, "");
    CCheckListBox checks;
    checks.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, r, &parent, 10);
    checks.AddString("a");
    EXPECT_EQ(checks.GetCheckStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
    checks.SetCheckStyle(BS_AUTO3STATE);
    EXPECT_EQ(checks.GetCheckStyle(), static_cast<UINT>(BS_AUTO3STATE));
    // For an index that does not exist, the check list answers unchecked and disabled, not an
    // error value.
    EXPECT_EQ(checks.GetCheck(7), 0);
    EXPECT_FALSE(checks.IsEnabled(7));
    EXPECT_TRUE(checks.IsEnabled(0));
    // A check of 2 is the grey state, which belongs to the three-state style set above.
    checks.SetCheck(0, 2);
    EXPECT_EQ(checks.GetCheck(0), 2);
}

TEST_F(ControlMessages, ProgressBarRangesStepsAndWraps) {
    CProgressCtrl bar;
    bar.Create(WS_VISIBLE, r, &parent, 7);
    // The message answers the range it replaces, packed with the low end in the low word, so this
    // also shows the default of 0 to 100.
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELRESULT(0, 100));
    bar.SetRange(10, 50);
    int lo = 0, hi = 0;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE), 10);
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), 50);
    // A position outside the range is moved to the nearest end, here from 5 to 10.
    bar.SetPos(5);
    EXPECT_EQ(bar.GetPos(), 10);
    // OffsetPos answers the position before the move. It stops at the top, so 25 plus 100 gives
    // 50, whereas StepIt starts again from the bottom.
    EXPECT_EQ(bar.OffsetPos(15), 10);
    EXPECT_EQ(bar.GetPos(), 25);
    EXPECT_EQ(bar.OffsetPos(100), 25);
    EXPECT_EQ(bar.GetPos(), 50);
    // The answer is the former step, so 10 is the default.
    EXPECT_EQ(bar.SetStep(20), 10);
    bar.SetPos(40);
    // 40 plus 20 is 60, which is 10 past the top; that excess is counted from the bottom, 10, and
    // gives 20.
    EXPECT_EQ(bar.StepIt(), 40);
    // Past the top the bar starts again from the bottom.
    EXPECT_EQ(bar.GetPos(), 20);
    EXPECT_EQ(bar.StepIt(), 20);
    EXPECT_EQ(bar.GetPos(), 40);
    bar.SetPos(30);
    EXPECT_EQ(bar.StepIt(), 30);
    EXPECT_EQ(bar.GetPos(), 50); // exactly the top stays
}

TEST_F(ControlMessages, UpDownRangesAndItsBuddysNumber) {
    CEdit buddy;
    buddy.Create(WS_VISIBLE, r, &parent, 8);
    CSpinButtonCtrl spin;
    // With UDS_SETBUDDYINT the control writes its position into the buddy as text and reads it
    // back from there.
    spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, r, &parent, 9);
    EXPECT_EQ(spin.GetBuddy(), nullptr);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 100); // the control's own range until one is given: 100 down to 0
    EXPECT_EQ(upper, 0);
    spin.SetBuddy(&buddy);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    // The 16-bit range: maximum in the low word, minimum in the high one.
    spin.SetRange(-5, 30);
    EXPECT_EQ(spin.GetRange(), static_cast<DWORD>(MAKELONG(30, static_cast<WORD>(-5))));
    int lo = 0, hi = 0;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 30);
    // The buddy now holds "-3", hence the length of 2. GetPos answers the position in the low word
    // and an error flag in the high one, which is 0 here and 1 for the bad texts below.
    spin.SetPos(-3);
    EXPECT_EQ(buddy.GetWindowTextLength(), 2);
    EXPECT_EQ(spin.GetPos(), MAKELONG(static_cast<WORD>(-3), 0));
    // A buddy text that is no number in range is an error; the position stays.
    for (const char* bad : {"31", "x", "", "1x"}) {
        // 31 is one above the maximum, and "1x" shows that a leading digit is not enough. Every
        // pass still answers -3, the last valid position.
        buddy.SetWindowText(bad);
        EXPECT_EQ(spin.GetPos(), MAKELONG(static_cast<WORD>(-3), 1)) << bad;
        BOOL error = FALSE;
        EXPECT_EQ(spin.GetPos32(&error), -3) << bad;
        EXPECT_TRUE(error) << bad;
    }
    // No SetPos is needed: a valid text in the buddy becomes the position when it is read, and 30,
    // the maximum itself, counts as in range.
    buddy.SetWindowText("30");
    EXPECT_EQ(spin.GetPos32(), 30);
}

} // namespace
