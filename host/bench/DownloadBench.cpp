// A program download as the IDE makes it: a 256 KiB S-record program written into the simulated
// target's program flash through the memory server's download bracket (NotifyDownload, writes of
// at most the server's largest transfer, NotifyDownload again, which writes the flash back through
// the flash-write program), then read back through the server and compared. A download's writes
// answer S_OK even where a flush is refused, so the simulated flash itself is compared at the end.
//
// Each benchmark runs twice: against the zero-latency simulator (timing:0), and in the simulator's timing
// mode (timing:1), a full-speed bus on a simulated clock (sim/FullSpeedBus.h). Counters:
//   host_ms      the real time the road took. The simulator answers at once, so all of it is the
//                host's (its own share is counted in, an upper bound); host_cpu_ms is the process's
//                CPU time. On the simulated clock the bus stands still meanwhile.
//   wire_ms      the bus time of the transfers (frames of 1 ms), timing mode only;
//   bound_ms     the least bus time that the protocol's own exchanges allow (DownloadBound,
//                ReadBackBound): one frame per exchange, as the reply comes in the frame after its
//                command and the next command depends on it;
//   B/s          program bytes per second of wire_ms + host_ms (the host and the bus taken one
//                after the other, as on the simulated clock);
//   of_bound     bound_ms / (wire_ms + host_ms); host_share host_ms / wire_ms;
//   exchanges    the commands the host sent (OUT transfers), to set beside the bound's count.
// The target is a B1X-L40 (512 KiB of flash) in the debugging of CPU rewrite mode, in which memory
// reads of flash go to the target, so the read back comes from the simulated flash itself.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/MotFileReader.h"
#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/ide/Target.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/PathMap.h"
#include "sim/DownloadBound.h"
#include "sim/SimulatedBoard.h"

namespace {

constexpr DWORD kProgramStart = 0x80000; // flash block 2 of the device, 256 KiB
constexpr DWORD kProgramSize = 0x40000;
constexpr int kRecordBytes = 32;
constexpr int kCpuRewriteMode = 3;

std::string Folder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/zor-download-bench-XXXXXX";
        // Without a folder of its own the run stops: the end of the run removes the folder whole.
        const char* made = mkdtemp(pattern);
        if (!made) {
            std::perror("zor_download_bench: mkdtemp");
            std::exit(1);
        }
        return std::string(made);
    }();
    return folder;
}

// The program: bytes that no 128-byte record leaves blank, as S2 records of 32 bytes.
std::string WriteProgramFile() {
    const std::string path = Folder() + "/program.mot";
    std::ofstream out(path, std::ios::binary);
    uint32_t seed = 12345;
    for (DWORD a = kProgramStart; a < kProgramStart + kProgramSize; a += kRecordBytes) {
        char line[128];
        int n = std::snprintf(line, sizeof line, "S2%02X%06X", kRecordBytes + 4, unsigned(a));
        unsigned sum = unsigned(kRecordBytes + 4) + (a & 0xFF) + (a >> 8 & 0xFF) + (a >> 16 & 0xFF);
        for (int i = 0; i < kRecordBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned byte = (seed >> 16) % 255; // never 0xFF
            sum += byte;
            n += std::snprintf(line + n, sizeof line - size_t(n), "%02X", byte);
        }
        std::snprintf(line + n, sizeof line - size_t(n), "%02X\r\n", ~sum & 0xFF);
        out << line;
    }
    out << "S804000000FB\r\n";
    return path;
}

// The IDE's loader: the file's data as runs of consecutive bytes by start address.
std::map<DWORD, std::vector<BYTE>> LoadProgram(const std::string& path) {
    std::map<DWORD, std::vector<BYTE>> runs;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    DWORD runStart = 0, runEnd = 0;
    while (std::getline(in, line)) {
        BYTE data[256];
        DWORD address = 0;
        WORD length = 0;
        if (ParseSRecordLine(line.c_str(), data, &address, &length) != SRECORD_DATA) continue;
        if (runs.empty() || address != runEnd) {
            runStart = address;
            runs[runStart];
        }
        runs[runStart].insert(runs[runStart].end(), data, data + length);
        runEnd = address + length;
    }
    return runs;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// zorhost's parts in this process: the stand-in IDE with the component loaded, a session for the
// device, and the simulated emulator on a board of that device.
class Bench {
public:
    bool Open(bool timing, std::string& error) {
        platform::usb::ResetDevices();
        device_ = sim::DefaultEmulator();
        if (!device_) {
            error = "no simulated emulator";
            return false;
        }
        device_->SetLogging(false);
        board_ =
            std::make_unique<sim::SimulatedBoard>(device_, host::ProgramFolder() + "B1X__L.cnf", "B1X-L40");
        {
            auto hold = device_->Lock();
            board_->Firmware().SetLogging(false);
        }
        null_ = std::fopen("/dev/null", "w");
        ui_ = std::make_unique<platform::ConsoleUiDriver>(true, stdin, null_);
        platform::SetUiDriver(ui_.get());
        ide_ = std::make_unique<host::StandIn>();
        ide_->workspace.workspace = "Bench";
        ide_->workspace.project = "Download";
        ide_->workspace.projectDirectory = platform::ToWindowsPath(Folder());
        ide_->workspace.session = "Session";
        std::ofstream(Folder() + "/Session.ini", std::ios::binary)
            << "[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\nDEVICE=B1X-L40\r\nEMUSEL=" << kCpuRewriteMode
            << "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n";
        console_ = std::make_unique<host::Console>(*ide_, log_);
        if (!console_->Load("TarnexTessel.dll") || console_->RunLine("connect") != host::Outcome::Done) {
            error = "connect failed: " + log_.str();
            return false;
        }
        IUnknown* server = ide_->host.FindServer(IID_IZTMemoryServer2);
        void* face = nullptr;
        if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face)) || !face) {
            error = "no memory server";
            return false;
        }
        memory_ = static_cast<IZTMemoryServer2*>(face);
        LONG largest = 0;
        memory_->GetMaxTransferSize(&largest);
        piece_ = largest > 0 ? DWORD(largest) : 1024;
        device_->SetBusTiming(timing);
        return true;
    }
    ~Bench() {
        console_.reset(); // ends the session: IZTarget::Exit, then the component disconnects
        ide_.reset();
        platform::SetUiDriver(nullptr);
        ui_.reset();
        if (null_) std::fclose(null_);
        board_.reset();
        device_.reset();
        platform::usb::ResetDevices();
    }

    bool Download(const std::map<DWORD, std::vector<BYTE>>& program) {
        if (memory_->NotifyDownload(VARIANT_TRUE) != S_OK) return false;
        bool ok = true;
        for (const auto& [start, bytes] : program)
            for (size_t done = 0; ok && done < bytes.size(); done += piece_) {
                const DWORD n = DWORD(std::min<size_t>(piece_, bytes.size() - done));
                ok = memory_->WriteMemory(start + DWORD(done), start + DWORD(done) + n - 1, 1,
                                          bytes.data() + done) == S_OK;
            }
        return memory_->NotifyDownload(VARIANT_FALSE) == S_OK && ok;
    }
    bool ReadBack(const std::map<DWORD, std::vector<BYTE>>& program) {
        std::vector<BYTE> read;
        for (const auto& [start, bytes] : program) {
            read.assign(bytes.size(), 0);
            for (size_t done = 0; done < bytes.size(); done += piece_) {
                const DWORD n = DWORD(std::min<size_t>(piece_, bytes.size() - done));
                if (memory_->ReadMemory(start + DWORD(done), start + DWORD(done) + n - 1, 1,
                                        read.data() + done) != S_OK)
                    return false;
            }
            if (read != bytes) return false;
        }
        return true;
    }
    // The program bytes the simulated flash holds.
    bool InFlash(const std::map<DWORD, std::vector<BYTE>>& program) {
        auto hold = device_->Lock();
        for (const auto& [start, bytes] : program) {
            std::vector<BYTE> flash(bytes.size());
            board_->Chip().Memory().Read(start, flash.data(), flash.size());
            if (flash != bytes) return false;
        }
        return true;
    }
    sim::FullSpeedBus::Tally Bus() { return device_->Bus(); }

private:
    std::shared_ptr<sim::EmulatorDevice> device_;
    std::unique_ptr<sim::SimulatedBoard> board_;
    std::FILE* null_ = nullptr;
    std::unique_ptr<platform::ConsoleUiDriver> ui_;
    std::unique_ptr<host::StandIn> ide_;
    std::ostringstream log_;
    std::unique_ptr<host::Console> console_;
    IZTMemoryServer2* memory_ = nullptr;
    DWORD piece_ = 1024;
};

const std::map<DWORD, std::vector<BYTE>>& Program() {
    static const auto program = LoadProgram(WriteProgramFile());
    return program;
}

size_t ProgramBytes() {
    size_t n = 0;
    for (const auto& run : Program())
        n += run.second.size();
    return n;
}

// The exchanges the protocol needs for the download (sim/DownloadBound.h).
int DownloadBound() {
    return sim::DownloadExchangeBound(kProgramSize);
}

// Reads of at most 128 bytes a packet, one exchange each.
int ReadBackBound() {
    return int(kProgramSize / 128);
}

enum class Road { Download, ReadBack };

void Measure(benchmark::State& state, Road road, int boundFrames) {
    const bool timing = state.range(0) != 0;
    Bench bench;
    std::string error;
    if (!bench.Open(timing, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Before the clock runs: the program file is written and loaded, and one download puts the
    // program in flash for the read back (and pays for the process's first use of the road).
    const auto& program = Program();
    if (!bench.Download(program)) {
        state.SkipWithError("download failed");
        return;
    }
    double wire = 0, hostWall = 0, hostCpu = 0, outTransfers = 0;
    for (auto _ : state) {
        const sim::FullSpeedBus::Tally before = bench.Bus();
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        const bool ok = road == Road::Download ? bench.Download(program) : bench.ReadBack(program);
        hostCpu += ProcessCpuSeconds() - cpu0;
        hostWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const sim::FullSpeedBus::Tally after = bench.Bus();
        if (!ok) {
            state.SkipWithError(road == Road::Download ? "download failed" : "read back differs");
            return;
        }
        wire += double(after.frames - before.frames) * sim::FullSpeedBus::kFrameSeconds;
        outTransfers += double(after.transfersOut - before.transfersOut);
    }
    if (road == Road::Download && !bench.InFlash(program)) {
        state.SkipWithError("the simulated flash does not hold the program");
        return;
    }
    const double runs = double(state.iterations());
    wire /= runs;
    hostWall /= runs;
    hostCpu /= runs;
    const double elapsed = wire + hostWall;
    state.counters["B/s"] = double(ProgramBytes()) / elapsed;
    state.counters["host_ms"] = hostWall * 1e3;
    state.counters["host_cpu_ms"] = hostCpu * 1e3;
    if (timing) {
        const double bound = double(boundFrames) * sim::FullSpeedBus::kFrameSeconds;
        state.counters["wire_ms"] = wire * 1e3;
        state.counters["bound_ms"] = bound * 1e3;
        state.counters["of_bound"] = bound / elapsed;
        state.counters["host_share"] = hostWall / wire;
        state.counters["exchanges"] = outTransfers / runs;
    }
}

void Download(benchmark::State& state) {
    Measure(state, Road::Download, DownloadBound());
}
void ReadBack(benchmark::State& state) {
    Measure(state, Road::ReadBack, ReadBackBound());
}

BENCHMARK(Download)->ArgName("timing")->Arg(0)->Arg(1)->Iterations(10)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(ReadBack)->ArgName("timing")->Arg(0)->Arg(1)->Iterations(10)->UseRealTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform root, the session and the program live in a folder of the run's own.
    setenv("ZOR_ROOT", (Folder() + "/root").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
