/*
 * Puts several banks behind address ranges of one flat memory by swapping pages. Handle sees each
 * link packet first, reads the selection from the data-bank register, lets Select exchange the
 * pages and then passes the packet on, so the next handler finds the right bank in place. Key,
 * Select and ApplyFirmwareBankBits expect the caller to hold the mutex.
 */
#include "sim/MemoryExpansion.h"

#include <algorithm>

#include "sim/ByteOrder.h"

namespace sim {
namespace {

constexpr uint32_t kPage = 4096;

int LowestBit(uint8_t bits) {
    for (int n = 0; n < 8; ++n)
        if (bits & (1u << n)) return n;
    return 0;
}

} // namespace

MemoryExpansion::MemoryExpansion(Emulator& emulator, MemorySpace& memory, uint32_t dataBankRegister,
                                 uint8_t bankBits, uint8_t offsetBit,
                                 std::vector<std::pair<uint32_t, uint32_t>> ranges)
    : next_(emulator.GetLinkHandler()), memory_(memory), register_(dataBankRegister), bankBits_(bankBits),
      offsetBit_(offsetBit), ranges_(std::move(ranges)) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

uint8_t MemoryExpansion::Key() {
    uint8_t value = 0;
    memory_.Read(register_, &value, 1);
    // Other bits of the register are masked off, so a change in them does not count as another
    // selection. With bank bits 0x38 and offset bit 0x04, 0xED gives key 0x2C, which is bank 5
    // with the offset bit set.
    return uint8_t(value & (bankBits_ | offsetBit_));
}

void MemoryExpansion::SetFirmwareBankBits(FirmwareBankBits bits) {
    std::lock_guard hold(mutex_);
    firmwareBits_ = bits;
}

void MemoryExpansion::ApplyFirmwareBankBits() {
    if (!firmwareBits_) return;
    uint8_t entry[3] = {};
    memory_.Read(firmwareBits_->resetVector, entry, sizeof entry);
    // The entry is cut to 20 bits: bytes 00 20 0E give 0x0E2000, and an entry offset of 0x100 puts
    // the image's start at 0x0E1F00.
    const uint32_t top = ((uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]) & 0xFFFFF) -
                         firmwareBits_->entryOffset;
    uint8_t keep = 0xFF, set = 0, value = 0;
    memory_.Read(top + firmwareBits_->negOffset, &keep, 1);
    memory_.Read(top + firmwareBits_->bitOffset, &set, 1);
    memory_.Read(register_, &value, 1);
    // Value 0x08 with keep 0xC7 and set 0x38 becomes 0x38. This changes the register only; the
    // pages follow at the next Select.
    const uint8_t next = uint8_t((value & keep) | set);
    if (next != value) memory_.Write(register_, &next, 1);
}

void MemoryExpansion::ShowRegisterSelection() {
    std::lock_guard hold(mutex_);
    Select(Key());
}

MemoryExpansion::Selection MemoryExpansion::Current() {
    std::lock_guard hold(mutex_);
    const uint8_t key = Key();
    return {uint32_t((key & bankBits_) >> LowestBit(bankBits_)), (key & offsetBit_) ? 1u : 0u};
}

std::vector<MemoryExpansion::Selection> MemoryExpansion::Accesses() {
    std::lock_guard hold(mutex_);
    return accesses_;
}

void MemoryExpansion::ClearAccesses() {
    std::lock_guard hold(mutex_);
    accesses_.clear();
}

bool MemoryExpansion::InRanges(uint32_t first, uint32_t last) const {
    // Both ends are inclusive, and a partial overlap is enough.
    for (const auto& [low, high] : ranges_)
        if (first <= high && last >= low) return true;
    return false;
}

void MemoryExpansion::Select(uint8_t key) {
    // The first selection takes the memory as it stands, with nothing to copy.
    if (!shown_) shown_ = key;
    if (*shown_ == key) return;
    MemorySpace& away = banks_.try_emplace(*shown_, uint8_t(0)).first->second;
    MemorySpace& back = banks_.try_emplace(key, uint8_t(0)).first->second;
    Bytes page(kPage);
    for (uint32_t base : pages_) {
        // Save before load: the page in memory is the only current copy of the selection going
        // away.
        memory_.Read(base, page.data(), kPage);
        away.Write(base, page.data(), kPage);
        back.Read(base, page.data(), kPage);
        memory_.Write(base, page.data(), kPage);
    }
    shown_ = key;
}

std::optional<Bytes> MemoryExpansion::Handle(const Bytes& packet) {
    if (packet.size() >= 4 && (uint32_t(packet[2]) << 8 | packet[3]) == 0x5A01) {
        std::lock_guard hold(mutex_);
        ApplyFirmwareBankBits();
    }
    if (packet.size() >= 14) {
        const uint32_t code = uint32_t(packet[2]) << 8 | packet[3];
        const uint32_t address = Le(packet, 6, 4);
        const uint32_t count = code == 0x5A11 ? Le(packet, 10, 2) : code == 0x5A12 ? Le(packet, 12, 2) : 0;
        // A command running past the top of the 32-bit space wraps to a smaller last address and
        // fails the next test.
        const uint32_t last = address + count - 1;
        if (count && last >= address && InRanges(address, last)) {
            std::lock_guard hold(mutex_);
            const uint8_t key = Key();
            // Select runs before new pages are added, so a page reached for the first time stays
            // with the current selection.
            Select(key);
            // Pages of the ranges reached from now on are kept per selection; they hold the same until
            // then. A command that runs on from the flash into a range keeps only the range's pages.
            for (const auto& [low, high] : ranges_) {
                if (address > high || last < low) continue;
                const uint32_t from = std::max(address, low) / kPage * kPage, to = std::min(last, high);
                // The second condition ends the loop when base wraps to 0 after the topmost page.
                for (uint32_t base = from; base <= to && base >= from; base += kPage)
                    pages_.insert(base);
            }
            accesses_.push_back({uint32_t((key & bankBits_) >> LowestBit(bankBits_)), (key & offsetBit_) ? 1u : 0u});
        }
    }
    return next_ ? next_(packet) : std::nullopt;
}

} // namespace sim
