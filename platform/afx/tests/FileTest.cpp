#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/afx/File.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

class AfxFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = platform::testing::MakeTempDir("afxfile");
        win_ = platform::ToWindowsPath(dir_);
        handles_ = platform::OpenHandleCount();
    }
    void TearDown() override { EXPECT_EQ(platform::OpenHandleCount(), handles_); }
    std::string W(const std::string& rel) const { return win_ + "\\" + rel; }
    std::string U(const std::string& rel) const { return dir_ + "/" + rel; }
    std::string dir_, win_;
    size_t handles_ = 0;
};

TEST_F(AfxFileTest, ReadWriteSeekAndLength) {
    CFile f;
    ASSERT_TRUE(
        f.Open(W("Data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(std::string(f.GetFilePath()), W("Data.bin"));
    EXPECT_EQ(std::string(f.GetFileName()), "Data.bin");
    EXPECT_EQ(std::string(f.GetFileTitle()), "Data");
    f.Write("abcdef", 6);
    EXPECT_EQ(f.GetPosition(), 6u);
    EXPECT_EQ(f.GetLength(), 6u);
    f.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(f.Seek(-1, CFile::end), 5u);
    EXPECT_EQ(f.Read(buf, 8), 1u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.SetLength(3);
    EXPECT_EQ(f.SeekToEnd(), 3u);
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(platform::testing::ReadFile(U("Data.bin")), "abc");

    // modeNoTruncate keeps the content; a plain modeCreate cuts it.
    ASSERT_TRUE(f.Open(W("data.BIN").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 3u);
    f.Close();
    {
        CFile cut(W("data.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(cut.GetLength(), 0u);
    } // closed by the destructor
}

TEST_F(AfxFileTest, FailuresCarryTheirCause) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(W("missing.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(std::string(e.m_strFileName), W("missing.txt"));
    char msg[128];
    EXPECT_TRUE(e.GetErrorMessage(msg, sizeof msg));
    EXPECT_EQ(std::string(msg), W("missing.txt") + " was not found.");
    EXPECT_FALSE(f.Open(W("no\\dir.txt").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    platform::testing::WriteFile(U("ro.txt"), "x");
    chmod(U("ro.txt").c_str(), 0444);
    EXPECT_FALSE(f.Open(W("ro.txt").c_str(), CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);

    int cause = -1;
    try {
        CFile thrown(W("missing.txt").c_str(), CFile::modeRead);
    } catch (CFileException* ex) {
        cause = ex->m_cause;
        ex->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    try {
        CFile::Remove(W("missing.txt").c_str());
    } catch (CFileException* ex) {
        cause = ex->m_cause + 100;
        ex->Delete();
    }
    EXPECT_EQ(cause, 100 + CFileException::fileNotFound);
}

TEST_F(AfxFileTest, StatusRenameAndRemove) {
    platform::testing::WriteFile(U("s.txt"), "12345");
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(W("S.TXT").c_str(), st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(std::string(st.m_szFullName), W("S.TXT"));
    EXPECT_EQ(st.m_attribute & CFile::directory, 0);
    struct stat us;
    stat(U("s.txt").c_str(), &us);
    EXPECT_EQ(st.m_mtime.GetTime(), us.st_mtim.tv_sec);
    CFileStatus none;
    EXPECT_FALSE(CFile::GetStatus(W("none.txt").c_str(), none));

    CFile f(W("s.txt").c_str(), CFile::modeRead);
    CFileStatus open;
    ASSERT_TRUE(f.GetStatus(open));
    EXPECT_EQ(open.m_size, 5u);
    EXPECT_EQ(open.m_mtime, st.m_mtime);
    f.Close();

    CFile::Rename(W("s.txt").c_str(), W("t.txt").c_str());
    EXPECT_EQ(platform::testing::ReadFile(U("t.txt")), "12345");
    CFile::Remove(W("T.txt").c_str());
    EXPECT_FALSE(CFile::GetStatus(W("t.txt").c_str(), st));
}

TEST_F(AfxFileTest, StdioFileTextModeUsesCrLfOnDisk) {
    {
        CStdioFile out(W("Lines.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("first\n");
        out.WriteString("second\nthird");
    }
    EXPECT_EQ(platform::testing::ReadFile(U("Lines.txt")), "first\r\nsecond\r\nthird");

    CStdioFile in;
    ASSERT_TRUE(in.Open(W("lines.TXT").c_str(), CFile::modeRead | CFile::shareDenyNone));
    std::vector<std::string> lines;
    CString line;
    while (in.ReadString(line))
        lines.push_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
    in.SeekToBegin();
    char buf[5];
    EXPECT_STREQ(in.ReadString(buf, sizeof buf), "firs");
    EXPECT_STREQ(in.ReadString(buf, sizeof buf), "t\n");
    in.Close();

    // Without modeCreate an existing file opened for writing is appended to.
    {
        CStdioFile more(W("Lines.txt").c_str(), CFile::modeWrite);
        more.WriteString("\nfourth\n");
    }
    EXPECT_EQ(platform::testing::ReadFile(U("Lines.txt")), "first\r\nsecond\r\nthird\r\nfourth\r\n");
    {
        CStdioFile bin(W("Lines.txt").c_str(), CFile::modeRead | CFile::typeBinary);
        CString first;
        EXPECT_TRUE(bin.ReadString(first));
        EXPECT_EQ(std::string(first), "first\r");
        EXPECT_EQ(bin.GetLength(), 30u);
    }
    // Binary writes put exactly their bytes; seeks count from the start, the current position or the end.
    {
        CStdioFile bin(W("Seek.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        bin.Write("abcdef", 6);
        EXPECT_EQ(bin.Seek(-2, CFile::end), 4u);
        EXPECT_EQ(bin.Seek(-1, CFile::current), 3u);
        EXPECT_EQ(bin.Seek(1, CFile::begin), 1u);
    }
    EXPECT_EQ(platform::testing::ReadFile(U("Seek.bin")), "abcdef");
    // Reading a file opened only for writing fails with the system's error.
    {
        CStdioFile out(W("Seek.bin").c_str(), CFile::modeWrite | CFile::typeBinary);
        char b[4];
        try {
            out.Read(b, sizeof b);
            ADD_FAILURE() << "a write-only file was read";
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    CStdioFile none;
    CFileException e;
    EXPECT_FALSE(none.Open(W("nothing.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST_F(AfxFileTest, FileFindVisitsEveryEntryTheLastIncluded) {
    platform::testing::WriteFile(U("b.txt"), "123");
    platform::testing::WriteFile(U("a.ini"), "");
    platform::testing::WriteFile(U("Sub/x"), "");
    CFileFind finder;
    std::vector<std::string> names, paths;
    BOOL more = finder.FindFile(W("*.*").c_str());
    ASSERT_TRUE(more);
    EXPECT_EQ(std::string(finder.GetRoot()), win_ + "\\");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        names.push_back(finder.GetFileName().GetString());
        paths.push_back(finder.GetFilePath().GetString());
        if (finder.GetFileName() == "b.txt") {
            EXPECT_EQ(finder.GetLength(), 3u);
            EXPECT_EQ(std::string(finder.GetFileTitle()), "b");
            EXPECT_FALSE(finder.IsDirectory());
            CTime t;
            EXPECT_TRUE(finder.GetLastWriteTime(t));
            EXPECT_GT(t.GetTime(), 0);
            FILETIME created{};
            EXPECT_TRUE(finder.GetCreationTime(&created));
        }
        if (finder.GetFileName() == "Sub") {
            EXPECT_TRUE(finder.IsDirectory());
        }
    }
    finder.Close();
    EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "b.txt", "Sub"}));
    EXPECT_EQ(paths.back(), W("Sub"));

    EXPECT_FALSE(finder.FindFile(W("*.doc").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.FindFile(W("B.TXT").c_str()));
    EXPECT_FALSE(finder.FindNextFile()); // the only entry is also the last
    EXPECT_EQ(std::string(finder.GetFileName()), "b.txt");
}

} // namespace
