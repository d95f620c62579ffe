#pragma once
// The flash-write program that runs in the microcontroller while the monitor firmware is placed:
// it answers one-byte commands ('W' or 'B' start programming, 0x11 ends it, 'E' erases the block
// that holds an address, 'R' reads a 256-byte page, 'F' jumps) and 128-byte records with their
// sum, each with the status reply 00 02 ss 81 (6 acknowledge, 0x91 sum error, 0xA3 write error,
// 0xA1 erase error). Flash is programmed only where it is erased. Packets it does not know go on to
// the handler in place before it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/Emulator.h"
#include "sim/TargetChip.h"

namespace sim {

class FlashWriteProgram {
public:
    struct Block {
        uint32_t start, end; // inclusive
    };
    struct State {
        std::vector<Bytes> served;      // every packet this program took
        std::vector<uint32_t> erased;   // start of each block erased, in order
        std::vector<uint32_t> records;  // address of each record programmed, in order
        uint32_t jump = 0xFFFFFFFF;     // the address of the last 'F'
        uint8_t started = 0;            // the command that started programming, 0 when none
        int ends = 0;                   // 0x11 commands taken
        std::vector<Bytes> downloads;   // the bytes of each download block
        int positive = 0, negative = 0; // answers to the blocks' sums
    };

    // Installs itself as the emulator's link handler in front of the one in place (the emulator
    // must outlive it). Flash starts erased.
    FlashWriteProgram(Emulator& emulator, std::vector<Block> blocks);
    // The same on the flash blocks of the simulated target, whose erase and programming rules
    // (and faults) then hold; the chip must outlive it.
    FlashWriteProgram(Emulator& emulator, TargetChip& chip);

    // Fault injection: the next `count` records answer a sum error or a write error, the next
    // `count` erases an erase error, the next `count` packets go unanswered.
    void SumErrors(int count);
    void WriteErrors(int count);
    void EraseErrors(int count);
    void DropReplies(int count);
    // The next `count` page replies carry another byte where the pad 0xA5 stands.
    void BadPagePads(int count);
    // The next `count` page reads answer the negative answer 00 02 15 81 instead of the page.
    void RefusePageReads(int count);

    // The link's six-byte page read names bits 7 and 8-15 of the address (the program of protocol
    // type 0), or bits 8-31.
    void SetLowPageForm(bool on);
    // Packets of no other form are download blocks, answered with their sum (wrong for the next
    // `count` blocks after WrongDownloadSums).
    void TakeDownloadBlocks(bool on);
    void WrongDownloadSums(int count);

    // Whether the flash was erased or a programming ended since the last call: the points at which
    // the chip holds what it will hold without power.
    bool TakeFlashChanged() { return changed_.exchange(false); }

    Bytes ReadFlash(uint32_t address, size_t n);
    void WriteFlash(uint32_t address, const Bytes& bytes);
    State Snapshot();

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    std::optional<Bytes> Serve(const Bytes& packet);
    uint8_t Record(const Bytes& packet);
    uint8_t Erase(uint32_t address);
    Bytes Page(uint32_t address);
    Bytes DownloadBlock(const Bytes& packet);
    const Block* BlockOf(uint32_t address) const;
    MemorySpace& Flash() { return chip_ ? chip_->Memory() : flash_; }

    Emulator::LinkHandler next_;
    std::mutex mutex_;
    std::vector<Block> blocks_;
    MemorySpace flash_{0xFF};
    TargetChip* chip_ = nullptr;
    State state_;
    bool lowPageForm_ = false;
    bool downloads_ = false;
    int wrongSums_ = 0;
    int badPads_ = 0;
    int refusedPages_ = 0;
    int sumErrors_ = 0, writeErrors_ = 0, eraseErrors_ = 0, drops_ = 0;
    std::atomic<bool> changed_{false};
};

} // namespace sim
