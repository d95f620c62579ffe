#pragma once
// The one place where the memory commands meet the bytes the debugger keeps in target memory in
// place of the user's: the break codes that a run put in, and the emulator's own bytes in the
// user's flash (its vectors, reset entry and blank ID code, which every run needs).
// A code stands at the address of a PC breakpoint from the run that inserted it until the writer
// takes it out; meanwhile the entry keeps the byte it replaced. An emulator's byte stands from its
// first write for the rest of the connection, with the user's byte in its entry (EmulatorPacket.h).
// Every read, write and fill of the command engine passes through here: a read shows the replaced
// byte in place of the code, a write or fill over a standing code changes the replaced byte and
// leaves the code in memory. Nothing a memory request reads can therefore carry a code elsewhere,
// and nothing it writes loses one.
//
// The break writer, the firmware's vector writes, the steps and the run's own accesses go around
// this layer (EngineMemory.h): they deal with the codes themselves.
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"
#include "target/link/CommStatus.h"

struct PcBreakEntry;

// The writer put the entry's code into memory (its replaced byte is saved): in a memory-extension
// range, into the bank the data-bank register holds for the program.
void NoteBreakCodeInserted(PcBreakEntry& entry);

// The index of the byte at `offset` from the first address in an engine buffer of `count` bytes with
// unit `unit`: units of 2, 4 and 8 bytes travel with their bytes reversed; a partial last unit and
// the other sizes as they are.
DWORD EngineByteIndex(DWORD offset, DWORD count, DWORD unit);

// Bytes read from [first, first + count - 1] in engine order: where a code stands, the byte it
// replaced. Bytes that were not read hold no code.
void ShowBytesUnderBreakCodes(DWORD first, DWORD count, DWORD unit, BYTE* bytes);

// A write of `count` bytes in engine order from `first`: the bytes to send keep each standing code
// in place; once the write is made, Commit records the user's byte under each code it reached.
class BreakCodeWrite {
public:
    BreakCodeWrite(DWORD first, DWORD count, DWORD unit, const BYTE* data);
    const BYTE* Data() const { return m_copy.empty() ? m_data : m_copy.data(); }
    // The write reached the first `reached` bytes (count when it was made whole).
    void Commit(DWORD reached) const;

private:
    DWORD m_first;
    const BYTE* m_data;
    std::vector<BYTE> m_copy;
    std::vector<std::pair<DWORD, BYTE>> m_under; // address, the user's byte
};

// A fill of [first, last] whose unit pattern `pattern` (`unit` bytes, most significant first) went
// out from `first`: the byte the fill left under each standing code in the range is recorded and
// the code is put back. `whole` says whether the fill reached the whole range; otherwise what it
// left at each code is read. Answers the status of the first code that could not be put back.
LinkStatusWord KeepBreakCodesAfterFill(DWORD first, DWORD last, const BYTE* pattern, DWORD unit, bool whole);
