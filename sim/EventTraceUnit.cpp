/*
 * Answers the debug unit's command packets and applies what they set up to the simulated program
 * while it runs. Packets enter through the link handler: each is checked for framing, executed
 * into the shared state and turned into a reply, while packets of other commands go on to the
 * handler installed before. The run model enters through the watcher calls, which compare its
 * branches and accesses with that state, add trace records and leave a stop cause for TakeStop to
 * hand over once. One mutex guards the state for both sides.
 */
#include "sim/EventTraceUnit.h"

#include <algorithm>

#include "sim/ByteOrder.h"

namespace sim {
namespace {

// Request lengths and whether 0xA5 goes before the closing 0x81, by command.
struct Form {
    // Counts the whole packet, with the leading length word and the closing 0x81; the length word
    // itself is 2 less, so 0x55 with 8 bytes announces 6.
    size_t length;
    bool padded;
};
// No form means the command is not this unit's, and Handle passes the packet on.
std::optional<Form> FormOf(uint8_t code) {
    switch (code) {
    case 0x50: return Form{16, true};
    case 0x51: return Form{26, true};
    case 0x52: return Form{26, false};
    case 0x53: return Form{10, false};
    case 0x54: return Form{18, true};
    case 0x55: return Form{8, false};
    case 0x56: return Form{10, true};
    default: return std::nullopt;
    }
}

// Length word, 0x5A, the command, the length again, the status word (big-endian), the data, then
// the pad byte where needed to make it even, and 0x81.
Bytes Reply(uint8_t code, uint16_t status, const Bytes& data) {
    // The length fields stay 0 until the size is known, and leave out the first two bytes. Without
    // data the 8 bytes gain the pad and 0x81, making 10 and a length of 8; the two data bytes of
    // 0x55 make 12 and a length of 10.
    Bytes out = {0, 0, 0x5A, code, 0, 0, uint8_t(status >> 8), uint8_t(status)};
    out.insert(out.end(), data.begin(), data.end());
    if (out.size() % 2 == 0) out.push_back(0xA5);
    out.push_back(0x81);
    const size_t length = out.size() - 2;
    out[0] = out[4] = uint8_t(length >> 8);
    out[1] = out[5] = uint8_t(length);
    return out;
}

// Judged by the opcode alone; Executed then records whatever address came next as the destination.
bool IsBranch(uint8_t opcode) {
    switch (opcode) {
    case 0xF5: case 0xFD: case 0xEF: case 0xFE: case 0xFC: case 0xF3: case 0xFB: case 0x7D: return true;
    default: return false;
    }
}

} // namespace

// The earlier handler must be fetched before the body installs this one, or next_ would lead back
// to Handle and recurse without end.
EventTraceUnit::EventTraceUnit(Emulator& emulator, RunModel& runner, bool mini)
    : next_(emulator.GetLinkHandler()), runner_(runner), mini_(mini) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
    runner_.SetWatcher(this);
}

EventTraceUnit::~EventTraceUnit() {
    runner_.SetWatcher(nullptr);
}

EventTraceUnit::State EventTraceUnit::Snapshot() {
    std::lock_guard hold(mutex_);
    return state_;
}

void EventTraceUnit::DropReplies(int packets) {
    std::lock_guard hold(mutex_);
    noReply_ = packets;
}

void EventTraceUnit::ForceStatus(uint8_t code, uint16_t status, int packets) {
    std::lock_guard hold(mutex_);
    forced_[code] = {status, packets};
}

// Leaves the trace condition and its size alone. The loaded buffer can be read back until a 0x54
// empties it or a freshly armed run with the trace on clears it.
void EventTraceUnit::LoadTrace(const std::vector<uint32_t>& records, int pointer, bool wrapped) {
    std::lock_guard hold(mutex_);
    state_.records = records;
    state_.pointer = pointer;
    state_.wrapped = wrapped;
}

std::optional<Bytes> EventTraceUnit::Handle(const Bytes& packet) {
    // A packet that is too short or lacks the 0x5A gets code 0, which has no form, so it is
    // forwarded rather than counted as rejected.
    const uint8_t code = packet.size() >= 6 && packet[2] == 0x5A ? packet[3] : 0;
    const std::optional<Form> form = FormOf(code);
    if (!form) return next_ ? next_(packet) : std::nullopt;
    std::lock_guard hold(mutex_);
    const size_t length = size_t(packet[0]) << 8 | packet[1];
    const bool framed = packet.size() == form->length && length + 2 == packet.size() && packet[4] == packet[0] &&
                        packet[5] == packet[1] && packet.back() == 0x81 &&
                        (!form->padded || packet[packet.size() - 2] == 0xA5);
    uint16_t status = 0;
    std::optional<Bytes> data = framed ? Execute(code, packet, status) : std::nullopt;
    // Reached by bad framing and by values Execute refuses. Execute checks before it stores, so a
    // refused packet changes no setting.
    if (!data) {
        ++state_.rejected;
        return std::nullopt;
    }
    state_.commands.push_back(code);
    // Comes before the dropped-reply check: a command whose reply is lost has still taken effect
    // and must arm the next run.
    if (code >= 0x52 && code <= 0x54 && status == 0) armed_ = true;
    if (noReply_ > 0) {
        --noReply_;
        return std::nullopt;
    }
    return Reply(code, status, status ? Bytes{} : *data);
}

std::optional<Bytes> EventTraceUnit::Execute(uint8_t code, const Bytes& p, uint16_t& status) {
    // A forced answer replaces the command: nothing is stored, even for 0x50, and the count falls
    // by one until the entry is erased.
    if (auto it = forced_.find(code); it != forced_.end() && it->second.second > 0) {
        status = it->second.first;
        if (--it->second.second == 0) forced_.erase(it);
        return Bytes{};
    }
    if (code != 0x50 && !state_.named) {
        status = kNotInitialised;
        return Bytes{};
    }
    switch (code) {
    case 0x50:
        state_.named = true;
        state_.dataRegister = Le(p, 6, 4);
        state_.commandRegister = Le(p, 10, 4);
        return Bytes{};
    case 0x51: {
        Channel c;
        c.dcr = p[6];
        c.lowRegister = Le(p, 7, 4);
        c.highRegister = Le(p, 13, 4);
        c.enableRegister = Le(p, 19, 4);
        c.address = Le(p, 11, 2) | Le(p, 17, 2) << 16;
        if (p[23] > 1) return std::nullopt;
        c.enabled = p[23] == 1;
        // The same control and enable registers mean the same channel, which is overwritten in
        // place; only a new pair uses up one of the eight places.
        auto same = [&](const Channel& o) { return o.dcr == c.dcr && o.enableRegister == c.enableRegister; };
        auto it = std::find_if(state_.channels.begin(), state_.channels.end(), same);
        if (it != state_.channels.end())
            *it = c;
        else if (state_.channels.size() < 8)
            state_.channels.push_back(c);
        else
            return std::nullopt;
        return Bytes{};
    }
    case 0x52: {
        Comparator c;
        c.set = true;
        if (p[6] > 1) return std::nullopt;
        c.addressOnly = p[6] == 1;
        c.controlIndex = p[7];
        const unsigned access = Le(p, 8, 2);
        // The second kind has both fields two bits lower: 0x0140 here and 0x50 there each give
        // size 1 and access 1. Access 1 matches reads only, 2 writes only, 0 both.
        c.size = int(mini_ ? access >> 6 & 3 : access >> 8 & 3);
        c.access = int(mini_ ? access >> 4 & 3 : access >> 6 & 3);
        c.address = Le(p, 11, 2) | Le(p, 14, 2) << 16;
        c.maskBits = int(Le(p, 17, 2));
        c.data = uint16_t(Le(p, 20, 2));
        c.dataMask = uint16_t(Le(p, 23, 2));
        if (c.maskBits > 15 || c.access > 2) return std::nullopt;
        // Event B's comparator has no data registers: its data indexes come as 0.
        const bool b = !mini_ && p[19] == 0 && p[22] == 0;
        state_.events[b ? 1 : 0] = c;
        return Bytes{};
    }
    case 0x53: {
        const unsigned word = Le(p, 7, 2);
        if (mini_) {
            if (word > 1) return std::nullopt;
            // The second kind knows only on and off, so its 1 becomes code 4, event A, which lets
            // Fires serve both kinds.
            state_.combination = word == 1 ? 4 : 0;
        } else {
            if (word != 0 && (word < 4 || word > 7)) return std::nullopt;
            state_.combination = int(word);
        }
        return Bytes{};
    }
    case 0x54: {
        Trace t;
        t.modeWord = uint16_t(Le(p, 7, 2));
        const unsigned w = t.modeWord;
        // Both layouts are brought to the same codes. On the second kind 0xB4 gives start 4, stop
        // 2, on, type 1; on the first 0x42C0 gives start 4, stop 2, on, type 2.
        if (mini_) {
            if (w > 0xFF) return std::nullopt;
            t.start = w & 0x80 ? 4 : 0;
            t.stop = int(w >> 5 & 3) * 2;
            t.on = w & 0x10;
            t.type = int(w >> 2 & 3);
        } else {
            t.start = int(w >> 12 & 0xF);
            t.stop = int(w >> 8 & 0xF);
            t.on = w & 0x80;
            t.type = int(w >> 5 & 3);
            t.pickUp = int(w >> 4 & 1);
        }
        // The bit is inverted: clear asks for the trace-full break.
        t.fullBreak = !(w & 1);
        t.size = p[9];
        t.bufferAddress = Le(p, 10, 4);
        if (t.size == 0) return std::nullopt;
        // The buffer keeps the last run's records (the host rewrites the condition after each run)
        // unless its size changes or the trace is written off.
        if (t.size != state_.trace.size || !t.on) {
            state_.records.assign(size_t(t.size), 0);
            state_.pointer = 0;
            state_.wrapped = false;
        }
        state_.trace = t;
        return Bytes{};
    }
    case 0x55:
        return Bytes{uint8_t(state_.wrapped ? 0x80 : 0), uint8_t(state_.pointer)};
    case 0x56: {
        Bytes data;
        // Sends the records in buffer order, high byte first; after a wrap the oldest one is at
        // the pointer, not at the front.
        for (uint32_t r : state_.records)
            for (int shift : {24, 16, 8, 0})
                data.push_back(uint8_t(r >> shift));
        return data;
    }
    default:
        return std::nullopt;
    }
}

// ---- The program

void EventTraceUnit::RunStarting() {
    std::lock_guard hold(mutex_);
    stop_ = 0;
    // Taking the flag here makes the reset happen once; a further run with nothing newly written
    // keeps the buffer, the recording state and seenB_.
    if (!std::exchange(armed_, false)) return;
    seenB_ = false;
    const Trace& t = state_.trace;
    // Start code 0 records from the first instruction; codes from 4 up wait for Accessed to see
    // their event.
    recording_ = t.on && t.size > 0 && t.start == 0;
    if (t.on && t.size > 0) {
        std::fill(state_.records.begin(), state_.records.end(), 0);
        state_.pointer = 0;
        state_.wrapped = false;
    }
}

bool EventTraceUnit::StopsBefore(uint32_t pc) {
    std::lock_guard hold(mutex_);
    for (const Channel& c : state_.channels)
        if (c.enabled && c.address == pc) return true;
    return false;
}

// The caller holds mutex_, which must not be locked again here. With size 4, the fourth record
// either ends the recording with the pointer left at 4 (stop code 2), or sets the pointer to 0 and
// the wrap bit, and the next record overwrites the oldest.
void EventTraceUnit::Record(uint32_t record) {
    Trace& t = state_.trace;
    if (!recording_ || t.size <= 0) return;
    state_.records[size_t(state_.pointer)] = record;
    if (++state_.pointer < t.size) return;
    if (t.stop == 2) {
        // Full: recording ends, and with the trace-full break the program stops.
        recording_ = false;
        if (t.fullBreak && !stop_) stop_ = kTraceFull;
        return;
    }
    state_.pointer = 0;
    state_.wrapped = true;
}

void EventTraceUnit::Executed(uint32_t pc, uint8_t opcode, uint32_t next) {
    std::lock_guard hold(mutex_);
    const Trace& t = state_.trace;
    const bool branchTrace = t.type == 0 || (mini_ && t.type == 1);
    if (!branchTrace || !IsBranch(opcode)) return;
    // A branch from 0x1000 to 0x2000 gives 0x00001000 and 0x01002000. If the source fills the
    // buffer under stop code 2, the destination is not recorded.
    Record(pc & 0xFFFFFF);                           // status bit 0 clear: the source
    if (!(mini_ && t.type == 1)) Record(1u << 24 | (next & 0xFFFFFF)); // set: the destination
}

bool EventTraceUnit::Matches(const Comparator& c, uint32_t address, uint8_t value, bool write) const {
    if (!c.set) return false;
    if ((c.access == 1 && write) || (c.access == 2 && !write)) return false;
    // The low maskBits bits are ignored: with 4 the mask is 0xF, so a comparator at 0x1000 matches
    // 0x100A too.
    const uint32_t ignored = (1u << c.maskBits) - 1;
    if (((address ^ c.address) & ~ignored & 0xFFFFFF) != 0) return false;
    // A data mask of 0 accepts any value, and only the low byte is compared.
    if (!c.addressOnly && c.dataMask && ((value ^ c.data) & c.dataMask & 0xFF) != 0) return false;
    return true;
}

bool EventTraceUnit::Fires(int code, bool a, bool b) const {
    switch (code) {
    case 4: return a;
    case 5: return a || b;
    case 6: return a && b;
    case 7: return a && seenB_;
    default: return false;
    }
}

// The order matters: start, record, stop, so the access that starts the trace and the one that
// ends it are both recorded.
void EventTraceUnit::Accessed(uint32_t address, uint8_t value, bool write) {
    std::lock_guard hold(mutex_);
    const bool a = Matches(state_.events[0], address, value, write);
    const bool b = !mini_ && Matches(state_.events[1], address, value, write);
    Trace& t = state_.trace;
    if (t.on && !recording_ && t.start >= 4 && Fires(t.start, a, b)) recording_ = true;
    if (t.on && t.type == 2 && (a || (b && t.pickUp))) {
        const uint32_t events = (a ? 0x10u : 0) | (b ? 0x20u : 0);
        // A write of 0x12 that matches A alone gives 0x15001200; the address accessed is not kept.
        Record((events | 0x04u | (write ? 1u : 0)) << 24 | uint32_t(value) << 8);
    }
    if (recording_ && t.stop >= 4 && Fires(t.stop, a, b)) recording_ = false;
    // The first cause stands: a trace-full stop set by Record just above is not replaced.
    if (!stop_ && Fires(state_.combination, a, b)) stop_ = kEventBreak;
    // Set last, so that code 7 needs B on an earlier access than A; both on one access do not fire
    // it.
    if (b) seenB_ = true;
}

// Clears the cause as it hands it over, so one stop is reported once; 0 means none is pending.
uint16_t EventTraceUnit::TakeStop() {
    std::lock_guard hold(mutex_);
    const uint16_t cause = stop_;
    stop_ = 0;
    return cause;
}

} // namespace sim
