// Building the monitor firmware and the flash-write program into the flash image from S-record
// files: relocation, the vector area and its patches, the firmware's parameters, the image's
// bounds, and the messages of a missing or damaged file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "target/link/FirmwareDownload.h"
#include "target/link/tests/LinkTestSupport.h"

namespace {

class FirmwareImageTest : public linktest::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        targettest::UseComponentFolder(platform::testing::TestDataDir() + "/firmware");
        image.assign(kFirmwareImageSize, 0xFF);
        TheFlashWriteProgramSettings() = FlashWriteProgramSettings{};
        DeviceDescription& d = TheDevice();
        for (int i = 0; i < 5; ++i) {
            const BYTE entry[4] = {0x00, BYTE(0xA0 + i), BYTE(0xB0 + i), 0x00};
            std::memcpy(d.vect[i], entry, 4);
        }
        const BYTE reset[4] = {0xC1, 0xC2, 0xC3, 0xC4};
        std::memcpy(d.firmResetAddr, reset, 4);
    }
    void TearDown() override {
        TheFlashWriteProgramSettings() = FlashWriteProgramSettings{};
        LinkTest::TearDown();
    }
    void UseFirmware(const char* name, DWORD type, DWORD linkedAt, DWORD top) {
        DeviceDescription& d = TheDevice();
        std::strcpy(d.firmName, name);
        d.protocolType = type;
        d.firmDefaultTopAddr = linkedAt;
        d.ase1.start = top;
        d.ase1.end = top + 0x7FF;
    }
    std::vector<BYTE> Bytes(DWORD address, size_t n) const {
        return std::vector<BYTE>(image.begin() + address, image.begin() + address + n);
    }
    // Every byte of the image outside the given ranges is still erased.
    void ExpectErasedOutside(std::vector<std::pair<DWORD, DWORD>> written) const {
        for (DWORD a = 0; a < kFirmwareImageSize; ++a) {
            bool inside = false;
            for (const auto& [first, last] : written)
                inside = inside || (a >= first && a <= last);
            if (!inside && image[a] != 0xFF) {
                ADD_FAILURE() << std::hex << "byte at " << a << " written";
                return;
            }
        }
    }

    std::vector<BYTE> image;
};

TEST_F(FirmwareImageTest, FirmwareRecordsMoveToTheFirmwareTopAndVectorsArePatchedInPlace) {
    for (DWORD type : {0u, 1u}) {
        image.assign(kFirmwareImageSize, 0xFF);
        UseFirmware("fw_type0.sys", type, 0xC000, 0x8000);
        ASSERT_EQ(0, BuildFirmwareImage(image.data())) << type;
        std::vector<BYTE> code(16);
        for (int i = 0; i < 16; ++i)
            code[i] = BYTE(0x10 + i);
        EXPECT_EQ(code, Bytes(0x8000, 16)) << type;
        // The vector record stays at 0xFFE0; each vector's bytes 1-2 replace two of its bytes.
        EXPECT_EQ((std::vector<BYTE>{0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xA0, 0xB0, 0xE7}), Bytes(0xFFE0, 8))
            << type;
        EXPECT_EQ((std::vector<BYTE>{0xA1, 0xB1}), Bytes(0xFFE9, 2));
        EXPECT_EQ((std::vector<BYTE>{0xA2, 0xB2}), Bytes(0xFFED, 2));
        EXPECT_EQ((std::vector<BYTE>{0xA3, 0xB3}), Bytes(0xFFF5, 2));
        EXPECT_EQ((std::vector<BYTE>{0xA4, 0xB4}), Bytes(0xFFF9, 2));
        // Protocol type 1 also takes the firmware's reset address.
        const std::vector<BYTE> reset =
            type == 1 ? std::vector<BYTE>{0xC1, 0xC2, 0xC3} : std::vector<BYTE>{0xFC, 0xFD, 0xFE};
        EXPECT_EQ(reset, Bytes(0xFFFC, 3)) << type;
        ExpectErasedOutside({{0x8000, 0x800F}, {0xFFE0, 0xFFFF}});
    }
}

TEST_F(FirmwareImageTest, WhatWouldLandBeyondTheImageIsDropped) {
    // The image at the start of an arena larger than it, so that a byte placed past its end shows.
    // The firmware top lies above the address the firmware is linked at: its records move up, and
    // the last of them past the image's end.
    std::vector<BYTE> arena(kFirmwareImageSize + 0x10000, 0xFF);
    UseFirmware("fw_type3.sys", 3, 0xFF0000, 0xFF8000);
    DeviceDescription& d = TheDevice();
    d.firm.start = 0x0400;
    d.flproTop = 0x0600;
    d.firmRamSet = 0x30;
    d.writeRamSet = 0x34;
    d.wdtInfoSet = 0x38;
    d.wdtCheckBoxHide = 0;
    SetWdtSetting(1);
    ASSERT_EQ(0, BuildFirmwareImage(arena.data()));
    std::copy_n(arena.begin(), kFirmwareImageSize, image.begin());
    const auto beyond =
        std::find_if(arena.begin() + kFirmwareImageSize, arena.end(), [](BYTE b) { return b != 0xFF; });
    EXPECT_EQ(arena.end(), beyond) << std::hex << (beyond - arena.begin());
    std::vector<BYTE> code(16);
    for (int i = 0; i < 16; ++i)
        code[i] = BYTE(0x30 + i);
    EXPECT_EQ(code, Bytes(0xFF8000, 16));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x04}), Bytes(0xFF8030, 2));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x06}), Bytes(0xFF8034, 2));
    EXPECT_EQ((std::vector<BYTE>{0x01}), Bytes(0xFF8038, 1));
    // The vector area stays in place at the image's top (over the part of the record moved across
    // the end); the record moved past the end is not in the image.
    EXPECT_EQ((std::vector<BYTE>{0x99, 0x99, 0x99, 0x99}), Bytes(0xFFFFE0, 4));
    ExpectErasedOutside(
        {{0xFF8000, 0xFF800F}, {0xFF8030, 0xFF8031}, {0xFF8034, 0xFF8035}, {0xFF8038, 0xFF8038}, {0xFFFFE0, 0xFFFFFF}});

    // A hidden WDT option leaves its byte alone.
    image.assign(kFirmwareImageSize, 0xFF);
    d.wdtCheckBoxHide = 1;
    ASSERT_EQ(0, BuildFirmwareImage(image.data()));
    EXPECT_EQ((std::vector<BYTE>{0xFF}), Bytes(0xFF8038, 1));
}

TEST_F(FirmwareImageTest, BankRegistersArePatchedForMemoryAreaExtension) {
    UseFirmware("fw_type3.sys", 2, 0xFF0000, 0xF8000);
    DeviceDescription& d = TheDevice();
    d.memAreaExt = 1;
    d.wdtCheckBoxHide = 1;
    for (int i = 0; i < 4; ++i) {
        d.fwAddrBankRegL[i] = 0x40 + DWORD(i);
        d.fwAddrBankRegH[i] = 0x48 + DWORD(i);
    }
    d.fwAddrBankRegBitNeg = 0x50;
    d.fwAddrBankRegBit = 0x51;
    d.fwDataBankRegL = 0x11;
    d.fwDataBankRegH = 0x22;
    d.fwDataBankRegBitNeg = 0x33;
    d.fwDataBankRegBit = 0x44;
    WriteSession("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\n");
    ASSERT_EQ(0, BuildFirmwareImage(image.data()));
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x11, 0x11, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x22, 0x22, 0x22}),
              Bytes(0xF8040, 12));
    EXPECT_EQ((std::vector<BYTE>{0x33, 0x44}), Bytes(0xF8050, 2));

    // An event-controller device takes none of them.
    image.assign(kFirmwareImageSize, 0xFF);
    d.swti = 1;
    ASSERT_EQ(0, BuildFirmwareImage(image.data()));
    EXPECT_EQ(std::vector<BYTE>(12, 0xFF), Bytes(0xF8040, 12));
}

TEST_F(FirmwareImageTest, TheFlashWriteProgramIsPlacedBelowItsLinkAddress) {
    std::strcpy(TheDevice().flibName, "wtr_test.mot");
    ASSERT_EQ(0, LoadFlashWriteProgramImage(image.data()));
    EXPECT_EQ(0x40, image[0x100]);
    EXPECT_EQ(0x4F, image[0x10F]);
    ExpectErasedOutside({{0x100, 0x10F}});
}

TEST_F(FirmwareImageTest, AMissingOrDamagedFileIsShownAndAnswered) {
    struct Case {
        const char* firmware;
        const char* program;
        const char* text;
    } cases[] = {
        {"missing.sys", nullptr, "Can't find firmware file"},
        {"fw_bad.sys", nullptr, "Error reading firmware file"},
        {nullptr, "missing.mot", "Can't find write file"},
        {nullptr, "fw_bad.sys", "Error reading write file"},
    };
    for (const Case& c : cases) {
        ui.AnswerBox(IDOK);
        LinkStatusWord word = 0;
        if (c.firmware) {
            UseFirmware(c.firmware, 0, 0xC000, 0xC000);
            word = BuildFirmwareImage(image.data());
        } else {
            std::strcpy(TheDevice().flibName, c.program);
            word = LoadFlashWriteProgramImage(image.data());
        }
        EXPECT_EQ(2062, word) << c.text;
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(c.text, ui.Boxes().back().text);
    }
}

} // namespace
