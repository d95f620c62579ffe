// The census of the emulator modes where they meet the device's areas, run through zorhost's console on
// the simulated board (one board of each device and MCU setting, its rows batched over few connects): a table
// generated from the axes (the installed devices, the emulator modes, the MCU settings the pages offer
// each device, the roads that change memory or registers, the edges of each area) in which every pair
// of values meets in at least one row. Each row reads the bytes and registers before and after its
// request: a refused request changes nothing, a taken one does what it said; and a Keep Flash connect
// after the rows of a mode shows in the flash what the last `memory` of the mode showed there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/DeviceModes.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace moderoadcensus {

using namespace hosttest;
using hosttest::Kind;

enum CensusRoad { kRoadWrite, kRoadFill, kRoadDownload, kRoadBreak, kRoadRegisters, kRoadCount };
const char* const kRoadNames[kRoadCount] = {"write", "fill", "download", "break", "registers"};
constexpr int kEmulatorModes = 4;
const char* const kEmulatorModeNames[kEmulatorModes] = {"Erase Flash", "Keep Flash", "Program Flash",
                                                        "CPU rewrite"};
// The sheet's button of each emulator mode.
constexpr int kModeButtons[kEmulatorModes] = {1082, 1223, 1224, 1225};

// An edge of an area: its first or last byte. A request at an edge spans the edge byte and its
// neighbour outside the area (the byte before a first, after a last), so that the two sides of
// every boundary meet in one request.
struct Edge {
    Kind kind;
    bool last;
    unsigned address;
    unsigned Start() const { return last ? address : address - 1; }
    std::string Name() const { return std::string(KindName(kind)) + (last ? ", last byte" : ", first byte"); }
};

std::vector<Edge> EdgesOf(const ModeMemory& m) {
    std::vector<Edge> edges;
    const auto both = [&edges](Kind kind, unsigned first, unsigned last) {
        if (first > 0) edges.push_back({kind, false, first});
        edges.push_back({kind, true, last});
    };
    both(Kind::Io, m.io.start, m.io.end);
    if (m.work.present) both(Kind::WorkRam, m.work.start, m.work.end);
    both(Kind::Ram, m.ram.start, m.ram.end);
    bool program = false;
    for (const auto& block : m.flash) {
        if (m.PastFlash(block)) {
            both(Kind::FlashPast, block.first, block.second);
        } else if (m.DataFlash(block)) {
            both(Kind::DataFlash, block.first, block.second);
        } else if (!program) {
            program = true;
            both(Kind::Flash, block.first, block.second);
        }
    }
    if (m.facts.e2.present) both(Kind::E2, m.facts.e2.start, m.facts.e2.end);
    if (m.firmware.present) both(Kind::FirmwareArea, m.firmware.start, m.firmware.end);
    if (!m.expansion.empty()) both(Kind::Expansion, m.expansion.front().first, m.expansion.front().second);
    if (!m.boardRom.empty()) both(Kind::BoardRom, m.boardRom.front().first, m.boardRom.front().second);
    if (m.gap) edges.push_back({Kind::Gap, false, m.gap});
    edges.push_back({Kind::PastEnd, false, m.end + 1});
    // One edge of each name: the first found stands for it.
    std::vector<Edge> unique;
    for (const Edge& e : edges)
        if (std::none_of(unique.begin(), unique.end(), [&e](const Edge& u) { return u.Name() == e.Name(); }))
            unique.push_back(e);
    return unique;
}

// A device in an MCU setting, with its edges. The setting's value on the census's axis is its kind:
// single-chip or the memory expansion, in "4MB Mode" or not, with the firmware in its own place or
// moved; the setting the page starts each kind with stands for it (the other settings of the mode
// bits meet every area in the census of the layout).
struct Setting {
    Device device;
    McuMode mode;
    std::vector<Edge> edges;
    std::string kind;
};

std::string KindOf(const McuMode& mode) {
    return std::string(mode.processor ? (mode.space ? "memory expansion, 4MB" : "memory expansion") : "single-chip") +
           (mode.firmware ? ", firmware moved" : "");
}

struct Row {
    size_t setting;
    int emulatorMode;
    int road;
    size_t edge;
    bool programs = false; // a download the mode must program, the second one included
};

// The rows, generated greedily from every combination the axes allow: each pick covers the most
// pairs of axis values not met yet, a setting already in the table winning a tie (so the rows fall
// into few zorhost runs), until every pair that some combination holds is met.
std::vector<Row> AllPairs(const std::vector<Setting>& settings) {
    std::map<std::string, int> mcuIds, edgeIds;
    std::vector<std::vector<int>> edgeIdOf(settings.size());
    std::vector<int> deviceId(settings.size()), mcuId(settings.size());
    std::map<std::string, int> deviceIds;
    for (size_t s = 0; s < settings.size(); ++s) {
        deviceId[s] = deviceIds.emplace(settings[s].device.name, int(deviceIds.size())).first->second;
        mcuId[s] = mcuIds.emplace(settings[s].kind, int(mcuIds.size())).first->second;
        for (const Edge& e : settings[s].edges)
            edgeIdOf[s].push_back(edgeIds.emplace(e.Name(), int(edgeIds.size())).first->second);
    }
    using Values = std::array<int, 5>;
    std::vector<std::pair<Row, Values>> candidates;
    for (size_t s = 0; s < settings.size(); ++s)
        for (int e = 0; e < kEmulatorModes; ++e)
            for (int r = 0; r < kRoadCount; ++r)
                for (size_t g = 0; g < settings[s].edges.size(); ++g)
                    candidates.push_back({{s, e, r, g}, {deviceId[s], e, mcuId[s], r, edgeIdOf[s][g]}});
    const auto pairKey = [](int i, int j, const Values& v) { return std::tuple<int, int, int, int>(i, j, v[i], v[j]); };
    std::set<std::tuple<int, int, int, int>> uncovered;
    for (const auto& [row, values] : candidates)
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) uncovered.insert(pairKey(i, j, values));
    std::vector<Row> rows;
    std::set<size_t> used;
    std::set<std::pair<size_t, int>> connects;
    while (!uncovered.empty()) {
        size_t best = 0;
        int bestScore = -1;
        for (size_t c = 0; c < candidates.size(); ++c) {
            int covers = 0;
            for (int i = 0; i < 5; ++i)
                for (int j = i + 1; j < 5; ++j) covers += int(uncovered.count(pairKey(i, j, candidates[c].second)));
            if (covers == 0) continue;
            const Row& row = candidates[c].first;
            const int score = covers * 8 + (used.count(row.setting) ? 9 : 0) +
                              (connects.count({row.setting, row.emulatorMode}) ? 9 : 0);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
        const auto& [row, values] = candidates[best];
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) uncovered.erase(pairKey(i, j, values));
        rows.push_back(row);
        used.insert(row.setting);
        connects.insert({row.setting, row.emulatorMode});
    }
    return rows;
}

std::string SessionFile(const Setting& setting, int emulatorMode) {
    const McuMode& mode = setting.mode;
    const Facts facts(setting.device);
    return "[CPU_SELECT]\r\nMCU_GROUP=" + setting.device.group + "\r\nDEVICE=" + setting.device.name +
           "\r\nEMUSEL=" + std::to_string(emulatorMode) + "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=" +
           std::to_string(mode.processor) + "\r\nMEM_SPACE_EXP_MODE=" + std::to_string(mode.space) +
           "\r\nPM13=" + std::to_string(mode.bits[0]) + "\r\nPM10=" + std::to_string(mode.bits[1]) +
           "\r\nPRG2=" + std::to_string(mode.bits[2]) + "\r\nIRON=" + std::to_string(mode.bits[3]) + "\r\n" +
           (mode.firmware ? "[FW_LOCATE]\r\nFWADDRESS=" + Hex(mode.firmware, facts.protocol == 3 ? 4 : 3) + "\r\n" : "");
}

class ModeRoadCensus : public ConsoleOnBoard {
protected:
    // A console line whatever its outcome: whether it was taken, and what it said.
    std::pair<bool, std::string> Try(const std::string& line) {
        session->out.str("");
        const bool taken = session->console.RunLine(line) == host::Outcome::Done;
        return {taken, session->out.str()};
    }
    void ConnectIn(const Setting& setting, int emulatorMode) {
        platform::testing::WriteFile(folder + "/DefaultSession.ini", SessionFile(setting, emulatorMode));
        Line("connect");
    }
};

TEST_F(ModeRoadCensus, EveryPairOfAxisValuesMeetsInARowAndEachRequestChangesWhatItSaidOrNothing) {
    platform::ScopedFakeClock clock;
    std::vector<Setting> settings;
    for (const Device& device : InstalledDevices())
        for (const McuMode& mode : ModesOf(device))
            if (std::none_of(settings.begin(), settings.end(), [&](const Setting& s) {
                    return s.device.name == device.name && s.kind == KindOf(mode);
                }))
                settings.push_back({device, mode, EdgesOf(ModeMemory(device, mode)), KindOf(mode)});
    std::vector<Row> rows = AllPairs(settings);
    ASSERT_FALSE(rows.empty());
    // The pairs leave open whether a download in "Program Flash" mode meets a device's program flash:
    // each device gets that row, in a setting the table connects in that mode already. Both its
    // downloads must be programmed: the second changes programmed bytes, some bits back to 1.
    const auto programmed = [&settings](size_t s, size_t g) {
        const Edge& edge = settings[s].edges[g];
        const Spans flash = ModeMemory(settings[s].device, settings[s].mode).flash;
        const auto inFlash = [&flash](unsigned a) {
            return std::any_of(flash.begin(), flash.end(), [a](const auto& b) { return b.first <= a && a <= b.second; });
        };
        return edge.kind == Kind::Flash && inFlash(edge.Start()) && inFlash(edge.Start() + 1);
    };
    for (size_t s = 0; s < settings.size(); ++s) {
        const auto met = [&](const Row& row) {
            return settings[row.setting].device.name == settings[s].device.name && row.programs;
        };
        const bool connected = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
            return row.setting == s && row.emulatorMode == 2;
        });
        if (!connected || std::any_of(rows.begin(), rows.end(), met)) continue;
        for (size_t g = 0; g < settings[s].edges.size(); ++g)
            if (programmed(s, g)) {
                rows.push_back({s, 2, kRoadDownload, g, true});
                break;
            }
    }

    std::map<size_t, std::vector<Row>> bySetting;
    for (const Row& row : rows) bySetting[row.setting].push_back(row);
    for (const auto& [s, settingRows] : bySetting) {
        const Setting& setting = settings[s];
        // A fresh board of the device for the setting: its flash is what the rows before left.
        if (session) Unplug();
        Plug(setting.device.name, "mode-road", 0, setting.device.group);
        // The flash bytes the last reads of a mode showed: the next Keep Flash connect finds them in the
        // chip (the Keep Flash mode's own rows come last, so that their connect is that check).
        std::map<unsigned, std::string> lastRead;
        std::string lastMode;
        const auto keptAsShown = [&] {
            for (const auto& [start, shown] : lastRead) {
                SCOPED_TRACE(setting.device.name + " in " + setting.mode.name + ", Keep Flash after " + lastMode);
                EXPECT_EQ(shown, Try("memory 0x" + Hex(start) + " 2").second);
            }
            lastRead.clear();
        };
        for (const int e : {0, 2, 3, 1}) {
            std::vector<const Row*> modeRows;
            for (const Row& row : settingRows)
                if (row.emulatorMode == e) modeRows.push_back(&row);
            if (modeRows.empty()) continue;
            ConnectIn(setting, e);
            if (e == 1)
                keptAsShown();
            else
                lastRead.clear(); // what this connect leaves in the chip is read anew
            lastMode = kEmulatorModeNames[e];
            for (const Row* row : modeRows) {
                const Edge& edge = setting.edges[row->edge];
                const unsigned at = edge.address, start = edge.Start();
                SCOPED_TRACE(setting.device.name + " in " + setting.mode.name + ", " + kEmulatorModeNames[e] + ": " +
                             kRoadNames[row->road] + " at the " + edge.Name() + " 0x" + Hex(at));
                const std::string read = "memory 0x" + Hex(start) + " 2";
                const std::string before = Try(read).second, registersBefore = Try("registers").second;
                const std::string breaksBefore = Try("break list").second;
                std::string request;
                switch (row->road) {
                case kRoadWrite: request = "write 0x" + Hex(start) + " 0x5A 0xA5"; break;
                case kRoadFill: request = "fill 0x" + Hex(start) + " 2 0x5A"; break;
                case kRoadDownload:
                    platform::testing::WriteFile(folder + "/row.mot", S2(start, {0x5A, 0xA5}) + "S804000000FB\r\n");
                    request = "download " + folder + "/row.mot";
                    break;
                case kRoadBreak: request = "break 0x" + Hex(at); break;
                case kRoadRegisters: request = "registers PC 0x" + Hex(at); break;
                }
                const auto [taken, said] = Try(request);
                EXPECT_TRUE(taken || !row->programs) << "the program flash refused a download\n" << said;
                const std::string after = Try(read).second, registersAfter = Try("registers").second;
                const std::string breaksAfter = Try("break list").second;
                // A read the target refused says nothing of the chip (its code is the connection's own).
                if (edge.kind == Kind::Flash || edge.kind == Kind::DataFlash || edge.kind == Kind::E2) {
                    if (Has(after, Hex(start, 8) + "  "))
                        lastRead[start] = after;
                    else
                        lastRead.erase(start);
                }
                if (!taken) {
                    EXPECT_EQ(before, after) << "a refused request changed the bytes\n" << request << "\n" << said;
                    EXPECT_EQ(registersBefore, registersAfter) << "a refused request changed the registers\n" << said;
                    EXPECT_EQ(breaksBefore, breaksAfter) << "a refused request changed the breakpoints\n" << said;
                    continue;
                }
                switch (row->road) {
                case kRoadWrite:
                case kRoadDownload: {
                    EXPECT_TRUE(Has(after, " 5A A5\n")) << "taken, not written\n" << said << after;
                    // The same bytes changed again, some bits back to 1 (a flash block erased anew):
                    // taken and shown, or refused and nothing changed.
                    std::string again = "write 0x" + Hex(start) + " 0xA5 0x5A";
                    if (row->road == kRoadDownload) {
                        platform::testing::WriteFile(folder + "/row.mot", S2(start, {0xA5, 0x5A}) + "S804000000FB\r\n");
                        again = "download " + folder + "/row.mot";
                    }
                    const auto [retaken, resaid] = Try(again);
                    EXPECT_TRUE(retaken || !row->programs) << "programmed bytes refused a second download\n" << resaid;
                    const std::string reread = Try(read).second;
                    if (retaken)
                        EXPECT_TRUE(Has(reread, " A5 5A\n")) << "taken again, not written\n" << resaid << reread;
                    else
                        EXPECT_EQ(after, reread) << "refused again, and changed the bytes\n" << resaid;
                    if (edge.kind == Kind::Flash || edge.kind == Kind::DataFlash || edge.kind == Kind::E2) {
                        if (Has(reread, Hex(start, 8) + "  ")) lastRead[start] = reread;
                    }
                    break;
                }
                case kRoadFill:
                    EXPECT_TRUE(Has(after, " 5A 5A\n")) << "taken, not filled\n" << said << after;
                    break;
                case kRoadBreak:
                    // The break code is the target's own: a read shows the user's bytes.
                    EXPECT_EQ(before, after) << said;
                    EXPECT_TRUE(Has(breaksAfter, Hex(at, 8)) || Has(breaksAfter, Hex(at, 6))) << said << breaksAfter;
                    break;
                case kRoadRegisters:
                    EXPECT_TRUE(Has(registersAfter, "PC   " + Hex(at, 6))) << said << registersAfter;
                    break;
                }
                // A download resets the CPU on the devices whose download sets the clock.
                if (row->road != kRoadRegisters && row->road != kRoadDownload) {
                    EXPECT_EQ(registersBefore, registersAfter) << said;
                }
            }
            Line("disconnect");
        }
        if (!lastRead.empty()) {
            ConnectIn(setting, 1);
            keptAsShown();
            Line("disconnect");
        }
    }
}

} // namespace moderoadcensus
