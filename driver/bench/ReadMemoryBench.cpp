// Memory-read throughput through ULE_ReadMemory against the simulated emulator, which answers at
// once: what is measured is the host side of the road.
#include <benchmark/benchmark.h>

#include <vector>

#include "driver/DriverState.h"
#include "driver/Wirelane.h"
#include "platform/usb/QiroUsb.h"
#include "sim/EmulatorDevice.h"

namespace {

void ReadMemory(benchmark::State& state) {
    platform::usb::ResetDevices();
    auto device = sim::DefaultEmulator();
    if (!device) {
        state.SkipWithError("no simulated emulator");
        return;
    }
    device->SetLogging(false);
    char** list = nullptr;
    if (wl::ULE_Initialise("USB interface", &list) != 0 || wl::ULE_Select(0) != 0 ||
        wl::ULE_ConnectCheck() != 0) {
        state.SkipWithError("no connection");
        return;
    }
    auto count = static_cast<uint16_t>(state.range(0));
    std::vector<uint8_t> buffer(count);
    for (auto _ : state) {
        if (wl::ULE_ReadMemory(count, buffer.data(), 0x400000, 4) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * count);
    wl::ULE_Terminate();
    ResetWirelaneState();
    device.reset();
    platform::usb::ResetDevices();
}

BENCHMARK(ReadMemory)->Arg(64)->Arg(1024)->Arg(4144)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
