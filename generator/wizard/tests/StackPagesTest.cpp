// The stack pages: the checks and the computed lowest address of the Kalyx and Vorta page, and the
// zero-size checks and control states of the Tessel group's page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace stack_pages_test {
using platform::DialogActor;

// These two are passed to Make as functions, not pages, because the pages belong to a sheet that
// Make has yet to build. Make also compares the function it gets with them to tell which page
// comes second.
CPropertyPage* StackPage(CGeneratorSheet& s) { return s.m_pageStack.get(); }
CPropertyPage* GroupStackPage(CGeneratorSheet& s) { return s.m_pageStackPellmor.get(); }

// Tests in this fixture set up the sheet with Make, register a script with ui.OnDialog and then
// run DoModal. The script fills locals captured by reference while the window exists, and the test
// checks them after the sheet has closed.
class StackPages : public sxtest::SheetUiTest {
protected:
    // A sheet showing `page` first (entered as if with Back, so no defaults are read) and the
    // other stack page after it.
    CGeneratorSheet& Make(int family, CPropertyPage* (*page)(CGeneratorSheet&)) {
        // Only FamilyVorta gets the Vorta text; any other family passed here is given the Kalyx
        // one.
        Settings().m_selectedToolchain[1] = family == FamilyVorta ? "Taldrek VortaS,Vorta/300 Standard Toolchain"
                                                                  : "Taldrek Kalyx RISC engine Standard Toolchain";
        Settings().m_familyKind = family;
        CStringArray none;
        // The new sheet is constructed before the assignment destroys the old one. A sheet
        // reference from an earlier Make dangles from here on, so the loops below take a fresh one
        // in each round.
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        sheet->m_wizardProjectKind = ProjectApplication;
        while (sheet->GetPageCount() > 0) sheet->RemovePage(0);
        // The page can be looked up only now that the sheet exists. Removing pages from the
        // sheet's list leaves its page members in place, so they can be added again.
        sheet->AddPage(page(*sheet));
        sheet->AddPage(page == StackPage ? GroupStackPage(*sheet) : StackPage(*sheet));
        sheet->m_lastActivePage = 0;
        // After the group's page, the other stack page then takes what it is given unchecked.
        if (page == GroupStackPage) sheet->m_coreState = 2;
        return *sheet;
    }
    // Sets the text directly, past the limit that holds for typing: d.Type is cut at ten
    // characters, while a text of eleven put in here reaches the page's own check.
    static void SetText(DialogActor& d, int id, const char* text) { d.Control(id)->SetWindowText(text); }
};

TEST_F(StackPages, StackPointerAndSizeAreCheckedInOrder) {
    // The bottom is pointer minus size, in nine hexadecimal digits: H'FFFF00 less 256 (H'100)
    // gives 000FFFE00. A size equal to the pointer is accepted and gives zero. A size already
    // written with 0X is kept as typed; the H' and decimal ones are rewritten with 0x and capital
    // digits. A bare prefix such as "0x" or "H'" counts as empty. H'FFFFFFFF is odd as well, yet
    // it is reported as illegal, so the range check comes before the one for even numbers.
    const struct {
        const char *pointer, *size;
        std::string message; // empty: accepted
        int focus;
        const char* bottom;
        const char* kept = nullptr; // the size as kept: a number of the stack file's language, in hexadecimal
    } cases[] = {
        {"H'FFFF00", "H'100", "", 0, "000FFFE00", "0x100"},
        {"h'ffff00", "256", "", 0, "000FFFE00", "0x100"},
        {"H'FFFF00", "h'1a0", "", 0, "000FFFD60", "0x1A0"},
        {"0x1000", "0X1000", "", 0, "000000000", "0X1000"},
        {"0x", "H'100", "The \"Stack Pointer Address\" field is empty.\nInput information in the field.", 1068, ""},
        {"H'1000", "H'", "The \"Stack Size\" field is empty.\nInput information in the field.", 1028, ""},
        {"H'FFFFFFFF", "H'100", "The value in the \"Stack Pointer Address\" field is illegal.\nInput the value again.",
         1068, ""},
        {"H'1000", "4294967295", "The value in the \"Stack Size\" field is illegal.\nInput the value again.", 1028,
         ""},
        {"H'1001", "H'100", "The value in the \"Stack Pointer Address\" field must be even.\nInput an even number in "
                            "the field.", 1068, ""},
        {"H'1000", "H'101", "The value in the \"Stack Size\" field must be even.\nInput an even number in the field.",
         1028, ""},
        {"H'100", "H'200", "Stack size value is larger than the stack pointer address value.\nModify the \"Stack "
                           "Size\" value and/or the \"Stack Pointer Address\" value.", 1028, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " / " + c.size);
        CGeneratorSheet& s = Make(FamilyKalyx, StackPage);
        // The driver keeps its boxes from one case to the next, so each case counts from where the
        // last one ended.
        size_t boxes = ui.Boxes().size();
        HWND focused = nullptr, wanted = nullptr;
        bool accepted = false;
        size_t shown = 0;
        std::string text;
        ui.OnDialog([&](DialogActor& d) {
            SetText(d, 1068, c.pointer);
            SetText(d, 1028, c.size);
            // Apply is called directly, so the page stays open whatever the result. Focus, boxes
            // and controls must be read before Cancel destroys the windows.
            accepted = s.m_pageStack->Apply();
            focused = ::GetFocus();
            if (c.focus) wanted = d.Find(c.focus);
            shown = ui.Boxes().size() - boxes;
            if (shown) text = ui.Boxes().back().text;
            d.Click(IDCANCEL);
        });
        s.DoModal();
        // The page object outlives its window, so the values it kept can still be read after
        // DoModal.
        CPageStack& page = *s.m_pageStack;
        EXPECT_EQ(accepted, c.message.empty());
        if (c.message.empty()) {
            EXPECT_EQ(ui.Boxes().size(), boxes);
            EXPECT_EQ(std::string(page.stackStart.GetString()), c.bottom);
            // The pointer is kept in capitals.
            CString upper = c.pointer;
            upper.MakeUpper();
            EXPECT_EQ(page.stackPointer, upper);
            // The refused cases leave kept null, so it may be turned into a string only in this
            // branch.
            EXPECT_EQ(std::string(page.stackSize.GetString()), c.kept);
        } else {
            // Checking stops at the first failure: one box, with the focus moved to the field at
            // fault.
            EXPECT_EQ(shown, 1u);
            EXPECT_EQ(text, c.message);
            EXPECT_EQ(focused, wanted);
        }
    }
}

TEST_F(StackPages, UndescribedCpuEmptiesAndSkipsTheChecks) {
    CGeneratorSheet& s = Make(FamilyVorta, StackPage);
    s.m_coreState = 2;
    // An odd address, which a described CPU's page would refuse. That Apply returns true without a
    // box shows that the checks were skipped, and the value is dropped rather than kept.
    s.m_pageStack->stackPointer = "H'1001";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_FALSE(d.Enabled(1068));
        EXPECT_FALSE(d.Enabled(1028));
        EXPECT_EQ(d.Text(1068), "");
        EXPECT_TRUE(s.m_pageStack->Apply());
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(s.m_pageStack->stackPointer.IsEmpty());
}

// A described CPU's page entered again shows the values it holds.
TEST_F(StackPages, ADescribedCpuEnteredAgainKeepsItsValues) {
    CGeneratorSheet& s = Make(FamilyVorta, StackPage);
    // The values go into the page's members before its window exists; entering the page copies
    // them into the fields.
    s.m_pageStack->stackPointer = "H'1000";
    s.m_pageStack->stackSize = "H'100";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(1068), "H'1000");
        EXPECT_EQ(d.Text(1028), "H'100");
        // Each field takes ten characters.
        for (int id : {1068, 1028}) {
            const std::string before = d.Text(id);
            // Eleven characters are typed and the last one is lost, which leaves H'00000010.
            d.Type(id, "H'000000100");
            EXPECT_EQ(d.Text(id), "H'00000010") << id;
            d.Control(id)->SetWindowText(before.c_str());
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(s.m_pageStack->stackPointer, "H'1000");
}

// A value put in longer than the ten characters a field takes is refused before any other check.
TEST_F(StackPages, ATextLongerThanTheFieldIsRefused) {
    // Both fields first get valid texts, then one is overwritten, so a refusal can come only from
    // the field under test.
    for (int id : {1068, 1028}) {
        SCOPED_TRACE(id);
        CGeneratorSheet& s = Make(FamilyKalyx, StackPage);
        size_t boxes = ui.Boxes().size();
        // Starts as true so that the test fails if the script never reaches Apply.
        bool accepted = true;
        ui.OnDialog([&](DialogActor& d) {
            SetText(d, 1068, "H'FFFF00");
            SetText(d, 1028, "H'100");
            // Eleven characters, but otherwise a good value: it is even and in range, and as a
            // size it equals the pointer H'FFFF00, which would give a bottom of zero. Only its
            // length can have it refused.
            SetText(d, id, "H'000FFFF00");
            accepted = s.m_pageStack->Apply();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(ui.Boxes().size(), boxes + 1);
    }
}

// First entered for an undescribed CPU, the page stays empty whatever stack defaults its definition has.
TEST_F(StackPages, UndescribedCpuFirstEnteredStaysEmpty) {
    CGeneratorSheet& s = Make(FamilyVorta, StackPage);
    s.m_coreState = 2;
    // Undoes the 0 set by Make, so the page counts as entered for the first time and defaults
    // could be read.
    s.m_lastActivePage = -1;
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        platform::ToWindowsPath(platform::testing::BinDir() + "/generator/Taldrek/Vorta/Profile/V1/V1-20N.pgd").c_str());
    // Without defaults in the definition, the empty fields below would prove nothing about the
    // CPU's state.
    ASSERT_EQ(s.ReadStackDefaults(), 1); // the definition has them
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(1068), "");
        EXPECT_EQ(d.Text(1028), "");
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_TRUE(s.m_pageStack->stackPointer.IsEmpty());
    EXPECT_TRUE(s.m_pageStack->stackSize.IsEmpty());
    EXPECT_TRUE(s.m_pageStack->stackStart.IsEmpty());
}

// Sizes are hexadecimal numbers, written alone, after "H'" or "0x", or before "H"; a text that is no
// such number would be written into the start-up files as it was typed.
TEST_F(StackPages, GroupStackRefusesZeroSizesItUsesAndTextsThatAreNoNumber) {
    const char* const zero = "0 sizes cannot be specified for the stack.";
    const char* const userIllegal = "The value in the \"User Stack Size\" field is illegal.\nInput the value again.";
    const char* const interruptIllegal =
        "The value in the \"Interrupt Stack Size\" field is illegal.\nInput the value again.";
    // The interrupt size is checked in either mode, the user size only when useUser is 1. An empty
    // user size counts as zero, but a bare "0x" is illegal here, where the other stack page calls
    // it empty. FFFFFFFF is refused although its digits are valid.
    const struct {
        int useUser;
        const char *user, *interrupt;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {1, "H'100", "H'80", nullptr},
        {1, "0300H", "0x80", nullptr},
        {0, "0", "H'80", nullptr},
        {0, "12z", "H'80", nullptr}, // a user stack that is not used is not read
        {1, "H'0", "H'80", zero},
        {0, "H'100", "0", zero},
        {1, "", "H'80", zero},
        {1, "h'g", "H'80", userIllegal},
        {1, "12z", "H'80", userIllegal},
        {1, "H'100", "12Z", interruptIllegal},
        {1, "H'100", "0x", interruptIllegal},
        {1, "H'100", "FFFFFFFF", interruptIllegal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.interrupt);
        CGeneratorSheet& s = Make(FamilyKalyx, GroupStackPage);
        // The settings live for the whole test, not for one case, so each round sets what it
        // depends on before the dialog opens and the page reads it.
        Settings().m_fileSetKind = 2;
        CStartupOptionMap& map = Settings().m_startup;
        map.m_stackChoice = c.useUser;
        map.m_userStackSize = c.user;
        map.m_interruptStackSize = c.interrupt;
        size_t boxes = ui.Boxes().size();
        CPropertyPage* after = nullptr;
        bool passed = false;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(d.Enabled(8001), c.useUser == 1);
            passed = s.m_pageStackPellmor->CheckFinish(); // what Finish asks of the page
            // Next is pressed only after a refusal, since an accepted page would be left. It runs
            // the check a second time.
            if (!passed) s.PressButton(PSBTN_NEXT);      // a refusal keeps the page
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(passed, c.refusal == nullptr);
        if (c.refusal) {
            // One box comes from CheckFinish and one from Next; the last one, compared below, is
            // from Next.
            ASSERT_EQ(ui.Boxes().size(), boxes + 2);
            EXPECT_EQ(ui.Boxes().back().text, c.refusal);
            EXPECT_EQ(ui.Boxes().back().caption, "WARNING");
            EXPECT_EQ(after, s.m_pageStackPellmor.get());
        } else {
            EXPECT_EQ(ui.Boxes().size(), boxes);
        }
    }
}

TEST_F(StackPages, GroupStackWritesTheStartupMapAndFollowsItsCheckBox) {
    CGeneratorSheet& s = Make(FamilyKalyx, GroupStackPage);
    Settings().m_fileSetKind = 2;
    CStartupOptionMap& map = Settings().m_startup;
    map.m_stackChoice = 1;
    map.m_userStackSize = "h'10a";
    map.m_interruptStackSize = "H'80";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(8001), "h'10a");
        // The box starts checked because the stack choice is 1, so this click clears it. The user
        // stack's controls go off and the interrupt size stays editable.
        d.Click(8045);
        EXPECT_FALSE(d.Enabled(8001));
        EXPECT_FALSE(d.Enabled(8016));
        EXPECT_TRUE(d.Enabled(1029));
        SetText(d, 1029, "h'1a0");
        s.m_pageStackPellmor->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // Clearing the box changes the choice but does not discard the user size, which is still
    // written back from its disabled field.
    EXPECT_EQ(map.m_stackChoice, 0);
    // Both sizes are stored in capitals.
    EXPECT_EQ(std::string(map.m_userStackSize.GetString()), "H'10A");
    EXPECT_EQ(std::string(map.m_interruptStackSize.GetString()), "H'1A0");
}

TEST_F(StackPages, GroupStackControlsFollowStartupTypeAndRtos) {
    // The first two cases use file set 2, with which the controls would otherwise be usable, so
    // the linkage or the OS alone disables them. "None" and an empty text both stand for no
    // real-time OS. The check box needs file set 2 as well.
    const struct {
        const char* name;
        const char* linkage;
        const char* rtos;
        int fileSet;
        bool usable, userCheck;
    } cases[] = {
        {"own start-up files", "USER", "", 2, false, false},
        {"real-time OS", "Default", "KernelX", 2, false, false},
        {"file set 2", "Default", "None", 2, true, true},
        {"other file set", "Default", "", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(FamilyKalyx, GroupStackPage);
        Settings().m_rtosTexts[2] = c.linkage;
        Settings().m_rtosTexts[1] = c.rtos;
        Settings().m_fileSetKind = c.fileSet;
        // With the user stack chosen, field 8001 cannot be disabled merely because the check box
        // is clear.
        Settings().m_startup.m_stackChoice = 1;
        ui.OnDialog([&](DialogActor& d) {
            for (int id : {8017, 8016, 8001, 8015, 1128, 1029}) EXPECT_EQ(d.Enabled(id), c.usable) << id;
            EXPECT_EQ(d.Enabled(8045), c.userCheck);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// Leaving the group's page of a C start-up application reads the real-time OSes and debuggers of the
// toolchain from the extension library again; other projects keep the lists they hold.
TEST_F(StackPages, GroupStackOfACStartupApplicationReloadsTheSystems) {
    std::string folder = platform::testing::MakeTempDir("addon");
    std::filesystem::copy_file(platform::testing::BinDir() + "/generator/ScaffexAddon.dll",
                               folder + "/ScaffexAddon.dll");
    for (int kind : {ProjectCStartupApplication, ProjectApplication}) {
        SCOPED_TRACE(kind);
        CStringArray& systems = GetGeneratorContext()->m_addonLibrary->m_rtosNames;
        systems.RemoveAll();
        // A marker that tells a reloaded list from an untouched one.
        systems.Add("stale");
        CGeneratorSheet& s = Make(FamilyKalyx, GroupStackPage);
        s.m_generatorFolder = platform::ToWindowsPath(folder).c_str();
        s.m_wizardProjectKind = kind;
        Settings().m_startup.m_stackChoice = 0;
        // A size other than zero, with the user stack unused, lets the page pass its check so that
        // Next really leaves it.
        Settings().m_startup.m_interruptStackSize = "H'80";
        ui.OnDialog([&](DialogActor& d) {
            d.Click(CGeneratorSheet::IDC_NEXT);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        // Stops the test before an empty list is indexed.
        ASSERT_FALSE(systems.IsEmpty());
        EXPECT_EQ(systems[0], kind == ProjectCStartupApplication ? "none" : "stale");
    }
}

} // namespace stack_pages_test
} // namespace
