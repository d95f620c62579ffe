// The wizard pages' controls in a test dialog driven by the scripted UI driver: the filtered target
// list, the file tree, the editable option list and the check list with item help.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "generator/engine/EditableListCtrl.h"
#include "generator/engine/FileTree.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/engine/WideCheckListBox.h"
#include "platform/afx/App.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {
using platform::DialogActor;
using platform::ResBitmap;
using platform::ResControl;
using platform::ResDialog;
using platform::ResIcon;
using platform::ResourceTable;

// The control ids tie each row of kControls to the SubclassDlgItem call that attaches its wrapper.
// The option list's in-place editors use 19998 and 19999 in the tests below, so new ids must stay
// clear of those two.
enum : UINT {
    kDialog = 300,
    kTargets = 2001,
    kTree = 2002,
    kOptions = 2003,
    kChecks = 2004,
    kPlain = 2005,
    kIconButton = 2006,
    kIcon = 2100,
};

// No list box here has LBS_SORT, so items keep the order in which they were added, and the tests
// compare contents in that order. LBS_NOTIFY is what lets a selection change reach the dialog as
// WM_COMMAND. The owner-drawn check list also needs LBS_HASSTRINGS, or the control would store
// bare item data instead of text.
const ResControl kControls[] = {
    {"ListBox", "", kTargets, WS_TABSTOP | LBS_NOTIFY, 7, 7, 150, 60},
    {"SysTreeView32", "", kTree, WS_TABSTOP, 7, 70, 150, 80},
    {"SysListView32", "", kOptions, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 160, 7, 150, 80},
    {"ListBox", "", kChecks, WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 160, 90, 150, 60},
    {"SysListView32", "", kPlain, WS_TABSTOP | LVS_REPORT, 7, 155, 200, 40},
    {"Button", "", kIconButton, WS_TABSTOP | BS_ICON, 210, 155, 20, 14},
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 180, 50, 14},
};
const ResDialog kDialogs[] = {
    {kDialog, "Controls", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 320, 200, "MS Sans Serif", 8, kControls},
};
const ResBitmap kBitmaps[] = {
    {1022, 16, 16, 24}, {1024, 16, 16, 24}, {1025, 16, 16, 24}, {1026, 16, 16, 24}, {6002, 16, 16, 24}};
const ResIcon kIcons[] = {{kIcon, 16, 16}};
// SetUp registers this table by address, so it has to outlive the tests. Being at namespace scope
// gives it that lifetime.
const ResourceTable kTable{.dialogs = kDialogs, .bitmaps = kBitmaps, .icons = kIcons};

// Pairs each control of the template with the C++ class under test. The wrappers are plain members
// without a window until OnInitDialog subclasses them, so a test must not touch them before
// DoModal has reached that point.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kDialog) {}
    CTargetCpuList targets;
    CFileTree tree;
    CEditableListCtrl options;
    CWideCheckListBox checks;
    CPlainListCtrl plain;
    CImageButton iconButton;
    // Filled in by the test before DoModal. It may stay empty, in which case the dialog opens with
    // unfilled controls.
    std::function<void(ControlsDialog&)> setup;
    // Counts LBN_SELCHANGE notifications from the check list alone. The message map has no entry
    // for the target list, so its changes do not disturb the count.
    int selectionChanges = 0;

    // The base call comes first, as the MFC pattern requires, and the six wrappers are attached
    // next. By then the dialog manager has created the child windows, which is what
    // SubclassDlgItem needs.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        targets.SubclassDlgItem(kTargets, this);
        tree.SubclassDlgItem(kTree, this);
        options.SubclassDlgItem(kOptions, this);
        checks.SubclassDlgItem(kChecks, this);
        plain.SubclassDlgItem(kPlain, this);
        iconButton.SubclassDlgItem(kIconButton, this);
        // Runs last so that the test's setup can fill any of the controls through its wrapper.
        if (setup) setup(*this);
        // TRUE leaves the initial focus to the dialog manager. Tests that depend on focus, such as
        // those that close an in-place editor, set it themselves.
        return TRUE;
    }

protected:
    afx_msg void OnChecksChange() { ++selectionChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
ON_LBN_SELCHANGE(kChecks, OnChecksChange)
END_MESSAGE_MAP()

std::vector<std::string> Items(CListBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString t;
        box.GetText(i, t);
        // The text is copied out because the CString lives for just one pass of the loop.
        out.emplace_back(static_cast<LPCSTR>(t));
    }
    return out;
}

// Replaces the former contents, so an array can be filled again. Each Add makes its own CString,
// so the pointers passed in need to last only for the call.
void Fill(CStringArray& out, std::initializer_list<const char*> texts) {
    out.RemoveAll();
    for (const char* t : texts)
        out.Add(t);
}

// Makes the test program itself the resource module for the time of one test, and runs a modal
// dialog under the scripted driver. Resource registration and the resource handle are
// process-wide, so TearDown must undo both or later tests in the same program would inherit them.
class WizardControls : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the handle is replaced below; TearDown puts this value back.
        m_previous = AfxGetResourceHandle();
        // The table is registered under the same module handle that becomes the resource handle on
        // the next line. With two different handles the lookup of dialog 300 would miss the table.
        platform::RegisterResourceModule(GetModuleHandleA(nullptr), &kTable);
        AfxSetResourceHandle(GetModuleHandleA(nullptr));
        platform::ClearHelpRecords();
    }
    void TearDown() override {
        platform::RegisterResourceModule(GetModuleHandleA(nullptr), nullptr);
        AfxSetResourceHandle(m_previous);
    }
    HINSTANCE m_previous = nullptr;
    // Runs the dialog with `setup` at its initialisation and `script` acting on it.
    void Run(std::function<void(ControlsDialog&)> setup, std::function<void(ControlsDialog&, DialogActor&)> script) {
        // The dialog is a local captured by reference in the script. That holds because DoModal
        // returns only after the script has closed the dialog.
        ControlsDialog dlg;
        dlg.setup = std::move(setup);
        // The script must be registered before DoModal, which blocks until the dialog ends. A
        // failed ASSERT inside a test's script returns from that script alone, so the click on OK
        // still happens and the test cannot hang on an open dialog.
        ui.OnDialog(kDialog, [&](DialogActor& d) {
            script(dlg, d);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Problems met by the driver itself are collected rather than thrown, so they are checked
        // here for each dialog run. The first one is printed.
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors().front());
    }
    // One driver per test, so the list of message boxes starts empty. It keeps growing within a
    // test, which is why the option list test compares counts before and after an edit.
    platform::ScriptedUiDriver ui;
};

// A target is listed when its name passes the filter texts and its record names the CPU. An empty
// filter list or an empty CPU lets everything through, and a record with null text fits any CPU.
// The numbered entries are read from n = 1 upwards until a number is missing.
TEST_F(WizardControls, TargetListFiltersByNameAndCpu) {
    const TargetCpuRecord records[] = {
        {"Sim Kalyx", "Target CPU (Sim Kalyx) 1=x=K100\nTarget CPU (Sim Kalyx) 3=x=K300\n"},
        {"Tarnex AB", "Target CPU (Tarnex AB) 1=s==A\nTarget CPU (Tarnex AB) 2=s=B\n"},
        {"Any Target", nullptr},
        {"Monitor", "Target CPU (Monitor) 1=m=K300\n"},
    };
    // The shown list {"Always"} is a marker, not a list text: the loop replaces it with "Monitor"
    // and sets that name as an always listed one. {"No items"} is the real placeholder and also
    // tells the loop to expect a disabled control.
    struct Case {
        std::vector<const char*> filters;
        const char* cpu;
        std::vector<std::string> shown;
    };
    // CPU names are compared whole. "B" finds Tarnex AB through its entry n = 2, while "AB"
    // matches neither "A" nor "B", so just the target with null text remains. Name filters respect
    // case: "Sim" finds Sim Kalyx, "sim" finds nothing.
    const Case cases[] = {
        {{}, "", {"Sim Kalyx", "Tarnex AB", "Any Target", "Monitor"}},
        {{}, "B", {"Tarnex AB", "Any Target"}},
        {{}, "AB", {"Any Target"}},
        {{}, "K300", {"Any Target", "Monitor"}}, // Sim Kalyx's n = 3 follows a missing n = 2
        {{}, "K100", {"Sim Kalyx", "Any Target"}},
        {{"Sim", "Mon"}, "", {"Sim Kalyx", "Monitor"}},
        {{"sim"}, "", {"Always"}},
        {{"Nothing"}, "Z", {"No items"}},
    };
    Run(
        [&](ControlsDialog& dlg) {
            CDWordArray data;
            // Item data runs parallel to the names by index, so Monitor carries 44. The check at
            // the end of the loop relies on this pairing.
            for (DWORD v : {11u, 22u, 33u, 44u})
                data.Add(v);
            CStringArray names;
            Fill(names, {"Sim Kalyx", "Tarnex AB", "Any Target", "Monitor"});
            EXPECT_EQ(dlg.targets.FillFiltered(names, data), 4);
            // The records are a local array of the test and outlive the dialog, so pointers into
            // them stay valid for the whole run.
            dlg.targets.SetTargets(records, 4);
        },
        [&](ControlsDialog& dlg, DialogActor& d) {
            for (const Case& c : cases) {
                CStringArray filters;
                for (const char* f : c.filters)
                    filters.Add(f);
                bool always = c.shown == std::vector<std::string>{"Always"};
                CStringArray alwaysListed;
                if (always) alwaysListed.Add("Monitor");
                // Set again in each case, with an empty array where nothing is always listed.
                // Otherwise the "Monitor" of the marker case would still show up in the following
                // "No items" case.
                dlg.targets.SetFilterTexts(alwaysListed);
                // The result is 4 in every case, even when a single row or the placeholder is
                // shown. It therefore does not tell how many rows were listed.
                EXPECT_EQ(dlg.targets.Fill(filters, c.cpu), 4);
                std::vector<std::string> expected = always ? std::vector<std::string>{"Monitor"} : c.shown;
                EXPECT_EQ(Items(dlg.targets), expected) << c.cpu;
                bool empty = expected == std::vector<std::string>{"No items"};
                EXPECT_EQ(d.Enabled(kTargets), !empty) << c.cpu;
                // Holds for the marker case alone, the one that puts Monitor first. It has moved
                // from index 3 to row 0 and must still carry its own value, 44, not the 11 of the
                // first name.
                if (!empty && expected.front() == "Monitor") {
                    EXPECT_EQ(dlg.targets.GetItemData(0), 44u);
                }
            }
        });
}

// The placeholder counts as an ordinary item for GetCount, so it has to be cleared with
// ResetContent before the extent of a truly empty list can be checked.
TEST_F(WizardControls, EmptyListShowsDisabledPlaceholderAndExtentsFollowWidestItem) {
    Run(
        [](ControlsDialog& dlg) { dlg.targets.FillFiltered(CStringArray(), CDWordArray()); },
        [](ControlsDialog& dlg, DialogActor& d) {
            EXPECT_EQ(Items(dlg.targets), std::vector<std::string>{"No items"});
            EXPECT_FALSE(d.Enabled(kTargets));
            dlg.targets.ResetContent();
            UpdateListBoxExtent(&dlg.targets);
            EXPECT_EQ(dlg.targets.GetHorizontalExtent(), 0);
            dlg.targets.AddString("ab");
            dlg.targets.AddString("a much longer entry");
            // Measured through the same control, so the expected extents follow the font in use
            // and need no fixed pixel numbers.
            int widest = MeasureTextWidth(&dlg.targets, "a much longer entry");
            UpdateListBoxExtent(&dlg.targets);
            EXPECT_EQ(dlg.targets.GetHorizontalExtent(), widest + 4);
            UpdateCheckListExtent(&dlg.targets);
            // The check list form adds 17 to the text width where the plain form adds 4. The
            // difference of 13 is also the margin that the self-widening check list shows in its
            // own test.
            EXPECT_EQ(dlg.targets.GetHorizontalExtent(), widest + 17);
        });
}

// Searches one level below the parent and returns the first item with exactly this text, or null.
// Where two files share a name, as with main.c, it cannot tell them apart unless full paths are
// shown.
HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
    for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == text) return i;
    return nullptr;
}

std::vector<std::string> Children(CTreeCtrl& tree, HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
        out.emplace_back(static_cast<LPCSTR>(tree.GetItemText(i)));
    return out;
}

// Of the five paths the last repeats the first, and just the first exists on disk. The tree must
// hold four files, put them under their type, and keep the full path of each whatever text it
// shows.
TEST_F(WizardControls, FileTreeGroupsFilesByExtensionWithImagesAndPaths) {
    std::string file = platform::testing::MakeTempDir("tree") + "/main.c";
    platform::testing::WriteFile(file, "");
    std::string existing = platform::ToWindowsPath(file);
    CStringArray paths;
    Fill(paths, {existing.c_str(), "Z:\\nowhere\\start.src", "Z:\\nowhere\\notes.TXT", "Z:\\other\\main.c",
                 existing.c_str()});
    Run(
        [&](ControlsDialog& dlg) {
            // File types are separated by tabs, and each has a label, a pattern and an extension
            // separated by bars. The Text type is there to show that notes.TXT does not match the
            // lower-case txt.
            dlg.tree.Init("Project", "C source file|*.c|c\tAssembly source file|*.src|SRC\tText|*.txt|txt");
            dlg.tree.AddFiles(paths);
        },
        [&](ControlsDialog& dlg, DialogActor&) {
            CTreeCtrl& tree = dlg.tree;
            HTREEITEM root = tree.GetRootItem();
            EXPECT_EQ(tree.GetItemText(root), "Project");
            // A type without files gets no node, so "Text" is absent. Files that fit no type are
            // gathered under "file".
            EXPECT_EQ(Children(tree, root), (std::vector<std::string>{"C source file", "Assembly source file", "file"}));
            HTREEITEM c = Child(tree, root, "C source file");
            // Two rows with the same name are right here: they come from different folders. The
            // repeated full path was dropped.
            EXPECT_EQ(Children(tree, c), (std::vector<std::string>{"main.c", "main.c"}));
            EXPECT_EQ(Children(tree, Child(tree, root, "Assembly source file")), std::vector<std::string>{"start.src"});
            EXPECT_EQ(Children(tree, Child(tree, root, "file")), std::vector<std::string>{"notes.TXT"});
            int image = -1, selected = -1;
            tree.GetItemImage(root, image, selected);
            EXPECT_EQ(image, 0);
            tree.GetItemImage(c, image, selected);
            EXPECT_EQ(image, 1);
            std::vector<int> fileImages;
            for (HTREEITEM i = tree.GetChildItem(c); i; i = tree.GetNextSiblingItem(i)) {
                tree.GetItemImage(i, image, selected);
                fileImages.push_back(image);
            }
            // Sorted because the order of two rows with equal text is not part of the test. What
            // matters is that the main.c on disk and the one on the missing drive get different
            // images.
            std::sort(fileImages.begin(), fileImages.end());
            EXPECT_EQ(fileImages, (std::vector<int>{3, 4}));

            dlg.tree.ShowFullPaths(true);
            // The handle c from before the switch is still used, so changing to full paths must
            // relabel the items and keep the group node.
            std::vector<std::string> full = Children(tree, c);
            std::sort(full.begin(), full.end());
            std::vector<std::string> expected{existing, "Z:\\other\\main.c"};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(full, expected);

            CStringArray back;
            dlg.tree.GetFiles(back);
            ASSERT_EQ(back.GetSize(), 4);
            // Files come back in the order they were added. In tree order index 1 would be the
            // second main.c.
            EXPECT_EQ(back[1], "Z:\\nowhere\\start.src");

            // Items now carry full paths as their text, so the file must be looked up by its whole
            // path.
            tree.SelectItem(Child(tree, Child(tree, root, "Assembly source file"), "Z:\\nowhere\\start.src"));
            dlg.tree.RemoveSelected();
            // Emptied before each reading, so the size checked next comes from that one GetFiles
            // call.
            back.RemoveAll();
            dlg.tree.GetFiles(back);
            EXPECT_EQ(back.GetSize(), 3);

            dlg.tree.RemoveAll();
            back.RemoveAll();
            dlg.tree.GetFiles(back);
            EXPECT_EQ(back.GetSize(), 0);
            EXPECT_EQ(Children(tree, c), std::vector<std::string>{});
            // Adding the same paths after RemoveAll must give four files again, which shows that
            // the check for repeated paths has been cleared too.
            dlg.tree.AddFiles(paths);
            back.RemoveAll();
            dlg.tree.GetFiles(back);
            EXPECT_EQ(back.GetSize(), 4);
        });
}

// Presses the left button two pixels inside the row's rectangle, hence in the first column. The
// message goes straight to the list, without a button-up, so the handler under test has to do its
// work on the press.
void ClickRow(CListCtrl& list, int row) {
    CRect rect;
    list.GetItemRect(row, &rect, LVIR_BOUNDS);
    list.SendMessage(WM_LBUTTONDOWN, 0x0001, MAKELPARAM(rect.left + 2, rect.top + 2));
}

// AddRow takes no type, so a row's kind has to come from its texts: "10" makes a decimal row,
// "0x00000000" a hexadecimal one, "x" free text, and a text with line feeds a choice.
TEST_F(WizardControls, OptionListEditsValuesInPlaceAndRefusesInvalidData) {
    struct Case {
        int row;
        const char* typed;
        const char* stored; // null: "Invalid data" and no change
    };
    // Decimal values go up to 4294967295, the largest 32-bit number; one more is refused.
    // Hexadecimal input may have a 0x prefix in either case and at most eight digits, and is
    // stored padded in capitals: "0X1a" becomes 0x0000001A. An empty text is refused in both
    // number rows.
    const Case cases[] = {
        {0, "4294967296", nullptr}, {0, "4294967295", "4294967295"}, {0, "", nullptr},  {0, "12a", nullptr},
        {1, "0X1a", "0x0000001A"},  {1, "123456789", nullptr},       {1, "", nullptr},  {1, "fg", nullptr},
        {1, "ffffffff", "0xFFFFFFFF"}, {2, "free text", "free text"},
    };
    Run(
        [](ControlsDialog& dlg) {
            InsertTwoColumns(&dlg.options, "Option", "Value");
            AddListViewExStyle(&dlg.options, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
            dlg.options.AddRow(0, "Count", "10");
            dlg.options.AddRow(1, "Address", "0x00000000");
            dlg.options.AddRow(2, "Name", "x");
            // The choices are followed by the zero-based index of the chosen one, so 1 shows
            // "Safe".
            dlg.options.AddRow(3, "Mode", "Fast\nSafe\nSlow\n1");
        },
        [&](ControlsDialog& dlg, DialogActor&) {
            CEditableListCtrl& list = dlg.options;
            EXPECT_EQ(list.GetColumnWidth(0), list.GetColumnWidth(1));
            EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
                      DWORD(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
            EXPECT_EQ(list.GetItemText(3, 1), "Safe");
            // A first click selects, a second one opens the editor.
            ClickRow(list, 0);
            EXPECT_EQ(GetSelectedListItem(&list), 0);
            // The edit control does not exist until a row is first edited, so the pointer is null
            // here and must be checked before use.
            EXPECT_EQ(list.InPlaceEdit(), nullptr);
            ClickRow(list, 0);
            ASSERT_NE(list.InPlaceEdit(), nullptr);
            EXPECT_TRUE(list.InPlaceEdit()->IsWindowVisible());
            EXPECT_EQ(list.InPlaceEdit()->GetDlgCtrlID(), 19998);
            list.SetFocus();
            for (const Case& c : cases) {
                // Read anew in each case because accepted values stay: after 4294967295 has been
                // stored, the refused empty text must leave that number, not the original 10.
                CString before = list.GetItemText(c.row, 1);
                size_t boxes = ui.Boxes().size();
                ASSERT_TRUE(list.EditRow(c.row));
                list.InPlaceEdit()->SetWindowText(c.typed);
                list.SetFocus(); // leaving the editor commits it
                EXPECT_FALSE(list.InPlaceEdit()->IsWindowVisible());
                if (c.stored) {
                    EXPECT_EQ(list.GetItemText(c.row, 1), c.stored) << c.typed;
                    EXPECT_EQ(ui.Boxes().size(), boxes) << c.typed;
                } else {
                    EXPECT_EQ(list.GetItemText(c.row, 1), before) << c.typed;
                    // An ASSERT, because the next line reads the last box and there must be one.
                    ASSERT_EQ(ui.Boxes().size(), boxes + 1) << c.typed;
                    EXPECT_EQ(ui.Boxes().back().text, "Invalid data");
                }
            }
            ASSERT_TRUE(list.EditRow(3));
            CInPlaceCombo* combo = list.InPlaceCombo();
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->GetCount(), 3);
            EXPECT_EQ(combo->GetCurSel(), 1);
            combo->SetCurSel(2);
            // Setting the selection from code sends no CBN_SELCHANGE, so the test sends the
            // notification that a user's choice would cause. The list takes the new value from it.
            SendMessageA(dlg.options.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(19999, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
            EXPECT_EQ(list.GetItemText(3, 1), "Slow");
            // Valid rows are 0 to 3. One past the end and a negative index are refused without
            // opening an editor.
            EXPECT_FALSE(list.EditRow(4));
            EXPECT_FALSE(list.EditRow(-1));

            CStringArray values;
            list.GetValues(values);
            ASSERT_EQ(values.GetSize(), 4);
            EXPECT_EQ(values[0], "4294967295");
            EXPECT_EQ(values[1], "0xFFFFFFFF");
            EXPECT_EQ(values[2], "free text");
            // The value read back has an empty line before the index, unlike the text given to
            // AddRow. Both forms have to be understood, which the reread row below confirms: three
            // choices, index 2.
            EXPECT_EQ(values[3], "Fast\nSafe\nSlow\n\n2");
            CEditableRow reread(3, values[3]);
            CStringArray choices;
            EXPECT_EQ(reread.GetChoices(choices), 2);
            EXPECT_EQ(choices.GetSize(), 3);

            // Rows taken away under an open editor: its late commit has no row to change.
            ASSERT_TRUE(list.EditRow(0));
            list.InPlaceEdit()->SetWindowText("7");
            list.DeleteRows();
            list.SetFocus();
            // DeleteRows drops the row records but leaves the items of the list control, so the
            // old text can still be read. The typed 7 must not reach it.
            EXPECT_EQ(list.GetItemText(0, 1), "4294967295");
        });
}

TEST_F(WizardControls, CheckListWidensReportsSpaceBarAndAnswersHelpByItem) {
    Run(
        [](ControlsDialog& dlg) {
            dlg.checks.AddItem("short", 107, 1);
            dlg.checks.AddItem("a rather wider item", 107, 2);
            dlg.checks.AddItem("mid", 107, 3);
        },
        [&](ControlsDialog& dlg, DialogActor&) {
            CWideCheckListBox& box = dlg.checks;
            // The box widens itself as items are added, with no separate call. The shorter item
            // added last must not shrink the extent.
            EXPECT_EQ(box.GetHorizontalExtent(), MeasureTextWidth(&box, "a rather wider item") + 13);
            box.SetCurSel(1);
            box.SendMessage(WM_KEYDOWN, 'A', 0);
            EXPECT_EQ(dlg.selectionChanges, 0);
            // The space bar toggles the check and must also notify the dialog, which a plain key
            // such as A does not.
            box.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
            EXPECT_EQ(box.GetCheck(1), 1);
            EXPECT_EQ(dlg.selectionChanges, 1);

            RECT second{};
            ASSERT_TRUE(box.GetItemRect(1, &second));
            auto help = [&](LONG y) {
                HELPINFO info{};
                info.cbSize = sizeof info;
                info.iContextType = HELPINFO_WINDOW;
                info.iCtrlId = kChecks;
                info.hItemHandle = box.GetSafeHwnd();
                POINT p{2, y};
                // HELPINFO carries the mouse position in screen coordinates, while item rectangles
                // are in client coordinates, hence the conversion.
                box.ClientToScreen(&p);
                info.MousePos = p;
                LRESULT answer = box.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
                return std::make_pair(answer, info.dwContextId);
            };
            platform::ClearHelpRecords();
            auto [answer, id] = help(second.top + 1);
            EXPECT_EQ(answer, 1);
            // The help id is built from the two numbers given to AddItem: 107 in the high word, 2
            // in the low word and the top bit set, which gives 0x806B0002.
            EXPECT_EQ(id, 0x80000000u + 107u * 65536u + 2u);
            EXPECT_EQ(platform::HelpRecords().size(), 1u);
            RECT last{};
            box.GetItemRect(2, &last);
            platform::ClearHelpRecords();
            // Five pixels below the last item no item is hit, so the message is answered with 0
            // and no help is opened.
            EXPECT_EQ(help(last.bottom + 5).first, 0);
            EXPECT_TRUE(platform::HelpRecords().empty());
        });
}

TEST_F(WizardControls, ProportionalColumnsAndIconButton) {
    Run(
        [](ControlsDialog&) {},
        [](ControlsDialog& dlg, DialogActor&) {
            CRect client;
            dlg.plain.MoveWindow(0, 0, 400, 60);
            dlg.plain.GetClientRect(&client);
            // The first resize shows how much the border takes; the second adds that amount. If
            // the client area came out 396 wide, the window would become 404 and the client area
            // exactly 400, so the shares below divide evenly.
            dlg.plain.MoveWindow(0, 0, 400 + (400 - client.Width()), 60);
            dlg.plain.GetClientRect(&client);
            ASSERT_EQ(client.Width(), 400);
            // The third field is a share of the width, and a null name ends the list. The shares
            // add up to 4, so a 400-pixel client area gives 100, 200 and 100.
            const ProportionalColumn columns[] = {
                {"Name", LVCFMT_LEFT, 1}, {"Path", LVCFMT_LEFT, 2}, {"Kind", LVCFMT_RIGHT, 1}, {nullptr, 0, 0}};
            InsertProportionalColumns(&dlg.plain, columns);
            EXPECT_EQ(dlg.plain.GetColumnWidth(0), 100);
            EXPECT_EQ(dlg.plain.GetColumnWidth(1), 200);
            EXPECT_EQ(dlg.plain.GetColumnWidth(2), 100);
            dlg.iconButton.SetBitmap(kIcon);
            // The button has the BS_ICON style and the id names an icon, so the image must have
            // been set as IMAGE_ICON. A zero answer would mean that none was set.
            EXPECT_NE(dlg.iconButton.SendMessage(BM_GETIMAGE, IMAGE_ICON), 0);
        });
}

} // namespace
