// The monitor-control steps against the simulated emulator: the firmware identity check and the
// CPU reset that loads the device's start values into the register cache and the target.
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "target/core/CommandEngine.h"
#include "target/link/MonitorControl.h"
#include "target/link/RegisterCache.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

class MonitorControlTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        TheRunState().Standing();
        std::memset(TheResetVectorHolder(), 0, 4);
    }
    void TearDown() override {
        TheRunState().Standing();
        SetEmulatorMode(0);
        PacketTest::TearDown();
    }
    // The register block as the simulated target holds it.
    DWORD TargetRegister(int slot) {
        BYTE block[kRegisterBlockBytes];
        {
            auto hold = device->Lock();
            std::memcpy(block, chip->Registers().data(), sizeof block);
        }
        DWORD slots[kRegisterSlots];
        UnpackRegisterBlock(block, slots);
        return slots[slot];
    }

    CMonitorControl control;
};

TEST_F(MonitorControlTest, TheFirmwareIdentityNamesTheDeviceAndItsChip) {
    struct Case {
        const char* firmId;
        BYTE chipLow;
        BYTE running, stop;
        DWORD answer;
    } cases[] = {
        {sim::FirmwareCommands::kIdentity, 0x00, 0, 0, 0},
        {sim::FirmwareCommands::kIdentity, 0x04, 0, 0, kFirmwareOtherChip},
        {"B1X1-FW-0100", 0x00, 0, 0, kFirmwareUnknown},
        {sim::FirmwareCommands::kIdentity, 0x00, 1, 0x80, kFirmwareStopRequested},
        {sim::FirmwareCommands::kIdentity, 0x00, 0, 0x80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmId);
        std::strcpy(TheDevice().firmId, c.firmId);
        TheDevice().chipId[1] = c.chipLow;
        c.running ? TheRunState().Moving() : TheRunState().Standing();
        LinkStopMark = c.stop;
        EXPECT_EQ(c.answer, control.CheckFirmwareId());
    }
    TheRunState().Standing();
    LinkStopMark = 0;
    // Another chip than any device of the group has is named by the identity the firmware answered.
    std::strcpy(TheDevice().firmId, sim::FirmwareCommands::kIdentity);
    TheDevice().chipId[1] = 0x04;
    ASSERT_EQ(kFirmwareOtherChip, control.CheckFirmwareId());
    EXPECT_NE(std::string::npos, control.OtherChipText().find("identity H'00, which no device of this group has"))
        << control.OtherChipText();

    // A refused identity request.
    firmware->ForceStatus(0x5A01, LinkWord('P', 'E'));
    EXPECT_EQ(kFirmwareUnknown, control.CheckFirmwareId());
    // An exchange that takes longer than 2000 ms fails whatever follows.
    firmware->DropReplies(1);
    platform::ScopedFakeClock clock;
    EXPECT_EQ(DWORD(E_FAIL), control.CheckFirmwareId());
}

TEST_F(MonitorControlTest, TheCpuResetLoadsTheStartValues) {
    DeviceDescription& d = TheDevice();
    d.reginiStack = 0x0480;
    d.reginiCcr = 0x1234;
    const BYTE vector[4] = {0x56, 0x34, 0x12, 0x00};

    struct Case {
        DWORD protocol;
        DWORD pc;
    } cases[] = {
        {1, 0x23456},  // the holder as it stands, 20 bits
        {3, 0x123456}, // 24 bits
        {0, 0xBCDEF},  // read from the reset-vector address
    };
    d.setAddr[6] = 0x500;
    SetTargetBytes(0x500, {0xEF, 0xCD, 0xAB, 0x00});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        d.protocolType = c.protocol;
        std::memcpy(TheResetVectorHolder(), vector, 4);
        TheRegisterCache()[3] = 0x77;
        EXPECT_EQ(0u, control.ResetCpu());
        EXPECT_EQ(c.pc, TargetRegister(kSlotPc));
        EXPECT_EQ(0x480u, TargetRegister(kSlotStack));
        EXPECT_EQ(0x34u, TargetRegister(kSlotFlags));
        EXPECT_EQ(0u, TargetRegister(3));
        EXPECT_EQ(c.pc, TheRegisterCache()[kSlotPc]);
    }

    // Failures: the vector cannot be read, the register write is refused.
    firmware->ForceStatus(0x5A11, LinkWord('P', 'E'));
    EXPECT_EQ(LinkWord('P', 'E'), control.ResetCpuRegisters());
    d.protocolType = 1;
    firmware->ForceStatus(0x5A32, LinkWord('P', 'E'));
    EXPECT_EQ(0xFFFFu, control.ResetCpu());
    // A stop requested meanwhile fails the reset.
    TheRunState().Moving();
    LinkStopMark = 0x80;
    EXPECT_EQ(0xFFFFu, control.ResetCpu());
}

TEST_F(MonitorControlTest, ProgramFlashModeResetsOnlyTheCache) {
    TheDevice().reginiStack = 0x0880;
    TheDevice().reginiCcr = 0x0155;
    SetEmulatorMode(2);
    TheRegisterCache()[kSlotPc] = 0x1234;
    firmware->ClearLog();
    EXPECT_EQ(0u, control.ResetCpuRegisters());
    EXPECT_TRUE(Commands().empty());
    const DWORD* cache = TheRegisterCache();
    for (int slot = 0; slot < kRegisterSlots; ++slot)
        EXPECT_EQ(slot == kSlotStack ? 0x880u : slot == kSlotFlags ? 0x55u : 0u, cache[slot]) << slot;
}

TEST_F(MonitorControlTest, DebugModeResetsTheCpu) {
    TheDevice().protocolType = 0;
    EXPECT_EQ(0, control.InitDebugMode());
    auto hold = device->Lock();
    EXPECT_EQ(1, chip->Resets());
}

TEST_F(MonitorControlTest, TheSessionResetsTheCpuThroughTheFirmware) {
    DeviceDescription& d = TheDevice();
    d.reginiStack = 0x0480;
    CEmulatorSession& session = *TheEmulatorSession();
    auto resetRequest = [&] {
        BYTE value[4];
        auto hold = device->Lock();
        device->Firmware().Registers().Read(kRegResetRequest, value, 4);
        return std::vector<BYTE>(value, value + 4);
    };

    // Protocol type 1: the emulator's reset request 3, then the start values into the target. A
    // cancelled prompt's stop mark does not outlive the reset.
    d.protocolType = 1;
    LinkStopMark = 0x80;
    EXPECT_EQ(0, session.ResetCpu());
    EXPECT_EQ(0, LinkStopMark);
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x03, 0x00, 0x00}), resetRequest());
    EXPECT_EQ(0x480u, TargetRegister(kSlotStack));

    // Protocol type 0: the firmware's CPU reset; refused, the registers are left alone.
    d.protocolType = 0;
    firmware->ClearLog();
    EXPECT_EQ(0, session.ResetCpu());
    {
        auto hold = device->Lock();
        EXPECT_EQ(1, chip->Resets());
    }
    firmware->ForceStatus(0x5A41, LinkWord('P', 'E'));
    firmware->ClearLog();
    EXPECT_EQ(LinkWord('P', 'E'), session.ResetCpu());
    for (const auto& command : Commands())
        EXPECT_NE(0x5A32, command.code);
    // A refused register write fails the reset with the refusal's status.
    firmware->ForceStatus(0x5A32, LinkWord('P', 'E'));
    EXPECT_EQ(LinkWord('P', 'E'), session.ResetCpu());
}

TEST_F(MonitorControlTest, TheResetCommandReportsAFailureInTheResponse) {
    auto text = [] {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize),
                           GetResponseField(kResponseLengthOffset));
    };
    AppendResponseText("old", 3);
    EngineCommandState = kEngineTaken;
    EXPECT_EQ(0, control.ResetCpuCommand());
    EXPECT_EQ(kEngineDone, EngineCommandState);
    EXPECT_EQ(0u, AppendPosition());

    // A latched time-out: no traffic, " ** ERROR" and its NUL in place of what was there.
    TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
    AppendResponseText("old", 3);
    EngineCommandState = kEngineTaken;
    firmware->ClearLog();
    EXPECT_EQ(kLinkTimeout, control.ResetCpuCommand());
    EXPECT_EQ(kEngineDone, EngineCommandState);
    EXPECT_EQ(std::string(" ** ERROR\r\n\0", 12), text());
    EXPECT_TRUE(Commands().empty());
}

} // namespace
