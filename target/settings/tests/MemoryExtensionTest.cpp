// The memory-extension ranges and data-flash blocks of a protocol type 2 device, and the device
// that a project's debugger options name.
#include <tuple>

#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/McuDeviceInfo.h"
#include "target/settings/MemoryExtension.h"

namespace {

class MemoryExtensionTest : public targettest::TargetTest {
protected:
    void LoadL28(const std::string& mcuSettings) {
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\n" + mcuSettings);
        ASSERT_EQ(1, FindCnfFile("B1X__L"));
        ASSERT_EQ(1, LoadDeviceDescription(0));
        TheEmulatorSettings()->LoadMemoryExtensionTables();
    }
};

TEST_F(MemoryExtensionTest, RangesOfTheGroupFileSectionForTheModeBits) {
    const struct {
        const char* bits;
        DWORD pm13, pm10;
        std::vector<DWORD> ranges;
    } cases[] = {
        // [MemExtMode_PM13_1_PM10_0_PRG2_0_IRON_0]
        {"PM13=1\r\nPM10=0\r\n", 1, 0, {0x8000, 0xFFFF, 0x14000, 0x26FFF, 0x28000, 0x7FFFF}},
        // [MemExtMode_PM13_0_PM10_1_PRG2_0_IRON_0]
        {"PM13=0\r\nPM10=1\r\n", 0, 1, {0x4000, 0x7FFF, 0x14000, 0x26FFF, 0x28000, 0xCFFFF}},
    };
    for (const auto& c : cases) {
        LoadL28(std::string("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n") + c.bits);
        const McuModeRecord& r = TheMcuModeRecord();
        EXPECT_EQ(1u, r.processorMode);
        EXPECT_EQ(c.pm13, r.pm13) << c.bits;
        EXPECT_EQ(c.pm10, r.pm10) << c.bits;
        EXPECT_EQ(0u, r.prg2) << c.bits; // PRG2
        EXPECT_EQ(7u, r.dataBank);
        EXPECT_EQ(255u, r.dataBankOffset);
        std::vector<DWORD> ranges;
        for (DWORD i = 0; i < r.rangeCount; ++i) {
            ranges.push_back(r.rangeStart[i]);
            ranges.push_back(r.rangeEnd[i]);
        }
        EXPECT_EQ(c.ranges, ranges) << c.bits;
    }
}

// Outside the memory expansion mode the record holds the saved bits and no range: the memory space
// on the B1X-L40, PM13, PM10, PRG2 and IRON on the B1X-L28.
TEST_F(MemoryExtensionTest, NoRangesOutsideMemoryExpansionMode) {
    const struct {
        int device;
        const char* saved;
        std::vector<DWORD> words; // the processor mode, the 4 MB space, PM13, PM10, PRG2, IRON
    } cases[] = {
        {0, "PM13=0\r\nPM10=1\r\nPRG2=1\r\nIRON=1\r\n", {0, 0, 0, 1, 1, 1}},
        // A 4MB space the page kept from before single-chip mode was chosen acts on nothing.
        {1, "MEM_SPACE_EXP_MODE=1\r\n", {0, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=0\r\n") +
                     c.saved);
        ASSERT_EQ(1, FindCnfFile("B1X__L"));
        ASSERT_EQ(1, LoadDeviceDescription(c.device));
        TheEmulatorSettings()->LoadMemoryExtensionTables();
        const McuModeRecord& r = TheMcuModeRecord();
        EXPECT_EQ(c.words, (std::vector<DWORD>{r.processorMode, r.fourMbSpace, r.pm13, r.pm10, r.prg2, r.iron}))
            << c.saved;
        EXPECT_EQ(0u, r.rangeCount) << c.saved;
    }
}

// A memory expansion the page offers but the files do not describe (no section, no built-in row)
// opens nothing, and the start-up says so once, naming the section it looked for; one the files
// describe says nothing.
TEST_F(MemoryExtensionTest, AnExpansionThatOpensNothingIsSaidAtTheStart) {
    const size_t before = ide.host.Output().size();
    LoadL28("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=0\r\nPM10=0\r\nPRG2=1\r\n");
    EXPECT_EQ(0u, TheMcuModeRecord().rangeCount);
    const std::vector<std::string> output = ide.host.Output();
    ASSERT_EQ(before + 1, output.size());
    EXPECT_NE(std::string::npos, output.back().find("opens no memory beside the chip on the B1X-L28"))
        << output.back();
    EXPECT_NE(std::string::npos, output.back().find("MemExtMode_PM13_0_PM10_0_PRG2_1_IRON_0")) << output.back();
    LoadL28("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=1\r\nPM10=0\r\n");
    EXPECT_NE(0u, TheMcuModeRecord().rangeCount);
    EXPECT_EQ(before + 1, ide.host.Output().size());
}

// A device of protocol type 3 keeps no bank, mode bit or range of the protocol type 2 device before it.
TEST_F(MemoryExtensionTest, TheTablesOfTheNextDeviceStartEmpty) {
    LoadL28("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=1\r\nPM10=0\r\n");
    ASSERT_EQ(7u, TheMcuModeRecord().dataBank);
    ASSERT_EQ(1, FindCnfFile("B1X-300"));
    ASSERT_EQ(1, LoadDeviceDescription(0));
    ASSERT_EQ(3u, TheDevice().protocolType);
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-300\r\n");
    TheEmulatorSettings()->LoadMemoryExtensionTables();
    McuModeRecord expected;
    expected.protectOpen = TheMcuModeRecord().protectOpen;
    expected.processorMode = TheMcuModeRecord().processorMode;
    EXPECT_TRUE(expected == TheMcuModeRecord());
}

// The settings' reset gives the mode record and the data-flash table back empty, with the mode,
// the power supply and the WDT choice of a process just loaded.
TEST_F(MemoryExtensionTest, TheResetEmptiesTheTables) {
    LoadL28("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=1\r\nPM10=0\r\n");
    ASSERT_NE(0u, TheMcuModeRecord().rangeCount);
    TheDataFlashBlockTable().count = 3;
    SetEmulatorMode(kModeProgramFlash);
    ThePowerSupply() = {1, 1, 1};
    SetWdtSetting(1);
    TheMemoryAreaMap().AddArea(0x100, 0x1FF, 1);
    TheReadClockList().Add(0x200, 0x2FF);
    TheWriteClockList().Add(0x300, 0x3FF);
    ResetEmulatorSettingsState();
    EXPECT_TRUE(McuModeRecord{} == TheMcuModeRecord());
    EXPECT_EQ(0u, TheDataFlashBlockTable().count);
    EXPECT_EQ(kModeEraseFlashAndConnect, GetEmulatorMode());
    EXPECT_EQ(0, ThePowerSupply().enable + ThePowerSupply().voltage5 + ThePowerSupply().voltage33);
    EXPECT_EQ(0, GetWdtSetting());
    EXPECT_TRUE(TheMemoryAreaMap().Areas().empty());
    EXPECT_TRUE(TheReadClockList().Ranges().empty());
    EXPECT_TRUE(TheWriteClockList().Ranges().empty());
}

// The start-up fills the mode record for devices of protocol types 2 and 3 only.
TEST_F(MemoryExtensionTest, TheStartUpFillsTheModeRecordOfProtocolTypes2And3) {
    for (const auto& [group, device, filled] : {std::tuple{"B1X-100", "B1X-104", false},
                                               std::tuple{"B1X__L", "B1X-L28", true},
                                               std::tuple{"B1X-300", "B1X-316", true}}) {
        ResetMemoryExtensionTables();
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=") + group + "\r\nDEVICE=" + device +
                     "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n");
        EXPECT_EQ(0, TheEmulatorSettings()->LoadEmulatorSettings(0)) << device;
        EXPECT_EQ(filled ? 1u : 0u, TheMcuModeRecord().processorMode) << device;
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

// Every device family's built-in ranges for each setting of PM13, PM10 and PRG2 (-1: both values).
TEST_F(MemoryExtensionTest, BuiltInRangesByDeviceNameAndBits) {
    const struct {
        const char* device;
        int pm13, pm10, prg2;
        const char* ranges;
    } cases[] = {
        {"T4762A", 0, 0, -1, "4000-26FFF 28000-CFFFF"},
        {"T4762A", 0, 1, -1, "4000-7FFF 10000-26FFF 28000-CFFFF"},
        {"T4762A", 1, 0, -1, "8000-26FFF 28000-7FFFF"},
        {"T4762A", 1, 1, -1, "10000-26FFF 28000-7FFFF"},
        {"T4730A", -1, 0, -1, "4000-26FFF 28000-CFFFF"},
        {"T4730A", -1, 1, -1, "4000-7FFF 10000-26FFF 28000-CFFFF"},
        {"T476NXX", 0, 0, -1, "4000-26FFF 28000-7FFFF"},
        {"T476NXX", 0, 1, -1, "4000-7FFF 10000-26FFF 28000-7FFFF"},
        {"T476NXX", 1, 0, -1, "8000-26FFF 28000-7FFFF"},
        {"T476NXX", 1, 1, -1, "10000-26FFF 28000-7FFFF"},
        {"PXQ518A", 0, 0, 0, "4000-CFFF D800-FFFF 14000-26FFF 28000-CFFFF"},
        {"PXQ518A", 0, 0, 1, "4000-CFFF D800-26FFF 28000-CFFFF"},
        {"PXQ518A", 0, 1, 0, "4000-CFFF D800-DFFF 14000-26FFF 28000-CFFFF"},
        {"PXQ518A", 0, 1, 1, "4000-CFFF D800-DFFF 10000-26FFF 28000-CFFFF"},
        {"PXQ518A", 1, 0, 0, "D800-FFFF 14000-26FFF 28000-7FFFF"},
        {"PXQ518A", 1, 0, 1, "D800-26FFF 28000-7FFFF"},
        {"PXQ518A", 1, 1, 0, "D800-DFFF 14000-26FFF 28000-7FFFF"},
        {"PXQ518A", 1, 1, 1, "D800-DFFF 10000-26FFF 28000-7FFFF"},
        {"T4784", -1, -1, -1, "10000-EFFFFF"},
        {"T4785", -1, -1, -1, "10000-EFFFFF"},
        {"T4786", -1, -1, -1, "10000-EFFFFF"},
        {"T4787", -1, -1, -1, "10000-EFFFFF"},
    };
    for (const auto& c : cases) {
        std::strcpy(TheDevice().deviceName, c.device);
        for (int bits = 0; bits < 8; ++bits) {
            const int pm13 = bits & 1, pm10 = bits >> 1 & 1, prg2 = bits >> 2;
            if ((c.pm13 >= 0 && pm13 != c.pm13) || (c.pm10 >= 0 && pm10 != c.pm10) || (c.prg2 >= 0 && prg2 != c.prg2))
                continue;
            int count = 0;
            DWORD starts[8], ends[8];
            ASSERT_TRUE(GetBuiltInMemExtRanges(pm13, pm10, prg2, count, starts, ends)) << c.device << " " << bits;
            std::string ranges;
            for (int i = 0; i < count; ++i) {
                char range[24];
                std::snprintf(range, sizeof range, "%s%X-%X", i ? " " : "", unsigned(starts[i]), unsigned(ends[i]));
                ranges += range;
            }
            EXPECT_EQ(c.ranges, ranges) << c.device << " PM13 " << pm13 << " PM10 " << pm10 << " PRG2 " << prg2;
        }
    }
    int count = 0;
    DWORD starts[8], ends[8];
    std::strcpy(TheDevice().deviceName, "PXQ518A");
    EXPECT_FALSE(GetBuiltInMemExtRanges(2, 0, 0, count, starts, ends)); // a setting other than 0 or 1
    std::strcpy(TheDevice().deviceName, "B1XL28FP");
    EXPECT_FALSE(GetBuiltInMemExtRanges(0, 0, 0, count, starts, ends));
}

// The group file's ranges for the mode, up to eight of them and none at all; a list the file cannot
// give in full, or a session that names no group or one without a file, leaves the device's built-in
// ranges.
TEST_F(MemoryExtensionTest, TheGroupFilesRangesUpToEightElseTheBuiltInOnes) {
    auto list = [](int count, int given) {
        std::string lines = "MemExtNum=" + std::to_string(count) + "\r\n";
        for (int i = 0; i < given; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "MemExt%02d=000%X0000 000%XFFFF\r\n", i, i + 1, i + 1);
            lines += line;
        }
        return lines;
    };
    const std::string builtIn = "8000-26FFF 28000-7FFFF"; // T4762, PM13 1, PM10 0
    const struct {
        std::string lines, ranges;
        const char* savedGroup = nullptr; // the case's own file
    } cases[] = {
        {list(0, 0), ""},
        {list(1, 1), builtIn, ""},
        {list(1, 1), builtIn, "GONE"},
        {list(1, 1), "10000-1FFFF"},
        {list(8, 8), "10000-1FFFF 20000-2FFFF 30000-3FFFF 40000-4FFFF 50000-5FFFF 60000-6FFFF 70000-7FFFF "
                     "80000-8FFFF"},
        {list(9, 9), builtIn},
        {list(-1, 0), builtIn},
        {list(2, 1), builtIn},
        {"", builtIn},
    };
    const std::string folder = platform::testing::MakeTempDir("memext");
    targettest::UseComponentFolder(folder);
    int n = 0;
    for (const auto& c : cases) {
        // A file of its own for each case: the reader keeps the image of the file it read last.
        const std::string group = "MEMEXT" + std::to_string(++n);
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=" + (c.savedGroup ? c.savedGroup : group) +
                     "\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n");
        platform::testing::WriteFile(folder + "/" + group + ".cnf",
                                     "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=T4762\r\n"
                                     "[T4762]\r\nCPU TYPE=B1X\r\nPROTOCOL TYPE=2\r\nDEVICE NAME=T4762A\r\n"
                                     "MEM EXT MODE=1\r\n[MemExtMode]\r\n" +
                                         c.lines);
        ASSERT_EQ(1, FindCnfFile(group.c_str()));
        ASSERT_EQ(1, LoadDeviceDescription(0));
        TheEmulatorSettings()->LoadMemoryExtensionTables();
        const McuModeRecord& r = TheMcuModeRecord();
        std::string ranges;
        for (DWORD i = 0; i < r.rangeCount && i < 8; ++i) {
            char range[24];
            std::snprintf(range, sizeof range, "%s%X-%X", i ? " " : "", unsigned(r.rangeStart[i]),
                          unsigned(r.rangeEnd[i]));
            ranges += range;
        }
        EXPECT_EQ(c.ranges, ranges) << c.lines;
    }
}

TEST_F(MemoryExtensionTest, DataFlashBlocksWithAndWithoutEcc) {
    LoadL28("");
    const DataFlashBlockTable& t = TheDataFlashBlockTable();
    EXPECT_EQ(32u, t.count);
    EXPECT_EQ(128u, t.size);
    EXPECT_EQ(0x3000u, t.blockStart[0]);
    EXPECT_EQ(0x307Fu, t.blockEnd[0]);
    EXPECT_EQ(0x3FFFu, t.end);
    EXPECT_EQ(0x3FFFu, TheDevice().e2End);
    EXPECT_EQ(0x3F80u, t.blockStart[31]);
    EXPECT_EQ(0x3FFFu, t.blockEnd[31]);
    EXPECT_EQ(0u, t.blockStart[32]); // nothing past the last block
    EXPECT_EQ(0u, t.blockEnd[32]);

    LoadL28("[MCU_SETTING]\r\nUSE_ECC=1\r\n");
    EXPECT_EQ(1u, t.ecc);
    EXPECT_EQ(64u, t.size);
    EXPECT_EQ(0x37FFu, t.end);
    EXPECT_EQ(0x37FFu, TheDevice().e2End);
    // The block count is the one of the form chosen.
    TheDevice().e2EccCount = 16;
    TheEmulatorSettings()->LoadMemoryExtensionTables();
    EXPECT_EQ(16u, t.count);
    EXPECT_EQ(0x33FFu, t.end);
    // The table holds 1024 blocks: a larger count is cut to them, a negative one gives none.
    for (const auto& [count, kept] : {std::pair{1024, 1024u}, std::pair{1025, 1024u}, std::pair{-1, 0u}}) {
        TheDevice().e2EccCount = count;
        TheEmulatorSettings()->LoadMemoryExtensionTables();
        EXPECT_EQ(kept, t.count) << count;
    }
}

TEST_F(MemoryExtensionTest, TokensOfTheOptionText) {
    CMcuDeviceInfo info;
    const char* text = "  [CPUTYPE|\"B1X 10\"x|ROM_SIZE],a,b";
    size_t position = 0;
    std::vector<std::string> tokens;
    while (LPCSTR token = info.NextToken(text, position))
        tokens.push_back(token);
    EXPECT_EQ(std::vector<std::string>({"[", "CPUTYPE", "|", "B1X 10", "|", "ROM_SIZE", "]", ",", "a,", "b"}), tokens);

    // A token holds 1023 characters: a quoted one drops the rest up to its quote, a plain one goes on
    // in the next token.
    const std::string longWord(1100, 'w');
    const std::string longText = "\"" + longWord + "\"|" + longWord;
    position = 0;
    tokens.clear();
    while (LPCSTR token = info.NextToken(longText.c_str(), position))
        tokens.push_back(token);
    EXPECT_EQ(std::vector<std::string>({longWord.substr(0, 1023), longWord.substr(0, 1023), longWord.substr(1023)}),
              tokens);

    info.ParseOptionText("EMULATOR|vostra|FIRMWARE|F000,2|WORK_RAM|");
    EXPECT_EQ("vostra", info.m_strEmulator);
    EXPECT_EQ(0xF000u, info.m_dwFirmwareAddress);
    EXPECT_EQ("F000", info.m_strFirmwareAddress);

    // Each text is read afresh: what an earlier one gave does not stay.
    info.ParseOptionText("[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Vostra][FIRMWARE|F800][WORK_RAM|440]");
    info.m_strGroup = info.m_strDevice = "x";
    info.ParseOptionText("");
    for (const CString* field : {&info.m_strCpuType, &info.m_strRomSize, &info.m_strGroup, &info.m_strDevice,
                                 &info.m_strEmulator, &info.m_strFirmwareAddress, &info.m_strWorkRamAddress})
        EXPECT_TRUE(field->IsEmpty()) << static_cast<LPCSTR>(*field);
    EXPECT_EQ(0u, info.m_dwFirmwareAddress);
    EXPECT_EQ(0u, info.m_dwWorkRamAddress);
}

TEST_F(MemoryExtensionTest, TheProjectsDeviceThroughTheDatabase) {
    auto record = [&](const std::string& option) {
        ide.sessionData.texts[{"Work", "Proj", "DefaultSession"}] = option;
        CMcuDeviceInfo info;
        McuDeviceRecord r;
        int found = info.GetDeviceRecord(r);
        return std::make_pair(found, r);
    };
    auto [found, r] = record("[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Vostra][FIRMWARE|F800][WORK_RAM|440]");
    EXPECT_EQ(1, found);
    EXPECT_EQ("B1X-100", r.group);
    EXPECT_EQ("B1X-104", r.device);
    EXPECT_EQ(0xF800u, r.firmwareAddress);
    EXPECT_EQ(0x440u, r.workRamAddress);
    EXPECT_EQ(0, record("[CPUTYPE|NOPE][ROM_SIZE|64K][EMULATOR|Vostra]").first);
    EXPECT_EQ(0, record("[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Other]").first);
    // The option text is read up to 1023 characters: a longer one loses the end of "Vostra".
    const std::string device = "[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Vostra";
    for (const auto& [length, expected] : {std::pair{1023u, 1}, std::pair{1024u, 0}})
        EXPECT_EQ(expected, record("[PAD|" + std::string(length - device.size() - 6, 'p') + "]" + device).first)
            << length;
}

} // namespace
