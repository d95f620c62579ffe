#pragma once
// What the device's memory is at an address in the configuration its MCU settings give it, where the
// areas of its description alone do not tell: the chip's own flash, the memory of the board beside
// the chip that the processor's memory expansion opens, the part of that memory that keeps its byte,
// and a flash block past the program flash. The target's judge of addresses and the link's write
// rules both answer from here, so that an address the one takes the other serves.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"

// What a request does at an address: each is judged by what the memory there takes.
// A fill is judged as a write.
enum class MemoryUse { Read, Write, Download, Breakpoint, Condition, Event, ProgramCounter, Fill };

// The highest address the processor's program counter reaches: 16 bits on protocol type 4, 24 on
// protocol type 3, 20 on the others. Memory above it holds data only: no instruction is fetched there.
DWORD ProgramCounterLast();
// The chip's RAM end (`end`, from the description) as the MCU setting leaves it: PM13 0 on a device
// with the internal reserved area ends the RAM at 0x3FFF, in every processor mode.
DWORD RamEndUnderSettings(DWORD end);
// Whether the processor's memory expansion is open: a device that has one, in "Memory Expansion Mode".
bool ExpansionOpen();
// Whether the address lies in one of the chip's flash blocks.
bool InChipFlash(DWORD address);
// Whether the address lies in the chip's program flash: a flash block, not the data flash.
bool InProgramFlash(DWORD address);
// Why the emulator mode in force keeps the use from [start, end] (the device layout's answer whose
// cause is the mode); empty where the mode leaves the use to the memory. In "Debugging of CPU rewrite
// mode" the program flash is the user's program's to rewrite: the debugger writes no byte of it and
// sets no breakpoint there (a download still programs it). In "Program Flash" mode no program runs: no
// breakpoint, break condition or program counter is taken anywhere, and nothing off the flash is read
// or written.
std::string EmulatorModeRefusal(MemoryUse use, DWORD start, DWORD end);
// The pieces of the board's memory the open expansion reaches: its memory-extension ranges less the
// chip's flash blocks (the chip's flash stays the chip's where a range runs over it). Sorted, merged.
std::vector<std::pair<DWORD, DWORD>> ExpansionPieces();
// The last address of the piece that holds the address, when one does.
bool ExpansionPieceAt(DWORD address, DWORD& last);
// Whether [start, end] lies in one piece of the open expansion's memory.
bool InExpansionMemory(DWORD start, DWORD end);
// The board's read-only memory while the expansion is open: the last 256 bytes of each piece of the
// board's memory (every memory-extension range of the group file, less the chip's program flash).
std::vector<std::pair<DWORD, DWORD>> BoardRomRanges();
// Forgets what was read of the group file's board memory (the device or its file changed).
void ForgetBoardMemory();
// Counts the forgettings: what is built from the board's memory is built again after one.
unsigned BoardMemoryGeneration();
