#include <cstring>

#include "driver/tests/WirelaneFixture.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

using DeviceTest = WirelaneTest;

TEST_F(DeviceTest, ScanListsSupportedInstancesInOrderUpToMax) {
    platform::usb::RemoveDevice(0);
    const int supported[] = {1, 3, 4, 6, 8};
    for (int n : supported)
        ASSERT_TRUE(platform::usb::AttachDevice(
            n, std::make_shared<sim::EmulatorDevice>(sim::kProductFirst, "TX" + std::to_string(n)),
            "5&1&0&" + std::to_string(n)));
    ASSERT_TRUE(platform::usb::AttachDevice(2, std::make_shared<sim::EmulatorDevice>(0x0999), "5&1&0&2"));
    TARNEX_USB usb;
    ResetNameList();
    auto& s = Wirelane();
    int ids[10] = {};
    size_t handles = platform::OpenHandleCount();
    EXPECT_EQ(usb.ScanBus(s.names, ids, 3, 64), 3);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 4);
    EXPECT_STREQ(s.names[1], "Tarnex USB Emulator: TX3");
    EXPECT_EQ(platform::OpenHandleCount(), handles); // scanned instances are closed again
    for (int n : supported)
        platform::usb::RemoveDevice(n);
    platform::usb::RemoveDevice(2);
}

TEST_F(DeviceTest, ConnectFindsTheFirstSupportedInstanceBeyondTheScanRange) {
    platform::usb::RemoveDevice(0);
    ASSERT_TRUE(platform::usb::AttachDevice(15, std::make_shared<sim::EmulatorDevice>(), "5&1&0&15"));
    TARNEX_USB usb;
    EXPECT_EQ(usb.Connect(-1), 16);
    size_t handles = platform::OpenHandleCount();
    EXPECT_EQ(usb.Connect(15), 16); // already connected: not opened again
    EXPECT_EQ(platform::OpenHandleCount(), handles);
    EXPECT_EQ(usb.Release(), 1);
    EXPECT_EQ(usb.GetDeviceId(), 0);
    platform::usb::RemoveDevice(15);
}

// An emulator whose descriptor names no string at all.
class NamelessEmulator : public sim::EmulatorDevice {
public:
    std::vector<uint8_t> DeviceDescriptor() override {
        auto d = EmulatorDevice::DeviceDescriptor();
        d[14] = d[15] = d[16] = 0;
        return d;
    }
};

// It is named by the first instance id among the service's Enum entries, and opened by it.
TEST_F(DeviceTest, DeviceWithoutStringsIsNamedByItsInstanceId) {
    ASSERT_TRUE(platform::usb::AttachDevice(1, std::make_shared<NamelessEmulator>(), "6&1A2B3C4D&0&1"));
    char** list = nullptr;
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    EXPECT_STREQ(list[0], "Tarnex USB Emulator: TX0001");
    EXPECT_STREQ(list[1], "6&1A2B3C4D&0&1");
    EXPECT_EQ(list[2], nullptr);
    ASSERT_EQ(wl::ULE_Select(1), 0);
    EXPECT_EQ(Usb().GetDeviceId(), 2);
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    EXPECT_EQ(wl::ULE_Terminate(), 0);
    platform::usb::RemoveDevice(1);
}

TEST_F(DeviceTest, FixedAnswers) {
    TARNEX_USB usb;
    uint8_t b = 0;
    EXPECT_EQ(usb.GetStatus(&b, 1), 0);
    EXPECT_EQ(usb.SendCommand(&b, 1, nullptr), -1);
    EXPECT_EQ(usb.SetTimeout(7), -1);
    EXPECT_EQ(usb.SetSkorraTimeout(3), 7);
    EXPECT_EQ(usb.GetDeviceId(), 0);
}

// A pump that acknowledges what the control block asks, or nothing at all.
DWORD ObedientPump(void* context) {
    auto* ctl = static_cast<_MONCTL*>(context);
    const HANDLE idle[2] = {ctl->handles[WIRECOM_THREAD_EXIT], ctl->handles[WIRECOM_THREAD_STOP_IO]};
    for (;;) {
        DWORD w = WaitForMultipleObjects(2, idle, FALSE, INFINITE);
        if (w == WAIT_OBJECT_0) break;
        SetEvent(ctl->handles[WIRECOM_STOP_ACKNOWLEDGE]);
    }
    SetEvent(ctl->handles[WIRECOM_EXIT_ACKNOWLEDGE]);
    return 0;
}

DWORD DeafPump(void* context) {
    auto* ctl = static_cast<_MONCTL*>(context);
    WaitForSingleObject(ctl->handles[WIRECOM_THREAD_EXIT], 10000);
    return 0;
}

TEST(PumpControl, StopIoThenStopThread) {
    platform::ScopedFakeClock clock;
    _MONCTL ctl = {};
    TARNEX_USB::StartThread(&ctl, ObedientPump, 0, &ctl);
    ASSERT_NE(ctl.handles[0], nullptr);
    ULONGLONG start = GetTickCount64();
    TARNEX_USB::StopIo(&ctl);
    TARNEX_USB::StopThread(&ctl);
    EXPECT_LT(GetTickCount64() - start, 100u);
    EXPECT_EQ(ctl.handles[WIRECOM_THREAD_EXIT], nullptr);
}

TEST(PumpControl, StopThreadGivesUpAfter2500Ms) {
    platform::ScopedFakeClock clock;
    _MONCTL ctl = {};
    TARNEX_USB::StartThread(&ctl, DeafPump, 0, &ctl);
    ULONGLONG start = GetTickCount64();
    TARNEX_USB::StopThread(&ctl);
    EXPECT_EQ(GetTickCount64() - start, 2500u);
    platform::JoinAllThreads();
}

} // namespace
