#include "target/settings/DeviceLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace device_layout {

bool In(DWORD a, const AddressTriple& t) {
    return t.flag && t.start <= a && a <= t.end;
}

// What the layout is built from: a change of any of them builds it again.
struct LayoutInputs {
    DeviceDescription device;
    McuModeRecord mcu;
    DataFlashBlockTable e2;
    int mode;
    unsigned boardGeneration;

    void Take() {
        std::memcpy(&device, &TheDevice(), sizeof device);
        mcu = TheMcuModeRecord();
        std::memcpy(&e2, &TheDataFlashBlockTable(), sizeof e2);
        mode = GetEmulatorMode();
        boardGeneration = BoardMemoryGeneration();
    }
    bool Same(const LayoutInputs& o) const {
        return !std::memcmp(&device, &o.device, sizeof device) && mcu == o.mcu &&
               !std::memcmp(&e2, &o.e2, sizeof e2) && mode == o.mode &&
               boardGeneration == o.boardGeneration;
    }
};

// The facts of one address that its kind and its answers come from.
struct Place {
    const DeviceDescription& d;
    DWORD a;
    bool memory = false;
    bool expansion = false; // in a piece of the open expansion's memory
    bool boardRom = false;
    bool emulatorOwn = false;
    bool programFlash = false;
    bool flashPast = false;
    bool e2 = false;
    bool io = false;
};

// Whether the address lies in the E2 data flash: the device file's area or its block table (which
// is built from the area).
bool InE2(const DeviceDescription& d, DWORD a) {
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    return d.e2Present == 1 && ((d.e2Start < d.e2End && d.e2Start <= a && a <= d.e2End) ||
                                (e2.start < e2.end && e2.start <= a && a <= e2.end));
}

// Whether the address lies in a gap between the chip's flash blocks that do not adjoin.
bool InFlashGap(const DeviceDescription& d, DWORD a) {
    const DWORD blocks = std::min<DWORD>(d.flashBlock, kFlashTableSize);
    for (DWORD i = 0; i < blocks; ++i) {
        bool found = false;
        DWORD next = 0;
        for (DWORD j = 0; j < blocks; ++j)
            if (d.topTable[j] > d.endTable[i] && (!found || d.topTable[j] < next)) {
                next = d.topTable[j];
                found = true;
            }
        if (found && next > d.endTable[i] + 1 && d.endTable[i] < a && a < next) return true;
    }
    return false;
}

// The areas a protocol type 2 device leaves out while its MCU settings switch them off.
bool InSwitchedArea(const DeviceDescription& d, DWORD a) {
    if (d.protocolType != 2) return false;
    const McuModeRecord& r = TheMcuModeRecord();
    if (d.internalRsv == 1 && r.pm13 == 0 && d.firmLinkedBlock[0] != 0) {
        const int block = d.firmLinkedBlock[1];
        if (block >= 0 && block < kFlashTableSize && d.topTable[block] <= a && a <= 0xCFFFF) return true;
    }
    if (d.cs2 == 1 && r.pm10 == 0 && d.flas.flag && In(a, d.datf)) return true;
    // PRG2 1 switches the program ROM 2 area (PRG2 INF) off. With PRG2 0 it is memory only where an
    // area of the chip holds it: no flash block of the B1X-L28 does, so there it is no memory either.
    if (d.prg2Rom == 1 && r.prg2 != 0 && In(a, d.prg2Inf)) return true;
    if (d.iron == 1 && r.iron == 0 && In(a, d.ironInf)) return true;
    return false;
}

bool InRawExpansionRange(DWORD a) {
    if (!ExpansionOpen()) return false;
    const McuModeRecord& r = TheMcuModeRecord();
    for (DWORD i = 0; i < std::min<DWORD>(r.rangeCount, kMaxMemExtRanges); ++i)
        if (r.rangeStart[i] <= a && a <= r.rangeEnd[i]) return true;
    return false;
}

bool InDeviceArea(const DeviceDescription& d, DWORD a) {
    for (const AddressTriple* area : {&d.iio1, &d.iio2, &d.firm, &d.fir2, &d.fir3, &d.datf, &d.flas})
        if (In(a, *area)) return true;
    if (InChipFlash(a)) return true;
    if (InE2(d, a)) return true;
    return InRawExpansionRange(a);
}

bool HasMemoryAt(const DeviceDescription& d, DWORD a) {
    if (a > d.maxAddr || !InDeviceArea(d, a)) return false;
    // The RAM span (as the MCU setting leaves it) reaches the flash or leaves a gap before it.
    const DWORD ramEnd = RamEndUnderSettings(std::max(d.firm.end, d.fir2.end));
    const bool ramGap = uint64_t(ramEnd) + 1 < d.flas.start && ramEnd < a && a < d.flas.start && !(d.iio2.flag == 1 && In(a, d.iio2));
    if (!ramGap && !InFlashGap(d, a) && !InSwitchedArea(d, a)) return true;
    // What lies in such a gap all the same: the open expansion's ranges, FIR3 INF, the E2 data flash.
    return InRawExpansionRange(a) || (d.fir3.flag == 1 && In(a, d.fir3)) ||
           InE2(d, a);
}

Place Describe(DWORD a) {
    const DeviceDescription& d = TheDevice();
    Place p{d, a};
    p.memory = HasMemoryAt(d, a);
    if (!p.memory) return p;
    DWORD pieceEnd = 0;
    p.expansion = ExpansionPieceAt(a, pieceEnd);
    if (p.expansion)
        for (const auto& [first, last] : BoardRomRanges())
            if (first <= a && a <= last) p.boardRom = true;
    p.emulatorOwn = In(a, d.firm) || In(a, d.ase1);
    p.e2 = InE2(d, a);
    // The program flash's range (FLAS INF) is program flash where it has memory and no block of the
    // chip, no RAM, data flash, E2 data flash, board's memory or registers says otherwise.
    p.programFlash = InProgramFlash(a) || (In(a, d.flas) && !InChipFlash(a) && !In(a, d.datf) && !p.e2 &&
                                           !p.expansion && !In(a, d.fir2) && !In(a, d.firm) && !In(a, d.fir3) &&
                                           !In(a, d.iio1) && !In(a, d.iio2));
    p.flashPast = d.flas.flag && a > d.flas.end && InChipFlash(a);
    p.io = In(a, d.iio1) || In(a, d.iio2);
    return p;
}

RegionKind KindOf(const Place& p) {
    const DeviceDescription& d = p.d;
    if (!p.memory) return RegionKind::Nothing;
    if (In(p.a, d.firm)) return RegionKind::EmulatorWorkRam;
    if (In(p.a, d.ase1)) return RegionKind::EmulatorFirmware;
    if (p.io) return RegionKind::IoRegisters;
    if (p.boardRom) return RegionKind::BoardRom;
    if (p.expansion) return RegionKind::ExpansionMemory;
    if (p.e2) return RegionKind::E2DataFlash;
    if (In(p.a, d.datf)) return RegionKind::DataFlash;
    if (p.flashPast) return RegionKind::FlashPastProgramFlash;
    if (p.programFlash) return RegionKind::ProgramFlash;
    return RegionKind::Ram;
}

std::string Format(const char* format, DWORD value) {
    char text[256];
    std::snprintf(text, sizeof text, format, unsigned(value));
    return text;
}

const char kRewriteReason[] = " is program flash, which the user's program rewrites in \"Debugging of CPU rewrite "
                              "mode\": the debugger writes no byte and sets no breakpoint there";
const char kNotFlashReason[] = " is not flash: \"Program Flash\" mode connects in single-chip mode and only programs "
                               "the flash; RAM, I/O and the memory expansion are out of its reach";
const char kNoProgramReason[] = ": no program runs in \"Program Flash\" mode, which only programs the flash";
const char kFlashWriteReason[] = " is flash, which \"Program Flash\" mode programs only through a download: it "
                                 "takes no write or fill";
const char kBoardRomReason[] = " is read-only memory of the board beside the chip (the last 256 bytes of a piece "
                               "of the expansion's memory): it keeps its bytes, and takes no write, download or "
                               "breakpoint";
const char kIoDownloadReason[] = " is I/O registers, which take no download but the mode registers the download sets";
const char kIoFillReason[] = " is I/O registers, which a fill does not set (a write sets them one by one)";
const char kOwnWriteReason[] = " is memory the emulator keeps for itself, which takes no write or download";
const char kIoRunReason[] = " is in the device's I/O registers, where no program runs";
const char kDataFlashRunningReason[] = " is data flash, which is not written while the program runs";
const char kE2RunningReason[] = " is the E2 data flash, which is not read or changed while the program runs";

std::string FlashPastReason(const DeviceDescription& d) {
    return Format(" is flash past the program flash (which ends at 0x%08X): it holds the option byte and the "
                  "emulator's vectors, and takes no write, download or breakpoint",
                  d.flas.end);
}

std::string PastProgramCounterReason() {
    return Format(" is past the processor's program counter, which reaches 0x%08X: it holds data, no program "
                  "runs there",
                  ProgramCounterLast());
}

bool OnChipFlash(const Place& p) {
    return InChipFlash(p.a) || p.e2;
}

// Where the device has no memory. "Program Flash" mode connects in single-chip mode whatever the MCU
// setting chose: with the memory expansion chosen, the reason of a read, write or download is the mode.
std::string NothingReason(MemoryUse use) {
    const bool byMode = GetEmulatorMode() == kModeProgramFlash && TheMcuModeRecord().expansionChosen == 1 &&
                        (use == MemoryUse::Read || use == MemoryUse::Write || use == MemoryUse::Fill ||
                         use == MemoryUse::Download);
    return byMode ? kNotFlashReason : kOutsideReason;
}

struct Answer {
    std::string reason;
    bool byMode = false;
};

Answer ModeAnswer(std::string reason) {
    return {std::move(reason), true};
}

Answer WriteAnswer(const Place& p, MemoryUse use) {
    const DeviceDescription& d = p.d;
    if (p.flashPast) return {FlashPastReason(d)};
    if (p.boardRom) return {kBoardRomReason};
    const int mode = GetEmulatorMode();
    if (mode == kModeCpuRewrite && use != MemoryUse::Download && p.programFlash) return ModeAnswer(kRewriteReason);
    if (mode == kModeProgramFlash && !OnChipFlash(p)) return ModeAnswer(kNotFlashReason);
    if (mode == kModeProgramFlash && use != MemoryUse::Download) return ModeAnswer(kFlashWriteReason);
    // A download sets no I/O register but the mode registers it sets itself (said by the view).
    if (use == MemoryUse::Download && p.io) return {kIoDownloadReason};
    if (use == MemoryUse::Fill && p.io) return {kIoFillReason};
    if (p.emulatorOwn) return {kOwnWriteReason};
    return {};
}

Answer ProgramCounterAnswer(const Place& p) {
    if ((GetEmulatorMode() == kModeProgramFlash)) return ModeAnswer(kNoProgramReason);
    if (p.io) return {kIoRunReason};
    if (p.a > ProgramCounterLast()) return {PastProgramCounterReason()};
    if (p.emulatorOwn) return {" is memory the emulator keeps for itself, where no program of the user's runs"};
    if (p.flashPast)
        return {" is flash past the program flash, which holds the option byte and the emulator's vectors: no "
                "program of the user's runs there"};
    return {};
}

// Whether the address lies where no break code can be written in place of an instruction: the
// device's I/O registers, the emulator's own areas, the data flash, below the flash past the RAM and
// the E2 data flash.
bool WithoutBreakCode(const Place& p) {
    const DeviceDescription& d = p.d;
    const bool belowFlash = uint64_t(d.fir2.end) + 1 <= p.a && p.a < d.flas.start;
    return p.io || p.emulatorOwn || In(p.a, d.datf) || belowFlash || p.e2;
}

Answer BreakpointAnswer(const Place& p) {
    if (GetEmulatorMode() == kModeCpuRewrite && p.programFlash) return ModeAnswer(kRewriteReason);
    if ((GetEmulatorMode() == kModeProgramFlash)) return ModeAnswer(kNoProgramReason);
    if (p.io) return {kIoRunReason};
    if (p.a > ProgramCounterLast()) return {PastProgramCounterReason()};
    if (p.flashPast) return {FlashPastReason(p.d)};
    if (p.boardRom) return {kBoardRomReason};
    // Where the open expansion puts the board's memory, none of the chip's areas is there but the
    // emulator's own, which a range running over them leaves the emulator's.
    if (p.expansion)
        return p.emulatorOwn ? Answer{" is memory the emulator keeps for itself, which takes no breakpoint"} : Answer{};
    if (!WithoutBreakCode(p)) return {};
    return {" takes no breakpoint: it is in the data flash or memory the emulator keeps for itself; breakpoints go "
            "into the program flash and the user's RAM"};
}

// Whether the address-match channels watch the chip's own memory only: those of a protocol type 2
// device without the on-chip debug unit.
bool ChannelsChipOnly(const DeviceDescription& d) {
    return d.protocolType == 2 && !d.swti;
}

// Whether the address lies where such channels do not watch: in a memory-extension range the record
// holds, off the chip's flash.
bool BeyondChipOnlyChannels(const DeviceDescription& d, DWORD a) {
    if (!ChannelsChipOnly(d) || InChipFlash(a)) return false;
    const McuModeRecord& r = TheMcuModeRecord();
    for (DWORD i = 0; i < std::min<DWORD>(r.rangeCount, kMaxMemExtRanges); ++i)
        if (r.rangeStart[i] <= a && a <= r.rangeEnd[i]) return true;
    return false;
}

Answer ConditionAnswer(const Place& p) {
    // A condition stops the program before an instruction fetched at the address: it is taken where a
    // program of the user's can run, as the program counter is.
    if (Answer pc = ProgramCounterAnswer(p); !pc.reason.empty()) return pc;
    if (BeyondChipOnlyChannels(p.d, p.a))
        return {" is in the expansion's memory beside the chip, which the break-condition channels do not watch; "
                "conditions go into the chip's own memory"};
    return {};
}

Answer StoppedAnswer(const Place& p, MemoryUse use) {
    if (!p.memory) return {NothingReason(use), false};
    switch (use) {
    case MemoryUse::Read:
        return (GetEmulatorMode() == kModeProgramFlash) && !OnChipFlash(p) ? ModeAnswer(kNotFlashReason) : Answer{};
    case MemoryUse::Event: return {};
    case MemoryUse::Write:
    case MemoryUse::Fill:
    case MemoryUse::Download: return WriteAnswer(p, use);
    case MemoryUse::Breakpoint: return BreakpointAnswer(p);
    case MemoryUse::Condition: return ConditionAnswer(p);
    case MemoryUse::ProgramCounter: return ProgramCounterAnswer(p);
    }
    return {};
}

// While the program runs the data flash takes no write and the E2 data flash is neither read nor
// changed; every other answer is the stopped one.
std::string RunningReason(const Place& p, MemoryUse use, const std::string& stopped) {
    if (!stopped.empty() || !p.memory) return stopped;
    const bool changes = use == MemoryUse::Write || use == MemoryUse::Fill || use == MemoryUse::Download;
    if (p.e2 && (changes || use == MemoryUse::Read)) return kE2RunningReason;
    const DeviceDescription& d = p.d;
    const bool dataFlash = In(p.a, d.datf) && !(d.protocolType == 2 && d.cs2 == 1 && TheMcuModeRecord().pm10 == 0);
    if (changes && dataFlash) return kDataFlashRunningReason;
    return stopped;
}

// Every address where what the layout answers may change.
std::vector<uint64_t> Edges() {
    const DeviceDescription& d = TheDevice();
    std::vector<uint64_t> edges = {0, uint64_t(d.maxAddr) + 1, 0x4000, 0xD0000, uint64_t(ProgramCounterLast()) + 1};
    auto add = [&](DWORD first, DWORD last) {
        if (first > last) return;
        edges.push_back(first);
        edges.push_back(uint64_t(last) + 1);
    };
    for (const AddressTriple* area : {&d.iio1, &d.iio2, &d.firm, &d.fir2, &d.fir3, &d.datf, &d.flas, &d.ase1,
                                      &d.prg2Inf, &d.ironInf})
        add(area->start, area->end);
    for (DWORD i = 0; i < std::min<DWORD>(d.flashBlock, kFlashTableSize); ++i)
        add(d.topTable[i], d.endTable[i]);
    add(d.e2Start, d.e2End);
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    add(e2.start, e2.end);
    const McuModeRecord& r = TheMcuModeRecord();
    for (DWORD i = 0; i < std::min<DWORD>(r.rangeCount, kMaxMemExtRanges); ++i)
        add(r.rangeStart[i], r.rangeEnd[i]);
    if (d.firmLinkedBlock[1] >= 0 && d.firmLinkedBlock[1] < kFlashTableSize) edges.push_back(d.topTable[d.firmLinkedBlock[1]]);
    for (const auto& [first, last] : ExpansionPieces())
        add(first, last);
    for (const auto& [first, last] : BoardRomRanges())
        add(first, last);
    const DWORD ramEnd = RamEndUnderSettings(std::max(d.firm.end, d.fir2.end));
    edges.push_back(uint64_t(ramEnd) + 1);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    while (!edges.empty() && edges.back() > 0xFFFFFFFFull) edges.pop_back();
    return edges;
}

bool SameAnswers(const LayoutRegion& a, const LayoutRegion& b) {
    if (a.kind != b.kind || a.boardMemory != b.boardMemory) return false;
    for (int u = 0; u < kUses; ++u) {
        if (a.byMode[u] != b.byMode[u]) return false;
        for (int r = 0; r < 2; ++r)
            if (a.refusal[u][r] != b.refusal[u][r]) return false;
    }
    return true;
}

bool BySingleAddress(MemoryUse use) {
    return use == MemoryUse::Breakpoint || use == MemoryUse::Condition || use == MemoryUse::ProgramCounter;
}

} // namespace device_layout

using namespace device_layout;

const char* RegionKindName(RegionKind kind) {
    switch (kind) {
    case RegionKind::Nothing: return "Nothing";
    case RegionKind::IoRegisters: return "IoRegisters";
    case RegionKind::Ram: return "Ram";
    case RegionKind::EmulatorWorkRam: return "EmulatorWorkRam";
    case RegionKind::EmulatorFirmware: return "EmulatorFirmware";
    case RegionKind::ProgramFlash: return "ProgramFlash";
    case RegionKind::DataFlash: return "DataFlash";
    case RegionKind::E2DataFlash: return "E2DataFlash";
    case RegionKind::FlashPastProgramFlash: return "FlashPastProgramFlash";
    case RegionKind::ExpansionMemory: return "ExpansionMemory";
    case RegionKind::BoardRom: return "BoardRom";
    }
    return "";
}

int UseIndex(MemoryUse use) {
    for (int i = 0; i < kUses; ++i)
        if (kAllUses[i] == use) return i;
    return 0;
}

const char* UseName(MemoryUse use) {
    switch (use) {
    case MemoryUse::Read: return "read";
    case MemoryUse::Write: return "write";
    case MemoryUse::Fill: return "fill";
    case MemoryUse::Download: return "download";
    case MemoryUse::Breakpoint: return "breakpoint";
    case MemoryUse::Condition: return "condition";
    case MemoryUse::Event: return "event";
    case MemoryUse::ProgramCounter: return "program counter";
    }
    return "";
}

std::string LayoutRangeText(DWORD first, DWORD last) {
    char text[32];
    if (first == last)
        std::snprintf(text, sizeof text, "0x%08X", unsigned(first));
    else
        std::snprintf(text, sizeof text, "0x%08X-0x%08X", unsigned(first), unsigned(last));
    return text;
}

void DeviceLayout::Build() {
    m_regions.clear();
    m_last = 0;
    m_expansionOpen = ExpansionOpen();
    m_ramLast = RamEndUnderSettings(std::max(TheDevice().firm.end, TheDevice().fir2.end));
    m_expansionRanges.clear();
    const McuModeRecord& mcu = TheMcuModeRecord();
    const DeviceDescription& d = TheDevice();
    // The ranges the record holds (it holds some only in the processor mode of the expansion): the
    // bracket serves them.
    for (DWORD i = 0; i < std::min<DWORD>(mcu.rangeCount, kMaxMemExtRanges); ++i)
        m_expansionRanges.emplace_back(mcu.rangeStart[i], mcu.rangeEnd[i]);
    m_banked = d.memAreaExt == 1 && FourMbSpaceInForce();
    m_dataFlashBracketed = d.protocolType == 2 && mcu.pm10 == 1 && d.datf.flag;
    const std::vector<uint64_t> edges = Edges();
    for (size_t i = 0; i < edges.size(); ++i) {
        const DWORD first = DWORD(edges[i]);
        const DWORD last = DWORD((i + 1 < edges.size() ? edges[i + 1] : 0x100000000ull) - 1);
        // Between two edges every byte is alike: the first speaks for them.
        const Place p = Describe(first);
        LayoutRegion region{first, last, KindOf(p), {}, {}};
        region.boardMemory = p.expansion;
        for (int u = 0; u < kUses; ++u) {
            const Answer stopped = StoppedAnswer(p, kAllUses[u]);
            region.refusal[u][0] = stopped.reason;
            region.refusal[u][1] = RunningReason(p, kAllUses[u], stopped.reason);
            region.byMode[u] = stopped.byMode;
        }
        if (!m_regions.empty() && SameAnswers(m_regions.back(), region))
            m_regions.back().last = last;
        else
            m_regions.push_back(std::move(region));
        if (p.memory) m_last = last;
    }
}

const LayoutRegion& DeviceLayout::At(DWORD address) const {
    auto it = std::upper_bound(m_regions.begin(), m_regions.end(), address,
                               [](DWORD a, const LayoutRegion& r) { return a < r.first; });
    return *(it - 1);
}

bool DeviceLayout::HasMemory(DWORD start, DWORD end) const {
    if (end < start) return false;
    for (const LayoutRegion& r : m_regions)
        if (r.first <= end && start <= r.last && r.kind == RegionKind::Nothing) return false;
    return true;
}

std::vector<std::pair<DWORD, DWORD>> DeviceLayout::Outside(DWORD start, DWORD end) const {
    std::vector<std::pair<DWORD, DWORD>> stretches;
    if (end < start) return stretches;
    for (const LayoutRegion& r : m_regions) {
        if (r.last < start || r.first > end || r.kind != RegionKind::Nothing) continue;
        const DWORD s = std::max(start, r.first), t = std::min(end, r.last);
        if (!stretches.empty() && uint64_t(stretches.back().second) + 1 == s)
            stretches.back().second = t;
        else
            stretches.emplace_back(s, t);
    }
    return stretches;
}

std::string DeviceLayout::Refusal(MemoryUse use, DWORD start, DWORD end, bool running) const {
    if (end < start) return kOutsideReason;
    const int u = UseIndex(use);
    const int r = running ? 1 : 0;
    // No memory anywhere in the range is said first, whole.
    for (const LayoutRegion& region : m_regions)
        if (region.first <= end && start <= region.last && region.kind == RegionKind::Nothing &&
            region.refusal[u][r] == kOutsideReason)
            return kOutsideReason;
    const bool ioTaken = use == MemoryUse::Download && DownloadSetsIoRegisters(start, end);
    for (size_t i = 0; i < m_regions.size(); ++i) {
        const LayoutRegion& region = m_regions[i];
        if (region.last < start || region.first > end) continue;
        const std::string& reason = region.refusal[u][r];
        if (reason.empty() || (ioTaken && region.kind == RegionKind::IoRegisters)) continue;
        return StretchText(i, use, start, end, running);
    }
    return {};
}

std::string DeviceLayout::StretchText(size_t i, MemoryUse use, DWORD start, DWORD end, bool running) const {
    const std::string& reason = m_regions[i].refusal[UseIndex(use)][running ? 1 : 0];
    const DWORD s = std::max(start, m_regions[i].first);
    if (BySingleAddress(use)) return LayoutRangeText(s, s) + reason;
    // The stretch of the regions that follow and refuse alike.
    DWORD t = std::min(end, m_regions[i].last);
    for (size_t j = i + 1; j < m_regions.size() && t < end && m_regions[j].refusal[UseIndex(use)][running ? 1 : 0] == reason; ++j)
        t = std::min(end, m_regions[j].last);
    return LayoutRangeText(s, t) + reason;
}

bool DeviceLayout::InExpansionRange(DWORD start, DWORD end) const {
    for (const auto& [first, last] : m_expansionRanges)
        if (first <= start && end <= last) return true;
    return false;
}

bool DeviceLayout::TouchesExpansionRange(DWORD start, DWORD end) const {
    for (const auto& [first, last] : m_expansionRanges)
        if (start <= last && first <= end) return true;
    return false;
}

bool DeviceLayout::ServedInModeBracket(MemoryUse use, DWORD start, DWORD end) const {
    const DeviceDescription& d = TheDevice();
    return TouchesExpansionRange(start, end) ||
           (use == MemoryUse::Read && m_dataFlashBracketed && d.datf.Overlaps(start, end));
}

bool DeviceLayout::InBankedMemory(DWORD address) const {
    return m_banked && InExpansionRange(address, address);
}

bool DeviceLayout::ChannelsWatch(DWORD address) const {
    return !BeyondChipOnlyChannels(TheDevice(), address);
}

bool DeviceLayout::DownloadSetsIoRegisters(DWORD a, DWORD e) const {
    const DeviceDescription& d = TheDevice();
    if (e < a) return false;
    const DWORD n = e - a + 1;
    // A register key the device file leaves out reads 0: it names no register.
    bool listed = n == 1 && ((d.cm0Addr != 0 && a == d.cm0Addr) || (d.prcrAddr != 0 && a == d.prcrAddr));
    if (d.protocolType == 3) {
        listed = listed || (a == d.intrRegStartAddr && n == 55) || (a == d.setAddr[0] && n == 3);
    } else {
        for (DWORD reg : d.dmaCon) {
            if (reg == 0) break;
            listed = listed || (n == 1 && a == reg);
        }
    }
    if (m_expansionOpen)
        listed = listed || (n == 1 && (a == d.processorMode0Reg || a == d.processorMode1Reg || a == d.dataBankReg));
    return listed;
}

const DeviceLayout& TheDeviceLayout() {
    // Built under a lock. The layouts built last stay alive, so that a rebuild asked by one thread
    // never frees one that another thread is still reading.
    static std::mutex lock;
    static std::deque<std::unique_ptr<DeviceLayout>> kept;
    static LayoutInputs built;
    auto now = std::make_unique<LayoutInputs>();
    now->Take();
    std::lock_guard<std::mutex> guard(lock);
    if (kept.empty() || !now->Same(built)) {
        auto layout = std::make_unique<DeviceLayout>();
        layout->Build();
        kept.push_back(std::move(layout));
        if (kept.size() > 16) kept.pop_front();
        built = *now;
    }
    return *kept.back();
}

std::string DeviceLayout::ModeRefusal(MemoryUse use, DWORD start, DWORD end) const {
    for (size_t i = 0; i < m_regions.size(); ++i)
        if (m_regions[i].first <= end && start <= m_regions[i].last && m_regions[i].byMode[UseIndex(use)])
            return StretchText(i, use, start, end, false);
    return {};
}

std::string EmulatorModeRefusal(MemoryUse use, DWORD start, DWORD end) {
    return TheDeviceLayout().ModeRefusal(use, start, end);
}
