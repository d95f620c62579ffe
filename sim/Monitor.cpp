/*
 * Answers memory, block and relayed data flash packets from one simulated flash. Handle decides
 * under the mutex whether a packet belongs here, logs it, and sends it to MemoryCommand or
 * RelayCommand; injected faults are then applied to the finished reply. The two paths report
 * failure differently: memory commands put it in the reply's status word, while relayed ones set
 * error bits that the host sees by polling 0xC4 and clears with 0xC5.
 */
#include "sim/Monitor.h"
#include "sim/ByteOrder.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint8_t kMark = 0x5A;
constexpr uint8_t kWordAccess = 0x30;
constexpr uint8_t kByteAccess = 0x31;
constexpr uint16_t kRangeError = 0x4550;     // "PE" on the wire as 50 45
constexpr uint16_t kFlashNotErased = 0x4557; // a write that needs bits set again


// m answer bytes of the microcontroller, a pad where the length would be odd, the closing byte.
Bytes RelayAnswer(const uint8_t* data, size_t m) {
    // The length is taken before it is inserted, so it does not count itself. Two data bytes give
    // 00 04, the data, A5 81; no data gives 00 02 A5 81.
    Bytes reply(data, data + m);
    if (m % 2 == 0) reply.push_back(0xA5);
    reply.push_back(0x81);
    const size_t length = reply.size();
    reply.insert(reply.begin(), {uint8_t(length >> 8), uint8_t(length)});
    return reply;
}

// The E2 commands by their parameter and reply counts; the boot loader shares 0xC0 in another shape.
bool IsDataFlashCommand(uint8_t command, uint16_t n, uint16_t m) {
    static const struct {
        uint8_t command;
        uint16_t n, m;
    } kShapes[] = {{0xC0, 2, 0}, {0xC1, 5, 0}, {0xC2, 4, 0}, {0xC3, 3, 2}, {0xC4, 1, 2}, {0xC5, 1, 0}};
    // All three values must match, so a 0xC0 with other counts goes on to the next handler.
    for (const auto& shape : kShapes)
        if (shape.command == command && shape.n == n && shape.m == m) return true;
    return false;
}

} // namespace

// The old handler is fetched before this one is installed; in the other order the monitor would
// pass packets to itself.
Monitor::Monitor(Emulator& emulator, DataFlash flash) : next_(emulator.GetLinkHandler()), geometry_(flash) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

// With count 2 and after 1, the next reply keeps its own status and the two after it carry the
// forced word.
void Monitor::ForceStatusWord(uint16_t word, int count, int after) {
    std::lock_guard hold(mutex_);
    forcedStatus_ = word;
    forcedStatusCount_ = count;
    forcedStatusAfter_ = after;
}

void Monitor::SetEccSupported(bool on) {
    std::lock_guard hold(mutex_);
    geometry_.ecc = on;
}

void Monitor::ForceBadEnd(int count) {
    std::lock_guard hold(mutex_);
    badEndCount_ = count;
}

void Monitor::DropReplies(int count) {
    std::lock_guard hold(mutex_);
    dropCount_ = count;
}

// Only the relayed erase 0xC2 looks at this flag; the block command 0x60 erases regardless.
void Monitor::FailErase(bool on) {
    std::lock_guard hold(mutex_);
    failErase_ = on;
}

void Monitor::FailProgram(bool on) {
    std::lock_guard hold(mutex_);
    failProgram_ = on;
}

void Monitor::OnStatusPoll(std::function<void()> hook) {
    std::lock_guard hold(mutex_);
    pollHook_ = std::move(hook);
}

void Monitor::StayBusy(bool on) {
    std::lock_guard hold(mutex_);
    busy_ = on;
}

Bytes Monitor::ReadFlash(uint32_t address, size_t n) {
    std::lock_guard hold(mutex_);
    Bytes out(n);
    flash_.Read(address, out.data(), n);
    return out;
}

// Writes directly: bits may go from 0 to 1 here, and the changed flag is left alone.
void Monitor::WriteFlash(uint32_t address, const Bytes& bytes) {
    std::lock_guard hold(mutex_);
    flash_.Write(address, bytes.data(), bytes.size());
}

Monitor::State Monitor::Snapshot() {
    std::lock_guard hold(mutex_);
    return state_;
}

bool Monitor::InFlash(uint32_t address, size_t n) const {
    // The sums are done in 64 bits, so an address near the top of the 32-bit space cannot wrap
    // into the flash.
    const uint64_t end =
        uint64_t(geometry_.first) + uint64_t(geometry_.blockSize) * uint64_t(geometry_.blocks);
    return n > 0 && address >= geometry_.first && uint64_t(address) + n <= end;
}

std::optional<Bytes> Monitor::Reject() {
    ++state_.rejected;
    return std::nullopt;
}

std::optional<Bytes> Monitor::Handle(const Bytes& packet) {
    std::optional<Bytes> reply;
    std::function<void()> hook;
    bool command = false;
    {
        std::lock_guard hold(mutex_);
        const size_t size = packet.size();
        // Eight bytes is the shortest relayed packet: six of head, one parameter and the closing
        // byte. The next handler is called with the mutex held, so it must not call this monitor's
        // locking methods.
        if (size < 8 || Be16(packet.data()) + 2u != size) return next_ ? next_(packet) : std::nullopt;
        command = packet[2] == kMark;
        const bool relay = !command && IsDataFlashCommand(packet[6], Be16(&packet[2]), Be16(&packet[4]));
        if (command) {
            const uint8_t code = packet[3];
            // The access byte tells data flash commands from other memory commands with the same
            // code, which are passed on.
            const bool e2Read =
                code == 0x11 && size >= 13 && (packet[12] == kWordAccess || packet[12] == kByteAccess);
            const bool e2Write =
                code == 0x12 && size >= 11 && (packet[10] == kWordAccess || packet[10] == kByteAccess);
            if (!e2Read && !e2Write && code != 0x60)
                return next_ ? next_(packet) : std::nullopt;
        } else if (!relay) {
            return next_ ? next_(packet) : std::nullopt;
        }
        // Logged before the checks, so malformed packets appear here too.
        state_.served.push_back(packet);
        reply = command ? MemoryCommand(packet) : RelayCommand(packet);
        // A rejected packet has no reply and uses up neither this count nor the drop count. The
        // work is already done by now, so a dropped reply still leaves its erase or write in the
        // flash.
        if (reply && badEndCount_ > 0) {
            --badEndCount_;
            reply->back() = 0x80;
        }
        if (reply && dropCount_ > 0) {
            --dropCount_;
            reply.reset();
        }
        if (command || packet[6] != 0xC4) return reply;
        // Copied under the lock and called after its release, so the hook can use the monitor's
        // own methods without deadlock. It runs even when the reply was dropped.
        hook = pollHook_;
    }
    if (hook) hook();
    return reply;
}

Bytes Monitor::CommandReply(uint8_t command, uint16_t status, const Bytes& body) {
    // Only the reported status is replaced; whatever the command did to the flash stays done.
    if (forcedStatusAfter_ > 0) {
        --forcedStatusAfter_;
    } else if (forcedStatusCount_ > 0) {
        --forcedStatusCount_;
        status = forcedStatus_;
    }
    // Length, 5A, command, length, status word (low byte first), the body, A5 81.
    Bytes reply(8 + body.size() + 2);
    const uint16_t length = uint16_t(reply.size() - 2);
    reply[0] = reply[4] = uint8_t(length >> 8);
    reply[1] = reply[5] = uint8_t(length);
    reply[2] = kMark;
    reply[3] = command;
    reply[6] = uint8_t(status);
    reply[7] = uint8_t(status >> 8);
    std::copy(body.begin(), body.end(), reply.begin() + 8);
    reply[reply.size() - 2] = 0xA5;
    reply[reply.size() - 1] = 0x81;
    return reply;
}

std::optional<Bytes> Monitor::MemoryCommand(const Bytes& p) {
    const size_t size = p.size();
    const uint16_t length = uint16_t(size - 2);
    if (Be16(&p[4]) != length || p[size - 1] != 0x81) return Reject();
    const uint8_t code = p[3];
    if (p[size - 2] != 0xA5) return Reject();
    if (code == 0x60) { // flag, size, first, second: the block is erased
        if (size != 19) return Reject();
        ++state_.blockCommands;
        const uint32_t blockSize = Le16(&p[7]), first = Le32(&p[9]), second = Le32(&p[13]);
        if (blockSize != geometry_.blockSize || first != second || !InFlash(first, 1))
            return CommandReply(code, kRangeError, {});
        // Rounds down to the block's start: with first address 0x1000 and blocks of 0x400, 0x1523
        // gives 0x1400. A block size of zero never gets to this division, since InFlash is then
        // false.
        const uint32_t start = geometry_.first + (first - geometry_.first) / blockSize * blockSize;
        flash_.Fill(start, blockSize, 0xFF);
        changed_ = true;
        return CommandReply(code, 0, {});
    }
    const uint32_t address = Le32(&p[6]);
    const Bytes echo(p.begin() + 6, p.begin() + 10);
    if (code == 0x11) { // address, count, access, size letter
        const uint16_t n = Le16(&p[10]);
        const uint8_t access = p[12], letter = p[13];
        const bool word = access == kWordAccess;
        // Word access goes with 'W' and byte access with 'B'. The OR tests address and count
        // together: a word access needs both even.
        if (size != 16 || n == 0 || n > 128 || letter != (word ? 'W' : 'B') || (word && ((address | n) & 1)))
            return Reject();
        if (!InFlash(address, n)) return CommandReply(code, kRangeError, echo);
        Bytes body = echo;
        body.resize(4 + n);
        flash_.Read(address, body.data() + 4, n);
        return CommandReply(code, 0, body);
    }
    // 0x12: address, access, size letter, count, option word, data
    const uint8_t access = p[10], letter = p[11];
    const uint16_t n = Le16(&p[12]);
    const bool word = access == kWordAccess;
    if (size != size_t(n) + 18 || n == 0 || n > 128 || letter != (word ? 'W' : 'B') ||
        (word && ((address | n) & 1)))
        return Reject();
    if (!InFlash(address, n)) return CommandReply(code, kRangeError, echo);
    Bytes old(n);
    flash_.Read(address, old.data(), n);
    // Programming can only clear bits: 0xF0 may become 0x30, but 0x30 may not become 0xF0. All
    // bytes are compared before the write, so a refused command changes nothing.
    for (size_t i = 0; i < n; ++i)
        if ((old[i] & p[16 + i]) != p[16 + i]) return CommandReply(code, kFlashNotErased, echo);
    flash_.Write(address, &p[16], n);
    changed_ = true;
    return CommandReply(code, 0, echo);
}

std::optional<Bytes> Monitor::RelayCommand(const Bytes& p) {
    const size_t size = p.size();
    const uint16_t n = Be16(&p[2]);
    const bool padded = n % 2 == 0;
    // The pad makes the packet even in size: five parameters give 6 + 5 + 1 = 12 bytes, and four
    // give 6 + 4 + 2 = 12.
    if (n == 0 || size != 6u + n + (padded ? 2u : 1u) || p.back() != 0x81 || (padded && p[size - 2] != 0xA5))
        return Reject();
    const uint8_t* c = &p[6];
    // The mode bit counts only while ECC is supported; it then makes programs and reads one byte
    // wide instead of two.
    const bool ecc = geometry_.ecc && (state_.mode & 0x80);
    switch (c[0]) {
    case 0xC0:
        state_.mode = c[1];
        return RelayAnswer(nullptr, 0);
    case 0xC1: { // address, value: one byte with ECC, else a word
        ++state_.programs;
        const uint32_t address = uint32_t(c[1] | c[2] << 8);
        const uint8_t value[2] = {c[3], c[4]};
        const size_t unit = ecc ? 1 : 2;
        Bytes old(unit);
        bool good = InFlash(address, unit) && (ecc || address % 2 == 0) && !failProgram_;
        if (good) {
            flash_.Read(address, old.data(), unit);
            for (size_t i = 0; i < unit; ++i)
                good = good && (old[i] & value[i]) == value[i];
        }
        if (good) {
            flash_.Write(address, value, unit);
            changed_ = true;
        } else {
            // The answer is the same as on success; the bit stays set until 0xC5.
            state_.errors |= 0x10;
        }
        return RelayAnswer(nullptr, 0);
    }
    case 0xC2: { // address, 0xD0
        // Without the confirming byte the packet is malformed, and no erase is counted.
        if (c[3] != 0xD0) return Reject();
        ++state_.erases;
        const uint32_t address = uint32_t(c[1] | c[2] << 8);
        if (!InFlash(address, 1) || failErase_) {
            state_.errors |= 0x20;
        } else {
            const uint32_t start =
                geometry_.first + (address - geometry_.first) / geometry_.blockSize * geometry_.blockSize;
            flash_.Fill(start, geometry_.blockSize, 0xFF);
            changed_ = true;
        }
        return RelayAnswer(nullptr, 0);
    }
    case 0xC3: {
        const uint32_t address = uint32_t(c[1] | c[2] << 8);
        // With ECC only the first byte is read, and the second stays 0xFF.
        uint8_t value[2] = {0xFF, 0xFF};
        flash_.Read(address, value, ecc ? 1 : 2);
        return RelayAnswer(value, 2);
    }
    case 0xC4: {
        ++state_.statusPolls;
        // Ready with a failed program reads 0x90. The second byte shows mode 0x84 as it is with
        // ECC supported, and as 0x04 without.
        const uint8_t status[2] = {uint8_t((busy_ ? 0 : 0x80) | state_.errors),
                                   uint8_t(state_.mode & (geometry_.ecc ? 0x85 : 0x05))};
        return RelayAnswer(status, 2);
    }
    default: // 0xC5
        // Clears the error bits only; the mode stays.
        state_.errors = 0;
        return RelayAnswer(nullptr, 0);
    }
}

} // namespace sim
