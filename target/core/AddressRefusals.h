#pragma once
// The refusal that carries the judge's text to the IDE on the roads beside the memory server.
// Every host reads them through the target's refusals (the IDE's error texts and the target's
// boxes), so none needs to find them out for itself.
#include <string>
#include <utility>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"
#include "target/core/EmulatorMemory.h"

// Where the device has no memory, and where a program counter cannot stand: AddressRefusal and
// ProgramCounterRefusal, the judge's (target/core/EmulatorMemory.h).
// A refusal that carries the text: the code the IDE's error-text service gives it, so that every
// host shows why; `otherwise` where no code can be had.
HRESULT FailureSaying(const std::string& text, HRESULT otherwise);
