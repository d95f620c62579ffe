// The firmware's start and stop functions: the hooks it finds before a run and after the stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "sim/RunModel.h"
#include "sim/TargetChip.h"

namespace {

// Four bytes apart, so one eight-byte write from kStartHook fills both hooks.
constexpr uint32_t kStartHook = 0xF7D0, kStopHook = 0xF7D4;
constexpr uint32_t kProgram = 0x500, kStartRoutine = 0x520, kStopRoutine = 0x530;
// The marks lie two bytes apart: each routine's 16-bit store fills its own half of the four bytes
// that the tests read from kStartMark.
constexpr uint32_t kStartMark = 0x700, kStopMark = 0x702;
constexpr uint32_t kStackTop = 0xA00;
// Register block offsets: PC (3 bytes), ISP and FLG (2 bytes each).
constexpr int kPc = 28, kIsp = 36, kFlg = 40;

// Holds a chip whose memory has a two-byte program and two routines that leave marks. A test
// writes the hooks itself, then calls Go, so the same setup serves hooks that are taken and hooks
// that are skipped.
class FunctionHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::RunModel::Settings settings;
        settings.startHook = kStartHook;
        settings.stopHook = kStopHook;
        run = std::make_unique<sim::RunModel>(emulator, chip, settings);
        // NOP, then the break code. Each routine loads FLG with a mark, stores it and returns.
        Write(kProgram, {0x04, 0x00});
        // Operands are low byte first: 0x11, 0x00 is the mark 0x0011 and 0x00, 0x07 the address
        // 0x0700.
        Write(kStartRoutine, {0xEB, 0x30, 0x11, 0x00, 0x7B, 0xBF, 0x00, 0x07, 0xF3});
        Write(kStopRoutine, {0xEB, 0x30, 0x22, 0x00, 0x7B, 0xBF, 0x02, 0x07, 0xF3});
        Write(kStartMark, {0, 0, 0, 0});
        SetRegister(kPc, kProgram);
        SetRegister(kIsp, kStackTop);
        SetRegister(kFlg, 0x0004);
    }
    void Write(uint32_t at, const std::vector<uint8_t>& bytes) { chip.Memory().Write(at, bytes.data(), bytes.size()); }
    std::vector<uint8_t> Read(uint32_t at, size_t n) {
        std::vector<uint8_t> bytes(n);
        chip.Memory().Read(at, bytes.data(), n);
        return bytes;
    }
    // Always stores three bytes, low byte first, stopping at the block's end. For a two-byte
    // register the third byte lands on the one after it, which becomes zero for the values used
    // here.
    void SetRegister(int offset, uint32_t value) {
        for (int i = 0; i < 3 && offset + i < int(sim::TargetChip::kRegisterBlock); ++i)
            chip.Registers()[size_t(offset + i)] = uint8_t(value >> (8 * i));
    }
    uint32_t Register(int offset, int width) {
        uint32_t value = 0;
        // Starts at the highest byte, as the block holds registers low byte first; the width keeps
        // a neighbour's byte out of the result.
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | chip.Registers()[size_t(offset + i)];
        return value;
    }
    // The run command without channels.
    void Go() {
        // The length 0x000E counts what follows its first copy: 5 bytes up to the 0x00, 8 of 0xFF
        // and the closing 0x81 make 14.
        sim::Bytes packet = {0x00, 0x0E, 0x5A, 0x21, 0x00, 0x0E, 0x00};
        packet.insert(packet.end(), 8, 0xFF);
        packet.push_back(0x81);
        emulator.GetLinkHandler()(packet);
    }

    // Declaration order matters: the chip is built on the emulator, and the run model, built on
    // both, is destroyed first.
    sim::Emulator emulator;
    sim::TargetChip chip{emulator, sim::ChipLayout{}};
    std::unique_ptr<sim::RunModel> run;
};

TEST_F(FunctionHooksTest, CallsTheRoutinesBeforeTheRunAndAfterTheStopKeepingTheUsersContext) {
    // Each hook is the call code 0xFD and a three-byte address, low byte first: 0x20, 0x05, 0x00
    // is 0x000520.
    Write(kStartHook, {0xFD, 0x20, 0x05, 0x00, 0xFD, 0x30, 0x05, 0x00});
    Go();
    const sim::RunModel::State state = run->Snapshot();
    EXPECT_EQ((std::vector<uint32_t>{kStartRoutine, kStopRoutine}), state.hookCalls);
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x00, 0x22, 0x00}), Read(kStartMark, 4));
    // The user's program ran as without the routines.
    EXPECT_FALSE(state.running);
    EXPECT_EQ(sim::RunModel::kSoftwareBreak, state.cause);
    // The NOP takes one byte, so the PC rests on the break code at 0x501.
    EXPECT_EQ(kProgram + 1, Register(kPc, 3));
    EXPECT_EQ(kStackTop, Register(kIsp, 2));
    // The routines loaded 0x0011 and 0x0022 into FLG, so 0x0004 shows that it was restored.
    EXPECT_EQ(0x0004u, Register(kFlg, 2));
    EXPECT_EQ(1u, state.executed); // the NOP; the break code stopped it
}

TEST_F(FunctionHooksTest, HooksWithoutTheCallCodeAreSkipped) {
    Write(kStartHook, std::vector<uint8_t>(8, 0x04));
    Go();
    const sim::RunModel::State state = run->Snapshot();
    EXPECT_TRUE(state.hookCalls.empty());
    EXPECT_EQ(std::vector<uint8_t>(4, 0x00), Read(kStartMark, 4));
    EXPECT_EQ(kProgram + 1, Register(kPc, 3));
}

// A hook is the start of the ASE1 range plus the vector's offset, both hexadecimal: 0xF000 + 0x7D0
// = 0xF7D0.
TEST(FunctionHookSettings, ComeFromTheFirmwaresPlaceAndTheDevicesOffsets) {
    const std::string cnf = platform::testing::MakeTempDir("hooks") + "/DEV.cnf";
    platform::testing::WriteFile(cnf, "[ON]\r\nASE1 INF=1 0F000 0F7FF\r\nSUPPORT START STOP FUNC=1\r\n"
                                      "START FUNC VECT=07D0\r\nSTOP FUNC VECT=07D4\r\n"
                                      "[OFF]\r\nASE1 INF=1 0F000 0F7FF\r\nSUPPORT START STOP FUNC=0\r\n"
                                      "START FUNC VECT=07D0\r\nSTOP FUNC VECT=07D4\r\n"
                                      "[HALF]\r\nASE1 INF=1 0F000 0F7FF\r\nSUPPORT START STOP FUNC=1\r\n"
                                      "START FUNC VECT=07D0\r\n");
    const sim::RunModel::Settings on = sim::RunSettingsFromDescription(cnf, "ON");
    EXPECT_EQ(kStartHook, on.startHook.value_or(0));
    EXPECT_EQ(kStopHook, on.stopHook.value_or(0));
    // OFF has both vectors but the support flag at 0; HALF has the flag but no stop vector, and
    // then the start hook stays unset too.
    for (const char* section : {"OFF", "HALF"}) {
        const sim::RunModel::Settings off = sim::RunSettingsFromDescription(cnf, section);
        EXPECT_FALSE(off.startHook.has_value()) << section;
        EXPECT_FALSE(off.stopHook.has_value()) << section;
    }
}

} // namespace
