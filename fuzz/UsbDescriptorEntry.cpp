// The fuzz entry over what a USB device says of itself: its device and configuration descriptors,
// its string descriptors and its answer to the vendor requests, as the driver meets them when it
// opens the emulator and as the communications component meets them when it lists, opens and
// describes a device.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/DriverState.h"
#include "driver/Wirelane.h"
#include "driver/comms/UsbCommsDevice.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "sim/EmulatorDevice.h"

namespace fuzz {
namespace {

// The simulated emulator describing itself with the input's pieces: the device descriptor, the
// configuration descriptor, the vendor answer, then the string descriptors (16-bit units, little-
// endian), taken in turn by index. A piece the input does not have is the simulator's own.
class DescribedEmulator : public sim::EmulatorDevice {
public:
    explicit DescribedEmulator(std::vector<sim::Bytes> pieces) : pieces_(std::move(pieces)) {}

    std::vector<uint8_t> DeviceDescriptor() override {
        return pieces_.size() > 0 ? pieces_[0] : EmulatorDevice::DeviceDescriptor();
    }
    std::vector<uint8_t> ConfigurationDescriptor() override {
        return pieces_.size() > 1 ? pieces_[1] : EmulatorDevice::ConfigurationDescriptor();
    }
    bool VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) override {
        if (pieces_.size() <= 2) return EmulatorDevice::VendorRequest(setup, answer);
        answer = pieces_[2];
        return !answer.empty(); // an empty answer is a stall
    }
    bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) override {
        if (pieces_.size() <= 3) return EmulatorDevice::StringDescriptor(index, language, text);
        const sim::Bytes& piece = pieces_[3 + index % (pieces_.size() - 3)];
        if (piece.empty()) return false;
        text.clear();
        for (size_t i = 0; i + 1 < piece.size(); i += 2)
            text.push_back(char16_t(piece[i] | piece[i + 1] << 8));
        return true;
    }

private:
    std::vector<sim::Bytes> pieces_;
};

} // namespace

int UsbDescriptors(const uint8_t* data, size_t size) {
    UseOnlyAttachedDevices();
    // Waits for answers that never come end at once.
    platform::ScopedFakeClock clock;
    const std::vector<sim::Bytes> pieces = LengthPrefixedPieces(data, size, 2048);

    // The driver opens the emulator and checks the connection.
    ResetWirelaneState();
    platform::usb::ResetDevices();
    platform::usb::AttachDevice(0, std::make_shared<DescribedEmulator>(pieces), "TX0001");
    char** list = nullptr;
    if (wl::ULE_Initialise("USB interface", &list) == wl::ULE_OK && wl::ULE_Select(0) == wl::ULE_OK)
        wl::ULE_ConnectCheck();
    wl::ULE_Terminate();
    ResetWirelaneState();

    // The communications component lists the devices, opens the one it found by its product and
    // describes it.
    platform::usb::ResetDevices();
    platform::usb::AttachDevice(2, std::make_shared<DescribedEmulator>(pieces), "SN0001");
    {
        CUsbCommsDevice usb;
        std::vector<std::string> names;
        DWORD count = 0;
        usb.EnumerateDevices(&names, &count);
        const uint16_t product = pieces.size() > 0 && pieces[0].size() >= 12 ? pieces[0][10] | pieces[0][11] << 8 : 0;
        char filter[16];
        std::snprintf(filter, sizeof filter, "PID_%.4X", product);
        usb.SetProperty(0, filter);
        if (usb.Open() != INVALID_HANDLE_VALUE) {
            CommsDeviceInfo info;
            usb.GetDeviceInfo(info);
            CommsPipeRecord records[kMaxCommsPipes];
            DWORD pipes = kMaxCommsPipes;
            usb.GetPipes(records, &pipes);
            usb.Close();
        }
    }
    platform::usb::ResetDevices();
    return 0;
}

} // namespace fuzz
