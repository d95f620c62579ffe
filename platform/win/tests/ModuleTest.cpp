#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

// A real shared object to load: the math library, copied under a name of the system's kind.
std::string MathLibraryPath() {
    Dl_info info{};
    double (*cosine)(double) = &::cos;
    dladdr(reinterpret_cast<void*>(cosine), &info);
    return info.dli_fname ? info.dli_fname : "";
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = platform::testing::MakeTempDir("module");
        std::string lib = MathLibraryPath();
        ASSERT_FALSE(lib.empty());
        std::filesystem::copy_file(lib, dir_ + "/MathLib.dll");
        win_ = platform::ToWindowsPath(dir_);
    }
    std::string dir_, win_;
};

TEST_F(ModuleTest, LoadsByPathAndFindsOnlyTheModulesOwnExports) {
    HMODULE h = LoadLibraryA((win_ + "\\mathlib.DLL").c_str());
    ASSERT_NE(h, nullptr) << platform::LastLoadError();
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(h, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(h, "no_such_export"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr); // the C library's, not this module's

    char buf[MAX_PATH];
    std::string expected = win_ + "\\MathLib.dll";
    EXPECT_EQ(GetModuleFileNameA(h, buf, sizeof buf), expected.size());
    EXPECT_EQ(std::string(buf), expected);
    EXPECT_EQ(GetModuleFileNameA(h, buf, 5), 5u);
    EXPECT_STREQ(buf, "C:\\w");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_EQ(GetModuleHandleA("MATHLIB.DLL"), h);
    EXPECT_EQ(GetModuleHandleA("mathlib"), h); // ".dll" added
    EXPECT_EQ(GetModuleHandleA(expected.c_str()), h);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleA("MathLib.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, BareNamesAreLookedForInTheCallersFolderFirst) {
    HMODULE h = platform::LoadModuleFrom("MATHLIB", dir_);
    ASSERT_NE(h, nullptr) << platform::LastLoadError();
    HMODULE again = platform::LoadModuleFrom("mathlib.dll", dir_);
    EXPECT_EQ(again, h);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(h));

    EXPECT_EQ(platform::LoadModuleFrom("mathlib.", dir_), nullptr); // a trailing dot: no extension
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA("MathLib.dll"), nullptr); // not beside this test program
    EXPECT_EQ(LoadLibraryA("user32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    platform::testing::WriteFile(dir_ + "/Broken.dll", "not a shared object");
    EXPECT_EQ(platform::LoadModuleFrom("broken.dll", dir_), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ModuleTest, TheExecutableIsTheNullModule) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(&MathLibraryPath)), self);
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    std::string path(buf, n);
    EXPECT_EQ(path.substr(0, 3), "Z:\\");
    EXPECT_EQ(platform::ToUnixPath(buf), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)));
}

} // namespace
