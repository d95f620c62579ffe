// ScaffexAddon as the generator loads it, over a registry the test prepares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "generator/addon/ToolRegistryReader.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

using ListFn = int (*)(const char*, char**);
using FreeFn = void (*)(void*);
using CheckFn = int (*)(const char*);
using TextFn = int (*)(char*, int*);
using PairFn = int (*)(int*, int*);

const char kTessel[] = "Corvane Tessel Standard Toolchain";
const char kQuorra[] = "Corvane Quorra Standard Toolchain";

class Addon : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/generator/ScaffexAddon.dll");
        module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << platform::LastLoadError();
    }
    static void TearDownTestSuite() {
        FreeLibrary(module);
        module = nullptr;
    }
    void SetUp() override { platform::ResetRegistry(); }
    void TearDown() override { platform::ResetRegistry(); }

    template <class F> static F Get(const char* name) { return reinterpret_cast<F>(GetProcAddress(module, name)); }

    static HKEY Create(const std::string& path) {
        HKEY key = nullptr;
        std::string full = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\" + path;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    static void SetValue(const std::string& path, const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = Create(path);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    static void SetType(const std::string& path, BYTE type) { SetValue(path, "Type", REG_BINARY, &type, 1); }
    static void SetText(const std::string& path, const char* name, const char* value) {
        SetValue(path, name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
    }
    static std::string List(const char* entry, const char* toolchain) {
        char* text = nullptr;
        EXPECT_EQ(Get<ListFn>(entry)(toolchain, &text), 0);
        std::string copy = text ? text : "<null>";
        Get<FreeFn>("FreeSimpleType")(text);
        return copy;
    }

    static HMODULE module;
};
HMODULE Addon::module = nullptr;

TEST_F(Addon, Handshake) {
    int major = -1, minor = -1;
    EXPECT_EQ(Get<PairFn>("GetDLLInterfaceVersion")(&major, &minor), 0);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    char buffer[64];
    int size = sizeof buffer;
    EXPECT_EQ(Get<TextFn>("GetDLLType")(buffer, &size), 0);
    EXPECT_STREQ(buffer, "PG External tool manager");
    size = 3;
    EXPECT_EQ(Get<TextFn>("GetDLLProductVersion")(buffer, &size), 1);
    EXPECT_EQ(size, 4);
    size = 4;
    EXPECT_EQ(Get<TextFn>("GetDLLProductVersion")(buffer, &size), 0);
    EXPECT_STREQ(buffer, "1.0");
    int ordinal = 0;
    EXPECT_EQ(reinterpret_cast<int (*)(int*)>(GetProcAddress(module, "GetDLLOrdinalVersion"))(&ordinal), 0);
    EXPECT_EQ(ordinal, 1);
    char* text = nullptr;
    EXPECT_EQ(Get<ListFn>("GetRTOS")(nullptr, &text), 1);
    EXPECT_EQ(Get<ListFn>("GetDebugger")(kTessel, nullptr), 1);
    EXPECT_EQ(Get<CheckFn>("CheckOrviGenKalyx")(nullptr), 1);
    Get<FreeFn>("FreeSimpleType")(nullptr);
}

TEST_F(Addon, RtosProductsOfTheToolchainsFamily) {
    // Listed: two Type-7 groups give one line with the items of both.
    SetType("OSKernel", 1);
    SetText("OSKernel\\TARGET", "Tessel Family", "");
    SetType("OSKernel\\1.0\\a", 7);
    SetText("OSKernel\\1.0\\a\\FILE", "Startup", "a.c");
    SetType("OSKernel\\1.0\\b", 7);
    SetText("OSKernel\\1.0\\b\\FILE", "SectionASM", "b.a30");
    // A version whose groups have empty or no FILE values gives no line.
    SetType("OSKernel\\2.0\\a", 7);
    SetText("OSKernel\\2.0\\a\\FILE", "Startup", "");
    SetType("OSKernel\\3.0\\a", 7);
    // Not listed: a name without the prefix, whatever its type.
    SetType("Kernel", 1);
    SetText("Kernel\\TARGET", "Tessel Family", "");
    SetType("Kernel\\1.0\\a", 7);
    SetText("Kernel\\1.0\\a\\FILE", "Startup", "k.c");
    EXPECT_EQ(List("GetRTOS", kTessel),
              "Tessel Family OSKernel 1.0\tDefault C Linkege|a.c\tDefault Assembly Linkege|b.a30");
    // Kinds without a family row list nothing.
    EXPECT_EQ(List("GetRTOS", "Taldrek Kalyx RISC engine Standard Toolchain"), "");
    EXPECT_EQ(List("GetRTOS", "Unknown Toolchain"), "");
}

TEST_F(Addon, DebuggerProductsAndTheirPaths) {
    // Both family names of kind 3: the earlier row names the line.
    SetType("Probe", 2);
    SetText("Probe\\TARGET", "Quorra/80 Series", "");
    SetText("Probe\\TARGET", "Tessel/80 Series", "");
    SetType("Probe\\1.0\\five", 5);
    SetText("Probe\\1.0\\five", "Path", "Z:\\five");
    SetType("Probe\\1.0\\four", 4);
    SetText("Probe\\1.0\\four", "Path", "Z:\\four");
    // "TARGET" is never a version; a value of the wrong type does not name a family.
    SetType("Other", 2);
    SetValue("Other\\TARGET", "Tessel/80 Series", REG_DWORD, "\1\0\0\0", 4);
    SetType("Other\\1.0\\e", 4);
    SetText("Other\\1.0\\e", "Path", "Z:\\other");
    // A Type of more than four bytes counts as no kind.
    SetValue("Wide", "Type", REG_BINARY, "\2\0\0\0\0", 5);
    SetText("Wide\\TARGET", "Tessel/80 Series", "");
    SetType("Wide\\1.0\\e", 4);
    SetText("Wide\\1.0\\e", "Path", "Z:\\wide");
    EXPECT_EQ(List("GetDebugger", kQuorra), "Tessel/80 Series Probe 1.0\tZ:\\five");
}

TEST_F(Addon, MatrixCoreExpansionByVersionText) {
    SetText("Kalyx_OrviGen_Expansion\\9.2.0.0\\Tsetup", "InstallType", "Full");
    SetText("Kalyx_OrviGen_Expansion\\9.3.0.0\\Tsetup", "InstallType", "Full");
    SetText("Kalyx_OrviGen_Expansion\\10.0.0.0\\Tsetup", "InstallType", "Full");
    SetText("Kalyx_OrviGen_Expansion\\9.4.0.0\\Tsetup", "InstallType", "");
    auto check = Get<CheckFn>("CheckOrviGenKalyx");
    EXPECT_EQ(check("9.2.0.0"), 0);
    EXPECT_EQ(check("9.3.0.0"), 0);
    EXPECT_EQ(check("10.0.0.0"), 1); // below "9.2.0.0" as text
    EXPECT_EQ(check("9.4.0.0"), 1);
    EXPECT_EQ(check("9.5.0.0"), 1);
}

// A Type value of up to four bytes is read low byte first; a wider one counts as no kind.
TEST_F(Addon, TypeValuesOfUpToFourBytes) {
    const struct {
        const char* bytes;
        DWORD size;
        long kind;
    } cases[] = {{"\2", 1, 2}, {"\2\0\0\0", 4, 2}, {"\0\2", 2, 0x200}, {"\1\2\3\4", 4, 0x04030201},
                 {"\2\0\0\0\0", 5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SetValue("Probe", "Type", REG_BINARY, c.bytes, c.size);
        HKEY key = Create("Probe");
        EXPECT_EQ(CToolRegistryReader::ReadSmallNumber(key, "Type"), c.kind);
        RegCloseKey(key);
    }
}

// Text data without a terminator is read up to its end and no further.
TEST_F(Addon, TextValueWithoutTerminator) {
    SetValue("Raw", "Path", REG_SZ, "abc", 3);
    HKEY key = Create("Raw");
    EXPECT_EQ(CToolRegistryReader::ReadStringValue(key, "Path"), "abc");
    EXPECT_EQ(CToolRegistryReader::ReadStringValue(key, "Missing"), "");
    RegCloseKey(key);
}

} // namespace
