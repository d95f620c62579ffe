#include "common/MotFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ModuleDirectory.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

std::string& FixtureFolder() {
    static std::string folder;
    return folder;
}
CString FixtureDirectory() {
    return CString(FixtureFolder().c_str());
}

struct Block {
    DWORD status;
    DWORD address;
    std::vector<BYTE> data;
};

class MotFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FixtureFolder() = platform::ToWindowsPath(platform::testing::TestDataDir() + "/data") + "\\";
        SetModuleDirectorySource(&FixtureDirectory);
    }
    void TearDown() override { SetModuleDirectorySource(nullptr); }

    Block Next() { return Next(reader); }
    static Block Next(CMotFileReader& from) {
        WORD length = 0xFFFF;
        BYTE* data = nullptr;
        DWORD address = 0;
        DWORD status = from.ReadBlock(&length, &data, &address);
        return {status, address, std::vector<BYTE>(data, data + length)};
    }

    CMotFileReader reader;
};

TEST_F(MotFileReaderTest, JoinsConsecutiveRecordsAndSkipsTheHeader) {
    EXPECT_TRUE(reader.IsEnd()); // closed
    ASSERT_EQ(0u, reader.Open("join.mot"));
    EXPECT_FALSE(reader.IsEnd());
    Block b = Next();
    EXPECT_EQ(0u, b.status);
    EXPECT_EQ(0x1000u, b.address);
    ASSERT_EQ(32u, b.data.size());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(i, b.data[static_cast<size_t>(i)]);
    EXPECT_FALSE(reader.IsEnd()); // the record at 0x2000 is held back
    b = Next();
    EXPECT_EQ(0x2000u, b.address);
    EXPECT_EQ(16u, b.data.size());
    EXPECT_EQ(0xA0, b.data[0]);
    EXPECT_TRUE(reader.IsEnd());
    b = Next();
    EXPECT_EQ(0u, b.status);
    EXPECT_TRUE(b.data.empty());
}

TEST_F(MotFileReaderTest, ABlockNeverReachesTheLimitByJoining) {
    ASSERT_EQ(0u, reader.Open("limit.mot"));
    EXPECT_EQ(0, reader.ProgressPercent());
    Block b = Next(); // 15 records of 128 bytes; the 16th would make 2048
    EXPECT_EQ(0x10000u, b.address);
    EXPECT_EQ(1920u, b.data.size());
    EXPECT_EQ(14, b.data.back());
    EXPECT_GT(reader.ProgressPercent(), 80);
    b = Next();
    EXPECT_EQ(0x10000u + 1920u, b.address);
    EXPECT_EQ(128u, b.data.size());
    EXPECT_EQ(15, b.data[0]);
    EXPECT_TRUE(reader.IsEnd());
    EXPECT_EQ(100, reader.ProgressPercent());
}

TEST_F(MotFileReaderTest, SkipsTerminationAndEmptyRecordsAndReadsTheLastLine) {
    ASSERT_EQ(0u, reader.Open("skip.mot"));
    Block b = Next();
    EXPECT_EQ(0u, b.status);
    EXPECT_EQ(0x20000000u, b.address);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 0xAB, 0xCD}), b.data); // lower-case digits
    b = Next();
    EXPECT_EQ(0x100u, b.address); // the last line has no line end
    EXPECT_EQ((std::vector<BYTE>{9, 9}), b.data);
    EXPECT_TRUE(reader.IsEnd());
}

TEST_F(MotFileReaderTest, BadRecordsCloseTheReader) {
    // count.mot: a record count (S5); checksum.mot: a wrong checksum; short.mot: a line that ends
    // before its checksum (whose value would be 00); tiny.mot: a count without room for the address.
    for (const char* name : {"count.mot", "checksum.mot", "short.mot", "tiny.mot"}) {
        SCOPED_TRACE(name);
        CMotFileReader r;
        ASSERT_EQ(0u, r.Open(name));
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        EXPECT_EQ(MOTFILE_ERROR, r.ReadBlock(&length, &data, &address));
        EXPECT_GT(length, 0); // the records before the bad one still come as a block
        EXPECT_TRUE(r.IsEnd());
        EXPECT_EQ(0, r.ProgressPercent());
        EXPECT_EQ(0u, r.ReadBlock(&length, &data, &address));
        EXPECT_EQ(0, length);
    }
}

// Two records a line each, with each kind of line end (CR alone, as old editors write it, CR LF, LF,
// and CR CR LF as some tools write it): both records come. A bad record, or a line longer than the
// longest the reader takes (a valid record followed by blanks; one of exactly that length is read),
// is refused with the number of its line as an editor shows it (an empty line counted), and the
// reader says which of the two it was. The same reader opened on a good file after a bad one names
// no bad line.
TEST_F(MotFileReaderTest, LinesEndWithCrOrLfOrBothAndABadLineIsNamed) {
    const std::string folder = platform::testing::MakeTempDir("lineends");
    FixtureFolder() = platform::ToWindowsPath(folder) + "\\";
    const std::string first = "S1061000010203E3", second = "S1062000040506CA";
    const std::string badSum = "S1062000040506CB", longLine = first + std::string(600, ' ');
    // The longest line the reader takes, and one character more.
    const std::string longest = first + std::string(MOTFILE_LONGEST_LINE - first.size(), ' ');
    for (const char* end : {"\r", "\r\n", "\n", "\r\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const struct {
            std::vector<std::string> lines;
            int badLine; // 0: the two records are read
        } cases[] = {
            {{first, second}, 0},
            {{"S00600004844521B", first, badSum, second}, 3},
            {{longLine, second}, 1},
            {{longest, second}, 0},
            {{longest + " ", second}, 1},
            {{"", first, "", badSum, second}, 4},
            {{first + "  ; after the checksum", "", "", second}, 0},
        };
        for (const auto& c : cases) {
            std::string text;
            for (const std::string& line : c.lines)
                text += line + end;
            platform::testing::WriteFile(folder + "/lines.mot", text);
            CMotFileReader r;
            platform::testing::WriteFile(folder + "/bad.mot", "S1061000010203E3\nS1\n");
            ASSERT_EQ(0u, r.Open("bad.mot"));
            for (int i = 0; i < 2 && !r.IsEnd(); ++i) Next(r);
            ASSERT_EQ(2, r.BadLine());
            ASSERT_EQ(0u, r.Open("lines.mot"));
            std::vector<Block> blocks;
            for (int i = 0; i < 4 && !r.IsEnd(); ++i) blocks.push_back(Next(r));
            EXPECT_EQ(c.badLine, r.BadLine());
            EXPECT_EQ(c.lines[0].size() > size_t(MOTFILE_LONGEST_LINE), r.BadLineTooLong());
            if (c.badLine) {
                ASSERT_FALSE(blocks.empty());
                EXPECT_EQ(MOTFILE_ERROR, blocks.back().status);
                continue;
            }
            ASSERT_EQ(2u, blocks.size());
            EXPECT_EQ(0x1000u, blocks[0].address);
            EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), blocks[0].data);
            EXPECT_EQ(0x2000u, blocks[1].address);
            EXPECT_EQ((std::vector<BYTE>{4, 5, 6}), blocks[1].data);
            EXPECT_EQ(0u, blocks[1].status);
        }
    }
}

TEST_F(MotFileReaderTest, EmptyAndMissingFiles) {
    ASSERT_EQ(0u, reader.Open("empty.mot"));
    EXPECT_TRUE(reader.IsEnd());
    Block b = Next();
    EXPECT_EQ(0u, b.status);
    EXPECT_TRUE(b.data.empty());
    EXPECT_EQ(0, reader.ProgressPercent());

    CMotFileReader missing;
    EXPECT_EQ(MOTFILE_ERROR, missing.Open("missing.mot"));
    EXPECT_TRUE(missing.IsEnd());
    EXPECT_EQ(MOTFILE_ERROR, missing.Open("")); // the folder itself
    EXPECT_EQ(0u, missing.Open("JOIN.MOT"));    // names are matched without regard to case
}

TEST(SRecordLine, ParsesEachRecordType) {
    struct Case {
        const char* line;
        int kind;
        DWORD address;
        std::vector<BYTE> data;
    };
    const Case cases[] = {
        {"S1061234010203AD\r\n", SRECORD_DATA, 0x1234, {1, 2, 3}},
        {"S20712345601020356", SRECORD_DATA, 0x123456, {1, 2, 3}},
        {"S30812345678010203DD\n", SRECORD_DATA, 0x12345678, {1, 2, 3}},
        {"S1031234B6", SRECORD_DATA, 0x1234, {}},
        {"x1031234B6", SRECORD_DATA, 0x1234, {}}, // the first character is not examined
        {"S70500000000FA", SRECORD_END, 0, {}},
        {"S804000000FB", SRECORD_END, 0, {}},
        {"S9030000FC", SRECORD_END, 0, {}},
        {"S1061234010203AE", SRECORD_BAD, 0, {}}, // checksum
        {"S5030003F9", SRECORD_BAD, 0, {}},       // record count
        {"S4030003F9", SRECORD_BAD, 0, {}},
        {"S6030003F9", SRECORD_BAD, 0, {}},
        {"", SRECORD_BAD, 0, {}},
        {"\r\n", SRECORD_BAD, 0, {}},
        {"S106123401\n0203AD", SRECORD_BAD, 0, {}}, // the line ends inside the record
        {"S1061234010203A", SRECORD_BAD, 0, {}},    // half a checksum
        {"S10612340G0203AD", SRECORD_BAD, 0, {}},   // G reads as 0: checksum fails
        {"S1061234010G03AF", SRECORD_DATA, 0x1234, {1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BYTE buffer[256] = {};
        DWORD address = 0;
        WORD length = 0;
        EXPECT_EQ(c.kind, ParseSRecordLine(c.line, buffer, &address, &length));
        if (c.kind == SRECORD_DATA) {
            EXPECT_EQ(c.address, address);
            EXPECT_EQ(c.data, std::vector<BYTE>(buffer, buffer + length));
        }
    }
    BYTE header[256];
    DWORD address = 0;
    WORD length = 0;
    EXPECT_EQ(SRECORD_HEADER, ParseSRecordLine("S00600004844521B", header, &address, &length));
    EXPECT_STREQ("HDR", reinterpret_cast<const char*>(header));
}

TEST(SRecordLine, HexDigits) {
    EXPECT_EQ(10, HexDigitValue('a'));
    EXPECT_EQ(15, HexDigitValue('F'));
    EXPECT_EQ(9, HexDigitValue('9'));
    EXPECT_EQ(0, HexDigitValue('g'));
    EXPECT_EQ(0, HexDigitValue(0xC1));
    EXPECT_TRUE(VerifySRecordChecksum("S9030000FC", 3));
    EXPECT_FALSE(VerifySRecordChecksum("S9030000FD", 3));
}

} // namespace
