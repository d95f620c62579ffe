#include <cstring>
#include <string>

#include "driver/tests/WirelaneFixture.h"
#include "platform/win/Clock.h"
#include "platform/win/Registry.h"

namespace {

using Faults = WirelaneTest;
using namespace std::chrono_literals;

TEST_F(Faults, SilentDeviceTimesOutAndLatchesTheMemoryFlag) {
    platform::ScopedFakeClock clock;
    Connect();
    ASSERT_EQ(wl::Set_Timeout(5), 0);
    device->InjectFault(sim::Fault::NoReply, 0);
    uint8_t buffer[4];
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 5000u);
    EXPECT_LT(elapsed, 6000u);
    EXPECT_EQ(Usb().frame.memoryFailed, 1);
    EXPECT_EQ(Usb().frame.lengthWord, 8);

    // Latched: no traffic for the memory pair, the second pair still talks.
    device->ClearFaults();
    device->ClearLog();
    EXPECT_EQ(wl::ULE_WriteMemory(2, buffer, 0x400000, 1), -1);
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);

    // Only a new device object clears the flag.
    ASSERT_EQ(wl::ULE_Terminate(), 0);
    Connect();
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), 0);
}

TEST_F(Faults, BeforeAnyTimeoutIsSetTheWaitIsAlmostUnlimited) {
    platform::ScopedFakeClock clock;
    char** list;
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    ASSERT_EQ(wl::ULE_Select(0), 0);
    device->InjectFault(sim::Fault::NoReply, 0);
    uint8_t buffer[4];
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0, 1), -1);
    EXPECT_EQ(GetTickCount64() - start, 4294966296u);
}

TEST_F(Faults, SlowReplyWithinTheTimeoutSucceeds) {
    Connect();
    wl::Set_Timeout(5);
    device->InjectFault(sim::Fault::SlowReply, 1, 30ms);
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(wl::ULE_WriteMemory(4, buffer, 0x400020, 4), 0);
    uint8_t back[4] = {};
    EXPECT_EQ(wl::ULE_ReadMemory(4, back, 0x400020, 4), 0);
    EXPECT_EQ(std::memcmp(back, buffer, 4), 0);
}

// A transfer that completes with zero bytes counts as done: the command goes on with what the
// incoming buffer holds, and the reply that follows stays queued.
TEST_F(Faults, ZeroByteCompletionDoesNotEndTheCommand) {
    Connect();
    uint8_t earlier[4] = {};
    ASSERT_EQ(wl::Quenta_ReadMemory(4, earlier, 0x1000, 1), 0);
    device->InjectFault(sim::Fault::ZeroLength);
    uint8_t buffer[4] = {};
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), 0);
    EXPECT_EQ(std::memcmp(buffer, earlier, 4), 0);
    EXPECT_EQ(Usb().frame.memoryFailed, 0);
    EXPECT_EQ(device->PendingReplies(), 1u);
}

// Transfers that break off part-way are repeated within each cycle's budget: the rebuilt-frame
// cycles build every attempt afresh with a new sequence number, the others resend the frame as it was.
TEST_F(Faults, PartialTransfersWithinEachCyclesBudget) {
    struct Case {
        const char* command;
        int partial; // transfers broken off before the first whole one
        int result;
        bool rebuilt;
    } cases[] = {
        {"handshake", 3, 0, true},     {"handshake", 4, 11, true}, // the write took the last unit
        {"handshake", 5, 11, true},    {"end frame", 4, 0, true},      {"end frame", 5, 11, true},
        {"memory write", 5, 0, false}, {"memory write", 6, -1, false}, {"sum check", 3, 0, false},
        {"sum check", 4, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + std::to_string(c.partial) + " broken off");
        ResetWirelaneState();
        device.reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        Connect();
        device->InjectFault(sim::Fault::PartialWrite, c.partial);
        const std::string command = c.command;
        uint8_t data[4] = {1, 2, 3, 4};
        uint16_t sum = 0;
        int result = command == "handshake"   ? wl::ULE_ConnectCheck()
                     : command == "end frame" ? wl::ULE_Terminate()
                     : command == "sum check" ? wl::SumCheck(&sum)
                                              : wl::ULE_WriteMemory(4, data, 0x400000, 1);
        EXPECT_EQ(result, c.result);
        auto sent = Sent();
        ASSERT_GE(sent.size(), size_t(c.partial));
        for (size_t i = 1; i < sent.size(); ++i)
            EXPECT_EQ(Header16(sent[i], 0), Header16(sent[0], 0) + (c.rebuilt ? i : 0)) << i;
        if (Wirelane().device) {
            EXPECT_EQ(Usb().frame.memoryFailed, 0); // a spent budget is no failed transfer
            EXPECT_EQ(Usb().frame.lengthWord, 8);
        }
    }
}

TEST_F(Faults, MalformedLengthFailsCleanly) {
    Connect();
    uint8_t buffer[64];
    device->InjectFault(sim::Fault::WrongLength);
    EXPECT_EQ(wl::Quenta_ReadMemory(16, buffer, 0x1000, 1), -1);
    EXPECT_EQ(Usb().frame.lengthWord, 8);
    EXPECT_EQ(wl::Quenta_ReadMemory(16, buffer, 0x1000, 1), 0);
    EXPECT_EQ(std::memcmp(buffer, "TnxEMULATOR", 11), 0);

    device->InjectFault(sim::Fault::WrongLength);
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    EXPECT_EQ(Usb().frame.memoryFailed, 1);

    uint8_t packet[4] = {0, 2, 1, 2};
    device->InjectFault(sim::Fault::WrongLength);
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_SCI_RX(0, buffer, 0, 1), -1);
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_SCI_RX(0, buffer, 0, 1), 0);
    EXPECT_EQ(std::memcmp(buffer, packet, 4), 0);
}

TEST_F(Faults, LinkChannelFlagAndNoTimeoutCheck) {
    platform::ScopedFakeClock clock;
    Connect();
    wl::Set_Timeout(5);
    uint8_t packet[4] = {0, 2, 1, 2}, reply[8];
    device->InjectFault(sim::Fault::NoReply);
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_LINK_RX(4, reply), -1);
    EXPECT_EQ(Usb().frame.linkFailed, 1);
    EXPECT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), -1);
    wl::ULE_SetDriverConfiguration("NoTimeoutCheck");
    EXPECT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_SCI_RX(0, reply, 0, 1), 0);
    EXPECT_EQ(std::memcmp(reply, packet, 4), 0);
}

TEST_F(Faults, RemovedDeviceFailsTheNextCall) {
    Connect();
    device->InjectFault(sim::Fault::Removal);
    uint8_t buffer[4];
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    // The pump notices and falls back to no device.
    for (int i = 0; i < 200 && Usb().GetDeviceId() != 0; ++i)
        Sleep(5);
    EXPECT_EQ(Usb().GetDeviceId(), 0);
    EXPECT_EQ(Usb().PumpErrorFlag(), 1);
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0, 1), -1);
    EXPECT_EQ(wl::ULE_Select(0), 5);
    char name[64];
    EXPECT_FALSE(GetInstanceName(0, sizeof name, name));

    // Plugged in again, the device is found anew.
    auto again = std::make_shared<sim::EmulatorDevice>();
    ASSERT_TRUE(platform::usb::AttachDevice(0, again, "TX0001"));
    char** list;
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    ASSERT_EQ(wl::ULE_Select(0), 0);
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);
}

} // namespace
