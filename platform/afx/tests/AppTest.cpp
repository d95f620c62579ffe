// The application object: its start values and the once-only start of a loaded module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/afx/App.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"

namespace {

class CountingApp : public CWinApp {
public:
    CountingApp() : CWinApp("Counting") {}
    int started = 0;
    BOOL InitInstance() override {
        ++started;
        return TRUE;
    }
};

TEST(AppTest, StartValuesComeFromTheModulePath) {
    CountingApp app;
    char path[MAX_PATH];
    GetModuleFileNameA(GetModuleHandleA(nullptr), path, MAX_PATH);
    std::string stem = path;
    std::string name = stem.substr(stem.rfind('\\') + 1);
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), stem + ".HLP"); // this program has no extension
    EXPECT_EQ(std::string(app.m_pszExeName), name);
    EXPECT_EQ(std::string(app.m_pszProfileName), name + ".INI");
    EXPECT_STREQ(AfxGetAppName(), "Counting");
    EXPECT_EQ(AfxGetApp(), &app);
}

// Without a name of its own an application takes its program's, without the extension.
TEST(AppTest, AnUnnamedApplicationIsNamedAfterItsProgram) {
    char path[MAX_PATH];
    GetModuleFileNameA(GetModuleHandleA(nullptr), path, MAX_PATH);
    std::string stem = path;
    std::string name = stem.substr(stem.rfind('\\') + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    CWinApp unnamed;
    EXPECT_EQ(std::string(unnamed.m_pszAppName), name);
}

TEST(AppTest, ModuleApplicationStartsOnce) {
    CountingApp app;
    EXPECT_TRUE(platform::InitializeModuleApplication(GetModuleHandleA(nullptr)));
    EXPECT_TRUE(platform::InitializeModuleApplication(GetModuleHandleA(nullptr)));
    EXPECT_EQ(app.started, 1);
    // A module the class library never saw has no application to start, which is no failure.
    EXPECT_TRUE(platform::InitializeModuleApplication(reinterpret_cast<HMODULE>(&app)));
}

// An application named after its module's file keeps that name once a library with an application
// of its own is loaded into the process.
TEST(AppTest, EachModulesApplicationKeepsItsOwnName) {
    CWinApp app;
    const std::string own = AfxGetAppName();
    EXPECT_NE("", own);
    HMODULE lib = LoadLibraryA((platform::testing::TestBinDir() + "/TestApp.dll").c_str());
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(own, AfxGetAppName());
    FreeLibrary(lib);
}

// A loaded library's application object starts once, under its own module state; its refusal fails
// the load, as a library whose start-up answers FALSE does not load.
TEST(AppTest, LoadingALibraryStartsItsApplication) {
    std::string path = platform::testing::TestBinDir() + "/TestApp.dll";
    setenv("ZOR_TEST_APP_REFUSE", "1", 1);
    EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), 1114u);
    unsetenv("ZOR_TEST_APP_REFUSE");

    HMODULE lib = LoadLibraryA(path.c_str());
    ASSERT_NE(lib, nullptr);
    HMODULE again = LoadLibraryA(path.c_str());
    auto started = reinterpret_cast<int (*)()>(GetProcAddress(lib, "TestAppStarted"));
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started(), 1);
    FreeLibrary(again);
    FreeLibrary(lib);
}

} // namespace
