/*
 * Cuts address ranges at the borders of the target's memory areas, tells where a transfer enters
 * or leaves a clock range, and patches or checks protected registers in the flash image. Build
 * turns the device layout into a list of areas, and SplitRange walks that list in ascending order.
 * The four objects below hold all the state; the accessors hand them out by reference without a
 * lock, so filling has to come before use.
 */
#include "target/settings/MemoryAreaMap.h"

#include <cstdio>

#include "common/ScanFormatted.h"
#include "target/base/TargetAccess.h"
#include "target/base/ProfileReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/DeviceMemory.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

CMemoryAreaMap g_areaMap;
CAddressRangeList g_readClockList;
CAddressRangeList g_writeClockList;
CProtectedRegisterList g_protectedRegisters;

// Program flash has no bit of its own: flash with RAM answers just 1, flash with data flash 1 | 2
// = 3.
int KindBit(LONG kind) {
    switch (kind) {
    case kAreaDataFlash: return 2;
    case kAreaFirmware: return 32;
    case kAreaIo: return 4;
    default: return 1;
    }
}

bool RangesMeet(DWORD low1, DWORD high1, DWORD low2, DWORD high2) {
    return !(high1 < low2 || high2 < low1);
}

} // namespace

CMemoryAreaMap& TheMemoryAreaMap() {
    return g_areaMap;
}
CAddressRangeList& TheReadClockList() {
    return g_readClockList;
}
CAddressRangeList& TheWriteClockList() {
    return g_writeClockList;
}
CProtectedRegisterList& TheProtectedRegisterList() {
    return g_protectedRegisters;
}

LPCSTR AreaKindLabel(LONG kind) {
    switch (kind) {
    case kAreaFlash:
    case kAreaDataFlash: return "Flash";
    case kAreaFirmware: return "F/W or Work RAM";
    case kAreaIo: return "SFR";
    default: return "RAM or Other";
    }
}

// Also turns the listing off, so EnableListing has to be called again afterwards; RemoveAll
// empties the areas alone.
void CMemoryAreaMap::Reset() {
    m_areas.clear();
    m_bListing = false;
    m_bListed = false;
}

void CMemoryAreaMap::Sort() {
    for (size_t i = 0; i < m_areas.size(); ++i)
        for (size_t j = i + 1; j < m_areas.size(); ++j)
            if (m_areas[j].start < m_areas[i].start) std::swap(m_areas[i], m_areas[j]);
}

// Adds just the parts that existing areas leave uncovered. With 100-1FF in the map, adding 0-2FF
// stores 0-FF, moves start to 200 and stores 200-2FF after the loop. The walk needs the areas
// ordered by start.
void CMemoryAreaMap::AddArea(DWORD start, DWORD end, LONG kind) {
    if (m_areas.empty()) {
        m_areas.push_back({start, end, kind});
        return;
    }
    // Collected apart, because inserting into m_areas inside the loop would invalidate the
    // iteration.
    std::vector<MemoryArea> added;
    bool whole = true;
    for (const MemoryArea& area : m_areas) {
        if (start >= area.start && end <= area.end) {
            whole = false; // inside an existing area: nothing is left
            break;
        }
        if (end < area.start) break;
        if (start < area.start) added.push_back({start, area.start - 1, kind});
        if (area.end >= start) {
            if (area.end >= end) {
                whole = false;
                break;
            }
            start = area.end + 1;
        }
    }
    if (whole) added.push_back({start, end, kind});
    m_areas.insert(m_areas.end(), added.begin(), added.end());
    Sort();
}

void CMemoryAreaMap::Build() {
    // A view of the device layout: each region as the kind the memory and packet layers split at,
    // adjoining regions of one kind as one area; where the device has no memory, no area.
    const bool programFlash = GetEmulatorMode() == kModeProgramFlash;
    m_areas.clear();
    for (const LayoutRegion& r : TheDeviceLayout().Regions()) {
        LONG kind = kAreaOther;
        switch (r.kind) {
        case RegionKind::Nothing: continue;
        case RegionKind::IoRegisters: kind = kAreaIo; break;
        // In "Program Flash" mode no firmware runs: its areas are the RAM and the flash they lie in.
        case RegionKind::EmulatorWorkRam:
        case RegionKind::EmulatorFirmware:
            kind = !programFlash ? kAreaFirmware : InChipFlash(r.first) ? kAreaFlash : kAreaOther;
            break;
        case RegionKind::ProgramFlash:
        case RegionKind::FlashPastProgramFlash: kind = kAreaFlash; break;
        case RegionKind::DataFlash:
        case RegionKind::E2DataFlash: kind = kAreaDataFlash; break;
        case RegionKind::Ram:
        case RegionKind::ExpansionMemory:
        case RegionKind::BoardRom: kind = kAreaOther; break;
        }
        // The sum is taken in 64 bits, as an area ending at FFFFFFFF would otherwise wrap to 0.
        // Just the last area is compared, so regions merge when they follow each other in the
        // layout's order.
        if (!m_areas.empty() && m_areas.back().kind == kind && uint64_t(m_areas.back().end) + 1 == r.first)
            m_areas.back().end = r.last;
        else
            m_areas.push_back({r.first, r.last, kind});
    }
    if (m_bListing) ListMap();
}

void CMemoryAreaMap::ListMap() const {
    char line[128];
    for (size_t i = 0; i < m_areas.size(); ++i) {
        std::snprintf(line, sizeof line, "%02d : %06X -- %06X = %s", static_cast<int>(i), m_areas[i].start,
                      m_areas[i].end, AreaKindLabel(m_areas[i].kind));
        WriteTargetOutput(line);
    }
}

// Moves c through the areas; gaps get the kind kAreaOther but no bit in the result. With flash at
// 0-FFF and RAM at 2000-2FFF, 800-27FF gives flash 800-FFF, other 1000-1FFF and other 2000-27FF.
// An empty map gives the end mark alone and answers 0. The array needs room for kMaxAreaItems
// entries.
int CMemoryAreaMap::SplitRange(DWORD start, DWORD end, AreaSegment* segments) {
    if (m_bListing && !m_bListed) {
        m_bListed = true;
        ListMap();
    }
    int result = 0, count = 0;
    DWORD c = start;
    auto add = [&](LONG kind, DWORD s, DWORD e) {
        // Stops at 49 so that the end mark still fits; pieces beyond that are dropped, though
        // their areas' bits still reach the result.
        if (count < kMaxAreaItems - 1) segments[count++] = {kind, s, e};
    };
    bool done = false;
    for (const MemoryArea& area : m_areas) {
        if (c >= area.start && c <= area.end && end <= area.end) {
            add(area.kind, c, end);
            result |= KindBit(area.kind);
            done = true;
            break;
        }
        if (end < area.start) {
            add(kAreaOther, c, end);
            done = true;
            break;
        }
        if (c < area.start && end <= area.end) {
            add(kAreaOther, c, area.start - 1);
            add(area.kind, area.start, end);
            result |= KindBit(area.kind);
            done = true;
            break;
        }
        if (c >= area.start && c <= area.end) {
            add(area.kind, c, area.end);
            result |= KindBit(area.kind);
            // Here end is past area.end, so the sum neither wraps nor exceeds end.
            c = area.end + 1;
            continue;
        }
        if (c < area.start && area.end < end) {
            add(kAreaOther, c, area.start - 1);
            add(area.kind, area.start, area.end);
            result |= KindBit(area.kind);
            c = area.end + 1;
            continue;
        }
    }
    if (!done && !m_areas.empty()) add(kAreaOther, c, end);
    segments[count] = {-1, 0, 0};
    if (m_bListing) {
        char line[128];
        std::snprintf(line, sizeof line, "----Separate : %06X -- %06X", start, end);
        WriteTargetOutput(line);
        for (int i = 0; i < count && i < kMaxAreaItems; ++i) {
            std::snprintf(line, sizeof line, "%02d : %06X -- %06X", i, segments[i].start, segments[i].end);
            WriteTargetOutput(line);
        }
    }
    return result;
}

// Unused entries carry kind FFFF, which no AreaKind has; a map of 50 or more areas leaves none, so
// a reader has to stop at kMaxAreaItems too.
void CMemoryAreaMap::GetItems(AreaItem* items) const {
    for (int i = 0; i < kMaxAreaItems; ++i)
        items[i] = {static_cast<WORD>(0xFFFF), 0, 0};
    for (size_t i = 0; i < m_areas.size() && i < kMaxAreaItems; ++i)
        items[i] = {static_cast<WORD>(m_areas[i].kind), m_areas[i].start, m_areas[i].end};
}

// Finds how far a piece can run from first before inside changes, cutting at multiples of unit
// counted from first. With unit 4 and a stored range 108-10F, the request 100-11F gives 100-107
// outside; asked again from 108 it gives 108-10F inside, and from 110 the rest with the answer 0.
// The first stored range that meets the request decides, so ranges have to be added in ascending
// order.
int CAddressRangeList::FindSplit(DWORD first, DWORD last, DWORD unit, DWORD& pieceEnd, int& inside) const {
    DWORD d = std::min(last - first + 1, unit);
    for (const Range& r : m_ranges) {
        if (!RangesMeet(first, last, r.low, r.high)) continue;
        if (RangesMeet(first, first + d - 1, r.low, r.high)) {
            inside = 1;
            pieceEnd = last;
            // If the same range also reaches the last unit, everything between is covered and the
            // piece runs to last. Otherwise the end is rounded up, so a partly covered unit still
            // counts as inside.
            if (!RangesMeet(last - d + 1, last, r.low, r.high) && unit) {
                DWORD h = ((r.high - first + 1) + unit - 1) / unit * unit;
                pieceEnd = std::min(last, first - 1 + h);
            }
        } else {
            inside = 0;
            // The range meets the request but not its first unit, so r.low is above first and the
            // subtraction cannot wrap. Rounding down leaves the unit holding r.low to the next
            // piece.
            DWORD k = unit ? (r.low - first) / unit * unit : 0;
            pieceEnd = k == 0 ? first + d - 1 : first - 1 + k;
        }
        return 1;
    }
    pieceEnd = last;
    inside = 0;
    return 0;
}

int CAddressRangeList::Overlaps(DWORD first, DWORD last) const {
    for (const Range& r : m_ranges)
        if (RangesMeet(first, last, r.low, r.high)) return 1;
    return 0;
}

void CProtectedRegisterList::Load(LPCSTR section, LPCSTR file) {
    m_entries.clear();
    // Keys are numbered from 0 without a gap: the first one missing or empty ends the list.
    for (int n = 0;; ++n) {
        char key[32], text[50] = {0};
        std::snprintf(key, sizeof key, "MEMORY PROTECT%d", n);
        ReadIniString(section, key, "", text, sizeof text, file);
        if (!text[0]) break;
        unsigned address = 0, value = 0, mask = 0;
        ScanFormatted(text, "%8x %2x %2x", &address, &value, &mask);
        // An entry at 100000h or above is skipped, but the numbering goes on.
        if (address < 0x100000) m_entries.push_back({address, static_cast<BYTE>(value), static_cast<BYTE>(mask)});
    }
}

namespace {

// The flash image holds the user's bytes only where the device has flash: at a register's address
// outside every flash block (an I/O register's) its byte is the image's blank, no value the user
// wrote or the flash holds, so nothing of the user's changes there and nothing is said of it.
bool InFlashBlock(DWORD address) {
    const DeviceDescription& d = TheDevice();
    const DWORD blocks = d.flashBlock < DWORD(kFlashTableSize) ? d.flashBlock : DWORD(kFlashTableSize);
    for (DWORD i = 0; i < blocks; ++i)
        if (address >= d.topTable[i] && address <= d.endTable[i]) return true;
    return false;
}

} // namespace

void CProtectedRegisterList::ForceIntoImage(const ImageByte& image) const {
    if (GetEmulatorMode() == 2) return;
    for (const Entry& e : m_entries) {
        BYTE& byte = image(e.address);
        BYTE old = byte;
        // Bits under the mask come from value, the others stay: A5 with value 03 and mask 0F
        // becomes A3.
        BYTE forced = static_cast<BYTE>((old & ~e.mask) | (e.value & e.mask));
        byte = forced;
        if (forced == old || !InFlashBlock(e.address)) continue;
        char line[160];
        std::snprintf(line, sizeof line,
                      "Warning : The register (%Xh) value was changed from %02Xh to %02Xh by emulator debugger to "
                      "control the emulator.",
                      e.address, old, forced);
        WriteTargetOutput(line);
    }
}

void CProtectedRegisterList::CheckImage(const ImageByte& image) const {
    for (const Entry& e : m_entries) {
        BYTE byte = image(e.address);
        BYTE forced = static_cast<BYTE>((byte & ~e.mask) | (e.value & e.mask));
        if (forced == byte || !InFlashBlock(e.address)) continue;
        char line[160];
        std::snprintf(line, sizeof line, "Warning : The register (%Xh) value is %02Xh.\tPlease confirm the register value. ",
                      e.address, byte);
        WriteTargetOutput(line);
    }
}

int CProtectedRegisterList::Contains(DWORD address) const {
    if (GetEmulatorMode() == 2) return 0;
    for (const Entry& e : m_entries)
        if (e.address == address) return 1;
    return 0;
}

// The first entry for the address answers; on 0, value and mask keep what the caller had in them.
int CProtectedRegisterList::Lookup(DWORD address, BYTE& value, BYTE& mask) const {
    if (GetEmulatorMode() == 2) return 0;
    for (const Entry& e : m_entries)
        if (e.address == address) {
            value = e.value;
            mask = e.mask;
            return 1;
        }
    return 0;
}
