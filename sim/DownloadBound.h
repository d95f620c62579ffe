#pragma once
// The least number of exchanges the emulator's protocol allows for a program download through the
// memory server's bracket into flash block 2 of a B1X-L40 (protocol type 2, FIRM INF 0x400-0x47F,
// FLPRO TOP 0x500, FIR2 INF up to 0x7BFF, vectors at the top of flash block 0) in the debugging of
// CPU rewrite mode, from the bracket's start to its end. Each is a command and its reply of at most
// 4 packets (a 128-byte record goes out in 3): one bus frame each, as the next command depends on
// the reply. The download benchmark sets its wire time beside this bound, and a test holds the
// download to it.
#include <cstdint>

namespace sim {

constexpr uint32_t kDownloadRecordBytes = 128;

// `programBytes`: a whole number of records, all in one flash block.
constexpr int DownloadExchangeBound(uint32_t programBytes) {
    const struct {
        const char* what;
        int exchanges;
    } needed[] = {
        {"work RAM saved: FIRM INF in 1 read, the writer area 0x500-0xCFF in 16 of 128 bytes", 1 + 16},
        {"PRCR read, set and put back", 3},
        {"flash programming request", 1},
        {"the flash-write program's block", 1},
        {"erase: the program's block and the vectors' block", 2},
        {"'W'", 1},
        {"records of 128 bytes: the program's, and block 0's non-blank two (the emulator's firmware "
         "at 0xFF000, the vectors at 0xFFF80)",
         int(programBytes / kDownloadRecordBytes) + 2},
        {"0x11 and 'F'", 2},
        {"work RAM restored in writes of 64 bytes", (0x800 + 0x80) / 64},
        {"CPU registers written back", 1},
    };
    int exchanges = 0;
    for (const auto& n : needed)
        exchanges += n.exchanges;
    return exchanges;
}

} // namespace sim
