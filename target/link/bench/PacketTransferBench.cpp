// Bytes per second of 64 KiB target-RAM reads and writes through the firmware command packets,
// the bound Wirelane.dll and the simulated emulator, which answers at once: what is measured is the
// host side of the road (packet layer, session, driver binding, driver, USB stand-in).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/usb/QiroUsb.h"
#include "platform/win/PathMap.h"
#include "sim/EmulatorDevice.h"
#include "sim/FirmwareCommands.h"
#include "sim/TargetChip.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr DWORD kRamStart = 0x10000;
// Must be a multiple of kMaxTransfer, because both loops move whole chunks and a partial last one
// would run past the end of the buffer or the RAM.
constexpr DWORD kRamSize = 0x10000;

// A target whose RAM spans 64 KiB, behind the simulated emulator and the built driver.
struct Bench {
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::TargetChip> chip;
    std::unique_ptr<sim::FirmwareCommands> firmware;
    std::unique_ptr<CUleDrvInterface> driver;

    // Global state is reset first, then the simulated device is set up, and the driver is loaded
    // last so that it finds a complete emulator.
    bool Open() {
        ResetDeviceDescription();
        DeviceDescription& d = TheDevice();
        d.iio1 = {1, 0, 0x3FF};
        d.firm = {1, kRamStart, kRamStart + 0x7F};
        // Range ends are inclusive, hence the -1: 0x10000 to 0x1FFFF. The chip layout below uses
        // the same bounds.
        d.fir2 = {1, kRamStart, kRamStart + kRamSize - 1};
        d.flas = {1, 0x40000, 0x7FFFF};
        d.maxAddr = 0xFFFFF;
        ResetPacketLayer();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        if (!device) return false;
        device->SetLogging(false);
        {
            // Held while the chip and its commands are attached to the device, and released at the
            // end of this scope, before the driver is loaded.
            auto hold = device->Lock();
            sim::ChipLayout layout;
            layout.ramStart = kRamStart;
            layout.ramEnd = kRamStart + kRamSize - 1;
            chip = std::make_unique<sim::TargetChip>(device->Firmware(), layout);
            firmware = std::make_unique<sim::FirmwareCommands>(device->Firmware(), *chip);
            firmware->SetLogging(false);
        }
        driver = std::make_unique<CUleDrvInterface>(platform::ToWindowsPath(ZOR_BIN_DIR "/Wirelane.dll").c_str());
        char** list = nullptr;
        if (!driver->IsBound() || driver->Initialise(driver->Identify(), &list) != 0 || driver->Select(0) != 0)
            return false;
        if (!TheEmulatorSession()) return false;
        // No connect sequence runs in this setup, so the session is marked as connected by hand.
        TheEmulatorSession()->Status().SetConnected(TRUE);
        return true;
    }
    // Written out because reverse member order would release the device last. Here the driver goes
    // first, then this share of the device and the device list, and after them the commands,
    // followed by the chip they were built on.
    ~Bench() {
        driver.reset();
        device.reset();
        platform::usb::ResetDevices();
        firmware.reset();
        chip.reset();
    }
};

void ReadRam(benchmark::State& state) {
    Bench bench;
    if (!bench.Open()) {
        state.SkipWithError("no simulated emulator");
        return;
    }
    std::vector<BYTE> buffer(kRamSize);
    // Opening the bench lies outside this loop and is not timed; one iteration covers the whole 64
    // KiB.
    for (auto _ : state) {
        for (DWORD done = 0; done < kRamSize; done += kMaxTransfer) {
            CEmulatorPacket packet;
            if (packet.ReadMemory(kSizeByte, kRamStart + done, kMaxTransfer, buffer.data() + done) != 0) {
                state.SkipWithError("read failed");
                // SkipWithError does not leave the loop by itself, so the return is needed.
                return;
            }
        }
        // Makes the buffer's address count as used, so the reads into it cannot be dropped as dead
        // work.
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRamSize);
}

void WriteRam(benchmark::State& state) {
    Bench bench;
    if (!bench.Open()) {
        state.SkipWithError("no simulated emulator");
        return;
    }
    for (auto _ : state) {
        for (DWORD done = 0; done < kRamSize; done += kMaxTransfer) {
            // WriteMemory is given no data pointer; the bytes go through this shared buffer, which
            // is filled before each call. The fill is therefore part of the measured time. The
            // pattern repeats 0 to 255.
            for (DWORD i = 0; i < kMaxTransfer; ++i)
                CEmulatorPacket::WriteDataBuffer()[i] = BYTE(i);
            CEmulatorPacket packet;
            if (packet.WriteMemory(kSizeByte, kRamStart + done, kMaxTransfer, 0) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRamSize);
}

// Rates are taken from wall-clock time, so waiting and work on other threads count as well as the
// CPU time of this one.
BENCHMARK(ReadRam)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRam)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
