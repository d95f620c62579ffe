/*
 * Checks how toolchain, profile and series data are looked up, using both the installed generator
 * folder and small ini files written to temporary folders. In the tests that select a toolchain,
 * ReadToolchainList comes first, because GetProfilePath and the folder getters answer from the
 * last successful selection. Tests that need options then pass that path to the context's profile
 * object, which combines it with a CPU definition file and with the series names in PG.ini. The
 * selection and the context live outside the fixture, so each test sets up a new context and
 * resets the state afterwards.
 */
#include <gtest/gtest.h>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "generator/engine/tests/TestStrings.h"

namespace {

using platform::testing::WriteFile;

class GeneratorProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Context() and Profile() dereference the global context without a check, so it has to
        // exist before a test body runs.
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        // Kept in Windows form because the expected paths are built by appending backslash parts
        // to it.
        installed = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
    }
    void TearDown() override { ResetGeneratorState(); }
    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    CToolchainProfile& Profile() { return *Context().m_toolchainProfile; }

    CString installed;
    sxtest::TestStrings strings;
};

TEST_F(GeneratorProfiles, ToolchainRowsOfTheInstalledPgIni) {
    EXPECT_EQ(ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", installed), 0);
    // Folder getters end in a backslash, while GetProfilePath joins the folder and file name with
    // just one.
    EXPECT_EQ(GetProfileFolder(), installed + "\\Taldrek\\Kalyx\\Profile\\");
    EXPECT_EQ(GetProfilePath(), installed + "\\Taldrek\\Kalyx\\Profile\\Kalyx.ini");
    EXPECT_EQ(GetGenerateFileFolder(), installed + "\\Taldrek\\Kalyx\\Template\\");
    // Later reads of the application go to PG.ini.
    EXPECT_EQ(GetGeneratorApp().GetProfileString("Toolchain", "Toolchain Version 2"), "6.2.0");

    EXPECT_EQ(ReadToolchainList("Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "", installed), 0);
    EXPECT_EQ(GetProfilePath(), installed + "\\Taldrek\\Vorta\\Profile\\Vorta.ini");
    // A version in another case or an unknown name keeps the last selection.
    EXPECT_EQ(ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0a", "", installed), 1);
    EXPECT_EQ(ReadToolchainList("taldrek kalyx risc engine standard toolchain", "7.1.0", "", installed), 1);
    EXPECT_EQ(GetProfilePath(), installed + "\\Taldrek\\Vorta\\Profile\\Vorta.ini");
}

TEST_F(GeneratorProfiles, ToolchainRowsFirstCompleteWinsAndFallbackBase) {
    std::string dir = platform::testing::MakeTempDir("pg");
    // Three rows share name and version. Row 1 is passed over for its empty profile name; rows 2
    // and 3 are both complete, and the lower number wins.
    WriteFile(dir + "/PG.ini",
              "[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\n"
              "Toolchain Name 1=Tessel Standard\r\nToolchain Version 1=1.0\r\nProfile Folder 1=P1\r\n"
              "Profile Name 1=\r\nGenerate File Folder 1=G1\r\n"
              "Toolchain Name 2=Tessel Standard\r\nToolchain Version 2=1.0\r\nProfile Folder 2=P2\r\n"
              "Profile Name 2=t.ini\r\nGenerate File Folder 2=G2\r\n"
              "Toolchain Name 3=Tessel Standard\r\nToolchain Version 3=1.0\r\nProfile Folder 3=P3\r\n"
              "Profile Name 3=u.ini\r\nGenerate File Folder 3=G3\r\n");
    CString folder = platform::ToWindowsPath(dir).c_str();
    // Both folders missing: the base comes from the installation path, cut before "tools".
    EXPECT_EQ(ReadToolchainList("Tessel Standard", "1.0", "C:\\Corvane\\Tools\\Bin", folder), 0);
    // The installation path is lowercased for the search, so C:\Corvane\Tools\Bin gives the base
    // c:\corvane\, and the fixed System part and the row's P2 are appended in their own case.
    EXPECT_EQ(GetProfilePath(), "c:\\corvane\\System\\Pg\\Taldrek\\Vorta\\P2\\t.ini");
    EXPECT_EQ(GetGenerateFileFolder(), "c:\\corvane\\System\\Pg\\Taldrek\\Vorta\\G2\\");
    // This path does not contain "tools", so there is no base to cut out and the result stays
    // relative.
    EXPECT_EQ(ReadToolchainList("Tessel Standard", "1.0", "D:\\elsewhere", folder), 0);
    EXPECT_EQ(GetProfileFolder(), "System\\Pg\\Taldrek\\Vorta\\P2\\");

    // Writing a file into each of P2 and G2 makes the folders exist, which is what the row needs
    // to resolve beside PG.ini instead of through the fallback.
    platform::testing::WriteFile(dir + "/P2/t.ini", "");
    platform::testing::WriteFile(dir + "/G2/x.c", "");
    EXPECT_EQ(ReadToolchainList("Tessel Standard", "1.0", "", folder), 0);
    EXPECT_EQ(GetProfilePath(), folder + "\\P2\\t.ini");

    // The rewritten file has no toolchain rows left, so the same request that succeeded above
    // returns 1.
    WriteFile(dir + "/PG.ini", "[PGT Version]\r\nVersion=1.00\r\n");
    EXPECT_EQ(ReadToolchainList("Tessel Standard", "1.0", "", folder), 1);
}

TEST_F(GeneratorProfiles, ToolchainProfileLookupsOnTheInstalledData) {
    ASSERT_EQ(ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", installed), 0);
    Context().SetGeneratorFolder(installed);
    EXPECT_EQ(Profile().GetPgIniPath(), installed + "\\PG.ini");
    Profile().SetToolchainProfilePath(GetProfilePath());
    // The series folder KX-3 is replaced by its mapped name KX3, the file name is left alone, and
    // the result becomes the profile's own path.
    EXPECT_TRUE(Profile().ExpandSeriesFolder(installed + "\\Taldrek\\Kalyx\\Profile\\KX-3\\KX3A.pgd"));
    EXPECT_EQ(Profile().GetProfilePath(), installed + "\\Taldrek\\Kalyx\\Profile\\KX3\\KX3A.pgd");

    CStringArray phases;
    Profile().GetBuildPhaseOrder("Library", phases);
    ASSERT_EQ(phases.GetSize(), 3);
    // A phase entry carries its name and a flag separated by a bar; its place in the array is the
    // build order.
    EXPECT_EQ(phases[2], "Librarian|1");
    EXPECT_EQ(Profile().GetPhaseOptions("App Options", MakePhaseOptionKey("Release", 3)),
              "[S|OPTIMIZE|1] [B|DEBUG|0] [S|CPU|KX3A]");
    EXPECT_EQ(Profile().GetPhaseOptions("App Options", "Deb Compiler RTOS"),
              "[S|OPTIMIZE|0] [B|DEBUG|1] [S|DEFINE|__RTOS__] [S|CPU|KX3A] [S|DEFINE|__KX3A_RTOS__]");
    EXPECT_EQ(Profile().GetPhaseOptions("App Options", "Deb Librarian"), "");
    EXPECT_EQ(Profile().GetExtensionList(),
              "C source file|c\nC++ source file|cpp\nAssembly source file|src\nHeader file|h");
    CString module;
    EXPECT_TRUE(Profile().GetDebuggerDownloadModule(module));
    EXPECT_EQ(module, "$(CONFIGDIR)\\$(PROJECTNAME).abs");
    // Compares just the first six characters, so the rest of the dialog text may change without
    // breaking this test.
    EXPECT_EQ(Profile().GetDialogSetting().Left(6), "[B|IO|");
    CStringList linkage;
    Profile().GetLinkageFileOrder(linkage);
    EXPECT_EQ(linkage.GetCount(), 2);
    CString lines;
    EXPECT_TRUE(Profile().ReadNumberedSections(GetProfilePath(), lines));
    // One line for each number, with the fields separated by tabs and a closing newline.
    EXPECT_EQ(lines, "Weave\tweave.exe\t[V|VERSION|1.0]\tPeripheral driver source files\n");
}

// A C source start-up project of the 8/16-bit family, read from the installed profiles: the
// start-up page's defaults, its define items, the section order and vector address of the chosen
// debugger, and the phase defaults of the project kind's options section.
TEST_F(GeneratorProfiles, CStartupRoadOnTheInstalledData) {
    ASSERT_EQ(ReadToolchainList("Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "", installed), 0);
    Context().SetGeneratorFolder(installed);
    Profile().SetToolchainProfilePath(GetProfilePath());
    Profile().ExpandSeriesFolder(installed + "\\Taldrek\\Vorta\\Profile\\V1\\V1-20A.pgd");
    CProjectSettings& settings = *Context().m_projectSettings;
    settings.m_projectKind = ProjectCStartupApplication;
    CStartupOptionMap& startup = settings.m_startup;
    // The defaults are parsed from the profile's dialog setting, so the toolchain and CPU paths
    // must be set before this call.
    startup.LoadDefaults(ToolchainVorta, Profile().GetDialogSetting());
    EXPECT_EQ(startup.GetUserStackSize(), "0x200");
    startup.m_debuggerKind = 2;
    // The user stack size read above returns here as __STACKSIZE__=0x200. The vector address
    // defined for the compiler, 0xFFFE00, is not the one in the vector address item below,
    // 0xFFFD00.
    EXPECT_EQ(startup.GetCStartupItems(ToolchainVorta),
              "[S|DEFINE|__STANDARD_IO__] [S|DEFINE|__STACKSIZE__=0x200] [S|DEFINE|__ISTACKSIZE__=0x100] "
              "[S|DEFINE|__UART0__] [S|DEFINE|VECTOR_ADR=0xFFFE00] [S|DEFINE|__VOSTRA__] "
              "[S|DEFINE|__WORK_RAM__=0x200]");
    EXPECT_EQ(startup.GetSectionOrderItem(), "[S|SECTION_ORDER|\"P=400,C,D,FIRM=FE0000,B=FF8000,S\"]");
    EXPECT_EQ(startup.GetVectorAddressItem(), "[S|VECTORADDRESSINT|0xFFFD00]");
    EXPECT_EQ(Profile().GetPhaseOptions(GetOptionsSectionName(ProjectCStartupApplication),
                                        MakePhaseOptionKey("Debug", PhaseCompiler)),
              "[S|OPTIMIZE|0] [B|DEBUG|1] [S|CPU|VortaV1A:24]");
    // Every project kind's options section is there.
    for (int kind = ProjectApplication; kind <= ProjectEnhancedApplication; ++kind) {
        // Assembly projects are asked for their assembler options, the other kinds for their
        // compiler options.
        const char* key = kind == ProjectAssemblyApplication ? "Rel Assembler" : "Rel Compiler";
        EXPECT_NE(Profile().GetPhaseOptions(GetOptionsSectionName(kind), key), "") << kind;
    }
}

TEST_F(GeneratorProfiles, CpuSeriesScanOfTheInstalledFolders) {
    ASSERT_EQ(ReadToolchainList("Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", installed), 0);
    Context().SetGeneratorFolder(installed);
    Context().m_projectSettings->m_selectedToolchain[1] = "Taldrek Kalyx RISC engine Standard Toolchain";
    CCpuSeriesScanner scanner;
    CStringArray types;
    EXPECT_TRUE(scanner.ScanCpuSeriesFolders(types));
    // The types array runs parallel to GetSeriesFolders: index 5 is KX3 in one and the KX3 types
    // in the other. A series without types keeps an empty entry, as index 0 does, so the indexes
    // stay aligned.
    ASSERT_EQ(types.GetSize(), 12);
    EXPECT_EQ(scanner.GetSeriesFolders()[5], "KX3");
    EXPECT_EQ(types[5], "KX3A\nKX3F\nOther");
    EXPECT_EQ(types[8], "KX4A\nOther");
    EXPECT_EQ(types[0], "");

    ASSERT_EQ(ReadToolchainList("Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "", installed), 0);
    // Changing family takes the toolchain selection, the chosen name and the family kind together;
    // the scanner itself is reused.
    Context().m_projectSettings->m_selectedToolchain[1] = "Taldrek VortaS,Vorta/300 Standard Toolchain";
    Context().m_projectSettings->m_familyKind = 1;
    types.RemoveAll();
    EXPECT_TRUE(scanner.ScanCpuSeriesFolders(types));
    ASSERT_EQ(types.GetSize(), 8);
    EXPECT_EQ(types[0], "V1-20\nV1-30\nOther");
    EXPECT_EQ(types[3], "V2-10\nOther");
}

TEST_F(GeneratorProfiles, ProfileValueRules) {
    std::string dir = platform::testing::MakeTempDir("prof");
    WriteFile(dir + "/opts.txt", "[A|B|1]\r\n[C|D|2]\r\n");
    WriteFile(dir + "/p.ini",
              "[S]\r\nf=False\r\nlower=false\r\nfile=\"\"opts.txt\"\"\r\nmissing=\"\"none.txt\"\"\r\n"
              "[Build Phase Order]\r\nnobar=[Phases]\r\n[Phases]\r\n1=Compiler\r\n"
              "[Generate Source Files]\r\n1=a\r\n2=d\r\n[Source File Option]\r\n1=b\r\n"
              "[Source File Description]\r\n1=c\r\n");
    CString file = platform::ToWindowsPath(dir + "/p.ini").c_str();
    CString value;
    // False with a capital F counts as no value, just like an absent key, whereas lowercase false
    // is an ordinary string.
    EXPECT_FALSE(ReadToolchainProfile(file, "S", "f", value));
    EXPECT_TRUE(ReadToolchainProfile(file, "S", "lower", value));
    EXPECT_EQ(value, "false");
    EXPECT_FALSE(ReadToolchainProfile(file, "S", "absent", value));
    // A value in doubled quotes names a file beside the profile; its text replaces the value, with
    // the line breaks removed.
    EXPECT_TRUE(ReadToolchainProfile(file, "S", "file", value));
    EXPECT_EQ(value, "[A|B|1][C|D|2]");
    // When the named file does not exist the read still succeeds, and the name comes back in a
    // single pair of quotes.
    EXPECT_TRUE(ReadToolchainProfile(file, "S", "missing", value));
    EXPECT_EQ(value, "\"none.txt\"");

    Profile().SetToolchainProfilePath(file);
    CStringArray phases;
    // The value has no bar before [Phases], so no phase is returned although that section lists
    // one.
    Profile().GetBuildPhaseOrder("nobar", phases);
    EXPECT_EQ(phases.GetSize(), 0);
    CString lines;
    Profile().ReadNumberedSections(file, lines);
    // Entries of the three sections are joined by number. Number 2 exists in the first section
    // alone, so its other two fields become single blanks.
    EXPECT_EQ(lines, "a\tb\tc\nd\t \t \n");

    WriteFile(dir + "/PG.ini", "[Series Folder]\r\n; comment\r\nAB=X\r\nCD=Y\r\n");
    Profile().SetPgIniPath(platform::ToWindowsPath(dir + "/PG.ini").c_str());
    CString path = "C:\\CD\\AB\\f.pgd";
    EXPECT_TRUE(Profile().ApplySeriesFolderMacros(path));
    // Just one mapping is applied, the first in PG.ini order that matches: AB becomes X, and CD
    // stays even though it comes earlier in the path.
    EXPECT_EQ(path, "C:\\CD\\X\\f.pgd");
    CString name = "CD";
    EXPECT_TRUE(Profile().LookupSeriesFolder(name));
    EXPECT_EQ(name, "Y");
    name = "EF";
    // An unknown series returns false and leaves the caller's string as it was.
    EXPECT_FALSE(Profile().LookupSeriesFolder(name));
    EXPECT_EQ(name, "EF");
}

} // namespace
