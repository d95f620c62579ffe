// Loads the built Scaffex.dll as the IDE does and calls its entry points by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "generator/engine/ExportBuffer.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

using TextFn = int (*)(char*, int*);
using IntPairFn = int (*)(int*, int*);
using IntFn = int (*)(int*);
using VoidFn = int (*)();
using FirstTextFn = int (*)(const char*, char*, int*);
using TwoTextFn = int (*)(const char*, const char*, char*, int*);
using FreeFn = void (*)(void*);
struct ToolchainRecord;
struct TargetRecord;
struct SourceGeneratorRecord;
using RunGeneratorFn = int (*)(int, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, HWND, ToolchainRecord**, TargetRecord**,
                               SourceGeneratorRecord**, int*);

class ScaffexDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/Scaffex.dll");
        module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << path << ": " << platform::LastLoadError();
    }
    static void TearDownTestSuite() {
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    template <class F> static F Get(const char* name) {
        FARPROC p = GetProcAddress(module, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
    static HMODULE module;
};
HMODULE ScaffexDll::module = nullptr;

TEST_F(ScaffexDll, ExportsEveryEntryPoint) {
    const char* names[] = {
        "GetDLLInterfaceVersion",
        "GetDLLProductVersion",
        "GetDLLOrdinalVersion",
        "GetDLLType",
        "GetSupportedProjectTypes",
        "GetIcon",
        "GetProjectTypeInformation",
        "GetGenerationMethod",
        "GetSupportedTargets",
        "RunGenerator",
        "Generate",
        "ResetGenerator",
        "GetPhases",
        "GetConfigurations",
        "GetDefaultOptions",
        "GetFiles",
        "GetFileOptions",
        "GetExcludedFiles",
        "GetFileExtensions",
        "GetFileMappings",
        "GetApplicationForFileGroup",
        "GetTag",
        "GetLinkageFileOrder",
        "GetCpuInformation",
        "GetSetupFile",
        "GetDebuggerTarget",
        "GetDebuggerTargetOptions",
        "GetDebuggerDownloadModule",
        "GetExtDebuggerType",
        "GetExtDebuggerLocation",
        "GetExtDebuggerSessionProfileFileName",
        "GetExtDebuggerCommandLineOptions",
        "GetExtDebuggerDownloadModule",
        "GetSessions",
        "RunSessionGenerator",
        "GetInitialSession",
        "ResetSessionGenerator",
        "RunReGenerator",
        "GetReDefaultOptions",
        "GetReAddFiles",
        "GetReRemoveFiles",
        "GetReOptionsAndExclusions",
        "ReGenerate",
        "ResetReGenerator",
        "GetReDebuggerTarget",
        "GetReDebuggerTargetOptions",
        "GetReDebuggerDownloadModule",
        "GetReMemoryMapping",
        "GetMemoryMapping",
        "GetFlashOptions",
        "GetFileToFlash",
        "GetOnDemandComponentsToLoad",
        "GetOnDemandComponentOptionsApplication",
        "GetOnDemandComponentOptionsProject",
        "GetOnDemandComponentOptionsProjectConfig",
        "GetOnDemandComponentOptionsProjectConfigSession",
        "GetOnDemandComponentOptionsProjectSession",
        "FreeSimpleType",
    };
    static_assert(sizeof names / sizeof names[0] == 58);
    for (const char* name : names)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

TEST_F(ScaffexDll, Identification) {
    int major = -1, minor = -1;
    EXPECT_EQ(Get<IntPairFn>("GetDLLInterfaceVersion")(&major, &minor), 0);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(Get<IntPairFn>("GetDLLInterfaceVersion")(nullptr, &minor), 1);

    int ordinal = 0;
    EXPECT_EQ(Get<IntFn>("GetDLLOrdinalVersion")(&ordinal), 0);
    EXPECT_EQ(ordinal, 40);
    EXPECT_EQ(Get<IntFn>("GetDLLOrdinalVersion")(nullptr), 1);

    char buf[64];
    auto product = Get<TextFn>("GetDLLProductVersion");
    int size = 4;
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(product(buf, &size), 1); // too small
    EXPECT_EQ(size, 5);
    EXPECT_EQ(buf[0], 'x');
    size = 5; // exact
    EXPECT_EQ(product(buf, &size), 0);
    EXPECT_EQ(std::memcmp(buf, "4.13\0", 5), 0);
    size = 64; // larger
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(product(buf, &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_STREQ(buf, "4.13");
    EXPECT_EQ(product(nullptr, &size), 1);

    auto type = Get<TextFn>("GetDLLType");
    size = 17;
    EXPECT_EQ(type(buf, &size), 1);
    EXPECT_EQ(size, 18);
    size = 18;
    EXPECT_EQ(type(buf, &size), 0);
    EXPECT_STREQ(buf, "Project Generator");
}

TEST_F(ScaffexDll, FixedAnswersThroughTheBufferForms) {
    char buf[16];
    int size = 0;
    auto flash = Get<FirstTextFn>("GetFlashOptions");
    for (const char* name : {"GetFlashOptions", "GetFileToFlash"}) {
        auto fn = Get<FirstTextFn>(name);
        size = 2;
        EXPECT_EQ(fn(nullptr, buf, &size), 1) << name;
        size = 1;
        EXPECT_EQ(fn("x", buf, &size), 1) << name;
        EXPECT_EQ(size, 2);
        std::memset(buf, 'x', sizeof buf);
        size = 2;
        EXPECT_EQ(fn("x", buf, &size), 0) << name;
        EXPECT_EQ(std::memcmp(buf, "\0\0", 2), 0); // an empty NUL-separated list
        size = 16;
        EXPECT_EQ(fn("x", buf, &size), 0);
        EXPECT_EQ(size, 2);
    }
    (void)flash;

    auto mapping = Get<TwoTextFn>("GetMemoryMapping");
    size = 0;
    EXPECT_EQ(mapping("a", "b", buf, &size), 1);
    EXPECT_EQ(size, 1);
    size = 1;
    buf[0] = 'x';
    EXPECT_EQ(mapping("a", "b", buf, &size), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(mapping(nullptr, "b", buf, &size), 1);

    auto options = Get<TextFn>("GetExtDebuggerCommandLineOptions");
    size = 0;
    EXPECT_EQ(options(buf, &size), 1);
    EXPECT_EQ(size, 1);
    size = 8;
    EXPECT_EQ(options(buf, &size), 0);
    EXPECT_EQ(size, 1);

    auto cpu = Get<TextFn>("GetCpuInformation");
    size = 4;
    EXPECT_EQ(cpu(buf, &size), 0); // no context: the empty text
    EXPECT_EQ(size, 1);

    for (const char* name : {"GetReAddFiles"}) {
        auto fn = Get<TextFn>(name);
        size = 1;
        EXPECT_EQ(fn(buf, &size), 1);
        EXPECT_EQ(size, 2);
        size = 10;
        EXPECT_EQ(fn(buf, &size), 0);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(std::memcmp(buf, "\0\0", 2), 0);
    }

    auto removed = Get<FirstTextFn>("GetReRemoveFiles");
    size = 1;
    EXPECT_EQ(removed("x", buf, &size), 1);
    EXPECT_EQ(size, 2);
    size = 2;
    EXPECT_EQ(removed("x", buf, &size), 0);
    EXPECT_EQ(std::memcmp(buf, "\0\0", 2), 0);

    char method[128];
    EXPECT_EQ(reinterpret_cast<int (*)(char*)>(GetProcAddress(module, "GetGenerationMethod"))(method), 0);
    EXPECT_STREQ(method, "Standard");

    EXPECT_EQ(Get<VoidFn>("GetReOptionsAndExclusions")(), -1);
    EXPECT_EQ(Get<VoidFn>("GetExtDebuggerSessionProfileFileName")(), 1);
    for (const char* name :
         {"GetOnDemandComponentsToLoad", "GetOnDemandComponentOptionsApplication",
          "GetOnDemandComponentOptionsProject", "GetOnDemandComponentOptionsProjectConfig",
          "GetOnDemandComponentOptionsProjectConfigSession", "GetOnDemandComponentOptionsProjectSession"})
        EXPECT_EQ(Get<VoidFn>(name)(), 0) << name;
    EXPECT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    EXPECT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    Get<FreeFn>("FreeSimpleType")(nullptr);
}

// A run first loads the resource library beside the help file, then asks the common-controls
// library beside Scaffex.dll for its version (the one beside this test program would fail: no
// version is asked of it here).
TEST_F(ScaffexDll, RunGeneratorLoadsItsLibrariesFirst) {
    ASSERT_EQ(std::getenv("SX_TEST_COMCTL_VERSION"), nullptr);
    platform::ScriptedUiDriver ui;
    auto run = Get<RunGeneratorFn>("RunGenerator");
    std::string noUi = platform::ToWindowsPath(platform::testing::MakeTempDir("noui")) + "\\PG.hlp";
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string withUi = program;
    withUi = withUi.substr(0, withUi.rfind('\\')) + "\\sx_fake_ui";
    int position = 7;
    auto start = [&](const std::string& help, const char* family) {
        return run(0, family, "PGC", "Application", "demo", "Z:\\tmp\\demo", "Z:\\gen", help.c_str(), nullptr,
                   nullptr, nullptr, nullptr, &position);
    };

    EXPECT_EQ(start(noUi, "TALDREK"), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Can not load resource dll");
    EXPECT_EQ(ui.Boxes()[0].buttons, static_cast<UINT>(MB_OK));

    // Past the common-controls check without a word; an unknown family then ends the run quietly.
    EXPECT_EQ(start(withUi + "\\PG.hlp", "NO SUCH FAMILY"), 1);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(position, 7);
}

TEST(ExportBuffer, FormsAToD) {
    char buf[16];
    int size = 0;
    // A: reports the needed size; copies with line feeds turned into NULs.
    EXPECT_EQ(sx::DeliverFormA("a\nb\n", buf, &size), 1);
    EXPECT_EQ(size, 5);
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(sx::DeliverFormA("a\nb\n", buf, &size), 0);
    EXPECT_EQ(std::memcmp(buf, "a\0b\0\0", 5), 0);
    EXPECT_EQ(buf[5], 'x');

    // B: truncating, tabs optionally to NULs.
    size = 1;
    buf[0] = 'x';
    EXPECT_EQ(sx::DeliverFormB("", buf, &size, true), 1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(size, 0);
    size = 3;
    buf[0] = 'x';
    EXPECT_EQ(sx::DeliverFormB("abc", buf, &size, true), 1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(size, 4);
    size = 0;
    EXPECT_EQ(sx::DeliverFormB("abc", buf, &size, true), 1);
    size = 8;
    EXPECT_EQ(sx::DeliverFormB("a\tb", buf, &size, true), 0);
    EXPECT_EQ(std::memcmp(buf, "a\0b\0", 4), 0);
    size = 8;
    EXPECT_EQ(sx::DeliverFormB("a\tb", buf, &size, false), 0);
    EXPECT_STREQ(buf, "a\tb");

    // C: unchanged copy; too small reports the size only.
    size = 2;
    EXPECT_EQ(sx::DeliverFormC("a\nb", buf, &size), 1);
    EXPECT_EQ(size, 4);
    size = 4;
    EXPECT_EQ(sx::DeliverFormC("a\nb", buf, &size), 0);
    EXPECT_STREQ(buf, "a\nb");

    // A file group without an application: an empty string, needed size 1, whatever the capacity.
    for (int capacity : {-1, 0, 1, 16}) {
        size = capacity;
        buf[0] = 'x';
        EXPECT_EQ(sx::DeliverNoApplication(buf, &size), capacity > 0 ? 0 : 1) << capacity;
        EXPECT_EQ(size, 1);
        EXPECT_EQ(buf[0], capacity > 0 ? '\0' : 'x');
    }

    // D: as A without the conversion.
    size = 3;
    EXPECT_EQ(sx::DeliverFormD("a\nb", buf, &size), 1);
    EXPECT_EQ(size, 4);
    size = 10;
    EXPECT_EQ(sx::DeliverFormD("a\nb", buf, &size), 0);
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(buf, "a\nb");
}

} // namespace
