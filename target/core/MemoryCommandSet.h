#pragma once
// The command engine's memory commands: reads, writes and fills of target memory in pieces the
// packet layer takes, split at the memory-area map, with the brackets a device needs around them
// (the protect register of the processor mode, the mode registers of its special areas) and a
// pause of a running target where its firmware cannot serve an access while it runs.
#include <functional>

#include "target/link/CommStatus.h"
#include "target/settings/MemoryAreaMap.h"

// Area kinds the firmware's own map reports besides those of the device description.
inline constexpr LONG kAreaMonitor = 0x4D4F; // "MO"
inline constexpr LONG kAreaControl = 0x4354; // "CT"

// Status of a write refused because it touches an area the emulator reserves (error 87).
inline constexpr LinkStatusWord kEmulatorAreaStatus = 0x5700;

// 1 while a memory access holds a running target stopped.
extern volatile WORD RunPauseFlag;
// 1 while a protect-register bracket is open.
extern volatile DWORD ProtectRegisterGuard;

// The pause of a running target around an access; set by the part that stops and restarts it.
// Unset, a paused access is made without stopping anything.
struct RunPauseHooks {
    std::function<void()> suspend;
    std::function<void()> resume;
};
RunPauseHooks& TheRunPauseHooks();

// 1, 2, 3, 4 or 8; any other size counts as 1.
DWORD NormaliseSizeCode(DWORD unit);
// The packet layer's size code of a unit: "B ", "W ", "3 ", "L ", "D ".
WORD UnitSizeCode(DWORD unit);

class CMemoryCommandSet {
public:
    // Reads `count` bytes from `address`, which advances past what was read. On failure `failing`
    // is the address of the piece that failed; with `report` a monitor error is reported.
    LinkStatusWord ReadRange(DWORD& address, DWORD count, BYTE* destination, DWORD& failing, int report,
                             DWORD unit);
    LinkStatusWord WriteRange(DWORD address, DWORD count, const BYTE* source, DWORD& failing, DWORD verify,
                              DWORD unit);
    // Appends "FAILED AT ..." for a unit of 1, 2 or 4 bytes (nothing for 3 and 8).
    void FormatFillFailure(DWORD address, DWORD written, DWORD read, DWORD unit);
};

// Process-wide words of the memory commands back to their load-time values (tests).
void ResetMemoryCommandState();
