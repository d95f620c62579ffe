// Steps of the boot and download sequences: the firmware laid out into the flash image, the
// flash-write program through the simulated boot loader, the user reset vector, and the erase and
// write ranges handed to the flash-write program's operations.
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/MotFileReader.h"
#include "target/base/ProfileReader.h"
#include "target/link/BootSequence.h"
#include "target/link/FirmwareDownload.h"
#include "target/link/tests/LinkTestSupport.h"
#include "target/settings/EmulatorSettings.h"

namespace {

constexpr DWORD kImageSize = 0x100000;

class BootSequenceTest : public linktest::SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_EQ(1, FindCnfFile("B1X-100"));
        ASSERT_EQ(1, LoadDeviceDescription(0)); // B1X-104: firmware linked at 0xC000, placed at 0xF000
        image.assign(kImageSize, 0xFF);
    }
    // Selects a device of the installation by its group and name.
    static void LoadInstalled(const char* group, const char* name) {
        ASSERT_EQ(1, FindCnfFile(group));
        int index = 0;
        while (index < GetDeviceCount() && std::strcmp(GetDeviceListName(index), name) != 0)
            ++index;
        ASSERT_EQ(1, LoadDeviceDescription(index)) << name;
    }
    std::vector<BYTE> image;
};

TEST_F(BootSequenceTest, FirmwareRecordsAreRelocatedOrKeptInTheVectorArea) {
    const DeviceDescription& d = TheDevice();
    ASSERT_EQ(0xC000u, d.firmDefaultTopAddr);
    ASSERT_EQ(0xF000u, d.ase1.start);
    const BYTE four[4] = {1, 2, 3, 4};
    PlaceFirmwareRecord(image, 0xC010, four, 4);
    EXPECT_EQ(0, std::memcmp(four, &image[0xF010], 4));

    // Relocated from 0xFFFDB it would land past the image: dropped, and no vector patch.
    PlaceFirmwareRecord(image, 0xFFFDB, four, 1);
    EXPECT_EQ(0xFF, image[0xFFFDB]);
    EXPECT_EQ(0xFF, image[0xFFE4]);
    // Below the link address the relocation wraps: dropped too.
    PlaceFirmwareRecord(image, 0x100, four, 4);
    EXPECT_EQ(std::vector<BYTE>(kImageSize, 0xFF).size(), image.size());

    // The vector area keeps its own address and patches the vectors and the reset address.
    std::vector<BYTE> tail(0x30, 0xAB);
    PlaceFirmwareRecord(image, 0xFFFDC, tail.data(), DWORD(tail.size())); // runs past the image's end
    EXPECT_EQ(0xAB, image[0xFFFDC]);
    EXPECT_EQ(0xAB, image[kImageSize - 1]);
    EXPECT_EQ(0, std::memcmp(d.vect[0], &image[0xFFE4], 4));
    EXPECT_EQ(0, std::memcmp(d.vect[3], &image[0xFFF4], 4));
    EXPECT_EQ(0, std::memcmp(d.vect[4], &image[0xFFF8], 4)); // protocol type 1
    EXPECT_EQ(0, std::memcmp(d.firmResetAddr, &image[0xFFFC], 3));
}

TEST_F(BootSequenceTest, TheInstalledFirmwareIsPlacedAndPatched) {
    ASSERT_EQ(1, LoadFirmwareImage(image));
    const DeviceDescription& d = TheDevice();
    const DWORD s = d.ase1.start;
    EXPECT_EQ(0x0E, image[s]); // the file's first byte, linked at 0xC000
    EXPECT_EQ(BYTE(d.firm.start), image[s + d.firmRamSet]);
    EXPECT_EQ(BYTE(d.firm.start >> 8), image[s + d.firmRamSet + 1]);
    EXPECT_EQ(0x00, image[s + d.writeRamSet]);
    EXPECT_EQ(0x04, image[s + d.writeRamSet + 1]);

    std::strcpy(TheDevice().firmName, "NoSuchFirmware.sys");
    EXPECT_EQ(0, LoadFirmwareImage(image));
}

TEST_F(BootSequenceTest, TheFlashWriteProgramGoesThroughTheBootLoaderInOneBlock) {
    TheDevice().protocolType = 1;
    ASSERT_EQ(1, BootFlashWriteProgram(*TheEmulatorSession()));
    const std::vector<BYTE> program = relay->Snapshot().program;
    ASSERT_EQ(64u, program.size());
    EXPECT_EQ(0x2A, program[0]);

    // Records that do not continue each other make two blocks: refused.
    targettest::UseComponentFolder(platform::testing::TestDataDir() + "/boot");
    std::strcpy(TheDevice().flibName, "WTR_TWO.mot");
    EXPECT_EQ(0, BootFlashWriteProgram(*TheEmulatorSession()));
    EXPECT_EQ(program, relay->Snapshot().program);
}

TEST_F(BootSequenceTest, TheUserResetVectorKeepsTheBytesOfTheProtocolType) {
    struct Case {
        DWORD type;
        const char* text;
        DWORD value;
        std::vector<BYTE> bytes;
    } cases[] = {
        {4, "1234", 0x1234, {0x34, 0x12, 0xEE, 0xEE}},
        {2, "0ABCDEF", 0xABCDEF, {0xEF, 0xCD, 0xAB, 0xEE}},
        // None kept: a new run's bytes, not what a device connected before left.
        {1, "", 0, {0, 0, 0, 0xEE}},
    };
    for (const Case& c : cases) {
        TheDevice().protocolType = c.type;
        WriteSession(std::string("[USER_DATA]\r\nRESET=") + c.text + "\r\n");
        BYTE bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(c.value, RestoreUserResetVector(bytes)) << c.text;
        EXPECT_EQ(c.bytes, std::vector<BYTE>(bytes, bytes + 4)) << c.text;
    }
}

// The flash-write program's operations as a record of calls.
struct RecordingWriter {
    std::vector<DWORD> erased;
    std::vector<DWORD> written;
    std::vector<std::vector<BYTE>> records;
    std::vector<DWORD> read;
    std::vector<DWORD> jumps;
    int begins = 0, ends = 0;
    int failWrites = 0;
    int failReadAt = -1;
    int status = 0;
    BYTE optionByte = 0xFF;
    FlashWriterOps Ops() {
        FlashWriterOps ops;
        ops.eraseBlock = [this](DWORD a) {
            erased.push_back(a);
            return 1;
        };
        ops.write128 = [this](DWORD a, const BYTE* r) {
            written.push_back(a);
            records.emplace_back(r, r + 128);
            return failWrites-- > 0 ? 0 : 1;
        };
        ops.lastStatus = [this] { return status; };
        ops.read256 = [this](DWORD a, BYTE* page) {
            if (int(read.size()) == failReadAt) return 0;
            read.push_back(a);
            std::memset(page, BYTE(a >> 8), 256);
            page[0xDB] = optionByte;
            return 1;
        };
        ops.begin = [this] { return ++begins, 1; };
        ops.end = [this] { return ++ends, 1; };
        ops.jump = [this](DWORD a) {
            jumps.push_back(a);
            return 1;
        };
        return ops;
    }
};

TEST_F(BootSequenceTest, EraseListsAndTheBlocksTheFirmwareNeeds) {
    // ERASE TABLE entries, or the block ends less one without them.
    EXPECT_EQ((std::vector<DWORD>{0x27FE, 0x2FFE, 0x7FFE, 0xBFFE, 0xDFFE, 0xEFFE, 0xFFFE}), FlashEraseList());
    RecordingWriter all;
    EXPECT_EQ(1, EraseAllFlashBlocks(all.Ops()));
    EXPECT_EQ(FlashEraseList(), all.erased);

    TheDevice().eraseBlock = 0;
    EXPECT_EQ((std::vector<DWORD>{0xFFFE, 0xEFFE, 0xDFFE, 0xBFFE, 0x7FFE, 0x27FE, 0x2FFE}), FlashEraseList());
    // The reset vector's block is erased first and not again for the firmware area that lies in it.
    RecordingWriter firmware;
    EXPECT_EQ(1, EraseFirmwareBlocks(firmware.Ops()));
    EXPECT_EQ((std::vector<DWORD>{0xFFFE}), firmware.erased);
    // A firmware area across blocks erases each block from the one that holds its start.
    DeviceDescription& d = TheDevice();
    d.eraseBlock = 4;
    const DWORD ends[] = {0xBFFE, 0xDFFE, 0xEFFE, 0xFFFE};
    std::copy(std::begin(ends), std::end(ends), d.eraseTable);
    d.ase1 = {1, 0xD000, 0xEFFF};
    RecordingWriter wide;
    EXPECT_EQ(1, EraseFirmwareBlocks(wide.Ops()));
    EXPECT_EQ((std::vector<DWORD>{0xFFFE, 0xDFFE, 0xEFFE}), wide.erased);
}

TEST_F(BootSequenceTest, TheInstalledEraseTablesServeTheFirmwareErase) {
    const struct {
        const char* group;
        const char* name;
        std::vector<DWORD> firmwareErase; // empty: the reset vector does not lie at 0xFFFC
    } devices[] = {
        {"B1X-100", "B1X-104", {0xFFFE}},
        {"B1X-100", "B1X-102", {0xFFFE}},
        {"B1X-100", "B1X-108E", {0xFFFE, 0x1FFFE}},
        {"B1X__L", "B1X-L28", {}},
        {"B1X__L", "B1X-L40", {}},
        {"B1X-300", "B1X-316", {}},
    };
    for (const auto& e : devices) {
        SCOPED_TRACE(e.name);
        ASSERT_NO_FATAL_FAILURE(LoadInstalled(e.group, e.name));
        const DeviceDescription& d = TheDevice();

        // One entry inside each block, lowest first: the firmware erase walks the list upwards.
        const std::vector<DWORD> list = FlashEraseList();
        ASSERT_EQ(d.flashBlock, list.size());
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1], list[i]);
        for (DWORD b = 0; b < d.flashBlock; ++b) {
            int inside = 0;
            for (DWORD x : list)
                inside += x >= d.topTable[b] && x <= d.endTable[b];
            EXPECT_EQ(1, inside) << "block " << b;
        }

        // Every block the firmware area touches is erased, once.
        RecordingWriter writer;
        ASSERT_EQ(1, EraseFirmwareBlocks(writer.Ops()));
        for (DWORD b = 0; b < d.flashBlock; ++b) {
            if (d.topTable[b] > d.ase1.end || d.endTable[b] < d.ase1.start) continue;
            int erased = 0;
            for (DWORD x : writer.erased)
                erased += x >= d.topTable[b] && x <= d.endTable[b];
            EXPECT_EQ(1, erased) << "block " << b;
        }
        if (!e.firmwareErase.empty()) {
            EXPECT_EQ(e.firmwareErase, writer.erased);
        }
    }
}

TEST_F(BootSequenceTest, ImageRangesAreWrittenIn128ByteUnitsWithRetriesOfASumError) {
    for (DWORD a = 0x1000; a < 0x1100; ++a)
        image[a] = BYTE(a);
    RecordingWriter writer;
    EXPECT_EQ(1, WriteImageRange(image, 0x1010, 0x1090, writer.Ops()));
    EXPECT_EQ((std::vector<DWORD>{0x1000, 0x1080}), writer.written);
    EXPECT_EQ(0xFF, writer.records[0][0x0F]); // outside the range
    EXPECT_EQ(0x10, writer.records[0][0x10]);
    EXPECT_EQ(0x90, writer.records[1][0x10]);
    EXPECT_EQ(0xFF, writer.records[1][0x11]);

    struct Case {
        int status, failures, result;
        size_t tries;
    } cases[] = {{0x91, 3, 1, 4}, {0x91, 4, 0, 4}, {0x85, 1, 0, 1}};
    for (const Case& c : cases) {
        RecordingWriter failing;
        failing.status = c.status;
        failing.failWrites = c.failures;
        EXPECT_EQ(c.result, WriteImageRange(image, 0x1000, 0x107F, failing.Ops())) << c.status << " " << c.failures;
        EXPECT_EQ(c.tries, failing.written.size()) << c.status << " " << c.failures;
    }
}

TEST_F(BootSequenceTest, TheFirmwareBlocksWidenToTheirFlashBlocks) {
    // B1X-104: firmware 0xF000-0xF7FF in block 0 (0xF000-0xFFFF), which also holds the reset vector.
    RecordingWriter writer;
    EXPECT_EQ(1, WriteFirmwareBlocks(image, writer.Ops()));
    ASSERT_FALSE(writer.written.empty());
    EXPECT_EQ(0xF000u, writer.written.front());
    EXPECT_EQ(0xFF80u, writer.written.back());
    EXPECT_EQ(2u * 0x1000 / 128, writer.written.size()); // the block, then the reset vector's block
    EXPECT_EQ(1, writer.begins);
    EXPECT_EQ(1, writer.ends);

    // Without a block that holds the firmware the range stays the firmware area.
    TheDevice().firmBlockNo = 15;
    TheDevice().ase1 = {1, 0x30000, 0x300FF};
    RecordingWriter outside;
    EXPECT_EQ(1, WriteFirmwareBlocks(image, outside.Ops()));
    EXPECT_EQ(0x30000u, outside.written.front());
    EXPECT_EQ(2u + 0x1000 / 128, outside.written.size());
}

TEST_F(BootSequenceTest, TheOptionByteDecidesItsBlocksErase) {
    const std::string file = m_sessionFolder + "/protect.ini";
    platform::testing::WriteFile(file, "[P]\r\nMEMORY PROTECT0=000FFFDB 80 C0\r\n");
    TheProtectedRegisterList().Load("P", platform::ToWindowsPath(file).c_str());
    struct Case {
        BYTE pageByte;
        bool matches;
    } cases[] = {{0xBF, true}, {0x3F, false}};
    for (const Case& c : cases) {
        RecordingWriter writer;
        writer.optionByte = c.pageByte;
        bool matches = !c.matches;
        EXPECT_EQ(1, CheckOptionByte(writer.Ops(), matches));
        EXPECT_EQ(c.matches, matches) << int(c.pageByte);
        EXPECT_EQ((std::vector<DWORD>{0xFFF00}), writer.read);
    }
    RecordingWriter unreadable;
    unreadable.failReadAt = 0;
    bool matches = false;
    EXPECT_EQ(0, CheckOptionByte(unreadable.Ops(), matches));

    // The first listed block at or above the option byte is erased; none listed, nothing erased.
    RecordingWriter none;
    EXPECT_EQ(1, EraseOptionByteBlock(none.Ops()));
    EXPECT_TRUE(none.erased.empty());
    DeviceDescription& d = TheDevice();
    d.eraseBlock = 3;
    const DWORD entries[] = {0xF0000, 0xFFFF0, 0xFFFFE};
    std::copy(std::begin(entries), std::end(entries), d.eraseTable);
    RecordingWriter one;
    EXPECT_EQ(1, EraseOptionByteBlock(one.Ops()));
    EXPECT_EQ((std::vector<DWORD>{0xFFFF0}), one.erased);

    // Without an entry the byte counts as matching and nothing is read.
    TheProtectedRegisterList().Load("NONE", platform::ToWindowsPath(file).c_str());
    RecordingWriter noEntry;
    EXPECT_EQ(1, CheckOptionByte(noEntry.Ops(), matches));
    EXPECT_TRUE(matches);
    EXPECT_TRUE(noEntry.read.empty());
}

TEST_F(BootSequenceTest, UserFlashIsReadIntoTheImageAndTheFirmwareAreasWritten) {
    RecordingWriter reader;
    EXPECT_EQ(1, ReadUserFlashIntoImage(image, reader.Ops()));
    EXPECT_EQ(208u, reader.read.size()); // B1X-104's seven blocks in 256-byte pages
    EXPECT_EQ(0xF0, image[0xF000]);
    EXPECT_EQ(0x2F, image[0x2FFF]);
    EXPECT_EQ(0xFF, image[0x1FFF]); // outside every block
    RecordingWriter failing;
    failing.failReadAt = 3;
    EXPECT_EQ(0, ReadUserFlashIntoImage(image, failing.Ops()));

    RecordingWriter writer;
    EXPECT_EQ(1, WriteFirmwareAreas(image, writer.Ops()));
    EXPECT_EQ(0x800u / 128 + 1, writer.written.size()); // 0xF000-0xF7FF, then the vector area's unit
    EXPECT_EQ(0xFFF80u, writer.written.back());
    EXPECT_EQ(0xFF, writer.records.back()[0x5B]); // below 0xFFFDC
    EXPECT_EQ(1, writer.begins);
    EXPECT_EQ(1, writer.ends);

    RecordingWriter jumper;
    EXPECT_EQ(1, JumpToFirmware(jumper.Ops()));
    const BYTE* a = TheDevice().firmJumpAddr;
    EXPECT_EQ((std::vector<DWORD>{DWORD(a[0] | a[1] << 8 | a[2] << 16 | DWORD(a[3]) << 24)}), jumper.jumps);
}

// What the boot and download sequences read of the installation holds together for every device:
// the flash-write program is one boot-loader block linked at FLASH TOP, where the device runs it
// (FLPRO TOP, inside its work RAM), and an event-controller device's firmware vector area and reset
// vector lie in its flash blocks, where the sequences write them.
TEST_F(BootSequenceTest, TheInstalledDevicesAgreeWithTheirFlashWriteProgramAndFirmware) {
    const struct {
        const char* group;
        const char* name;
    } devices[] = {{"B1X-100", "B1X-104"}, {"B1X-100", "B1X-102"}, {"B1X-100", "B1X-108E"},
                   {"B1X__L", "B1X-L28"},  {"B1X__L", "B1X-L40"},  {"B1X-300", "B1X-316"}};
    for (const auto& e : devices) {
        SCOPED_TRACE(e.name);
        ASSERT_NO_FATAL_FAILURE(LoadInstalled(e.group, e.name));
        const DeviceDescription& d = TheDevice();
        char text[128] = {};
        ReadIniString(GetSelectedDeviceName(), "FLASH TOP", "E000", text, sizeof text, GetDeviceFilePath());
        const DWORD flashTop = DWORD(std::strtoul(text, nullptr, 16));

        CMotFileReader reader;
        ASSERT_EQ(0, reader.Open(d.flibName)) << d.flibName;
        WORD length = 0, more = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        ASSERT_EQ(0, reader.ReadBlock(&length, &data, &address));
        EXPECT_GT(length, 0);
        EXPECT_LE(length, 2036); // what the boot loader's download takes
        EXPECT_EQ(0, reader.ReadBlock(&more, &data, &address));
        EXPECT_EQ(0, more);
        EXPECT_EQ(flashTop, address);
        EXPECT_EQ(d.flproTop, address);
        EXPECT_GE(address, d.fir2.start);
        EXPECT_LE(address + length - 1, d.fir2.end);

        if (!IsEventControllerDevice()) continue;
        auto inFlash = [&](DWORD first, DWORD last) {
            for (DWORD b = 0; b < d.flashBlock; ++b)
                if (d.topTable[b] <= first && last <= d.endTable[b]) return true;
            return false;
        };
        EXPECT_TRUE(inFlash(kVectorAreaFirst & ~0x7Fu, kVectorAreaLast));
        EXPECT_TRUE(inFlash(0xFFFC, 0xFFFE));
        EXPECT_TRUE(inFlash(d.ase1.start, d.ase1.end));
        // The firmware's records: code relocated into the firmware area, the rest in the vector area.
        CMotFileReader firmware;
        ASSERT_EQ(0, firmware.Open(d.firmName));
        for (;;) {
            ASSERT_EQ(0, firmware.ReadBlock(&length, &data, &address));
            if (length == 0) break;
            const bool vectors = address >= kVectorAreaFirst && address <= kVectorAreaLast;
            const DWORD placed = vectors ? address : address - d.firmDefaultTopAddr + d.ase1.start;
            EXPECT_TRUE(vectors ? placed + length - 1 <= kVectorAreaLast
                                : placed >= d.ase1.start && placed + length - 1 <= d.ase1.end)
                << std::hex << address;
        }
    }
}

} // namespace

namespace {

// An installed device and the first address of its vector table.
struct VectorTableOf {
    const char* group;
    const char* device;
    DWORD vectors;
};

// On each installed device whose firmware is placed by the firmware download, the firmware's vector
// bytes lie where the check before a run or a write-back looks for them, as it would write them: a
// protocol type 0 device programs that block again without an erase at a Keep Flash connect, which
// fails on any byte that would need a bit set again. The vectors beside the firmware's are the
// user's and stay as they were.
TEST_F(BootSequenceTest, TheFirmwaresVectorsStandWhereTheWriteBackChecksThem) {
    const VectorTableOf devices[] = {{"B1X-100", "B1X-102", 0xFFDC}, {"B1X-100", "B1X-104", 0xFFDC},
                                     {"B1X-300", "B1X-304", 0xFFDC}, {"B1X__L", "B1X-L28", 0xFFFDC},
                                     {"B1X__L", "B1X-L40", 0xFFFDC}, {"B1X__L", "B1X-L64", 0xFFFDC}};
    for (const auto& c : devices) {
        SCOPED_TRACE(c.device);
        LoadInstalled(c.group, c.device);
        CEmulatorPacket::ResetFlashImage();
        FlashImage& image = TheFlashImage();
        for (DWORD i = 0; i < kFlashTableSize; ++i)
            image.readIn[i] = 1;
        ASSERT_EQ(0, BuildFirmwareImage(image.bytes));
        const std::vector<BYTE> placed(image.bytes + c.vectors, image.bytes + c.vectors + 0x24);
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.CheckFirmwareVectors());
        EXPECT_EQ(placed, std::vector<BYTE>(image.bytes + c.vectors, image.bytes + c.vectors + 0x24));
        for (int i = 0; i < kFlashTableSize; ++i)
            EXPECT_EQ(0, image.dirty[i]) << "block " << i;
        // The vectors of undefined instructions, overflow and the watchdog are the user's.
        for (DWORD offset : {0x00u, 0x04u, 0x14u})
            EXPECT_EQ(std::vector<BYTE>(4, 0xFF),
                      std::vector<BYTE>(image.bytes + c.vectors + offset, image.bytes + c.vectors + offset + 4))
                << std::hex << c.vectors + offset;

        // A program that brings a whole vector table of its own: the check puts the firmware's
        // vectors back where the download placed them and leaves the user's, but for the ID code
        // bytes among them.
        for (DWORD offset = 0; offset < 0x24; ++offset)
            image.bytes[c.vectors + offset] = BYTE(0x11 + offset);
        ASSERT_EQ(0, packet.CheckFirmwareVectors());
        const DeviceDescription& d = TheDevice();
        const DWORD type = d.protocolType;
        std::map<DWORD, BYTE> expected; // address -> the byte the check leaves there
        auto firmwareBytes = [&](DWORD at, DWORD n) {
            for (DWORD i = 0; i < n; ++i)
                expected[at + i] = placed[at + i - c.vectors];
        };
        firmwareBytes(d.setAddr[0], type <= 2 ? 4 : 3);
        for (int i = 1; i < 4; ++i)
            firmwareBytes(d.setAddr[i], 3);
        if (type <= 1) firmwareBytes(d.setAddr[4], 3);
        if (type != 0) {
            firmwareBytes(d.setAddr[6], 3);
            for (DWORD at : {0u, 4u, 12u, 16u, 20u, 24u, 28u})
                expected[d.setAddr[5] + at] = 0xFF;
        }
        for (DWORD offset = 0; offset < 0x24; ++offset) {
            const DWORD a = c.vectors + offset;
            const auto it = expected.find(a);
            EXPECT_EQ(it != expected.end() ? it->second : BYTE(0x11 + offset), image.bytes[a]) << std::hex << a;
        }
    }
    CEmulatorPacket::ResetFlashImage();
}

// A Keep Flash connect reads the user's flash into the image and lays the firmware over it. Of the
// firmware's records of the vector table only the emulator's own entry bytes go in; the user's
// bytes beside them stay, on every installed device whose firmware a connect downloads (both
// builders of the image), also where the user's break conditions leave entry 2 to the user.
TEST_F(BootSequenceTest, TheFirmwareLeavesTheUsersBytesBesideItsOwnEntries) {
    const VectorTableOf devices[] = {
        {"B1X-100", "B1X-102", 0xFFDC},  {"B1X-100", "B1X-104", 0xFFDC},   {"B1X-100", "B1X-108E", 0xFFDC},
        {"B1X-100", "B1X-106M", 0xFFDC}, {"B1X-300", "B1X-304", 0xFFDC},   {"B1X-300", "B1X-316", 0xFFFFDC},
        {"B1X-300", "B1X-318", 0xFFFFDC}, {"B1X__L", "B1X-L28", 0xFFFDC}, {"B1X__L", "B1X-L40", 0xFFFDC},
        {"B1X__L", "B1X-L64", 0xFFFDC}};
    const int mode = GetEmulatorMode();
    SetEmulatorMode(kModeKeepFlashAndConnect);
    BYTE* image = TheFlashImage().bytes;
    auto build = [&] {
        return IsEventControllerDevice() ? LoadFirmwareImage({image, kFlashImageSize}) == 1
                                         : BuildFirmwareImage(image) == 0;
    };
    for (const auto& c : devices)
        for (int breakMode : {0, 1}) {
            SCOPED_TRACE(std::string(c.device) + " break condition mode " + std::to_string(breakMode));
            LoadInstalled(c.group, c.device);
            ThePacketNeighbours().breakConditionMode = [breakMode] { return breakMode; };
            CEmulatorPacket::ResetFlashImage();
            ASSERT_TRUE(build());
            const std::vector<BYTE> placed(image + c.vectors, image + c.vectors + 0x24);
            CEmulatorPacket::ResetFlashImage();
            for (DWORD offset = 0; offset < 0x24; ++offset)
                image[c.vectors + offset] = BYTE(0x11 + offset);
            ASSERT_TRUE(build());
            // The emulator's entries: its vectors (entry 2 while it keeps the break conditions), its
            // reset entry and the blank ID code.
            const DeviceDescription& d = TheDevice();
            const DWORD type = d.protocolType;
            std::set<DWORD> own;
            auto entry = [&](DWORD at, DWORD n) {
                for (DWORD i = 0; i < n; ++i)
                    own.insert(at + i);
            };
            entry(d.setAddr[0], type <= 2 ? 4 : 3);
            for (int i = breakMode == 1 ? 2 : 1; i < 4; ++i)
                entry(d.setAddr[i], 3);
            if (type <= 1) entry(d.setAddr[4], 3);
            if (type != 0) {
                entry(d.setAddr[6], 3);
                for (DWORD at : {0u, 4u, 12u, 16u, 20u, 24u, 28u})
                    own.insert(d.setAddr[5] + at);
            }
            // Where the firmware brings no byte of an entry (the ID code's), the run start writes it.
            for (DWORD offset = 0; offset < 0x24; ++offset) {
                const DWORD a = c.vectors + offset;
                if (!own.count(a)) {
                    EXPECT_EQ(BYTE(0x11 + offset), image[a]) << std::hex << a;
                } else if (placed[offset] != 0xFF) {
                    EXPECT_EQ(placed[offset], image[a]) << std::hex << a;
                }
            }
        }
    ThePacketNeighbours().breakConditionMode = nullptr;
    SetEmulatorMode(mode);
    CEmulatorPacket::ResetFlashImage();
}

} // namespace
