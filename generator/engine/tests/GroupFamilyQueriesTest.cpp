// The project queries of Scaffex.dll in a context of a Tessel-group family. No export makes a context
// yet, so the test hands the library's application object a context of its own: it catches the
// object in the message box that a run without its resource library shows, while the library's
// module state is in force.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

// The records the exports hand back, as the IDE declares them.
struct ToolchainRecord;
struct TargetRecord;
struct SourceGeneratorRecord;

namespace {

using RunGeneratorFn = int (*)(int, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, HWND, ToolchainRecord**, TargetRecord**,
                               SourceGeneratorRecord**, int*);
using FileGroupFn = int (*)(const char*, char*, int*);

class AppCatcher : public platform::ScriptedUiDriver {
public:
    int MessageBox(const platform::BoxRecord& box) override {
        app = AfxGetApp();
        return ScriptedUiDriver::MessageBox(box);
    }
    CWinApp* app = nullptr;
};

class GroupFamilyQueries : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/Scaffex.dll");
        module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << path << ": " << platform::LastLoadError();
        auto run = reinterpret_cast<RunGeneratorFn>(GetProcAddress(module, "RunGenerator"));
        ASSERT_NE(run, nullptr);
        std::string help = platform::ToWindowsPath(platform::testing::MakeTempDir("noui")) + "\\PG.hlp";
        int position = 0;
        {
            AppCatcher catcher;
            ASSERT_EQ(run(0, "TALDREK", "PGC", "Application", "demo", "Z:\\tmp\\demo", "Z:\\gen",
                          help.c_str(), nullptr, nullptr, nullptr, nullptr, &position),
                      1);
            app = static_cast<CGeneratorApp*>(catcher.app);
        }
        ASSERT_NE(app, nullptr);
        query = reinterpret_cast<FileGroupFn>(GetProcAddress(module, "GetApplicationForFileGroup"));
        ASSERT_NE(query, nullptr);
    }
    void TearDown() override {
        if (app) app->SetGeneratorContext(nullptr);
        if (module) FreeLibrary(module);
    }
    HMODULE module = nullptr;
    CGeneratorApp* app = nullptr;
    FileGroupFn query = nullptr;
};

TEST_F(GroupFamilyQueries, FileGroupsOfAGroupFamilyHaveNoApplication) {
    CGeneratorContext context;
    CGeneratorContext* slot = &context;
    app->SetGeneratorContext(&slot);
    for (int kind = 2; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        context.m_familyKind = kind;
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        int size = sizeof buf;
        EXPECT_EQ(query("Source", buf, &size), 0);
        EXPECT_EQ(size, 1);
        EXPECT_EQ(buf[0], '\0');
        EXPECT_EQ(buf[1], 'x');
        size = 0;
        EXPECT_EQ(query("Source", buf, &size), 1); // no room at all: the size is still reported
        EXPECT_EQ(size, 1);
    }
}

} // namespace
