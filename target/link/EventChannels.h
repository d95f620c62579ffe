#pragma once
// The data break point of a four-channel device as its address-break unit takes it: what a run start
// writes into the unit's registers from a channel table, and whether the unit, so set, stops the
// program for a byte read or written. The one judge of a data access against the break conditions,
// for the unit's registers and for an access the debugger made itself, where the unit never saw it.
#include "platform/win/WinTypes.h"
#include "target/link/EventChannelTable.h"

struct DataBreakSetting {
    bool armed = false; // a run start enables the unit for the data break
    BYTE control = 0;   // REG ABRC: enable, the mask option, the data bit, the directions
    DWORD address = 0;  // REG BAR, `width` bytes
    DWORD data = 0;     // REG BDR, `width` bytes, written only with the data bit
    int width = 3;
};

// The setting of the third channel's access condition in `table`, armed when it is enabled and the
// fourth channel is not (the two share the unit) on a four-channel device of protocol type 1.
DataBreakSetting DataBreakOf(const EventChannelRecord* table);
// The same, armed only when a go's run start writes the break registers: the break conditions are
// the emulator's (not the user program's own) and the device has no event controller.
DataBreakSetting DataBreakOfARun(const EventChannelRecord* table);
// Whether the unit stops the program for the byte: a direction it watches, the address outside the
// 4, 8 or 12 low bits the mask option leaves out, and with the data bit the byte equal to the data
// register's low byte. A data kind, a mask of the data digits or a pass count the unit has no
// register for does not change what it watches.
bool DataBreakMeets(const DataBreakSetting& setting, DWORD address, BYTE value, bool write);
