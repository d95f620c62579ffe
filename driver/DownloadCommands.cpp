// Emulator maintenance: version and sum checks, the monitor program, the flash modes, adapter
// program pages and the chunked FPGA and firmware images.
#include <cstring>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/UsbFrame.h"
#include "driver/Wirelane.h"

namespace wl {
namespace {

// The firmware-update cycle: a counter from 4, taken by each partial transfer and by the successful
// write; a take that finds 0 fails.
bool StatusExchange(FrameExchange& x, uint8_t* frame, uint8_t* reply) {
    int counter = 4;
    if (!x.Transfer(true, frame, 64, counter) || counter-- == 0) return false;
    return x.Transfer(false, reply, 64, counter);
}

int BlockStatusCommand(uint32_t code, uint16_t* out) {
    TARNEX_USB* usb = Usb();
    if (!usb || !out) return -1;
    FrameExchange x(*usb);
    uint8_t frame[64] = {}, reply[64] = {};
    uint8_t* p = FrameExchange::BeginBlock(frame, 16, code);
    PutBigEndian(p, kBlockTrailer, 4);
    FrameExchange::SetHeader(frame, x.NextUpdateSequence(), 64);
    if (!StatusExchange(x, frame, reply)) return -1;
    *out = GetLittleEndian16(reply + 14);
    return 0;
}

// Sends a frame as 64-byte packets; a partial packet restarts the frame (at most 5 times). Then
// the 64-byte reply, repeated while the same counter allows.
bool PacketExchange(TARNEX_USB& usb, FrameExchange& x, uint8_t* frame, uint32_t length, uint8_t* reply) {
    int counter = 4;
    uint32_t offset = 0;
    while (offset < length) {
        long r = x.Put(frame + offset, 64);
        if (r < 0) {
            usb.Cancel();
            return false;
        }
        if (r == 64 || r == 0) {
            offset += 64;
            continue;
        }
        if (counter == 0) return false;
        --counter;
        offset = 0;
    }
    return x.Transfer(false, reply, 64, counter);
}

int ImageDownload(uint32_t code, uint32_t blockLength, uint32_t total, uint8_t* data, uint32_t value) {
    TARNEX_USB* usb = Usb();
    if (!usb || (total && !data)) return -1;
    FrameExchange x(*usb);
    uint8_t* out = x.Out();
    std::memset(out, 0, 64);
    uint8_t* p = FrameExchange::BeginBlock(out, blockLength, code);
    PutBigEndian(p, total, 4);
    if (blockLength == 24) PutBigEndian(p + 4, value, 4);
    PutBigEndian(p + blockLength - 16, kBlockTrailer, 4);
    FrameExchange::SetHeader(out, x.NextSequence(), 64);
    if (!x.Send(out, 64)) return -1;

    uint32_t sent = 0, chunks = 0;
    while (sent < total) {
        uint32_t chunk = total - sent > 4092 ? 4092 : total - sent;
        FrameExchange::SetHeader(out, x.NextSequence(), uint16_t(chunk <= 64 ? 64 : chunk));
        std::memcpy(out + 4, data + sent, chunk);
        // The transfer covers header and chunk, so no byte of a short last chunk is cut off.
        uint32_t transfer = RoundUp64(chunk + 4);
        if (transfer > 64) std::memset(out + 4 + chunk, 0, transfer - 4 - chunk);
        bool done = false;
        for (int repeat = 0; repeat <= 5 && !done; ++repeat) {
            long r = x.Put(out, transfer);
            if (r < 0) {
                usb->Cancel();
                return -1;
            }
            done = r == long(transfer) || r == 0;
        }
        if (!done) return -1;
        sent += chunk;
        ++chunks;
    }
    if (!x.ReceiveReply(false)) return -1;
    std::memcpy(data + size_t(chunks) * 4092, x.In() + 4, 16);
    return 0;
}

} // namespace

int SumCheck(uint16_t* out) {
    return BlockStatusCommand(0x80090000u, out);
}

int MonpOpen(uint16_t* out) {
    return BlockStatusCommand(0x800A0000u, out);
}

int PreEraseWrite_Erase(uint8_t mode, uint16_t* out) {
    TARNEX_USB* usb = Usb();
    if (!usb || !out) return -1;
    FrameExchange x(*usb);
    uint8_t frame[64] = {}, reply[64] = {};
    frame[4] = mode ? 0x48 : 0x58;
    FrameExchange::SetHeader(frame, x.NextUpdateSequence(), 64);
    if (!StatusExchange(x, frame, reply)) return -1;
    *out = GetLittleEndian16(reply + 6);
    return 0;
}

int ProgDownload(uint32_t count, void* data, uint8_t flag) {
    TARNEX_USB* usb = Usb();
    count &= 0xFFFF;
    if (!usb || !data) return -1;
    uint32_t padding = 64 - (count + 8) % 64;
    uint32_t length = count + 8 + padding;
    if (length > 0xFFFF) return -1;
    FrameExchange x(*usb);
    uint8_t* frame = usb->frame.download;
    FrameExchange::SetHeader(frame, x.NextUpdateSequence(), uint16_t(length));
    PutBigEndian(frame + 4, count, 2);
    std::memcpy(frame + 6, data, count);
    frame[6 + count] = flag;
    frame[7 + count] = 0;
    std::memset(frame + 8 + count, 0, padding);
    uint8_t reply[64] = {};
    if (!PacketExchange(*usb, x, frame, length, reply)) return -1;
    std::memcpy(data, reply + 4, 2);
    return 0;
}

int AdapterProgramDownload(uint32_t address, void* data, uint16_t flag) {
    TARNEX_USB* usb = Usb();
    if (!usb || !data) return -1;
    FrameExchange x(*usb);
    uint8_t* frame = x.Out();
    bool end = address == 0xFFFFFFFFu;
    uint32_t length = end ? 64 : 1088;
    std::memset(frame, 0, length);
    FrameExchange::SetHeader(frame, x.NextUpdateSequence(), uint16_t(length));
    frame[4] = 0x50;
    PutBigEndian(frame + 6, address, 4);
    if (!end) {
        std::memcpy(frame + 10, data, 1024);
        frame[1034] = uint8_t(flag);
    }
    uint8_t reply[64] = {};
    if (!PacketExchange(*usb, x, frame, length, reply)) return -1;
    std::memcpy(data, reply + 6, 2);
    return 0;
}

int FPGA_Download(uint32_t total, void* data, uint32_t, uint32_t, uint32_t value) {
    return ImageDownload(0x80020000u, 24, total, static_cast<uint8_t*>(data), value);
}

int FIRM_Download(uint32_t total, void* data) {
    return ImageDownload(0x80090000u, 20, total, static_cast<uint8_t*>(data), 0);
}

} // namespace wl
