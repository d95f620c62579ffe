#include "platform/afx/Archive.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx/File.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

TEST(Archive, StoresLittleEndianAndThrowsAtTheEnd) {
    const std::string dir = platform::testing::MakeTempDir("archive");
    const std::string path = platform::ToWindowsPath(dir) + "\\a.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        ar << DWORD(0x11223344) << WORD(0x5566) << BYTE(0x77) << LONG(-2);
        WORD back = 0;
        try {
            ar >> back;
            ADD_FAILURE() << "a storing archive was read";
        } catch (CArchiveException* e) {
            EXPECT_EQ(CArchiveException::writeOnly, e->m_cause);
            e->Delete();
        }
    }
    EXPECT_EQ(std::string("\x44\x33\x22\x11\x66\x55\x77\xFE\xFF\xFF\xFF", 11),
              platform::testing::ReadFile(dir + "/a.bin"));

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    DWORD d = 0;
    WORD w = 0;
    BYTE b = 0;
    LONG l = 0;
    ar >> d >> w >> b >> l;
    EXPECT_EQ(0x11223344u, d);
    EXPECT_EQ(0x5566, w);
    EXPECT_EQ(0x77, b);
    EXPECT_EQ(-2, l);
    try {
        ar >> d;
        ADD_FAILURE() << "no exception at the end of the file";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        e->Delete();
    }
    // A loading archive takes no writes; one closed takes nothing.
    auto cause = [](auto op) {
        try {
            op();
        } catch (CArchiveException* e) {
            int c = e->m_cause;
            e->Delete();
            return c;
        }
        return -1;
    };
    EXPECT_EQ(cause([&] { ar << BYTE(1); }), CArchiveException::readOnly);
    file.SeekToBegin();
    char bytes[20] = {};
    EXPECT_EQ(ar.Read(bytes, sizeof bytes), 11u); // all there is
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(ar.GetFile(), &file);
    ar.Close();
    EXPECT_EQ(ar.GetFile(), nullptr);
    EXPECT_EQ(cause([&] { ar.Read(bytes, 1); }), CArchiveException::writeOnly);
    EXPECT_EQ(cause([&] { ar.Write(bytes, 1); }), CArchiveException::readOnly);
}

// A number cut off by the end of the file is no number: the read throws, whatever part of it is there.
TEST(Archive, AFileThatEndsInsideANumberThrowsEndOfFile) {
    const std::string dir = platform::testing::MakeTempDir("archive");
    const std::string path = platform::ToWindowsPath(dir) + "\\cut.bin";
    platform::testing::WriteFile(dir + "/cut.bin", std::string("\x01\x02\x03", 3));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    WORD w = 0;
    ar >> w;
    EXPECT_EQ(0x0201, w);
    DWORD d = 0;
    try {
        ar >> d; // one of its four bytes is left
        ADD_FAILURE() << "a number cut off by the end was read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        e->Delete();
    }
}

// A file whose flush fails, as a full disk would.
class FailingFlushFile : public CFile {
public:
    void Write(const void*, UINT) override {}
    void Flush() override { AfxThrowFileException(CFileException::diskFull); }
};

TEST(Archive, AFailedFlushIsThrownByCloseButNotByTheDestructor) {
    FailingFlushFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
        try {
            ar.Close();
            ADD_FAILURE() << "the failed flush was not reported";
        } catch (CFileException* e) {
            EXPECT_EQ(CFileException::diskFull, e->m_cause);
            e->Delete();
        }
    }
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(2);
    } // leaves the scope without ending the process
}

// An archive flushes its file when it goes, unless told not to.
TEST(Archive, FlushesItsFileWhenItGoesUnlessToldNot) {
    struct Counting : CFile {
        int flushes = 0;
        void Flush() override { ++flushes; }
    } file;
    { CArchive flushed(&file, CArchive::store); }
    EXPECT_EQ(file.flushes, 1);
    { CArchive kept(&file, CArchive::store | CArchive::bNoFlushOnDelete); }
    EXPECT_EQ(file.flushes, 1);
    {
        CArchive closed(&file, CArchive::store);
        closed.Close();
    }
    EXPECT_EQ(file.flushes, 2); // by its close only
    { CArchive loading(&file, CArchive::load); }
    EXPECT_EQ(file.flushes, 2);
}

// A file that hands out its bytes a few at a time, as a pipe does: a number is gathered whole.
TEST(Archive, ANumberIsGatheredFromShortReads) {
    struct Trickle : CFile {
        std::string bytes{"\x44\x33\x22\x11\x66", 5};
        size_t at = 0;
        UINT Read(void* buffer, UINT count) override {
            if (count == 0 || at == bytes.size()) return 0;
            static_cast<char*>(buffer)[0] = bytes[at++];
            return 1;
        }
    } file;
    CArchive ar(&file, CArchive::load);
    DWORD d = 0;
    ar >> d;
    EXPECT_EQ(0x11223344u, d);
    char rest[4] = {};
    EXPECT_EQ(ar.Read(rest, sizeof rest), 1u); // what there is, then the end
    EXPECT_EQ(rest[0], 0x66);
}

} // namespace
