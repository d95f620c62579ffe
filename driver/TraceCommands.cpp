// Trace memory and event channel settings.
#include <cstring>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/UsbFrame.h"
#include "driver/Wirelane.h"

namespace wl {

int STRAND_TraceRead(uint32_t, uint32_t* out) {
    TARNEX_USB* usb = Wirelane().device.get();
    if (!usb || !out) return -1;
    FrameExchange x(*usb);
    uint8_t* frame = x.Out();
    uint8_t* p = FrameExchange::BeginBlock(frame, 16, 0x80030000u);
    PutBigEndian(p, kBlockTrailer, 4);
    x.LengthWord() = 64;
    FrameExchange::SetHeader(frame, x.NextSequence(), 64);
    if (!x.SendSingle() || !x.ReceiveReply(false)) return -1;
    uint32_t n = uint32_t(x.In()[18]) << 8 | x.In()[19];
    // The incoming buffer holds one frame: a longer announcement is refused, its data read away so
    // that the next command meets its own reply.
    if (n > kMaxFrameBytes) {
        for (uint32_t left = n; left > 0;) {
            uint32_t piece = left > 4096 ? 4096 : left;
            if (!x.Receive(x.In(), piece)) break;
            left -= piece;
        }
        return -1;
    }
    if (!x.Receive(x.In(), n <= 64 ? 64 : n)) return -1;
    const uint8_t* in = x.In();
    for (int i = 0; i < 1024; ++i)
        out[i] = uint32_t(in[4 * i + 2]) << 24 | uint32_t(in[4 * i + 3]) << 16 | uint32_t(in[4 * i]) << 8 |
                 in[4 * i + 1];
    return 0;
}

int STRAND_EventSetCh(uint32_t count, const void* data, uint32_t value) {
    TARNEX_USB* usb = Wirelane().device.get();
    if (!usb || (count && !data)) return -1;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    FrameExchange x(*usb);
    uint32_t done = 0;
    do {
        uint32_t n = done == 0 ? (count > 2048 ? 2048 : count) : count - done;
        uint32_t length = n + 28;
        if (length > 64) length += 4;
        if (length > kMaxFrameBytes) return -1;
        uint8_t* frame = x.Out();
        uint8_t* p = FrameExchange::BeginBlock(frame, n + 24, 0x80200000u);
        uint32_t v = value + done;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        if (n) std::memcpy(p + 4, bytes + done, n);
        // The block's last four bytes are the trailer, behind four zero bytes.
        std::memset(p + 4 + n, 0, 4);
        PutBigEndian(p + 8 + n, kBlockTrailer, 4);
        x.LengthWord() = uint16_t(length);
        FrameExchange::SetHeader(frame, x.NextSequence(), uint16_t(length));
        if (!x.SendHeadAndContinuation() || !x.ReceiveReply()) return -1;
        x.LengthWord() = kIdleLength;
        done += n;
    } while (done < count);
    return 0;
}

} // namespace wl
