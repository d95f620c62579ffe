#pragma once
// Tests of a wizard sheet made in the test: the generator's resources registered and a context in
// the library's slot; the sheet goes before the generator's state is reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace sxtest {

// A page with nothing to do, placed around a page under test so that Next and Back can leave it.
class BlankPage : public CWizardPage {
public:
    BlankPage() : CWizardPage(140) {}
};

// The generator's resources without one string, registered in place of the full table while it lives.
class ResourcesWithout {
public:
    explicit ResourcesWithout(UINT missing) : m_table(sxres::Table()) {
        for (const platform::ResString& text : sxres::Table().strings)
            if (text.id != missing) m_strings.push_back(text);
        m_table.strings = m_strings;
        platform::RegisterResourceModule(AfxGetResourceHandle(), &m_table);
    }
    ~ResourcesWithout() { platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table()); }
    ResourcesWithout(const ResourcesWithout&) = delete;
    ResourcesWithout& operator=(const ResourcesWithout&) = delete;

private:
    std::vector<platform::ResString> m_strings;
    platform::ResourceTable m_table;
};

// What a test that runs the whole wizard leaves behind is undone: the sheets handed to the engine,
// the generator's state, the toolchain choice, the common-controls version and the resources.
inline void EndWizardRun(const platform::ScriptedUiDriver& ui) {
    // A script that stopped short proves nothing.
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
    SetGeneratorSheets(nullptr);
    ResetGeneratorState();
    ResetToolchainSelection();
    unsetenv("SX_TEST_COMCTL_VERSION");
    platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
}

class SheetUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        sheet.reset();
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CProjectSettings& Settings() { return *GetGeneratorContext()->m_projectSettings; }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // A new-project sheet of the family's installed toolchain without pages: the test adds the page
    // it shows first (the page plan puts its own pages after it when the sheet opens).
    CGeneratorSheet& NewSheet(int family, int kind, int major = 7) {
        Settings().m_selectedToolchain[1] =
            family == FamilyKalyx   ? "Taldrek Kalyx RISC engine Standard Toolchain"
            : family == FamilyVorta ? "Taldrek VortaS,Vorta/300 Standard Toolchain"
                                    : "Corvane Tessel Standard Toolchain";
        Settings().m_familyKind = family;
        Settings().m_projectKind = kind;
        CStringArray none;
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        sheet->m_wizardProjectKind = kind;
        sheet->m_toolchainMajor = major;
        while (sheet->GetPageCount() > 0)
            sheet->RemovePage(0);
        return *sheet;
    }

    std::unique_ptr<CGeneratorSheet> sheet;
    platform::ScriptedUiDriver ui;
};

// The texts of a combo box's items, in their order (none when the dialog has no such box).
inline std::vector<std::string> ComboItems(platform::DialogActor& d, int id) {
    auto* list = static_cast<CComboBox*>(d.Control(id));
    std::vector<std::string> items;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CString text;
        list->GetLBText(i, text);
        items.push_back(text.GetString());
    }
    return items;
}

// The text of a tree's item (empty for no item).
inline std::string TreeItemText(HWND tree, HTREEITEM it) {
    char text[512] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = it;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (it) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The title of a list view's column (empty when the list has no such column).
inline std::string ColumnTitle(CListCtrl& list, int column) {
    char title[64] = "";
    LVCOLUMNA header{};
    header.mask = LVCF_TEXT;
    header.pszText = title;
    header.cchTextMax = sizeof title;
    if (!list.GetColumn(column, &header)) return "";
    return title;
}

// The text of the first file under the tree's first group.
inline std::string FirstFileText(platform::DialogActor& d) {
    HWND tree = d.Find(6003);
    auto next = [&](HTREEITEM item, WPARAM how) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    };
    return TreeItemText(tree, next(next(next(nullptr, TVGN_ROOT), TVGN_CHILD), TVGN_CHILD));
}

// Presses a button as the dialog manager does for Enter: the focus stays where it is, so an in-place
// editor that holds it is still open when the button's command arrives.
inline void PressKeepingFocus(platform::DialogActor& d, int id) {
    SendMessageA(d.Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.Find(id)));
}

} // namespace sxtest
