#pragma once
// The whole simulated emulator on a user's board: the emulator's link side as boot loader of the
// target microcontroller, its registers, its firmware's commands, the flash-write program and the
// target's processor running the user's program, on a board with its own supply, assembled on one
// emulator device. The target's areas come from a device description (the
// device's flash block table), as the board a person plugs in matches the device they chose.
#include <memory>
#include <string>

#include "sim/BootRelay.h"
#include "sim/BreakHardware.h"
#include "sim/EmulatorDevice.h"
#include "sim/EmulatorRegisters.h"
#include "sim/EventTraceUnit.h"
#include "sim/FirmwareCommands.h"
#include "sim/FlashWriteProgram.h"
#include "sim/MaskedRegisterWrite.h"
#include "sim/MemoryExpansion.h"
#include "sim/Monitor.h"
#include "sim/RunModel.h"
#include "sim/TargetChip.h"

namespace sim {

// The flash blocks (TOP TABLEn, END TABLEn up to FLASHBLOCK) of one device section of a device
// description file, the RAM that its firmware and user RAM areas (FIRM INF, FIR2 INF) span (the
// default RAM without them), and the default register area. On a device with the memory expansion,
// the board's memory behind every range of the file's memory-extension sections (read through the
// file's one grammar reader), less the chip's program flash.
ChipLayout LayoutFromDescription(const std::string& cnfPath, const std::string& section);
// The board's memory that keeps its byte (external ROM): the last 256 bytes of each piece of the
// board's memory, where the pieces of all ranges together run on.
std::vector<std::pair<uint32_t, uint32_t>> KeepByteAreas(const ChipLayout& layout);

class SimulatedBoard {
public:
    // Assembles the parts on the device (attached or not) for the device of one section of a
    // device description file: its flash blocks, and a firmware answering its FIRM ID and CHIP ID.
    SimulatedBoard(std::shared_ptr<EmulatorDevice> device, const std::string& cnfPath, const std::string& section);
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    EmulatorDevice& Device() { return *device_; }
    // Touch the parts only under Device().Lock().
    TargetChip& Chip() { return *chip_; }
    FirmwareCommands& Firmware() { return *firmware_; }
    FlashWriteProgram& Writer() { return *writer_; }
    BootRelay& Relay() { return *relay_; }
    EmulatorRegisters& Registers() { return *registers_; }
    // The firmware's masked register write, on the chip's registers.
    MaskedRegisterWrite& MaskedWrites() { return *maskedWrites_; }
    RunModel& Runner() { return *runner_; }
    // Null unless the device has memory-extension ranges (MEM EXT MODE=1): the board then has memory
    // behind every range of the file's memory-extension sections (where the chip's flash is not),
    // and the last 256 bytes of each such piece keep their byte when written.
    BreakHardware* Breaks() { return breaks_.get(); }
    // The on-chip debug unit of a device whose firmware information sets SWTI or MINI_SWTI, or null.
    EventTraceUnit* Events() { return events_.get(); }
    // Null unless the device has an E2 data flash (E2FLASH INF): the monitor that serves it.
    Monitor* DataFlashMonitor() { return monitor_.get(); }
    // The banks behind the memory-extension ranges of a device that sets MEM AREA EXT, or null.
    MemoryExpansion* Expansion() { return expansion_.get(); }

    // The chip keeps its program flash and its E2 data flash without power, from one run to the
    // next: the board takes them from `file` now, and puts them there as the chip holds them at each
    // erase and at the end of each programming (a run killed later keeps them so), and at SaveFlash.
    // A file that does not hold as many bytes as the board's flash has (cut short, or damaged) is
    // neither taken nor written: the answer names it (empty when the file is taken or missing). The
    // boards of one emulator share its target memory: a board is saved before another one replaces it.
    std::string KeepFlashIn(const std::string& file);
    // False when the file cannot be written (it is left as it was); the cause in `cause`.
    bool SaveFlash(std::string* cause = nullptr);
    // The file the flash is kept in; empty when it is not kept.
    const std::string& FlashFile() const { return flashFile_; }

private:
    std::shared_ptr<EmulatorDevice> device_;
    std::unique_ptr<TargetChip> chip_;
    std::unique_ptr<BootRelay> relay_;
    std::unique_ptr<EmulatorRegisters> registers_;
    std::unique_ptr<FirmwareCommands> firmware_;
    std::unique_ptr<MaskedRegisterWrite> maskedWrites_;
    std::unique_ptr<BreakHardware> breaks_;
    std::unique_ptr<FlashWriteProgram> writer_;
    std::unique_ptr<Monitor> monitor_;
    std::unique_ptr<RunModel> runner_;
    std::unique_ptr<EventTraceUnit> events_;
    std::unique_ptr<MemoryExpansion> expansion_;
    std::string flashFile_;
    Monitor::DataFlash dataFlash_{};
    // The flash's bytes in the order the kept file holds them: the program flash blocks, then the
    // data flash.
    std::string FlashBytes();
    void SetFlashBytes(const std::string& bytes);
    // Writes the kept file beside it under a name of this process's own, then puts it in its place.
    bool WriteFlashFile(const std::string& bytes, std::string* cause);
};

} // namespace sim
