#pragma once
// A device behind the USB kernel-driver stand-in. The stand-in knows descriptors, pipes and
// transfers, never a device's commands: every backend (the simulated emulator, real hardware)
// implements this one interface.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::usb {

class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    virtual std::vector<uint8_t> DeviceDescriptor() = 0;        // 18 bytes
    virtual std::vector<uint8_t> ConfigurationDescriptor() = 0; // configuration, interface, endpoints
    // The text of a string descriptor; false when the device has none with that index.
    virtual bool StringDescriptor(uint8_t index, uint16_t language, std::u16string& text) = 0;
    // A vendor control request (8-byte setup packet); the answer bytes, false when the device stalls.
    virtual bool VendorRequest(const uint8_t* setup, std::vector<uint8_t>& answer) = 0;
    // How an overlapped vendor request ends: answered pending and completed soon after (as the
    // kernel driver does), completed at once, or left pending until it is cancelled.
    enum class Completion { Pending, AtOnce, Never };
    virtual Completion VendorCompletion(const uint8_t* /*setup*/) { return Completion::Pending; }

    // One OUT transfer to an endpoint: the bytes the device took (fewer than `size` when the transfer
    // broke off part-way), -1 when it refuses the transfer, or kNotTaken when it does not take it yet
    // (it keeps the endpoint busy): the host then holds the transfer pending and offers it again at the
    // device's next ready notice, until it is taken or cancelled.
    static constexpr long kNotTaken = -2;
    virtual long Write(uint8_t endpoint, const uint8_t* data, size_t size) = 0;
    // Takes up to `size` bytes of the endpoint's pending IN data. A transfer ends when `size` bytes are
    // delivered or at the end of what the device sent as one transfer (a short packet). Answers the
    // bytes delivered, or -1 when nothing is ready yet.
    virtual long TryRead(uint8_t endpoint, uint8_t* data, size_t size) = 0;

    // Called by the device (from any thread, without holding its own locks) when IN data became
    // ready or a busy OUT endpoint takes transfers again; the stand-in then offers the transfers it
    // holds pending once more.
    void SetDataReady(std::function<void()> callback) { dataReady_ = std::move(callback); }

protected:
    void NotifyDataReady() {
        if (dataReady_) dataReady_();
    }

private:
    std::function<void()> dataReady_;
};

} // namespace platform::usb
