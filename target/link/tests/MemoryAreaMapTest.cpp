// The memory-area map, the user-clock address lists and the protected registers of the selected
// device.
#include <map>

#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/MemoryExtension.h"

// Segments compare by kind and bounds; the end markers by kind alone.
inline bool operator==(const AreaSegment& a, const AreaSegment& b) {
    // Only a.kind needs testing for -1, because the kinds have already been found equal.
    return a.kind == b.kind && (a.kind == -1 || (a.start == b.start && a.end == b.end));
}

namespace {

class MemoryAreaMapTest : public targettest::TargetTest {
protected:
    // Copies the pieces up to and including the first end marker, so comparing the vectors also
    // checks how many pieces there are. The return value of SplitRange goes out through bits.
    // Without a marker the copy ends at kMaxAreaItems entries.
    std::vector<AreaSegment> Split(CMemoryAreaMap& map, DWORD start, DWORD end, int& bits) {
        AreaSegment segments[kMaxAreaItems];
        bits = map.SplitRange(start, end, segments);
        std::vector<AreaSegment> out;
        for (int i = 0; i < kMaxAreaItems; ++i) {
            out.push_back(segments[i]);
            if (segments[i].kind == -1) break;
        }
        return out;
    }
};

TEST_F(MemoryAreaMapTest, AreasAlreadyInTheMapTakePrecedence) {
    CMemoryAreaMap map;
    map.AddArea(0x0F000, 0x0FFFF, kAreaFirmware);
    // Cut to 0x04000 to 0x0EFFF, because the firmware area added before it already holds 0x0F000
    // to 0x0FFFF.
    map.AddArea(0x04000, 0x0FFFF, kAreaFlash);
    map.AddArea(0x0F100, 0x0F1FF, kAreaIo); // inside an existing area: nothing
    map.AddArea(0x00000, 0x003FF, kAreaIo);
    // The areas come out in address order, not in the order they were added.
    ASSERT_EQ(3u, map.Areas().size());
    EXPECT_EQ(0u, map.Areas()[0].start);
    EXPECT_EQ(0x04000u, map.Areas()[1].start);
    EXPECT_EQ(0x0EFFFu, map.Areas()[1].end);
    EXPECT_EQ(kAreaFirmware, map.Areas()[2].kind);
}

TEST_F(MemoryAreaMapTest, SplitsRangesAtTheAreas) {
    CMemoryAreaMap map;
    int bits = 0;
    // An empty map gives no piece at all, just the marker. A map whose areas all lie outside the
    // range gives one piece of kind 0 instead, as checked further down.
    EXPECT_EQ(std::vector<AreaSegment>({{-1, 0, 0}}), Split(map, 0x100, 0x2FF, bits));
    map.AddArea(0x0000, 0x02FF, kAreaIo);
    EXPECT_EQ(std::vector<AreaSegment>({{kAreaIo, 0x100, 0x2FF}, {-1, 0, 0}}), Split(map, 0x100, 0x2FF, bits));
    EXPECT_EQ(4, bits);
    map.RemoveAll();
    map.AddArea(0x0200, 0x02FF, kAreaIo);
    EXPECT_EQ(std::vector<AreaSegment>({{0, 0x100, 0x1FF}, {kAreaIo, 0x200, 0x2FF}, {-1, 0, 0}}),
              Split(map, 0x100, 0x2FF, bits));
    EXPECT_EQ(std::vector<AreaSegment>({{0, 0x1000, 0x1FFF}, {-1, 0, 0}}), Split(map, 0x1000, 0x1FFF, bits));
    EXPECT_EQ(0, bits);
    map.AddArea(0x0400, 0x04FF, kAreaDataFlash);
    // The three gaps around the two areas become pieces of kind 0, so the pieces cover 0x0 to
    // 0x5FF without a hole.
    EXPECT_EQ(std::vector<AreaSegment>({{0, 0x0, 0x1FF}, {kAreaIo, 0x200, 0x2FF}, {0, 0x300, 0x3FF},
                                        {kAreaDataFlash, 0x400, 0x4FF}, {0, 0x500, 0x5FF}, {-1, 0, 0}}),
              Split(map, 0x0, 0x5FF, bits));
    // The I/O area alone gave 4 and an uncovered range gave 0, so the data flash adds 2 here.
    EXPECT_EQ(6, bits);
}

TEST_F(MemoryAreaMapTest, BuildsTheSelectedDevicesMap) {
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    ASSERT_EQ(1, LoadDeviceDescription(0));
    CMemoryAreaMap map;
    map.Build();
    struct Expected {
        DWORD start, end;
        LONG kind;
    } expected[] = {
        {0x00000, 0x003FF, kAreaIo},       {0x00400, 0x0047F, kAreaFirmware}, {0x00480, 0x00BFF, kAreaOther},
        {0x02000, 0x02FFF, kAreaDataFlash}, {0x04000, 0x0EFFF, kAreaFlash},   {0x0F000, 0x0F7FF, kAreaFirmware},
        {0x0F800, 0x0FFFF, kAreaFlash},
    };
    // Asserted before the loop, which would otherwise index past a shorter map. The firmware at
    // 0x0F000 to 0x0F7FF divides the flash in two, and addresses such as 0x00C00 to 0x01FFF belong
    // to no area.
    ASSERT_EQ(std::size(expected), map.Areas().size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].start, map.Areas()[i].start) << i;
        EXPECT_EQ(expected[i].end, map.Areas()[i].end) << i;
        EXPECT_EQ(expected[i].kind, map.Areas()[i].kind) << i;
    }
    // In Program Flash mode neither firmware nor protected registers are the emulator's.
    SetEmulatorMode(kModeProgramFlash);
    // The same map is built again, so areas of the first build must not survive: a leftover
    // firmware area would fail the loop.
    map.Build();
    for (const MemoryArea& a : map.Areas())
        EXPECT_NE(kAreaFirmware, a.kind);
    EXPECT_EQ(0, TheProtectedRegisterList().Contains(0xA));
    SetEmulatorMode(kModeEraseFlashAndConnect);
    EXPECT_EQ(1, TheProtectedRegisterList().Contains(0xA));
}

TEST_F(MemoryAreaMapTest, ListsTheMapWhenAsked) {
    CMemoryAreaMap map;
    map.AddArea(0x0000, 0x03FF, kAreaIo);
    // Turned on after AddArea; the three lines expected below all come from the one SplitRange
    // call: the map, the range asked for and its single piece.
    map.EnableListing();
    AreaSegment segments[kMaxAreaItems];
    map.SplitRange(0x100, 0x1FF, segments);
    auto output = ide.host.Output();
    ASSERT_EQ(3u, output.size());
    EXPECT_EQ("00 : 000000 -- 0003FF = SFR", output[0]);
    EXPECT_EQ("----Separate : 000100 -- 0001FF", output[1]);
    EXPECT_EQ("00 : 000100 -- 0001FF", output[2]);
}

TEST_F(MemoryAreaMapTest, FindsWhereAnAccessCrossesAListedRange) {
    CAddressRangeList list;
    list.Add(0x1000, 0x10FF);
    DWORD pieceEnd = 0;
    int inside = -1;
    // The start lies outside the listed range, so the piece stops at 0x0FFF, one below 0x1000.
    EXPECT_EQ(1, list.FindSplit(0x0F80, 0x11FF, 0x80, pieceEnd, inside));
    EXPECT_EQ(0, inside);
    EXPECT_EQ(0x0FFFu, pieceEnd);
    // Now the start lies inside, and the piece runs to the listed range's own last address.
    EXPECT_EQ(1, list.FindSplit(0x1080, 0x11FF, 0x80, pieceEnd, inside));
    EXPECT_EQ(1, inside);
    EXPECT_EQ(0x10FFu, pieceEnd);
    // Nothing is crossed: the result is 0 and pieceEnd is the end of the request.
    EXPECT_EQ(0, list.FindSplit(0x2000, 0x20FF, 0x80, pieceEnd, inside));
    EXPECT_EQ(0x20FFu, pieceEnd);
    // Bounds are inclusive: sharing the one address 0x10FF is an overlap, starting at 0x1100 is
    // not.
    EXPECT_EQ(1, list.Overlaps(0x10FF, 0x1100));
    EXPECT_EQ(0, list.Overlaps(0x1100, 0x1200));
}

// Registers whose bytes the flash holds (option bytes of a flash block) are forced into the image, and
// the change is said; one at an I/O register's address, outside every flash block, is forced too but
// changes nothing the user wrote and says nothing (the image's blank there is no value of theirs).
TEST_F(MemoryAreaMapTest, ProtectedRegistersForcedIntoTheFlashImage) {
    UseFixtureFolder("protect");
    TheProtectedRegisterList().Load("D", (targettest::ComponentFolder() + "p.cnf").c_str());
    ASSERT_EQ(3, TheProtectedRegisterList().GetCount()); // 0x100000 is no register of the image
    DeviceDescription& d = TheDevice();
    // Two blocks count at first, and the second, 0x0000 to 0x00FF, is the one that holds registers
    // 0x0A to 0x0C.
    d.flashBlock = 2;
    d.topTable[0] = 0xC000;
    d.endTable[0] = 0xFFFF;
    d.topTable[1] = 0x0000;
    d.endTable[1] = 0x00FF;
    std::map<DWORD, BYTE> image{{0x0A, 0xF0}, {0x0B, 0x55}, {0x0C, 0x07}};
    // Returns a reference, so that forcing a byte writes into the map itself.
    auto byteAt = [&image](DWORD address) -> BYTE& { return image[address]; };
    TheProtectedRegisterList().CheckImage(byteAt);
    EXPECT_EQ(0xF0, image[0x0A]); // checking changes nothing
    TheProtectedRegisterList().ForceIntoImage(byteAt);
    // Value 0x01 under mask 0x03 replaces the low two bits and keeps the others: F0h becomes F1h.
    EXPECT_EQ(0xF1, image[0x0A]);
    EXPECT_EQ(0x55, image[0x0B]); // mask 0: never changed
    EXPECT_EQ(0x07, image[0x0C]); // already right
    auto output = ide.host.Output();
    ASSERT_EQ(2u, output.size());
    EXPECT_EQ("Warning : The register (Ah) value is F0h.\tPlease confirm the register value. ", output[0]);
    EXPECT_EQ(
        "Warning : The register (Ah) value was changed from F0h to F1h by emulator debugger to control the "
        "emulator.",
        output[1]);

    // Dropping the second block leaves 0x0A outside the flash. It is still forced, FFh to FDh, but
    // the output stays at the two earlier lines.
    d.flashBlock = 1;
    image[0x0A] = 0xFF;
    TheProtectedRegisterList().CheckImage(byteAt);
    TheProtectedRegisterList().ForceIntoImage(byteAt);
    EXPECT_EQ(0xFD, image[0x0A]);
    EXPECT_EQ(2u, ide.host.Output().size());

    // Bits that differ from the protected value again, so an unchanged byte shows that Program
    // Flash mode forces nothing.
    image[0x0A] = 0xF0;
    SetEmulatorMode(kModeProgramFlash);
    TheProtectedRegisterList().ForceIntoImage(byteAt);
    EXPECT_EQ(0xF0, image[0x0A]);
    BYTE value = 0, mask = 0;
    EXPECT_EQ(0, TheProtectedRegisterList().Lookup(0x0A, value, mask));
    SetEmulatorMode(kModeEraseFlashAndConnect);
    EXPECT_EQ(1, TheProtectedRegisterList().Lookup(0x0A, value, mask));
    EXPECT_EQ(0x01, value);
    EXPECT_EQ(0x03, mask);
}

} // namespace
