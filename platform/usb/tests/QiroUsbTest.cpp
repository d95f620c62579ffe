#include "platform/usb/QiroUsb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/win/File.h"
#include "platform/win/Handle.h"
#include "platform/win/Registry.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

using platform::usb::UsbDevice;

// Two bulk endpoints (0x81 in, 0x01 out); what is written comes back as one transfer.
class LoopDevice : public UsbDevice {
public:
    std::vector<uint8_t> DeviceDescriptor() override {
        return {18, 1, 0, 2, 0, 0, 0, 64, 0x34, 0x12, 0x78, 0x56, 0, 1, 0, 0, 0, 1};
    }
    std::vector<uint8_t> ConfigurationDescriptor() override {
        return {9, 2, 34, 0, 1, 1, 0, 0x80, 50, // configuration
                9, 4, 0, 0, 2, 0xFF, 0, 0, 0,   // interface 0
                7, 5, 0x81, 2, 64, 0, 0,        // pipe 0: IN
                7, 5, 0x01, 2, 64, 0, 0,        // pipe 1: OUT
                2, 5};                          // an endpoint entry cut short
    }
    bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) override {
        if (index != 1 || language != 0x0409) return false;
        text = u"Lo\u0409p"; // one character beyond Latin-1: both bytes of a character count
        return true;
    }
    bool VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) override {
        while (stall)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (refuse) return false;
        answer = {uint8_t(setup[2] + 1)};
        return true;
    }
    Completion VendorCompletion(const uint8_t*) override {
        LeaveIfAsked();
        return completion;
    }
    long Write(uint8_t endpoint, const uint8_t* data, size_t size) override {
        const Counted offer{offers};
        if (endpoint != 0x01) return -1;
        LeaveIfAsked();
        if (busy) return kNotTaken;
        if (refuse) return -1;
        {
            std::lock_guard g(lock);
            queue.emplace_back(data, data + size);
        }
        if (!hold) NotifyDataReady();
        return long(size);
    }
    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override {
        const Counted offer{offers};
        std::lock_guard g(lock);
        if (endpoint != 0x81 || queue.empty() || hold) return -1;
        auto& front = queue.front();
        size_t n = std::min(size, front.size());
        if (n) std::memcpy(data, front.data(), n);
        front.erase(front.begin(), front.begin() + long(n));
        if (front.empty()) queue.pop_front();
        return long(n);
    }
    // IN data the device sends of itself, as one transfer.
    void Send(const uint8_t* data, size_t size) {
        {
            std::lock_guard g(lock);
            queue.emplace_back(data, data + size);
        }
        NotifyDataReady();
    }
    void Release() {
        hold = false;
        NotifyDataReady();
    }
    void TakeWritesAgain() {
        busy = false;
        NotifyDataReady();
    }
    // A ready notice with nothing new: held transfers are offered again and stay held.
    void NoticeOnly() { NotifyDataReady(); }
    size_t Queued() {
        std::lock_guard g(lock);
        return queue.size();
    }
    // Unplugged while it looks at the next request, as a device can go at any moment.
    void LeaveIfAsked() {
        if (leaveAt >= 0) platform::usb::RemoveDevice(leaveAt.exchange(-1));
    }

    std::mutex lock;
    std::deque<std::vector<uint8_t>> queue;
    std::atomic<bool> hold{false};
    std::atomic<bool> busy{false}; // the OUT endpoint takes nothing
    std::atomic<Completion> completion{Completion::Pending};
    std::atomic<bool> stall{false}; // vendor requests wait until it is cleared
    std::atomic<int> leaveAt{-1};   // the instance to unplug at the next request, -1 none
    std::atomic<bool> refuse{false}; // the OUT endpoint refuses transfers, vendor requests stall
    std::atomic<int> offers{0};      // transfers offered to the device, taken or not

private:
    // An offer counts once the device has answered it: a test that sees the count and then changes
    // what the device does (takes writes again, sends data) changes the next offer, never the one it
    // counted, which may still be deciding on another thread.
    struct Counted {
        std::atomic<int>& count;
        ~Counted() { ++count; }
    };
};

// An overlapped request is answered pending and ends when the device has done it.
DWORD Finish(HANDLE handle, BOOL result, OVERLAPPED* ov) {
    DWORD n = 0;
    if (result) return DWORD(ov->InternalHigh);
    DWORD error = GetLastError();
    EXPECT_EQ(error, DWORD(ERROR_IO_PENDING));
    if (error != ERROR_IO_PENDING) return 0; // failed at once: nothing will end it
    EXPECT_TRUE(GetOverlappedResult(handle, ov, &n, TRUE));
    return n;
}

// A value of the driver service's Enum key; false when the key or the value is missing.
bool EnumValue(const char* name, std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::usb::kEnumKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char value[256] = {};
    DWORD size = sizeof value;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    text = value;
    if (found) {
        EXPECT_EQ(size, text.size() + 1) << "stored without its one closing null";
    }
    return found;
}

class QiroUsb : public ::testing::Test {
protected:
    void SetUp() override {
        handles = platform::OpenHandleCount();
        setenv("ZOR_USB", "none", 1); // only this test's device
        platform::usb::ResetDevices();
        device = std::make_shared<LoopDevice>();
        ASSERT_TRUE(platform::usb::AttachDevice(5, device, "7&ABC&0&5"));
        handle = CreateFileA("\\\\.\\qirousb5", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ov.hEvent = event;
    }
    void TearDown() override {
        CloseHandle(handle);
        CloseHandle(event);
        EXPECT_EQ(platform::OpenHandleCount(), handles) << "a handle leaked";
        platform::usb::ResetDevices();
        unsetenv("ZOR_USB");
    }

    size_t handles = 0;
    std::shared_ptr<LoopDevice> device;
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    OVERLAPPED ov = {};
};

TEST_F(QiroUsb, ControlRequests) {
    uint8_t d[18] = {};
    DWORD n = 0;
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, d, 18, &n, nullptr));
    EXPECT_EQ(n, 18u);
    EXPECT_EQ(d[8], 0x34);
    // Overlapped, the count goes to the OVERLAPPED; the caller need not ask for it.
    ASSERT_TRUE(
        DeviceIoControl(handle, IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, d, 18, nullptr, &ov));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ov.InternalHigh, 18u);
    // An answer longer than the caller's buffer is cut to it.
    uint8_t head[10] = {};
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, head, 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(head[9], 0x12);
    uint8_t pipes[2] = {};
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_PIPE_ASSIGNMENT, nullptr, 0, pipes, 2, &n, nullptr));
    EXPECT_EQ(pipes[1], 1);
    // An assignment takes two pipe numbers: one alone, or none, only asks for the assignment.
    uint8_t one = 1;
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_PIPE_ASSIGNMENT, &one, 1, pipes, 2, &n, nullptr));
    EXPECT_EQ(pipes[0], 0);
    EXPECT_EQ(pipes[1], 1);
    pipes[1] = 9;
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_PIPE_ASSIGNMENT, nullptr, 2, pipes, 2, &n, nullptr));
    EXPECT_EQ(pipes[1], 1);
    // Setting the assignment answers nothing.
    uint8_t set[2] = {0, 1}, got[2] = {9, 9};
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_PIPE_ASSIGNMENT, set, 2, got, 2, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(got[0], 9);
    uint8_t setup[8] = {0x40, 0, 7, 0, 0, 0, 1, 0}, answer = 0;
    ASSERT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, nullptr));
    EXPECT_EQ(answer, 8);
    uint32_t request[2] = {1, 0x409}, missing[2] = {2, 0x409}, otherLanguage[2] = {1, 0x407};
    uint8_t text[16] = {};
    ASSERT_TRUE(
        DeviceIoControl(handle, IOCTL_QIROUSB_GET_STRING_DESCRIPTOR, request, 8, text, 16, &n, nullptr));
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(text[2], 'o');
    EXPECT_EQ(text[4], 0x09); // UTF-16, low byte first
    EXPECT_EQ(text[5], 0x04);

    struct Refusal {
        const char* what;
        DWORD code;
        void* in;
        DWORD inSize;
        DWORD error;
    } refusals[] = {
        // A setup packet is 8 bytes.
        {"short setup packet", IOCTL_QIROUSB_VENDOR_REQUEST, setup, 7, ERROR_GEN_FAILURE},
        {"no setup packet", IOCTL_QIROUSB_VENDOR_REQUEST, nullptr, 8, ERROR_GEN_FAILURE},
        // Index and language are two 32-bit words.
        {"short string request", IOCTL_QIROUSB_GET_STRING_DESCRIPTOR, request, 7, ERROR_INVALID_PARAMETER},
        {"no string request", IOCTL_QIROUSB_GET_STRING_DESCRIPTOR, nullptr, 8, ERROR_INVALID_PARAMETER},
        {"string the device lacks", IOCTL_QIROUSB_GET_STRING_DESCRIPTOR, missing, 8, ERROR_GEN_FAILURE},
        {"language the device lacks", IOCTL_QIROUSB_GET_STRING_DESCRIPTOR, otherLanguage, 8,
         ERROR_GEN_FAILURE},
        // Pipe transfers have codes for 30 pipes each, a multiple of 4 apart; others are unknown.
        {"unknown code", 0x80002FFC, nullptr, 0, ERROR_INVALID_FUNCTION},
        {"write pipe 30", IOCTL_QIROUSB_WRITE_PIPE(30), nullptr, 0, ERROR_INVALID_FUNCTION},
        // The last codes are pipe requests; this device has no such pipe.
        {"read pipe 29", IOCTL_QIROUSB_READ_PIPE(29), nullptr, 0, ERROR_INVALID_PARAMETER},
        {"write pipe 29", IOCTL_QIROUSB_WRITE_PIPE(29), nullptr, 0, ERROR_INVALID_PARAMETER},
        {"between read codes", IOCTL_QIROUSB_READ_PIPE(0) + 2, nullptr, 0, ERROR_INVALID_FUNCTION},
        {"between write codes", IOCTL_QIROUSB_WRITE_PIPE(1) + 1, nullptr, 0, ERROR_INVALID_FUNCTION},
    };
    for (const Refusal& r : refusals) {
        SetLastError(0);
        EXPECT_FALSE(DeviceIoControl(handle, r.code, r.in, r.inSize, text, 16, &n, &ov)) << r.what;
        EXPECT_EQ(GetLastError(), r.error) << r.what;
    }

    // Instances run from 0 to 31; one holds one device at a time.
    EXPECT_EQ(platform::usb::DeviceAt(platform::usb::kMaxInstances), nullptr);
    EXPECT_EQ(platform::usb::DeviceAt(-1), nullptr);
    EXPECT_EQ(platform::usb::DeviceAt(5), device);
    EXPECT_FALSE(platform::usb::AttachDevice(platform::usb::kMaxInstances, device, "8&ABC&0&5"));
    EXPECT_FALSE(platform::usb::AttachDevice(-1, device, "8&ABC&0&5"));
    EXPECT_FALSE(platform::usb::AttachDevice(5, std::make_shared<LoopDevice>(), "8&ABC&0&5"));
    EXPECT_FALSE(platform::usb::AttachDevice(6, nullptr, "8&ABC&0&5"));
    EXPECT_EQ(platform::usb::DeviceAt(6), nullptr);
    platform::usb::RemoveDevice(platform::usb::kMaxInstances); // no such instance: nothing happens
    platform::usb::RemoveDevice(-1);
    ASSERT_TRUE(platform::usb::AttachDevice(platform::usb::kMaxInstances - 1, device, "8&ABC&0&5"));
    HANDLE last = CreateFileA("\\\\.\\QiroUsb31", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(last, INVALID_HANDLE_VALUE);
    CloseHandle(last);
    // A name without a number is none of them, not instance 0.
    ASSERT_TRUE(platform::usb::AttachDevice(0, std::make_shared<LoopDevice>(), "8&ABC&0&0"));
    // 4294967301 is 5 beyond 2 to the 32nd: it must not come round to instance 5. The letter O,
    // 31 beyond the digit 0, is no number either.
    // An interface name needs its three parts and an attached device's ids.
    for (const char* name :
         {"\\\\.\\QiroUsb6", "\\\\.\\QiroUsX5", "\\\\.\\QiroUsb32", "\\\\.\\QiroUsb", "\\\\.\\QiroUsb5x",
          "\\\\.\\QiroUsb4294967301", "\\\\.\\QiroUsbO", "\\\\?\\USB#Vid_1234&Pid_5678",
          "\\\\?\\USB#Vid_1234&Pid_5678#7&ABC&0&5", "\\\\?\\USB#Vid_1234&Pid_5678#7&ABC&0&6#{0}",
          "\\\\?\\USB#Vid_1234&Pid_5679#7&ABC&0&5#{0}"}) {
        EXPECT_EQ(CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << name;
    }
}

TEST_F(QiroUsb, ReadsCompleteWhenTheDeviceSends) {
    uint8_t buffer[64] = {};
    EXPECT_FALSE(ReadFile(handle, buffer, 64, nullptr, &ov));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

    // A transfer of 10 bytes ends the 64-byte read short.
    uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    OVERLAPPED wov = {};
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 10, nullptr, &wov), &wov), 10u);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    DWORD n = 0;
    ASSERT_TRUE(GetOverlappedResult(handle, &ov, &n, FALSE));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(buffer[9], 10);

    // The pipe-read control code reads the same pipe; a short request leaves the rest.
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 10, nullptr, &wov), &wov), 10u);
    // Even with the data there, a pipe-read request is answered pending first.
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_READ_PIPE(0), nullptr, 0, buffer, 4, &n, &ov));
    EXPECT_EQ(Finish(handle, FALSE, &ov), 4u);
    EXPECT_EQ(Finish(handle, ReadFile(handle, buffer, 64, &n, &ov), &ov), 6u);
    EXPECT_EQ(buffer[0], 5);

    // A transfer of no bytes ends a read at once, with a count of 0.
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 0, nullptr, &wov), &wov), 0u);
    n = 99;
    EXPECT_TRUE(ReadFile(handle, buffer, 64, &n, &ov));
    EXPECT_EQ(n, 0u);
    // ... and a read that waits for it.
    EXPECT_FALSE(ReadFile(handle, buffer, 64, nullptr, &ov));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 0, nullptr, &wov), &wov), 0u);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    n = 99;
    EXPECT_TRUE(GetOverlappedResult(handle, &ov, &n, FALSE));
    EXPECT_EQ(n, 0u);

    // A read that finds its data there completes at once: it answers TRUE with the count.
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 10, nullptr, &wov), &wov), 10u);
    n = 0;
    ResetEvent(event);
    SetLastError(ERROR_IO_PENDING);
    EXPECT_TRUE(ReadFile(handle, buffer, 64, &n, &ov));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
}

TEST_F(QiroUsb, CancelEndsOnlyTheCallersRequests) {
    uint8_t mine[8], theirs[8];
    OVERLAPPED other = {};
    HANDLE otherEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    other.hEvent = otherEvent;
    std::thread([&] { EXPECT_FALSE(ReadFile(handle, theirs, 8, nullptr, &other)); }).join();
    EXPECT_FALSE(ReadFile(handle, mine, 8, nullptr, &ov));
    ASSERT_TRUE(CancelIo(handle));
    DWORD n = 0;
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_OPERATION_ABORTED));
    EXPECT_FALSE(GetOverlappedResult(handle, &other, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));

    // The other thread's read is served next.
    uint8_t data[3] = {7, 8, 9};
    OVERLAPPED wov = {};
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 3, nullptr, &wov), &wov), 3u);
    ASSERT_TRUE(GetOverlappedResult(handle, &other, &n, TRUE));
    EXPECT_EQ(n, 3u);
    CloseHandle(otherEvent);
}

TEST_F(QiroUsb, RemovalFailsPendingAndLaterRequestsAndLeavesTheEnumKey) {
    HKEY key = nullptr;
    DWORD count = 0, size = sizeof count;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::usb::kEnumKey, 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegQueryValueExA(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 1u);
    std::string path;
    EXPECT_TRUE(EnumValue("0", path));
    EXPECT_EQ(path, "USB\\VID_1234&PID_5678\\7&ABC&0&5");

    uint8_t buffer[8];
    EXPECT_FALSE(ReadFile(handle, buffer, 8, nullptr, &ov));
    platform::usb::RemoveDevice(5);
    DWORD n = 0;
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    // The removal has ended the read for good: a cancel afterwards does not end it a second time.
    ASSERT_TRUE(CancelIo(handle));
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_FALSE(WriteFile(handle, buffer, 8, nullptr, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    // What the device still held is not read from it.
    device->Write(0x01, buffer, 8);
    EXPECT_FALSE(ReadFile(handle, buffer, 8, nullptr, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    // Every control request, too, finds the device gone.
    uint8_t descriptor[18];
    SetLastError(0);
    EXPECT_FALSE(
        DeviceIoControl(handle, IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, descriptor, 18, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));

    size = sizeof count;
    ASSERT_EQ(RegQueryValueExA(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(EnumValue("0", path)) << path;
    RegCloseKey(key);
}

// A vendor request the device keeps pending ends with the removal's error once the device is
// unplugged.
TEST_F(QiroUsb, AVendorRequestPendingAsTheDeviceIsUnpluggedFails) {
    uint8_t setup[8] = {0x40, 11, 4, 0, 0, 0, 1, 0}, answer = 0;
    DWORD n = 0;
    device->completion = UsbDevice::Completion::Never;
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    platform::usb::RemoveDevice(5);
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(answer, 0);
}

// A request that is on its way as the device leaves ends with the removal's error: it never stays
// pending on a device that has gone, whatever the device would have done with it.
TEST_F(QiroUsb, ARequestOnItsWayAsTheDeviceLeavesFails) {
    uint8_t setup[8] = {0x40, 11, 4, 0, 0, 0, 1, 0}, answer = 0, data[2] = {1, 2};
    const char* roads[] = {"vendor request left pending", "write not taken", "write refused"};
    for (const char* road : roads) {
        SCOPED_TRACE(road);
        device->completion = UsbDevice::Completion::Never;
        device->refuse = road == roads[2];
        device->busy = !device->refuse;
        device->leaveAt = 5;
        DWORD n = 0;
        BOOL started = road == roads[0]
                           ? DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov)
                           : WriteFile(handle, data, 2, nullptr, &ov);
        EXPECT_FALSE(started);
        if (!started && GetLastError() == ERROR_IO_PENDING) {
            ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0) << "still pending on a removed device";
            EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, FALSE));
        }
        EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
        CancelIo(handle);
        ASSERT_TRUE(platform::usb::AttachDevice(5, device, "7&ABC&0&5"));
        CloseHandle(handle);
        handle = CreateFileA("\\\\.\\qirousb5", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
}

// A write the device does not take stays pending; writes behind it wait their turn, and a
// cancelled or failed one never reaches the device.
TEST_F(QiroUsb, WritesTheDeviceDoesNotTakeStayPending) {
    device->hold = true; // keep what is written in the device's queue
    device->busy = true;
    uint8_t first[2] = {1, 1}, second[3] = {2, 2, 2};
    OVERLAPPED wov1 = {}, wov2 = {};
    HANDLE e1 = CreateEventA(nullptr, FALSE, FALSE, nullptr), e2 = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    wov1.hEvent = e1;
    wov2.hEvent = e2;
    EXPECT_FALSE(WriteFile(handle, first, 2, nullptr, &wov1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(e1, 0), WAIT_TIMEOUT);
    int offered = device->offers;
    device->NoticeOnly(); // offered again while the device is still busy
    EXPECT_EQ(device->offers, offered + 1);
    EXPECT_EQ(WaitForSingleObject(e1, 0), WAIT_TIMEOUT);
    // The device would take writes again but has not said so: the next write still waits its turn.
    device->busy = false;
    EXPECT_FALSE(WriteFile(handle, second, 3, nullptr, &wov2));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(device->Queued(), 0u);

    device->TakeWritesAgain();
    DWORD n = 0;
    ASSERT_EQ(WaitForSingleObject(e1, 5000), WAIT_OBJECT_0) << "the held write was not offered again";
    ASSERT_TRUE(GetOverlappedResult(handle, &wov1, &n, TRUE));
    EXPECT_EQ(n, 2u);
    ASSERT_TRUE(GetOverlappedResult(handle, &wov2, &n, TRUE));
    EXPECT_EQ(n, 3u);
    ASSERT_EQ(device->Queued(), 2u);
    EXPECT_EQ(device->queue[0].size(), 2u);

    // A held write of no bytes is a transfer too: it succeeds with a count of 0 once taken.
    device->busy = true;
    EXPECT_FALSE(WriteFile(handle, first, 0, nullptr, &wov1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    device->TakeWritesAgain();
    n = 99;
    ASSERT_TRUE(GetOverlappedResult(handle, &wov1, &n, TRUE));
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(device->Queued(), 3u);

    struct Case {
        const char* ending;
        DWORD error;
    } cases[] = {{"cancel", ERROR_OPERATION_ABORTED},
                 {"refusal", ERROR_GEN_FAILURE},
                 {"removal", ERROR_DEVICE_NOT_CONNECTED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        device->busy = true;
        EXPECT_FALSE(WriteFile(handle, first, 2, nullptr, &wov1));
        if (c.error == ERROR_OPERATION_ABORTED) {
            ASSERT_TRUE(CancelIo(handle));
        } else if (c.error == ERROR_GEN_FAILURE) {
            device->refuse = true; // offered again, the write is refused
            device->TakeWritesAgain();
        } else {
            platform::usb::RemoveDevice(5);
        }
        ASSERT_EQ(WaitForSingleObject(e1, 5000), WAIT_OBJECT_0) << "the write never ended";
        EXPECT_FALSE(GetOverlappedResult(handle, &wov1, &n, TRUE));
        EXPECT_EQ(GetLastError(), c.error);
        device->TakeWritesAgain();
        EXPECT_EQ(device->Queued(), 3u);
    }
    CloseHandle(e1);
    CloseHandle(e2);
}

// Reads on one pipe end in the order they were issued: a later read never takes the data an
// earlier one waits for.
TEST_F(QiroUsb, ReadsOnAPipeEndInTheirOrder) {
    device->hold = true;
    uint8_t data[3] = {1, 2, 3}, first[8] = {}, second[8] = {};
    OVERLAPPED wov = {}, later = {};
    EXPECT_EQ(Finish(handle, WriteFile(handle, data, 3, nullptr, &wov), &wov), 3u);
    EXPECT_FALSE(ReadFile(handle, first, 8, nullptr, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    device->hold = false; // the data is there, but the device has not said so yet
    EXPECT_FALSE(ReadFile(handle, second, 8, nullptr, &later));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    device->Release();
    DWORD n = 0;
    ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0) << "a later read took the data";
    ASSERT_TRUE(GetOverlappedResult(handle, &ov, &n, FALSE));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(first[2], 3);
    EXPECT_FALSE(GetOverlappedResult(handle, &later, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));
    ASSERT_TRUE(CancelIo(handle));
}

// Closing a handle ends what it still has pending, as a cancel does.
TEST_F(QiroUsb, ClosingAHandleAbortsItsPendingRequests) {
    uint8_t buffer[8];
    EXPECT_FALSE(ReadFile(handle, buffer, 8, nullptr, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    ASSERT_TRUE(CloseHandle(handle));
    handle = INVALID_HANDLE_VALUE;
    ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0) << "the read outlived its handle";
    EXPECT_EQ(ov.Internal, platform::OverlappedError(ERROR_OPERATION_ABORTED));
}

// On a handle opened without FILE_FLAG_OVERLAPPED, a read waits for the device's data and a write
// until the device takes it: the device is asked once, and again at each of its ready notices. A
// removal or refusal ends the wait with its error.
TEST_F(QiroUsb, SynchronousTransfersWaitForTheDevice) {
    struct Case {
        const char* what;
        bool write;
        DWORD size;  // bytes of the transfer
        DWORD error; // 0: the device answers
    } cases[] = {
        {"read answered", false, 4, 0},
        {"read answered by an empty transfer", false, 0, 0},
        {"read, device removed", false, 4, ERROR_DEVICE_NOT_CONNECTED},
        {"write taken", true, 4, 0},
        {"write, device removed", true, 4, ERROR_DEVICE_NOT_CONNECTED},
        {"write refused", true, 4, ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseHandle(handle);
        handle = CreateFileA("\\\\.\\QiroUsb5", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        device->busy = c.write;
        int offered = device->offers;
        std::atomic<bool> ended{false};
        BOOL ok = FALSE;
        DWORD n = 99, error = 0;
        uint8_t data[4] = {4, 3, 2, 1}, back[8] = {};
        std::thread waiter([&] {
            ok = c.write ? WriteFile(handle, data, c.size, &n, nullptr)
                         : ReadFile(handle, back, 8, &n, nullptr);
            error = GetLastError();
            ended = true;
        });
        auto askedTimes = [&](int times) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (device->offers < offered + times && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            return device->offers - offered;
        };
        EXPECT_EQ(askedTimes(1), 1);
        device->NoticeOnly(); // nothing new: asked again, and the call goes on
        EXPECT_EQ(askedTimes(2), 2);
        EXPECT_FALSE(ended);
        if (c.error == ERROR_DEVICE_NOT_CONNECTED) {
            platform::usb::RemoveDevice(5);
        } else if (c.write) {
            device->refuse = c.error != 0;
            device->TakeWritesAgain();
        } else {
            device->Send(data, c.size);
        }
        waiter.join();
        EXPECT_EQ(device->offers, offered + 3) << "asked without a notice";
        EXPECT_EQ(ok, c.error == 0);
        if (c.error) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_EQ(n, c.size);
            if (c.write) {
                EXPECT_EQ(device->Queued(), 1u);
            } else {
                EXPECT_EQ(back[3], c.size ? 1 : 0);
            }
        }
        device->refuse = false;
        device->queue.clear();
        if (!platform::usb::DeviceAt(5)) {
            ASSERT_TRUE(platform::usb::AttachDevice(5, device, "7&ABC&0&5"));
        }
    }
}

// Pipe numbers count the endpoints of the device's first interface in descriptor order, whatever
// their direction; a second interface's endpoints have none.
TEST_F(QiroUsb, PipesAreTheFirstInterfacesEndpointsInOrder) {
    struct TwoInterfaces : LoopDevice {
        std::vector<uint8_t> ConfigurationDescriptor() override {
            return {9, 2,    50,   0, 2,  1,    0, 0x80, 50, //
                    9, 4,    0,    0, 2,  0xFF, 0, 0,    0,  // interface 0
                    2, 0x24,                                 // a class-specific descriptor of two bytes
                    7, 5,    0x02, 2, 64, 0,    0,           // pipe 0: OUT
                    7, 5,    0x82, 2, 64, 0,    0,           // pipe 1: IN
                    9, 4,    1,    0, 1,  0xFF, 0, 0,    0,  // interface 1
                    7, 5,    0x83, 2, 64, 0,    0};
        }
        long Write(uint8_t endpoint, const uint8_t* data, size_t size) override {
            return LoopDevice::Write(endpoint == 0x02 ? 0x01 : 0, data, size);
        }
        long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override {
            return LoopDevice::TryRead(endpoint == 0x82 ? 0x81 : 0, data, size);
        }
    };
    ASSERT_TRUE(platform::usb::AttachDevice(6, std::make_shared<TwoInterfaces>(), "7&ABC&0&6"));
    HANDLE h = CreateFileA("\\\\.\\QiroUsb6", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint8_t data[3] = {1, 2, 3}, back[8] = {};
    DWORD n = 0;
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_QIROUSB_WRITE_PIPE(0), data, 3, nullptr, 0, &n, &ov));
    ASSERT_EQ(Finish(h, FALSE, &ov), 3u); // the read below waits for it
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_QIROUSB_READ_PIPE(1), nullptr, 0, back, 8, &n, &ov));
    EXPECT_EQ(Finish(h, FALSE, &ov), 3u);
    EXPECT_EQ(back[2], 3);
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_QIROUSB_READ_PIPE(2), nullptr, 0, back, 8, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // ReadFile and WriteFile use the assigned pipes: reading from pipe 0 until it is assigned anew.
    SetLastError(0);
    EXPECT_FALSE(ReadFile(h, back, 8, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    uint8_t swapped[2] = {1, 0};
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_QIROUSB_PIPE_ASSIGNMENT, swapped, 2, nullptr, 0, &n, nullptr));
    EXPECT_EQ(Finish(h, WriteFile(h, data, 2, nullptr, &ov), &ov), 2u);
    EXPECT_EQ(Finish(h, ReadFile(h, back, 8, nullptr, &ov), &ov), 2u);
    CloseHandle(h);

    // An endpoint entry cut short names a pipe when its address is there; the fixture's device
    // ends in one cut before it, which names none.
    struct CutAfterTheAddress : LoopDevice {
        std::vector<uint8_t> ConfigurationDescriptor() override {
            auto config = LoopDevice::ConfigurationDescriptor();
            config.resize(config.size() - 2);
            config.insert(config.end(), {3, 5, 0x83});
            return config;
        }
    };
    ASSERT_TRUE(platform::usb::AttachDevice(7, std::make_shared<CutAfterTheAddress>(), "7&ABC&0&7"));
    h = CreateFileA("\\\\.\\QiroUsb7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_QIROUSB_READ_PIPE(2), nullptr, 0, back, 8, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    // A read waiting on one pipe holds back no read on another.
    OVERLAPPED wov = {}, rov = {};
    EXPECT_EQ(Finish(h, WriteFile(h, data, 3, nullptr, &wov), &wov), 3u);
    EXPECT_TRUE(ReadFile(h, back, 8, &n, &rov));
    EXPECT_EQ(n, 3u);
    CancelIo(h);
    CloseHandle(h);
}

// The Enum key lists the attached devices in instance order, numbered from 0, with the vendor and
// product of their device descriptor (none when the descriptor is too short to hold them).
TEST_F(QiroUsb, TheEnumKeyListsTheAttachedDevicesInInstanceOrder) {
    struct Shortened : LoopDevice {
        size_t size = 18;
        std::vector<uint8_t> DeviceDescriptor() override {
            auto d = LoopDevice::DeviceDescriptor();
            d.resize(size);
            return d;
        }
    };
    auto twelve = std::make_shared<Shortened>(), eleven = std::make_shared<Shortened>();
    twelve->size = 12;
    eleven->size = 11;
    ASSERT_TRUE(platform::usb::AttachDevice(2, twelve, "two"));
    ASSERT_TRUE(platform::usb::AttachDevice(9, eleven, "nine"));
    auto listed = [](std::vector<std::string> expected) {
        std::string text;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(EnumValue(std::to_string(i).c_str(), text)) << i;
            EXPECT_EQ(text, expected[i]);
        }
        EXPECT_FALSE(EnumValue(std::to_string(expected.size()).c_str(), text)) << "stale entry " << text;
        HKEY key = nullptr;
        DWORD count = 0, size = sizeof count;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::usb::kEnumKey, 0, KEY_QUERY_VALUE, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(count, expected.size());
    };
    listed(
        {"USB\\VID_1234&PID_5678\\two", "USB\\VID_1234&PID_5678\\7&ABC&0&5", "USB\\VID_0000&PID_0000\\nine"});
    platform::usb::RemoveDevice(2);
    listed({"USB\\VID_1234&PID_5678\\7&ABC&0&5", "USB\\VID_0000&PID_0000\\nine"});
}

// The driver library opens its device exclusively: a second open by any of its names is refused
// while the first handle lives, as the sharing rule of CreateFileA has it.
TEST_F(QiroUsb, ExclusiveOpenRefusesEveryOtherOpenOfTheDevice) {
    const char* names[] = {"\\\\.\\QiroUsb5",
                           "\\\\?\\usb#vid_1234&pid_5678#7&ABC&0&5#{00873fdf-61a8-11d1-aa5e-00c04fb1728b}"};
    for (const char* name : names) {
        for (DWORD share : {0u, DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
            SetLastError(0);
            EXPECT_EQ(
                CreateFileA(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr),
                INVALID_HANDLE_VALUE)
                << name << " share " << share;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << name;
        }
    }
    // The first handle is untouched by the refusals.
    uint8_t d[18] = {};
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, d, 18, &n, nullptr));

    // Attached anew (the device re-enumerated), it is another device: the old handle does not hold it.
    platform::usb::RemoveDevice(5);
    ASSERT_TRUE(platform::usb::AttachDevice(5, device, "7&ABC&0&5"));
    HANDLE again = CreateFileA(names[0], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
    // Closing a handle frees the device for the next open.
    again = CreateFileA(names[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// Overlapped vendor requests: pending and completed by the device (the usual way), completed at once,
// or left pending until cancelled, as the device says.
TEST_F(QiroUsb, VendorRequestsCompleteAsTheDeviceSays) {
    uint8_t setup[8] = {0x40, 11, 4, 0, 0, 0, 1, 0}, answer = 0;
    DWORD n = 0;
    uint8_t data[3] = {1, 2, 3};
    OVERLAPPED wov = {};
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_WRITE_PIPE(1), data, 3, nullptr, 0, &n, &wov));
    EXPECT_EQ(Finish(handle, FALSE, &wov), 3u);
    // Pipe 1 is the writing pipe: a read from it is a bad request; so is one from pipe 2, which the
    // device does not have.
    uint8_t back[3];
    for (uint32_t pipe : {1u, 2u}) {
        SetLastError(0);
        EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_READ_PIPE(pipe), nullptr, 0, back, 3, &n, &ov));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << pipe;
    }
    // Pipe 0 is the reading pipe: a write to it is a bad request, not an unknown one.
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_WRITE_PIPE(0), data, 3, nullptr, 0, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    EXPECT_EQ(Finish(handle, FALSE, &ov), 1u);
    EXPECT_EQ(answer, 5);
    // A cancel finds nothing left of a finished request.
    ASSERT_TRUE(CancelIo(handle));
    EXPECT_TRUE(GetOverlappedResult(handle, &ov, &n, FALSE));
    EXPECT_EQ(n, 1u);
    // The answer is cut to the caller's buffer, here to nothing, or the caller asks for none.
    answer = 0;
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 0, &n, &ov));
    EXPECT_EQ(Finish(handle, FALSE, &ov), 0u);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, nullptr, 0, &n, &ov));
    EXPECT_EQ(Finish(handle, FALSE, &ov), 0u);

    // A request the device stalls fails, whether it waits for its end or not.
    device->refuse = true;
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
    device->refuse = false;

    device->completion = UsbDevice::Completion::AtOnce;
    answer = 0;
    EXPECT_TRUE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    EXPECT_EQ(answer, 5);

    device->completion = UsbDevice::Completion::Never;
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    EXPECT_EQ(WaitForSingleObject(event, 200), WAIT_TIMEOUT);
    ASSERT_TRUE(CancelIo(handle));
    EXPECT_FALSE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_OPERATION_ABORTED));
}

// The driver completes pending requests on one of the platform's threads, which a test can join
// and which ends when nothing is left to complete.
TEST_F(QiroUsb, CompletionRunsOnAThreadTestsCanJoin) {
    uint8_t setup[8] = {0x40, 11, 4, 0, 0, 0, 1, 0}, answer = 0;
    DWORD n = 0;
    device->stall = true;
    EXPECT_FALSE(DeviceIoControl(handle, IOCTL_QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_FALSE(platform::JoinAllThreads(20));
    device->stall = false;
    EXPECT_TRUE(GetOverlappedResult(handle, &ov, &n, TRUE));
    EXPECT_EQ(answer, 5);
    EXPECT_TRUE(platform::JoinAllThreads());
}

// The default device is known by its serial number (asked for in US English), as the system names
// USB devices; one that names none is known by a made-up instance id.
TEST(QiroUsbDefault, TheDefaultDeviceIsKnownByItsSerialNumber) {
    struct SerialDevice : LoopDevice {
        uint8_t serialIndex = 0;
        size_t length = 18;
        std::vector<uint8_t> DeviceDescriptor() override {
            auto d = LoopDevice::DeviceDescriptor();
            d[16] = serialIndex;
            d.resize(length);
            return d;
        }
        bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) override {
            if (index == 0) { // as on every device: the languages it speaks
                text = u"\u0409";
                return true;
            }
            if (index == 5) { // a serial number string left empty
                text.clear();
                return true;
            }
            if (index != 3 || language != 0x0409) return false;
            text = u"SN42";
            return true;
        }
    };
    struct Case {
        uint8_t serialIndex;
        size_t length; // of the device descriptor
        const char* path;
    } cases[] = {
        {3, 18, "USB\\VID_1234&PID_5678\\SN42"},
        {0, 18, "USB\\VID_1234&PID_5678\\5&2F0C1D0&0&1"},
        {4, 18, "USB\\VID_1234&PID_5678\\5&2F0C1D0&0&1"}, // names a string the device does not have
        {5, 18, "USB\\VID_1234&PID_5678\\5&2F0C1D0&0&1"}, // an empty serial number
        {3, 17, "USB\\VID_1234&PID_5678\\5&2F0C1D0&0&1"}, // a descriptor cut short has no serial number
    };
    // A backend that cannot make its device attaches none, whatever error its own failure left.
    auto previous = platform::usb::SetDefaultDeviceFactory([] {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::shared_ptr<UsbDevice>();
    });
    platform::usb::ResetDevices();
    EXPECT_EQ(CreateFileA("\\\\.\\QiroUsb0", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    platform::usb::SetDefaultDeviceFactory(previous);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        previous = platform::usb::SetDefaultDeviceFactory([&c] {
            auto d = std::make_shared<SerialDevice>();
            d->serialIndex = c.serialIndex;
            d->length = c.length;
            return d;
        });
        platform::usb::ResetDevices();
        HANDLE h = CreateFileA("\\\\.\\QiroUsb0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        std::string path;
        EXPECT_TRUE(EnumValue("0", path));
        EXPECT_EQ(path, c.path);
        platform::usb::SetDefaultDeviceFactory(previous);
        platform::usb::ResetDevices();
    }
}

TEST(QiroUsbDefault, SimulatorIsInstanceZeroUnlessSwitchedOff) {
    platform::usb::ResetDevices();
    HANDLE h = CreateFileA("\\\\.\\QiroUsb0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_NE(platform::usb::DeviceAt(0), nullptr);
    std::string path;
    EXPECT_TRUE(EnumValue("0", path));

    setenv("ZOR_USB", "none", 1);
    platform::usb::ResetDevices();
    EXPECT_EQ(CreateFileA("\\\\.\\QiroUsb0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(EnumValue("0", path)) << "a reset left " << path << " listed";
    unsetenv("ZOR_USB");
    platform::usb::ResetDevices();
}

} // namespace
