#include "sim/AdapterFlash.h"

#include <algorithm>
#include <cstring>

#include "sim/Emulator.h"

namespace sim {
namespace {

constexpr AdapterFlash::Status kOk = {0, 0};
constexpr AdapterFlash::Status kChecksum = {'S', 'M'};
constexpr AdapterFlash::Status kProtocol = {'P', 'E'};
constexpr AdapterFlash::Status kWrite = {'W', 'T'};

uint8_t Sum8(const uint8_t* p, size_t n) {
    uint8_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s = uint8_t(s + p[i]);
    return s;
}

} // namespace

void AdapterFlash::Ship(const std::array<uint8_t, 16>& version) {
    static const char identity[16] = "TnxEMULATORQZ";
    flash_.Fill(kBootStart, kFlashEnd - kBootStart + 1, 0xFF);
    for (uint32_t area : {0u, kMainStart}) {
        flash_.Write(kIdentity - kMainStart + area, reinterpret_cast<const uint8_t*>(identity), sizeof identity);
        flash_.Write(kVersion - kMainStart + area, version.data(), version.size());
    }
    flash_.Write(kShippedBalance, std::array<uint8_t, 1>{0xFF}.data(), 1);
    const uint8_t balance = uint8_t(0xFF - Sum(kBootStart, kFlashEnd));
    flash_.Write(kShippedBalance, &balance, 1);
}

void AdapterFlash::Patch(uint32_t address, const uint8_t* bytes, size_t n) {
    flash_.Write(address, bytes, n);
    uint8_t balance = 0;
    flash_.Read(kShippedBalance, &balance, 1);
    balance = uint8_t(balance - Sum(kBootStart, kFlashEnd));
    flash_.Write(kShippedBalance, &balance, 1);
}

uint8_t AdapterFlash::Sum(uint32_t start, uint32_t end) const {
    std::vector<uint8_t> bytes(end - start + 1);
    flash_.Read(start, bytes.data(), bytes.size());
    return Sum8(bytes.data(), bytes.size());
}

AdapterFlash::Status AdapterFlash::SumCheck() const {
    const bool damaged = broken_ || Sum(kBootStart, kFlashEnd) != 0;
    return {uint8_t(damaged ? 1 : 0), Sum(kBootStart, kMainStart - 1)};
}

AdapterFlash::Status AdapterFlash::Open() {
    writeMode_ = true;
    erased_ = false;
    ++seen_.opens;
    seen_.blocks.clear();
    return kOk;
}

AdapterFlash::Status AdapterFlash::Mode(uint8_t command) {
    if (!writeMode_) return kProtocol;
    if (command == 0x58) {
        flash_.Fill(kMainStart, kFlashEnd - kMainStart + 1, 0xFF);
        erased_ = true;
        ++seen_.erases;
    }
    return kOk;
}

AdapterFlash::Status AdapterFlash::Program(const uint8_t* bytes, size_t count, uint8_t checksum) {
    if (uint8_t(Sum8(bytes, count) + checksum) != 0) return kChecksum;
    ++seen_.programs;
    return kOk;
}

AdapterFlash::Status AdapterFlash::Block(uint32_t address, const uint8_t* data, uint8_t checksum) {
    if (blockFault_ != kOk) return blockFault_;
    if (!writeMode_ || !erased_) return kProtocol;
    if (uint8_t(Sum8(data, kBlockSize) + checksum) != 0) return kChecksum;
    if (address > kFlashEnd || kFlashEnd - address < kBlockSize - 1) return kWrite;
    // The main area is programmed only where it is erased; the boot area is rewritten in place.
    if (address >= kMainStart) {
        uint8_t old[kBlockSize];
        flash_.Read(address, old, kBlockSize);
        if (!std::all_of(old, old + kBlockSize, [](uint8_t b) { return b == 0xFF; })) return kWrite;
    }
    flash_.Write(address, data, kBlockSize);
    seen_.blocks.push_back(address);
    return kOk;
}

AdapterFlash::Status AdapterFlash::End() {
    if (!writeMode_) return kProtocol;
    writeMode_ = false;
    erased_ = false;
    ++seen_.finished;
    return kOk;
}

} // namespace sim
