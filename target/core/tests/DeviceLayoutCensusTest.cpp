// The device layout over the whole product of its axes, without a connect: every installed device,
// every MCU setting the page offers (with or without a section of the group file), every emulator
// mode, every region, both edge bytes of each, every use, stopped and running. The layout answers as
// the table of docs/target-data.md says (read from the file, so that a change of the one without the
// other fails), every row of the table is met, and the roads that take an address answer as the
// layout does, and so does the simulated board's memory, which reads the same group file as an
// independent model of the board. A device, setting, mode, region kind or use that joins the files
// joins the walk.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/SimulatedBoard.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/EmulatorSettings.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/MemoryExtension.h"

namespace layoutcensus {

struct Cell {
    bool stopped = false; // taken while the program is stopped
    bool running = false; // taken while it runs
};

struct Row {
    std::map<std::string, Cell> cells; // by use name
    bool met = false;
};

// A row's key: the region kind, whether past the program counter, the mode's label.
using RowKey = std::tuple<std::string, bool, std::string>;

std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, by);) parts.push_back(Trim(part));
    return parts;
}

// The table "What each area takes, in each mode" of docs/target-data.md.
std::map<RowKey, Row> DocumentedRows() {
    std::ifstream in(platform::testing::TestDataDir() + "/../../../docs/target-data.md");
    std::map<RowKey, Row> rows;
    std::vector<std::string> header;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| region | emulator mode |", 0) == 0) {
            header = Split(line.substr(1, line.size() - 2), '|');
            continue;
        }
        if (header.empty()) continue;
        if (line.empty() || line[0] != '|') {
            header.clear();
            continue;
        }
        const std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), '|');
        if (cells.size() != header.size() || cells[0].rfind("`", 0) != 0) continue;
        const size_t close = cells[0].find('`', 1);
        const std::string kind = cells[0].substr(1, close - 1);
        const bool past = cells[0].find("past the program counter") != std::string::npos;
        for (const std::string& mode : Split(cells[1], ',')) {
            Row& row = rows[{kind, past, mode}];
            for (size_t i = 2; i < cells.size(); ++i) {
                const std::string& c = cells[i];
                Cell cell;
                cell.stopped = c.rfind("yes", 0) == 0;
                cell.running = cell.stopped && c.find("- running") == std::string::npos;
                row.cells[header[i]] = cell;
            }
        }
    }
    return rows;
}

const char* ModeLabel(int mode) {
    switch (mode) {
    case kModeEraseFlashAndConnect: return "Erase";
    case kModeKeepFlashAndConnect: return "Keep";
    case kModeProgramFlash: return "Program Flash";
    case kModeCpuRewrite: return "CPU rewrite";
    }
    return "";
}

// The MCU settings the page offers the device: the processor modes it has, and each mode bit its
// file names, on and off (a combination the group file has no section for included).
std::vector<std::string> McuSettings(const DeviceDescription& d) {
    std::vector<std::string> settings;
    for (int pm : {0, 1}) {
        if (pm == 1 && d.memExtMode != 1) continue;
        for (int space : {0, 1}) {
            if (space == 1 && (pm == 0 || d.memAreaExt != 1)) continue;
            for (int bits = 0; bits < 16; ++bits) {
                const int pm13 = bits & 1, pm10 = bits >> 1 & 1, prg2 = bits >> 2 & 1, iron = bits >> 3 & 1;
                if ((pm13 && d.internalRsv != 1) || (pm10 && d.cs2 != 1) || (prg2 && d.prg2Rom != 1) ||
                    (iron && d.iron != 1))
                    continue;
                settings.push_back("PROCESSOR_MODE=" + std::to_string(pm) + "\r\nMEM_SPACE_EXP_MODE=" +
                                   std::to_string(space) + "\r\nPM13=" + std::to_string(pm13) + "\r\nPM10=" +
                                   std::to_string(pm10) + "\r\nPRG2=" + std::to_string(prg2) +
                                   "\r\nIRON=" + std::to_string(iron) + "\r\n");
            }
        }
    }
    return settings;
}

// The kind the memory-area map gives a region of the layout: none where the device has no memory.
LONG MapKind(RegionKind kind, int mode, DWORD address) {
    switch (kind) {
    case RegionKind::Nothing: return -1;
    case RegionKind::IoRegisters: return kAreaIo;
    case RegionKind::EmulatorWorkRam:
    case RegionKind::EmulatorFirmware:
        return mode != kModeProgramFlash ? kAreaFirmware : InChipFlash(address) ? kAreaFlash : kAreaOther;
    case RegionKind::ProgramFlash:
    case RegionKind::FlashPastProgramFlash: return kAreaFlash;
    case RegionKind::DataFlash:
    case RegionKind::E2DataFlash: return kAreaDataFlash;
    case RegionKind::Ram:
    case RegionKind::ExpansionMemory:
    case RegionKind::BoardRom: return kAreaOther;
    }
    return -2;
}

bool InRanges(const std::vector<std::pair<uint32_t, uint32_t>>& ranges, DWORD a) {
    for (const auto& [first, last] : ranges)
        if (first <= a && a <= last) return true;
    return false;
}

// The board's model has memory where the layout puts the board's (read-only exactly where it puts its
// ROM, and none of it the chip's flash), and the chip's flash where the layout puts flash.
void ExpectTheBoardHoldsTheRegion(const sim::ChipLayout& board, const LayoutRegion& region, DWORD a) {
    const bool chipFlash = region.kind == RegionKind::ProgramFlash || region.kind == RegionKind::DataFlash ||
                           region.kind == RegionKind::FlashPastProgramFlash;
    EXPECT_TRUE(!chipFlash || InRanges(board.flashBlocks, a)) << "the chip's flash";
    if (!region.boardMemory) return;
    EXPECT_TRUE(InRanges(board.extraAreas, a)) << "the board's memory";
    EXPECT_FALSE(InRanges(board.flashBlocks, a)) << "the board's memory in the chip's flash";
    EXPECT_EQ(region.kind == RegionKind::BoardRom, InRanges(sim::KeepByteAreas(board), a)) << "the board's ROM";
}

LONG MapKindAt(DWORD address) {
    for (const MemoryArea& area : TheMemoryAreaMap().Areas())
        if (area.start <= address && address <= area.end) return area.kind;
    return -1;
}

class DeviceLayoutCensusTest : public targettest::TargetTest {};

TEST_F(DeviceLayoutCensusTest, EveryRegionAnswersAsTheTableAndEveryRoadAsTheLayout) {
    std::map<RowKey, Row> rows = DocumentedRows();
    ASSERT_FALSE(rows.empty()) << "no table in docs/target-data.md";
    // Every kind and every use the layout has is a name of the table.
    std::set<std::string> kinds;
    for (const auto& [key, row] : rows) kinds.insert(std::get<0>(key));
    for (int k = 0; k < kRegionKinds; ++k)
        EXPECT_TRUE(kinds.count(RegionKindName(RegionKind(k)))) << RegionKindName(RegionKind(k));
    for (const auto& [key, row] : rows)
        for (MemoryUse use : kAllUses) EXPECT_TRUE(row.cells.count(UseName(use))) << UseName(use);

    std::set<std::string> walked;
    for (const auto& entry : std::filesystem::directory_iterator(platform::testing::BinDir())) {
        if (entry.path().extension() != ".cnf") continue;
        const std::string group = entry.path().stem().string();
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\n");
        if (FindCnfFile(group.c_str()) != 1) continue; // a file of a format the target does not read
        for (int device = 0; device < GetDeviceCount(); ++device) {
            ASSERT_EQ(1, LoadDeviceDescription(device)) << group;
            const sim::ChipLayout board = sim::LayoutFromDescription(entry.path().string(), GetDeviceListName(device));
            for (const std::string& setting : McuSettings(TheDevice())) {
                WriteSession("[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\n[MCU_SETTING]\r\n" + setting);
                for (int mode : {kModeEraseFlashAndConnect, kModeKeepFlashAndConnect, kModeProgramFlash,
                                 kModeCpuRewrite}) {
                    // The mode in force when the MCU record is made, as at a connect.
                    SetEmulatorMode(mode);
                    TheEmulatorSettings()->LoadMemoryExtensionTables();
                    TheMemoryAreaMap().Build();
                    const DeviceLayout& layout = TheDeviceLayout();
                    walked.insert(GetDeviceListName(device));
                    ASSERT_FALSE(layout.Regions().empty());
                    ASSERT_EQ(0u, layout.Regions().front().first);
                    ASSERT_EQ(0xFFFFFFFFu, layout.Regions().back().last);
                    for (const LayoutRegion& region : layout.Regions()) {
                        const bool past = region.first > ProgramCounterLast();
                        auto found = rows.find({RegionKindName(region.kind), past, ModeLabel(mode)});
                        if (found == rows.end() && past) found = rows.find({RegionKindName(region.kind), false, ModeLabel(mode)});
                        ASSERT_NE(found, rows.end()) << GetDeviceListName(device) << " " << setting << " "
                                                     << ModeLabel(mode) << ": no row for "
                                                     << RegionKindName(region.kind) << (past ? " past the PC" : "");
                        found->second.met = true;
                        for (DWORD a : {region.first, region.last}) {
                            SCOPED_TRACE(testing::Message() << GetDeviceListName(device) << "\n" << setting
                                                            << ModeLabel(mode) << " " << RegionKindName(region.kind)
                                                            << " at " << std::hex << a);
                            ASSERT_EQ(&layout.At(a), &region);
                            for (MemoryUse use : kAllUses) {
                                const Cell& cell = found->second.cells[UseName(use)];
                                EXPECT_EQ(cell.stopped, region.Refusal(use).empty()) << UseName(use) << region.Refusal(use);
                                EXPECT_EQ(cell.running, region.Refusal(use, true).empty())
                                    << UseName(use) << " running" << region.Refusal(use, true);
                                // A refusal says why.
                                EXPECT_TRUE(region.Refusal(use).empty() || region.Refusal(use).size() > 12);
                                // The judge, which every road that takes an address asks, is the layout's.
                                const std::string judged = AddressRefusal(use, a, a);
                                const bool ioExcepted = use == MemoryUse::Download &&
                                                        region.kind == RegionKind::IoRegisters &&
                                                        layout.DownloadSetsIoRegisters(a, a);
                                EXPECT_EQ(region.Refusal(use).empty() || ioExcepted, judged.empty())
                                    << UseName(use) << ": " << judged;
                            }
                            EXPECT_EQ(region.kind != RegionKind::Nothing, DeviceHasMemory(a, a));
                            ExpectTheBoardHoldsTheRegion(board, region, a);
                            // The memory-area map the memory and packet layers split at is the layout's.
                            EXPECT_EQ(MapKind(region.kind, mode, a), MapKindAt(a));
                            // The board's memory is reached through the processor-mode bracket.
                            if (region.kind == RegionKind::ExpansionMemory || region.kind == RegionKind::BoardRom) {
                                EXPECT_TRUE(IsInMemExtArea(a, a));
                            }
                            EXPECT_EQ(AddressRefusal(MemoryUse::Breakpoint, a, a), BreakpointAddressRefusal(a));
                            EXPECT_EQ(AddressRefusal(MemoryUse::Condition, a, a), ConditionAddressRefusal(a));
                            EXPECT_EQ(AddressRefusal(MemoryUse::ProgramCounter, a, a), ProgramCounterRefusal(a));
                            EXPECT_EQ(AddressRefusal(MemoryUse::Event, a, a), EventAddressRefusal(a));
                        }
                    }
                }
            }
        }
    }
    for (const auto& [key, row] : rows)
        EXPECT_TRUE(row.met) << "a row no region meets: " << std::get<0>(key)
                             << (std::get<1>(key) ? " past the program counter" : "") << ", " << std::get<2>(key);
    for (const char* device : {"B1X-102", "B1X-104", "B1X-106M", "B1X-108E", "B1X-L28", "B1X-L40", "B1X-L64",
                               "B1X-304", "B1X-316", "B1X-318"})
        EXPECT_TRUE(walked.count(device)) << device;
}

} // namespace layoutcensus
