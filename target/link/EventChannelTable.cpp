/*
 * Keeps the two channel tables: the copy leaves the transfer records' text as it was, while a
 * reset clears fields and text of both.
 */
#include "target/link/EventChannelTable.h"

#include <cstring>

EventChannelRecord EmulatorEventTable::edit[kEventChannels];
EventChannelRecord EmulatorEventTable::transfer[kEventChannels];

void EmulatorEventTable::CopyToTransfer() {
    for (int i = 0; i < kEventChannels; ++i)
        std::memcpy(transfer[i].field, edit[i].field, sizeof edit[i].field);
}

void EmulatorEventTable::Reset() {
    std::memset(edit, 0, sizeof edit);
    std::memset(transfer, 0, sizeof transfer);
}
