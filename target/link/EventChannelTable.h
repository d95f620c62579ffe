#pragma once
// The break-condition channels: an edit table that commands and dialogs change, and a transfer table
// from which the packet layer programs the emulator.
#include "platform/win/WinTypes.h"

inline constexpr int kEventChannels = 8;
inline constexpr int kChannelTextSize = 260;

enum EventChannelField {
    kChannelEnabled = 0,
    kChannelAddressKind = 1, // 1 "A=", 2 "PC=", 3 "XA=", 4 "YA="
    kChannelAddress = 2,
    kChannelAddressOption = 3, // ";M1" to ";M3"
    kChannelDataKind = 4,      // 6 "WD=", 8 "LBD=", 9 "HBD="
    kChannelData = 5,
    kChannelDataMask = 6, // one bits where a digit was "*"
    kChannelBreakBefore = 7,
    kChannelAccess = 10,    // 10 read or PC, 11 write
    kChannelBusMaster = 11, // 13 CPU data, 12 DMA
    kChannelPassCount = 14,
    kChannelSequenceMode = 16,
    kChannelStepInterrupt = 17,
    kChannelAtStart = 18,
    kChannelFieldCount = 19,
};

struct EventChannelRecord {
    DWORD field[kChannelFieldCount];
    char text[kChannelTextSize]; // the option text of the last "BC" command, NUL-terminated
};
static_assert(sizeof(EventChannelRecord) == 76 + kChannelTextSize);

// The two channel tables, channels 1 to 8 at indexes 0 to 7.
struct EmulatorEventTable {
    static EventChannelRecord edit[kEventChannels];
    static EventChannelRecord transfer[kEventChannels];
    // Copies the numbered fields of every channel from the edit into the transfer table.
    static void CopyToTransfer();
    static void Reset();
};
