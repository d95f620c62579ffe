#pragma once
// The emulator firmware's command set towards the target: identity, memory read and write with
// their access words, the flash programming request, run, the register block, register write and
// CPU reset. Each packet's framing is checked strictly (both length fields, the trailer, the
// command's own length, counts and the data pad); a malformed packet goes unanswered and is
// counted, so the host sees a time-out. Accesses outside the chip's reachable areas answer "PE"
// with the address as error detail. After a flash programming request answered 1 the next packet of
// another kind is the flash-write program's block, answered with the write method 2 at offset 6.
// Packets of other kinds go to the handler installed before.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/Emulator.h"
#include "sim/TargetChip.h"

namespace sim {

class FirmwareCommands {
public:
    static constexpr char kIdentity[13] = "TNXFW-B1X100";

    // Installs itself as the emulator's link handler in front of the one there (both must outlive
    // it); `chip` is the target it serves.
    FirmwareCommands(Emulator& emulator, TargetChip& chip);

    struct Command {
        uint16_t code;
        uint32_t address;
        uint16_t count;
        uint16_t access; // the access word as a number (option byte low, unit letter high)
        uint16_t verify;
        uint8_t runOption;
    };
    struct State {
        std::vector<Command> commands;
        size_t rejected = 0;
        int noReply = 0;                    // the next packets go unanswered
        struct Forced {
            uint16_t status;
            int packets; // left to answer with the status
            int after;   // answered as usual first
            int32_t detailShift = 0; // added to the error detail
        };
        std::map<uint16_t, Forced> forced; // by command code
        uint16_t programmingStatus = 1;     // the answer to the flash programming request
        bool holdProgramming = false;       // the next programming request's reply is held
        bool takesProgram = false;          // a request was answered 1: the next raw block is the program's
        int programBlocks = 0;              // raw blocks taken after a programming request
        uint16_t identityValue = 0x0100;
        bool logging = true;
        size_t padReads = 0;                // bytes added to every read reply beyond the count asked
        size_t shortReads = 0;              // bytes left out of every read reply
    };
    std::vector<Command> Commands();
    void ClearLog();
    size_t Rejected();
    void SetLogging(bool on);
    void DropReplies(int packets);
    // The next `packets` commands of `code` after the next `after` ones answer `status` (with the
    // address as error detail, moved by `detailShift`: a verify error names the byte that differs).
    void ForceStatus(uint16_t code, uint16_t status, int packets = 1, int after = 0, int32_t detailShift = 0);
    void SetProgrammingStatus(uint16_t status);
    // The reply to the next flash programming request is held by the device until the test lets it
    // go (EmulatorDevice::WaitForHeldReply, ReleaseHeldReply): a write-back that stands still there.
    void HoldNextProgrammingReply();
    // Read replies carry `bytes` more data than asked from now on (a firmware that overruns).
    void PadReadReplies(size_t bytes);
    // Read replies carry `bytes` less data than asked from now on (a firmware that stops short).
    void ShortenReadReplies(size_t bytes);
    int ProgramBlocks();

    // The identity the firmware answers: its 12 characters and the value whose low byte is the chip.
    void SetIdentity(const char* text, uint16_t value);

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    std::optional<Bytes> Execute(const Bytes& packet, uint16_t code, uint16_t length);

    Emulator::LinkHandler next_;
    Emulator& emulator_;
    TargetChip& chip_;
    std::mutex mutex_;
    State state_;
    char identity_[13] = {};
};

} // namespace sim
