/*
 * Answers what memory lies at an address by arithmetic on closed address ranges. Flash blocks come
 * from the device description, board ranges from the MCU mode record or the group file, and
 * OffChip subtracts the first from the second. Questions about the open expansion work out their
 * pieces anew on each call, while the read-only tails are kept in one static record, keyed by
 * group file and device name. ForgetBoardMemory empties that record and steps the generation
 * counter, by which users of the list can tell that theirs is old.
 */
#include "target/settings/DeviceMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ModuleDirectory.h"
#include "platform/win/Profile.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace {

using Ranges = std::vector<std::pair<DWORD, DWORD>>;

// The memory the board's ROM pieces were read for: the group file and the device's flash.
struct BoardMemory {
    std::string file;
    std::string device;
    Ranges rom;
};

BoardMemory& Board() {
    static BoardMemory board;
    return board;
}

Ranges ChipFlash() {
    const DeviceDescription& d = TheDevice();
    Ranges flash;
    for (DWORD i = 0; i < std::min<DWORD>(d.flashBlock, kFlashTableSize); ++i)
        if (d.topTable[i] <= d.endTable[i]) flash.emplace_back(d.topTable[i], d.endTable[i]);
    // The subtraction in OffChip only moves forward through a range, so it needs the blocks in
    // ascending order.
    std::sort(flash.begin(), flash.end());
    return flash;
}

// The chip's flash blocks a memory-extension range leaves the chip's: those of its program flash.
// A data-flash block under a range gives way to the board's memory there.
Ranges ProgramFlashBlocks() {
    const DeviceDescription& d = TheDevice();
    Ranges blocks;
    for (const auto& [first, last] : ChipFlash())
        if (!(d.datf.flag && d.datf.start <= first && last <= d.datf.end)) blocks.emplace_back(first, last);
    return blocks;
}

// The ranges merged where they overlap or adjoin, less the chip's program-flash blocks.
Ranges OffChip(Ranges ranges) {
    std::sort(ranges.begin(), ranges.end());
    Ranges merged;
    for (const auto& [first, last] : ranges) {
        // Added in 64 bits, since an end of 0xFFFFFFFF would wrap to 0 in a DWORD. Adjoining
        // ranges join too: 0x1000-0x1FFF and 0x2000-0x2FFF become 0x1000-0x2FFF.
        if (!merged.empty() && uint64_t(merged.back().second) + 1 >= first)
            merged.back().second = std::max(merged.back().second, last);
        else
            merged.emplace_back(first, last);
    }
    const Ranges flash = ProgramFlashBlocks();
    Ranges pieces;
    for (const auto& [first, last] : merged) {
        // The first address not yet settled. For 0x1000-0x8FFF with a block at 0x4000-0x5FFF, the
        // loop emits 0x1000-0x3FFF and moves this to 0x6000, and 0x6000-0x8FFF follows after it.
        // It has 64 bits so that a block ending at 0xFFFFFFFF moves it past the range, not back to
        // 0.
        uint64_t from = first;
        for (const auto& [low, high] : flash) {
            if (high < from || low > last) continue;
            if (low > from) pieces.emplace_back(DWORD(from), low - 1);
            from = uint64_t(high) + 1;
        }
        if (from <= last) pieces.emplace_back(DWORD(from), last);
    }
    return pieces;
}

// The board's read-only memory: the last 256 bytes of each piece of its memory.
const Ranges& BoardRom() {
    BoardMemory& board = Board();
    const CString group = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    const std::string file = group.IsEmpty() ? std::string() : std::string(GetComponentModuleDirectory() + group + ".cnf");
    const std::string device = TheDevice().deviceName;
    // The file is read again only when its name or the device differs from the kept key. New
    // contents under the same name show only after ForgetBoardMemory.
    if (file != board.file || device != board.device) {
        board = {file, device, {}};
        // A piece 0x10000-0x1FFFF gives 0x1FF00-0x1FFFF. A piece shorter than 256 bytes is taken
        // whole, as the step back is capped at its own length.
        if (!file.empty() && TheDevice().memExtMode == 1)
            for (const auto& [first, last] : OffChip(devicefile::EveryMemExtRange(file, GroupFileKeys(file.c_str()))))
                board.rom.emplace_back(last - std::min<DWORD>(last - first, 0xFF), last);
    }
    return board.rom;
}

} // namespace

DWORD ProgramCounterLast() {
    const DWORD type = TheDevice().protocolType;
    return type == 4 ? 0xFFFF : type == 3 ? 0xFFFFFF : 0xFFFFF;
}

DWORD RamEndUnderSettings(DWORD end) {
    const DeviceDescription& d = TheDevice();
    if (d.protocolType == 2 && d.internalRsv == 1 && TheMcuModeRecord().pm13 == 0) return std::min<DWORD>(end, 0x3FFF);
    return end;
}

bool ExpansionOpen() {
    return TheDevice().memExtMode == 1 && TheMcuModeRecord().processorMode == 1;
}

bool InChipFlash(DWORD address) {
    for (const auto& [first, last] : ChipFlash())
        if (first <= address && address <= last) return true;
    return false;
}

bool InProgramFlash(DWORD address) {
    const DeviceDescription& d = TheDevice();
    if (d.datf.flag && d.datf.start <= address && address <= d.datf.end) return false;
    if (d.flas.flag && address > d.flas.end) return false; // the flash past the program flash
    return InChipFlash(address);
}

std::vector<std::pair<DWORD, DWORD>> ExpansionPieces() {
    if (!ExpansionOpen()) return {};
    const McuModeRecord& r = TheMcuModeRecord();
    Ranges ranges;
    for (DWORD i = 0; i < std::min<DWORD>(r.rangeCount, kMaxMemExtRanges); ++i)
        if (r.rangeStart[i] <= r.rangeEnd[i]) ranges.emplace_back(r.rangeStart[i], r.rangeEnd[i]);
    return OffChip(std::move(ranges));
}

bool ExpansionPieceAt(DWORD address, DWORD& last) {
    for (const auto& [first, end] : ExpansionPieces())
        if (first <= address && address <= end) {
            last = end;
            return true;
        }
    return false;
}

bool InExpansionMemory(DWORD start, DWORD end) {
    DWORD last = 0;
    // Pieces never adjoin, because OffChip merges those that do, so a span running past the piece
    // that holds its start covers at least one address outside the expansion.
    return start <= end && ExpansionPieceAt(start, last) && end <= last;
}

std::vector<std::pair<DWORD, DWORD>> BoardRomRanges() {
    if (!ExpansionOpen()) return {};
    return BoardRom();
}

namespace {
unsigned g_boardGeneration = 0;
} // namespace

void ForgetBoardMemory() {
    Board() = BoardMemory{};
    ++g_boardGeneration;
}

unsigned BoardMemoryGeneration() {
    return g_boardGeneration;
}
