/*
 * Exercises CFile, CStdioFile, CFileFind, CFileStatus and CFileException on real files in a
 * temporary folder. Most tests act through one door and check through another: the classes get
 * Windows paths, while the test prepares and inspects the same files by their host paths. Failures
 * are looked at in both forms, as a FALSE from Open with an exception object filled in, and as a
 * thrown pointer that the catcher must Delete. Devices and streams made up by the tests produce
 * results that ordinary files do not give, such as half a write. The fixture compares the count of
 * open handles before and after each of its tests, so a handle left behind fails the test.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/afx/File.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"

namespace {

// The cause of the file exception an operation throws, -1 when it throws none.
template <typename Op>
int CauseOf(Op op) {
    try {
        op();
    } catch (CFileException* e) {
        // The cause is copied out first, because the exception must not be touched after Delete.
        // Exceptions of other types are not caught here and reach the test framework.
        int c = e->m_cause;
        e->Delete();
        return c;
    }
    // The message table further down treats -1 as an unknown cause, so comparing with -1 tells
    // whether the operation threw at all.
    return -1;
}

// Gives each test a folder of its own under two spellings: dir_ for host calls and win_ for the
// classes under test.
class AfxFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = platform::testing::MakeTempDir("afxfile");
        win_ = platform::ToWindowsPath(dir_);
        // The baseline is taken before the test body runs. Locals of the body are destroyed before
        // TearDown, so files closed by their destructors count as closed; a raw handle has to be
        // closed by hand.
        handles_ = platform::OpenHandleCount();
    }
    void TearDown() override { EXPECT_EQ(platform::OpenHandleCount(), handles_); }
    // Only the joining separator is added: a nested name must bring its own backslashes here, and
    // forward slashes in U.
    std::string W(const std::string& rel) const { return win_ + "\\" + rel; }
    std::string U(const std::string& rel) const { return dir_ + "/" + rel; }
    std::string dir_, win_;
    size_t handles_ = 0;
};

// One CFile object is taken through write, seek, read, cut and reopen; each Open follows a Close
// of the file before it.
TEST_F(AfxFileTest, ReadWriteSeekAndLength) {
    CFile f;
    // f stays open across the nested block, which shows that closing and aborting other files
    // leaves it alone.
    ASSERT_TRUE(
        f.Open(W("Data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(std::string(f.GetFilePath()), W("Data.bin"));
    {
        CFile closed(W("Other.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        closed.Close();
        EXPECT_EQ(std::string(closed.GetFilePath()), ""); // a closed file names none
        CFile aborted(W("Other.bin").c_str(), CFile::modeWrite);
        CStdioFile abortedStream(W("Other.bin").c_str(), CFile::modeRead);
        // Both objects have the same file open at this point. Abort must leave each without handle
        // and name, just as Close does, and without throwing.
        aborted.Abort();
        abortedStream.Abort();
        EXPECT_EQ(aborted.m_hFile, CFile::hFileNull);
        EXPECT_EQ(std::string(aborted.GetFilePath()), ""); // nor does an aborted one
        EXPECT_EQ(std::string(abortedStream.GetFilePath()), "");
    }
    EXPECT_EQ(std::string(f.GetFileName()), "Data.bin");
    // The title is the name without its extension.
    EXPECT_EQ(std::string(f.GetFileTitle()), "Data");
    f.Write("abcdef", 6);
    EXPECT_EQ(f.GetPosition(), 6u);
    EXPECT_EQ(f.GetLength(), 6u);
    f.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // From a length of 6, one back from the end is 5. A single byte is left there, so asking for 8
    // gives 1, and asking again gives 0 rather than an exception.
    EXPECT_EQ(f.Seek(-1, CFile::end), 5u);
    EXPECT_EQ(f.Read(buf, 8), 1u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.SetLength(3);
    EXPECT_EQ(f.SeekToEnd(), 3u);
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    // The content is read by the host path, so the check does not lean on the class that wrote it.
    EXPECT_EQ(platform::testing::ReadFile(U("Data.bin")), "abc");
    // A sharing mode or a hint to the system adds nothing to the access: opened with one for
    // reading, a file is only read, neither cut nor written.
    for (UINT share : {CFile::shareCompat, CFile::shareExclusive, CFile::shareDenyWrite, CFile::shareDenyRead,
                       CFile::shareDenyNone, CFile::modeNoInherit, CFile::osNoBuffer, CFile::osWriteThrough,
                       CFile::osRandomAccess, CFile::osSequentialScan}) {
        ASSERT_TRUE(f.Open(W("Data.bin").c_str(), CFile::modeRead | share)) << share;
        // Getting all 3 bytes in every round also proves that the rounds before neither cut the
        // file nor wrote to it.
        EXPECT_EQ(f.Read(buf, 8), 3u) << share;
        bool refused = false;
        try {
            // Any cause will do here; what counts is that the write throws instead of passing
            // silently.
            f.Write("x", 1);
        } catch (CFileException* e) {
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused) << share;
        f.Close();
    }

    // modeNoTruncate keeps the content; a plain modeCreate cuts it.
    ASSERT_TRUE(f.Open(W("data.BIN").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    // The name was given as data.BIN, yet the length is 3: the lookup ignores case and finds
    // Data.bin, where a newly made file would have had length 0.
    EXPECT_EQ(f.GetLength(), 3u);
    f.Close();
    {
        CFile cut(W("data.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(cut.GetLength(), 0u);
    } // closed by the destructor
}

// Open reports a failure through its result and the exception passed in, while the constructor,
// Remove and Rename throw. Both ways must carry the same cause.
TEST_F(AfxFileTest, FailuresCarryTheirCause) {
    CFile f;
    // This one lives on the stack and is filled in by Open, so it needs no Delete. Each failed
    // Open overwrites what the one before it left.
    CFileException e;
    EXPECT_FALSE(f.Open(W("missing.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(std::string(e.m_strFileName), W("missing.txt"));
    EXPECT_EQ(std::string(f.GetFilePath()), ""); // a file that did not open names none
    char msg[128];
    EXPECT_TRUE(e.GetErrorMessage(msg, sizeof msg));
    EXPECT_EQ(std::string(msg), W("missing.txt") + " was not found.");
    // modeCreate makes the file but not the missing folder before it, so the cause is badPath and
    // not fileNotFound.
    EXPECT_FALSE(f.Open(W("no\\dir.txt").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    platform::testing::WriteFile(U("ro.txt"), "x");
    // Without write permission on the host, the file exists but an open for writing is refused.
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
        // The offset tells this failure from the one above. Without it, cause would still hold
        // fileNotFound from the constructor, and a Remove that threw nothing would pass unnoticed.
        // Rename uses 200 for the same reason.
        cause = ex->m_cause + 100;
        ex->Delete();
    }
    EXPECT_EQ(cause, 100 + CFileException::fileNotFound);
    try {
        CFile::Rename(W("missing.txt").c_str(), W("other.txt").c_str());
    } catch (CFileException* ex) {
        cause = ex->m_cause + 200;
        // Of the two names a rename takes, the exception carries the source.
        EXPECT_EQ(std::string(ex->m_strFileName), W("missing.txt"));
        ex->Delete();
    }
    EXPECT_EQ(cause, 200 + CFileException::fileNotFound);
}

// A status holds a full name shorter than the longest path; a longer one has none.
TEST_F(AfxFileTest, StatusOfAPathAtTheLengthLimit) {
    std::string rel = std::string(100, 'a') + "/" + std::string(100, 'b');
    // Index 100 is the slash between the two folder names; cutting around it puts a backslash in
    // its place.
    std::string base = W(rel.substr(0, 100) + "\\" + rel.substr(101));
    // Leaves room for a separator and at least one letter. Without this check the unsigned
    // subtraction below could wrap round to a huge length.
    ASSERT_LT(base.size(), static_cast<size_t>(_MAX_PATH - 2));
    // With _MAX_PATH at 260 and a base of 230, last is 28: 230 + 1 + 28 makes 259, which leaves
    // one place for the terminating null.
    const size_t last = _MAX_PATH - 1 - base.size() - 1; // the name that makes the path 259 long
    std::string fits = std::string(last, 'c');
    std::string over = std::string(last + 1, 'c');
    platform::testing::WriteFile(U(rel + "/" + fits), "1");
    // The longer file really exists, so its refusal below comes from the length of its path and
    // not from its absence.
    platform::testing::WriteFile(U(rel + "/" + over), "1");
    CFileStatus st;
    ASSERT_EQ((base + "\\" + fits).size(), static_cast<size_t>(_MAX_PATH - 1));
    EXPECT_TRUE(CFile::GetStatus((base + "\\" + fits).c_str(), st));
    EXPECT_EQ(std::string(st.m_szFullName), base + "\\" + fits);
    EXPECT_FALSE(CFile::GetStatus((base + "\\" + over).c_str(), st));
    // st still held the name from the successful call, so an empty name shows that a refused call
    // clears it.
    EXPECT_EQ(st.m_szFullName[0], 0);
    // A search takes the same paths.
    CFileFind finder;
    EXPECT_TRUE(finder.FindFile((base + "\\" + fits).c_str()));
    EXPECT_FALSE(finder.FindFile((base + "\\" + over).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

// A file past 4 GB (sparse, so it takes no room) gives its whole length to a search and a status.
TEST_F(AfxFileTest, TheLengthOfAFileLargerThanFourGigabytes) {
    platform::testing::WriteFile(U("big.bin"), "");
    // The length is 4 GB plus 5. Anything that kept only the low 32 bits would report 5.
    ASSERT_EQ(truncate(U("big.bin").c_str(), 0x100000005ll), 0);
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(W("big.bin").c_str()));
    // FindFile only starts the search; this call makes the entry the current one. Its result is
    // FALSE for a sole entry, which is no failure, so it is not checked.
    finder.FindNextFile();
    EXPECT_EQ(finder.GetLength(), 0x100000005ull);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(W("big.bin").c_str(), status));
    EXPECT_EQ(status.m_size, 0x100000005ull);
}

// Reads the status of one file by name and through an open object, then compares it with what the
// host says, before renaming and removing the file.
TEST_F(AfxFileTest, StatusRenameAndRemove) {
    platform::testing::WriteFile(U("s.txt"), "12345");
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(W("S.TXT").c_str(), st));
    EXPECT_EQ(st.m_size, 5u);
    // The file is found whatever the case, but the status repeats the name as it was asked for and
    // not as it stands on disk.
    EXPECT_EQ(std::string(st.m_szFullName), W("S.TXT"));
    // The archive mark is masked out, so the check holds whether or not it is set.
    EXPECT_EQ(st.m_attribute & ~CFile::archive, CFile::normal); // a plain file has no other mark
    struct stat us;
    // The host's own modification time is the reference, compared in whole seconds.
    stat(U("s.txt").c_str(), &us);
    EXPECT_EQ(st.m_mtime.GetTime(), us.st_mtim.tv_sec);
    CFileStatus none;
    EXPECT_FALSE(CFile::GetStatus(W("none.txt").c_str(), none));
    EXPECT_FALSE(CFile::GetStatus(nullptr, none)); // no name names no file
    EXPECT_FALSE(CFile::GetStatus("", none));

    CFile f(W("s.txt").c_str(), CFile::modeRead);
    CFileStatus open;
    ASSERT_TRUE(f.GetStatus(open));
    EXPECT_EQ(open.m_size, 5u);
    // The status taken by name and the one taken from the open file must agree on the time.
    EXPECT_EQ(open.m_mtime, st.m_mtime);
    f.Close();
    // An open file's status has its attributes.
    platform::testing::WriteFile(U("ro2.txt"), "r");
    chmod(U("ro2.txt").c_str(), 0444);
    CFile readOnly(W("ro2.txt").c_str(), CFile::modeRead);
    CFileStatus ro;
    ASSERT_TRUE(readOnly.GetStatus(ro));
    // The mark follows from the 0444 permissions set on the host.
    EXPECT_TRUE(ro.m_attribute & CFile::readOnly);
    EXPECT_EQ(ro.m_attribute & (CFile::directory | CFile::volume | CFile::hidden | CFile::system), 0);
    // Flushing needs write access, as on the original platform.
    EXPECT_EQ(CauseOf([&] { readOnly.Flush(); }), CFileException::accessDenied);
    readOnly.Close();
    // A folder's status says so.
    ASSERT_EQ(mkdir(U("sub").c_str(), 0755), 0);
    CFileStatus folder;
    ASSERT_TRUE(CFile::GetStatus(W("sub").c_str(), folder));
    EXPECT_EQ(folder.m_attribute & CFile::directory, CFile::directory);
    EXPECT_EQ(folder.m_attribute & CFile::readOnly, 0);

    CFile::Rename(W("s.txt").c_str(), W("t.txt").c_str());
    EXPECT_EQ(platform::testing::ReadFile(U("t.txt")), "12345");
    // Removal ignores case as well: T.txt takes away t.txt, as the failing status after it
    // confirms.
    CFile::Remove(W("T.txt").c_str());
    EXPECT_FALSE(CFile::GetStatus(W("t.txt").c_str(), st));
}

// Follows line ends through the stream class: "\n" in the program is "\r\n" on disk in text mode,
// and binary mode leaves the bytes as they are.
TEST_F(AfxFileTest, StdioFileTextModeUsesCrLfOnDisk) {
    {
        // The block matters: leaving it closes the stream and brings buffered text to disk before
        // the content is compared.
        CStdioFile out(W("Lines.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("first\n");
        out.WriteString("second\nthird");
    }
    EXPECT_EQ(platform::testing::ReadFile(U("Lines.txt")), "first\r\nsecond\r\nthird");

    CStdioFile in;
    // Neither typeText nor typeBinary is given, and the lines below still come back without "\r",
    // so text is the default.
    ASSERT_TRUE(in.Open(W("lines.TXT").c_str(), CFile::modeRead | CFile::shareDenyNone));
    std::vector<std::string> lines;
    CString line;
    // This form of ReadString drops the line end. It returns FALSE only when nothing was left to
    // read, so "third", which has no line end, still counts as a line.
    while (in.ReadString(line))
        lines.push_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
    line = "kept";
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_EQ(line, ""); // nothing left to read
    // A line is read whole however long it is.
    const std::string longLine(1000, 'l');
    // The short second line shows that reading goes on exactly behind the long one.
    platform::testing::WriteFile(U("Long.txt"), longLine + "\r\nend");
    {
        CStdioFile longer(W("Long.txt").c_str(), CFile::modeRead);
        CString whole;
        EXPECT_TRUE(longer.ReadString(whole));
        EXPECT_EQ(std::string(whole), longLine);
        EXPECT_TRUE(longer.ReadString(whole));
        EXPECT_EQ(whole, "end");
    }
    in.SeekToBegin();
    char buf[5];
    // The buffer form keeps the line end and stops when the buffer is full: 5 bytes hold 4
    // characters and the null, so "first\n" arrives as "firs" and then "t\n".
    EXPECT_STREQ(in.ReadString(buf, sizeof buf), "firs");
    EXPECT_STREQ(in.ReadString(buf, sizeof buf), "t\n");
    in.SeekToEnd();
    EXPECT_EQ(in.ReadString(buf, sizeof buf), nullptr); // the end is no fault
    in.Close();

    // Without modeCreate an existing file opened for writing is appended to.
    {
        CStdioFile more(W("Lines.txt").c_str(), CFile::modeWrite);
        more.WriteString("\nfourth\n");
    }
    // The leading "\n" of the added text ends the line "third", which had none.
    EXPECT_EQ(platform::testing::ReadFile(U("Lines.txt")), "first\r\nsecond\r\nthird\r\nfourth\r\n");
    {
        CStdioFile bin(W("Lines.txt").c_str(), CFile::modeRead | CFile::typeBinary);
        CString first;
        EXPECT_TRUE(bin.ReadString(first));
        // Binary mode takes off only the "\n", so the "\r" from disk stays in the line.
        EXPECT_EQ(std::string(first), "first\r");
        // With their line ends the four lines take 7 + 8 + 7 + 8 = 30 bytes on disk.
        EXPECT_EQ(bin.GetLength(), 30u);
    }
    // Binary writes put exactly their bytes; seeks count from the start, the current position or the end.
    {
        CStdioFile bin(W("Seek.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        bin.Write("abcdef", 6);
        // Of 6 bytes, 2 back from the end is 4, 1 back from there is 3, and 1 from the start is 1.
        EXPECT_EQ(bin.Seek(-2, CFile::end), 4u);
        EXPECT_EQ(bin.Seek(-1, CFile::current), 3u);
        EXPECT_EQ(bin.Seek(1, CFile::begin), 1u);
    }
    EXPECT_EQ(platform::testing::ReadFile(U("Seek.bin")), "abcdef");
    // A read-only file opened to be read, made if missing, reads.
    platform::testing::WriteFile(U("Kept.txt"), "kept\r\n");
    ASSERT_EQ(chmod(U("Kept.txt").c_str(), 0444), 0);
    {
        // modeCreate must not bring a demand for write access with it, or this file with 0444
        // permissions would be refused.
        CStdioFile kept(W("Kept.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
        CString line;
        EXPECT_TRUE(kept.ReadString(line));
        EXPECT_EQ(line, "kept");
    }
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

// Made when missing and kept when there: modeCreate with modeNoTruncate writes on after what an
// existing file holds; modeCreate alone cuts it.
TEST_F(AfxFileTest, AStdioFileCreatedWithoutTruncatingAppends) {
    // Each case starts again from the same old content and writes one line; after is what the file
    // must then hold.
    const struct {
        UINT flags;
        const char* after;
    } cases[] = {
        {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, "old\r\nnew\r\n"},
        {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, "old\r\nnew\r\n"},
        {CFile::modeCreate | CFile::modeWrite, "new\r\n"},
    };
    for (const auto& c : cases) {
        platform::testing::WriteFile(U("Log.txt"), "old\r\n");
        {
            CStdioFile log;
            ASSERT_TRUE(log.Open(W("Log.txt").c_str(), c.flags)) << c.flags;
            log.WriteString("new\n");
        }
        EXPECT_EQ(platform::testing::ReadFile(U("Log.txt")), c.after) << c.flags;
    }
}

// Shows the order a search needs: FindFile, then FindNextFile before each look at an entry.
// FindNextFile returns whether more entries follow, so it is already FALSE while the last entry is
// current.
TEST_F(AfxFileTest, FileFindVisitsEveryEntryTheLastIncluded) {
    platform::testing::WriteFile(U("b.txt"), "123");
    platform::testing::WriteFile(U("a.ini"), "");
    // Brings the folder Sub into the listing. The file in it must not appear, since a search does
    // not go down into folders.
    platform::testing::WriteFile(U("Sub/x"), "");
    platform::testing::WriteFile(U(".kept"), "");
    chmod(U(".kept").c_str(), 0444);
    CFileFind finder;
    std::vector<std::string> names, paths;
    // The pattern also matches names without a dot, such as Sub.
    BOOL more = finder.FindFile(W("*.*").c_str());
    ASSERT_TRUE(more);
    EXPECT_EQ(std::string(finder.GetRoot()), win_ + "\\");
    while (more) {
        more = finder.FindNextFile();
        // Skipping is harmless to the loop, because more was updated before this test.
        if (finder.IsDots()) continue;
        names.push_back(finder.GetFileName().GetString());
        paths.push_back(finder.GetFilePath().GetString());
        if (finder.GetFileName() == "b.txt") {
            EXPECT_EQ(finder.GetLength(), 3u);
            EXPECT_EQ(std::string(finder.GetFileTitle()), "b");
            EXPECT_FALSE(finder.IsDirectory());
            EXPECT_TRUE(finder.IsArchived());
            EXPECT_FALSE(finder.IsReadOnly());
            EXPECT_FALSE(finder.IsHidden());
            EXPECT_FALSE(finder.IsSystem());
            // The archive mark alone is enough for an entry not to be normal.
            EXPECT_FALSE(finder.IsNormal());
            CTime t;
            EXPECT_TRUE(finder.GetLastWriteTime(t));
            EXPECT_GT(t.GetTime(), 0);
            FILETIME created{};
            EXPECT_TRUE(finder.GetCreationTime(&created));
        }
        if (finder.GetFileName() == "Sub") {
            EXPECT_TRUE(finder.IsDirectory());
            EXPECT_FALSE(finder.IsArchived());
        }
        if (finder.GetFileName() == ".kept") {
            EXPECT_TRUE(finder.IsReadOnly());
            EXPECT_TRUE(finder.IsHidden()); // a dot file is hidden
        }
    }
    finder.Close();
    // The order ignores case: by plain byte values "Sub" would come before "a.ini".
    EXPECT_EQ(names, (std::vector<std::string>{".kept", "a.ini", "b.txt", "Sub"}));
    EXPECT_EQ(paths.back(), W("Sub"));

    // The same finder can search again after Close. A search that found nothing leaves nothing for
    // FindNextFile to step to.
    EXPECT_FALSE(finder.FindFile(W("*.doc").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.FindFile(W("B.TXT").c_str()));
    EXPECT_FALSE(finder.FindNextFile()); // the only entry is also the last
    // A search gives the name as it stands on disk, although B.TXT was asked for; GetStatus
    // repeats the caller's spelling instead.
    EXPECT_EQ(std::string(finder.GetFileName()), "b.txt");
}

// The causes that system errors map to, and the message of each cause.
TEST(FileException, CausesOfSystemErrorsAndTheirMessages) {
    struct Case {
        LONG error;
        int cause;
    };
    // Many system errors share one cause. ERROR_INVALID_HANDLE becoming fileNotFound is what makes
    // a file object without a file fail with that cause in the test below. The last row shows an
    // error that ends up as genericException.
    const Case cases[] = {
        {ERROR_SUCCESS, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_INVALID_HANDLE, CFileException::fileNotFound},
        {ERROR_NO_MORE_FILES, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_INVALID_DRIVE, CFileException::badPath},
        {ERROR_NOT_SAME_DEVICE, CFileException::badPath},
        {ERROR_INVALID_NAME, CFileException::badPath},
        {ERROR_BAD_PATHNAME, CFileException::badPath},
        {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
        {ERROR_DIRECTORY, CFileException::badPath},
        {ERROR_DEV_NOT_EXIST, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_FILE_EXISTS, CFileException::accessDenied},
        {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
        {ERROR_WRITE_FAULT, CFileException::accessDenied},
        {ERROR_BAD_FORMAT, CFileException::invalidFile},
        {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_READ_FAULT, CFileException::badSeek},
        {ERROR_NOT_READY, CFileException::hardIO},
        {ERROR_GEN_FAILURE, CFileException::hardIO},
        {ERROR_OPERATION_ABORTED, CFileException::hardIO},
        {ERROR_IO_INCOMPLETE, CFileException::hardIO},
        {ERROR_IO_PENDING, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CFileException::OsErrorToException(k.error), k.cause) << k.error;
    struct Text {
        int cause;
        const char* text;
    };
    // The file name is worked into most of the texts, but not all. The last two rows lie outside
    // the known causes and must get the general text instead of reading past a table.
    const Text texts[] = {
        {CFileException::none, "No error occurred."},
        {CFileException::genericException, "An unknown error occurred while accessing f.txt."},
        {CFileException::badPath, "f.txt contains an invalid path."},
        {CFileException::tooManyOpenFiles, "f.txt could not be opened because there are too many open files."},
        {CFileException::accessDenied, "Access to f.txt was denied."},
        {CFileException::invalidFile, "An unsupported operation was attempted."},
        {CFileException::removeCurrentDir, "f.txt could not be removed because it is the current directory."},
        {CFileException::directoryFull, "f.txt could not be created because the directory is full."},
        {CFileException::badSeek, "Seek failed on f.txt"},
        {CFileException::hardIO, "A hardware I/O error was reported while accessing f.txt."},
        {CFileException::sharingViolation, "A sharing violation occurred while accessing f.txt."},
        {CFileException::lockViolation, "A locking violation occurred while locking f.txt."},
        {CFileException::diskFull, "Disk full while accessing f.txt."},
        {CFileException::endOfFile, "An attempt was made to access f.txt past its end."},
        {CFileException::endOfFile + 1, "An unknown error occurred while accessing f.txt."},
        {-1, "An unknown error occurred while accessing f.txt."},
    };
    for (const Text& k : texts) {
        CFileException e(k.cause, 0, "f.txt");
        char msg[128];
        // Starts at 9 so that the 0 checked below must have been written by the call.
        UINT help = 9;
        EXPECT_TRUE(e.GetErrorMessage(msg, sizeof msg, &help)) << k.cause;
        EXPECT_STREQ(msg, k.text) << k.cause;
        EXPECT_EQ(help, 0u);
    }
    CFileException unnamed(CFileException::badPath);
    EXPECT_EQ(unnamed.m_lOsError, -1); // no system error stands behind it
    try {
        // Given only a cause, the thrown exception has -1 as its system error and an empty file
        // name.
        AfxThrowFileException(CFileException::endOfFile);
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::endOfFile);
        EXPECT_EQ(e->m_lOsError, -1);
        EXPECT_TRUE(e->m_strFileName.IsEmpty());
        e->Delete();
    }
    char msg[16];
    // With no name to show, the text starts with "an unnamed file". That is 15 characters, which
    // with the null fill the 16 bytes exactly; a message cut short still counts as success.
    EXPECT_TRUE(unnamed.GetErrorMessage(msg, sizeof msg));
    EXPECT_STREQ(msg, "an unnamed file"); // cut to the buffer
    // Without room for even the null, or without a buffer, there is no message and the result is
    // FALSE.
    EXPECT_FALSE(unnamed.GetErrorMessage(msg, 0));
    EXPECT_FALSE(unnamed.GetErrorMessage(nullptr, 16));
}

// A file object without a file fails each operation with the cause of a bad handle; a borrowed
// handle is not closed with the object.
TEST_F(AfxFileTest, OperationsWithoutAFileThrowAndABorrowedHandleStaysOpen) {
    CFile none;
    char buf[4];
    EXPECT_EQ(CauseOf([&] { none.Read(buf, 1); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { none.Write(buf, 1); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { none.Seek(0, CFile::begin); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { none.GetLength(); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { none.SetLength(0); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { none.GetPosition(); }), CFileException::fileNotFound);
    // Reading or writing zero bytes succeeds even without a file, and so does Flush with nothing
    // to flush.
    EXPECT_EQ(none.Read(buf, 0), 0u);
    none.Write(buf, 0);
    none.Flush();
    platform::testing::WriteFile(U("b.txt"), "abc");
    HANDLE h = CreateFileA(W("b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        CFile borrowed(h);
        EXPECT_EQ(borrowed.Read(buf, 3), 3u);
        EXPECT_EQ(borrowed.GetPosition(), 3u);
    }
    DWORD got = 9;
    // The borrowed object read through this very handle and left its position at 3. Without going
    // back to the start, the read below would get nothing.
    EXPECT_TRUE(SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0);
    EXPECT_TRUE(ReadFile(h, buf, 3, &got, nullptr)); // still open
    EXPECT_EQ(got, 3u);
    // The handle is still the test's own, so it must be closed here or the count in TearDown would
    // not match.
    CloseHandle(h);
}

// Takes the stream class through the steps the plain file went through above, and through its own
// refusals.
TEST_F(AfxFileTest, StdioFilesReadWritePositionAndFail) {
    {
        CStdioFile out(W("d.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.Write("abcdef", 6);
        out.Flush();
        EXPECT_EQ(out.GetPosition(), 6u);
    }
    CStdioFile in;
    ASSERT_TRUE(in.Open(W("d.bin").c_str(), CFile::modeRead | CFile::typeBinary));
    char buf[8] = {};
    EXPECT_EQ(in.Read(buf, 0), 0u);
    EXPECT_EQ(in.Read(buf, 3), 3u);
    // buf started as zeros and only 3 bytes were read, so the text ends properly after "abc".
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(in.GetPosition(), 3u);
    EXPECT_EQ(in.GetLength(), 6u);
    EXPECT_EQ(in.GetPosition(), 3u); // the length leaves the position
    EXPECT_EQ(in.Seek(-1, CFile::end), 5u);
    EXPECT_EQ(in.Read(buf, 8), 1u);
    EXPECT_EQ(in.Read(buf, 8), 0u); // at the end: nothing, and no error
    EXPECT_EQ(in.Seek(1, CFile::begin), 1u);
    EXPECT_EQ(in.Seek(2, CFile::current), 3u);
    int cause = -1;
    try {
        // A position before the start of the file is refused with an exception rather than moved
        // to 0.
        in.Seek(-10, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
    in.Close();
    // Opened for reading and writing, an existing file is read and written in place.
    CStdioFile both(W("d.bin").c_str(), CFile::modeReadWrite | CFile::typeBinary);
    // Writing starts at position 0 and replaces two bytes. Plain modeReadWrite does not append,
    // unlike modeWrite alone or modeReadWrite together with modeCreate and modeNoTruncate.
    both.Write("XY", 2);
    both.Seek(0, CFile::begin);
    EXPECT_EQ(both.Read(buf, 6), 6u);
    EXPECT_EQ(std::string(buf, 6), "XYcdef");
    both.Close();
    // A file opened for writing refuses to be read.
    {
        CStdioFile writeOnly(W("w.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
        // Runs any reading call and tells whether it threw a file exception, whatever its cause.
        auto refused = [&](auto read) {
            try {
                read();
            } catch (CFileException* ex) {
                ex->Delete();
                return true;
            }
            return false;
        };
        char one[4];
        CString text;
        EXPECT_TRUE(refused([&] { writeOnly.ReadString(one, sizeof one); }));
        text = "old";
        EXPECT_TRUE(refused([&] { writeOnly.ReadString(text); }));
        EXPECT_EQ(text, ""); // what was in the line is gone
        EXPECT_TRUE(refused([&] { writeOnly.Read(one, 1); }));
    }
    // A read-only file opens for reading.
    platform::testing::WriteFile(U("locked.txt"), "x");
    chmod(U("locked.txt").c_str(), 0444);
    CStdioFile locked;
    EXPECT_TRUE(locked.Open(W("locked.txt").c_str(), CFile::modeRead));
    locked.Close();
    CStdioFile failed;
    CFileException e;
    EXPECT_FALSE(failed.Open(W("absent.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    cause = -1;
    try {
        CStdioFile thrown(W("absent.txt").c_str(), CFile::modeRead);
    } catch (CFileException* ex) {
        cause = ex->m_cause;
        ex->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    // A stream given by the caller stays the caller's.
    std::FILE* stream = std::tmpfile();
    {
        CStdioFile borrowed(stream);
        borrowed.WriteString("xy");
        borrowed.Flush();
        borrowed.Abort(); // lets go of the stream without closing it
    }
    // The host stream still answers after the object is gone, and its position shows that both
    // characters went through it.
    EXPECT_EQ(std::ftell(stream), 2);
    std::fclose(stream);
}

// A failed read is reported once: the stream reads on after it, and its end is then an end, not
// the same failure again. Each way of reading: a whole line, a line into a buffer, bytes.
TEST_F(AfxFileTest, AStreamReadsOnAfterAFailedRead) {
    // Counts the reads made of one made-up stream, which decides what each read gives.
    struct Source {
        int reads = 0;
    };
    cookie_io_functions_t io{};
    // A script in three steps: the first read fails with EIO, the second gives the 5 bytes of
    // "last\n", and later ones return 0, which means the end. It captures nothing and so converts
    // to the plain function pointer the C library wants; its state comes through the cookie.
    io.read = [](void* cookie, char* buffer, size_t) -> ssize_t {
        switch (static_cast<Source*>(cookie)->reads++) {
        case 0:
            errno = EIO;
            return -1;
        case 1:
            std::memcpy(buffer, "last\n", 5);
            return 5;
        default:
            return 0;
        }
    };
    enum Way { kLine, kBuffer, kBytes };
    for (Way way : {kLine, kBuffer, kBytes}) {
        // A fresh counter for each way of reading starts the script from the beginning. It is
        // declared before the stream and outlives it, as the stream keeps its address.
        Source source;
        std::FILE* stream = fopencookie(&source, "r", io);
        ASSERT_NE(stream, nullptr);
        {
            CStdioFile file(stream);
            std::string got;
            // Makes one read in the chosen way and leaves the outcome in got, with "<end>" for the
            // end. When the read throws, got keeps its old value.
            auto next = [&] {
                char buffer[16] = {};
                CString line;
                if (way == kLine)
                    got = file.ReadString(line) ? std::string(line) : "<end>";
                else if (way == kBuffer)
                    got = file.ReadString(buffer, sizeof buffer) ? buffer : "<end>";
                else if (UINT n = file.Read(buffer, sizeof buffer))
                    got = std::string(buffer, n);
                else
                    got = "<end>";
            };
            EXPECT_NE(CauseOf(next), -1) << way;
            EXPECT_EQ(CauseOf(next), -1) << way;
            // Only the whole-line form drops the line end.
            EXPECT_EQ(got, way == kLine ? "last" : "last\n");
            // A C stream keeps its error mark until it is cleared. If the mark from the first read
            // were still set, this end of data would be taken for the same failure again.
            EXPECT_EQ(CauseOf(next), -1) << way;
            EXPECT_EQ(got, "<end>") << way;
        }
        // The object only borrowed the stream, so the test closes it, after the object is gone.
        std::fclose(stream);
    }
}

// A file that opens but gives no stream (a device) fails to open as a stream, and says why.
TEST_F(AfxFileTest, AFileThatGivesNoStreamFailsWithItsCause) {
    // Adds nothing to the base class: it can be opened, but offers nothing of its own to build a
    // stream on.
    struct Device : platform::FileObject {};
    const int opener = platform::RegisterDeviceOpener(
        [](const char* name, DWORD, DWORD) -> std::shared_ptr<platform::FileObject> {
            return std::strcmp(name, "NoStream") == 0 ? std::make_shared<Device>() : nullptr;
        });
    const std::string device = "\\\\.\\NoStream";
    CFile plain;
    // The plain open succeeds, which shows that the device is there and that the failure below
    // comes from making the stream.
    EXPECT_TRUE(plain.Open(device.c_str(), CFile::modeRead));
    plain.Close();
    CStdioFile stream;
    CFileException e;
    // The device was opened on the way to this failure; the handle count in TearDown also checks
    // that it was let go.
    EXPECT_FALSE(stream.Open(device.c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(std::string(e.m_strFileName), device);
    EXPECT_EQ(CauseOf([&] { CStdioFile thrown(device.c_str(), CFile::modeRead); }), CFileException::fileNotFound);
    // Without this the opener would stay registered after the test.
    platform::UnregisterDeviceOpener(opener);
}

// A write the system takes only in part, without an error of its own, is a full disk.
TEST_F(AfxFileTest, AWriteTakenOnlyInPartIsAFullDisk) {
    // Takes half of each write and still reports success: of 4 bytes it keeps 2 and says so in the
    // count. Only by comparing the count with the size can the caller notice.
    struct HalfTaker : platform::FileObject {
        std::string taken;
        BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED*) override {
            taken.append(static_cast<const char*>(buffer), size / 2);
            *done = size / 2;
            return TRUE;
        }
    };
    auto device = std::make_shared<HalfTaker>();
    const int opener = platform::RegisterDeviceOpener(
        [&](const char* name, DWORD, DWORD) -> std::shared_ptr<platform::FileObject> {
            // Hands out the one device the test also holds, so what it took can be inspected after
            // the file is closed. The lambda refers to the local variable and must therefore be
            // unregistered before the test ends.
            return std::strcmp(name, "HalfTaker") == 0 ? device : nullptr;
        });
    {
        CFile file("\\\\.\\HalfTaker", CFile::modeWrite);
        try {
            file.Write("abcd", 4);
            ADD_FAILURE() << "a write taken in part was reported as done";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::diskFull);
            EXPECT_EQ(e->m_lOsError, -1); // the system reported no error
            EXPECT_EQ(std::string(e->m_strFileName), std::string(file.GetFilePath()));
            e->Delete();
        }
    }
    platform::UnregisterDeviceOpener(opener);
    // The first half arrived once, and the rest was not sent again after the short count.
    EXPECT_EQ(device->taken, "ab");
}

// A device that takes nothing (the full disk of this machine) refuses what a stream writes, at
// the write or at the latest when the stream is flushed or closed, as a full disk.
TEST_F(AfxFileTest, AStreamOnAFullDiskFailsAsAFullDisk) {
    const char* full = "Z:\\dev\\full";
    // 65536 bytes are more than a stream usually buffers, so the device is reached during the
    // write itself.
    const std::string big(1 << 16, 'x');
    CStdioFile stream;
    ASSERT_TRUE(stream.Open(full, CFile::modeWrite | CFile::typeBinary));
    EXPECT_EQ(CauseOf([&] { stream.WriteString(big.c_str()); }), CFileException::diskFull);
    EXPECT_EQ(CauseOf([&] { stream.Write(big.data(), static_cast<UINT>(big.size())); }), CFileException::diskFull);
    // A single byte fits into the buffer, so this write succeeds and the failure shows only at the
    // Flush below.
    stream.Write("x", 1);
    EXPECT_EQ(CauseOf([&] { stream.Flush(); }), CFileException::diskFull);
    // Gives Close something unwritten to fail on.
    stream.Write("x", 1);
    EXPECT_EQ(CauseOf([&] { stream.Close(); }), CFileException::diskFull);
    // Although Close threw, the object has let go of its file and names none.
    EXPECT_EQ(std::string(stream.GetFilePath()), "");
    // The plain file refuses the write, and a length the device cannot take.
    CFile device;
    ASSERT_TRUE(device.Open(full, CFile::modeWrite));
    // The plain file has no buffer in between, so 4 bytes are enough to be refused at once.
    EXPECT_NE(CauseOf([&] { device.Write(big.data(), 4); }), -1);
    EXPECT_NE(CauseOf([&] { device.SetLength(0); }), -1);
    device.Close();
}

// Checks the three times of an entry before and after one is found, then the form of the paths a
// search accepts and returns.
TEST_F(AfxFileTest, FileFindGivesTheTimesOfItsEntryAndRefusesAPathTooLong) {
    platform::testing::WriteFile(U("t.txt"), "1");
    CFileFind finder;
    // Each time of the entry, as a file time and as a time: none before an entry is found, and
    // none into no place.
    using AsFileTime = BOOL (CFileFind::*)(FILETIME*) const;
    using AsTime = BOOL (CFileFind::*)(CTime&) const;
    // Each getter has two overloads under one name. The type of the field picks the right one,
    // which is why the same expression stands twice in a row.
    const struct {
        const char* name;
        AsFileTime fileTime;
        AsTime time;
    } getters[] = {
        {"write", &CFileFind::GetLastWriteTime, &CFileFind::GetLastWriteTime},
        {"creation", &CFileFind::GetCreationTime, &CFileFind::GetCreationTime},
        {"access", &CFileFind::GetLastAccessTime, &CFileFind::GetLastAccessTime},
    };
    for (const auto& g : getters) {
        FILETIME ft{};
        CTime t;
        EXPECT_FALSE((finder.*g.fileTime)(&ft)) << g.name;
        EXPECT_FALSE((finder.*g.time)(t)) << g.name;
    }
    ASSERT_TRUE(finder.FindFile(W("t.txt").c_str()));
    finder.FindNextFile();
    for (const auto& g : getters) {
        FILETIME ft{};
        CTime t;
        EXPECT_TRUE((finder.*g.fileTime)(&ft)) << g.name;
        // ft started at zero, so this shows it was filled in. File times count 100-nanosecond
        // steps from 1601, which gives present dates a high half far from zero.
        EXPECT_NE(ft.dwHighDateTime, 0u) << g.name;
        EXPECT_FALSE((finder.*g.fileTime)(nullptr)) << g.name;
        EXPECT_TRUE((finder.*g.time)(t)) << g.name;
        EXPECT_GT(t.GetTime(), 0) << g.name;
    }
    // A root written with forward slashes is a full path all the same.
    ASSERT_TRUE(finder.FindFile((win_ + "/t.txt").c_str()));
    finder.FindNextFile();
    // The path comes back with a backslash, although the search was given a forward slash.
    EXPECT_EQ(std::string(finder.GetFilePath()), win_ + "\\t.txt");
    // The 300 letters alone exceed _MAX_PATH, however short the folder is.
    std::string tooLong = win_ + "\\" + std::string(300, 'x');
    EXPECT_FALSE(finder.FindFile(tooLong.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

} // namespace
