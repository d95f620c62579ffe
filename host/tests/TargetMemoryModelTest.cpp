// A model of target memory: seeded random sequences of what a user does at zorhost's console on the
// simulated B1X-104 (writes and fills into RAM and flash, downloads into them, downloads that do
// not fit the device, PC breakpoints set and removed, go, halt, step, reset, disconnect and a Keep
// Flash connect, under each flash synchronisation setting) are applied to the target and to a shadow
// of what the user wrote and downloaded. After every step, memory read through the memory server
// equals the shadow, but where a run or step of this connection put a breakpoint's code in, the
// code may show instead of the user's byte; and a step the shadow predicts to fail fails. The shadow
// follows the rules the user is told: a write of the break code's own value where the memory shows
// a standing break code leaves the program's byte under it; a disconnect drops nothing. A failing
// sequence is printed as the console lines that replay it.
//
// ZOR_MEMORY_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_MEMORY_MODEL_SEED=S
// runs the sequence of seed S alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "platform/ide/Target.h"

namespace {

using hosttest::ConsoleOnBoard;

struct Window {
    DWORD first, last;
};

// Where the model writes on the B1X-104: RAM above the flash-write program's work area, and flash
// in the program's own block and in another.
const Window kWritable[] = {{0x0A00, 0x0A3F}, {0x5000, 0x503F}, {0xC000, 0xC03F}};
// What the model only reads: the demonstration program (a loop at 0x4000 that calls the routine at
// 0x4010) and its text in RAM. (The vectors at the top of the flash are the emulator firmware's
// while it debugs.)
const Window kReadOnly[] = {{0x4000, 0x4013}, {0x0600, 0x060F}};
// The program's instructions, each executed on every pass of the loop.
const DWORD kInstructions[] = {0x4000, 0x4001, 0x4004, 0x4005, 0x4010, 0x4011, 0x4012};
// Programs that do not fit the device: straddling the end of the flash, straddling the end of the
// RAM, and wholly outside.
const Window kUnfit[] = {{0xFFF0, 0x1000F}, {0x0BF0, 0x0C0F}, {0x20000, 0x2001F}};

constexpr BYTE kBreakCode = 0x00;
// The flash synchronisation settings, as the Configuration sheet lists them; the first two leave
// what the user wrote into the flash image out of the flash until the next write-back.
const char* const kSyncSettings[] = {"Disable", "Flash memory to PC", "PC to flash memory",
                                     "PC to flash memory, Flash memory to PC"};
constexpr int kStepsPerSequence = 40;
constexpr int kCiSequences = 8;

// One S-record of the bytes at the address (S1 below 64 KiB, else S2), with its checksum.
std::string SRecord(DWORD address, const std::vector<BYTE>& bytes) {
    const bool wide = address + bytes.size() > 0x10000;
    std::vector<BYTE> body;
    body.push_back(BYTE(bytes.size() + (wide ? 4 : 3)));
    if (wide) body.push_back(BYTE(address >> 16));
    body.push_back(BYTE(address >> 8));
    body.push_back(BYTE(address));
    body.insert(body.end(), bytes.begin(), bytes.end());
    unsigned sum = 0;
    std::ostringstream text;
    text << (wide ? "S2" : "S1");
    char hex[3];
    for (BYTE b : body) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        text << hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", unsigned(~sum & 0xFF));
    text << hex << "\r\n";
    return text.str();
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}

class TargetMemoryModel : public ConsoleOnBoard {
protected:
    // Runs the sequence of the seed; answers what went wrong with the lines that replay it, or "".
    std::string RunSequence(unsigned seed) {
        rng.seed(seed);
        shadow.clear();
        breaks.clear();
        armed.clear();
        script.str("");
        failure.clear();
        Plug("B1X-104", "model", 1);
        Apply("connect", true);
        ForgetStoredBreakpoints();
        ChooseSyncSetting();
        Apply("download " + platform::testing::BinDir() + "/DemoB1X.mot", true);
        Apply("reset", true);
        for (const Window& w : kWritable)
            Baseline(w);
        for (const Window& w : kReadOnly)
            Baseline(w);
        for (int step = 0; step < kStepsPerSequence && failure.empty(); ++step) {
            RandomStep();
            if (failure.empty()) Check();
        }
        // The IDE keeps its breakpoints for the next session: none of the model's stays for others.
        session->console.RunLine("break remove -1");
        Unplug();
        if (failure.empty()) return "";
        return "seed " + std::to_string(seed) + ": " + failure + "\nthe lines that led there:\n" +
               script.str();
    }

private:
    // The user's steps, by weight.
    void RandomStep() {
        switch (Pick({20, 8, 10, 5, 10, 8, 10, 6, 4, 5})) {
        case 0:
            Write();
            break;
        case 1:
            Fill();
            break;
        case 2:
            Download();
            break;
        case 3:
            UnfitDownload();
            break;
        case 4:
            SetBreak();
            break;
        case 5:
            RemoveBreak();
            break;
        case 6:
            GoAndStop();
            break;
        case 7:
            if (Apply("step into", true)) Ran();
            break;
        case 8:
            Apply("reset", true); // the CPU only: the flash is written before the next run
            break;
        default:
            Reconnect();
            break;
        }
    }

    void Write() {
        const Window w = kWritable[Below(std::size(kWritable))];
        const DWORD length = 1 + Below(8);
        const DWORD at = w.first + Below(w.last - w.first + 2 - length);
        std::string line = "write " + Hex(at);
        std::vector<BYTE> bytes;
        for (DWORD i = 0; i < length; ++i) {
            bytes.push_back(Value());
            line += " " + Hex(bytes.back());
        }
        const std::vector<bool> standing = StandingBreakCodes(at, length);
        if (Apply(line, true))
            for (DWORD i = 0; i < length; ++i)
                if (!(standing[i] && bytes[i] == kBreakCode)) shadow[at + i] = bytes[i];
    }

    void Fill() {
        const Window w = kWritable[Below(std::size(kWritable))];
        const DWORD length = 1 + Below(24);
        const DWORD at = w.first + Below(w.last - w.first + 2 - length);
        const BYTE value = Value();
        const std::vector<bool> standing = StandingBreakCodes(at, length);
        if (Apply("fill " + Hex(at) + " " + Hex(length) + " " + Hex(value), true))
            for (DWORD i = 0; i < length; ++i)
                if (!(standing[i] && value == kBreakCode)) shadow[at + i] = value;
    }

    // One to three records, each inside a window the model writes.
    void Download() {
        std::string file;
        std::map<DWORD, BYTE> written;
        // Often over a break code that stands in the user's memory.
        std::vector<DWORD> standing;
        for (DWORD a : armed)
            for (const Window& w : kWritable)
                if (w.first <= a && a <= w.last) standing.push_back(a);
        for (DWORD n = 1 + Below(3); n > 0; --n) {
            const Window w = kWritable[Below(std::size(kWritable))];
            const DWORD length = 1 + Below(16);
            DWORD at = w.first + Below(w.last - w.first + 2 - length);
            const bool over = !standing.empty() && Below(4) != 0;
            if (over) at = standing[Below(standing.size())];
            std::vector<BYTE> bytes;
            for (DWORD i = 0; i < length; ++i) {
                bytes.push_back(over && i == 0 ? kBreakCode : Value());
                written[at + i] = bytes.back();
            }
            file += SRecord(at, bytes);
        }
        if (DownloadFile(file, true)) {
            for (const auto& [address, value] : written)
                shadow[address] = value;
        }
    }

    // A program that does not fit the device, perhaps behind a record that does: nothing of it is
    // written, and the download fails.
    void UnfitDownload() {
        std::string file;
        if (Below(2)) {
            const Window w = kWritable[Below(std::size(kWritable))];
            file += SRecord(w.first, {Value(), Value(), Value(), Value()});
        }
        const Window unfit = kUnfit[Below(std::size(kUnfit))];
        for (DWORD at = unfit.first; at <= unfit.last; at += 16)
            file += SRecord(at, std::vector<BYTE>(16, Value()));
        DownloadFile(file, false);
    }

    void SetBreak() {
        std::vector<DWORD> free;
        for (DWORD a : kInstructions)
            if (!breaks.count(a)) free.push_back(a);
        for (const Window& w : kWritable)
            for (int i = 0; i < 4; ++i) {
                const DWORD a = w.first + Below(w.last - w.first + 1);
                if (!breaks.count(a)) free.push_back(a);
            }
        if (free.empty()) return;
        const DWORD address = free[Below(free.size())];
        const std::string said = Said("break " + Hex(address), true);
        const size_t at = said.find("cookie ");
        if (at != std::string::npos) breaks[address] = std::atol(said.c_str() + at + 7);
    }

    void RemoveBreak() {
        if (breaks.empty()) return;
        if (Below(4) == 0) {
            Apply("break remove -1", true);
            breaks.clear();
            armed.clear();
            return;
        }
        auto it = breaks.begin();
        std::advance(it, Below(breaks.size()));
        Apply("break remove " + std::to_string(it->second), true);
        armed.erase(it->first);
        breaks.erase(it);
    }

    // A breakpoint on the loop stops the program by itself; otherwise it is halted.
    void GoAndStop() {
        if (!Apply("go", true)) return;
        Ran();
        bool stops = false;
        for (DWORD a : kInstructions)
            stops = stops || breaks.count(a);
        Apply(stops ? "wait" : "halt", true);
    }

    // The disconnect writes the flash, whatever the setting: it drops nothing.
    void Reconnect() {
        const size_t before = session->ide.host.Output().size();
        Apply("disconnect", true);
        const std::vector<std::string> output = session->ide.host.Output();
        for (size_t i = before; i < output.size(); ++i) {
            const std::string& line = output[i];
            unsigned first = 0, last = 0;
            if (std::sscanf(line.c_str(), "Flash memory H'%X-H'%X keeps its old contents", &first, &last) != 2)
                continue;
            if (failure.empty()) failure = "the disconnect dropped flash changes: " + line;
        }
        Apply("connect", true);
        // The IDE gives its breakpoints to the new connection under new cookies; one the target
        // refused stays in the IDE's list without a cookie (-1), where no break code stands.
        std::map<DWORD, long> renewed;
        const std::string listed = Said("break list", true);
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);) {
            long cookie = 0;
            unsigned address = 0;
            if (std::sscanf(line.c_str(), "  cookie %ld at 0x%X", &cookie, &address) == 2 && cookie != -1)
                renewed[address] = cookie;
        }
        breaks = renewed;
        armed.clear(); // a new connection has put no break code in yet
    }

    // A run or step put the break codes of every breakpoint in.
    void Ran() {
        for (const auto& [address, cookie] : breaks)
            armed.insert(address);
    }

    // The Configuration sheet's flash synchronisation, for the whole sequence.
    void ChooseSyncSetting() {
        sync = int(Below(std::size(kSyncSettings)));
        script << "# Configuration: Flash memory synchronization " << kSyncSettings[sync] << "\n";
        ui.OnDialog([this](platform::DialogActor& d) {
            d.Pick(kFlashSyncList, kSyncSettings[sync]);
            d.Click(IDOK);
        });
        Apply("menu System...", true);
    }

    // Where the memory shows a break code that a breakpoint put in over another byte of the user's.
    std::vector<bool> StandingBreakCodes(DWORD at, DWORD length) {
        std::vector<bool> standing(length, false);
        std::vector<BYTE> bytes;
        if (!Read({at, at + length - 1}, bytes)) return standing;
        for (DWORD i = 0; i < length; ++i)
            standing[i] = armed.count(at + i) && bytes[i] == kBreakCode && shadow[at + i] != kBreakCode;
        return standing;
    }

    // What an earlier sequence left in the IDE's breakpoint list goes.
    void ForgetStoredBreakpoints() {
        if (Said("break list", true).find("IDE breakpoints: 0") == std::string::npos)
            Apply("break remove -1", true);
    }

    bool DownloadFile(const std::string& records, bool fits) {
        const std::string path = folder + "/p" + std::to_string(files++) + ".mot";
        platform::testing::WriteFile(path, records + "S9030000FC\r\n");
        script << "# " << path << ":\n";
        std::istringstream lines(records);
        for (std::string line; std::getline(lines, line);)
            script << "#   " << line.substr(0, line.size() - (line.empty() || line.back() != '\r' ? 0 : 1))
                   << "\n";
        return Apply("download " + path, fits);
    }

    // Runs the line; a line the model expects to succeed must, one it expects to fail must fail.
    bool Apply(const std::string& line, bool succeeds) {
        Said(line, succeeds);
        return succeeds && failure.empty();
    }
    std::string Said(const std::string& line, bool succeeds) {
        if (!failure.empty()) return "";
        script << line << "\n";
        if (line == "connect") LeaveConnectingToWorker();
        session->out.str("");
        const host::Outcome outcome = session->console.RunLine(line);
        const std::string said = session->out.str();
        if ((outcome == host::Outcome::Done) != succeeds)
            failure = "\"" + line + "\" " + (succeeds ? "failed" : "succeeded") + ":\n" + said;
        return said;
    }

    bool Read(const Window& w, std::vector<BYTE>& bytes) {
        IUnknown* server = session->ide.host.FindServer(IID_IZTMemoryServer2);
        void* face = nullptr;
        if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face)) || !face) return false;
        bytes.assign(w.last - w.first + 1, 0);
        return SUCCEEDED(static_cast<IZTMemoryServer2*>(face)->ReadMemory(w.first, w.last, 1, bytes.data()));
    }
    void Baseline(const Window& w) {
        std::vector<BYTE> bytes;
        if (!Read(w, bytes)) {
            failure = "the memory server did not read " + Hex(w.first) + "-" + Hex(w.last);
            return;
        }
        for (DWORD i = 0; i < bytes.size(); ++i)
            shadow[w.first + i] = bytes[i];
    }
    void Check() {
        std::vector<Window> windows(std::begin(kWritable), std::end(kWritable));
        windows.insert(windows.end(), std::begin(kReadOnly), std::end(kReadOnly));
        std::vector<BYTE> bytes;
        for (const Window& w : windows) {
            if (!failure.empty()) return;
            if (!Read(w, bytes)) {
                failure = "the memory server did not read " + Hex(w.first) + "-" + Hex(w.last);
                return;
            }
            for (DWORD i = 0; i < bytes.size() && failure.empty(); ++i) {
                const DWORD address = w.first + i;
                const BYTE expected = shadow[address];
                if (bytes[i] == expected || (armed.count(address) && bytes[i] == kBreakCode)) continue;
                char text[96];
                std::snprintf(text, sizeof text, "memory %s reads %02X where the user left %02X",
                              Hex(address).c_str(), bytes[i], expected);
                failure = text;
            }
        }
    }

    DWORD Below(size_t n) { return DWORD(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); }
    int Pick(std::initializer_list<double> weights) { return std::discrete_distribution<int>(weights)(rng); }
    // Bytes from a small set, the break code among them, so that the same values meet.
    BYTE Value() {
        static const BYTE values[] = {kBreakCode, 0x55, 0xAA, 0xFF, 0x12};
        return Below(3) ? values[Below(std::size(values))] : BYTE(Below(256));
    }

    std::mt19937 rng;
    std::map<DWORD, BYTE> shadow;
    int sync = 0;
    static constexpr int kFlashSyncList = 1027;
    std::map<DWORD, long> breaks; // address -> the IDE's cookie
    // The breakpoints whose break code a run or step of this connection may have put in: the only
    // places where the memory may show the code instead of the user's byte.
    std::set<DWORD> armed;
    std::ostringstream script;
    std::string failure;
    int files = 0;
};

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 0)) : fallback;
}

TEST_F(TargetMemoryModel, MemoryHoldsWhatTheUserWroteAndDownloaded) {
    std::vector<unsigned> seeds;
    if (const char* one = std::getenv("ZOR_MEMORY_MODEL_SEED"); one && *one)
        seeds.push_back(unsigned(std::strtoul(one, nullptr, 0)));
    else
        for (unsigned s = 1; s <= EnvNumber("ZOR_MEMORY_MODEL_SEQUENCES", kCiSequences); ++s)
            seeds.push_back(s);
    for (unsigned seed : seeds) {
        const std::string failed = RunSequence(seed);
        ASSERT_EQ("", failed) << "replay with ZOR_MEMORY_MODEL_SEED=" << seed;
    }
}

} // namespace
