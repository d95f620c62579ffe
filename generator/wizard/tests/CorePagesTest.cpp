// The Orvi core page's address checks, the ICC start-up page's fields, the summary dialog, and the
// pages that cannot show their own texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace core_pages_test {
using platform::DialogActor;

using sxtest::BlankPage;

// Fixture for one page under test at a time. Make builds a sheet holding just that page, the test
// queues a script with OnDialog, and the script runs inside DoModal, where BlankAfter gives Next
// somewhere to go. Message boxes pile up in the driver for the whole test, so loops note the count
// first and read only the later ones through NewBoxes.
class CorePages : public sxtest::SheetUiTest {
protected:
    // A sheet showing `page` entered from an earlier page, with a blank page after it.
    CGeneratorSheet& Make(int family, CPropertyPage* (*page)(CGeneratorSheet&)) {
        // Any family other than Kalyx gets the Tessel toolchain name. The settings are filled in
        // before the sheet is constructed, so that its constructor already finds them.
        Settings().m_selectedToolchain[1] = family == FamilyKalyx
                                                ? "Taldrek Kalyx RISC engine Standard Toolchain"
                                                : "Corvane Tessel Standard Toolchain";
        Settings().m_familyKind = family;
        CStringArray none;
        // This replaces the sheet of an earlier call, so a reference returned by that call must
        // not be used any more.
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        while (sheet->GetPageCount() > 0)
            sheet->RemovePage(0);
        // The page comes from the new sheet itself, which is why callers pass a function and not a
        // page.
        sheet->AddPage(page(*sheet));
        blank.SetSheet(sheet.get());
        // With -1 the page at index 0 counts as entered forward. A test that wants the Back case
        // overwrites this after Make returns.
        sheet->m_lastActivePage = -1;
        return *sheet;
    }
    // The sheet plans its pages when it opens: only the blank page follows the page under test.
    void BlankAfter(CGeneratorSheet& s) {
        // Pages go from the end, so the page under test at index 0 stays in place and active. Call
        // this from the dialog script; done before DoModal, the sheet's own planning would undo
        // it.
        while (s.GetPageCount() > 1)
            s.RemovePage(s.GetPageCount() - 1);
        s.AddPage(&blank);
    }
    // Pass the box count taken before the step in question; 0 gives all boxes of the test.
    std::vector<std::string> NewBoxes(size_t before) const {
        std::vector<std::string> texts;
        for (size_t i = before; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }

    BlankPage blank;
};

CPropertyPage* OrviPage(CGeneratorSheet& s) {
    return s.m_pageOrviCore.get();
}
CPropertyPage* IccPage(CGeneratorSheet& s) {
    return s.m_pageInitSetIcc.get();
}

// Each row opens a fresh sheet, picks a choice, puts both addresses in and clicks Next. An
// accepted row must reach the blank page and store both addresses; a refused one must show exactly
// one message, stay on the page and put the focus in the field at fault.
TEST_F(CorePages, OrviAddressesAreCheckedAndStored) {
    const std::string empty = "The \"Orvicore base zero\" field is empty.\nInput information in the field.";
    // Only the fields a choice uses are checked: "None" accepts the odd H'E8000001 and even "zz",
    // and stores the defaults. Stored addresses have nine hexadecimal digits after 0x, so decimal
    // 3892314368, which is 0xE8000100, becomes 0x0E8000100. H'FFFFFFFF is odd too, yet it is
    // reported as illegal, so that check comes before the one for even numbers. A bare prefix such
    // as 0x or H' counts as empty.
    const struct {
        const char* choice;
        const char *core0, *core1;
        std::string message; // empty: accepted
        int focus;
        const char *stored0, *stored1;
    } cases[] = {
        {"None", "H'E8000001", "zz", "", 0, "0x0E8000000", "0x0E8040000"},
        {"Orvi core 0", "3892314368", "H'1", "", 0, "0x0E8000100", "0x0E8040000"},
        {"Orvi core 0 & Orvi core 1", "H'E8000000", "0x10000", "", 0, "0x0E8000000", "0x000010000"},
        {"Orvi core 0", "H'E8000001", "",
         "The value in the \"Orvicore base zero\" field must be even.\nInput an even "
         "number in the field.",
         8067, "", ""},
        {"Orvi core 0", "0x", "", empty, 8067, "", ""},
        {"Orvi core 0", "h'", "", empty, 8067, "", ""},
        {"Orvi core 0", "H'FFFFFFFF", "",
         "The value in the \"Orvicore base zero\" field is illegal.\nInput the "
         "value again.",
         8067, "", ""},
        {"Orvi core 0 & Orvi core 1", "H'E8000000", "H'",
         "The \"Orvicore base one\" field is empty.\nInput "
         "information in the field.",
         8068, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.core0 + " " + c.core1);
        CGeneratorSheet& s = Make(FamilyKalyx, OrviPage);
        // Clears what an earlier accepted row stored, so that the comparison at the end sees only
        // this row's result.
        Settings().m_coreMemory0.Empty();
        Settings().m_coreMemory1.Empty();
        size_t before = ui.Boxes().size();
        // These are filled inside the script, because the focus and the control handles can be
        // read only while the dialog is open.
        HWND focused = nullptr, wanted = nullptr;
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            BlankAfter(s);
            // Arriving forward shows "None" and the definition file's defaults.
            EXPECT_EQ(d.Text(8064), "None");
            EXPECT_EQ(d.Text(8067), "0xE8000000");
            EXPECT_FALSE(d.Enabled(8067));
            d.Pick(8064, c.choice);
            // Each core's label, edit and spin button open with the choice that places it.
            bool both = std::string(c.choice) == "Orvi core 0 & Orvi core 1";
            for (int id : {8065, 8067, 8069}) EXPECT_EQ(d.Enabled(id), std::string(c.choice) != "None") << id;
            for (int id : {8066, 8068, 8070}) EXPECT_EQ(d.Enabled(id), both) << id;
            if (both) {
                // Each address takes ten characters.
                for (int id : {8067, 8068}) {
                    // The typed text has eleven characters, so its last digit, the 1, is dropped.
                    d.Type(id, "H'E80000001");
                    EXPECT_EQ(d.Text(id), "H'E8000000") << id;
                }
            }
            // SetWindowText also reaches a disabled edit, which is how unused fields get values
            // that would fail a check.
            d.Control(8067)->SetWindowText(c.core0);
            d.Control(8068)->SetWindowText(c.core1);
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            focused = ::GetFocus();
            if (c.focus) wanted = d.Find(c.focus);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        if (c.message.empty()) {
            EXPECT_EQ(NewBoxes(before), std::vector<std::string>{});
            EXPECT_EQ(after, &blank);
            EXPECT_EQ(Settings().m_coreMemory0, c.stored0);
            EXPECT_EQ(Settings().m_coreMemory1, c.stored1);
            // The sheet outlives DoModal, so the page's own choice can still be compared with the
            // stored flag.
            EXPECT_EQ(Settings().m_coreCodeFlag, s.m_pageOrviCore->m_coreChoice);
        } else {
            EXPECT_EQ(NewBoxes(before), std::vector<std::string>{c.message});
            EXPECT_EQ(after, s.m_pageOrviCore.get());
            EXPECT_EQ(focused, wanted);
        }
    }
}

// An address put in longer than the ten characters the field takes is refused at Next.
TEST_F(CorePages, OrviAddressLongerThanTheFieldIsRefused) {
    CGeneratorSheet& s = Make(FamilyKalyx, OrviPage);
    size_t before = ui.Boxes().size();
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        BlankAfter(s);
        d.Pick(8064, "Orvi core 0");
        // These are eleven characters for the value 0xE8000000, which is accepted when written in
        // ten, so only the length can cause the refusal. SetWindowText is not held to an edit's
        // typing limit, so the long text does get into the field.
        d.Control(8067)->SetWindowText("H'0E8000000");
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, s.m_pageOrviCore.get());
    EXPECT_EQ(NewBoxes(before).size(), 1u);
}

// The file gives one address with H' and the other with 0x. On opening, the page shows the first
// as the file spells it; a field refilled by a choice shows it with 0x instead.
TEST_F(CorePages, OrviChoiceFillsEmptyEditsFromTheDefinitionFile) {
    std::string folder = platform::testing::MakeTempDir("orvi");
    platform::testing::WriteFile(folder + "/cpu.pgd", "[CPU Type Data]\r\nOrviCoreZero Address=H'C0000000\r\n"
                                                      "OrviCoreOne Address=0xC0100000\r\n");
    // The definition file must be in place before the dialog opens, since the page reads its
    // defaults on arrival.
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        platform::ToWindowsPath(folder + "/cpu.pgd").c_str());
    CGeneratorSheet& s = Make(FamilyKalyx, OrviPage);
    ui.OnDialog([&](DialogActor& d) {
        BlankAfter(s);
        EXPECT_EQ(d.Text(8067), "H'C0000000");
        d.Control(8067)->SetWindowText("");
        d.Control(8068)->SetWindowText("");
        // Both fields are empty at this point, but only the one this choice uses is filled.
        d.Pick(8064, "Orvi core 0");
        EXPECT_EQ(d.Text(8067), "0xC0000000");
        EXPECT_EQ(d.Text(8068), "");
        EXPECT_FALSE(d.Enabled(8068));
        // An address typed stays when the choice changes.
        d.Control(8067)->SetWindowText("0xC0000010");
        d.Pick(8064, "Orvi core 0 & Orvi core 1");
        EXPECT_TRUE(d.Enabled(8068));
        EXPECT_EQ(d.Text(8067), "0xC0000010");
        EXPECT_EQ(d.Text(8068), "0xC0100000");
        // Each spin button steps its own edit over the whole 32-bit range.
        for (int i = 0; i < 2; ++i) {
            // Spin buttons 8069 and 8070 belong to edits 8067 and 8068, in that order.
            auto* spin = static_cast<CSpinButtonCtrl*>(d.Control(8069 + i));
            CWnd* buddy = spin->GetBuddy();
            EXPECT_EQ(buddy ? buddy->m_hWnd : nullptr, d.Find(8067 + i)) << i;
            // Both start with values other than the expected ones, so a call that wrote nothing
            // would fail the checks. The upper limit comes back in a signed int, where 0xFFFFFFFF
            // reads as -1, hence the cast.
            int lower = 1, upper = 0;
            spin->GetRange32(lower, upper);
            EXPECT_EQ(lower, 0) << i;
            EXPECT_EQ(static_cast<unsigned>(upper), 0xFFFFFFFFu) << i;
        }
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Settings().m_coreMemory0, "0x0C0000010");
    EXPECT_EQ(Settings().m_coreMemory1, "0x0C0100000");
}

// The default 0x1234567890 has twelve characters, more than the ten the field takes. The wizard
// ends by itself, so no script is queued, and the same message appears twice.
TEST_F(CorePages, OrviDefaultTooLongAbortsTheWizard) {
    std::string folder = platform::testing::MakeTempDir("orvi");
    platform::testing::WriteFile(folder + "/cpu.pgd",
                                 "[CPU Type Data]\r\nOrviCoreZero Address=0x1234567890\r\n");
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        platform::ToWindowsPath(folder + "/cpu.pgd").c_str());
    CGeneratorSheet& s = Make(FamilyKalyx, OrviPage);
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
    EXPECT_EQ(NewBoxes(0), std::vector<std::string>(2, "Internal Error.\nProject Generator failed to run."));
}

// A page that cannot load the texts it shows ends the wizard as failed when it first opens (each is
// entered as if with Back, so that nothing else it prepares can fail).
TEST_F(CorePages, APageWithoutItsOwnTextsAbortsTheWizard) {
    // The first value only labels the row in a failure. The number is the text resource left out
    // while that page opens.
    const struct {
        const char* page;
        CPropertyPage* (*make)(CGeneratorSheet&);
        UINT missing;
    } cases[] = {
        {"vector, handler column", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageVector.get(); }, 94},
        {"vector, vector column", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageVector.get(); }, 95},
        {"Kalyx options", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageOptionKalyx.get(); }, 101},
        {"Vorta options", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageOptionVorta.get(); }, 101},
        {"start-up, main label", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageInitSet.get(); }, 83},
        {"start-up, last set-up word", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageInitSet.get(); }, 87},
        {"start-up, last main kind", [](CGeneratorSheet& s) -> CPropertyPage* { return s.m_pageInitSet.get(); }, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The reduced table is set up before the sheet is built and lasts to the end of the pass.
        // The reset at the bottom therefore destroys the sheet while this table is still in place.
        sxtest::ResourcesWithout texts(c.missing);
        CGeneratorSheet& s = Make(FamilyKalyx, c.make);
        // Any index above the page's own 0 makes this a move back. It has to follow Make, which
        // sets -1.
        s.m_lastActivePage = 5;
        size_t before = ui.Boxes().size();
        // The script only cancels, so the kAborted result below must come from the failed page and
        // not from the button.
        ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
        EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
        EXPECT_EQ(NewBoxes(before), std::vector<std::string>{"Internal Error.\nProject Generator failed to run."});
        sheet.reset();
    }
}

// Next is clicked three times: with two addresses missing, with one missing, and with all filled
// in. The first two clicks must each show one message and keep the page.
TEST_F(CorePages, IccFieldsAreCheckedInOrderAndStored) {
    CGeneratorSheet& s = Make(FamilyTessel, IccPage);
    CStartupOptionMap& map = Settings().m_startup;
    map.m_mainFunctionKind = 2;
    std::vector<std::string> boxes;
    ui.OnDialog([&](DialogActor& d) {
        BlankAfter(s);
        EXPECT_EQ(d.Text(8048), "large");
        EXPECT_EQ(d.Text(8012), "C source file");
        // Each address field takes ten characters.
        for (int id : {8050, 8052, 8055, 8057, 8059}) {
            // Of the eleven characters H'000000080 the last 0 is cut off, which leaves H'00000008.
            d.Type(id, "H'000000080");
            EXPECT_EQ(d.Text(id), "H'00000008") << id;
            d.Control(id)->SetWindowText("");
        }
        // Fields 8050 and 8052 stay empty on purpose; they are the two named in the messages, in
        // that order.
        d.Control(8059)->SetWindowText("H'F000");
        d.Control(8055)->SetWindowText("H'10");
        d.Control(8057)->SetWindowText("H'10");
        // Every address field takes hexadecimal digits only.
        for (int id : {8059, 8055, 8057}) {
            // WM_CHAR goes straight to the edit, as a keystroke would, so the edit's own filter
            // has to drop the letter.
            d.Control(id)->SendMessage(WM_CHAR, 'z');
            EXPECT_EQ(d.Text(id), id == 8059 ? "H'F000" : "H'10") << id;
        }
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageInitSetIcc.get());
        d.Control(8050)->SetWindowText("H'FFFF");
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageInitSetIcc.get());
        d.Control(8052)->SetWindowText("H'80");
        d.Pick(8048, "0 page only");
        d.Pick(8012, "None");
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), &blank);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // Only the first empty field is named each time.
    EXPECT_EQ(NewBoxes(0), (std::vector<std::string>{
                               "The \"RAM End Address\" field is empty.\nInput information in the field.",
                               "The \"CSTACK\" field is empty.\nInput information in the field."}));
    // "0 page only" is stored as 2 and the main function "None" as 0. Unlike the Orvi addresses,
    // these address texts are stored exactly as entered.
    EXPECT_EQ(map.m_memoryModel, 2);
    EXPECT_EQ(map.m_mainFunctionKind, 0);
    EXPECT_EQ(map.m_romTop, "H'F000");
    EXPECT_EQ(map.m_ramEnd, "H'FFFF");
    EXPECT_EQ(map.m_cStack, "H'80");
    EXPECT_EQ(map.m_intExprStack, "H'10");
}

// Main function kind 1 has no entry in the page's list, so the list shows no selection, and
// leaving the page must not overwrite the kind. The second half follows a typed address that is
// dropped again.
TEST_F(CorePages, IccKeepsAnAssemblyMainAndBackDropsWhatWasTyped) {
    CGeneratorSheet& s = Make(FamilyTessel, IccPage);
    s.m_lastActivePage = 0; // back from a later page: the map keeps what it holds
    CStartupOptionMap& map = Settings().m_startup;
    map.m_mainFunctionKind = 1;
    for (CString* text : {&map.m_romTop, &map.m_ramEnd, &map.m_cStack, &map.m_exprStack, &map.m_intExprStack})
        *text = "H'100";
    map.m_memoryModel = 1;
    ui.OnDialog([&](DialogActor& d) {
        BlankAfter(s);
        EXPECT_EQ(d.Text(8048), "tiny");
        EXPECT_EQ(static_cast<int>(SendMessageA(d.Find(8012), CB_GETCURSEL, 0, 0)), -1);
        // H'200 replaces the H'100 taken from the map; the reset below has to bring H'100 back.
        d.Control(8052)->SetWindowText("H'200");
        d.Pick(8048, "tiny");
        // A refused Next has read what was typed; then what the sheet's Back does while the page is active.
        s.m_pageInitSetIcc->UpdateData(TRUE);
        // The order matters: the typed text is first read into the page, then the reset replaces
        // it, then the controls are redrawn. Without the first step the reset would have nothing
        // to undo. The addresses return to the map's values, but the memory model goes to "large"
        // although the map holds 1 for "tiny".
        s.m_pageInitSetIcc->ResetToProfile();
        s.m_pageInitSetIcc->UpdateData(FALSE);
        EXPECT_EQ(d.Text(8052), "H'100");
        EXPECT_EQ(d.Text(8048), "large");
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(map.m_mainFunctionKind, 1);
    // Next stores what the reset left on the page, so the model changes from 1 to 0.
    EXPECT_EQ(map.m_memoryModel, 0);
    EXPECT_EQ(map.m_cStack, "H'100");
}

// Either main function offered is stored as it is picked.
TEST_F(CorePages, IccStoresTheMainFunctionPicked) {
    // Each row starts from the kind it does not pick, so a map left unchanged would fail.
    for (auto [before, pick, after] : {std::tuple{2, "None", 0}, {0, "C source file", 2}}) {
        SCOPED_TRACE(pick);
        CGeneratorSheet& s = Make(FamilyTessel, IccPage);
        s.m_lastActivePage = 0; // back from a later page: the map keeps what it holds
        CStartupOptionMap& map = Settings().m_startup;
        map.m_mainFunctionKind = before;
        // All five addresses are filled, so that no empty field can hold up Next.
        for (CString* text : {&map.m_romTop, &map.m_ramEnd, &map.m_cStack, &map.m_exprStack, &map.m_intExprStack})
            *text = "H'100";
        CPropertyPage* left = nullptr;
        // Before C++20 a lambda cannot capture a structured binding directly, so pick is copied
        // under the same name.
        ui.OnDialog([&, pick = pick](DialogActor& d) {
            BlankAfter(s);
            d.Pick(8012, pick);
            d.Click(CGeneratorSheet::IDC_NEXT);
            left = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(left, &blank);
        EXPECT_EQ(map.m_mainFunctionKind, after);
    }
}

// F1 on the summary shows the help topic of the control under it.
TEST_F(CorePages, SummaryDialogGivesContextHelp) {
    // The expected file name below derives from this path: it is lower-cased, .hlp becomes .chm,
    // and the context text file is appended.
    GetGeneratorApp().SetHelpFilePath("C:\\Corvane\\Help\\PG.HLP");
    // The help records are kept outside the fixture, so they are cleared before the check and
    // again after it.
    platform::ClearHelpRecords();
    CSummaryDialog summary(nullptr);
    ui.OnDialog([&](DialogActor& d) {
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = 1008;
        help.hItemHandle = d.Find(1008);
        // 0x3F0 is 1008, the same number as the control.
        help.dwContextId = 0x3F0;
        SendMessageA(d.Window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        d.Click(IDCANCEL);
    });
    summary.DoModal();
    // An ASSERT, because the next line reads the first record and must not run on an empty list.
    ASSERT_EQ(platform::HelpRecords().size(), 1u);
    EXPECT_EQ(platform::HelpRecords()[0].file, "c:\\corvane\\help\\pg.chm::/context.txt");
    platform::ClearHelpRecords();
}

// The box starts ticked. OK returns its state, so unticking gives 0; with Cancel the unticked box
// is ignored and the choice stays 1.
TEST_F(CorePages, SummaryDialogShowsTheTextAndReturnsTheReadmeChoice) {
    const struct {
        int check;
        int button;
        INT_PTR result;
        int readme;
    } cases[] = {{-1, IDOK, IDOK, 1}, {0, IDOK, IDOK, 0}, {0, IDCANCEL, IDCANCEL, 1}};
    for (const auto& c : cases) {
        CSummaryDialog summary(nullptr);
        summary.m_summaryText = "PROJECT NAME :\tdemo\r\n";
        std::string shown;
        ui.OnDialog([&](DialogActor& d) {
            // The text is copied while the dialog is open, since its controls are gone once
            // DoModal returns.
            shown = d.Text(1008);
            EXPECT_EQ(static_cast<CButton*>(d.Control(1081))->GetCheck(), 1);
            // A check of -1 leaves the box as it opened.
            if (c.check >= 0) d.Check(1081, c.check);
            d.Click(c.button);
        });
        EXPECT_EQ(summary.DoModal(), c.result);
        EXPECT_EQ(shown, "PROJECT NAME :\tdemo\r\n");
        EXPECT_EQ(summary.m_writeReadme, c.readme);
    }
}

} // namespace core_pages_test
} // namespace
