#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/Broadcast.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/File.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/SystemFacts.h"
#include "platform/win/Time.h"
#include "platform/win/Version.h"
#include "tools/install/InstallerFunctions.h"
#include "tools/testing/ToolRun.h"
#include "tools/setuphost/SetupHost.h"

namespace {

using setuphost::ExportForm;
using setuphost::VariableTable;

std::string Bin(const std::string& file) {
    return platform::ToWindowsPath(platform::testing::BinDir() + "/" + file);
}

class Deployix : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA(Bin("Deployix.dll").c_str());
        ASSERT_NE(module_, nullptr) << platform::LastLoadError();
        platform::ClearBroadcastRecords();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        DeleteFileA(platform::kPlatformSettingFile);
    }
    int32_t Call(const char* function, VariableTable& table, const std::string& parameter = "") {
        table.SetParameter(parameter);
        int32_t result = -1;
        EXPECT_TRUE(setuphost::CallExport(module_, function, ExportForm::Record, table, nullptr, result))
            << function;
        return result;
    }
    std::string Variable(const VariableTable& table, const std::string& name) {
        std::string value;
        EXPECT_TRUE(table.Get(name, value)) << name;
        return value;
    }
    void SetVersion(int platformId, int major, int minor, int build, const char* servicePack) {
        const char* f = platform::kPlatformSettingFile;
        WritePrivateProfileStringA("Version", "Platform", std::to_string(platformId).c_str(), f);
        WritePrivateProfileStringA("Version", "Major", std::to_string(major).c_str(), f);
        WritePrivateProfileStringA("Version", "Minor", std::to_string(minor).c_str(), f);
        WritePrivateProfileStringA("Version", "Build", std::to_string(build).c_str(), f);
        WritePrivateProfileStringA("Version", "CSDVersion", servicePack, f);
    }
    HMODULE module_ = nullptr;
};

TEST_F(Deployix, ChecksTheVersionOfOurOwnLibraries) {
    // Deployix.dll carries version 1.0.0.3.
    std::string self = Bin("Deployix.dll");
    struct Case {
        const char* condition;
        const char* version;
        int32_t expected;
    } cases[] = {
        {"GE", "1,0,0,3", 1}, {"GT", "1,0,0,3", 0}, {"EQ", "1,0,0,3", 1}, {"NE", "1,0,0,3", 0},
        {"LE", "1,0,0,3", 1}, {"LT", "1,0,0,3", 0}, {"LT", "1,0,0,4", 1}, {"GT", "0,9,65535,65535", 1},
        {"LT", "1,1,0,0", 1}, {"GE", "1,0,1,0", 0},
    };
    platform::ScriptedUiDriver ui;
    for (const Case& c : cases) {
        VariableTable table;
        SCOPED_TRACE(std::string(c.condition) + " " + c.version);
        EXPECT_EQ(Call("CheckFileVer", table, self + "?" + c.condition + ":" + c.version), c.expected);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(Deployix, CheckFileVerRefusesWhatItCannotRead) {
    platform::ScriptedUiDriver ui;
    VariableTable table;
    // A condition of up to three characters that is none of the six (lower case, three letters,
    // none at all) is unknown: the message, and 0.
    const std::vector<std::string> unknown = {"eq", "EQU", ""};
    for (const std::string& condition : unknown) {
        SCOPED_TRACE(condition);
        const size_t before = ui.Boxes().size();
        EXPECT_EQ(Call("CheckFileVer", table, Bin("Deployix.dll") + "?" + condition + ":1,0,0,3"), 0);
        ASSERT_EQ(ui.Boxes().size(), before + 1);
        EXPECT_EQ(ui.Boxes().back().text, "CheckFileVer()\nUnknown condition requested.");
        EXPECT_EQ(ui.Boxes().back().caption, "Deployix.dll");
        EXPECT_EQ(ui.Boxes().back().buttons, static_cast<UINT>(MB_OK));
    }
    // No version resource (a program; a library without version values), a missing file, a
    // parameter without its separators: 0 and no message.
    for (std::string p : {Bin("Drvguard") + "?EQ:1,0,0,0", Bin("comctl32.dll") + "?EQ:0,0,0,0",
                          Bin("Missing.dll") + "?EQ:0,0,0,0", Bin("Deployix.dll") + "EQ:1,0,0,3",
                          Bin("Deployix.dll") + "?EQ1,0,0,3", Bin("Deployix.dll") + "?EQUA:1,0,0,3",
                          Bin("Deployix.dll") + "?EQUAL:1,0,0,3"})
        EXPECT_EQ(Call("CheckFileVer", table, p), 0) << p;
    EXPECT_EQ(ui.Boxes().size(), unknown.size());
}

// The version is read from the file's bytes: a library is never loaded, so its start-up code does
// not run and a damaged one is a file without a version. A wanted version that is not four numbers
// of a version word each is refused rather than read as another version.
TEST_F(Deployix, CheckFileVerReadsTheFileAndNeverRunsIt) {
    platform::ScriptedUiDriver ui;
    const std::string folder = platform::testing::MakeTempDir("ver");
    const std::string mark = folder + "/ran";
    setenv("ZOR_VERSION_PROBE_MARK", mark.c_str(), 1);
    const std::string probe = platform::ToWindowsPath(platform::testing::TestBinDir() + "/VersionProbe.dll");
    VariableTable table;
    EXPECT_EQ(Call("CheckFileVer", table, probe + "?EQ:2,5,0,7"), 1);
    EXPECT_EQ(Call("CheckFileVer", table, probe + "?GE: 2, 5, 0, 8"), 0);
    unsetenv("ZOR_VERSION_PROBE_MARK");
    EXPECT_FALSE(std::filesystem::exists(mark));

    // Cut copies of a library: each is a file without a version, and reading it ends.
    const std::string whole = platform::testing::ReadFile(platform::testing::BinDir() + "/Deployix.dll");
    for (size_t cut : {size_t(16), size_t(64), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::string copy = folder + "/cut.dll";
        platform::testing::WriteFile(copy, whole.substr(0, cut));
        EXPECT_EQ(Call("CheckFileVer", table, platform::ToWindowsPath(copy) + "?GE:0,0,0,0"), 0);
    }
    const std::string self = Bin("Deployix.dll");
    for (const char* version : {"x", "1,0", "1,0,0", "1,0,0,3,4", "1,0,0,3x", "65536,0,0,0", "1,,0,3", ""})
        EXPECT_EQ(Call("CheckFileVer", table, self + "?GE:" + version), 0) << version;
    EXPECT_EQ(Call("CheckFileVer", table, self + "?EQ:1,0,0,3 "), 1);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(Deployix, VersionResourceDocumentsEachFunction) {
    std::string self = Bin("Deployix.dll");
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeA(self.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(self.c_str(), 0, size, block.data()));
    for (const char* function : {"_CheckFileVer", "_CheckWin2000", "_CleanZORToolbars", "_GetDate",
                                 "_GetWinVer", "_MergeINI", "_SettingChanged"}) {
        LPVOID text = nullptr;
        UINT length = 0;
        std::string path = std::string("\\StringFileInfo\\040904B0\\") + function;
        ASSERT_TRUE(VerQueryValueA(block.data(), path.c_str(), &text, &length)) << function;
        EXPECT_EQ(length, std::strlen(static_cast<const char*>(text)) + 1);
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000003u);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\NoSuchValue",
                                reinterpret_cast<LPVOID*>(&fixed), &length));
}

TEST_F(Deployix, WindowsVersionTexts) {
    struct Case {
        int platformId, major, minor, build;
        const char* servicePack;
        const char* winver;
        const char* win2000;
    } cases[] = {
        {0, 3, 10, 0, "", "3.1", "0"},
        {1, 4, 0, 950, "", "95", "0"},
        {1, 4, 0, 0x04000457, "", "95 OSR2", "0"}, // build 1111 in the low word
        {1, 4, 0, 0x04000438, "", "95", "0"},      // 1080 is not yet OSR2
        {1, 4, 0, 0x04000439, "", "95 OSR2", "0"}, // 1081 is
        {1, 4, 10, 2222, "", "98", "0"},
        {1, 4, 90, 3000, "", "ME", "0"},
        {1, 4, 50, 0, "", "9x", "0"},
        {2, 3, 51, 1057, "", "NT3", "0"},
        {2, 4, 0, 1381, "Service Pack 6a", "NT4 SPa", "0"},
        {2, 4, 0, 1381, "Service Pack 3", "NT4 SP3", "0"},
        {2, 5, 0, 2195, "", "2000", "1"},
        {2, 5, 1, 2600, "Service Pack 2", "XP SP2", "1"},
        {2, 5, 2, 3790, "", "NT5", "1"},
        {2, 6, 0, 6000, "", "NT", "0"},
        {3, 1, 0, 0, "", "??", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winver);
        SetVersion(c.platformId, c.major, c.minor, c.build, c.servicePack);
        VariableTable table;
        EXPECT_EQ(Call("GetWinVer", table), 1);
        EXPECT_EQ(Variable(table, "WINVER"), c.winver);
        EXPECT_EQ(Call("CheckWin2000", table), c.win2000[0] == '1' ? 1 : 0);
        EXPECT_EQ(Variable(table, "WIN2000"), c.win2000);
    }
}

TEST_F(Deployix, DateTextsInBothForms) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    char plain[64], url[64];
    std::snprintf(plain, sizeof plain, "%02d %s %d", now.wDay, months[now.wMonth - 1], now.wYear);
    std::snprintf(url, sizeof url, "%02d+%s+%d", now.wDay, months[now.wMonth - 1], now.wYear);
    VariableTable table;
    EXPECT_EQ(Call("GetDate", table, "W"), 1);
    EXPECT_EQ(Variable(table, "GD_DATE"), url);
    EXPECT_EQ(Call("GetDate", table, "w"), 1); // lower case: blanks
    EXPECT_EQ(Variable(table, "GD_DATE"), plain);
    EXPECT_EQ(table.Variables().size(), 1u); // set again in place, not added twice
}

TEST_F(Deployix, VariableTableLimitsAreKept) {
    // A full table drops a new variable; a narrow value slot cuts the value.
    VariableTable full(1, 32, 260);
    full.Set("OTHER", "x");
    EXPECT_EQ(Call("GetWinVer", full), 1);
    ASSERT_EQ(full.Variables().size(), 1u);
    EXPECT_EQ(full.Variables()[0].first, "%OTHER%");

    // The host's own table: a known variable is set again in a full table, a new one is refused.
    VariableTable one(1, 32, 260);
    EXPECT_TRUE(one.Set("A", "1"));
    EXPECT_TRUE(one.Set("A", "2"));
    EXPECT_FALSE(one.Set("B", "3"));
    std::string value;
    EXPECT_TRUE(one.Get("A", value));
    EXPECT_EQ(value, "2");
    EXPECT_FALSE(one.Get("B", value));

    VariableTable narrow(4, 32, 4);
    EXPECT_EQ(Call("GetDate", narrow), 1);
    ASSERT_EQ(narrow.Variables().size(), 1u);
    EXPECT_EQ(narrow.Variables()[0].second.size(), 3u);
    EXPECT_EQ(narrow.Record()->values[3], '\0');
    EXPECT_EQ(narrow.Record()->values[4], '\0'); // the next slot is untouched
}

// A file name of 260 characters is read; a longer one is refused without a message.
TEST_F(Deployix, CheckFileVerReadsAFileNameOfUpTo260Characters) {
    platform::ScriptedUiDriver ui;
    const std::string folder = "C:\\long";
    const std::string unixFolder = platform::ToUnixPath(folder.c_str());
    std::filesystem::create_directories(unixFolder);
    for (size_t length : {260u, 261u}) {
        SCOPED_TRACE(length);
        std::string file = std::string(length - folder.size() - 5, 'd') + ".dll";
        std::filesystem::create_symlink(platform::ToUnixPath(Bin("Deployix.dll").c_str()), unixFolder + "/" + file);
        VariableTable table;
        EXPECT_EQ(Call("CheckFileVer", table, folder + "\\" + file + "?EQ:1,0,0,3"), length == 260 ? 1 : 0);
        std::filesystem::remove(unixFolder + "/" + file);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

// A caller's buffer is written only within the size it gives.
TEST(InstallerVariables, AReadKeepsToTheCallersBuffer) {
    VariableTable table(4, 32, 260);
    table.Set("NAME", "value");
    char buffer[8] = "keep";
    deployix::GetInstallerVariable(table.Record(), "NAME", buffer, 0);
    EXPECT_STREQ(buffer, "keep");
    deployix::GetInstallerVariable(table.Record(), "NAME", buffer, 4);
    EXPECT_STREQ(buffer, "val");
    deployix::GetInstallerVariable(table.Record(), "NAME", nullptr, sizeof buffer); // no buffer: no crash
}

// A name of 29 characters, the longest the functions take, is stored whole between its percent
// signs and read back; a longer one is the same variable as its first 29 characters.
TEST(InstallerVariables, ANameOfTheLongestLengthIsKeptWhole) {
    VariableTable table(4, 40, 32);
    const std::string longest(29, 'N');
    deployix::SetInstallerVariable(table.Record(), longest.c_str(), "first");
    ASSERT_EQ(table.Variables().size(), 1u);
    EXPECT_EQ(table.Variables()[0].first, "%" + longest + "%");
    char buffer[32] = "";
    deployix::GetInstallerVariable(table.Record(), longest.c_str(), buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "first");
    // One character shorter names another variable.
    deployix::GetInstallerVariable(table.Record(), longest.substr(1).c_str(), buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    deployix::SetInstallerVariable(table.Record(), (longest + "X").c_str(), "second");
    ASSERT_EQ(table.Variables().size(), 1u);
    EXPECT_EQ(table.Variables()[0].second, "second");
}

class MergeIni : public Deployix {
protected:
    void Merge(const char* mode, int32_t expected = 1) {
        VariableTable table;
        table.Set("MI_MODE", mode);
        table.Set("MI_SRC", source_);
        table.Set("MI_DEST", dest_);
        EXPECT_EQ(Call("MergeINI", table), expected);
    }
    void Write(const std::string& winPath, const std::string& text) {
        platform::testing::WriteFile(platform::ToUnixPath(winPath.c_str()), text);
    }
    std::string Read(const char* section, const char* key) {
        char buf[256];
        GetPrivateProfileStringA(section, key, "(none)", buf, sizeof buf, dest_.c_str());
        return buf;
    }
    void Prepare() {
        Write(source_, "[A]\r\nnew=s-new\r\nold=s-old\r\nempty=s-empty\r\nblank=\r\n[B]\r\nb=s-b\r\n");
        Write(dest_, "[A]\r\nold=d-old\r\nempty=\r\nblank=d-blank\r\n");
    }
    std::string source_ = "C:\\merge\\source.ini";
    std::string dest_ = "C:\\merge\\dest.ini";
};

TEST_F(MergeIni, EachModeCopiesItsKeys) {
    struct Case {
        const char* mode;
        const char* newKey;
        const char* oldKey;
        const char* emptyKey;
        const char* b;
    } cases[] = {
        {"RI", "s-new", "s-old", "s-empty", "s-b"},
        {"R", "(none)", "s-old", "", "(none)"},
        {"I", "s-new", "d-old", "s-empty", "s-b"},
        {"xIx", "s-new", "d-old", "s-empty", "s-b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Prepare();
        Merge(c.mode);
        EXPECT_EQ(Read("A", "new"), c.newKey);
        EXPECT_EQ(Read("A", "old"), c.oldKey);
        EXPECT_EQ(Read("A", "empty"), c.emptyKey);
        EXPECT_EQ(Read("A", "blank"), "d-blank"); // an empty source value is never written
        EXPECT_EQ(Read("B", "b"), c.b);
    }
}

TEST_F(MergeIni, ADestinationThatRefusesItsKeysFailsTheMerge) {
    Prepare();
    ASSERT_TRUE(SetFileAttributesA(dest_.c_str(), FILE_ATTRIBUTE_READONLY));
    Merge("RI", 0);
    EXPECT_EQ(Read("A", "old"), "d-old");
    ASSERT_TRUE(SetFileAttributesA(dest_.c_str(), FILE_ATTRIBUTE_NORMAL));
    // Nothing to write: a merge that changes nothing succeeds whatever the destination.
    Write(source_, "[A]\r\nblank=\r\n");
    ASSERT_TRUE(SetFileAttributesA(dest_.c_str(), FILE_ATTRIBUTE_READONLY));
    Merge("RI", 1);
    ASSERT_TRUE(SetFileAttributesA(dest_.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// Values and name lists longer than a profile buffer are merged whole: a cut value would stand in
// the destination for the source's, and the names past the cut would be dropped while the merge
// answered success.
TEST_F(MergeIni, LongValuesAndNameListsAreMergedWhole) {
    // Forty names of 60 characters make a list of 2440 bytes.
    auto name = [](const char* head, int n) { return head + std::string(56, '_') + std::to_string(10 + n); };
    const std::string value(3000, 'v');
    std::string text = "[A]\r\nlong=" + value + "\r\n";
    for (int k = 0; k < 40; ++k)
        text += name("key", k) + "=" + std::to_string(k) + "\r\n";
    for (int n = 1; n < 40; ++n)
        text += "[" + name("sec", n) + "]\r\nk=" + std::to_string(n) + "\r\n";
    Write(source_, text);
    Write(dest_, "[A]\r\nlong=old\r\n");
    Merge("RI");
    std::vector<char> merged(4096);
    GetPrivateProfileStringA("A", "long", "", merged.data(), static_cast<DWORD>(merged.size()),
                             dest_.c_str());
    EXPECT_EQ(merged.data(), value);
    EXPECT_EQ(Read("A", name("key", 39).c_str()), "39");
    EXPECT_EQ(Read(name("sec", 39).c_str(), "k"), "39");
}

// The mode is read into a buffer of 2048 bytes: a mode letter past its 2047th character is not
// seen, even in an installer whose variables are wider.
TEST_F(MergeIni, TheModeIsReadUpToItsBuffer) {
    for (const auto& [blanks, expected] : {std::pair{2046, 1}, std::pair{2047, 0}}) {
        SCOPED_TRACE(blanks);
        Prepare();
        VariableTable table(8, 32, 4096);
        table.Set("MI_MODE", std::string(blanks, ' ') + "R");
        table.Set("MI_SRC", source_);
        table.Set("MI_DEST", dest_);
        EXPECT_EQ(Call("MergeINI", table), expected);
        EXPECT_EQ(Read("A", "old"), expected ? "s-old" : "d-old");
    }
}

TEST_F(MergeIni, RefusesMissingSettings) {
    Prepare();
    Merge("ri", 0); // neither mode letter in upper case
    EXPECT_EQ(Read("A", "new"), "(none)");
    VariableTable table;
    table.Set("MI_MODE", "RI");
    table.Set("MI_SRC", source_);
    EXPECT_EQ(Call("MergeINI", table), 0); // no destination
    Write(source_, "");
    Merge("RI", 0); // a source without sections
}

TEST_F(Deployix, CleansTheSavedToolbarsAndBroadcastsTheChange) {
    platform::testing::WriteFile(platform::ToUnixPath("C:\\WINDOWS\\zor.ini"),
                                 "[ToolBarState-Bar0]\r\na=1\r\n[ToolBarState-Bar1]\r\na=1\r\n"
                                 "[ToolBarState-Bar3]\r\na=1\r\n[ToolBarState-Summary]\r\nBars=4\r\n"
                                 "[ToolBarState-ToolBarManager]\r\nx=1\r\n[Other]\r\nkeep=1\r\n");
    VariableTable table;
    EXPECT_EQ(Call("CleanZORToolbars", table), 1);
    char names[512];
    DWORD n = GetPrivateProfileSectionNamesA(names, sizeof names, "zor.ini");
    std::string left;
    for (const char* p = names; p < names + n && *p; p += std::strlen(p) + 1)
        left += std::string(p) + ";";
    EXPECT_EQ(left, "ToolBarState-Bar3;Other;"); // the walk stops at the first missing bar

    EXPECT_EQ(Call("SettingChanged", table), 1);
    auto sent = platform::BroadcastRecords();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, static_cast<UINT>(WM_SETTINGCHANGE));
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_EQ(sent[0].text, "Environment");
    EXPECT_EQ(sent[0].flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
    EXPECT_EQ(sent[0].timeout, 5000u);
}

TEST(SetupHostProgram, CallsAFunctionFromTheConsole) {
    std::string out = tooltest::RunTool("setuphost", "Deployix.dll GetWinVer --set MI_MODE=R --batch");
    EXPECT_EQ(out, "GetWinVer returned 1\n%MI_MODE%=R\n%WINVER%=XP\n");
    out = tooltest::RunTool("setuphost", "Deployix.dll SettingChanged --batch");
    EXPECT_NE(out.find("broadcast: message 0x001A, wParam 0, \"Environment\", time-out 5000 ms"),
              std::string::npos)
        << out;
    // A name is stored whole in its slot of 32 bytes, percent signs and terminator included, or
    // refused with why: a cut one would be another variable.
    const std::string longest(29, 'N');
    out = tooltest::RunTool("setuphost", "Deployix.dll GetWinVer --set " + longest + "=1 --batch 2>&1");
    EXPECT_EQ(out, "GetWinVer returned 1\n%" + longest + "%=1\n%WINVER%=XP\n");
    out = tooltest::RunTool("setuphost", "Deployix.dll GetWinVer --set " + longest + "N=1 --batch 2>&1");
    EXPECT_EQ(out, "setuphost: the variable name " + longest + "N is longer than the 29 characters a name slot holds\n");
    VariableTable table;
    EXPECT_FALSE(table.Set(longest + "N", "1"));
    EXPECT_TRUE(table.Variables().empty());
}

} // namespace
