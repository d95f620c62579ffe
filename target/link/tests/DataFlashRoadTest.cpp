// E2 data flash from the packet layer's flash image through the monitor protocol to the simulated
// monitor in front of the simulated firmware: a read loads the block, a write erases and programs
// exactly the dirty block.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/Monitor.h"
#include "target/link/MonitorOperations.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

class DataFlashRoadTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        ResetMonitorProtocol();
        TheDevice().flas.start = 0x3000; // the data flash lies inside the flash range
        TheDevice().e2Present = 1;
        DataFlashBlockTable& e2 = TheDataFlashBlockTable();
        e2.ecc = 0;
        e2.start = 0x3000;
        e2.size = 0x400;
        e2.count = 4;
        e2.end = 0x3FFF;
        for (DWORD i = 0; i < 4; ++i) {
            e2.blockStart[i] = 0x3000 + i * 0x400;
            e2.blockEnd[i] = e2.blockStart[i] + 0x3FF;
        }
        {
            auto hold = device->Lock();
            monitor =
                std::make_unique<sim::Monitor>(device->Firmware(), sim::Monitor::DataFlash{0x3000, 0x400, 4});
        }
    }
    void TearDown() override {
        PacketTest::TearDown();
        monitor.reset();
        ResetMemoryExtensionTables();
        ResetMonitorProtocol();
    }
    // Waits for the write-back's status lines.
    void AwaitLines(size_t lines) {
        auto count = [&] {
            size_t n = 0;
            for (const std::string& line : ide.host.Output())
                n += line.find("Flash memory") != std::string::npos;
            return n;
        };
        for (int i = 0; i < 200 && count() < lines; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(lines, count());
    }

    std::unique_ptr<sim::Monitor> monitor;
};

TEST_F(DataFlashRoadTest, DataFlashIsReadAndWrittenBackThroughTheMonitor) {
    const std::vector<BYTE> block = Ramp(0x400, 0x40);
    monitor->WriteFlash(0x3800, block);
    std::vector<BYTE> bytes(4);
    ASSERT_EQ(0, Read(kSizeByte, 0x3902, bytes));
    EXPECT_EQ((std::vector<BYTE>{block[0x102], block[0x103], block[0x104], block[0x105]}), bytes);
    EXPECT_EQ(8u, monitor->Snapshot().served.size()); // the whole block in 128-byte reads

    ASSERT_EQ(0, Write(kSizeByte, 0x3810, {0xAA, 0xBB}));
    AwaitLines(2);
    std::vector<BYTE> expected = block;
    expected[0x10] = 0xAA;
    expected[0x11] = 0xBB;
    EXPECT_EQ(expected, monitor->ReadFlash(0x3800, 0x400));
    const auto state = monitor->Snapshot();
    EXPECT_EQ(1, state.blockCommands); // only the dirty block was erased
    EXPECT_EQ(0u, state.rejected);
    EXPECT_EQ(sim::Bytes(0x400, 0xFF), monitor->ReadFlash(0x3400, 0x400));
}

} // namespace
