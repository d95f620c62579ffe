// The makefile import page: the source files and option lines the make-rule parser answers, the
// questions and refusals on the way, and what leaving the page stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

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
namespace makefile_page_test {
using platform::DialogActor;
using sxtest::FirstFileText;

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
    // Source files the makefile names, made in its folder: the page is left only with every listed
    // source there.
    void Sources(std::initializer_list<const char*> names) {
        for (const char* name : names)
            platform::testing::WriteFile(folder + "/" + name, "");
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
    Sources({"src/main.c", "lib/util.src"});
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
        // Starting again replaces what the first start read.
        ui.AnswerBox(IDOK);
        d.Click(6005);
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageVector.get());
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(ui.Boxes().size(), 1u);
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

// A line may name its file without options, and an empty line (between the parser's separators)
// names no file: the makefile's own folder never becomes a source.
TEST_F(MakefilePage, LinesWithoutOptionsOrWithoutAName) {
    CGeneratorSheet& s = Make();
    Sources({"main.c", "util.c"});
    CPageMakefile& page = *s.m_pageMakefile;
    ui.AnswerFile(Makefile("build.mak", "main.c\n\n|-O1\nutil.c|-O2\n"));
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    const CStringArray& files = Settings().m_makefileList;
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(std::string(files[0].GetString()), Win("main.c"));
    EXPECT_EQ(std::string(files[1].GetString()), Win("util.c"));
    ASSERT_EQ(page.m_fileOptions.GetCount(), 2);
    for (auto [file, expected] : {std::pair{"main.c", ""}, {"util.c", "-O2"}}) {
        CString options;
        EXPECT_TRUE(page.m_fileOptions.Lookup(Win(file).c_str(), options)) << file;
        EXPECT_EQ(std::string(options.GetString()), expected) << file;
    }
}

// Another makefile started in its place leaves nothing of the first one's sources and options.
TEST_F(MakefilePage, AnotherMakefileReplacesTheFirstOnesSourcesAndOptions) {
    CGeneratorSheet& s = Make();
    CPageMakefile& page = *s.m_pageMakefile;
    ui.AnswerFile(Makefile("one.mak", "a.c|-O1\n>-first\n"));
    ui.AnswerFile(Makefile("two.mak", "b.c|-O2\n"));
    ui.AnswerBox(IDOK);
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        d.Click(1064);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(page.m_globalOptions.GetSize(), 0);
    ASSERT_EQ(page.m_fileOptions.GetCount(), 1);
    CString options;
    EXPECT_TRUE(page.m_fileOptions.Lookup(Win("b.c").c_str(), options));
    EXPECT_EQ(std::string(options.GetString()), "-O2");
}

TEST_F(MakefilePage, ANewMakefileAsksBeforeTheListChangesAndRefusals) {
    CGeneratorSheet& s = Make();
    Sources({"a.c"});
    ui.AnswerFile(Makefile("one.mak", "a.c|\n"));
    ui.AnswerFile(Makefile("two.mak", "b.c|\n"));
    ui.AnswerBox(IDCANCEL);
    ui.AnswerFile(Win("missing.mak"));
    ui.AnswerFile(Makefile("bad.mak", "!Line 3\tmissing rule\n"));
    ui.AnswerBox(IDOK); // the missing file's message
    ui.AnswerBox(IDOK); // the question before the parser runs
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
    EXPECT_EQ(platform::BoxDefaultButton(ui.Boxes()[0].type), IDCANCEL); // unanswered, the list stays
    EXPECT_EQ(ui.Boxes()[1].text, "Spacified makefile is not found.");
    EXPECT_EQ(ui.Boxes()[2].text, "Do you change source files?");
    EXPECT_EQ(ui.Boxes()[3].text, "An error has occured in makefile parser.\n\nLine 3\nmissing rule");
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.caption, "WARNING");
    // Every refusal kept the first makefile's files.
    ASSERT_EQ(Settings().m_makefileList.GetSize(), 1);
    EXPECT_EQ(std::string(Settings().m_makefileList[0].GetString()), Win("a.c"));
}

// What the page cannot take it says: a makefile whose bytes cannot be read (the path kept as it
// was), a second source of one name in another folder (left out, named), a listed source that is not
// there (the page is not left until it is back or removed).
TEST_F(MakefilePage, WhatTheImportCannotTakeIsSaid) {
    CGeneratorSheet& s = Make();
    Sources({"src/main.c", "sub/main.c"});
    ui.AnswerFile("Z:\\proc\\self\\mem");
    ui.AnswerFile(Makefile("build.mak", "src\\main.c|\nsub\\main.c|\nSRC\\MAIN.C|\ngone.c|\n"));
    bool stayed = false;
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064);
        EXPECT_FALSE(d.Enabled(6005));
        d.Click(1064);
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        stayed = s.GetActivePage() == s.m_pageMakefile.get();
        d.SelectTreeItem(6003, "Project\\C source file\\gone.c");
        d.Click(1066);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageVector.get());
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    // The system's cause is named with it.
    EXPECT_EQ(ui.Boxes()[0].text.rfind("The makefile cannot be read: ", 0), 0u) << ui.Boxes()[0].text;
    EXPECT_NE(ui.Boxes()[0].text.find(".\nFile \"Z:\\proc\\self\\mem\""), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_EQ(ui.Boxes()[0].text.find("cannot be read: ."), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_EQ(ui.Boxes()[1].text, "The makefile names more than one source file of one name; a project holds one "
                                  "file of a name, so these are not listed:\n\"" +
                                      Win("sub\\main.c") + "\" (beside \"" + Win("src\\main.c") + "\")");
    EXPECT_EQ(ui.Boxes()[2].text, "These source files are not there (or are no files):\n\"" + Win("gone.c") +
                                      "\"\nPut them back, or remove them from the list.");
    const CStringArray& files = Settings().m_makefileList;
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(std::string(files[0].GetString()), Win("src\\main.c"));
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
    Sources({"src/main.c"});
    ui.AnswerFiles({"Z:\\src\\first.c"});
    ui.AnswerFile(Makefile("build.mak", "src\\main.c|\n"));
    ui.AnswerFiles({"Z:\\src\\extra.c"});
    ui.OnDialog([&](DialogActor& d) {
        // Browse, Add and Remove show their images.
        for (int id : {1064, 1065, 1066})
            EXPECT_NE(SendMessageA(d.Find(id), BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
        // A file added to the empty tree offers Next.
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        ui.AnswerBox(IDOK);
        d.Click(1065);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(1064);
        d.Click(1065);
        d.SelectTreeItem(6003, "Project\\C source file\\extra.c");
        EXPECT_TRUE(d.Enabled(1066));
        d.SelectTreeItem(6003, "Project\\C source file");
        EXPECT_FALSE(d.Enabled(1066));
        d.SelectTreeItem(6003, "Project\\C source file\\extra.c");
        d.Click(1066);
        // What the project listed before is replaced.
        Settings().m_makefileList.Add("Z:\\src\\old.c");
        FollowWithVectorPage(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    const CStringArray& files = Settings().m_makefileList;
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(std::string(files[0].GetString()), Win("src\\main.c"));
}

// The makefile is one file of the make types, sources any number of files of the family's types;
// "Show file path" switches the tree between names and full paths, and Remove hands its focus to Add.
// The page takes the project's full-path choice as it opens, its tree's root chosen.
TEST_F(MakefilePage, ThePageTakesTheProjectsFullPathChoice) {
    for (int choice : {1, 0}) {
        SCOPED_TRACE(choice);
        Settings().m_makefileChoice = choice;
        CGeneratorSheet& s = Make();
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(s.m_pageMakefile->m_bShowPath, choice);
            EXPECT_EQ(static_cast<CButton*>(d.Control(6006))->GetCheck(), choice);
            // The tree opens with its root chosen.
            HWND tree = d.Find(6003);
            auto selected = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            EXPECT_EQ(sxtest::TreeItemText(tree, selected), "Project");
            d.Click(IDCANCEL);
        });
        s.DoModal();
        sheet.reset();
    }
}

TEST_F(MakefilePage, FileDialogsFullPathsAndTheRemoveFocus) {
    const struct {
        int family;
        const char* addFilter;
    } cases[] = {{FamilyVorta, "Project Files (*.c;*.cpp;*.src;*.mar)|*.c;*.cpp;*.src;*.mar|All Files (*.*)|*.*||"},
                 {FamilyTessel, "Project Files (*.c;*.h;*.a30;*.inc;*.cfg)|*.c;*.h;*.a30;*.inc;*.cfg|All Files (*.*)|*.*||"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        size_t first = ui.FileDialogs().size();
        GetGeneratorApp().SetGeneratorFolder(PluginFolder("makefile").c_str());
        NewSheet(c.family, ProjectImportMakefile).AddPage(sheet->m_pageMakefile.get());
        ui.AnswerFile(Makefile("build.mak", "src\\main.c|\n"));
        ui.AnswerFiles({"Z:\\src\\extra.c", "Z:\\src\\more.c"});
        bool reached = false;
        ui.OnDialog([&](DialogActor& d) {
            d.Click(1064);
            EXPECT_EQ(FirstFileText(d), "main.c");
            d.Check(6006, 1);
            EXPECT_EQ(FirstFileText(d), Win("src\\main.c"));
            EXPECT_EQ(Settings().m_makefileChoice, 1);
            d.Check(6006, 0);
            EXPECT_EQ(FirstFileText(d), "main.c");
            EXPECT_EQ(Settings().m_makefileChoice, 0);
            // A selection that moves off the files while Remove has the focus (as after a removal)
            // closes Remove and hands the focus to Add.
            d.Click(1065);
            d.SelectTreeItem(6003, "Project\\C source file\\more.c");
            EXPECT_TRUE(d.Enabled(8007));
            ::SetFocus(d.Find(1066));
            HWND tree = d.Find(6003);
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            EXPECT_FALSE(d.Enabled(1066));
            EXPECT_FALSE(d.Enabled(8007));
            EXPECT_EQ(::GetFocus(), d.Find(1065));
            // With the focus elsewhere, the focus stays where it is.
            d.SelectTreeItem(6003, "Project\\C source file\\more.c");
            ::SetFocus(tree);
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            EXPECT_EQ(::GetFocus(), tree);
            reached = true;
            d.Click(IDCANCEL);
        });
        sheet->DoModal();
        EXPECT_TRUE(reached);
        ASSERT_EQ(ui.FileDialogs().size(), first + 2);
        const auto& browse = ui.FileDialogs()[first];
        EXPECT_EQ(browse.title, "Import Makefile");
        EXPECT_EQ(browse.filter, "Make files (*.mak,*.tmk)|*.mak;*.tmk|All Files (*.*)|*.*||");
        EXPECT_EQ(browse.flags & OFN_ALLOWMULTISELECT, 0u);
        const auto& add = ui.FileDialogs()[first + 1];
        EXPECT_EQ(add.title, "Add source file");
        EXPECT_EQ(add.filter, c.addFilter);
        EXPECT_NE(add.flags & OFN_ALLOWMULTISELECT, 0u);
        sheet.reset();
    }
}

} // namespace makefile_page_test
} // namespace
