/*
 * Puts the simulated firmware behind a USB device: Write feeds it host transfers, Deliver queues
 * its replies, and TryRead hands them out piece by piece. An injected fault acts on one side, in
 * Write or in Deliver, while a timer thread sends delayed replies and carries out removals asked
 * for by a read. lock_ guards the queues, the fault state, the log and the firmware calls made
 * here. It is released before NotifyDataReady and the removal callback, which leave this class. At
 * start-up the file also registers this device as the USB layer's default.
 */
#include "sim/EmulatorDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/usb/QiroUsb.h"

namespace sim {
namespace {

constexpr size_t kLogLimit = 4096;
constexpr uint8_t kStringManufacturer = 1, kStringProduct = 2, kStringSerial = 3;

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

} // namespace

EmulatorDevice::EmulatorDevice(uint16_t product, std::string serial)
    : product_(product), serial_(std::move(serial)) {
    remover_ = [] { platform::usb::RemoveDevice(0); };
    // Started last, so that remover_ is already set when the thread can first look at it.
    timer_ = std::thread([this] { TimerLoop(); });
}

EmulatorDevice::~EmulatorDevice() {
    {
        std::lock_guard g(lock_);
        // Set under the lock, so the timer thread cannot test it and then miss the wake-up below.
        stopping_ = true;
    }
    alive_->store(false);
    timerWake_.notify_all();
    // A removal run by the timer thread can drop the last reference, and then this destructor runs
    // on that thread, which cannot join itself. alive_ is already false, which tells TimerLoop to
    // return without touching the device.
    if (timer_.get_id() == std::this_thread::get_id())
        timer_.detach(); // its removal let go of the last owner: it ends on its own
    else
        timer_.join();
    if (reenumerator_.joinable()) reenumerator_.join();
}

void EmulatorDevice::SetReenumeration(std::function<void()> leaveAndReturn) {
    std::lock_guard g(lock_);
    reenumerate_ = std::move(leaveAndReturn);
}

// Words go low byte first. The string indices must be those StringDescriptor answers to.
std::vector<uint8_t> EmulatorDevice::DeviceDescriptor() {
    return {18,
            1,
            0x00,
            0x02,
            0xFF,
            0x00,
            0x00,
            64,
            uint8_t(kVendorId),
            uint8_t(kVendorId >> 8),
            uint8_t(product_),
            uint8_t(product_ >> 8),
            0x00,
            0x01,
            kStringManufacturer,
            kStringProduct,
            kStringSerial,
            1};
}

std::vector<uint8_t> EmulatorDevice::ConfigurationDescriptor() {
    // Configuration, one vendor-specific interface with three bulk endpoints of 64 bytes.
    std::vector<uint8_t> d = {9, 2, 39, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 3, 0xFF, 0, 0, 0};
    // The product decides the number of the third endpoint, the one TryRead never has data for.
    uint8_t pump = product_ == kProductSecond ? 0x84 : 0x83;
    for (uint8_t address : {uint8_t(0x81), uint8_t(0x02), pump}) {
        std::vector<uint8_t> e = {7, 5, address, 2, 64, 0, 0};
        d.insert(d.end(), e.begin(), e.end());
    }
    return d;
}

bool EmulatorDevice::StringDescriptor(uint8_t index, uint16_t, std::u16string& text) {
    switch (index) {
    case kStringManufacturer:
        text = u"Corvane";
        return true;
    case kStringProduct:
        text = u"Tarnex USB Emulator";
        return true;
    case kStringSerial:
        text = Wide(serial_);
        return true;
    default:
        return false;
    }
}

bool EmulatorDevice::VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) {
    if (setup[0] != 0x40) return false;
    std::function<void()> reenumerate;
    {
        std::lock_guard g(lock_);
        // The callback is taken out, so it runs once; later requests get answer 1 until a new one
        // is set.
        reenumerate.swap(reenumerate_);
    }
    if (!reenumerate) {
        answer = {1}; // protocol accepted without re-enumeration
        return true;
    }
    answer = {2};
    // Assigning to a thread that is still joinable would end the program.
    if (reenumerator_.joinable()) reenumerator_.join();
    // The thread holds its own copy of the callback, and its 20 ms wait lets this request return
    // before the device leaves.
    reenumerator_ = std::thread([reenumerate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reenumerate();
    });
    return true;
}

bool EmulatorDevice::WriteSide(Fault fault) {
    return fault == Fault::Removal || fault == Fault::PartialWrite || fault == Fault::PendingWrite;
}

// Call with lock_ held. Transfers on the other side do not count: with `after` 2 and `frames` 1,
// two pass on the fault's own side, the third fails, and the fault is then gone. A frame count of
// 0 keeps the fault until it is replaced.
Fault EmulatorDevice::TakeFault(bool writeSide) {
    if (fault_ == Fault::None || WriteSide(fault_) != writeSide) return Fault::None;
    if (faultAfter_ > 0) {
        --faultAfter_;
        return Fault::None;
    }
    Fault fault = fault_;
    // A busy endpoint stays busy until the faults are cleared.
    if (fault != Fault::PendingWrite && faultFrames_ > 0 && --faultFrames_ == 0) fault_ = Fault::None;
    return fault;
}

long EmulatorDevice::Write(uint8_t endpoint, const uint8_t* data, size_t size) {
    if (endpoint != 0x02) return -1;
    std::vector<Bytes> replies;
    Fault fault;
    uint64_t ready = 0;
    {
        std::lock_guard g(lock_);
        // A busy endpoint refuses before anything is logged, timed or given to the firmware, so
        // the host can offer the same transfer again.
        if (fault_ == Fault::PendingWrite && !faultAfter_) return kNotTaken;
        fault = TakeFault(true);
        Record(true, endpoint, Bytes(data, data + size));
        if (bus_) ready = bus_->Out(size);
        if (fault == Fault::PartialWrite) {
            // Half is reported as sent, but the firmware gets none of it, only word of the break.
            firmware_.TransferBroken();
            return long(size / 2);
        }
        if (fault != Fault::Removal) firmware_.Receive(data, size, replies);
        // The link handler may have asked for this during Receive. The replies wait with their bus
        // time until ReleaseHeldReply.
        if (firmware_.TakeHoldReply()) {
            held_.emplace(std::move(replies), ready);
            replies.clear();
            heldCome_.notify_all();
        }
    }
    // Done outside the lock, as the removal calls back into the USB layer.
    if (fault == Fault::Removal) {
        if (remover_) remover_();
        return -1;
    }
    if (!replies.empty()) Deliver(std::move(replies), ready);
    return long(size);
}

// `replies` must not be empty, since several faults change its front; both callers check. It takes
// lock_ itself, so call it without the lock.
void EmulatorDevice::Deliver(std::vector<Bytes> replies, uint64_t ready) {
    {
        std::unique_lock g(lock_);
        switch (TakeFault(false)) {
        case Fault::NoReply:
            return;
        case Fault::RemovalWhileRead:
            // Only noted here: the device leaves when a later read finds the queue empty.
            removeOnRead_ = true;
            return;
        case Fault::SlowReply:
            // TimerLoop queues these directly and not through here, so the fault is not applied to
            // them twice.
            delayed_.emplace_back(std::chrono::steady_clock::now() + delay_, std::move(replies));
            g.unlock();
            timerWake_.notify_all();
            return;
        case Fault::ZeroLength:
            // An empty transfer goes ahead of the real reply, which stays whole.
            replies.insert(replies.begin(), Bytes());
            break;
        case Fault::WrongLength:
            replies.front().resize(64);
            replies.front()[2] = 0xFF;
            replies.front()[3] = 0xFF;
            break;
        case Fault::CutReply:
            replies.resize(1);
            replies.front().resize(replies.front().size() / 2);
            break;
        case Fault::LengthOverrun: {
            Bytes& r = replies.front();
            // The header promises 64 bytes more than come: a 64-byte reply claims 128.
            size_t promised = r.size() + 64;
            r[2] = uint8_t(promised);
            r[3] = uint8_t(promised >> 8);
            replies.resize(1);
            break;
        }
        default:
            break;
        }
        for (auto& r : replies) {
            Record(false, 0x81, r);
            replies_.push_back({std::move(r), ready});
        }
    }
    NotifyDataReady();
}

void EmulatorDevice::Record(bool out, uint8_t endpoint, const Bytes& bytes) {
    if (!logging_) return;
    log_.push_back({out, endpoint, bytes});
    if (log_.size() > kLogLimit) log_.pop_front();
}

void EmulatorDevice::TimerLoop() {
    // A copy of its own, as the device may be gone when the remover returns.
    const auto alive = alive_;
    std::unique_lock g(lock_);
    while (!stopping_) {
        if (removeNow_) {
            removeNow_ = false;
            auto remover = remover_;
            g.unlock();
            if (remover) remover();
            if (!alive->load()) return; // the removal ended the device on this thread
            g.lock();
            continue;
        }
        if (delayed_.empty()) {
            // Woken without a condition, the loop starts over and tests everything again.
            timerWake_.wait(g);
            continue;
        }
        // Only the front is looked at, so delayed replies leave in the order they were queued.
        auto due = delayed_.front().first;
        if (std::chrono::steady_clock::now() < due) {
            timerWake_.wait_until(g, due);
            continue;
        }
        std::vector<Bytes> replies = std::move(delayed_.front().second);
        delayed_.pop_front();
        for (auto& r : replies) {
            Record(false, 0x81, r);
            replies_.push_back({std::move(r), 0});
        }
        g.unlock();
        NotifyDataReady();
        g.lock();
    }
}

long EmulatorDevice::TryRead(uint8_t endpoint, uint8_t* data, size_t size) {
    std::lock_guard g(lock_);
    if (endpoint != 0x81) return -1; // the pump's endpoint never sends
    if (replies_.empty()) {
        // The host waits for a reply: the device leaves now, from its own thread, as the caller
        // holds the host's locks.
        if (removeOnRead_) {
            removeOnRead_ = false;
            removeNow_ = true;
            timerWake_.notify_all();
        }
        return -1;
    }
    const Bytes& front = replies_.front().bytes;
    // A read may take part of a reply: 40 bytes of 64 leave 24 for the next call. An empty
    // transfer returns 0 and is removed at once, which tells it from the -1 for no data.
    size_t n = std::min(size, front.size() - replyOffset_);
    if (n) std::memcpy(data, front.data() + replyOffset_, n); // a zero-length transfer may have no storage
    if (bus_) bus_->In(replyOffset_, n, replies_.front().ready);
    replyOffset_ += n;
    if (replyOffset_ == front.size()) {
        replies_.pop_front();
        replyOffset_ = 0;
    }
    return long(n);
}

void EmulatorDevice::InjectFault(Fault fault, int frames, std::chrono::milliseconds delay, int after) {
    bool wasBusy;
    {
        std::lock_guard g(lock_);
        wasBusy = fault_ == Fault::PendingWrite;
        fault_ = fault;
        faultFrames_ = frames;
        faultAfter_ = after;
        delay_ = delay;
        // A removal armed by an earlier fault must not strike after the new setting.
        removeOnRead_ = false;
    }
    // Freeing a busy endpoint is an event for the host too, so it is notified as for data.
    if (wasBusy && fault != Fault::PendingWrite) NotifyDataReady();
}

void EmulatorDevice::ClearFaults() {
    InjectFault(Fault::None, 0);
}

void EmulatorDevice::SendDelayedReplies() {
    {
        std::lock_guard g(lock_);
        for (auto& d : delayed_)
            d.first = std::chrono::steady_clock::time_point::min();
    }
    timerWake_.notify_all();
}

// Returns at once if a reply is already held and false when the limit runs out; the reply stays
// held either way.
bool EmulatorDevice::WaitForHeldReply(std::chrono::milliseconds limit) {
    std::unique_lock g(lock_);
    return heldCome_.wait_for(g, limit, [this] { return held_.has_value(); });
}

void EmulatorDevice::ReleaseHeldReply() {
    std::optional<std::pair<std::vector<Bytes>, uint64_t>> held;
    {
        std::lock_guard g(lock_);
        // Taken out under the lock and delivered after it. Read-side faults still apply then.
        held.swap(held_);
    }
    if (held && !held->first.empty()) Deliver(std::move(held->first), held->second);
}

void EmulatorDevice::SetLogging(bool on) {
    std::lock_guard g(lock_);
    logging_ = on;
    if (!on) log_.clear();
}

std::vector<LoggedTransfer> EmulatorDevice::Log() {
    std::lock_guard g(lock_);
    return {log_.begin(), log_.end()};
}

void EmulatorDevice::ClearLog() {
    std::lock_guard g(lock_);
    log_.clear();
}

size_t EmulatorDevice::PendingReplies() {
    std::lock_guard g(lock_);
    // Counts queued transfers, including a partly read one, but not delayed or held replies.
    return replies_.size();
}

void EmulatorDevice::SetBusTiming(bool on) {
    std::lock_guard g(lock_);
    // Switching on, even when already on, starts a new bus with its own totals.
    bus_ = on ? std::make_unique<FullSpeedBus>() : nullptr;
}

FullSpeedBus::Tally EmulatorDevice::Bus() {
    std::lock_guard g(lock_);
    return bus_ ? bus_->Totals() : FullSpeedBus::Tally{};
}

namespace {

// A static inside the function exists at its first use, whatever the start-up order. The weak
// pointer does not keep a removed device alive.
std::weak_ptr<EmulatorDevice>& DefaultSlot() {
    static std::weak_ptr<EmulatorDevice> device;
    return device;
}

// The simulator is the embedded default device of the USB driver stand-in.
struct DefaultRegistration {
    DefaultRegistration() {
        platform::usb::SetDefaultDeviceFactory([]() -> std::shared_ptr<platform::usb::UsbDevice> {
            auto device = std::make_shared<EmulatorDevice>();
            DefaultSlot() = device;
            return device;
        });
    }
} registration;

} // namespace

std::shared_ptr<EmulatorDevice> DefaultEmulator() {
    platform::usb::EnsureDefaultDevices();
    auto device = DefaultSlot().lock();
    // Another device may have taken place 0 while the default one is still alive elsewhere; the
    // caller then gets null, as it does when that one is gone.
    if (device && platform::usb::DeviceAt(0) != device) return nullptr;
    return device;
}

} // namespace sim
