// The register cache and the run start through the real link against the simulated target's run
// model: register block transfers, go, step and step over, the break hardware set up before the
// run command, the CPU reset and the corrections after a break.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/ChannelBreaks.h"
#include "target/link/EventChannels.h"
#include "target/link/tests/RunTestSupport.h"

namespace linktest {
namespace {

// A small program: two no-operations, a call of the routine at 0x520, the break code at 0x505.
const std::vector<BYTE> kCallProgram = {0x04, 0x04, 0xF5, 0x20, 0x05, 0x00};
const std::vector<BYTE> kRoutine = {0x04, 0xF3};
constexpr DWORD kReturnAddress = 0x505;

using RunCommandsTest = RunTest;

TEST_F(RunCommandsTest, RegisterNumbersNameTheirSlotsMasked) {
    DWORD* cache = TheRegisterCache();
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        cache[slot] = 0xFEDCBA98u + DWORD(slot);
    struct Case {
        DWORD number;
        DWORD expected;
    } cases[] = {
        {0, 0xBA98},                              // R0 of bank 0
        {26, 0xBA98 + 13},                        // FB of bank 1
        {28, (0xFEDCBA98u + 14) & 0xFFFFF},
        {30, (0xFEDCBA98u + 15) & 0xFFFFFF},
        {31, (0xFEDCBA98u + 15) & 0xFFFFFF},
        {32, 0xBA98 + 16},
        {34, 0xBA98 + 16},
        {36, 0xBA98 + 17},
        {38, 0xBA98 + 18},
        {40, 0xBA98 + 19},
    };
    for (const Case& c : cases) {
        DWORD value = 0;
        EXPECT_EQ(0, CEmulatorPacket::GetRegister(c.number, &value));
        EXPECT_EQ(c.expected, value) << "register " << c.number;
    }
    const DWORD wide = 0x12345678;
    CEmulatorPacket::SetRegister(28, &wide);
    EXPECT_EQ(0x45678u, cache[kSlotPc]);
    CEmulatorPacket::SetRegister(40, &wide);
    EXPECT_EQ(0x5678u, cache[kSlotFlags]);

    DWORD all[kRegisterSlots];
    CEmulatorPacket::GetRegister(kAllRegisters, all);
    EXPECT_EQ(0x45678u, all[kSlotPc]);
    EXPECT_EQ((0xFEDCBA98u + 15) & 0xFFFFFF, all[15]);

    // All twenty slots go in at once, each under its mask, and nothing past them.
    std::vector<DWORD> given(kRegisterSlots);
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        given[slot] = 0xFFFFFFFF;
    CEmulatorPacket::SetRegister(kAllRegisters, given.data());
    EXPECT_EQ(0xFFFFu, cache[0]);
    // The PC as wide as the processor's, not cut to the device's memory: a stop one past an erased
    // chip's last address is shown where it is.
    EXPECT_EQ(0xFFFFFu, cache[kSlotPc]);
    TheDevice().maxAddr = 0xFFFF;
    CEmulatorPacket::SetRegister(kAllRegisters, given.data());
    EXPECT_EQ(0xFFFFFu, cache[kSlotPc]);
    EXPECT_EQ(0xFFFFu, cache[kSlotFlags]);
}

TEST_F(RunCommandsTest, RegisterBlockGoesToTheTargetAndBack) {
    DWORD* cache = TheRegisterCache();
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        cache[slot] = 0x100 + DWORD(slot);
    cache[kSlotPc] = 0x0ABCDE;
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.WriteRegisters(cache));
    std::array<uint8_t, 42> block;
    {
        auto hold = device->Lock();
        block = chip->Registers();
    }
    EXPECT_EQ(0x00, block[0]);
    EXPECT_EQ(0x01, block[1]);
    EXPECT_EQ((std::vector<uint8_t>{0xDE, 0xBC, 0x0A}), std::vector<uint8_t>(block.begin() + 28, block.begin() + 31));
    EXPECT_EQ(0x13, block[40]);

    {
        auto hold = device->Lock();
        chip->Registers()[36] = 0x34;
        chip->Registers()[37] = 0x12;
    }
    std::fill(cache, cache + kRegisterSlots, 0);
    ASSERT_EQ(0, packet.ReadRegisters(cache));
    EXPECT_EQ(0x1234u, cache[kSlotStack]);
    EXPECT_EQ(0x0ABCDEu, cache[kSlotPc]);
}

TEST_F(RunCommandsTest, GoRunsToTheBreakCodeWithoutReadingAtThePc) {
    Load(kCallProgram);
    SetTargetBytes(0x520, kRoutine);
    TheRunState().ProgramStopped();
    firmware->ClearLog();

    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.StartRun(kRunGo));
    EXPECT_TRUE(TheRunState().ProgramRunning());
    EXPECT_TRUE(CommandsOf(0x5A11).empty()) << "a go reads nothing at the PC";
    EXPECT_EQ(1, TheRunStartState().runStarted);
    EXPECT_EQ(kProgram, TheRunStartState().startPc);

    const sim::RunModel::State state = RunState();
    ASSERT_EQ(1u, state.runs.size());
    EXPECT_EQ(0, state.runs[0].option);
    EXPECT_FALSE(state.running);
    EXPECT_EQ(sim::RunModel::kSoftwareBreak, state.cause);
    EXPECT_EQ(1, Session().GetBreakStatus());

    ASSERT_EQ(0, packet.ReadRegisters(TheRegisterCache()));
    EXPECT_EQ(kReturnAddress, TheRegisterCache()[kSlotPc]);
    EXPECT_EQ(kStackTop, TheRegisterCache()[kSlotStack]) << "the return popped what the call pushed";
}

TEST_F(RunCommandsTest, StepRunsOneInstructionAndKeepsTheWordAtThePc) {
    Load(kCallProgram);
    SetTargetBytes(0x520, kRoutine);
    SetPcChannel(0, kProgram); // the step record: break before, at the PC
    firmware->ClearLog();
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.StartRun(kRunStepInto));
    const auto reads = CommandsOf(0x5A11);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(kProgram, reads[0].address);
    EXPECT_EQ(4, reads[0].count);
    EXPECT_EQ(0x0404, TheRunStartState().startWord);
    EXPECT_TRUE(CommandsOf(0x5A12).empty()) << "a one-instruction run sets no break hardware";

    sim::RunModel::State state = RunState();
    EXPECT_EQ(kRunOneInstruction, state.runs.back().option);
    EXPECT_EQ(1u, state.executed);
    EXPECT_EQ(kProgram + 1, state.pc);

    // A step over the call instruction is one instruction too when channel 0 breaks before.
    packet.ReadRegisters(TheRegisterCache());
    TheRegisterCache()[kSlotPc] = kProgram + 2;
    SetPcChannel(0, kProgram + 2);
    ASSERT_EQ(0, packet.StartRun(kRunStepOver));
    state = RunState();
    EXPECT_EQ(kRunOneInstruction, state.runs.back().option);
    EXPECT_EQ(0x520u, state.pc);
}

TEST_F(RunCommandsTest, StepOverACallStopsAtTheReturnAddressByTheAddressMatch) {
    Load(kCallProgram);
    SetTargetBytes(0x520, kRoutine);
    TheRegisterCache()[kSlotPc] = kProgram + 2;
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.RememberTargetByte(kReturnAddress));
    ASSERT_EQ(0, packet.StartRun(kRunStepOver));
    EXPECT_EQ(kRunGo, TheRunStartState().runState) << "a step over with a remembered byte runs as a go";
    const DWORD* first = EmulatorEventTable::transfer[0].field;
    EXPECT_EQ(2u, first[kChannelAddressKind]);
    EXPECT_EQ(kReturnAddress, first[kChannelAddress]);
    EXPECT_EQ(1u, first[kChannelBreakBefore]);
    EXPECT_EQ((std::vector<BYTE>{0x01}), TargetBytes(TheDevice().aier[0].address, 1));
    EXPECT_EQ((std::vector<BYTE>{0x05, 0x05, 0x00}), TargetBytes(TheDevice().rmad[0], 3));

    const sim::RunModel::State state = RunState();
    EXPECT_EQ(0, state.runs.back().option);
    EXPECT_EQ(sim::RunModel::kMatchBreak, state.cause);
    ASSERT_EQ(0, packet.ReadRegisters(TheRegisterCache()));
    EXPECT_EQ(kReturnAddress + 1, TheRegisterCache()[kSlotPc]) << "reported one byte after the match";
    CEmulatorPacket::FixRegistersAfterBreak();
    EXPECT_EQ(kReturnAddress, TheRegisterCache()[kSlotPc]);

    EXPECT_EQ(0, CEmulatorPacket::TakePendingByteFlag());
    EXPECT_EQ(0, TheRunStartState().pendingByteFlag);

    // A later go without PC channels runs past the address the match was set to.
    EmulatorEventTable::Reset();
    TheRegisterCache()[kSlotPc] = kProgram + 2;
    ASSERT_EQ(0, packet.StartRun(kRunGo));
    EXPECT_EQ((std::vector<BYTE>{0x00}), TargetBytes(TheDevice().aier[0].address, 1));
    EXPECT_NE(sim::RunModel::kMatchBreak, RunState().cause);
}

TEST_F(RunCommandsTest, StepsThroughCallsReturnsAndFlagInstructions) {
    Load({
        0x7A, 0xB3,             // 0x600 FLG from R3 of bank 0
        0xEB, 0x20, 0x0F, 0x00, // 0x602 INTB high
        0xEB, 0x10, 0x34, 0x12, // 0x606 INTB low
        0xEF, 0x04,             // 0x60A call 0x610
        0xFB,                   // 0x60C return from interrupt
        0x04, 0x04, 0x04,       //
        0xF3,                   // 0x610 return
    }, 0x600);
    SetTargetBytes(kStackTop, {0x00, 0x07, 0x45, 0x00}); // the interrupt frame: PC 0x700, FLG 0x45
    TheRegisterCache()[3] = 0x8123;
    struct Case {
        DWORD pc, isp, flags, intb;
    } steps[] = {
        {0x602, kStackTop, 0x23, 0},
        {0x606, kStackTop, 0x23, 0xF0000},
        {0x60A, kStackTop, 0x23, 0xF1234},
        {0x610, kStackTop - 3, 0x23, 0xF1234},
        {0x60C, kStackTop, 0x23, 0xF1234},
        {0x700, kStackTop + 4, 0x45, 0xF1234},
    };
    CEmulatorPacket packet;
    for (const Case& step : steps) {
        ASSERT_EQ(0, packet.StartRun(kRunStepInto));
        ASSERT_EQ(0, packet.ReadRegisters(TheRegisterCache()));
        const DWORD* cache = TheRegisterCache();
        EXPECT_EQ(step.pc, cache[kSlotPc]);
        EXPECT_EQ(step.isp, cache[kSlotStack]) << std::hex << step.pc;
        EXPECT_EQ(step.flags, cache[kSlotFlags]) << std::hex << step.pc;
        EXPECT_EQ(step.intb, cache[kSlotPc + 1]) << std::hex << step.pc;
    }
    EXPECT_EQ((std::vector<BYTE>{0x0C, 0x06, 0x00}), TargetBytes(kStackTop - 3, 3)) << "the return address pushed";
}

TEST_F(RunCommandsTest, GoAddressBecomesThePc) {
    Load({0x04, 0x00}, 0x600);
    TheRunStartState().goAddress = {1, 0x600};
    TheRegisterCache()[kSlotPc] = 0x500;
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.StartRun(kRunGo));
    EXPECT_EQ(0x600u, RunState().runs.back().startPc);
    EXPECT_EQ(0x601u, RunState().pc);
}

TEST_F(RunCommandsTest, RunStartEndsBeforeTheRunCommandOnAFailure) {
    struct Case {
        const char* name;
        uint16_t refusedCode;
        LinkStatusWord status;
        LinkStatusWord expected;
        int protocolType;
    } cases[] = {
        {"register write refused", 0x5A32, LinkWord('P', 'E'), LinkWord('P', 'E'), 1},
        {"read at the PC refused", 0x5A11, LinkWord('P', 'E'), LinkWord('P', 'E'), 1},
        {"break register write reports a reset", 0x5A12, kLinkReset, kLinkReset, 2},
    };
    // No controlled registers: the break hardware's writes are the first of the run start.
    std::fill(std::begin(TheDevice().dmaCon), std::end(TheDevice().dmaCon), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({0x04, 0x00});
        TheDevice().protocolType = DWORD(c.protocolType);
        // Each case a device of its own, as a new connection has: no vector of another protocol
        // type's is taken out (and written back) first.
        ForgetEmulatorBytes();
        SetPcChannel(0, 0x501, 1);
        SetPcChannel(1, 0x501, 0);
        const size_t before = RunState().runs.size();
        firmware->ForceStatus(c.refusedCode, c.status, 1);
        CEmulatorPacket packet;
        EXPECT_EQ(c.expected, packet.StartRun(c.refusedCode == 0x5A11 ? kRunStepInto : kRunGo));
        EXPECT_EQ(before, RunState().runs.size()) << "no run command left";
        TheDevice().protocolType = 1;
        EmulatorEventTable::Reset();
    }
}

TEST_F(RunCommandsTest, PendingStopSendsNothing) {
    Load({0x04, 0x00});
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.ReadRegisters(TheRegisterCache())); // the reply buffer holds a success
    TheRegisterCache()[kSlotPc] = kProgram;
    LinkStopMark = 0x80;
    firmware->ClearLog();
    EXPECT_EQ(0, packet.StartRun(kRunGo));
    EXPECT_TRUE(RunState().runs.empty());
    EXPECT_TRUE(CommandsOf(0x5A32).empty());
}

// ---- The break hardware

TEST_F(RunCommandsTest, ProtocolType1ChannelsGoIntoTheAddressMatchRegistersInEmulatorModeOnly) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetTargetBytes(0x10, std::vector<BYTE>(8, 0));
        SetTargetBytes(0x40, {0});
        ThePacketNeighbours().breakConditionMode = [mode] { return mode; };
        SetPcChannel(0, 0x1234);
        SetPcChannel(1, 0x5678);
        CEmulatorPacket packet;
        packet.parameter = 0;
        packet.BuildPacket(kCmdRun);
        BYTE before[16];
        std::memcpy(before, CEmulatorPacket::RequestBuffer(), sizeof before);
        firmware->ClearLog();
        EXPECT_EQ(0, packet.ApplyEventChannels());
        EXPECT_EQ(0, std::memcmp(before, CEmulatorPacket::RequestBuffer(), sizeof before)) << "run command kept";
        if (mode == 0) {
            EXPECT_EQ((std::vector<BYTE>{0x03}), TargetBytes(0x40, 1));
            EXPECT_EQ((std::vector<BYTE>{0x34, 0x12, 0x00, 0x00, 0x78, 0x56, 0x00}), TargetBytes(0x10, 7));
        } else {
            EXPECT_TRUE(CommandsOf(0x5A12).empty()) << "the user's break conditions are left alone";
        }
    }
}

TEST_F(RunCommandsTest, SmallRegisterDevicesGetTwoByteAddressBreakValues) {
    DeviceDescription& d = TheDevice();
    d.hwBreak = 1;
    d.aier[2] = {0x44, 0x01};
    d.rmad[2] = 0x18;
    d.rmad[3] = 0x1C;
    for (const char* name : {"PXQ3775XY", "B1X104FP"}) {
        SCOPED_TRACE(name);
        std::strcpy(d.deviceName, name);
        EmulatorEventTable::Reset();
        SetPcChannel(2, 0x23456);
        firmware->ClearLog();
        CEmulatorPacket packet;
        packet.BuildPacket(kCmdRun);
        packet.ApplyEventChannels();
        int rmad2 = -1, abrc = 0;
        for (const auto& c : CommandsOf(0x5A12)) {
            if (c.address == 0x18) rmad2 = c.count;
            if (c.address == d.regAbrc) ++abrc;
        }
        EXPECT_EQ(name[0] == 'P' ? 2 : 3, rmad2);
        EXPECT_EQ(1, abrc);
    }
}

// The judge of a data access against the data break point and the address-break unit the run start
// writes from the same conditions agree on every access: the mask option (4, 8 or 12 low address
// bits left out), the direction, the data byte with any data kind, and a fourth channel or the
// user's break mode that leaves the unit off.
TEST_F(RunCommandsTest, TheDataBreakJudgeAgreesWithTheUnitTheRunStartArms) {
    DeviceDescription& d = TheDevice();
    d.hwBreak = 1;
    const sim::ChannelBreaks::Registers unitRegisters{d.regAbrc, d.regBar, d.regBdr, 3};
    struct Case {
        DWORD address, option, dataKind, data, access;
        bool fourth = false;
        int mode = 0;
    };
    const Case cases[] = {
        {0x47F, 0, 0, 0, 0},     {0x47F, 1, 0, 0, 11},   {0x1234F, 2, 8, 0x5A, 10}, {0x47F, 3, 6, 0x1234, 0},
        {0x47F, 0, 9, 0x34, 11}, {0x47F, 0, 0, 0, 0, true}, {0x47F, 0, 0, 0, 0, false, 1},
    };
    int hits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " option " << c.option << " data kind " << c.dataKind
                                        << " access " << std::dec << c.access << " fourth " << c.fourth << " mode " << c.mode);
        ThePacketNeighbours().breakConditionMode = [mode = c.mode] { return mode; };
        EmulatorEventTable::Reset();
        DWORD* f = EmulatorEventTable::transfer[2].field;
        f[kChannelEnabled] = 1;
        f[kChannelAddressKind] = 1;
        f[kChannelAddress] = c.address;
        f[kChannelAddressOption] = c.option;
        f[kChannelDataKind] = c.dataKind;
        f[kChannelData] = c.data;
        f[kChannelAccess] = c.access;
        if (c.fourth) SetPcChannel(3, 0x600);
        SetTargetBytes(d.regAbrc, {0});
        CEmulatorPacket packet;
        packet.BuildPacket(kCmdRun);
        packet.ApplyEventChannels();
        sim::ChannelBreaks unit(unitRegisters);
        {
            auto hold = device->Lock();
            unit.Arm(chip->Memory());
        }
        const DataBreakSetting judged = DataBreakOfARun(EmulatorEventTable::transfer);
        for (DWORD offset : {0u, 1u, 0x8u, 0x10u, 0x80u, 0x100u, 0x1000u, 0x10000u})
            for (BYTE value : {BYTE(0x5A), BYTE(0x34), BYTE(0x12), BYTE(0)})
                for (bool write : {false, true}) {
                    const DWORD at = c.address ^ offset;
                    const bool met = unit.Access(at, value, write);
                    EXPECT_EQ(met, DataBreakMeets(judged, at, value, write))
                        << std::hex << at << " " << int(value) << (write ? " write" : " read");
                    hits += met ? 1 : 0;
                }
    }
    EXPECT_GT(hits, 0);
}

TEST_F(RunCommandsTest, ProtocolType0CarriesChannelsInTheRunCommandInBothModes) {
    TheDevice().protocolType = 0;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ThePacketNeighbours().breakConditionMode = [mode] { return mode; };
        Load({0x04, 0x04, 0x04, 0x00});
        SetPcChannel(0, 0x502);
        SetPcChannel(1, 0x503);
        CEmulatorPacket packet;
        ASSERT_EQ(0, packet.StartRun(kRunGo));
        const sim::RunModel::State state = RunState();
        EXPECT_EQ(0x03, state.runs.back().option);
        EXPECT_EQ((std::vector<uint32_t>{0x502, 0x503}), state.runs.back().channels);
        EXPECT_EQ(sim::RunModel::kMatchBreak, state.cause);
        EXPECT_EQ(0x502u, state.pc);
    }
}

TEST_F(RunCommandsTest, EventDevicesProgramTheEventControllerInstead) {
    TheDevice().swti = 1;
    TheDevice().addrBreak = 3;
    std::vector<std::vector<DWORD>> programmed;
    int drops = 0;
    ThePacketNeighbours().programEventChannel = [&](int index, DWORD at, int enable) {
        programmed.push_back({DWORD(index), at, DWORD(enable)});
        return index == 2 ? 0 : 1;
    };
    ThePacketNeighbours().dropEventConditions = [&](int) { ++drops; };
    SetPcChannel(0, 0x1111);
    SetPcChannel(1, 0x2222);
    CEmulatorPacket::SetPendingByteFlag(1);
    firmware->ClearLog();
    CEmulatorPacket packet;
    packet.BuildPacket(kCmdRun);
    EXPECT_EQ(0xFFFF, packet.ApplyEventChannels()) << "channel 2 refused";
    EXPECT_TRUE(CommandsOf(0x5A12).empty());
    EXPECT_EQ(1, drops);
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0, 0x1111, 1}, {1, 0x2222, 1}, {2, 0, 0}}), programmed);

    // User break conditions without a remembered byte leave the controller alone.
    programmed.clear();
    CEmulatorPacket::SetPendingByteFlag(0);
    ThePacketNeighbours().breakConditionMode = [] { return 1; };
    EXPECT_EQ(0, packet.ApplyEventChannels());
    EXPECT_TRUE(programmed.empty());
    TheDevice().swti = 0;
}

TEST_F(RunCommandsTest, ProtocolType2OrsTheEnableBitsAndSwitchesTheGroupRegister) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    for (int i = 0; i < 8; ++i) {
        d.aier[i] = {DWORD(0x40 + i / 2), BYTE(1 << (i % 2))};
        d.rmad[i] = 0x10 + 4 * DWORD(i);
    }
    std::strcpy(d.deviceName, "T4721XX");
    SetTargetBytes(0x40, {0x40, 0x00, 0x00});
    SetTargetBytes(0x1BF, {0x00});
    SetPcChannel(1, 0x3456);
    SetPcChannel(4, 0x789A);
    firmware->ClearLog();
    CEmulatorPacket packet;
    packet.BuildPacket(kCmdRun);
    EXPECT_EQ(0, packet.ApplyEventChannels());
    EXPECT_EQ((std::vector<BYTE>{0x42, 0x80, 0x01}), TargetBytes(0x40, 3))
        << "the user's bits kept; bit 7 of channel 2's register for channel 4";
    EXPECT_EQ((std::vector<BYTE>{0x56, 0x34, 0x00}), TargetBytes(0x14, 3));
    EXPECT_EQ((std::vector<BYTE>{0x9A, 0x78, 0x00}), TargetBytes(0x20, 3));
    const auto writes = CommandsOf(0x5A12);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(0x1BFu, writes.front().address);
    EXPECT_EQ(0x1BFu, writes.back().address);
    EXPECT_EQ((std::vector<BYTE>{0x00}), TargetBytes(0x1BF, 1));

    // A register that cannot be read keeps the user's bits: nothing is or-ed into a value never read.
    SetTargetBytes(0x40, {0x40});
    firmware->ForceStatus(0x5A11, kLinkRefused);
    packet.BuildPacket(kCmdRun);
    packet.ApplyEventChannels();
    EXPECT_EQ(0x40, TargetBytes(0x40, 1)[0]);
}

// A device file without the address-match registers of a channel (AIERn or its mask, or RMADn, at 0)
// gets no write for it: the first bytes of the I/O area stay, the user is told once in the run what
// is wrong however many channels it hits, and the channels whose registers the file names are
// programmed as ever.
TEST_F(RunCommandsTest, AChannelWithoutAddressMatchRegistersIsRefusedNotWrittenToAddressZero) {
    DeviceDescription& d = TheDevice();
    for (const DWORD type : {1u, 2u, 3u}) {
        SCOPED_TRACE(type);
        d.protocolType = type;
        // Protocol type 1 programs channels 2 and 3 on a four-channel device only.
        d.hwBreak = type == 1 ? 1 : 0;
        for (int i = 0; i < 8; ++i) {
            d.aier[i] = {0, 0};
            d.rmad[i] = 0;
        }
        d.aier[0] = {0x40, 0x01};
        d.rmad[0] = 0x10;
        // Channel 1 names nothing; channel 2 its registers but no enable bit; channel 3 no RMAD.
        d.aier[2] = {0x44, 0x00};
        d.rmad[2] = 0x20;
        d.aier[3] = {0x44, 0x02};
        EmulatorEventTable::Reset();
        SetTargetBytes(0, {0xA5, 0x5A, 0xC3, 0x3C});
        SetTargetBytes(0x40, {0x00});
        SetTargetBytes(0x20, {0x00, 0x00, 0x00});
        SetPcChannel(0, 0x1234);
        SetPcChannel(1, 0x5678);
        SetPcChannel(2, 0x9ABC);
        SetPcChannel(3, 0xDEF0);
        ui.AnswerBox(IDOK);
        const size_t boxes = ui.Boxes().size();
        CEmulatorPacket packet;
        packet.BuildPacket(kCmdRun);
        EXPECT_EQ(0, packet.ApplyEventChannels());
        EXPECT_EQ((std::vector<BYTE>{0xA5, 0x5A, 0xC3, 0x3C}), TargetBytes(0, 4));
        ASSERT_EQ(boxes + 1, ui.Boxes().size());
        EXPECT_EQ("The setting of the CNF file is wrong.", ui.Boxes().back().text);
        EXPECT_EQ(0x01, TargetBytes(0x40, 1)[0]) << "channel 0 is programmed";
        EXPECT_EQ((std::vector<BYTE>{0x34, 0x12, 0x00}), TargetBytes(0x10, 3));
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x00}), TargetBytes(0x20, 3)) << "channel 2 is not";
    }
}

// ---- Reset and the corrections after a break

TEST_F(RunCommandsTest, ResetKeepsTheRamOutsideTheFirmwareOnEventDevicesOfProtocolType2) {
    DeviceDescription& d = TheDevice();
    struct Case {
        DWORD firmStart, firmEnd;
        DWORD first, count; // 0 count: nothing kept
    } cases[] = {
        {0x400, 0x47F, 0, 0},
        {0x300, 0x40F, 0x410, 0x40},
        {0x420, 0x4FF, 0x400, 0x20},
        {0x300, 0x47F, 0, 0},
    };
    d.protocolType = 2;
    d.swti = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmStart);
        d.firm = {1, c.firmStart, c.firmEnd};
        firmware->ClearLog();
        CEmulatorPacket packet;
        EXPECT_EQ(0u, packet.ResetCpu());
        std::vector<uint16_t> codes;
        for (const auto& command : Commands())
            codes.push_back(command.code);
        if (c.count == 0) {
            EXPECT_EQ((std::vector<uint16_t>{0x5A41}), codes);
            continue;
        }
        EXPECT_EQ((std::vector<uint16_t>{0x5A11, 0x5A41, 0x5A12}), codes);
        EXPECT_EQ(c.first, Commands()[0].address);
        EXPECT_EQ(c.count, Commands()[0].count);
        EXPECT_EQ(c.first, Commands()[2].address);
        EXPECT_EQ(0, Commands()[2].verify);
    }
    d.swti = 0;
}

TEST_F(RunCommandsTest, ResetByProtocolType) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 0;
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0u, packet.ResetCpu());
    EXPECT_EQ(1u, CommandsOf(0x5A41).size());

    d.protocolType = 1;
    EXPECT_EQ(0u, packet.ResetCpu());
    {
        auto hold = device->Lock();
        EXPECT_EQ((std::vector<uint16_t>{3}), registers->Observed().resetRequests);
    }

    // A failing reset command ends the reset; the controlled registers of protocol type 2 that
    // cannot be set fail it as a whole.
    d.protocolType = 0;
    firmware->ForceStatus(0x5A41, LinkWord('P', 'E'));
    EXPECT_EQ(LinkWord('P', 'E'), packet.ResetCpu());
    d.protocolType = 2;
    d.dmaCon[0] = 0x2C;
    firmware->ForceStatus(0x5A11, LinkWord('P', 'E'));
    EXPECT_EQ(0x80042001u, packet.ResetCpu());
}

TEST_F(RunCommandsTest, PcCorrectionAfterAnAddressMatch) {
    struct Case {
        DWORD channelKind, channelAddress, pc, expected;
        bool dataChannel = false; // an access condition armed beside it
    } cases[] = {
        {2, 0x1000, 0x1001, 0x1000},
        {2, 0x1000, 0x1002, 0x1000},
        {2, 0x1000, 0x1003, 0x1003},
        {1, 0x1000, 0x1001, 0x1001},
        {2, 0x1000, 0x1001, 0x1000, true},
        // A data break stops at the instruction after the access, wherever a PC condition stands
        // before it: two bytes back is no address match.
        {2, 0x1000, 0x1002, 0x1002, true},
    };
    for (const Case& c : cases) {
        EmulatorEventTable::Reset();
        EmulatorEventTable::transfer[5].field[kChannelAddressKind] = c.channelKind;
        EmulatorEventTable::transfer[5].field[kChannelAddress] = c.channelAddress;
        if (c.dataChannel) {
            EmulatorEventTable::transfer[2].field[kChannelEnabled] = 1;
            EmulatorEventTable::transfer[2].field[kChannelAddressKind] = 1;
            EmulatorEventTable::transfer[2].field[kChannelAddress] = 0x47E;
        }
        TheRegisterCache()[kSlotPc] = c.pc;
        CEmulatorPacket::FixRegistersAfterBreak();
        EXPECT_EQ(c.expected, TheRegisterCache()[kSlotPc]) << c.pc;
    }
}

TEST_F(RunCommandsTest, FlashReloadReadsTheTargetIntoTheImage) {
    CEmulatorPacket::ResetFlashImage();
    SetTargetBytes(0xF000, {0x11, 0x22, 0x33});
    SetTargetBytes(0x4000, {0x44});
    // A block written while the program ran keeps the bytes the flash does not have yet.
    SetTargetBytes(0xE000, {0x77});
    TheFlashImage().bytes[0xE000] = 0x5A;
    TheFlashImage().dirty[1] = 1;
    // The data flash's blocks are read in too: what they held as dirty is what they now hold.
    TheFlashImage().e2Dirty[1] = 1;
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.ReloadFlashImage());
    EXPECT_EQ(0, TheFlashImage().e2Dirty[1]) << "a reloaded data flash is written back no more";
    EXPECT_EQ(0x11, TheFlashImage().bytes[0xF000]);
    EXPECT_EQ(0x33, TheFlashImage().bytes[0xF002]);
    EXPECT_EQ(0x44, TheFlashImage().bytes[0x4000]);
    EXPECT_EQ(0x5A, TheFlashImage().bytes[0xE000]);
    EXPECT_EQ(1, TheFlashImage().dirty[1]);

    TheFlashImage().dirty[0] = 1;
    TheFlashImage().e2Dirty[1] = 1;
    firmware->ForceStatus(0x5A11, LinkWord('P', 'E'), 1);
    EXPECT_EQ(LinkWord('P', 'E'), packet.ReloadFlashImage());
    EXPECT_EQ(1, TheFlashImage().dirty[0]) << "a failed reload leaves the image dirty";
    EXPECT_EQ(1, TheFlashImage().e2Dirty[1]);
}

// A block whose end stands before its start (a damaged block table) is no range: the reload reads
// nothing of it and reads the others in.
TEST_F(RunCommandsTest, AFlashReloadReadsNothingOfABlockThatEndsBeforeItStarts) {
    CEmulatorPacket::ResetFlashImage();
    FlashImage& image = TheFlashImage();
    image.blockFirst[3] = 0xB000;
    image.blockLast[3] = 0x9000;
    image.bytes[0xB000] = 0x5A;
    SetTargetBytes(0xB000, {0x77});
    SetTargetBytes(0x4000, {0x44});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.ReloadFlashImage());
    EXPECT_EQ(0x5A, image.bytes[0xB000]);
    EXPECT_EQ(0x44, image.bytes[0x4000]);
    CEmulatorPacket::ResetFlashImage();
}

// On protocol type 2 the reload opens the protect register and sets CM0 for its reads: what it read
// of them goes back however the reload ends, a refused read among them.
TEST_F(RunCommandsTest, AFlashReloadPutsPrcrAndCm0BackOnEveryWayOut) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    const struct {
        const char* what;
        int readsBefore; // reads answered before the refused one; -1: none refused
        BYTE prcr, cm0;  // what the registers hold afterwards
    } cases[] = {{"reloaded", -1, 0x05, 0x41}, {"CM0 unread", 1, 0x05, 0x41}, {"block unread", 2, 0x05, 0x41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEmulatorPacket::ResetFlashImage();
        SetTargetBytes(d.prcrAddr, {0xF5});
        SetTargetBytes(d.cm0Addr, {0x41});
        if (c.readsBefore >= 0) firmware->ForceStatus(0x5A11, kLinkRefused, 1, c.readsBefore);
        CEmulatorPacket packet;
        EXPECT_EQ(c.readsBefore < 0 ? 0 : kLinkRefused, packet.ReloadFlashImage());
        EXPECT_EQ((std::vector<BYTE>{c.prcr}), TargetBytes(d.prcrAddr, 1));
        EXPECT_EQ((std::vector<BYTE>{c.cm0}), TargetBytes(d.cm0Addr, 1));
    }
}

} // namespace
} // namespace linktest
