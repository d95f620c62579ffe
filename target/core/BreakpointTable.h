#pragma once
// The table of software PC breakpoints with the objects that keep it and put its break instructions
// into target memory; with it, the break-condition channels (target/link/EventChannelTable.h).
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"
#include "target/link/CommStatus.h"
#include "target/link/EventChannelTable.h"

inline constexpr int kMaxPcBreaks = 255;
inline constexpr uint16_t kBreakUsed = 0x0001;
inline constexpr uint16_t kBreakKindMask = 0x0FF0;
inline constexpr uint16_t kBreakKindPc = 0x0010;
inline constexpr uint16_t kBreakMarked = 0x8000;

struct PcBreakEntry {
    DWORD address;
    uint16_t flags;
    uint16_t breakCode;
    uint16_t reserved1;
    BYTE reserved2;
    // 1 while the break code at the address is the writer's and replacedByte holds the byte under it.
    BYTE inserted;
    DWORD requestedAddress; // as the caller gave it; the listing shows it
    uint16_t reserved4;
    uint16_t translated;
    uint16_t replacedByte; // in the low byte
};

// Used entries stay at the front.
struct PcBreakTable {
    PcBreakEntry entries[kMaxPcBreaks];
    uint16_t count;
};

PcBreakTable& ThePcBreakTable();
void ResetPcBreakTable();

// Whether the table holds a PC breakpoint set at the address.
bool PcBreakTableHolds(DWORD address);
// The monitor's error that the engine's last command reported ("*** nn:..."), or empty.
std::string EngineErrorText();

// "not found"
inline constexpr int kBreakNotFound = 0x2000;

class CBreakpointTable {
public:
    struct Key {
        DWORD address;
        int index;
        uint16_t kind;
    };

    // 0 with the new entry's index, or -1 after a reported monitor error.
    int SetPcBreak(DWORD address, int* index);
    // Mode 1 removes the breakpoints of the address, any other mode all; 0 or kBreakNotFound.
    int RemovePcBreak(int mode, DWORD address);
    // 0 found (the key receives index and kind bits) or 2 not found.
    int FindBreakpoint(Key& key) const;
    // The new entry, or none after a reported monitor error.
    PcBreakEntry* AddBreakpoint(DWORD address, uint16_t kind);
    // index >= 0 removes that entry, kEntriesOfAddress the entries of the address, kEntriesOfKind
    // all entries of the kind; 0, or -2 when nothing was removed. Compacts the table.
    static constexpr int kEntriesOfAddress = -1;
    static constexpr int kEntriesOfKind = -2;
    int RemoveEntries(int index, DWORD address, uint16_t kind);
    void CompactTable();

protected:
    Key m_key = {};
};

class CBreakpointWriter : public CBreakpointTable {
public:
    // on: marks the used entries from the front for insertion; off: clears every mark.
    void MarkBreaks(int on);
    LinkStatusWord InsertBreaks();
    // Restores the replaced bytes of every entry.
    LinkStatusWord RemoveInsertedBreaks();
    // 1 when the break code cannot be stored at the address, else 0.
    int VerifyBreakWritable(DWORD address);

private:
    // Restores the replaced bytes of the first `count` entries.
    LinkStatusWord RemoveInsertedBreaksBefore(int count);
    // Reports a failed access of the writability test; 1 when no break code can stand there.
    int WriteFailure(DWORD address, LinkStatusWord status);
};

// The break instruction of the device.
uint16_t BreakCode();

LinkStatusWord ClearControlRegisters();
