// The host-side flash image: filling it from the target, and writing its dirty blocks back (E2
// data flash through the monitor protocol, program flash through the firmware's programming
// request and the flash-write program), with the controlled registers and the work RAM kept.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/win/Thread.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/MonitorOperations.h"
#include "target/link/RegisterCache.h"
#include "target/link/RegisterGuard.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

constexpr DWORD kSaveBufferSize = 0x10000;
// Set while a write-back runs: the byte writes it makes itself must not start another.
int g_flushing = 0;

struct FlushScope {
    FlushScope() { ++g_flushing; }
    ~FlushScope() { --g_flushing; }
};

// Each status line is written by a thread of its own, in its turn: the threads may start in any
// order, the lines keep the order in which they were posted. A line writes through the host the
// target has; when the target lets its host go, the lines not yet written are dropped, and it waits
// for one being written, so that no line reaches a host that is gone.
std::mutex g_statusLock;
std::condition_variable g_statusTurn;
unsigned g_statusPosted = 0;    // turns handed out
unsigned g_statusWritten = 0;   // turns done
unsigned g_statusDropBelow = 0; // turns below this are dropped, not written
bool g_statusWriting = false;   // a line is being written now

struct PostedStatusLine {
    unsigned turn;
    bool end;
};

DWORD WINAPI PostStatusLine(LPVOID param) {
    const PostedStatusLine line = *static_cast<PostedStatusLine*>(param);
    delete static_cast<PostedStatusLine*>(param);
    bool write = false;
    {
        std::unique_lock<std::mutex> hold(g_statusLock);
        g_statusTurn.wait(hold, [&] { return g_statusWritten == line.turn; });
        write = line.turn >= g_statusDropBelow;
        g_statusWriting = write;
    }
    if (write) WriteTargetOutput(line.end ? " Flash memory write end " : " Flash memory writing ... ");
    {
        std::lock_guard<std::mutex> hold(g_statusLock);
        g_statusWriting = false;
        ++g_statusWritten;
    }
    g_statusTurn.notify_all();
    return 0;
}

} // namespace

bool IsFlashWriteBackRunning() {
    return g_flushing != 0;
}

void CEmulatorPacket::FlashStatusThread(bool end) {
    std::lock_guard<std::mutex> hold(g_statusLock);
    auto* line = new PostedStatusLine{g_statusPosted, end};
    HANDLE thread = CreateThread(nullptr, 0, PostStatusLine, line, 0, nullptr);
    if (!thread) {
        delete line; // no line, and its turn is not handed out
        return;
    }
    ++g_statusPosted;
    CloseHandle(thread);
}

bool WaitForFlashStatusLines(DWORD waitMs) {
    std::unique_lock<std::mutex> hold(g_statusLock);
    return g_statusTurn.wait_for(hold, std::chrono::milliseconds(waitMs),
                                 [] { return g_statusWritten == g_statusPosted; });
}

bool FlashStatusLinesDropped() {
    std::lock_guard<std::mutex> hold(g_statusLock);
    return g_statusDropBelow > g_statusWritten;
}

void EndFlashStatusLines(DWORD waitMs) {
    std::unique_lock<std::mutex> hold(g_statusLock);
    if (!g_statusTurn.wait_for(hold, std::chrono::milliseconds(waitMs),
                               [] { return g_statusWritten == g_statusPosted; }))
        g_statusDropBelow = g_statusPosted;
    // A line being written finishes its write (the host only keeps the text); the rest are dropped.
    g_statusTurn.wait(hold, [] { return !g_statusWriting; });
}

LinkStatusWord CEmulatorPacket::ReadRange(DWORD first, DWORD length, BYTE* out) {
    for (DWORD done = 0; done < length;) {
        const DWORD n = std::min(length - done, kMaxTransfer);
        CEmulatorPacket packet;
        if (LinkStatusWord word = packet.ReadMemory(kSizeByte, first + done, n, out + done)) return word;
        done += n;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::WriteRange(DWORD first, DWORD length, const BYTE* in) {
    for (DWORD done = 0; done < length;) {
        const DWORD n = std::min(length - done, kMaxTransfer);
        std::memcpy(WriteDataBuffer(), in + done, n);
        CEmulatorPacket packet;
        if (LinkStatusWord word = packet.WriteMemory(kSizeByte, first + done, n, 0)) return word;
        done += n;
    }
    return 0;
}

// ---- Filling the image

LinkStatusWord CEmulatorPacket::RefreshFlashImage(DWORD first, DWORD last) {
    FlashImage& image = TheFlashImage();
    // The first failure stands: a later block or the E2 area read in does not hide it.
    LinkStatusWord failed = 0;
    auto note = [&failed](LinkStatusWord word) {
        if (failed == 0) failed = word;
    };
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        const DWORD top = image.blockFirst[i], end = image.blockLast[i];
        if (image.readIn[i] || end < top || end >= kFlashImageSize || first > end || top > last) continue;
        // Without the bracket the bank is not selected, and the read would fetch another bank's bytes.
        LinkStatusWord word = BeginProtectRegisterAccess();
        if (word == 0) word = ReadRange(top, end - top + 1, image.bytes + top);
        const LinkStatusWord closed = EndProtectRegisterAccess();
        // A block whose read failed is read again next time.
        if (word == 0) image.readIn[i] = 1;
        note(word);
        note(closed);
    }
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    if (e2.count > 0 && first <= e2.end && e2.start <= last) {
        const DWORD from = std::max(first, e2.start), to = std::min(last, e2.end);
        std::vector<BYTE> scratch(to - from + 1);
        LinkStatusWord word = BeginProtectRegisterAccess();
        if (word == 0 && !LoadE2Image(from, to - from + 1, scratch.data())) word = kImageFailure;
        const LinkStatusWord closed = EndProtectRegisterAccess();
        note(word);
        note(closed);
    }
    return failed;
}

LinkStatusWord CEmulatorPacket::ReadFlashIntoImageBoot() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return kLinkTimeout;
    FlashImage& image = TheFlashImage();
    BYTE page[kFlashPage];
    for (DWORD i = 0; i < FlashTableBlocks(); ++i) {
        for (DWORD a = image.blockFirst[i]; a < image.blockLast[i] && a <= kFlashImageSize - kFlashPage; a += kFlashPage) {
            if (LinkStatusWord word = session->BootReadPage(a, page)) return word;
            std::memcpy(image.bytes + a, page, kFlashPage);
        }
    }
    return 0;
}

// ---- Work RAM of the flash-write program and the firmware

LinkStatusWord CEmulatorPacket::SaveWorkRam() {
    const DeviceDescription& d = TheDevice();
    const DWORD top = d.flproTop;
    DWORD first = top, last = top;
    switch (d.protocolType) {
    case 0:
    case 1:
        last = top + std::min<DWORD>(d.fir2.end - d.fir2.start, 0x3FF);
        // The program's kilobyte from its top can pass the RAM's end on a device with little RAM;
        // what is not RAM is neither saved nor written back.
        if (top <= d.fir2.end) last = std::min(last, d.fir2.end);
        break;
    case 2:
    case 3: last = std::min<DWORD>(top + 0x7FF, d.fir2.end); break;
    default:
        first = std::min(d.fir2.start, top);
        last = top + std::min<DWORD>(d.fir2.end - top, 0x3FF);
        break;
    }
    m_writerArea = {first, last};
    m_firmwareArea = d.protocolType == 4 ? m_writerArea : SavedArea{d.firm.start, d.firm.end};
    m_saveMode = 0;
    auto read = [&](SavedArea area, std::vector<BYTE>& buffer) -> LinkStatusWord {
        // A save buffer holds 64 KB: a larger area from the device description is refused.
        if (area.last < area.first || area.last - area.first >= kSaveBufferSize) return kImageFailure;
        buffer.assign(area.last - area.first + 1, 0);
        return ReadRange(area.first, DWORD(buffer.size()), buffer.data());
    };
    const SavedArea& w = m_writerArea;
    const SavedArea& f = m_firmwareArea;
    LinkStatusWord word;
    if (w.first <= f.last && f.first <= w.last) {
        m_unionArea = {std::min(w.first, f.first), std::max(w.last, f.last)};
        word = read(m_unionArea, m_save[0]);
        if (word == 0) m_saveMode = 1;
    } else {
        word = read(f, m_save[2]);
        if (word == 0) word = read(w, m_save[1]);
        if (word == 0) m_saveMode = 2;
    }
    return word;
}

LinkStatusWord CEmulatorPacket::RestoreWorkRam() {
    LinkStatusWord word = 0;
    if (m_saveMode == 1) {
        word = WriteRange(m_unionArea.first, DWORD(m_save[0].size()), m_save[0].data());
    } else if (m_saveMode == 2) {
        word = WriteRange(m_writerArea.first, DWORD(m_save[1].size()), m_save[1].data());
        if (word == 0) word = WriteRange(m_firmwareArea.first, DWORD(m_save[2].size()), m_save[2].data());
    }
    m_saveMode = 0;
    return word;
}

// ---- Write-back

LinkStatusWord CEmulatorPacket::FlushE2Blocks() {
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    FlashImage& image = TheFlashImage();
    const DWORD blocks = std::min<DWORD>(e2.count, kMaxE2Blocks);
    bool any = false;
    for (DWORD i = 0; i < blocks; ++i)
        any = any || image.e2Dirty[i];
    if (!any) return 0;
    FlashStatusThread(false);
    const bool ecc = e2.ecc == 1;
    const char mode = ecc ? '1' : '0';
    const int unit = ecc ? 1 : 2;
    auto fail = [&](UINT message) {
        ShowTargetMessageId(message, MB_OK | MB_ICONWARNING, -1, -1);
        std::memset(image.e2Dirty, 0, sizeof image.e2Dirty);
        return kImageFailure;
    };
    for (DWORD i = 0; i < blocks; ++i)
        if (image.e2Dirty[i] &&
            !SendDataFlashBlockCommand(e2.blockEnd[i] - 1, e2.blockEnd[i] - 1, uint16_t(e2.size), BYTE(mode)))
            return fail(51661);
    for (DWORD i = 0; i < blocks; ++i) {
        if (!image.e2Dirty[i]) continue;
        if (e2.blockStart[i] >= kFlashImageSize || e2.size > kFlashImageSize - e2.blockStart[i] ||
            !MonitorWriteMemory(e2.blockStart[i], int(e2.size), unit, image.bytes + e2.blockStart[i], 0, BYTE(mode)))
            return fail(51662);
        image.e2Dirty[i] = 0;
    }
    FlashStatusThread(true);
    return 0;
}

LinkStatusWord CEmulatorPacket::FlushFlashImage() {
    FlushScope scope;
    CRegisterGuard guard;
    guard.SaveAndSet();
    LinkStatusWord word = 0;
    if (TheDevice().e2Present == 1) word = FlushE2Blocks();
    if (word == 0) word = WriteBackProgramFlash();
    TheFlashImage().writeBack = 0;
    guard.Restore();
    if (word == 0) word = WriteRegisters(TheRegisterCache());
    return word;
}

LinkStatusWord CEmulatorPacket::WriteBackProgramFlash() {
    const DeviceDescription& d = TheDevice();
    FlashImage& image = TheFlashImage();
    const int mode = GetEmulatorMode();
    if (mode != kModeProgramFlash)
        TheProtectedRegisterList().ForceIntoImage([&image](DWORD a) -> BYTE& {
            static BYTE outside;
            outside = 0xFF;
            return a < kFlashImageSize ? image.bytes[a] : outside;
        });
    if (d.firmLinkedBlock[0] == 1) {
        const DWORD own = d.firmBlockNo, linked = DWORD(d.firmLinkedBlock[1]);
        if (own < kFlashTableSize && linked < kFlashTableSize) {
            if (image.dirty[linked])
                image.dirty[own] = 1;
            else if (image.dirty[own])
                image.dirty[linked] = 1;
        }
    }
    const bool block15 = d.protocolType == 1 && image.dirty[15];
    bool needed = block15;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        needed = needed || image.dirty[i];
    if (!needed) return 0;
    image.writeBack = 1;

    // A protect register the device file does not name (address 0) is not there to open.
    const bool prcrBracket = d.protocolType == 2 && !d.swti && d.prcrAddr != 0;
    BYTE prcrLow = 0;
    if (prcrBracket) {
        BYTE value = 0;
        // Its low four bits are put back afterwards: a value never read is not a value to put back.
        if (LinkStatusWord word = ReadByte(d.prcrAddr, value)) return word;
        prcrLow = BYTE(value & 0x0F);
        WriteByte(d.prcrAddr, BYTE(d.prcrSetData));
    }
    // The protect register goes back on every way out, as the user's RAM does below.
    auto putPrcrBack = [&] {
        if (prcrBracket && !IsEventControllerDevice()) WriteByte(d.prcrAddr, prcrLow);
    };
    FlashStatusThread(false);
    if (LinkStatusWord word = SaveWorkRam()) {
        putPrcrBack();
        return word;
    }
    LinkStatusWord word = Exchange(kCmdProgramFlash);
    // A request that starts nothing (status 0) leaves the work RAM untouched.
    if (word == 0) {
        putPrcrBack();
        return 0;
    }
    // "RS" ends the write-back at once (the emulator reset the target), but the flash-write program
    // may already have worked in the user's RAM: it goes back as on every other way out.
    if (word == 1) word = WriteDirtyBlocks(block15);
    // The flash-write program and the firmware worked in the user's RAM: it goes back however the
    // write-back ended.
    const LinkStatusWord restored = RestoreWorkRam();
    if (word == 0) FlashStatusThread(true);
    // Flash written over RAM the user cannot have back is no success.
    if (word == 0) word = restored;
    putPrcrBack();
    return word;
}
