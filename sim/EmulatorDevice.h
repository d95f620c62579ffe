#pragma once
// The simulated emulator on the USB side: its descriptors and endpoints (0x02 out, 0x81 replies,
// 0x83 the pump's endpoint, which never sends), a log of every transfer and fault injection.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/usb/UsbDevice.h"
#include "sim/Emulator.h"
#include "sim/FullSpeedBus.h"

namespace sim {

// Faults a test can inject. The write-side faults count transfers from the host, the others the
// frames whose replies they touch.
enum class Fault {
    None,
    NoReply,           // the replies of the next frames are dropped
    SlowReply,         // the replies of the next frames come after a delay
    WrongLength,       // the next reply announces a frame length beyond the largest frame (cut to 64 bytes)
    CutReply,          // the next reply ends after half its bytes; the rest never comes
    LengthOverrun,     // the next reply's frame length promises 64 bytes more than come
    ZeroLength,        // the replies of the next frames follow a zero-length transfer
    RemovalWhileRead,  // the next frame goes unanswered and the device leaves once the host waits for the reply
    Removal,           // write side: the device is unplugged when the next transfer arrives
    PartialWrite,      // write side: the next transfers break off after half their bytes (dropped)
    PendingWrite,      // write side: the write endpoint takes nothing until the faults are cleared
};

struct LoggedTransfer {
    bool out; // host to device
    uint8_t endpoint;
    Bytes bytes;
};

class EmulatorDevice : public platform::usb::UsbDevice {
public:
    // product: which of the two supported products the device is.
    explicit EmulatorDevice(uint16_t product = kProductFirst, std::string serial = "TX0001");
    ~EmulatorDevice() override;

    std::vector<uint8_t> DeviceDescriptor() override;
    std::vector<uint8_t> ConfigurationDescriptor() override;
    bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) override;
    bool VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) override;
    long Write(uint8_t endpoint, const uint8_t* data, size_t size) override;
    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override;

    // The firmware; lock Lock() while touching it from a test once the device is attached.
    Emulator& Firmware() { return firmware_; }
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(lock_); }

    // `frames` frames or transfers are affected (0: until cleared), after `after` more have passed
    // untouched; delay for SlowReply.
    void InjectFault(Fault fault, int frames = 1,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(0), int after = 0);
    // Ends every fault; a busy write endpoint takes transfers again.
    void ClearFaults();
    // The slow replies still waiting for their time come now.
    void SendDelayedReplies();
    // The replies of a frame the firmware asked to hold (Emulator::HoldReply): whether they are
    // held, waiting up to `limit` for them; and their delivery, as if they had come now.
    bool WaitForHeldReply(std::chrono::milliseconds limit);
    void ReleaseHeldReply();
    // Called for the Removal fault; the default unplugs driver instance 0.
    void SetRemover(std::function<void()> remover) { remover_ = std::move(remover); }
    // The next protocol request is answered "re-enumerating": shortly after, `leaveAndReturn` runs
    // on a thread of the device (it unplugs the device and attaches it again).
    void SetReenumeration(std::function<void()> leaveAndReturn);

    void SetLogging(bool on);
    std::vector<LoggedTransfer> Log();
    void ClearLog();
    size_t PendingReplies();

    // Timing mode for benchmarks, off by default (replies are there at once and no time is kept):
    // on, the transfers are counted on a full-speed bus of their own from now on (FullSpeedBus.h),
    // and Bus() tells the bus time they took. Replies still come at once in real time.
    void SetBusTiming(bool on);
    FullSpeedBus::Tally Bus();

private:
    static bool WriteSide(Fault fault);
    // Under lock_: the fault that touches this transfer or frame, and counts it.
    Fault TakeFault(bool writeSide);
    // `ready`: the bus frame from which the replies may go (timing mode).
    void Deliver(std::vector<Bytes> replies, uint64_t ready = 0);
    void Record(bool out, uint8_t endpoint, const Bytes& bytes); // lock_ held
    void TimerLoop();

    uint16_t product_;
    std::string serial_;
    std::mutex lock_;
    Emulator firmware_;
    struct Reply {
        Bytes bytes;
        uint64_t ready; // bus frame (timing mode)
    };
    std::deque<Reply> replies_;
    size_t replyOffset_ = 0;
    bool logging_ = true;
    std::deque<LoggedTransfer> log_;
    Fault fault_ = Fault::None;
    int faultFrames_ = 0;
    int faultAfter_ = 0;
    bool removeOnRead_ = false; // RemovalWhileRead: leave at the next read that finds nothing
    bool removeNow_ = false;    // the timer thread unplugs the device
    std::chrono::milliseconds delay_{0};
    std::function<void()> remover_;
    std::function<void()> reenumerate_;
    std::thread reenumerator_;

    // Slow replies wait here for their time; removals while a read waits run here too.
    std::condition_variable timerWake_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<Bytes>>> delayed_;
    // The held replies of one frame, and the bus frame they were ready at.
    std::optional<std::pair<std::vector<Bytes>, uint64_t>> held_;
    std::condition_variable heldCome_;
    bool stopping_ = false;
    // Cleared by the destructor: a removal from the timer thread may drop the device's last owner
    // there, and the thread must then end without touching the device again.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::thread timer_;

    std::unique_ptr<FullSpeedBus> bus_; // timing mode
};

// The device attached as the embedded default (instance 0), or null.
std::shared_ptr<EmulatorDevice> DefaultEmulator();

} // namespace sim
