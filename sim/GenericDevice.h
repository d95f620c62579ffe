#pragma once
// A generic USB device of the maker's for the communications component: a loop-back data pair
// (endpoints 0x01 out, 0x82 in), a command-port pair (0x03 out, 0x83 in) that answers every command
// with a fixed reply, and vendor requests 0 (settle), 11 (transfer size), 12 (prepare) and 13 (reset
// pipe), completed pending unless a test asks otherwise. Tests attach it as further driver instances.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb/UsbDevice.h"

namespace sim {

// The product ids of the generic variants, as the maker gives them.
inline constexpr uint16_t kGenericVariantA = 0x0310;
inline constexpr uint16_t kGenericVariantB = 0x0311;
inline constexpr uint16_t kGenericVariantC = 0x0320; // and the two after it
inline constexpr uint16_t kGenericPacketSize = 64;
inline constexpr uint32_t kGenericTransferSize = 512; // answered by request 11

class GenericDevice : public platform::usb::UsbDevice {
public:
    enum class Layout {
        Normal,         // both pairs
        SingleEndpoint, // the interface has one endpoint
        Truncated,      // an endpoint descriptor reaches beyond the bytes of the configuration
    };

    GenericDevice(uint16_t product, std::string serial, std::string productName = "Generic Device");

    std::vector<uint8_t> DeviceDescriptor() override;
    std::vector<uint8_t> ConfigurationDescriptor() override;
    bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) override;
    bool VendorRequest(const uint8_t setup[8], std::vector<uint8_t>& answer) override;
    Completion VendorCompletion(const uint8_t* setup) override;
    long Write(uint8_t endpoint, const uint8_t* data, size_t size) override;
    long TryRead(uint8_t endpoint, uint8_t* data, size_t size) override;

    void SetLayout(Layout layout);
    void SetReply(std::vector<uint8_t> reply);
    // How overlapped vendor requests end (all pending by default).
    void SetVendorCompletion(Completion completion);
    // The settle request's data byte (non-zero: the host waits before it uses the device).
    void SetSettleByte(uint8_t value);
    // Writes to either pair are never taken: the transfer never ends.
    void SetStallWrites(bool on);

    // Every vendor request as {request, value, index}.
    struct Request {
        uint8_t request;
        uint16_t value;
        uint16_t index;
    };
    std::vector<Request> Requests();
    std::vector<std::vector<uint8_t>> Commands();
    // Bytes of the loop-back pair not read yet.
    size_t LoopBytes();

private:
    uint16_t product_;
    std::string serial_;
    std::string productName_;
    std::mutex lock_;
    Layout layout_ = Layout::Normal;
    std::vector<uint8_t> reply_;
    Completion completion_ = Completion::Pending;
    uint8_t settle_ = 1;
    bool stallWrites_ = false;
    std::deque<uint8_t> loop_;
    std::deque<std::vector<uint8_t>> replies_;
    std::vector<Request> requests_;
    std::vector<std::vector<uint8_t>> commands_;
};

} // namespace sim
