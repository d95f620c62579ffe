// The standard-library category page: its defaults from the start-up page, its two buttons and
// where its choices go when it is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionParserLibrary.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace category_page_test {
using platform::DialogActor;
using Flags = std::vector<int>;

// Builds a sheet for a family and project kind and reads back the category flags, whose positions
// match the items of the page's list.
class CategoryPage : public sxtest::SheetUiTest {
protected:
    // The settings are filled before the sheet is constructed, so that anything it reads from them
    // already fits the case. A further call replaces the sheet and destroys the former one, so a
    // reference from an earlier call must not be used afterwards.
    CGeneratorSheet& Make(int family, int projectKind) {
        Settings().m_selectedToolchain[1] = family == FamilyVorta ? "Taldrek VortaS,Vorta/300 Standard Toolchain"
                                                                  : "Taldrek Kalyx RISC engine Standard Toolchain";
        Settings().m_familyKind = family;
        Settings().m_projectKind = projectKind;
        CStringArray none;
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        sheet->m_wizardProjectKind = GetWizardProjectKind(projectKind);
        return *sheet;
    }
    Flags Categories() const {
        return Flags(std::begin(sheet->m_pageCategory->categories), std::end(sheet->m_pageCategory->categories));
    }
};

// The first two flags are on in each case. For Vorta the heap adds flags 6 and 7 (stdio.h and
// stdlib.h) and the I/O library adds 6 to 8, while for Kalyx the heap alone already adds 6 to 8. A
// makefile import gets 6 to 8 even with both choices off.
TEST_F(CategoryPage, DefaultsFollowTheStartUpPage) {
    const struct {
        const char* name;
        int family, projectKind, io, heap;
        Flags expected;
    } cases[] = {
        {"Vorta, I/O library", FamilyVorta, ProjectApplication, 1, 0, {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
        {"Vorta, heap", FamilyVorta, ProjectApplication, 0, 1, {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"Kalyx, heap", FamilyKalyx, ProjectApplication, 0, 1, {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
        {"Kalyx, neither", FamilyKalyx, ProjectApplication, 0, 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Import Makefile", FamilyKalyx, ProjectImportMakefile, 0, 0, {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(c.family, c.projectKind);
        // Set after Make, because each case has a new sheet with its own start-up page. The
        // category page is never shown here: ApplyDefaults works on its values alone.
        s.m_pageInitSet->useIoLibrary = c.io;
        s.m_pageInitSet->useHeap = c.heap;
        EXPECT_EQ(s.m_pageCategory->ApplyDefaults(), 1);
        EXPECT_EQ(Categories(), c.expected);
    }
}

TEST_F(CategoryPage, ButtonsLeaveTheRuntimeItemAndDisabledItemsAlone) {
    CGeneratorSheet& s = Make(FamilyKalyx, ProjectImportMakefile);
    auto* imported = new CCompilerOptionSet;
    imported->m_kind = 0;
    auto* other = new CCompilerOptionSet;
    other->m_kind = 2;
    // The set of kind 2 goes in ahead of the one of kind 0, so a page that took the first set
    // whatever its kind would fail the checks at the end.
    Settings().m_optionSets.Add(other);
    Flags untouched(std::begin(other->m_libraries), std::end(other->m_libraries));
    Settings().m_optionSets.Add(imported);
    while (s.GetPageCount() > 0) s.RemovePage(0);
    // Now the only page, it is the one DoModal opens on. The script given to OnDialog runs inside
    // that DoModal call, so the results are checked after it.
    s.AddPage(s.m_pageCategory.get());
    ui.OnDialog([&](DialogActor& d) {
        CPageCategory& page = *s.m_pageCategory;
        ASSERT_EQ(page.m_list.GetCount(), 12);
        // Each item carries the text of its own library, in list order.
        const char* heads[] = {"runtime", "new", "ctype.h", "math.h", "mathf.h", "stdarg.h",
                               "stdio.h", "stdlib.h", "string.h", "ios(EC++)", "complex(EC++)", "string(EC++)"};
        int widest = 0;
        for (int i = 0; i < 12; ++i) {
            CString text;
            page.m_list.GetText(i, text);
            // Compares the part before " :" only. A text without that separator is compared whole.
            EXPECT_EQ(std::string(text).substr(0, std::string(text).find(" :")), heads[i]) << i;
            widest = std::max(widest, MeasureTextWidth(&page.m_list, text));
        }
        // The list scrolls sideways to its longest text, beside the check box.
        EXPECT_EQ(page.m_list.GetHorizontalExtent(), widest + 17);
        EXPECT_FALSE(page.m_list.IsEnabled(0));
        // Item 3 is unchecked when it is disabled, so it must still read 0 after Enable All. Item
        // 0 is disabled too but checked, so it must still read 1 after the button that clears the
        // others.
        page.m_list.Enable(3, FALSE);
        // Enable All checks again an item cleared by hand, the first after the runtime too.
        d.CheckItem(1005, 1, false);
        d.Click(1006);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(page.m_list.GetCheck(i), i == 3 ? 0 : 1) << i;
        d.Click(1007);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(page.m_list.GetCheck(i), i == 0 ? 1 : 0) << i;
        // One item checked by hand after the clearing gives a pattern that neither button nor the
        // defaults produce: flags 0 and 4 alone.
        d.CheckItem(1005, 4, true);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Categories(), (Flags{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The first imported option set of kind 0 takes the choices.
    EXPECT_EQ(Flags(std::begin(imported->m_libraries), std::end(imported->m_libraries)), Categories());
    // The copy taken before the dialog shows that the set of the other kind was not written.
    EXPECT_EQ(Flags(std::begin(other->m_libraries), std::end(other->m_libraries)), untouched);
}

// Shown again as the last page shown (as after a refused Next), the page keeps what was stored.
TEST_F(CategoryPage, ShownAgainAsTheLastPageItKeepsTheChoices) {
    CGeneratorSheet& s = Make(FamilyKalyx, ProjectApplication);
    while (s.GetPageCount() > 0) s.RemovePage(0);
    s.AddPage(s.m_pageCategory.get());
    ui.OnDialog([&](DialogActor& d) {
        CPageCategory& page = *s.m_pageCategory;
        // Clears item 1, which the defaults switch on in each case of the table above. If showing
        // the page again applied the defaults, that item would come back and the loop below would
        // fail.
        d.Click(1007);
        // Leaves and re-enters the page directly, without a move to another page. The calls go
        // through the base type and still reach the page's own overrides.
        static_cast<CPropertyPage&>(page).OnKillActive();
        static_cast<CPropertyPage&>(page).OnSetActive();
        for (int i = 0; i < 12; ++i) EXPECT_EQ(page.m_list.GetCheck(i), i == 0 ? 1 : 0) << i;
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// An import without a set of kind 0 keeps the choices in the page alone.
TEST_F(CategoryPage, AnImportWithoutACompilerSetChangesNoSet) {
    CGeneratorSheet& s = Make(FamilyVorta, ProjectImportMakefile);
    auto* other = new CCompilerOptionSet;
    other->m_kind = 2;
    Settings().m_optionSets.Add(other);
    Flags untouched(std::begin(other->m_libraries), std::end(other->m_libraries));
    while (s.GetPageCount() > 0) s.RemovePage(0);
    s.AddPage(s.m_pageCategory.get());
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1006);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // The only set has kind 2, so Next finds no set to store into and must leave this one as it
    // was.
    EXPECT_EQ(Flags(std::begin(other->m_libraries), std::end(other->m_libraries)), untouched);
    // Parentheses make this twelve flags of value 1; braces would make a vector of the two values
    // 12 and 1.
    EXPECT_EQ(Categories(), Flags(12, 1));
}

// A Kalyx import keeps the choices in its first compiler option list.
TEST_F(CategoryPage, AKalyxImportKeepsTheChoicesInItsFirstCompilerList) {
    CGeneratorSheet& s = Make(FamilyKalyx, ProjectImportMakefile);
    // Gives the parser library a compiler option for one file before BuildOptionLists runs, so
    // that there is a compiler list to find below.
    GetGeneratorContext()->m_optionParserLibrary->SetFileOption(PhaseCompiler, "a.c", "[S|ENDIAN|BIG]");
    Settings().BuildOptionLists();
    // The casts below rely on this: the entries may be treated as COptionList only when the sets
    // are lists, so the test stops here otherwise.
    ASSERT_TRUE(Settings().OptionSetsAreLists());
    COptionList* compiler = nullptr;
    // Ends at the first list of kind 0, the one expected to receive the choices.
    for (int i = 0; i < Settings().m_optionSets.GetSize() && !compiler; ++i) {
        auto* list = static_cast<COptionList*>(Settings().m_optionSets[i]);
        if (list->m_kind == 0) compiler = list;
    }
    // An assertion that ends the test, since the pointer is dereferenced after the dialog.
    ASSERT_NE(compiler, nullptr);
    while (s.GetPageCount() > 0) s.RemovePage(0);
    s.AddPage(s.m_pageCategory.get());
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1007);
        d.CheckItem(1005, 4, true);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // The list holds what was chosen in the dialog: flag 0, which the clearing button leaves on,
    // and flag 4, checked by hand.
    EXPECT_EQ(Flags(std::begin(compiler->m_libraries), std::end(compiler->m_libraries)),
              (Flags{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace category_page_test
} // namespace
