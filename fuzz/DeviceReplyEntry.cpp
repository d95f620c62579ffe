// The fuzz entry over what the emulator sends the driver: the driver connects to the simulated
// emulator, which then stops answering for itself and answers each transfer the driver writes with
// the next reply of the input, whatever it holds.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "driver/DriverState.h"
#include "driver/Wirelane.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "sim/EmulatorDevice.h"

namespace fuzz {
namespace {

constexpr uint8_t kReplyEndpoint = 0x81;

// The simulated emulator with its replies taken over once the driver is connected: the descriptors,
// vendor requests and the connection's own exchange stay the simulator's.
class ScriptedEmulator : public sim::EmulatorDevice {
public:
    void TakeOver(std::deque<sim::Bytes> replies) {
        std::lock_guard g(lock_);
        script_ = std::move(replies);
        takenOver_ = true;
    }

    // The simulator's own answers go without this lock held: they may call back into the host.
    long Write(uint8_t endpoint, const uint8_t* data, size_t size) override {
        if (!takenOver_) return EmulatorDevice::Write(endpoint, data, size);
        {
            std::lock_guard g(lock_);
            if (!script_.empty()) {
                ready_.push_back(std::move(script_.front()));
                script_.pop_front();
            }
        }
        NotifyDataReady();
        return static_cast<long>(size);
    }

    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override {
        if (!takenOver_ || endpoint != kReplyEndpoint) return EmulatorDevice::TryRead(endpoint, data, size);
        std::lock_guard g(lock_);
        if (ready_.empty()) return -1;
        // One reply is one transfer: a read takes what is left of it, up to its own size.
        sim::Bytes& reply = ready_.front();
        size_t n = std::min(size, reply.size() - offset_);
        if (n) std::memcpy(data, reply.data() + offset_, n);
        offset_ += n;
        if (offset_ >= reply.size()) {
            ready_.pop_front();
            offset_ = 0;
        }
        return static_cast<long>(n);
    }

private:
    std::mutex lock_;
    std::atomic<bool> takenOver_{false};
    std::deque<sim::Bytes> script_, ready_;
    size_t offset_ = 0;
};

} // namespace

int DeviceReplies(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool alone = [] {
        // The scripted emulator is the only device: no default simulator is made (and thrown away,
        // its slot being taken) each time the driver opens the stand-in.
        setenv("ZOR_USB", "none", 1);
        return true;
    }();
    (void)alone;
    // Waits for replies that never come end at once on the fake clock.
    platform::ScopedFakeClock clock;
    ResetWirelaneState();
    platform::usb::ResetDevices();
    auto device = std::make_shared<ScriptedEmulator>();
    platform::usb::AttachDevice(0, device, "TX0001");
    char** list = nullptr;
    if (wl::ULE_Initialise("USB interface", &list) == wl::ULE_OK && wl::ULE_Select(0) == wl::ULE_OK &&
        wl::ULE_ConnectCheck() == wl::ULE_OK) {
        wl::Set_Timeout(1);
        // Each reply a little more than the largest frame at most.
        const std::vector<sim::Bytes> replies = LengthPrefixedPieces(data + 1, size - 1, 4300);
        device->TakeOver(std::deque<sim::Bytes>(replies.begin(), replies.end()));
        // The commands that read what the emulator sends, from the one the first byte picks on.
        static std::vector<uint8_t> buffer(0x10000);
        uint8_t packet[64] = {0, 2, 1, 2};
        uint32_t words[1024] = {};
        uint16_t status = 0;
        uint8_t record[4096] = {0, 0, 0x10, 0, 0, 0, 0x10, 0x3F};
        const int first = data[0] % 12;
        for (int i = 0; i < 12; ++i) {
            switch ((first + i) % 12) {
            case 0: wl::ULE_ReadMemory(4, buffer.data(), 0x400000, 1); break;
            case 1: wl::Quenta_ReadMemory(4096, buffer.data(), 0x1000, 1); break;
            case 2: wl::ULE_WriteMemory(300, buffer.data(), 0x1000, 1); break;
            case 3: wl::Q_LINK_TX(4, packet, 0, 1); wl::Q_SCI_RX(16, buffer.data(), 0, 1); break;
            case 4: wl::Q_LINK_RX(64, buffer.data()); break;
            case 5: wl::QLINK_SINGLEREAD(64, buffer.data(), nullptr, 1); break;
            case 6: wl::QLINK_SERIALREAD(64, record, nullptr, 1); break;
            case 7: wl::CPU_StatusRead(words); break;
            case 8: wl::Version_Check(words); break;
            case 9: wl::SumCheck(&status); wl::MonpOpen(&status); break;
            case 10: wl::STRAND_TraceRead(0, words); break;
            case 11: wl::ULE_ReciveData(64, buffer.data()); wl::ULE_Poll(); break;
            }
        }
    }
    wl::ULE_Terminate();
    ResetWirelaneState();
    platform::usb::ResetDevices();
    return 0;
}

} // namespace fuzz
