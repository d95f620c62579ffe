// The protocol every wizard page shares: a page sets itself up again only when the user arrives
// from an earlier page, never when coming back to it.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace wizard_page_test {
using platform::DialogActor;

class CountingPage : public CWizardPage {
public:
    CountingPage() : CWizardPage(140) {}
    int setUps = 0;

protected:
    bool Reinitialise() override {
        ++setUps;
        return true;
    }
};

// A page outside the protocol: it leaves the sheet's record of the last page as it was.
class PlainPage : public CPropertyPage {
public:
    PlainPage() : CPropertyPage(140) {}
};

class WizardPageProtocol : public sxtest::SheetUiTest {
protected:
    sxtest::BlankPage first;
    CountingPage counting;
    PlainPage plain;
};

TEST_F(WizardPageProtocol, OnlyAnEntryFromAnEarlierPageSetsThePageUpAgain) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    first.SetSheet(&s);
    counting.SetSheet(&s);
    s.AddPage(&first);
    std::vector<int> seen;
    ui.OnDialog([&](DialogActor& d) {
        // The sheet plans its own pages when it opens, so the pages go in after that.
        while (s.GetPageCount() > 1)
            s.RemovePage(s.GetPageCount() - 1);
        s.AddPage(&counting);
        s.AddPage(&plain);
        // Forward onto it, on past it, back onto it (the last page it recorded is its own), back
        // before it and forward onto it again.
        for (int page : {1, 2, 1, 0, 1}) {
            s.SetActivePage(page);
            seen.push_back(counting.setUps);
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 2}));
}

} // namespace wizard_page_test
} // namespace
