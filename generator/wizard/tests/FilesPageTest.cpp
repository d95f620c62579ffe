// The file names page: the rows it lists for each project kind, renaming in place and where the
// names go when the page is left, and its way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace files_page_test {
using platform::DialogActor;

std::vector<std::string> Column(DialogActor& d, int column) {
    auto* list = static_cast<CListCtrl*>(d.Control(CPageFiles::IDC_FILE_LIST));
    std::vector<std::string> texts;
    if (!list) return {"<no list>"};
    for (int i = 0; i < list->GetItemCount(); ++i)
        texts.push_back(list->GetItemText(i, column).GetString());
    return texts;
}

class FilesPage : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // A sheet of the Kalyx family on the installed toolchain profile: the vector page (and the stack
    // page), then the file names page, which the test enters.
    CGeneratorSheet& Make(int kind, bool stackPage = false) {
        NewSheet(FamilyKalyx, kind);
        CString generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
        EXPECT_EQ(
            ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", generatorFolder),
            0);
        GetGeneratorContext()->SetGeneratorFolder(generatorFolder);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
            generatorFolder + "\\Taldrek\\Kalyx\\Profile\\KX3\\KX3A.pgd");
        sheet->m_profilePath = GetProfilePath();
        sheet->AddPage(sheet->m_pageVector.get());
        withStack = stackPage;
        sheet->m_lastActivePage = 5; // the first page is entered as if with Back
        return *sheet;
    }

    // The sheet's page plan has replaced the pages after the first one when it opened: the test's
    // pages come back, and the file names page is entered.
    void EnterFilesPage(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        if (withStack) s.AddPage(s.m_pageStack.get());
        s.AddPage(s.m_pageFiles.get());
        s.SetActivePage(s.m_pageFiles.get());
    }

    // The project's generation files, one tab-separated line each, in the demonstration's folder.
    void AddFiles(std::initializer_list<const char*> lines) {
        CStringList list;
        for (const char* line : lines) list.AddTail(line);
        Settings().m_generationFiles.AddFiles(list, 668, "Z:\\work\\demo");
    }

    bool withStack = false;
};

TEST_F(FilesPage, OtherKindsListOnlyTheRenameableFilesOnceAndRenameThem) {
    CGeneratorSheet& s = Make(ProjectLibrary);
    AddFiles({"COPY\tZ:\\gen\\intprg.c\tintprg\tInterrupt program",
              "StayAdd\tZ:\\gen\\keep.c\tkeep\tKept where it is",
              "COPY\tZ:\\gen\\dbsct.c\tdbsct\tSection initialisation"});
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"intprg", "dbsct"}));
        EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"c", "c"}));
        EXPECT_EQ(Column(d, 2), (std::vector<std::string>{"Interrupt program", "Section initialisation"}));
        auto* list = static_cast<CListCtrl*>(d.Control(CPageFiles::IDC_FILE_LIST));
        EXPECT_EQ((std::vector<int>{list->GetColumnWidth(0), list->GetColumnWidth(1), list->GetColumnWidth(2)}),
                  (std::vector<int>{60, 40, 290}));
        // A click anywhere on a row selects it.
        EXPECT_NE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.ClickItem(1069, 1);
        d.EditLabel(1069, 1, "dbinit");
        // Back, and forward again: the rows are listed once.
        s.SetActivePage(0);
        s.SetActivePage(s.m_pageFiles.get());
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"intprg", "dbinit"}));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    CStringList added;
    Settings().m_generationFiles.GetAddedTargets(added);
    CPtrArray items;
    CStringArray names, extensions, descriptions;
    Settings().m_generationFiles.GetRenameableFiles(items, names, extensions, descriptions);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(std::string(names[1].GetString()), "dbinit");
}

TEST_F(FilesPage, ApplicationsListThePlanFilesAndTakeTheirNewNames) {
    CGeneratorSheet& s = Make(ProjectApplication);
    std::vector<std::string> names;
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        names = Column(d, 0);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0], "resetprg");
        EXPECT_EQ(Column(d, 2)[0], "Reset Program");
        // Back and forward again: the rows are listed once.
        s.SetActivePage(0);
        s.SetActivePage(s.m_pageFiles.get());
        EXPECT_EQ(Column(d, 0), names);
        d.ClickItem(1069, 0);
        d.EditLabel(1069, 0, "start");
        s.SetActivePage(0);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_GT(s.m_generationTableCount, 0);
    EXPECT_EQ(std::string(s.m_generationTable[0]->fields[GenerationFileRecord::BaseName].GetString()),
              "start");
}

// A name another row of the same type has, in any case, would make the two one file: the page
// refuses it, naming the other file, and the row keeps its name. The same name with another type
// is a file of its own.
TEST_F(FilesPage, ANameAnotherFileHasIsRefusedInAnyCase) {
    CGeneratorSheet& s = Make(ProjectApplication);
    std::vector<std::string> before, after, types;
    std::string renamed;
    int first = -1, second = -1;
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        before = Column(d, 0);
        types = Column(d, 1);
        // Two rows of one type (the plan's assembly sources); the first of another type.
        for (size_t i = 0; i < types.size() && second < 0; ++i)
            for (size_t j = i + 1; j < types.size() && second < 0; ++j)
                if (types[i] == types[j]) first = static_cast<int>(i), second = static_cast<int>(j);
        ASSERT_GT(first, 0);
        ASSERT_NE(types[0], types[static_cast<size_t>(first)]);
        std::string upper = before[static_cast<size_t>(first)];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        d.ClickItem(1069, second);
        d.EditLabel(1069, second, before[static_cast<size_t>(first)]);
        d.EditLabel(1069, second, upper);
        after = Column(d, 0);
        // The first row's name with another type is a file of its own.
        d.ClickItem(1069, second);
        d.EditLabel(1069, second, before[0]);
        renamed = Column(d, 0)[static_cast<size_t>(second)];
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_GT(second, 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(renamed, before[0]);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    const std::string other = "is the name of another file of the project, \"" + before[static_cast<size_t>(first)] +
                              "." + types[static_cast<size_t>(first)] + "\"";
    EXPECT_NE(ui.Boxes()[0].text.find(other), std::string::npos) << ui.Boxes()[0].text;
    EXPECT_NE(ui.Boxes()[1].text.find(other), std::string::npos) << ui.Boxes()[1].text;
}

// Without the file type words the new names cannot be placed in the plan: the page is not left and
// the plan keeps its names.
TEST_F(FilesPage, WithoutTheTypeWordsThePageIsNotLeft) {
    CGeneratorSheet& s = Make(ProjectApplication);
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        d.ClickItem(1069, 0);
        d.EditLabel(1069, 0, "start");
        {
            sxtest::ResourcesWithout texts(68);
            s.SetActivePage(0);
            EXPECT_EQ(s.GetActivePage(), s.m_pageFiles.get());
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_GT(s.m_generationTableCount, 0);
    EXPECT_EQ(std::string(s.m_generationTable[0]->fields[GenerationFileRecord::BaseName].GetString()),
              "resetprg");
}

// The plan's optional rows follow their choices: the I/O stream file is listed on Kalyx toolchains
// from version 7 only, the real-time OS start-up file for its own start-up type only. The installed
// plan names neither, so a copy of it names the main program's entry for one.
TEST_F(FilesPage, OptionalPlanRowsFollowTheirChoices) {
    const struct {
        const char* name;
        const char* plan; // the plan's line, with the main program's entry
        int major, startupType;
        bool listed;
    } cases[] = {
        {"I/O stream, version 6", "I/O Stream=5\r\n", 6, 0, false},
        {"I/O stream, version 7", "I/O Stream=5\r\n", 7, 0, true},
        {"OS start-up, other type", "I/O Stream=\r\nRMStartUp=5\r\n", 7, 1, false},
        {"OS start-up, its type", "I/O Stream=\r\nRMStartUp=5\r\n", 7, 2, true},
    };
    const std::string installed = platform::testing::ReadFile(platform::testing::BinDir() +
                                                              "/generator/Taldrek/Kalyx/Profile/Kalyx.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string plan = installed;
        size_t at = plan.find("I/O Stream=\r\n");
        ASSERT_NE(at, std::string::npos);
        plan.replace(at, 13, c.plan);
        std::string copy = platform::testing::MakeTempDir("plan") + "/Kalyx.ini";
        platform::testing::WriteFile(copy, plan);
        CGeneratorSheet& s = Make(ProjectApplication);
        s.m_profilePath = platform::ToWindowsPath(copy).c_str();
        s.m_toolchainMajor = c.major;
        s.m_pageInitSet->useIoLibrary = 1;
        s.m_pageRtos->m_nStartupType = c.startupType;
        std::vector<std::string> names;
        ui.OnDialog([&](DialogActor& d) {
            EnterFilesPage(s);
            names = Column(d, 0);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        std::vector<std::string> expected{"resetprg", "sections", "vecttbl", "stacksct"};
        if (c.listed) expected.insert(expected.begin() + 3, "main");
        EXPECT_EQ(names, expected);
    }
}

// The stack file's row (the plan's "Stack Size" entry) is listed by its type: a C or assembly source,
// or a header while the vector page offers its files; a C start-up project lists only a header.
TEST_F(FilesPage, TheStackRowFollowsItsTypeAndTheProjectKind) {
    const struct {
        int kind;
        const char* type;
        int templatesExist, handlersEdited;
        bool listed;
    } cases[] = {
        {ProjectApplication, "c", 0, 0, true},
        {ProjectApplication, "src", 0, 0, true},
        {ProjectApplication, "h", 0, 0, false},
        {ProjectApplication, "h", 1, 0, true},
        {ProjectApplication, "h", 1, 1, true},
        {ProjectCStartupApplication, "h", 0, 0, true},
        {ProjectCStartupApplication, "c", 1, 0, false},
    };
    const std::string installed = platform::testing::ReadFile(platform::testing::BinDir() +
                                                              "/generator/Taldrek/Kalyx/Profile/Kalyx.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.type << " " << c.templatesExist << c.handlersEdited);
        std::string plan = installed;
        size_t at = plan.find("Type 4=h\r\n");
        ASSERT_NE(at, std::string::npos);
        plan.replace(at, 10, std::string("Type 4=") + c.type + "\r\n");
        std::string copy = platform::testing::MakeTempDir("plan") + "/Kalyx.ini";
        platform::testing::WriteFile(copy, plan);
        CGeneratorSheet& s = Make(c.kind);
        s.m_profilePath = platform::ToWindowsPath(copy).c_str();
        std::vector<std::string> names;
        ui.OnDialog([&](DialogActor& d) {
            s.m_pageVector->templatesExist = c.templatesExist;
            s.m_pageVector->handlersEdited = c.handlersEdited;
            EnterFilesPage(s);
            names = Column(d, 0);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(std::count(names.begin(), names.end(), "stacksct"), c.listed ? 1 : 0);
    }
}

TEST_F(FilesPage, RenameNeedsOneSelectedRowAndTheBusControllerRowStays) {
    CGeneratorSheet& s = Make(ProjectLibrary);
    AddFiles({"COPY\tZ:\\gen\\intprg.c\tintprg\tInterrupt program",
              "COPY\tZ:\\gen\\Init_bsc.c\tbsc\tSetting of Bus control register"});
    ui.AnswerMenu(CPageFiles::ID_RENAME);
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        CWnd* page = s.GetActivePage();
        page->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page->m_hWnd), 0);
        d.ClickItem(1069, 1);
        d.EditLabel(1069, 1, "bus");
        d.ClickItem(1069, 0);
        d.EditLabel(1069, 0, "vectors");
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"vectors", "Init_bsc"}));
        // A double click opens the row's name for editing.
        auto* list = static_cast<CListCtrl*>(d.Control(CPageFiles::IDC_FILE_LIST));
        EXPECT_EQ(list->GetEditControl(), nullptr);
        d.DoubleClickItem(1069, 0);
        EXPECT_NE(list->GetEditControl(), nullptr);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Select one item.");
    EXPECT_EQ(ui.Boxes()[0].caption, "WARNING");
}

// The bus controller's row keeps its name also as the first row.
TEST_F(FilesPage, TheBusControllerRowStaysAlsoWhenFirst) {
    CGeneratorSheet& s = Make(ProjectLibrary);
    AddFiles({"COPY\tZ:\\gen\\Init_bsc.c\tbsc\tSetting of Bus control register",
              "COPY\tZ:\\gen\\intprg.c\tintprg\tInterrupt program"});
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        d.ClickItem(1069, 0);
        d.EditLabel(1069, 0, "bus");
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Init_bsc", "intprg"}));
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// Without a column's title the page cannot be shown: the wizard ends as failed.
TEST_F(FilesPage, AMissingColumnTitleAbortsTheWizard) {
    for (UINT missing : {96u, 98u}) {
        SCOPED_TRACE(missing);
        sxtest::ResourcesWithout texts(missing);
        CGeneratorSheet& s = Make(ProjectLibrary);
        size_t before = ui.Boxes().size();
        ui.OnDialog([&](DialogActor& d) {
            EnterFilesPage(s);
            if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
        ASSERT_EQ(ui.Boxes().size(), before + 1);
        EXPECT_EQ(ui.Boxes().back().text, "Internal Error.\nProject Generator failed to run.");
    }
}

// Without a generation plan the rows cannot be made: entering the page ends the wizard as failed.
TEST_F(FilesPage, AMissingPlanAbortsTheWizard) {
    CGeneratorSheet& s = Make(ProjectApplication);
    s.m_profilePath = "Z:\\nowhere\\Kalyx.ini";
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
}

TEST_F(FilesPage, BackGoesToTheTargetPageWhenNoTargetIsChosen) {
    const struct {
        int chosen;
        bool leavesToTarget;
    } cases[] = {{0, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CGeneratorSheet& s = Make(ProjectLibrary, true);
        CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
        model.m_chosenTargets.RemoveAll();
        for (int i = 0; i < c.chosen; ++i)
            model.m_chosenTargets.Add("Tarnex");
        s.m_pageDebuggerOption->m_forwardEntry = 1;
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            EnterFilesPage(s);
            // Set after the page plan ran; the vector page stands in for the target selection page.
            s.m_pageFiles->m_bTargetPagesAdded = 1;
            s.m_pageFiles->m_nBackPageId = CPageVector::IDD;
            d.Click(CGeneratorSheet::IDC_BACK);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        if (c.leavesToTarget) {
            EXPECT_EQ(after, s.m_pageVector.get());
        } else {
            EXPECT_EQ(after, s.m_pageStack.get());
            EXPECT_EQ(s.m_pageDebuggerOption->m_currentTarget, 1);
            EXPECT_EQ(s.m_pageDebuggerOption->m_forwardEntry, 0);
        }
    }
}

// The project's start-up files follow the plan's rows, named by their file; a new name is kept for the
// file's path. A start-up type of the user's own shows the file's extension as its type.
TEST_F(FilesPage, StartupFilesAreListedAndTakeTheirNewNames) {
    for (auto [startupType, shownType] : {std::pair{"Default", ""}, {"USER", "src"}}) {
        SCOPED_TRACE(startupType);
        CGeneratorSheet& s = Make(ProjectApplication);
        CStringArray files;
        files.Add("Z:\\src\\boot.SRC");
        Settings().SetStartupFiles(files);
        Settings().m_rtosTexts[2] = startupType;
        ui.OnDialog([&, shownType = shownType](DialogActor& d) {
            EnterFilesPage(s);
            std::vector<std::string> names = Column(d, 0);
            ASSERT_FALSE(names.empty());
            size_t row = names.size() - 1;
            EXPECT_EQ(names[row], "boot");
            EXPECT_EQ(Column(d, 1)[row], shownType);
            // A file without a description of its own.
            EXPECT_EQ(Column(d, 2)[row], "Start up file");
            d.ClickItem(1069, static_cast<int>(row));
            d.EditLabel(1069, static_cast<int>(row), "start2");
            s.SetActivePage(0);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        CString name;
        ASSERT_TRUE(Settings().m_startupFileNames.Lookup("Z:\\src\\boot.SRC", name));
        EXPECT_EQ(name, "start2");
    }
}

// Back forgets the start-up files' new names: each is named by its file again.
TEST_F(FilesPage, BackForgetsTheStartupFilesNewNames) {
    CGeneratorSheet& s = Make(ProjectApplication);
    CStringArray files;
    files.Add("Z:\\src\\boot.SRC");
    Settings().SetStartupFiles(files);
    Settings().m_rtosTexts[2] = "Default";
    ui.OnDialog([&](DialogActor& d) {
        EnterFilesPage(s);
        int row = static_cast<int>(Column(d, 0).size()) - 1;
        d.ClickItem(1069, row);
        d.EditLabel(1069, row, "start2");
        // Left forward, the new name is kept; shown again and left with Back, it is forgotten.
        s.SetActivePage(0);
        s.SetActivePage(s.m_pageFiles.get());
        d.Click(CGeneratorSheet::IDC_BACK);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    CString name;
    ASSERT_TRUE(Settings().m_startupFileNames.Lookup("Z:\\src\\boot.SRC", name));
    EXPECT_EQ(name, "boot");
}

// Leaving the page names only the start-up files it lists now, not those an earlier visit listed.
TEST_F(FilesPage, LeavingNamesOnlyTheStartupFilesListedNow) {
    CGeneratorSheet& s = Make(ProjectApplication);
    Settings().m_rtosTexts[2] = "Default";
    ui.OnDialog([&](DialogActor& d) {
        for (const std::vector<const char*>& paths :
             {std::vector<const char*>{"Z:\\src\\a.src", "Z:\\src\\b.src"}, {"Z:\\src\\c.src"}}) {
            CStringArray files;
            for (const char* path : paths) files.Add(path);
            Settings().SetStartupFiles(files);
            EnterFilesPage(s);
            s.SetActivePage(0);
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
    const CMapStringToString& names = Settings().m_startupFileNames;
    EXPECT_EQ(names.GetCount(), 1);
    CString stored;
    EXPECT_TRUE(names.Lookup("Z:\\src\\c.src", stored));
    EXPECT_EQ(stored, "c");
}

} // namespace files_page_test
} // namespace
