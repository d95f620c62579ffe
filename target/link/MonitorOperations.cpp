/*
 * Turns plain calls into request packets on the emulator session and reduces each outcome to 1 or
 * 0. Memory reads and writes are cut into chunks of up to 128 bytes, and the bytes left over after
 * whole units travel separately. Data read through the monitor arrives in the shared
 * MonitorReadDataBuffer and is copied out chunk by chunk. The flash-write program's calls also
 * leave their status in a process-wide variable that the next such call overwrites. An operation
 * of several packets stops at the first failure, and whatever the earlier packets did stays done.
 */
#include "target/link/MonitorOperations.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Clock.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/FirmwareDownload.h"

namespace {

constexpr int kAcknowledge = 6;
constexpr int kWriterRefused = 255;
// Must not exceed the limit the packet classes apply: they cut a larger count silently, while the
// loops below would still advance by the full chunk and skip bytes.
constexpr int kMaxChunk = 128;

volatile int g_lastWriterStatus = kAcknowledge;

CEmulatorSession* Session() {
    return TheEmulatorSession();
}

// The status is reset first, so a success after a failure reads 6 again. A failed exchange whose
// packet still holds 6, such as one with a wrong end byte, is stored as 255, so a failure never
// reads as acknowledged.
int RunWriter(CWriterPacket& packet) {
    g_lastWriterStatus = kAcknowledge;
    if (packet.ExchangeDirect()) return 1;
    g_lastWriterStatus = packet.StatusByte() == kAcknowledge ? kWriterRefused : packet.StatusByte();
    return 0;
}

int Refuse() {
    g_lastWriterStatus = kWriterRefused;
    return 0;
}

// The unit an access code forces, or the caller's.
int UnitFor(BYTE accessCode, int unit) {
    if (accessCode == kAccessE2Word) return 2;
    if (accessCode == kAccessE2Byte) return 1;
    return unit;
}

// `keep` may be smaller than `count` when a whole unit is read for fewer wanted bytes. The copy
// has to happen before another read packet is built, since that constructor clears the shared
// buffer.
int ReadChunk(uint32_t address, int count, int unit, BYTE accessCode, BYTE* out, int keep) {
    CMonitorReadPacket packet(Session(), address, count, unit, accessCode);
    if (!packet.RunTransaction()) return 0;
    std::memcpy(out, MonitorReadDataBuffer().Data(), size_t(keep));
    return 1;
}

int WriteChunk(uint32_t address, int count, int unit, const BYTE* data, BYTE option, BYTE accessCode) {
    CMonitorWritePacket packet(Session(), address, count, unit, data, option, accessCode);
    return packet.RunTransaction();
}

// Polls the E2 status until ready; `errorBit` of the first byte fails at once when `stopOnError`.
int PollDataFlash(BYTE errorBit, bool stopOnError) {
    const DWORD start = GetTickCount();
    for (;;) {
        CDataFlashStatusPacket status(Session());
        if (!status.RunTransaction()) return 0;
        const bool error = status.First() & errorBit;
        if (error && stopOnError) return 0;
        // Bit 7 means ready and counts only while the error bit is clear. Without `stopOnError` a
        // set error bit just keeps the loop polling until the time limit.
        if (!error && (status.First() & 0x80)) return 1;
        // The unsigned difference stays correct when the tick count wraps past zero.
        if (GetTickCount() - start > kDataFlashPollMs) return 0;
    }
}

template <class Packet, class... Args> int Run(Args... args) {
    Packet packet(Session(), args...);
    return packet.RunTransaction();
}

} // namespace

int WriterBegin() {
    CWriterBeginPacket packet(Session());
    return RunWriter(packet);
}

int WriterWrite128(uint32_t address, const BYTE* data) {
    if ((address & 1) || !data) return Refuse();
    CWriterWritePacket packet(Session(), address, data);
    return RunWriter(packet);
}

int WriterEnd() {
    CWriterEndPacket packet(Session());
    return RunWriter(packet);
}

int WriterEraseBlock(uint32_t address) {
    if (address & 1) return Refuse();
    CWriterErasePacket packet(Session(), address);
    return RunWriter(packet);
}

int WriterRead256(uint32_t address, BYTE* buffer) {
    // The read request carries only address bits 8 to 31, so an address inside a page could not be
    // expressed and is refused before anything is sent.
    if ((address & 0xFF) || !buffer) return Refuse();
    CWriterReadPacket packet(Session(), address);
    if (!RunWriter(packet)) return 0;
    std::memcpy(buffer, packet.Page(), 256);
    return 1;
}

int WriterJump(uint32_t address) {
    CWriterJumpPacket packet(Session(), address);
    return RunWriter(packet);
}

int GetLastWriterStatus() {
    return g_lastWriterStatus;
}

void ResetLastWriterStatus() {
    g_lastWriterStatus = kAcknowledge;
}

int WriteMaskedRegisters(BYTE mode, int count, const MaskedRegisterItem* items) {
    CMaskedRegisterWritePacket packet(Session(), mode, count, items);
    return packet.ExchangeDirect();
}

int SendDataFlashBlockCommand(uint32_t first, uint32_t second, uint16_t size, BYTE accessCode) {
    if (accessCode != kAccessE2Word && accessCode != kAccessE2Byte) return 0;
    return Run<CDataFlashBlockPacket>(first, second, size, accessCode);
}

int MonitorReadMemory(uint32_t address, int length, int unit, BYTE* buffer, BYTE accessCode) {
    // Access code 0x00 is accepted for reading only; MonitorWriteMemory refuses it.
    if (accessCode != 0x00 && accessCode != 0x01 && accessCode != 0x20 && accessCode != kAccessE2Word &&
        accessCode != kAccessE2Byte)
        return 0;
    unit = UnitFor(accessCode, unit);
    if (length <= 0) return 1;
    // After a failure partway, the bytes not yet read hold 0xFF instead of the caller's old
    // content.
    std::memset(buffer, 0xFF, size_t(length));
    // With length 300 and unit 4 there is no rest and the chunks are 128, 128 and 44. With length
    // 7 and unit 4 one packet reads 4 bytes and the rest is 3. A unit of 0 or less skips the
    // division and leaves no rest.
    const int rest = unit > 0 ? length % unit : 0;
    int whole = length - rest;
    int done = 0;
    while (whole > 0) {
        const int chunk = std::min(whole, kMaxChunk);
        if (!ReadChunk(address + uint32_t(done), chunk, unit, accessCode, buffer + done, chunk)) return 0;
        whole -= chunk;
        done += chunk;
    }
    if (rest > 0) {
        // E2 word access cannot read a single byte, so the whole word is fetched and only its
        // first byte kept. Other codes read the rest with unit 1.
        const bool wordAccess = accessCode == kAccessE2Word;
        if (!ReadChunk(address + uint32_t(done), wordAccess ? unit : rest, wordAccess ? unit : 1, accessCode,
                       buffer + done, rest))
            return 0;
    }
    return 1;
}

int MonitorWriteMemory(uint32_t address, int length, int unit, const BYTE* data, BYTE option,
                       BYTE accessCode) {
    if (accessCode != 0x01 && accessCode != 0x20 && accessCode != kAccessE2Word &&
        accessCode != kAccessE2Byte)
        return 0;
    unit = UnitFor(accessCode, unit);
    if (length <= 0) return 1;
    const int rest = unit > 0 ? length % unit : 0;
    int whole = length - rest;
    int done = 0;
    while (whole > 0) {
        const int chunk = std::min(whole, kMaxChunk);
        if (!WriteChunk(address + uint32_t(done), chunk, unit, data + done, option, accessCode)) return 0;
        whole -= chunk;
        done += chunk;
    }
    if (rest > 0) {
        // A last odd byte in E2 word access is merged into the word already there: the word is
        // read, its first byte replaced and both bytes written back, so the neighbouring byte
        // keeps its value.
        if (accessCode == kAccessE2Word) {
            BYTE word[4] = {};
            if (!ReadChunk(address + uint32_t(done), unit, unit, accessCode, word, unit)) return 0;
            word[0] = data[done];
            if (!WriteChunk(address + uint32_t(done), unit, unit, word, option, accessCode)) return 0;
        } else if (!WriteChunk(address + uint32_t(done), rest, 1, data + done, option, accessCode)) {
            return 0;
        }
    }
    return 1;
}

int SetDataFlashMode(int flag, int ecc) {
    // The mode is sent and then confirmed from the second status byte: bit 0 must be set, bit 2
    // must match `flag` and bit 7 must match `ecc`. For flag 1 and ecc 1 the mode is 0x85, and the
    // status must show all three bits.
    BYTE mode = flag == 1 ? 5 : 1;
    if (ecc == 1) mode |= 0x80;
    if (!Run<CDataFlashModePacket>(mode)) return 0;
    CDataFlashStatusPacket status(Session());
    if (!status.RunTransaction()) return 0;
    const BYTE second = status.Second();
    return (second & 0x01) && ((second >> 2) & 1) == (flag == 1 ? 1 : 0) &&
           ((second >> 7) & 1) == (ecc == 1 ? 1 : 0);
}

int EraseDataFlashBlock(uint32_t address) {
    // Status is cleared first because an error bit left by an earlier operation would end the poll
    // at once.
    if (!Run<CDataFlashClearStatusPacket>()) return 0;
    if (!Run<CDataFlashEraseBlockPacket>(uint16_t(address))) return 0;
    return PollDataFlash(0x20, true);
}

int ProgramDataFlash(uint32_t address, const BYTE* data, int length, int ecc) {
    const int unit = ecc ? 1 : 2;
    for (int offset = 0; offset < length; offset += unit) {
        uint16_t value = data[offset];
        // The low byte comes first, and a missing last byte is filled with 0xFF: data 12 34 56
        // gives 0x3412 and then 0xFF56.
        if (unit == 2) value = uint16_t(value | (offset + 1 < length ? data[offset + 1] : 0xFF) << 8);
        // Units that are entirely 0xFF are not sent, so whatever the flash holds there stays; the
        // caller has to erase beforehand if it expects 0xFF.
        if (value == (unit == 2 ? 0xFFFF : 0xFF)) continue;
        if (!Run<CDataFlashClearStatusPacket>()) return 0;
        if (!Run<CDataFlashProgramPacket>(uint16_t(address + uint32_t(offset)), value)) return 0;
        // A program error is not answered at once: the unit fails by the time limit.
        if (!PollDataFlash(0x10, false)) return 0;
    }
    return 1;
}

int ReadDataFlash(uint32_t address, BYTE* buffer, int length, int ecc) {
    const int unit = ecc ? 1 : 2;
    for (int i = 0; i < length / unit; ++i) {
        CDataFlashReadPacket packet(Session(), uint16_t(address + uint32_t(i * unit)));
        if (!packet.RunTransaction()) return 0;
        buffer[i * unit] = BYTE(packet.Value());
        if (unit == 2) buffer[i * unit + 1] = BYTE(packet.Value() >> 8);
    }
    return 1;
}
