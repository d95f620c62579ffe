#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/SystemUtil.h"
#include "platform/afx/FontEnum.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/PathMap.h"

namespace {

TEST(SystemUtil, ThePlatformIsWindowsNT) {
    EXPECT_TRUE(IsWindowsNT());
}

TEST(SystemUtil, MbcsFileFindJoinsWithOneBackslash) {
    std::string dir = platform::testing::MakeTempDir("find");
    platform::testing::WriteFile(dir + "/a.c", "x");
    std::string win = platform::ToWindowsPath(dir);
    CMbcsFileFind finder;
    ASSERT_TRUE(finder.FindFile((win + "\\*.c").c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), CString((win + "\\a.c").c_str()));
}

TEST(SystemUtil, MbcsFileFindKeepsAFolderEndingInATrailByte) {
    ASSERT_TRUE(platform::SetCodePage(932));
    const std::string hyo = "\x95\x5C"; // its trail byte is a backslash
    std::string dir = platform::testing::MakeTempDir("find932") + "/" + hyo;
    platform::testing::WriteFile(dir + "/a.c", "x");
    std::string win = platform::ToWindowsPath(dir);
    CMbcsFileFind finder;
    EXPECT_TRUE(finder.FindFile((win + "\\*.c").c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), CString((win + "\\a.c").c_str()));
    platform::SetCodePage(CP_UTF8);
}

} // namespace

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/afx/App.h"
#include "platform/win/Debug.h"
#include "platform/win/LocaleInfo.h"
#include "platform/win/Process.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

TEST(SystemUtil, VersionTestsOfThePlatformsNt51) {
    EXPECT_FALSE(IsWindows9x());
    EXPECT_FALSE(IsWindows2000());
    EXPECT_FALSE(IsWindowsNT4OrOlder());
}

TEST(SystemUtil, UniqueEventsSkipTakenNames) {
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, "Job000");
    CString name;
    HANDLE made = CreateUniqueEvent("Job", name, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(CString("Job001"), name);
    CloseHandle(made);
    CloseHandle(taken);

    int counter = -5;
    made = CreateNextUniqueEvent("Job", name, &counter);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(CString("Job000"), name);
    EXPECT_EQ(1, counter);
    HANDLE next = CreateNextUniqueEvent("Job", name, &counter);
    EXPECT_EQ(CString("Job001"), name);
    EXPECT_EQ(2, counter);
    CloseHandle(next);
    CloseHandle(made);
}

TEST(SystemUtil, ClosingABadEventHandleIsReportedToTheDebugger) {
    platform::ResetDebugOutput();
    CloseNamedEvent(reinterpret_cast<HANDLE>(0x7777), nullptr);
    EXPECT_EQ(0u, platform::DebugOutput().find("Cannot close event 'unknown event',"));
}

// A program that writes its working folder and its arguments, one per line, into a file.
std::string WriteEchoProgram(const std::string& dir, const std::string& out) {
    std::string path = dir + "/echo args.sh";
    platform::testing::WriteFile(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + out +
                                           ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0) return platform::testing::ReadFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

TEST(SystemUtil, RunProgramStartsInTheProgramsFolderWithQuotedPath) {
    std::string dir = platform::testing::MakeTempDir("run") + "/with blank";
    mkdir(dir.c_str(), 0755);
    std::string out = dir + "/out.txt";
    std::string program = platform::ToWindowsPath(WriteEchoProgram(dir, out));
    EXPECT_EQ(0, RunProgram(program.c_str(), "one \"two three\"", ""));
    EXPECT_EQ(dir + "\n[one]\n[two three]\n", WaitForFile(out));

    const struct {
        std::string program, folder;
        int result;
    } cases[] = {
        {platform::ToWindowsPath(dir + "/missing.sh"), "", 1},
        {program, platform::ToWindowsPath(dir + "/no such folder"), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, RunProgram(c.program.c_str(), "", c.folder.c_str())) << c.program;
    std::string plain = dir + "/plain.txt";
    platform::testing::WriteFile(plain, "not a program");
    EXPECT_EQ(3, RunProgram(platform::ToWindowsPath(plain).c_str(), "", ""));
}

TEST(SystemUtil, ProfileListsStopAtTheFirstEmptyValue) {
    std::string ini = platform::testing::MakeTempDir("profile") + "/app.ini";
    platform::testing::WriteFile(ini, "[Recent]\r\nFile1=a\r\nFile2=$(UTILS_EMPTY_STRING)\r\nFile3=b\r\nFile5=e\r\n");
    std::string winIni = platform::ToWindowsPath(ini);
    CWinApp app("Profiles");
    app.m_pszProfileName = winIni.c_str();
    CStringArray values;
    values.Add("kept");
    ReadProfileStringArray(values, "Recent", "File", 10);
    ASSERT_EQ(4, values.GetSize());
    EXPECT_EQ(CString("a"), values[1]);
    EXPECT_EQ(CString(""), values[2]);
    EXPECT_EQ(CString("b"), values[3]);
    CStringList list;
    ReadProfileStringList(list, "Recent", "File", 1);
    EXPECT_EQ(1, list.GetCount());
    DeleteProfileSection("Recent");
    values.RemoveAll();
    ReadProfileStringArray(values, "Recent", "File", 10);
    EXPECT_EQ(0, values.GetSize());
}

TEST(SystemUtil, EnvironmentTextsOfAnyLength) {
    std::string longValue(300, 'v');
    SetEnvironmentVariableA("ZOR_TEST_LONG", longValue.c_str());
    SetEnvironmentVariableA("ZOR_TEST_EMPTY", "");
    CString value = "kept";
    EXPECT_TRUE(GetEnvironmentText("ZOR_TEST_LONG", value));
    EXPECT_EQ(CString(longValue.c_str()), value);
    value = "kept";
    EXPECT_FALSE(GetEnvironmentText("ZOR_TEST_EMPTY", value));
    EXPECT_FALSE(GetEnvironmentText("ZOR_TEST_NOT_SET_AT_ALL", value));
    EXPECT_EQ(CString("kept"), value);
    SetEnvironmentVariableA("ZOR_TEST_LONG", nullptr);
    SetEnvironmentVariableA("ZOR_TEST_EMPTY", nullptr);
}

TEST(SystemUtil, DefaultFontFollowsTheSystemLocale) {
    const struct {
        LCID locale;
        const char* face;
        BYTE charSet;
    } cases[] = {{0x0409, "Courier", ANSI_CHARSET}, {0x0411, "System", SHIFTJIS_CHARSET}};
    for (const auto& c : cases) {
        platform::SetSystemLocale(c.locale);
        EXPECT_EQ(c.locale == 0x0411, IsJapaneseSystemLocale() != 0);
        CFont font;
        CreateDefaultFont(font);
        LOGFONT lf{};
        ASSERT_TRUE(font.GetLogFont(&lf));
        EXPECT_STREQ(c.face, lf.lfFaceName);
        EXPECT_EQ(c.charSet, lf.lfCharSet);
        EXPECT_EQ(14, lf.lfHeight);
        CString face;
        int height = 0;
        EXPECT_TRUE(GetFontFaceAndHeight(&font, face, height));
        EXPECT_EQ(14, height);
    }
    // On a Japanese system the Shift-JIS "System" replaces the other; faces appear once.
    CObList fonts;
    EXPECT_EQ(0x11u, EnumerateFonts(fonts));
    int systems = 0;
    for (POSITION p = fonts.GetHeadPosition(); p;) {
        auto* lf = reinterpret_cast<const LOGFONT*>(fonts.GetNext(p));
        if (CString(lf->lfFaceName) == "System") {
            ++systems;
            EXPECT_EQ(SHIFTJIS_CHARSET, lf->lfCharSet);
            EXPECT_EQ(0, lf->lfWidth);
        }
    }
    EXPECT_EQ(1, systems);
    FreeFontList(fonts);
    EXPECT_TRUE(fonts.IsEmpty());

    // The horizontal procedure leaves out the vertical-writing faces and keeps the others.
    auto faces = [](FONTENUMPROCA procedure) {
        CObList list;
        LOGFONTA pattern{};
        pattern.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExA(nullptr, &pattern, procedure, reinterpret_cast<LPARAM>(&list), 0);
        std::vector<std::string> names;
        for (POSITION p = list.GetHeadPosition(); p;)
            names.push_back(reinterpret_cast<const LOGFONT*>(list.GetNext(p))->lfFaceName);
        FreeFontList(list);
        return names;
    };
    std::vector<std::string> horizontal = faces(EnumFontProcHorizontal);
    EXPECT_EQ(0, std::count(horizontal.begin(), horizontal.end(), "@MS Gothic"));
    EXPECT_EQ(1, std::count(horizontal.begin(), horizontal.end(), "MS Gothic"));
    EXPECT_FALSE(horizontal.empty());
    platform::SetSystemLocale(0x0409);
    CString none;
    int height = 0;
    EXPECT_FALSE(GetFontFaceAndHeight(nullptr, none, height));
}

TEST(SystemUtil, CurrentUserAccountNamesTheTokensUser) {
    platform::SetTokenUserForTests("alice", true);
    CString user, domain;
    BOOL admin = FALSE;
    EXPECT_NE(0, GetCurrentUserAccount(user, domain, admin));
    EXPECT_EQ(CString("alice"), user);
    EXPECT_TRUE(admin);
    platform::SetTokenUserForTests("bob", false);
    EXPECT_NE(0, GetCurrentUserAccount(user, domain, admin));
    EXPECT_FALSE(admin);
    platform::ResetTokenUser();
}

// Every failing step answers 0, never an error code that reads as success, and frees what it took.
TEST(SystemUtil, CurrentUserAccountFailsCleanlyAtEveryStep) {
    platform::SetTokenUserForTests("alice", true);
    size_t before = platform::LiveSecurityBlocks();
    size_t handles = platform::OpenHandleCount();
    // The token queries in order: open, user size, user record, user name, group size, group record,
    // administrators SID.
    for (int step = 0; step < 7; ++step) {
        platform::FailTokenCalls(step, 1);
        CString user, domain;
        BOOL admin = TRUE;
        EXPECT_EQ(0, GetCurrentUserAccount(user, domain, admin)) << step;
        EXPECT_FALSE(admin) << step;
        EXPECT_EQ(before, platform::LiveSecurityBlocks()) << step;
        EXPECT_EQ(handles, platform::OpenHandleCount()) << step;
    }
    platform::ResetTokenUser();
}

class Titled : public CWnd {
public:
    Titled(const char* title, DWORD style, CWnd* parentOrOwner = nullptr) {
        CreateEx(0, "ZorUtilWindow", title, style, RECT{0, 0, 10, 10}, parentOrOwner, 0);
    }
    ~Titled() override { DestroyWindow(); }
};

// The first of the thread's windows that is visible, unowned, top-level and titled.
TEST(SystemUtil, FindThreadMainWindowSkipsHiddenOwnedAndUntitledWindows) {
    Titled hidden("Hidden", WS_POPUP);
    Titled untitled("", WS_POPUP | WS_VISIBLE);
    Titled owner("", WS_POPUP);
    Titled owned("Owned", WS_POPUP | WS_VISIBLE, &owner);
    EXPECT_EQ(FindThreadMainWindow(GetCurrentThreadId()), nullptr);
    Titled main("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Titled child("Child", WS_CHILD | WS_VISIBLE, &main);
    Titled later("Later", WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(FindThreadMainWindow(GetCurrentThreadId()), main.GetSafeHwnd());

    // Another thread's windows are not this thread's.
    HWND found = main.GetSafeHwnd();
    std::thread other([&] { found = FindThreadMainWindow(GetCurrentThreadId()); });
    other.join();
    EXPECT_EQ(found, nullptr);
}

TEST(SystemUtil, ForceForegroundClearsTheLockAndAnswersThePreviousActiveWindow) {
    platform::ResetForegroundLock();
    Titled first("First", WS_POPUP | WS_VISIBLE);
    Titled second("Second", WS_POPUP | WS_VISIBLE);
    SetActiveWindow(first.GetSafeHwnd());
    EXPECT_EQ(ForceForeground(second.GetSafeHwnd()), first.GetSafeHwnd());
    EXPECT_EQ(GetForegroundWindow(), second.GetSafeHwnd());
    EXPECT_EQ(GetActiveWindow(), second.GetSafeHwnd());
    platform::ForegroundLock lock = platform::RecordedForegroundLock();
    EXPECT_EQ(lock.timeout, 0u);
    EXPECT_EQ(lock.flags, UINT(SPIF_SENDCHANGE));
    EXPECT_EQ(lock.sets, 1);
    platform::ResetForegroundLock();
}

TEST(SystemUtil, FileIconBitmapsOfTheShellsIcon) {
    std::string dir = platform::testing::MakeTempDir("icons");
    platform::testing::WriteFile(dir + "/a.txt", "x");
    std::string file = platform::ToWindowsPath(dir + "/a.txt");
    size_t objects = platform::LiveGdiObjectCount();
    const struct {
        BOOL large;
        LONG size;
    } cases[] = {{TRUE, 32}, {FALSE, 16}};
    for (const auto& c : cases) {
        CBitmap* colour = nullptr;
        CBitmap* mask = nullptr;
        EXPECT_EQ(GetFileIconBitmaps(file.c_str(), c.large, colour, mask), 0);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(mask, nullptr);
        BITMAP bm{};
        ASSERT_TRUE(colour->GetBitmap(&bm));
        EXPECT_EQ(bm.bmWidth, c.size);
        EXPECT_EQ(bm.bmHeight, c.size);
        ASSERT_TRUE(mask->GetBitmap(&bm));
        EXPECT_EQ(bm.bmWidth, c.size);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        delete colour;
        delete mask;
    }
    // The icon is destroyed and the bitmaps belong to the caller.
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects);

    CBitmap* untouched = nullptr;
    CBitmap* alsoUntouched = nullptr;
    EXPECT_EQ(GetFileIconBitmaps((file + ".missing").c_str(), TRUE, untouched, alsoUntouched), 1);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(alsoUntouched, nullptr);
}

} // namespace
