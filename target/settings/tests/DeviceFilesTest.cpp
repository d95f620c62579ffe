// The device description files of the installation and of a fixture of edge cases, read into the
// device list and the process-wide description.
#include <new>
#include <set>
#include <string>
#include <vector>

#include "target/core/tests/TargetTestSupport.h"

namespace {

using DeviceFilesTest = targettest::TargetTest;

TEST_F(DeviceFilesTest, EveryGroupAndDeviceOfTheInstallation) {
    struct Device {
        const char* group;
        const char* name;
        DWORD protocol, maxAddr, flashBlock, mcuId, powerSupply;
        int swti, e2Present;
        const char* deviceName;
    } devices[] = {
        {"B1X-100", "B1X-104", 1, 0xFFFFF, 7, 2, 1, 0, 0, "B1X104FP"},
        {"B1X-100", "B1X-102", 0, 0xFFFF, 2, 1, 0, 0, 0, "B1X102FP"},
        {"B1X-100", "B1X-108E", 1, 0xFFFFF, 5, 0x11, 1, 1, 0, "B1X108EFP"},
        {"B1X__L", "B1X-L28", 2, 0xFFFFF, 3, 4, 1, 0, 1, "B1XL28FP"},
        {"B1X__L", "B1X-L40", 2, 0xFFFFFF, 3, 4, 1, 0, 0, "B1XL40FP"},
        {"B1X-300", "B1X-316", 3, 0xFFFFFF, 2, 4, 0, 0, 0, "B1X316FP"},
    };
    for (const Device& e : devices) {
        ResetDeviceDescription();
        ASSERT_EQ(1, FindCnfFile(e.group)) << e.group;
        EXPECT_TRUE(IsCurrentFileVersionSupported()) << e.group;
        int index = -1;
        for (int i = 0; i < GetDeviceCount(); ++i)
            if (std::strcmp(GetDeviceListName(i), e.name) == 0) index = i;
        ASSERT_GE(index, 0) << e.name;
        ASSERT_EQ(1, LoadDeviceDescription(index));
        const DeviceDescription& d = TheDevice();
        EXPECT_STREQ("Brindle1X", d.cpuType) << e.name;
        EXPECT_STREQ(e.deviceName, d.deviceName);
        EXPECT_EQ(e.protocol, d.protocolType) << e.name;
        EXPECT_EQ(e.maxAddr, d.maxAddr) << e.name;
        EXPECT_EQ(e.flashBlock, d.flashBlock) << e.name;
        EXPECT_EQ(e.mcuId, d.mcuId) << e.name;
        EXPECT_EQ(e.powerSupply, d.powerSupply) << e.name;
        EXPECT_EQ(e.swti, d.swti) << e.name;
        EXPECT_EQ(e.e2Present, d.e2Present) << e.name;
        EXPECT_EQ(1u, d.ase1.flag) << e.name;
        EXPECT_EQ(d.ase1.start, d.defaultFirmwareTop) << e.name;
    }
    // The last device read, the B1X-316 ("CHIP ID=0316"): its chip id, high byte first.
    EXPECT_EQ(0x03, TheDevice().chipId[0]);
    EXPECT_EQ(0x16, TheDevice().chipId[1]);
    EXPECT_TRUE(ui.Boxes().empty());
}

// Each installed device offers the break-condition channels its run can carry: two in the run
// command of protocol type 0; the address-match pairs of protocol type 1 (four with the second pair
// and the address-break unit, HWBREAK 1); on protocol types 2 and 3 a channel for each pair of
// address-match registers its section names; the event controller's channels on its devices.
TEST_F(DeviceFilesTest, EveryInstalledDeviceOffersTheChannelsItsRunCarries) {
    int devices = 0;
    for (const char* group : {"B1X-100", "B1X-300", "B1X__L"}) {
        ResetDeviceDescription();
        ASSERT_EQ(1, FindCnfFile(group)) << group;
        for (int i = 0; i < GetDeviceCount(); ++i) {
            ASSERT_EQ(1, LoadDeviceDescription(i));
            SCOPED_TRACE(GetDeviceListName(i));
            ++devices;
            const DeviceDescription& d = TheDevice();
            int carried = 2;
            if (IsEventControllerDevice()) {
                carried = int(d.addrBreak);
            } else if (d.protocolType == 1) {
                carried = d.hwBreak == 1 ? 4 : 2;
            } else if (d.protocolType == 2 || d.protocolType == 3) {
                carried = 0;
                while (carried < kBreakChannelCount && NamesAddressMatchRegisters(carried))
                    ++carried;
            }
            EXPECT_EQ(carried, BreakConditionChannels());
        }
    }
    EXPECT_EQ(10, devices);
    ResetDeviceDescription();
}

// The download patches the firmware of a protocol type 2 or 3 device at places its description names
// (the work RAM's and the flash-write program's addresses, the WDT use) and, on a device whose MCU
// setting page offers the 4 MB mode (MEM AREA EXT 1), the data-bank values: every place lies inside
// the firmware area, apart from the others and off the firmware's reset and jump entries. The 4 MB
// devices also name the values themselves: their data-bank register, bank bits 3 to 5 (the bank goes
// in shifted left by 3) with the firmware's mask and bits for them, and an offset bit of its own.
// Without them the download writes over the firmware's first bytes and no requested bank is selected.
TEST_F(DeviceFilesTest, EveryPatchedFirmwareHasPlacesOfItsOwnForWhatTheDownloadWrites) {
    std::vector<std::string> patched, banked;
    for (const char* group : {"B1X-100", "B1X-300", "B1X__L"}) {
        ResetDeviceDescription();
        ASSERT_EQ(1, FindCnfFile(group)) << group;
        for (int i = 0; i < GetDeviceCount(); ++i) {
            ASSERT_EQ(1, LoadDeviceDescription(i));
            const DeviceDescription& d = TheDevice();
            if (d.protocolType != 2 && d.protocolType != 3) continue;
            SCOPED_TRACE(GetDeviceListName(i));
            patched.push_back(GetDeviceListName(i));
            std::vector<DWORD> places{d.firmRamSet, d.firmRamSet + 1, d.writeRamSet, d.writeRamSet + 1, d.wdtInfoSet};
            const bool fourMegabytes = d.protocolType == 2 && !d.swti && d.memAreaExt == 1;
            if (fourMegabytes) {
                banked.push_back(GetDeviceListName(i));
                places.insert(places.end(), {d.fwAddrBankRegBitNeg, d.fwAddrBankRegBit});
                for (int k = 0; k < 4; ++k)
                    places.insert(places.end(), {d.fwAddrBankRegL[k], d.fwAddrBankRegH[k]});
                EXPECT_EQ(d.dataBankReg & 0xFF, d.fwDataBankRegL);
                EXPECT_EQ(d.dataBankReg >> 8 & 0xFF, d.fwDataBankRegH);
                EXPECT_EQ(0x38u, d.dataBankBit);
                EXPECT_EQ(d.dataBankBit, d.fwDataBankRegBit);
                EXPECT_EQ(~d.dataBankBit & 0xFF, d.fwDataBankRegBitNeg);
                EXPECT_TRUE(d.dataBankOffsetBit != 0 && (d.dataBankOffsetBit & (d.dataBankOffsetBit - 1)) == 0);
                EXPECT_EQ(0u, d.dataBankOffsetBit & d.dataBankBit);
            }
            const std::set<DWORD> distinct(places.begin(), places.end());
            EXPECT_EQ(places.size(), distinct.size());
            for (DWORD entry : {d.firmwareVectorOffset[5], d.firmwareVectorOffset[6]})
                for (DWORD at = entry; at < entry + 4; ++at)
                    EXPECT_EQ(0u, distinct.count(at)) << "entry byte " << at;
            EXPECT_LE(d.ase1.start + *distinct.rbegin(), d.ase1.end);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"B1X-316", "B1X-318", "B1X-L28", "B1X-L40", "B1X-L64"}), patched);
    EXPECT_EQ((std::vector<std::string>{"B1X-L40", "B1X-L64"}), banked);
    ResetDeviceDescription();
}

TEST_F(DeviceFilesTest, TheFirmwareInformationMovesTheVectorsToTheFirmwareLocation) {
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    ASSERT_EQ(1, LoadDeviceDescription(0));
    const DeviceDescription& d = TheDevice();
    EXPECT_STREQ("B1X1-FW-0101", d.firmId); // replaced by the ".fif"
    const BYTE idCode[10] = {0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 0xC0, 0x42, 0xA5, 0x81}; // all ten of type 1
    EXPECT_EQ(10, d.idCodeLength);
    EXPECT_EQ(0, std::memcmp(idCode, d.idCode, 10));
    const BYTE vect1[4] = {0x00, 0xF1, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(vect1, d.vect[0], 4));
    EXPECT_EQ(0x100u, d.firmwareVectorOffset[0]);
    EXPECT_EQ(0x40u, d.firmwareVectorOffset[6]);
    EXPECT_EQ(0, d.wdtCheckBoxHide);
    EXPECT_EQ(0x30u, d.firmRamSet); // the device section's 10 replaced
    EXPECT_EQ(2, d.xinCount);
    EXPECT_EQ(1u, TheReadClockList().Ranges().size());
    EXPECT_EQ(2u, TheWriteClockList().Ranges().size());
    EXPECT_EQ(2, TheProtectedRegisterList().GetCount());
    EXPECT_EQ(0, d.firmLinkedBlock[2]); // the first program block
}

// The firmware information decides whether the start and stop functions are supported, and where
// their vectors lie when it names them; without one the device section decides. A firmware top it
// names replaces the one of the protocol type.
TEST_F(DeviceFilesTest, TheFirmwareInformationDecidesTheStartAndStopFunctions) {
    const std::string dir = platform::testing::MakeTempDir("startstop");
    targettest::UseComponentFolder(dir);
    const struct {
        const char* fif; // null: none
        int supported;
        DWORD start, stop, firmwareTop;
    } cases[] = {{"SUPPORT START STOP FUNC=1\r\nVECT6=200\r\nSTART FUNC VECT=300\r\nSTOP FUNC VECT=304\r\n"
                  "FIRM DEFAULT TOP ADDR=E000\r\n",
                  1, 0x300, 0x304, 0xE000},
                 {"", 0, 0x100, 0x104, 0xC000},
                 {nullptr, 1, 0x100, 0x104, 0xC000}};
    std::string names, sections;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "SS" + std::to_string(i);
        names += name + " ";
        sections += "[" + name + "]\r\nCPU TYPE=B1X\r\nPROTOCOL TYPE=1\r\nFIRM NAME=" + name +
                    ".sys\r\nSUPPORT START STOP FUNC=1\r\nSTART FUNC VECT=100\r\nSTOP FUNC VECT=104\r\n"
                    "SET ADDR1=123\r\n";
        if (cases[i].fif)
            platform::testing::WriteFile(dir + "/" + name + ".fif", std::string("[FirmInf]\r\n") + cases[i].fif);
    }
    platform::testing::WriteFile(dir + "/SS.cnf", "[Tarnex ZOR4 TARGET]\r\nCPU NAME=" + names + "\r\n" + sections);
    ASSERT_EQ(1, FindCnfFile("SS"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, LoadDeviceDescription(i));
        EXPECT_EQ(cases[i].supported, TheDevice().supportStartStopFunc) << i;
        EXPECT_EQ(cases[i].start, TheDevice().startFuncVect) << i;
        EXPECT_EQ(cases[i].stop, TheDevice().stopFuncVect) << i;
        EXPECT_EQ(cases[i].firmwareTop, TheDevice().firmDefaultTopAddr) << i;
        EXPECT_EQ(0x123u, TheDevice().setAddr[0]) << i; // a VECT6 is no vector of the firmware
    }
}

// Before any device file is read the description is the built-in device, and nothing is selected.
TEST_F(DeviceFilesTest, TheBuiltInDevice) {
    ResetDeviceDescription();
    const DeviceDescription& d = TheDevice();
    EXPECT_STREQ("Tessel", d.cpuType);
    const BYTE idCode[10] = {0x76, 0x65, 0x71, 0x69, 0x33, 0x69, 0x91, 0x74, 0xE0, 0x72};
    EXPECT_EQ(10, d.idCodeLength);
    EXPECT_EQ(0, std::memcmp(idCode, d.idCode, 10));
    EXPECT_STREQ("frm_k605.sys", d.firmName);
    EXPECT_STREQ("WTR_K605.mot", d.flibName);
    EXPECT_STREQ("Brindle14", d.ioName);
    EXPECT_STREQ("MonpMain.mot", d.monpMainName);
    EXPECT_STREQ("AdpErase.mot", d.monpEraseName);
    EXPECT_STREQ("AdpWrite.mot", d.monpWriteName);
    EXPECT_EQ(0xC000u, d.topTable[0]);
    EXPECT_EQ(0xFFFFu, d.endTable[0]);
    EXPECT_EQ(0xFFFFFFFFu, d.topTable[kFlashTableSize - 1]);
    EXPECT_EQ(0xFFFFFFFFu, d.endTable[1]);
    EXPECT_EQ(0xFFFCu, d.setAddr[6]);
    EXPECT_EQ(0x1B8u, d.regTrc);
    EXPECT_EQ(1, d.firmDataFlashSelect);
    EXPECT_EQ(1, d.firmRomSelect);
    EXPECT_EQ(1, d.firmRamSelect);
    EXPECT_EQ(4u, d.dataBankOffsetBit);
    EXPECT_EQ(2, d.dataBankOffsetShift);
    EXPECT_EQ(0xFFFFFu, d.wdtStartBit.address);
    EXPECT_EQ(1, d.wdtCheckBoxHide);
    EXPECT_EQ(0xC000u, d.firmDefaultTopAddr);
    EXPECT_EQ(0, GetDeviceCount());
    EXPECT_EQ(-1, GetSelectedDeviceIndex());
    EXPECT_STREQ("", GetSelectedDeviceName());
    EXPECT_STREQ("", GetDeviceFilePath());
}

// A device section without MCU ID takes the one of its protocol type.
TEST_F(DeviceFilesTest, TheMcuIdOfEachProtocolType) {
    std::string file = "[Tarnex ZOR4 TARGET]\r\nCPU NAME=P0 P1 P2 P3 P4 P5\r\n";
    for (int type = 0; type <= 5; ++type)
        file += "[P" + std::to_string(type) + "]\r\nCPU TYPE=B1X\r\nPROTOCOL TYPE=" + std::to_string(type) + "\r\n";
    const std::string dir = platform::testing::MakeTempDir("mcuid");
    platform::testing::WriteFile(dir + "/P.cnf", file);
    SetDeviceFilePath(platform::ToWindowsPath(dir + "/P.cnf").c_str());
    ReadCnfDeviceList();
    const DWORD ids[] = {1, 2, 4, 4, 8};
    for (int type = 0; type <= 4; ++type) {
        ASSERT_EQ(1, LoadDeviceDescription(type));
        EXPECT_EQ(ids[type], TheDevice().mcuId) << type;
    }
    EXPECT_EQ(1, LoadDeviceDescription(5)); // a protocol type beyond the table chooses none
}

TEST_F(DeviceFilesTest, DefaultsOfAbsentKeys) {
    UseFixtureFolder("fixture");
    ASSERT_EQ(1, FindCnfFile("EDGE"));
    ASSERT_EQ(1, LoadDeviceDescription(2)); // BARE, the last section: a type and a protocol
    const DeviceDescription& d = TheDevice();
    EXPECT_EQ(0xFFFFFFFFu, d.protectReg);
    EXPECT_EQ(0xFFu, d.protectBit);
    EXPECT_EQ(0xFFFFFFFFu, d.processorMode0Reg);
    EXPECT_EQ(0xFFFFFFFFu, d.dataBankReg);
    EXPECT_EQ(0xFFu, d.cs2Bit);
    EXPECT_EQ(0u, d.prg2Inf.flag);
    EXPECT_EQ(0u, d.ironInf.flag);
    EXPECT_EQ(0xAu, d.prg2ProtectReg);
    EXPECT_EQ(0x40u, d.ironProtectBit);
    EXPECT_EQ(0x10u, d.prg2Reg);
    EXPECT_EQ(1u, d.prg2Bit);
    EXPECT_EQ(2u, d.ironBit);
    EXPECT_EQ(0u, d.wdtStartBit.flag);
    EXPECT_EQ(0xFFFFFu, d.wdtStartBit.address);
    EXPECT_EQ(0, d.e2Present);
    EXPECT_EQ(0xFFFFFFFFu, d.topTable[0]);
    EXPECT_EQ(0xFFFFFFFFu, d.topTable[3]);
    EXPECT_EQ(0u, d.eraseTable[3]);
    EXPECT_EQ(0u, d.fir3.flag);
    EXPECT_STREQ("frm_k605.sys", d.firmName);
    EXPECT_STREQ("WTR_K605.mot", d.flibName);
    EXPECT_EQ(0, d.firmRamSelect); // a CPU type beginning with "Brindle"
    EXPECT_EQ(1, d.firmRomSelect);
    EXPECT_EQ(1, d.firmDataFlashSelect);
    EXPECT_EQ(4u, d.dataBankOffsetBit);
    EXPECT_EQ(2, d.dataBankOffsetShift);
    EXPECT_EQ(4u, d.mcuId);
    EXPECT_EQ(-1, d.firmLinkedBlock[2]);
    EXPECT_EQ(0, d.supportStartStopFunc);
    EXPECT_EQ(0, d.supportSelectResetPa0);
    EXPECT_EQ(0x1B8u, d.regTrc);

    // What the device read before gave goes where this one leaves the key out.
    ASSERT_EQ(1, LoadDeviceDescription(0)); // WIDE, with a FIR3 INF
    ASSERT_EQ(1u, d.fir3.flag);
    ASSERT_EQ(1, LoadDeviceDescription(2));
    EXPECT_EQ(0u, d.fir3.flag);
    EXPECT_EQ(0u, d.fir3.start);
    EXPECT_EQ(0u, d.fir3.end);
}

// A device of the installation with a data flash, then one without: the second's RAM is no data
// flash (a write while the program runs would be refused as one).
TEST_F(DeviceFilesTest, AnotherDeviceKeepsNothingOfTheOneBefore) {
    ASSERT_EQ(1, FindCnfFile("B1X-300"));
    const DeviceDescription& d = TheDevice();
    int withDataFlash = -1, without = -1;
    for (int i = 0; i < GetDeviceCount(); ++i) {
        ASSERT_EQ(1, LoadDeviceDescription(i));
        (d.datf.flag ? withDataFlash : without) = i;
    }
    ASSERT_GE(withDataFlash, 0);
    ASSERT_GE(without, 0);
    ASSERT_EQ(1, LoadDeviceDescription(withDataFlash));
    ASSERT_EQ(1, LoadDeviceDescription(without));
    EXPECT_EQ(0u, d.datf.flag);
    EXPECT_EQ(0u, d.datf.end);
}

TEST_F(DeviceFilesTest, ValueFormsAndTheTablesOfFixedSize) {
    UseFixtureFolder("fixture");
    ASSERT_EQ(1, FindCnfFile("EDGE"));
    ASSERT_EQ(1, LoadDeviceDescription(0)); // WIDE
    const DeviceDescription& d = TheDevice();
    const BYTE idCode[4] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(4, d.idCodeLength);
    EXPECT_EQ(0, std::memcmp(idCode, d.idCode, 4));
    const BYTE vect1[4] = {0x00, 0xFF, 0x0F, 0x00};
    EXPECT_EQ(0, std::memcmp(vect1, d.vect[0], 4));
    const BYTE reset[4] = {0x0F, 0xFF, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(reset, d.firmResetAddr, 4));
    EXPECT_EQ(0x23456789u, d.maxAddr); // the last eight digits
    EXPECT_EQ(0x4FFu, d.reginiStack);  // after blanks and a tab
    // Counts that index tables of 22 entries and 8 channels are cut to them.
    EXPECT_EQ(22u, d.flashBlock);
    EXPECT_EQ(22u, d.eraseBlock);
    EXPECT_EQ(3u, d.firmBlockNo);
    EXPECT_EQ(0x1C0u, d.regTrc);
    EXPECT_EQ(0x40u, d.fwDataBankRegBit);
    EXPECT_EQ(0x04u, d.processorModeBit);
    EXPECT_EQ(0x20u, d.fwAddrBankRegBit);
    EXPECT_EQ(0x07u, d.dataBankBit);
    EXPECT_STREQ("B1X104REGS12.in", d.ioName); // fifteen characters of sixteen
    EXPECT_EQ(8u, d.addrBreak);
    // Each channel's register address and bit mask.
    EXPECT_EQ(0xFFD0u, d.aier[0].address);
    EXPECT_EQ(0x0F, d.aier[0].mask);
    EXPECT_EQ(0x123u, d.aier[7].address);
    EXPECT_EQ(0x80, d.aier[7].mask);
    EXPECT_EQ(1u, d.datf.flag);
    EXPECT_EQ(0x3000u, d.datf.start);
    EXPECT_EQ(0x3FFFu, d.datf.end);
    EXPECT_EQ(0x10000u, d.prg2Inf.start);
    EXPECT_EQ(0x13FFFu, d.prg2Inf.end);
    EXPECT_EQ(0x7FFFFu, d.ironInf.end);
    ASSERT_EQ(2, d.xinCount); // the list ends at the first empty key
    const BYTE xin0[4] = {0x34, 0x12, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(xin0, d.xin[0].value, 4));
    EXPECT_EQ(2, d.xin[0].count);
    EXPECT_TRUE(TheReadClockList().Ranges().empty()); // key 0 missing
    ASSERT_EQ(1u, TheWriteClockList().Ranges().size());
    EXPECT_EQ(0x200u, TheWriteClockList().Ranges()[0].low);
    EXPECT_EQ(0x2FFu, TheWriteClockList().Ranges()[0].high);
    ASSERT_EQ(2, TheProtectedRegisterList().GetCount()); // 0x100000 and above are skipped
    EXPECT_EQ(0xBu, TheProtectedRegisterList().Entries()[1].address);
    EXPECT_EQ(5, d.dataBankOffsetShift);
    EXPECT_EQ(1, d.supportSelectResetPa0); // the reset on PA0: no power-on road in the recovery
}

// Every key of a device section reaches its place in the description: each key gets a value of its
// own, the names each keep their capacity and lose the character beyond it.
TEST_F(DeviceFilesTest, EveryKeyOfTheSectionReachesTheDescription) {
    enum Form { kHex, kDecimal, kTriple };
    using Field = DWORD (*)(const DeviceDescription&, int);
    const struct {
        const char* key; // with %d for a numbered key
        int first, count;
        Form form;
        Field field;
    } numbers[] = {
        {"CHIP ID ADDRESS", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.chipIdAddress; }},
        {"FIRM ID ADDRESS", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.firmIdAddress; }},
        {"TOP TABLE%d", 0, kFlashTableSize, kHex, [](const DeviceDescription& d, int i) { return d.topTable[i]; }},
        {"END TABLE%d", 0, kFlashTableSize, kHex, [](const DeviceDescription& d, int i) { return d.endTable[i]; }},
        {"FLPRO TOP", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.flproTop; }},
        {"REGINI STACK", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.reginiStack; }},
        {"REGINI CCR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.reginiCcr; }},
        {"SET ADDR%d", 1, 7, kHex, [](const DeviceDescription& d, int i) { return d.setAddr[i]; }},
        {"MAX ADDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.maxAddr; }},
        {"BSC1 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.bsc1.start; }},
        {"BSC2 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.bsc2.start; }},
        {"ASE1 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.ase1.start; }},
        {"ASE2 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.ase2.start; }},
        {"IIO1 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.iio1.start; }},
        {"IIO2 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.iio2.start; }},
        {"FIRM INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.firmRamTopAsRead; }},
        {"FIR2 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.fir2.start; }},
        {"FIR3 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.fir3.start; }},
        {"FLAS INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.flas.start; }},
        {"DATF INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.datf.start; }},
        {"E2FLASH INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.e2Start; }},
        {"ADP0 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.adp0.start; }},
        {"ADP1 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.adp1.start; }},
        {"ADPV INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.adpv.start; }},
        {"ADPTSUM", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.adptSum; }},
        {"FIRM RAM SET", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.firmRamSet; }},
        {"WRITE RAM SET", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.writeRamSet; }},
        {"WDT INFO SET", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.wdtInfoSet; }},
        {"DMA%d CON", 0, 5, kHex, [](const DeviceDescription& d, int i) { return d.dmaCon[i]; }},
        {"DMA%d SETBIT DATA", 0, 5, kHex, [](const DeviceDescription& d, int i) { return DWORD(d.dmaSetBitData[i]); }},
        {"DMA%d DISABLE DATA", 0, 5, kHex,
         [](const DeviceDescription& d, int i) { return DWORD(d.dmaDisableData[i]); }},
        {"PRCR ADDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prcrAddr; }},
        {"PRCR SET DATA", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prcrSetData; }},
        {"CM0 ADDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.cm0Addr; }},
        {"CM0 SET DATA", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.cm0SetData; }},
        {"ERASE TABLE%d", 0, kFlashTableSize, kHex, [](const DeviceDescription& d, int i) { return d.eraseTable[i]; }},
        {"FIRM SELECT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.firmSelect; }},
        {"FIRM DATAFLASH SELECT", 0, 1, kDecimal,
         [](const DeviceDescription& d, int) { return DWORD(d.firmDataFlashSelect); }},
        {"FIRMBLOCKNO", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.firmBlockNo; }},
        {"FIRM ROM SELECT", 0, 1, kDecimal, [](const DeviceDescription& d, int) { return DWORD(d.firmRomSelect); }},
        {"FIRM RAM SELECT", 0, 1, kDecimal, [](const DeviceDescription& d, int) { return DWORD(d.firmRamSelect); }},
        {"HWBREAK", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.hwBreak; }},
        {"RMAD%d", 0, kBreakChannelCount, kHex, [](const DeviceDescription& d, int i) { return d.rmad[i]; }},
        {"REG ABRC", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.regAbrc; }},
        {"REG BAR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.regBar; }},
        {"REG BDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.regBdr; }},
        {"TRACE", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.trace; }},
        {"TRACE BUFSIZE", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.traceBufSize; }},
        {"TRCBR DEFAULT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.trcbrDefault; }},
        {"REG TRC", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.regTrc; }},
        {"REG TRCBR%d", 0, 4, kHex, [](const DeviceDescription& d, int i) { return d.regTrcbr[i]; }},
        {"POWERSUPPLY", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.powerSupply; }},
        {"LOCKBIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.lockBit; }},
        {"INTR REG START ADDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.intrRegStartAddr; }},
        {"INTR REG END ADDR", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.intrRegEndAddr; }},
        {"MEM EXT MODE", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.memExtMode; }},
        {"PROTECT REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.protectReg; }},
        {"PROTECT BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.protectBit; }},
        {"PROCESSOR MODE 0 REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.processorMode0Reg; }},
        {"PROCESSOR MODE 1 REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.processorMode1Reg; }},
        {"PROCESSOR MODE BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.processorModeBit; }},
        {"INTERNAL RSV", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.internalRsv; }},
        {"INTERNAL RSV BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.internalRsvBit; }},
        {"CS2", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.cs2; }},
        {"CS2 BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.cs2Bit; }},
        {"MEM AREA EXT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.memAreaExt; }},
        {"MEM AREA EXT BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.memAreaExtBit; }},
        {"DATA BANK REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.dataBankReg; }},
        {"DATA BANK BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.dataBankBit; }},
        {"FW ADDR MEM AREA EXT%d", 1, 2, kHex,
         [](const DeviceDescription& d, int i) { return i ? d.fwAddrMemAreaExt2 : d.fwAddrMemAreaExt1; }},
        {"FW ADDR BANK REG L%d", 1, 4, kHex, [](const DeviceDescription& d, int i) { return d.fwAddrBankRegL[i]; }},
        {"FW ADDR BANK REG H%d", 1, 4, kHex, [](const DeviceDescription& d, int i) { return d.fwAddrBankRegH[i]; }},
        {"FW ADDR BANK REG BIT NEG", 0, 1, kHex,
         [](const DeviceDescription& d, int) { return d.fwAddrBankRegBitNeg; }},
        {"FW ADDR BANK REG BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.fwAddrBankRegBit; }},
        {"FW DATA BANK REG L", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.fwDataBankRegL; }},
        {"FW DATA BANK REG H", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.fwDataBankRegH; }},
        {"FW DATA BANK REG BIT NEG", 0, 1, kHex,
         [](const DeviceDescription& d, int) { return d.fwDataBankRegBitNeg; }},
        {"FW DATA BANK REG BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.fwDataBankRegBit; }},
        {"PRG2 ROM", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prg2Rom; }},
        {"SUPPORT START STOP FUNC", 0, 1, kDecimal,
         [](const DeviceDescription& d, int) { return DWORD(d.supportStartStopFunc); }},
        {"START FUNC VECT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.startFuncVect; }},
        {"STOP FUNC VECT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.stopFuncVect; }},
        {"PRG2 INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.prg2Inf.start; }},
        {"PRG2 PROTECT REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prg2ProtectReg; }},
        {"PRG2 PROTECT BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prg2ProtectBit; }},
        {"PRG2 REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prg2Reg; }},
        {"PRG2 BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.prg2Bit; }},
        {"IRON", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.iron; }},
        {"IRON INF", 0, 1, kTriple, [](const DeviceDescription& d, int) { return d.ironInf.start; }},
        {"IRON PROTECT REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.ironProtectReg; }},
        {"IRON PROTECT BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.ironProtectBit; }},
        {"IRON REG", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.ironReg; }},
        {"IRON BIT", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.ironBit; }},
        {"MCU ID", 0, 1, kHex, [](const DeviceDescription& d, int) { return d.mcuId; }},
        {"USE XIN WHILE DOWNLOAD", 0, 1, kDecimal,
         [](const DeviceDescription& d, int) { return DWORD(d.useXinWhileDownload); }},
        {"POWERSUPPLY DISABLE 5V", 0, 1, kDecimal,
         [](const DeviceDescription& d, int) { return DWORD(d.powerSupplyDisable5V); }},
    };
    using Name = const char* (*)(const DeviceDescription&);
    const struct {
        const char* key;
        int capacity;
        Name field;
    } names[] = {
        {"FIRM NAME", 31, [](const DeviceDescription& d) -> const char* { return d.firmName; }},
        {"FIRM ID", 33, [](const DeviceDescription& d) -> const char* { return d.firmId; }},
        {"DEVICE NAME", 16, [](const DeviceDescription& d) -> const char* { return d.deviceName; }},
        {"FLIB NAME", 48, [](const DeviceDescription& d) -> const char* { return d.flibName; }},
        {"IO NAME", 15, [](const DeviceDescription& d) -> const char* { return d.ioName; }},
        {"MONPMAIN NAME", 255, [](const DeviceDescription& d) -> const char* { return d.monpMainName; }},
        {"MONPERASE NAME", 255, [](const DeviceDescription& d) -> const char* { return d.monpEraseName; }},
        {"MONPWRITE NAME", 255, [](const DeviceDescription& d) -> const char* { return d.monpWriteName; }},
        {"ADP NAME", 255, [](const DeviceDescription& d) -> const char* { return d.adpName; }},
        {"CPU TYPE", 9, [](const DeviceDescription& d) -> const char* { return d.cpuType; }},
    };
    auto keyOf = [](const char* format, int n) {
        char key[64];
        std::snprintf(key, sizeof key, format, n);
        return std::string(key);
    };
    std::string section = "[EVERY]\r\nPROTOCOL TYPE=2\r\nENDIAN=B\r\nVECT1=0102030405\r\n";
    DWORD value = 0x10;
    for (const auto& n : numbers)
        for (int i = 0; i < n.count; ++i, ++value) {
            char text[48];
            std::snprintf(text, sizeof text, n.form == kDecimal ? "%u" : n.form == kHex ? "%X" : "1 %X %X",
                          unsigned(value), unsigned(value + 0x100));
            section += keyOf(n.key, n.first + i) + "=" + text + "\r\n";
        }
    char letter = 'A';
    for (const auto& n : names)
        section += std::string(n.key) + "=" + std::string(size_t(n.capacity) + 1, letter++) + "\r\n";
    const std::string dir = platform::testing::MakeTempDir("every");
    platform::testing::WriteFile(dir + "/EVERY.cnf", "[Tarnex ZOR4 TARGET]\r\nCPU NAME=EVERY\r\n" + section);
    SetDeviceFilePath(platform::ToWindowsPath(dir + "/EVERY.cnf").c_str());
    SetDeviceList("EVERY");
    ASSERT_EQ(1, LoadDeviceDescription(0));

    const DeviceDescription& d = TheDevice();
    value = 0x10;
    for (const auto& n : numbers)
        for (int i = 0; i < n.count; ++i, ++value)
            EXPECT_EQ(value, n.field(d, i)) << keyOf(n.key, n.first + i);
    letter = 'A';
    for (const auto& n : names)
        EXPECT_EQ(std::string(size_t(n.capacity), letter++), n.field(d)) << n.key;
    EXPECT_EQ('B', d.endian);
    EXPECT_EQ(1, d.e2Present); // the E2 data flash: its end too, not only its start
    EXPECT_EQ(d.e2Start + 0x100, d.e2End);
    const BYTE vect1[4] = {1, 2, 3, 4}, vect2[4] = {};
    EXPECT_EQ(0, std::memcmp(vect1, d.vect[0], 4)); // four bytes of a longer text
    EXPECT_EQ(0, std::memcmp(vect2, d.vect[1], 4));
    // The start-up searches the flash blocks in copies of the tables.
    EXPECT_EQ(0, std::memcmp(g_flashAreaTop, d.topTable, sizeof g_flashAreaTop));
    EXPECT_EQ(0, std::memcmp(g_flashAreaEnd, d.endTable, sizeof g_flashAreaEnd));
}

// A value is taken to its 255th character, of the tail of one too long for the reader's 2047 (it
// drops two characters at a time): a number then ends with the digits at those places.
TEST_F(DeviceFilesTest, ALongValueIsTakenToTheReadersWidths) {
    std::string cut(300, 'F'); // the first 255 end in 12345678
    cut.replace(0, 255, std::string(247, '0') + "12345678");
    std::string tail(2048, '0'); // the reader drops the first two: the next 255 end in 12345678
    tail.replace(247, 10, "9912345678");
    const std::string dir = platform::testing::MakeTempDir("long");
    platform::testing::WriteFile(dir + "/LONG.cnf",
                                 "[Tarnex ZOR4 TARGET]\r\nCPU NAME=LONG\r\n[LONG]\r\nMAX ADDR=" + cut +
                                     "\r\nREGINI STACK=" + tail + "\r\n");
    SetDeviceFilePath(platform::ToWindowsPath(dir + "/LONG.cnf").c_str());
    SetDeviceList("LONG");
    ASSERT_EQ(1, LoadDeviceDescription(0));
    EXPECT_EQ(0x12345678u, TheDevice().maxAddr);
    EXPECT_EQ(0x12345678u, TheDevice().reginiStack);
}

// The data bank's offset bits give the shift of the highest, up to bit 15; a higher one gives none.
TEST_F(DeviceFilesTest, TheDataBankOffsetShiftUpToBit15) {
    const std::string dir = platform::testing::MakeTempDir("bank");
    int files = 0;
    for (const auto& [bit, shift] : {std::pair{"8000", 15}, std::pair{"10000", 0}, std::pair{"30", 5}}) {
        const std::string path = dir + "/BANK" + std::to_string(++files) + ".cnf";
        platform::testing::WriteFile(path, std::string("[Tarnex ZOR4 TARGET]\r\nCPU NAME=B\r\n[B]\r\n"
                                                       "DATA BANK OFFSET BIT=") +
                                               bit + "\r\n");
        SetDeviceFilePath(platform::ToWindowsPath(path).c_str());
        SetDeviceList("B");
        ASSERT_EQ(1, LoadDeviceDescription(0));
        EXPECT_EQ(shift, TheDevice().dataBankOffsetShift) << bit;
    }
}

// A numbered key one past its table (a ninth break channel, a twenty-third flash block, an eighth
// set address...) is no entry of the table: the description is that of the section without it. Of
// the oscillator settings the first fifteen are kept, of the user-clock ranges the first thousand.
TEST_F(DeviceFilesTest, AKeyPastItsTableChangesNothing) {
    const std::string dir = platform::testing::MakeTempDir("pasttable");
    int files = 0;
    auto load = [&](const std::string& keys) {
        const std::string path = dir + "/PAST" + std::to_string(++files) + ".cnf";
        platform::testing::WriteFile(path, "[Tarnex ZOR4 TARGET]\r\nCPU NAME=PAST\r\n[PAST]\r\n"
                                           "CPU TYPE=B1X\r\nPROTOCOL TYPE=2\r\n" + keys);
        ResetDeviceDescription();
        SetDeviceFilePath(platform::ToWindowsPath(path).c_str());
        SetDeviceList("PAST");
        EXPECT_EQ(1, LoadDeviceDescription(0));
        return std::string(reinterpret_cast<const char*>(&TheDevice()), sizeof(DeviceDescription));
    };
    const std::string without = load("");
    for (const char* key : {"TOP TABLE22", "END TABLE22", "VECT6", "SET ADDR8", "DMA5 CON", "DMA5 SETBIT DATA",
                            "DMA5 DISABLE DATA", "ERASE TABLE22", "AIER8", "RMAD8", "REG TRCBR4",
                            "FW ADDR BANK REG L5", "FW ADDR BANK REG H5"})
        EXPECT_TRUE(without == load(std::string(key) + "=00123 0F 1\r\n")) << key;

    std::string xin;
    for (int i = 0; i <= kMaxXinSettings; ++i)
        xin += "SET XIN INFO" + std::to_string(i) + "=" + std::to_string(i) + " 20 1\r\n"; // at 0x0 to 0x15
    load(xin);
    ASSERT_EQ(kMaxXinSettings, TheDevice().xinCount);
    EXPECT_EQ(0x14u, TheDevice().xin[kMaxXinSettings - 1].address);

    std::string clocks;
    for (int i = 0; i <= 1000; ++i)
        clocks += "READ USER CLOCK" + std::to_string(i) + "=100 1FF\r\n";
    load(clocks);
    EXPECT_EQ(1000u, TheReadClockList().Ranges().size());
}

// The first flash block that holds program code: blocks of the data flash (while the flash area is
// marked) and of the PRG2 area, both bounds inclusive, are passed over.
TEST_F(DeviceFilesTest, TheFirstProgramBlockPassesOverDataFlashAndThePrg2Area) {
    DeviceDescription& d = TheDevice();
    d.datf = {1, 0x3000, 0x3FFF};
    d.prg2Inf = {1, 0x10000, 0x13FFF};
    const DWORD tops[] = {0x3FFF, 0x3000, 0x10000, 0x13FFF, 0x14000};
    std::copy(std::begin(tops), std::end(tops), d.topTable);
    const struct {
        DWORD blocks, flashFlag, prg2Flag;
        int first;
    } cases[] = {
        {0, 1, 1, -1}, {5, 1, 1, 4}, {4, 1, 1, 4}, {3, 1, 1, 3}, {5, 0, 1, 0}, {5, 1, 0, 2},
    };
    for (const auto& c : cases) {
        d.flashBlock = c.blocks;
        d.flas.flag = c.flashFlag;
        d.prg2Inf.flag = c.prg2Flag;
        EXPECT_EQ(c.first, FindFirstProgramBlock()) << c.blocks << " " << c.flashFlag << " " << c.prg2Flag;
    }
}

// The firmware's block is the first of the blocks in use that holds the whole firmware area; none
// gives 15.
TEST_F(DeviceFilesTest, TheFirmwareBlockHoldsTheWholeFirmwareArea) {
    DeviceDescription& d = TheDevice();
    const DWORD tops[] = {0xF000, 0xE000, 0xC000}, ends[] = {0xFFFF, 0xEFFF, 0xDFFF};
    std::copy(std::begin(tops), std::end(tops), d.topTable);
    std::copy(std::begin(ends), std::end(ends), d.endTable);
    const struct {
        DWORD blocks, start, end, block;
    } cases[] = {
        {3, 0xE000, 0xE7FF, 1}, {3, 0xE800, 0xEFFF, 1}, {3, 0xEC00, 0xF3FF, 15}, {2, 0xC000, 0xC7FF, 15},
        {3, 0xE000, 0xE000, 1}, {3, 0xEFFF, 0xEFFF, 1}, // a single byte at a block's first and last address
    };
    for (const auto& c : cases) {
        d.flashBlock = c.blocks;
        d.ase1 = {1, c.start, c.end};
        FindFirmwareBlock();
        EXPECT_EQ(c.block, d.firmBlockNo) << std::hex << c.start << "-" << c.end << " in " << c.blocks;
    }
}

// Without firmware information each protocol type has its own firmware defaults.
TEST_F(DeviceFilesTest, FirmwareDefaultsByProtocolType) {
    const struct {
        DWORD protocolType, firmwareTop;
        int wdtHidden;
    } cases[] = {{0, 0xC000, 1}, {1, 0xC000, 1}, {2, 0xFF000, 0}, {3, 0xFF0000, 0}, {4, 0x8000, 1}};
    for (const auto& c : cases) {
        TheDevice().protocolType = c.protocolType;
        ReadFirmwareInfo("none.sys");
        EXPECT_EQ(c.firmwareTop, TheDevice().firmDefaultTopAddr) << c.protocolType;
        EXPECT_EQ(c.wdtHidden, TheDevice().wdtCheckBoxHide) << c.protocolType;
    }
}

TEST_F(DeviceFilesTest, BothEventFlagsInTheFirmwareInformation) {
    UseFixtureFolder("fixture");
    ASSERT_EQ(1, FindCnfFile("EDGE"));
    for (int read = 1; read <= 2; ++read) {
        ASSERT_EQ(1, LoadDeviceDescription(1));
        ASSERT_EQ(static_cast<size_t>(read), ui.Boxes().size());
        EXPECT_EQ("fif file error.", ui.Boxes().back().text);
        EXPECT_EQ("ERROR", ui.Boxes().back().caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), ui.Boxes().back().icon);
    }
    EXPECT_EQ(1, TheDevice().swti);
    EXPECT_EQ(1, TheDevice().miniSwti);
}

// What the ".fif" gives comes from it alone: a device without one does not keep the event-controller
// flags of the device read before it, nor the MCU ID they chose, nor its firmware defaults and
// vector offsets.
TEST_F(DeviceFilesTest, ADeviceWithoutFirmwareInformationHasValuesOfItsOwn) {
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    int index = -1;
    for (int i = 0; i < GetDeviceCount(); ++i)
        if (std::strcmp(GetDeviceListName(i), "B1X-108E") == 0) index = i;
    ASSERT_EQ(1, LoadDeviceDescription(index));
    ASSERT_EQ(1, TheDevice().swti);
    ASSERT_EQ(0x11u, TheDevice().mcuId);

    UseFixtureFolder("fixture");
    ASSERT_EQ(1, FindCnfFile("EDGE"));
    ASSERT_EQ(1, LoadDeviceDescription(1)); // BOTH: both flags
    ASSERT_EQ(1, TheDevice().miniSwti);
    ASSERT_EQ(0x100u, TheDevice().firmwareVectorOffset[0]);
    ASSERT_EQ(1, LoadDeviceDescription(3)); // NOFIF: no ".fif" beside its firmware
    EXPECT_STREQ("Brindle1X", TheDevice().cpuType); // nine characters of its ten
    EXPECT_EQ(0, TheDevice().swti);
    EXPECT_EQ(0, TheDevice().miniSwti);
    EXPECT_FALSE(IsEventControllerDevice());
    EXPECT_EQ(4u, TheDevice().mcuId); // protocol type 2
    EXPECT_EQ(0xFF000u, TheDevice().firmDefaultTopAddr);
    EXPECT_EQ(0, TheDevice().wdtCheckBoxHide);
    EXPECT_EQ(0x180u, TheDevice().firmwareVectorOffset[0]); // 0xE180 in a firmware at 0xE000
}

// Device sections are read only while the settings object lives: once it is gone no device loads.
TEST_F(DeviceFilesTest, NoDeviceIsReadOnceTheSettingsObjectIsGone) {
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    CEmulatorSettings* settings = TheEmulatorSettings();
    settings->~CEmulatorSettings();
    EXPECT_FALSE(CEmulatorSettings::Exists());
    EXPECT_EQ(0, LoadDeviceDescription(0));
    EXPECT_STREQ("Tessel", TheDevice().cpuType); // the section was not read
    new (settings) CEmulatorSettings; // the target's object again, for the tests after this one
    EXPECT_TRUE(CEmulatorSettings::Exists());
    EXPECT_EQ(1, LoadDeviceDescription(0));
}

TEST_F(DeviceFilesTest, ListsFilesAndVersions) {
    SetDeviceList("A  B C");
    ASSERT_EQ(3, GetDeviceCount());
    EXPECT_STREQ("B", GetDeviceListName(1));
    EXPECT_STREQ("C", GetDeviceListName(2));
    SetDeviceList("");
    EXPECT_EQ(0, GetDeviceCount());
    // The list holds 200 names.
    std::string many;
    for (int i = 0; i <= kMaxDevices; ++i)
        many += "D" + std::to_string(i) + " ";
    SetDeviceList(many.c_str());
    ASSERT_EQ(kMaxDevices, GetDeviceCount());
    EXPECT_STREQ("D199", GetDeviceListName(kMaxDevices - 1));
    EXPECT_STREQ("", GetDeviceListName(kMaxDevices));
    // A name of 19 characters is kept whole, in the list and as the selected device; a longer one
    // keeps its first 19.
    SetDeviceList("B1X-1234567890ABCDE  B1X-2 B1X-1234567890ABCDEF");
    ASSERT_EQ(3, GetDeviceCount());
    EXPECT_STREQ("B1X-1234567890ABCDE", GetDeviceListName(0));
    EXPECT_STREQ("B1X-2", GetDeviceListName(1));
    EXPECT_STREQ("B1X-1234567890ABCDE", GetDeviceListName(2));
    LoadDeviceDescription(0);
    EXPECT_STREQ("B1X-1234567890ABCDE", GetSelectedDeviceName());

    // The group file's list is read whole up to 2047 characters; a longer one gives its tail.
    const std::string dir = platform::testing::MakeTempDir("longlist");
    for (const auto& [length, first] : {std::pair{2047, "AB"}, std::pair{2048, "CCCCCCCCCCCCCCCCCCC"}}) {
        const std::string name = dir + "/L" + std::to_string(length) + ".cnf";
        platform::testing::WriteFile(name, "[Tarnex ZOR4 TARGET]\r\nCPU NAME=AB " +
                                               std::string(size_t(length) - 3, 'C') + "\r\n");
        SetDeviceFilePath(platform::ToWindowsPath(name).c_str());
        ReadCnfDeviceList();
        EXPECT_STREQ(first, GetDeviceListName(0)) << length;
    }

    ASSERT_EQ(1, FindCnfFile("B1X-OLD"));
    EXPECT_FALSE(IsCurrentFileVersionSupported());
    std::string before = GetDeviceFilePath();
    EXPECT_EQ(0, FindCnfFile("NO-SUCH-GROUP"));
    EXPECT_EQ(before, GetDeviceFilePath());
    EXPECT_EQ(0, LoadDeviceDescription(GetDeviceCount())); // just past the list
}

} // namespace
