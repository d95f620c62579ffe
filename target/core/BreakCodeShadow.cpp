#include "target/core/BreakCodeShadow.h"

#include "target/core/BreakpointTable.h"
#include "target/core/EngineMemory.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceLayout.h"

namespace {

// Where the device switches banks behind its memory-extension ranges (and the expansion is on),
// the same address names a byte of each bank. The writer puts a code in, and takes it out, outside
// any processor-mode bracket: into the bank the data-bank register holds for the program. An access
// reaches that bank unless its bracket moved the register to another one (whatever bank it named:
// banks the register cannot tell apart are one memory). Without banks the ranges are plain memory.
bool InsertedInSelectedMemory(const PcBreakEntry& entry) {
    if (!TheDeviceLayout().InBankedMemory(entry.address)) return true;
    return !DataBankMoved();
}

// A byte the debugger keeps in memory in place of the user's: a break code, or one of the
// emulator's own bytes (its vectors, reset entry and blank ID code).
class StandingByte {
public:
    StandingByte(PcBreakEntry& entry) : m_break(&entry) {}
    StandingByte(EmulatorByte& own) : m_own(&own) {}
    DWORD Address() const { return m_break ? m_break->address : m_own->address; }
    BYTE Code() const { return m_break ? BYTE(m_break->breakCode) : m_own->own; }
    void SetUser(BYTE user) const {
        if (m_break)
            m_break->replacedByte = user;
        else
            m_own->user = user;
    }
    BYTE User() const { return m_break ? BYTE(m_break->replacedByte) : m_own->user; }
    bool Emulators() const { return m_own != nullptr; }

private:
    PcBreakEntry* m_break = nullptr;
    EmulatorByte* m_own = nullptr;
};

// Calls `each` with every byte that stands at an address `offset` bytes from `first`, for offsets
// below `count`.
template <class Each> void ForEachStandingCode(DWORD first, DWORD count, Each each) {
    PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count && i < kMaxPcBreaks; ++i) {
        PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed) || !entry.inserted) continue;
        const DWORD offset = entry.address - first;
        if (offset < count && InsertedInSelectedMemory(entry)) each(StandingByte(entry), offset);
    }
    for (EmulatorByte& own : TheEmulatorBytes()) {
        const DWORD offset = own.address - first;
        if (offset < count) each(StandingByte(own), offset);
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
    ForEachStandingCode(first, count, [&](const StandingByte& standing, DWORD offset) {
        BYTE& shown = bytes[EngineByteIndex(offset, count, unit)];
        // A byte the running program wrote over its code since is the program's own. The emulator's
        // place holds its byte, or what its boot left there: the user's byte is the one kept.
        if (standing.Emulators() || shown == standing.Code()) shown = standing.User();
    });
}

BreakCodeWrite::BreakCodeWrite(DWORD first, DWORD count, DWORD unit, const BYTE* data)
    : m_first(first), m_data(data) {
    ForEachStandingCode(first, count, [&](const StandingByte& standing, DWORD offset) {
        if (m_copy.empty()) m_copy.assign(data, data + count);
        const DWORD index = EngineByteIndex(offset, count, unit);
        m_under.push_back({standing.Address(), data[index]});
        m_copy[index] = standing.Code();
    });
}

void BreakCodeWrite::Commit(DWORD reached) const {
    bool emulators = false;
    for (const std::pair<DWORD, BYTE>& under : m_under) {
        if (under.first - m_first >= reached) continue;
        const BYTE user = under.second;
        ForEachStandingCode(under.first, 1, [&](const StandingByte& standing, DWORD) {
            standing.SetUser(user);
            emulators = emulators || standing.Emulators();
        });
    }
    if (emulators) KeepUserBytes();
}

LinkStatusWord KeepBreakCodesAfterFill(DWORD first, DWORD last, const BYTE* pattern, DWORD unit, bool whole) {
    LinkStatusWord result = 0;
    bool emulators = false;
    ForEachStandingCode(first, last - first + 1, [&](const StandingByte& standing, DWORD offset) {
        const BYTE code = standing.Code();
        BYTE left = pattern[unit - 1 - offset % unit];
        // A fill that stopped part-way may not have reached the code: what stands there tells.
        if (!whole && (ReadTargetByte(standing.Address(), &left) != 0 || left == code)) return;
        standing.SetUser(left);
        emulators = emulators || standing.Emulators();
        if (left == code) return;
        if (const LinkStatusWord status = WriteTargetByte(standing.Address(), code); status && !result)
            result = status;
    });
    if (emulators) KeepUserBytes();
    return result;
}
