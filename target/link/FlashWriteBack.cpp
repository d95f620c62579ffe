// The steps of the flash write-back and of Program Flash mode that run the flash-write program or
// the boot loader through the emulator session.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/FirmwareDownload.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/MonitorOperations.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

// The blocks of the write-back in index order, block 15 last where protocol type 1 adds it.
std::vector<DWORD> DirtyBlocks(bool block15) {
    // The result keeps table order, and both loops of WriteDirtyBlocks walk this one list, so the
    // blocks erased are exactly the blocks programmed.
    std::vector<DWORD> blocks;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (TheFlashImage().dirty[i]) blocks.push_back(i);
    // With 15 blocks or fewer the loop ends at index 14 at the latest, so block 15 is added
    // whatever its flag. In a longer table the loop has already judged it, and adding it here
    // could list it twice.
    if (block15 && FlashTableBlocks() <= 15) blocks.push_back(15);
    return blocks;
}

bool AnyDirty(const BYTE* flags, DWORD count) {
    return std::any_of(flags, flags + count, [](BYTE f) { return f != 0; });
}

// Some program block or E2 block differs from the target.
bool ImageDirty() {
    // The E2 count is capped at kMaxE2Blocks here and in ProgramAndSumE2, so both look at the same
    // flags.
    return AnyDirty(TheFlashImage().dirty, FlashTableBlocks()) ||
           AnyDirty(TheFlashImage().e2Dirty, std::min<DWORD>(TheDataFlashBlockTable().count, kMaxE2Blocks));
}

} // namespace

LinkStatusWord CEmulatorPacket::ProgramBlock(DWORD index) {
    CEmulatorSession* session = TheEmulatorSession();
    // The index is checked before it reaches blockFirst; one out of range gives the same answer as
    // a missing session.
    if (!session || index >= kFlashTableSize) return kLinkTimeout;
    return session->ProgramFlashBlock(index, TheFlashImage().blockFirst[index]);
}

LinkStatusWord CEmulatorPacket::WriteDirtyBlocks(bool block15) {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return kLinkTimeout;
    const LinkStatusWord ready =
        TheFlashWriteProgramSettings().prgSend != 0 ? session->SendRawPacket() : session->GetWriteMethod();
    // Only 2 lets the write-back go on. Any other answer goes straight to the caller, 0 included,
    // with no block erased here and the dirty flags unchanged.
    if (ready != 2) return ready;
    const std::vector<DWORD> blocks = DirtyBlocks(block15);
    // All erasing comes before WriterStartProgram. A refused erase returns with the flags
    // untouched, so the next call starts again with the same blocks.
    for (DWORD i : blocks)
        if (LinkStatusWord word = session->EraseBlock(int(i))) return word;
    if (LinkStatusWord word = session->WriterStartProgram()) return word;
    for (DWORD i : blocks) {
        blockIndex = i;
        verifyFlag = 0;
        if (LinkStatusWord word = ProgramBlock(i)) return word;
        // Cleared block by block: if the third of five dirty blocks fails, the first two are done
        // and the other three stay marked, to be erased and programmed again by the next call.
        TheFlashImage().dirty[i] = 0;
    }
    return session->WriterFinish();
}

LinkStatusWord CEmulatorPacket::ReadFlashIntoImage() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return kLinkTimeout;
    const DWORD type = TheDevice().protocolType;
    if (type > 1) return kImageFailure;
    FlashImage& image = TheFlashImage();
    BYTE reply[2 + kFlashPage + 16];
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        // The second test admits a page only if it fits whole into image.bytes, whatever the block
        // table says. The image is overwritten as the pages arrive, so a read that fails midway
        // leaves it partly renewed.
        for (DWORD a = image.blockFirst[i]; a < image.blockLast[i] && a <= kFlashImageSize - kFlashPage; a += kFlashPage) {
            if (type == 1) {
                if (LinkStatusWord word = session->WriterReadPage(a, reply, kFlashPage)) return word;
                std::memcpy(image.bytes + a, reply + 2, kFlashPage);
                continue;
            }
            // Type 0 takes a page as two reads of half a page, and each reply has its own two
            // header bytes to skip.
            for (DWORD half = 0; half < kFlashPage; half += kFlashPage / 2) {
                if (LinkStatusWord word = session->WriterReadPage(a + half, reply, kFlashPage / 2)) return word;
                std::memcpy(image.bytes + a + half, reply + 2, kFlashPage / 2);
            }
        }
    }
    return 0;
}

// Dirty blocks are erased and programmed first; the sums then cover all the blocks, clean ones
// too. Both sums are added to what the caller passes in, so they must start out equal.
LinkStatusWord CEmulatorPacket::ProgramAndSumE2(DWORD& readSum, DWORD& imageSum) {
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    FlashImage& image = TheFlashImage();
    const DWORD blocks = std::min<DWORD>(e2.count, kMaxE2Blocks);
    const int ecc = e2.ecc == 1 ? 1 : 0;
    // The whole table is checked before the first erase, so a bad entry leaves the chip unchanged.
    // Testing the start first keeps the subtraction from wrapping; adding start and size instead
    // could overflow.
    for (DWORD i = 0; i < blocks; ++i)
        if (e2.blockStart[i] >= kFlashImageSize || e2.size > kFlashImageSize - e2.blockStart[i]) return kImageFailure;
    if (AnyDirty(image.e2Dirty, blocks)) {
        FlashStatusThread(false);
        SetDataFlashMode(1, ecc);
        // A refused erase or write leaves the data flash in read mode, as everything after expects.
        for (DWORD i = 0; i < blocks; ++i) {
            if (image.e2Dirty[i] && !EraseDataFlashBlock(e2.blockEnd[i] - 1)) {
                SetDataFlashMode(0, ecc);
                return kImageFailure;
            }
        }
        for (DWORD i = 0; i < blocks; ++i) {
            if (!image.e2Dirty[i]) continue;
            if (!ProgramDataFlash(e2.blockStart[i], image.bytes + e2.blockStart[i], int(e2.size), ecc)) {
                SetDataFlashMode(0, ecc);
                return kImageFailure;
            }
            // A block refused above keeps its flag, as do the dirty ones after it, although all of
            // them are erased by now.
            image.e2Dirty[i] = 0;
        }
        if (!SetDataFlashMode(0, ecc)) return kImageFailure;
        FlashStatusThread(true);
    }
    std::vector<BYTE> block(e2.size);
    for (DWORD i = 0; i < blocks; ++i) {
        if (!ReadDataFlash(e2.blockStart[i], block.data(), int(e2.size), ecc)) return kImageFailure;
        for (DWORD k = 0; k < e2.size; ++k) {
            readSum += block[k];
            imageSum += image.bytes[e2.blockStart[i] + k];
        }
    }
    return 0;
}

// Programs the E2 blocks, then the flash, and compares byte sums of chip and image before it reads
// the ID code. bootRead decides only how pages are read back; the programming calls are the same
// either way.
LinkStatusWord CEmulatorPacket::VerifyBySums(bool bootRead) {
    CEmulatorSession* session = TheEmulatorSession();
    const DeviceDescription& d = TheDevice();
    FlashImage& image = TheFlashImage();
    // Every step the emulator refuses or never answers fails the programming, and says so.
    auto failed = [](LinkStatusWord word) {
        ShowTargetMessage("Flash memory writing NG.", MB_OK | MB_ICONINFORMATION, -1, -1);
        return word;
    };
    DWORD e2Read = 0, e2Image = 0;
    if (TheDataFlashBlockTable().count > 0) {
        if (LinkStatusWord word = ProgramAndSumE2(e2Read, e2Image)) return failed(word);
    }
    if (LinkStatusWord word = session->WriterStartProgram()) return failed(word);
    WriteTargetOutput(" Flash memory writing ... ");
    LinkStatusWord word = session->ProgramAllBlocks();
    // The flags fall together and only when the whole run succeeded; otherwise they stay set for
    // ImageFromChipAfter to settle.
    if (word == 0) std::memset(image.dirty, 0, sizeof image.dirty);
    WriteTargetOutput(" Flash memory write end ");
    // This runs after a failed programming too, and before the sums, so a change made through the
    // reference counts in imageSum. An address beyond the image gets a scratch byte, reset to 0xFF
    // at each call: it reads as erased, and a write to it is lost.
    TheProtectedRegisterList().CheckImage([&image](DWORD a) -> BYTE& {
        static BYTE outside;
        outside = 0xFF;
        return a < kFlashImageSize ? image.bytes[a] : outside;
    });
    if (word) return failed(word);

    // Page data: after the two header bytes of a writer reply, from the first byte of a boot read.
    BYTE reply[2 + kFlashPage + 16];
    const size_t at = bootRead ? 0 : 2;
    auto readPage = [&](DWORD a, DWORD length) -> LinkStatusWord {
        // A boot read ignores the length and takes kBootPageBytes, which is why piece is not
        // halved on this path.
        if (bootRead) return session->BootReadPage(a, std::span(reply).first<kBootPageBytes>());
        return session->WriterReadPage(a, reply, length);
    };
    const DWORD piece = !bootRead && d.protocolType == 0 ? kFlashPage / 2 : kFlashPage;
    DWORD readSum = 0, imageSum = 0;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        for (DWORD a = image.blockFirst[i]; a < image.blockLast[i] && a <= kFlashImageSize - kFlashPage; a += kFlashPage) {
            for (DWORD half = 0; half < kFlashPage; half += piece) {
                if (LinkStatusWord refused = readPage(a + half, piece)) return failed(refused);
                for (DWORD k = 0; k < piece; ++k) {
                    readSum += reply[at + k];
                    imageSum += image.bytes[a + half + k];
                }
            }
        }
    }
    // The pairs are compared separately: with the flash sum 5 too high and the E2 sum 5 too low, a
    // joint total would still match.
    if (readSum != imageSum || e2Read != e2Image) {
        ShowTargetMessage("Flash memory writing NG.\nChecksum is wrong.", MB_OK | MB_ICONINFORMATION, -1, -1);
        return kImageFailure;
    }
    // The ID code from one page read.
    DWORD page;
    if (bootRead)
        page = d.protocolType == 2 ? 0xFFF00 : d.protocolType == 3 ? 0xFFFF00 : 0xFF00;
    else if (IsEventControllerDevice())
        page = d.protocolType == 2 ? 0xFFF00 : 0xFF00;
    else
        page = d.protocolType == 0 ? 0xFF80 : 0xFF00;
    // A flash whose ID code cannot be read back is not reported as written.
    std::memset(reply, 0xFF, sizeof reply);
    if (LinkStatusWord refused = readPage(page, kFlashPage)) return failed(refused);
    BYTE id[7];
    const bool consecutive = bootRead && d.protocolType == 4;
    const DWORD offsets[7] = {0, 4, 12, 16, 20, 24, 28};
    for (int k = 0; k < 7; ++k) {
        // The first test keeps a - page from wrapping, and a byte outside the page shows as 0xFF.
        // With setAddr[5] at 0xFFFDC and page 0xFFF00, the third spaced byte is at 0xFFFE8, index
        // 0xE8 of the page data.
        const DWORD a = d.setAddr[5] + (consecutive ? DWORD(k) : offsets[k]);
        id[k] = a >= page && a - page < kFlashPage ? reply[at + (a - page)] : 0xFF;
    }
    char text[128];
    // The checksum shown is flash plus E2. ID bytes 01 to 07 print as 010203 and 04050607, which
    // join into fourteen digits.
    std::snprintf(text, sizeof text, "Flash memory writing OK.\nChecksum = H'%08X\nID code=H'%06X%08X",
                  unsigned(readSum + e2Read), unsigned(id[0] << 16 | id[1] << 8 | id[2]),
                  unsigned(DWORD(id[3]) << 24 | id[4] << 16 | id[5] << 8 | id[6]));
    ShowTargetMessage(text, MB_OK | MB_ICONINFORMATION, -1, -1);
    return 0;
}

// A programming that failed leaves the image holding bytes the chip refused: the image is read back
// from the chip, so that what a read shows is what the chip holds (and what a Keep Flash connect will
// find there).
static LinkStatusWord ImageFromChipAfter(LinkStatusWord failure, bool bootRead) {
    if (failure == 0) return 0;
    CEmulatorPacket packet;
    const LinkStatusWord read = bootRead ? packet.ReadFlashIntoImageBoot() : packet.ReadFlashIntoImage();
    // Only a complete read back makes image and chip agree, so only then are the flags cleared.
    // The caller gets the programming failure, whatever the read answered.
    if (read == 0) std::memset(TheFlashImage().dirty, 0, sizeof TheFlashImage().dirty);
    return failure;
}

LinkStatusWord CEmulatorPacket::ProgramFlashAndVerify() {
    // With nothing dirty the chip is not touched and the answer is 0; a single dirty block is
    // enough to start the full run of ProgramAllBlocks.
    return ImageDirty() ? ImageFromChipAfter(VerifyBySums(false), false) : LinkStatusWord(0);
}

LinkStatusWord CEmulatorPacket::ProgramFlashBootMode() {
    // Types 0 and 1 are refused even when nothing is dirty.
    if (TheDevice().protocolType <= 1) {
        ShowTargetMessage("Flash memory writing NG.", MB_OK | MB_ICONINFORMATION, -1, -1);
        return kImageFailure;
    }
    return ImageDirty() ? ImageFromChipAfter(VerifyBySums(true), true) : LinkStatusWord(0);
}
