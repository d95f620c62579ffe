/*
 * Keeps one process-wide list of PC breakpoints and swaps their break codes in and out of target
 * memory. Table and writer objects hold no entries of their own: both work on the static table,
 * whose used entries must stay packed at the front because lookups stop at its count. A breakpoint
 * is first only recorded; for a run, MarkBreaks(1) selects the entries, InsertBreaks saves each
 * byte and writes the break code over it, and RemoveInsertedBreaks puts the bytes back and clears
 * the marks. InsertBreaks passes over entries that are not marked.
 */
#include "target/core/BreakpointTable.h"

#include <algorithm>
#include <cstring>

#include "target/core/BreakCodeShadow.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EngineMemory.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryExtension.h"

PcBreakTable& ThePcBreakTable() {
    static PcBreakTable table;
    return table;
}

void ResetPcBreakTable() {
    // This clears the records only. Target memory is not touched, so the saved bytes of break
    // codes still inserted are lost with it.
    std::memset(&ThePcBreakTable(), 0, sizeof(PcBreakTable));
}

// The match is on the full requestedAddress, without the masking FindBreakpoint applies: an entry
// set at 0x8C001000 is not reported for 0x0C001000.
bool PcBreakTableHolds(DWORD address) {
    const PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count && i < kMaxPcBreaks; ++i)
        if ((table.entries[i].flags & kBreakUsed) && table.entries[i].requestedAddress == address) return true;
    return false;
}

std::string EngineErrorText() {
    const char* text = reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize);
    // The length is bounded because the text may fill the data area without a terminating zero.
    const std::string record(text, strnlen(text, kResponseDataSize));
    const size_t mark = record.find("*** ");
    if (mark == std::string::npos) return {};
    // The text runs from the mark to the line end, so "abc\r\n*** 12:Bad\r\n" gives "*** 12:Bad".
    // Without a line end the count is oversized and substr takes the rest.
    return record.substr(mark, record.find_first_of("\r\n", mark) - mark);
}

// AddBreakpoint copies this value into the entry, and later comparisons use that copy, so a
// changed protocol type affects only breakpoints added afterwards.
uint16_t BreakCode() {
    return TheDevice().protocolType == 3 ? 0x08 : 0x00;
}

namespace {

constexpr int kErrorInvalidAddress = 0x1200;
constexpr int kErrorTooManyPoints = 0x1C00;
constexpr int kErrorCannotSet = 0x2E00;
constexpr int kErrorBreakDeleted = 0x2F00;
constexpr int kErrorTlb = 0x3300;
constexpr int kErrorEmulatorArea = 0x3600;
constexpr int kErrorInternalIo = 0x5300;

constexpr LinkStatusWord kStatusNotRam = LinkWord('B', 'T');
constexpr LinkStatusWord kStatusMonitor = LinkWord('M', 'O');
constexpr LinkStatusWord kStatusTlb = LinkWord('T', 'E');

// These statuses speak against the address itself, so callers report the breakpoint as impossible
// or delete it. Other failures do not condemn the entry.
bool IsUnwritable(LinkStatusWord status) {
    return status == kStatusNotRam || status == kStatusMonitor;
}

// Both ends belong to the window, and a window whose flag is zero contains nothing.
bool Inside(const AddressTriple& window, DWORD address) {
    return window.flag && address >= window.start && address <= window.end;
}

// Addresses compare on their low 29 bits, except in the internal I/O windows.
DWORD MatchAddress(DWORD keyAddress, DWORD address) {
    const DeviceDescription& device = TheDevice();
    // The key alone decides how both sides are compared, so one lookup never mixes masked and full
    // addresses. The second window is tested by its start only.
    const bool full = Inside(device.iio1, keyAddress) || (device.iio2.flag && keyAddress >= device.iio2.start);
    return full ? address : address & 0x1FFFFFFF;
}

} // namespace

// The first match in table order wins. When nothing matches, the key's index and kind stay as the
// caller set them.
int CBreakpointTable::FindBreakpoint(Key& key) const {
    const PcBreakTable& table = ThePcBreakTable();
    // Outside the I/O windows 0x8C001000 and 0xAC001000 both become 0x0C001000 and count as the
    // same breakpoint.
    const DWORD wanted = MatchAddress(key.address, key.address);
    for (int i = 0; i < table.count && i < kMaxPcBreaks; ++i) {
        const PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed)) continue;
        if (MatchAddress(key.address, entry.address) != wanted) continue;
        key.index = i;
        key.kind = entry.flags & kBreakKindMask;
        return 0;
    }
    return 2;
}

// Every check comes before the table is changed, so a refusal leaves entries and count as they
// were. Duplicates are not looked for here; SetPcBreak does that first.
PcBreakEntry* CBreakpointTable::AddBreakpoint(DWORD address, uint16_t kind) {
    PcBreakTable& table = ThePcBreakTable();
    if (table.count >= kMaxPcBreaks) {
        ReportMonitorError(kErrorTooManyPoints);
        return nullptr;
    }
    AreaSegment segments[kMaxAreaItems];
    const int bits = TheMemoryAreaMap().SplitRange(address, address, segments);
    // Any bit besides bit 0 means the address touches an area where no breakpoint may stand; the
    // kind of the first segment picks the error.
    if (bits & ~1) {
        ReportMonitorError(segments[0].kind == kAreaIo ? kErrorInternalIo : kErrorEmulatorArea);
        return nullptr;
    }
    BYTE original = 0;
    // The read also proves that the address can be accessed. InsertBreaks reads the byte again
    // before it writes, since the program may have changed it by then.
    const LinkStatusWord status = ReadTargetByte(address, &original);
    if (status) {
        ReportMonitorError(MapStatusToMonitorError(status, 0));
        return nullptr;
    }
    // With the used entries packed at the front, the slot at count is the first free one. Clearing
    // it also sets inserted to 0.
    PcBreakEntry& entry = table.entries[table.count];
    entry = PcBreakEntry{};
    entry.flags = kBreakUsed | kind;
    entry.address = address;
    entry.breakCode = BreakCode();
    entry.replacedByte = original;
    ++table.count;
    return &entry;
}

int CBreakpointTable::SetPcBreak(DWORD address, int* index) {
    m_key = Key{address, 0, 0};
    // A second breakpoint on a matching address gets no new entry: the caller sees an error and
    // -1, and the index argument is not written.
    if (FindBreakpoint(m_key) == 0) {
        ThePcBreakTable().entries[m_key.index].address = address;
        ReportMonitorError(kErrorInvalidAddress);
        return -1;
    }
    PcBreakEntry* entry = AddBreakpoint(address, kBreakKindPc);
    if (!entry) return -1;
    entry->requestedAddress = address;
    entry->translated = 0;
    // The index holds only until the next removal, because compaction moves later entries forward.
    if (index) *index = int(entry - ThePcBreakTable().entries);
    return 0;
}

// Only the table is edited here. An entry dropped while its break code is inserted takes the saved
// byte with it, so memory has to be restored beforehand.
int CBreakpointTable::RemoveEntries(int index, DWORD address, uint16_t kind) {
    PcBreakTable& table = ThePcBreakTable();
    int removed = 0;
    auto drop = [&](PcBreakEntry& entry) {
        entry.flags &= ~kBreakUsed;
        --table.count;
        ++removed;
    };
    if (index >= 0) {
        if (index < kMaxPcBreaks && (table.entries[index].flags & kBreakUsed)) drop(table.entries[index]);
    } else if (index == kEntriesOfAddress) {
        // The count is taken before the loop because each drop lowers it.
        const int rounds = table.count;
        for (int round = 0; round < rounds; ++round) {
            Key key{address, 0, 0};
            if (FindBreakpoint(key) != 0) break;
            PcBreakEntry& entry = table.entries[key.index];
            if ((entry.flags & kBreakKindMask) != kind) break;
            drop(entry);
            // Lookups walk the used entries from the front.
            CompactTable();
        }
    } else {
        // All slots are walked rather than count of them, since drop lowers count during the walk
        // and would end it early.
        for (int i = 0; i < kMaxPcBreaks; ++i) {
            PcBreakEntry& entry = table.entries[i];
            if ((entry.flags & kBreakUsed) && (entry.flags & kBreakKindMask) == kind) drop(entry);
        }
    }
    CompactTable();
    return removed ? 0 : -2;
}

int CBreakpointTable::RemovePcBreak(int mode, DWORD address) {
    if (ThePcBreakTable().count == 0) return kBreakNotFound;
    const int result = mode == 1 ? RemoveEntries(kEntriesOfAddress, address, kBreakKindPc)
                                   : RemoveEntries(kEntriesOfKind, 0, kBreakKindPc);
    return result == 0 ? 0 : kBreakNotFound;
}

// Used entries keep their order and count is rebuilt from the flags: used slots 0, 2 and 5 become
// 0, 1 and 2 with a count of 3.
void CBreakpointTable::CompactTable() {
    PcBreakTable& table = ThePcBreakTable();
    int used = 0;
    for (int i = 0; i < kMaxPcBreaks; ++i) {
        if (!(table.entries[i].flags & kBreakUsed)) continue;
        if (i != used) table.entries[used] = table.entries[i];
        ++used;
    }
    for (int i = used; i < kMaxPcBreaks; ++i)
        table.entries[i] = PcBreakEntry{};
    table.count = uint16_t(used);
}

void CBreakpointWriter::MarkBreaks(int on) {
    PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < kMaxPcBreaks; ++i) {
        PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed)) {
            // In a packed table no used entry follows the first free slot.
            if (on) break;
            continue;
        }
        if (on)
            entry.flags |= kBreakMarked;
        else
            entry.flags &= ~kBreakMarked;
    }
}

// Returns 0 once every marked entry has its break code in place, else the status of the first
// entry that failed.
LinkStatusWord CBreakpointWriter::InsertBreaks() {
    PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count; ++i) {
        PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed) || !(entry.flags & kBreakMarked)) continue;
        BYTE current = 0;
        LinkStatusWord status = ReadTargetByte(entry.address, &current);
        // A break code this writer put in still stands over the byte it saved (a memory request
        // that wrote there changed that byte and left the code). Anything else is the program's:
        // the byte to put back, the break code's own value included, never one saved when the
        // breakpoint was set.
        if (status == 0 && !(entry.inserted && current == entry.breakCode)) {
            // If the program's own byte equals the break code, say 0x08 for both, nothing needs
            // writing, but 0x08 is still saved as the byte to put back.
            entry.replacedByte = current;
            if (current != entry.breakCode) status = WriteTargetByte(entry.address, BYTE(entry.breakCode));
            if (status == 0) NoteBreakCodeInserted(entry);
        }
        if (status == 0) continue;
        if (IsUnwritable(status)) {
            SetEngineAddressText(entry.address);
            ReportMonitorError(kErrorCannotSet);
            // Entries before this one already have their break codes in memory, so they are taken
            // out again. That call also clears all marks; its own result is dropped in favour of
            // the status that caused it.
            RemoveInsertedBreaksBefore(i);
        } else if (status == kStatusTlb) {
            ReportMonitorError(kErrorTlb);
        }
        return status;
    }
    return 0;
}

LinkStatusWord CBreakpointWriter::RemoveInsertedBreaks() {
    return RemoveInsertedBreaksBefore(ThePcBreakTable().count);
}

// Walks the front of the table and returns the first failure, even if later entries are restored.
LinkStatusWord CBreakpointWriter::RemoveInsertedBreaksBefore(int count) {
    PcBreakTable& table = ThePcBreakTable();
    int n = count;
    LinkStatusWord result = 0;
    for (int i = 0; i < n && i < kMaxPcBreaks;) {
        PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed) || !(entry.flags & kBreakMarked)) {
            ++i;
            continue;
        }
        // Only a break code this writer put in is taken out: a byte it never replaced stays.
        if (!entry.inserted) {
            ++i;
            continue;
        }
        BYTE current = 0;
        LinkStatusWord status = ReadTargetByte(entry.address, &current);
        // A byte the program changed since is left as it is.
        if (status == 0 && current == entry.breakCode) status = WriteTargetByte(entry.address, BYTE(entry.replacedByte));
        if (status == 0) {
            entry.inserted = 0;
            ++i;
            continue;
        }
        if (!result) result = status;
        if (IsUnwritable(status)) {
            SetEngineAddressText(entry.address);
            ReportMonitorError(kErrorBreakDeleted);
            // The entries behind move down one place.
            RemoveEntries(i, entry.address, entry.flags & kBreakKindMask);
            // The index stays and the limit shrinks: with three entries and slot 1 deleted, the
            // old slot 2 is now slot 1 and is handled next, with n at 2.
            --n;
            continue;
        }
        if (status == kStatusTlb) ReportMonitorError(kErrorTlb);
        break;
    }
    // Marks last for one round; the next insertion needs MarkBreaks(1) again.
    MarkBreaks(0);
    return result;
}

// Tries the break code out on the target and puts the old byte back. The address must equal the
// stored one exactly, as no masking is applied; without an entry there is nothing to test and the
// answer is 0.
int CBreakpointWriter::VerifyBreakWritable(DWORD address) {
    PcBreakTable& table = ThePcBreakTable();
    PcBreakEntry* entry = nullptr;
    for (int i = 0; i < table.count && !entry; ++i)
        if ((table.entries[i].flags & kBreakUsed) && table.entries[i].address == address) entry = &table.entries[i];
    if (!entry) return 0;

    BYTE current = 0;
    LinkStatusWord status = ReadTargetByte(address, &current);
    if (status == 0 && current == entry->breakCode) return 0;
    if (status != 0) return WriteFailure(address, status);
    // An inserted break keeps the byte it stands over; the test leaves the user's byte in place
    // whatever happens after the break code went out.
    if (!entry->inserted) entry->replacedByte = current;
    status = WriteTargetByte(address, BYTE(entry->breakCode));
    if (status != 0) return WriteFailure(address, status);
    BYTE readBack = 0;
    status = ReadTargetByte(address, &readBack);
    const bool stored = status == 0 && readBack == entry->breakCode;
    // The user's byte goes back whatever was read: memory that reads one place and writes another
    // (a flash image behind the chip) took the break code where the read did not see it.
    const LinkStatusWord restored = WriteTargetByte(address, current);
    if (status == 0) status = restored;
    // Memory that accepts the write but still reads 0xFF where 0x08 was sent gives 1, although no
    // access failed.
    if (status == 0) return stored ? 0 : 1;
    return WriteFailure(address, status);
}

int CBreakpointWriter::WriteFailure(DWORD address, LinkStatusWord status) {
    if (IsUnwritable(status)) {
        SetEngineAddressText(address);
        ReportMonitorError(kErrorCannotSet);
        // The breakpoint face deletes a breakpoint that cannot hold its break code.
        return 1;
    }
    if (status == kStatusTlb) ReportMonitorError(kErrorTlb);
    // Failures that say nothing about the memory at the address answer 0, so the breakpoint is
    // kept.
    return 0;
}

// Clears the six bytes one at a time and stops at the first failure, leaving the remaining ones
// unwritten.
LinkStatusWord ClearControlRegisters() {
    for (DWORD address = 0xFFC8; address <= 0xFFCD; ++address)
        if (const LinkStatusWord status = WriteTargetByte(address, 0)) return status;
    return 0;
}
