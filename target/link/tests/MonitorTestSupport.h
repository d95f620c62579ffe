/*
 * Runs the built driver against a simulated emulator for the monitor tests. SetUp clears the
 * shared protocol state, attaches the simulated parts to the device's firmware, and only then
 * binds the driver and connects, so the first exchange finds them in place. Tests then act through
 * the session and judge by the device's log and the monitor's served data.
 */
#pragma once
// The built driver against a simulated emulator whose monitor serves a small E2 data flash and
// whose target runs the flash-write program over a few flash blocks.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/BootRelay.h"
#include "sim/EmulatorDevice.h"
#include "sim/FlashWriteProgram.h"
#include "sim/Monitor.h"
#include "target/link/MonitorPacket.h"
#include "target/link/MonitorOperations.h"
#include "target/link/tests/LinkTestSupport.h"

namespace linktest {

inline constexpr uint32_t kE2First = 0x3000;
inline constexpr uint32_t kE2BlockSize = 0x400;

inline std::string Hex(const std::vector<BYTE>& bytes) {
    std::string text;
    char two[3];
    for (BYTE b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

// The sum wraps at 256: Pattern(3, 0xFE) gives FE, 05, 0C. Neighbouring bytes differ, so a copy
// shifted by one shows.
inline sim::Bytes Pattern(size_t n, uint8_t seed) {
    sim::Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

class MonitorTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ResetMonitorProtocol();
        ResetLastWriterStatus();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        {
            // Held only while the parts attach; the block releases the lock before the driver is
            // built and connects.
            auto hold = device->Lock();
            // The boot loader behind the flash-write program and the monitor, or the emulator's echo.
            if (WithBootLoader()) relay = std::make_unique<sim::BootRelay>(device->Firmware());
            writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), SimulatedBlocks());
            monitor = std::make_unique<sim::Monitor>(device->Firmware(),
                                                     sim::Monitor::DataFlash{kE2First, kE2BlockSize, 4});
        }
        driver = std::make_unique<CUleDrvInterface>(linktest::WirelanePath().c_str());
        ASSERT_TRUE(driver->IsBound());
        Connect();
    }
    // The driver goes first, while the simulated parts still exist; those follow in reverse order
    // of construction. This also runs after a SetUp that stopped at an assertion, where resetting
    // a null pointer does nothing.
    void TearDown() override {
        driver.reset();
        device.reset();
        platform::usb::ResetDevices();
        monitor.reset();
        writer.reset();
        relay.reset();
        ResetMonitorProtocol();
        LinkTest::TearDown();
    }

    virtual bool WithBootLoader() const { return false; }
    static std::vector<sim::FlashWriteProgram::Block> SimulatedBlocks() {
        return {{0x2400, 0x27FF}, {0x2800, 0x2BFF},   {0x8000, 0xBFFF},   {0xC000, 0xDFFF},
                {0xE000, 0xFFFF}, {0xC0000, 0xDFFFF}, {0xE0000, 0xEFFFF}, {0xF0000, 0xFFFFF}};
    }
    CEmulatorSession* Session() { return TheEmulatorSession(); }
    size_t Traffic() { return device->Log().size(); }
    // An empty result can also mean that nothing was served yet; back() needs a non-empty list.
    std::vector<BYTE> LastServed() {
        auto served = monitor->Snapshot().served;
        return served.empty() ? std::vector<BYTE>{} : served.back();
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::BootRelay> relay;
    std::unique_ptr<sim::FlashWriteProgram> writer;
    std::unique_ptr<sim::Monitor> monitor;
};

} // namespace linktest
