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

bool Overlaps(DWORD s, DWORD t, DWORD first, DWORD last) {
    return s <= last && first <= t;
}

Ranges ChipFlash() {
    const DeviceDescription& d = TheDevice();
    Ranges flash;
    for (DWORD i = 0; i < std::min<DWORD>(d.flashBlock, kFlashTableSize); ++i)
        if (d.topTable[i] <= d.endTable[i]) flash.emplace_back(d.topTable[i], d.endTable[i]);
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
        if (!merged.empty() && uint64_t(merged.back().second) + 1 >= first)
            merged.back().second = std::max(merged.back().second, last);
        else
            merged.emplace_back(first, last);
    }
    const Ranges flash = ProgramFlashBlocks();
    Ranges pieces;
    for (const auto& [first, last] : merged) {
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

// Every range of every memory-extension section of the device's group file: the board beside the
// chip has memory behind each, whichever mode opens it.
Ranges BoardRanges(const std::string& file) {
    Ranges ranges;
    std::vector<char> names(16384);
    const DWORD length = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.c_str());
    for (const char* name = names.data(); name < names.data() + length && *name; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "MemExtMode", 10) != 0) continue;
        const UINT count = GetPrivateProfileIntA(name, "MemExtNum", 0, file.c_str());
        for (UINT i = 0; i < count && i < UINT(kMaxMemExtRanges); ++i) {
            char key[16], text[64] = {};
            std::snprintf(key, sizeof key, "MemExt%02u", i);
            GetPrivateProfileStringA(name, key, "", text, sizeof text, file.c_str());
            unsigned first = 0, last = 0;
            if (std::sscanf(text, "%x %x", &first, &last) == 2 && first <= last) ranges.emplace_back(first, last);
        }
    }
    return ranges;
}

// The board's read-only memory: the last 256 bytes of each piece of its memory.
const Ranges& BoardRom() {
    BoardMemory& board = Board();
    const CString group = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    const std::string file = group.IsEmpty() ? std::string() : std::string(GetComponentModuleDirectory() + group + ".cnf");
    const std::string device = TheDevice().deviceName;
    if (file != board.file || device != board.device) {
        board = {file, device, {}};
        if (!file.empty() && TheDevice().memExtMode == 1)
            for (const auto& [first, last] : OffChip(BoardRanges(file)))
                board.rom.emplace_back(last - std::min<DWORD>(last - first, 0xFF), last);
    }
    return board.rom;
}

// The address or range as a refusal names it; answers the length written.
int RangeInto(char* text, size_t size, DWORD s, DWORD t) {
    return s == t ? std::snprintf(text, size, "0x%08X", unsigned(s))
                  : std::snprintf(text, size, "0x%08X-0x%08X", unsigned(s), unsigned(t));
}

// The first stretch of [start, end] that is neither the chip's flash nor the E2 data flash; an
// empty pair (second below first) where the whole range is flash.
std::pair<DWORD, DWORD> FirstStretchOffFlash(DWORD start, DWORD end) {
    const DeviceDescription& d = TheDevice();
    Ranges flash = ChipFlash();
    if (d.e2Present == 1 && d.e2Start <= d.e2End) flash.emplace_back(d.e2Start, d.e2End);
    std::sort(flash.begin(), flash.end());
    uint64_t p = start;
    while (p <= end) {
        uint64_t next = p;
        for (const auto& [first, last] : flash)
            if (first <= p && p <= last) next = std::max<uint64_t>(next, uint64_t(last) + 1);
        if (next == p) break;
        p = next;
    }
    if (p > end) return {1, 0};
    uint64_t q = end;
    for (const auto& [first, last] : flash)
        if (first > p && first <= q) q = first - 1;
    return {DWORD(p), DWORD(q)};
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

std::string EmulatorModeRefusal(MemoryUse use, DWORD start, DWORD end) {
    char text[256];
    switch (GetEmulatorMode()) {
    case kModeCpuRewrite: {
        if (use != MemoryUse::Write && use != MemoryUse::Breakpoint) return {};
        // The first stretch of the range in the program flash is named.
        const DeviceDescription& d = TheDevice();
        for (const auto& [first, last] : ChipFlash()) {
            if (!Overlaps(start, end, first, last) || (d.flas.flag && first > d.flas.end)) continue;
            DWORD s = std::max(start, first), t = std::min(end, last);
            if (d.datf.flag && Overlaps(s, t, d.datf.start, d.datf.end)) {
                if (s < d.datf.start)
                    t = d.datf.start - 1;
                else if (t > d.datf.end)
                    s = d.datf.end + 1;
                else
                    continue;
            }
            const int n = RangeInto(text, sizeof text, s, t);
            std::snprintf(text + n, sizeof text - size_t(n),
                          " is program flash, which the user's program rewrites in \"Debugging of CPU rewrite "
                          "mode\": the debugger writes no byte and sets no breakpoint there");
            return text;
        }
        return {};
    }
    case kModeProgramFlash:
        if (use == MemoryUse::Read || use == MemoryUse::Write || use == MemoryUse::Download) {
            // The mode programs the chip's flash and reaches nothing else: the first stretch of the
            // range outside the flash (and the E2 data flash) is named.
            const auto [s, t] = FirstStretchOffFlash(start, end);
            if (t < s) return {};
            const int n = RangeInto(text, sizeof text, s, t);
            std::snprintf(text + n, sizeof text - size_t(n),
                          " is not flash: \"Program Flash\" mode connects in single-chip mode and only programs the "
                          "flash; RAM, I/O and the memory expansion are out of its reach");
            return text;
        }
        if (use != MemoryUse::Breakpoint && use != MemoryUse::Condition && use != MemoryUse::ProgramCounter) return {};
        std::snprintf(text, sizeof text,
                      "0x%08X: no program runs in \"Program Flash\" mode, which only programs the flash",
                      unsigned(start));
        return text;
    default:
        return {};
    }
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
    return start <= end && ExpansionPieceAt(start, last) && end <= last;
}

bool TouchesBoardRom(DWORD start, DWORD end) {
    if (!ExpansionOpen()) return false;
    const Ranges pieces = ExpansionPieces();
    for (const auto& [first, last] : BoardRom()) {
        if (!Overlaps(start, end, first, last)) continue;
        const DWORD s = std::max(start, first), t = std::min(end, last);
        for (const auto& [low, high] : pieces)
            if (Overlaps(s, t, low, high)) return true;
    }
    return false;
}

bool TouchesFlashPastProgramFlash(DWORD start, DWORD end) {
    const DeviceDescription& d = TheDevice();
    if (!d.flas.flag) return false;
    for (const auto& [first, last] : ChipFlash())
        if (first > d.flas.end && Overlaps(start, end, first, last)) return true;
    return false;
}

std::string MemoryWriteRefusal(DWORD start, DWORD end) {
    // Only the stretch of the range that the memory there refuses is named.
    auto stretch = [&](DWORD first, DWORD last) {
        const DWORD s = std::max(start, first), t = std::min(end, last);
        char text[32];
        if (s == t)
            std::snprintf(text, sizeof text, "0x%08X", unsigned(s));
        else
            std::snprintf(text, sizeof text, "0x%08X-0x%08X", unsigned(s), unsigned(t));
        return std::string(text);
    };
    const DeviceDescription& d = TheDevice();
    if (d.flas.flag)
        for (const auto& [first, last] : ChipFlash())
            if (first > d.flas.end && Overlaps(start, end, first, last)) {
                char text[160];
                std::snprintf(text, sizeof text,
                              " is flash past the program flash (which ends at 0x%08X): it holds the option byte "
                              "and the emulator's vectors, and takes no write, download or breakpoint",
                              unsigned(d.flas.end));
                return stretch(first, last) + text;
            }
    if (ExpansionOpen()) {
        const Ranges pieces = ExpansionPieces();
        for (const auto& [first, last] : BoardRom())
            for (const auto& [low, high] : pieces)
                if (Overlaps(start, end, std::max(first, low), std::min(last, high)) && Overlaps(first, last, low, high))
                    return stretch(std::max(first, low), std::min(last, high)) +
                           " is read-only memory of the board beside the chip (the last 256 bytes of a piece of "
                           "the expansion's memory): it keeps its bytes, and takes no write, download or breakpoint";
    }
    return {};
}

void ForgetBoardMemory() {
    Board() = BoardMemory{};
}
