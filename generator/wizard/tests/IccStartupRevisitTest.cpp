// Coming back to the ICC start-up page lists its choices afresh, each once.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace icc_startup_revisit_test {
using platform::DialogActor;
using sxtest::ComboItems;

class IccStartupRevisit : public sxtest::SheetUiTest {};

TEST_F(IccStartupRevisit, NextThenBackListsTheChoicesOnce) {
    CGeneratorSheet& s = NewSheet(FamilyTessel, ProjectApplication);
    s.AddPage(s.m_pageInitSetIcc.get());
    s.m_lastActivePage = -1;
    std::vector<std::string> models, mains, modelsAgain, mainsAgain;
    ui.OnDialog([&](DialogActor& d) {
        models = ComboItems(d, CPageInitSetICC::IDC_MEMORY_MODEL);
        mains = ComboItems(d, CPageInitSetICC::IDC_MAIN_FUNCTION);
        // No field may be empty for the page to be left.
        for (int id : {CPageInitSetICC::IDC_ROM_TOP, CPageInitSetICC::IDC_RAM_END, CPageInitSetICC::IDC_CSTACK,
                       CPageInitSetICC::IDC_EXPR_STACK, CPageInitSetICC::IDC_INT_EXPR_STACK})
            d.Control(id)->SetWindowText("H'100");
        // The sheet's page plan has replaced the pages after the first one when it opened.
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        s.AddPage(s.m_pageStackPellmor.get());
        s.PressButton(PSBTN_NEXT);
        d.Pump();
        EXPECT_EQ(s.GetActivePage(), s.m_pageStackPellmor.get());
        s.PressButton(PSBTN_BACK);
        d.Pump();
        EXPECT_EQ(s.GetActivePage(), s.m_pageInitSetIcc.get());
        modelsAgain = ComboItems(d, CPageInitSetICC::IDC_MEMORY_MODEL);
        mainsAgain = ComboItems(d, CPageInitSetICC::IDC_MAIN_FUNCTION);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(models, (std::vector<std::string>{"large", "tiny", "0 page only"}));
    EXPECT_EQ(mains, (std::vector<std::string>{"C source file", "None"}));
    EXPECT_EQ(modelsAgain, models);
    EXPECT_EQ(mainsAgain, mains);
}
} // namespace icc_startup_revisit_test
} // namespace
