#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/FileSystem.h"
#include "common/FileTime.h"
#include "common/MbText.h"
#include "common/PathText.h"
#include "common/tests/ListItems.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using listitems::Fill;
using listitems::Items;
using listitems::Strings;

using platform::testing::WriteFile;

// Folder walks report entries in the order the file system keeps them.
Strings Sorted(const CStringList& list) {
    Strings out = Items(list);
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh folder, addressed by its Windows form.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        unix_ = platform::testing::MakeTempDir("fs");
        win_ = platform::ToWindowsPath(unix_);
    }
    void TearDown() override { platform::ResetPathState(); }
    // Windows path of a name below the folder.
    std::string W(const std::string& rel) const { return rel.empty() ? win_ : win_ + "\\" + rel; }
    CString C(const std::string& rel) const { return CString(W(rel).c_str()); }
    void Write(const std::string& rel, const std::string& bytes) { WriteFile(unix_ + "/" + rel, bytes); }
    void MakeDir(const std::string& rel) { ASSERT_EQ(mkdir((unix_ + "/" + rel).c_str(), 0755), 0); }
    std::string unix_, win_;
};

TEST_F(FileSystemTest, FolderExistsAndCanCreate) {
    Write("file.txt", "x");
    MakeDir("sub");
    BOOL canCreate = -1;
    EXPECT_TRUE(FolderExists(W("sub").c_str(), &canCreate));
    EXPECT_EQ(canCreate, 1);
    EXPECT_FALSE(FolderExists(W("new\\deeper").c_str(), &canCreate));
    EXPECT_EQ(canCreate, 1);
    EXPECT_FALSE(FolderExists(W("file.txt\\x").c_str(), &canCreate)); // a file on the way
    EXPECT_EQ(canCreate, 0);
    EXPECT_FALSE(FolderExists(W("file.txt").c_str(), &canCreate));
    EXPECT_EQ(canCreate, 0);
    EXPECT_FALSE(FolderExists(W("sub\\").c_str(), &canCreate)); // not a folder path
    EXPECT_EQ(canCreate, 0);
    EXPECT_TRUE(IsFolder(W("sub").c_str()));
    EXPECT_FALSE(IsFolder(W("file.txt").c_str()));
}

TEST_F(FileSystemTest, CreateFolderTreeAndNearestFolder) {
    EXPECT_FALSE(CreateFolderTree(W("a\\b\\c").c_str(), 0));
    EXPECT_TRUE(CreateFolderTree(W("a\\b\\c").c_str(), 1));
    EXPECT_TRUE(IsFolder(W("a\\b\\c").c_str()));
    EXPECT_TRUE(CreateFolderTree(W("a\\b\\c").c_str(), 1)); // exists already
    Write("f", "x");
    EXPECT_FALSE(CreateFolderTree(W("f\\x").c_str(), 5));

    CString nearest;
    EXPECT_TRUE(FindNearestExistingFolder(W("a\\b\\x\\y").c_str(), nearest));
    EXPECT_EQ(nearest, C("a\\b"));
    EXPECT_FALSE(FindNearestExistingFolder(W("f\\x").c_str(), nearest));
}

TEST_F(FileSystemTest, DeleteAndEmptyFolders) {
    MakeDir("d");
    EXPECT_TRUE(IsFolderEmpty(W("d").c_str()));
    Write("d/one.txt", "1");
    EXPECT_FALSE(IsFolderEmpty(W("d").c_str()));
    Write("d/noext", "2");
    Write("d/sub/inner.txt", "3");
    DeleteFolderContents(W("d").c_str(), FALSE);
    EXPECT_FALSE(FileExists(W("d\\one.txt").c_str()));
    EXPECT_FALSE(FileExists(W("d\\noext").c_str()));
    EXPECT_TRUE(FileExists(W("d\\sub\\inner.txt").c_str()));
    DeleteFolderContents(W("d").c_str(), TRUE);
    EXPECT_FALSE(IsFolder(W("d\\sub").c_str()));
    EXPECT_TRUE(IsFolderEmpty(W("d").c_str()));
    EXPECT_FALSE(IsFolderEmpty(W("missing").c_str()));
}

TEST_F(FileSystemTest, LinkedFoldersAreNeverEntered) {
    Write("outside/keep.txt", "1");
    Write("d/sub/x.txt", "22");
    ASSERT_EQ(symlink((unix_ + "/outside").c_str(), (unix_ + "/d/link").c_str()), 0);
    ASSERT_EQ(symlink((unix_ + "/d").c_str(), (unix_ + "/d/sub/loop").c_str()), 0);

    CStringList folders;
    ListSubfolders(W("d").c_str(), folders, TRUE);
    EXPECT_EQ(Items(folders), (Strings{W("d\\link"), W("d\\sub"), W("d\\sub\\loop")}));
    EXPECT_EQ(GetFolderSize(W("d").c_str(), TRUE), 2u);
    CStringList found;
    FindFilesByExtension(W("d").c_str(), "txt", TRUE, found);
    EXPECT_EQ(Items(found), (Strings{W("d\\sub\\x.txt")}));

    DeleteFolderContents(W("d").c_str(), TRUE);
    EXPECT_TRUE(IsFolderEmpty(W("d").c_str())) << "the links themselves go";
    EXPECT_TRUE(FileExists(W("outside\\keep.txt").c_str())) << "what a link points at stays";
}

TEST_F(FileSystemTest, Listings) {
    Write("b/x.txt", "12");
    Write("a/y.TXT", "345");
    Write("a/deep/z.c", "6");
    Write(".hidden/h.txt", "7");
    Write("top.txt", "8");
    Write("odd.txt/inside.c", "9");

    CStringList folders;
    ListSubfolders(W("").c_str(), folders, TRUE);
    EXPECT_EQ(Items(folders), (Strings{W("a"), W("a\\deep"), W("b"), W("odd.txt")}));

    CStringList files, dirs, exclusions;
    exclusions.AddTail(MakeLowerCopy(C("a")));
    ListFolderContents(W("").c_str(), &files, &dirs, &exclusions, TRUE);
    EXPECT_EQ(Sorted(files),
              (Strings{W(".hidden\\h.txt"), W("b\\x.txt"), W("odd.txt\\inside.c"), W("top.txt")}));
    EXPECT_EQ(Sorted(dirs), (Strings{W(".hidden"), W("b"), W("odd.txt")}));

    CStringList sized;
    EXPECT_EQ(GetFolderSize(W("").c_str(), FALSE), 1u);
    EXPECT_EQ(GetFolderSize(W("").c_str(), TRUE, &sized), 9u);
    EXPECT_EQ(sized.GetCount(), 5);

    EXPECT_TRUE(FolderHasExtension(W("a").c_str(), "txt"));
    EXPECT_FALSE(FolderHasExtension(W("a").c_str(), "c"));
    EXPECT_FALSE(FolderHasExtension(W("").c_str(),
                                    "c")); // files below sub-folders do not count
    EXPECT_TRUE(FolderHasExtension(W("b").c_str(), "*"));

    CStringList found;
    EXPECT_EQ(FindFilesByExtension(W("").c_str(), "txt", FALSE, found), 0);
    EXPECT_EQ(Sorted(found), (Strings{W("odd.txt"), W("top.txt")}));
    found.RemoveAll();
    FindFilesByExtension(W("").c_str(), "TXT", TRUE, found);
    EXPECT_EQ(Sorted(found), (Strings{W(".hidden\\h.txt"), W("a\\y.TXT"), W("b\\x.txt"), W("top.txt")}));
}

TEST_F(FileSystemTest, FindFilesByExtensionMatchesTheLastFourCharacters) {
    Write("a.txt", "");
    Write(".txt", "");
    Write("a.text", "");
    CStringList found;
    FindFilesByExtension(W("").c_str(), "txt", FALSE, found);
    EXPECT_EQ(Sorted(found), (Strings{W(".txt"), W("a.txt")}));
}

TEST_F(FileSystemTest, CollectFoldersToCreate) {
    Write("ro.txt", "x");
    ASSERT_EQ(chmod((unix_ + "/ro.txt").c_str(), 0444), 0);
    Write("file", "x");
    CStringList paths, folders;
    for (const char* p : {"new\\a.c", "new\\b.c", "other\\c.c", "ok.txt"})
        paths.AddTail(C(p));
    BOOL bad = -1;
    EXPECT_EQ(CollectFoldersToCreate(paths, folders, bad), 0);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(Sorted(folders), (Strings{W("new"), W("other")}));

    for (const std::string& p : {W("ro.txt"), W("file\\x.c"), std::string("rel\\x.c")}) {
        CStringList one, none;
        one.AddTail(CString(p.c_str()));
        CollectFoldersToCreate(one, none, bad);
        EXPECT_EQ(bad, 1) << p;
        EXPECT_TRUE(none.IsEmpty()) << p;
    }
}

TEST_F(FileSystemTest, FreeNumberedNames) {
    Write("log.001", "");
    MakeDir("log.002"); // a folder of that name counts as free
    CString out;
    EXPECT_TRUE(MakeFreeNumberedPath(W("log.txt").c_str(), out));
    EXPECT_EQ(out, C("log.002"));
    CStringArray free;
    Write("log.003", "");
    EXPECT_EQ(CollectFreeNumberedPaths(W("log.txt").c_str(), 3, free), 3);
    ASSERT_EQ(free.GetSize(), 3);
    EXPECT_EQ(free[0], C("log.002"));
    EXPECT_EQ(free[1], C("log.004"));
    EXPECT_EQ(free[2], C("log.005"));

    Write("report.x01", "");
    EXPECT_TRUE(MakeFreeLetterNumberedPath(W("report.doc").c_str(), 'x', out));
    EXPECT_EQ(out, C("report.x02"));
    EXPECT_TRUE(MakeFreeLetterNumberedPath(W("memo").c_str(), 'x', out));
    EXPECT_EQ(out, C("memo.x01"));
    EXPECT_FALSE(MakeFreeLetterNumberedPath("", 'x', out));
}

TEST_F(FileSystemTest, AccessTests) {
    Write("rw.txt", "x");
    Write("ro.txt", "x");
    ASSERT_EQ(chmod((unix_ + "/ro.txt").c_str(), 0444), 0);
    EXPECT_TRUE(IsReadWriteAccessible(W("rw.txt").c_str()));
    EXPECT_FALSE(IsReadWriteAccessible(W("ro.txt").c_str()));
    EXPECT_TRUE(IsWritableOrMissing(W("rw.txt").c_str()));
    EXPECT_TRUE(IsWritableOrMissing(W("missing").c_str()));
    EXPECT_FALSE(IsWritableOrMissing(W("ro.txt").c_str()));
    EXPECT_TRUE(IsReadOnlyFile(W("ro.txt").c_str()));
    EXPECT_FALSE(IsReadOnlyFile(W("missing").c_str()));
    EXPECT_TRUE(CanOpenForReading(W("ro.txt").c_str()));
    EXPECT_FALSE(CanOpenForReading(W("missing").c_str()));

    EXPECT_EQ(MakeFileWritable(W("ro.txt").c_str()), 0);
    EXPECT_FALSE(IsReadOnlyFile(W("ro.txt").c_str()));
    EXPECT_EQ(MakeFileReadOnly(W("rw.txt").c_str()), 0);
    EXPECT_TRUE(IsReadOnlyFile(W("rw.txt").c_str()));
    EXPECT_EQ(MakeFileReadOnly(W("missing").c_str()), 0);

    BOOL mayWrite = -1;
    ASSERT_TRUE(platform::SetCurrentDir(win_.c_str()));
    EXPECT_TRUE(FileExistsResolved("sub\\..\\ro.txt", &mayWrite));
    EXPECT_EQ(mayWrite, 1);
    EXPECT_TRUE(FileExistsResolved(W("rw.txt").c_str(), &mayWrite));
    EXPECT_EQ(mayWrite, 0);

    Write("bin.dat", std::string("ab\0cd", 5));
    Write("text.txt", std::string(5000, 'a') + "b");
    EXPECT_TRUE(IsBinaryFile(W("bin.dat").c_str()));
    EXPECT_FALSE(IsBinaryFile(W("text.txt").c_str()));
    EXPECT_FALSE(IsBinaryFile(W("missing").c_str()));
    EXPECT_FALSE(IsExecutableFile(W("text.txt").c_str()));

    std::string bmp =
        "BM" + std::string(16, '\0') + std::string("\x01\0\0\0\x01\0\0\0", 8) + std::string(40, '\0');
    Write("one.bmp", bmp);
    EXPECT_TRUE(IsBitmapFile(W("one.bmp").c_str()));
    EXPECT_FALSE(IsBitmapFile(W("text.txt").c_str()));
    EXPECT_FALSE(IsBitmapFile(W("missing").c_str()));

    BOOL remote = -1;
    EXPECT_EQ(IsOnNetworkDrive("\\\\server\\share\\x", remote), 0);
    EXPECT_EQ(remote, 1);
    EXPECT_EQ(IsOnNetworkDrive(W("text.txt").c_str(), remote), 0);
    EXPECT_EQ(remote, 0);
    EXPECT_EQ(IsOnNetworkDrive(W("missing").c_str(), remote), 0);
    EXPECT_EQ(remote, 1);
}

TEST_F(FileSystemTest, TimesSizesAndTexts) {
    Write("f.txt", "12345");
    EXPECT_EQ(GetFileSizeOrZero(W("f.txt").c_str()), 5u);
    EXPECT_EQ(GetFileSizeOrZero(W("missing").c_str()), 0u);

    CFileTime time;
    EXPECT_EQ(GetFileModifiedTime(W("f.txt").c_str(), time), 0);
    EXPECT_TRUE(time > CFileTime());
    CString message;
    EXPECT_EQ(GetFileModifiedTime(W("missing").c_str(), time, &message), 1);
    EXPECT_EQ(message.Find(("Cannot access file " + W("missing") + ",").c_str()), 0);
    EXPECT_EQ(message.Right(1), CString("\n"));

    CString text;
    EXPECT_EQ(GetFileModifiedText(W("f.txt").c_str(), text), 0);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(GetFileModifiedText(W("missing").c_str(), text), 1);

    CString size, created, modified;
    EXPECT_EQ(GetFileStatusTexts(W("f.txt").c_str(), size, created, modified), 0);
    EXPECT_EQ(size, CString("5"));
    EXPECT_NE(modified.Find('\t'), -1);
    EXPECT_TRUE(modified.Right(2) == "AM" || modified.Right(2) == "PM") << modified.GetString();
    EXPECT_EQ(GetFileStatusTexts(W("missing").c_str(), size, created, modified), 1);

    CString shown;
    EXPECT_TRUE(GetShellDisplayPath(W("F.TXT").c_str(), shown));
    EXPECT_EQ(shown, C("f.txt"));
    EXPECT_FALSE(GetShellDisplayPath(W("missing").c_str(), shown));
    EXPECT_EQ(GetShortPathText(("\"" + W("f.txt") + "\"").c_str()), C("f.txt"));
}

TEST_F(FileSystemTest, ReadTextFileAndLines) {
    Write("crlf.txt", "one\r\ntwo\r\nthree");
    Write("empty.txt", "");
    Write("zero.txt", std::string("ab\0cd", 5));
    CString text("keep");
    EXPECT_TRUE(ReadTextFile(W("empty.txt").c_str(), text));
    EXPECT_EQ(text, CString("keep"));
    EXPECT_TRUE(ReadTextFile(W("crlf.txt").c_str(), text));
    EXPECT_EQ(text, CString("one\r\ntwo\r\nthree"));
    EXPECT_TRUE(ReadTextFile(W("zero.txt").c_str(), text));
    EXPECT_EQ(text, CString("ab"));
    EXPECT_FALSE(ReadTextFile(W("missing").c_str(), text));

    CString crs("a\r\nb\rc\r\n");
    BlankCarriageReturns(crs);
    EXPECT_EQ(crs, CString("a \nb\rc \n"));

    int line = -1;
    EXPECT_EQ(FindLineInFile(W("crlf.txt").c_str(), "two", line), 0);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(FindLineInFile(W("crlf.txt").c_str(), "three", line), 0);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(FindLineInFile(W("crlf.txt").c_str(), "TWO", line), 1);
    EXPECT_EQ(FindLineInFile(W("missing").c_str(), "two", line), 2);
    EXPECT_EQ(FindLineInFile(W("missing").c_str(), "", line), 3);
    EXPECT_EQ(FindLineInFile(nullptr, "two", line), 3);

    CString previous;
    ASSERT_TRUE(platform::SetCurrentDir(win_.c_str()));
    MakeDir("sub");
    EXPECT_TRUE(ChangeCurrentDir("sub", previous));
    EXPECT_EQ(previous, C(""));
    EXPECT_EQ(GetCurrentDir(), C("sub"));
    EXPECT_FALSE(ChangeCurrentDir("nowhere", previous));
}

TEST_F(FileSystemTest, OrderingPaths) {
    Write("big", "12345");
    Write("small", "1");
    Write("mid", "123");
    CStringList list;
    for (const char* p : {"big", "missing", "small", "mid"})
        list.AddTail(C(p));
    SortPathsBySize(list);
    EXPECT_EQ(Items(list), (Strings{W("small"), W("mid"), W("big")}));
    CStringList empty;
    SortPathsBySize(empty);
    EXPECT_TRUE(empty.IsEmpty());

    CStringList named;
    for (const char* p : {"C:\\z\\b.c", "C:\\y\\a.c", "C:\\x\\b.c", "C:\\w\\c.c"})
        named.AddTail(CString(p));
    OrderPathsByUniqueName(named, FALSE);
    EXPECT_EQ(Items(named), (Strings{"C:\\y\\a.c", "C:\\w\\c.c", "C:\\x\\b.c", "C:\\z\\b.c"}));
    CStringList cased;
    for (const char* p : {"C:\\z\\B.c", "C:\\x\\b.c"})
        cased.AddTail(CString(p));
    OrderPathsByUniqueName(cased, TRUE);
    EXPECT_EQ(Items(cased), (Strings{"C:\\z\\B.c", "C:\\x\\b.c"}));
}

} // namespace
