#include "target/link/BootSequence.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/MotFileReader.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MemoryAreaMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

constexpr DWORD kResetVectorAddress = 0xFFFC;
constexpr DWORD kOptionByte = 0xFFFDB;
constexpr DWORD kOptionPage = 0xFFF00;
constexpr DWORD kPageSize = 256;
constexpr DWORD kWriteUnit = 128;
constexpr int kWriteRetries = 3;
constexpr int kWriterSumError = 0x91;

void PutByte(std::span<BYTE> image, DWORD address, BYTE value) {
    if (address < image.size()) image[address] = value;
}

void PutBytes(std::span<BYTE> image, DWORD address, const BYTE* bytes, DWORD length) {
    for (DWORD i = 0; i < length; ++i) {
        const DWORD at = address + i;
        if (at < address) break; // wrapped past the 32-bit space
        PutByte(image, at, bytes[i]);
    }
}

DWORD FlashBlockCount() {
    return std::min<DWORD>(TheDevice().flashBlock, kFlashTableSize);
}

} // namespace

std::vector<DWORD> FlashEraseList() {
    const DeviceDescription& d = TheDevice();
    std::vector<DWORD> list;
    if (d.eraseBlock > 0) {
        for (DWORD i = 0; i < std::min<DWORD>(d.eraseBlock, kFlashTableSize); ++i)
            list.push_back(d.eraseTable[i]);
    } else {
        for (DWORD i = 0; i < FlashBlockCount(); ++i)
            list.push_back(d.endTable[i] - 1);
    }
    return list;
}

void PlaceFirmwareRecord(std::span<BYTE> image, DWORD address, const BYTE* bytes, DWORD length) {
    const DeviceDescription& d = TheDevice();
    if (address < kVectorAreaFirst || address > kVectorAreaLast) {
        PutBytes(image, address - d.firmDefaultTopAddr + d.ase1.start, bytes, length);
        return;
    }
    PutBytes(image, address, bytes, length);
    for (DWORD i = 0; i < 4; ++i) {
        PutByte(image, 0xFFE4 + i, d.vect[0][i]);
        PutByte(image, 0xFFE8 + i, d.vect[1][i]);
        PutByte(image, 0xFFEC + i, d.vect[2][i]);
        PutByte(image, 0xFFF4 + i, d.vect[3][i]);
        if (d.protocolType <= 1) PutByte(image, 0xFFF8 + i, d.vect[4][i]);
    }
    for (DWORD i = 0; i < 3; ++i)
        PutByte(image, kResetVectorAddress + i, d.firmResetAddr[i]);
}

int PatchFirmwareSettings(std::span<BYTE> image) {
    const DeviceDescription& d = TheDevice();
    const DWORD start = d.ase1.start;
    const BYTE workRam[2] = {BYTE(d.firm.start), BYTE(d.firm.start >> 8)};
    PutBytes(image, start + d.firmRamSet, workRam, 2);
    const BYTE writeRam[2] = {0x00, 0x04};
    PutBytes(image, start + d.writeRamSet, writeRam, 2);
    if (d.wdtCheckBoxHide == 1) PutByte(image, start + d.wdtInfoSet, BYTE(GetWdtSetting()));
    return 1;
}

int LoadFirmwareImage(std::span<BYTE> image) {
    CMotFileReader reader;
    if (reader.Open(TheDevice().firmName) != 0) return 0;
    for (;;) {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        if (reader.ReadBlock(&length, &data, &address) != 0) return 0;
        if (length == 0) break;
        PlaceFirmwareRecord(image, address, data, length);
    }
    return PatchFirmwareSettings(image);
}

int BootFlashWriteProgram(CEmulatorSession& session) {
    CMotFileReader reader;
    if (reader.Open(TheDevice().flibName) != 0) return 0;
    WORD length = 0;
    BYTE* data = nullptr;
    DWORD address = 0;
    if (reader.ReadBlock(&length, &data, &address) != 0 || length == 0) return 0;
    if (session.SetDownloadData(address, length, data) != 0) return 0;
    // The program must fit one block: anything left in the file is more than the loader takes.
    WORD more = 0;
    if (reader.ReadBlock(&more, &data, &address) != 0 || more != 0) return 0;
    return session.BootDownloadProgram() == 0 ? 1 : 0;
}

DWORD RestoreUserResetVector(BYTE bytes[4]) {
    char text[256] = {};
    ReadSessionString("USER_DATA", "RESET", "", text, sizeof text);
    unsigned value = 0;
    if (!text[0] || std::sscanf(text, "%8x", &value) != 1) return 0;
    const int count = TheDevice().protocolType == 4 ? 2 : 3;
    for (int i = 0; i < count; ++i)
        bytes[i] = BYTE(value >> (8 * i));
    return value;
}

int EraseAllFlashBlocks(const FlashWriterOps& ops) {
    for (DWORD address : FlashEraseList())
        if (ops.eraseBlock(address) != 1) return 0;
    return 1;
}

int EraseFirmwareBlocks(const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    const std::vector<DWORD> list = FlashEraseList();
    size_t resetEntry = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] >= kResetVectorAddress) {
            if (ops.eraseBlock(list[i]) != 1) return 0;
            resetEntry = i;
            break;
        }
    DWORD next = d.ase1.start;
    for (size_t i = 0; i < list.size(); ++i) {
        const DWORD x = list[i];
        if (next > x) continue;
        if (i != resetEntry && ops.eraseBlock(x) != 1) return 0;
        if (d.ase1.end <= x + 1) break;
        next = x + 2;
    }
    return 1;
}

int WriteImageRange(std::span<const BYTE> image, DWORD first, DWORD last, const FlashWriterOps& ops) {
    for (DWORD unit = first & ~(kWriteUnit - 1); unit <= last; unit += kWriteUnit) {
        BYTE record[kWriteUnit];
        std::memset(record, 0xFF, sizeof record);
        for (DWORD i = 0; i < kWriteUnit; ++i) {
            const DWORD at = unit + i;
            if (at >= first && at <= last && at < image.size()) record[i] = image[at];
        }
        int tries = 0;
        while (ops.write128(unit, record) != 1) {
            if (ops.lastStatus() != kWriterSumError || tries++ == kWriteRetries) return 0;
        }
        if (unit + kWriteUnit < unit) break; // the last unit of the 32-bit space
    }
    return 1;
}

int CheckOptionByte(const FlashWriterOps& ops, bool& matches) {
    BYTE value = 0, mask = 0;
    matches = true;
    if (!TheProtectedRegisterList().Lookup(kOptionByte, value, mask)) return 1;
    BYTE page[kPageSize];
    if (ops.read256(kOptionPage, page) != 1) return 0;
    matches = (page[kOptionByte - kOptionPage] & mask) == (value & mask);
    return 1;
}

int EraseOptionByteBlock(const FlashWriterOps& ops) {
    for (DWORD address : FlashEraseList())
        if (address >= kOptionByte) return ops.eraseBlock(address);
    return 1;
}

int ReadUserFlashIntoImage(std::span<BYTE> image, const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    for (DWORD i = 0; i < FlashBlockCount(); ++i) {
        for (DWORD address = d.topTable[i]; address < d.endTable[i]; address += kPageSize) {
            BYTE page[kPageSize];
            if (ops.read256(address, page) != 1) return 0;
            PutBytes(image, address, page, kPageSize);
            if (address + kPageSize < address) break;
        }
    }
    return 1;
}

int WriteFirmwareAreas(std::span<const BYTE> image, const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    return ops.begin() == 1 && WriteImageRange(image, d.ase1.start, d.ase1.end, ops) &&
                   WriteImageRange(image, kVectorAreaFirst, kVectorAreaLast, ops) && ops.end() == 1
               ? 1
               : 0;
}

int JumpToFirmware(const FlashWriterOps& ops) {
    const BYTE* a = TheDevice().firmJumpAddr;
    return ops.jump(DWORD(a[0]) | DWORD(a[1]) << 8 | DWORD(a[2]) << 16 | DWORD(a[3]) << 24);
}

int WriteFirmwareBlocks(std::span<const BYTE> image, const FlashWriterOps& ops) {
    if (ops.begin() != 1) return 0;
    const DeviceDescription& d = TheDevice();
    const DWORD blocks = FlashBlockCount();
    const DWORD start = d.ase1.start, end = d.ase1.end;
    DWORD first = start, last = end;
    // FIRMBLOCKNO names no block when no block holds the firmware; its table entries are unset then
    // and would stretch the range over the whole address space.
    if (d.firmBlockNo < blocks) {
        first = std::min(first, d.topTable[d.firmBlockNo]);
        last = std::max(last, d.endTable[d.firmBlockNo]);
    }
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= start && start <= d.endTable[i]) {
            first = std::min(first, d.topTable[i]);
            break;
        }
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= end && end <= d.endTable[i]) {
            last = std::max(last, d.endTable[i]);
            break;
        }
    if (!WriteImageRange(image, first, last, ops)) return 0;
    if (d.firmLinkedBlock[0] == 1) {
        const int k = d.firmLinkedBlock[1];
        if (k >= 0 && k < kFlashTableSize && !WriteImageRange(image, d.topTable[k], d.endTable[k], ops)) return 0;
    }
    DWORD resetBlock = blocks ? blocks - 1 : 0;
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= kResetVectorAddress && kResetVectorAddress <= d.endTable[i]) {
            resetBlock = i;
            break;
        }
    if (!WriteImageRange(image, d.topTable[resetBlock], d.endTable[resetBlock], ops)) return 0;
    return ops.end() == 1 ? 1 : 0;
}
