#pragma once
// The judge's answers for the roads beside the memory server: which parts of a range lie where the
// device has no memory and the one text that names them, and where a program counter cannot stand.
// Every host reads them through the target's refusals (the IDE's error texts and the target's
// boxes), so none needs to find them out for itself.
#include <string>
#include <utility>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"
#include "target/core/EmulatorMemory.h"

// The stretches of [first, last] where the device has no memory, in address order; a stretch that
// runs from a gap on past the device's last address is two.
std::vector<std::pair<DWORD, DWORD>> OutsideDeviceParts(DWORD first, DWORD last);
// Empty where the device has memory at every byte of [first, last]; else the range and that it "is
// outside the device's memory", or where it "runs outside the device's memory at" (only the
// stretches outside), each with why: "(its addresses end at 0x…)" past the device's last address,
// "(none of its memory areas holds it)" in a gap.
std::string OutsideDeviceRangeText(DWORD first, DWORD last);
// Where a program counter cannot stand: ProgramCounterRefusal, the judge's (target/core/EmulatorMemory.h).
// A refusal that carries the text: the code the IDE's error-text service gives it, so that every
// host shows why; `otherwise` where no code can be had.
HRESULT FailureSaying(const std::string& text, HRESULT otherwise);
