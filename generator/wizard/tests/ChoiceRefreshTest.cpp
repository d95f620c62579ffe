// What a page redraws when the user changes a choice on it: the Orvi core page fills only the
// address fields its choice uses, and the generator page's file tree follows each generator's tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/ide/GeneratorRecords.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace choice_refresh_test {
using platform::DialogActor;

// Fixture for pages that redraw when a choice changes. Setting and definition files go into a
// temporary folder, and the strings handed to generator records as raw pointers stay owned here
// until the base class has torn down.
class ChoiceRefresh : public sxtest::SheetUiTest {
protected:
    // The base class tears down first, while the copied strings are still allocated; freeing them
    // earlier would leave the records pointing at released memory.
    void TearDown() override {
        SheetUiTest::TearDown();
        for (char* text : texts)
            std::free(text);
    }
    // The file is written by its host path, but the Windows form is returned, because that is what
    // the code under test is given.
    std::string Write(const std::string& name, const std::string& text) {
        platform::testing::WriteFile(folder + "/" + name, text);
        return platform::ToWindowsPath(folder + "/" + name);
    }
    // The extra byte carries the terminating zero. The block comes from malloc to match the free
    // in TearDown, so a caller must not release it.
    char* Copy(const std::string& text) {
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        texts.push_back(copy);
        return copy;
    }

    std::string folder = platform::testing::MakeTempDir("choices");
    std::vector<char*> texts;
};

// "None" uses neither core, so the definition file's addresses stay out of both emptied fields.
TEST_F(ChoiceRefresh, OrviNoneFillsNoAddressField) {
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        Write("cpu.pgd", "[CPU Type Data]\r\nOrviCoreZero Address=H'C0000000\r\n"
                         "OrviCoreOne Address=0xC0100000\r\n")
            .c_str());
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    s.AddPage(s.m_pageOrviCore.get());
    s.m_lastActivePage = -1;
    ui.OnDialog([&](DialogActor& d) {
        // Both cores are picked first, so that "None" is a real change and both fields have been
        // open before they are emptied.
        d.Pick(8064, "Orvi core 0 & Orvi core 1");
        for (int id : {8067, 8068})
            d.Control(id)->SetWindowText("");
        d.Pick(8064, "None");
        EXPECT_EQ(d.Text(8067), "");
        EXPECT_EQ(d.Text(8068), "");
        EXPECT_FALSE(d.Enabled(8067));
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// Ticking a generator adds its setting file's lines, unticking takes them away again.
TEST_F(ChoiceRefresh, TheGeneratorTickRebuildsTheFileTree) {
    // The fifth value is 1 in the first record and 0 in the second, which matches the single line
    // the page opens with.
    SourceGeneratorRecord records[2] = {
        {0, "Peripheral Code Generator", 0, 0, 1,
         Copy(Write("first.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\intprg.c\r\n"))},
        {0, "Clock Generator", 0, 0, 0,
         Copy(Write("second.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\clock.c\r\n"))}};
    // The list ends with a null pointer instead of carrying a count.
    SourceGeneratorRecord* pointers[] = {&records[0], &records[1], nullptr};
    Settings().m_sourceGenerators.SetRecords(pointers);
    Settings().m_projectDirectory = "Z:\\work\\demo";
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    auto page = std::make_unique<CPageSourceFileGenerator>();
    page->SetSheet(&s);
    s.AddPage(page.get());
    s.m_lastActivePage = -1;
    ui.OnDialog([&](DialogActor& d) {
        auto* list = static_cast<CListCtrl*>(d.Control(CPageSourceFileGenerator::IDC_GENERATOR_LIST));
        EXPECT_EQ(page->m_generatorLines.GetCount(), 1);
        list->SetCheck(1, TRUE);
        EXPECT_EQ(page->m_generatorLines.GetCount(), 2);
        // Rows count from 0: ticking row 1 took the lines from 1 to 2, and these two calls take
        // them to 0.
        list->SetCheck(0, FALSE);
        list->SetCheck(1, FALSE);
        EXPECT_EQ(page->m_generatorLines.GetCount(), 0);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // The sheet holds a plain pointer to the local page, so it is destroyed here while the page
    // still exists.
    sheet.reset();
}
} // namespace choice_refresh_test
} // namespace
