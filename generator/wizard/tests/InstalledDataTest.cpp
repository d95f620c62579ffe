// The wizard's data operations on the installed generator data: every installed CPU definition gives
// a plan whose files all have their templates, defaults, a section layout and phase options.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"

namespace {
namespace installed_data_test {

namespace fs = std::filesystem;
using sxtest::Texts;
using Strings = std::vector<std::string>;

// The installed data is expected in a "generator" folder beside the test binaries. The path goes
// through sxtest::Win wherever a generator function takes it, while std::filesystem uses it as it
// stands.
std::string Installed() {
    return platform::testing::BinDir() + "/generator";
}

// Name and version together pick the entry ReadToolchainList reads. The version also supplies the
// major number and the family goes into both the settings and the sheet. The folder serves only
// the walk over all definitions, which looks for "Profile" below it.
struct Toolchain {
    int family;
    const char* name;
    const char* version;
    const char* folder; // under the generator folder
};

// The complete-plan test runs over all of these, and other tests pick entries by position, so a
// new toolchain belongs at the end. Two entries share FamilyKalyx and differ by name and version,
// which is why the family alone does not identify a toolchain.
const Toolchain kToolchains[] = {
    {FamilyKalyx, sxtest::kKalyxToolchain, "7.1.0", "Taldrek/Kalyx"},
    {FamilyVorta, sxtest::kVortaToolchain, "6.2.0", "Taldrek/Vorta"},
    {FamilyKalyx, "Corvane Kalyx RISC engine Standard Toolchain", "9.2.0.0", "Corvane/Kalyx"},
};
// Stays out of kToolchains because the complete-plan test demands a stack record, vector files and
// phase options of each entry, while the Tessel plan is checked on its own as a table of two
// files.
const Toolchain kTessel = {FamilyTessel, "Corvane Tessel Standard Toolchain", "1.0.0", "Corvane/Tessel"};
const Toolchain kNimbra = {FamilyNimbra, "Ferrow CCNimbra (Nimbra Family) Standard Toolchain", "2.10.0",
                           "Ferrow/CCNimbra"};

// Runs the sheet's data operations without opening a dialog. Each test works on a context of its
// own, in which Select puts a sheet on one installed toolchain; the test then names a CPU
// definition and calls the read and build steps in the order the wizard's data needs.
class InstalledWizardData : public ::testing::Test {
public:
    // The application is given the address of the slot, not the context itself. A new context for
    // each test keeps settings such as the file set kind or the section suffix from reaching the
    // next one.
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override { ResetGeneratorState(); }
    CProjectSettings& Settings() { return *GetGeneratorContext()->m_projectSettings; }

    // Brings the context and the sheet to the same toolchain, the family being stored in both. The
    // ASSERT macros need a void function, and a failure ends only Select, not the test that called
    // it.
    void Select(CGeneratorSheetData& sheet, const Toolchain& toolchain) {
        ASSERT_EQ(ReadToolchainList(toolchain.name, toolchain.version, "", sxtest::Win(Installed())), 0);
        GetGeneratorContext()->SetGeneratorFolder(sxtest::Win(Installed()));
        Settings().m_selectedToolchain[1] = toolchain.name;
        Settings().m_familyKind = toolchain.family;
        sheet.m_familyKind = toolchain.family;
        sheet.m_toolchainMajor = ParseMajor(toolchain.version);
        sheet.m_projectName = "sample";
        // The series records come first, since the type lists are kept in them: a caller reads the
        // result from the types of each entry of m_series.
        ASSERT_TRUE(sheet.CreateSeriesRecords(GetToolchainKind(toolchain.name)));
        ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    }
    static int ParseMajor(const char* version) { return std::atoi(version); }

    sxtest::TestStrings strings;
};

// The type lists are compared whole and in order, so a definition added to one of these installed
// series folders has to be added here too, before the closing "Other".
TEST_F(InstalledWizardData, CpuTypesComeFromTheSeriesFolders) {
    struct Case {
        const Toolchain& toolchain;
        const char* series;
        Strings types;
    };
    // A series folder is found only under a name of the toolchain kind's series list.
    const Case cases[] = {
        {kToolchains[0], "KX-3", {"KX3A", "KX3F", "Other"}},
        {kToolchains[0], "KX-4", {"KX4A", "Other"}},
        {kToolchains[0], "KX-2M", {"KX2MA", "Other"}},
        {kToolchains[1], "V1", {"V1-20", "V1-30", "Other"}},
        {kToolchains[1], "V2", {"V2-10", "Other"}},
        {kTessel, "T16", {"TS1A", "Other"}},
        // The 9.x toolchain's own profile carries the front of the series list.
        {kToolchains[2], "KX-1", {"KX1S", "Other"}},
        {kToolchains[2], "KX-2A", {"KX2AS", "Other"}},
        {kToolchains[2], "KX-2M", {"KX2MA", "Other"}},
        {kNimbra, "Nimbra-S1", {"NB1A", "Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        CGeneratorSheetData sheet;
        Select(sheet, c.toolchain);
        EXPECT_TRUE(sheet.m_seriesFolderStructure);
        // Without this flag a series missing from the sheet would pass, because the comparison in
        // the loop would never run.
        bool found = false;
        for (const auto& series : sheet.m_series) {
            if (series->name != c.series) continue;
            found = true;
            EXPECT_EQ(Texts(series->types), c.types);
        }
        EXPECT_TRUE(found);
    }
}

// Every installed CPU definition, read for each project kind that uses it and each main function.
TEST_F(InstalledWizardData, EveryDefinitionGivesACompletePlan) {
    // Counts the passes that reach the end, so that a walk finding no definitions cannot pass as a
    // success.
    int plans = 0;
    for (const Toolchain& toolchain : kToolchains) {
        fs::path profileFolder = fs::path(Installed()) / toolchain.folder / "Profile";
        // The definitions lie in one folder per series, whose name is used below as the CPU
        // series. The iterator throws if the Profile folder does not exist.
        for (const auto& entry : fs::recursive_directory_iterator(profileFolder)) {
            if (entry.path().extension() != ".pgd") continue;
            std::string stem = entry.path().stem().string();
            // A demonstration definition is named after its folder with a "d" added: in the folder
            // KX2M that is KX2Md.pgd, whereas KX2MA.pgd is an ordinary one.
            bool demonstration = stem == entry.path().parent_path().filename().string() + "d";
            std::vector<int> kinds = demonstration ? std::vector<int>{ProjectDemonstration}
                                                   : std::vector<int>{ProjectApplication, ProjectAssemblyApplication};
            // A Vorta definition serves the operating mode of its letter, in every address space.
            int mode = 0;
            std::vector<int> spaces = {1};
            if (toolchain.family == FamilyVorta) {
                // The position of the last letter is the mode: N is 0, A 1, M 2 and X 3. Another
                // ending, such as the "d" of a demonstration, gives npos, which turns into -1 as
                // an int and is raised to 0.
                mode = std::max<int>(0, static_cast<int>(std::string("NAMX").find(stem.back())));
                // Mode 0 is tried with two address spaces, the other modes with four.
                spaces = mode == 0 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 3};
            }
            for (int kind : kinds) {
                // Kind 0, no main function, is left out because each pass expects a main file
                // below.
                for (int mainKind : {1, 2, 3}) {
                  for (int space : spaces) {
                    SCOPED_TRACE(testing::Message() << entry.path().string() << " kind " << kind << " main " << mainKind
                                                    << " space " << space);
                    // The sheet and its page values are new in each pass, but the context's
                    // settings live on, so each setting that varies has to be assigned again
                    // before the plan is read.
                    CGeneratorSheetData sheet;
                    Select(sheet, toolchain);
                    InitSetPageValues initSet;
                    StackPageValues stack;
                    VectorPageValues vector;
                    OptionPageValues options;
                    // No pages exist here, so these structs stand in for them and receive what the
                    // read steps find. They must be attached before those steps run. Both option
                    // pointers share one struct, which lets the same pass serve either family.
                    sheet.m_initSetValues = &initSet;
                    sheet.m_stackValues = &stack;
                    sheet.m_vectorValues = &vector;
                    sheet.m_kalyxOptionValues = &options;
                    sheet.m_vortaOptionValues = &options;
                    sheet.m_wizardProjectKind = kind;
                    Settings().m_projectKind = kind;
                    Settings().m_startup.m_mainFunctionKind = mainKind;
                    Settings().m_operatingMode = mode;
                    Settings().m_addressSpace = space;
                    Settings().m_cpuSeries = entry.path().parent_path().filename().string().c_str();
                    // Makes this file the current CPU definition, which has to happen before the
                    // plan is read from it.
                    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(sxtest::Win(entry.path().string()));

                    ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
                    // The stack file is written by the generator itself ("0"), not copied from a template.
                    ASSERT_NE(sheet.m_records[CGeneratorSheetData::RecordStack], nullptr);
                    EXPECT_EQ(sheet.m_records[CGeneratorSheetData::RecordStack]->fields[GenerationFileRecord::Template], "0");
                    int templates[6] = {};
                    ASSERT_TRUE(sheet.CheckStartupTemplates(templates));
                    EXPECT_EQ(templates[5], 1) << "main file";
                    // The first three template flags are passed on to the start-up page's values,
                    // so the table built below asks for these parts only where their templates
                    // were found.
                    initSet.useIoLibrary = templates[0];
                    initSet.useHeap = templates[1];
                    initSet.ioDefinitionFiles = templates[2];
                    ASSERT_TRUE(sheet.CheckVectorTemplates(vector.templatesExist));
                    EXPECT_EQ(vector.templatesExist, 1);
                    EXPECT_EQ(sheet.ReadHeapDefaults(), 1);
                    EXPECT_EQ(sheet.ReadStackDefaults(), 1);
                    EXPECT_EQ(stack.stackStart.GetLength(), 9);
                    ASSERT_EQ(sheet.ReadVectorFiles(), 1);
                    EXPECT_EQ(vector.symbols.GetCount(), 2);

                    ASSERT_EQ(sheet.BuildGenerationFileTable(), 1);
                    // An empty table would let the loop below pass without checking a file.
                    ASSERT_GT(sheet.m_generationTableCount, 0);
                    // A file listed under two roles would be written twice, the second time over the first.
                    std::set<std::string> names;
                    // The table ends with a null pointer, so the loop does not need the count.
                    for (GenerationFileRecord** r = sheet.m_generationTable; *r; ++r) {
                        std::string name = (*r)->fields[GenerationFileRecord::BaseName].GetString();
                        EXPECT_TRUE(names.insert(name).second) << name << " listed twice";
                        CString path = GetGenerateFileFolder() + (*r)->fields[GenerationFileRecord::Template];
                        EXPECT_EQ(GetPathKind(path), 0) << path.GetString();
                        EXPECT_FALSE((*r)->fields[GenerationFileRecord::Extension].IsEmpty());
                    }
                    // The layout fills the sheet's own lists and comes before BuildPhaseOptions,
                    // whose START item names the sections with their addresses.
                    sheet.BuildSectionLayout(sheet.m_sectionNames, sheet.m_sectionAddresses, sheet.m_unassignedSections);
                    EXPECT_GE(sheet.m_sectionNames.GetCount(), 4);
                    // The summary prefixes "H'" and the linker's start item takes the digits as they are.
                    for (const std::string& address : Texts(sheet.m_sectionAddresses))
                        EXPECT_EQ(address.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << address;
                    EXPECT_EQ(sheet.m_stackSectionName, "S");
                    ASSERT_EQ(sheet.BuildPhaseOptions(), 1);
                    EXPECT_NE(sheet.m_debugOptions->options[2].Find("[S|START|"), -1);
                    ++plans;
                  }
                }
            }
        }
    }
    // An ordinary Kalyx definition gives 6 plans, from two project kinds, three main kinds and one
    // address space; three of them would give 18, four 24. An ordinary Vorta definition gives 12
    // in mode 0 and 24 in the others.
    EXPECT_GT(plans, 20);
}

// A CPU of a series with the Orvi core: its core addresses, its generator section and the core library.
TEST_F(InstalledWizardData, OrviSeriesPlacesTheGeneratorSection) {
    CGeneratorSheetData sheet;
    Select(sheet, kToolchains[0]);
    StackPageValues stack;
    VectorPageValues vector;
    OrviCorePageValues core;
    OptionPageValues options;
    sheet.m_stackValues = &stack;
    sheet.m_vectorValues = &vector;
    sheet.m_orviCoreValues = &core;
    sheet.m_kalyxOptionValues = &options;
    sheet.m_wizardProjectKind = ProjectApplication;
    Settings().m_projectKind = ProjectApplication;
    // The series name, the group index and the definition file loaded below must all mean the same
    // CPU; both indexes are 4 for that reason.
    Settings().m_cpuSeries = kKalyxCpuNames[4];
    Settings().m_cpuGroupIndex = 4;
    Settings().m_coreCapable = Settings().m_coreGenerator = 1;
    Settings().m_coreCodeFlag = 2;
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        sxtest::Win(Installed() + "/Taldrek/Kalyx/Profile/KX2M/KX2MA.pgd"));
    ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
    // The core addresses and the stack defaults are read before the layout and the phase options,
    // which draw on them.
    ASSERT_EQ(sheet.ReadOrviCoreAddresses(), 1);
    EXPECT_EQ(core.address[0], "0x0E8010000");
    EXPECT_EQ(core.address[1], "0x0E8050000");
    ASSERT_EQ(sheet.ReadStackDefaults(), 1);
    sheet.BuildSectionLayout(sheet.m_sectionNames, sheet.m_sectionAddresses, sheet.m_unassignedSections);
    // "B,R" is a single entry holding two sections, so the list has four entries although it names
    // five sections.
    EXPECT_EQ(Texts(sheet.m_sectionNames), (Strings{"P", "PORVI", "B,R", "S"}));
    ASSERT_EQ(sheet.BuildPhaseOptions(), 1);
    const CString& compiler = sheet.m_debugOptions->options[0];
    // The compiler option repeats the two core addresses without their "0x": "0x0E8010000" becomes
    // MEM0=0E8010000, and the second address becomes MEM1.
    EXPECT_NE(compiler.Find("[B|ORVIGEN|1] [S|ORVIGEN|MEM0=0E8010000|MEM1=0E8050000]"), -1) << compiler.GetString();
    EXPECT_NE(sheet.m_debugOptions->options[2].Find("[S|START|P(00000800)|PORVI(00100000)|"), -1);
    EXPECT_NE(sheet.m_debugOptions->options[2].Find("orvilib.lib"), -1);
}

// The Tessel toolchain's small plan: the start-up file and the main file.
TEST_F(InstalledWizardData, TesselPlanHasItsStartupAndMainFiles) {
    // The set-up is done by hand instead of through Select, as this plan is read without series
    // records or CPU type lists. The profile path can be taken over only after the toolchain list
    // has been read.
    ASSERT_EQ(ReadToolchainList("Corvane Tessel Standard Toolchain", "1.0.0", "", sxtest::Win(Installed())), 0);
    GetGeneratorContext()->SetGeneratorFolder(sxtest::Win(Installed()));
    CGeneratorSheetData sheet;
    sheet.m_familyKind = FamilyTessel;
    sheet.m_projectName = "sample";
    sheet.m_profilePath = GetProfilePath();
    Settings().m_projectKind = ProjectApplication;
    // File set 2: the sections carry the CPU's ROM type, as the CPU page takes it.
    Settings().m_fileSetKind = 2;
    Settings().m_sectionSuffix = "FLASH";
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
        sxtest::Win(Installed() + "/Corvane/Tessel/Profile/T16/TS1A.pgd"));
    ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
    ASSERT_EQ(sheet.BuildGenerationFileTable(), 1);
    // The exact count also makes sure that the first entry, read at the end, exists.
    ASSERT_EQ(sheet.m_generationTableCount, 2);
    for (GenerationFileRecord** r = sheet.m_generationTable; *r; ++r)
        EXPECT_EQ(GetPathKind(GetGenerateFileFolder() + (*r)->fields[GenerationFileRecord::Template]), 0);
    EXPECT_EQ(sheet.m_generationTable[0]->fields[GenerationFileRecord::Template], "ncrt0.a30");
}

// CPU data files are found both where the pages look (the series through the "Series Folder"
// replacements) and where re-generation looks (the series as it is).
TEST_F(InstalledWizardData, CpuDataFilesServeBothFolderForms) {
    // A profile of its own with just PG.ini is enough, since the replacements are all this test
    // needs from it.
    CToolchainProfile profile;
    profile.SetPgIniPath(sxtest::Win(Installed() + "/PG.ini"));
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(Installed() + "/Hardware")) {
        for (const auto& file : fs::directory_iterator(entry.path())) {
            if (file.path().extension() != ".dat") continue;
            CString series = entry.path().filename().string().c_str();
            CString name = file.path().stem().string().c_str();
            // The replacements change the string in place, so copies are passed and the originals
            // stay for the comparison.
            CString pageSeries = series, pageName = name;
            profile.ApplySeriesFolderMacros(pageSeries);
            profile.ApplySeriesFolderMacros(pageName);
            if (pageSeries == series) continue; // a replaced folder, or a series without a replacement
            SCOPED_TRACE(file.path().string());
            // The replacement applies to the folder and the file name alike, so both parts of the
            // path are built from the replaced forms.
            fs::path replaced = fs::path(Installed()) / "Hardware" / pageSeries.GetString() /
                                (std::string(pageName.GetString()) + ".dat");
            ASSERT_TRUE(fs::is_regular_file(replaced)) << replaced;
            // Opened as binary so that the comparison covers each byte, line endings included.
            std::ifstream a(file.path(), std::ios::binary), b(replaced, std::ios::binary);
            std::string left((std::istreambuf_iterator<char>(a)), {}), right((std::istreambuf_iterator<char>(b)), {});
            EXPECT_EQ(left, right);
            ++checked;
        }
    }
    // If no series were replaced, every file would be skipped above and nothing compared; the
    // minimum rules that out.
    EXPECT_GE(checked, 6);
}

} // namespace installed_data_test
} // namespace
