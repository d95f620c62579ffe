/*
 * Serves one kind of link packet against the chip's memory and hands other packets to the handler
 * installed earlier. Handle sorts and counts; Serve checks a whole packet, then applies it. The
 * mutex guards the log and counters that Snapshot copies, and is not held while the next handler
 * runs.
 */
#include "sim/MaskedRegisterWrite.h"

#include "sim/ByteOrder.h"

namespace sim {
namespace {

constexpr uint8_t kMaskedMark = 0x5A;
constexpr uint8_t kMaskedCode = 0x23;
constexpr size_t kMaskedItemSize = 10;
constexpr size_t kMaskedHead = 7; // length, 5A 23, length, mode

// Length, 5A 23, length, the status word (low byte first), A5 81.
Bytes MaskedWriteReply(uint16_t status) {
    return {0x00, 0x08, kMaskedMark, kMaskedCode, 0x00, 0x08, uint8_t(status), uint8_t(status >> 8),
            0xA5, 0x81};
}

} // namespace

MaskedRegisterWrite::MaskedRegisterWrite(Emulator& emulator, TargetChip& chip)
    : next_(emulator.GetLinkHandler()), chip_(chip) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

MaskedRegisterWrite::State MaskedRegisterWrite::Snapshot() {
    std::lock_guard hold(mutex_);
    return state_;
}

std::optional<Bytes> MaskedRegisterWrite::Handle(const Bytes& packet) {
    if (packet.size() < 4 || packet[2] != kMaskedMark || packet[3] != kMaskedCode)
        return next_ ? next_(packet) : std::nullopt;
    std::lock_guard hold(mutex_);
    std::optional<Bytes> reply = Serve(packet);
    if (!reply) ++state_.rejected;
    return reply;
}

std::optional<Bytes> MaskedRegisterWrite::Serve(const Bytes& p) {
    const size_t size = p.size();
    // The size test comes first because the later ones read bytes 4 and 5. Both lengths leave out
    // the first two bytes: one item gives 7 + 10 + 1 = 18 bytes and a length of 16.
    if (size < kMaskedHead + 1 || Be16(p.data()) + 2u != size || Be16(&p[4]) + 2u != size ||
        p.back() != 0x81 || (size - kMaskedHead - 1) % kMaskedItemSize != 0)
        return std::nullopt;
    const uint8_t mode = p[6];
    if (mode > 1) return std::nullopt;
    // Every item is read and checked before any register changes.
    Write write{mode, {}};
    bool outside = false;
    for (size_t at = kMaskedHead; at + kMaskedItemSize < size; at += kMaskedItemSize) {
        const Item item{Le32(&p[at]), p[at + 5], Le16(&p[at + 6]), Le16(&p[at + 8])};
        if (p[at + 4] != 0x20 || item.letter != 'B' || item.mask > 0xFF || item.value > 0xFF)
            return std::nullopt;
        // Only noted here, so that a malformed item further on still leaves the packet unanswered
        // instead of refused.
        outside = outside || item.address > chip_.Layout().sfrEnd;
        write.items.push_back(item);
    }
    if (outside) {
        ++state_.refused;
        return MaskedWriteReply(kRefused);
    }
    MemorySpace& memory = chip_.Memory();
    for (const Item& item : write.items) {
        uint8_t byte = 0;
        memory.Read(item.address, &byte, 1);
        // Register 0xF5 with mask 0x0F and value 0x20 becomes 0x25. A later item for the same
        // address starts from this result.
        byte = uint8_t((byte & item.mask) | item.value);
        memory.Write(item.address, &byte, 1);
    }
    state_.writes.push_back(std::move(write));
    return MaskedWriteReply(0);
}

} // namespace sim
