#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"

namespace {

using platform::testing::MakeTempDir;

const char kContent[] = "[section1]\r\n"
                        "name1=val1\r\n"
                        "name2=\"val2\"\r\n"
                        "name3\r\n"
                        "name4=a\r\n"
                        "  Name5  =   spaced value   \r\n"
                        "name6='single'\r\n"
                        "name7=\"unbalanced\r\n"
                        "; comment=x\r\n"
                        "name1=second\r\n"
                        "[ section2 ]\r\n"
                        "[Section3]\r\n"
                        "=nokey\r\n"
                        "empty=\"\"\r\n"
                        "[SECTION1]\r\n"
                        "late=1\r\n";

// Profile files named without a folder live in the Windows folder of the platform root.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = "profile" + std::to_string(++counter_) + ".ini";
        unix_ = platform::RootDir() + "/WINDOWS/" + name_;
    }
    void TearDown() override { std::remove(unix_.c_str()); }
    std::string Disk() const { return platform::testing::ReadFile(unix_); }
    static inline int counter_ = 0;
    std::string name_, unix_;
};

struct StringCase {
    const char* what;
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    DWORD ret;
    std::string buffer; // the answered bytes, terminators included
};

TEST_F(ProfileTest, GetPrivateProfileStringTable) {
    platform::testing::WriteFile(unix_, kContent);
    using namespace std::string_literals;
    const StringCase cases[] = {
        {"exact", "section1", "name1", "def", 100, 4, "val1\0"s},
        {"case-insensitive", "SECTION1", "NAME1", "def", 100, 4, "val1\0"s},
        {"double quotes", "section1", "name2", "def", 100, 4, "val2\0"s},
        {"single quotes", "section1", "name6", "def", 100, 6, "single\0"s},
        {"unbalanced quote kept", "section1", "name7", "def", 100, 11, "\"unbalanced\0"s},
        {"blanks trimmed", "section1", "name5", "def", 100, 12, "spaced value\0"s},
        {"line without =", "section1", "name3", "def", 100, 3, "def\0"s},
        {"comment is no key", "section1", "; comment", "def", 100, 3, "def\0"s},
        {"missing key", "section1", "nokey", "def", 100, 3, "def\0"s},
        {"default trailing blanks", "section1", "nokey", "one two  ", 100, 7, "one two\0"s},
        {"null default", "section1", "nokey", nullptr, 100, 0, "\0"s},
        {"missing section", "nosection", "name1", "def", 100, 3, "def\0"s},
        {"empty section", "", "name1", "def", 100, 3, "def\0"s},
        {"empty key matches =value", "section3", "", "def", 100, 5, "nokey\0"s},
        {"just a pair of quotes", "section3", "empty", "def", 100, 0, "\0"s},
        {"first of duplicate keys", "section1", "name1", "def", 100, 4, "val1\0"s},
        {"only the first section counts", "section1", "late", "def", 100, 3, "def\0"s},
        {"truncated value", "section1", "name1", "def", 4, 3, "val\0"s},
        {"exact room", "section1", "name1", "def", 5, 4, "val1\0"s},
        {"size one", "section1", "name4", "def", 1, 0, "\0"s},
        {"truncated default", "section1", "nokey", "default", 4, 3, "def\0"s},
        {"section names", nullptr, "name1", "def", 100, 27, "section1\0section2\0Section3\0\0"s},
        {"section names cut", nullptr, nullptr, "def", 16, 14, "section1\0secti\0\0"s},
        {"keys", "section1", nullptr, "def", 100, 42, "name1\0name2\0name4\0Name5\0name6\0name7\0name1\0\0"s},
        {"keys cut", "section1", nullptr, "def", 16, 14, "name1\0name2\0na\0\0"s},
        {"list into one byte", "section1", nullptr, "def", 1, 0, "\0"s},
        {"keys of a missing section: the default", "none", nullptr, "def", 100, 3, "def\0"s},
        {"keys of a section without keys", "section2", nullptr, nullptr, 100, 0, "\0"s},
    };
    for (const StringCase& c : cases) {
        char buf[128];
        std::memset(buf, 0x0C, sizeof buf);
        DWORD ret = GetPrivateProfileStringA(c.section, c.key, c.def, buf, c.size, name_.c_str());
        EXPECT_EQ(ret, c.ret) << c.what;
        EXPECT_EQ(std::string(buf, c.buffer.size()), c.buffer) << c.what;
    }
    char buf[8] = "kumquat";
    EXPECT_EQ(GetPrivateProfileStringA("section1", "name1", "def", buf, 0, name_.c_str()), 0u);
    EXPECT_STREQ(buf, "kumquat");
}

TEST_F(ProfileTest, MissingOrUnnamedFilesReadAsEmpty) {
    char buf[16];
    // A file that is not there reads as empty and says so in the last error.
    auto missing = [&](auto read) {
        SetLastError(0);
        read();
        return GetLastError();
    };
    EXPECT_EQ(
        missing([&] { GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, "no-such-file.ini"); }),
        DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing([&] { GetPrivateProfileIntA("s", "k", 1, "no-such-file.ini"); }),
              DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing([&] { GetPrivateProfileSectionA("s", buf, sizeof buf, "no-such-file.ini"); }),
              DWORD(ERROR_FILE_NOT_FOUND));
    platform::testing::WriteFile(unix_, "[s]\r\nk=v\r\n");
    EXPECT_EQ(missing([&] { GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, name_.c_str()); }),
              0u);

    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, "no-such-file.ini"), 3u);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, ""), 3u);
    std::memset(buf, 0x0C, sizeof buf);
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, 10, "no-such-file.ini"), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0x0C); // a single terminator, as Windows gives
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 42, "no-such-file.ini"), 42u);
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\no-such-file.ini"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProfileTest, SectionsAndNamesAsLists) {
    platform::testing::WriteFile(unix_, "[ section1 ]\r\n[section2]\r\n[section3]\r\n");
    using namespace std::string_literals;
    struct Case {
        DWORD size, ret;
        std::string buffer;
    } names[] = {
        {29, 27, "section1\0section2\0section3\0\0"s},
        {28, 26, "section1\0section2\0section3\0\0"s}, // an exact fit still counts as cut
        {27, 25, "section1\0section2\0section\0\0"s},
    };
    for (const Case& c : names) {
        char buf[64];
        std::memset(buf, 0x0C, sizeof buf);
        EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, c.size, name_.c_str()), c.ret) << c.size;
        EXPECT_EQ(std::string(buf, c.buffer.size()), c.buffer) << c.size;
    }

    platform::testing::WriteFile(unix_, "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\nname4 = \"val4\"\r\n"
                                        ";note\r\n[section2]\r\n[section3]\r\n=val5\r\n");
    Case sections[] = {
        {100, 37, "name1=val1\0name2=\0name3\0name4=\"val4\"\0\0"s},
        {24, 22, "name1=val1\0name2=\0name\0\0"s},
        {5, 3, "nam\0\0"s},
    };
    for (const Case& c : sections) {
        char buf[128];
        std::memset(buf, 0x0C, sizeof buf);
        EXPECT_EQ(GetPrivateProfileSectionA("section1", buf, c.size, name_.c_str()), c.ret) << c.size;
        EXPECT_EQ(std::string(buf, c.buffer.size()), c.buffer) << c.size;
    }
    char buf[16];
    EXPECT_EQ(GetPrivateProfileSectionA("section2", buf, sizeof buf, name_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileSectionA("section3", buf, sizeof buf, name_.c_str()), 6u);
    EXPECT_EQ(std::string(buf, 7), std::string("=val5\0", 7));
    SetLastError(0);
    EXPECT_EQ(GetPrivateProfileSectionA(nullptr, buf, sizeof buf, name_.c_str()), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Lines may end in CR alone.
    platform::testing::WriteFile(unix_, "[s]\rk=v\r[t]\r");
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, name_.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, name_.c_str()), 4u);
}

TEST_F(ProfileTest, GetPrivateProfileIntTable) {
    struct Case {
        const char* value; // null: the key is missing
        INT def;
        UINT expected;
    } cases[] = {
        {nullptr, -1, 4294967295u},
        {nullptr, 1, 1},
        {"-1", 1, 4294967295u},
        {"1", -1, 1},
        {"+1", -1, 1},
        {"4294967296", 1, 0},
        {"4294967297", -1, 1},
        {"-4294967297", 1, 4294967295u},
        {"42A94967297", 1, 42},
        {"B4294967297", 1, 0},
        {"  17  ", 1, 17},
        {"0x10", 1, 0},
        {"", 5, 5},
    };
    for (const Case& c : cases) {
        WritePrivateProfileStringA("Test", "Key", c.value, name_.c_str());
        EXPECT_EQ(GetPrivateProfileIntA("Test", "Key", c.def, name_.c_str()), c.expected)
            << (c.value ? c.value : "null");
    }
    EXPECT_EQ(GetPrivateProfileIntA(nullptr, "Key", 3, name_.c_str()), 3u);
}

TEST_F(ProfileTest, WritesBuildTheFileWithCrLf) {
    const char* f = name_.c_str();
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "key", "string", f));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(WritePrivateProfileStringA("App", "key", nullptr, f)); // nothing to delete: no file made
    EXPECT_EQ(GetFileAttributesA(("C:\\WINDOWS\\" + name_).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(WritePrivateProfileStringA("App", "key", "", f));
    EXPECT_EQ(Disk(), "[App]\r\nkey=\r\n");

    EXPECT_TRUE(WritePrivateProfileStringA("App1", "key1", "string1", f));
    EXPECT_TRUE(WritePrivateProfileStringA("App1", "key2", "string2", f));
    EXPECT_TRUE(WritePrivateProfileStringA("App2", "key3", "string3", f));
    EXPECT_TRUE(WritePrivateProfileStringA("app1", "KEY1", "changed", f)); // the stored names keep their case
    EXPECT_EQ(Disk(),
              "[App]\r\nkey=\r\n[App1]\r\nkey1=changed\r\nkey2=string2\r\n[App2]\r\nkey3=string3\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("App1", "key2", nullptr, f));
    EXPECT_EQ(Disk(), "[App]\r\nkey=\r\n[App1]\r\nkey1=changed\r\n[App2]\r\nkey3=string3\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("App", nullptr, "ignored", f));
    EXPECT_EQ(Disk(), "[App1]\r\nkey1=changed\r\n[App2]\r\nkey3=string3\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("App2", "key3", nullptr, f));
    EXPECT_EQ(Disk(), "[App1]\r\nkey1=changed\r\n[App2]\r\n");

    EXPECT_FALSE(WritePrivateProfileStringA("App", "key", "v", ""));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    std::string nofolder = platform::ToWindowsPath(MakeTempDir("profile")) + "\\missing\\x.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("App", "key", "v", nofolder.c_str()));
}

TEST_F(ProfileTest, WritesKeepTheRestOfAFile) {
    // LF-only lines, a comment, blank lines and text before the first section all stay; every
    // line is written back with CR LF, new keys go after the section's last line.
    platform::testing::WriteFile(unix_, "top line\n[a]\n; keep me\nx = 1\n\n[b]\ny=2");
    EXPECT_TRUE(WritePrivateProfileStringA("A", "new", "3", name_.c_str()));
    EXPECT_EQ(Disk(), "top line\r\n[a]\r\n; keep me\r\nx = 1\r\nnew=3\r\n\r\n[b]\r\ny=2\r\n");
    EXPECT_TRUE(WritePrivateProfileSectionA("b", std::string("p=1\0q=2\0", 9).c_str(), name_.c_str()));
    EXPECT_EQ(Disk(), "top line\r\n[a]\r\n; keep me\r\nx = 1\r\nnew=3\r\n\r\n[b]\r\np=1\r\nq=2\r\n");
    EXPECT_TRUE(WritePrivateProfileSectionA("c", "r=3\0", name_.c_str()));
    EXPECT_TRUE(WritePrivateProfileSectionA("a", nullptr, name_.c_str()));
    EXPECT_EQ(Disk(), "top line\r\n[b]\r\np=1\r\nq=2\r\n[c]\r\nr=3\r\n");

    platform::testing::WriteFile(unix_, "\xEF\xBB\xBF[s]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, name_.c_str()), 1u);
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "2", name_.c_str()));
    EXPECT_EQ(Disk(), "\xEF\xBB\xBF[s]\r\nk=2\r\n");
}

// Names given with blanks around them are the names without; the file keeps them trimmed.
TEST_F(ProfileTest, SectionAndKeyNamesAreTrimmed) {
    platform::testing::WriteFile(unix_, kContent);
    char buf[32];
    EXPECT_EQ(GetPrivateProfileStringA("  section1 ", "\tname1  ", "def", buf, sizeof buf, name_.c_str()),
              4u);
    EXPECT_STREQ(buf, "val1");
    EXPECT_EQ(GetPrivateProfileStringA(" section3\t", " ", "def", buf, sizeof buf, name_.c_str()), 5u);
    EXPECT_STREQ(buf, "nokey");
    EXPECT_EQ(GetPrivateProfileSectionA(" Section3 ", buf, sizeof buf, name_.c_str()), 16u); // =nokey, empty=""
    EXPECT_STREQ(buf, "=nokey");

    platform::testing::WriteFile(unix_, "");
    EXPECT_TRUE(WritePrivateProfileStringA("  App ", " key\t", "one", name_.c_str()));
    EXPECT_EQ(Disk(), "[App]\r\nkey=one\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("app  ", "  KEY", "two", name_.c_str()));
    EXPECT_EQ(Disk(), "[App]\r\nkey=two\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA(" App", " key ", nullptr, name_.c_str()));
    EXPECT_EQ(Disk(), "[App]\r\n");
    EXPECT_TRUE(WritePrivateProfileSectionA(" app ", "a=1\0", name_.c_str()));
    EXPECT_EQ(Disk(), "[App]\r\na=1\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("  App  ", nullptr, nullptr, name_.c_str()));
    EXPECT_EQ(Disk(), "");
}

// The read-only rule is the platform's own (the one CreateFileA applies), so it holds for any user.
TEST_F(ProfileTest, ReadOnlyFileIsNotWritten) {
    platform::testing::WriteFile(unix_, "[s]\r\nk=1\r\n");
    std::string win = "C:\\WINDOWS\\" + name_;
    ASSERT_TRUE(SetFileAttributesA(win.c_str(), FILE_ATTRIBUTE_READONLY));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", name_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(WritePrivateProfileSectionA("t", "a=1\0", name_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Disk(), "[s]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, name_.c_str()), 1u);
    ASSERT_TRUE(SetFileAttributesA(win.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "2", name_.c_str()));
    EXPECT_EQ(Disk(), "[s]\r\nk=2\r\n");
}

// A file that is there but cannot be read is never written: the write would replace content it
// could not see. Another handle that writes it without sharing reading makes the read fail here.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNotWritten) {
    const char content[] = "[keep]\r\nall=of this\r\n";
    platform::testing::WriteFile(unix_, content);
    std::string win = "C:\\WINDOWS\\" + name_;
    HANDLE writer = CreateFileA(win.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", name_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(WritePrivateProfileSectionA("t", "a=1\0", name_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(writer);
    EXPECT_EQ(Disk(), content);
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", name_.c_str()));
    EXPECT_EQ(Disk(), std::string(content) + "[s]\r\nk=v\r\n");
}

// The new content is written beside the file and then takes its place: a write that cannot be
// made leaves the old file whole and nothing beside it.
TEST_F(ProfileTest, AWriteThatFailsLeavesTheFileWhole) {
    const char content[] = "[keep]\r\nall=of this\r\n";
    platform::testing::WriteFile(unix_, content);
    const std::string beside = unix_ + ".~" + std::to_string(::getpid());
    ASSERT_EQ(mkdir(beside.c_str(), 0755), 0); // the replacement's name is taken
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("keep", "all", "", name_.c_str()));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(Disk(), content);
    rmdir(beside.c_str());
    EXPECT_TRUE(WritePrivateProfileStringA("keep", "all", "", name_.c_str()));
    EXPECT_EQ(Disk(), "[keep]\r\nall=\r\n");
    EXPECT_NE(access(beside.c_str(), F_OK), 0);
    // A file spelt in another case keeps its own name on disk.
    std::string upper = name_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(WritePrivateProfileStringA("keep", "all", "x", upper.c_str()));
    EXPECT_EQ(Disk(), "[keep]\r\nall=x\r\n");
}

// A file the write made itself goes again when its content cannot be written beside it: the
// replacement's name is taken, or the write is cut short (the disk full).
TEST_F(ProfileTest, ANewFileThatCannotBeFilledIsRemovedAgain) {
    const std::string beside = unix_ + ".~" + std::to_string(::getpid());
    const std::string value(4000, 'v');
    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"name taken",
         [&] {
             ASSERT_EQ(mkdir(beside.c_str(), 0755), 0);
             EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", name_.c_str()));
             rmdir(beside.c_str());
         }},
        {"cut short",
         [&] {
             platform::testing::FileSizeLimit limit(1000);
             SetLastError(0);
             EXPECT_FALSE(WritePrivateProfileStringA("s", "k", value.c_str(), name_.c_str()));
             EXPECT_NE(GetLastError(), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_NE(access(unix_.c_str(), F_OK), 0);
        EXPECT_NE(access(beside.c_str(), F_OK), 0);
    }
}

// A pipe (as a device) is no profile: it reads as unreadable at once and is never written.
TEST_F(ProfileTest, APipeIsNeitherReadNorWritten) {
    const std::string dir = MakeTempDir("profile");
    ASSERT_EQ(mkfifo((dir + "/pipe.ini").c_str(), 0644), 0);
    const std::string win = platform::ToWindowsPath(dir) + "\\pipe.ini";
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, win.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", win.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    struct stat st;
    ASSERT_EQ(lstat((dir + "/pipe.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A profile in a folder that is not there is missing, as a file that is not there: it reads as
// empty, and removing from it is done without a file made.
TEST_F(ProfileTest, AProfileInAMissingFolderIsMissing) {
    const std::string nofolder = platform::ToWindowsPath(MakeTempDir("profile")) + "\\missing\\x.ini";
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, nofolder.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", nullptr, nofolder.c_str()));
    EXPECT_TRUE(WritePrivateProfileSectionA("s", nullptr, nofolder.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", nofolder.c_str()));
}

TEST_F(ProfileTest, FoldersNamedExplicitlyAreUsedAsGiven) {
    std::string dir = MakeTempDir("profile");
    std::string file = platform::ToWindowsPath(dir) + "\\Settings.INI";
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", file.c_str()));
    EXPECT_EQ(platform::testing::ReadFile(dir + "/Settings.INI"), "[s]\r\nk=v\r\n");
    char buf[8];
    std::string other = platform::ToWindowsPath(dir) + "\\settings.ini";
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buf, sizeof buf, other.c_str()), 1u);

    EXPECT_TRUE(WriteProfileStringA("Windows", "Device", "none"));
    EXPECT_EQ(GetProfileStringA("windows", "device", "", buf, sizeof buf), 4u);
    EXPECT_EQ(GetPrivateProfileStringA("windows", "device", "", buf, sizeof buf, "WIN.INI"), 4u);
    EXPECT_EQ(GetProfileIntA("windows", "missing", 9), 9u);
}

} // namespace

namespace {

// Text with a stray control byte is a profile; a NUL or a file mostly of control bytes is not.
TEST_F(ProfileTest, AStrayControlByteIsTextAndBytesNoTextHoldsAreNot) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string content;
        const char* key;
        const char* value; // null: the file is no text
    } cases[] = {
        {"the end-of-file mark", "[s]\r\nk=v\r\n\x1A", "k", "v"},
        {"tabs in values", "[s]\r\nk=a\tb\tc\r\nm=\t1\r\n", "k", "a\tb\tc"},
        {"a stray byte in a value", "[s]\r\nk=v\x01w\r\nm=2\r\n", "m", "2"},
        {"a lone CR ends the value", "[s]\r\nk=a\rb=c\r\n", "k", "a"},
        {"the line after a lone CR", "[s]\r\nk=a\rb=c\r\n", "b", "c"},
        {"a NUL", "[s]\r\nk=v\r\n\0"s, "k", nullptr},
        {"mostly control bytes", "[s]\x02\x03\r\nk=v\x04\x05\x06\x07\x08\r\n", "k", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::WriteFile(unix_, c.content);
        char buf[32] = {};
        SetLastError(0xDEAD);
        const DWORD n = GetPrivateProfileStringA("s", c.key, "none", buf, sizeof buf, name_.c_str());
        if (c.value) {
            EXPECT_EQ(std::string(c.value), std::string(buf, n));
            EXPECT_EQ(DWORD(ERROR_SUCCESS), GetLastError());
            // Written like any profile, the rest of the file kept.
            EXPECT_TRUE(WritePrivateProfileStringA("t", "x", "1", name_.c_str()));
            EXPECT_TRUE(Disk().find("[t]\r\nx=1\r\n") != std::string::npos) << Disk();
        } else {
            EXPECT_EQ("none", std::string(buf, n));
            EXPECT_EQ(DWORD(ERROR_INVALID_DATA), GetLastError());
            EXPECT_FALSE(WritePrivateProfileStringA("t", "x", "1", name_.c_str()));
            EXPECT_EQ(c.content, Disk());
        }
    }
}

// A look-up in a file that has not changed takes what was parsed before; a file rewritten at once
// with as many bytes, by a write of this process or by another writer, is read anew.
TEST_F(ProfileTest, AFileChangedSinceTheLastLookUpIsReadAnew) {
    char buf[16];
    platform::testing::WriteFile(unix_, "[s]\r\nk=1\r\n");
    for (const char* value : {"2", "3", "4"}) {
        GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, name_.c_str());
        platform::testing::WriteFile(unix_, std::string("[s]\r\nk=") + value + "\r\n");
        EXPECT_EQ(1u, GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, name_.c_str()));
        EXPECT_STREQ(value, buf);
    }
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "5", name_.c_str()));
    GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, name_.c_str());
    EXPECT_STREQ("5", buf);
    std::remove(unix_.c_str());
    EXPECT_EQ(1u, GetPrivateProfileStringA("s", "k", "d", buf, sizeof buf, name_.c_str()));
    EXPECT_STREQ("d", buf);
}

// A device description is looked up key by key: a file whose bytes have not changed is parsed once
// however many look-ups of every kind read it, and once more after each change.
TEST_F(ProfileTest, LookUpsInAnUnchangedFileParseItOnce) {
    std::string text;
    for (int s = 0; s < 40; ++s) {
        text += "[device" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 50; ++k)
            text += "KEY" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\r\n";
    }
    platform::testing::WriteFile(unix_, text);
    const size_t before = ProfileFileParses();
    char buf[4096];
    for (int s = 0; s < 40; ++s) {
        const std::string section = "device" + std::to_string(s);
        for (int k = 0; k < 50; k += 7) {
            EXPECT_EQ(UINT(s * 100 + k), GetPrivateProfileIntA(section.c_str(), ("key" + std::to_string(k)).c_str(), -1,
                                                                 name_.c_str()));
            GetPrivateProfileStringA(section.c_str(), "KEY1", "", buf, sizeof buf, name_.c_str());
        }
        GetPrivateProfileSectionA(section.c_str(), buf, sizeof buf, name_.c_str());
    }
    GetPrivateProfileSectionNamesA(buf, sizeof buf, name_.c_str());
    EXPECT_EQ(before + 1, ProfileFileParses());
    platform::testing::WriteFile(unix_, text + "[late]\r\nk=1\r\n");
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(1u, GetPrivateProfileIntA("late", "k", 0, name_.c_str()));
    EXPECT_EQ(before + 2, ProfileFileParses());
}

} // namespace
