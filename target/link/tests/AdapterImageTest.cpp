// The emulator's monitor and adapter programs laid out into their images: the installed files,
// and small block lists for the placement rules and the files that must be refused.
#include <cstring>
#include <numeric>
#include <vector>

#include "target/core/tests/TargetTestSupport.h"
#include "target/link/AdapterImage.h"

namespace {

// The length is handed out as a WORD, so a block has to stay below 65536 bytes.
struct FakeBlock {
    DWORD address;
    std::vector<BYTE> data;
};

// A record file given as its blocks; `failAt` makes that block a read error.
class FakeMotFile : public CMotFile {
public:
    // The default of -1 matches no block index, so no read fails.
    FakeMotFile(std::vector<FakeBlock> blocks, int failAt = -1) : m_blocks(std::move(blocks)), m_failAt(failAt) {}
    DWORD Open(LPCSTR) override {
        // Rewinds, so one fake can serve several loader calls in a row.
        m_next = 0;
        return m_missing ? MOTFILE_ERROR : 0;
    }
    DWORD ReadBlock(WORD* length, BYTE** data, DWORD* address) override {
        *length = 0;
        // Tested before the end of the list, so a failAt equal to the number of blocks gives an
        // error after the last good block.
        if (static_cast<int>(m_next) == m_failAt) return MOTFILE_ERROR;
        // Success with a length of 0 marks the end of the file.
        if (m_next >= m_blocks.size()) return 0;
        // The data pointer handed out leads into m_blocks, so it holds no longer than the fake
        // itself.
        FakeBlock& b = m_blocks[m_next++];
        *length = static_cast<WORD>(b.data.size());
        *data = b.data.data();
        *address = b.address;
        return 0;
    }
    DWORD ReadRecord(WORD*, BYTE**, DWORD*) override { return 0; }
    bool m_missing = false;

private:
    std::vector<FakeBlock> m_blocks;
    int m_failAt;
    size_t m_next = 0;
};

// Values count up from `first`: Bytes(4, 7) is 7, 8, 9, 10.
std::vector<BYTE> Bytes(size_t count, BYTE first) {
    std::vector<BYTE> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Adds modulo 256, like the one-byte checksums it is used to check.
BYTE Sum(const BYTE* data, size_t count) {
    BYTE s = 0;
    for (size_t i = 0; i < count; ++i)
        s = static_cast<BYTE>(s + data[i]);
    return s;
}

class InstalledFirmwareFilesTest : public targettest::TargetTest {};

TEST_F(InstalledFirmwareFilesTest, MonitorProgramsLoadWithTheirSizeAndChecksum) {
    for (const char* name : {"MonpMain.mot", "AdpErase.mot", "AdpWrite.mot"}) {
        SCOPED_TRACE(name);
        CMotFileReader reader;
        MonitorImage image;
        FirmwareFileFault fault;
        ASSERT_EQ(0u, LoadMonitorImage(reader, name, image, fault));
        EXPECT_EQ(FirmwareFileFault::None, fault);
        EXPECT_EQ(std::strcmp(name, "MonpMain.mot") == 0 ? 96u : 48u, image.size);
        // The checksum is the negated byte sum, so the two together wrap to 0.
        EXPECT_EQ(0, static_cast<BYTE>(Sum(image.bytes.data(), image.size) + image.checksum));
        // The byte after the program still has the erased value, which shows that the size ends
        // where the data does.
        EXPECT_EQ(0xFF, image.bytes[image.size]);
    }
    CMotFileReader reader;
    MonitorImage image;
    FirmwareFileFault fault;
    EXPECT_EQ(MOTFILE_ERROR, LoadMonitorImage(reader, "NoSuchProgram.mot", image, fault));
    EXPECT_EQ(FirmwareFileFault::Open, fault);
}

TEST_F(InstalledFirmwareFilesTest, AdapterProgramWithTheDeviceRanges) {
    // The devices' ADP0 INF, ADP1 INF and ADPTSUM: the program fills the upper range only.
    const AdapterRanges ranges{0x0, 0xFFFF, 0x10000, 0x1FFFF, 0x1FFFF};
    CMotFileReader reader;
    FirmwareFileFault fault;
    EXPECT_FALSE(AdapterHasLowerRange(reader, "AdpB1X.mot", ranges.lowerStart, ranges.lowerEnd, fault));
    EXPECT_TRUE(AdapterHasLowerRange(reader, "AdpB1X.mot", ranges.upperStart, ranges.upperEnd, fault));
    // A missing file answers "no lower range" with no fault, which is why the constructor of
    // CVostra_AdaptorRewrite stays silent about it.
    EXPECT_FALSE(AdapterHasLowerRange(reader, "NoSuchProgram.mot", 0, 0x3FFF, fault));
    EXPECT_EQ(FirmwareFileFault::None, fault);

    AdapterImage image;
    ASSERT_EQ(0u, LoadAdapterImage(reader, "AdpB1X.mot", ranges, false, 0x55, image, fault));
    EXPECT_EQ(0x10000u, image.base);
    EXPECT_EQ(0x10000u, image.length);
    EXPECT_EQ(0x5A, image.bytes[0]); // the file's first byte
    EXPECT_EQ(0xFF, image.bytes[0x40]);
    // Offset 0x1000 from the base 0x10000 is address 0x11000, the second identity address that
    // CheckFirmware reads.
    EXPECT_EQ(0, std::memcmp("TnxEMULATORQZ", image.bytes.data() + 0x1000, 13));
    // The whole range with its check byte at the end sums to 0 with the flash sum.
    EXPECT_EQ(0, static_cast<BYTE>(Sum(image.bytes.data(), image.length) + 0x55));
    // The identity at 0x11000 and the version at 0x11010 share one 1024-byte block, so three
    // blocks are written and not four.
    EXPECT_EQ(3 * kAdapterBlockSize, WrittenAdapterBytes(image)); // code, identity and version, check byte

    FirmwareBlock lower{}, upper{};
    EXPECT_EQ(0u, ReadAdapterVersionBlocks(reader, "AdpB1X.mot", 0x11010, false, lower, upper, fault));
    // The text has 15 characters, so comparing 16 bytes takes in the closing zero too.
    EXPECT_EQ(0, std::memcmp("ZOR4 ADP V02.10", upper.data(), 16));
}

TEST(AdapterImageTest, MonitorBlocksFollowOneAnotherWithGapsAndOverlaps) {
    // The first block sets the start. Addresses 0x104 and 0x105 are a gap and become 0xFF; the
    // third block begins at 0x107 and replaces the second one's last byte, 0x11, with 0x20. The
    // end is 0x10A, so the size is 10.
    FakeMotFile file({{0x100, Bytes(4, 1)}, {0x106, Bytes(2, 0x10)}, {0x107, Bytes(3, 0x20)}});
    MonitorImage image;
    FirmwareFileFault fault;
    ASSERT_EQ(0u, LoadMonitorImage(file, "m.mot", image, fault));
    const std::vector<BYTE> expected{1, 2, 3, 4, 0xFF, 0xFF, 0x10, 0x20, 0x21, 0x22};
    EXPECT_EQ(expected, std::vector<BYTE>(image.bytes.begin(), image.bytes.begin() + 10));
    EXPECT_EQ(10u, image.size);
    // The ten bytes add up to 635, which is 123 modulo 256, so the checksum is 133.
    EXPECT_EQ(static_cast<BYTE>(0 - Sum(expected.data(), expected.size())), image.checksum);
}

TEST(AdapterImageTest, FilesThatDoNotFitTheirImageAreRefused) {
    struct Case {
        const char* what;
        std::vector<FakeBlock> blocks;
        int failAt;
    };
    const std::vector<BYTE> big(2000, 0);
    // The first case holds 4133 bytes, one more than the 4132 accepted further down. In the third,
    // 0xF0 lies below the start 0x100 and would give a negative offset. In the last, the error
    // follows a good block, so data already read does not save the load.
    const Case monitorCases[] = {
        {"one byte too many", {{0, big}, {2000, big}, {4000, Bytes(133, 0)}}, -1},
        {"a gap past the end", {{0, Bytes(4, 0)}, {5000, Bytes(1, 0)}}, -1},
        {"moved back before the start", {{0x100, Bytes(4, 0)}, {0xF0, Bytes(4, 0)}}, -1},
        {"a bad record", {{0, Bytes(4, 0)}}, 1},
    };
    for (const Case& c : monitorCases) {
        SCOPED_TRACE(c.what);
        FakeMotFile file(c.blocks, c.failAt);
        MonitorImage image;
        FirmwareFileFault fault;
        EXPECT_EQ(MOTFILE_ERROR, LoadMonitorImage(file, "m.mot", image, fault));
        EXPECT_EQ(FirmwareFileFault::Read, fault);
    }
    {
        // The other side of the limit: 2000 + 2000 + 132 bytes fill the image exactly and must
        // load.
        FakeMotFile fits({{0, big}, {2000, big}, {4000, Bytes(132, 0)}});
        MonitorImage image;
        FirmwareFileFault fault;
        EXPECT_EQ(0u, LoadMonitorImage(fits, "m.mot", image, fault));
        EXPECT_EQ(kMonitorImageSize, image.size);
    }

    struct AdapterCase {
        const char* what;
        AdapterRanges ranges;
        bool lower;
        std::vector<FakeBlock> blocks;
    };
    // The first four cases have no blocks, so the ranges alone must cause the refusal. 0x10000 to
    // 0x50000 inclusive is 0x40001 bytes; an end of 0xFFFF makes the length come out as 0. The
    // last two have usable ranges and a block that sticks out: one starts 0x10 below the base, the
    // other starts at offset 0x3FFFE and runs 4 bytes.
    const AdapterCase adapterCases[] = {
        {"range wider than the image", {0, 0, 0x10000, 0x50000, 0x10000}, false, {}},
        {"range end below its start", {0, 0, 0x10000, 0xFFFF, 0x10000}, false, {}},
        {"checksum below the base", {0, 0, 0x10000, 0x1FFFF, 0xFFFF}, false, {}},
        {"checksum past the image", {0x1000, 0x2000, 0x1000, 0x2000, 0x41000}, true, {}},
        {"first block below the base", {0, 0, 0x10000, 0x1FFFF, 0x10000}, false, {{0xFFF0, Bytes(4, 0)}}},
        {"block past the image", {0, 0, 0x10000, 0x1FFFF, 0x10000}, false, {{0x4FFFE, Bytes(4, 0)}}},
    };
    for (const AdapterCase& c : adapterCases) {
        SCOPED_TRACE(c.what);
        FakeMotFile file(c.blocks);
        AdapterImage image;
        FirmwareFileFault fault;
        EXPECT_EQ(MOTFILE_ERROR, LoadAdapterImage(file, "a.mot", c.ranges, c.lower, 0, image, fault));
        EXPECT_EQ(FirmwareFileFault::Read, fault);
    }
    FakeMotFile missing({});
    // Failing to open must be told apart from the read faults above, since the callers choose
    // their message by it.
    missing.m_missing = true;
    AdapterImage image;
    FirmwareFileFault fault;
    EXPECT_EQ(MOTFILE_ERROR,
              LoadAdapterImage(missing, "a.mot", {0, 0, 0x10000, 0x1FFFF, 0x10000}, false, 0, image, fault));
    EXPECT_EQ(FirmwareFileFault::Open, fault);
}

TEST(AdapterImageTest, UpperRangeImageCountsTheFlashSumAndSkipsErasedBlocks) {
    // Blocks at the base and two blocks further: the block between stays erased.
    const AdapterRanges ranges{0x0, 0x3FFF, 0x10000, 0x1FFFF, 0x10010};
    // The first block ends at 0x1000F, so the check byte at 0x10010 comes directly after it. The
    // second starts at offset 0x800, which leaves the 1024 bytes at 0x400 untouched.
    FakeMotFile file({{0x10000, Bytes(16, 1)}, {0x10800, Bytes(4, 7)}});
    AdapterImage image;
    FirmwareFileFault fault;
    ASSERT_EQ(0u, LoadAdapterImage(file, "a.mot", ranges, false, 0x30, image, fault));
    EXPECT_EQ(0x10000u, image.base);
    EXPECT_EQ(0x10000u, image.length);
    EXPECT_EQ(7, image.bytes[0x800]);
    EXPECT_TRUE(IsErasedBlock(image.bytes.data() + 0x400, kAdapterBlockSize));
    EXPECT_EQ(2 * kAdapterBlockSize, WrittenAdapterBytes(image));
    // Bytes 1 to 16 add up to 0x88, and the flash sum 0x30 makes 0xB8, so the check byte has to be
    // 0x48. The sum stops at the check byte: the data at 0x800 is not part of it.
    EXPECT_EQ(0, static_cast<BYTE>(Sum(image.bytes.data(), 17) + 0x30));
}

TEST(AdapterImageTest, VersionBlocksComeFromTheirWindows) {
    const DWORD version = 0x12000;
    std::vector<BYTE> upper = Bytes(20, 0x40); // starts 4 bytes before the upper window
    // The lower window begins at 0x2000, the upper at 0x12000. The upper block starts at 0x11FFC,
    // so its first four bytes, 0x40 to 0x43, are cut off and the window receives 0x44 to 0x53.
    const std::vector<FakeBlock> both{{version - 0x10000, Bytes(16, 0x80)}, {version - 4, upper}};
    FirmwareBlock lo{}, up{};
    FirmwareFileFault fault;
    FakeMotFile file(both);
    ASSERT_EQ(0u, ReadAdapterVersionBlocks(file, "a.mot", version, true, lo, up, fault));
    EXPECT_EQ(0x80, lo[0]);
    EXPECT_EQ(0x8F, lo[15]);
    EXPECT_EQ(0x44, up[0]);
    EXPECT_EQ(0x53, up[15]);

    FakeMotFile upperOnly({{version, Bytes(16, 0)}});
    EXPECT_EQ(0u, ReadAdapterVersionBlocks(upperOnly, "a.mot", version, false, lo, up, fault));
    // The same file is enough without a lower range and fails with one: each window that is asked
    // for must be found.
    EXPECT_EQ(0xFFFFu, ReadAdapterVersionBlocks(upperOnly, "a.mot", version, true, lo, up, fault));
    FakeMotFile lowerOnly({{version - 0x10000, Bytes(16, 0)}});
    EXPECT_EQ(0xFFFFu, ReadAdapterVersionBlocks(lowerOnly, "a.mot", version, false, lo, up, fault));
    // A missing version block is an answer about the content and not a file fault;
    // ReadVersionBlocks has a separate message for this combination.
    EXPECT_EQ(FirmwareFileFault::None, fault);
    // The lower block is read well before the error at the second, and the call must still fail.
    FakeMotFile bad(both, 1);
    EXPECT_EQ(MOTFILE_ERROR, ReadAdapterVersionBlocks(bad, "a.mot", version, true, lo, up, fault));
    EXPECT_EQ(FirmwareFileFault::Read, fault);
}

TEST(AdapterImageTest, IdentityAndVersionComparison) {
    const auto block = [](const char* text) {
        FirmwareBlock b{};
        std::memcpy(b.data(), text, std::strlen(text));
        return b;
    };
    // Two identities are accepted. The cut-off text and the one with a small first letter show
    // that the match needs the full text and the exact case.
    EXPECT_TRUE(IsAcceptedIdentity(block("TnxEMULATORQZ")));
    EXPECT_TRUE(IsAcceptedIdentity(block("TnxQMON")));
    EXPECT_FALSE(IsAcceptedIdentity(block("TnxEMULATO")));
    EXPECT_FALSE(IsAcceptedIdentity(block("tnxQMON")));
    FirmwareBlock a = block("V1.00"), b = block("V1.00");
    EXPECT_EQ(0, CompareVersionBlocks(a, b));
    // Replaces '0', which is 0x30. Compared as signed bytes, 0x81 would be negative and the order
    // would turn round.
    b[3] = 0x81; // an unsigned byte above '0'
    EXPECT_LT(CompareVersionBlocks(a, b), 0);
    EXPECT_GT(CompareVersionBlocks(b, a), 0);
    // Covering means overlap with a window whose end is inclusive. 0x0FF0 plus 0x20 bytes reaches
    // 0x100F and touches it; with 0x10 bytes the block ends at 0x0FFF, one short. A single byte at
    // 0x1FFF still counts, and 0x2000 is outside.
    EXPECT_TRUE(BlockCovers(0x0FF0, 0x20, 0x1000, 0x1FFF));
    EXPECT_TRUE(BlockCovers(0x1FFF, 1, 0x1000, 0x1FFF));
    EXPECT_FALSE(BlockCovers(0x0FF0, 0x10, 0x1000, 0x1FFF));
    EXPECT_FALSE(BlockCovers(0x2000, 4, 0x1000, 0x1FFF));
}

} // namespace
