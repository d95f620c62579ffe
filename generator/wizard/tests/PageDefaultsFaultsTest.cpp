// Pages that cannot do their work: a stack or vector page entered forward whose defaults cannot be
// read ends the wizard; a page whose field names cannot be loaded keeps the user on it at Next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace page_defaults_faults_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

const char kInternalError[] = "Internal Error.\nProject Generator failed to run.";

CPropertyPage* StackPage(CGeneratorSheet& s) {
    return s.m_pageStack.get();
}
CPropertyPage* OrviPage(CGeneratorSheet& s) {
    return s.m_pageOrviCore.get();
}

class PageDefaultsFaults : public sxtest::SheetUiTest {
protected:
    // A Kalyx project's sheet (an Application unless told) that opens on a blank page.
    CGeneratorSheet& Make(int kind = ProjectApplication) {
        CGeneratorSheet& s = NewSheet(FamilyKalyx, kind);
        first.SetSheet(&s);
        blank.SetSheet(&s);
        s.AddPage(&first);
        return s;
    }
    // Shows `page` after the first page, entered forward unless `again` (as if with Back, so that it
    // reads no defaults), with another blank page after it. The sheet plans its own pages when it
    // opens, so they go first.
    void Enter(CGeneratorSheet& s, CPropertyPage* page, bool again = false) {
        while (s.GetPageCount() > 1) s.RemovePage(s.GetPageCount() - 1);
        s.AddPage(page);
        s.AddPage(&blank);
        s.m_lastActivePage = again ? 1 : 0;
        s.SetActivePage(1);
    }
    // Makes a CPU definition of this text the chosen one.
    void UseDefinition(const std::string& text) {
        std::string folder = platform::testing::MakeTempDir("definition");
        platform::testing::WriteFile(folder + "/cpu.pgd", text);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
            platform::ToWindowsPath(folder + "/cpu.pgd").c_str());
    }

    sxtest::BlankPage first, blank;
};

// A described CPU needs the definition's stack pointer and size; an undescribed one ("Other") shows
// the page empty without them.
TEST_F(PageDefaultsFaults, StackDefaultsADescribedCpuCannotReadEndTheWizard) {
    const struct {
        const char* definition;
        int coreState;
        bool aborted;
    } cases[] = {
        {"[CPU Type Data]\r\nStack Size=H'100\r\n", 0, true},
        {"[CPU Type Data]\r\nStack Pointer=H'FFFF00\r\n", 0, true},
        {"[CPU Type Data]\r\nStack Pointer=H'FFFF00\r\n", 2, false},
        {"[CPU Type Data]\r\nStack Pointer=H'FFFF00\r\nStack Size=H'100\r\n", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.definition) + std::to_string(c.coreState));
        size_t before = ui.Boxes().size();
        CGeneratorSheet& s = Make();
        s.m_coreState = c.coreState;
        UseDefinition(c.definition);
        std::string pointer;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s, s.m_pageStack.get());
            if (!IsWindowVisible(d.Window())) return; // ended
            pointer = d.Text(1068);
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(s.DoModal() == CGeneratorSheet::kAborted, c.aborted);
        Texts boxes(ui.Boxes().size() - before);
        for (size_t i = before; i < ui.Boxes().size(); ++i) boxes[i - before] = ui.Boxes()[i].text;
        EXPECT_EQ(boxes, c.aborted ? Texts{kInternalError} : Texts{});
        if (!c.aborted) {
            EXPECT_EQ(pointer, c.coreState == 2 ? "" : "H'FFFF00");
        }
        sheet.reset();
    }
}

// Entered forward, the vector page reads the toolchain's vector files; a toolchain that names none
// ends the wizard.
TEST_F(PageDefaultsFaults, VectorFilesThatCannotBeReadEndTheWizard) {
    CGeneratorSheet& s = Make();
    std::string folder = platform::testing::MakeTempDir("toolchain");
    platform::testing::WriteFile(folder + "/tc.ini", "[Generation Files]\r\n");
    s.m_profilePath = platform::ToWindowsPath(folder + "/tc.ini").c_str();
    ui.OnDialog([&](DialogActor& d) {
        Enter(s, s.m_pageVector.get());
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
    EXPECT_EQ(BoxTexts(), Texts{kInternalError});
}

// A Demonstration skips the start-up, stack and vector pages: the target page takes their defaults as
// it opens, and defaults that cannot be read end the wizard there.
TEST_F(PageDefaultsFaults, TheTargetPageOfADemonstrationEndsTheWizardWithoutItsDefaults) {
    for (int kind : {ProjectDemonstration, ProjectApplication}) {
        SCOPED_TRACE(kind);
        size_t before = ui.Boxes().size();
        CGeneratorSheet& s = Make(kind);
        UseDefinition("[CPU Type Data]\r\nStack Size=H'100\r\n");
        bool shown = false;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s, s.m_pageSelectTargetTaldrek.get());
            if (!IsWindowVisible(d.Window())) return; // ended
            shown = s.GetActivePage() == s.m_pageSelectTargetTaldrek.get();
            d.Click(IDCANCEL);
        });
        bool demonstration = kind == ProjectDemonstration;
        EXPECT_EQ(s.DoModal() == CGeneratorSheet::kAborted, demonstration);
        EXPECT_EQ(shown, !demonstration);
        EXPECT_EQ(ui.Boxes().size(), before + (demonstration ? 1 : 0));
        sheet.reset();
    }
}

// The name of each field a check may report is loaded before the check; without it Next is an internal
// error and the page stays.
TEST_F(PageDefaultsFaults, AFieldNameThatCannotBeLoadedKeepsThePage) {
    const struct {
        const char* page;
        CPropertyPage* (*make)(CGeneratorSheet&);
        UINT missing;
        const char* orviChoice; // the Orvi page's choice, none for the stack page
    } cases[] = {
        {"stack pointer", StackPage, 92, nullptr},
        {"stack size", StackPage, 93, nullptr},
        {"Orvi core 0", OrviPage, 153, "Orvi core 0"},
        {"Orvi core 1", OrviPage, 154, "Orvi core 0 & Orvi core 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        size_t before = ui.Boxes().size();
        CGeneratorSheet& s = Make();
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s, c.make(s), true);
            sxtest::ResourcesWithout texts(c.missing);
            if (c.orviChoice) {
                d.Pick(8064, c.orviChoice);
                d.Control(8067)->SetWindowText("H'E8000000");
                d.Control(8068)->SetWindowText("H'E8040000");
            } else {
                d.Control(1068)->SetWindowText("H'FFFF00");
                d.Control(1028)->SetWindowText("H'100");
            }
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(after, c.make(s));
        ASSERT_EQ(ui.Boxes().size(), before + 1);
        EXPECT_EQ(ui.Boxes().back().text, kInternalError);
        sheet.reset();
    }
}

} // namespace page_defaults_faults_test
} // namespace
