#pragma once
// The device's memory as one typed layout: the whole address space cut into regions, each of one
// kind, each saying what every use of an address may do there, stopped and while the program runs,
// and why not where it may not. Built from the device description, the MCU mode record and the
// emulator mode whenever one of them changes; every road that takes an address (the judge, the
// packet layer, the memory-area map, the break store) reads it and keeps no area list of its own.
#include <string>
#include <vector>

#include "target/settings/DeviceMemory.h"

enum class RegionKind {
    Nothing,                // no memory: a gap, an area the MCU setting switches off, past the last address
    IoRegisters,            // IIO1 INF, IIO2 INF
    Ram,                    // the user's RAM (FIR2 INF, FIR3 INF)
    EmulatorWorkRam,        // FIRM INF: the emulator's work RAM
    EmulatorFirmware,       // ASE1 INF: the emulator's firmware area
    ProgramFlash,           // the chip's flash blocks up to the end of FLAS INF, less the data flash
    DataFlash,              // DATF INF
    E2DataFlash,            // E2FLASH INF
    FlashPastProgramFlash,  // a flash block past FLAS INF: the option byte and the emulator's vectors
    ExpansionMemory,        // the board's memory the open expansion reaches, less the chip's flash
    BoardRom,               // the keep-byte area: the last 256 bytes of each piece of the board's memory
};
inline constexpr int kRegionKinds = 11;
// The kind's name, as docs/target-data.md's table names it.
const char* RegionKindName(RegionKind kind);

inline constexpr MemoryUse kAllUses[] = {MemoryUse::Read,       MemoryUse::Write,     MemoryUse::Fill,
                                         MemoryUse::Download,   MemoryUse::Breakpoint, MemoryUse::Condition,
                                         MemoryUse::Event,      MemoryUse::ProgramCounter};
inline constexpr int kUses = 8;
int UseIndex(MemoryUse use);
// The use's name, as docs/target-data.md's table names it.
const char* UseName(MemoryUse use);

struct LayoutRegion {
    DWORD first;
    DWORD last; // inclusive
    RegionKind kind;
    // Why each use is refused here, stopped ([0]) and while the program runs ([1]): empty where it is
    // taken. A reason reads after the address it refuses ("0x00000000" + reason); a region of no
    // memory answers kOutsideReason, which the judge turns into its text of the whole range.
    std::string refusal[kUses][2];
    // Whether the emulator mode in force is the cause of the use's refusal here.
    bool byMode[kUses] = {};
    // Whether the region is the board's memory the open expansion reaches (an expansion piece),
    // whatever its kind: the link reaches it on the target, not in the flash image.
    bool boardMemory = false;
    const std::string& Refusal(MemoryUse use, bool running = false) const {
        return refusal[UseIndex(use)][running ? 1 : 0];
    }
};

// The reason of memory the device does not have: the judge names the whole range's stretches.
inline const std::string kOutsideReason = " is outside the device's memory";

class DeviceLayout {
public:
    // The regions in address order, from 0 to 0xFFFFFFFF without a gap.
    const std::vector<LayoutRegion>& Regions() const { return m_regions; }
    const LayoutRegion& At(DWORD address) const;
    // The highest byte the device has memory at.
    DWORD LastAddress() const { return m_last; }
    // The last byte of the RAM span (from the emulator's work RAM to the end of FIR2 INF) as the MCU
    // setting leaves it: PM13 0 on a device with the internal reserved area ends it at 0x3FFF.
    DWORD RamLast() const { return m_ramLast; }
    // Whether every byte of [start, end] is memory.
    bool HasMemory(DWORD start, DWORD end) const;
    // The stretches of [start, end] where the device has no memory, in order.
    std::vector<std::pair<DWORD, DWORD>> Outside(DWORD start, DWORD end) const;
    // The first refusal of the use over [start, end], named by the stretch of the regions that refuse
    // it alike ("0x00000400-0x0000047F is memory the emulator keeps for itself, …"); a range of
    // single-address uses (breakpoint, condition, program counter) names its first refused address.
    // kOutsideReason where a byte of the range has no memory; empty where the whole range takes it.
    std::string Refusal(MemoryUse use, DWORD start, DWORD end, bool running = false) const;
    // The first refusal of the use over [start, end] whose cause is the emulator mode; empty where the
    // mode refuses nothing there.
    std::string ModeRefusal(MemoryUse use, DWORD start, DWORD end) const;
    // Whether [start, end] lies in one memory-extension range the MCU record holds (the chip's flash
    // under a range included): the accesses the processor-mode bracket serves.
    bool InExpansionRange(DWORD start, DWORD end) const;
    // Whether [start, end] meets such a range.
    bool TouchesExpansionRange(DWORD start, DWORD end) const;
    // Whether an access of the use to [start, end] is served inside the processor-mode bracket: one
    // that meets a memory-extension range, or a read of the data flash while PM10 is 1.
    bool ServedInModeBracket(MemoryUse use, DWORD start, DWORD end) const;
    // Whether the data-bank register selects which memory the address names: a memory-extension
    // range of a device with banks in its 4 MB space, while that space is in force.
    bool InBankedMemory(DWORD address) const;
    // Whether the address-match channels watch the address: those of a protocol type 2 device without
    // the on-chip debug unit watch the chip's own memory only, not a memory-extension range off the
    // chip's flash.
    bool ChannelsWatch(DWORD address) const;
    // The I/O registers a download may set: the one-byte mode registers the device file names (and
    // on protocol type 3 the interrupt block and the first setting register's three bytes).
    bool DownloadSetsIoRegisters(DWORD start, DWORD end) const;

    // Built from what is in force now (tests and the layout's owner).
    void Build();

private:
    std::string StretchText(size_t region, MemoryUse use, DWORD start, DWORD end, bool running) const;
    std::vector<LayoutRegion> m_regions;
    DWORD m_last = 0;
    bool m_expansionOpen = false;
    DWORD m_ramLast = 0;
    bool m_banked = false;
    bool m_dataFlashBracketed = false;
    std::vector<std::pair<DWORD, DWORD>> m_expansionRanges;
};

// The layout of the device, MCU setting and emulator mode in force: rebuilt when one of them changed.
const DeviceLayout& TheDeviceLayout();
// The address or range as a refusal names it: "0x00000400" or "0x00000400-0x0000047F".
std::string LayoutRangeText(DWORD first, DWORD last);
