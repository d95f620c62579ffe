/*
 * Turns transfers into packet counts and files them into numbered frames, with Out and In filling
 * the same frame through Place. The caller passes the frame that Out answers to In as ready.
 */
#include "sim/FullSpeedBus.h"

namespace sim {

uint64_t FullSpeedBus::Place(uint64_t packets, uint64_t earliest) {
    if (!used_) {
        used_ = true;
        frame_ = earliest;
        inFrame_ = 0;
    } else if (earliest > frame_) {
        frame_ = earliest;
        inFrame_ = 0;
    }
    for (uint64_t i = 0; i < packets; ++i) {
        // Opens a frame only when another packet needs it: 20 packets from an empty frame 0 end in
        // frame 1.
        if (inFrame_ == kPacketsPerFrame) {
            ++frame_;
            inFrame_ = 0;
        }
        ++inFrame_;
    }
    return frame_;
}

uint64_t FullSpeedBus::Out(size_t size) {
    const uint64_t packets = size == 0 ? 1 : (size + kPacketSize - 1) / kPacketSize;
    tally_.packetsOut += packets;
    ++tally_.transfersOut;
    return Place(packets, used_ ? frame_ : 0) + 1;
}

void FullSpeedBus::In(size_t offset, size_t n, uint64_t ready) {
    // Packets whose last byte is taken now; a read that ends inside a packet counts it once.
    const auto packetsUpTo = [](size_t end) { return (end + kPacketSize - 1) / kPacketSize; };
    // After 100 bytes, counted as 2 packets, the next 28 add none.
    uint64_t packets = packetsUpTo(offset + n) - packetsUpTo(offset);
    if (offset == 0) {
        ++tally_.transfersIn;
        if (n == 0) packets = 1;
    }
    tally_.packetsIn += packets;
    if (packets) Place(packets, ready);
}

FullSpeedBus::Tally FullSpeedBus::Totals() const {
    Tally t = tally_;
    t.frames = used_ ? frame_ + 1 : 0;
    return t;
}

} // namespace sim
