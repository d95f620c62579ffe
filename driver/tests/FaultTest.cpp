#include <chrono>
#include <cstring>
#include <string>

#include "driver/UsbFrame.h"
#include "driver/tests/WirelaneFixture.h"
#include "platform/win/Clock.h"
#include "platform/win/Registry.h"

namespace {

using Faults = WirelaneTest;
using sim::Bytes;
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

// A repeated continuation goes out again with a new sequence number and the same length.
TEST_F(Faults, RepeatedContinuationIsRenumbered) {
    Connect();
    device->InjectFault(sim::Fault::PartialWrite, 1, 0ms, 1); // the head goes through, the continuation breaks off
    Bytes data(37);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i + 3);
    ASSERT_EQ(wl::ULE_WriteMemory(37, data.data(), 0x400100, 1), 0);
    auto sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64, 64, 64}));
    EXPECT_EQ(Header16(sent[1], 0), Header16(sent[0], 0) + 1);
    EXPECT_EQ(Header16(sent[2], 0), Header16(sent[0], 0) + 2);
    EXPECT_EQ(Header16(sent[2], 2), 64u);
    EXPECT_TRUE(std::equal(sent[1].begin() + 4, sent[1].end(), sent[2].begin() + 4));
    Bytes back(37);
    ASSERT_EQ(wl::ULE_ReadMemory(37, back.data(), 0x400100, 1), 0);
    EXPECT_EQ(back, data);
}

// A partial packet restarts the download frame from its first packet.
TEST_F(Faults, DownloadRestartsAfterAPartialPacket) {
    platform::ScopedFakeClock clock;
    Connect();
    uint16_t status = 0xFFFF;
    ASSERT_EQ(wl::MonpOpen(&status), 0);
    device->ClearLog();
    Bytes program(100);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = uint8_t(i * 5 + 1);
    Bytes sent100 = program;
    uint8_t sum = 0;
    for (uint8_t b : program)
        sum = uint8_t(sum + b);
    device->InjectFault(sim::Fault::PartialWrite, 1, 0ms, 1);
    ASSERT_EQ(wl::ProgDownload(100, program.data(), uint8_t(-sum)), 0);
    auto sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64, 64, 64, 64}));
    EXPECT_EQ(sent[2], sent[0]);
    EXPECT_EQ(sent[3], sent[1]);
    EXPECT_EQ(program[0], 0); // the emulator's status: the program arrived whole
    EXPECT_EQ(program[1], 0);
    auto g = device->Lock();
    EXPECT_EQ(device->Firmware().LastMonitorProgram(), sent100);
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
    EXPECT_EQ(wl::Q_SCI_RX(0, buffer, sizeof buffer, 1), -1);
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_SCI_RX(0, buffer, sizeof buffer, 1), 0);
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
    EXPECT_EQ(wl::Q_SCI_RX(0, reply, sizeof reply, 1), 0);
    EXPECT_EQ(std::memcmp(reply, packet, 4), 0);
}

TEST_F(Faults, RemovedDeviceFailsTheNextCall) {
    Connect();
    device->InjectFault(sim::Fault::Removal);
    uint8_t buffer[4];
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    // The pump notices and falls back to no device.
    ASSERT_TRUE(Eventually([&] { return Usb().GetDeviceId() == 0; }));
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

// The link channel's failure stays latched in the device object; after the device was unplugged
// the termination takes no end frame (and says so), and a new initialisation finds the plugged-in
// device with the channel usable again.
TEST_F(Faults, TerminationAfterRemovalClearsTheLinkChannelFailure) {
    Connect();
    uint8_t packet[4] = {0, 2, 1, 2}, reply[8] = {};
    device->InjectFault(sim::Fault::Removal);
    EXPECT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), -1);
    Eventually([&] { return Usb().GetDeviceId() == 0; });
    ASSERT_EQ(Usb().GetDeviceId(), 0);
    EXPECT_EQ(Usb().frame.linkFailed, 1);

    auto again = std::make_shared<sim::EmulatorDevice>();
    ASSERT_TRUE(platform::usb::AttachDevice(0, again, "TX0001"));
    const size_t heard = again->Log().size();
    EXPECT_EQ(wl::ULE_Terminate(), wl::ULE_ILLEGAL_INTERFACE);
    EXPECT_EQ(heard, again->Log().size()) << "no end frame to a device that has gone";
    EXPECT_FALSE(Wirelane().device);
    char** list = nullptr;
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    ASSERT_EQ(wl::ULE_Select(0), 0);
    wl::Set_Timeout(5);
    EXPECT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    EXPECT_EQ(wl::Q_SCI_RX(0, reply, sizeof reply, 1), 0);
    EXPECT_EQ(std::memcmp(reply, packet, 4), 0);
}

// An end frame that finds the device unplugged fails before the read pump has seen the removal:
// the termination waits for the pump, no longer than that, and lets the object go.
TEST_F(Faults, TerminationWaitsForThePumpToSeeTheRemoval) {
    Connect();
    platform::ScopedFakeClock clock;
    device->InjectFault(sim::Fault::Removal);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(wl::ULE_Terminate(), wl::ULE_ILLEGAL_INTERFACE);
    EXPECT_LT(GetTickCount64() - start, 100u) << "the wait ends once the pump has seen the removal";
    EXPECT_FALSE(Wirelane().device) << "the object goes, so a new initialisation clears the latches";
}

// A write the device does not take stays pending for the time-out, is then cancelled, and never
// reaches the device afterwards.
TEST_F(Faults, WriteThatStaysPendingTimesOutAndIsCancelled) {
    platform::ScopedFakeClock clock;
    Connect();
    ASSERT_EQ(wl::Set_Timeout(2), 0);
    device->InjectFault(sim::Fault::PendingWrite);
    uint8_t frame[64] = {};
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Usb().Write(frame, 64, kBuffered), -1);
    EXPECT_EQ(GetTickCount64() - start, 2000u);
    device->ClearFaults(); // the endpoint takes transfers again
    EXPECT_TRUE(Sent().empty());

    // The same through a command: the memory flag latches and the frame never goes out.
    device->InjectFault(sim::Fault::PendingWrite);
    uint8_t buffer[4];
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    EXPECT_EQ(Usb().frame.memoryFailed, 1);
    EXPECT_EQ(Usb().frame.lengthWord, 8);
    device->ClearFaults();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);
    EXPECT_EQ(std::memcmp(buffer, "TnxE", 4), 0);
}

// Replies that break their promise: the command waits for the missing bytes until the time-out
// and fails; one that reads only the first 64 bytes does not miss them. The next exchange is whole.
TEST_F(Faults, ShortReplies) {
    platform::ScopedFakeClock clock;
    Connect();
    ASSERT_EQ(wl::Set_Timeout(3), 0);
    struct Case {
        sim::Fault fault;
        const char* command;
        int result;
        ULONGLONG waited;
    } cases[] = {
        {sim::Fault::CutReply, "read", -1, 3000},     {sim::Fault::CutReply, "fill", -1, 3000},
        {sim::Fault::LengthOverrun, "read", -1, 3000}, {sim::Fault::LengthOverrun, "fill", 0, 0},
        {sim::Fault::LengthOverrun, "cpu", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.fault == sim::Fault::CutReply ? ", cut" : ", overrun"));
        device->InjectFault(c.fault);
        uint8_t buffer[4] = {};
        uint32_t status[6] = {};
        const std::string command = c.command;
        ULONGLONG start = GetTickCount64();
        int result = command == "read"   ? wl::Quenta_ReadMemory(4, buffer, 0x1000, 1)
                     : command == "fill" ? wl::ULE_FillMemory(4, 0x11, 0x400000, 1)
                                         : wl::CPU_StatusRead(status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(GetTickCount64() - start, c.waited);
        EXPECT_EQ(Usb().frame.lengthWord, 8);
        ASSERT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);
        EXPECT_EQ(std::memcmp(buffer, "TnxE", 4), 0);
    }
}

// The device leaves while the command waits for its reply: the read ends at once, the pump closes
// the device and the driver falls back to no device.
TEST_F(Faults, RemovalWhileAReadIsPending) {
    platform::ScopedFakeClock clock;
    Connect();
    ASSERT_EQ(wl::Set_Timeout(5), 0);
    device->InjectFault(sim::Fault::RemovalWhileRead);
    uint8_t buffer[4];
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 1), -1);
    EXPECT_LT(GetTickCount64() - start, 5000u);
    EXPECT_EQ(Usb().frame.memoryFailed, 1);
    Eventually([&] { return Usb().GetDeviceId() == 0; });
    EXPECT_EQ(Usb().GetDeviceId(), 0);
    EXPECT_EQ(Usb().PumpErrorFlag(), 1);
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), -1);
    EXPECT_EQ(wl::ULE_Select(0), 5);
}

// Replies read only in their first 64 bytes are taken whatever length they announce.
TEST_F(Faults, OverlongLengthMattersOnlyWhenTheRestIsRead) {
    Connect();
    device->InjectFault(sim::Fault::WrongLength);
    EXPECT_EQ(wl::ULE_FillMemory(4, 0x22, 0x400000, 1), 0);

    Bytes image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Bytes buffer(4092 + 16, 0);
    std::copy(image.begin(), image.end(), buffer.begin());
    device->InjectFault(sim::Fault::WrongLength);
    EXPECT_EQ(wl::FIRM_Download(10, buffer.data()), 0);
    EXPECT_EQ(GetBigEndian32(&buffer[4092 + 12]), 55u); // the image's byte sum

    Bytes trace(4096, 0);
    trace[0] = 0x11;
    trace[2] = 0x33;
    {
        auto g = device->Lock();
        device->Firmware().SetTrace(trace);
    }
    device->InjectFault(sim::Fault::WrongLength);
    std::vector<uint32_t> words(1024);
    EXPECT_EQ(wl::STRAND_TraceRead(0, words.data()), 0);
    EXPECT_EQ(words[0], 0x33001100u);
}

// A reply that comes after its command gave up is dropped before the next command is sent, never
// taken as that command's answer.
TEST_F(Faults, LateReplyIsNeverTakenForALaterCommand) {
    platform::ScopedFakeClock clock;
    Connect();
    ASSERT_EQ(wl::Set_Timeout(1), 0);
    const uint32_t addresses[3] = {0x2000, 0x3000, 0x4000};
    {
        auto g = device->Lock();
        for (uint32_t a : addresses) {
            const uint8_t mark[4] = {uint8_t(a >> 12), 0xA0, 0xB0, 0xC0};
            device->Firmware().Memory().Write(a, mark, 4);
        }
    }
    // The reply waits until the command has given up, however slowly the machine runs.
    device->InjectFault(sim::Fault::SlowReply, 1, std::chrono::hours(1));
    uint8_t buffer[4] = {};
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, addresses[0], 1), -1);
    device->SendDelayedReplies();
    Eventually([&] { return device->PendingReplies() != 0; });
    ASSERT_EQ(device->PendingReplies(), 1u); // the late reply has come
    for (uint32_t a : {addresses[1], addresses[2]}) {
        ASSERT_EQ(wl::Quenta_ReadMemory(4, buffer, a, 1), 0);
        EXPECT_EQ(buffer[0], uint8_t(a >> 12));
    }
    EXPECT_EQ(device->PendingReplies(), 0u);
}

} // namespace
