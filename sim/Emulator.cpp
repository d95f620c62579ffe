/*
 * Assembles host transfers into frames, checks them and carries them out on simulated memories,
 * appending reply transfers to the caller's list. Receive collects the transfers StartFrame has
 * planned from the first one, and the last of them leads to FinishFrame, which hands the frame to
 * Command, ImageChunk or NonBlockFrame. Between frames, imageActive_ and mode_ decide how bytes
 * without the magic word are read, so StartFrame and the later handlers must test them in the same
 * order. Replies share one sequence counter. There is no locking here: the caller must serialize
 * the calls.
 */
#include "sim/Emulator.h"
#include "sim/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

constexpr uint32_t kMagic = 0xA5F05A0F;
constexpr uint32_t kTrailer = 0xF0A50F5A;
constexpr size_t kMaxFrame = 4160;
// The 16 bytes of header in front of the data and 4144 bytes of data fill a 4160-byte frame
// exactly. That leaves no room for a trailer, see Reply.
constexpr size_t kMaxReadData = 4144;

// 64 stays 64, 65 becomes 128 and 0 stays 0, so callers that need at least one packet take the
// maximum with 64 themselves.
size_t RoundUp64(size_t n) {
    return (n + 63) / 64 * 64;
}

// The adapter program version the emulator leaves the factory with.
constexpr std::array<uint8_t, 16> kShippedVersion = {'Z', 'O', 'R', '4', ' ', 'A', 'D', 'P', ' ', 'V', '0', '2', '.', '1', '0', 0};

} // namespace

void MemorySpace::Read(uint32_t address, uint8_t* out, size_t n) const {
    // Page by page: the emulator's flash is read whole for its sum check.
    while (n) {
        const uint32_t offset = address % kPage;
        const size_t take = std::min<size_t>(n, kPage - offset);
        auto it = pages_.find(address / kPage);
        // A page that was never written is not created by reading it, so reads leave the map as it
        // is.
        if (it == pages_.end())
            std::memset(out, fill_, take);
        else
            std::memcpy(out, it->second.data() + offset, take);
        // The address wraps at 4 GB, and as the page size divides that evenly, a range running
        // over the top goes on at page 0.
        address += uint32_t(take);
        out += take;
        n -= take;
    }
}

void MemorySpace::Write(uint32_t address, const uint8_t* in, size_t n) {
    while (n) {
        const uint32_t offset = address % kPage;
        // At most up to the page's end: 4 bytes at 0x1FFE become 2 in page 1 and 2 in page 2.
        const size_t take = std::min<size_t>(n, kPage - offset);
        auto& page = pages_[address / kPage];
        // A new page takes the fill value first, so the bytes around the written ones still read
        // as never written.
        if (page.empty()) page.assign(kPage, fill_);
        std::memcpy(page.data() + offset, in, take);
        address += uint32_t(take);
        in += take;
        n -= take;
    }
}

void MemorySpace::Fill(uint32_t address, size_t n, uint8_t value) {
    Bytes bytes(n, value);
    Write(address, bytes.data(), n);
}

Emulator::Emulator() {
    link_ = [](const Bytes& packet) { return std::optional<Bytes>(packet); };
    adapter_.Ship(kShippedVersion);
    trace_.assign(4096, 0);
}

void Emulator::SetLinkHandler(LinkHandler handler) {
    link_ = std::move(handler);
}

void Emulator::SetCpuStatus(const uint32_t words[3]) {
    std::copy(words, words + 3, cpuStatus_);
}

// Takes one transfer. An empty transfers_ means that no frame is in progress, so this transfer
// must start one; otherwise its size must be exactly the planned one. A wrong size drops the whole
// frame, and the next transfer is then taken as a new start.
void Emulator::Receive(const uint8_t* data, size_t size, std::vector<Bytes>& replies) {
    if (!size) return;
    if (transfers_.empty()) {
        if (!StartFrame(data, size)) return Reject();
    } else {
        if (size != transfers_[nextTransfer_]) return Reject();
        if (form_ == Form::Continuation) {
            // The continuation's own header, which names its length, stands where the frame's bytes
            // 60 to 63 were sent again.
            if ((size_t(data[2]) | size_t(data[3]) << 8) != size) return Reject();
            // Skipping the 4 header bytes puts data[4] at frame offset 64, right behind the first
            // transfer.
            frame_.insert(frame_.end(), data + 4, data + size);
        } else {
            frame_.insert(frame_.end(), data, data + size);
        }
    }
    if (++nextTransfer_ == transfers_.size()) FinishFrame(replies);
}

// In the other multi-transfer forms the gathered bytes and nextTransfer_ stay, so the host goes on
// by sending the broken transfer again.
void Emulator::TransferBroken() {
    if (form_ == Form::Packets && !transfers_.empty()) {
        frame_.clear();
        transfers_.clear();
        nextTransfer_ = 0;
    }
}

// Drops the frame but leaves mode_ and the image download alone. An image chunk refused here has
// added nothing to image_, so the host can send the same chunk again.
void Emulator::Reject() {
    ++rejected_;
    frame_.clear();
    transfers_.clear();
    nextTransfer_ = 0;
}

// The transfers the frame that starts with this one takes: fixed per command by its wire form.
bool Emulator::StartFrame(const uint8_t* data, size_t size) {
    // 64 bytes cover the fixed offsets read below and in FinishFrame, so no later header check
    // needs a bound of its own.
    if (size < 64) return false;
    size_t length = size_t(data[2]) | size_t(data[3]) << 8;
    const uint8_t* p = data + 4;
    form_ = Form::Single;
    transfers_.clear();
    nextTransfer_ = 0;
    auto packets = [&] {
        form_ = Form::Packets;
        // A length of 1088 gives 17 packets. The callers let through only multiples of 64, so
        // nothing is lost in the division.
        transfers_.assign(length / 64, 64);
    };
    // The magic word is tested before the modes, so a command block gets through even while an
    // image download or a monitor write is open.
    if (Be32(p) == kMagic) {
        if (length > kMaxFrame) return false;
        switch (Be32(p + 8) >> 16) {
        case 0x8008:
        case 0x8020:
            if (length > 64) {
                form_ = Form::Continuation;
                // A length of 200 gives transfers of 64 and 192. The second brings 188 bytes of
                // frame, as its first 4 are its own header.
                transfers_ = {64, RoundUp64(length) - 64};
            }
            break;
        case 0x8006:
        case 0x8012:
        case 0x8014:
            transfers_ = {RoundUp64(std::max<size_t>(length, 64))};
            break;
        case 0x8011:
            if (length > 64) {
                form_ = Form::Rest;
                // The rest is rounded down, not up: a length of 200 gives 64 and then 192, which
                // together still cover the frame.
                transfers_ = {64, length - length % 64};
            }
            break;
        default:
            break;
        }
    } else if (imageActive_) {
        // The chunk is never empty here, because the download ends as soon as image_ reaches
        // imageTotal_. Image data may begin with any bytes, so this test stands before those that
        // look at p[0]. With the 4-byte header a full chunk is 4096 bytes, and a last one of 10
        // bytes comes in 64.
        size_t chunk = std::min<size_t>(imageTotal_ - image_.size(), 4092);
        transfers_ = {std::max<size_t>(64, RoundUp64(chunk + 4))};
    } else if (length == 64 && (p[0] == 0x48 || p[0] == 0x58) && p[1] == 0) {
        transfers_ = {64};
    } else if (p[0] == 0x50 && p[1] == 0 && (length == 64 || length == 1088)) {
        packets();
    } else if (mode_ == Mode::MonitorWrite && length >= 64 && length % 64 == 0) {
        packets();
    } else {
        if (length > kMaxFrame) return false;
        transfers_ = {RoundUp64(std::max<size_t>(length, 64))};
    }
    // Commands that planned nothing above, including short ones of the multi-transfer forms, come
    // in one packet.
    if (transfers_.empty()) transfers_ = {64};
    // The plan is already stored when this fails; the caller's Reject clears it again.
    if (size != transfers_[0]) return false;
    frame_.assign(data, data + size);
    return true;
}

void Emulator::FinishFrame(std::vector<Bytes>& replies) {
    // The plan goes first, so that the next transfer starts a new frame. frame_ must stay until
    // the handler is done, as the handlers read from it.
    transfers_.clear();
    nextTransfer_ = 0;
    if (Be32(frame_.data() + 4) == kMagic) {
        if (WellFormedBlock())
            Command(Be32(frame_.data() + 12), frame_.data() + 4, frame_.size() - 4, replies);
        else
            ++rejected_;
    } else if (imageActive_) {
        ImageChunk(replies);
    } else {
        NonBlockFrame(replies);
    }
    frame_.clear();
}

// The command block of the assembled frame against its command: block length, frame length field,
// trailer and the counts it carries.
bool Emulator::WellFormedBlock() const {
    const uint8_t* f = frame_.data();
    size_t frameLength = size_t(f[2]) | size_t(f[3]) << 8;
    const uint8_t* b = f + 4;
    size_t have = frame_.size() - 4; // block bytes that came
    size_t length = Be32(b + 4);
    uint32_t code = Be32(b + 8);
    uint16_t command = uint16_t(code >> 16), variant = uint16_t(code);
    // The low half of the command word must be zero, but for 0x8006, which may also carry 1.
    // Replies put their status there.
    if (variant != 0 && !(command == 0x8006 && variant == 1)) return false;
    // The frame length field for a block of variable size: 60 bytes give 64, but 61 give 69, as
    // the field counts 4 more once header and block pass one packet.
    auto usual = [](size_t block) { return block + 4 > 64 ? block + 8 : block + 4; };
    size_t expectLength = 64;
    // A length under 4 would wrap here, but each case below refuses such a length or sets the
    // offset itself before it is used.
    size_t trailer = length - 4; // where the trailer stands in the block
    switch (command) {
    case 0x8000:
        if (length != 32 || std::memcmp(b + 12, "USB START BY Y29", 16) != 0) return false;
        break;
    case 0x8001:
        if (length != 24 || std::memcmp(b + 12, "USB END", 8) != 0) return false;
        break;
    case 0x8005:
    case 0x8007:
        if (length != 24 || Be16(b + 16) > kMaxReadData) return false;
        break;
    case 0x8002:
        if (length != 24) return false;
        break;
    case 0x8003:
    case 0x8004:
    case 0x800A:
        if (length != 16) return false;
        break;
    case 0x8009:
        if (length != 16 && length != 20) return false;
        break;
    case 0x8006:
    case 0x8008:
        // The 24 bytes are the 12-byte block head, address (4), count (4, of which the first two
        // are checked) and trailer (4). 100 data bytes make a block of 124 and a frame length of
        // 132.
        if (length < 24 || length > kMaxFrame || Be16(b + 16) != length - 24) return false;
        expectLength = usual(length);
        break;
    case 0x8011:
        // The block is as long as the data asked for plus 20, so the host sends that many bytes
        // just to place the trailer.
        if (length < 20 || length - 20 > kMaxReadData) return false;
        expectLength = usual(length);
        break;
    case 0x8012:
    case 0x8014:
    case 0x8020:
        if (length < (command == 0x8014 ? 28u : command == 0x8020 ? 24u : 20u) || length > kMaxFrame) return false;
        expectLength = usual(length);
        break;
    case 0x8013: { // the length field counts the caller's count besides the 28-byte block
        uint32_t unit = Be32(b + 12), start = Be32(b + 16), end = Be32(b + 20);
        // `end` is the address of the last unit, so one unit is added: 0x1000 to 0x10FC in units
        // of 4 is 256 bytes. The sum is made in 64 bits, so a large range cannot wrap to a small
        // count.
        if (length < 28 || end < start || uint64_t(end) - start + unit > kMaxReadData) return false;
        // The trailer's place is fixed, as the length field says nothing about where this block
        // ends.
        trailer = 24;
        expectLength = 32;
        break;
    }
    case 0x8023:
        if (length != 30) return false;
        expectLength = 8; // the idle length word
        break;
    default: // an unknown command, answered with an error status when it is framed well
        if (length < 16 || length > kMaxFrame) return false;
        // Any frame length passes for an unknown command, and the trailer alone decides.
        expectLength = frameLength;
        break;
    }
    // The bound is tested before the trailer is read, so a block length beyond the bytes that came
    // fails here.
    return frameLength == expectLength && trailer + 4 <= have && Be32(b + trailer) == kTrailer;
}

// Builds a block reply: header, magic, block length, command with status, data, trailer. The
// status goes into the low half of the command word, and one set by SetStatus replaces the
// caller's.
Bytes Emulator::Reply(uint32_t code, uint16_t status, const uint8_t* data, size_t n) {
    n = std::min(n, kMaxReadData);
    size_t frameLength = std::min(kMaxFrame, 4 + 12 + n + 4);
    // Short replies are padded with zeros to one packet while the length field keeps the true
    // size: 4 data bytes give a field of 24 in 64 bytes sent.
    Bytes out(std::max<size_t>(64, frameLength), 0);
    // Runs from 1 to 200 and back to 1; zero is never sent.
    sequence_ = uint16_t(sequence_ >= 200 ? 1 : sequence_ + 1);
    out[0] = uint8_t(sequence_);
    out[1] = uint8_t(sequence_ >> 8);
    out[2] = uint8_t(frameLength);
    out[3] = uint8_t(frameLength >> 8);
    PutBe32(&out[4], kMagic);
    PutBe32(&out[8], uint32_t(12 + n + 4));
    auto forced = statusOverride_.find(uint16_t(code >> 16));
    if (forced != statusOverride_.end()) status = forced->second;
    PutBe32(&out[12], (code & 0xFFFF0000u) | status);
    if (n) std::memcpy(&out[16], data, n);
    // From 4141 data bytes on, the frame is cut at 4160 and goes out without a trailer, though the
    // block length still counts it.
    if (16 + n + 4 <= out.size()) PutBe32(&out[16 + n], kTrailer);
    return out;
}

// A reply without magic, block length or trailer, for frames that came without a block. It takes
// its number from the same sequence as Reply.
Bytes Emulator::RawReply(const uint8_t* payload, size_t n, size_t minimum) {
    n = std::min(n, kMaxFrame - 4);
    size_t frameLength = 4 + n;
    Bytes out(std::max(minimum, frameLength), 0);
    sequence_ = uint16_t(sequence_ >= 200 ? 1 : sequence_ + 1);
    out[0] = uint8_t(sequence_);
    out[1] = uint8_t(sequence_ >> 8);
    out[2] = uint8_t(frameLength);
    out[3] = uint8_t(frameLength >> 8);
    if (n) std::memcpy(&out[4], payload, n);
    return out;
}

// Runs on blocks that passed WellFormedBlock, so the minimum lengths of the known commands hold.
// The counts are still limited to the bytes at hand before they are used.
void Emulator::Command(uint32_t code, const uint8_t* block, size_t blockSize, std::vector<Bytes>& replies) {
    uint32_t blockLength = std::min<uint32_t>(Be32(block + 4), uint32_t(blockSize));
    const uint8_t* p = block + 12;
    size_t params = blockSize - 12; // bytes available behind the command word
    Bytes data;
    switch (code >> 16) {
    case 0x8000: { // start handshake
        connected_ = true;
        const char* text = overcurrent_ ? "ERROR OVERCURRENT" : "USB CONNECTION OK";
        // Both texts are 17 characters, so 18 sends the closing zero with either.
        replies.push_back(Reply(code, 0, reinterpret_cast<const uint8_t*>(text), 18));
        return;
    }
    case 0x8001: // end: no reply
        connected_ = false;
        mode_ = Mode::Normal;
        return;
    case 0x8002:
    case 0x8009:
        // 0x8009 has two meanings: with a 20-byte block it starts a firmware download, with 16
        // bytes it asks for the sum check. A download is answered only once its last chunk is in,
        // so the code is kept for that reply. Starting again discards a half-sent image.
        if ((code >> 16) == 0x8002 || blockLength == 20) {
            imageActive_ = true;
            imageCode_ = code & 0xFFFF0000u;
            imageTotal_ = std::min<uint32_t>(Be32(p), 16u << 20);
            image_.clear();
            // No chunk would follow an empty image, so the answer has to come now.
            if (imageTotal_ == 0) FinishImage(replies);
            return;
        }
    {
        // Sum check: byte 14 tells damaged flash, byte 15 is the flash sum.
        const AdapterFlash::Status sum = adapter_.SumCheck();
        replies.push_back(Reply(code, uint16_t(sum[0] << 8 | sum[1]), nullptr, 0));
        return;
    }
    case 0x800A: {
        // The mode is entered whatever status Open returns. From here on, frames whose length is a
        // multiple of 64 are read as monitor programs in 64-byte packets.
        mode_ = Mode::MonitorWrite;
        const AdapterFlash::Status status = adapter_.Open();
        replies.push_back(Reply(code, uint16_t(status[0] << 8 | status[1]), nullptr, 0));
        return;
    }
    case 0x8003: { // trace read: the 64-byte reply announces the data transfer that follows
        uint8_t n[4];
        PutBe32(n, uint32_t(trace_.size()));
        replies.push_back(Reply(code, 0, n, 4));
        Bytes t = trace_;
        // The transfer is at least one packet, but the count announced before it stays the true
        // trace size.
        if (t.size() < 64) t.resize(64, 0);
        replies.push_back(std::move(t));
        return;
    }
    case 0x8004: {
        uint8_t words[12];
        for (int i = 0; i < 3; ++i)
            PutBe32(words + 4 * i, cpuStatus_[i]);
        replies.push_back(Reply(code, 0, words, 12));
        return;
    }
    case 0x8005:
    case 0x8007: {
        size_t count = std::min<size_t>(Be16(p + 4), kMaxReadData);
        data.resize(count);
        ((code >> 16) == 0x8005 ? memory_ : registers_).Read(Be32(p), data.data(), count);
        replies.push_back(Reply(code, 0, data.data(), count));
        return;
    }
    case 0x8006:
    case 0x8008: {
        size_t n = std::min<size_t>(Be16(p + 4), params > 8 ? params - 8 : 0);
        ((code >> 16) == 0x8006 ? memory_ : registers_).Write(Be32(p), p + 8, n);
        // Called after the bytes are stored and before the reply is queued, so what the observer
        // derives is in place when the host sees the answer.
        if (writeObserver_) writeObserver_();
        replies.push_back(Reply(code, 0, nullptr, 0));
        return;
    }
    case 0x8011: { // link single read: bytes the target sent through the link channel
        // The reply has the size asked for even when fewer bytes wait: with 10 in the channel and
        // 16 asked, 10 are followed by 6 zeros and the channel is empty afterwards.
        size_t count = blockLength > 20 ? std::min<size_t>(blockLength - 20, kMaxReadData) : 0;
        data.assign(count, 0);
        size_t take = std::min(count, linkFifo_.size());
        std::copy_n(linkFifo_.begin(), take, data.begin());
        linkFifo_.erase(linkFifo_.begin(), linkFifo_.begin() + long(take));
        replies.push_back(Reply(code, 0, data.data(), count));
        return;
    }
    case 0x8012: { // link single write: the monitor echoes what it receives
        size_t n = blockLength > 20 ? std::min<size_t>(blockLength - 20, params - 4) : 0;
        // The limit is tested before the insert, so the last write let in may carry the channel
        // past 65536. Later ones are still answered, but their bytes are not kept.
        if (linkFifo_.size() < 65536) linkFifo_.insert(linkFifo_.end(), p + 4, p + 4 + n);
        replies.push_back(Reply(code, 0, nullptr, 0));
        return;
    }
    case 0x8013: {
        uint32_t unit = Be32(p), start = Be32(p + 4), end = Be32(p + 8);
        size_t count = end >= start ? std::min<size_t>(size_t(end - start) + unit, kMaxReadData) : 0;
        data.resize(count);
        target_.Read(start, data.data(), count);
        replies.push_back(Reply(code, 0, data.data(), count));
        return;
    }
    case 0x8014: {
        size_t n = blockLength > 28 ? std::min<size_t>(blockLength - 28, params - 12) : 0;
        target_.Write(Be32(p + 4), p + 12, n);
        replies.push_back(Reply(code, 0, nullptr, 0));
        return;
    }
    case 0x8020: { // the value, little-endian, places the settings
        uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        // The block length is at least 24 here, so the subtraction cannot wrap.
        size_t n = std::min<size_t>(blockLength - 24, params - 4);
        events_.Write(value, p + 4, n);
        replies.push_back(Reply(code, 0, nullptr, 0));
        return;
    }
    case 0x8023: { // fill: the value's low `size` bytes, most significant first, repeated
        uint32_t address = Be32(p), count = std::min<uint32_t>(Be32(p + 4), 16u << 20);
        unsigned unit = Be16(p + 8);
        uint32_t value = Be32(p + 10);
        if (unit != 1 && unit != 2 && unit != 4) unit = 1;
        data.resize(count);
        // With unit 2 and value 0x1234 the bytes are 12 34 12 34. The pattern starts at the first
        // byte whatever the address, and a count of 3 ends it after 12.
        for (uint32_t i = 0; i < count; ++i)
            data[i] = uint8_t(value >> (8 * (unit - 1 - i % unit)));
        registers_.Write(address, data.data(), count);
        replies.push_back(Reply(code, 0, nullptr, 0));
        return;
    }
    default:
        replies.push_back(Reply(code, 0xFFFF, nullptr, 0));
        return;
    }
}

// Repeats StartFrame's tests in the same order, so a frame is read as the kind its transfers were
// planned for. A change to one needs the same change in the other.
void Emulator::NonBlockFrame(std::vector<Bytes>& replies) {
    const uint8_t* frame = frame_.data();
    size_t length = size_t(frame[2]) | size_t(frame[3]) << 8;
    const uint8_t* p = frame + 4;
    size_t payload = frame_.size() - 4;
    if (length == 64 && (p[0] == 0x48 || p[0] == 0x58) && p[1] == 0) {
        const AdapterFlash::Status status = adapter_.Mode(p[0]);
        uint8_t answer[4] = {p[0], 0, status[0], status[1]}; // status at frame bytes 6 and 7
        replies.push_back(RawReply(answer, sizeof answer));
        return;
    }
    if (p[0] == 0x50 && p[1] == 0 && (length == 64 || length == 1088)) {
        uint32_t address = Be32(p + 2);
        // Only the closing page, at address 0xFFFFFFFF, comes without data.
        if ((address == 0xFFFFFFFFu) != (length == 64)) return Reject();
        // Kind (2), address (4), data (1024) and one byte behind them: p[1030] is the last byte
        // needed.
        if (address != 0xFFFFFFFFu && payload < 6 + 1024 + 1) return Reject();
        const AdapterFlash::Status status =
            address == 0xFFFFFFFFu ? adapter_.End() : adapter_.Block(address, p + 6, p[1030]);
        // The closing page ends monitor writing whatever its status.
        if (address == 0xFFFFFFFFu) mode_ = Mode::Normal;
        uint8_t answer[4] = {0x50, 0, status[0], status[1]};
        replies.push_back(RawReply(answer, sizeof answer));
        return;
    }
    if (mode_ == Mode::MonitorWrite && length >= 64 && length % 64 == 0) {
        // Count, program, flag and a zero byte, padded with 1 to 64 bytes.
        size_t count = Be16(p);
        // Padding is never zero: a count of 55 gives 64, but 56 gives 128. The length is compared
        // first, which keeps p[3 + count] inside the frame.
        if (length != count + 8 + (64 - (count + 8) % 64) || p[3 + count] != 0) return Reject();
        const AdapterFlash::Status status = adapter_.Program(p + 2, count, p[2 + count]);
        if (status[0] == 0) lastProgram_.assign(p + 2, p + 2 + count);
        uint8_t answer[2] = {status[0], status[1]}; // status at frame bytes 4 and 5
        replies.push_back(RawReply(answer, sizeof answer));
        return;
    }
    // A link packet towards the monitor in the target: its own length and the frame's agree. A
    // packet of kind 0x14 whose bytes 8 and 9 are both 00 or both FF counts four bytes more.
    size_t size = size_t(Be16(p)) + 2;
    bool longer = size > 9 && p[7] == 0x14 && p[8] == p[9] && (p[8] == 0x00 || p[8] == 0xFF);
    // A packet of 12 bytes needs a frame length of 16, or 20 for the longer kind. The last test
    // keeps the copy below inside the bytes that came.
    if (length != size + (longer ? 8 : 4) || size > payload) return Reject();
    // Without a handler or an answer the host gets nothing, and the frame does not count as
    // rejected.
    std::optional<Bytes> answer = link_ ? link_(Bytes(p, p + size)) : std::nullopt;
    if (answer) replies.push_back(RawReply(answer->data(), answer->size()));
}

void Emulator::ImageChunk(std::vector<Bytes>& replies) {
    size_t chunk = std::min<size_t>(imageTotal_ - image_.size(), 4092);
    size_t length = size_t(frame_[2]) | size_t(frame_[3]) << 8;
    // The length field counts the chunk's data without the header, and at least 64: 4092 for a
    // full chunk, 64 for a last one of 10 bytes. The size is worked out as in StartFrame, before
    // image_ grows.
    if (length != std::max<size_t>(chunk, 64)) return Reject();
    image_.insert(image_.end(), frame_.begin() + 4, frame_.begin() + 4 + long(chunk));
    if (image_.size() >= imageTotal_) FinishImage(replies);
}

void Emulator::FinishImage(std::vector<Bytes>& replies) {
    // Cannot overflow: 16 MB of 0xFF, the largest image allowed, add up to 0xFF000000.
    uint32_t sum = 0;
    for (uint8_t b : image_)
        sum += b;
    uint8_t answer[8];
    PutBe32(answer, sum);
    PutBe32(answer + 4, uint32_t(image_.size()));
    // The swap hands over the finished image without a copy; what is cleared next is the previous
    // one.
    lastImage_.swap(image_);
    image_.clear();
    imageActive_ = false;
    replies.push_back(Reply(imageCode_, 0, answer, sizeof answer));
}

} // namespace sim
