#pragma once
// The monitor's side of the link packets: the 0x5A memory commands on the E2 data flash (word
// access 0x30, byte access 0x31), the E2 block command, and the E2 data flash's own commands
// relayed to the microcontroller (mode, program, block erase, read, status, clear status). Packets
// it does not serve (the masked register write among them) go on to the handler that was in place
// before it. It checks the framing of what it serves strictly; a malformed packet goes unanswered
// and is counted.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/Emulator.h"

namespace sim {

class Monitor {
public:
    struct DataFlash {
        uint32_t first = 0;     // first address
        uint32_t blockSize = 0; // bytes
        int blocks = 0;
        bool ecc = true; // the ECC mode exists (mode bit 7)
    };
    struct State {
        std::vector<Bytes> served; // every packet this side answered or dropped
        size_t rejected = 0;       // malformed packets, dropped
        uint8_t mode = 0;          // the last E2 mode byte
        uint8_t errors = 0;        // E2 status bits 4 (program) and 5 (erase)
        int blockCommands = 0;
        int programs = 0, erases = 0, statusPolls = 0;
    };

    // Installs itself as the emulator's link handler in front of the one in place (the emulator
    // must outlive it). The E2 data flash starts erased.
    Monitor(Emulator& emulator, DataFlash flash);

    // Fault injection.
    // After `after` more, the next `count` memory or block commands answer this status word (low
    // byte first on the wire).
    void ForceStatusWord(uint16_t word, int count = 1, int after = 0);
    void SetEccSupported(bool on);
    // The next `count` memory or block command replies end in 0x80 instead of 0x81.
    void ForceBadEnd(int count = 1);
    // The next `count` packets this side serves go unanswered.
    void DropReplies(int count = 1);
    // Every E2 block erase or program from now on sets its error bit.
    void FailErase(bool on);
    void FailProgram(bool on);
    // The E2 status never reports ready.
    void StayBusy(bool on);
    // Runs, outside the monitor's lock, after every E2 status poll served (a test moves its clock).
    void OnStatusPoll(std::function<void()> hook);

    Bytes ReadFlash(uint32_t address, size_t n);
    void WriteFlash(uint32_t address, const Bytes& bytes);
    // Whether an erase or a programming changed the E2 data flash since the last call.
    bool TakeFlashChanged() { return changed_.exchange(false); }
    State Snapshot();

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    std::optional<Bytes> MemoryCommand(const Bytes& packet);
    std::optional<Bytes> RelayCommand(const Bytes& packet);
    std::optional<Bytes> Reject();
    bool InFlash(uint32_t address, size_t n) const;
    // The reply of a 0x5A command: status word, `echo` and data, then A5 81.
    Bytes CommandReply(uint8_t command, uint16_t status, const Bytes& body);

    Emulator::LinkHandler next_;
    std::mutex mutex_;
    DataFlash geometry_;
    MemorySpace flash_{0xFF};
    State state_;
    uint16_t forcedStatus_ = 0;
    int forcedStatusCount_ = 0;
    int forcedStatusAfter_ = 0;
    int badEndCount_ = 0;
    int dropCount_ = 0;
    bool failErase_ = false, failProgram_ = false, busy_ = false;
    std::atomic<bool> changed_{false};
    std::function<void()> pollHook_;
};

} // namespace sim
