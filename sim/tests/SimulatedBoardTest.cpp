// The board's target chip takes its areas from the device description.
#include "sim/SimulatedBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TempRoot.h"

namespace {

TEST(SimulatedBoard, TheChipHasTheFlashBlocksAndRamOfItsDevice) {
    const std::string cnf = platform::testing::MakeTempDir("board") + "/DEV.cnf";
    platform::testing::WriteFile(cnf, "[WIDE]\r\nTOP TABLE0=80000\r\nEND TABLE0=BFFFF\r\nTOP TABLE1=C0000\r\n"
                                      "END TABLE1=FFFFF\r\nFLASHBLOCK=2\r\nFIRM INF=1 00400 0047F\r\n"
                                      "FIR2 INF=1 00400 07BFF\r\n"
                                      "[PLAIN]\r\nTOP TABLE0=C000\r\nEND TABLE0=FFFF\r\nFLASHBLOCK=1\r\n"
                                      "FIRM INF=0 00000 00000\r\n");
    const sim::ChipLayout wide = sim::LayoutFromDescription(cnf, "WIDE");
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x80000, 0xBFFFF}, {0xC0000, 0xFFFFF}}),
              wide.flashBlocks);
    EXPECT_EQ(0x400u, wide.ramStart);
    EXPECT_EQ(0x7BFFu, wide.ramEnd);
    // A device that names no RAM area keeps the default RAM.
    const sim::ChipLayout plain = sim::LayoutFromDescription(cnf, "PLAIN");
    EXPECT_EQ(0x400u, plain.ramStart);
    EXPECT_EQ(0xBFFu, plain.ramEnd);
}

// The board's memory is read through the device file's grammar: a section naming more ranges than
// a section holds (eight) describes none, and a range gives way to the chip's program flash only, a
// data-flash block under it being the board's memory.
TEST(SimulatedBoard, TheBoardHasMemoryBehindTheRangesTheGrammarReadsLessTheProgramFlash) {
    const std::string cnf = platform::testing::MakeTempDir("board") + "/EXT.cnf";
    std::string tooMany = "[MemExtMode_PM13_0]\r\nMemExtNum=9\r\n";
    for (int i = 0; i < 9; ++i) {
        const std::string digit(1, "23456789A"[i]);
        tooMany += "MemExt0" + std::to_string(i) + "=00" + digit + "00000 00" + digit + "0FFFF\r\n";
    }
    platform::testing::WriteFile(cnf, "[MemExtMode_PM13_1]\r\nMemExtNum=1\r\nMemExt00=00004000 0001FFFF\r\n" + tooMany +
                                          "[DEV]\r\nMEM EXT MODE=1\r\nFLASHBLOCK=2\r\nTOP TABLE0=10000\r\n"
                                          "END TABLE0=1FFFF\r\nTOP TABLE1=8000\r\nEND TABLE1=8FFF\r\n"
                                          "DATF INF=1 08000 08FFF\r\n");
    const sim::ChipLayout layout = sim::LayoutFromDescription(cnf, "DEV");
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x4000, 0xFFFF}}), layout.extraAreas);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0xFF00, 0xFFFF}}), sim::KeepByteAreas(layout));
}

} // namespace
