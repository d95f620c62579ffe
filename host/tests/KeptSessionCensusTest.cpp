// A walk of every value the target keeps in its session, on a device of each kind (without an event
// controller, with the first kind and with the second kind of it): every key the target writes is
// put back damaged, cut inside its value, missing, as another device wrote it, as a value the device
// cannot carry, or under the session's bare name (where sessions kept before they were the device's
// own hold it), and goes through a connect, a disconnect and a Keep Flash connect, and a quit and a
// new run. Each value is applied or named at every load, and the file after the last save holds
// every value the user did not change, as it was. The keys come from what the target writes, so a
// key it comes to keep joins the walk, and the table below must say how to damage it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Wnd.h"
#include "platform/win/Clock.h"
#include "platform/win/Profile.h"

namespace {

using namespace hosttest;

// How each kept key is damaged, and a value of it that no installed device can carry (null: every
// device carries every value it can read). `{speed}` stands for the link's own field of the go
// option, which a save writes as the link has it.
struct KeyRow {
    const char* key;
    const char* damaged;
    const char* notCarried;
};
const KeyRow kKeys[] = {
    {"T_CONFIG_ROUND", "rm_zero", nullptr},
    {"T_CONFIG_GOOPTION", "x 8 0 0", "9 {speed} 0 0"},
    {"T_CONFIG_STEPOPTION", "garbled", "2"},
    {"T_CONFIG_FLASH_MODE", "two", "9"},
    {"T_EVENT_BC1", "1,1,0,zz", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC2", "1,1,0,4010,1,0,1,0,0,0", "1,1,0,7fffffff,1,0"},
    {"T_EVENT_BC3", "1,1", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC4", "x", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC5", "1,1,0,4004,1,0,1,0,0", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC6", "one", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC7", "1,1,0,4004,1,0,1,0,0,0,7", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_BC8", ",,,", "1,1,0,7fffffff,1,0,1,0,0,0"},
    {"T_EVENT_EVA", "0,1,x", "0,1,9,600,0,0,0,"},
    {"T_EVENT_EVB", "1,garbled", "1,0,9,600,0,0,0,"},
    {"T_EVENT_BREAK", "x", "3"},
    {"T_EVENT_TRACE", "0,0", "9,0,0,0,0"},
};
// The target's own mark that the session was saved whole: no value of the user's.
constexpr char kSavedMark[] = "T_SESSION_IS_SAVED";

const KeyRow* RowOf(const std::string& key) {
    for (const KeyRow& row : kKeys)
        if (key == row.key) return &row;
    return nullptr;
}

// The session's kept values: the data manager's key without the store's braced prefix.
using Values = std::map<std::string, std::string>;
using DataKey = host::DataManager::Key;

std::string Lower(std::string text) {
    for (char& ch : text)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::string KeyName(const DataKey& key) {
    const std::string& name = std::get<4>(key);
    const size_t brace = name.find('}');
    return brace == std::string::npos ? name : name.substr(brace + 1);
}

struct Kind {
    Device device;
    std::string settings; // the console lines that set what the user keeps
    std::vector<std::string> lists;
};

const Kind kKinds[] = {
    {{"B1X-100", "B1X-104"}, "cmd bcs address 0x4004\ncmd bcs channel 2 address 0x4010\n", {"cmd bcd"}},
    {{"B1X-100", "B1X-108E"},
     "cmd bcs address 0x4004\ncmd evs eva address 0x600 access byte w\ncmd evs evb address 0x602 access byte r\n"
     "cmd eb mode or\ncmd et stop full\n",
     {"cmd bcd", "cmd evd", "cmd eb", "cmd et"}},
    {{"B1X-100", "B1X-106M"}, "cmd bcs address 0x4004\ncmd evs eva address 0x600 access byte w\ncmd eb mode eva\n",
     {"cmd bcd", "cmd evd", "cmd eb"}},
};

class KeptSessionCensus : public ConsoleOnBoard {
protected:
    void SetUp() override { setenv("ZOR_STOP_WAIT_MS", "3000", 0); }

    // The device's board with the loop program downloaded; then each of `lines`.
    void Start(const Device& d) {
        Plug(d.name, "census", 0, d.group);
        HearTarget();
        device_ = d;
        own = "DefaultSession:" + d.name;
        facts = std::make_unique<Facts>(d);
        runs = !facts->firmwareVector;
        platform::testing::WriteFile(folder + "/loop.mot", Program(*facts));
        Line("connect");
        if (runs) Line("download " + folder + "/loop.mot");
    }
    // The target's output lines join what the console says.
    void HearTarget() {
        session->ide.host.SetOutputEcho([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(hearing);
            heard += line + "\n";
        });
    }
    // A connect: what the console and the target said.
    std::string Connect() {
        {
            std::lock_guard<std::mutex> hold(hearing);
            heard.clear();
        }
        const std::string said = Line("connect");
        std::lock_guard<std::mutex> hold(hearing);
        return said + heard;
    }
    void Run(const std::string& lines) {
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find('\n', at);
            Line(lines.substr(at, end - at));
            at = end + 1;
        }
    }
    void KeepFlash() {
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", runs ? "1" : "0", (folder + "/DefaultSession.ini").c_str());
    }
    // The values kept under a session name, by key.
    Values Kept(const std::string& name) const {
        Values kept;
        for (const auto& [key, value] : session->ide.data.values)
            if (std::get<3>(key) == name) kept[KeyName(key)] = value;
        return kept;
    }
    // Puts the values under the session name in place of what it holds, with the slot and names of
    // the device's own keys.
    void Put(const std::string& name, const Values& values) {
        std::map<std::string, DataKey> shape;
        for (const auto& [key, value] : session->ide.data.values)
            if (std::get<3>(key) == own) shape[KeyName(key)] = key;
        // The device's own keys go, and any under the bare name.
        for (auto it = session->ide.data.values.begin(); it != session->ide.data.values.end();)
            it = std::get<3>(it->first) == name || std::get<3>(it->first) == own ? session->ide.data.values.erase(it)
                                                                                 : std::next(it);
        for (const auto& [key, value] : values) {
            auto found = shape.find(key);
            ASSERT_NE(shape.end(), found) << key;
            DataKey placed = found->second;
            std::get<3>(placed) = name;
            session->ide.data.values[placed] = value;
        }
    }
    // What every load of the walk says, and the lists after the first.
    struct Walk {
        std::vector<std::string> loads;
        std::vector<std::string> lists;
    };
    // A connect, a disconnect and a Keep Flash connect, a quit and a new run's connect, and a quit:
    // the session's files are written and read as zorhost writes and reads them.
    Walk Through(const std::vector<std::string>& lists) {
        Walk walk;
        walk.loads.push_back(Connect());
        for (const std::string& list : lists)
            walk.lists.push_back(Line(list));
        Line("disconnect");
        KeepFlash();
        walk.loads.push_back(Connect());
        session->console.EndSession();
        const std::string sessionFile = folder + "/TargetSession.lst";
        EXPECT_TRUE(session->ide.targetSession.Write(sessionFile));
        CloseSession();
        OpenSession();
        HearTarget();
        EXPECT_TRUE(session->ide.targetSession.Read(sessionFile));
        walk.loads.push_back(Connect());
        session->console.EndSession();
        return walk;
    }
    void WalkEveryKey(size_t k);

    Device device_;
    std::string own, heard;
    std::mutex hearing;
    std::unique_ptr<Facts> facts;
    bool runs = true;
};

// What the user sets on a device, as its session keeps it, and the lists that show it.
struct Baseline {
    Values values;
    std::vector<std::string> lists;
};

// The walk on the device of kind `k`; another device's values are those of the next kind.
void KeptSessionCensus::WalkEveryKey(size_t k) {
    platform::ScopedFakeClock clock;
    std::vector<Baseline> baselines;
    for (const size_t j : {k, (k + 1) % std::size(kKinds)}) {
        const Kind& kind = kKinds[j];
        SCOPED_TRACE(kind.device.name);
        Start(kind.device);
        Run(kind.settings);
        Baseline b;
        for (const std::string& list : kind.lists)
            b.lists.push_back(Line(list));
        Line("disconnect");
        b.values = Kept(own);
        // Options of the Configuration sheet other than the first run's: the rounding toward zero,
        // the No Break mode and both flash synchronisations (these devices' sheet hides the step
        // option).
        b.values["T_CONFIG_ROUND"] = "RM_ZERO";
        std::string& go = b.values["T_CONFIG_GOOPTION"];
        go = "1" + go.substr(go.find(' '));
        b.values["T_CONFIG_FLASH_MODE"] = "3";
        // Every key the target keeps is in the table.
        for (const auto& [key, value] : b.values)
            EXPECT_TRUE(key == kSavedMark || RowOf(key)) << key << " is kept but not in the census table";
        baselines.push_back(b);
        Unplug();
    }
    ASSERT_FALSE(HasFailure());

    enum Case { kDamaged, kCut, kMissing, kForeign, kNotCarried, kBareName };
    const char* const kCaseNames[] = {"damaged", "cut", "missing", "another device's", "not carried", "bare name"};
    {
        const Kind& kind = kKinds[k];
        const Baseline& base = baselines[0];
        const Baseline& other = baselines[1];
        const std::string speed = base.values.at("T_CONFIG_GOOPTION").substr(2, base.values.at("T_CONFIG_GOOPTION").find(' ', 2) - 2);
        for (int c = kDamaged; c <= kBareName; ++c) {
            SCOPED_TRACE(kind.device.name + std::string(": ") + kCaseNames[c]);
            Start(kind.device);
            Line("disconnect");
            // What the session holds under the device's own name (or its bare one), and of each key
            // whether its load must name it.
            Values put;
            std::map<std::string, bool> named;
            for (const auto& [key, value] : base.values) {
                const KeyRow* row = RowOf(key);
                std::string text = value;
                bool name = false;
                if (row && c == kDamaged) {
                    text = row->damaged;
                    name = true;
                } else if (row && c == kCut && value.size() / 2 > 0) {
                    text = value.substr(0, value.size() / 2);
                    name = true;
                } else if (row && c == kNotCarried && row->notCarried) {
                    text = row->notCarried;
                    const size_t at = text.find("{speed}");
                    if (at != std::string::npos) text.replace(at, 7, speed);
                    name = true;
                } else if (c == kForeign) {
                    // An empty value keeps nothing (no event, say): as a missing one, it is passed
                    // over. The go option's second field is the link's own, not a value of the user's.
                    const auto theirs = other.values.find(key);
                    if (theirs == other.values.end() || theirs->second.empty()) continue;
                    text = theirs->second;
                    if (key == "T_CONFIG_GOOPTION") text = text.substr(0, 2) + speed + text.substr(text.find(' ', 2));
                }
                if (c == kMissing && key != kSavedMark) continue;
                put[key] = text;
                named[key] = name;
            }
            // A break combination or a trace that acts on an event the load names is not applied
            // either, and is named with it (4 acts on event A, 5 to 7 on both).
            const auto eventNamed = [&](int code) {
                const auto was = [&](const char* key) { return named.count(key) && named.at(key); };
                return (code >= 4 && code <= 7 && was("T_EVENT_EVA")) || (code >= 5 && code <= 7 && was("T_EVENT_EVB"));
            };
            int code = 0, type = 0, start = 0, stop = 0;
            if (put.count("T_EVENT_BREAK") && std::sscanf(put["T_EVENT_BREAK"].c_str(), "%d", &code) == 1 &&
                eventNamed(code))
                named["T_EVENT_BREAK"] = true;
            if (put.count("T_EVENT_TRACE") &&
                std::sscanf(put["T_EVENT_TRACE"].c_str(), "%d,%d,%d", &type, &start, &stop) == 3 &&
                (eventNamed(start) || eventNamed(stop)))
                named["T_EVENT_TRACE"] = true;
            const std::string where = c == kBareName ? "DefaultSession" : own;
            Put(where, put);
            const Walk walk = Through(kind.lists);
            for (const auto& [key, name] : named) {
                if (key == kSavedMark) continue;
                const std::string& text = put[key];
                for (size_t n = 0; n < walk.loads.size(); ++n) {
                    const std::string& said = walk.loads[n];
                    const bool isNamed = Has(said, "The kept session's " + key + " cannot be read (\"" + text + "\")") ||
                                         (Has(said, "not applied:") && Has(said, " " + key + " ("));
                    if (c == kForeign) {
                        // Another device's value is applied, and comes back as it was, or is named.
                        if (!isNamed) {
                            EXPECT_EQ(text, Kept(where)[key]) << key << " was neither named nor applied as it was";
                        }
                    } else {
                        EXPECT_EQ(name, isNamed) << key << " \"" << text << "\" at load " << n << ":\n" << said;
                    }
                }
                EXPECT_EQ(text, Kept(where)[key]) << key;
            }
            if (c == kBareName) {
                // Applied as if kept under the device's own name; the save keeps them there.
                EXPECT_EQ(base.lists, walk.lists);
                for (const auto& [key, value] : put) {
                    if (key != kSavedMark) {
                        EXPECT_EQ(value, Kept(own)[key]) << key;
                    }
                }
            }
            if (c == kMissing) {
                for (const std::string& said : walk.loads)
                    EXPECT_FALSE(Has(said, "kept session")) << said;
            }
            Unplug();
        }
    }
}

TEST_F(KeptSessionCensus, EveryKeptValueOfADeviceWithoutEventsIsAppliedOrNamedAndKeptAsItWas) {
    WalkEveryKey(0);
}
TEST_F(KeptSessionCensus, EveryKeptValueOfTheFirstEventKindIsAppliedOrNamedAndKeptAsItWas) {
    WalkEveryKey(1);
}
TEST_F(KeptSessionCensus, EveryKeptValueOfTheSecondEventKindIsAppliedOrNamedAndKeptAsItWas) {
    WalkEveryKey(2);
}

// Values one kind of device carries and the other does not: each is applied and kept where the
// device offers it, and named and kept where it does not.
TEST_F(KeptSessionCensus, AValueIsAppliedWhereTheDevicesKindOffersIt) {
    platform::ScopedFakeClock clock;
    const struct {
        Device device;
        const char* key;
        std::string value;
        bool applied;
    } rows[] = {
        {{"B1X-100", "B1X-108E"}, "T_EVENT_BREAK", "7", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_BREAK", "7", false},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_BREAK", "4", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_TRACE", "1,0,0,0,0", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_TRACE", "2,0,0,0,1", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_TRACE", "2,4,2,0,1", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_TRACE", "2,0,0,1,0", false},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_TRACE", "3,0,0,0,0", false},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_TRACE", "1,0,0,0,0", false},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_TRACE", "2,0,0,0,1", true},
        {{"B1X-100", "B1X-106M"}, "T_EVENT_EVB", "1,0,0,600,0,0,0,", false},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_EVB", "1,0,0,600,0,0,0,", true},
        // The data of an event is within its own size's range.
        {{"B1X-100", "B1X-108E"}, "T_EVENT_EVA", "0,1,0,600,ff,0,ff,", true},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_EVA", "0,1,0,600,100,0,ff,", false},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_EVA", "0,2,0,600,1234,0,ffff,", true},
        // The event controller's channels match program fetches alone: an access condition at an
        // address they could watch is not theirs.
        {{"B1X-100", "B1X-108E"}, "T_EVENT_BC1", "1,1,0,4004,1,0,1,0,0,0", true},
        {{"B1X-100", "B1X-108E"}, "T_EVENT_BC1", "1,1,0,4004,0,0,1,0,0,0", false},
        // The last address of the device's program flash takes a condition; the one after the
        // device's address range does not.
        {{"B1X-100", "B1X-104"}, "T_EVENT_BC1", "1,1,0,{last},1,0,1,0,0,0", true},
        {{"B1X-100", "B1X-104"}, "T_EVENT_BC1", "1,1,0,{past},1,0,1,0,0,0", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device.name + " " + row.key + " " + row.value);
        Start(row.device);
        Line("disconnect");
        std::string value = row.value;
        const unsigned last = facts->flash.end, past = HexKey(facts->file, row.device.name, "MAX ADDR", 0xFFFFF) + 1;
        for (const auto& [mark, address] : {std::pair{"{last}", last}, std::pair{"{past}", past}})
            if (const size_t at = value.find(mark); at != std::string::npos)
                value.replace(at, std::string(mark).size(), Lower(Hex(address)));
        Values put = Kept(own);
        put[row.key] = value;
        Put(own, put);
        const Walk walk = Through({});
        for (const std::string& said : walk.loads)
            EXPECT_EQ(!row.applied, Has(said, "not applied:") && Has(said, std::string(row.key) + " (")) << said;
        EXPECT_EQ(value, Kept(own)[row.key]);
        Unplug();
    }
}

// What a device's Configuration sheet offers, as it shows it: the entries of its emulation-mode,
// step-option and synchronisation lists (none where a list is hidden), and whether it shows the
// NMI's and the break condition mode's choices.
struct SheetOffer {
    int modes = 0, steps = 0, syncs = 0;
    bool nmi = false, breakMode = false;
};

// Every installed device, in each emulator mode the Emulator Setting sheet offers, after a device
// of another kind in the same run: its first connect starts from its own kept values or the
// defaults (nothing the device before it set), every value of the go option's fields, the step
// option and the synchronisation that its sheet or commands do not offer is named and kept as it
// stands, and the flash synchronisation it cannot carry in the debugging of CPU rewrite mode is
// named and kept for the next connect. What is offered is read from the device's own sheet and
// commands, so that a device that offers more is walked by what it offers.
TEST_F(KeptSessionCensus, EveryDeviceInEveryModeStartsFromItsOwnValuesAndKeepsWhatItCannotCarry) {
    platform::ScopedFakeClock clock;
    const std::string both = "PC to flash memory, Flash memory to PC";
    for (const Device& d : InstalledDevices()) {
        SCOPED_TRACE(d.name);
        const Device before = d.name == "B1X-108E" ? Device{"B1X-100", "B1X-104"} : Device{"B1X-100", "B1X-108E"};
        // The device before sets the emulation mode and the flash synchronisation of its own.
        Plug(before.name, "first", 0, before.group);
        HearTarget();
        Line("connect");
        ui.OnDialog([&](platform::DialogActor& dialog) {
            dialog.Pick(1004, "No break").Pick(1027, both);
            dialog.Click(IDOK);
        });
        Line("menu System...");
        Line("disconnect");
        ASSERT_EQ("3", Kept("DefaultSession:" + before.name)["T_CONFIG_FLASH_MODE"]);
        ASSERT_EQ('1', Kept("DefaultSession:" + before.name)["T_CONFIG_GOOPTION"][0]);
        // Then this device's board, in the same run.
        Line("board " + d.group + " " + d.name);
        device_ = d;
        own = "DefaultSession:" + d.name;
        SelectDevice(d.group, d.name);
        std::string said = Connect();
        EXPECT_FALSE(Has(said, "kept session")) << said;
        SheetOffer offer;
        ui.OnDialog([&](platform::DialogActor& dialog) {
            const auto entries = [&](int id) {
                return dialog.Visible(id) ? int(SendMessageA(dialog.Find(id), CB_GETCOUNT, 0, 0)) : 0;
            };
            offer = {entries(1004), entries(1218), entries(1027), dialog.Visible(1024) && dialog.Visible(1025),
                     dialog.Visible(1035) && dialog.Visible(1028)};
            dialog.Click(IDCANCEL);
        });
        Line("menu System...");
        // The command window's break condition mode, where it answers.
        offer.breakMode = offer.breakMode || session->console.RunLine("cmd bcm") == host::Outcome::Done;
        EXPECT_EQ(2, offer.modes);
        EXPECT_EQ(4, offer.syncs);
        Line("disconnect");
        Values kept = Kept(own);
        EXPECT_EQ("0", kept["T_CONFIG_FLASH_MODE"]) << "the device before's synchronisation carried over";
        const std::string go = kept["T_CONFIG_GOOPTION"];
        ASSERT_FALSE(go.empty());
        const std::string speed = go.substr(2, go.find(' ', 2) - 2);
        EXPECT_EQ("0 " + speed + " 0 0", go) << "the device before's go option carried over";
        // Values no sheet or command of the device offers: named at each connect, kept as they were.
        // Each field goes from one below its first value to one beyond its choices (the go option's
        // mode to one beyond its five-entry text table); an option whose choice the sheet hides is
        // the emulator's (0) alone. A channel's `set` and `enabled` are flags. A connect takes one
        // value of each key.
        std::map<std::string, std::vector<std::string>> uncarried = {{"T_EVENT_BC1", {"2,1,0,4004,1,0,1,0,0,0"}},
                                                                     {"T_EVENT_BC2", {"1,7,0,4004,1,0"}}};
        const auto goOption = [&](int mode, int nmi, int breakMode) {
            return std::to_string(mode) + " " + speed + " " + std::to_string(nmi) + " " + std::to_string(breakMode);
        };
        const auto offered = [](int value, int count) { return value >= 0 && value < std::max(count, 1); };
        for (int v = -1; v <= 5; ++v) {
            if (!offered(v, offer.modes)) uncarried["T_CONFIG_GOOPTION"].push_back(goOption(v, 0, 0));
            if (v <= 4 && !offered(v, offer.syncs)) uncarried["T_CONFIG_FLASH_MODE"].push_back(std::to_string(v));
            if (v > 2) continue;
            if (!offered(v, offer.nmi ? 2 : 1)) uncarried["T_CONFIG_GOOPTION"].push_back(goOption(0, v, 0));
            if (!offered(v, offer.breakMode ? 2 : 1)) uncarried["T_CONFIG_GOOPTION"].push_back(goOption(0, 0, v));
            if (!offered(v, offer.steps)) uncarried["T_CONFIG_STEPOPTION"].push_back(std::to_string(v));
        }
        for (size_t n = 0;; ++n) {
            Values put = kept;
            for (const auto& [key, values] : uncarried)
                if (n < values.size()) put[key] = values[n];
            if (put == kept) break;
            Put(own, put);
            said = Connect();
            Line("disconnect");
            const Values now = Kept(own);
            for (const auto& [key, values] : uncarried) {
                if (n >= values.size()) continue;
                SCOPED_TRACE(key + " " + values[n]);
                // An option is named by its value, a channel by what it holds.
                const std::string named = " " + key + " (" + (key.rfind("T_CONFIG_", 0) == 0 ? values[n] + ")" : "");
                EXPECT_TRUE(Has(said, "not applied:") && Has(said, named)) << said;
                EXPECT_EQ(values[n], now.at(key));
            }
        }
        // Each emulator mode the Emulator Setting sheet offers, as it shows them (its group of mode
        // buttons, from the first): the synchronisation is applied where the mode has one, and named
        // and kept in the debugging of CPU rewrite mode.
        WritePrivateProfileStringA("EMULATOR_SETTING", "HIDE_DIALOG", "0", (folder + "/DefaultSession.ini").c_str());
        std::vector<std::pair<int, std::string>> modes;
        ui.OnDialog([&](platform::DialogActor& sheet) {
            const HWND first = sheet.Find(1082);
            int index = 0;
            for (HWND button = first; button; button = GetWindow(button, GW_HWNDNEXT), ++index) {
                const LONG style = GetWindowLongA(button, GWL_STYLE);
                if ((button != first && (style & WS_GROUP)) || (style & BS_TYPEMASK) != BS_AUTORADIOBUTTON) break;
                char text[128] = {};
                GetWindowTextA(button, text, sizeof text);
                std::string shown = text;
                shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
                if (IsWindowVisible(button) && IsWindowEnabled(button)) modes.push_back({index, shown});
            }
            sheet.Click(IDOK);
        });
        LeaveConnectingToWorker();
        EXPECT_EQ(host::Outcome::Done, session->console.RunLine("connect")) << session->out.str();
        Line("disconnect");
        EXPECT_EQ(4u, modes.size()) << "the sheet's emulator modes";
        for (const auto& [mode, shown] : modes) {
            SCOPED_TRACE(shown);
            const bool rewrite = shown == "Debugging of CPU rewrite mode";
            Values put = kept;
            put["T_CONFIG_FLASH_MODE"] = "3";
            Put(own, put);
            selection = mode;
            SelectDevice(d.group, d.name);
            said = Connect();
            const bool named = Has(said, "T_CONFIG_FLASH_MODE (3) in the debugging of CPU rewrite mode");
            EXPECT_EQ(rewrite, named) << said;
            if (!rewrite) {
                EXPECT_FALSE(Has(said, "kept session")) << said;
            }
            Line("disconnect");
            EXPECT_EQ("3", Kept(own)["T_CONFIG_FLASH_MODE"]);
        }
        selection = 0;
        Unplug();
    }
}

// Through zorhost on the device kind with event A alone: a data trace, which its commands set, and
// the trace-full break come back at the next connect, nothing named as not applied, and the quit
// keeps them.
TEST(KeptTraceThroughRuns, ADataTraceOfTheKindWithEventAAloneComesBack) {
    const std::string root = platform::testing::MakeTempDir("trace") + "/root";
    const std::string shows = "cmd et\ncmd eb\n";
    int status = -1;
    const std::string out = RunScript("board B1X-100 B1X-106M\nconnect\ndialog pick 1003 B1X-100\n"
                                      "dialog pick 1222 B1X-106M\ndialog next\ndialog next\ndialog next\ndialog finish\n"
                                      "cmd evs eva address 0x600 access byte w\n"
                                      "cmd et type data start eva stop full extract eva\ncmd eb mode eva tracefull on\n" +
                                          shows + "disconnect\nconnect\ndialog ok\n" + shows + "quit\n",
                                      status, false, "ZOR_ROOT=" + platform::testing::ShellWord(root) + " ");
    ASSERT_EQ(0, status) << out;
    EXPECT_EQ("Data trace : From [A] to [Trace full]\n", AnswerTo(out, "cmd et")) << out;
    EXPECT_EQ("Event condition : A\nTrace full break : on\n", AnswerTo(out, "cmd eb")) << out;
    EXPECT_EQ(AnswerTo(out, "cmd et") + AnswerTo(out, "cmd eb"), AnswerTo(out, "cmd et", 1) + AnswerTo(out, "cmd eb", 1))
        << out;
    EXPECT_FALSE(Has(out, "not applied")) << out;
    EXPECT_TRUE(Has(platform::testing::ReadFile(root + "/ZOR/TargetSession.lst"), "T_EVENT_TRACE\t2,4,2,0,1\n"));
}

// The IDE's data store refusing the writes of a session's store (a full disk, say).
struct SessionWritesRefused : host::DataManager {
    HRESULT Slot129(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
    HRESULT Slot136(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
};

// A session save the target answers with a failure is said at the disconnect and at the quit.
TEST_F(KeptSessionCensus, ASaveTheTargetCannotMakeIsSaid) {
    platform::ScopedFakeClock clock;
    SessionWritesRefused refusing;
    Start({"B1X-100", "B1X-104"});
    session->ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&refusing));
    EXPECT_TRUE(Has(Line("disconnect"), "SaveSession: 0x80040217")) << session->out.str();
    Line("connect");
    session->out.str("");
    session->console.EndSession();
    EXPECT_TRUE(Has(session->out.str(), "SaveSession: 0x80040217")) << session->out.str();
    Unplug();
}

} // namespace
