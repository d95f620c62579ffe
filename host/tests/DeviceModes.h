#pragma once
// Which modes the MCU setting and Firmware Location pages offer each installed device, and what
// memory each mode gives it, read from the installed description files: the one owner of both for
// the tests that walk every device in every mode (the census of the memory description, the memory
// model). A mode or an area that joins the files joins every walk.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/tests/InstalledDevices.h"
#include "platform/win/Profile.h"

namespace hosttest {

// A mode of the MCU setting page: the processor mode, the memory space ("4MB Mode") and the mode
// bits PM13, PM10, PRG2 and IRON; and the firmware's place of the Firmware Location page (0: the
// device's own, else in 256-byte units).
struct McuMode {
    std::string name;
    int processor = 0, space = 0;
    int bits[4] = {1, 0, 0, 0}; // PM13, PM10, PRG2, IRON as the page starts them
    unsigned firmware = 0;
};

// The mode bits the page offers, each where the device's description has it, in the order that names
// the memory-extension section of a mode.
struct ModeBit {
    const char *feature, *name;
};
constexpr ModeBit kModeBits[4] = {{"INTERNAL RSV", "PM13"}, {"CS2", "PM10"}, {"PRG2 ROM", "PRG2"}, {"IRON", "IRON"}};

// The memory-extension section the mode names for the device: a suffix for each bit it has.
inline std::string SectionOf(const std::string& file, const std::string& device, const McuMode& mode) {
    std::string section = "MemExtMode";
    for (int i = 0; i < 4; ++i)
        if (HexKey(file, device, kModeBits[i].feature) == 1)
            section += std::string("_") + kModeBits[i].name + (mode.bits[i] ? "_1" : "_0");
    return section;
}

inline bool HasSection(const std::string& file, const std::string& section) {
    std::vector<char> names(8192);
    const DWORD length = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.c_str());
    for (const char* name = names.data(); name < names.data() + length && *name; name += std::strlen(name) + 1)
        if (section == name) return true;
    return false;
}

// The modes the pages offer the device: single-chip always; with MEM EXT MODE 1 the memory
// expansion with the bits as the page starts them, with PM13 cleared where the device has PM13, and
// with every setting of its bits that names a section of its group file; each in "4MB Mode" too
// where the device has one (MEM AREA EXT 1). Each of them also with the firmware moved 0x400 bytes up
// where the device lets it be moved (FIRM SELECT 1, a place the session's digits can name: three,
// four on the 24-bit devices).
inline std::vector<McuMode> ModesOf(const Device& device) {
    const Facts facts(device);
    const std::string& file = facts.file;
    std::vector<McuMode> modes = {{"single-chip"}};
    if (HexKey(file, device.name, "MEM EXT MODE") == 1) {
        std::vector<McuMode> settings = {{"memory expansion", 1}};
        int has = 0;
        for (int i = 0; i < 4; ++i)
            if (HexKey(file, device.name, kModeBits[i].feature) == 1) has |= 1 << i;
        for (int set = 0; set < 16; ++set) {
            if (set & ~has) continue;
            McuMode mode{"memory expansion", 1};
            for (int i = 0; i < 4; ++i) {
                mode.bits[i] = (set >> i) & 1;
                if (has & (1 << i)) mode.name += std::string(", ") + kModeBits[i].name + " " + std::to_string(mode.bits[i]);
            }
            // The page stores IRON as 0 where PM13 is 0.
            if ((has & 1) && mode.bits[3] && !mode.bits[0]) continue;
            const bool pm13Cleared = (has & 1) && set == 0;
            const bool asStarted = set == (has & 1);
            if (!asStarted && (pm13Cleared || HasSection(file, SectionOf(file, device.name, mode)))) settings.push_back(mode);
        }
        for (const McuMode& mode : settings) {
            modes.push_back(mode);
            // The page stores IRON as 0 in "4MB Mode".
            if (HexKey(file, device.name, "MEM AREA EXT") == 1 && !mode.bits[3]) {
                McuMode wide = mode;
                wide.space = 1;
                wide.name += ", 4MB";
                modes.push_back(wide);
            }
        }
    }
    const unsigned own = AreaKey(file, device.name, "ASE1 INF", "%x %x %x").start >> 8;
    if (HexKey(file, device.name, "FIRM SELECT") == 1 && own + 4 <= (facts.protocol == 3 ? 0xFFF8u : 0xFF8u))
        for (size_t i = 0, n = modes.size(); i < n; ++i) {
            McuMode moved = modes[i];
            moved.name += ", firmware moved";
            moved.firmware = own + 4;
            modes.push_back(moved);
        }
    return modes;
}

enum class Kind { Io, WorkRam, Ram, Flash, DataFlash, E2, FirmwareArea, FlashPast, Expansion, BoardRom, Gap, PastEnd };

inline const char* KindName(Kind kind) {
    static const char* const names[] = {"I/O registers", "work RAM", "RAM", "program flash", "data flash",
                                        "E2 data flash", "firmware area", "flash past the program flash",
                                        "expansion memory", "board ROM", "a gap", "past the end"};
    return names[int(kind)];
}

// An area of the device in a mode, and one address inside it that stands for it.
struct Row {
    Kind kind;
    unsigned address;
};

using Spans = std::vector<std::pair<unsigned, unsigned>>;

// The ranges merged and less the flash blocks.
inline Spans OffFlash(Spans ranges, const Spans& flash) {
    std::sort(ranges.begin(), ranges.end());
    Spans merged, pieces;
    for (const auto& [first, last] : ranges)
        if (!merged.empty() && uint64_t(merged.back().second) + 1 >= first)
            merged.back().second = std::max(merged.back().second, last);
        else
            merged.emplace_back(first, last);
    for (const auto& [first, last] : merged) {
        uint64_t from = first;
        for (const auto& [low, high] : flash) {
            if (high < from || low > last) continue;
            if (low > from) pieces.emplace_back(unsigned(from), low - 1);
            from = uint64_t(high) + 1;
        }
        if (from <= last) pieces.emplace_back(unsigned(from), last);
    }
    return pieces;
}

inline Spans SectionRanges(const std::string& file, const std::string& section) {
    Spans ranges;
    for (unsigned i = 0; i < HexKey(file, section, "MemExtNum"); ++i) {
        unsigned first = 0, last = 0;
        char key[32];
        std::snprintf(key, sizeof key, "MemExt%02u", i);
        if (std::sscanf(Key(file, section, key).c_str(), "%x %x", &first, &last) == 2) ranges.emplace_back(first, last);
    }
    return ranges;
}

// What the device's description and the mode give it: its areas where they lie in the mode.
struct ModeMemory {
    Facts facts;
    Area io, work, ram;
    Area firmware;    // where the mode puts the firmware
    Area freed;       // the firmware's own place where the mode moved it: program flash again
    Spans flash;      // every flash block, in address order
    Spans expansion;  // the pieces of the board's memory the mode's ranges give, off the flash
    Spans boardRom;   // the last bytes of the board's memory, which keep their bytes (as ROM)
    unsigned gap = 0; // the first address after the RAM that no area holds, or 0
    unsigned end = 0; // the device's last address in the mode

    ModeMemory(const Device& device, const McuMode& mode) : facts(device) {
        const std::string& file = facts.file;
        const std::string& s = device.name;
        io = AreaKey(file, s, "IIO1 INF", "%x %x %x");
        work = AreaKey(file, s, "FIRM INF", "%x %x %x");
        ram = AreaKey(file, s, "FIR2 INF", "%x %x %x");
        firmware = AreaKey(file, s, "ASE1 INF", "%x %x %x");
        if (mode.firmware) {
            freed = firmware;
            firmware.end = mode.firmware * 0x100 + (firmware.end - firmware.start);
            firmware.start = mode.firmware * 0x100;
        }
        for (unsigned i = 0; i < HexKey(file, s, "FLASHBLOCK"); ++i)
            flash.emplace_back(HexKey(file, s, "TOP TABLE" + std::to_string(i)),
                               HexKey(file, s, "END TABLE" + std::to_string(i)));
        std::sort(flash.begin(), flash.end());
        // The areas the device has memory in, for the gap and the end.
        Spans areas = {{io.start, io.end}, {std::min(work.start, ram.start), ram.end}};
        areas.insert(areas.end(), flash.begin(), flash.end());
        if (facts.e2.present) areas.emplace_back(facts.e2.start, facts.e2.end);
        if (mode.processor == 1) {
            expansion = OffFlash(SectionRanges(file, SectionOf(file, s, mode)), flash);
            // The board's memory is that of every section's ranges together; its read-only memory
            // is the last 256 bytes of each of its pieces.
            Spans all;
            std::vector<char> names(8192);
            const DWORD length = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.c_str());
            for (const char* name = names.data(); name < names.data() + length && *name; name += std::strlen(name) + 1)
                if (std::strncmp(name, "MemExtMode", 10) == 0)
                    for (const auto& range : SectionRanges(file, name)) all.push_back(range);
            for (const auto& [first, last] : expansion) {
                areas.emplace_back(first, last);
                for (const auto& [low, high] : OffFlash(all, flash))
                    if (high >= first && high <= last) boardRom.emplace_back(high - std::min(high - low, 0xFFu), high);
            }
        }
        std::sort(areas.begin(), areas.end());
        unsigned after = ram.end + 1;
        for (const auto& [first, last] : areas) {
            if (first <= after && after <= last) after = last + 1;
            end = std::max(end, last);
        }
        if (after < end) gap = after;
    }

    // A block past the program flash (the flash's end as FLAS INF names it).
    bool PastFlash(const std::pair<unsigned, unsigned>& block) const {
        return block.first > facts.flash.end || block.second < facts.flash.start;
    }
    bool DataFlash(const std::pair<unsigned, unsigned>& block) const {
        return facts.dataFlash.present && block.first >= facts.dataFlash.start && block.second <= facts.dataFlash.end;
    }
};

// The rows of the device in the mode, from its description file.
inline std::vector<Row> RowsOf(const ModeMemory& memory, const McuMode& mode) {
    const Facts& facts = memory.facts;
    std::vector<Row> rows;
    if (mode.firmware) rows.push_back({Kind::Flash, memory.freed.start + 0x10});
    rows.push_back({Kind::Io, memory.io.start + 0x300});
    rows.push_back({Kind::WorkRam, memory.work.start + 0x10});
    rows.push_back({Kind::Ram, 0x600});
    for (const auto& block : memory.flash) {
        if (memory.PastFlash(block))
            rows.push_back({Kind::FlashPast, block.first + 0x10});
        else if (!memory.DataFlash(block))
            // Above the firmware's area where the block holds it.
            rows.push_back({Kind::Flash, memory.firmware.present && memory.firmware.start >= block.first &&
                                                 memory.firmware.start <= block.second
                                             ? memory.firmware.end + 0x10
                                             : block.first + 0x100});
    }
    if (facts.dataFlash.present) rows.push_back({Kind::DataFlash, facts.dataFlash.start + 0x10});
    if (facts.e2.present) rows.push_back({Kind::E2, facts.e2.start + 0x10});
    if (memory.firmware.present) rows.push_back({Kind::FirmwareArea, memory.firmware.start + 0x10});
    for (const auto& [first, last] : memory.expansion) {
        rows.push_back({Kind::Expansion, first + 0x100});
        for (const auto& [low, high] : memory.boardRom)
            if (high >= first && high <= last) rows.push_back({Kind::BoardRom, high - 0x80});
    }
    if (memory.gap) rows.push_back({Kind::Gap, memory.gap});
    rows.push_back({Kind::PastEnd, memory.end + 1});
    return rows;
}

inline std::vector<Row> RowsOf(const Device& device, const McuMode& mode) {
    return RowsOf(ModeMemory(device, mode), mode);
}

// A device in one of the modes the pages offer it.
struct DeviceMode {
    Device device;
    McuMode mode;
};
inline void PrintTo(const DeviceMode& d, std::ostream* out) {
    *out << d.device.group << "/" << d.device.name << " in " << d.mode.name;
}

inline std::vector<DeviceMode> DevicesInTheirModes() {
    std::vector<DeviceMode> all;
    for (const Device& device : InstalledDevices())
        for (const McuMode& mode : ModesOf(device))
            all.push_back({device, mode});
    return all;
}

} // namespace hosttest
