#pragma once
// A full-speed USB bus on a simulated clock, for benchmarks: what the transfers of one device
// would cost in bus time, counted as they pass, without waiting in real time.
//
// The rules: time runs in frames of 1 ms. A frame carries at most 19 bulk data packets of up to
// 64 bytes, counted together for both directions, as the host controller shares one frame's
// bandwidth between OUT and IN transactions. A transfer goes as 64-byte packets and a short last
// one; a zero-length transfer is one packet. A reply goes no sooner than the frame after the frame
// that carried the last packet of its command. Polls that the device NAKs carry no data and take no
// packet here. The host is taken to be ready at once: a command may follow a reply in the same
// frame, so what the host spends between transfers is not bus time (the benchmark measures it apart).
#include <cstddef>
#include <cstdint>

namespace sim {

class FullSpeedBus {
public:
    static constexpr int kPacketsPerFrame = 19;
    static constexpr size_t kPacketSize = 64;
    static constexpr double kFrameSeconds = 0.001;

    struct Tally {
        uint64_t frames = 0; // from the first frame used to the end of the last one
        uint64_t packetsOut = 0;
        uint64_t packetsIn = 0;
        uint64_t transfersOut = 0;
        uint64_t transfersIn = 0;
        double Seconds() const { return double(frames) * kFrameSeconds; }
    };

    // An OUT transfer of `size` bytes; answers the first frame in which its replies may go.
    uint64_t Out(size_t size);
    // `n` bytes taken from offset `offset` of an IN transfer whose data may go from frame `ready`
    // on (the value Out answered for its command; 0: at once).
    void In(size_t offset, size_t n, uint64_t ready);

    Tally Totals() const;

private:
    // Puts `packets` packets on the bus from frame `earliest` on; answers the frame of the last.
    uint64_t Place(uint64_t packets, uint64_t earliest);

    bool used_ = false;
    uint64_t frame_ = 0; // the frame being filled
    int inFrame_ = 0;    // packets in it so far
    Tally tally_;
};

} // namespace sim
