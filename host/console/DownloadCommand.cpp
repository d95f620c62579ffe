// The download of an S-record program through the memory server's download bracket, and what it says of
// records that overlap or that the device has no memory for.
#include "host/Console.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/MotFileReader.h"
#include "host/BreakWindow.h"
#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/afx/Wnd.h"
#include "platform/ide/TargetServers.h"
#include "platform/win/Clock.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"

namespace host {

// A run of consecutive bytes of a program and where it goes.
struct ProgramBlock {
    DWORD address;
    std::vector<BYTE> bytes;
    DWORD Last() const { return address + DWORD(bytes.size() - 1); }
};

// A data record of a program file: its line and the addresses its bytes go to.
struct DataRecord {
    int line;
    DWORD first, last;
};

// A run of the program the server refused: the blocks [first, end) it gathered as one stretch of
// consecutive bytes, and the refusal it answered for them.
struct RefusedRun {
    size_t first, end;
    HRESULT hr;
};

namespace {

// The reader that the download reads its program with, keeping each data record with the number of
// its line as the reader counts it: the notices name the lines the reader names.
class RecordingReader : public CMotFileReader {
public:
    DWORD ReadRecord(WORD* length, BYTE** data, DWORD* address) override {
        const DWORD status = CMotFileReader::ReadRecord(length, data, address);
        if (status == 0 && *length > 0) {
            if (*length - 1u <= 0xFFFFFFFFu - *address)
                records.push_back({LineNumber(), *address, *address + (*length - 1u)});
            else if (!pastTheEnd.line)
                pastTheEnd = {LineNumber(), *address, 0xFFFFFFFFu};
        }
        return status;
    }
    std::vector<DataRecord> records;
    // The first record whose bytes run past the end of the address space (line 0: none).
    DataRecord pastTheEnd{0, 0, 0};
};

// A record's addresses as the target names a range it refuses: one address for a single byte.
std::string RecordRange(DWORD first, DWORD last) {
    return first == last ? Formatted("0x%08X", static_cast<unsigned>(first))
                         : Formatted("0x%08X-0x%08X", static_cast<unsigned>(first), static_cast<unsigned>(last));
}

// Records whose addresses overlap are downloaded all the same, in the order of the file, so the
// later record's bytes stand: said for each record that overlaps one before it in the address order.
void SayOverlaps(std::vector<DataRecord> records, std::ostream& out) {
    std::stable_sort(records.begin(), records.end(),
                     [](const DataRecord& a, const DataRecord& b) { return a.first < b.first; });
    constexpr size_t kMostSaid = 10;
    size_t overlaps = 0;
    const DataRecord* reach = nullptr; // the record that reaches furthest so far
    for (const DataRecord& r : records) {
        if (reach && r.first <= reach->last) {
            if (++overlaps <= kMostSaid) {
                const int later = std::max(r.line, reach->line);
                out << Formatted("download: the records of lines %d and %d overlap at 0x%08X-0x%08X: the bytes of "
                                 "line %d, the later one, are written\n",
                                 std::min(r.line, reach->line), later, static_cast<unsigned>(r.first),
                                 static_cast<unsigned>(std::min(r.last, reach->last)), later);
            }
        }
        if (!reach || r.last > reach->last) reach = &r;
    }
    if (overlaps > kMostSaid) out << "download: and " << overlaps - kMostSaid << " more overlapping records\n";
}

// The whole program is read before the target is touched, so that a file that is missing or has a
// bad record downloads nothing.
bool ReadProgram(const std::string& path, std::vector<ProgramBlock>& blocks, std::vector<DataRecord>& records,
                 std::ostream& out) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        out << "download: " << path << " is a folder, not a program file\n";
        return false;
    }
    RecordingReader reader;
    if (reader.Open(platform::ToWindowsPath(path).c_str()) != 0) {
        const int error = errno;
        out << "download: cannot open " << path << " (" << std::strerror(error) << ")\n";
        return false;
    }
    while (true) {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        const DWORD status = reader.ReadBlock(&length, &data, &address);
        if (status != 0) {
            out << "download: " << path;
            if (const int line = reader.BadLine()) out << " line " << line;
            if (reader.BadLineTooLong())
                out << ": the line is longer than " << MOTFILE_LONGEST_LINE
                    << " characters, more than any record holds\n";
            else
                out << ": a record is not valid S-record text or its checksum is wrong\n";
            return false;
        }
        if (length == 0) break;
        blocks.push_back({address, std::vector<BYTE>(data, data + length)});
    }
    // No address holds such bytes: the program is refused before anything goes out, as a write is.
    if (reader.pastTheEnd.line) {
        out << "download: line " << reader.pastTheEnd.line << ": the record's bytes from "
            << RecordRange(reader.pastTheEnd.first, reader.pastTheEnd.first)
            << " run past the end of the address space (0xFFFFFFFF)\n";
        return false;
    }
    if (blocks.empty()) {
        out << "download: " << path << " holds no data records\n";
        return false;
    }
    records = std::move(reader.records);
    return true;
}

// The enabled items of the breakpoint window, each as its condition text (its address where it has
// none).
std::vector<std::string> EnabledItems(BreakWindow& window) {
    std::vector<std::string> items;
    if (!window.Client()) return items;
    const size_t tabs = window.Tabs().size();
    for (size_t tab = 0; tab < tabs; ++tab)
        for (const BreakWindowRow& row : window.Items(static_cast<int>(tab))) {
            if (row.state != 1) continue;
            std::string item = row.condition;
            while (!item.empty() && item.back() == ' ') item.pop_back();
            items.push_back(item.empty() ? Formatted("0x%08X", static_cast<unsigned>(row.address)) : item);
        }
    return items;
}

} // namespace

// The IDE's download: the memory server's bracket opened, every block written (the server gathers
// them and writes each run of consecutive bytes at once, flash into its image), the last gathered
// run flushed, the bracket closed (the server then writes the flash image back into the target).
Outcome Console::Download(const Args& args) {
    // The rest of the line names the file: blanks (and a script's CR) at its end are no part of it,
    // and a name in double quotes may hold blanks as the project command's arguments do.
    std::string name = args[0];
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    const std::string path = InstalledPath(name);
    std::vector<ProgramBlock> blocks;
    std::vector<DataRecord> records;
    if (!ReadProgram(path, blocks, records, m_out)) return Outcome::Failed;
    SayOverlaps(records, m_out);
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;

    // A download takes away the enabled break conditions of the break-condition devices, which the
    // target then applies anew from the sheets: what the breakpoint window no longer shows is said.
    const std::vector<std::string> enabledBefore = EnabledItems(m_ide.breakWindow);
    // The target says how its flash write-back goes through threads of its own: the download has
    // ended once they have, so that its answer comes after their lines.
    const size_t threadsBefore = platform::RunningThreadCount();
    // Right after a stop the download waits for the run worker's end as a run does.
    HRESULT hr = OnceTheWorkerHasEnded(FindRunControl(), [&] { return server->NotifyDownload(VARIANT_TRUE); });
    if (FAILED(hr)) {
        Report("download: NotifyDownload", hr);
        return Outcome::Failed;
    }
    // Every block is written: the server answers each write with the refusal of the run it gathered
    // before it (the flush answers the last run's), refuses a program that does not fit the device as
    // a whole (its later answers repeat that refusal) and may refuse a run by itself (the RAM in
    // "Program Flash" mode), the rest of the program still going out. A refusal that repeats the
    // answer before it names no run of its own.
    std::vector<RefusedRun> refused;
    HRESULT previous = S_OK;
    for (size_t i = 0; i <= blocks.size(); ++i) {
        const HRESULT hr = i < blocks.size() ? server->WriteMemory(blocks[i].address, blocks[i].Last(), 1,
                                                                   blocks[i].bytes.data())
                                             : server->WriteMemory(0, 0, 1, nullptr);
        if (FAILED(hr) && hr != previous) {
            size_t first = i;
            while (first > 0 && (first == i || blocks[first - 1].Last() + 1 == blocks[first].address)) --first;
            refused.push_back({first, i, hr});
        }
        previous = hr;
    }
    const HRESULT ended = server->NotifyDownload(VARIANT_FALSE);
    for (const DWORD start = GetTickCount();
         platform::RunningThreadCount() > threadsBefore && GetTickCount() - start < kRunWaitMs;) {
        platform::PumpPostedMessages();
        Sleep(kPollMs);
    }
    // Said after the download's own lines, whether it succeeded or not: the bracket has ended.
    const auto sayRemoved = [this, &enabledBefore] {
        std::vector<std::string> enabledAfter = EnabledItems(m_ide.breakWindow), removed;
        for (const std::string& item : enabledBefore) {
            const auto kept = std::find(enabledAfter.begin(), enabledAfter.end(), item);
            if (kept != enabledAfter.end())
                enabledAfter.erase(kept);
            else
                removed.push_back(item);
        }
        if (removed.empty()) return;
        m_out << "download: break conditions removed:";
        for (size_t i = 0; i < removed.size(); ++i) m_out << (i ? "; " : " ") << removed[i];
        m_out << "\n";
    };
    for (const RefusedRun& run : refused) Report("download: WriteMemory", run.hr);
    if (!refused.empty()) SayRecordsRefused(blocks, refused, records);
    // The end of the bracket answers for the program as a whole: a refusal already said is not said
    // again, and nothing of a program that failed there is listed as downloaded.
    if (FAILED(ended)) {
        if (std::none_of(refused.begin(), refused.end(), [&](const RefusedRun& run) { return run.hr == ended; }))
            Report("download: NotifyDownload", ended);
        sayRemoved();
        return Outcome::Failed;
    }
    // Only what the server took is downloaded.
    std::vector<ProgramBlock> taken;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (std::none_of(refused.begin(), refused.end(),
                         [i](const RefusedRun& run) { return i >= run.first && i < run.end; }))
            taken.push_back(blocks[i]);
    if (taken.empty()) {
        sayRemoved();
        return Outcome::Failed;
    }
    blocks = std::move(taken);

    // What went where: consecutive or overlapping blocks shown as one range.
    std::vector<std::pair<DWORD, DWORD>> ranges;
    for (const ProgramBlock& b : blocks) {
        if (!ranges.empty() && ranges.back().first <= b.address && uint64_t(b.address) <= ranges.back().second + 1ull)
            ranges.back().second = std::max(ranges.back().second, b.Last());
        else
            ranges.emplace_back(b.address, b.Last());
    }
    // The bytes the target holds now: a byte two records write counts once.
    std::vector<std::pair<DWORD, DWORD>> held;
    for (const ProgramBlock& b : blocks) held.emplace_back(b.address, b.Last());
    std::sort(held.begin(), held.end());
    uint64_t total = 0, next = 0;
    for (const auto& [first, last] : held) {
        const uint64_t from = std::max<uint64_t>(first, next);
        if (last >= from) total += last - from + 1;
        next = std::max<uint64_t>(next, uint64_t(last) + 1);
    }
    // The program's source lines, when a line table stands beside it.
    const std::string lines = path.substr(0, path.rfind('.')) + ".lines";
    if (m_ide.symbols.LoadLines(lines)) m_out << "download: " << m_ide.symbols.lines.size() << " source lines\n";
    m_out << "download: " << total << " bytes in " << ranges.size() << (ranges.size() == 1 ? " range:" : " ranges:");
    for (const auto& [first, last] : ranges)
        m_out << Formatted(" %08X-%08X", static_cast<unsigned>(first), static_cast<unsigned>(last));
    m_out << "\n";
    sayRemoved();
    return refused.empty() ? Outcome::Done : Outcome::Failed;
}

// Each record of a refused run is named by its line: in the target's words where its range test finds
// the record outside the device, else with the target's text of the run's refusal (its code's text,
// from the IDE's error texts); so is every other record the range test finds outside the device.
void Console::SayRecordsRefused(const std::vector<ProgramBlock>& blocks, const std::vector<RefusedRun>& runs,
                                const std::vector<DataRecord>& records) {
    constexpr size_t kMostSaid = 10;
    size_t said = 0;
    const auto say = [&](const std::string& line) {
        if (++said <= kMostSaid) m_out << line << "\n";
    };
    std::vector<const DataRecord*> named;
    for (const RefusedRun& run : runs) {
        const std::string why = ResultText(run.hr);
        for (const DataRecord& r : records) {
            const bool inRun = std::any_of(blocks.begin() + long(run.first), blocks.begin() + long(run.end),
                                           [&r](const ProgramBlock& b) { return r.first <= b.Last() && b.address <= r.last; });
            if (!inRun) continue;
            named.push_back(&r);
            const std::string outside = TargetRangeRefusal(r.first, r.last);
            say("download: line " + std::to_string(r.line) + ": the record " +
                (outside.empty() ? RecordRange(r.first, r.last) + " is refused with its run: " + why : outside));
        }
    }
    for (const DataRecord& r : records) {
        if (std::find(named.begin(), named.end(), &r) != named.end()) continue;
        const std::string outside = TargetRangeRefusal(r.first, r.last);
        if (!outside.empty()) say("download: line " + std::to_string(r.line) + ": the record " + outside);
    }
    if (said > kMostSaid) m_out << "download: and " << said - kMostSaid << " more refused records\n";
}

} // namespace host
