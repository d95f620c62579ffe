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

} // namespace
