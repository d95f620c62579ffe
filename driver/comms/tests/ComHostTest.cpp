// A host that loads Wirelane.dll and keeps COM's rules with the communications component: it
// releases every interface it queried (and one that releases the pointer GetChannel gave as well),
// then closes; and the command port's reply buffer as the component's contract sizes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "driver/comms/CommsApi.h"
#include "driver/comms/tests/CommsTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Module.h"
#include "sim/GenericDevice.h"

using commstest::Bstr;

namespace {

class ComHost : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZOR_USB", "none", 1);
        platform::usb::ResetDevices();
        device = std::make_shared<sim::GenericDevice>(sim::kGenericVariantA, "AB12");
        ASSERT_TRUE(platform::usb::AttachDevice(2, device, "AB12"));
        module = LoadLibraryA((platform::testing::BinDir() + "/Wirelane.dll").c_str());
        ASSERT_NE(module, nullptr);
        auto query = reinterpret_cast<HRESULT (*)(REFIID, void**)>(GetProcAddress(module, "QueryInterface"));
        ASSERT_NE(query, nullptr);
        void* object = nullptr;
        ASSERT_EQ(query(CLSID_CommsInterface, &object), S_OK);
        comms = static_cast<ICommsInterface*>(object);
        ASSERT_EQ(comms->Open(Bstr("[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|PID_0310] [S|BUSID|0] ")), S_OK);
        uint32_t count = 0;
        CommsChannelSummary* table = nullptr;
        ASSERT_EQ(comms->GetChannels(&count, &table, nullptr), S_OK);
        ASSERT_EQ(count, 2u); // a loop-back data channel and a command port
    }
    void TearDown() override {
        if (comms) comms->Close();
        if (module) FreeLibrary(module);
        platform::usb::ResetDevices();
        unsetenv("ZOR_USB");
    }

    // GetChannel, then QueryInterface for the face, as a host does.
    template <class I> I* Query(uint32_t number, const IID& id, IUnknown** object) {
        *object = nullptr;
        if (comms->GetChannel(number, object) != S_OK) return nullptr;
        void* face = nullptr;
        return (*object)->QueryInterface(id, &face) == S_OK ? static_cast<I*>(face) : nullptr;
    }

    std::shared_ptr<sim::GenericDevice> device;
    HMODULE module = nullptr;
    ICommsInterface* comms = nullptr;
};

// Each round queries, uses and releases both objects; the objects stay the owner's until Close, and a
// second round after Close and GetChannels works on the new ones.
TEST_F(ComHost, ReleasingWhatItQueriedLeavesTheObjectsToClose) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (bool releaseGetChannelToo : {false, true}) {
            SCOPED_TRACE(releaseGetChannelToo);
            IUnknown* channelObject = nullptr;
            auto* channel = Query<ICommsChannel>(0, kCommsChannelIds[0], &channelObject);
            ASSERT_NE(channel, nullptr);
            // Started once: a start while the read pump reads is a read error of the channel.
            if (!releaseGetChannelToo) {
                ASSERT_EQ(channel->Start(), S_OK);
            }
            uint32_t n = 0;
            char got[4] = {};
            ASSERT_EQ(channel->Write("ping", 4, &n, 1000), S_OK);
            ASSERT_EQ(channel->Read(got, 4, &n, 1000), S_OK);
            EXPECT_EQ(std::string(got, 4), "ping");
            EXPECT_EQ(channel->Release(), 0u);
            if (releaseGetChannelToo) channelObject->Release();

            IUnknown* portObject = nullptr;
            auto* port = Query<ICommsCommandPort>(1, kCommsCommandPortIds[0], &portObject);
            ASSERT_NE(port, nullptr);
            ASSERT_EQ(port->Enable(), S_OK);
            EXPECT_EQ(port->Release(), 0u);
            if (releaseGetChannelToo) portObject->Release();

            // Released by the host, still the owner's: both work on until Close.
            uint32_t held = 1;
            EXPECT_EQ(channel->GetReadCount(&held), S_OK);
            EXPECT_EQ(held, 0u);
            uint8_t reply[64] = {};
            uint32_t length = 0;
            EXPECT_EQ(port->Transact("CMD", 3, reply, 10, &length), S_OK);
        }
        ASSERT_EQ(comms->Close(), S_OK);
        uint32_t count = 0;
        CommsChannelSummary* table = nullptr;
        ASSERT_EQ(comms->GetChannels(&count, &table, nullptr), S_OK);
    }
}

// The reply buffer holds the reply size rounded up to whole IN packets (64 bytes here): a device that
// answers a 10-byte request with a full packet gives all of it; the buffers are sized exactly, so a
// copy past one stops the sanitizer.
TEST_F(ComHost, ACommandPortReplyFillsTheBufferTheContractSizes) {
    IUnknown* object = nullptr;
    auto* port = Query<ICommsCommandPort>(1, kCommsCommandPortIds[0], &object);
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->Enable(), S_OK);
    const struct {
        uint32_t replySize;
        size_t replyBytes;
    } cases[] = {{10, 3}, {10, 10}, {10, 64}, {64, 64}, {65, 100}, {128, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.replySize << " asked, " << c.replyBytes << " answered");
        std::vector<uint8_t> answer(c.replyBytes);
        for (size_t i = 0; i < answer.size(); ++i)
            answer[i] = uint8_t(i * 5 + 1);
        device->SetReply(answer);
        std::vector<uint8_t> buffer((c.replySize + 63) / 64 * 64);
        uint32_t length = 0;
        ASSERT_EQ(port->Transact("CMD", 3, buffer.data(), c.replySize, &length), S_OK);
        ASSERT_EQ(length, c.replyBytes);
        EXPECT_TRUE(std::equal(answer.begin(), answer.end(), buffer.begin()));
    }
}

} // namespace
