#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::WriteFile;

class GeneratorSettings : public ::testing::Test {
protected:
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override { ResetGeneratorState(); }
    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    CProjectSettings& Settings() { return *Context().m_projectSettings; }
    CStartupOptionMap& Startup() { return Settings().m_startup; }

    // A CPU definition profile in a temporary folder, made the context's current one.
    std::string UseCpuDefinition(const std::string& content) {
        std::string dir = platform::testing::MakeTempDir("pgd");
        WriteFile(dir + "/cpu.pgd", content);
        Context().m_toolchainProfile->ExpandSeriesFolder(platform::ToWindowsPath(dir + "/cpu.pgd").c_str());
        return dir;
    }
};

TEST_F(GeneratorSettings, ToolchainRecordsSelectTheGreatestVersionByteWise) {
    ToolchainRecord a{0, "a1", "Kalyx RISC engine Standard", "9.0", "C:\\Tools\\K9", "a5", 9};
    ToolchainRecord b{0, "b1", "Kalyx RISC engine Standard", "10.0", "C:\\Tools\\K10", "b5", 10};
    ToolchainRecord c{0, "c1", "Other", "9.0", "C:\\Tools\\O9", "c5", 11};
    ToolchainRecord* records[] = {&a, &b, &c, nullptr};
    Settings().SetToolchainRecords(records);
    EXPECT_EQ(Settings().m_toolchainVersions.GetSize(), 3);
    EXPECT_EQ(Settings().GetToolchainVersion(), "9.0");
    EXPECT_EQ(Settings().GetToolchainFolder(), "C:\\Tools\\K9"); // the first of the equal greatest
    EXPECT_EQ(Settings().m_selectedToolchainNumber, 9);
    Settings().SelectToolchain("10.0");
    EXPECT_EQ(Settings().GetToolchainName(), "Kalyx RISC engine Standard");
    EXPECT_EQ(Settings().m_selectedToolchain[4], "b5");
    Settings().SelectToolchain("11.0");
    EXPECT_EQ(Settings().GetToolchainVersion(), "10.0");
}

TEST_F(GeneratorSettings, PhaseOptionsRtosAndLists) {
    Settings().AddPhaseOption(PhaseCompiler, "[A|B|1]");
    Settings().AddPhaseOption(PhaseCompiler, "[C|D|2]");
    Settings().AddPhaseOption(42, "[X|Y|3]");
    EXPECT_EQ(Settings().GetPhaseOption(PhaseCompiler), "[A|B|1] [C|D|2]");
    EXPECT_EQ(Settings().GetPhaseOption(PhaseLinker), "");
    EXPECT_EQ(Settings().GetPhaseOption(42), "");

    EXPECT_FALSE(Settings().IsRtosSelected());
    EXPECT_EQ(Settings().GetRtosName(), "none");
    Settings().m_rtosTexts[1] = "Velox";
    EXPECT_TRUE(Settings().IsRtosSelected());
    Settings().ResetRtosSettings();
    EXPECT_EQ(Settings().m_rtosTexts[2], "Default");

    CStringArray list;
    list.Add("stale");
    EXPECT_FALSE(CProjectSettings::GetCpuSeriesList(9, list));
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_TRUE(CProjectSettings::GetCpuSeriesList(8, list));
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[1], "Nimbra");
    EXPECT_TRUE(CProjectSettings::GetCpuSeriesList(0, list));
    EXPECT_EQ(list.GetSize(), 12);
}

TEST_F(GeneratorSettings, DefinitionFilePathByProjectKind) {
    struct Case {
        int projectKind;
        const char* cpuType;
        const char* file;
    } cases[] = {
        {0, "KX3A", "KX3\\KX3A.pgd"}, {0, "other", "KX3\\KX3.pgd"}, {4, "KX3A", "KX3\\KX3d.pgd"},
        {3, "KX3A", "KX3\\KX3.pgd"},  {9, "KX3F", "KX3\\KX3F.pgd"}, {8, "KX3A", "KX3\\KX3A.pgd"},
        {8, "Other", "KX3\\KX3.pgd"}, {6, "KX3A", "KX3\\KX3.pgd"},
    };
    for (const Case& c : cases) {
        Settings().m_projectKind = c.projectKind;
        CString path;
        EXPECT_TRUE(Settings().GetDefinitionFilePath("KX3", c.cpuType, "Other", path));
        EXPECT_EQ(path, GetProfileFolder() + c.file) << c.projectKind;
    }
}

TEST_F(GeneratorSettings, StartupFileSetsFromTheInstalledProfiles) {
    CString installed = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
    ASSERT_EQ(ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", installed), 0);
    Context().SetGeneratorFolder(installed);
    Context().m_toolchainProfile->ExpandSeriesFolder(installed + "\\Taldrek\\Kalyx\\Profile\\KX-3\\KX3A.pgd");
    Settings().ReadStartupFileSets();
    ASSERT_EQ(Settings().m_defaultStartupFiles.GetSize(), 2);
    EXPECT_EQ(Settings().m_defaultStartupFiles[0], GetGenerateFileFolder() + "resetprg.c");
    EXPECT_EQ(Settings().m_startupDescriptions[1], "Section definitions");
    CString type;
    EXPECT_TRUE(Settings().m_startupTypesByPath.Lookup(Settings().m_defaultStartupFiles[1], type));
    EXPECT_EQ(type, "src");

    Settings().ResetRtosSettings();
    ASSERT_EQ(Settings().m_startupFiles.GetSize(), 2);
    CString name;
    EXPECT_TRUE(Settings().m_startupFileNames.Lookup(Settings().m_startupFiles[0], name));
    EXPECT_EQ(name, "resetprg");

    // A set without its file in the CPU definition profile leaves the lists empty.
    UseCpuDefinition("[Files]\r\nReset=resetprg.c\r\n");
    Settings().ReadStartupFileSets();
    EXPECT_EQ(Settings().m_defaultStartupFiles.GetSize(), 0);
    EXPECT_EQ(Settings().m_startupDescriptions.GetSize(), 0);
}

TEST_F(GeneratorSettings, OptionSetsRoundTripThroughTheFileOptions) {
    COptionParserLibrary& parser = *Context().m_optionParserLibrary;
    parser.SetFileOption(PhaseCompiler, "A.c", "[S|CPU|VortaV1N] [B|RTTI|1] [S|STACK|LARGE] [B|SPEED|1]");
    parser.SetFileOption(PhaseCompiler, "b.c", "[S|CPU|VortaV1N] [B|RTTI|1] [S|STACK|LARGE] [B|SPEED|1]");
    parser.SetFileOption(PhaseAssembler, "s.src", "[S|CPU|VortaV2N:M] [X|KEEP|1]");
    parser.SetFileOption(PhaseGenerator, nullptr, "[G|SKIP|1]");
    Settings().m_familyKind = FamilyVorta;
    Settings().BuildCompilerOptionSets();
    EXPECT_FALSE(Settings().OptionSetsAreLists());
    EXPECT_EQ(Settings().GetOptionSetCount(), 3); // two groups and the project-wide set
    EXPECT_EQ(Settings().m_stackModel, 2);
    EXPECT_EQ(Settings().m_optionFlags[5], 1);
    EXPECT_EQ(Settings().m_sbrAddress, "H'FF00");

    Settings().FinishFamilyOptions();
    CString text;
    ASSERT_TRUE(parser.GetFileOption(PhaseCompiler, "a.C", text));
    EXPECT_EQ(text,
              "[B|SPEED|1] [S|CPU|VortaV1N] [I|REGPARAM|2] [B|LONGREG|0] [B|STRUCTREG|0] [S|STACK|LARGE] "
              "[B|EXCEPTION|0] [B|RTTI|1] [S|BIT_ORDER|LEFT] [B|PACK|0] [I|SBR|FF00]");
    ASSERT_TRUE(parser.GetFileOption(PhaseAssembler, "S.SRC", text));
    EXPECT_EQ(text, "[X|KEEP|1] [S|CPU|VortaV2N:M]");
    EXPECT_TRUE(parser.GetFileOption(PhaseGenerator, nullptr, text));
    EXPECT_EQ(text, "[G|SKIP|1]");

    // The 32-bit family keeps lists; the project-wide list takes the compiler text.
    Settings().m_familyKind = FamilyKalyx;
    parser.RemoveFileOptions();
    parser.SetFileOption(PhaseCompiler, "m.c", "[S|CPU|KX4] [S|FPU|SINGLE]");
    parser.SetFileOption(PhaseLinker, nullptr, "[L|MAP|1]");
    Settings().BuildOptionLists();
    EXPECT_TRUE(Settings().OptionSetsAreLists());
    EXPECT_EQ(Settings().m_projectOptionList.m_fpu, 1);
    Settings().FinishFamilyOptions();
    ASSERT_TRUE(parser.GetFileOption(PhaseCompiler, "m.c", text));
    EXPECT_EQ(text, "[S|CPU|KX4] [S|ENDIAN|BIG] [S|FPU|SINGLE] [S|ROUND|ZERO] [B|DENORMALIZE|0]");
}

// The option page's check boxes: each item of the project-wide set ticks its own box and no other.
TEST_F(GeneratorSettings, EachProjectWideCompilerItemTicksItsOwnFlag) {
    const struct {
        const char* item;
        int flag;
    } rows[] = {{"[I|REGPARAM|3]", 0},    {"[S|DOUBLE|FLOAT]", 1}, {"[B|STRUCTREG|1]", 2},
                {"[B|LONGREG|1]", 3},     {"[B|EXCEPTION|1]", 4},  {"[B|RTTI|1]", 5},
                {"[S|BIT_ORDER|RIGHT]", 6}, {"[B|PACK|1]", 7}};
    COptionParserLibrary& parser = *Context().m_optionParserLibrary;
    Settings().m_familyKind = FamilyVorta;
    for (const auto& row : rows) {
        parser.RemoveFileOptions();
        parser.SetFileOption(PhaseCompiler, "a.c", row.item);
        Settings().BuildCompilerOptionSets();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Settings().m_optionFlags[i], i == row.flag ? 1 : 0) << row.item << " flag " << i;
    }
}

TEST_F(GeneratorSettings, StartupDefaultsAndItemReaders) {
    Startup().LoadDefaults(ToolchainOstrel, "");
    EXPECT_EQ(Startup().GetHeapSize(), "H'4000");
    EXPECT_EQ(Startup().GetUserStackSize(), "H'1000");
    EXPECT_EQ(Startup().GetInterruptStackSize(), "H'1000");
    EXPECT_EQ(Startup().m_stackChoice, 1);

    Startup().LoadDefaults(ToolchainTessel,
                           "[B|io|1] [S|DEFINE|__HEAPSIZE__=200] [b|HEAP|1] [S|DEFINE|__USTACKSIZE__=1=2] "
                           "[S|DEFINE|_KD_=1] [S|DEFINE|_Firmware_space=0800H] [X|UNKNOWN|1]");
    EXPECT_EQ(Startup().m_standardIo, 1);
    EXPECT_EQ(Startup().GetHeapSize(), "200");
    EXPECT_EQ(Startup().m_heapByDefine, 1); // the lower-case kind letter is not read
    EXPECT_EQ(Startup().GetUserStackSize(), "0300H");
    EXPECT_EQ(Startup().GetAssemblerItems(ToolchainTessel),
              "[B|IO|1] [S|DEFINE|__HEAPSIZE__=200] [S|DEFINE|_KD_=1] [S|DEFINE|_Firmware_space=0800H] "
              "[S|DEFINE|__USTACKSIZE__=0300H] [S|DEFINE|__ISTACKSIZE__=0300H]");
    EXPECT_EQ(Startup().GetAssemblerItems(ToolchainNimbra), "[B|IO|1]");

    Settings().m_fileSetKind = 2;
    EXPECT_EQ(Startup().GetAssemblerItems(ToolchainTessel),
              "[S|DEFINE|_KD_=1] [S|DEFINE|_Firmware_space=0800H]");
    Settings().m_fileSetKind = 0;

    Startup().m_heapSize = "changed";
    Startup().m_userStackSize = "changed";
    Startup().m_mainFunctionKind = 3;
    Startup().RestoreDefaults();
    EXPECT_EQ(Startup().GetHeapSize(), "200");
    EXPECT_EQ(Startup().m_mainFunctionKind, 2);
    EXPECT_EQ(Startup().GetUserStackSize(), "changed");
    Startup().RestoreStackDefaults();
    EXPECT_EQ(Startup().GetUserStackSize(), "0300H");
}

TEST_F(GeneratorSettings, OnlyTheSecondFileSetTakesItsSectionSuffixFromTheCpuDefinition) {
    UseCpuDefinition("[CPU Information]\r\nROM_TypeDefault=R2\r\n");
    Settings().m_sectionSuffix = "kept";
    Startup().LoadDefaults(ToolchainTessel, "");
    EXPECT_EQ(Settings().m_sectionSuffix, "kept");
    Settings().m_fileSetKind = 2;
    Startup().LoadDefaults(ToolchainTessel, "");
    EXPECT_EQ(Settings().m_sectionSuffix, "R2");
    Settings().m_sectionSuffix = "changed";
    Startup().RestoreDefaults();
    EXPECT_EQ(Settings().m_sectionSuffix, "R2");
}

TEST_F(GeneratorSettings, SectionOrderInsertion) {
    EXPECT_EQ(InsertSectionOrderEntry("A=100,B,C=400", "F=200"), "A=100,B,F=200,C=400");
    EXPECT_EQ(InsertSectionOrderEntry("A=100,B,C=400", "F=100"), "F=100,A,B,C=400");
    EXPECT_EQ(InsertSectionOrderEntry("A=100,B,C=400", "F=800"), "A=100,B,C=400,F=800");
    EXPECT_EQ(InsertSectionOrderEntry("", "F=200"), "F=200");
}

TEST_F(GeneratorSettings, CStartupItemsFromTheDebuggerSection) {
    UseCpuDefinition("[DebuggerVostra]\r\nVECTOR_ADR=0xFFFF80\r\nSectionOrder=P=400,B=8000\r\n"
                     "DebuggerFirmKey=FIRM\r\nSystemFirmAddress=F000\r\nVECTN=2\r\n");
    Settings().m_projectKind = ProjectCStartupApplication;
    Startup().LoadDefaults(ToolchainTessel, "[B|IO|1]");
    Startup().m_debuggerKind = 2;
    EXPECT_EQ(Startup().GetCStartupItems(ToolchainTessel),
              "[S|DEFINE|__STANDARD_IO__] [S|DEFINE|__STACKSIZE__=0x300] [S|DEFINE|__ISTACKSIZE__=0x300] "
              "[S|DEFINE|__UART0__] [S|DEFINE|VECTOR_ADR=0xFFFF80] [S|DEFINE|__VOSTRA__] "
              "[S|DEFINE|__WORK_RAM__=0x100]");
    EXPECT_EQ(Startup().GetSectionOrderItem(), "[S|SECTION_ORDER|\"P=400,B=8000,FIRM=F000\"]");
    EXPECT_EQ(Startup().GetVectorAddressItem(), "[S|VECTORADDRESSINT|2]");

    Settings().m_rtosTexts[1] = "none";
    Settings().BuildStartupEntries();
    EXPECT_NE(Settings().GetPhaseOption(PhaseCompiler).Find("__VOSTRA__"), -1);
    EXPECT_EQ(Settings().GetPhaseOption(PhaseLinker),
              "[S|SECTION_ORDER|\"P=400,B=8000,FIRM=F000\"] [S|VECTORADDRESSINT|2]");
}

TEST_F(GeneratorSettings, MemoryModelItemsOfTheSecondNimbraToolchain) {
    std::string dir =
        UseCpuDefinition("[CPU Information]\r\nROM_TopAddr=0x8000\r\nRAM_EndAddr=H'7FF\r\nMEM_MODEL=2\r\n"
                         "[Option]\r\nSegmentData=\"\"seg.txt\"\"\r\n");
    WriteFile(dir + "/seg.txt", "R=%PGD_ROMTOP%\r\nE=%PGD_RAMEND%,S=%PGD_CSTACK%\r\n");
    Settings().m_projectKind = ProjectEnhancedApplication;
    Startup().LoadDefaults(ToolchainNimbraIar, "");
    EXPECT_EQ(Startup().m_cStack, "0x40");
    EXPECT_EQ(Startup().m_memoryModel, 2);
    Startup().AddMemoryModelItems();
    EXPECT_EQ(Settings().GetPhaseOption(PhaseCompiler), "[S|MEMORY_MODEL|0_PAGE_ONLY]");
    EXPECT_EQ(Settings().GetPhaseOption(PhaseLinker), "[S|ZR=8000E=7FF,S=40] [S|MEMORY_MODEL|0_PAGE_ONLY]");
    EXPECT_EQ(Settings().GetPhaseOption(PhaseLibrarian), "[S|MEMORY_MODEL|0_PAGE_ONLY]");
}

TEST_F(GeneratorSettings, ContextStartsEmptyAndReleasesOnlyWhatItHolds) {
    // Built over memory full of garbage, as a heap block may be: every pointer, number and flag
    // must still start at null or 0, or releasing after a run without the wizard frees garbage.
    alignas(CGeneratorContext) unsigned char storage[sizeof(CGeneratorContext)];
    std::memset(storage, 0xA5, sizeof storage);
    auto* fresh = new (storage) CGeneratorContext;
    const void* pointers[] = {
        fresh->m_generationList,     fresh->m_ioStreamRecord,    fresh->m_heapRecord,
        fresh->m_startupRecord,      fresh->m_vectorFileRecords, fresh->m_macroSymbolRecord,
        fresh->m_family6Record,      fresh->m_vectorList1,       fresh->m_vectorList2,
        fresh->m_releaseToolOptions, fresh->m_debugToolOptions};
    for (const void* p : pointers)
        EXPECT_EQ(p, nullptr);
    const int numbers[] = {fresh->m_familyKind,      fresh->m_toolchainMajor,  fresh->m_wizardProjectKind,
                           fresh->m_aVersionFlag,    fresh->m_sheetValue,      fresh->m_vectorFilesOwned,
                           fresh->m_vectorFileCount, fresh->m_macroSymbolFlag, fresh->m_vectorFlag,
                           fresh->m_userStackFlag,   fresh->m_summaryFlag,     fresh->m_familyValue1,
                           fresh->m_familyValue2};
    for (int n : numbers)
        EXPECT_EQ(n, 0);
    EXPECT_NE(fresh->m_projectSettings, nullptr);
    EXPECT_NE(fresh->m_optionParserLibrary, nullptr);
    EXPECT_TRUE(fresh->m_summaryText.IsEmpty());
    fresh->ReleaseWizardRecords(); // after a run without the wizard: nothing to free
    fresh->ReleaseWizardRecords();
    fresh->~CGeneratorContext();

    CGeneratorContext& context = Context();
    context.m_generationList = new GenerationFileRecord* [2] { new GenerationFileRecord, nullptr };
    context.m_vectorFileRecords = new GenerationFileRecord* [1] { new GenerationFileRecord };
    context.m_vectorFileCount = 1;
    context.m_vectorFilesOwned = 1;
    context.m_heapRecord = new GenerationFileRecord;
    context.m_vectorList1 = new CStringList;
    context.m_debugToolOptions = new ToolOptionRecord;
    context.ReleaseWizardRecords();
    EXPECT_EQ(context.m_generationList, nullptr);
    EXPECT_EQ(context.m_vectorFilesOwned, 0);
    EXPECT_EQ(context.m_heapRecord, nullptr);
    EXPECT_EQ(context.m_vectorList1, nullptr);

    // Library and makefile-import runs keep their generation records.
    context.m_wizardProjectKind = 3;
    GenerationFileRecord kept;
    GenerationFileRecord* list[] = {&kept, nullptr};
    context.m_generationList = list;
    context.m_releaseToolOptions = new ToolOptionRecord;
    context.ReleaseWizardRecords();
    EXPECT_EQ(context.m_generationList, list);
    EXPECT_EQ(context.m_releaseToolOptions, nullptr);
    context.m_generationList = nullptr;

    CString value;
    context.SetGeneratorFolder(platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str());
    EXPECT_TRUE(context.ReadGeneratorSetting("PGT Version", "Version", value));
    EXPECT_EQ(value, "1.0");
    EXPECT_FALSE(context.ReadGeneratorSetting("PGT Version", "Missing", value));
    EXPECT_EQ(value, "False");
}

} // namespace
