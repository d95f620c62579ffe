#include <cstring>
#include <string>

#include "driver/tests/WirelaneFixture.h"
#include "platform/win/Clock.h"
#include "platform/win/Registry.h"

// The utility library that comes with the host stand-in may reach for the component's target object
// (a linker can take its value readers in to satisfy a library's inline functions); this program
// holds no component, so there is none.
class CTarget;
CTarget* TheTarget() {
    return nullptr;
}

namespace {

using Management = WirelaneTest;

TEST_F(Management, InitialiseListsTheEmulatorAndSelectConnects) {
    char** list = reinterpret_cast<char**>(1);
    EXPECT_EQ(wl::ULE_Initialise("usb interface", &list), 11);
    EXPECT_EQ(list, nullptr);

    ASSERT_EQ(wl::ULE_Initialise(wl::ULE_Identify(), &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "Tarnex USB Emulator: TX0001");
    EXPECT_EQ(list[1], nullptr);

    EXPECT_EQ(wl::ULE_Select(1), 5); // beyond the listed devices
    EXPECT_EQ(wl::ULE_Select(0), 0);
    EXPECT_EQ(Usb().GetDeviceId(), 1);

    device->ClearLog();
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 64u);
    EXPECT_EQ(Header16(sent[0], 2), 64u);
    const uint8_t block[] = {0xA5, 0xF0, 0x5A, 0x0F, 0, 0, 0, 32, 0x80, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&sent[0][4], block, sizeof block), 0);
    EXPECT_EQ(std::memcmp(&sent[0][16], "USB START BY Y29", 16), 0);

    // A second initialise keeps the connection and lists the connected device.
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    EXPECT_STREQ(list[0], "Tarnex USB Emulator: TX0001");
    EXPECT_EQ(Usb().GetDeviceId(), 1);
}

TEST_F(Management, NoDeviceAnswers16AndSelectWithoutObjectAnswers5) {
    platform::usb::RemoveDevice(0);
    EXPECT_EQ(wl::ULE_Select(0), 5); // creates the object
    char** list = reinterpret_cast<char**>(1);
    EXPECT_EQ(wl::ULE_Initialise("USB interface", &list), 16);
    EXPECT_EQ(list, nullptr);
}

TEST_F(Management, HandshakeAnswers) {
    Connect();
    {
        auto g = device->Lock();
        device->Firmware().SetOvercurrent(true);
    }
    EXPECT_EQ(wl::ULE_ConnectCheck(), 21);
    {
        auto g = device->Lock();
        device->Firmware().SetOvercurrent(false);
    }
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    uint32_t version[10] = {};
    EXPECT_EQ(wl::Version_Check(version), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(version) + 12, "USB CONNECTION OK", 18), 0);
}

TEST_F(Management, SerialTextsOfAnotherInstance) {
    struct Case {
        const char* serial;
        const char* text;
    } cases[] = {{"12 34", "SN - 12_34"}, {"AB 12", "AB_12"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::usb::AttachDevice(
            3, std::make_shared<sim::EmulatorDevice>(sim::kProductFirst, c.serial), "5&1&0&3"));
        HANDLE h = CreateFileA("\\\\.\\QiroUsb3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        _USB_DEVICE_DESCRIPTOR d = {};
        ASSERT_TRUE(ReadDeviceDescriptor(h, &d));
        char text[64];
        GetUsbSerial(h, 3, text, sizeof text, &d);
        EXPECT_STREQ(text, c.text);
        d.iSerialNumber = 0;
        GetUsbSerial(h, 3, text, sizeof text, &d);
        EXPECT_STREQ(text, "3");
        CloseHandle(h);
        platform::usb::RemoveDevice(3);
    }
}

TEST_F(Management, TerminateSendsTheEndFrameUnlessConfigured) {
    Connect();
    EXPECT_EQ(wl::ULE_Terminate(), 0);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][15], 0x00);
    EXPECT_EQ(sent[0][13], 0x01);
    EXPECT_STREQ(reinterpret_cast<const char*>(&sent[0][16]), "USB END");
    EXPECT_EQ(Wirelane().device, nullptr);

    Connect();
    EXPECT_EQ(wl::ULE_SetDriverConfiguration("NoTerminate"), 0);
    EXPECT_EQ(wl::ULE_Terminate(), 0);
    EXPECT_TRUE(Sent().empty());
    // The configuration text switches every option off again.
    EXPECT_EQ(wl::ULE_SetDriverConfiguration(wl::ULE_GetConfiguration()), 0);
    EXPECT_FALSE(Wirelane().noTerminate);
}

TEST_F(Management, ConfigurationTexts) {
    struct Case {
        const char* text;
        bool timeout, overCurrent, terminate;
    } cases[] = {
        {"NoTimeoutCheck", true, false, false}, {"NoOverCurrent", true, true, false},
        {"NoTerminate", true, false, true},     {"NoOverCurrent NoTerminate", true, true, true},
        {"notimeoutcheck", true, true, true},   {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wl::ULE_SetDriverConfiguration(c.text), 0);
        auto& s = Wirelane();
        EXPECT_EQ(s.noTimeoutCheck, c.timeout) << c.text;
        EXPECT_EQ(s.noOverCurrent, c.overCurrent) << c.text;
        EXPECT_EQ(s.noTerminate, c.terminate) << c.text;
    }
}

// The error texts are checked through the built library (WirelaneDllTest.cpp).
TEST_F(Management, Identification) {
    const char* text = nullptr;
    EXPECT_EQ(wl::LibraryType(&text), 0);
    EXPECT_STREQ(text, "Driver");
    EXPECT_EQ(wl::LibraryName(&text), 0);
    EXPECT_STREQ(text, "Corvane Communications");
    uint16_t version = 0;
    EXPECT_EQ(wl::LibraryVersion(&version), 0);
    EXPECT_EQ(version, 1008);
    EXPECT_EQ(wl::ULE_Poll(), 0);
}

TEST_F(Management, EnumKeyFollowsTheDevices) {
    char name[80];
    ASSERT_TRUE(GetInstanceName(0, sizeof name, name));
    EXPECT_STREQ(name, "TX0001"); // a device with a serial number is known by it
    EXPECT_FALSE(GetInstanceName(1, sizeof name, name));
    EXPECT_STREQ(name, "Sorry, your device is missing");
    platform::usb::RemoveDevice(0);
    EXPECT_FALSE(GetInstanceName(0, sizeof name, name));
}

TEST_F(Management, ConnectDeviceByItsInstanceText) {
    ASSERT_TRUE(platform::usb::AttachDevice(
        2, std::make_shared<sim::EmulatorDevice>(sim::kProductSecond, "TX0302"), "TX0302"));
    // Port entries are taken as the second product: the first one cannot be opened this way.
    EXPECT_EQ(wl::ULE_ConnectDevice("USB interface", "TX0001"), 11);
    EXPECT_EQ(wl::ULE_ConnectDevice("USB interface", "TX9999"), 11);
    EXPECT_EQ(wl::ULE_ConnectDevice("usb interface", "TX0302"), 11);
    ASSERT_EQ(wl::ULE_ConnectDevice("USB interface", "TX0302"), 0);
    EXPECT_EQ(Usb().GetDeviceId(), 2);
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    uint8_t buffer[4];
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);
    EXPECT_EQ(wl::ULE_Terminate(), 0);
    platform::usb::RemoveDevice(2);
}

TEST_F(Management, SecondProductReenumeratesAfterItsProtocolRequest) {
    platform::usb::RemoveDevice(0);
    auto second = std::make_shared<sim::EmulatorDevice>(sim::kProductSecond, "TX0302");
    std::weak_ptr<sim::EmulatorDevice> weak = second;
    second->SetRemover([] { platform::usb::RemoveDevice(0); });
    second->SetReenumeration([weak] {
        platform::usb::RemoveDevice(0);
        if (auto d = weak.lock()) platform::usb::AttachDevice(0, d, "TX0302");
    });
    ASSERT_TRUE(platform::usb::AttachDevice(0, second, "TX0302"));
    char** list = nullptr;
    ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
    ASSERT_EQ(wl::ULE_Select(0), 0); // reopened by its device-interface path
    EXPECT_EQ(Usb().GetDeviceId(), 1);
    EXPECT_EQ(wl::ULE_ConnectCheck(), 0);
    uint8_t buffer[4];
    EXPECT_EQ(wl::Quenta_ReadMemory(4, buffer, 0x1000, 1), 0);
    // The reopened device is watched like any other: unplugged, the driver falls back to no device.
    platform::usb::RemoveDevice(0);
    EXPECT_TRUE(Eventually([&] { return Usb().GetDeviceId() == 0; }));
    EXPECT_EQ(wl::ULE_Terminate(), wl::ULE_ILLEGAL_INTERFACE) << "no end frame to a device that has gone";
    EXPECT_FALSE(Wirelane().device);
}

// The pump's endpoint never sends: a read of it stays pending until the one-second limit cancels it.
TEST_F(Management, ControlRequestThatNeverCompletesGivesUpAfterOneSecond) {
    platform::ScopedFakeClock clock;
    HANDLE h = CreateFileA("\\\\.\\QiroUsb0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint8_t buffer[64];
    DWORD n = 77;
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(DeviceIoControlWait(h, QIROUSB_READ_PIPE(2), nullptr, 0, buffer, sizeof buffer, &n));
    EXPECT_EQ(GetTickCount64() - start, 1000u);
    EXPECT_EQ(n, 77u);
    // Nothing was left behind: the descriptor request that follows is answered at once.
    uint8_t descriptor[18];
    EXPECT_TRUE(ReadDeviceDescriptor(h, descriptor));
    EXPECT_EQ(GetTickCount64() - start, 1000u);
    CloseHandle(h);
}

TEST(UsbSupport, InstanceIdsAndPaths) {
    EXPECT_TRUE(IsInstanceId("6&1A2B3C4D&0&1"));
    EXPECT_FALSE(IsInstanceId("A&B&C"));
    EXPECT_FALSE(IsInstanceId("12345"));
    char path[200];
    EXPECT_TRUE(MakeDevicePath("VID_0ABC&PID_12AB", "6&1A2B3C4D&0&1", path, sizeof path));
    EXPECT_STREQ(path, "\\\\?\\USB#Vid_0abc&Pid_12ab#6&1A2B3C4D&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    // A path one byte too long for the buffer is refused whole, not cut.
    const size_t exact = std::strlen(path) + 1;
    EXPECT_TRUE(MakeDevicePath("VID_0ABC&PID_12AB", "6&1A2B3C4D&0&1", path, exact));
    EXPECT_FALSE(MakeDevicePath("VID_0ABC&PID_12AB", "6&1A2B3C4D&0&1", path, exact - 1));
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
}

} // namespace
