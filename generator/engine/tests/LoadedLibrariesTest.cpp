// The libraries the generator loads: the handshake of every plug-in, the make-rule parsers, the
// option parsers and the extension library over a registry the test prepares.
#include <gtest/gtest.h>

#include <cstring>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/OptionParserLibrary.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace {

std::string Plugins(const std::string& folder) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string path = program;
    return path.substr(0, path.rfind('\\')) + "\\sx_plugins\\" + folder;
}

TEST(LoadedLibraries, HandshakeAcceptsOnlyTheWantedMajorAndType) {
    struct Case {
        const char* folder;
        bool loads;
        int major;
    } cases[] = {
        {"v25", true, 2},    // 2.5 counts as major 2
        {"v30", false, 0},   // major 3 is refused
        {"v1", true, 1},     // a type text first reported above 260 bytes is read on the second call
        {"case", false, 0},  // the type differs in case only
        {"fails", false, 0}, // GetDLLType fails twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        int major = -1;
        HMODULE module = LoadPluginLibrary((Plugins(c.folder) + "\\Ruleloom.dll").c_str(), {1, 2}, "Makefile Parser",
                                           &major);
        EXPECT_EQ(module != nullptr, c.loads);
        if (module) {
            EXPECT_EQ(major, c.major);
            FreeLibrary(module);
        }
    }
}

TEST(LoadedLibraries, MakefileParsersSplitTheirAnswers) {
    CMakefileParserLibrary v1;
    ASSERT_TRUE(v1.Load(Plugins("v1").c_str()));
    CStringArray files;
    EXPECT_TRUE(v1.ParseMakefile("Taldrek Kalyx RISC engine Standard Toolchain", "Z:\\m\\makefile", files));
    ASSERT_EQ(files.GetSize(), 3);
    EXPECT_EQ(files[0], "a.c");
    EXPECT_EQ(files[1], "b.src");
    EXPECT_EQ(files[2], "c.c");

    // Interface 2 answers lines without "|": the files, and false.
    CMakefileParserLibrary v2;
    ASSERT_TRUE(v2.Load(Plugins("v25").c_str()));
    files.RemoveAll();
    EXPECT_FALSE(v2.ParseMakefile("Taldrek Kalyx RISC engine Standard Toolchain", "Z:\\m\\makefile", files));
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[1], "two.c");

    // The 8-bit family's parser is chosen by the folder, whatever its case.
    CMakefileParserLibrary nimbra;
    std::string upper = Plugins("PG\\CORVANE\\NIMBRA");
    EXPECT_TRUE(nimbra.Load(upper.c_str()));
    files.RemoveAll();
    nimbra.ParseMakefile("Nimbra Family Standard Toolchain", "Z:\\m\\makefile", files);
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[0], "x.a74");

    CMakefileParserLibrary missing;
    EXPECT_FALSE(missing.Load(Plugins("v30").c_str()));
}

TEST(LoadedLibraries, OptionParserFirstOfTheFolderConvertsTheLines) {
    COptionParserLibrary parser;
    EXPECT_TRUE(parser.Load(Plugins("tc").c_str()));
    EXPECT_TRUE(parser.IsLoaded());
    CStringArray files;
    files.Add("Main.C");
    files.Add("app.abs");
    files.Add("blank.c");
    CMapStringToString lines;
    lines.SetAt("Main.C", "kxcc -cpu=kx3 @opts");
    lines.SetAt("app.abs", "kxlnk -form=abs");
    lines.SetAt("blank.c", "   ");
    CStringArray macros;
    parser.ConvertImportedOptions("Taldrek Kalyx RISC engine Standard Toolchain", files, lines, macros);
    CString text;
    // A compiler option is kept per file, found again in any case of the name.
    EXPECT_TRUE(parser.GetFileOption(3, "main.c", text));
    EXPECT_EQ(text, "Compiler: -cpu=kx3 @opts");
    // A linker option is kept under the phase name alone.
    EXPECT_FALSE(parser.GetFileOption(5, "app.abs", text));
    EXPECT_TRUE(parser.GetFileOption(5, nullptr, text));
    EXPECT_EQ(text, "Linker: -form=abs");
    // A blank line names no tool: kind -1 with an empty text.
    EXPECT_TRUE(parser.GetFileOption(-1, "blank.c", text));
    EXPECT_EQ(text, "");
}

class AddonRegistry : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetRegistry(); }
    void TearDown() override { platform::ResetRegistry(); }

    static HKEY Create(const std::string& path) {
        HKEY key = nullptr;
        std::string full = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\" + path;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    static void SetType(const std::string& path, BYTE type) {
        HKEY key = Create(path);
        RegSetValueExA(key, "Type", 0, REG_BINARY, &type, 1);
        RegCloseKey(key);
    }
    static void SetText(const std::string& path, const char* name, const char* value) {
        HKEY key = Create(path);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(key);
    }
    static std::string GeneratorFolder() {
        return platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    }
};

TEST_F(AddonRegistry, ListsReachTheContextThroughTheInstalledLibrary) {
    SetType("OSK", 1);
    SetText("OSK\\TARGET", "Tessel Family", "");
    SetType("OSK\\2.1\\files", 7);
    SetText("OSK\\2.1\\files\\FILE", "Startup", "start.c");
    SetText("OSK\\2.1\\files\\FILE", "DefaultCFG", "os.cfg");
    SetType("Probe", 2);
    SetText("Probe\\TARGET", "Tessel Family", "");
    SetType("Probe\\3.0\\tool", 4);
    SetText("Probe\\3.0\\tool", "Path", "Z:\\probe\\probe.exe");

    CAddonLibrary addon;
    ASSERT_TRUE(addon.LoadRtosAndDebuggers(GeneratorFolder().c_str(), "Corvane Tessel Standard Toolchain"));
    EXPECT_EQ(addon.m_interfaceVersion, "1.0");
    EXPECT_EQ(addon.m_productVersion, "1.0");
    ASSERT_EQ(addon.m_rtosNames.GetSize(), 2);
    EXPECT_EQ(addon.m_rtosNames[0], "none");
    EXPECT_EQ(addon.m_rtosNames[1], "Tessel Family OSK 2.1");
    EXPECT_EQ(addon.GetRtosFileTypes("Tessel Family OSK 2.1", "default c linkege"), "start.c");
    EXPECT_EQ(addon.GetRtosFileTypes("Tessel Family OSK 2.1", "Configuration file"), "os.cfg");
    EXPECT_EQ(addon.GetDebuggerName(1), "Tessel Family Probe 3.0");
    EXPECT_EQ(addon.GetDebuggerLocation(1), "Z:\\probe\\probe.exe");
    EXPECT_EQ(addon.GetDebuggerLocation(0), "");

    // A toolchain of another family lists nothing: only "none" stays.
    ASSERT_TRUE(addon.LoadRtosAndDebuggers(GeneratorFolder().c_str(), "Taldrek Kalyx RISC engine Standard Toolchain"));
    EXPECT_EQ(addon.m_rtosNames.GetSize(), 1);
    EXPECT_EQ(addon.m_debuggerNames.GetSize(), 1);

    EXPECT_FALSE(addon.CheckOrviGenerator(GeneratorFolder().c_str(), "9.2.0.0"));
    SetText("Kalyx_OrviGen_Expansion\\9.2.0.0\\Tsetup", "InstallType", "Full");
    EXPECT_TRUE(addon.CheckOrviGenerator(GeneratorFolder().c_str(), "9.2.0.0"));

    CAddonLibrary missing;
    EXPECT_FALSE(missing.LoadRtosAndDebuggers("Z:\\nowhere", "Corvane Tessel Standard Toolchain"));
}

// An extension library of another interface version is still used; only the version text stays
// empty. Empty lists leave the single "none".
TEST(LoadedLibraries, AddonOfAnotherInterfaceVersion) {
    CAddonLibrary addon;
    ASSERT_TRUE(addon.LoadRtosAndDebuggers(Plugins("addon2").c_str(), "Corvane Tessel Standard Toolchain"));
    EXPECT_EQ(addon.m_interfaceVersion, "");
    EXPECT_EQ(addon.m_productVersion, "1.0");
    ASSERT_EQ(addon.m_rtosNames.GetSize(), 1);
    EXPECT_EQ(addon.m_rtosNames[0], "none");
    EXPECT_EQ(addon.m_debuggerLocations.GetSize(), 1);
}

// One that cannot tell its product version, even in the room it asked for, is not used.
TEST(LoadedLibraries, AddonWithoutAProductVersionIsNotUsed) {
    CAddonLibrary addon;
    EXPECT_FALSE(addon.LoadRtosAndDebuggers(Plugins("addon_noversion").c_str(), "Corvane Tessel Standard Toolchain"));
    EXPECT_EQ(addon.m_productVersion, "");
}

TEST(LoadedLibraries, MissingRegmeshEntriesAreReported) {
    platform::ScriptedUiDriver ui;
    CRegmeshCaller caller;
    CString result;
    EXPECT_FALSE(caller.Edit("t", "s", "c", nullptr, "d", nullptr, result));
    EXPECT_FALSE(caller.FreeOption(nullptr));
    CRegmeshLibrary library;
    EXPECT_TRUE(library.Generate("t", "s", "c", "d", nullptr));
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].text, "Can't get the address of Edit\n");
    EXPECT_EQ(ui.Boxes()[2].text, "Can't get the address of Generate\n");
}

} // namespace
