// The communications component over the USB driver stand-in: the simulated emulator as one data
// channel, and the generic devices of the simulator as the product variants.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "driver/comms/CommsInterface.h"
#include "driver/comms/UsbCommsDevice.h"
#include "driver/comms/tests/CommsTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "sim/GenericDevice.h"

using commstest::Bstr;
using commstest::Take;
using Completion = platform::usb::UsbDevice::Completion;

namespace {

std::atomic<uint32_t> g_lastError{0};
std::atomic<uint32_t> g_errorChannel{99};
std::atomic<bool> g_writeError{false};
void NoteError(uint32_t code, uint32_t channel) {
    if (code == kCommsWriteError) g_writeError = true;
    else g_lastError = code;
    g_errorChannel = channel;
}

std::string OpenUsb(const std::string& product, const std::string& busId) {
    return "[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|" + product + "] [S|BUSID|" + busId + "] ";
}

class UsbComms : public ::testing::Test {
protected:
    void SetUp() override {
        g_lastError = 0;
        g_errorChannel = 99;
        g_writeError = false;
        setenv("ZOR_USB", "none", 1);
        platform::usb::ResetDevices();
    }
    void TearDown() override {
        comms.Close();
        platform::usb::ResetDevices();
        unsetenv("ZOR_USB");
    }

    std::shared_ptr<sim::GenericDevice> Attach(int instance, uint16_t product, const std::string& serial,
                                               const std::string& instanceId = "") {
        auto d = std::make_shared<sim::GenericDevice>(product, serial);
        EXPECT_TRUE(platform::usb::AttachDevice(instance, d, instanceId.empty() ? serial : instanceId));
        return d;
    }

    // Opens by open string and gives the channel table.
    uint32_t OpenChannels(const std::string& openString, CommsChannelSummary** table = nullptr) {
        EXPECT_EQ(comms.Open(Bstr(openString)), S_OK);
        uint32_t count = 0;
        CommsChannelSummary* t = nullptr;
        if (comms.GetChannels(&count, &t, NoteError) != S_OK) return 0;
        if (table) *table = t;
        return count;
    }

    template <class I> I* Face(uint32_t number, const IID& id) {
        IUnknown* object = nullptr;
        if (comms.GetChannel(number, &object) != S_OK) return nullptr;
        void* face = nullptr;
        object->QueryInterface(id, &face);
        return static_cast<I*>(face);
    }

    std::string Status() {
        BSTR b = nullptr;
        comms.GetStatusText(&b);
        return Take(b);
    }

    CommsInterface comms;
};

TEST_F(UsbComms, EmulatorPipesAreOneDataChannelCarryingTheHandshake) {
    unsetenv("ZOR_USB");
    platform::usb::ResetDevices();
    CommsChannelSummary* table = nullptr;
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0301", "0"), &table), 1u);
    EXPECT_EQ(table[0].kind, 1u);
    EXPECT_EQ(table[0].inPacketSize, 64u);
    EXPECT_EQ(Status(), "USB device open \"Tarnex USB Emulator - TX0001\"");
    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[1]);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->Start(), S_OK);

    uint8_t frame[64] = {};
    frame[0] = 1;
    frame[2] = 64;
    const uint8_t block[] = {0xA5, 0xF0, 0x5A, 0x0F, 0, 0, 0, 32, 0x80, 0, 0, 0};
    std::memcpy(frame + 4, block, sizeof block);
    std::memcpy(frame + 16, "USB START BY Y29", 16);
    const uint8_t trailer[] = {0xF0, 0xA5, 0x0F, 0x5A};
    std::memcpy(frame + 32, trailer, 4);
    uint32_t n = 0;
    ASSERT_EQ(channel->Write(frame, 64, &n, 1000), S_OK);
    uint8_t reply[64] = {};
    ASSERT_EQ(channel->Read(reply, 64, &n, 1000), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 16)), "USB CONNECTION OK");

    // The interface cannot change while the channels are open.
    EXPECT_EQ(comms.SetSettings(Bstr("<INTERFACE|SERIAL>")), E_FAIL);
    EXPECT_EQ(comms.SetSettings(Bstr("<INTERFACE|USB>")), S_OK);
}

TEST_F(UsbComms, VariantACommandPortAndLoopBackChannel) {
    auto device = Attach(2, sim::kGenericVariantA, "AB12");
    CommsChannelSummary* table = nullptr;
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0"), &table), 2u);
    EXPECT_EQ(table[0].kind, 1u);
    EXPECT_EQ(table[1].kind, 2u);
    EXPECT_EQ(table[1].number, 1u);
    EXPECT_EQ(table[1].inTransferSize, 64u);
    EXPECT_EQ(Face<ICommsChannel>(1, kCommsChannelIds[0]), nullptr); // a command port is no channel

    auto* port = Face<ICommsCommandPort>(1, kCommsCommandPortIds[2]);
    ASSERT_NE(port, nullptr);
    uint8_t reply[64] = {};
    uint32_t length = 77;
    EXPECT_EQ(port->Transact("CMD", 3, reply, 10, &length), E_FAIL);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(port->Enable(), S_OK);
    ASSERT_EQ(port->Transact("CMD", 3, reply, 10, &length), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), length), "REPLY-OK");
    // A reply size of 10 reads a whole 64-byte packet into a buffer that holds it (exactly sized, so
    // that a copy past it stops the sanitizer): whatever of it the device answers is taken.
    for (size_t replyBytes : {3, 10, 11, 64}) {
        device->SetReply(std::vector<uint8_t>(replyBytes, 0x5A));
        std::vector<uint8_t> packet(64);
        EXPECT_EQ(port->Transact("CMD", 3, packet.data(), 10, &length), S_OK) << replyBytes;
        EXPECT_EQ(length, replyBytes);
    }
    // A reply size of the whole internal buffer is read (one byte more is refused below).
    device->SetReply(std::vector<uint8_t>(10, 0x5A));
    std::vector<uint8_t> whole(4096);
    EXPECT_EQ(port->Transact("CMD", 3, whole.data(), 4096, &length), S_OK);
    EXPECT_EQ(length, 10u);
    ASSERT_EQ(port->Transact("CMD", 3, nullptr, 10, &length), S_OK);
    EXPECT_EQ(length, 10u); // the size passed in
    EXPECT_EQ(port->Transact("CMD", 3, reply, 4097, &length), E_FAIL);
    EXPECT_EQ(port->Reset(), S_OK);
    EXPECT_EQ(port->ModemControl(kCommsGetModemStatus, 0), E_INVALIDARG);

    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[2]);
    ASSERT_NE(channel, nullptr);
    // Counted, but answered with 0; the interface keeps the one reference it gave.
    EXPECT_EQ(channel->AddRef(), 0u);
    EXPECT_EQ(channel->Release(), 0u);
    EXPECT_EQ(port->AddRef(), 0u);
    EXPECT_EQ(port->Release(), 0u);
    channel->Start();
    uint32_t n = 0;
    ASSERT_EQ(channel->Write("loop-back", 9, &n, 1000), S_OK);
    char got[9] = {};
    ASSERT_EQ(channel->Read(got, 9, &n, 1000), S_OK);
    EXPECT_EQ(std::string(got, 9), "loop-back");
    EXPECT_EQ(channel->Reset(), S_OK);
    // Reset starts a started channel again: the read pump still brings data in.
    ASSERT_EQ(channel->Write("again", 5, &n, 1000), S_OK);
    ASSERT_EQ(channel->Read(got, 5, &n, 1000), S_OK);
    EXPECT_EQ(std::string(got, 5), "again");
    // A write longer than the pump's staging block goes out in turns, whole and in order.
    std::vector<char> block(3000), back(3000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 7 + i / 251);
    ASSERT_EQ(channel->Write(block.data(), uint32_t(block.size()), &n, 1000), S_OK);
    ASSERT_EQ(channel->Read(back.data(), uint32_t(back.size()), &n, 1000), S_OK);
    EXPECT_EQ(n, back.size());
    EXPECT_TRUE(back == block);

    EXPECT_EQ(comms.Close(), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(comms.GetChannel(1, &object), E_FAIL);
}

// A device whose driver reports every IN transfer one byte longer than the read asked for.
class OverReportingDevice : public sim::GenericDevice {
public:
    using GenericDevice::GenericDevice;
    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override {
        long n = GenericDevice::TryRead(endpoint, data, size);
        return n < 0 || !overReport ? n : static_cast<long>(size) + 1;
    }
    std::atomic<bool> overReport{false};
};

// A reply the driver says is longer than the read is refused, never copied past the buffer: the
// command port's transaction fails, and the channel's read pump reports a read error.
TEST_F(UsbComms, AReadReportedLongerThanAskedIsRefused) {
    auto device = std::make_shared<OverReportingDevice>(sim::kGenericVariantA, "AB12");
    ASSERT_TRUE(platform::usb::AttachDevice(2, device, "AB12"));
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0")), 2u);
    auto* port = Face<ICommsCommandPort>(1, kCommsCommandPortIds[0]);
    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[0]);
    ASSERT_NE(port, nullptr);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(port->Enable(), S_OK);
    ASSERT_EQ(channel->Start(), S_OK);
    device->overReport = true;

    std::vector<uint8_t> packet(64); // exactly the rounded read: a copy past it stops the sanitizer
    uint32_t length = 77;
    EXPECT_EQ(port->Transact("CMD", 3, packet.data(), 10, &length), E_FAIL);
    EXPECT_EQ(length, 0u);

    // The write may itself end with the read error, when the loop-back comes before it does.
    uint32_t n = 0;
    channel->Write("ping", 4, &n, 1000);
    char got[4] = {};
    EXPECT_EQ(channel->Read(got, 4, &n, 1000), E_FAIL);
    EXPECT_EQ(n, 0u);
    // The pump may come to its report only after the read gave up, on a busy machine.
    for (int waited = 0; g_lastError.load() == 0 && waited < 10000; waited += 10)
        Sleep(10);
    EXPECT_EQ(g_lastError.load(), kCommsReadError);
    EXPECT_EQ(g_errorChannel.load(), 0u);
}

// Holds the write pump after each transfer, so that a stop request arrives while it is busy.
void SlowAfterWrite(uint32_t, uint32_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST_F(UsbComms, ResetWhileThePumpFinishesAWriteLeavesTheNextWriteGoingOut) {
    Attach(2, sim::kGenericVariantA, "AB12");
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0")), 2u);
    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[0]);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->SetWriteCallback(SlowAfterWrite), S_OK);
    channel->Start();
    uint32_t n = 0;
    char got[5] = {};
    for (const char* text : {"first", "again", "third"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(channel->Write(text, 5, &n, 1000), S_OK);
        ASSERT_EQ(channel->Read(got, 5, &n, 1000), S_OK);
        EXPECT_EQ(std::string(got, 5), text);
        // The pump is still in its write: the reset's stop must not be taken for done until the
        // pump has seen it, or the stop lingers and cancels the next write.
        EXPECT_EQ(channel->Reset(), S_OK);
    }
}

TEST_F(UsbComms, RemovalMidReadReachesTheErrorCallback) {
    Attach(2, sim::kGenericVariantA, "AB12");
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0")), 2u);
    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[0]);
    ASSERT_NE(channel, nullptr);
    channel->Start();
    std::thread unplug([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        platform::usb::RemoveDevice(2);
    });
    char buffer[4];
    uint32_t n = 0;
    DWORD start = GetTickCount();
    EXPECT_EQ(channel->Read(buffer, 4, &n, 5000), E_FAIL);
    unplug.join();
    EXPECT_LT(GetTickCount() - start, 4000u);
    // The reader's wait ends on the removal; the read pump tells of it on its own thread.
    for (int i = 0; i < 5000 && g_errorChannel == 99; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_lastError, kCommsReadError);
    EXPECT_EQ(g_errorChannel, 0u);
}

// A write the device cannot take ends the writer's wait at once and reaches the error callback.
TEST_F(UsbComms, RemovalEndsAWriteAtOnce) {
    Attach(2, sim::kGenericVariantA, "AB12");
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0")), 2u);
    auto* channel = Face<ICommsChannel>(0, kCommsChannelIds[0]);
    ASSERT_NE(channel, nullptr);
    channel->Start();
    platform::usb::RemoveDevice(2);
    uint32_t n = 0;
    DWORD start = GetTickCount();
    EXPECT_EQ(channel->Write("data", 4, &n, 5000), E_FAIL);
    EXPECT_LT(GetTickCount() - start, 4000u);
    EXPECT_EQ(n, 4u); // put into the ring, never sent
    // The read pump may have told of the removal first; the write pump tells of its own failure.
    for (int i = 0; i < 1000 && !g_writeError; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(g_writeError);
}

TEST_F(UsbComms, VariantBSettlesAndResetsItsPipesByRequest13) {
    auto device = Attach(3, sim::kGenericVariantB, "B-1");
    platform::ScopedFakeClock clock;
    DWORD start = GetTickCount();
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0311", "0")), 2u);
    // The settle byte came back non-zero: the device is given 150 ms.
    EXPECT_GE(GetTickCount() - start, 150u);
    auto requests = device->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].request, 0);
    EXPECT_EQ(requests[0].value, 1);

    auto* port = Face<ICommsCommandPort>(1, kCommsCommandPortIds[0]);
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->Reset(), S_OK); // whether or not enabled
    requests = device->Requests();
    ASSERT_GE(requests.size(), 3u);
    auto in = requests[requests.size() - 2], out = requests.back();
    EXPECT_EQ(in.request, 13);
    EXPECT_EQ(in.value, 3); // the IN pipe of the pair
    EXPECT_EQ(in.index, 1);
    EXPECT_EQ(out.value, 2);
    EXPECT_EQ(out.index, 0);

    // A vendor request that the driver completes at once counts as failed, as does one that never ends.
    for (Completion c : {Completion::AtOnce, Completion::Never}) {
        device->SetVendorCompletion(c);
        EXPECT_EQ(port->Reset(), E_FAIL);
    }
}

// The three products from variant C's own on are all variant C.
class UsbVariantC : public UsbComms, public ::testing::WithParamInterface<uint16_t> {};
INSTANTIATE_TEST_SUITE_P(Products, UsbVariantC, ::testing::Values(sim::kGenericVariantC, sim::kGenericVariantC + 2));

TEST_P(UsbVariantC, PreparesEachDirectionAndAsksTransferSizes) {
    auto device = Attach(4, GetParam(), "C-1");
    CommsChannelSummary* table = nullptr;
    char product[16];
    std::snprintf(product, sizeof product, "PID_%04X", GetParam());
    ASSERT_EQ(OpenChannels(OpenUsb(product, "0"), &table), 2u);
    EXPECT_EQ(table[1].inTransferSize, sim::kGenericTransferSize);
    EXPECT_EQ(table[1].outTransferSize, sim::kGenericTransferSize);
    EXPECT_EQ(table[1].inPacketSize, 64u);
    auto* port = Face<ICommsCommandPort>(1, kCommsCommandPortIds[1]);
    ASSERT_NE(port, nullptr);
    port->Enable();
    size_t before = device->Requests().size();
    uint8_t reply[64];
    uint32_t length = 0;
    ASSERT_EQ(port->Transact("Q", 1, reply, 64, &length), S_OK);
    auto requests = device->Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].request, 12);
    EXPECT_EQ(requests[before].value, 2); // OUT pipe first
    EXPECT_EQ(requests[before].index, 0);
    EXPECT_EQ(requests[before + 1].value, 3);
    EXPECT_EQ(requests[before + 1].index, 1);
    device->SetVendorCompletion(Completion::AtOnce);
    EXPECT_EQ(port->Transact("Q", 1, reply, 64, &length), E_FAIL);
}

TEST_F(UsbComms, TransactionsWaitAtMostASecond) {
    auto device = Attach(2, sim::kGenericVariantA, "AB12");
    ASSERT_EQ(OpenChannels(OpenUsb("PID_0310", "0")), 2u);
    auto* port = Face<ICommsCommandPort>(1, kCommsCommandPortIds[0]);
    ASSERT_NE(port, nullptr);
    port->Enable();
    platform::ScopedFakeClock clock;
    uint8_t reply[64];
    uint32_t length = 0;
    device->SetStallWrites(true);
    DWORD start = GetTickCount();
    EXPECT_EQ(port->Transact("CMD", 3, reply, 64, &length), E_FAIL);
    EXPECT_EQ(GetTickCount() - start, 1000u);
    device->SetStallWrites(false);

    // Another holder of the port lock keeps every command port waiting, at most a second.
    std::atomic<HANDLE> held{nullptr};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        HANDLE m = CreateMutexA(nullptr, TRUE, "MutexToProtectCommandPort");
        WaitForSingleObject(m, INFINITE); // it exists already: the initial ownership is not given
        held = m;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(held);
        CloseHandle(held);
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    start = GetTickCount();
    EXPECT_EQ(port->Transact("CMD", 3, reply, 64, &length), E_FAIL);
    EXPECT_EQ(GetTickCount() - start, 1000u);
    release = true;
    holder.join();
    EXPECT_EQ(port->Transact("CMD", 3, reply, 64, &length), S_OK);
}

TEST_F(UsbComms, SelectionBySerialByNumberAndNameAndByInstancePath) {
    Attach(3, 0x0400, "ABC123");
    Attach(5, 0x0400, "XYZ789", "6&1A2B3C4D&0&1");
    struct Case {
        const char* product;
        const char* busId;
        const char* status; // empty: the device does not open
    };
    const Case cases[] = {
        {"Anything", "XYZ789", "USB device open \"Generic Device - XYZ789\""},
        {"Generic Device", "3", "USB device open \"Generic Device - ABC123\""},
        {"Other Device", "3", ""},
        {"PID_0400", "9", "USB device open \"Generic Device - ABC123\""},
        {"PID_0401", "0", ""},
        {"Generic Device", "6&1A2B3C4D&0&1", "USB device open \"Generic Device - 6&1A2B3C4D&0&1\""},
        {"VID_1D5A&PID_0400", "6&1A2B3C4D&0&1", "USB device open \"VID_1D5A&PID_0400 - 6&1A2B3C4D&0&1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " / " + c.busId);
        comms.Close();
        ASSERT_EQ(comms.SetSettings(Bstr("<INTERFACE|NONE>")), S_OK); // a fresh device, no scan kept
        uint32_t count = OpenChannels(OpenUsb(c.product, c.busId));
        if (*c.status) {
            EXPECT_EQ(count, 2u);
            EXPECT_EQ(Status(), c.status);
        } else {
            EXPECT_EQ(count, 0u);
        }
    }
}

TEST_F(UsbComms, AnInstancePathTooLongForTheDevicePathDoesNotOpen) {
    Attach(5, 0x0400, "XYZ789", "6&1A2B3C4D&0&1");
    const std::string longId = "6&1A2B3C4D&0&" + std::string(1200, '1');
    EXPECT_EQ(OpenChannels(OpenUsb("Generic Device", longId)), 0u);
    comms.Close();
    ASSERT_EQ(comms.SetSettings(Bstr("<INTERFACE|USB>")), S_OK);
    ASSERT_EQ(comms.SetSettings(Bstr("<BUSID|" + longId.substr(0, 1000) + ">")), S_OK);
    uint32_t count = 0;
    CommsChannelSummary* table = nullptr;
    EXPECT_NE(comms.GetChannels(&count, &table, NoteError), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(UsbComms, MalformedConfigurationsFailOpenCleanly) {
    for (auto layout : {sim::GenericDevice::Layout::Truncated, sim::GenericDevice::Layout::SingleEndpoint}) {
        platform::usb::ResetDevices();
        auto device = Attach(2, 0x0400, "BAD1");
        device->SetLayout(layout);
        comms.SetSettings(Bstr("<INTERFACE|NONE>"));
        EXPECT_EQ(OpenChannels(OpenUsb("PID_0400", "0")), 0u);
        EXPECT_FALSE(comms.device->IsOpen());
        EXPECT_EQ(Status(), "USB device closed \"Generic Device - BAD1\"");
    }
    // With no instance at all, nothing is listed and nothing opens.
    platform::usb::ResetDevices();
    CUsbCommsDevice usb;
    std::vector<std::string> list = {"stale"};
    DWORD count = 9;
    EXPECT_FALSE(usb.EnumerateDevices(&list, &count));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(usb.Open(), INVALID_HANDLE_VALUE);
}

TEST_F(UsbComms, RepliesBeyondTheInternalBufferOrWithoutPacketsFail) {
    Attach(2, 0x0400, "P1");
    CUsbCommsDevice usb;
    usb.SetProperty(0, "PID_0400");
    ASSERT_NE(usb.Open(), INVALID_HANDLE_VALUE);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    OVERLAPPED ov = {};
    ov.hEvent = event;
    uint8_t reply[8192];
    struct Case {
        uint16_t packet;
        DWORD size;
    };
    // 4001 rounds to 5000 on 1000-byte packets; a pipe without a packet size cannot be read.
    for (Case c : {Case{1000, 4001}, Case{0, 10}}) {
        CommsPipeRecord record;
        record.inPipe = 1;
        record.inPacketSize = c.packet;
        DWORD length = c.size;
        EXPECT_FALSE(usb.Transact(&record, nullptr, 0, reply, &length, &ov)) << c.packet;
    }
    CloseHandle(event);
}

TEST_F(UsbComms, EnumerationListsNameAndSerial) {
    Attach(3, 0x0400, "ABC123");
    CUsbCommsDevice usb;
    std::vector<std::string> list;
    DWORD count = 0;
    ASSERT_TRUE(usb.EnumerateDevices(&list, &count));
    ASSERT_EQ(count, 1u);
    // One device, one instance of the driver: the instance name stands for the serial number.
    EXPECT_EQ(list[0], "Generic Device: ABC123");
    Attach(4, 0x0400, "12 34");
    ASSERT_TRUE(usb.EnumerateDevices(&list, &count));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], "Generic Device: SN - 12_34");
}

} // namespace
