// A firmware download of the installation's device, from its S-record file through the link and
// the flash-write program into the simulated target's flash, which the firmware's commands serve.
#include <memory>
#include <vector>

#include "sim/FlashWriteProgram.h"
#include "target/link/FlashProgramming.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

class TargetFlashRoadTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        auto hold = device->Lock();
        writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), *chip);
    }
    void TearDown() override {
        PacketTest::TearDown();
        writer.reset();
    }
    std::unique_ptr<sim::FlashWriteProgram> writer;
};

TEST_F(TargetFlashRoadTest, TheInstalledFirmwareLandsInTheTargetsFlash) {
    const DeviceDescription& d = TheDevice();
    ASSERT_EQ(1u, d.protocolType);
    CEmulatorPacket::ResetFlashImage();
    SetTargetBytes(d.ase1.start, std::vector<BYTE>(16, 0x00)); // programmed before: needs the erase
    ASSERT_EQ(0, TheEmulatorSession()->Link()->DownloadFirmware(0));
    // The file's first record, moved from 0xC000 to the firmware top, and the vector table in place.
    EXPECT_EQ((std::vector<BYTE>{0x0E, 0x1B, 0x28, 0x35}), TargetBytes(d.ase1.start, 4));
    EXPECT_EQ((std::vector<BYTE>{0x00, d.vect[0][1], d.vect[0][2], 0x00}), TargetBytes(0xFFE4, 4));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}), TargetBytes(0xFFE0, 4)); // the user's vector
    EXPECT_EQ(
        std::vector<BYTE>(TheFlashImage().bytes + d.ase1.start, TheFlashImage().bytes + d.ase1.start + 0x80),
        TargetBytes(d.ase1.start, 0x80));
    {
        auto hold = device->Lock();
        EXPECT_EQ(int(d.eraseBlock), int(chip->Erased().size())); // every block of the erase list
    }
    const auto state = writer->Snapshot();
    EXPECT_EQ(1, state.ends);
    EXPECT_EQ(0u, state.jump); // protocol type 1 without SWTI jumps to 0
    CEmulatorPacket::ResetFlashImage();
}

} // namespace
