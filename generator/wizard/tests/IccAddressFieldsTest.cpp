// Each address field of the ICC start-up page refuses a character that is no hexadecimal digit and
// keeps ten characters.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace icc_address_fields_test {
using platform::DialogActor;

class IccAddressFields : public sxtest::SheetUiTest {};

TEST_F(IccAddressFields, EveryFieldRefusesANonHexCharacter) {
    CGeneratorSheet& s = NewSheet(FamilyTessel, ProjectApplication);
    s.AddPage(s.m_pageInitSetIcc.get());
    s.m_lastActivePage = -1;
    ui.OnDialog([&](DialogActor& d) {
        for (int id : {CPageInitSetICC::IDC_ROM_TOP, CPageInitSetICC::IDC_RAM_END, CPageInitSetICC::IDC_CSTACK,
                       CPageInitSetICC::IDC_EXPR_STACK, CPageInitSetICC::IDC_INT_EXPR_STACK}) {
            d.Control(id)->SetWindowText("H'10");
            d.Control(id)->SendMessage(WM_CHAR, 'z');
            EXPECT_EQ(d.Text(id), "H'10") << id;
            // Ten characters at most.
            d.Type(id, "12345678901");
            EXPECT_EQ(d.Text(id), "1234567890") << id;
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
}
} // namespace icc_address_fields_test
} // namespace
