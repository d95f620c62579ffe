// The emulator's own flash and its firmware-write side: what it refuses and how its sum check
// answers.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "sim/Emulator.h"

namespace {

using Status = sim::AdapterFlash::Status;
constexpr Status kOk = {0, 0};

std::vector<uint8_t> Page(uint8_t first) {
    std::vector<uint8_t> page(1024);
    std::iota(page.begin(), page.end(), first);
    return page;
}

uint8_t Negated(const std::vector<uint8_t>& bytes) {
    return uint8_t(0 - std::accumulate(bytes.begin(), bytes.end(), 0u));
}

TEST(AdapterFlash, TheWriteSequenceIsChecked) {
    sim::Emulator emulator;
    sim::AdapterFlash& flash = emulator.Adapter();
    const auto page = Page(3);
    const uint8_t sum = Negated(page);
    const Status protocol = {'P', 'E'}, write = {'W', 'T'}, checksum = {'S', 'M'};

    EXPECT_EQ(protocol, flash.Block(0x10000, page.data(), sum)); // not in write mode
    EXPECT_EQ(protocol, flash.Mode(0x58));
    EXPECT_EQ(protocol, flash.End());
    EXPECT_EQ(kOk, flash.Open());
    EXPECT_EQ(protocol, flash.Block(0x10000, page.data(), sum)); // not erased yet
    EXPECT_EQ(kOk, flash.Mode(0x48));
    EXPECT_EQ(kOk, flash.Mode(0x58));
    EXPECT_EQ(checksum, flash.Block(0x10000, page.data(), uint8_t(sum + 1)));
    EXPECT_EQ(kOk, flash.Block(0x10000, page.data(), sum));
    EXPECT_EQ(write, flash.Block(0x10000, page.data(), sum)); // programmed already
    EXPECT_EQ(write, flash.Block(0x3FE00, page.data(), sum)); // past the flash's end
    EXPECT_EQ(kOk, flash.Block(0x1000, page.data(), sum));    // the boot area is rewritten in place
    EXPECT_EQ(kOk, flash.End());
    EXPECT_EQ((std::vector<uint32_t>{0x10000, 0x1000}), flash.Observed().blocks);
    EXPECT_EQ(1, flash.Observed().finished);
}

TEST(AdapterFlash, TheSumCheckReportsDamageAndTheKeptAreasSum) {
    sim::Emulator emulator;
    sim::AdapterFlash& flash = emulator.Adapter();
    const Status shipped = flash.SumCheck();
    EXPECT_EQ(0, shipped[0]);
    std::vector<uint8_t> boot(0x10000);
    emulator.Memory().Read(0, boot.data(), boot.size());
    EXPECT_EQ(uint8_t(std::accumulate(boot.begin(), boot.end(), 0u)), shipped[1]);

    const uint8_t version[16] = {'n', 'e', 'w'};
    flash.Patch(0x11010, version, sizeof version);
    EXPECT_EQ(0, flash.SumCheck()[0]);
    const uint8_t junk = 0x42;
    emulator.Memory().Write(0x12345, &junk, 1);
    EXPECT_NE(0, flash.SumCheck()[0]);
    // The erase leaves the boot area and clears the rest; a broken flash stays damaged.
    flash.Open();
    flash.Mode(0x58);
    EXPECT_EQ(shipped[1], flash.SumCheck()[1]);
    flash.SetBroken(true);
    EXPECT_NE(0, flash.SumCheck()[0]);
}

} // namespace
