#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/Crt.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::MakeTempDir;

class CrtTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("crt");
        win_ = platform::ToWindowsPath(dir_);
    }
    void TearDown() override { platform::ResetPathState(); }
    std::string dir_, win_;
};

TEST_F(CrtTest, FullPathAndCurrentDirectory) {
    ASSERT_EQ(_chdir(win_.c_str()), 0);
    char buf[_MAX_PATH];
    EXPECT_STREQ(_fullpath(buf, "a\\..\\b.txt", sizeof buf), (win_ + "\\b.txt").c_str());
    EXPECT_STREQ(_fullpath(buf, nullptr, sizeof buf), win_.c_str());
    EXPECT_EQ(_fullpath(buf, "b.txt", 5), nullptr);
    EXPECT_EQ(errno, ERANGE);
    char* owned = _fullpath(nullptr, "C:\\x\\.\\y", 0);
    EXPECT_STREQ(owned, "C:\\x\\y");
    std::free(owned);

    EXPECT_STREQ(_getcwd(buf, sizeof buf), win_.c_str());
    EXPECT_EQ(_getcwd(buf, 4), nullptr);
    EXPECT_EQ(errno, ERANGE);
    owned = _getcwd(nullptr, 0);
    EXPECT_STREQ(owned, win_.c_str());
    std::free(owned);
    EXPECT_EQ(_chdir("no-such-folder"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtTest, SplitAndMakePath) {
    struct Case {
        const char *path, *drive, *dir, *fname, *ext;
    } cases[] = {
        {"C:\\dir\\sub\\file.tar.gz", "C:", "\\dir\\sub\\", "file.tar", ".gz"},
        {"C:file.txt", "C:", "", "file", ".txt"},
        {"\\\\server\\share\\f", "", "\\\\server\\share\\", "f", ""},
        {"dir.x/name", "", "dir.x/", "name", ""},
        {".hlp", "", "", "", ".hlp"},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
    };
    for (const Case& c : cases) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char out[_MAX_PATH];
    _makepath(out, "C", "\\dir", "file", "txt");
    EXPECT_STREQ(out, "C:\\dir\\file.txt");
    _makepath(out, "C:", "\\dir\\", "file", ".txt");
    EXPECT_STREQ(out, "C:\\dir\\file.txt");
    _makepath(out, nullptr, nullptr, "file", nullptr);
    EXPECT_STREQ(out, "file");
    const std::string longName(_MAX_PATH, 'n');
    _makepath(out, "C", "\\dir", longName.c_str(), "txt");
    EXPECT_STREQ(out, "") << "a path longer than the buffer is refused";

    // "表" (0x95 0x5C) ends in a backslash byte but is no folder separator.
    ASSERT_TRUE(platform::SetCodePage(932));
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath("C:\\d\\\x95\x5C.txt", drive, dir, fname, ext);
    EXPECT_STREQ(dir, "\\d\\");
    EXPECT_STREQ(fname, "\x95\x5C");
    _makepath(out, "C", "\\\x95\x5C", "f", "x");
    EXPECT_STREQ(out, "C:\\\x95\x5C\\f.x");
    platform::SetCodePage(CP_UTF8);
}

TEST_F(CrtTest, AccessAndChmodFollowTheReadOnlyAttribute) {
    platform::testing::WriteFile(dir_ + "/f.txt", "x");
    std::string f = win_ + "\\F.TXT";
    EXPECT_EQ(_access(f.c_str(), 0), 0);
    EXPECT_EQ(_access(f.c_str(), 6), 0);
    EXPECT_EQ(_chmod(f.c_str(), _S_IREAD), 0);
    EXPECT_EQ(_access(f.c_str(), 2), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(_access(f.c_str(), 4), 0);
    EXPECT_EQ(_chmod(f.c_str(), _S_IREAD | _S_IWRITE), 0);
    EXPECT_EQ(_access(f.c_str(), 2), 0);
    EXPECT_EQ(_access((win_ + "\\none").c_str(), 0), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_access(win_.c_str(), 6), 0);
}

TEST_F(CrtTest, StatAnswersDriveNumbersAndRunTimeModes) {
    platform::testing::WriteFile(dir_ + "/s.bin", "12345");
    struct _stat st;
    ASSERT_EQ(_stat((win_ + "\\S.BIN").c_str(), &st), 0);
    EXPECT_EQ(st.st_dev, 2u); // C:
    EXPECT_EQ(st.st_size, 5);
    EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFREG);
    EXPECT_TRUE(st.st_mode & _S_IWRITE);
    struct stat us;
    stat((dir_ + "/s.bin").c_str(), &us);
    EXPECT_EQ(st.st_mtime, us.st_mtim.tv_sec);
    chmod((dir_ + "/s.bin").c_str(), 0444);
    ASSERT_EQ(_stat((win_ + "\\s.bin").c_str(), &st), 0);
    EXPECT_FALSE(st.st_mode & _S_IWRITE);
    ASSERT_EQ(_stat("Z:\\tmp", &st), 0);
    EXPECT_EQ(st.st_dev, 25u);
    EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFDIR);
    EXPECT_EQ(_stat((win_ + "\\none").c_str(), &st), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtTest, TextModeStreamsTranslateLineEnds) {
    std::string f = win_ + "\\Text.txt";
    FILE* out = platform::OpenCrtFile(f.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("one\ntwo\n", out);
    std::fclose(out);
    EXPECT_EQ(platform::testing::ReadFile(dir_ + "/Text.txt"), "one\r\ntwo\r\n");

    // A CR LF split across reads, a lone CR, and Ctrl-Z ending the text.
    std::string raw = std::string(4095, 'a') + "\r\nb\rc\r\n\x1A" + "after";
    platform::testing::WriteFile(dir_ + "/Text.txt", raw);
    FILE* in = platform::OpenCrtFile((win_ + "\\text.TXT").c_str(), "rt");
    ASSERT_NE(in, nullptr);
    std::setvbuf(in, nullptr, _IOFBF, 4096); // the CR is the last byte of the first read
    std::string got;
    char buf[1000];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        got.append(buf, n);
    std::fclose(in);
    EXPECT_EQ(got, std::string(4095, 'a') + "\nb\rc\n");

    in = platform::OpenCrtFile(f.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    got.clear();
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        got.append(buf, n);
    std::fclose(in);
    EXPECT_EQ(got, raw);

    EXPECT_EQ(platform::OpenCrtFile((win_ + "\\missing.txt").c_str(), "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    chmod((dir_ + "/Text.txt").c_str(), 0444);
    EXPECT_EQ(platform::OpenCrtFile(f.c_str(), "a"), nullptr);
    EXPECT_EQ(errno, EACCES);
}

} // namespace
