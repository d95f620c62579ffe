// The debugger-only sheet's own button row is laid out in the sheet's client area wherever the sheet
// stands on the screen when it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace debugger_only_button_row_test {
using platform::DialogActor;

// A sheet that stands away from the screen's corner before it lays out its buttons.
class MovedSheet : public CSheetDebuggerOnly {
public:
    MovedSheet() : CSheetDebuggerOnly(nullptr) {}

protected:
    BOOL OnInitDialog() override {
        SetWindowPos(nullptr, 37, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return CSheetDebuggerOnly::OnInitDialog();
    }
};

class DebuggerOnlyButtonRow : public sxtest::SheetUiTest {};

TEST_F(DebuggerOnlyButtonRow, TheRowKeepsItsPlaceOnAMovedSheet) {
    GetGeneratorContext()->m_targetModel->m_debuggerOnly = 1;
    bool opened = false;
    ui.OnDialog([&](DialogActor& d) {
        opened = true;
        RECT frame{}, back{}, next{}, finish{}, cancel{}, standardFinish{};
        GetWindowRect(d.Window(), &frame);
        EXPECT_EQ(frame.left, 37);
        for (auto [id, place] : {std::pair{int(ID_WIZBACK), &back}, {int(ID_WIZNEXT), &next},
                                 {int(CSheetDebuggerOnly::IDC_FINISH), &finish}, {IDCANCEL, &cancel},
                                 {int(ID_WIZFINISH), &standardFinish}})
            GetWindowRect(GetDlgItem(d.Window(), id), place);
        // The own Finish takes the standard Finish's place; Back and Next stand on its line, one gap apart.
        EXPECT_EQ(finish.left, standardFinish.left);
        EXPECT_EQ(finish.top, standardFinish.top);
        int gap = cancel.left - finish.right;
        EXPECT_EQ(finish.left - next.right, gap);
        EXPECT_EQ(next.left - back.right, gap);
        EXPECT_EQ(back.top, finish.top);
        EXPECT_EQ(next.top, finish.top);
        d.Click(IDCANCEL);
    });
    MovedSheet sheet;
    sheet.DoModal();
    EXPECT_TRUE(opened);
}

// Every button of the row takes its word from the resources.
TEST_F(DebuggerOnlyButtonRow, TheButtonsTakeTheResourceWords) {
    const std::vector<platform::ResString> words = {{22, "Done"}, {102, "Previous"}, {103, "Onward"}, {104, "Stop"}};
    std::vector<platform::ResString> strings = words;
    for (const platform::ResString& text : sxres::Table().strings)
        if (text.id != 22 && (text.id < 102 || text.id > 104)) strings.push_back(text);
    platform::ResourceTable table = sxres::Table();
    table.strings = strings;
    platform::RegisterResourceModule(AfxGetResourceHandle(), &table);
    std::vector<std::string> texts;
    ui.OnDialog([&](DialogActor& d) {
        for (int id : {int(ID_WIZBACK), int(ID_WIZNEXT), int(CSheetDebuggerOnly::IDC_FINISH), int(ID_WIZFINISH), IDCANCEL})
            texts.push_back(d.Text(id));
        d.Click(IDCANCEL);
    });
    CSheetDebuggerOnly sheet(nullptr);
    sheet.DoModal();
    EXPECT_EQ(texts, (std::vector<std::string>{"Previous", "Onward", "Done", "Done", "Stop"}));
    platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
}
} // namespace debugger_only_button_row_test
} // namespace
