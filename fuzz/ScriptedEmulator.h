#pragma once
// A simulated emulator whose answers, once taken over, come from a script: each transfer the host
// writes is answered by the next reply of the script, whatever it holds. The descriptors, vendor
// requests and the connection's own exchange stay the simulator's. A reply goes out on the reply
// endpoint as one transfer, cut into transfers of a size the script chooses, or joined to the
// transfer still waiting there.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "sim/EmulatorDevice.h"

namespace fuzz {

struct ScriptedReply {
    sim::Bytes bytes;
    // 0: joined to the transfer still waiting (several replies in one transfer), else one transfer,
    // and no answer when empty; 1 to 127: transfers of that many bytes; 128 to 254: transfers of
    // (cut - 127) * 64 bytes (a packet boundary); 255: one transfer (a zero-length one when empty).
    uint8_t cut = 255;
};

// Each piece of the input a cut byte, a 16-bit little-endian length (taken modulo `limit`) and that
// many bytes, the last one cut at the input's end.
std::deque<ScriptedReply> CutReplies(const uint8_t* data, size_t size, size_t limit);

class ScriptedEmulator : public sim::EmulatorDevice {
public:
    // From now on the script answers; what was still waiting on the reply endpoint is dropped.
    void TakeOver(std::deque<ScriptedReply> replies);
    // The simulator answers for itself again.
    void GiveBack();

    long Write(uint8_t endpoint, const uint8_t* data, size_t size) override;
    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override;

private:
    void Queue(ScriptedReply reply); // lock_ held

    std::mutex lock_;
    std::atomic<bool> takenOver_{false};
    std::deque<ScriptedReply> script_;
    std::deque<sim::Bytes> ready_;
    size_t offset_ = 0;
};

} // namespace fuzz
