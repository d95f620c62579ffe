// Reads a large generated S-record file through CMotFileReader and reports bytes of file text per
// second. The file is written into a temporary folder at start and removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/ModuleDirectory.h"
#include "common/MotFileReader.h"
#include "platform/win/PathMap.h"

namespace {

std::string benchFolder;
long long benchFileSize = 0;
CString BenchFolder() {
    return CString(benchFolder.c_str());
}

void AppendRecord(std::string& out, char type, DWORD address, int addressBytes, const BYTE* data, int n) {
    static const char kDigits[] = "0123456789ABCDEF";
    const int count = addressBytes + n + 1;
    unsigned sum = static_cast<unsigned>(count);
    auto put = [&](BYTE b) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    };
    out += 'S';
    out += type;
    put(static_cast<BYTE>(count));
    for (int i = addressBytes - 1; i >= 0; --i) {
        BYTE b = static_cast<BYTE>(address >> (8 * i));
        sum += b;
        put(b);
    }
    for (int i = 0; i < n; ++i) {
        sum += data[i];
        put(data[i]);
    }
    put(static_cast<BYTE>(~sum));
    out += "\r\n";
}

// About 48 MB: S3 records of 32 data bytes in runs of consecutive addresses, with a gap now and then.
std::string GenerateFile(const std::string& path) {
    std::string text;
    text.reserve(50u << 20);
    const BYTE header[] = {'b', 'e', 'n', 'c', 'h'};
    AppendRecord(text, '0', 0, 2, header, 5);
    BYTE data[32];
    DWORD address = 0x10000;
    unsigned seed = 1;
    for (int record = 0; text.size() < (48u << 20); ++record) {
        for (BYTE& b : data) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<BYTE>(seed >> 16);
        }
        AppendRecord(text, '3', address, 4, data, 32);
        address += (record % 997 == 996) ? 0x1000 : 32;
    }
    AppendRecord(text, '7', 0x10000, 4, nullptr, 0);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
    return text;
}

void BM_MotFileReader(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        CMotFileReader reader;
        if (reader.Open("bench.mot") != 0) {
            state.SkipWithError("cannot open the generated file");
            return;
        }
        WORD length;
        BYTE* data;
        DWORD address;
        DWORD checksum = 0;
        do {
            if (reader.ReadBlock(&length, &data, &address) != 0) {
                state.SkipWithError("bad record in the generated file");
                return;
            }
            checksum += address + length;
        } while (!reader.IsEnd());
        benchmark::DoNotOptimize(checksum);
        bytes += benchFileSize;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MotFileReader)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    if (error) temporary = "/tmp";
    const fs::path folder = temporary / ("zor-motbench-" + std::to_string(getpid()));
    if (!fs::create_directories(folder, error) && error) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const std::string path = (folder / "bench.mot").string();
    benchFileSize = static_cast<long long>(GenerateFile(path).size());
    benchFolder = platform::ToWindowsPath(folder.string()) + "\\";
    SetModuleDirectorySource(&BenchFolder);

    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder, error);
    return 0;
}
