// The devices whose program flash lies at the top of a 24-bit address space (0xF00000 to
// 0xFFFFFF): a program downloaded there through the memory server reaches the chip's flash, reads
// back, and runs from its reset vector; a byte written there later is in the flash after the next go.
#include <string>
#include <vector>

#include "target/core/tests/RunTestSupport.h"

namespace {
namespace wide_address_device_test {

using namespace runtest;
using Bytes = std::vector<BYTE>;

// NOP, NOP, BRA to itself: the program loops at 0xF00002 until halted. The reset vector at 0xFFFFFC
// names its start.
constexpr DWORD kEntry = 0xF00000, kSpin = 0xF00002, kResetVector = 0xFFFFFC, kLater = 0xF00010;
const Bytes kCode = {0x04, 0x04, 0xFE, 0xFE};
const Bytes kVector = {0x00, 0x00, 0xF0};
const Bytes kData = {0x11, 0x22, 0x33, 0x44};

class WideAddressDeviceTest : public RunTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        group = "B1X-300";
        deviceName = GetParam();
        RunTest::SetUp();
    }
    Bytes ChipBytes(DWORD address, size_t n) {
        Bytes bytes(n);
        auto hold = device->Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    Bytes Read(DWORD address, size_t n) {
        Bytes bytes(n, 0xAA);
        EXPECT_EQ(S_OK, memory->ReadMemory(address, address + DWORD(n) - 1, 1, bytes.data()));
        return bytes;
    }
};

TEST_P(WideAddressDeviceTest, AProgramInTheHighFlashIsKeptAndRuns) {
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, memory->WriteMemory(kEntry, kEntry + 3, 1, kCode.data()));
    EXPECT_EQ(S_OK, memory->WriteMemory(0x600, 0x603, 1, kData.data()));
    EXPECT_EQ(S_OK, memory->WriteMemory(kResetVector, kResetVector + 2, 1, kVector.data()));
    ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(kCode, Read(kEntry, 4));
    EXPECT_EQ(kData, Read(0x600, 4));
    EXPECT_EQ(kCode, ChipBytes(kEntry, 4)) << "the download's end programs the flash";
    EXPECT_EQ(kData, ChipBytes(0x600, 4));

    const Bytes later = {0x12, 0x34};
    EXPECT_EQ(S_OK, memory->WriteMemory(kLater, kLater + 1, 1, later.data()));
    EXPECT_EQ(later, Read(kLater, 2));

    ASSERT_EQ(S_OK, exec->Reset());
    EXPECT_EQ(kEntry, Pc());
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    EXPECT_EQ(later, ChipBytes(kLater, 2)) << "the go wrote the flash back";
    Halt();
    EXPECT_EQ(stops + 1, Count(HostEventRunStopped));
    EXPECT_EQ(kSpin, Pc());
}

INSTANTIATE_TEST_SUITE_P(Devices, WideAddressDeviceTest, ::testing::Values("B1X-316", "B1X-318"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

} // namespace wide_address_device_test
} // namespace
