// The re-generation target page's option rows come from the part of a session's option text after
// its first "=", even when that "=" is the text's first character.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/pages/PageReSelectTarget.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace re_select_option_text_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

class ReSelectOptionText : public sxtest::SheetUiTest {};

TEST_F(ReSelectOptionText, RowsFollowTheFirstEqualsSign) {
    const struct {
        const char* option;
        Texts rows;
    } cases[] = {
        {"=[I|\"Speed\"|4]", {"Speed=4"}},
        {"probe=[I|\"Speed\"|4] [S|\"Name\"|\"a=b\"]", {"Speed=4", "Name=a=b"}},
        // Without a key in front, the items are shown as they are.
        {"[I|\"Speed\"|4]", {"Speed=4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ConfigurationRecord probe{0, "Probe", 0, "Orvi Probe", nullptr, nullptr};
        ConfigurationRecord* records[] = {&probe, nullptr};
        CReGenTargetMap& map = *GetGeneratorContext()->m_reGenTargetMap;
        map.LoadTargets(records);
        // The entry as a caller hands it over; the records' own lines lose a leading "=" as they load.
        ASSERT_TRUE(map.SetEntry("Probe", "Orvi Probe", "", 0, c.option));
        std::unique_ptr<CPropertyPage> page(MakeReSelectTargetPage(map));
        auto& target = static_cast<CPageReSelectTarget&>(*page);
        CPropertySheet sheet("Edit");
        sheet.AddPage(page.get());
        ui.OnDialog([&](DialogActor& d) {
            Texts rows;
            for (int row = 0; row < target.m_options.GetItemCount(); ++row)
                rows.push_back(std::string(target.m_options.GetItemText(row, 0)) + "=" +
                               target.m_options.GetItemText(row, 1).GetString());
            EXPECT_EQ(rows, c.rows);
            d.Click(IDCANCEL);
        });
        sheet.DoModal();
    }
}
} // namespace re_select_option_text_test
} // namespace
