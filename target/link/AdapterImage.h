#pragma once
// The emulator's own programs as the installation supplies them (S-record files): the three
// small monitor programs and the adapter program, laid out into the byte images that are sent to
// the emulator's flash, with their version blocks and check sums. No driver traffic here.
#include <array>
#include <vector>

#include "common/MotFileReader.h"
#include "platform/win/WinTypes.h"

constexpr DWORD kMonitorImageSize = 4132;
constexpr DWORD kAdapterImageSize = 0x40000;
constexpr DWORD kAdapterBlockSize = 1024;
constexpr DWORD kFirmwareBlockSize = 16;
constexpr DWORD kVersionLowerDistance = 0x10000;

using FirmwareBlock = std::array<BYTE, kFirmwareBlockSize>;

// Which message a failed file road shows: the file could not be opened, or opened and not read
// (a bad record, or a block that does not fit its image).
enum class FirmwareFileFault { None, Open, Read };

struct MonitorImage {
    std::array<BYTE, kMonitorImageSize> bytes;
    DWORD size = 0;
    BYTE checksum = 0;
};

// The device description's ranges of the adapter program (both ends inclusive).
struct AdapterRanges {
    DWORD lowerStart = 0;
    DWORD lowerEnd = 0;
    DWORD upperStart = 0;
    DWORD upperEnd = 0;
    DWORD checksumAddress = 0;
};

struct AdapterImage {
    std::vector<BYTE> bytes; // kAdapterImageSize bytes; offset 0 is `base`
    DWORD base = 0;
    DWORD length = 0; // bytes from the base up to the upper range end
};

// Whether a block of `length` bytes at `address` has a byte in [start, end].
bool BlockCovers(DWORD address, DWORD length, DWORD start, DWORD end);
// Two's complement of the 8-bit sum of `count` bytes, plus `extra` in that sum.
BYTE NegatedByteSum(const BYTE* data, DWORD count, BYTE extra = 0);
bool IsErasedBlock(const BYTE* data, DWORD count);
// Bytes in the 1024-byte blocks of the image that hold anything but 0xFF.
DWORD WrittenAdapterBytes(const AdapterImage& image);

// Identity texts of a running emulator firmware.
bool IsAcceptedIdentity(const FirmwareBlock& block);
// <0, 0, >0 as `emulator` is older, the same as or newer than `file` (bytes as unsigned numbers).
int CompareVersionBlocks(const FirmwareBlock& emulator, const FirmwareBlock& file);

// Whether the adapter program has data in [start, end]: false when it cannot be opened; a read
// error ends the reading with `fault` set to Read.
bool AdapterHasLowerRange(CMotFile& reader, LPCSTR name, DWORD start, DWORD end, FirmwareFileFault& fault);

// The lower and upper version blocks of the adapter program (16 bytes at versionAddress - 0x10000
// and at versionAddress): 0, the reader's code (fault Open or Read) or 0xFFFF when the upper window,
// or with `lowerRange` the lower window, got no byte (fault None).
DWORD ReadAdapterVersionBlocks(CMotFile& reader, LPCSTR name, DWORD versionAddress, bool lowerRange,
                               FirmwareBlock& lower, FirmwareBlock& upper, FirmwareFileFault& fault);

// Lays a monitor program out block after block from position 0, its checksum taken over its
// size: 0 or a file code. A program that
// does not fit its 4132 bytes is refused as a read error.
DWORD LoadMonitorImage(CMotFile& reader, LPCSTR name, MonitorImage& image, FirmwareFileFault& fault);

// Lays the adapter program out from the lower range start (with `lowerRange`) or the upper range
// start and stores its checksum byte: 0 or a file code. A range wider than the image, a block
// outside the image or a checksum address outside it is refused as a read error.
DWORD LoadAdapterImage(CMotFile& reader, LPCSTR name, const AdapterRanges& ranges, bool lowerRange,
                       BYTE flashSum, AdapterImage& image, FirmwareFileFault& fault);
