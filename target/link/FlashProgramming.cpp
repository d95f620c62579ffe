// The flash-write program's commands and the erasing of flash blocks, through the flash-write
// program in the microcontroller (protocol types 0 and 1) or the boot loader (types 2 to 4).
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/Clock.h"
#include "target/link/FlashProgramming.h"

#include "target/base/TargetMessage.h"
#include "target/link/FirmwareDownload.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"

namespace {

// Time limits in seconds passed to WriterExchange: records and page reads get ten, as erases do,
// and the short commands get five.
constexpr int kRecordSeconds = 10;
constexpr int kCommandSeconds = 5;
constexpr int kEraseSeconds = 10;
constexpr DWORD kBootPollMs = 2000;
// Counts sends in total, so a record goes out at most three times, not once plus three retries.
constexpr int kSumTries = 3;

bool WriterProtocol() {
    return TheDevice().protocolType <= 1;
}

bool BootProtocol() {
    return TheDevice().protocolType >= 2 && TheDevice().protocolType <= 4;
}

// The END TABLE address with its low byte one lower, as the six-byte erase takes it.
DWORD EndEraseAddress(DWORD end) {
    // The low byte is lowered on its own, without a borrow from the bytes above. 0xFFFF becomes
    // 0xFFFE, while 0x10000 becomes 0x100FF and not 0xFFFF.
    return (end & ~0xFFu) | ((end - 1) & 0xFFu);
}

// Reports a nonzero word and hands it back unchanged, so a call can be wrapped in place inside a
// test or a return. Zero shows nothing.
LinkStatusWord Shown(LinkStatusWord word) {
    if (word) ShowBootError(word);
    return word;
}

// The erase addresses of the device's ERASEBLOCK list.
std::vector<DWORD> EraseList() {
    const DeviceDescription& d = TheDevice();
    // The count comes from the device description, so it is capped at the table size before the
    // copy. An empty list is a valid result: the full erases then fall back to addresses of their
    // own.
    const DWORD count = d.eraseBlock <= DWORD(kFlashTableSize) ? d.eraseBlock : DWORD(kFlashTableSize);
    return std::vector<DWORD>(d.eraseTable, d.eraseTable + count);
}

} // namespace

// One command and its answer. A failed send returns at once, without waiting for a reply. A caller
// that does not need the reply bytes passes no span, and they land in a local buffer that is
// dropped on return.
LinkStatusWord CEmulatorLink::WriterExchange(const BYTE* packet, int seconds, std::span<BYTE> reply) {
    std::array<BYTE, kLargestLinkReply> own{};
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    return ReceiveReply(reply.empty() ? std::span<BYTE>(own) : reply, seconds);
}

// Sends 128 bytes as one packet. The second byte counts what follows it: 0x86 is 134, made of four
// address bytes (lowest first), 128 data bytes, the sum and the closing 0x81. The caller must
// supply a full 128 bytes, since the copy takes that many regardless.
LinkStatusWord CEmulatorLink::SendRecord(DWORD address, const BYTE* bytes) {
    BYTE packet[136] = {
        0x00, 0x86, BYTE(address), BYTE(address >> 8), BYTE(address >> 16), BYTE(address >> 24)};
    std::memcpy(packet + 6, bytes, 128);
    BYTE sum = 0;
    // The sum covers the address and the data, not the two leading bytes, and keeps its low eight
    // bits. For address 0xC000 with 128 bytes of 0xFF, the address gives 0xC0 and the data 0x7F80,
    // so the sum byte is 0x40.
    for (int i = 2; i < 134; ++i)
        sum = BYTE(sum + packet[i]);
    packet[134] = sum;
    packet[135] = 0x81;
    LinkStatusWord word = 0;
    for (int attempt = 0; attempt < kSumTries; ++attempt) {
        word = WriterExchange(packet, kRecordSeconds);
        // A sum error alone is worth sending the same packet again. Success or any other error
        // leaves the loop, and a third sum error is returned to the caller.
        if (word != kSumCheckError) break;
    }
    return word;
}

// ---- Flash-write program commands

LinkStatusWord CEmulatorLink::WriterStartProgram() {
    const BYTE packet[4] = {0x00, 0x02, 'W', 0x81};
    return Shown(WriterExchange(packet, kCommandSeconds));
}

// Unlike the start and finish commands beside it, this one does not show an error, so reporting is
// left to the caller.
LinkStatusWord CEmulatorLink::WriterCommandB() {
    const BYTE packet[4] = {0x00, 0x02, 'B', 0x81};
    return WriterExchange(packet, kCommandSeconds);
}

// Two exchanges in a fixed order: the end command first, then 'F' with a four-byte address. If the
// first fails, 'F' is not sent.
LinkStatusWord CEmulatorLink::WriterFinish() {
    const BYTE end[4] = {0x00, 0x02, 0x11, 0x81};
    if (LinkStatusWord word = Shown(WriterExchange(end, kCommandSeconds))) return word;
    BYTE finish[8] = {0x00, 0x06, 'F', 0, 0, 0, 0, 0x81};
    // The address stays zero for types 0 and 1 unless swti is set. The copy fills bytes 3 to 6 and
    // leaves the closing 0x81 in place.
    if (!WriterProtocol() || TheDevice().swti) std::memcpy(finish + 3, TheDevice().firmJumpAddr, 4);
    return Shown(WriterExchange(finish, kCommandSeconds));
}

LinkStatusWord CEmulatorLink::WriterReadPage(DWORD address, std::span<BYTE> reply, size_t pageBytes) {
    const DeviceDescription& d = TheDevice();
    BYTE packet[6] = {0x00, 0x04, 'R'};
    // This form keeps bit 7 and bits 8 to 15 of the address, so it selects a 128-byte half page
    // within 64 KB. Address 0xC0A4 is sent as 0x80, 0xC0, 0x00.
    if (d.protocolType == 0 && !d.swti) {
        packet[3] = BYTE(address & 0x80);
        packet[4] = BYTE(address >> 8);
        packet[5] = 0;
    } else if (d.protocolType == 1 || d.swti) {
        // Here the low address byte is dropped and bits 8 to 31 are sent, so pages are 256 bytes
        // apart. Address 0x1C0A4 is sent as 0xC0, 0x01, 0x00. Type 0 comes this way too when swti
        // is set.
        packet[3] = BYTE(address >> 8);
        packet[4] = BYTE(address >> 16);
        packet[5] = BYTE(address >> 24);
    } else {
        return kNotForProtocol;
    }
    if (LinkStatusWord word = Shown(WriterExchange(packet, kRecordSeconds, reply))) return word;
    return ExpectReplyBytes(reply, pageBytes);
}

// ---- Erasing

namespace {

// 'E' for the block that holds `address`: the four-byte form for protocol type 0, else six bytes.
LinkStatusWord WriterErase(CEmulatorLink& link, DWORD address, bool shortForm) {
    // The short form carries the low 16 address bits and nothing above them, so it suits addresses
    // up to 0xFFFF.
    if (shortForm) {
        const BYTE packet[6] = {0x00, 0x04, 'E', BYTE(address), BYTE(address >> 8), 0x81};
        return link.WriterExchange(packet, kEraseSeconds);
    }
    const BYTE packet[8] = {
        0x00, 0x06, 'E', BYTE(address), BYTE(address >> 8), BYTE(address >> 16), BYTE(address >> 24), 0x81};
    return link.WriterExchange(packet, kEraseSeconds);
}

bool ShortErase() {
    return TheDevice().protocolType == 0;
}

// Polls the boot loader's status until ready: `errorBit` answers `errorCode`, 2000 ms a time-out.
LinkStatusWord PollBootStatus(CEmulatorLink& link, BYTE errorBit, LinkStatusWord errorCode) {
    // The unsigned difference against this start value stays right when the tick counter wraps:
    // from 0xFFFFFF00 to 0x100 it gives 0x200, or 512 ms.
    const DWORD start = GetTickCount();
    for (;;) {
        uint16_t status = 0;
        if (LinkStatusWord word = link.BootReadStatus(&status)) return Shown(word);
        // The error bit is tested before the ready bit, because both can be set together: with
        // errorBit 0x20, a status of 0xA0 is a failure and not a success.
        if (status & errorBit) return errorCode;
        if (status & 0x80) return 0;
        // The time is checked after the status has been read, so at least one read is made and a
        // late but ready answer still counts. The time-out and the error code are returned without
        // a message, unlike a failed read.
        if (GetTickCount() - start > kBootPollMs) return kLinkTimeout;
    }
}

// Waits for one erase to end before the caller can start another. Status bit 0x20 is what marks a
// failed erase here; page programming uses 0x10.
LinkStatusWord BootEraseAndPoll(CEmulatorLink& link, DWORD address) {
    if (LinkStatusWord word = link.BootEraseBlock(address)) return Shown(word);
    return PollBootStatus(link, 0x20, kEraseError);
}

// The lock-bit and clear-status steps before the boot loader erases.
LinkStatusWord PrepareBootErase(CEmulatorLink& link) {
    if (TheDevice().lockBit == 1)
        if (LinkStatusWord word = link.BootDisableLockBit()) return Shown(word);
    // The status is cleared last, so that an error bit left by an earlier operation is not taken
    // for a failure of the erase that follows.
    return Shown(link.BootClearStatus());
}

} // namespace

LinkStatusWord CEmulatorLink::EraseBlockByIndex(int block) {
    if (!WriterProtocol()) return kNotForProtocol;
    // The index is checked before it reaches the device table. This variant addresses a block by
    // its top, the next one by its adjusted end.
    if (block < 0 || block >= kFlashTableSize) return kNotForProtocol;
    return Shown(WriterErase(*this, TheDevice().topTable[block], ShortErase()));
}

LinkStatusWord CEmulatorLink::EraseBlockByIndexType2(int block) {
    if (!BootProtocol()) return kNotForProtocol;
    if (block < 0 || block >= kFlashTableSize) return kNotForProtocol;
    return Shown(WriterErase(*this, EndEraseAddress(TheDevice().endTable[block]), false));
}

LinkStatusWord CEmulatorLink::EraseFlash() {
    if (!WriterProtocol()) return kNotForProtocol;
    std::vector<DWORD> addresses = EraseList();
    // An empty list does not mean there is nothing to erase. Two fixed addresses, 0xC000 and
    // 0xE000, are used instead, preceded by 0x2400 and 0x2800 when the device has the datf flag.
    if (addresses.empty()) {
        if (TheDevice().datf.flag) addresses = {0x2400, 0x2800};
        addresses.insert(addresses.end(), {0xC000, 0xE000});
    }
    // The first failure stops the run. Blocks erased before it stay erased, so the caller cannot
    // treat the flash as unchanged.
    for (DWORD address : addresses)
        if (LinkStatusWord word = Shown(WriterErase(*this, address, ShortErase()))) return word;
    return 0;
}

LinkStatusWord CEmulatorLink::EraseBlocksType2() {
    if (!BootProtocol()) return kNotForProtocol;
    std::vector<DWORD> addresses = EraseList();
    if (addresses.empty())
        for (DWORD i = 0; i < FlashTableBlocks(); ++i)
            addresses.push_back(EndEraseAddress(TheDevice().endTable[i]));
    for (DWORD address : addresses)
        if (LinkStatusWord word = Shown(WriterErase(*this, address, false))) return word;
    return 0;
}

LinkStatusWord CEmulatorLink::BootEraseFlash() {
    if (!BootProtocol()) return kNotForProtocol;
    // The preparation is done once for the whole run, not per block; each block is then erased and
    // polled in turn.
    if (LinkStatusWord word = PrepareBootErase(*this)) return word;
    std::vector<DWORD> addresses = EraseList();
    // The boot loader takes the table's end addresses unadjusted, unlike the six-byte 'E' command.
    if (addresses.empty())
        for (DWORD i = 0; i < FlashTableBlocks(); ++i)
            addresses.push_back(TheDevice().endTable[i]);
    for (DWORD address : addresses)
        if (LinkStatusWord word = BootEraseAndPoll(*this, address)) return word;
    return 0;
}

// Erases just the listed blocks that the firmware and the address in setAddr[6] fall in, leaving
// the others alone. An empty list gives no candidates, so nothing is erased and zero is returned;
// there is no fallback as in EraseFlash.
LinkStatusWord CEmulatorLink::KeepFlashErase() {
    if (!WriterProtocol()) return kNotForProtocol;
    const DeviceDescription& d = TheDevice();
    const std::vector<DWORD> list = EraseList();
    // Takes the first entry in list order, which is the nearest one above only if the list
    // ascends. The result points into the local list, so that list must not change while the
    // pointers are in use.
    auto firstNotBelow = [&](DWORD address) -> const DWORD* {
        for (const DWORD& entry : list)
            if (entry >= address) return &entry;
        return nullptr;
    };
    std::vector<const DWORD*> chosen = {firstNotBelow(d.setAddr[6])};
    const DWORD* firmware = firstNotBelow(d.ase1.start);
    chosen.push_back(firmware);
    // A firmware area that runs past its first entry needs the entry for its end as well. With
    // entries 0xBFFF, 0xDFFF, 0xFFFF and an area of 0xC000 to 0xE7FF, the start picks 0xDFFF and
    // the end picks 0xFFFF.
    if (firmware && *firmware < d.ase1.end) chosen.push_back(firstNotBelow(d.ase1.end));
    std::vector<const DWORD*> erased;
    for (const DWORD* entry : chosen) {
        // Several choices can name the same list entry, and a choice can be null when no entry is
        // high enough. Comparing pointers is enough to erase each entry once, since they all point
        // into one list.
        if (!entry || std::find(erased.begin(), erased.end(), entry) != erased.end()) continue;
        erased.push_back(entry);
        if (LinkStatusWord word = Shown(WriterErase(*this, *entry, ShortErase()))) return word;
    }
    return 0;
}

LinkStatusWord CEmulatorLink::KeepFlashBootErase() {
    if (!BootProtocol()) return kNotForProtocol;
    const DeviceDescription& d = TheDevice();
    if (LinkStatusWord word = PrepareBootErase(*this)) return word;
    std::vector<DWORD> blocks;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (d.endTable[i] > d.setAddr[6]) {
            // The first block in table order that ends above the address is taken, and the search
            // stops there. The block's start is not looked at, so the result depends on the order
            // of the table.
            blocks.push_back(i);
            break;
        }
    // Adds the blocks that overlap the firmware area, both ends included, and passes over the one
    // already chosen so that it is not erased twice.
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (d.topTable[i] <= d.ase1.end && d.endTable[i] >= d.ase1.start &&
            std::find(blocks.begin(), blocks.end(), i) == blocks.end())
            blocks.push_back(i);
    for (DWORD i : blocks)
        if (LinkStatusWord word = BootEraseAndPoll(*this, d.endTable[i])) return word;
    return 0;
}

// ---- Programming from the image

namespace {

constexpr DWORD kRecordBytes = 128;
constexpr DWORD kPageBytes = 256;
// With 128 bytes to a record, this one covers 0xFF80 to 0xFFFF, the end of the first 64 KB.
constexpr DWORD kVectorRecord = 0xFF80;

// The `count` image bytes at `address`, or erased bytes where the image does not reach.
struct ImageSlice {
    // Fills the first `count` bytes, at most 256, and leaves the rest of the array unset. Readers
    // must not go beyond the count they asked for.
    ImageSlice(const BYTE* image, DWORD address, DWORD count) {
        for (DWORD i = 0; i < count && i < sizeof bytes; ++i) {
            const DWORD at = address + i;
            // The comparison with `address` catches a sum that wrapped past the 32-bit top, which
            // would otherwise fetch bytes from the start of the image.
            bytes[i] = at >= address && at < kFirmwareImageSize ? image[at] : 0xFF;
        }
    }
    bool Blank(DWORD count) const {
        for (DWORD i = 0; i < count; ++i)
            if (bytes[i] != 0xFF) return false;
        return true;
    }
    BYTE bytes[kPageBytes];
};

bool UsesWriterErase() {
    return TheDevice().protocolType <= 1 || TheDevice().swti;
}

// Records from `from` while the address is not above `to`. `reerase` is called on the first write
// error (163) and programming starts again at `from`; a second write error ends it.
template <class Reerase>
LinkStatusWord SendRecords(CEmulatorLink& link, const BYTE* image, DWORD from, DWORD to, bool skipBlank,
                           Reerase reerase) {
    // Local to one call: a caller that runs SendRecords twice gets a fresh attempt each time,
    // unless its `reerase` keeps a count of its own.
    bool reerased = false;
    // `to` is inclusive and limits where a record starts, not where it ends, so the last record
    // can reach up to 127 bytes past it. The second test ends the loop if the address wraps.
    for (DWORD address = from; address <= to && address >= from;) {
        const ImageSlice record(image, address, kRecordBytes);
        // A blank record can be left out because erased flash already reads as 0xFF. That holds
        // only where the range was erased beforehand.
        if (skipBlank && record.Blank(kRecordBytes)) {
            address += kRecordBytes;
            continue;
        }
        const LinkStatusWord word = link.SendRecord(address, record.bytes);
        if (word == 0) {
            address += kRecordBytes;
            continue;
        }
        if (word == kWriteError && !reerased) {
            // The answer has three cases: no value means erasing is not allowed here and the write
            // error is returned, a nonzero word is the failure of the erase itself, and zero means
            // the flash is ready again.
            std::optional<LinkStatusWord> again = reerase();
            if (again) {
                if (*again) return *again;
                reerased = true;
                // The erase also took the records already written, so going on from the failed
                // address would leave a hole.
                address = from;
                continue;
            }
        }
        return word;
    }
    return 0;
}

LinkStatusWord EndProgramming(CEmulatorLink& link) {
    const BYTE end[4] = {0x00, 0x02, 0x11, 0x81};
    return link.WriterExchange(end, 5);
}

// The same bytes as WriterStartProgram, but without a message, so that a failure during a re-erase
// is left to the caller to report.
LinkStatusWord StartWriting(CEmulatorLink& link) {
    const BYTE start[4] = {0x00, 0x02, 'W', 0x81};
    return link.WriterExchange(start, 5);
}

// Polls the boot loader after a page: bit 4 answers `errorCode`, 2000 ms a time-out.
LinkStatusWord BootPage(CEmulatorLink& link, const BYTE* image, DWORD address, LinkStatusWord errorCode) {
    // The caller picks the word that a programming failure comes back as: BootProgramAllPagesFrom
    // asks for kEraseError, the firmware downloads for kWriteError.
    const ImageSlice page(image, address, kPageBytes);
    if (LinkStatusWord word = link.BootProgramPage(address, page.bytes)) return Shown(word);
    return PollBootStatus(link, 0x10, errorCode);
}

LinkStatusWord BootPages(CEmulatorLink& link, const BYTE* image, DWORD from, DWORD to,
                         LinkStatusWord errorCode) {
    for (DWORD address = from; address <= to && address >= from; address += kPageBytes)
        if (LinkStatusWord word = BootPage(link, image, address, errorCode)) return word;
    return 0;
}

// The blocks that hold the firmware area, as one range from the first's top to the last's end.
bool FirmwareBlocks(DWORD& top, DWORD& end) {
    const DeviceDescription& d = TheDevice();
    bool found = false;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        if (d.topTable[i] > d.ase1.end || d.endTable[i] < d.ase1.start) continue;
        // The range grows to enclose each overlapping block. Blocks 0xC000 to 0xDFFF and 0xE000 to
        // 0xFFFF with an area of 0xD000 to 0xE7FF give 0xC000 to 0xFFFF. When no block overlaps,
        // the outputs keep their old values, so the result must be tested first.
        top = found ? std::min(top, d.topTable[i]) : d.topTable[i];
        end = found ? std::max(end, d.endTable[i]) : d.endTable[i];
        found = true;
    }
    return found;
}

bool BlockHolding(DWORD address, DWORD& top, DWORD& end) {
    const DeviceDescription& d = TheDevice();
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (address >= d.topTable[i] && address <= d.endTable[i]) {
            top = d.topTable[i];
            end = d.endTable[i];
            return true;
        }
    return false;
}

// Passes the word through and stays silent on zero, so it can wrap the last exchange of a download
// as well as an error return.
LinkStatusWord ErrorSendingFirmware(LinkStatusWord word) {
    if (word) ShowTargetMessage("Error sending firmware", MB_OK | MB_ICONWARNING, -1, -1);
    return word;
}

// The firmware area and the vector record through the flash-write program; a write error erases
// the flash again once and starts over at the firmware top.
LinkStatusWord ProgramFirmwareArea(CEmulatorLink& link, const BYTE* image) {
    const DeviceDescription& d = TheDevice();
    // Shared by the area's records and the vector record, so the flash is erased again at most
    // once for both. After that the callback gives no value, and a further write error ends the
    // programming.
    bool reerased = false;
    auto reerase = [&]() -> std::optional<LinkStatusWord> {
        if (reerased) return std::nullopt;
        reerased = true;
        LinkStatusWord word = d.protocolType <= 1 ? link.EraseFlash() : link.EraseBlocksType2();
        // Writing has to be started again after the erase, before any record is sent.
        if (!word) word = StartWriting(link);
        return word;
    };
    for (;;) {
        // Blank records are sent as well here, unlike in the block-wise programming.
        LinkStatusWord word = SendRecords(link, image, d.ase1.start, d.ase1.end, false, reerase);
        if (word) return word;
        const ImageSlice vectors(image, kVectorRecord, kRecordBytes);
        word = link.SendRecord(kVectorRecord, vectors.bytes);
        // This record is sent outside SendRecords, so its write error is handled here. The erase
        // has taken the firmware area too, hence the jump back to the start of the loop and not
        // just a second try of this record.
        if (word == kWriteError && !reerased) {
            if (LinkStatusWord again = *reerase()) return again;
            continue;
        }
        if (word) return word;
        return EndProgramming(link);
    }
}

// Keep-flash programming: the blocks of the firmware area, then the reset vector's block.
LinkStatusWord ProgramKeepFlash(CEmulatorLink& link, const BYTE* image) {
    // Recovering from a write error by erasing would destroy the contents this mode is meant to
    // keep, so the error is returned at once.
    auto noReerase = []() -> std::optional<LinkStatusWord> { return std::nullopt; };
    DWORD top = 0, end = 0;
    if (FirmwareBlocks(top, end))
        if (LinkStatusWord word = SendRecords(link, image, top, end, true, noReerase)) return word;
    if (BlockHolding(TheDevice().setAddr[6], top, end))
        if (LinkStatusWord word = SendRecords(link, image, top, end, true, noReerase)) return word;
    return EndProgramming(link);
}

} // namespace

LinkStatusWord ProgramFlashBlockFrom(CEmulatorLink& link, const BYTE* image, int block, DWORD start) {
    const DeviceDescription& d = TheDevice();
    if (block < 0 || block >= kFlashTableSize) return kNotForProtocol;
    auto reerase = [&]() -> std::optional<LinkStatusWord> {
        // Outside this mode a write error is final: the block is not erased behind the caller's
        // back.
        if (GetEmulatorMode() != kModeProgramFlash) return std::nullopt;
        LinkStatusWord word = UsesWriterErase() ? Shown(WriterErase(link, d.topTable[block], ShortErase()))
                                                : link.EraseBlockByIndexType2(block);
        if (!word) word = StartWriting(link);
        return word;
    };
    LinkStatusWord word = SendRecords(link, image, start, d.endTable[block], true, reerase);
    // True when the firmware area lies wholly between `start` and the block's end, so the records
    // above have passed over it. With a block ending at 0xFFFF, a start of 0xE000 and an area from
    // 0xC000, it is false, and the firmware's own block gets the area sent separately, blank
    // records included.
    const bool coversFirmware = d.ase1.start >= start && d.ase1.end <= d.endTable[block];
    if (!word && DWORD(block) == d.firmBlockNo && !coversFirmware)
        word = SendRecords(link, image, d.ase1.start, d.ase1.end, false, reerase);
    return Shown(word);
}

// Sends no start command of its own, so writing must have been started before the call. The end
// command goes out once, after the last block, and is skipped if a block fails.
LinkStatusWord ProgramAllBlocksFrom(CEmulatorLink& link, const BYTE* image) {
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (LinkStatusWord word = ProgramFlashBlockFrom(link, image, int(i), TheDevice().topTable[i]))
            return word;
    return EndProgramming(link);
}

LinkStatusWord BootProgramAllPagesFrom(CEmulatorLink& link, const BYTE* image) {
    if (!BootProtocol()) return kNotForProtocol;
    if (LinkStatusWord word = Shown(link.BootClearStatus())) return word;
    const DeviceDescription& d = TheDevice();
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        // In "Program Flash" mode a page the chip already holds other bytes in cannot be programmed
        // over: the block is erased once and programmed again from its top, as the flash-write
        // program's blocks are; the image holds every byte programmed into it since the connect.
        bool reerased = false;
        for (DWORD address = d.topTable[i]; address < d.endTable[i] && address >= d.topTable[i];
             address += kPageBytes) {
            const LinkStatusWord word = BootPage(link, image, address, kEraseError);
            if (word == 0) continue;
            // A second failure in the same block, another kind of error or another mode ends the
            // run. The flag is declared inside the block loop, so each block has its own single
            // retry.
            if (word != kEraseError || reerased || GetEmulatorMode() != kModeProgramFlash) return word;
            reerased = true;
            if (LinkStatusWord erased = PrepareBootErase(link)) return erased;
            if (LinkStatusWord erased = BootEraseAndPoll(link, d.endTable[i])) return erased;
            if (LinkStatusWord cleared = Shown(link.BootClearStatus())) return cleared;
            // For a block at address 0 this wraps to 0xFFFFFF00, and the step of 0x100 brings it
            // back to 0 before the loop condition is tested.
            address = d.topTable[i] - kPageBytes; // the loop's step brings it to the top
        }
    }
    return 0;
}

LinkStatusWord DownloadFirmwareFrom(CEmulatorLink& link, BYTE* image, int modeFlag) {
    const DeviceDescription& d = TheDevice();
    if (d.protocolType > 1) return kNotForProtocol;
    if (d.protocolType == 1) {
        BYTE page[kLargestLinkReply];
        // The bytes read are not used. What matters is that a failing read ends the download
        // before the image is rebuilt or any flash is erased.
        if (LinkStatusWord word = link.WriterReadPage(d.firm.start, page, 0)) return word;
    }
    if (LinkStatusWord word = BuildFirmwareImage(image)) return word;
    const bool programSent = TheFlashWriteProgramSettings().prgSend == 0;
    if (programSent) {
        // Loaded after the firmware image is built, since both work on the same buffer.
        if (LinkStatusWord word = LoadFlashWriteProgramImage(image)) return word;
        modeFlag = 0; // a program sent from its file is followed by the normal erase and programming
    }
    if (d.protocolType == 1) {
        // Only type 1 is erased from here; type 0 goes straight on to its 'B' command below.
        if (LinkStatusWord word = modeFlag == 1 ? link.KeepFlashErase() : link.EraseFlash()) return word;
    }
    const BYTE start[4] = {0x00, 0x02, BYTE(d.protocolType == 0 ? 'B' : 'W'), 0x81};
    if (LinkStatusWord word = link.WriterExchange(start, 5)) {
        ShowBootError(word);
        return ErrorSendingFirmware(word);
    }
    LinkStatusWord word = modeFlag == 1 ? ProgramKeepFlash(link, image) : ProgramFirmwareArea(link, image);
    if (word) {
        ShowBootError(word);
        return ErrorSendingFirmware(word);
    }
    // The closing 'F' is sent for type 1 when the firmware itself was downloaded, not when the
    // flash-write program was. Its address stays zero unless swti is set.
    if (!programSent && d.protocolType == 1) {
        BYTE finish[8] = {0x00, 0x06, 'F', 0, 0, 0, 0, 0x81};
        if (d.swti) std::memcpy(finish + 3, d.firmJumpAddr, 4);
        return ErrorSendingFirmware(link.WriterExchange(finish, 5));
    }
    return 0;
}

LinkStatusWord DownloadFirmwareByPagesFrom(CEmulatorLink& link, BYTE* image, int modeFlag, DWORD type) {
    DeviceDescription& d = TheDevice();
    // Each public slot passes its own type number, and a slot that does not match the connected
    // device is refused before the image is touched.
    if (d.protocolType != type || type < 2 || type > 4) return kNotForProtocol;
    if (LinkStatusWord word = BuildFirmwareImage(image)) return word;
    if (modeFlag == 1) {
        if (LinkStatusWord word = link.KeepFlashBootErase()) {
            ShowBootError(word);
            return ErrorSendingFirmware(word);
        }
    } else if (LinkStatusWord word = link.BootEraseFlash()) {
        ShowBootError(word);
        return word;
    }
    if (LinkStatusWord word = Shown(link.BootClearStatus())) return ErrorSendingFirmware(word);
    LinkStatusWord word = 0;
    if (modeFlag == 1) {
        DWORD top = 0, end = 0;
        if (FirmwareBlocks(top, end)) word = BootPages(link, image, top, end, kWriteError);
        if (!word && BlockHolding(d.setAddr[6], top, end))
            word = BootPages(link, image, top, end, kWriteError);
    } else {
        word = BootPages(link, image, d.ase1.start, d.ase1.end, kWriteError);
        // Programs one more page, the last 256 bytes of the flas area: an end of 0xFFFF gives
        // 0xFF00 to 0xFFFF. The size test keeps the subtraction from going below zero.
        if (!word && d.flas.end >= kPageBytes - 1)
            word = BootPages(link, image, d.flas.end - (kPageBytes - 1), d.flas.end, kWriteError);
    }
    if (word) return ErrorSendingFirmware(word);
    if (type == 4) {
        // The user's vectors as the image now holds them, for the later vector writes.
        const ImageSlice v1(image, d.setAddr[0], 2), v4(image, d.setAddr[3], 2),
            reset(image, d.setAddr[6], 2);
        // Two bytes are replaced from offset 1 on; byte 0 of each entry keeps its value.
        std::memcpy(d.vect[0] + 1, v1.bytes, 2);
        std::memcpy(d.vect[3] + 1, v4.bytes, 2);
        std::memcpy(d.firmResetAddr + 1, reset.bytes, 2);
    }
    return 0;
}

LinkStatusWord DownloadFlashWriteProgramFrom(CEmulatorLink& link, BYTE* image) {
    const DeviceDescription& d = TheDevice();
    // Without a program to load, the image is sent as it stands: unlike DownloadFirmwareFrom,
    // nothing here builds the firmware image first.
    const bool programSent = TheFlashWriteProgramSettings().prgSend == 0;
    if (programSent)
        if (LinkStatusWord word = LoadFlashWriteProgramImage(image)) return word;
    if (d.protocolType > 1) return ErrorSendingFirmware(kNotForProtocol);
    if (d.protocolType == 1)
        if (LinkStatusWord word = link.EraseFlash()) return word;
    // Type 0 starts with 'B' and has no erase before it; type 1 is erased first and starts with
    // 'W'.
    const BYTE start[4] = {0x00, 0x02, BYTE(d.protocolType == 0 ? 'B' : 'W'), 0x81};
    if (LinkStatusWord word = link.WriterExchange(start, 5)) {
        ShowBootError(word);
        return ErrorSendingFirmware(word);
    }
    if (LinkStatusWord word = ProgramFirmwareArea(link, image)) {
        ShowBootError(word);
        return ErrorSendingFirmware(word);
    }
    if (!programSent && d.protocolType != 0) {
        BYTE finish[8] = {0x00, 0x06, 'F', 0, 0, 0, 0, 0x81};
        if (d.swti) std::memcpy(finish + 3, d.firmJumpAddr, 4);
        return ErrorSendingFirmware(link.WriterExchange(finish, 5));
    }
    return 0;
}

// ---- The link's slots, on the module-wide flash image

LinkStatusWord CEmulatorLink::ProgramFlashBlock(int block, DWORD start) {
    // The slots differ from the functions above in the buffer alone: they work on the shared flash
    // image, so a download also changes what later block programming reads.
    return ProgramFlashBlockFrom(*this, TheFlashImage().bytes, block, start);
}

LinkStatusWord CEmulatorLink::ProgramAllBlocks() {
    return ProgramAllBlocksFrom(*this, TheFlashImage().bytes);
}

LinkStatusWord CEmulatorLink::BootProgramAllPages() {
    return BootProgramAllPagesFrom(*this, TheFlashImage().bytes);
}

LinkStatusWord CEmulatorLink::DownloadFirmware(int modeFlag) {
    return DownloadFirmwareFrom(*this, TheFlashImage().bytes, modeFlag);
}

LinkStatusWord CEmulatorLink::DownloadFirmwareType2(int modeFlag) {
    return DownloadFirmwareByPagesFrom(*this, TheFlashImage().bytes, modeFlag, 2);
}

LinkStatusWord CEmulatorLink::DownloadFirmwareType3(int modeFlag) {
    return DownloadFirmwareByPagesFrom(*this, TheFlashImage().bytes, modeFlag, 3);
}

LinkStatusWord CEmulatorLink::DownloadFirmwareType4(int modeFlag) {
    return DownloadFirmwareByPagesFrom(*this, TheFlashImage().bytes, modeFlag, 4);
}

LinkStatusWord CEmulatorLink::DownloadFlashWriteProgram() {
    return DownloadFlashWriteProgramFrom(*this, TheFlashImage().bytes);
}
