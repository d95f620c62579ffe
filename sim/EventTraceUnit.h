#pragma once
// The on-chip debug unit of the event-controller devices and the firmware commands 0x50 to 0x56
// that reach it: eight address-match channels that stop the program before an instruction,
// comparators A and B on the program's data accesses, the break combination (4 A, 5 A or B, 6 A and
// B on one access, 7 B then A) and a trace buffer of branch or data records with its start and stop
// conditions, pointer, wrap bit and trace-full break. Replies carry a big-endian status word (0 for
// success). The unit checks what it receives: the framing, each command's length and pad byte,
// mask bits of 0 to 15, a trace size of 1 to 255 and at most eight distinct channels; a malformed
// packet goes unanswered and is counted. Every command but 0x50 answers "NI" until the debug unit's
// registers are named. The program's accesses are bytes, so a comparator's size is not compared.
// It stands in front of the parts made before it and watches the run model's program.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sim/Emulator.h"
#include "sim/RunModel.h"

namespace sim {

class EventTraceUnit : public RunModel::Watcher {
public:
    static constexpr uint16_t kNotInitialised = 0x4E49; // "NI"
    static constexpr uint16_t kEventBreak = 0x4556;     // "EV": the break combination
    static constexpr uint16_t kTraceFull = 0x5446;      // "TF": the trace-full break

    // `mini`: the second kind (event A only, its own access word, mode word and combination).
    EventTraceUnit(Emulator& emulator, RunModel& runner, bool mini);
    ~EventTraceUnit() override;
    EventTraceUnit(const EventTraceUnit&) = delete;
    EventTraceUnit& operator=(const EventTraceUnit&) = delete;

    struct Channel {
        uint32_t dcr = 0, lowRegister = 0, highRegister = 0, enableRegister = 0;
        uint32_t address = 0;
        bool enabled = false;
    };
    struct Comparator {
        bool set = false;
        uint8_t controlIndex = 0;
        bool addressOnly = true;
        int size = 0, access = 0;
        uint32_t address = 0;
        int maskBits = 0;
        uint16_t data = 0, dataMask = 0;
    };
    struct Trace {
        uint16_t modeWord = 0;
        int type = 0, start = 0, stop = 0, pickUp = 0;
        bool on = false, fullBreak = false;
        int size = 0;
        uint32_t bufferAddress = 0;
    };
    struct State {
        bool named = false; // 0x50 came
        uint32_t dataRegister = 0, commandRegister = 0;
        std::vector<Channel> channels; // in the order they were first programmed
        Comparator events[2];
        int combination = 0;
        Trace trace;
        std::vector<uint32_t> records; // status << 24 | 24-bit value, in buffer order
        int pointer = 0;
        bool wrapped = false;
        std::vector<uint8_t> commands; // every well-formed command taken
        size_t rejected = 0;
    };
    State Snapshot();
    // The next `packets` event and trace commands go unanswered.
    void DropReplies(int packets);
    // The next `packets` commands of `code` answer `status`.
    void ForceStatus(uint8_t code, uint16_t status, int packets = 1);
    // The trace buffer as a run left it: records in buffer order, the pointer byte and the wrap bit
    // (a firmware that reports a pointer beyond its buffer, for one).
    void LoadTrace(const std::vector<uint32_t>& records, int pointer, bool wrapped);

    // The run model's view of the program.
    void RunStarting() override;
    bool StopsBefore(uint32_t pc) override;
    void Executed(uint32_t pc, uint8_t opcode, uint32_t next) override;
    void Accessed(uint32_t address, uint8_t value, bool write) override;
    uint16_t TakeStop() override;

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    // The reply's data bytes, or the status to answer; nullopt for a malformed packet.
    std::optional<Bytes> Execute(uint8_t code, const Bytes& packet, uint16_t& status);
    bool Matches(const Comparator& c, uint32_t address, uint8_t value, bool write) const;
    // The combination code `code` fires for this access (B seen before A for 7).
    bool Fires(int code, bool a, bool b) const;
    void Record(uint32_t record);

    Emulator::LinkHandler next_;
    RunModel& runner_;
    bool mini_;
    std::mutex mutex_;
    State state_;
    int noReply_ = 0;
    std::map<uint8_t, std::pair<uint16_t, int>> forced_;
    // The run: whether B was seen (for 7), whether the trace records, a stop cause pending.
    // The sequence and the trace start afresh at the first run after the events, the combination or
    // the trace condition were written; a run started with nothing written since goes on with them
    // (the debugger's go that ran its first instruction alone is one run to the user). A trace
    // condition written with the trace off empties the buffer at once: the host does so as a user's
    // go begins, so a go that runs nothing on the target shows no record of the go before.
    bool armed_ = true;
    bool seenB_ = false;
    bool recording_ = false;
    uint16_t stop_ = 0;
};

} // namespace sim
