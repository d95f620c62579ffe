// The vector page: which handler list it shows, its check box, and the changed-handler flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace vector_page_test {
using platform::DialogActor;

// Each test builds a new sheet through Make, registers a script with ui.OnDialog, and then calls
// DoModal, which blocks until the script's last step clicks Cancel. The script must therefore be
// registered first. Checks on controls run inside the script while the window exists. Checks on
// what the page stored can follow DoModal, because the page object belongs to the sheet and
// outlives the window.
class VectorPage : public sxtest::SheetUiTest {
protected:
    // A sheet showing the page first, entered as if with Back, with two handlers.
    CGeneratorSheet& Make(int family, int major, int kind) {
        NewSheet(family, kind, major).AddPage(sheet->m_pageVector.get());
        sheet->AddPage(sheet->m_pageStack.get());
        // The vector page has index 0, so a last page of 0 is not an earlier one. The page
        // therefore does not set itself up again over the handlers added below.
        sheet->m_lastActivePage = 0;
        CPageVector& page = *sheet->m_pageVector;
        // The two lists run in parallel: the entries at one position form one row, name in column
        // 0 and description in column 1.
        page.symbols.AddTail("_PowerON_Reset");
        page.symbols.AddTail("_INT_NMI");
        page.descriptions.AddTail("0 Power On Reset");
        page.descriptions.AddTail("11 NMI");
        return *sheet;
    }
};

// Only the Vorta application at major version 4 expects list 1019, whose labels cannot be edited.
// Changing just the version, or just the project kind, brings back the editable 1018.
TEST_F(VectorPage, HandlersAreRenamedOnlyWhereTheToolchainAllowsIt) {
    const struct {
        int family, major, kind;
        int shown;
    } cases[] = {
        {FamilyVorta, 4, ProjectApplication, 1019},
        {FamilyVorta, 3, ProjectApplication, 1018},
        {FamilyVorta, 4, ProjectAssemblyApplication, 1018},
        {FamilyKalyx, 7, ProjectApplication, 1018},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CGeneratorSheet& s = Make(c.family, c.major, c.kind);
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_TRUE(d.Visible(c.shown));
            EXPECT_TRUE(d.Enabled(c.shown));
            EXPECT_FALSE(d.Visible(c.shown == 1018 ? 1019 : 1018));
            auto* list = static_cast<CListCtrl*>(d.Control(c.shown));
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(std::string(list->GetItemText(1, 0).GetString()), "_INT_NMI");
            EXPECT_EQ(std::string(list->GetItemText(1, 1).GetString()), "11 NMI");
            EXPECT_EQ((list->GetStyle() & LVS_EDITLABELS) != 0, c.shown == 1018);
            for (int column : {0, 1}) {
                EXPECT_EQ(sxtest::ColumnTitle(*list, column), column == 0 ? "Handler" : "Vector") << column;
                EXPECT_EQ(list->GetColumnWidth(column), column == 0 ? 100 : 300);
            }
            // Shown again, the page lists the handlers anew.
            static_cast<CPropertyPage*>(s.m_pageVector.get())->OnSetActive();
            // Rows added to those already listed would make 4.
            EXPECT_EQ(list->GetItemCount(), 2);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// A page never shown keeps the handlers it was given.
TEST_F(VectorPage, APageNeverShownKeepsItsHandlers) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7, ProjectApplication);
    // Apply runs without DoModal, so there is no list control to read the handlers back from.
    EXPECT_TRUE(s.m_pageVector->Apply());
    EXPECT_EQ(s.m_pageVector->symbols.GetCount(), 2);
    EXPECT_EQ(s.m_pageVector->handlersEdited, 0);
}

TEST_F(VectorPage, OnlyARealRenameMarksTheHandlersChanged) {
    const struct {
        const char* name;
        int changed;
    } cases[] = {{"_INT_NMI", 0}, {"_Nmi_Handler", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(FamilyKalyx, 7, ProjectApplication);
        CPageVector& page = *s.m_pageVector;
        ui.OnDialog([&](DialogActor& d) {
            // Row 1 is the last of the two, so its name is the tail of symbols below.
            d.EditLabel(1018, 1, c.name);
            // Leaving the page stores what it shows.
            EXPECT_TRUE(static_cast<CPropertyPage&>(page).OnKillActive());
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(page.handlersEdited, c.changed);
        // Storing replaces the old names; appending would leave 4.
        EXPECT_EQ(page.symbols.GetCount(), 2);
        EXPECT_EQ(std::string(page.symbols.GetTail().GetString()), c.name);
    }
}

TEST_F(VectorPage, ClearingTheCheckBoxDisablesTheListAndDropsTheVectorFiles) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7, ProjectApplication);
    CPageVector& page = *s.m_pageVector;
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_TRUE(d.Enabled(1059));
        d.Check(1059, 0);
        // 1018 is the list a Kalyx application shows.
        EXPECT_FALSE(d.Enabled(1018));
        EXPECT_FALSE(d.Enabled(1085));
        // Cancel does not apply the pages, so the script calls Apply itself while the check box
        // still exists.
        page.Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(page.templatesExist, 0);
}

} // namespace vector_page_test
} // namespace
