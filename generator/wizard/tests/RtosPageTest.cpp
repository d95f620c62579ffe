// The RTOS page: the operating systems a target type offers, the start-up file types their file sets
// give, the user's own start-up files and what the page stores in the project.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace rtos_page_test {
using platform::DialogActor;
using sxtest::ComboItems;
using sxtest::FirstFileText;

std::vector<std::string> Texts(const CStringArray& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i)
        texts.push_back(list[i].GetString());
    return texts;
}

class RtosPage : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        // A generator folder without the extension library: the lists below stay as the test sets them.
        std::string folder = platform::testing::MakeTempDir("rtos");
        platform::testing::WriteFile(folder + "/PG.ini", "[Target Filter]\r\n1=Kernel boards|Kernel\r\n"
                                                         "2=Other boards|Nothing\r\n");
        GetGeneratorContext()->SetGeneratorFolder(platform::ToWindowsPath(folder).c_str());
        CAddonLibrary& addon = *GetGeneratorContext()->m_addonLibrary;
        addon.m_rtosNames.Add("Tessel Family OSKernel 1.0");
        addon.m_rtosMap.SetAt("Tessel Family OSKernel 1.0",
                              "Default C Linkege|Z:\\os\\oskstart.c\tConfiguration file|Z:\\os\\kernel.cfg");
        Settings().ResetRtosSettings();
    }
    CGeneratorSheet& Make(int kind = ProjectApplication) {
        NewSheet(FamilyTessel, kind).AddPage(sheet->m_pageRtos.get());
        return *sheet;
    }
};

TEST_F(RtosPage, StartupTypesFollowTheChosenSystemsFileSets) {
    CGeneratorSheet& s = Make();
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(ComboItems(d, 1008), (std::vector<std::string>{"Kernel boards", "Other boards", "All Targets"}));
        EXPECT_EQ(ComboItems(d, 1009), (std::vector<std::string>{"none", "Tessel Family OSKernel 1.0"}));
        EXPECT_EQ(ComboItems(d, 1010), (std::vector<std::string>{"Default", "USER"}));
        d.Pick(1009, "Tessel Family OSKernel 1.0");
        // No "Default Assembly Linkege" entry in its line: that type is not offered.
        EXPECT_EQ(ComboItems(d, 1010), (std::vector<std::string>{"Default C Linkege", "USER"}));
        EXPECT_EQ(d.Text(1010), "Default C Linkege");
        EXPECT_FALSE(d.Enabled(1065));
        // Add and Remove show their images.
        for (int id : {1065, 1066})
            EXPECT_NE(SendMessageA(d.Find(id), BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
        s.m_pageRtos->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(std::string(Settings().GetRtosName().GetString()), "Tessel Family OSKernel 1.0");
    EXPECT_EQ(std::string(Settings().GetStartupFileType().GetString()), "Default C Linkege");
    EXPECT_EQ(Texts(Settings().m_startupFiles),
              (std::vector<std::string>{"Z:\\os\\kernel.cfg", "Z:\\os\\oskstart.c"}));
    EXPECT_EQ(s.m_pageRtos->m_nStartupType, CPageRTOS::TypeCLinkage);
}

TEST_F(RtosPage, TargetTypesNarrowTheSystems) {
    Settings().m_rtosTexts[1] = "Tessel Family OSKernel 1.0";
    CGeneratorSheet& s = Make();
    ui.OnDialog([&](DialogActor& d) {
        // The chosen system stays chosen while the type offers it, and gives way to "none" when not.
        d.Pick(1009, "Tessel Family OSKernel 1.0");
        d.Pick(1008, "All Targets");
        EXPECT_EQ(d.Text(1009), "Tessel Family OSKernel 1.0");
        EXPECT_NE(FirstFileText(d), "");
        d.Pick(1008, "Other boards");
        EXPECT_EQ(ComboItems(d, 1009), (std::vector<std::string>{"none"}));
        EXPECT_EQ(d.Text(1009), "none");
        // The system's start-up files went with it.
        EXPECT_EQ(FirstFileText(d), "");
        d.Pick(1008, "Kernel boards");
        EXPECT_EQ(ComboItems(d, 1009), (std::vector<std::string>{"none", "Tessel Family OSKernel 1.0"}));
        s.m_pageRtos->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Settings().m_rtosTexts[0], "Kernel boards");
    // The system that gave way is no longer the project's.
    EXPECT_EQ(Settings().m_rtosTexts[1], "none");
}

// With no system to list (the extension library gave none), the stored system and start-up type stay.
TEST_F(RtosPage, WithoutAnySystemTheStoredChoicesStay) {
    GetGeneratorContext()->m_addonLibrary->m_rtosNames.RemoveAll();
    Settings().m_rtosTexts[1] = "Tessel Family OSKernel 1.0";
    Settings().m_rtosTexts[2] = "Default C Linkege";
    CGeneratorSheet& s = Make();
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(ComboItems(d, 1009), std::vector<std::string>{});
        s.m_pageRtos->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Settings().m_rtosTexts[1], "Tessel Family OSKernel 1.0");
    EXPECT_EQ(Settings().m_rtosTexts[2], "Default C Linkege");
}

TEST_F(RtosPage, UserStartupFilesAreAddedRemovedAndStored) {
    CGeneratorSheet& s = Make();
    ui.AnswerFiles({"Z:\\src\\start.c", "Z:\\src\\extra.c"});
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(1010, "USER");
        // Add and Remove open with their labels.
        EXPECT_TRUE(d.Enabled(1065));
        EXPECT_TRUE(d.Enabled(8006));
        EXPECT_FALSE(d.Enabled(1066));
        EXPECT_FALSE(d.Enabled(8007));
        d.Click(1065);
        d.SelectTreeItem(6003, "Project\\C source file\\extra.c");
        EXPECT_TRUE(d.Enabled(1066));
        EXPECT_TRUE(d.Enabled(8007));
        d.Click(1066);
        // A group chosen while Remove has the focus hands the focus to Add.
        d.SelectTreeItem(6003, "Project\\C source file\\start.c");
        ::SetFocus(d.Find(1066));
        HWND tree = d.Find(6003);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        EXPECT_FALSE(d.Enabled(1066));
        EXPECT_EQ(::GetFocus(), d.Find(1065));
        // Chosen while another control has the focus, the group leaves the focus there.
        d.SelectTreeItem(6003, "Project\\C source file\\start.c");
        ::SetFocus(tree);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        EXPECT_EQ(::GetFocus(), tree);
        // Away and back: the removed file stays removed.
        d.Pick(1010, "Default");
        d.Pick(1010, "USER");
        // "Show file path" switches the tree between names and full paths.
        EXPECT_EQ(FirstFileText(d), "start.c");
        d.Check(6006, 1);
        EXPECT_EQ(FirstFileText(d), "Z:\\src\\start.c");
        s.m_pageRtos->Apply();
        EXPECT_EQ(s.m_pageRtos->m_nStartupType, CPageRTOS::TypeUser);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Texts(Settings().m_startupFiles), (std::vector<std::string>{"Z:\\src\\start.c"}));
    EXPECT_EQ(std::string(Settings().GetStartupFileType().GetString()), "USER");
    // The full-path choice is kept with the project.
    EXPECT_EQ(Settings().m_rtosNumber, 1);
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.FileDialogs()[0].title, "Add source file");
}

// A file that exists is removed as a missing one is.
TEST_F(RtosPage, AnExistingUserFileCanBeRemoved) {
    std::string folder = platform::testing::MakeTempDir("startup");
    platform::testing::WriteFile(folder + "/real.c", "");
    CGeneratorSheet& s = Make();
    ui.AnswerFiles({platform::ToWindowsPath(folder + "/real.c")});
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(1010, "USER");
        d.Click(1065);
        d.SelectTreeItem(6003, "Project\\C source file\\real.c");
        EXPECT_TRUE(d.Enabled(1066));
        d.Click(1066);
        s.m_pageRtos->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Texts(Settings().m_startupFiles), std::vector<std::string>{});
}

// The Add button's file types: the Ostrel family's, the other Tessel-group families', the project's
// for the rest.
TEST_F(RtosPage, AddOffersTheFileTypesOfTheFamily) {
    const struct {
        int family;
        const char* types;
    } cases[] = {{FamilyOstrel, "*.c;*.h;*.ms;*.inc;*.cfg"},     {FamilyTessel, "*.c;*.h;*.a30;*.inc;*.cfg"},
                 {FamilyQuorra, "*.c;*.h;*.a30;*.inc;*.cfg"},    {FamilyZephral, "*.c;*.h;*.a30;*.inc;*.cfg"},
                 {FamilyKalyx, "*.c;*.cpp;*.src;*.mar"},          {FamilyNimbra, "*.c;*.cpp;*.src;*.mar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        Settings().m_familyKind = c.family;
        NewSheet(c.family, ProjectApplication).AddPage(sheet->m_pageRtos.get());
        ui.AnswerFiles({});
        ui.OnDialog([&](DialogActor& d) {
            d.Pick(1010, "USER");
            d.Click(1065);
            d.Click(IDCANCEL);
        });
        sheet->DoModal();
        ASSERT_FALSE(ui.FileDialogs().empty());
        // The dialog takes its filter pairs apart at "|".
        EXPECT_EQ(ui.FileDialogs().back().filter, std::string("Project Files (") + c.types + ")|" + c.types +
                                                      "|All Files (*.*)|*.*||");
    }
}

// Library, Empty Application and Import Makefile projects choose no start-up files: the controls are
// closed, the stored start-up type stays, and the files stored are the tree's (none).
TEST_F(RtosPage, LibraryEmptyAndImportedProjectsChooseNoStartupFiles) {
    for (int kind : {ProjectLibrary, ProjectEmptyApplication, ProjectImportMakefile}) {
        SCOPED_TRACE(kind);
        CStringArray files;
        files.Add("Z:\\src\\defstart.c");
        Settings().SetStartupFiles(files);
        Settings().m_rtosTexts[2] = "USER";
        CGeneratorSheet& s = Make(kind);
        ui.OnDialog([&](DialogActor& d) {
            for (int id : {6007, 1010, 1032, 6003, 1065, 8006, 1066, 8007, 6006})
                EXPECT_FALSE(d.Enabled(id)) << id;
            s.m_pageRtos->Apply();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(Settings().m_rtosTexts[2], "USER");
        EXPECT_EQ(Texts(Settings().m_startupFiles), std::vector<std::string>{});
        EXPECT_EQ(s.m_pageRtos->m_nStartupType, -1); // no type selected
    }
}

// The default start-up type lists the project's own start-up files, and takes them again when it is
// chosen anew.
TEST_F(RtosPage, TheDefaultTypeListsTheProjectsStartupFiles) {
    CStringArray files;
    files.Add("Z:\\src\\defstart.c");
    Settings().SetStartupFiles(files);
    CGeneratorSheet& s = Make();
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(1010, "USER");
        d.Pick(1010, "Default");
        s.m_pageRtos->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Texts(Settings().m_startupFiles), (std::vector<std::string>{"Z:\\src\\defstart.c"}));
}

// The page opens with the project's system, named in any case, and its full-path choice; entered
// again, it shows the start-up type the project holds, and the user's own start-up files it stored.
TEST_F(RtosPage, OpeningShowsTheProjectsChoices) {
    Settings().m_rtosTexts[1] = "tessel family oskernel 1.0";
    Settings().m_rtosNumber = 1;
    CGeneratorSheet& s = Make();
    s.AddPage(s.m_pageStackPellmor.get());
    ui.AnswerFiles({"Z:\\src\\mine.c"});
    CPropertyPage* back = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(1009), "Tessel Family OSKernel 1.0");
        EXPECT_EQ(SendMessageA(d.Find(6006), BM_GETCHECK, 0, 0), BST_CHECKED);
        d.Pick(1010, "USER");
        d.Click(1065);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Click(CGeneratorSheet::IDC_BACK);
        back = s.GetActivePage();
        EXPECT_EQ(d.Text(1010), "USER");
        EXPECT_EQ(FirstFileText(d), "Z:\\src\\mine.c");
        // Entered after the project's choices were reset, the page shows the default type again.
        Settings().ResetRtosSettings();
        static_cast<CPropertyPage*>(s.m_pageRtos.get())->OnSetActive();
        EXPECT_EQ(d.Text(1010), "Default");
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(back, s.m_pageRtos.get());
}

} // namespace rtos_page_test
} // namespace
