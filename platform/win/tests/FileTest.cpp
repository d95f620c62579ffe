#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Crt.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"
#include "platform/win/Sync.h"

namespace {

using platform::testing::MakeTempDir;
// Unix-side helpers; ReadFile/WriteFile are the Win32 functions under test.
std::string Slurp(const std::string& unixPath) {
    return platform::testing::ReadFile(unixPath);
}
void Put(const std::string& unixPath, const std::string& bytes) {
    platform::testing::WriteFile(unixPath, bytes);
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("file");
        win_ = platform::ToWindowsPath(dir_);
        handles_ = platform::OpenHandleCount();
    }
    void TearDown() override {
        EXPECT_EQ(platform::OpenHandleCount(), handles_);
        platform::ResetPathState();
    }
    std::string W(const std::string& rel) const { return win_ + "\\" + rel; }
    std::string U(const std::string& rel) const { return dir_ + "/" + rel; }
    std::string dir_, win_;
    size_t handles_ = 0;
};

TEST_F(FileTest, WritesReadsAndSeeksThroughAnyCaseOfTheName) {
    HANDLE h = CreateFileA(W("Data.BIN").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    CloseHandle(h);
    EXPECT_EQ(Slurp(U("Data.BIN")), "hello world");

    h = CreateFileA(W("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // end of file: success, nothing read
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), 5u);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    EXPECT_EQ(Slurp(U("Data.BIN")), "hello");
}

TEST_F(FileTest, CreateFileAnswersWindowsErrors) {
    Put(U("exists.txt"), "x");
    Put(U("locked.txt"), "x");
    chmod(U("locked.txt").c_str(), 0444);
    CreateDirectoryA(W("folder").c_str(), nullptr);
    struct Case {
        std::string name;
        DWORD access, disposition;
        bool ok;
        DWORD error;
    } cases[] = {
        {"missing.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"nofolder\\x.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        {"nofolder\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        {"EXISTS.TXT", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"exists.txt", GENERIC_READ, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"fresh.txt", GENERIC_READ, OPEN_ALWAYS, true, ERROR_SUCCESS},
        {"exists.txt", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"folder", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"locked.txt", GENERIC_WRITE, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"locked.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS},
        {"D:\\elsewhere.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        std::string name = c.name.find(':') != std::string::npos ? c.name : W(c.name);
        SetLastError(0xDEAD);
        HANDLE h = CreateFileA(name.c_str(), c.access, 0, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    EXPECT_FALSE(DeleteFileA(W("locked.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A separator after a name says "folder": after a file the path names nothing, and nothing is made.
TEST_F(FileTest, NameFollowedByASeparatorNamesOnlyAFolder) {
    Put(U("a.txt"), "x");
    ASSERT_TRUE(CreateDirectoryA(W("dir").c_str(), nullptr));
    struct Attr {
        const char* name;
        DWORD attributes, error;
    } attrs[] = {
        {"a.txt\\", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
        {"A.TXT\\", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
        {"a.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"missing\\", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"dir\\", FILE_ATTRIBUTE_DIRECTORY, 0},
    };
    for (const Attr& c : attrs) {
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(W(c.name).c_str()), c.attributes) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    struct Open {
        const char* name;
        DWORD access, disposition, flags;
        DWORD error; // 0: opens
    } opens[] = {
        {"a.txt\\", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
        {"a.txt\\", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_INVALID_NAME},
        {"a.txt\\", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ERROR_INVALID_NAME},
        {"new.txt\\", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_INVALID_NAME},
        {"new.txt\\", GENERIC_WRITE, OPEN_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS, ERROR_INVALID_NAME},
        {"new.txt\\", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ERROR_FILE_NOT_FOUND},
        {"dir\\", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
        {"dir\\", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, 0},
    };
    for (const Open& c : opens) {
        SetLastError(0xDEAD);
        HANDLE h = CreateFileA(W(c.name).c_str(), c.access, 0, nullptr, c.disposition, c.flags, nullptr);
        EXPECT_EQ(h == INVALID_HANDLE_VALUE, c.error != 0) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    EXPECT_EQ(access(U("new.txt").c_str(), F_OK), -1);
    EXPECT_FALSE(DeleteFileA(W("a.txt\\").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(platform::OpenCrtFile(W("a.txt\\").c_str(), "rb"), nullptr);
    EXPECT_EQ(Slurp(U("a.txt")), "x");
}

// Share modes hold between the handles of the process, whatever name reaches the file.
TEST_F(FileTest, ShareModesHoldBetweenHandles) {
    Put(U("s.txt"), "data");
    ASSERT_EQ(link(U("s.txt").c_str(), U("alias.txt").c_str()), 0);
    constexpr DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } cases[] = {
        {R, SR, R, SR, true},
        {R, SR | SW, R | Wr, SR | SW, true},
        {R, SR, Wr, SR | SW, false},     // the first does not share writing
        {Wr, SR | SW, R, SR, false},     // the second does not share the first's writing
        {R, 0, R, SR | SW, false},       // exclusive
        {R, SR | SW, R, 0, false},       // an exclusive open comes too late
        {0, 0, R | Wr, 0, true},         // an open that neither reads nor writes holds nothing
        {R | Wr, 0, 0, 0, true},         // and is never refused
        {GENERIC_ALL, SR, R, SR, false}, // everything includes writing
    };
    for (const Case& c : cases) {
        HANDLE first =
            CreateFileA(W("s.txt").c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        for (const char* name : {"S.TXT", "alias.txt"}) {
            SetLastError(0);
            HANDLE second = CreateFileA(W(name).c_str(), c.secondAccess, c.secondShare, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens)
                << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare
                << " " << name;
            EXPECT_EQ(GetLastError(), c.opens ? 0u : DWORD(ERROR_SHARING_VIOLATION));
            if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
        }
        CloseHandle(first);
    }

    // A refused open changes nothing; closing the holder frees the file.
    HANDLE holder = CreateFileA(W("s.txt").c_str(), R, SR, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(CreateFileA(W("s.txt").c_str(), Wr, SR | SW, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Slurp(U("s.txt")), "data");
    CloseHandle(holder);
    HANDLE h = CreateFileA(W("s.txt").c_str(), Wr, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(Slurp(U("s.txt")), "");
}

TEST_F(FileTest, FoldersAndAttributes) {
    EXPECT_TRUE(CreateDirectoryA(W("Sub").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(W("SUB").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA(W("a\\b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    Put(U("Sub/f.txt"), "abc");
    Put(U(".hidden"), "");
    EXPECT_FALSE(RemoveDirectoryA(W("sub").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryA(W("sub\\f.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

    EXPECT_EQ(GetFileAttributesA(W("sub").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(W("sub\\F.TXT").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(GetFileAttributesA(W(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesA(W("nothing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(W("none\\nothing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("C:\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    EXPECT_TRUE(SetFileAttributesA(W("sub\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesA(W("sub\\f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileA(W("sub\\f.txt").c_str()));
    EXPECT_TRUE(SetFileAttributesA(W("sub\\f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA(W("sub\\f.txt").c_str()));
    EXPECT_FALSE(DeleteFileA(W("sub\\f.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectoryA(W("SUB").c_str()));

    // A link to a folder is a folder marked as a link; removing it removes the link alone.
    Put(U("target/t.txt"), "t");
    ASSERT_EQ(symlink(U("target").c_str(), U("link").c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(W("LINK").c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(GetFileAttributesA(W("target").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(RemoveDirectoryA(W("link").c_str()));
    EXPECT_EQ(GetFileAttributesA(W("link").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(W("target\\t.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

TEST_F(FileTest, MoveAndCopy) {
    Put(U("a.txt"), "A");
    Put(U("b.txt"), "B");
    EXPECT_FALSE(MoveFileA(W("a.txt").c_str(), W("B.TXT").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(W("a.txt").c_str(), W("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Slurp(U("b.txt")), "A");
    // Only the case changes: the new name keeps the case given.
    EXPECT_TRUE(MoveFileA(W("b.txt").c_str(), W("B.txt").c_str()));
    EXPECT_EQ(Slurp(U("B.txt")), "A");
    EXPECT_EQ(GetFileAttributesA(W("b.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_FALSE(MoveFileA(W("gone.txt").c_str(), W("x.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    struct stat before;
    stat(U("B.txt").c_str(), &before);
    EXPECT_TRUE(CopyFileA(W("b.txt").c_str(), W("c.txt").c_str(), TRUE));
    EXPECT_EQ(Slurp(U("c.txt")), "A");
    struct stat after;
    stat(U("c.txt").c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_FALSE(CopyFileA(W("b.txt").c_str(), W("C.TXT").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    Put(U("b.txt"), "new");
    EXPECT_TRUE(CopyFileA(W("b.txt").c_str(), W("C.TXT").c_str(), FALSE));
    EXPECT_EQ(Slurp(U("c.txt")), "new");
    // A read-only destination is not replaced, even when the copy may replace what is there.
    ASSERT_TRUE(SetFileAttributesA(W("c.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    Put(U("b.txt"), "newer");
    SetLastError(0);
    EXPECT_FALSE(CopyFileA(W("b.txt").c_str(), W("c.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Slurp(U("c.txt")), "new");
}

// A copy or a move replaces only a file: a pipe (as a device) keeps its place, and reading one as a
// copy's source is refused at once.
TEST_F(FileTest, CopyAndMoveNeverReplaceADeviceOrAPipe) {
    Put(U("a.txt"), "A");
    ASSERT_EQ(mkfifo(U("pipe").c_str(), 0644), 0);
    EXPECT_EQ(GetFileAttributesA(W("pipe").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DEVICE));
    ASSERT_EQ(symlink(U("nowhere").c_str(), U("dangling").c_str()), 0); // a link, not a device
    EXPECT_EQ(GetFileAttributesA(W("dangling").c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT));
    struct Case {
        const char* what;
        std::function<BOOL()> call;
    } cases[] = {
        {"move", [&] { return MoveFileExA(W("a.txt").c_str(), W("PIPE").c_str(), MOVEFILE_REPLACE_EXISTING); }},
        {"copy onto", [&] { return CopyFileA(W("a.txt").c_str(), W("PIPE").c_str(), FALSE); }},
        {"copy from", [&] { return CopyFileA(W("pipe").c_str(), W("b.txt").c_str(), FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        struct stat st;
        ASSERT_EQ(lstat(U("pipe").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(Slurp(U("a.txt")), "A");
        EXPECT_NE(access(U("b.txt").c_str(), F_OK), 0);
    }
}

// A copy goes beside its destination and then takes its place: one cut short (the disk full)
// leaves the destination whole and nothing beside it, and a link keeps leading to its file.
TEST_F(FileTest, ACopyReplacesItsDestinationWholeOrNotAtAll) {
    const std::string big(200000, 'x');
    Put(U("big.txt"), big);
    Put(U("dest.txt"), "old");
    {
        platform::testing::FileSizeLimit limit(1000);
        SetLastError(0);
        EXPECT_FALSE(CopyFileA(W("big.txt").c_str(), W("dest.txt").c_str(), FALSE));
        EXPECT_NE(GetLastError(), 0u);
    }
    EXPECT_EQ(Slurp(U("dest.txt")), "old");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"big.txt", "dest.txt"}));

    ASSERT_EQ(symlink(U("dest.txt").c_str(), U("link.txt").c_str()), 0);
    EXPECT_TRUE(CopyFileA(W("big.txt").c_str(), W("link.txt").c_str(), FALSE));
    struct stat st;
    ASSERT_EQ(lstat(U("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(U("dest.txt")), big);
}

std::vector<std::string> FindAll(const std::string& pattern, DWORD* error) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return names;
    }
    do
        names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    *error = GetLastError();
    FindClose(h);
    return names;
}

TEST_F(FileTest, FindFilesWithWindowsPatterns) {
    Put(U("b.txt"), "12345");
    Put(U("A.TXT"), "");
    Put(U("a.text"), "");
    Put(U("noext"), "");
    Put(U("sub/inner.txt"), "");
    using V = std::vector<std::string>;
    struct Case {
        std::string pattern;
        V names;
        DWORD error;
    } cases[] = {
        {"*.*", {".", "..", "a.text", "A.TXT", "b.txt", "noext", "sub"}, ERROR_NO_MORE_FILES},
        {"*", {".", "..", "a.text", "A.TXT", "b.txt", "noext", "sub"}, ERROR_NO_MORE_FILES},
        {"*.txt", {"A.TXT", "b.txt"}, ERROR_NO_MORE_FILES},
        {"?.T*", {"a.text", "A.TXT", "b.txt"}, ERROR_NO_MORE_FILES},
        {"B.TXT", {"b.txt"}, ERROR_NO_MORE_FILES},
        {"SUB", {"sub"}, ERROR_NO_MORE_FILES},
        {"sub\\*.txt", {"inner.txt"}, ERROR_NO_MORE_FILES},
        {"*.doc", {}, ERROR_FILE_NOT_FOUND},
        {"missing\\*.*", {}, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(FindAll(W(c.pattern), &error), c.names) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(W("b.txt").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fd.nFileSizeLow, 5u);
    EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_NE(fd.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);
    EXPECT_TRUE(platform::WildcardMatch("*.", "noext"));
    EXPECT_TRUE(platform::WildcardMatch("noext.*", "noext"));
    EXPECT_FALSE(platform::WildcardMatch("*.", "a.txt"));
}

TEST_F(FileTest, FileTimesRoundTrip) {
    HANDLE h =
        CreateFileA(W("t.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME set = platform::FileTimeFromUnix(1000000000, 500);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
    FILETIME got{};
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
    EXPECT_EQ(got.dwLowDateTime, set.dwLowDateTime);
    EXPECT_EQ(got.dwHighDateTime, set.dwHighDateTime);
    // 2001-09-09 01:46:40 UTC is 126444736000000000 in 100 ns since 1601.
    EXPECT_EQ((static_cast<uint64_t>(set.dwHighDateTime) << 32 | set.dwLowDateTime), 126444736000000005ull);
    CloseHandle(h);
}

TEST_F(FileTest, PathTextsAnswerLengthsTheWindowsWay) {
    ASSERT_TRUE(SetCurrentDirectoryA(win_.c_str()));
    char buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), win_.size());
    EXPECT_EQ(std::string(buf), win_);
    EXPECT_EQ(GetCurrentDirectoryA(3, buf), win_.size() + 1);

    LPSTR part = nullptr;
    std::string expected = win_ + "\\x\\name.txt";
    EXPECT_EQ(GetFullPathNameA("x\\.\\name.txt", sizeof buf, buf, &part), expected.size());
    EXPECT_EQ(std::string(buf), expected);
    EXPECT_STREQ(part, "name.txt");
    EXPECT_EQ(GetFullPathNameA("x\\", sizeof buf, buf, &part), win_.size() + 3);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(GetFullPathNameA("x", 4, buf, &part), win_.size() + 3);

    EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectoryA(buf, sizeof buf), 19u);
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), 8u);
    EXPECT_STREQ(buf, "C:\\TEMP\\");
    EXPECT_EQ(GetFileAttributesA(buf), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    Put(U("rel.txt"), "relative");
    HANDLE h = CreateFileA("REL.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(FileTest, DrivesShortNamesAndBinaryTypes) {
    EXPECT_EQ(GetDriveTypeA("C:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveTypeA("z:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveTypeA("Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    EXPECT_EQ(GetDriveTypeA("\\\\server\\share\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));

    Put(U("Long Name.text"), "plain text");
    char buf[MAX_PATH];
    std::string name = W("Long Name.text");
    EXPECT_EQ(GetShortPathNameA(name.c_str(), buf, sizeof buf), name.size());
    EXPECT_EQ(std::string(buf), name);
    EXPECT_EQ(GetShortPathNameA(name.c_str(), buf, 4), name.size() + 1);
    EXPECT_EQ(GetShortPathNameA(W("none").c_str(), buf, sizeof buf), 0u);

    DWORD type = 99;
    EXPECT_FALSE(GetBinaryTypeA(name.c_str(), &type));
    std::string self = platform::ToWindowsPath("/proc/self/exe");
    EXPECT_TRUE(GetBinaryTypeA(self.c_str(), &type));
    EXPECT_EQ(type, static_cast<DWORD>(SCS_64BIT_BINARY));
    Put(U("tool.exe"), std::string("MZ") + std::string(62, '\0'));
    EXPECT_TRUE(GetBinaryTypeA(W("tool.exe").c_str(), &type));
    EXPECT_EQ(type, static_cast<DWORD>(SCS_DOS_BINARY));
}

TEST_F(FileTest, DiskFilesCompleteOverlappedRequestsAtOnce) {
    Put(U("o.bin"), "0123456789");
    HANDLE h = CreateFileA(W("o.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED ov{};
    ov.Offset = 4;
    ov.hEvent = ev;
    char buf[4];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, 3, &n, &ov));
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_TRUE(HasOverlappedIoCompleted(&ov));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(h, &ov, &n, FALSE));
    EXPECT_EQ(n, 3u);
    ov.Offset = 20;
    EXPECT_FALSE(ReadFile(h, buf, 3, &n, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    CloseHandle(ev);
    CloseHandle(h);
}

// A device served by another folder: finishes writes at once, reads later from another thread.
class FakeDevice : public platform::FileObject {
public:
    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        written.append(static_cast<const char*>(buffer), size);
        if (done) *done = size;
        if (ov) platform::CompleteOverlapped(ov, ERROR_SUCCESS, size);
        return TRUE;
    }
    BOOL Read(void* buffer, DWORD, DWORD*, OVERLAPPED* ov) override {
        pending = ov;
        target = static_cast<char*>(buffer);
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    BOOL IoControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned,
                   OVERLAPPED*) override {
        if (outSize < 4) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(out, &code, 4);
        *returned = 4;
        return TRUE;
    }
    std::string written;
    OVERLAPPED* pending = nullptr;
    char* target = nullptr;
};

TEST_F(FileTest, DevicesAreServedByRegisteredOpeners) {
    auto device = std::make_shared<FakeDevice>();
    int id = platform::RegisterDeviceOpener(
        [&](const char* name, DWORD, DWORD) -> std::shared_ptr<platform::FileObject> {
            if (std::strcmp(name, "Fake0") == 0 || std::strcmp(name, "USB#Vid_1#x#{1}") == 0) return device;
            return nullptr;
        });
    HANDLE h = CreateFileA("\\\\.\\Fake0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE byInterface =
        CreateFileA("\\\\?\\USB#Vid_1#x#{1}", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(byInterface, INVALID_HANDLE_VALUE);
    CloseHandle(byInterface);
    EXPECT_EQ(CreateFileA("\\\\.\\Fake1", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE ev = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    OVERLAPPED ov{};
    ov.hEvent = ev;
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "cmd", 3, &n, &ov));
    EXPECT_EQ(device->written, "cmd");

    char in[8] = {};
    EXPECT_FALSE(ReadFile(h, in, sizeof in, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT)); // the event was reset
    EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
    std::thread completer([&] {
        std::memcpy(device->target, "ok", 2);
        platform::CompleteOverlapped(device->pending, ERROR_SUCCESS, 2);
    });
    EXPECT_TRUE(GetOverlappedResult(h, &ov, &n, TRUE));
    completer.join();
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(in, 2), "ok");

    DWORD out = 0, returned = 0;
    EXPECT_TRUE(DeviceIoControl(h, 0x220004, nullptr, 0, &out, 4, &returned, nullptr));
    EXPECT_EQ(out, 0x220004u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));

    CloseHandle(ev);
    CloseHandle(h);
    platform::UnregisterDeviceOpener(id);
    EXPECT_EQ(CreateFileA("\\\\.\\Fake0", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(0x7777), in, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A device opened exclusively is free for the next open as soon as its handle is closed, even while
// a transfer still in flight holds its object (the opener keeps a new object per open here).
TEST_F(FileTest, ClosingAnExclusiveDeviceHandleFreesTheDeviceAtOnce) {
    class Exclusive : public FakeDevice {
    public:
        std::string ShareKey() const override { return "exclusive-fake"; }
    };
    std::vector<std::shared_ptr<platform::FileObject>> inFlight;
    int id = platform::RegisterDeviceOpener([&](const char* name, DWORD, DWORD) {
        std::shared_ptr<platform::FileObject> made;
        if (std::strcmp(name, "Excl0") == 0) inFlight.push_back(made = std::make_shared<Exclusive>());
        return made;
    });
    const DWORD rw = GENERIC_READ | GENERIC_WRITE;
    HANDLE first = CreateFileA("\\\\.\\Excl0", rw, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("\\\\.\\Excl0", rw, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(first);
    HANDLE again = CreateFileA("\\\\.\\Excl0", rw, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    // The new open holds the device in its turn.
    EXPECT_EQ(CreateFileA("\\\\.\\Excl0", rw, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    CloseHandle(again);
    platform::UnregisterDeviceOpener(id);
}

} // namespace
