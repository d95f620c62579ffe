// Memory and register commands: reads, writes, fill and the CPU status.
#include <cstring>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/UsbFrame.h"
#include "driver/Wirelane.h"

namespace wl {
namespace {

// One read exchange: the block, the reply, count bytes from reply offset 16.
int ReadExchange(TARNEX_USB& usb, LinkFlag flag, uint32_t code, uint16_t count, void* buffer,
                 uint32_t address, uint16_t size, bool judgeStatus) {
    FrameExchange x(usb, flag);
    if (!x.FlagClear()) return -1;
    // A count beyond the reply would copy past the incoming buffer.
    if (count > kMaxReadCount || (count && !buffer)) return -1;
    uint8_t* out = x.Out();
    uint8_t* p = FrameExchange::BeginBlock(out, 24, code);
    PutBigEndian(p, address, 4);
    PutBigEndian(p + 4, count, 2);
    PutBigEndian(p + 6, size, 2);
    PutBigEndian(p + 8, kBlockTrailer, 4);
    x.LengthWord() = 64;
    FrameExchange::SetHeader(out, x.NextSequence(), 64);
    if (!x.SendSingle() || !x.ReceiveReply()) return -1;
    if (count) std::memcpy(buffer, x.In() + 16, count);
    if (judgeStatus && (x.In()[14] || x.In()[15])) return -1;
    return 0;
}

// A write of up to two frames: 2048 bytes, then all the rest.
int WriteExchange(TARNEX_USB& usb, LinkFlag flag, uint32_t code, uint32_t count, const void* buffer,
                  uint32_t address, uint8_t size, bool formA, bool judgeStatus) {
    FrameExchange x(usb, flag);
    if (count && !buffer) return -1;
    const uint8_t* data = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    do {
        if (!x.FlagClear()) return -1;
        uint32_t n = done == 0 ? (count > 2048 ? 2048 : count) : count - done;
        uint32_t length = n + 28;
        if (length > 64) length += 4;
        if (length > kMaxFrameBytes) return -1;
        uint8_t* out = x.Out();
        uint8_t* p = FrameExchange::BeginBlock(out, n + 24, code);
        PutBigEndian(p, address + done, 4);
        PutBigEndian(p + 4, n, 2);
        PutBigEndian(p + 6, size, 2);
        if (n) std::memcpy(p + 8, data + done, n);
        PutBigEndian(p + 8 + n, kBlockTrailer, 4);
        x.LengthWord() = uint16_t(length);
        FrameExchange::SetHeader(out, x.NextSequence(), uint16_t(length));
        if (!(formA ? x.SendHeadAndContinuation() : x.SendSingle()) || !x.ReceiveReply()) return -1;
        x.LengthWord() = kIdleLength;
        done += n;
    } while (done < count);
    if (judgeStatus && (x.In()[14] || x.In()[15])) return -1;
    return 0;
}

} // namespace

int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size) {
    TARNEX_USB* usb = Usb();
    return usb ? ReadExchange(*usb, LinkFlag::Memory, 0x80070000u, count, buffer, address, size, true) : -1;
}

int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size) {
    TARNEX_USB* usb = Usb();
    return usb ? ReadExchange(*usb, LinkFlag::None, 0x80050000u, count, buffer, address, size & 0xFF, false)
               : -1;
}

int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size) {
    TARNEX_USB* usb = Usb();
    return usb ? WriteExchange(*usb, LinkFlag::Memory, 0x80080000u, count, buffer, address, size, true, true)
               : -1;
}

int Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size, uint8_t variant) {
    TARNEX_USB* usb = Usb();
    uint32_t code = variant ? 0x80060001u : 0x80060000u;
    return usb ? WriteExchange(*usb, LinkFlag::None, code, count, buffer, address, size, false, false) : -1;
}

int ULE_FillMemory(uint32_t count, uint32_t value, uint32_t address, uint8_t size) {
    TARNEX_USB* usb = Usb();
    if (!usb) return -1;
    FrameExchange x(*usb);
    uint8_t* out = x.Out();
    uint8_t* p = FrameExchange::BeginBlock(out, 30, 0x80230000u);
    PutBigEndian(p, address, 4);
    PutBigEndian(p + 4, count, 4);
    PutBigEndian(p + 8, size, 2);
    PutBigEndian(p + 10, value, 4);
    PutBigEndian(p + 14, kBlockTrailer, 4);
    // The header carries the idle length word, not the block's length.
    FrameExchange::SetHeader(out, x.NextSequence(), x.LengthWord());
    if (!x.Send(out, 64) || !x.ReceiveReply(false)) return -1;
    return 0;
}

int CPU_StatusRead(uint32_t* out) {
    TARNEX_USB* usb = Usb();
    if (!usb || !out) return -1;
    FrameExchange x(*usb);
    uint8_t frame[64], reply[64] = {};
    int units = x.SendRebuilt(frame, [](uint8_t* f) {
        uint8_t* p = FrameExchange::BeginBlock(f, 16, 0x80040000u);
        PutBigEndian(p, kBlockTrailer, 4);
    });
    if (units <= 0 || !x.Transfer(false, reply, 64, units)) return -1;
    std::memcpy(out, reply + 4, 24);
    return 0;
}

} // namespace wl
