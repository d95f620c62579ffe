// The start-up contents page of the Kalyx and Vorta families: its field checks, the controls it
// enables, the I/O-register editor behind its Setup button and the defaults it takes from the CPU.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {
namespace init_set_page_test {
using platform::DialogActor;

class InitSetPage : public sxtest::SheetUiTest {
protected:
    // A sheet showing the page first, entered as if with Back: the page keeps the values it is given.
    CGeneratorSheet& Make(int family, int major, int kind = ProjectApplication) {
        NewSheet(family, kind, major).AddPage(sheet->m_pageInitSet.get());
        sheet->AddPage(sheet->m_pageStack.get());
        sheet->m_lastActivePage = 0;
        CPageInitSet& page = *sheet->m_pageInitSet;
        page.useIoLibrary = page.useHeap = page.ioDefinitionFiles = 1;
        page.ioStreamAvailable = page.heapAvailable = 1;
        page.ioStreamCount = "8";
        page.heapSize = "H'400";
        page.m_strMainFunction = "C source file";
        page.m_strHardwareSetup = "None";
        return *sheet;
    }
    // A Kalyx toolchain 7.1.0 whose CPU data sizes the streams and the heap and whose templates hold
    // both hardware setup sources; its folder, or empty where it cannot be chosen.
    CString InstallKalyxToolchain() {
        std::string root = platform::testing::MakeTempDir("initset");
        const char toolchain[] = "Taldrek Kalyx RISC engine Standard Toolchain";
        platform::testing::WriteFile(root + "/PG.ini",
                                     std::string("[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\nToolchain Name 1=") +
                                         toolchain +
                                         "\r\nToolchain Version 1=7.1.0\r\nProfile Folder 1=Profile\r\n"
                                         "Profile Name 1=tc.ini\r\nGenerate File Folder 1=Template\r\n");
        platform::testing::WriteFile(root + "/Profile/tc.ini", "");
        platform::testing::WriteFile(root + "/Profile/KX3A.pgd",
                                     "[CPU Type Data]\r\nI/O Stream=8\r\nHeap Size=H'400\r\n");
        platform::testing::WriteFile(root + "/Template/hwsetup.src", "");
        platform::testing::WriteFile(root + "/Template/hwsetup.c", "");
        CString folder = platform::ToWindowsPath(root).c_str();
        return ReadToolchainList(toolchain, "7.1.0", "", folder) == 0 ? folder : CString();
    }
};

TEST_F(InitSetPage, FieldsAreCheckedInOrder) {
    const struct {
        int useIo, useHeap;
        const char *streams, *heap;
        std::string message; // empty: accepted
        int focus;
        int heapAvailable = 1;
    } cases[] = {
        {1, 1, "3", "0x100", "", 0},
        {1, 1, "20", "256", "", 0},
        {0, 1, "", "H'400", "", 0},
        {1, 1, "", "H'400", "The \"Number of I/O Streams\" field is empty.\nInput information in the field.",
         1033},
        {1, 1, "2", "H'400", "Please enter an integer between 3 and 20.", 0},
        {1, 1, "21", "H'400", "Please enter an integer between 3 and 20.", 0},
        // Texts that are no number of their kind.
        {1, 1, "5zz", "H'400", "Please enter an integer between 3 and 20.", 0},
        {1, 1, "8", "zzz", "The value in the \"Heap Size\" field is illegal.\nInput the value again.", 1034},
        {1, 1, "8", "H'4G0", "The value in the \"Heap Size\" field is illegal.\nInput the value again.", 1034},
        {1, 1, "8", "H'", "The \"Heap Size\" field is empty.\nInput information in the field.", 1034},
        // The heap size is offered, so it is checked with "Use Heap Memory" cleared too.
        {1, 0, "8", "0x", "The \"Heap Size\" field is empty.\nInput information in the field.", 1034},
        {1, 1, "8", "H'FFFFFFFF", "The value in the \"Heap Size\" field is illegal.\nInput the value again.",
         1034},
        {1, 1, "8", "H'101",
         "The value in the \"Heap Size\" field must be even.\nInput an even number in the field.", 1034},
        // Without a heap size setting the size counts only while the heap is used.
        {1, 0, "8", "", "", 0, 0},
        {1, 1, "8", "", "The \"Heap Size\" field is empty.\nInput information in the field.", 1034, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.streams) + " / " + c.heap);
        CGeneratorSheet& s = Make(FamilyVorta, 6);
        s.m_pageInitSet->heapAvailable = c.heapAvailable;
        size_t boxes = ui.Boxes().size();
        bool accepted = false;
        HWND focused = nullptr, wanted = nullptr, before = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            d.Check(1031, c.useIo);
            d.Check(1032, c.useHeap);
            d.Control(1033)->SetWindowText(c.streams);
            d.Control(1034)->SetWindowText(c.heap);
            before = ::GetFocus();
            accepted = s.m_pageInitSet->Apply();
            focused = ::GetFocus();
            wanted = c.focus ? d.Find(c.focus) : before;
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(accepted, c.message.empty());
        if (c.message.empty()) {
            EXPECT_EQ(ui.Boxes().size(), boxes);
        } else {
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, c.message);
            EXPECT_EQ(focused, wanted);
        }
    }
}

// Without the fields' names no check can be said: nothing is accepted, with message 73.
TEST_F(InitSetPage, WithoutTheFieldNamesNothingIsAccepted) {
    for (UINT missing : {90u, 91u}) {
        SCOPED_TRACE(missing);
        CGeneratorSheet& s = Make(FamilyVorta, 6);
        size_t boxes = ui.Boxes().size();
        bool accepted = true;
        ui.OnDialog([&](DialogActor& d) {
            sxtest::ResourcesWithout texts(missing);
            accepted = s.m_pageInitSet->Apply();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_FALSE(accepted);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text, "Internal Error.\nProject Generator failed to run.");
    }
}

// Entered forward, the page takes its defaults from the CPU's data: without it the wizard ends.
TEST_F(InitSetPage, EnteredForwardWithoutCpuDataTheWizardEnds) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7);
    s.m_lastActivePage = -1;
    ui.OnDialog([&](DialogActor& d) {
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
}

TEST_F(InitSetPage, StreamCountIsEditableFromVortaAndKalyxSeven) {
    const struct {
        int family, major;
        bool spin;
    } cases[] = {{FamilyKalyx, 6, false}, {FamilyKalyx, 7, true}, {FamilyVorta, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        CGeneratorSheet& s = Make(c.family, c.major);
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(d.Enabled(1058), c.spin);
            EXPECT_EQ((GetWindowLongA(d.Find(1033), GWL_STYLE) & ES_READONLY) == 0, c.spin);
            EXPECT_TRUE(d.Enabled(1033));
            d.Check(1031, 0);
            EXPECT_FALSE(d.Enabled(1033));
            EXPECT_FALSE(d.Enabled(1058));
            d.Check(1031, 1);
            EXPECT_EQ(d.Enabled(1058), c.spin);
            d.Check(1032, 0);
            EXPECT_FALSE(d.Enabled(1034));
            EXPECT_FALSE(d.Enabled(1079));
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// A CPU without a size setting for its I/O streams or heap offers neither field nor its label, even
// with the library or the heap chosen.
TEST_F(InitSetPage, SizesWithoutASettingAreNotOffered) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7);
    s.m_pageInitSet->ioStreamAvailable = s.m_pageInitSet->heapAvailable = 0;
    ui.OnDialog([&](DialogActor& d) {
        for (int id : {1033, 1078, 1058, 1034, 1079})
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The heap box is open where the templates offer a heap, and the heap size while the heap is chosen,
// from the page's entry on.
TEST_F(InitSetPage, TheBoxesFollowTheirOffersAndTheHeapSizeItsBox) {
    // So are the I/O library's and the register files' boxes where their templates are offered.
    CGeneratorSheet& unoffered = Make(FamilyKalyx, 7);
    CPageInitSet& page = *unoffered.m_pageInitSet;
    page.m_bHeapOffered = page.m_bIoLibraryOffered = page.m_bIoRegisterOffered = 0;
    ui.OnDialog([&](DialogActor& d) {
        for (int id : {1031, 1032, 1065})
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Click(IDCANCEL);
    });
    unoffered.DoModal();
    for (int useHeap : {0, 1}) {
        SCOPED_TRACE(useHeap);
        CGeneratorSheet& s = Make(FamilyKalyx, 7);
        s.m_pageInitSet->useHeap = useHeap;
        ui.OnDialog([&](DialogActor& d) {
            for (int id : {1031, 1032, 1065})
                EXPECT_TRUE(d.Enabled(id)) << id;
            for (int id : {1034, 1079})
                EXPECT_EQ(d.Enabled(id), useHeap == 1) << id;
            d.Check(1032, 1 - useHeap);
            for (int id : {1034, 1079})
                EXPECT_EQ(d.Enabled(id), useHeap == 0) << id;
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// The heap size takes ten hexadecimal digits and prefix characters, the number of streams decimal
// digits only.
TEST_F(InitSetPage, TheSizeFieldsRefuseForeignCharacters) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7);
    ui.OnDialog([&](DialogActor& d) {
        for (auto [id, foreign] : {std::pair{1034, 'z'}, {1033, 'A'}}) {
            const std::string before = d.Text(id);
            d.Control(id)->SendMessage(WM_CHAR, static_cast<WPARAM>(foreign));
            EXPECT_EQ(d.Text(id), before) << id;
        }
        // The heap size takes ten characters.
        d.Type(1034, "H'000000400");
        EXPECT_EQ(d.Text(1034), "H'00000040");
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The number of I/O streams follows the I/O library box, as the page shows it and as the box changes.
TEST_F(InitSetPage, TheStreamCountFollowsTheIoLibraryBox) {
    for (int useIo : {0, 1}) {
        SCOPED_TRACE(useIo);
        CGeneratorSheet& s = Make(FamilyKalyx, 7);
        s.m_pageInitSet->useIoLibrary = useIo;
        ui.OnDialog([&](DialogActor& d) {
            // The spin steps the count of its box between 3 and 20.
            auto* spin = static_cast<CSpinButtonCtrl*>(d.Control(1058));
            int low = 0, high = 0;
            spin->GetRange32(low, high);
            EXPECT_EQ(std::make_pair(low, high), std::make_pair(3, 20));
            ASSERT_NE(spin->GetBuddy(), nullptr);
            EXPECT_EQ(spin->GetBuddy()->m_hWnd, d.Find(1033));
            for (int id : {1033, 1078})
                EXPECT_EQ(d.Enabled(id), useIo == 1) << id;
            d.Check(1031, 1 - useIo);
            for (int id : {1033, 1078})
                EXPECT_EQ(d.Enabled(id), useIo == 0) << id;
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(InitSetPage, ListsFollowTheProjectKindAndTheLeavingValuesAreStored) {
    CGeneratorSheet& s = Make(FamilyKalyx, 7, ProjectAssemblyApplication);
    CPageInitSet& page = *s.m_pageInitSet;
    page.m_strMainFunction = "Assembly source file";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(1106), "Generate _main Function");
        auto* setup = static_cast<CComboBox*>(d.Control(1091));
        ASSERT_EQ(setup->GetCount(), 2);
        for (int id : {1091, 1080})
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Pick(1091, "Assembly source file");
        // A setup source picked is taken into the page's fields at once.
        EXPECT_EQ(page.m_strHardwareSetup, "Assembly source file");
        d.Pick(1029, "None");
        EXPECT_TRUE(page.Apply());
        EXPECT_EQ(page.hardwareSetup, 1);
        EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, 0);
        EXPECT_EQ(Settings().m_ioLibraryFlag, 1);
        // Without I/O register definition files no hardware setup source is chosen.
        d.Check(1065, 0);
        for (int id : {1091, 1080})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_TRUE(page.Apply());
        EXPECT_EQ(page.hardwareSetup, -1);
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

class InitSetSetup : public InitSetPage {
protected:
    void TearDown() override {
        InitSetPage::TearDown();
        if (module) FreeLibrary(module);
    }
    HMODULE module = nullptr;
};

TEST_F(InitSetSetup, SetupNeedsTheEditorItsRegisterFileAndTheCSetupSource) {
    std::string folder = platform::testing::MakeTempDir("regmesh");
    CGeneratorSheet& s = Make(FamilyKalyx, 7);
    s.m_generatorFolder = platform::ToWindowsPath(folder).c_str();
    Settings().m_cpuSeries = "KX-3";
    Settings().m_cpuType = "KX3A";
    Settings().m_familyKind = FamilyKalyx;
    Settings().m_projectDirectory = "Z:\\work\\demo";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_FALSE(d.Visible(8007)); // no editor library loaded
        d.Click(IDCANCEL);
    });
    s.DoModal();

    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string plugin = program;
    plugin = plugin.substr(0, plugin.rfind('\\')) + "\\sx_plugins\\regmesh\\Regmesh.dll";
    module = LoadLibraryA(plugin.c_str());
    ASSERT_NE(module, nullptr);
    GetGeneratorApp().SetRegmeshModule(module);
    CGeneratorSheet& again = Make(FamilyKalyx, 7);
    again.m_generatorFolder = platform::ToWindowsPath(folder).c_str();
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_TRUE(d.Visible(8007));
        d.Pick(1091, "C/C++ source file");
        EXPECT_FALSE(d.Enabled(8007)); // the CPU's register data file is missing
        platform::testing::WriteFile(folder + "/Regmesh/CPU/KX-3/KX3A.dat", "");
        d.Pick(1091, "None");
        EXPECT_FALSE(d.Enabled(8007));
        d.Pick(1091, "C/C++ source file");
        EXPECT_TRUE(d.Enabled(8007));
        d.Click(8007);
        d.Check(1065, 0);
        EXPECT_FALSE(d.Enabled(8007));
        d.Click(IDCANCEL);
    });
    again.DoModal();
    // The editor's answer is kept for the generation step.
    EXPECT_EQ(std::string(GetGeneratorApp().m_hardwareSetupChoice.GetString()),
              "KALYX RISC ENGINE|KX-3|KX3A|Z:\\work\\demo");
    // Any other family's editor is titled with the Vorta toolchain.
    CGeneratorSheet& vorta = Make(FamilyVorta, 7);
    vorta.m_generatorFolder = platform::ToWindowsPath(folder).c_str();
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(1091, "C/C++ source file");
        d.Click(8007);
        d.Click(IDCANCEL);
    });
    vorta.DoModal();
    GetGeneratorApp().SetRegmeshModule(nullptr);
    EXPECT_EQ(std::string(GetGeneratorApp().m_hardwareSetupChoice.GetString()),
              "VortaS,Vorta/300|KX-3|KX3A|Z:\\work\\demo");
    EXPECT_TRUE(ui.Boxes().empty());
}

// A library in the editor's place that answers none of its entries: Setup says each missing entry,
// the interface version's first, and no choice is kept.
TEST_F(InitSetSetup, ALibraryWithoutTheEditorsEntriesSaysEachOneMissing) {
    std::string folder = platform::testing::MakeTempDir("regmesh");
    platform::testing::WriteFile(folder + "/Regmesh/CPU/KX-3/KX3A.dat", "");
    module = LoadLibraryA(platform::ToWindowsPath(platform::testing::BinDir() + "/generator/ScaffexUi.dll").c_str());
    ASSERT_NE(module, nullptr);
    GetGeneratorApp().SetRegmeshModule(module);
    GetGeneratorApp().m_hardwareSetupChoice = "earlier";
    CGeneratorSheet& s = Make(FamilyKalyx, 7);
    s.m_generatorFolder = platform::ToWindowsPath(folder).c_str();
    Settings().m_cpuSeries = "KX-3";
    Settings().m_cpuType = "KX3A";
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(1091, "C/C++ source file");
        d.Click(8007);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    GetGeneratorApp().SetRegmeshModule(nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can't get the address of GetDLLInterfaceVersion\n",
                                                    "Can't get the address of Edit\n",
                                                    "Can't get the address of FreeOption\n"}));
    EXPECT_EQ(std::string(GetGeneratorApp().m_hardwareSetupChoice.GetString()), "");
}

// First entered, the page offers the hardware setup sources whose templates exist: both, one of the
// two, or none (then no source is chosen).
TEST_F(InitSetPage, HardwareSetupDefaultsFollowTheTemplatesThatExist) {
    CString folder = InstallKalyxToolchain();
    ASSERT_FALSE(folder.IsEmpty());
    const struct {
        const char* assembly;
        const char* c;
        int kinds, chosen;
    } cases[] = {{"hwsetup.src", "hwsetup.c", 0, 0},
                 {"hwsetup.src", "missing.c", 1, 0},
                 {"missing.src", "hwsetup.c", 2, 0},
                 {"missing.src", "missing.c", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.assembly) + " " + c.c);
        CGeneratorSheet& s = Make(FamilyKalyx, 7);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(folder + "\\Profile\\KX3A.pgd");
        for (auto [record, name] : {std::pair{CGeneratorSheetData::RecordHwSetupAsm, c.assembly},
                                    {CGeneratorSheetData::RecordHwSetupC, c.c}}) {
            s.m_records[record] = new GenerationFileRecord;
            s.m_records[record]->fields[GenerationFileRecord::Template] = name;
        }
        CPageInitSet& page = *s.m_pageInitSet;
        ASSERT_EQ(page.ResetDefaults(), 1);
        EXPECT_EQ(page.m_nHardwareSetupKinds, c.kinds);
        EXPECT_EQ(page.hardwareSetup, c.chosen);
    }
    // A library, heap or register file whose template is missing is neither offered nor chosen.
    const int roles[] = {CGeneratorSheetData::RoleIoLib, CGeneratorSheetData::RoleRuntimeLib,
                         CGeneratorSheetData::RoleIoDef};
    for (int missing : roles) {
        SCOPED_TRACE(missing);
        // A Demonstration starts with the I/O library chosen.
        CGeneratorSheet& s = Make(FamilyKalyx, 7, ProjectDemonstration);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(folder + "\\Profile\\KX3A.pgd");
        for (int role : roles) {
            s.m_roles[role].resize(1);
            s.m_roles[role][0].fields[GenerationFileRecord::Template] = role == missing ? "missing.c" : "hwsetup.c";
        }
        CPageInitSet& page = *s.m_pageInitSet;
        ASSERT_EQ(page.ResetDefaults(), 1);
        EXPECT_EQ(page.m_bIoLibraryOffered == 0, missing == CGeneratorSheetData::RoleIoLib);
        EXPECT_EQ(page.m_bHeapOffered == 0, missing == CGeneratorSheetData::RoleRuntimeLib);
        EXPECT_EQ(page.m_bIoRegisterOffered == 0, missing == CGeneratorSheetData::RoleIoDef);
        // Each box offered starts checked.
        int io = missing == CGeneratorSheetData::RoleIoLib ? 0 : 1;
        EXPECT_EQ(page.useIoLibrary, io);
        EXPECT_EQ(Settings().m_ioLibraryFlag, io);
        EXPECT_EQ(page.useHeap, missing == CGeneratorSheetData::RoleRuntimeLib ? 0 : 1);
        EXPECT_EQ(page.ioDefinitionFiles, missing == CGeneratorSheetData::RoleIoDef ? 0 : 1);
    }
}

// First entered, the page shows the project kind's own main function chosen, and leaving stores it.
TEST_F(InitSetPage, TheFirstMainFunctionIsTheProjectKindsOwn) {
    CString folder = InstallKalyxToolchain();
    ASSERT_FALSE(folder.IsEmpty());
    const struct {
        int kind;
        const char* shown;
        int stored;
    } cases[] = {{ProjectApplication, "C source file", 2}, {ProjectAssemblyApplication, "Assembly source file", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CGeneratorSheet& s = Make(FamilyKalyx, 7, c.kind);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(folder + "\\Profile\\KX3A.pgd");
        CPageInitSet& page = *s.m_pageInitSet;
        ASSERT_EQ(page.ResetDefaults(), 1);
        Settings().m_startup.m_mainFunctionKind = 0;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(d.Text(1029), c.shown);
            EXPECT_TRUE(page.Apply());
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, c.stored);
    }
}

// The hardware setup sources and the main functions a project kind offers, under the main label.
TEST_F(InitSetPage, HardwareSetupSourcesFollowTheProjectKind) {
    using Texts = std::vector<std::string>;
    const struct {
        int kind;
        Texts sources, mains;
        std::string label = "Generate main() Function";
    } cases[] = {
        {ProjectApplication,
         {"None", "Assembly source file", "C/C++ source file"},
         {"C source file", "C++ source file", "None"}},
        {ProjectAssemblyApplication,
         {"None", "Assembly source file"},
         {"Assembly source file", "None"},
         "Generate _main Function"},
        {ProjectCppApplication, {"None", "C/C++ source file"}, {"C source file", "C++ source file", "None"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CGeneratorSheet& s = Make(FamilyKalyx, 7, c.kind);
        Texts sources, mains;
        ui.OnDialog([&](DialogActor& d) {
            // Shown again, the page lists each item once.
            static_cast<CPropertyPage*>(s.m_pageInitSet.get())->OnSetActive();
            sources = sxtest::ComboItems(d, 1091);
            mains = sxtest::ComboItems(d, 1029);
            EXPECT_EQ(d.Text(1106), c.label);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(mains, c.mains);
    }
}

} // namespace init_set_page_test
} // namespace
