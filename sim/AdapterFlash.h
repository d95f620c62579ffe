#pragma once
// The emulator's own flash and the firmware-write side of its firmware: the sum check, the write
// mode with its three small programs, the erase, the 1024-byte blocks of the adapter program and
// the end mark. The flash is a boot area that the erase keeps and a main area that it clears; the
// whole flash sums to 0 when it is intact. Statuses are the two letters the firmware answers
// ("SM", "PE", "WT", "ER"), or two zero bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class MemorySpace;

class AdapterFlash {
public:
    using Status = std::array<uint8_t, 2>;
    static constexpr uint32_t kBootStart = 0x00000;
    static constexpr uint32_t kMainStart = 0x10000;
    static constexpr uint32_t kFlashEnd = 0x3FFFF; // inclusive
    static constexpr uint32_t kBlockSize = 1024;
    // Where the shipped firmware carries its identity and version (the boot area's copy lies
    // 0x10000 below each), and the byte that balances its sum.
    static constexpr uint32_t kIdentity = 0x11000;
    static constexpr uint32_t kVersion = 0x11010;
    static constexpr uint32_t kShippedBalance = kFlashEnd;

    explicit AdapterFlash(MemorySpace& flash) : flash_(flash) {}

    // Puts a firmware of the given 16-byte version into the flash, as it leaves the factory.
    void Ship(const std::array<uint8_t, 16>& version);
    // Changes bytes of the firmware as another build of it would, the flash staying intact (the
    // shipped balance byte takes up the difference).
    void Patch(uint32_t address, const uint8_t* bytes, size_t n);

    // First byte non-zero when the flash does not sum to 0 (or is broken); second byte the sum of
    // the boot area, which a rewrite of the main area alone must balance.
    Status SumCheck() const;
    Status Open();
    // 0x48: pre-erase and write mode; 0x58: erase the main area.
    Status Mode(uint8_t command);
    Status Program(const uint8_t* bytes, size_t count, uint8_t checksum);
    Status Block(uint32_t address, const uint8_t* data, uint8_t checksum);
    Status End();

    // Faults: the flash reports damage whatever it holds; every block answers `status`.
    void SetBroken(bool broken) { broken_ = broken; }
    void FailBlocks(Status status) { blockFault_ = status; }

    struct Seen {
        int opens = 0;
        int programs = 0;           // monitor programs taken
        int erases = 0;
        std::vector<uint32_t> blocks; // block addresses written since the last open
        int finished = 0;           // end marks taken in write mode
    };
    const Seen& Observed() const { return seen_; }

private:
    uint8_t Sum(uint32_t start, uint32_t end) const;

    MemorySpace& flash_;
    bool writeMode_ = false;
    bool erased_ = false;
    bool broken_ = false;
    Status blockFault_ = {0, 0};
    Seen seen_;
};

} // namespace sim
