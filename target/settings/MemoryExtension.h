#pragma once
// The MCU's mode settings with the memory-extension ranges they produce, and the E2 data flash's
// block layout, rebuilt at each start-up of a protocol type 2 or 3 device.
#include "platform/devicefile/MemExtSections.h"
#include "platform/win/WinTypes.h"

inline constexpr int kMaxDataFlashBlocks = 1024;
inline constexpr int kMaxMemExtRanges = devicefile::kMaxMemExtRanges;

// The MCU setting in force: the processor mode, the memory space of the expansion, the mode bits,
// the data-bank register's words and the memory-extension ranges they produce.
struct McuModeRecord {
    DWORD protectOpen = 0;   // a protect-register access is open
    DWORD processorMode = 0; // 0 single-chip, 1 memory expansion
    DWORD expansionChosen = 0; // the MCU setting page chose the expansion ("Program Flash" mode keeps it shut)
    DWORD fourMbSpace = 0;   // the expansion's 4 MB memory space
    DWORD pm13 = 0;
    DWORD pm10 = 0;
    DWORD prg2 = 0;
    DWORD iron = 0;
    DWORD dataBank = 0;       // the data-bank register's bank, 7 by default
    DWORD dataBankOffset = 0; // its offset bit, 0xFF: left as the program set it
    DWORD rangeCount = 0;
    DWORD rangeStart[kMaxMemExtRanges] = {};
    DWORD rangeEnd[kMaxMemExtRanges] = {};
    bool operator==(const McuModeRecord&) const = default;
};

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

// The keys of a group file as the target reads its files.
devicefile::KeyReader GroupFileKeys(const char* path);
// The ranges of the group file's memory-extension section, or false.
bool ReadMemExtSection(LPCSTR section, int& count, DWORD* starts, DWORD* ends);
// The built-in ranges of the device name's row, or false.
bool GetBuiltInMemExtRanges(int pm13, int pm10, int prg2, int& count, DWORD* starts, DWORD* ends);
