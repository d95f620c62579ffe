#pragma once
// The B1X-104's areas, written into the device description for a test of the address judge: I/O
// registers, RAM with the emulator's work RAM at its start, program flash in blocks with a gap
// (0x3000-0x3FFF) between the data flash and the next block, the firmware area, and a memory map
// that reaches past the flash. The description the test found is put back after it.
#include <gtest/gtest.h>

#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/MemoryExtension.h"

class SmallDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDevice = TheDevice();
        savedMcu = TheMcuModeRecord();
        TheMemoryAreaMap().RemoveAll();
        DeviceDescription& d = TheDevice();
        d = DeviceDescription{};
        d.protocolType = 1;
        d.maxAddr = 0xFFFFF;
        d.iio1 = {1, 0x0000, 0x03FF};
        d.firm = {1, 0x0400, 0x047F};
        d.fir2 = {1, 0x0400, 0x0BFF};
        d.flas = {1, 0x2000, 0xFFFF};
        d.datf = {1, 0x2000, 0x2FFF};
        d.ase1 = {1, 0xF000, 0xF7FF};
        const DWORD tops[] = {0xF000, 0xE000, 0xC000, 0x8000, 0x4000, 0x2000, 0x2800};
        const DWORD ends[] = {0xFFFF, 0xEFFF, 0xDFFF, 0xBFFF, 0x7FFF, 0x27FF, 0x2FFF};
        d.flashBlock = 7;
        for (int i = 0; i < 7; ++i) {
            d.topTable[i] = tops[i];
            d.endTable[i] = ends[i];
        }
        TheMcuModeRecord() = McuModeRecord{};
    }
    void TearDown() override {
        TheDevice() = savedDevice;
        TheMcuModeRecord() = savedMcu;
    }
    DeviceDescription savedDevice;
    McuModeRecord savedMcu;
};
