/*
 * Builds two flash images from S-record files and sends raw data packets to the emulator. Both
 * builders run ReadRecords, whose callback shifts each record's address and copies through Place,
 * so one bounds test covers records and patches alike. Patches follow the records they overwrite.
 * The two senders frame m_download with BuildDownloadPacket, so the data and m_downloadLength must
 * be set before either call.
 */
#include "target/link/FirmwareDownload.h"

#include <array>
#include <cstring>
#include <memory>

#include "common/MotFileReader.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorLink.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

// Copies what lands inside the image; the rest is dropped.
void Place(BYTE* image, DWORD address, const BYTE* bytes, DWORD count) {
    // The first test drops bytes whose address wraps past 32 bits: from 0xFFFFFFFE, i = 2 gives 0,
    // which would otherwise land at the image's start. Relocating by subtraction gives such
    // addresses to records below the base.
    for (DWORD i = 0; i < count; ++i)
        if (address + i >= address && address + i < kFirmwareImageSize) image[address + i] = bytes[i];
}

void PlaceByte(BYTE* image, DWORD address, BYTE value) {
    Place(image, address, &value, 1);
}

void PlaceLow16(BYTE* image, DWORD address, DWORD value) {
    const BYTE bytes[2] = {BYTE(value), BYTE(value >> 8)};
    Place(image, address, bytes, 2);
}

// The vector area starts above this address.
DWORD VectorAreaFloor(DWORD type) {
    switch (type) {
    case 2:
        return 0xFFFDB;
    case 3:
        return 0xFFFFDB;
    case 4:
        return 0xFFD3;
    default:
        return 0xFFDB;
    }
}

// Only bytes 1 and 2 of a vect entry are written: for type 0, 0xFFE5 and 0xFFE6 change and 0xFFE4
// stays as placed. Type 0 gets no reset entry, type 4 no patch at all.
void PatchVectors(BYTE* image, DWORD type) {
    const DeviceDescription& d = TheDevice();
    auto vector = [&](DWORD address, const BYTE* entry, int first, int count) {
        Place(image, address, entry + first, DWORD(count));
    };
    if (type <= 1) {
        const DWORD at[5] = {0xFFE5, 0xFFE9, 0xFFED, 0xFFF5, 0xFFF9};
        for (int i = 0; i < 5; ++i)
            vector(at[i], d.vect[i], 1, 2);
        if (type == 1) vector(0xFFFC, d.firmResetAddr, 0, 3);
    } else if (type == 2 || type == 3) {
        const DWORD base = type == 2 ? 0xF0000 : 0xFF0000;
        const DWORD at[4] = {0xFFE5, 0xFFE9, 0xFFED, 0xFFF5};
        for (int i = 0; i < 4; ++i)
            vector(base + at[i], d.vect[i], 1, 2);
        vector(base + 0xFFFD, d.firmResetAddr, 1, 2);
    }
}

// Offsets count from ase1.start, where the records were relocated to, so this must run after them
// or they would overwrite it.
void PatchParameters(BYTE* image) {
    const DeviceDescription& d = TheDevice();
    const DWORD top = d.ase1.start;
    PlaceLow16(image, top + d.firmRamSet, d.firm.start);
    PlaceLow16(image, top + d.writeRamSet, d.flproTop);
    if (d.wdtCheckBoxHide == 0) PlaceByte(image, top + d.wdtInfoSet, BYTE(GetWdtSetting()));
    if (d.protocolType != 2 || d.swti || d.memAreaExt != 1) return;
    for (int i = 0; i < 4; ++i) {
        PlaceByte(image, top + d.fwAddrBankRegL[i], BYTE(d.fwDataBankRegL));
        PlaceByte(image, top + d.fwAddrBankRegH[i], BYTE(d.fwDataBankRegH));
    }
    if (ReadSessionInt("MCU_SETTING", "PROCESSOR_MODE", 0) == 1 &&
        ReadSessionInt("MCU_SETTING", "MEM_SPACE_EXP_MODE", 0) == 1) {
        PlaceByte(image, top + d.fwAddrBankRegBitNeg, BYTE(d.fwDataBankRegBitNeg));
        PlaceByte(image, top + d.fwAddrBankRegBit, BYTE(d.fwDataBankRegBit));
    }
}

// Reads every record of `name`; `place` takes each. 0, or the reader's code after a message.
template <class Place>
LinkStatusWord ReadRecords(LPCSTR name, LPCSTR cannotOpen, LPCSTR cannotRead, Place place) {
    auto reader = std::make_unique<CSRecordFile>();
    if (DWORD code = reader->Open(name)) {
        ShowTargetMessage(cannotOpen, MB_OK | MB_ICONWARNING, -1, -1);
        return LinkStatusWord(code);
    }
    for (;;) {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        if (DWORD code = reader->ReadRecord(&length, &data, &address)) {
            ShowTargetMessage(cannotRead, MB_OK | MB_ICONWARNING, -1, -1);
            return LinkStatusWord(code);
        }
        // A zero length without an error code ends the file. Records placed before a later failure
        // stay in the image.
        if (length == 0) return 0;
        place(address, data, length);
    }
}

} // namespace

FlashWriteProgramSettings& TheFlashWriteProgramSettings() {
    static FlashWriteProgramSettings settings;
    return settings;
}

LinkStatusWord BuildFirmwareImage(BYTE* image) {
    const DeviceDescription& d = TheDevice();
    const DWORD type = d.protocolType;
    // The difference may wrap and still relocates: with a default top of 0xC000 and a start of
    // 0xE000, shift is 0xFFFFE000 and a record at 0xC010 goes to 0xE010.
    const DWORD shift = type == 4 ? 0 : d.firmDefaultTopAddr - d.ase1.start;
    const DWORD floor = VectorAreaFloor(type);
    LinkStatusWord word = ReadRecords(d.firmName, "Can't find firmware file", "Error reading firmware file",
                                      [&](DWORD address, const BYTE* data, WORD length) {
                                          // The record's start alone decides: one that begins at
                                          // or below the floor is relocated whole.
                                          if (address > floor) {
                                              // The patch runs inside the callback because
                                              // PlaceFirmwareVectors then puts back each byte of
                                              // the vector range that has no emulator entry;
                                              // patched later, the user's bytes there would be
                                              // lost.
                                              PlaceFirmwareVectors({image, kFirmwareImageSize}, [&] {
                                                  Place(image, address, data, length);
                                                  PatchVectors(image, type);
                                              });
                                          } else {
                                              Place(image, address - shift, data, length);
                                          }
                                      });
    if (word) return word;
    if (type == 2 || type == 3) PatchParameters(image);
    return 0;
}

LinkStatusWord LoadFlashWriteProgramImage(BYTE* image) {
    const DWORD top = TheFlashWriteProgramSettings().flashTop;
    // With flashTop 0xE000, a record at 0xE100 lands at 0x100.
    return ReadRecords(
        TheDevice().flibName, "Can't find write file", "Error reading write file",
        [&](DWORD address, const BYTE* data, WORD length) { Place(image, address - top, data, length); });
}

namespace {

// The raw download packet of `k` bytes: L, the bytes, a pad where k is even, 0x81. Answers the
// packet's size.
size_t BuildDownloadPacket(BYTE* packet, const BYTE* data, size_t k) {
    // Counts data, pad and end mark but not itself, and is always even: k = 3 gives 4, six bytes
    // in all; k = 4 gives 6, eight in all. A packet needs at most k + 4 bytes, the room both
    // senders reserve.
    const size_t length = k % 2 ? k + 1 : k + 2;
    packet[0] = BYTE(length >> 8);
    packet[1] = BYTE(length);
    std::memcpy(packet + 2, data, k);
    if (k % 2 == 0) packet[2 + k] = 0xA5;
    packet[length + 1] = 0x81;
    return length + 2;
}

} // namespace

LinkStatusWord CEmulatorLink::SendDownloadData() {
    BYTE packet[sizeof m_download + 4];
    const size_t size = BuildDownloadPacket(packet, m_download, m_downloadLength);
    uint16_t sum = 0;
    // Starts after the length, so the pad and 0x81 are summed too: data 01 02 03 gives 0x87.
    for (size_t i = 2; i < size; ++i)
        sum = uint16_t(sum + packet[i]);
    std::array<BYTE, kLargestLinkReply> reply{};
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    if (LinkStatusWord word = ReceiveReply(reply, 10)) return word;
    // Only a reply of length 4 is taken to carry a sum, low byte first; after another length the
    // exchange ends with 0 and no answer.
    if (reply[0] != 0x00 || reply[1] != 0x04) return 0;
    const bool match = uint16_t(reply[2] | reply[3] << 8) == sum;
    const BYTE answer[4] = {0x00, 0x02, BYTE(match ? 0x06 : 0x15), 0x81};
    if (LinkStatusWord sent = SendLinkPacket(answer)) return sent;
    LinkStatusWord word = ReceiveReply(reply, 5);
    return word == 0x15 ? kSumCheckError : word;
}

// Uses the same frame without the sum exchange; link errors and the reply's own byte share the
// return value.
LinkStatusWord CEmulatorLink::SendRawPacket() {
    BYTE packet[sizeof m_download + 4];
    BuildDownloadPacket(packet, m_download, m_downloadLength);
    std::array<BYTE, kLargestLinkReply> reply{};
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    if (LinkStatusWord word = ReceiveReply(reply, 10)) return word;
    // The answer is the first byte of the reply's status field: a reply that ends before it has none.
    if (LinkStatusWord shorter = ExpectReplyBytes(reply, 5)) return shorter;
    return reply[6];
}
