#pragma once
// The target's address space as the memory and packet layers see it: the memory-area map of the
// selected device, the address ranges read and written under the user clock, and the protected
// registers. Filled when the emulator settings are loaded, read by every thread afterwards.
#include <functional>
#include <vector>

#include "platform/win/WinTypes.h"

inline constexpr int kMaxAreaItems = 50;

enum AreaKind : LONG {
    kAreaOther = 0,
    kAreaFlash = 1,
    kAreaDataFlash = 0x4545,  // "EE"
    kAreaFirmware = 0x464D,   // "FM"
    kAreaIo = 0x494F,         // "IO"
};

struct MemoryArea {
    DWORD start;
    DWORD end; // inclusive
    LONG kind;
};

struct AreaSegment {
    LONG kind; // -1 ends the list
    DWORD start;
    DWORD end;
};

struct AreaItem {
    WORD kind;
    DWORD start;
    DWORD end;
};

class CMemoryAreaMap {
public:
    void Build();
    void EnableListing() { m_bListing = true; }
    // Splits [start, end] at the areas into at most 50 segments ending with kind -1; answers the OR
    // of the touched areas' bits.
    int SplitRange(DWORD start, DWORD end, AreaSegment* segments);
    void GetItems(AreaItem* items) const;

    // Adds an area behind those already in the map (which take precedence).
    void AddArea(DWORD start, DWORD end, LONG kind);
    void RemoveAll() { m_areas.clear(); }
    void Sort();
    const std::vector<MemoryArea>& Areas() const { return m_areas; }
    void Reset();

private:
    void ListMap() const;
    std::vector<MemoryArea> m_areas;
    bool m_bListing = false;
    bool m_bListed = false;
};

class CAddressRangeList {
public:
    struct Range {
        DWORD low, high;
    };
    void RemoveAll() { m_ranges.clear(); }
    void Add(DWORD low, DWORD high) { m_ranges.push_back({low, high}); }
    int FindSplit(DWORD first, DWORD last, DWORD unit, DWORD& pieceEnd, int& inside) const;
    int Overlaps(DWORD first, DWORD last) const;
    const std::vector<Range>& Ranges() const { return m_ranges; }

private:
    std::vector<Range> m_ranges;
};

class CProtectedRegisterList {
public:
    struct Entry {
        DWORD address;
        BYTE value;
        BYTE mask;
    };
    // The flash image's byte at an address, as the image keeps it.
    using ImageByte = std::function<BYTE&(DWORD address)>;

    void Load(LPCSTR section, LPCSTR file);
    // Forces each entry's bits under its mask into the image, with a warning for every byte changed.
    void ForceIntoImage(const ImageByte& image) const;
    // Warns for each entry whose bits in the image differ, changing nothing.
    void CheckImage(const ImageByte& image) const;
    int Contains(DWORD address) const;
    int Lookup(DWORD address, BYTE& value, BYTE& mask) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

CMemoryAreaMap& TheMemoryAreaMap();
CAddressRangeList& TheReadClockList();
CAddressRangeList& TheWriteClockList();
CProtectedRegisterList& TheProtectedRegisterList();
// The label of a kind in the listings.
LPCSTR AreaKindLabel(LONG kind);
