#pragma once
// The firmware's masked register write (link packet 0x5A23): a mode byte, then items of ten bytes
// (address, 0x20, size letter, mask, value; the numbers little-endian), closed by 0x81. Each item
// keeps the register's bits that its mask holds and sets those of its value:
// register = (register AND mask) OR value. The registers are the chip's special function registers
// in its memory, where the memory expansion reads its data-bank register: a bank chosen here is the
// bank the memory commands and the next run see. Every board has this one handler, whatever else
// it serves. A packet is carried out whole or not at all: a malformed one (framing, an item of
// another form, a mode or size letter the firmware does not know, a mask or value wider than the
// byte) goes unanswered and is counted; one naming an address outside the register area is refused
// with a status word and changes nothing.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/Emulator.h"
#include "sim/TargetChip.h"

namespace sim {

class MaskedRegisterWrite {
public:
    static constexpr uint16_t kRefused = 0x4550; // "PE" on the wire as 50 45

    struct Item {
        uint32_t address;
        uint8_t letter;
        uint16_t mask, value;
    };
    struct Write {
        uint8_t mode; // 0: the data bank, 1: the DMA control registers
        std::vector<Item> items;
    };
    struct State {
        std::vector<Write> writes; // each write carried out, in order
        size_t rejected = 0;       // malformed packets, dropped
        size_t refused = 0;        // packets refused for an address outside the register area
    };

    // Installs itself as the emulator's link handler in front of the one in place (the emulator
    // and the chip must outlive it).
    MaskedRegisterWrite(Emulator& emulator, TargetChip& chip);

    State Snapshot();

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    std::optional<Bytes> Serve(const Bytes& packet);

    Emulator::LinkHandler next_;
    TargetChip& chip_;
    std::mutex mutex_;
    State state_;
};

} // namespace sim
