// The one judge of an address a user gives: where the device has memory, its one last address, the
// one text of a gap and of the part past that end, and what a break condition and an event may watch.
#include <gtest/gtest.h>

#include <string>

#include "target/core/EmulatorMemory.h"
#include "target/core/tests/SmallDeviceTest.h"

namespace {

class DeviceAddressTest : public SmallDeviceTest {};

TEST_F(DeviceAddressTest, EachRefusalSaysWhetherItIsAGapOrPastTheDevicesOneEnd) {
    EXPECT_EQ(0xFFFFu, DeviceLastAddress());
    const struct {
        DWORD start, end;
        const char* text; // empty: the device has memory there
    } cases[] = {
        {0xFFFF, 0xFFFF, ""},
        {0x10000, 0x10000, "0x00010000 is outside the device's memory (its addresses end at 0x0000FFFF)"},
        // Only the stretch outside is named.
        {0xFFF0, 0x1000F,
         "0x0000FFF0-0x0001000F runs outside the device's memory at 0x00010000-0x0001000F (its addresses end at "
         "0x0000FFFF)"},
        {0x3000, 0x3000, "0x00003000 is outside the device's memory (none of its memory areas holds it)"},
        {0x0C00, 0x1FFF, "0x00000C00-0x00001FFF is outside the device's memory (none of its memory areas holds it)"},
        {0x2FFF, 0x3000,
         "0x00002FFF-0x00003000 runs outside the device's memory at 0x00003000 (none of its memory areas holds it)"},
        {0x0B00, 0x10003,
         "0x00000B00-0x00010003 runs outside the device's memory at 0x00000C00-0x00001FFF, 0x00003000-0x00003FFF "
         "(none of its memory areas holds it), 0x00010000-0x00010003 (its addresses end at 0x0000FFFF)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << "-" << c.end);
        const bool has = std::string(c.text).empty();
        EXPECT_EQ(has, DeviceHasMemory(c.start, c.end));
        if (!has) {
            EXPECT_EQ(c.text, OutsideDeviceText(c.start, c.end));
        }
    }
}

// A break condition stops the program before an instruction at its address: it is taken where the
// program counter is, never in an I/O register or the emulator's own work RAM and firmware, where an
// event (which watches accesses) may stand. Both are refused where the device has no memory, and
// both are taken up to the device's last address.
TEST_F(DeviceAddressTest, ConditionsAndEventsAreJudgedByTheOneTest) {
    const struct {
        DWORD address;
        bool condition, event;
    } cases[] = {
        {0x0300, false, true}, {0x03FF, false, true}, {0x0400, false, true}, {0x047F, false, true},
        {0x0480, true, true},  {0x0BFF, true, true},  {0xEFFF, true, true},  {0xF000, false, true},
        {0xF7FF, false, true}, {0xF800, true, true},
        {0x0C00, false, false}, {0x3000, false, false}, {0x4000, true, true}, {0xFFFF, true, true},
        {0x10000, false, false}, {0x50000, false, false}, {0xFFFFFFFF, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        EXPECT_EQ(c.condition, ConditionAddressRefusal(c.address).empty()) << ConditionAddressRefusal(c.address);
        EXPECT_EQ(c.event, EventAddressRefusal(c.address).empty()) << EventAddressRefusal(c.address);
    }
    EXPECT_EQ("0x00000300 is in the device's I/O registers, where no program runs", ConditionAddressRefusal(0x300));
    EXPECT_EQ("0x00003000 is outside the device's memory (none of its memory areas holds it)",
              ConditionAddressRefusal(0x3000));
    // One answer per place: the condition's refusal is the program counter's.
    for (DWORD at : {0x0400u, 0xF000u})
        EXPECT_EQ(ProgramCounterRefusal(at), ConditionAddressRefusal(at)) << std::hex << at;
    EXPECT_EQ("0x0000F000 is memory the emulator keeps for itself, where no program of the user's runs",
              ConditionAddressRefusal(0xF000));
    EXPECT_EQ(OutsideDeviceText(0x10000, 0x10000), EventAddressRefusal(0x10000));
}

// RAM that runs up to the flash leaves no gap before it: a range across that border has memory at
// every byte, while one byte less of RAM opens a gap that refuses it.
TEST_F(DeviceAddressTest, RamThatReachesTheFlashLeavesNoGap) {
    DeviceDescription& d = TheDevice();
    d.datf = {};
    d.fir2 = {1, 0x0400, 0x3FFF};
    d.flas = {1, 0x4000, 0xFFFF};
    d.flashBlock = 5;
    EXPECT_TRUE(DeviceHasMemory(0x3FF0, 0x400F));
    EXPECT_TRUE(DeviceHasMemory(0x3FFF, 0x4000));
    d.fir2 = {1, 0x0400, 0x3FFE};
    EXPECT_FALSE(DeviceHasMemory(0x3FF0, 0x400F));
    EXPECT_EQ("0x00003FFF is outside the device's memory (none of its memory areas holds it)",
              OutsideDeviceText(0x3FFF, 0x3FFF));
}

} // namespace
