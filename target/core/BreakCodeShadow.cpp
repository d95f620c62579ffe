#include "target/core/BreakCodeShadow.h"

#include "target/core/BreakpointTable.h"
#include "target/core/EngineMemory.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryExtension.h"

namespace {

// Where the device switches banks behind its memory-extension ranges (and the expansion is on),
// the same address names a byte of each bank. The writer puts a code in, and takes it out, outside
// any processor-mode bracket: into the bank the data-bank register holds for the program. An access
// reaches that bank unless its bracket moved the register to another one (whatever bank it named:
// banks the register cannot tell apart are one memory). Without banks the ranges are plain memory.
bool InsertedInSelectedMemory(const PcBreakEntry& entry) {
    const bool banked = TheDevice().memAreaExt == 1 && TheMcuModeRecord().word[2] == 1;
    if (!banked || !IsInMemExtArea(entry.address, entry.address)) return true;
    return !DataBankMoved();
}

// Calls `each` with every entry whose code stands at an address `offset` bytes from `first`, for
// offsets below `count`.
template <class Each> void ForEachStandingCode(DWORD first, DWORD count, Each each) {
    PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count && i < kMaxPcBreaks; ++i) {
        PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed) || !entry.inserted) continue;
        const DWORD offset = entry.address - first;
        if (offset < count && InsertedInSelectedMemory(entry)) each(entry, offset);
    }
}

} // namespace

void NoteBreakCodeInserted(PcBreakEntry& entry) {
    entry.inserted = 1;
}

DWORD EngineByteIndex(DWORD offset, DWORD count, DWORD unit) {
    if (unit != 2 && unit != 4 && unit != 8) return offset;
    const DWORD unitStart = offset - offset % unit;
    if (count - unitStart < unit) return offset;
    return unitStart + unit - 1 - offset % unit;
}

void ShowBytesUnderBreakCodes(DWORD first, DWORD count, DWORD unit, BYTE* bytes) {
    ForEachStandingCode(first, count, [&](const PcBreakEntry& entry, DWORD offset) {
        BYTE& shown = bytes[EngineByteIndex(offset, count, unit)];
        // A byte the running program wrote over its code since is the program's own.
        if (shown == BYTE(entry.breakCode)) shown = BYTE(entry.replacedByte);
    });
}

BreakCodeWrite::BreakCodeWrite(DWORD first, DWORD count, DWORD unit, const BYTE* data)
    : m_first(first), m_data(data) {
    ForEachStandingCode(first, count, [&](const PcBreakEntry& entry, DWORD offset) {
        if (m_copy.empty()) m_copy.assign(data, data + count);
        const DWORD index = EngineByteIndex(offset, count, unit);
        m_under.push_back({entry.address, data[index]});
        m_copy[index] = BYTE(entry.breakCode);
    });
}

void BreakCodeWrite::Commit(DWORD reached) const {
    for (const std::pair<DWORD, BYTE>& under : m_under) {
        if (under.first - m_first >= reached) continue;
        const BYTE user = under.second;
        ForEachStandingCode(under.first, 1, [&](PcBreakEntry& entry, DWORD) { entry.replacedByte = user; });
    }
}

LinkStatusWord KeepBreakCodesAfterFill(DWORD first, DWORD last, const BYTE* pattern, DWORD unit, bool whole) {
    LinkStatusWord result = 0;
    ForEachStandingCode(first, last - first + 1, [&](PcBreakEntry& entry, DWORD offset) {
        const BYTE code = BYTE(entry.breakCode);
        BYTE left = pattern[unit - 1 - offset % unit];
        // A fill that stopped part-way may not have reached the code: what stands there tells.
        if (!whole && (ReadTargetByte(entry.address, &left) != 0 || left == code)) return;
        entry.replacedByte = left;
        if (left == code) return;
        if (const LinkStatusWord status = WriteTargetByte(entry.address, code); status && !result) result = status;
    });
    return result;
}
