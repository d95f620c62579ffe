/*
 * Plays the device side of a flash programming protocol, on its own memory or on that of a
 * simulated chip. Handle takes the lock and passes the packet to Serve, which tells the forms
 * apart by length, letter and closing byte and leaves the work to Erase, Record, Page or
 * DownloadBlock. A packet that Serve does not answer goes to the handler installed earlier.
 * Records are accepted only between a start command and 0x11 or 'F'. The private methods rely on
 * the lock that Handle holds and must not take it again.
 */
#include "sim/FlashWriteProgram.h"
#include "sim/ByteOrder.h"

namespace sim {

namespace {

constexpr uint8_t kAcknowledge = 0x06;
constexpr uint8_t kSumError = 0x91;
constexpr uint8_t kWriteError = 0xA3;
constexpr uint8_t kEraseError = 0xA1;
constexpr size_t kRecordSize = 136; // length word, address, 128 bytes, sum, 0x81


Bytes StatusReply(uint8_t code) {
    // The length word counts what follows it, here the code and 0x81, so the packet is two bytes
    // longer than it says.
    return {0x00, 0x02, code, 0x81};
}

// Uses up one planned fault. Where a condition has other tests, this call stands last, so a packet
// that fails by itself leaves the count alone.
bool TakeOne(int& count) {
    if (count <= 0) return false;
    --count;
    return true;
}

} // namespace

FlashWriteProgram::FlashWriteProgram(Emulator& emulator, std::vector<Block> blocks)
    : next_(emulator.GetLinkHandler()), blocks_(std::move(blocks)) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

FlashWriteProgram::FlashWriteProgram(Emulator& emulator, TargetChip& chip)
    : FlashWriteProgram(emulator, std::vector<Block>{}) {
    // From here on Flash() means the chip's memory. The delegated constructor has already
    // installed the handler, so packets may start only once this constructor is done.
    chip_ = &chip;
    for (const auto& [first, last] : chip.Layout().flashBlocks)
        blocks_.push_back({first, last});
}

void FlashWriteProgram::SumErrors(int count) {
    std::lock_guard hold(mutex_);
    sumErrors_ = count;
}

void FlashWriteProgram::WriteErrors(int count) {
    std::lock_guard hold(mutex_);
    writeErrors_ = count;
}

void FlashWriteProgram::EraseErrors(int count) {
    std::lock_guard hold(mutex_);
    eraseErrors_ = count;
}

void FlashWriteProgram::BadPagePads(int count) {
    std::lock_guard hold(mutex_);
    badPads_ = count;
}

void FlashWriteProgram::RefusePageReads(int count) {
    std::lock_guard hold(mutex_);
    refusedPages_ = count;
}

void FlashWriteProgram::DropReplies(int count) {
    std::lock_guard hold(mutex_);
    drops_ = count;
}

Bytes FlashWriteProgram::ReadFlash(uint32_t address, size_t n) {
    std::lock_guard hold(mutex_);
    Bytes out(n);
    Flash().Read(address, out.data(), n);
    return out;
}

void FlashWriteProgram::WriteFlash(uint32_t address, const Bytes& bytes) {
    std::lock_guard hold(mutex_);
    // Goes straight to memory: no erased check, no entry in the records and no change flag.
    Flash().Write(address, bytes.data(), bytes.size());
}

FlashWriteProgram::State FlashWriteProgram::Snapshot() {
    std::lock_guard hold(mutex_);
    return state_;
}

const FlashWriteProgram::Block* FlashWriteProgram::BlockOf(uint32_t address) const {
    // Both ends belong to the block. The pointer returned leads into blocks_, which does not
    // change after construction.
    for (const Block& block : blocks_)
        if (address >= block.start && address <= block.end) return &block;
    return nullptr;
}

std::optional<Bytes> FlashWriteProgram::Handle(const Bytes& packet) {
    std::optional<Bytes> reply;
    {
        std::lock_guard hold(mutex_);
        reply = Serve(packet);
        if (reply) {
            // The packet is recorded and carried out even if its reply is then dropped. The empty
            // return also keeps a dropped packet from reaching next_.
            state_.served.push_back(packet);
            if (TakeOne(drops_)) return std::nullopt;
            return reply;
        }
    }
    return next_ ? next_(packet) : std::nullopt;
}

// The packets of the program, each recognised by its exact form; anything else is not ours.
std::optional<Bytes> FlashWriteProgram::Serve(const Bytes& p) {
    const size_t size = p.size();
    if (size < 4 || size_t(p[0] << 8 | p[1]) + 2 != size) return std::nullopt;
    const uint8_t command = p[2];
    // Must come before the test of the closing byte, since the last byte here belongs to the
    // address field. In the low form 80 12 names 0x1280; in the other form 12 34 00 names
    // 0x341200.
    if (command == 'R' && size == 6) { // the link's page read, without a closing byte
        const uint32_t address = lowPageForm_
                                     ? uint32_t(p[4] << 8 | (p[3] & 0x80))
                                     : uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
        return Page(address);
    }
    if (p.back() != 0x81) return std::nullopt;
    if (downloads_ && size == 4 && (command == 0x06 || command == 0x15)) { // the answer to a block's sum
        ++(command == 0x06 ? state_.positive : state_.negative);
        return StatusReply(command);
    }
    if (size == 4 && (command == 'W' || command == 'B')) {
        state_.started = command;
        return StatusReply(kAcknowledge);
    }
    if (size == 4 && command == 0x11) {
        state_.started = 0;
        changed_ = true;
        ++state_.ends;
        return StatusReply(kAcknowledge);
    }
    if (command == 'E' && (size == 6 || size == 8)) {
        const uint32_t address = size == 6 ? uint32_t(p[3] | p[4] << 8) : Le32(&p[3]);
        return StatusReply(Erase(address));
    }
    if (command == 'R' && size == 8 && p[6] == 0xA5) {
        return Page(uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24);
    }
    if (command == 'F' && size == 8) {
        // Has to look at started before it is cleared below: a jump counts as the end of
        // programming only if one was open.
        if (state_.started) changed_ = true;
        state_.jump = Le32(&p[3]);
        state_.started = 0;
        return StatusReply(kAcknowledge);
    }
    // Byte 2 of a record is the low byte of its address, not a command, so the size tells it
    // apart; the forms above are all shorter.
    if (size == kRecordSize && command != 0x5A) return StatusReply(Record(p));
    if (downloads_) return DownloadBlock(p);
    return std::nullopt;
}

// A download block: its bytes (with the pad where the length would be odd) and 0x81, answered with
// the 16-bit sum of what follows the length word.
Bytes FlashWriteProgram::DownloadBlock(const Bytes& p) {
    // A closing 0xA5 0x81 is taken as the pad of an even count (a last data byte 0xA5 reads alike).
    const size_t k = p.size() >= 4 && p[p.size() - 2] == 0xA5 ? p.size() - 4 : p.size() - 3;
    // k leaves out the length word, the pad and the closing byte, while the sum below includes the
    // last two. For 00 04 01 02 A5 81, k is 2 and the sum is 0x0129, sent as 29 01.
    state_.downloads.emplace_back(p.begin() + 2, p.begin() + 2 + long(k));
    uint16_t sum = 0;
    for (size_t i = 2; i < p.size(); ++i)
        sum = uint16_t(sum + p[i]);
    if (TakeOne(wrongSums_)) sum = uint16_t(sum + 1);
    return {0x00, 0x04, uint8_t(sum), uint8_t(sum >> 8), 0xA5, 0x81};
}

void FlashWriteProgram::TakeDownloadBlocks(bool on) {
    std::lock_guard hold(mutex_);
    downloads_ = on;
}

void FlashWriteProgram::WrongDownloadSums(int count) {
    std::lock_guard hold(mutex_);
    wrongSums_ = count;
}

Bytes FlashWriteProgram::Page(uint32_t address) {
    if (TakeOne(refusedPages_)) return {0x00, 0x02, 0x15, 0x81};
    // 0x0102 is 258: the 256 bytes of the page, the pad and 0x81.
    Bytes reply = {0x01, 0x02};
    reply.resize(2 + 256);
    Flash().Read(address, reply.data() + 2, 256);
    reply.push_back(TakeOne(badPads_) ? 0x00 : 0xA5);
    reply.push_back(0x81);
    return reply;
}

void FlashWriteProgram::SetLowPageForm(bool on) {
    std::lock_guard hold(mutex_);
    lowPageForm_ = on;
}

uint8_t FlashWriteProgram::Erase(uint32_t address) {
    const Block* block = BlockOf(address);
    if (!block || TakeOne(eraseErrors_)) return kEraseError;
    if (chip_) {
        if (!chip_->EraseBlock(chip_->BlockOf(address))) return kEraseError;
    } else {
        // The end is inclusive, so a block from 0x1000 to 0x1FFF fills 0x1000 bytes.
        Flash().Fill(block->start, block->end - block->start + 1, 0xFF);
    }
    state_.erased.push_back(block->start);
    changed_ = true;
    return kAcknowledge;
}

uint8_t FlashWriteProgram::Record(const Bytes& p) {
    const uint32_t address = Le32(&p[2]);
    // Covers the four address bytes and the 128 data bytes, modulo 256: address 0x1000 with all
    // data 0xFF gives 0x10 + 0x80 = 0x90.
    uint8_t sum = 0;
    for (size_t i = 2; i < 2 + 4 + 128; ++i)
        sum = uint8_t(sum + p[i]);
    if (sum != p[134] || TakeOne(sumErrors_)) return kSumError;
    if (!state_.started || !BlockOf(address) || !BlockOf(address + 127) || TakeOne(writeErrors_))
        return kWriteError;
    if (chip_) {
        if (!chip_->Program(address, &p[6], 128)) return kWriteError;
    } else {
        uint8_t old[128];
        Flash().Read(address, old, sizeof old);
        // Programming can clear bits but not set them: over 0xF0, 0x30 passes and 0x0F is refused.
        // The whole record is compared before the write, so a refused one leaves the flash
        // unchanged.
        for (size_t i = 0; i < 128; ++i)
            if ((old[i] & p[6 + i]) != p[6 + i]) return kWriteError;
        Flash().Write(address, &p[6], 128);
    }
    // changed_ is not set here; that waits for the 0x11 or 'F' that ends the programming.
    state_.records.push_back(address);
    return kAcknowledge;
}

} // namespace sim
