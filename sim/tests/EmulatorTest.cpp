#include "sim/EmulatorDevice.h"
#include "sim/ByteOrder.h"
#include "sim/EmulatorRegisters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using sim::Bytes;
using sim::PutBe32;

// A command frame: header, block (magic, length, code, parameters, trailer).
Bytes Frame(uint16_t length, uint32_t code, const Bytes& params, size_t wire = 64) {
    Bytes f(wire, 0);
    f[0] = 1;
    f[2] = uint8_t(length);
    f[3] = uint8_t(length >> 8);
    PutBe32(&f[4], 0xA5F05A0F);
    PutBe32(&f[8], uint32_t(12 + params.size() + 4));
    PutBe32(&f[12], code);
    std::copy(params.begin(), params.end(), f.begin() + 16);
    PutBe32(&f[16 + params.size()], 0xF0A50F5A);
    return f;
}

Bytes ReadAll(sim::EmulatorDevice& d) {
    Bytes out(8192);
    long n = d.TryRead(0x81, out.data(), out.size());
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

TEST(Emulator, HeadAndContinuationFrameIsReassembled) {
    sim::EmulatorDevice device;
    // A register write of 40 bytes: block 64, frame length 72, sent as 64 + 64 with a continuation header.
    Bytes params = {0, 0x40, 0, 0, 0, 40, 0, 1};
    for (int i = 0; i < 40; ++i)
        params.push_back(uint8_t(i + 1));
    Bytes frame = Frame(72, 0x80080000, params, 128);
    ASSERT_EQ(device.Write(0x02, frame.data(), 64), long(64));
    EXPECT_EQ(device.PendingReplies(), 0u);
    Bytes continuation(frame.begin() + 60, frame.begin() + 124);
    const uint8_t header[4] = {2, 0, 64, 0}; // its own sequence number and length
    std::copy(header, header + 4, continuation.begin());
    ASSERT_EQ(device.Write(0x02, continuation.data(), continuation.size()), long(continuation.size()));
    EXPECT_EQ(device.Firmware().RejectedFrames(), 0u);
    Bytes reply = ReadAll(device);
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[14] | reply[15], 0);
    uint8_t back[40];
    auto g = device.Lock();
    device.Firmware().Registers().Read(0x400000, back, 40);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[39], 40);
}

// The register model told to refuse one reset request fails only the register write that asks for
// it: a write before it, the one after it and another reset are answered as usual.
TEST(Emulator, OnlyTheRefusedResetRequestFailsItsRegisterWrite) {
    sim::EmulatorDevice device;
    sim::EmulatorRegisters registers(device.Firmware());
    {
        auto g = device.Lock();
        sim::EmulatorRegisters::Settings settings;
        settings.refusedReset = 3;
        registers.Set(settings);
    }
    // The status of the reply to a register write of the reset request with this code.
    auto requestReset = [&device](uint8_t code) {
        const Bytes params = {0, 0x40, 0, 0x20, 0, 4, 0, 1, 0, code, 0, 0};
        const Bytes frame = Frame(32, 0x80080000, params);
        EXPECT_EQ(device.Write(0x02, frame.data(), frame.size()), long(frame.size()));
        const Bytes reply = ReadAll(device);
        return reply.size() < 16 ? -1 : reply[14] << 8 | reply[15];
    };
    EXPECT_EQ(requestReset(2), 0);
    EXPECT_NE(requestReset(3), 0);
    EXPECT_EQ(requestReset(2), 0);
    EXPECT_EQ(requestReset(4), 0);
    EXPECT_NE(requestReset(3), 0);
    auto g = device.Lock();
    EXPECT_EQ(registers.Observed().resetRequests, (std::vector<uint16_t>{2, 3, 2, 4, 3}));
}

// The target shows a voltage from the user's own supply, or from the emulator's once one is selected
// and the target powers up from it.
TEST(Emulator, TheTargetShowsAVoltageOnlyFromASupply) {
    sim::EmulatorDevice device;
    sim::EmulatorRegisters registers(device.Firmware());
    const struct {
        bool userPower, powersUp;
        uint8_t supply;
        bool powered;
    } cases[] = {{false, true, 0, false}, {false, true, 1, true}, {false, true, 2, true},
                 {false, false, 1, false}, {true, false, 0, true}};
    auto g = device.Lock();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.userPower << c.powersUp << int(c.supply));
        device.Firmware().Memory().Write(0xFFFF00, &c.supply, 1);
        sim::EmulatorRegisters::Settings settings;
        settings.userPower = c.userPower;
        settings.powersUp = c.powersUp;
        registers.Set(settings);
        uint8_t status[2] = {};
        device.Firmware().Registers().Read(0x400008, status, 2);
        EXPECT_EQ(c.powered, (status[1] & 0x01) != 0);
    }
}

TEST(Emulator, ReplyTransfersEndShortAndReadsTakeThemInPieces) {
    sim::EmulatorDevice device;
    Bytes frame = Frame(64, 0x80050000, {0, 0, 0x10, 0, 0, 100, 0, 1});
    ASSERT_EQ(device.Write(0x02, frame.data(), frame.size()), long(frame.size()));
    uint8_t head[64], rest[4096];
    ASSERT_EQ(device.TryRead(0x81, head, 64), 64);
    EXPECT_EQ(head[2] | head[3] << 8, 120); // 16 + 100 + trailer
    EXPECT_EQ(device.TryRead(0x81, rest, sizeof rest), 56);
    EXPECT_EQ(device.TryRead(0x81, rest, sizeof rest), -1);
    EXPECT_EQ(device.TryRead(0x83, rest, sizeof rest), -1); // the pump's endpoint never sends
}

TEST(Emulator, LinkPacketsGoToTheHandler) {
    sim::EmulatorDevice device;
    {
        auto g = device.Lock();
        device.Firmware().SetLinkHandler([](const Bytes& p) {
            Bytes r = p;
            r.push_back(0xEE);
            r[1] = uint8_t(r[1] + 1);
            return std::optional<Bytes>(r);
        });
    }
    Bytes frame(64, 0);
    frame[2] = 8;
    frame[5] = 2; // packet: length 2, bytes 0x33 0x44
    frame[6] = 0x33;
    frame[7] = 0x44;
    ASSERT_EQ(device.Write(0x02, frame.data(), 64), long(64));
    Bytes reply = ReadAll(device);
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[2], 9);
    EXPECT_EQ(reply[5], 3);
    EXPECT_EQ(reply[8], 0xEE);
}

TEST(Emulator, FaultsAndTheLog) {
    sim::EmulatorDevice device;
    std::atomic<int> removed{0};
    device.SetRemover([&] { ++removed; });
    std::atomic<int> ready{0};
    device.SetDataReady([&] { ++ready; });
    Bytes frame = Frame(64, 0x80040000, {});

    device.InjectFault(sim::Fault::NoReply);
    ASSERT_EQ(device.Write(0x02, frame.data(), 64), long(64));
    EXPECT_EQ(device.PendingReplies(), 0u);

    device.InjectFault(sim::Fault::WrongLength);
    ASSERT_EQ(device.Write(0x02, frame.data(), 64), long(64));
    Bytes reply = ReadAll(device);
    EXPECT_EQ(reply[2] | reply[3] << 8, 0xFFFF);

    // A slow reply waits for its time, or until the test lets it go.
    device.InjectFault(sim::Fault::SlowReply, 1, std::chrono::hours(1));
    ASSERT_EQ(device.Write(0x02, frame.data(), 64), long(64));
    EXPECT_EQ(device.PendingReplies(), 0u);
    device.SendDelayedReplies();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device.PendingReplies() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(device.PendingReplies(), 1u);
    ReadAll(device);

    device.InjectFault(sim::Fault::Removal);
    EXPECT_EQ(device.Write(0x02, frame.data(), 64), -1);
    EXPECT_EQ(removed, 1);

    // Frames in and replies out, in order.
    auto log = device.Log();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_TRUE(log[0].out);
    EXPECT_TRUE(log[1].out);
    EXPECT_FALSE(log[2].out);
    EXPECT_EQ(ready, 2);
}

Bytes WithHeader(Bytes frame, uint16_t sequence, uint16_t length) {
    frame[0] = uint8_t(sequence);
    frame[1] = uint8_t(sequence >> 8);
    frame[2] = uint8_t(length);
    frame[3] = uint8_t(length >> 8);
    return frame;
}

// A register write of `n` bytes as the host puts it on the wire (head and continuation when long).
std::vector<Bytes> RegisterWrite(size_t n) {
    Bytes params = {0, 0x40, 0, 0, uint8_t(n >> 8), uint8_t(n), 0, 1};
    for (size_t i = 0; i < n; ++i)
        params.push_back(uint8_t(i + 1));
    size_t block = n + 24, length = block + 4 > 64 ? block + 8 : block + 4;
    size_t wire = (length + 63) / 64 * 64;
    Bytes frame = Frame(uint16_t(length), 0x80080000, params, wire);
    if (length <= 64) return {frame};
    Bytes continuation(frame.begin() + 60, frame.begin() + long(wire) - 4);
    return {Bytes(frame.begin(), frame.begin() + 64), WithHeader(continuation, 2, uint16_t(wire - 64))};
}

// Frames that break a rule of the wire form or of their command block go unanswered; the same
// frames made right are answered.
TEST(Emulator, MalformedFramesAreDroppedUnanswered) {
    const Bytes read = {0, 0x40, 0, 0, 0, 4, 0, 1}; // register read: address, count 4, size 1
    auto poke = [](Bytes b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    auto longWrite = RegisterWrite(37);
    Bytes fill = Frame(8, 0x80230000, {0, 0x40, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0, 0, 7});
    Bytes link(64, 0);
    link[2] = 8;
    link[5] = 2; // a link packet of two bytes
    struct Case {
        const char* name;
        std::vector<Bytes> good, bad;
    } cases[] = {
        {"magic", {Frame(64, 0x80070000, read)}, {poke(Frame(64, 0x80070000, read), 7, 0x0E)}},
        {"block length", {Frame(64, 0x80070000, read)}, {poke(Frame(64, 0x80070000, read), 11, 25)}},
        {"trailer", {Frame(64, 0x80070000, read)}, {poke(Frame(64, 0x80070000, read), 27, 0x5B)}},
        {"command variant", {Frame(64, 0x80070000, read)}, {poke(Frame(64, 0x80070000, read), 15, 1)}},
        {"read count beyond the reply",
         {Frame(64, 0x80070000, read)},
         {Frame(64, 0x80070000, {0, 0x40, 0, 0, 0x10, 0x31, 0, 1})}},
        {"frame length", {Frame(64, 0x80070000, read)}, {WithHeader(Frame(64, 0x80070000, read), 1, 60)}},
        {"write count against the block", RegisterWrite(4), {poke(RegisterWrite(4)[0], 21, 5)}},
        {"long frame length", longWrite, {WithHeader(longWrite[0], 1, 65), longWrite[1]}},
        {"continuation size",
         longWrite,
         {longWrite[0], WithHeader(Bytes(68, 0), 2, 68)}},
        {"continuation header", longWrite, {longWrite[0], WithHeader(longWrite[1], 2, 60)}},
        {"fill length word", {fill}, {WithHeader(fill, 1, 34)}},
        {"link packet length", {link}, {WithHeader(link, 1, 9)}},
        {"short transfer", {Frame(64, 0x80070000, read)}, {Frame(64, 0x80070000, read, 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::EmulatorDevice device;
        for (const Bytes& t : c.good)
            ASSERT_EQ(device.Write(0x02, t.data(), t.size()), long(t.size()));
        EXPECT_EQ(device.PendingReplies(), 1u);
        ReadAll(device);
        for (const Bytes& t : c.bad)
            device.Write(0x02, t.data(), t.size());
        EXPECT_EQ(device.PendingReplies(), 0u);
        auto g = device.Lock();
        EXPECT_EQ(device.Firmware().RejectedFrames(), 1u);
    }
}

// The faults on the reply side shape what the host gets to read.
TEST(Emulator, ReplyFaults) {
    Bytes status = Frame(64, 0x80040000, {});
    sim::EmulatorDevice device;
    device.InjectFault(sim::Fault::CutReply);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    EXPECT_EQ(ReadAll(device).size(), 32u);
    EXPECT_EQ(device.PendingReplies(), 0u);

    device.InjectFault(sim::Fault::LengthOverrun);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    Bytes reply = ReadAll(device);
    EXPECT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[2] | reply[3] << 8, 128);
    EXPECT_EQ(device.PendingReplies(), 0u);

    // An over-long announcement keeps the transfers that follow the reply.
    Bytes trace = Frame(64, 0x80030000, {});
    device.InjectFault(sim::Fault::WrongLength);
    ASSERT_EQ(device.Write(0x02, trace.data(), 64), 64);
    EXPECT_EQ(device.PendingReplies(), 2u);
    reply = ReadAll(device);
    EXPECT_EQ(reply[2] | reply[3] << 8, 0xFFFF);
    EXPECT_EQ(ReadAll(device).size(), 4096u);

    // A fault may wait for frames to pass first.
    device.InjectFault(sim::Fault::NoReply, 1, std::chrono::milliseconds(0), 1);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    EXPECT_EQ(device.PendingReplies(), 2u);
}

TEST(Emulator, BusyEndpointAndRemovalWhileTheHostWaits) {
    sim::EmulatorDevice device;
    std::atomic<int> ready{0}, removed{0};
    device.SetDataReady([&] { ++ready; });
    device.SetRemover([&] { ++removed; });
    Bytes status = Frame(64, 0x80040000, {});

    device.InjectFault(sim::Fault::PendingWrite);
    EXPECT_EQ(device.Write(0x02, status.data(), 64), platform::usb::UsbDevice::kNotTaken);
    EXPECT_EQ(device.Write(0x02, status.data(), 64), platform::usb::UsbDevice::kNotTaken);
    EXPECT_TRUE(device.Log().empty());
    device.ClearFaults();
    EXPECT_EQ(ready, 1); // the host is told to offer its transfers again
    EXPECT_EQ(device.Write(0x02, status.data(), 64), 64);
    ReadAll(device);

    device.InjectFault(sim::Fault::RemovalWhileRead);
    ASSERT_EQ(device.Write(0x02, status.data(), 64), 64);
    EXPECT_EQ(device.PendingReplies(), 0u);
    EXPECT_EQ(removed, 0);
    uint8_t buffer[64];
    EXPECT_EQ(device.TryRead(0x81, buffer, 64), -1); // the host starts to wait
    for (int i = 0; i < 200 && removed == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(removed, 1);
}

} // namespace

namespace {

// The host lets go of a removed device from the removal itself, which runs on the device's own
// timer thread: the device then ends there.
TEST(Emulator, RemovalMayDropTheLastOwnerOnTheTimerThread) {
    auto owner = std::make_shared<sim::EmulatorDevice>();
    std::weak_ptr<sim::EmulatorDevice> watch = owner;
    sim::EmulatorDevice* device = owner.get();
    device->SetRemover([&owner] { owner.reset(); });
    Bytes status = Frame(64, 0x80040000, {});
    device->InjectFault(sim::Fault::RemovalWhileRead);
    ASSERT_EQ(device->Write(0x02, status.data(), 64), 64);
    uint8_t buffer[64];
    EXPECT_EQ(device->TryRead(0x81, buffer, 64), -1);
    for (int i = 0; i < 400 && !watch.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(watch.expired());
}

} // namespace
