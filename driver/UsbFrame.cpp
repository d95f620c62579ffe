#include "driver/UsbFrame.h"

#include <cstring>
#include <utility>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"

void PutBigEndian(uint8_t* destination, uint32_t value, uint8_t size) {
    if (size == 4) {
        destination[0] = uint8_t(value >> 24);
        destination[1] = uint8_t(value >> 16);
        destination[2] = uint8_t(value >> 8);
        destination[3] = uint8_t(value);
    } else {
        destination[0] = uint8_t(value >> 8);
        destination[1] = uint8_t(value);
    }
}

void SwapWords(uint8_t* buffer, uint16_t count, uint16_t unit) {
    if (unit != 2 && unit != 4) return;
    for (uint32_t i = 0; i < count; i += unit) {
        if (unit == 2) {
            std::swap(buffer[i], buffer[i + 1]);
        } else {
            std::swap(buffer[i], buffer[i + 3]);
            std::swap(buffer[i + 1], buffer[i + 2]);
        }
    }
}

uint32_t GetBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t GetLittleEndian16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

FrameExchange::FrameExchange(TARNEX_USB& usb, LinkFlag flag) : usb_(usb), flag_(flag) {}

FrameExchange::~FrameExchange() {
    usb_.frame.lengthWord = kIdleLength;
}

bool FrameExchange::FlagClear() const {
    switch (flag_) {
    case LinkFlag::Memory:
        return !usb_.frame.memoryFailed;
    case LinkFlag::Channel:
        return Wirelane().noTimeoutCheck || !usb_.frame.linkFailed;
    default:
        return true;
    }
}

uint16_t FrameExchange::NextSequence() {
    uint16_t& s = usb_.frame.sequence;
    s = uint16_t(s >= 200 ? 1 : s + 1);
    return s;
}

uint16_t FrameExchange::NextUpdateSequence() {
    uint16_t& s = usb_.frame.sequence;
    s = uint16_t(s > 200 ? 1 : s + 1);
    return s;
}

uint8_t* FrameExchange::BeginBlock(uint8_t* frame, uint32_t blockLength, uint32_t code) {
    PutBigEndian(frame + 4, kBlockMagic, 4);
    PutBigEndian(frame + 8, blockLength, 4);
    PutBigEndian(frame + 12, code, 4);
    return frame + 16;
}

void FrameExchange::SetHeader(uint8_t* frame, uint16_t sequence, uint16_t length) {
    frame[0] = uint8_t(sequence);
    frame[1] = uint8_t(sequence >> 8);
    frame[2] = uint8_t(length);
    frame[3] = uint8_t(length >> 8);
}

uint16_t& FrameExchange::LengthWord() {
    return usb_.frame.lengthWord;
}
uint8_t* FrameExchange::Out() {
    return usb_.frame.out;
}
uint8_t* FrameExchange::In() {
    return usb_.frame.in;
}

void FrameExchange::TransferFailed() {
    usb_.Cancel();
    if (flag_ == LinkFlag::Memory) usb_.frame.memoryFailed = 1;
    if (flag_ == LinkFlag::Channel) usb_.frame.linkFailed = 1;
}

void FrameExchange::DiscardStale() {
    int timeout = usb_.SetTimeout(0);
    uint8_t scratch[4096];
    // Bounded, in case a device never stops sending.
    for (int i = 0; i < 64 && usb_.Read(scratch, sizeof scratch, kBuffered) >= 0; ++i) {
    }
    usb_.SetTimeout(timeout);
}

long FrameExchange::Put(const uint8_t* bytes, uint32_t count) {
    if (!sent_) {
        sent_ = true;
        DiscardStale();
    }
    return usb_.Write(bytes, count, kBuffered);
}

bool FrameExchange::Step(bool write, uint8_t* bytes, uint32_t count, uint16_t* continuationSequence,
                         int& budget) {
    for (;;) {
        long r = write ? Put(bytes, count) : usb_.Read(bytes, count, kBuffered);
        if (r == long(count) || r == 0) return true;
        if (r < 0) {
            TransferFailed();
            return false;
        }
        if (budget <= 0) return false;
        --budget;
        // A repeated continuation goes out again with a new sequence number.
        if (continuationSequence) SetHeader(bytes, NextSequence(), uint16_t(count));
    }
}

bool FrameExchange::Send(const uint8_t* bytes, uint32_t count) {
    return Step(true, const_cast<uint8_t*>(bytes), count, nullptr, budget_);
}

bool FrameExchange::Receive(uint8_t* bytes, uint32_t count) {
    return Step(false, bytes, count, nullptr, budget_);
}

bool FrameExchange::Transfer(bool write, uint8_t* bytes, uint32_t count, int& units) {
    return Step(write, bytes, count, nullptr, units);
}

int FrameExchange::SendRebuilt(uint8_t* frame, const std::function<void(uint8_t* frame)>& build) {
    for (int units = 5; units > 0;) {
        --units;
        std::memset(frame, 0, 64);
        build(frame);
        SetHeader(frame, NextSequence(), 64);
        long r = Put(frame, 64);
        if (r < 0) {
            TransferFailed();
            return -1;
        }
        if (r == 64 || r == 0) return units;
    }
    return -1;
}

bool FrameExchange::SendSingle() {
    uint32_t length = LengthWord();
    return Send(Out(), length <= 64 ? 64 : RoundUp64(length));
}

bool FrameExchange::SendHeadAndContinuation() {
    uint32_t length = LengthWord();
    if (length <= 64) return Send(Out(), 64);
    if (!Send(Out(), 64)) return false;
    uint32_t rest = RoundUp64(length) - 64;
    uint8_t* continuation = Out() + 60;
    uint16_t sequence = NextSequence();
    SetHeader(continuation, sequence, uint16_t(rest));
    return Step(true, continuation, rest, &sequence, budget_);
}

bool FrameExchange::SendHeadAndRest() {
    uint32_t length = LengthWord();
    if (length <= 64) return Send(Out(), 64);
    if (!Send(Out(), 64)) return false;
    return Send(Out() + 64, length - length % 64);
}

bool FrameExchange::ReceiveReply(bool rest) {
    if (!Receive(In(), 64)) return false;
    // The commands that read only the first 64 bytes do not look at the length.
    if (!rest) return true;
    uint32_t length = GetLittleEndian16(In() + 2);
    // A length beyond the largest frame cannot be read into the buffer: a failed transfer.
    if (length > kMaxFrameBytes) {
        TransferFailed();
        return false;
    }
    if (length > 64) return Receive(In() + 64, length - 64);
    return true;
}
