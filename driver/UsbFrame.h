#pragma once
// The frame layer: USB frames with their little-endian header, big-endian command blocks, the
// sequence numbering, the ways a long frame goes on the wire and the exchange cycles with their
// retry budgets. It moves bytes only through TARNEX_USB's Read, Write and Cancel.
#include <cstdint>
#include <functional>

class TARNEX_USB;

inline constexpr uint32_t kBlockMagic = 0xA5F05A0F;
inline constexpr uint32_t kBlockTrailer = 0xF0A50F5A;
inline constexpr uint16_t kIdleLength = 8;

void PutBigEndian(uint8_t* destination, uint32_t value, uint8_t size);
void SwapWords(uint8_t* buffer, uint16_t count, uint16_t unit);
uint32_t GetBigEndian32(const uint8_t* p);
uint16_t GetLittleEndian16(const uint8_t* p);
inline uint32_t RoundUp64(uint32_t n) {
    return (n + 63) / 64 * 64;
}

// Which link-failed flag a command tests and sets.
enum class LinkFlag { None, Memory, Channel };

// One command's run through the frame layer. The length word is back at 8 when it ends.
class FrameExchange {
public:
    explicit FrameExchange(TARNEX_USB& usb, LinkFlag flag = LinkFlag::None);
    ~FrameExchange();
    FrameExchange(const FrameExchange&) = delete;
    FrameExchange& operator=(const FrameExchange&) = delete;

    // False when the command's flag is set (and the time-out check not switched off for the link channel).
    bool FlagClear() const;

    uint16_t NextSequence();       // 1 to 200
    uint16_t NextUpdateSequence(); // the firmware-update commands: after 200 comes 201, then 1

    // Writes magic, block length and code behind the frame header; answers the parameter area.
    static uint8_t* BeginBlock(uint8_t* frame, uint32_t blockLength, uint32_t code);
    static void SetHeader(uint8_t* frame, uint16_t sequence, uint16_t length);

    // One write of the command: before its first, what the device still holds for an earlier command
    // (a reply that came after that command gave up) is read and dropped, so that it is never taken
    // as the answer to this one. Answers as TARNEX_USB::Write.
    long Put(const uint8_t* bytes, uint32_t count);

    // One step of the standard cycle: a partial transfer is repeated against the command's budget.
    bool Send(const uint8_t* bytes, uint32_t count);
    bool Receive(uint8_t* bytes, uint32_t count);
    // The same against a budget of the caller's own: a partial transfer is repeated while `units`
    // last, each repeat taking one.
    bool Transfer(bool write, uint8_t* bytes, uint32_t count, int& units);
    // The rebuilt-frame cycle's write: up to five attempts, each with the 64-byte frame zeroed, filled
    // by `build` and given a new sequence number. Answers the units left once the write went out
    // (0 when it took the last one), or -1.
    int SendRebuilt(uint8_t* frame, const std::function<void(uint8_t* frame)>& build);
    // The frame in the outgoing buffer, its length word set: header, then the form's transfers.
    bool SendSingle();              // L <= 64 or form B
    bool SendHeadAndContinuation(); // form A
    bool SendHeadAndRest();         // form C
    // The reply frame into the incoming buffer: 64 bytes, then the rest when the length says so.
    bool ReceiveReply(bool rest = true);

    // A transfer that answered -1: cancel, and set the command's flag.
    void TransferFailed();
    uint16_t& LengthWord();
    uint8_t* Out();
    uint8_t* In();

private:
    bool Step(bool write, uint8_t* bytes, uint32_t count, uint16_t* continuationSequence, int& budget);
    void DiscardStale();

    TARNEX_USB& usb_;
    LinkFlag flag_;
    int budget_ = 5;
    bool sent_ = false;
};
