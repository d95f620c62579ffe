#pragma once
// The target's processor running the user's program. The run command starts it at the program
// counter of the register block; it executes a small instruction set of its own until it meets the
// break code, an armed address-match unit or a run-command channel (checked before every
// instruction but the first), an instruction it does not know, or its step limit; past the step
// limit it counts as running until the emulator forces a break. The one-instruction option runs
// one instruction. When it stops, the register block holds its registers, the emulator's
// target-stopped bit is set and the stop request answers the stop record with the cause. It
// stands in front of the firmware's command set and takes the run command and the stop request;
// it can also stop answering, as a target that hangs.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/ChannelBreaks.h"
#include "sim/Emulator.h"
#include "sim/TargetChip.h"

namespace sim {

class RunModel {
public:
    // An address-match unit of the chip: an enable bit in a special-function register and the
    // register that holds the address (least significant byte first).
    struct AddressMatch {
        uint32_t enableRegister;
        uint8_t bit;
        uint32_t addressRegister;
        int width;
        bool gated = false; // fires only while the address-break unit is enabled
    };
    struct Settings {
        std::vector<AddressMatch> matches;
        uint8_t breakCode = 0x00;
        uint32_t pcMask = 0xFFFFF; // 20-bit program counter; 24 bits on protocol type 3
        // An address match stops with the PC one past the matched instruction's first byte, which
        // the debugger corrects (protocol types 1 and 2); protocol type 3 stops at the instruction.
        bool matchPcAfterFetch = true;
        // Protocol type 3: the calls and the return by that family's own opcodes too (those the
        // debugger's step over and step out tell calls and returns by there).
        bool familyCalls = false;
        size_t stepLimit = 20000;
        // The firmware's hooks of the start and stop functions (addresses of their four bytes).
        std::optional<uint32_t> startHook, stopHook;
        std::optional<ChannelBreaks::Registers> addressBreak;
    };
    // Stop causes of the stop record (bytes 6 and 7, first letter first).
    static constexpr uint16_t kStillRunning = 0x5052; // "PR"
    static constexpr uint16_t kSoftwareBreak = 0x4253; // "BS": break code, or one instruction done
    static constexpr uint16_t kMatchBreak = 0x4249;    // "BI": address match or run-command channel
    static constexpr uint16_t kBreakKey = 0x424B;      // "BK": forced break
    static constexpr uint16_t kIllegal = 0x494C;       // "IL": an instruction it does not know

    // One instruction form the processor carries out, as docs/simulated-cpu.md writes it: its first
    // byte, the range its second byte lies in (any where the form has one byte) and the fourth byte
    // where the form fixes it. Protocol type 3's own calls and return run only on those devices. The
    // break code is no form: it stops the program before anything runs.
    struct InstructionForm {
        const char* syntax; // "7D 1s", "EB C0+n"
        uint8_t first;
        uint8_t secondFirst = 0x00, secondLast = 0xFF;
        int fourth = -1;
        bool familyOnly = false;
        void (RunModel::*run)(uint32_t pc, uint32_t& next) = nullptr;
    };
    // The decode table: an instruction no form of it matches stops the program as one the processor
    // does not know.
    static const std::vector<InstructionForm>& InstructionForms();
    // The form of the instruction whose first, second and fourth bytes these are, on a device with
    // or without protocol type 3's own calls; nullptr for one the processor does not know.
    static const InstructionForm* FormOf(uint8_t first, uint8_t second, uint8_t fourth, bool familyCalls);

    // Installs itself as the emulator's link handler in front of the one there (the emulator, the
    // chip and the handlers before it must outlive it).
    RunModel(Emulator& emulator, TargetChip& chip, Settings settings);

    struct RunRecord {
        uint8_t option;
        uint32_t startPc;
        std::vector<uint32_t> channels; // the run command's channel addresses
    };
    struct State {
        bool running = false;
        uint16_t cause = 0; // of the last stop; 0 before the first run
        uint32_t pc = 0;
        size_t executed = 0; // instructions of the last run
        std::vector<RunRecord> runs;
        int stopRequests = 0;
        size_t rejected = 0;
        bool answering = true;
        std::vector<uint32_t> hookCalls; // the routines the firmware's hooks called, in order
    };
    // What watches the program (the on-chip debug unit): told of each run start, asked before each
    // instruction but the first whether an address match stops the program there, told of each
    // instruction and data access, and asked after each instruction for a stop cause (0: none).
    class Watcher {
    public:
        virtual ~Watcher() = default;
        virtual void RunStarting() = 0;
        virtual bool StopsBefore(uint32_t pc) = 0;
        virtual void Executed(uint32_t pc, uint8_t opcode, uint32_t next) = 0;
        virtual void Accessed(uint32_t address, uint8_t value, bool write) = 0;
        virtual uint16_t TakeStop() = 0;
    };
    void SetWatcher(Watcher* watcher);

    State Snapshot();
    // false: run commands are taken but nothing runs, and stop requests go unanswered.
    void SetAnswering(bool on);
    void SetStepLimit(size_t instructions);
    // The next stop reports this cause instead of its own: the stops the model does not produce
    // itself (a break condition, an event, a full trace, a reset of the target).
    void ReportNextStopAs(uint16_t cause);

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    void Start(const Bytes& packet);
    void Execute(size_t limit, bool oneInstruction);
    // One instruction at pc_: false with the cause set when the processor stops.
    bool Step();
    // The forms of the decode table, each given the instruction's address and setting where the
    // program goes on.
    void NoOperation(uint32_t pc, uint32_t& next);
    void CallAbsolute16(uint32_t pc, uint32_t& next);
    void CallAbsolute24(uint32_t pc, uint32_t& next);
    void CallRelative(uint32_t pc, uint32_t& next);
    void JumpRelative(uint32_t pc, uint32_t& next);
    void JumpAbsolute(uint32_t pc, uint32_t& next);
    void Return(uint32_t pc, uint32_t& next);
    void ReturnFromInterrupt(uint32_t pc, uint32_t& next);
    void InterruptTableHigh(uint32_t pc, uint32_t& next);
    void InterruptTableLow(uint32_t pc, uint32_t& next);
    void LoadRegister(uint32_t pc, uint32_t& next);
    void SoftwareInterrupt(uint32_t pc, uint32_t& next);
    void LoadFlags(uint32_t pc, uint32_t& next);
    void StoreFlags(uint32_t pc, uint32_t& next);
    void CallThroughRegister(uint32_t pc, uint32_t& next);
    void CallThroughPointer(uint32_t pc, uint32_t& next);
    void ExitFrame(uint32_t pc, uint32_t& next);
    void EnterFrame(uint32_t pc, uint32_t& next);
    void FamilyCallRelative8(uint32_t pc, uint32_t& next);
    void FamilyCallRelative16(uint32_t pc, uint32_t& next);
    void FamilyCallAbsolute(uint32_t pc, uint32_t& next);
    void FlagInstruction(uint32_t pc, bool load, uint32_t& next);
    uint32_t Word(uint32_t address);
    int BankRegister(int s) const;
    void Stop(uint16_t cause, uint32_t pc);
    // The firmware's call of the routine that a hook names (0xFD and its address), run to its
    // return with the user's registers, flags, stacks and run state kept.
    void CallHook(const std::optional<uint32_t>& slot);
    // A forced break that the emulator's registers show stops a running target.
    void NoticeForcedBreak();
    bool TargetStopped();
    void SetTargetStopped(bool stopped);

    uint8_t Byte(uint32_t address);
    uint32_t Register(int offset, int width);
    void SetRegister(int offset, int width, uint32_t value);
    uint32_t& StackPointer();
    void Push(uint32_t value, int bytes);
    uint32_t Pop(int bytes);

    Emulator& emulator_;
    TargetChip& chip_;
    Settings settings_;
    Emulator::LinkHandler next_;
    std::mutex mutex_;
    State state_;
    std::vector<uint32_t> armed_; // addresses matched by the address-match units
    std::vector<uint32_t> exact_; // addresses of the run command's channels
    uint32_t flags_ = 0, usp_ = 0, isp_ = 0;
    uint16_t nextCause_ = 0;
    bool inHook_ = false;
    Watcher* watcher_ = nullptr;
    // The address-break unit and whether the current instruction's data access matched it.
    std::optional<ChannelBreaks> unit_;
    bool accessHit_ = false;
    bool stackFault_ = false; // the current instruction reaches where the chip has no memory (stack, flag word, vector)
    // The program's data accesses, byte by byte, told to the address-break unit and the watcher.
    void NoteAccess(uint32_t address, const uint8_t* bytes, size_t n, bool write);
};

// The address-match units (AIERn and RMADn of the first ADDRBREAK channels; on a four-channel
// device those of the third and fourth channel gated by the address-break unit, which comes with
// them) and the break code (0x08 for PROTOCOL TYPE 3, else 0x00) of one device section of a device
// description file.
RunModel::Settings RunSettingsFromDescription(const std::string& cnfPath, const std::string& section);
// The hooks of a device section that supports start and stop functions (SUPPORT START STOP FUNC 1):
// START FUNC VECT and STOP FUNC VECT from the firmware's place, the start of ASE1 INF.
void ReadFunctionHooks(const std::string& cnfPath, const std::string& section, RunModel::Settings& settings);

} // namespace sim
