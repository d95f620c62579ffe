#pragma once
// The run tests: the packet layer's target (B1X-104) with the emulator's registers, whose
// target-stopped bit the run model and the forced break set, and the run model in front of the
// firmware, armed by the device's address-match registers. Programs are small byte strings put
// into the target's RAM.
#include <memory>
#include <vector>

#include "sim/EmulatorRegisters.h"
#include "sim/RunModel.h"
#include "target/core/BreakpointTable.h"
#include "target/link/RegisterCache.h"
#include "target/link/RunCommands.h"
#include "target/link/tests/PacketTestSupport.h"

namespace linktest {

class RunTest : public PacketTest {
protected:
    static constexpr DWORD kProgram = 0x500;
    static constexpr DWORD kStackTop = 0xA00;

    void SetUp() override {
        PacketTest::SetUp();
        ResetRunStartState();
        EmulatorEventTable::Reset();
        // The run time adds up over every run of the process: each test counts its own.
        ClearRunTimeTotal();
        StopStatusFlag = 0;
        TheRunState().Standing();
        auto hold = device->Lock();
        registers = std::make_unique<sim::EmulatorRegisters>(device->Firmware());
        const sim::RunModel::Settings settings = sim::RunSettingsFromDescription(GetDeviceFilePath(), GetSelectedDeviceName());
        run = std::make_unique<sim::RunModel>(device->Firmware(), *chip, settings);
    }
    void TearDown() override {
        PacketTest::TearDown();
        run.reset();
        registers.reset();
        ResetRunStartState();
        EmulatorEventTable::Reset();
        LinkStopMark = 0;
        TheRunState().Standing();
    }

    // The program at kProgram, the PC there and the interrupt stack at kStackTop. The flash image
    // already holds the firmware's vectors, so a run start has nothing to write back.
    void Load(const std::vector<BYTE>& program, DWORD at = kProgram) {
        CEmulatorPacket().CheckFirmwareVectors();
        CEmulatorPacket::ClearDirtyFlags();
        SetTargetBytes(at, program);
        DWORD* cache = TheRegisterCache();
        std::fill(cache, cache + kRegisterSlots, 0);
        cache[kSlotPc] = at;
        cache[kSlotStack] = kStackTop;
    }
    sim::RunModel::State RunState() {
        auto hold = device->Lock();
        return run->Snapshot();
    }
    void SetEmulator(const sim::EmulatorRegisters::Settings& settings) {
        auto hold = device->Lock();
        registers->Set(settings);
    }
    CEmulatorSession& Session() { return *TheEmulatorSession(); }
    CEmulatorLink& Link() { return *Session().Link(); }
    static void SetPcChannel(int n, DWORD address, DWORD breakBefore = 1) {
        DWORD* f = EmulatorEventTable::transfer[n].field;
        f[kChannelEnabled] = 1;
        f[kChannelAddressKind] = 2;
        f[kChannelAddress] = address;
        f[kChannelBreakBefore] = breakBefore;
    }
    // The stop record's cause, first letter first.
    static WORD StopCause() {
        const BYTE* reply = LinkReplyPointer();
        return WORD(reply[6] << 8 | reply[7]);
    }
    std::vector<sim::FirmwareCommands::Command> CommandsOf(uint16_t code) {
        std::vector<sim::FirmwareCommands::Command> found;
        for (const auto& c : Commands())
            if (c.code == code) found.push_back(c);
        return found;
    }

    std::unique_ptr<sim::EmulatorRegisters> registers;
    std::unique_ptr<sim::RunModel> run;
};

} // namespace linktest
