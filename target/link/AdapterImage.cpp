/*
 * Turns S-record files into byte images in memory and answers questions about their contents. Each
 * file is opened, read block by block through NextBlock until a block of length 0 marks the end,
 * and closed again by the function that opened it. The two loaders share PlaceFile, which hands
 * the blocks to a BlockPlacer; the scanning functions look at the blocks directly and lay nothing
 * out. A failure comes back as a code with a separate fault that tells an open failure from a read
 * failure.
 */
#include "target/link/AdapterImage.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

struct ReadBlockResult {
    DWORD status;
    DWORD address;
    WORD length;
    BYTE* data;
};

ReadBlockResult NextBlock(CMotFile& reader) {
    ReadBlockResult r{0, 0, 0, nullptr};
    r.status = reader.ReadBlock(&r.length, &r.data, &r.address);
    // A failed read also has length 0, so callers must test the status before they take length 0
    // as the end of the file.
    if (r.status != 0) r.length = 0;
    return r;
}

// Places blocks one after the other into a bounded image: the first at `first`, each later one
// after a forward gap of 0xFF from the previous block's end, or moved back when it starts below
// that end. Anything that would land outside the image is refused.
class BlockPlacer {
public:
    BlockPlacer(BYTE* image, DWORD size) : m_image(image), m_size(size) {}

    // The pair m_position and m_previousEnd ties an image offset to a file address, so after the
    // first block the rest keep their distance from it. With 16 bytes at 0x1000 placed at 0, a
    // block at 0x1020 has a gap of 0x10 and lands at 0x20. A block that starts below the first
    // one's address is refused, as `back` then exceeds m_position.
    bool Place(const ReadBlockResult& block, DWORD firstPosition) {
        DWORD position;
        if (!m_placed) {
            position = firstPosition;
        } else if (block.address >= m_previousEnd) {
            const DWORD gap = block.address - m_previousEnd;
            // m_position never exceeds m_size, so this subtraction cannot wrap.
            if (gap > m_size - m_position) return false;
            std::memset(m_image + m_position, 0xFF, gap);
            position = m_position + gap;
        } else {
            const DWORD back = m_previousEnd - block.address;
            if (back > m_position) return false;
            position = m_position - back;
        }
        // The position is tested first because m_size - position would wrap for a position past
        // the image and let the copy through.
        if (position > m_size || block.length > m_size - position) return false;
        std::memcpy(m_image + position, block.data, block.length);
        m_position = position + block.length;
        m_previousEnd = block.address + block.length;
        m_placed = true;
        return true;
    }

    DWORD Position() const { return m_position; }

private:
    BYTE* m_image;
    DWORD m_size;
    DWORD m_position = 0;
    DWORD m_previousEnd = 0;
    bool m_placed = false;
};

// Reads a whole file into `placer`: the first block at position 0, or at its address minus `base`. 0 or the file code with its fault.
DWORD PlaceFile(CMotFile& reader, LPCSTR name, BlockPlacer& placer, std::optional<DWORD> base,
                FirmwareFileFault& fault) {
    if (const DWORD code = reader.Open(name); code != 0) {
        fault = FirmwareFileFault::Open;
        return code;
    }
    for (;;) {
        ReadBlockResult block = NextBlock(reader);
        if (block.status == 0 && block.length == 0) break;
        // A first block below the base wraps to a position past the image and is refused there.
        if (block.status == 0 && !placer.Place(block, base ? block.address - *base : 0))
            block.status = MOTFILE_ERROR;
        if (block.status != 0) {
            reader.Close();
            fault = FirmwareFileFault::Read;
            return block.status;
        }
    }
    reader.Close();
    return 0;
}

// Copies the bytes of a block that fall into the 16-byte window at `start`.
bool CopyWindow(const ReadBlockResult& block, DWORD start, FirmwareBlock& out) {
    bool any = false;
    for (DWORD i = 0; i < block.length; ++i) {
        // Unsigned arithmetic makes a byte below `start` wrap to a huge offset, so the single
        // comparison rejects both sides of the window.
        const DWORD offset = block.address + i - start;
        if (offset < kFirmwareBlockSize) {
            out[offset] = block.data[i];
            any = true;
        }
    }
    return any;
}

} // namespace

bool BlockCovers(DWORD address, DWORD length, DWORD start, DWORD end) {
    if (length == 0) return false;
    // Using length - 1 lets a block end exactly at 0xFFFFFFFF without wrapping; a block that does
    // wrap has last < address and counts as not covering.
    const DWORD last = address + (length - 1);
    return address <= end && last >= start && last >= address;
}

BYTE NegatedByteSum(const BYTE* data, DWORD count, BYTE extra) {
    BYTE sum = extra;
    for (DWORD i = 0; i < count; ++i)
        sum = static_cast<BYTE>(sum + data[i]);
    // Adding the result to the summed bytes gives 0 modulo 256: bytes 0x01 and 0x02 sum to 0x03
    // and yield 0xFD.
    return static_cast<BYTE>(0 - sum);
}

bool IsErasedBlock(const BYTE* data, DWORD count) {
    return std::all_of(data, data + count, [](BYTE b) { return b == 0xFF; });
}

DWORD WrittenAdapterBytes(const AdapterImage& image) {
    DWORD total = 0;
    for (DWORD offset = 0; offset < image.length; offset += kAdapterBlockSize) {
        const DWORD count = std::min(kAdapterBlockSize, kAdapterImageSize - offset);
        // A block counts in full once one byte differs from 0xFF, so an image of 1025 bytes with
        // data in both blocks gives 2048. The last block is tested to its end, even beyond
        // image.length.
        if (!IsErasedBlock(image.bytes.data() + offset, count)) total += kAdapterBlockSize;
    }
    return total;
}

bool IsAcceptedIdentity(const FirmwareBlock& block) {
    const auto startsWith = [&](const char* text) {
        // Only the prefix is compared; both texts are shorter than the 16-byte block, so the
        // comparison stays inside it.
        return std::memcmp(block.data(), text, std::strlen(text)) == 0;
    };
    return startsWith("TnxEMULATOR") || startsWith("TnxQMON");
}

int CompareVersionBlocks(const FirmwareBlock& emulator, const FirmwareBlock& file) {
    // The first differing byte decides, so earlier bytes outweigh later ones.
    for (DWORD i = 0; i < kFirmwareBlockSize; ++i)
        if (emulator[i] != file[i]) return emulator[i] < file[i] ? -1 : 1;
    return 0;
}

bool AdapterHasLowerRange(CMotFile& reader, LPCSTR name, DWORD start, DWORD end, FirmwareFileFault& fault) {
    fault = FirmwareFileFault::None;
    // An open failure leaves the fault at None, so the caller cannot tell it from a file without
    // data in the range.
    if (reader.Open(name) != 0) return false;
    bool covered = false;
    for (;;) {
        const ReadBlockResult block = NextBlock(reader);
        if (block.status != 0) {
            fault = FirmwareFileFault::Read;
            break;
        }
        if (block.length == 0) break;
        if (BlockCovers(block.address, block.length, start, end)) {
            covered = true;
            break;
        }
    }
    reader.Close();
    return covered;
}

DWORD ReadAdapterVersionBlocks(CMotFile& reader, LPCSTR name, DWORD versionAddress, bool lowerRange,
                               FirmwareBlock& lower, FirmwareBlock& upper, FirmwareFileFault& fault) {
    fault = FirmwareFileFault::None;
    if (const DWORD code = reader.Open(name); code != 0) {
        fault = FirmwareFileFault::Open;
        return code;
    }
    bool gotLower = false;
    bool gotUpper = false;
    for (;;) {
        const ReadBlockResult block = NextBlock(reader);
        if (block.status != 0) {
            reader.Close();
            fault = FirmwareFileFault::Read;
            return block.status;
        }
        if (block.length == 0) break;
        // CopyWindow stands left of the || so that it runs for each block; the other way round,
        // copying would stop after the first hit and a version text split over two records would
        // be cut short.
        gotLower = CopyWindow(block, versionAddress - kVersionLowerDistance, lower) || gotLower;
        gotUpper = CopyWindow(block, versionAddress, upper) || gotUpper;
    }
    reader.Close();
    // One byte is enough to count a window as found; bytes the file does not supply keep what the
    // caller had in the array.
    if (!gotUpper || (lowerRange && !gotLower)) return 0xFFFF;
    return 0;
}

DWORD LoadMonitorImage(CMotFile& reader, LPCSTR name, MonitorImage& image, FirmwareFileFault& fault) {
    fault = FirmwareFileFault::None;
    image.bytes.fill(0xFF);
    image.size = 0;
    image.checksum = 0;
    BlockPlacer placer(image.bytes.data(), kMonitorImageSize);
    if (const DWORD code = PlaceFile(reader, name, placer, std::nullopt, fault); code != 0) return code;
    image.size = placer.Position();
    // The checksum covers the bytes that are sent: the program's size.
    image.checksum = NegatedByteSum(image.bytes.data(), image.size);
    return 0;
}

DWORD LoadAdapterImage(CMotFile& reader, LPCSTR name, const AdapterRanges& ranges, bool lowerRange,
                       BYTE flashSum, AdapterImage& image, FirmwareFileFault& fault) {
    fault = FirmwareFileFault::None;
    image.bytes.assign(kAdapterImageSize, 0xFF);
    image.base = lowerRange ? ranges.lowerStart : ranges.upperStart;
    image.length = 0;
    // The range from the base to the upper range end and the checksum byte must lie in the image.
    const DWORD checksumOffset = ranges.checksumAddress - image.base;
    if (ranges.upperEnd < image.base || ranges.upperEnd - image.base >= kAdapterImageSize ||
        ranges.checksumAddress < image.base || checksumOffset >= kAdapterImageSize) {
        fault = FirmwareFileFault::Read;
        return MOTFILE_ERROR;
    }
    BlockPlacer placer(image.bytes.data(), kAdapterImageSize);
    if (const DWORD code = PlaceFile(reader, name, placer, image.base, fault); code != 0) return code;
    image.length = ranges.upperEnd - image.base + 1;
    // Stored after the blocks are placed, so it replaces a byte the file may have there. The sum
    // runs from the base up to the byte before it and includes 0xFF filling; without the lower
    // range, flashSum stands in for the bytes that are not in the image.
    image.bytes[checksumOffset] =
        NegatedByteSum(image.bytes.data(), checksumOffset, lowerRange ? BYTE{0} : flashSum);
    return 0;
}
