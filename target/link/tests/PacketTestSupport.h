#pragma once
// The packet layer's tests: the built driver against the simulated emulator whose firmware serves
// a target with the memory areas of the installation's B1X-104 (registers to 0x3FF, RAM 0x400 to
// 0xBFF, data flash 0x2000 to 0x2FFF, program flash in seven blocks from 0x2000 to 0xFFFF).
#include <memory>
#include <vector>

#include "platform/usb/QiroUsb.h"
#include "sim/BootRelay.h"
#include "sim/EmulatorDevice.h"
#include "sim/FirmwareCommands.h"
#include "sim/TargetChip.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/tests/LinkTestSupport.h"
#include "target/settings/MemoryExtension.h"

namespace linktest {

// A PRG2 area at 0x9000 to 0x9FFF: its mode register 0x30 bit 3 behind protect register 0x0A
// bit 2, and the MCU mode record asking for it.
inline void DescribePrg2Area(DeviceDescription& d) {
    d.prg2Rom = 1;
    d.prg2Inf = {1, 0x9000, 0x9FFF};
    d.prg2ProtectReg = 0x0A;
    d.prg2ProtectBit = 0x04;
    d.prg2Reg = 0x30;
    d.prg2Bit = 0x08;
    TheMcuModeRecord().processorMode = 1;
    TheMcuModeRecord().prg2 = 1;
}

// A device with a data-bank register at 0x0B behind a protect register at 0x0A (its bit 0x02) and
// no PM1, with the memory-space expansion on.
inline void DescribeDataBankRegister(DeviceDescription& d) {
    d.protectReg = 0x0A;
    d.protectBit = 0x02;
    d.processorMode1Reg = 0xFFFFFFFF;
    d.dataBankReg = 0x0B;
    TheMcuModeRecord().fourMbSpace = 1;
}

class PacketTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_EQ(1, FindCnfFile("B1X-100"));
        ASSERT_EQ(1, LoadDeviceDescription(0));
        ResetMemoryExtensionTables();
        ResetPacketLayer();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        {
            auto hold = device->Lock();
            chip = std::make_unique<sim::TargetChip>(device->Firmware(), Layout());
            // The emulator's boot relay stands behind the firmware's command set.
            relay = std::make_unique<sim::BootRelay>(device->Firmware());
            firmware = std::make_unique<sim::FirmwareCommands>(device->Firmware(), *chip);
        }
        driver = std::make_unique<CUleDrvInterface>(WirelanePath().c_str());
        ASSERT_TRUE(driver->IsBound());
        Connect();
    }
    void TearDown() override {
        ShutDownDriver();
        device.reset();
        platform::usb::ResetDevices();
        firmware.reset();
        relay.reset();
        chip.reset();
        ResetPacketLayer();
        LinkTest::TearDown();
    }

    // The session's release at shutdown writes through the packet layer and the simulated firmware:
    // neighbours that a test pointed at its own locals go first, simulator parts after it.
    void ShutDownDriver() {
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        driver.reset();
    }
    // The simulated target's areas: the device's flash blocks and its data flash.
    virtual sim::ChipLayout Layout() {
        sim::ChipLayout layout;
        const DeviceDescription& d = TheDevice();
        for (DWORD i = 0; i < d.flashBlock; ++i)
            layout.flashBlocks.push_back({d.topTable[i], d.endTable[i]});
        layout.extraAreas.push_back({0x2000, 0x2FFF});
        return layout;
    }
    std::vector<BYTE> TargetBytes(DWORD address, size_t n) {
        std::vector<BYTE> bytes(n);
        auto hold = device->Lock();
        chip->Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    void SetTargetBytes(DWORD address, const std::vector<BYTE>& bytes) {
        auto hold = device->Lock();
        chip->Memory().Write(address, bytes.data(), bytes.size());
    }
    std::vector<sim::FirmwareCommands::Command> Commands() { return firmware->Commands(); }
    // Copies the bytes into the shared write-data buffer and writes them.
    LinkStatusWord Write(WORD code, DWORD address, const std::vector<BYTE>& bytes, DWORD verify = 0) {
        std::copy(bytes.begin(), bytes.end(), CEmulatorPacket::WriteDataBuffer());
        CEmulatorPacket packet;
        return packet.WriteMemory(code, address, DWORD(bytes.size()), verify);
    }
    LinkStatusWord Read(WORD code, DWORD address, std::vector<BYTE>& bytes) {
        CEmulatorPacket packet;
        return packet.ReadMemory(code, address, DWORD(bytes.size()), bytes.data());
    }
    static std::vector<BYTE> Ramp(size_t n, BYTE first = 0) {
        std::vector<BYTE> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = BYTE(first + i);
        return bytes;
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::TargetChip> chip;
    std::unique_ptr<sim::BootRelay> relay;
    std::unique_ptr<sim::FirmwareCommands> firmware;
};

} // namespace linktest
