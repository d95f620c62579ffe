// The simulator's timing mode: transfers counted in full-speed frames on a simulated clock.
#include "sim/FullSpeedBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/EmulatorDevice.h"

namespace {

using sim::Bytes;
using sim::FullSpeedBus;

// One step of host traffic: an OUT transfer of `out` bytes, then its reply of `in` bytes read in
// pieces of at most `piece` bytes (0: whole).
struct Exchange {
    size_t out;
    size_t in;
    size_t piece = 0;
};

TEST(FullSpeedBus, CountsFramesAndPacketsOfExchanges) {
    const struct {
        const char* what;
        std::vector<Exchange> exchanges;
        uint64_t frames, packetsOut, packetsIn;
    } cases[] = {
        // The reply goes in the frame after its command: one exchange spans two frames.
        {"one exchange", {{64, 64}}, 2, 1, 1},
        // The next command shares the frame of the reply before it.
        {"three exchanges", {{64, 64}, {64, 64}, {64, 64}}, 4, 3, 3},
        {"a zero-length reply is a packet", {{64, 0}}, 2, 1, 1},
        {"a short last packet", {{65, 130}}, 2, 2, 3},
        // 19 packets fill a frame; the 20th goes in the next, and the reply in the one after.
        {"a command of 20 packets", {{20 * 64, 64}}, 3, 20, 1},
        // Both directions share a frame: 10 reply packets and the next command's 10 do not fit.
        {"directions share the frame", {{64, 10 * 64}, {10 * 64, 64}}, 4, 11, 11},
        // A reply read in pieces is counted once per packet.
        {"a reply read in pieces", {{64, 146, 30}}, 2, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FullSpeedBus bus;
        for (const Exchange& x : c.exchanges) {
            const uint64_t ready = bus.Out(x.out);
            size_t offset = 0;
            do {
                const size_t n = x.piece ? std::min(x.piece, x.in - offset) : x.in;
                bus.In(offset, n, ready);
                offset += n;
            } while (offset < x.in);
        }
        const FullSpeedBus::Tally t = bus.Totals();
        EXPECT_EQ(c.frames, t.frames);
        EXPECT_EQ(c.packetsOut, t.packetsOut);
        EXPECT_EQ(c.packetsIn, t.packetsIn);
        EXPECT_EQ(c.exchanges.size(), t.transfersOut);
        EXPECT_EQ(c.exchanges.size(), t.transfersIn);
        EXPECT_DOUBLE_EQ(double(c.frames) / 1000.0, t.Seconds());
    }
}

// A register read of 100 bytes through the simulated emulator: the command is one packet, the
// reply (16 + 100 + 4 bytes) two, in the frame after. Without the timing mode nothing is counted.
TEST(FullSpeedBus, TheEmulatorCountsItsTransfersInTimingMode) {
    sim::EmulatorDevice device;
    device.SetLogging(false);
    Bytes frame(64, 0);
    // Header (sequence 1, frame length 64), magic, block length 24, a register read of 100 bytes,
    // trailer.
    const uint8_t head[] = {1, 0, 64, 0, 0xA5, 0xF0, 0x5A, 0x0F, 0, 0, 0,    24,   0x80, 0x05,
                            0, 0, 0,  0, 0x10, 0,    0,    100,  0, 1, 0xF0, 0xA5, 0x0F, 0x5A};
    std::copy(std::begin(head), std::end(head), frame.begin());
    auto exchange = [&] {
        ASSERT_EQ(long(frame.size()), device.Write(0x02, frame.data(), frame.size()));
        uint8_t reply[256];
        ASSERT_EQ(64, device.TryRead(0x81, reply, 64));
        ASSERT_EQ(56, device.TryRead(0x81, reply, sizeof reply));
    };
    exchange();
    EXPECT_EQ(0u, device.Bus().frames);

    device.SetBusTiming(true);
    exchange();
    FullSpeedBus::Tally t = device.Bus();
    EXPECT_EQ(2u, t.frames);
    EXPECT_EQ(1u, t.packetsOut);
    EXPECT_EQ(2u, t.packetsIn);
    exchange();
    exchange();
    EXPECT_EQ(4u, device.Bus().frames);

    // Turned on again, the clock starts afresh.
    device.SetBusTiming(true);
    exchange();
    EXPECT_EQ(2u, device.Bus().frames);
    device.SetBusTiming(false);
    exchange();
    EXPECT_EQ(0u, device.Bus().frames);
}

} // namespace
