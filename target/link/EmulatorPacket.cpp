#include "target/link/EmulatorPacket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/Clock.h"
#include "platform/win/System.h"
#include "target/base/TargetAccess.h"
#include "target/link/MonitorControl.h"
#include "target/link/EmulatorSession.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/MonitorOperations.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/DeviceMemory.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace {

constexpr size_t kReplyBufferSize = CEmulatorPacket::kReplyBytes;
constexpr size_t kRequestBufferSize = 256;

BYTE g_request[kRequestBufferSize];
BYTE g_reply[kReplyBufferSize];
BYTE g_writeData[kMaxTransfer];
BYTE* NewImageBytes() {
    if (void* pages = VirtualAlloc(nullptr, kFlashImageSize, MEM_COMMIT, PAGE_READWRITE)) return static_cast<BYTE*>(pages);
    return new BYTE[kFlashImageSize]();
}
FlashImage g_image{NewImageBytes(), {}, {}, {}, {}, {}, {}, 0};
DWORD g_userReset = 0;
// Set while a target reset reported by a reply is being handled, so that it is handled once.
volatile int g_recovering = 0;

constexpr char kAreaError[] = " Memory area error. It is outside the effective address range. ";

const DeviceDescription& Dev() {
    return TheDevice();
}
DWORD ProcessorMode() {
    return TheMcuModeRecord().processorMode;
}
bool MemExtActive() {
    return ExpansionOpen();
}
bool Inside(DWORD a, const AddressTriple& t) {
    return a >= t.start && a <= t.end;
}
bool Overlap(DWORD a, DWORD b, DWORD c, DWORD d) {
    return a <= d && c <= b;
}

// Where the link serves a stretch of memory, as the layout's regions say: on the target (the chip's
// I/O registers, its RAM span, the board's memory the open expansion reaches, the data flash as a
// read sees it), in the flash image, in the E2 data flash's image, or nowhere (no memory: a read
// takes the image's erased bytes, a write is refused).
enum class Route { Registers, RamSpan, Board, DataFlashOnTarget, Image, E2Image, Nowhere };

bool OnTarget(Route route) {
    return route == Route::Registers || route == Route::RamSpan || route == Route::Board ||
           route == Route::DataFlashOnTarget;
}

// A write or fill that starts in the chip's I/O registers or its RAM span keeps to them: one that
// runs out is refused. Elsewhere a request runs on from one stretch into the next.
bool Closed(Route route) {
    return route == Route::Registers || route == Route::RamSpan;
}

Route RouteOf(const LayoutRegion& region, MemoryUse use) {
    if (region.boardMemory) return Route::Board;
    switch (region.kind) {
    case RegionKind::Nothing: return use == MemoryUse::Read ? Route::Image : Route::Nowhere;
    case RegionKind::IoRegisters: return Route::Registers;
    case RegionKind::Ram:
    case RegionKind::EmulatorWorkRam: return Route::RamSpan;
    case RegionKind::ExpansionMemory:
    case RegionKind::BoardRom: return Route::Board;
    // The image holds the E2 data flash by the blocks of its table.
    case RegionKind::E2DataFlash: return CEmulatorPacket::IsInE2Area(region.first) ? Route::E2Image : Route::RamSpan;
    case RegionKind::DataFlash: return use == MemoryUse::Read ? Route::DataFlashOnTarget : Route::Image;
    case RegionKind::ProgramFlash:
    case RegionKind::FlashPastProgramFlash:
    case RegionKind::EmulatorFirmware: return Route::Image;
    }
    return Route::Nowhere;
}

struct Stretch {
    Route route;
    DWORD last; // the last byte of the layout's regions from the address on that the route serves alike
};

// The one classifier of the packet layer: how the use is served from `a` on, and how far.
Stretch Classify(MemoryUse use, DWORD a) {
    const DeviceLayout& layout = TheDeviceLayout();
    const std::vector<LayoutRegion>& regions = layout.Regions();
    size_t i = size_t(&layout.At(a) - regions.data());
    const Route route = RouteOf(regions[i], use);
    while (i + 1 < regions.size() && RouteOf(regions[i + 1], use) == route)
        ++i;
    return {route, regions[i].last};
}

// The RAM span's end as the MCU setting leaves it, for reads, writes and fills alike.
DWORD RamEnd() {
    return TheDeviceLayout().RamLast();
}
bool ImageHolds(DWORD first, DWORD length) {
    return first < kFlashImageSize && length <= kFlashImageSize - first;
}

// Why a write, download or fill is refused: by the first stretch of its range that refuses it,
// with the warning text too where that stretch is I/O registers a download may not set, no memory
// past the program flash, or flash past the image (a fill warns of nothing).
struct Verdict {
    bool refused = false;
    bool warn = false;
};

// The verdict on the stretch the classifier gave from `a` on, in a request that ends at `last`.
Verdict RefusedStretch(MemoryUse use, const Stretch& stretch, DWORD a, DWORD last) {
    const bool fill = use == MemoryUse::Fill;
    if (stretch.route == Route::Nowhere) return {true, !fill && a > Dev().flas.end};
    // A download sets no I/O register but the mode registers the layout lists.
    if (use == MemoryUse::Download && stretch.route == Route::Registers &&
        !TheDeviceLayout().DownloadSetsIoRegisters(a, last))
        return {true, true};
    // Flash beyond the image's last address cannot be kept: refused, not dropped.
    if (!OnTarget(stretch.route) && !ImageHolds(a, std::min(last, stretch.last) - a + 1)) return {true, !fill};
    return {};
}

// The whole range judged by the one classifier before a byte of it is written: a range any part of
// which is refused is refused whole. One that starts in the chip's I/O registers or its RAM span
// keeps to them, and the stretch it runs into is the refused one.
Verdict JudgeWhole(MemoryUse use, DWORD first, DWORD last) {
    if (last < first) return {true, false}; // a range past the top of the address space
    for (DWORD a = first;;) {
        const Stretch stretch = Classify(use, a);
        if (const Verdict verdict = RefusedStretch(use, stretch, a, last); verdict.refused) return verdict;
        if (stretch.last >= last) return {};
        a = stretch.last + 1;
        if (Closed(stretch.route)) return {true, RefusedStretch(use, Classify(use, a), a, last).warn};
    }
}

void CopyFromImage(DWORD first, BYTE* out, DWORD length) {
    for (DWORD i = 0; i < length; ++i)
        out[i] = CEmulatorPacket::ImageByte(first + i);
}
void CopyIntoImage(DWORD first, const BYTE* in, DWORD length) {
    for (DWORD i = 0; i < length; ++i)
        if (first + i < kFlashImageSize) g_image.bytes[first + i] = in[i];
}
BYTE& ImageSlot(DWORD address) {
    static BYTE outside = 0xFF;
    if (address < kFlashImageSize) return g_image.bytes[address];
    outside = 0xFF;
    return outside;
}
DWORD PatternLength(WORD code) {
    switch (code) {
    case kSizeWord: return 2;
    case kSizeThreeRaw: return 3;
    case kSizeLong: return 4;
    case kSizeDouble: return 8;
    default: return 1;
    }
}

} // namespace

PacketNeighbours& ThePacketNeighbours() {
    static PacketNeighbours neighbours;
    return neighbours;
}

FlashImage& TheFlashImage() {
    return g_image;
}

BYTE& FlashImageSlot(DWORD address) {
    return ImageSlot(address);
}

DWORD& TheUserResetAddress() {
    return g_userReset;
}

bool IsInMemExtArea(DWORD start, DWORD end) {
    return TheDeviceLayout().InExpansionRange(start, end);
}

void ReverseUnits(WORD sizeCode, BYTE* bytes, DWORD length) {
    DWORD unit = 0;
    switch (sizeCode & 0xFF00) {
    case kSizeWord & 0xFF00: unit = 2; break;
    case kSizeThree & 0xFF00: unit = 3; break;
    case kSizeLong & 0xFF00: unit = 4; break;
    case kSizeDouble & 0xFF00: unit = 8; break;
    default: return;
    }
    // A partial last unit (an area limit inside a unit) is left as it is.
    for (DWORD i = 0; i + unit <= length; i += unit)
        std::reverse(bytes + i, bytes + i + unit);
}

void ResetPacketLayer() {
    ThePacketNeighbours() = PacketNeighbours{};
    CEmulatorPacket::ResetFlashImage();
    g_userReset = 0;
    g_recovering = 0;
    g_image.writeBack = 0;
}

// ---- The packet object

CEmulatorPacket::CEmulatorPacket() : request(g_request), reply(g_reply) {}

BYTE* CEmulatorPacket::RequestBuffer() {
    return g_request;
}
BYTE* CEmulatorPacket::ReplyBuffer() {
    return g_reply;
}
BYTE* CEmulatorPacket::WriteDataBuffer() {
    return g_writeData;
}

DWORD CEmulatorPacket::SizeCodeToUnit(WORD code) {
    switch (code & 0xFF00) {
    case kSizeWord & 0xFF00: return 2;
    case kSizeThreeRaw & 0xFF00: return 3;
    case kSizeLong & 0xFF00: return 4;
    case kSizeDouble & 0xFF00: return 8;
    default: return 1;
    }
}

void CEmulatorPacket::PutU32Le(BYTE* p, DWORD value) {
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
    p[3] = BYTE(value >> 24);
}

void CEmulatorPacket::PutU16(BYTE* p, WORD value, bool bigEndian) {
    p[bigEndian ? 0 : 1] = BYTE(value >> 8);
    p[bigEndian ? 1 : 0] = BYTE(value);
}

WORD CEmulatorPacket::GetU16(const BYTE* p, bool bigEndian) {
    return bigEndian ? WORD(p[0] << 8 | p[1]) : WORD(p[1] << 8 | p[0]);
}

void CEmulatorPacket::ZeroWords(void* buffer, size_t bytes) {
    auto* p = static_cast<BYTE*>(buffer);
    for (size_t i = 0; i + 4 <= bytes; i += 4)
        std::memset(p + i, 0, 4);
}

DWORD CEmulatorPacket::GetErrorDetail() const {
    DWORD detail = DWORD(reply[8]) | DWORD(reply[9]) << 8 | DWORD(reply[10]) << 16 | DWORD(reply[11]) << 24;
    if (std::strcmp(Dev().cpuType, "Vorta/300L") == 0) detail &= 0xFFFF;
    return detail;
}

LinkStatusWord CEmulatorPacket::BuildPacket(DWORD command) {
    const WORD code = WORD(command >> 16);
    WORD length = WORD(command);
    if (code == 0x5A12) length = WORD(16 + count + (count & 1));
    BYTE* p = request;
    PutU16(p, length, true);
    PutU16(p + 2, code, true);
    PutU16(p + 4, length, true);
    switch (code) {
    case 0x5A11:
        PutU32Le(p + 6, address);
        PutU16(p + 10, WORD(count), false);
        PutU16(p + 12, sizeCode, false);
        break;
    case 0x5A12:
        PutU32Le(p + 6, address);
        PutU16(p + 10, sizeCode, false);
        PutU16(p + 12, WORD(count), false);
        PutU16(p + 14, WORD(verifyFlag), false);
        std::memcpy(p + 16, data, count);
        if (count & 1) p[16 + count] = 0x00;
        break;
    case 0x5A21:
        p[6] = BYTE(parameter);
        std::memset(p + 7, 0xFF, 8);
        p[15] = 0x81;
        return 0;
    case 0x5A32:
        std::memcpy(p + 6, registerData, kRegisterBlockSize);
        break;
    default:
        break;
    }
    p[length] = 0xA5;
    p[length + 1] = 0x81;
    return 0;
}

LinkStatusWord CEmulatorPacket::SendCommand(DWORD command) {
    CEmulatorSession* session = TheEmulatorSession();
    switch (command >> 16) {
    case 0x5A01:
    case 0x5A11:
    case 0x5A12:
    case 0x5A13:
    case 0x5A31:
    case 0x5A32:
    case 0x5A41:
        if (!session) return kLinkTimeout;
        return session->TransactPacket(request, std::span<BYTE>(reply, kReplyBufferSize));
    case 0x5A21: {
        if (!session) return kLinkTimeout;
        const LinkStatusWord word = session->SendPacket(request);
        Sleep(10);
        return word;
    }
    default:
        return kPacketNotSent;
    }
}

LinkStatusWord CEmulatorPacket::ReadReply(DWORD command) {
    const LinkStatusWord status = GetU16(reply + 6, false);
    if (status == kLinkBreak) {
        if (CEmulatorSession* session = TheEmulatorSession()) session->Status().RecordResult(kLinkTimeout);
        return status;
    }
    if (status == kLinkReset) {
        PacketNeighbours& n = ThePacketNeighbours();
        if (!TheRunState().ProgramRunning() && !g_recovering) {
            g_recovering = 1;
            if (n.resetCpuRegisters) n.resetCpuRegisters();
            if (n.reportRunStatus) n.reportRunStatus(0x22);
            g_recovering = 0;
        }
        return status;
    }
    switch (command >> 16) {
    case 0x5A01:
        parameter = GetU16(reply + 20, false);
        break;
    case 0x5A11:
        if (status == 0) {
            // Never more than the chunk asked for, nor past the reply buffer.
            DWORD length = GetU16(reply + 4, true);
            DWORD n = length > 12 ? std::min<DWORD>(length - 12, DWORD(kReplyBufferSize) - 12) : 0;
            std::memcpy(data, reply + 12, std::min(n, count));
        } else {
            errorDetail = GetErrorDetail();
        }
        break;
    case 0x5A12:
        if (status != 0) errorDetail = GetErrorDetail();
        break;
    case 0x5A31:
        if (status == 0 && registerData) std::memcpy(registerData, reply + 8, kRegisterBlockSize);
        break;
    default:
        break;
    }
    errorDetail &= Dev().maxAddr;
    return status;
}

LinkStatusWord CEmulatorPacket::Exchange(DWORD command) {
    m_replied = false;
    BuildPacket(command);
    if (LinkStatusWord sent = SendCommand(command)) return sent;
    m_replied = true;
    return ReadReply(command);
}

LinkStatusWord CEmulatorPacket::ReadFirmwareId(char* buffer) {
    LinkStatusWord word = Exchange(kCmdIdentity);
    if (word == 0) {
        std::memcpy(buffer, reply + 8, 12);
        buffer[12] = 0;
    }
    return word;
}

void CEmulatorPacket::GetReplyField(DWORD command, DWORD* out1, DWORD* out2) const {
    switch (command >> 16) {
    case 0x5A01:
        if (out2) *out2 = parameter;
        break;
    case 0x5A11:
    case 0x5A12:
        if (out1) *out1 = errorDetail;
        break;
    default:
        break;
    }
}

LinkStatusWord CEmulatorPacket::ReadRegisterBlock(BYTE* block) {
    registerData = block;
    return Exchange(kCmdReadRegisters);
}

LinkStatusWord CEmulatorPacket::WriteRegisterBlock(const BYTE* block) {
    registerData = const_cast<BYTE*>(block);
    return Exchange(kCmdWriteRegisters);
}

LinkStatusWord CEmulatorPacket::ResetCpuCommand() {
    return Exchange(kCmdCpuReset);
}

WORD CEmulatorPacket::AccessWord(DWORD first, DWORD last, bool write, bool userClock) const {
    const DeviceDescription& d = Dev();
    BYTE option = 0x20;
    if (IsEventControllerDevice() && d.protocolType == 2 && IsInMemExtArea(first, last)) {
        if (!ThePacketNeighbours().Running())
            option = 0x01;
        else if (!write && d.memAreaExt == 1 && TheMcuModeRecord().fourMbSpace == 1)
            option = 0x00;
    }
    if (userClock) option = 0x01;
    return WORD((sizeCode & 0xFF00) | option);
}

// ---- Reads

LinkStatusWord CEmulatorPacket::ReadMemory(WORD code, DWORD first, DWORD total, BYTE* buffer) {
    const DeviceDescription& d = Dev();
    const int mode = GetEmulatorMode();
    DWORD remaining = std::min(total, kMaxTransfer);
    DWORD a = first;
    BYTE* out = buffer;
    const DWORD highest = std::max(d.maxAddr, d.ase1.end);
    const DWORD unit = SizeCodeToUnit(code);
    while (remaining) {
        if (a > highest) {
            std::memset(out, 0xFF, remaining);
            return 0;
        }
        DWORD end = a + remaining - 1;
        if (end < a) end = 0xFFFFFFFF; // the request wraps: keep to the top of the address space
        auto endAt = [&](DWORD x) {
            if (x >= a && end > x) end = x;
        };
        // The open expansion's memory is the board's, read from the target; where a range runs over
        // the chip's flash, the flash stays the chip's and is read from the image as it is written.
        const Stretch stretch = Classify(MemoryUse::Read, a);
        bool target = OnTarget(stretch.route);
        endAt(stretch.last);
        const bool e2 = stretch.route == Route::E2Image && IsInE2Area(a);
        endAt(a + kReadChunk - 1);
        DWORD pieceEnd = end;
        int inside = 0;
        if (TheReadClockList().FindSplit(a, end, unit, pieceEnd, inside)) end = pieceEnd;
        if (mode == kModeCpuRewrite) target = true;
        if (e2) target = false;
        const DWORD n = end - a + 1;

        if (e2 && mode != kModeProgramFlash) {
            if (!LoadE2Image(a, n, out)) return kImageFailure;
            ReverseUnits(code, out, n);
        } else if (target) {
            if (mode == kModeProgramFlash) return kProgramFlashModeRead;
            sizeCode = code;
            sizeCode = AccessWord(a, end, false, inside != 0);
            address = a;
            count = n;
            data = out;
            if (LinkStatusWord word = Exchange(kCmdRead)) return word;
            ReverseUnits(code, out, n);
        } else {
            CopyFromImage(a, out, n);
            ReverseUnits(code, out, n);
        }
        if (d.protocolType == 2 && mode == kModeKeepFlashAndConnect && (ProcessorMode() != 1 || TheMcuModeRecord().pm10 != 0) &&
            a > RamEnd() && a <= d.datf.end)
            CopyIntoImage(a, out, n);
        a += n;
        out += n;
        remaining -= n;
    }
    return 0;
}

// ---- Writes and fills

LinkStatusWord CEmulatorPacket::RejectArea(bool warn) {
    WriteTargetOutput(kAreaError);
    if (warn && ThePacketNeighbours().setWarningText) ThePacketNeighbours().setWarningText(kAreaError);
    return kLinkRefused;
}

void CEmulatorPacket::AfterImageWrite(DWORD first, DWORD last, bool download) {
    MarkDirty(first, last);
    if (!download) TheProtectedRegisterList().ForceIntoImage([](DWORD a) -> BYTE& { return ImageSlot(a); });
    const DeviceDescription& d = Dev();
    const DWORD vector = d.setAddr[6];
    if (d.protocolType == 0 || !Overlap(first, last, vector, vector + 2)) return;
    // Where the emulator's reset entry stands, the layer above keeps the user's bytes under it and
    // takes the user's vector from them once they are noted.
    if (EmulatorBytesKeptOver(vector, vector + 2)) return;
    KeepUserResetVector();
}

void KeepUserResetVector() {
    const DeviceDescription& d = Dev();
    if (d.protocolType == 0) return;
    const DWORD vector = d.setAddr[6];
    const int width = d.protocolType == 4 ? 2 : 3;
    const DWORD mask = d.protocolType == 4 ? 0xFFFF : d.protocolType == 3 ? 0xFFFFFF : 0xFFFFF;
    DWORD user = 0, firm = 0;
    for (int i = width - 1; i >= 0; --i) {
        user = user << 8 | UserImageByte(vector + DWORD(i));
        firm = firm << 8 | d.firmResetAddr[i];
    }
    user &= mask;
    firm &= mask;
    if (user == firm) return;
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(user));
    WriteSessionString("USER_DATA", "RESET", text);
    g_userReset = user;
    // A reset of the CPU starts the user's program from the vector it downloaded.
    BYTE* holder = TheResetVectorHolder();
    for (int i = 0; i < width; ++i) holder[i] = BYTE(user >> (8 * i));
}

LinkStatusWord CEmulatorPacket::WriteBackAfterInternalWrite(DWORD first, bool lastChunkImage) {
    // The write-back's own byte writes (registers, work RAM) start no second write-back.
    if (IsFlashWriteBackRunning()) return 0;
    const DeviceDescription& d = Dev();
    if (d.datf.flag != 0 && Inside(first, d.datf) && (!MemExtActive() || lastChunkImage)) {
        if (LinkStatusWord word = FlushFlashImage()) return word;
    }
    for (DWORD i = 0; i < TheDataFlashBlockTable().count && i < DWORD(kMaxE2Blocks); ++i)
        if (g_image.e2Dirty[i]) return FlushFlashImage();
    return 0;
}

LinkStatusWord CEmulatorPacket::WriteMemory(WORD code, DWORD first, DWORD total, DWORD verify) {
    const int mode = GetEmulatorMode();
    const bool download = ThePacketNeighbours().Downloading();
    DWORD remaining = std::min(total, kMaxTransfer);
    if (!remaining) return 0;
    const DWORD last = first + remaining - 1;
    const MemoryUse use = download ? MemoryUse::Download : MemoryUse::Write;
    if (const Verdict verdict = JudgeWhole(use, first, last); verdict.refused) return RejectArea(verdict.warn);
    if (LinkStatusWord word = HoldImageFor(first, last)) return word;
    const DWORD unit = SizeCodeToUnit(code);
    DWORD a = first;
    BYTE* in = g_writeData;
    bool lastChunkImage = false;
    while (remaining) {
        const Stretch stretch = Classify(use, a);
        const bool target = OnTarget(stretch.route);
        DWORD end = std::min(last, stretch.last);
        end = std::min(end, a + kWriteChunk - 1);
        DWORD pieceEnd = end;
        int inside = 0;
        if (TheWriteClockList().FindSplit(a, end, unit, pieceEnd, inside)) end = pieceEnd;
        const DWORD n = end - a + 1;
        if (target) {
            if (mode != kModeProgramFlash) {
                ReverseUnits(code, in, n);
                sizeCode = code;
                sizeCode = AccessWord(a, end, true, inside != 0);
                address = a;
                count = n;
                verifyFlag = verify;
                data = in;
                if (LinkStatusWord word = Exchange(kCmdWrite)) return word;
            }
        } else {
            ReverseUnits(code, in, n);
            CopyIntoImage(a, in, n);
            AfterImageWrite(a, end, download);
        }
        lastChunkImage = !target;
        a += n;
        in += n;
        remaining -= n;
    }
    return download ? LinkStatusWord(0) : WriteBackAfterInternalWrite(first, lastChunkImage);
}

void CEmulatorPacket::FillRecordFailure(WORD code, DWORD patternLow, DWORD chunk, DWORD record[3]) {
    const DWORD failing = errorDetail & Dev().maxAddr;
    BYTE back[8] = {};
    CEmulatorPacket reader;
    reader.ReadMemory(code, chunk, sizeof back, back);
    // The first unit as read, most significant byte first (the low four bytes of an 8-byte unit).
    const DWORD unit = PatternLength(code);
    DWORD found = 0;
    for (DWORD i = unit > 4 ? unit - 4 : 0; i < unit; ++i)
        found = found << 8 | back[i];
    record[0] = failing;
    record[1] = patternLow;
    record[2] = found;
}

LinkStatusWord CEmulatorPacket::FillMemory(WORD code, DWORD verify, DWORD patternLow, DWORD patternHigh,
                                           DWORD record[3]) {
    const int mode = GetEmulatorMode();
    if (code != kSizeWord && code != kSizeThreeRaw && code != kSizeLong && code != kSizeDouble) code = kSizeByte;
    const DWORD length = PatternLength(code);
    BYTE pattern[8];
    PutU32Le(pattern, patternLow);
    PutU32Le(pattern + 4, patternHigh);
    const DWORD first = record[0], last = record[1];
    if (last < first) return 0;
    if (const Verdict verdict = JudgeWhole(MemoryUse::Fill, first, last); verdict.refused) return RejectArea(verdict.warn);
    if (LinkStatusWord word = HoldImageFor(first, last)) return word;
    const DWORD unit = SizeCodeToUnit(code);
    bool lastChunkImage = false;
    for (DWORD a = first;;) {
        DWORD e = (last - a < 127) ? last : a + 127;
        const Stretch stretch = Classify(MemoryUse::Fill, a);
        // A chunk keeps to one stretch: where the open expansion's memory and the chip's flash adjoin,
        // to one of them.
        e = std::min(e, stretch.last);
        DWORD pieceEnd = e;
        int inside = 0;
        if (TheWriteClockList().FindSplit(a, e, unit, pieceEnd, inside)) e = pieceEnd;
        const DWORD n = e - a + 1;
        // The pattern keeps its phase from the start of the fill across chunks.
        for (DWORD i = 0; i < n; ++i)
            g_writeData[i] = pattern[(a - first + i) % length];
        const bool target = OnTarget(stretch.route);
        if (target) {
            // A write packet carries at most 64 data bytes: the chunk goes out in two.
            for (DWORD done = 0; mode != kModeProgramFlash && done < n; done += kWriteChunk) {
                const DWORD part = std::min(kWriteChunk, n - done);
                sizeCode = code;
                sizeCode = AccessWord(a + done, a + done + part - 1, true, inside != 0);
                address = a + done;
                count = part;
                verifyFlag = verify;
                data = g_writeData + done;
                if (LinkStatusWord word = Exchange(kCmdWrite)) {
                    if (m_replied) FillRecordFailure(code, patternLow, a, record);
                    return word;
                }
            }
        } else {
            CopyIntoImage(a, g_writeData, n);
            AfterImageWrite(a, e, false);
        }
        lastChunkImage = !target;
        if (e >= last) break;
        a = e + 1;
    }
    return WriteBackAfterInternalWrite(first, lastChunkImage);
}

LinkStatusWord CEmulatorPacket::ReadByte(DWORD at, BYTE& value) {
    CEmulatorPacket packet;
    return packet.ReadMemory(kSizeByte, at, 1, &value);
}

LinkStatusWord CEmulatorPacket::WriteByte(DWORD at, BYTE value) {
    g_writeData[0] = value;
    CEmulatorPacket packet;
    return packet.WriteMemory(kSizeByte, at, 1, 0);
}

// ---- The flash image's tables

void CEmulatorPacket::ResetFlashImage() {
    const DeviceDescription& d = Dev();
    std::memcpy(g_image.blockFirst, d.topTable, sizeof g_image.blockFirst);
    std::memcpy(g_image.blockLast, d.endTable, sizeof g_image.blockLast);
    std::memset(g_image.readIn, 0, sizeof g_image.readIn);
    std::memset(g_image.dirty, 0, sizeof g_image.dirty);
    std::memset(g_image.e2Loaded, 0, sizeof g_image.e2Loaded);
    std::memset(g_image.e2Dirty, 0, sizeof g_image.e2Dirty);
    std::memset(g_image.bytes, 0xFF, kFlashImageSize);
    ForgetEmulatorBytes();
}

void CEmulatorPacket::MarkDirty(DWORD first, DWORD last) {
    const DWORD blocks = std::min<DWORD>(Dev().flashBlock, kFlashTableSize);
    for (DWORD i = 0; i < blocks; ++i)
        if (Overlap(first, last, g_image.blockFirst[i], g_image.blockLast[i])) g_image.dirty[i] = 1;
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    for (DWORD i = 0; i < e2.count && i < DWORD(kMaxE2Blocks); ++i)
        if (Overlap(first, last, e2.blockStart[i], e2.blockEnd[i])) g_image.e2Dirty[i] = 1;
}

void CEmulatorPacket::ClearDirtyFlags() {
    const DWORD blocks = std::min<DWORD>(Dev().flashBlock, kFlashTableSize);
    std::memset(g_image.dirty, 0, blocks);
    std::memset(g_image.e2Dirty, 0, sizeof g_image.e2Dirty);
}

BYTE CEmulatorPacket::ImageByte(DWORD at) {
    return at < kFlashImageSize ? g_image.bytes[at] : BYTE(0xFF);
}

bool CEmulatorPacket::IsInE2Area(DWORD at) {
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    return e2.count > 0 && at >= e2.start && at <= e2.end;
}

int CEmulatorPacket::LoadE2Image(DWORD at, DWORD length, BYTE* destination) {
    if (!IsInE2Area(at)) return 1;
    if (ThePacketNeighbours().Running()) {
        std::memset(destination, 0xFF, length);
        return 1;
    }
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    const DWORD last = at + length - 1;
    const bool ecc = e2.ecc == 1;
    for (DWORD i = 0; i < e2.count && i < DWORD(kMaxE2Blocks); ++i) {
        if (g_image.e2Loaded[i] || !Overlap(at, last, e2.blockStart[i], e2.blockEnd[i])) continue;
        if (!ImageHolds(e2.blockStart[i], e2.size) ||
            !MonitorReadMemory(e2.blockStart[i], int(e2.size), ecc ? 1 : 2, g_image.bytes + e2.blockStart[i],
                               BYTE(ecc ? '1' : '0')))
            return 0;
        g_image.e2Loaded[i] = 1;
    }
    CopyFromImage(at, destination, length);
    return 1;
}

// A write into the image takes the bytes of whole flash blocks with it at the write-back, so a block
// whose target contents the image does not hold takes none: an E2 block is loaded first, and in CPU
// rewrite mode a data-flash block must have been read in since the last run (the user's program may
// have rewritten it). Program Flash mode programs the image as it stands.
LinkStatusWord CEmulatorPacket::HoldImageFor(DWORD first, DWORD last) {
    const int mode = GetEmulatorMode();
    if (mode == kModeProgramFlash) return 0;
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    for (DWORD i = 0; i < e2.count && i < DWORD(kMaxE2Blocks); ++i) {
        if (g_image.e2Loaded[i] || !Overlap(first, last, e2.blockStart[i], e2.blockEnd[i])) continue;
        BYTE copied = 0;
        // While the target runs nothing is loaded, and the flag stays clear.
        if (!LoadE2Image(e2.blockStart[i], 1, &copied) || !g_image.e2Loaded[i]) return kImageFailure;
    }
    const DeviceDescription& d = Dev();
    if (mode != kModeCpuRewrite || !d.datf.flag || !Overlap(first, last, d.datf.start, d.datf.end)) return 0;
    const DWORD blocks = std::min<DWORD>(d.flashBlock, kFlashTableSize);
    for (DWORD i = 0; i < blocks; ++i)
        if (!g_image.readIn[i] && Overlap(first, last, g_image.blockFirst[i], g_image.blockLast[i]) &&
            Overlap(g_image.blockFirst[i], g_image.blockLast[i], d.datf.start, d.datf.end))
            return kImageFailure;
    return 0;
}

// ---- Access-option words

AccessOptionWords SaveAccessOptionWords() {
    const McuModeRecord& mcu = TheMcuModeRecord();
    return {mcu.dataBank, mcu.dataBankOffset};
}

void RestoreAccessOptionWords(const AccessOptionWords& words) {
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.dataBank = words.bank;
    mcu.dataBankOffset = words.offsetBit;
}
