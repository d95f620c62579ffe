#pragma once
// The MCU's mode settings with the memory-extension ranges they produce, and the E2 data flash's
// block layout, rebuilt at each start-up of a protocol type 2 or 3 device.
#include "platform/win/WinTypes.h"

inline constexpr int kMaxDataFlashBlocks = 1024;
inline constexpr int kMaxMemExtRanges = 8;

// Word 0 protect access open, 1 processor mode, 2 memory-space expansion, 3 PM13, 4 PM10, 5 PRG2,
// 6 IRON, 7 and 8 the data-bank words, 9 range count, 10..17 starts, 18..25 ends.
struct McuModeRecord {
    DWORD word[10 + 2 * kMaxMemExtRanges];
};
static_assert(sizeof(McuModeRecord) == 26 * sizeof(DWORD), "the link reads the range ends at words 18 to 25");

struct DataFlashBlockTable {
    DWORD ecc;
    DWORD start;
    DWORD end;
    DWORD count;
    DWORD size;
    DWORD blockStart[kMaxDataFlashBlocks];
    DWORD blockEnd[kMaxDataFlashBlocks];
};

McuModeRecord& TheMcuModeRecord();
// The 4 MB memory space is in force: it is the memory expansion's, and the record keeps the saved
// choice of the space in single-chip mode too.
bool FourMbSpaceInForce();
DataFlashBlockTable& TheDataFlashBlockTable();
void ResetMemoryExtensionTables();

// The ranges of the group file's memory-extension section, or false.
bool ReadMemExtSection(LPCSTR section, int& count, DWORD* starts, DWORD* ends);
// The built-in ranges of the device name's row, or false.
bool GetBuiltInMemExtRanges(int pm13, int pm10, int prg2, int& count, DWORD* starts, DWORD* ends);
