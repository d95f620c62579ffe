/*
 * Plays an emulator whose answers come from a byte script: CutReplies parses the bytes, TakeOver
 * installs the result, each Write then releases one reply through Queue, and TryRead hands the
 * queued transfers out in order. While not taken over, both calls go to EmulatorDevice. The
 * script, the waiting transfers and the read offset change under lock_.
 */
#include "fuzz/ScriptedEmulator.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

constexpr uint8_t kReplyEndpoint = 0x81;

} // namespace

// Each record is a cut byte, a little-endian 16-bit length and the payload. limit must not be
// zero; with limit 256 the length bytes 2C 01 (300) give 44. A payload running past the end is
// shortened, and one or two leftover bytes are dropped.
std::deque<ScriptedReply> CutReplies(const uint8_t* data, size_t size, size_t limit) {
    std::deque<ScriptedReply> replies;
    size_t at = 0;
    while (at + 3 <= size) {
        ScriptedReply reply;
        reply.cut = data[at];
        size_t length = size_t(data[at + 1] | data[at + 2] << 8) % limit;
        at += 3;
        length = std::min(length, size - at);
        reply.bytes.assign(data + at, data + at + length);
        at += length;
        replies.push_back(std::move(reply));
    }
    return replies;
}

void ScriptedEmulator::TakeOver(std::deque<ScriptedReply> replies) {
    std::lock_guard g(lock_);
    script_ = std::move(replies);
    ready_.clear();
    offset_ = 0;
    takenOver_ = true;
}

void ScriptedEmulator::GiveBack() {
    std::lock_guard g(lock_);
    script_.clear();
    ready_.clear();
    offset_ = 0;
    takenOver_ = false;
}

// The simulator's own answers go without this lock held: they may call back into the host.
long ScriptedEmulator::Write(uint8_t endpoint, const uint8_t* data, size_t size) {
    if (!takenOver_) return EmulatorDevice::Write(endpoint, data, size);
    {
        std::lock_guard g(lock_);
        // With the script used up, a write still reports success but queues nothing.
        if (!script_.empty()) {
            Queue(std::move(script_.front()));
            script_.pop_front();
        }
    }
    NotifyDataReady();
    return static_cast<long>(size);
}

void ScriptedEmulator::Queue(ScriptedReply reply) {
    const size_t total = reply.bytes.size();
    if (reply.cut == 0 && (!ready_.empty() || total == 0)) {
        // Joined to the transfer still waiting; nothing joined to nothing is no answer at all.
        if (total) ready_.back().insert(ready_.back().end(), reply.bytes.begin(), reply.bytes.end());
        return;
    }
    if (total == 0) {
        ready_.emplace_back(); // a zero-length transfer
        return;
    }
    size_t step = total;
    if (reply.cut >= 1 && reply.cut <= 127) step = reply.cut;
    // Cut 129 gives 128-byte steps, so 150 bytes become transfers of 128 and 22; 255 leaves the
    // reply whole.
    if (reply.cut >= 128 && reply.cut <= 254) step = size_t(reply.cut - 127) * 64;
    for (size_t at = 0; at < total; at += step) {
        const size_t n = std::min(step, total - at);
        ready_.emplace_back(reply.bytes.begin() + long(at), reply.bytes.begin() + long(at + n));
    }
}

long ScriptedEmulator::TryRead(uint8_t endpoint, uint8_t* data, size_t size) {
    if (!takenOver_ || endpoint != kReplyEndpoint) return EmulatorDevice::TryRead(endpoint, data, size);
    std::lock_guard g(lock_);
    // -1 means nothing is waiting, whereas a zero-length transfer is removed and returns 0.
    if (ready_.empty()) return -1;
    // A read takes what is left of the transfer in front, up to its own size.
    sim::Bytes& transfer = ready_.front();
    const size_t n = std::min(size, transfer.size() - offset_);
    if (n) std::memcpy(data, transfer.data() + offset_, n);
    offset_ += n;
    if (offset_ >= transfer.size()) {
        ready_.pop_front();
        offset_ = 0;
    }
    return static_cast<long>(n);
}

} // namespace fuzz
