// The stand-in's breakpoint window, margin columns, line table and column values, and the console
// commands over them, with a small client of each kind in place of a component.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <set>
#include <string>

#include "host/Console.h"
#include "platform/testing/TempRoot.h"
#include "host/tests/TextChecks.h"

namespace {

// Two tabs: tab 0 with two items, tab 1 with one (as many as `counts` says); every call is noted.
class WindowClient : public IZBreakWindowClient {
public:
    virtual ~WindowClient() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT EditItem(int tab, int index) override { return Note("edit", tab, index), S_OK; }
    HRESULT GetItemText(int tab, int index, BreakWindowItem** out) override {
        *out = nullptr;
        if (index >= counts[tab]) return S_OK;
        item = BreakWindowItem{};
        item.number = index + 1;
        item.typeText = platform::AnsiToBstr(tab == 0 ? "Breakpoint" : "Break condition");
        item.text1 = platform::AnsiToBstr("");
        item.state = index == 0 ? 1 : 2;
        item.locationKind = tab == 0 ? 6 : 0;
        item.address = 0x8012 + DWORD(index);
        item.text2 = platform::AnsiToBstr("");
        item.value = -1;
        item.conditionText = platform::AnsiToBstr(tab == 0 ? "" : "PC=8012 (a)==1 &&&& (d&&1)==2");
        item.actionText = platform::AnsiToBstr(tab == 0 ? "Break" : "Break&"); // a lone "&" at the end
        *out = &item;
        return S_OK;
    }
    HRESULT EnableItem(int tab, int index, VARIANT_BOOL on) override {
        return Note(on ? "enable" : "disable", tab, index), index > 1 ? HRESULT(0x80042012) : S_OK;
    }
    HRESULT RemoveItem(int tab, int index) override { return Note("remove", tab, index), S_OK; }
    HRESULT AcceptItemRequest(int, int, int) override { return S_OK; }
    HRESULT CheckItemRequest(int, int, int) override { return S_OK; }
    HRESULT GetItemCapabilities(int tab, int index, int* bits) override {
        *bits = index == -1 ? 97 : 90 + tab;
        return S_OK;
    }
    HRESULT GetItemValue(int, int, int, short*) override { return S_OK; }
    HRESULT GetTabNames(BSTR* names) override {
        *names = platform::AnsiToBstr("Breakpoint\tBreakcondition");
        return S_OK;
    }
    void Note(const char* what, int tab, int index) { calls += std::string(what) + " " + std::to_string(tab) + " " + std::to_string(index) + ";"; }

    BreakWindowItem item{};
    int counts[2] = {2, 1};
    std::string calls;
};

// A column with a mark of kind 2 on line 7 (address 0x8012); it notes its clicks. A click in the
// disassembly view toggles a mark of that kind at the address and is answered E_FAIL, as the
// target's own column answers it whatever it did.
class Column : public IZColumnClient {
public:
    virtual ~Column() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnViewOpened(BSTR, int) override { return E_FAIL; }
    HRESULT OnViewClosed(BSTR, int) override { return E_FAIL; }
    HRESULT RefreshView(BSTR, int, int, int) override { return 0; }
    HRESULT Reserved1(int, int, int, int, int) override { return 0; }
    HRESULT Reserved2(int, int, int, int, int) override { return 0; }
    HRESULT OnClick(BSTR view, int, int flags, DWORD line, int, int, int) override {
        clicks += platform::BstrToAnsi(view) + " " + std::to_string(flags) + " " + std::to_string(line) + ";";
        if (platform::BstrToAnsi(view) == "disassembly view" && flags == 2) {
            if (!toggled.erase(line)) toggled.insert(line);
            return E_FAIL;
        }
        return line == 99 ? S_FALSE : S_OK; // a line that holds no code
    }
    HRESULT SetVisible(int, int flag) override { return visible = flag, 0; }
    HRESULT SetVisibleInView(BSTR, int, int) override { return 0; }
    HRESULT SetEnabled(int, int) override { return 0; }
    HRESULT SetEnabledInView(BSTR, int, int) override { return 0; }
    HRESULT GetMarkImage(int kind, int index, int, VARIANT*, VARIANT*, int* count) override {
        pictures[kind] = index;
        *count = 128;
        return kind <= kinds ? 0 : E_FAIL;
    }
    HRESULT GetLineMarks(DWORD* bits, BSTR, int, DWORD line) override {
        *bits = line == 7 || line == 0x8012 || toggled.count(line) ? DWORD(1) << pictures[2]
                : line == 8 && kinds > 8                              ? ~DWORD(0)
                                                                      : 0;
        return *bits ? 0 : 1;
    }
    HRESULT QueryPairA(int, int*, int*, int, int, int) override { return 1; }
    HRESULT QueryPairB(int, int*, int*, int, int, int) override { return 1; }
    HRESULT GetColumnName(int*, BSTR*) override { return 0; }

    std::map<int, int> pictures;
    int kinds = 8; // the kinds it has a picture for
    std::string clicks;
    std::set<DWORD> toggled; // addresses the disassembly view's clicks marked
    int visible = 1;
};

class BreakWindowTest : public ::testing::Test {
protected:
    std::string Run(const std::string& line, host::Outcome expected = host::Outcome::Done) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    }
    void AddColumns() {
        BSTR key = platform::AnsiToBstr(""), title = platform::AnsiToBstr("Event");
        int id = 0;
        ASSERT_EQ(S_OK, ide.columns.AddColumn(key, &column, &id, 0, 1, title, 8, 2, 20, 1, 16, 1, &IID_IZColumnClient));
        ide.columns.ActivateColumn(id);
        ASSERT_EQ(S_OK, ide.disasmColumns.AddColumn(key, &column, &id, 0, 1, title, 8, -1, 20, 1, 16, 0, &IID_IZColumnClient));
        ide.disasmColumns.ActivateColumn(id);
        SysFreeString(key);
        SysFreeString(title);
    }

    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    WindowClient client;
    Column column;
};

TEST_F(BreakWindowTest, TabsAndItemsThroughTheConsole) {
    EXPECT_TRUE(Has(Run("breakwindow", host::Outcome::Failed), "no component serves the breakpoint window"));
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZBreakWindowClient, &client));
    EXPECT_EQ("tab 0: Breakpoint\ntab 1: Breakcondition\n", Run("breakwindow"));
    // Numbered by index, as breakitem takes them; the list draws "&&" as one ampersand.
    EXPECT_EQ(" 0 enabled  0x00008012 Breakpoint |  | Break\n 1 disabled 0x00008013 Breakpoint |  | Break\n",
              Run("breakwindow 0"));
    EXPECT_TRUE(Has(Run("breakwindow 1"), "Break condition | PC=8012 (a)==1 && (d&1)==2 | Break&\n"));
    EXPECT_TRUE(Has(Run("breakitem caps 0 -1"), "capabilities: 97"));
    Run("breakitem edit 0 1");
    Run("breakitem disable 1 0");
    Run("breakitem remove 0 -1");
    EXPECT_EQ("edit 0 1;disable 1 0;remove 0 -1;", client.calls);
    EXPECT_EQ("breakitem: tab 0 has no item 2 (2 items)\n", Run("breakitem enable 0 2", host::Outcome::Failed));
    EXPECT_EQ("breakitem: no tab 2\n", Run("breakitem enable 2 0", host::Outcome::Failed));
    EXPECT_EQ("breakwindow: no tab 2 (the tabs are 0 to 1)\n", Run("breakwindow 2", host::Outcome::Failed));
    // Each refusal says what is wrong.
    const struct {
        const char* line;
        const char* answer;
    } refused[] = {
        {"breakwindow x", "breakwindow: TAB is a number\n"},
        {"breakwindow -1", "breakwindow: TAB is a number\n"},
        {"breakitem stop 0 0", "breakitem: edit, enable, disable, remove or caps\n"},
        {"breakitem edit 0 x", "breakitem: TAB and INDEX are numbers (INDEX -1: every item)\n"},
        {"breakitem edit x 0", "breakitem: TAB and INDEX are numbers (INDEX -1: every item)\n"},
        {"breakitem edit -1 0", "breakitem: TAB and INDEX are numbers (INDEX -1: every item)\n"},
        {"breakitem edit 0 0x80000000", "breakitem: TAB and INDEX are numbers (INDEX -1: every item)\n"},
        {"breakitem edit 1 1", "breakitem: tab 1 has no item 1 (1 item)\n"},
        {"breakitem enable 0 -2", "breakitem: TAB and INDEX are numbers (INDEX -1: every item)\n"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(r.answer, Run(r.line, host::Outcome::Failed)) << r.line;
    EXPECT_EQ("breakitem edit: 0x00000000 (No error)\n", Run("breakitem edit 1 0"));
    // An empty tab has not even an item 0.
    client.counts[1] = 0;
    EXPECT_EQ("breakitem: tab 1 has no item 0 (0 items)\n", Run("breakitem edit 1 0", host::Outcome::Failed));
    ide.host.UnregisterServer(IID_IZBreakWindowClient, &client);
    EXPECT_EQ("breakitem: no component serves the breakpoint window\n", Run("breakitem edit 0 0", host::Outcome::Failed));
}

// A client whose list never ends fills the window with its first 1024 items.
TEST_F(BreakWindowTest, AListWithoutEndShowsItsFirst1024Items) {
    client.counts[1] = 5000;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZBreakWindowClient, &client));
    const std::string shown = Run("breakwindow 1");
    EXPECT_EQ(1024, std::count(shown.begin(), shown.end(), '\n'));
    EXPECT_NE(std::string::npos, shown.find("\n1023 ")) << shown.substr(shown.size() - 200);
}

TEST_F(BreakWindowTest, ColumnsTakeTheirPicturesAndShowMarksAndClicks) {
    EXPECT_TRUE(Has(Run("column click RunDemo.c 7", host::Outcome::Failed), "no Event column"));
    AddColumns();
    ASSERT_EQ(8u, column.pictures.size());
    EXPECT_EQ(1, column.pictures[2]);
    EXPECT_EQ("marks: disabled\n", Run("column marks RunDemo.c 7"));
    EXPECT_EQ("marks: none\n", Run("column marks RunDemo.c 8"));
    EXPECT_EQ("marks: disabled\n", Run("column marks disassembly 0x8012"));
    Run("column click RunDemo.c 7");
    Run("column menu disassembly 0x8030");
    EXPECT_EQ("RunDemo.c 2 7;disassembly view 4 32816;", column.clicks);
    // The disassembly view's click is answered E_FAIL whatever it did: the marks it changed are
    // shown, and a click that changed none fails.
    EXPECT_EQ("marks: disabled\n", Run("column click disassembly 0x8040"));
    EXPECT_EQ("marks: none\n", Run("column click disassembly 0x8040"));
    EXPECT_EQ("column click: the Event column took no click at 0x8012\n",
              Run("column click disassembly 0x8012", host::Outcome::Failed));
    // A click the column does not take is said to be so, and fails.
    EXPECT_EQ("column click: 0x00000001 (False)\n", Run("column click RunDemo.c 99", host::Outcome::Failed));
    // Shown is 1, the flag a new column starts with.
    for (const int visible : {0, 1}) {
        Run("column visible " + std::to_string(visible));
        EXPECT_EQ(visible, column.visible);
    }
    Run("column click RunDemo.c", host::Outcome::Failed);
}

// A column with more kinds than a line has mark bits: a line with every bit set shows the first 32.
TEST_F(BreakWindowTest, ALineShowsTheKindsOfItsThirtyTwoMarkBitsOnly) {
    column.kinds = 40;
    BSTR key = platform::AnsiToBstr(""), title = platform::AnsiToBstr("Event");
    int id = 0;
    // A column needs its client and a place for its id.
    EXPECT_EQ(E_POINTER, ide.columns.AddColumn(key, nullptr, &id, 0, 1, title, 0, 2, 20, 1, 16, 1, &IID_IZColumnClient));
    EXPECT_EQ(E_POINTER, ide.columns.AddColumn(key, &column, nullptr, 0, 1, title, 0, 2, 20, 1, 16, 1, &IID_IZColumnClient));
    EXPECT_EQ(nullptr, ide.columns.table.Named("Event"));
    ASSERT_EQ(S_OK, ide.columns.AddColumn(key, &column, &id, 0, 1, title, 40, 2, 20, 1, 16, 1, &IID_IZColumnClient));
    SysFreeString(key);
    SysFreeString(title);
    ASSERT_EQ(40u, column.pictures.size());
    const std::vector<int> kinds = ide.columns.table.Marks("Event", "RunDemo.c", 8);
    ASSERT_EQ(32u, kinds.size());
    EXPECT_EQ(32, kinds.back());
    EXPECT_TRUE(ide.columns.table.Marks("Breakpoints", "RunDemo.c", 8).empty()) << "no such column";
}

TEST_F(BreakWindowTest, TheLineTableOfTheDemonstrationProgram) {
    ASSERT_TRUE(ide.symbols.LoadLines(platform::testing::BinDir() + "/RunDemo.lines"));
    BSTR file = nullptr;
    DWORD line = 0;
    ASSERT_EQ(S_OK, ide.symbols.GetSourceLine(0x8013, &file, &line));
    EXPECT_EQ("RunDemo.c", platform::BstrToAnsi(file));
    EXPECT_EQ(7u, line);
    DWORD first = 0, last = 0;
    EXPECT_EQ(S_OK, ide.symbols.GetLineAddress(file, 7, &first, &last));
    EXPECT_EQ(0x8012u, first);
    EXPECT_EQ(0x8014u, last);
    SysFreeString(file);
    for (DWORD end : {first, last}) { // a line holds its first and its last byte
        ASSERT_EQ(S_OK, ide.symbols.GetSourceLine(end, &file, &line)) << end;
        EXPECT_EQ(7u, line) << end;
        SysFreeString(file);
    }
    BSTR other = platform::AnsiToBstr("rundemo.C");
    DWORD address = 0;
    EXPECT_EQ(S_OK, ide.symbols.GetAddressOfLine(other, 14, &address));
    EXPECT_EQ(0x8030u, address);
    EXPECT_EQ(E_FAIL, ide.symbols.GetLineAddress(other, 5, &first, &last));
    EXPECT_EQ(E_FAIL, ide.symbols.GetAddressOfLine(other, 5, &address)); // a line without code
    EXPECT_EQ(0x8030u, address);
    // Each answer needs its place, also for a line that is there.
    EXPECT_EQ(E_POINTER, ide.symbols.GetLineAddress(other, 14, nullptr, &last));
    EXPECT_EQ(E_POINTER, ide.symbols.GetLineAddress(other, 14, &first, nullptr));
    EXPECT_EQ(E_POINTER, ide.symbols.GetAddressOfLine(other, 14, nullptr));
    BSTR unused = nullptr;
    EXPECT_EQ(E_POINTER, ide.symbols.GetSourceLine(0x8013, nullptr, &line));
    EXPECT_EQ(E_POINTER, ide.symbols.GetSourceLine(0x8013, &unused, nullptr));
    EXPECT_EQ(nullptr, unused);
    SysFreeString(other);
    EXPECT_EQ(E_FAIL, ide.symbols.GetSourceLine(0x8020, &file, &line));
    EXPECT_FALSE(ide.symbols.LoadLines(platform::testing::BinDir() + "/missing.lines"));
}

TEST_F(BreakWindowTest, ColumnValuesAreKeptByIdsAndColumn) {
    int value = -1;
    EXPECT_EQ(S_FALSE, ide.data.GetColumnValue(IID_IZColumnService, IID_IZColumnService, 1, &value));
    EXPECT_EQ(S_OK, ide.data.SetColumnValue(IID_IZColumnService, IID_IZColumnService, 1, 0));
    EXPECT_EQ(S_OK, ide.data.GetColumnValue(IID_IZColumnService, IID_IZColumnService, 1, &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(S_FALSE, ide.data.GetColumnValue(IID_IZColumnService, IID_IZColumnService, 2, &value));
    EXPECT_EQ(S_FALSE, ide.data.GetColumnValue(IID_IZDisasmColumnService, IID_IZColumnService, 1, &value));
}

} // namespace
