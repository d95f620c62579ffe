// The source-file generator page: its setting files' lines and tree, the check that holds Next and
// Finish back, and what leaving the page writes into the host's records and the generation files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "generator/engine/GenerationFileItem.h"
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
namespace source_generator_page_test {
using platform::DialogActor;

class SourceGeneratorPage : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        folder = platform::testing::MakeTempDir("generators");
        for (int i = 0; i < 2; ++i)
            records[i] = SourceGeneratorRecord{0, kNames[i], 0, 0, 0, nullptr};
        pointers[0] = &records[0];
        pointers[1] = &records[1];
        pointers[2] = nullptr;
        Settings().m_sourceGenerators.SetRecords(pointers);
        Settings().m_projectDirectory = "Z:\\work\\demo";
    }
    void TearDown() override {
        SheetUiTest::TearDown();
        for (auto& record : records)
            std::free(record.text);
    }
    // A sheet with the vector page first; EnterPage puts this page and the stack page after it.
    CGeneratorSheet& Make() {
        NewSheet(FamilyKalyx, ProjectApplication);
        page = std::make_unique<CPageSourceFileGenerator>();
        page->SetSheet(sheet.get());
        sheet->AddPage(sheet->m_pageVector.get());
        sheet->m_lastActivePage = 5;
        return *sheet;
    }
    // The sheet's page plan has replaced the pages after the first one when it opened.
    void EnterPage(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        s.AddPage(page.get());
        s.AddPage(s.m_pageStack.get());
        s.SetActivePage(page.get());
        s.m_lastActivePage = 5; // the stack page after it is entered without its defaults
    }
    void TearDownSheet() {
        sheet.reset();
        page.reset();
    }
    std::string Setting(const std::string& name, const std::string& text) {
        platform::testing::WriteFile(folder + "/" + name, text);
        return platform::ToWindowsPath(folder + "/" + name);
    }
    static char* Copy(const std::string& text) {
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }

    static constexpr const char* kNames[2] = {"Peripheral Code Generator", "Clock Generator"};
    SourceGeneratorRecord records[2];
    SourceGeneratorRecord* pointers[3];
    std::unique_ptr<CPageSourceFileGenerator> page;
    std::string folder;
};

TEST_F(SourceGeneratorPage, AnEnabledGeneratorWithoutSettingFileHoldsTheWizard) {
    records[0].enable = 1;
    CGeneratorSheet& s = Make();
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(s);
        // The two columns share the list's width.
        auto* list = static_cast<CListCtrl*>(d.Control(8011));
        for (int column : {0, 1})
            EXPECT_EQ(sxtest::ColumnTitle(*list, column), column == 0 ? "Generator name" : "Setting File") << column;
        EXPECT_EQ(list->GetColumnWidth(0), list->GetColumnWidth(1));
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        s.PressButton(PSBTN_NEXT);
        d.Pump();
        after = s.GetActivePage();
        // Browse is disabled without a selected row; its handler still refuses.
        EXPECT_FALSE(d.Enabled(1064));
        s.GetActivePage()->SendMessage(WM_COMMAND, MAKEWPARAM(1064, BN_CLICKED), 0);
        d.CheckItem(8011, 0, false);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, page.get());
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The source file generaor setting file field is empty.\nInput a source file "
              "generaor setting file in the field.");
    EXPECT_EQ(ui.Boxes()[1].text, "Select one item.");
    EXPECT_EQ(ui.Boxes()[1].caption, "WARNING");
    TearDownSheet();
}

// Without any generator there is nothing to go on with: Next and Finish stay disabled, and the page
// is not left forward, without a message.
TEST_F(SourceGeneratorPage, WithoutAnyGeneratorThePageHoldsTheWizard) {
    pointers[0] = nullptr;
    Settings().m_sourceGenerators.SetRecords(pointers);
    CGeneratorSheet& s = Make();
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(s);
        EXPECT_EQ(static_cast<CListCtrl*>(d.Control(8011))->GetItemCount(), 0);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        s.PressButton(PSBTN_NEXT);
        d.Pump();
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, page.get());
    EXPECT_TRUE(ui.Boxes().empty());
    TearDownSheet();
}

TEST_F(SourceGeneratorPage, SettingFilesBecomeTreeEntriesAndGenerationFiles) {
    std::string first = Setting("first.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\intprg.c\r\n"
                                             "2=COPY|Z:\\gen\\resetprg.c\r\n"
                                             "[Source File Option]\r\n1=-nolist\r\n"
                                             "[Source File Description]\r\n1=Interrupt\r\n2=Reset\r\n");
    std::string second = Setting("second.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\intprg.c\r\n");
    records[1].enable = 1;
    records[1].text = Copy(second);
    CGeneratorSheet& s = Make();
    ui.AnswerFile(platform::ToWindowsPath(folder + "/missing.ini"));
    ui.AnswerFile(first);
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(s);
        EXPECT_NE(SendMessageA(d.Find(1064), BM_GETIMAGE, IMAGE_ICON, 0), 0); // Browse shows its image
        d.ClickItem(8011, 0);
        d.CheckItem(8011, 0, true);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(1064);
        d.DoubleClickItem(8011, 0);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Spacified source file generaor setting file is not found.\n\n" +
                                      platform::ToWindowsPath(folder + "/missing.ini"));
    ASSERT_EQ(page->m_generatorLines.GetCount(), 3);
    EXPECT_EQ(std::string(page->m_generatorLines.GetHead().GetString()),
              "COPY\tZ:\\gen\\intprg.c\t-nolist\tInterrupt");
    EXPECT_EQ(std::string(page->m_generatorLines.GetAt(page->m_generatorLines.FindIndex(1)).GetString()),
              "COPY\tZ:\\gen\\resetprg.c\t \tReset");
    // The host's records take the choices back.
    EXPECT_EQ(records[0].enable, 1);
    EXPECT_EQ(std::string(records[0].text), first);
    CPtrArray items;
    CStringArray names, extensions, descriptions;
    Settings().m_generationFiles.GetRenameableFiles(items, names, extensions, descriptions);
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(std::string(names[1].GetString()), "resetprg");
    // They are the generators' files, of their own kind.
    for (int i = 0; i < items.GetSize(); ++i)
        EXPECT_EQ(static_cast<CGenerationFileItem*>(items[i])->m_kind, 668);
    // Each setting file is one file of its own type.
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    for (const auto& dialog : ui.FileDialogs()) {
        EXPECT_EQ(dialog.title, "Sourrce File Generator Setting File");
        EXPECT_EQ(dialog.filter, "Sourrce File Generator Setting File (*.ini)|*.ini|All Files (*.*)|*.*||");
        EXPECT_EQ(dialog.flags & OFN_ALLOWMULTISELECT, 0u);
    }
    TearDownSheet();
}

// A generator left unchecked keeps its setting file but gives no files; without any generator the page
// holds the wizard.
TEST_F(SourceGeneratorPage, OnlyCheckedGeneratorsGiveFiles) {
    std::string first = Setting("first.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\intprg.c\r\n");
    std::string second = Setting("second.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\clock.c\r\n");
    records[0].enable = 1;
    records[0].text = Copy(first);
    records[1].enable = 0;
    records[1].text = Copy(second);
    CGeneratorSheet& s = Make();
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(s);
        EXPECT_EQ(page->m_generatorLines.GetCount(), 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, s.m_pageStack.get());
    EXPECT_EQ(records[1].enable, 0);
    EXPECT_EQ(std::string(records[1].text), second);
    CPtrArray items;
    CStringArray names, extensions, descriptions;
    Settings().m_generationFiles.GetRenameableFiles(items, names, extensions, descriptions);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(std::string(names[0].GetString()), "intprg");
    TearDownSheet();

    SourceGeneratorRecord* none[] = {nullptr};
    Settings().m_sourceGenerators.SetRecords(none);
    CGeneratorSheet& empty = Make();
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(empty);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        d.Click(IDCANCEL);
    });
    empty.DoModal();
    TearDownSheet();
}

// The generators' files are sorted into the tree's groups by the file types of the toolchain
// profile, each type on its own line there.
TEST_F(SourceGeneratorPage, TheTreeSortsTheFilesByTheToolchainsFileTypes) {
    std::string setting = Setting("types.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\start.src\r\n"
                                               "2=COPY|Z:\\gen\\main.c\r\n");
    records[0].enable = 1;
    records[0].text = Copy(setting);
    CGeneratorSheet& s = Make();
    GetGeneratorContext()->m_familyKind = FamilyTessel;
    GetGeneratorContext()->m_toolchainProfile->SetToolchainProfilePath(
        Setting("toolchain.ini", "[Extentions]\r\n1=C source file|TEXT|C\r\n2=Assembly source file|TEXT|SRC\r\n")
            .c_str());
    std::vector<std::string> files; // "group/file" under the project
    ui.OnDialog([&](DialogActor& d) {
        EnterPage(s);
        HWND tree = page->GetDlgItem(CPageSourceFileGenerator::IDC_FILE_TREE)->GetSafeHwnd();
        auto next = [&](HTREEITEM item, WPARAM how) {
            return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
        };
        auto text = [&](HTREEITEM it) { return sxtest::TreeItemText(tree, it); };
        EXPECT_EQ(next(nullptr, TVGN_ROOT), next(nullptr, TVGN_CARET)) << "the project is chosen first";
        for (HTREEITEM group = next(next(nullptr, TVGN_ROOT), TVGN_CHILD); group; group = next(group, TVGN_NEXT))
            for (HTREEITEM file = next(group, TVGN_CHILD); file; file = next(file, TVGN_NEXT))
                files.push_back(text(group) + "/" + text(file));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(files, (std::vector<std::string>{"C source file/main.c", "Assembly source file/start.src"}));
    TearDownSheet();
}

// The page shows the files of the generators chosen when it is entered; Back forgets the choice: the
// host's records come back unchosen, and the page shows them so when it is entered again.
TEST_F(SourceGeneratorPage, BackClearsTheChosenGenerators) {
    std::string setting = Setting("gen.ini", "[Generate Source Files]\r\n1=COPY|Z:\\gen\\intprg.c\r\n");
    records[1].enable = 1;
    records[1].text = Copy(setting);
    CGeneratorSheet& s = Make();
    CPropertyPage* after = nullptr;
    bool checkedAgain = true;
    ui.OnDialog([&](DialogActor& d) {
        // The sheet's own page: its page plan made it when the sheet opened.
        CPropertyPage* own = s.m_pageSourceFileGenerator.get();
        ASSERT_NE(own, nullptr);
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        s.AddPage(own);
        s.AddPage(s.m_pageStack.get());
        s.SetActivePage(own);
        // Entering shows the chosen generator's files.
        EXPECT_EQ(s.m_pageSourceFileGenerator->m_generatorLines.GetCount(), 1);
        d.Click(CGeneratorSheet::IDC_BACK);
        after = s.GetActivePage();
        s.SetActivePage(own);
        checkedAgain = static_cast<CListCtrl*>(d.Control(8011))->GetCheck(1) != FALSE;
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, s.m_pageVector.get());
    EXPECT_FALSE(checkedAgain);
    for (const SourceGeneratorRecord& record : records) {
        EXPECT_EQ(record.enable, 0) << record.name;
        EXPECT_EQ(record.text, nullptr) << record.name;
    }
    TearDownSheet();
}

} // namespace source_generator_page_test
} // namespace
