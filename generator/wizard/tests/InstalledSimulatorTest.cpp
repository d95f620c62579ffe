// The installed simulator templates seen through the option pages: a simulator target's rows come
// from its series' template, and the option items handed to the IDE carry what the rows showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/DebuggerTargetOptions.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace installed_simulator_test {

// The fixture drives the options object directly, with a bare list and button in place of a shown
// page, so a test sets the project's choices by hand before it asks for rows.
class InstalledSimulator : public sxtest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // The generator folder is kept both in the settings and in the context. Both get the same
        // path, so neither is left pointing at another folder than the one under test.
        CString folder = sxtest::Win(platform::testing::BinDir() + "/generator");
        Settings().m_generatorFolder = folder;
        Context().SetGeneratorFolder(folder);
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        SheetFixture::TearDown();
    }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }

    platform::ScriptedUiDriver ui;
    CEditableListCtrl list;
    CButton modify;
    // It is bound to the list and the button above, so it must stay declared after them: members
    // are constructed in declaration order and destroyed in reverse.
    CDebuggerTargetOptions options{list, modify};
};

TEST_F(InstalledSimulator, SeriesTemplatesGiveTheSimulatorRows) {
    struct Case {
        const char* series;
        const char* cpu;
        int family;
        // These three matter for the V1 cases, whose text ends in four more rows. There a
        // multiplyDivide of 1 gives Multiple enable and Divide disable, and 2 gives the reverse.
        int operatingMode, addressSpace, multiplyDivide;
        // Each bracket holds a kind, a key and a value parted by bars. A C value lists its quoted
        // choices, then a colon and a number.
        const char* rows;  // the option text the pages list
        // These differ from the rows where the ROM mode offers two choices: KX3 and V1 show
        // "Expanded mode" in the row but hand over "Single-chip mode" alone, while Endian keeps
        // both of its choices. For T16 the two texts are equal.
        const char* items; // the items handed to the IDE
    } cases[] = {
        {"KX3", "KX3A", FamilyKalyx, 0, 0, 0,
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFF00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\",\"Expanded mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0]",
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFF00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0]"},
        {"T16", "TS1A", FamilyTessel, 0, 0, 0,
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x0003FF00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0]",
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x0003FF00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0]"},
        // The Vorta family's first core fills its mode rows from the project's choices.
        {"V1", "V1-20", FamilyVorta, 1, 1, 1,
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFE00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\",\"Expanded mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0] "
         "[S|\"Operating mode\"|Advanced] [S|\"Address space\"|\"16M Byte\"] [S|\"Multiple\"|enable] "
         "[S|\"Divide\"|disable]",
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFE00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0] "
         "[S|\"Operating mode\"|Advanced] [S|\"Address space\"|\"16M Byte\"] [S|\"Multiple\"|enable] "
         "[S|\"Divide\"|disable]"},
        {"V1", "V1-20", FamilyVorta, 1, 1, 2,
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFE00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\",\"Expanded mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0] "
         "[S|\"Operating mode\"|Advanced] [S|\"Address space\"|\"16M Byte\"] [S|\"Multiple\"|disable] "
         "[S|\"Divide\"|enable]",
         "[S|\"Simulator I/O\"|disable] [X|\"Simulator I/O address\"|0x00FFFE00] "
         "[C|\"On-chip ROM mode\"|\"Single-chip mode\":0] [C|\"Endian\"|\"Big\",\"Little\":0] "
         "[S|\"Operating mode\"|Advanced] [S|\"Address space\"|\"16M Byte\"] [S|\"Multiple\"|disable] "
         "[S|\"Divide\"|enable]"},
    };
    sxtest::OptionListParent parent(list);
    ASSERT_TRUE(parent.created);
    // All cases share one model and one options object, so each pass sets every input again. The
    // two V1 cases differ only in multiplyDivide, so the second passes only if its rows are filled
    // afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        Settings().m_cpuSeries = c.series;
        Settings().m_cpuType = c.cpu;
        Settings().m_familyKind = c.family;
        Settings().m_operatingMode = c.operatingMode;
        Settings().m_addressSpace = c.addressSpace;
        Settings().m_multiplyDivide = c.multiplyDivide;
        // The options object carries its own family kind beside the one in the settings; the two
        // must agree.
        options.m_rules.familyKind = c.family;
        TargetRecord simulator{0, 0, "Simulator", "", ""};
        // The null entry closes the array.
        TargetRecord* records[] = {&simulator, nullptr};
        Model().SetHostTargets(records);
        CStringArray chosen;
        chosen.Add("Simulator");
        // The selection is by name, so this text must match the record's name, and the host
        // targets must be set first.
        Model().SelectTargets(chosen);
        options.BuildTargetDefaults(1);

        const CParsedOptionList* rows = Model().FindTargetOptionList("Simulator");
        // A fatal check, since the pointer is dereferenced next.
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->GetOptionString(), c.rows);
        EXPECT_EQ(Model().BuildTargetOptions(0), c.items);
        // Each item is read back whole: a value with a blank in it is quoted, or the reader takes half.
        CDWordArray kinds;
        CStringArray keys, values;
        CParsedOptionList(c.items).GetItems(kinds, keys, values);
        const std::string items = c.items;
        // No key or value here contains a bracket, so counting them gives the number of items:
        // four for KX3 and T16, eight for V1.
        EXPECT_EQ(static_cast<size_t>(keys.GetSize()), std::count(items.begin(), items.end(), '['));
        for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
            // Only the V1 cases have this key; for the others the loop checks nothing.
            if (keys[i] == "Address space") {
                EXPECT_EQ(values[i], "16M Byte");
            }
        }

        // Leaving the shown simulator unchanged fills its template again with what the rows show.
        options.m_currentTarget = 0;
        options.ShowTargetOptions("Simulator", "", false);
        options.StoreShownTarget();
        // The comparison is with the rows, not the items: the stored KX3 list must still offer
        // "Expanded mode" after the round trip.
        EXPECT_EQ(Model().FindTargetOptionList("Simulator")->GetOptionString(), c.rows);
    }
    // No answers are queued, so building, showing and storing must pass without a message box in
    // every case.
    EXPECT_TRUE(ui.Boxes().empty());
}

} // namespace installed_simulator_test
} // namespace
