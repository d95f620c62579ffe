// The link channel: link packets to and from the monitor, the QLINK_ block commands and raw data.
#include <cstring>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/UsbFrame.h"
#include "driver/Wirelane.h"

namespace wl {
namespace {

void EmptyStore() {
    auto& r = Wirelane().reply;
    r.pending = false;
    r.remaining = r.position = 0;
}

// Reads the next reply frame into the pending store.
bool FillStore(TARNEX_USB& usb, LinkFlag flag) {
    FrameExchange x(usb, flag);
    if (!x.FlagClear()) return false;
    if (!x.ReceiveReply()) return false;
    uint32_t length = GetLittleEndian16(x.In() + 2);
    uint32_t payload = length > 64 ? length - 4 : 60;
    auto& r = Wirelane().reply;
    std::memcpy(r.data, x.In() + 4, payload);
    r.pending = true;
    r.remaining = payload;
    r.position = 0;
    return true;
}

// Takes count bytes from the store; fewer left empties it and fails.
bool TakeFromStore(uint16_t count, void* buffer) {
    auto& r = Wirelane().reply;
    if (r.remaining < count) {
        EmptyStore();
        return false;
    }
    if (count) std::memcpy(buffer, r.data + r.position, count);
    r.position += count;
    r.remaining -= count;
    return true;
}

// A QLINK_ write of up to two frames (form B): 2048 bytes, then the rest.
int LinkWrite(uint32_t code, uint32_t count, const uint8_t* data, uint8_t accessSize, uint32_t head) {
    TARNEX_USB* usb = Usb();
    if (!usb || ((count || head) && !data)) return -1;
    FrameExchange x(*usb, LinkFlag::Channel);
    uint32_t done = 0;
    do {
        if (!x.FlagClear()) return -1;
        uint32_t n = done == 0 ? (count > 2048 ? 2048 : count) : count - done;
        uint32_t block = n + 20 + head;
        uint32_t length = block + 4;
        if (length > 64) length += 4;
        if (length > kMaxFrameBytes) return -1;
        uint8_t* out = x.Out();
        uint8_t* p = FrameExchange::BeginBlock(out, block, code);
        PutBigEndian(p, accessSize, 4);
        // A serial write's second frame carries the remaining bytes alone, behind the same record head.
        if (head) std::memcpy(p + 4, data, head);
        std::memcpy(p + 4 + head, data + head + done, n);
        PutBigEndian(p + 4 + head + n, kBlockTrailer, 4);
        x.LengthWord() = uint16_t(length);
        FrameExchange::SetHeader(out, x.NextSequence(), uint16_t(length));
        if (!x.SendSingle() || !x.ReceiveReply()) return -1;
        x.LengthWord() = kIdleLength;
        done += n;
    } while (done < count);
    return 0;
}

} // namespace

int Q_LINK_TX(uint16_t length, const void* packet, uint16_t, uint8_t) {
    EmptyStore();
    TARNEX_USB* usb = Usb();
    if (!usb || !packet) return -1;
    FrameExchange x(*usb, LinkFlag::Channel);
    if (!x.FlagClear()) return -1;
    const uint8_t* bytes = static_cast<const uint8_t*>(packet);
    uint32_t frameLength = uint32_t(length) + 4;
    uint32_t copy = length;
    if (length > 9 && bytes[7] == 0x14 && bytes[8] == bytes[9] && (bytes[8] == 0x00 || bytes[8] == 0xFF)) {
        frameLength = uint32_t(length) + 8;
        copy = uint32_t(length) + 4;
    }
    if (frameLength > kMaxFrameBytes) return -1;
    uint8_t* out = x.Out();
    std::memcpy(out + 4, bytes, copy);
    x.LengthWord() = uint16_t(frameLength);
    FrameExchange::SetHeader(out, x.NextSequence(), uint16_t(frameLength));
    return x.SendSingle() ? 0 : -1;
}

int Q_SCI_RX(uint16_t count, void* buffer, uint16_t capacity, uint8_t) {
    TARNEX_USB* usb = Usb();
    if (!usb || !buffer) return -1;
    auto& r = Wirelane().reply;
    if (!r.pending && !FillStore(*usb, LinkFlag::None)) return -1;
    if (count == 0) {
        // The whole link packet; one that claims more than the store holds is refused. A caller
        // that gives its buffer's capacity gets no packet longer than that (it is dropped: the
        // emulator sent more than was asked for); one that gives 0 is not telling, and takes the
        // packet whole as the callers built before the capacity was passed do.
        uint32_t size =
            r.remaining >= 2 ? (uint32_t(r.data[r.position]) << 8 | r.data[r.position + 1]) + 2 : 2;
        if (size > r.remaining) {
            EmptyStore();
            return -1;
        }
        if (capacity != 0 && size > capacity) {
            EmptyStore();
            return ULE_READ_FAILED;
        }
        std::memcpy(buffer, r.data + r.position, size);
        EmptyStore();
        return 0;
    }
    return TakeFromStore(count, buffer) ? 0 : -1;
}

int Q_LINK_RX(uint16_t count, void* buffer) {
    TARNEX_USB* usb = Usb();
    if (!usb || (count && !buffer)) return -1;
    auto& r = Wirelane().reply;
    if (!r.pending && !FillStore(*usb, LinkFlag::Channel)) return -1;
    if (count == 0) return 0;
    if (!TakeFromStore(count, buffer)) return -1;
    SwapWords(static_cast<uint8_t*>(buffer), count & ~3u, 4);
    if (count % 4) {
        // The last, partly counted group turns within the copied bytes only.
        uint8_t* tail = static_cast<uint8_t*>(buffer) + (count & ~3u);
        uint8_t group[4] = {};
        std::memcpy(group, tail, count % 4);
        SwapWords(group, 4, 4);
        std::memcpy(tail, group + (4 - count % 4), count % 4);
    }
    return 0;
}

int QLINK_SINGLEREAD(uint32_t count, void* data, void*, uint8_t accessSize) {
    TARNEX_USB* usb = Usb();
    count &= 0xFFFF;
    if (!usb || (count && !data)) return -1;
    FrameExchange x(*usb, LinkFlag::Channel);
    if (!x.FlagClear()) return -1;
    uint32_t length = count + 24;
    if (length > 64) length += 4;
    if (length > kMaxFrameBytes) return -1;
    uint8_t* out = x.Out();
    uint8_t* p = FrameExchange::BeginBlock(out, count + 20, 0x80110000u);
    PutBigEndian(p, accessSize, 4);
    std::memset(p + 4, 0, count);
    PutBigEndian(p + 4 + count, kBlockTrailer, 4);
    x.LengthWord() = uint16_t(length);
    FrameExchange::SetHeader(out, x.NextSequence(), uint16_t(length));
    if (!x.SendHeadAndRest() || !x.ReceiveReply()) return -1;
    if (count) std::memcpy(data, x.In() + 16, count);
    return 0;
}

int QLINK_SINGLEWRITE(uint32_t count, const void* data, void*, uint8_t accessSize) {
    return LinkWrite(0x80120000u, count, static_cast<const uint8_t*>(data), accessSize, 0);
}

int QLINK_SERIALREAD(uint16_t count, void* record, void*, uint8_t accessSize) {
    TARNEX_USB* usb = Usb();
    if (!usb || !record) return -1;
    FrameExchange x(*usb, LinkFlag::Channel);
    if (!x.FlagClear()) return -1;
    uint8_t* rec = static_cast<uint8_t*>(record);
    uint32_t start = GetBigEndian32(rec), end = GetBigEndian32(rec + 4);
    // A range beyond the reply would copy past the incoming buffer.
    uint64_t copy = uint64_t(end) - start + accessSize;
    if (end < start || copy > kMaxReadCount) return -1;
    uint8_t* out = x.Out();
    uint8_t* p = FrameExchange::BeginBlock(out, uint32_t(count) + 28, 0x80130000u);
    PutBigEndian(p, accessSize, 4);
    std::memcpy(p + 4, rec, 8);
    PutBigEndian(p + 12, kBlockTrailer, 4);
    x.LengthWord() = 32;
    FrameExchange::SetHeader(out, x.NextSequence(), 32);
    if (!x.SendSingle() || !x.ReceiveReply()) return -1;
    std::memcpy(rec, x.In() + 16, size_t(copy));
    return 0;
}

int QLINK_SERIALWRITE(uint32_t count, const void* record, void*, uint8_t accessSize) {
    return LinkWrite(0x80140000u, count, static_cast<const uint8_t*>(record), accessSize, 8);
}

int ULE_SendData(uint16_t count, const void* bytes) {
    TARNEX_USB* usb = Usb();
    if (!usb || (count && !bytes) || count > kMaxFrameBytes) return -1;
    FrameExchange x(*usb);
    uint8_t* out = x.Out();
    std::memcpy(out, bytes, count);
    if (!x.Send(out, 64)) return -1;
    if (count > 64 && !x.Send(out + 64, count - 64u)) return -1;
    return 0;
}

int ULE_ReciveData(uint16_t count, void* buffer) {
    TARNEX_USB* usb = Usb();
    // The incoming buffer holds one frame.
    if (!usb || (count && !buffer) || count > kMaxFrameBytes) return -1;
    FrameExchange x(*usb);
    if (!x.Receive(x.In(), count)) return -1;
    if (count) std::memcpy(buffer, x.In(), count);
    return 0;
}

} // namespace wl
