// A break-condition channel's sheet: the pages each channel shows with and without an MMU, the
// texts it renders for the command engine and the IDE's lists, the address operations of the
// channel manager and the Event column, and the pages driven as a person drives them: enabling,
// checks with their warnings, "Invalid condition!" and the context help.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/Controls.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/core/BreakpointTable.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/BreakConditionSheet.h"

namespace {

using Actor = platform::DialogActor;

// The IDE's line table: one source line, at 0x1A00.
struct OneLine : IZSymbolService {
    // The stub lives on a test's stack, so the reference counts are constants and nothing deletes
    // it; it has to outlive every sheet that asks for a source line.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetSourceLine(DWORD address, BSTR* file, DWORD* line) override {
        // Any other address fails before the out parameters are touched. So only conditions at
        // 0x1A00 carry "(main.c/25)" in their description, and those at 0x1000 show the bare
        // address.
        if (address != 0x1A00) return E_FAIL;
        *file = platform::AnsiToBstr("C:\\work\\src\\main.c");
        *line = 25;
        return S_OK;
    }
};

// The sheet reads the device description, the event table, the device file and the target's
// modified flag, all of which live outside the fixture. SetUp therefore puts each into a known
// state, and a test that needs another one changes it before it builds or runs a sheet.
class BreakConditionSheetTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        // The last valid address, the same value UseMmu writes as MAX ADDR. The tests type 100000,
        // one past it, to be refused.
        TheDevice().maxAddr = 0xFFFFF;
        targettest::GiveMemoryEverywhere(TheDevice());
        // With 0 the tests find a program fetch as the one kind offered; those that need a plain
        // address on channel 3 set this to 1 first.
        TheDevice().hwBreak = 0;
        EmulatorEventTable::Reset();
        UseMmu(nullptr);
        // Modified() then tells whether the sheet under test reported a change, and not something
        // left from the setup.
        TheEmulatorTarget()->SetSessionModified(0);
    }
    void TearDown() override {
        EmulatorEventTable::Reset();
        TargetTest::TearDown();
    }
    // The group's device file, with [MPU] MMU set to the value, or without the key.
    static void UseMmu(const char* value) {
        const std::string path = platform::testing::MakeTempDir("cnf") + "/B1X-100.cnf";
        std::string text = "[B1X-104]\r\nMAX ADDR=FFFFF\r\n";
        // Null leaves the whole section out, while an empty string writes "MMU=" with nothing
        // after it. The tab test covers both, so the two must stay distinct.
        if (value) text += std::string("[MPU]\r\nMMU=") + value + "\r\n";
        platform::testing::WriteFile(path, text);
        SetDeviceFilePath(platform::ToWindowsPath(path).c_str());
    }
    // Runs the sheet with the script; a sheet the script leaves open is cancelled.
    INT_PTR Run(CSetBc& sheet, const std::function<void(Actor&)>& script) {
        // The script has to be registered before DoModal, which does not return until the sheet
        // has ended. The lambda keeps its own copy of the script; what the script itself captured
        // by reference stays valid because Run returns only after the sheet is gone.
        ui.OnDialog([script](Actor& d) {
            script(d);
            // A script that ended the sheet with OK leaves nothing to cancel. After a refused OK
            // the sheet is still up, and without this click the modal run would not come back.
            if (Open(d)) d.Click(IDCANCEL);
        });
        const INT_PTR result = sheet.DoModal();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        return result;
    }
    // An ended sheet is hidden until its modal run returns.
    static bool Open(Actor& d) { return d.IsOpen() && IsWindowVisible(d.Window()); }
    // The index counts the shown tabs, not the page members. On channel 1 with an MMU, tab 2 is
    // m_page6 (ASID), 3 is m_page3 (bus state) and 4 is m_page4 (count); on channel 2, tab 1 is
    // already the ASID page. Leaving a tab also makes its page exchange its data, which the cancel
    // test relies on.
    static void Tab(Actor& d, int index) {
        SendMessageA(d.Window(), PSM_SETCURSEL, WPARAM(index), 0);
        d.Pump();
    }
    // Asks the sheet for the window of the page in front and reads its title, which is the text on
    // the tab. A title over 63 characters would be cut to fit the buffer.
    static std::string ActiveCaption(Actor& d) {
        auto page = reinterpret_cast<HWND>(SendMessageA(d.Window(), PSM_GETCURRENTPAGEHWND, 0, 0));
        char text[64] = {};
        GetWindowTextA(page, text, sizeof text);
        return text;
    }
    static bool Checked(Actor& d, UINT id) { return SendMessageA(d.Find(int(id)), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static bool HasFocus(Actor& d, UINT id) { return GetFocus() == d.Find(int(id)); }
    // The ids among these that are enabled.
    static std::vector<UINT> EnabledOf(Actor& d, std::initializer_list<UINT> ids) {
        std::vector<UINT> enabled;
        for (UINT id : ids)
            if (d.Enabled(int(id))) enabled.push_back(id);
        return enabled;
    }
    // What the message boxes said since the last call.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (size_t i = m_boxesSeen; i < ui.Boxes().size(); ++i) {
            EXPECT_EQ(UINT(MB_ICONWARNING), ui.Boxes()[i].icon) << ui.Boxes()[i].text;
            texts.push_back(ui.Boxes()[i].text);
        }
        m_boxesSeen = ui.Boxes().size();
        return texts;
    }
    // The tests expect 1 after an OK that stored a condition, and 0 after a refused OK or one that
    // left no condition.
    static int Modified() { return TheEmulatorTarget()->GetSessionModified(); }

    // Index of the first box not yet handed out; only Boxes() moves it on.
    size_t m_boxesSeen = 0;
};

using Page = CSetBcConditionPage;
// The controls that depend on the "don't care" box of the address. That box itself is left out
// because it stays enabled and is checked on its own. EnabledOf reports in this order, so moving
// an entry changes what the expected lists must look like.
const std::initializer_list<UINT> kConditionControls = {
    Page::IDC_KIND_ADDRESS, Page::IDC_KIND_FETCH, Page::IDC_ADDRESS_LABEL, Page::IDC_ADDRESS,
    Page::IDC_MASK_LABEL,   Page::IDC_MASK,       Page::IDC_DATA_DONT_CARE, Page::IDC_VALUE_LABEL,
    Page::IDC_VALUE,        Page::IDC_LOW_BYTE,   Page::IDC_HIGH_BYTE,     Page::IDC_WORD,
    Page::IDC_READ_WRITE,   Page::IDC_READ,       Page::IDC_WRITE};

// An access condition at the address that compares data.
void Access(Page& p, DWORD address, int mask, int size, DWORD data, int direction) {
    p.m_bAddressDontCare = 0;
    // Kind 0 is a plain address; kind 1 is a program fetch.
    p.m_nAddressKind = 0;
    p.m_dwAddress = address;
    p.m_nMask = mask;
    p.m_bDataDontCare = 0;
    p.m_nDataSize = size;
    p.m_dwData = data;
    p.m_nDirection = direction;
}

// The mode is the number in the caption less one, read without regard to case. Only channels 1 and
// 2 gain tabs from an MMU. The values "1" and "10" count as having one; "0", an empty value, "zz"
// and no key at all count as none.
TEST_F(BreakConditionSheetTest, TheCaptionAndTheMmuDecideTheTabs) {
    struct Case {
        const char* mmu; // null: no key
        const char* caption;
        int mode;
        std::vector<std::string> tabs;
    } cases[] = {
        {"1", "Break condition 1", 0, {"condition", "condition", "ASID", "Bus State", "Count"}},
        {nullptr, "Break condition 1", 0, {"condition"}},
        {"0", "BREAK CONDITION 1", 0, {"condition"}},
        {"1", "Break condition 2", 1, {"condition", "ASID", "Bus State"}},
        {"10", "Break condition 2", 1, {"condition", "ASID", "Bus State"}},
        {"", "Break condition 2", 1, {"condition"}},
        {"zz", "Break condition 2", 1, {"condition"}},
        {"1", "Break condition 3", 2, {"condition"}},
        {nullptr, "Break condition 3", 2, {"condition"}},
        {"1", "Break condition 4", 3, {"condition"}},
        {nullptr, "Break condition 8", 7, {"condition"}},
    };
    for (const Case& c : cases) {
        // The device file must be in place before the sheet is built: the page count is already
        // checked below, before the sheet has been run.
        UseMmu(c.mmu);
        CSetBc sheet(c.caption);
        EXPECT_EQ(c.mode, sheet.GetChannelMode()) << c.caption;
        EXPECT_EQ(int(c.tabs.size()), sheet.m_nPageCount);
        std::vector<std::string> tabs;
        Run(sheet, [&](Actor& d) {
            // Walks the tabs through their windows, so the test sees the captions a person would
            // see and their order, not just the list held by the sheet.
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                Tab(d, i);
                tabs.push_back(ActiveCaption(d));
            }
        });
        EXPECT_EQ(c.tabs, tabs) << c.caption << " MMU " << (c.mmu ? c.mmu : "none");
        // Channel 3 edits on the second condition page, the others on the first.
        EXPECT_EQ(c.mode == 2 ? static_cast<CPropertyPage*>(&sheet.m_page2) : &sheet.m_page1, sheet.GetPage(0));
    }
}

// The sheet joins the texts of its shown pages in tab order, each followed by a space, or says
// "None". The monitor text is for the command engine and the description for the lists. Their
// number formats differ: a count of 10 is COUNT=A in the first and D'10 in the second.
TEST_F(BreakConditionSheetTest, MonitorTextsAndDescriptions) {
    OneLine lines;
    ide.host.AddService(IID_IZSymbolService, &lines);
    struct Case {
        const char* name;
        const char* caption;
        std::function<void(CSetBc&)> set;
        const char* monitor;
        const char* description;
    } cases[] = {
        {"every page on don't care", "Break condition 1", [](CSetBc&) {}, "None", "None"},
        {"program fetch", "Break condition 4",
         [](CSetBc& s) { s.SetConditionAddress(0x1000); }, "PC=H'00001000 ", "Address=H'00001000 pcbefore "},
        {"program fetch with a source line", "Break condition 4",
         [](CSetBc& s) { s.SetConditionAddress(0x1A00); }, "PC=H'00001A00 ",
         "Address=H'00001a00(main.c/25) pcbefore "},
        {"with a count", "Break condition 1",
         [](CSetBc& s) {
             s.SetConditionAddress(0x1000);
             // The count takes part only once its own "don't care" is cleared; setting the number
             // alone would leave it out of both texts.
             s.m_page4.m_bDontCare = 0;
             s.m_page4.m_dwCount = 10;
         },
         "PC=H'00001000 COUNT=A ", "Address=H'00001000 pcbefore count D'10 "},
        {"ASID and bus state", "Break condition 2",
         [](CSetBc& s) {
             s.SetConditionAddress(0x1000);
             s.m_page6.m_bDontCare = 0;
             s.m_page6.m_dwAsid = 0x1F;
             // Bus state 1 is rendered as DAT and "L-bus(cpu-data)", direction 1 as R and "read".
             s.m_page3.m_nBusState = 1;
             s.m_page3.m_nDirection = 1;
         },
         "PC=H'00001000 ASID=H'1f R DAT ", "Address=H'00001000 pcbefore  asid H'1f access L-bus(cpu-data) direction read "},
        {"bus state without an address", "Break condition 2",
         [](CSetBc& s) { s.m_page3.m_nBusState = 2; }, "None", "None"},
        {"masked access writing a low byte", "Break condition 3",
         [](CSetBc& s) { Access(s.m_page2, 0xF000, 2, 0, 0x15A, 2); },
         "A=H'0000F000;M2 LBD=H'5A W  ", "Address=H'0000f000;M2 D=H'5A L-byte Direction W  "},
        {"access on the first page with a source line", "Break condition 5",
         [](CSetBc& s) { Access(s.m_page1, 0x1A00, 0, 2, 0x12345, 1); },
         "A=H'00001A00 WD=H'2345 R  ", "Address=H'00001a00(main.c/25) Word=H'2345 Direction R  "},
        {"access on the second page names no source", "Break condition 3",
         [](CSetBc& s) { Access(s.m_page2, 0x1A00, 0, 1, 0x7F, 0); },
         "A=H'00001A00 HBD=H'7F ", "Address=H'00001a00 D=H'7F H-byte "},
    };
    for (const Case& c : cases) {
        // An MMU for every row, so that channels 1 and 2 show their count, ASID and bus-state
        // pages; a page that is not shown adds nothing to the texts.
        UseMmu("1");
        CSetBc sheet(c.caption);
        c.set(sheet);
        // The monitor text is asked for first on purpose; the last check of this test shows what
        // the other order gives.
        EXPECT_STREQ(c.monitor, sheet.GetMonitorText()) << c.name;
        EXPECT_STREQ(c.description, sheet.GetDescription()) << c.name;
    }
    // The description needs the monitor text made first on the same sheet.
    CSetBc fresh("Break condition 4");
    // An address is set, so the "None" below comes from the order of the calls and not from an
    // empty sheet.
    fresh.SetConditionAddress(0x1000);
    EXPECT_STREQ("None", fresh.GetDescription());
}

// Three kinds of sheet answer differently: an ordinary channel edits the first page and minds the
// mask, channel 3 edits the second page and ignores it, and a caption without a channel number has
// no page to work on.
TEST_F(BreakConditionSheetTest, AddressOperations) {
    // The variable counts from 0: caption 6 is mode 5.
    CSetBc five("Break condition 6");
    // Two values are planted so that the reset inside SetConditionAddress shows: the direction
    // must go back to 0 while the data value stays.
    five.m_page1.m_dwData = 0x77;
    five.m_page1.m_nDirection = 2;
    // A marker value; a failing GetConditionAddress must leave the caller's variable as it was.
    DWORD address = 0xDEAD;
    EXPECT_FALSE(five.GetConditionAddress(&address));
    EXPECT_EQ(0xDEADu, address);
    EXPECT_EQ(S_OK, five.SetConditionAddress(0x2000, 7));
    EXPECT_EQ(0, five.m_page1.m_bAddressDontCare);
    // An address set this way becomes a program fetch, not a plain address.
    EXPECT_EQ(1, five.m_page1.m_nAddressKind);
    EXPECT_EQ(0, five.m_page1.m_nDirection);
    EXPECT_EQ(0x77u, five.m_page1.m_dwData); // a reset keeps the data value
    EXPECT_TRUE(five.GetConditionAddress(&address));
    EXPECT_EQ(0x2000u, address);
    EXPECT_TRUE(five.IsConditionAt(0x2000));
    EXPECT_TRUE(five.HasValidCondition());
    five.m_page1.m_nMask = 1; // a masked condition has no single address
    EXPECT_FALSE(five.IsConditionAt(0x2000));
    address = 0;
    EXPECT_FALSE(five.GetConditionAddress(&address));
    // The masked condition still counts as a condition; only the questions about one exact address
    // are answered with no.
    EXPECT_TRUE(five.HasValidCondition());

    // Channel 3 compares the address alone, so a reset sheet is "at" 0.
    CSetBc three("Break condition 3");
    EXPECT_TRUE(three.IsConditionAt(0));
    // These two do honour "don't care", so IsConditionAt alone cannot tell whether channel 3 holds
    // anything.
    EXPECT_FALSE(three.GetConditionAddress(&address));
    EXPECT_FALSE(three.HasValidCondition());
    EXPECT_EQ(S_OK, three.SetConditionAddress(0x3000));
    // The same step that made channel 6 refuse its address above; channel 3 goes on giving 0x3000.
    three.m_page2.m_nMask = 3;
    EXPECT_TRUE(three.GetConditionAddress(&address));
    EXPECT_EQ(0x3000u, address);
    // SetConditionAddress wrote to the second page, the one channel 3 edits, and left the first
    // alone.
    EXPECT_TRUE(three.m_page1.m_bAddressDontCare);

    CSetBc nameless("Break point");
    // Without a number in the caption the mode is -1. No page is shown, setting an address fails,
    // and the first page must keep its "don't care".
    EXPECT_EQ(-1, nameless.GetChannelMode());
    EXPECT_EQ(0, nameless.GetPageCount());
    EXPECT_EQ(E_FAIL, nameless.SetConditionAddress(0x1000));
    EXPECT_TRUE(nameless.m_page1.m_bAddressDontCare);
}

TEST_F(BreakConditionSheetTest, CopyAndResetFollowTheModeNotTheShownPages) {
    // Puts a value other than the initial one on each page, shown or not, so that a page left out
    // by copying or resetting can be told from one that took part.
    auto fill = [](CSetBc& s) {
        s.SetConditionAddress(0x4000);
        s.m_page2.m_bAddressDontCare = 0;
        s.m_page2.m_dwAddress = 0x5000;
        s.m_page2.m_nStoreValue1 = 9;
        s.m_page2.m_strStoreText2 = "kept";
        s.m_page3.m_nBusState = 2;
        s.m_page4.m_bDontCare = 0;
        s.m_page4.m_dwCount = 7;
        s.m_page5.m_nIo = 1;
        s.m_page6.m_bDontCare = 0;
        s.m_page6.m_dwAsid = 3;
    };
    CSetBc source("Break condition 1");
    fill(source);
    CSetBc copy("Break condition 1"); // no MMU: one page shown
    // The point of the test needs hidden pages: with all five tabs shown, copying by mode and
    // copying by shown page would look the same.
    ASSERT_EQ(1, copy.GetPageCount());
    copy.CopySettingsFrom(source);
    EXPECT_EQ(0x4000u, copy.m_page1.m_dwAddress);
    EXPECT_EQ(0x5000u, copy.m_page2.m_dwAddress);
    EXPECT_EQ(9, copy.m_page2.m_nStoreValue1);
    EXPECT_EQ("kept", std::string(copy.m_page2.m_strStoreText2));
    EXPECT_EQ(2, copy.m_page3.m_nBusState);
    EXPECT_EQ(7u, copy.m_page4.m_dwCount);
    EXPECT_EQ(3u, copy.m_page6.m_dwAsid);
    EXPECT_EQ(0, copy.m_page5.m_nIo); // nothing copies the general page, and no mode shows it
    // With m_nIo already set by fill, both parts appear, LDTLB ahead of IO whatever the order of
    // setting.
    source.m_page5.m_nLdtlb = 1;
    EXPECT_STREQ("LDTLB IO ", source.m_page5.GetMonitorText());
    EXPECT_STREQ(" LDTLB break  IO break ", source.m_page5.GetDescription());
    EXPECT_TRUE(source.m_page5.HasCondition());
    EXPECT_STREQ("PC=H'00004000 ", copy.GetMonitorText()); // only the shown page speaks

    // Mode 1 takes over the first page and the ASID page from the same source. The second
    // condition page stays on "don't care", and the count keeps its initial 1 and does not become
    // 7.
    CSetBc channel2("Break condition 2");
    channel2.CopySettingsFrom(source);
    EXPECT_EQ(0x4000u, channel2.m_page1.m_dwAddress);
    EXPECT_TRUE(channel2.m_page2.m_bAddressDontCare);
    EXPECT_EQ(1u, channel2.m_page4.m_dwCount);
    EXPECT_EQ(3u, channel2.m_page6.m_dwAsid);

    // Mode 0 copies more than it resets: both condition pages and the bus state go back, but count
    // and ASID stay, though the copy carried them.
    copy.ResetPages();
    EXPECT_TRUE(copy.m_page1.m_bAddressDontCare);
    EXPECT_TRUE(copy.m_page2.m_bAddressDontCare);
    EXPECT_EQ(0, copy.m_page3.m_nBusState);
    EXPECT_EQ(7u, copy.m_page4.m_dwCount); // mode 0 keeps count and ASID
    EXPECT_FALSE(copy.m_page4.m_bDontCare);
    EXPECT_EQ(3u, copy.m_page6.m_dwAsid);
    // Set by hand so that the reset has something to clear, whether or not the copy brought the
    // bus state along.
    channel2.m_page3.m_nBusState = 2;
    channel2.ResetPages();
    EXPECT_TRUE(channel2.m_page6.m_bDontCare); // mode 1 resets the ASID page
    EXPECT_EQ(0, channel2.m_page3.m_nBusState); // and the bus-state page
    EXPECT_EQ(0u, channel2.m_page6.m_dwAsid);
}

// A text without a known radix gets H' in front, and leading zeros go until one digit is left. H,
// D and B prefixes keep the case they were typed in. Digits are not checked: "main" becomes
// H'main, and X'10 is taken whole behind a new prefix.
TEST_F(BreakConditionSheetTest, NormalizeRadixText) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "H'0"},          {"0012", "H'12"},   {"D'000", "D'0"}, {"h'ff", "h'ff"},
        {"B'0101", "B'101"},  {"main", "H'main"}, {"X'10", "H'X'10"}, {"H'", "H'0"},
    };
    for (const auto& [in, out] : cases) {
        CString text(in);
        CSetBc::NormalizeRadixText(text);
        EXPECT_EQ(std::string(out), std::string(text)) << in;
    }
}

TEST_F(BreakConditionSheetTest, AFetchConditionTypedOnTheFirstPage) {
    CSetBc sheet("Break condition 4");
    const INT_PTR result = Run(sheet, [&](Actor& d) {
        // Before anything is touched the page shows its initial choices, yet every control behind
        // the "don't care" box is disabled.
        EXPECT_TRUE(Checked(d, Page::IDC_ADDRESS_DONT_CARE));
        EXPECT_TRUE(Checked(d, Page::IDC_KIND_FETCH));
        EXPECT_EQ("Non user mask", d.Text(Page::IDC_MASK));
        EXPECT_TRUE(Checked(d, Page::IDC_LOW_BYTE));
        EXPECT_TRUE(Checked(d, Page::IDC_READ_WRITE));
        EXPECT_TRUE(d.Enabled(Page::IDC_ADDRESS_DONT_CARE));
        EXPECT_EQ(std::vector<UINT>{}, EnabledOf(d, kConditionControls));
        // The sheet carries the caption's help button.
        EXPECT_TRUE(GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);

        d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
        EXPECT_EQ((std::vector<UINT>{Page::IDC_KIND_FETCH, Page::IDC_ADDRESS_LABEL, Page::IDC_ADDRESS}),
                  EnabledOf(d, kConditionControls));
        // A number without a prefix is read as hexadecimal, so this is 0x1000, and the field's
        // text is stored as H'1000.
        d.Type(Page::IDC_ADDRESS, "1000");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0x1000u, sheet.m_page1.m_dwAddress);
    EXPECT_EQ("H'1000", std::string(sheet.m_page1.m_strAddress));
    EXPECT_EQ(2, sheet.m_page1.m_nDataSize); // a fetch condition compares no data
    // The page's own text ends without a space; the sheet adds one behind each page when it joins
    // them.
    EXPECT_STREQ("PC=H'00001000", sheet.m_page1.GetMonitorText());
    EXPECT_STREQ("Address=H'00001000 pcbefore", sheet.m_page1.GetDescription());
    EXPECT_EQ(1, Modified());
    EXPECT_TRUE(Boxes().empty());

    // The next run shows the address in its short form; a symbol is evaluated and written back.
    ide.evaluator.symbols["main"] = 0x1A00;
    // The same sheet object runs again, so the page opens with what the first OK stored.
    Run(sheet, [](Actor& d) {
        EXPECT_EQ("H'1000", d.Text(Page::IDC_ADDRESS));
        d.Type(Page::IDC_ADDRESS, "main");
        d.Click(IDOK);
    });
    // The symbol is gone after the OK: the page stores the address it evaluated to, and the text
    // follows that number.
    EXPECT_EQ(0x1A00u, sheet.m_page1.m_dwAddress);
    EXPECT_EQ("H'1A00", std::string(sheet.m_page1.m_strAddress));
}

// Each row gives one field a value the page must refuse. The data 1FF does not fit the low byte,
// the page's initial size. A count of 0 and one of H'1000 are both refused, as is an ASID of 0.
// For H'1000 the box names the number without its prefix.
TEST_F(BreakConditionSheetTest, RefusedFieldsKeepTheSheetOpenOnTheField) {
    // Needed for the rows with data: only with this can channel 3 choose a plain address, and only
    // a plain address compares data.
    TheDevice().hwBreak = 1;
    struct Case {
        const char* mmu;
        const char* caption;
        int tab;
        const char* address; // on the condition page; null: the count or ASID edit below
        const char* data;    // null: a program fetch
        // The edit and its number are used only where the address is null; the condition-page rows
        // leave them empty.
        UINT edit;
        const char* number;
        UINT refusedAt;
        const char* box;
    } cases[] = {
        {nullptr, "Break condition 1", 0, "", nullptr, 0, nullptr, Page::IDC_ADDRESS, "Syntax error"},
        {nullptr, "Break condition 1", 0, "nosuch", nullptr, 0, nullptr, Page::IDC_ADDRESS,
         "Invalid value or symbol: nosuch"},
        {nullptr, "Break condition 2", 0, "100000", nullptr, 0, nullptr, Page::IDC_ADDRESS,
         "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {nullptr, "Break condition 3", 0, "F000", "1FF", 0, nullptr, Page::IDC_VALUE, "Invalid value or symbol: 1FF"},
        {nullptr, "Break condition 3", 0, "F000", "", 0, nullptr, Page::IDC_VALUE, "Syntax error"},
        {"1", "Break condition 1", 4, nullptr, nullptr, CSetBc4::IDC_COUNT, "", CSetBc4::IDC_COUNT, "Syntax error"},
        {"1", "Break condition 1", 4, nullptr, nullptr, CSetBc4::IDC_COUNT, "0", CSetBc4::IDC_COUNT,
         "Invalid value or symbol: 0"},
        {"1", "Break condition 1", 4, nullptr, nullptr, CSetBc4::IDC_COUNT, "H'1000", CSetBc4::IDC_COUNT,
         "Invalid value or symbol: 1000"},
        {"1", "Break condition 2", 1, nullptr, nullptr, CSetBc6::IDC_ASID, "0", CSetBc6::IDC_ASID,
         "Invalid value or symbol: 0"},
    };
    for (const Case& c : cases) {
        UseMmu(c.mmu);
        CSetBc sheet(c.caption);
        Run(sheet, [&](Actor& d) {
            Tab(d, c.tab);
            if (c.address) {
                // The box has to be cleared before typing, since the address field is disabled
                // until then.
                d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
                // The kind comes before the data: a program fetch keeps the data controls
                // disabled.
                if (c.data) d.Click(Page::IDC_KIND_ADDRESS);
                d.Type(Page::IDC_ADDRESS, c.address);
                if (c.data) d.Check(Page::IDC_DATA_DONT_CARE, 0).Type(Page::IDC_VALUE, c.data);
            } else {
                // The count and ASID pages share this id through their base class, so one line
                // serves both.
                d.Check(CSetBcNumberPage::IDC_DONT_CARE, 0).Type(int(c.edit), c.number);
            }
            d.Click(IDOK);
            // Checked inside the script, because Run cancels the open sheet as soon as the script
            // is done.
            EXPECT_TRUE(Open(d)) << c.box;
            EXPECT_TRUE(HasFocus(d, c.refusedAt)) << c.box;
        });
        // Exactly one box per row; a second one, for instance from the sheet after the page has
        // refused, would fail here.
        EXPECT_EQ(std::vector<std::string>{c.box}, Boxes()) << c.caption;
    }
    // Checked once after all rows: neither a refused OK nor the cancel that follows may mark the
    // session as changed.
    EXPECT_EQ(0, Modified());
}

// The typed address is judged as every road judges one: past the device's end, in a gap, and (for a
// condition before an instruction) in the I/O registers the box says why, the focus stays on the
// field and the sheet open, and the page keeps the address it had. An access condition may watch an
// I/O register.
TEST_F(BreakConditionSheetTest, AnAddressWhereTheDeviceHasNoMemoryIsToldWhy) {
    TheDevice().hwBreak = 1;
    DeviceDescription& d = TheDevice();
    // The I/O registers end at 0x3FF, the next area runs from 0x400 to 0xBFF and the last begins
    // at 0x4000. That leaves a gap from 0xC00 to 0x3FFF, where the rows' 1000 and 3000 fall, while
    // 300 lies in the I/O registers.
    d.iio1 = {1, 0, 0x3FF};
    d.fir2 = {1, 0x400, 0xBFF};
    d.flas = {1, 0x4000, 0xFFFFF};
    const struct {
        const char* caption;
        bool access; // a plain address on the second page, else a program fetch
        const char* address;
        const char* box; // null: taken
    } cases[] = {
        {"Break condition 1", false, "100000", "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {"Break condition 1", false, "1000", "0x00001000 is outside the device's memory (none of its memory areas holds it)"},
        {"Break condition 1", false, "300", "0x00000300 is in the device's I/O registers, where no program runs"},
        {"Break condition 3", true, "3000", "0x00003000 is outside the device's memory (none of its memory areas holds it)"},
        {"Break condition 3", true, "300", nullptr},
    };
    for (const auto& c : cases) {
        CSetBc sheet(c.caption);
        const INT_PTR result = Run(sheet, [&](Actor& a) {
            a.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
            if (c.access) a.Click(Page::IDC_KIND_ADDRESS);
            a.Type(Page::IDC_ADDRESS, c.address);
            a.Click(IDOK);
            EXPECT_EQ(c.box != nullptr, Open(a)) << c.address;
            if (c.box) {
                EXPECT_TRUE(HasFocus(a, Page::IDC_ADDRESS)) << c.address;
            }
        });
        DWORD address = 0;
        if (c.box) {
            EXPECT_EQ(std::vector<std::string>{c.box}, Boxes()) << c.address;
            // The cancel comes from Run, after the script has found the sheet still open.
            EXPECT_EQ(IDCANCEL, result) << c.address;
            // The page began with address 0, so a refused value that had been stored would show
            // here. Channel 3 edits the second page, the others the first.
            EXPECT_EQ(0u, (c.access ? sheet.m_page2.m_dwAddress : sheet.m_page1.m_dwAddress)) << c.address;
        } else {
            EXPECT_EQ(std::vector<std::string>{}, Boxes()) << c.address;
            EXPECT_TRUE(sheet.GetConditionAddress(&address));
            EXPECT_EQ(0x300u, address);
        }
    }
}

// One sheet goes through three runs: channel 4 occupied, then free with an access condition typed
// in, then back to a program fetch. Each run starts from what the one before left on the page.
TEST_F(BreakConditionSheetTest, TheSecondConditionPageOnAFourChannelDevice) {
    TheDevice().hwBreak = 1;
    // While channel 4 holds a condition only a program fetch can be chosen.
    EmulatorEventTable::edit[3].field[kChannelEnabled] = 1;
    CSetBc sheet("Break condition 3");
    Run(sheet, [](Actor& d) {
        d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
        EXPECT_EQ((std::vector<UINT>{Page::IDC_KIND_FETCH, Page::IDC_ADDRESS_LABEL, Page::IDC_ADDRESS}),
                  EnabledOf(d, kConditionControls));
    });
    // Freed between two runs of the same sheet: the page looks at the table again when it opens
    // and does not keep its earlier answer.
    EmulatorEventTable::edit[3].field[kChannelEnabled] = 0;
    const INT_PTR result = Run(sheet, [](Actor& d) {
        d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
        EXPECT_TRUE(d.Enabled(Page::IDC_KIND_ADDRESS));
        d.Click(Page::IDC_KIND_ADDRESS);
        // The value and the size buttons are still missing from the list because the data is on
        // "don't care"; the next step clears that.
        EXPECT_EQ((std::vector<UINT>{Page::IDC_KIND_ADDRESS, Page::IDC_KIND_FETCH, Page::IDC_ADDRESS_LABEL,
                                     Page::IDC_ADDRESS, Page::IDC_MASK_LABEL, Page::IDC_MASK, Page::IDC_DATA_DONT_CARE,
                                     Page::IDC_READ_WRITE, Page::IDC_READ, Page::IDC_WRITE}),
                  EnabledOf(d, kConditionControls));
        d.Check(Page::IDC_DATA_DONT_CARE, 0);
        EXPECT_TRUE(d.Enabled(Page::IDC_VALUE));
        EXPECT_FALSE(d.Enabled(Page::IDC_WORD)); // the size stays the low byte
        d.Type(Page::IDC_ADDRESS, "F000");
        d.Pick(Page::IDC_MASK, "Lower 8bit");
        d.Type(Page::IDC_VALUE, "5A");
        d.Click(Page::IDC_WRITE);
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, result);
    // Every choice made above shows in one text: M2 for the lower 8 bits, LBD for the low byte, W
    // for write.
    EXPECT_STREQ("A=H'0000F000;M2 LBD=H'5A W  ", sheet.GetMonitorText());
    EXPECT_EQ(1, Modified());
    DWORD address = 0;
    EXPECT_TRUE(sheet.GetConditionAddress(&address));
    EXPECT_EQ(0xF000u, address);

    // Back to a program fetch: the page drops mask, data and direction.
    Run(sheet, [](Actor& d) {
        // The data comparison was kept from the accepted run, so the value is enabled as soon as
        // the page opens.
        EXPECT_TRUE(d.Enabled(Page::IDC_VALUE));
        EXPECT_EQ(std::vector<UINT>{}, EnabledOf(d, {Page::IDC_LOW_BYTE, Page::IDC_HIGH_BYTE, Page::IDC_WORD}));
        d.Click(Page::IDC_KIND_FETCH);
        d.Click(IDOK);
    });
    const CSetBc2& p = sheet.m_page2;
    // In the order of the members listed: program fetch, no mask, no data, either direction, data
    // on "don't care".
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1}),
              (std::vector<int>{p.m_nAddressKind, p.m_nMask, int(p.m_dwData), p.m_nDirection, p.m_bDataDontCare}));
}

TEST_F(BreakConditionSheetTest, SavingWithoutAnAddress) {
    // The first page without an address but with a data comparison: no condition, and the sheet
    // warns once and still closes.
    CSetBc sheet("Break condition 2");
    // The address stays on its initial "don't care" while the other fields get values, most of
    // them not their defaults, so that the checks after OK show which ones are wiped.
    CSetBc1& p = sheet.m_page1;
    p.m_bDataDontCare = 0;
    p.m_nAddressKind = 1;
    p.m_dwAddress = 0x1234;
    p.m_nMask = 0;
    p.m_dwData = 0x55;
    p.m_nDirection = 1;
    EXPECT_EQ(IDOK, Run(sheet, [](Actor& d) { d.Click(IDOK); }));
    // The address 0x1234, the kind and the data 0x55 go to 0 and the size becomes the word, but
    // the direction keeps the 1 it was given.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 2, 1}), (std::vector<int>{int(p.m_dwAddress), p.m_nAddressKind, p.m_nMask,
                                                                      int(p.m_dwData), p.m_nDataSize, p.m_nDirection}));
    EXPECT_FALSE(p.HasCondition());
    EXPECT_EQ(std::vector<std::string>{"Invalid condition!"}, Boxes());
    EXPECT_EQ(0, Modified());
    EXPECT_STREQ("None", sheet.GetMonitorText());

    // Both condition pages shown: one warning from each; pages never shown say nothing.
    UseMmu("1");
    CSetBc first("Break condition 1");
    // Opening the second tab is what brings the second warning; without it only the first page
    // would have been shown and have spoken.
    EXPECT_EQ(IDOK, Run(first, [](Actor& d) {
                  Tab(d, 1);
                  d.Click(IDOK);
              }));
    EXPECT_EQ((std::vector<std::string>{"Invalid condition!", "Invalid condition!"}), Boxes());

    // Cancel keeps what leaving a tab exchanged.
    CSetBc cancelled("Break condition 1");
    EXPECT_EQ(IDCANCEL, Run(cancelled, [](Actor& d) {
                  d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
                  d.Type(Page::IDC_ADDRESS, "2000");
                  // Leaving the first tab stores its address in the page, before the sheet is
                  // cancelled.
                  Tab(d, 2);
                  d.Check(CSetBc6::IDC_DONT_CARE, 0);
                  // An empty ASID would be refused, but the page is never left or confirmed. So no
                  // box appears and its "don't care" is still set afterwards.
                  d.Type(CSetBc6::IDC_ASID, "");
                  d.Click(IDCANCEL);
              }));
    EXPECT_EQ(0x2000u, cancelled.m_page1.m_dwAddress);
    EXPECT_TRUE(cancelled.m_page6.m_bDontCare);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BreakConditionSheetTest, CountAsidAndBusStateThroughThePages) {
    UseMmu("1");
    CSetBc sheet("Break condition 1");
    Run(sheet, [](Actor& d) {
        d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
        d.Type(Page::IDC_ADDRESS, "1000");
        Tab(d, 2);
        EXPECT_FALSE(d.Enabled(CSetBc6::IDC_ASID));
        EXPECT_EQ("H'0", d.Text(CSetBc6::IDC_ASID));
        d.Check(CSetBc6::IDC_DONT_CARE, 0);
        EXPECT_TRUE(d.Enabled(CSetBc6::IDC_ASID));
        // The D' prefix makes this decimal, unlike the count typed below without one.
        d.Type(CSetBc6::IDC_ASID, "D'5");
        Tab(d, 3);
        d.Click(CSetBc3::IDC_BUS_DATA);
        d.Click(1007); // Read
        Tab(d, 4);
        EXPECT_EQ("D'1", d.Text(CSetBc4::IDC_COUNT));
        d.Check(CSetBc4::IDC_DONT_CARE, 0);
        // Read as hexadecimal although the field shows its value in decimal: 10 is stored as 16,
        // shown again as D'16, and rendered as COUNT=10 for the command engine.
        d.Type(CSetBc4::IDC_COUNT, "10");
        d.Click(IDOK);
    });
    EXPECT_EQ(16u, sheet.m_page4.m_dwCount);
    EXPECT_STREQ("COUNT=10", sheet.m_page4.GetMonitorText());
    EXPECT_STREQ("count D'16", sheet.m_page4.GetDescription());
    EXPECT_EQ(5u, sheet.m_page6.m_dwAsid);
    EXPECT_STREQ("ASID=H'5", sheet.m_page6.GetMonitorText());
    EXPECT_STREQ(" asid H'5", sheet.m_page6.GetDescription());
    EXPECT_STREQ("R DAT", sheet.m_page3.GetMonitorText());
    EXPECT_STREQ("access L-bus(cpu-data) direction read", sheet.m_page3.GetDescription());
    // The pages speak in tab order, address, ASID, bus state, count, whatever the order they were
    // filled in.
    EXPECT_STREQ("PC=H'00001000 ASID=H'5 R DAT COUNT=10 ", sheet.GetMonitorText());

    // The next run shows the count in decimal; the bus state back on "all" with any direction is
    // no condition.
    Run(sheet, [](Actor& d) {
        Tab(d, 4);
        EXPECT_EQ("D'16", d.Text(CSetBc4::IDC_COUNT));
        Tab(d, 3);
        // Both choices go back together, since either the bus state or a direction left over would
        // keep the test from showing an empty page.
        d.Click(CSetBc3::IDC_BUS_ALL);
        d.Click(CSetBc3::IDC_READ_WRITE);
        d.Click(IDOK);
    });
    EXPECT_STREQ("", sheet.m_page3.GetMonitorText());
    EXPECT_STREQ("", sheet.m_page3.GetDescription());
    EXPECT_FALSE(sheet.m_page3.HasCondition());
}

TEST_F(BreakConditionSheetTest, ContextHelp) {
    // The help file lies beside the program, which says it lies under the test's own root.
    const platform::testing::ProgramUnderRoot program;
    char module[1000] = {};
    GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module);
    std::filesystem::path help = platform::ToUnixPath(module);
    help.replace_extension(".hlp");
    // The test writes and later removes this file, so it stops here unless the path begins with
    // the temporary root. rfind with position 0 finds the root only at the very start of the path.
    ASSERT_EQ(0u, help.string().rfind(platform::testing::TempRoot() + "/", 0)) << help;
    UseMmu("1");
    // Asks for help on the address field, on the ASID field and on the OK button while the ASID
    // tab is in front. The same three questions are put with and without the help file.
    auto askAll = [&](CSetBc& sheet) {
        Run(sheet, [](Actor& d) {
            d.Help(Page::IDC_ADDRESS);
            Tab(d, 2);
            d.Help(CSetBc6::IDC_ASID);
            d.Help(IDOK);
        });
    };
    // Without the file nothing is shown.
    platform::ClearHelpRecords();
    CSetBc without("Break condition 1");
    askAll(without);
    EXPECT_TRUE(platform::HelpRecords().empty());

    // The content does not matter to the test; it is the presence of the file that turns the help
    // on.
    platform::testing::WriteFile(help.string(), "help");
    // A marker: the sheet has to use its own help file for the request and leave the application's
    // path as it found it.
    AfxGetApp()->m_pszHelpFilePath = "before.hlp";
    CSetBc sheet("Break condition 1");
    askAll(sheet);
    // Removed before the checks below, so that a failing one does not leave the file behind.
    std::filesystem::remove(help);
    EXPECT_STREQ("before.hlp", AfxGetApp()->m_pszHelpFilePath);
    // Takes the marker out again, since the application object outlives this test.
    AfxGetApp()->m_pszHelpFilePath = nullptr;
    std::vector<DWORD_PTR> contexts;
    for (const platform::HelpRecord& r : platform::HelpRecords()) {
        EXPECT_EQ("WinHelp", r.kind);
        EXPECT_EQ(UINT(HELP_CONTEXTPOPUP), r.command);
        // Only the file name is compared, not the directory, because the path may be in Windows
        // form in the record and in Unix form here.
        EXPECT_NE(std::string::npos, r.file.find(help.filename().string())) << r.file;
        contexts.push_back(r.data);
    }
    // A context is 0x80000000, plus a number in the bits above the low 16, plus the control's id.
    // The address field gives 0x81BF03E9 and the ASID field 0x810103EA. OK gives 0x81BF0001, with
    // the same 447 as the address field although it was asked from the ASID tab.
    EXPECT_EQ((std::vector<DWORD_PTR>{0x80000000u + 447u * 0x10000u + 1001u, 0x80000000u + 257u * 0x10000u + 1002u,
                                      0x80000000u + 447u * 0x10000u + IDOK}),
              contexts);
}

} // namespace
