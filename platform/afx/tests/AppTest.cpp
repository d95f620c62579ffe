// The application object: its start values and the once-only start of a loaded module.
#include <gtest/gtest.h>

#include <string>

#include "platform/afx/App.h"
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

TEST(AppTest, ModuleApplicationStartsOnce) {
    CountingApp app;
    EXPECT_TRUE(platform::InitializeModuleApplication(GetModuleHandleA(nullptr)));
    EXPECT_TRUE(platform::InitializeModuleApplication(GetModuleHandleA(nullptr)));
    EXPECT_EQ(app.started, 1);
}

} // namespace
