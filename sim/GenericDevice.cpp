/*
 * Simulates a vendor-specific USB device with two pairs of endpoints. Bytes written to 0x01 come
 * back from 0x82 as a stream, while each write to 0x03 is kept as a command and queues one reply
 * for 0x83. Descriptors and vendor requests are answered from settings that the setters change,
 * and the requests and commands received can be read back. One lock guards this changing state,
 * and it is released before the device signals new data.
 */
#include "sim/GenericDevice.h"

#include <algorithm>

#include "sim/Emulator.h"

namespace sim {

namespace {

void Endpoint(std::vector<uint8_t>& d, uint8_t address) {
    // Byte by byte: an initializer list inserted into the descriptor makes the release build warn of
    // bounds it cannot exceed.
    for (const uint8_t byte : {uint8_t(7), uint8_t(5), address, uint8_t(2), uint8_t(kGenericPacketSize),
                               uint8_t(kGenericPacketSize >> 8), uint8_t(0)})
        d.push_back(byte);
}

} // namespace

GenericDevice::GenericDevice(uint16_t product, std::string serial, std::string productName)
    : product_(product), serial_(std::move(serial)), productName_(std::move(productName)),
      reply_({'R', 'E', 'P', 'L', 'Y', '-', 'O', 'K'}) {}

std::vector<uint8_t> GenericDevice::DeviceDescriptor() {
    return {18,
            1,
            0x00,
            0x02,
            0xFF,
            0,
            0,
            64,
            uint8_t(kVendorId),
            uint8_t(kVendorId >> 8),
            uint8_t(product_),
            uint8_t(product_ >> 8),
            0x00,
            0x01,
            1,
            2,
            uint8_t(serial_.empty() ? 0 : 3),
            1};
}

std::vector<uint8_t> GenericDevice::ConfigurationDescriptor() {
    std::lock_guard g(lock_);
    uint8_t endpoints = layout_ == Layout::SingleEndpoint ? 1 : 4;
    // The two zeros after 9, 2 hold the place of the total length, which is known only once the
    // endpoints are added.
    std::vector<uint8_t> d = {9, 2, 0, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, endpoints, 0xFF, 0, 0, 0};
    Endpoint(d, 0x01);
    if (endpoints > 1) {
        Endpoint(d, 0x82);
        Endpoint(d, 0x03);
        Endpoint(d, 0x83);
    }
    // The last endpoint descriptor claims more bytes than the configuration holds.
    if (layout_ == Layout::Truncated) d.resize(d.size() - 3);
    // Filled in after the cut, so the total matches the bytes sent even in the truncated layout:
    // 18 + 4 * 7 = 46 bytes, or 43 when cut.
    d[2] = uint8_t(d.size());
    d[3] = uint8_t(d.size() >> 8);
    return d;
}

bool GenericDevice::StringDescriptor(uint8_t index, uint16_t, std::u16string& text) {
    std::string s = index == 1 ? "Corvane" : index == 2 ? productName_ : index == 3 ? serial_ : "";
    if (s.empty()) return false;
    // Copies char by char into UTF-16 units without decoding, which is right for ASCII text only.
    text.assign(s.begin(), s.end());
    return true;
}

GenericDevice::Completion GenericDevice::VendorCompletion(const uint8_t*) {
    std::lock_guard g(lock_);
    return completion_;
}

bool GenericDevice::VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) {
    std::lock_guard g(lock_);
    uint8_t request = setup[1];
    uint16_t value = uint16_t(setup[2] | setup[3] << 8), index = uint16_t(setup[4] | setup[5] << 8);
    uint16_t length = uint16_t(setup[6] | setup[7] << 8);
    // Recorded before the switch, so refused requests appear in the list too.
    requests_.push_back({request, value, index});
    switch (request) {
    case 0:
        answer.assign(length, 0);
        if (length) answer[0] = settle_;
        return true;
    case 11:
        if (length < 4) return false;
        // The answer has four bytes even when the host asks for more; a host that asks for fewer
        // is refused.
        answer = {uint8_t(kGenericTransferSize), uint8_t(kGenericTransferSize >> 8), 0, 0};
        return true;
    case 12:
    case 13:
        answer.assign(length, 0);
        return true;
    default:
        return false;
    }
}

long GenericDevice::Write(uint8_t endpoint, const uint8_t* data, size_t size) {
    {
        std::lock_guard g(lock_);
        // Nothing is stored on this path, so a write repeated later is not counted twice.
        if ((endpoint == 0x01 || endpoint == 0x03) && stallWrites_) return kNotTaken;
        if (endpoint == 0x01) {
            loop_.insert(loop_.end(), data, data + size);
        } else if (endpoint == 0x03) {
            commands_.emplace_back(data, data + size);
            // Copies the reply as it is set now; a later SetReply affects only the commands that
            // follow.
            replies_.push_back(reply_);
        } else {
            return -1;
        }
    }
    // Signals after the lock is released, because a reader that wakes up needs the same lock in
    // TryRead.
    NotifyDataReady();
    return static_cast<long>(size);
}

long GenericDevice::TryRead(uint8_t endpoint, uint8_t* data, size_t size) {
    std::lock_guard g(lock_);
    if (endpoint == 0x82) {
        if (loop_.empty()) return -1;
        size_t n = std::min(size, loop_.size());
        std::copy_n(loop_.begin(), n, data);
        // Removes only what was read, so a short read leaves the rest of the stream for the next
        // one.
        loop_.erase(loop_.begin(), loop_.begin() + static_cast<long>(n));
        return static_cast<long>(n);
    }
    if (endpoint == 0x83) {
        if (replies_.empty()) return -1;
        auto& r = replies_.front();
        size_t n = std::min(size, r.size());
        std::copy_n(r.begin(), n, data);
        // A reply is used up by one read, whatever its size: reading the default 8 bytes with room
        // for 4 gives the first 4 and drops the others. An empty reply reads as 0 bytes, unlike
        // the -1 for none waiting.
        replies_.pop_front();
        return static_cast<long>(n);
    }
    return -1;
}

void GenericDevice::SetLayout(Layout layout) {
    std::lock_guard g(lock_);
    layout_ = layout;
}
void GenericDevice::SetReply(std::vector<uint8_t> reply) {
    std::lock_guard g(lock_);
    reply_ = std::move(reply);
}
void GenericDevice::SetVendorCompletion(Completion completion) {
    std::lock_guard g(lock_);
    completion_ = completion;
}
void GenericDevice::SetSettleByte(uint8_t value) {
    std::lock_guard g(lock_);
    settle_ = value;
}
void GenericDevice::SetStallWrites(bool on) {
    {
        std::lock_guard g(lock_);
        stallWrites_ = on;
    }
    // Lifting the stall signals as well, although no data has arrived, because writes can now be
    // taken again.
    if (!on) NotifyDataReady();
}
std::vector<GenericDevice::Request> GenericDevice::Requests() {
    std::lock_guard g(lock_);
    return requests_;
}
std::vector<std::vector<uint8_t>> GenericDevice::Commands() {
    std::lock_guard g(lock_);
    return commands_;
}
size_t GenericDevice::LoopBytes() {
    std::lock_guard g(lock_);
    return loop_.size();
}

} // namespace sim
