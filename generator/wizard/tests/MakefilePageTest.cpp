// The makefile import page: the source files and option lines the make-rule parser answers, the
// questions and refusals on the way, and what leaving the page stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {
using platform::DialogActor;

std::string PluginFolder(const char* name) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string path = program;
    return path.substr(0, path.rfind('\\')) + "\\sx_plugins\\" + name;
}

class MakefilePage : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        folder = platform::testing::MakeTempDir("makefile");
    }
    // A sheet of the Vorta family with the makefile page first.
    CGeneratorSheet& Make(const char* parserFolder = "makefile") {
        GetGeneratorApp().SetGeneratorFolder(PluginFolder(parserFolder).c_str());
        NewSheet(FamilyVorta, ProjectImportMakefile).AddPage(sheet->m_pageMakefile.get());
        sheet->m_lastActivePage = 5;
        return *sheet;
    }
    // A makefile whose lines the fake parser answers.
    std::string Makefile(const std::string& name, const std::string& answer) {
        platform::testing::WriteFile(folder + "/" + name, answer);
        return Win(name);
    }
    // Drive Z: names the Unix root, where the fake parser finds the makefile too.
    std::string Win(const std::string& relative) {
        std::string path = "Z:" + folder + "/" + relative;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    // The sheet's page plan has put its own pages after this one: a page that takes what it is
    // given follows instead.
    static void FollowWithVectorPage(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        s.AddPage(s.m_pageVector.get());
        s.m_lastActivePage = 5;
    }

    std::string folder;
};

TEST_F(MakefilePage, SourcesAreListedOnceAndOptionLinesKeptApart) {
    CGeneratorSheet& s = Make();
    CPageMakefile& page = *s.m_pageMakefile;
    ui.AnswerFile(
        Makefile("build.mak", "src\\main.c|-O2\nSRC\\MAIN.C|-O0\n>-define=DEBUG\nlib\\util.src|\n"));
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        EXPECT_FALSE(d.Enabled(6005));
        d.Click(1064);
        EXPECT_TRUE(d.Enabled(6005));
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageVector.get());
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_TRUE(ui.Boxes().empty());
    const CStringArray& files = Settings().m_makefileList;
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(std::string(files[0].GetString()), Win("src\\main.c"));
    EXPECT_EQ(std::string(files[1].GetString()), Win("lib\\util.src"));
    ASSERT_EQ(page.m_globalOptions.GetSize(), 1);
    EXPECT_EQ(std::string(page.m_globalOptions[0].GetString()), "-define=DEBUG");
    CString rest;
    EXPECT_TRUE(page.m_fileOptions.Lookup(Win("src\\main.c").c_str(), rest));
    EXPECT_EQ(std::string(rest.GetString()), "-O2");
    EXPECT_EQ(std::string(Settings().m_makefileText.GetString()), Win("build.mak"));
}

TEST_F(MakefilePage, ANewMakefileAsksBeforeTheListChangesAndRefusals) {
    CGeneratorSheet& s = Make();
    ui.AnswerFile(Makefile("one.mak", "a.c|\n"));
    ui.AnswerFile(Makefile("two.mak", "b.c|\n"));
    ui.AnswerBox(IDCANCEL);
    ui.AnswerFile(Win("missing.mak"));
    ui.AnswerFile(Makefile("bad.mak", "!Line 3\tmissing rule\n"));
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        d.Click(1064); // cancelled at the question: the old list stays
        d.Click(1064); // a missing file
        d.Click(1064); // a parser failure
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_EQ(ui.Boxes().size(), 4u);
    EXPECT_EQ(ui.Boxes()[0].text, "Do you change source files?");
    EXPECT_EQ(ui.Boxes()[1].text, "Spacified makefile is not found.");
    EXPECT_EQ(ui.Boxes()[2].text, "Do you change source files?");
    EXPECT_EQ(ui.Boxes()[3].text, "An error has occured in makefile parser.\n\nLine 3\nmissing rule");
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.caption, "WARNING");
    // Every refusal kept the first makefile's files.
    ASSERT_EQ(Settings().m_makefileList.GetSize(), 1);
    EXPECT_EQ(std::string(Settings().m_makefileList[0].GetString()), Win("a.c"));
}

TEST_F(MakefilePage, WithoutTheParserLibraryStartReportsTheParserError) {
    CGeneratorSheet& s = Make("regmesh"); // a folder without the make-rule parser
    ui.AnswerFile(Makefile("build.mak", "main.c|\n"));
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "An error has occured in makefile parser.");
    EXPECT_EQ(ui.Boxes()[0].caption, "WARNING");
}

// The makefile's files can be added to and removed from in the tree; Remove is open for a file only.
TEST_F(MakefilePage, FilesAreAddedAndRemovedInTheTree) {
    CGeneratorSheet& s = Make();
    ui.AnswerFile(Makefile("build.mak", "src\\main.c|\n"));
    ui.AnswerFiles({"Z:\\src\\extra.c"});
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        d.Click(1065);
        d.SelectTreeItem(6003, "Project\\C source file\\extra.c");
        EXPECT_TRUE(d.Enabled(1066));
        d.SelectTreeItem(6003, "Project\\C source file");
        EXPECT_FALSE(d.Enabled(1066));
        d.SelectTreeItem(6003, "Project\\C source file\\extra.c");
        d.Click(1066);
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    const CStringArray& files = Settings().m_makefileList;
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(std::string(files[0].GetString()), Win("src\\main.c"));
}

} // namespace
