#pragma once
// A connected driver against a fresh simulated emulator at instance 0.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/Wirelane.h"
#include "platform/usb/QiroUsb.h"
#include "sim/EmulatorDevice.h"

// What another thread does (the pump closing a removed device, a late reply arriving) is waited for
// on the wall clock with room for a loaded machine, never for a fixed number of short sleeps.
template <class Done> bool Eventually(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class WirelaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWirelaneState();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
    }

    void TearDown() override {
        wl::ULE_Terminate();
        ResetWirelaneState();
        device.reset();
        platform::usb::ResetDevices();
    }

    void Connect() {
        char** list = nullptr;
        ASSERT_EQ(wl::ULE_Initialise("USB interface", &list), 0);
        ASSERT_EQ(wl::ULE_Select(0), 0);
        ASSERT_EQ(wl::ULE_ConnectCheck(), 0);
        device->ClearLog();
    }

    // What the driver wrote since the last ClearLog, one entry per transfer.
    std::vector<sim::Bytes> Sent() {
        std::vector<sim::Bytes> out;
        for (auto& t : device->Log())
            if (t.out) out.push_back(t.bytes);
        return out;
    }

    std::vector<size_t> SentSizes() {
        std::vector<size_t> sizes;
        for (auto& b : Sent())
            sizes.push_back(b.size());
        return sizes;
    }

    static unsigned Header16(const sim::Bytes& b, size_t offset) {
        return unsigned(b[offset] | b[offset + 1] << 8);
    }

    TARNEX_USB& Usb() { return *Wirelane().device; }

    std::shared_ptr<sim::EmulatorDevice> device;
};
