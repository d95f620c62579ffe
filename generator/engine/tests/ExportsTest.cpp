// Loads the built Scaffex.dll as the IDE does and calls its entry points by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "generator/engine/ExportBuffer.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

// The records the exports hand back, as the IDE declares them.
struct ToolchainRecord;
// Left incomplete on purpose of use: the tests pass pointers to these records and never look
// inside them.
struct TargetRecord;
struct SourceGeneratorRecord;

namespace {

using TextFn = int (*)(char*, int*);
using IntPairFn = int (*)(int*, int*);
using IntFn = int (*)(int*);
using VoidFn = int (*)();
using FirstTextFn = int (*)(const char*, char*, int*);
using TwoTextFn = int (*)(const char*, const char*, char*, int*);
using FreeFn = void (*)(void*);
using RunGeneratorFn = int (*)(int, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, HWND, ToolchainRecord**, TargetRecord**,
                               SourceGeneratorRecord**, int*);

// Loads the library once for the whole suite. State inside it, above all the context of the last
// generation run, therefore carries over from one test to the next, and a test that needs a clean
// start has to call ResetGenerator itself.
class ScaffexDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/Scaffex.dll");
        module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << path << ": " << platform::LastLoadError();
    }
    static void TearDownTestSuite() {
        // The handle is null when loading failed, and the teardown still runs then.
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    // Looks the export up by its undecorated name. The cast is unchecked, so F must match the
    // export's real signature; a wrong alias would compile and then fail at the call.
    template <class F> static F Get(const char* name) {
        FARPROC p = GetProcAddress(module, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
    static HMODULE module;
};
// One handle shared by the suite's tests, set by SetUpTestSuite and null outside the suite's run.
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
    // Fixes the size of the list, so a name dropped or added by accident stops the build. A new
    // export needs both its name and this number changed.
    static_assert(sizeof names / sizeof names[0] == 58);
    // Uses GetProcAddress directly, because only the presence of the names is checked and no
    // signature is needed.
    for (const char* name : names)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

TEST_F(ScaffexDll, IdentificationNumbers) {
    // Starting at -1 makes sure that the 0 of the minor number was really written by the call.
    int major = -1, minor = -1;
    EXPECT_EQ(Get<IntPairFn>("GetDLLInterfaceVersion")(&major, &minor), 0);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 0);
    // Either pointer being null is enough for a refusal with 1, even when the other one is valid.
    EXPECT_EQ(Get<IntPairFn>("GetDLLInterfaceVersion")(nullptr, &minor), 1);
    EXPECT_EQ(Get<IntPairFn>("GetDLLInterfaceVersion")(&major, nullptr), 1);

    int ordinal = 0;
    EXPECT_EQ(Get<IntFn>("GetDLLOrdinalVersion")(&ordinal), 0);
    EXPECT_EQ(ordinal, 40);
    EXPECT_EQ(Get<IntFn>("GetDLLOrdinalVersion")(nullptr), 1);
}

// Every text answer that needs no generation run, through a buffer one byte too small, of exactly
// the needed size and larger: too small reports the size and leaves the buffer alone; the others
// copy the answer (lists as NUL-separated strings) and nothing beyond it.
TEST_F(ScaffexDll, TextAnswersThroughTheBufferForms) {
    using Call = std::function<int(char*, int*)>;
    auto text = [](const char* name) -> Call {
        auto fn = Get<TextFn>(name);
        // The function pointer is captured by value, since the returned callable outlives this
        // local.
        return [fn](char* b, int* s) { return fn(b, s); };
    };
    auto firstText = [](const char* name) -> Call {
        auto fn = Get<FirstTextFn>(name);
        return [fn](char* b, int* s) { return fn("x", b, s); };
    };
    auto twoTexts = [](const char* name) -> Call {
        auto fn = Get<TwoTextFn>(name);
        return [fn](char* b, int* s) { return fn("a", "b", b, s); };
    };
    // Answers are built with an explicit length because a std::string made from a bare literal
    // would stop at the first NUL. "4.13" has length 5 with its terminator. An empty list is two
    // NULs, an empty text is one.
    struct Case {
        const char* name;
        Call call;
        std::string answer; // with its terminating NULs
    } cases[] = {
        {"GetDLLProductVersion", text("GetDLLProductVersion"), std::string("4.13\0", 5)},
        {"GetDLLType", text("GetDLLType"), std::string("Project Generator\0", 18)},
        {"GetFlashOptions", firstText("GetFlashOptions"), std::string("\0\0", 2)},
        {"GetFileToFlash", firstText("GetFileToFlash"), std::string("\0\0", 2)},
        {"GetReAddFiles", text("GetReAddFiles"), std::string("\0\0", 2)},
        {"GetReRemoveFiles", firstText("GetReRemoveFiles"), std::string("\0\0", 2)},
        {"GetMemoryMapping", twoTexts("GetMemoryMapping"), std::string("\0", 1)},
        {"GetExtDebuggerCommandLineOptions", text("GetExtDebuggerCommandLineOptions"), std::string("\0", 1)},
        {"GetCpuInformation", text("GetCpuInformation"), std::string("\0", 1)}, // no context: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int needed = static_cast<int>(c.answer.size());
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        // Worked through for "4.13": needed is 5, so the call is given 4, must return 1, set the
        // size to 5 and leave the buffer filled with x. For the one-byte answers this tries a
        // capacity of 0.
        int size = needed - 1;
        EXPECT_EQ(c.call(buf, &size), 1);
        EXPECT_EQ(size, needed);
        EXPECT_EQ(buf[0], 'x');
        // With the larger capacity the size must still come back as the needed one, not as the
        // capacity passed in.
        for (int capacity : {needed, needed + 8}) {
            std::memset(buf, 'x', sizeof buf);
            size = capacity;
            EXPECT_EQ(c.call(buf, &size), 0) << capacity;
            EXPECT_EQ(size, needed);
            EXPECT_EQ(std::string(buf, static_cast<size_t>(needed)), c.answer);
            // The byte just after the answer must still be the filler. The longest answer has 18
            // bytes, so this index stays well inside the 64-byte buffer.
            EXPECT_EQ(buf[needed], 'x');
        }
    }
}

TEST_F(ScaffexDll, NullArgumentsAndFixedResults) {
    char buf[16];
    int size = 16;
    for (const char* name : {"GetDLLProductVersion", "GetDLLType", "GetExtDebuggerCommandLineOptions"}) {
        EXPECT_EQ(Get<TextFn>(name)(nullptr, &size), 1) << name;
        EXPECT_EQ(Get<TextFn>(name)(buf, nullptr), 1) << name;
    }
    for (const char* name : {"GetFlashOptions", "GetFileToFlash"})
        EXPECT_EQ(Get<FirstTextFn>(name)(nullptr, buf, &size), 1) << name;
    EXPECT_EQ(Get<TwoTextFn>("GetMemoryMapping")(nullptr, "b", buf, &size), 1);
    EXPECT_EQ(Get<TwoTextFn>("GetMemoryMapping")("a", nullptr, buf, &size), 1);

    // This call has no size argument, so the caller has to provide enough room beforehand.
    char method[128];
    EXPECT_EQ(reinterpret_cast<int (*)(char*)>(GetProcAddress(module, "GetGenerationMethod"))(method), 0);
    EXPECT_STREQ(method, "Standard");

    // The next calls have fixed results that differ from the usual 0 for success: -1 for the
    // first, 1 for the second. The six component queries answer 0 without taking arguments.
    EXPECT_EQ(Get<VoidFn>("GetReOptionsAndExclusions")(), -1);
    EXPECT_EQ(Get<VoidFn>("GetExtDebuggerSessionProfileFileName")(), 1);
    for (const char* name :
         {"GetOnDemandComponentsToLoad", "GetOnDemandComponentOptionsApplication",
          "GetOnDemandComponentOptionsProject", "GetOnDemandComponentOptionsProjectConfig",
          "GetOnDemandComponentOptionsProjectConfigSession", "GetOnDemandComponentOptionsProjectSession"})
        EXPECT_EQ(Get<VoidFn>(name)(), 0) << name;
    // Resetting with no run behind it, twice, frees nothing and succeeds.
    EXPECT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    EXPECT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    EXPECT_EQ(Get<VoidFn>("ResetSessionGenerator")(), 0);
    // Null must be accepted. The next line hands over a block from malloc, which belongs to the
    // export after the call and must not be freed here.
    Get<FreeFn>("FreeSimpleType")(nullptr);
    Get<FreeFn>("FreeSimpleType")(std::malloc(8));
}

// The new-project dialog's questions refuse what they cannot answer with 1, leaving the caller's
// buffer and size as they were.
TEST_F(ScaffexDll, NewProjectDialogRefusals) {
    using TypesFn = int (*)(const char*, const char*, const char*, const char*, int*, int*, int, char*, int*);
    using InfoFn = int (*)(const char*, char*, int*);
    std::string generator = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    char buf[256];
    int on = 1, off = 0;
    const struct {
        const char* family;
        // The first pair has an unknown family with a valid label. The second has a known family
        // with a label of the Tessel group, so the label must also fit the family.
        const char* label;
    } unknown[] = {{"NO SUCH FAMILY", "Taldrek Kalyx Standard"}, {"KALYX RISC ENGINE", "Corvane Tessel Standard"}};
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.family);
        std::memset(buf, 'x', sizeof buf);
        // Set inside the loop so that each refusal is checked against the full buffer size.
        int size = sizeof buf;
        EXPECT_EQ(Get<TypesFn>("GetSupportedProjectTypes")("", c.family, c.label, generator.c_str(), &on, &off, 0,
                                                           buf, &size),
                  1);
        EXPECT_EQ(size, static_cast<int>(sizeof buf));
        EXPECT_EQ(buf[0], 'x');
    }
    // Without a type the guide's section would answer with its key names.
    int size = sizeof buf;
    EXPECT_EQ(Get<InfoFn>("GetProjectTypeInformation")(nullptr, buf, &size), 1);
    EXPECT_EQ(Get<InfoFn>("GetProjectTypeInformation")("Library", nullptr, &size), 1);
    EXPECT_EQ(Get<InfoFn>("GetProjectTypeInformation")("Library", buf, nullptr), 1);
}

// Without a generation run behind them the project queries answer 1 and write nothing.
TEST_F(ScaffexDll, ProjectQueriesWithoutAContextAnswerOne) {
    // Another test of the suite may have left a context in the shared library, so it is removed
    // first. The test means nothing if this fails, hence the ASSERT.
    ASSERT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    using ThreeTextFn = int (*)(const char*, const char*, const char*, char*, int*);
    using TargetFn = int (*)(const char*, TargetRecord**, int*, int*);
    using ReTargetFn = int (*)(const char*, TargetRecord**, int*);
    using TargetTextFn = int (*)(TargetRecord*, const char*, char*, int*);
    using ExcludedFn = int (*)(const char*, const char*, const char**, const char**);
    using PhasesFn = int (*)(ToolchainRecord*, void**);
    char buf[32];
    // 7 is an arbitrary mark that the loop restores before each query; a query that wrote to its
    // number would change it.
    int size = 0, number = 7;
    TargetRecord* none = nullptr;
    const char* files[] = {"a.c", nullptr};
    const char* excluded = nullptr;
    void* phases = nullptr;
    // Points at the text buffer just to be non-null, because the query must be refused for want of
    // a context and not for a missing record. No real record lies behind it.
    auto record = reinterpret_cast<TargetRecord*>(buf);
    // The lambdas capture by reference, so each one sees the buffer, size and number as the loop
    // has just reset them. Every query passes non-null arguments for what it writes, which leaves
    // the missing context as the reason for the 1.
    const std::pair<const char*, std::function<int()>> queries[] = {
        {"GetPhases", [&] { return Get<PhasesFn>("GetPhases")(nullptr, &phases); }},
        {"GetConfigurations", [&] { return Get<TextFn>("GetConfigurations")(buf, &size); }},
        {"GetDefaultOptions", [&] { return Get<ThreeTextFn>("GetDefaultOptions")("C", "Debug", "", buf, &size); }},
        {"GetFiles", [&] { return Get<TextFn>("GetFiles")(buf, &size); }},
        {"GetFileOptions", [&] { return Get<ThreeTextFn>("GetFileOptions")("a.c", "C", "Debug", buf, &size); }},
        {"GetExcludedFiles", [&] { return Get<ExcludedFn>("GetExcludedFiles")("C", "Debug", files, &excluded); }},
        {"GetFileExtensions", [&] { return Get<TextFn>("GetFileExtensions")(buf, &size); }},
        {"GetFileMappings", [&] { return Get<TextFn>("GetFileMappings")(buf, &size); }},
        {"GetApplicationForFileGroup", [&] { return Get<FirstTextFn>("GetApplicationForFileGroup")("C", buf, &size); }},
        {"GetLinkageFileOrder", [&] { return Get<FirstTextFn>("GetLinkageFileOrder")("Debug", buf, &size); }},
        {"GetDebuggerTarget", [&] { return Get<TargetFn>("GetDebuggerTarget")("Debug", &none, &number, &number); }},
        {"GetDebuggerTargetOptions", [&] { return Get<TargetTextFn>("GetDebuggerTargetOptions")(record, "", buf, &size); }},
        {"GetDebuggerDownloadModule", [&] { return Get<FirstTextFn>("GetDebuggerDownloadModule")("Debug", buf, &size); }},
        {"GetExtDebuggerType", [&] { return Get<IntFn>("GetExtDebuggerType")(&number); }},
        {"GetExtDebuggerLocation", [&] { return Get<TextFn>("GetExtDebuggerLocation")(buf, &size); }},
        {"GetExtDebuggerDownloadModule", [&] { return Get<TextFn>("GetExtDebuggerDownloadModule")(buf, &size); }},
        {"GetSessions", [&] { return Get<TextFn>("GetSessions")(buf, &size); }},
        {"GetInitialSession", [&] { return Get<TextFn>("GetInitialSession")(buf, &size); }},
        {"ReGenerate", [&] { return Get<VoidFn>("ReGenerate")(); }},
        {"GetReDebuggerTarget", [&] { return Get<ReTargetFn>("GetReDebuggerTarget")("Debug", &none, &number); }},
        {"GetReDebuggerTargetOptions", [&] { return Get<TwoTextFn>("GetReDebuggerTargetOptions")("Debug", "", buf, &size); }},
        {"GetReDebuggerDownloadModule", [&] { return Get<TwoTextFn>("GetReDebuggerDownloadModule")("Debug", "", buf, &size); }},
        {"GetReMemoryMapping", [&] { return Get<ThreeTextFn>("GetReMemoryMapping")("x", "Debug", "", buf, &size); }},
    };
    for (const auto& [name, query] : queries) {
        SCOPED_TRACE(name);
        std::memset(buf, 'x', sizeof buf);
        size = sizeof buf;
        number = 7;
        EXPECT_EQ(query(), 1);
        EXPECT_EQ(size, static_cast<int>(sizeof buf));
        EXPECT_EQ(number, 7);
        EXPECT_EQ(buf[0], 'x');
    }
}

// A run first loads the resource library beside the help file, then asks the common-controls
// library beside Scaffex.dll for its version (the one beside this test program would fail: no
// version is asked of it here).
TEST_F(ScaffexDll, RunGeneratorLoadsItsLibrariesFirst) {
    // With this variable set the version check could pass for another reason. The test that needs
    // it sets it and removes it again.
    ASSERT_EQ(std::getenv("SX_TEST_COMCTL_VERSION"), nullptr);
    platform::ScriptedUiDriver ui;
    auto run = Get<RunGeneratorFn>("RunGenerator");
    // The help file's folder is what the run uses to find the resource library. A fresh temporary
    // folder has none, so loading must fail; the help file itself is not created either.
    std::string noUi = platform::ToWindowsPath(platform::testing::MakeTempDir("noui")) + "\\PG.hlp";
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string withUi = program;
    // Cuts the program path at its last backslash to get the folder, then points to the sx_fake_ui
    // folder beside the program.
    withUi = withUi.substr(0, withUi.rfind('\\')) + "\\sx_fake_ui";
    // A run that fails must not write the position; 7 is checked again at the end.
    int position = 7;
    auto start = [&](const std::string& help, const char* family) {
        return run(0, family, "PGC", "Application", "demo", "Z:\\tmp\\demo", "Z:\\gen", help.c_str(), nullptr,
                   nullptr, nullptr, nullptr, &position);
    };

    EXPECT_EQ(start(noUi, "TALDREK"), 1);
    // An ASSERT, since the following lines read the first box.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Can not load resource dll");
    EXPECT_EQ(ui.Boxes()[0].buttons, static_cast<UINT>(MB_OK));

    // Past the common-controls check without a word; an unknown family then ends the run quietly.
    EXPECT_EQ(start(withUi + "\\PG.hlp", "NO SUCH FAMILY"), 1);
    // Still the one box from the first run: the second failed without showing another.
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(position, 7);
}

// The new-project dialog and a run without a wizard, through the library and the installed data.
TEST_F(ScaffexDll, NewProjectDialogAndQueriesOfACppApplication) {
    using TypesFn = int (*)(const char*, const char*, const char*, const char*, int*, int*, int, char*, int*);
    using InfoFn = int (*)(const char*, char*, int*);
    using IconFn = int (*)(const char*, const char*, unsigned char*, int*);
    std::string generator = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    char buf[512];
    int size = sizeof buf;
    int on = 1, off = 0;
    ASSERT_EQ(Get<TypesFn>("GetSupportedProjectTypes")("", "KALYX RISC ENGINE", "Taldrek Kalyx Standard",
                                                       generator.c_str(), &on, &off, 0, buf, &size),
              0);
    // The installed list, "Import Makefile" last: the make-rule parser is installed beside PG.ini. A
    // type no toolchain of the family can make is left out: the C source start-up project needs a
    // profile's generation file set, the Tessel group's enhanced application the outside compiler.
    std::string list(buf, static_cast<size_t>(size));
    EXPECT_EQ(list, std::string("Application\0C/C++ Application\0Assembly Application\0Library\0Demonstration\0"
                                "Empty Application\0Application (Enhance Version)\0Import Makefile\0\0",
                                size_t(size)));
    // The size is both input and output: after a call it holds the length of the answer. It must
    // be set back to the capacity before the next call, or a longer list would be refused.
    size = sizeof buf;
    ASSERT_EQ(Get<TypesFn>("GetSupportedProjectTypes")("", "TESSEL", "Corvane Tessel Standard", generator.c_str(), &on,
                                                       &off, 0, buf, &size),
              0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(size)),
              std::string("Application\0C/C++ Application\0Assembly Application\0Library\0Demonstration\0"
                          "Empty Application\0C source startup Application\0Import Makefile\0\0",
                          size_t(size)));
    // This family's list lacks both the C source start-up type and "Import Makefile", so neither
    // may be assumed to be present for a family.
    size = sizeof buf;
    ASSERT_EQ(Get<TypesFn>("GetSupportedProjectTypes")("", "Nimbra Family", "Ferrow CCNimbra Standard",
                                                       generator.c_str(), &on, &off, 0, buf, &size),
              0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(size)),
              std::string("Application\0C/C++ Application\0Assembly Application\0Library\0Demonstration\0"
                          "Empty Application\0Application (Enhance Version)\0\0",
                          size_t(size)));
    size = sizeof buf;
    EXPECT_EQ(Get<InfoFn>("GetProjectTypeInformation")("Library", buf, &size), 0);
    EXPECT_STREQ(buf, "Creates a library project.");
    size = sizeof buf;
    // An unknown type is refused with 1, unlike a known one that has its description.
    EXPECT_EQ(Get<InfoFn>("GetProjectTypeInformation")("No such type", buf, &size), 1);
    unsigned char bits[1024];
    size = sizeof bits;
    EXPECT_EQ(Get<IconFn>("GetIcon")("Application", "PROJECT_TYPE_SMALL", bits, &size), 0);
    EXPECT_EQ(size, 128);

    // Must be set before RunGenerator, which asks for the common-controls version. It is
    // process-wide, so it is removed straight after the run; the test of the library loading
    // requires it to be unset.
    setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
    platform::ScriptedUiDriver ui;
    std::string project = platform::ToWindowsPath(platform::testing::MakeTempDir("dllproj"));
    std::string help = generator + "\\Scaffex.hlp";
    int position = 9;
    // The window and the record outputs are null, and the run still has to succeed. No wizard page
    // may appear for this project type, which the empty list of boxes supports.
    EXPECT_EQ(Get<RunGeneratorFn>("RunGenerator")(0, "KALYX RISC ENGINE", "Taldrek Kalyx RISC engine Standard Toolchain",
                                                  "C/C++ Application", "demo", project.c_str(), generator.c_str(),
                                                  help.c_str(), nullptr, nullptr, nullptr, nullptr, &position),
              0);
    unsetenv("SX_TEST_COMCTL_VERSION");
    EXPECT_TRUE(ui.Boxes().empty());
    // Generate works on the context that the successful RunGenerator left in the library, so the
    // order of these two calls matters. The queries after it read the same context until
    // ResetGenerator.
    EXPECT_EQ(Get<VoidFn>("Generate")(), 0);
    size = sizeof buf;
    EXPECT_EQ(Get<TextFn>("GetConfigurations")(buf, &size), 0);
    // Each name ends with one NUL and there is no extra NUL at the end, unlike in the list of
    // project types: 5 + 1 + 7 + 1 gives 14.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(size)), std::string("Debug\0Release\0", 14));
    size = sizeof buf;
    // With a context present this still answers -1, so callers have to tell it apart from the 1 of
    // a refused query.
    EXPECT_EQ(Get<TextFn>("GetSetupFile")(buf, &size), -1);
    size = sizeof buf;
    EXPECT_EQ(Get<TextFn>("GetTag")(buf, &size), 0);
    EXPECT_STREQ(buf, "Corvane Project Generator");
    EXPECT_EQ(Get<VoidFn>("ResetGenerator")(), 0);
    // No context after the reset: the queries fail, the CPU information is empty.
    size = sizeof buf;
    EXPECT_EQ(Get<TextFn>("GetConfigurations")(buf, &size), 1);
    size = sizeof buf;
    EXPECT_EQ(Get<TextFn>("GetCpuInformation")(buf, &size), 0);
    EXPECT_EQ(size, 1);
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
    // An empty text is reported with 1 and a size of 0, yet the buffer is set to an empty string.
    EXPECT_EQ(sx::DeliverFormB("", buf, &size, true), 1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(size, 0);
    size = 3;
    buf[0] = 'x';
    // "abc" needs 4 bytes and gets 3. Form B then empties the buffer and reports 4, where form A
    // leaves the buffer untouched.
    EXPECT_EQ(sx::DeliverFormB("abc", buf, &size, true), 1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(size, 4);
    size = 0;
    EXPECT_EQ(sx::DeliverFormB("abc", buf, &size, true), 1);
    size = 8;
    EXPECT_EQ(sx::DeliverFormB("a\tb", buf, &size, true), 0);
    // Comparing four bytes includes the terminator, so both the converted tab and the end of the
    // text are checked.
    EXPECT_EQ(std::memcmp(buf, "a\0b\0", 4), 0);
    size = 8;
    EXPECT_EQ(sx::DeliverFormB("a\tb", buf, &size, false), 0);
    EXPECT_STREQ(buf, "a\tb");

    // C: unchanged copy; too small reports the size only.
    size = 2;
    // Three characters and a terminator need 4 bytes; the line feed is one of the characters and
    // stays as it is.
    EXPECT_EQ(sx::DeliverFormC("a\nb", buf, &size), 1);
    EXPECT_EQ(size, 4);
    size = 4;
    EXPECT_EQ(sx::DeliverFormC("a\nb", buf, &size), 0);
    EXPECT_STREQ(buf, "a\nb");

    // A file group without an application: an empty string, needed size 1, whatever the capacity.
    for (int capacity : {-1, 0, 1, 16}) {
        // Capacities of 0 and below are too small even for the terminator: the answer is 1 and the
        // buffer keeps its x. The size comes back as 1 either way.
        size = capacity;
        buf[0] = 'x';
        EXPECT_EQ(sx::DeliverNoApplication(buf, &size), capacity > 0 ? 0 : 1) << capacity;
        EXPECT_EQ(size, 1);
        EXPECT_EQ(buf[0], capacity > 0 ? '\0' : 'x');
    }

    // D: as A without the conversion.
    size = 3;
    // One byte short: 3 is offered and 4 is needed. The later call with 10 succeeds and brings the
    // size down to the 4 bytes used.
    EXPECT_EQ(sx::DeliverFormD("a\nb", buf, &size), 1);
    EXPECT_EQ(size, 4);
    size = 10;
    EXPECT_EQ(sx::DeliverFormD("a\nb", buf, &size), 0);
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(buf, "a\nb");
}

} // namespace
