#pragma once
// The generic communications component: one object, made when the library loads and gone when it
// unloads, that a host reaches only through the library's QueryInterface export. It owns one
// device at a time (the base device while no interface is chosen) and, while open, one channel or
// command port per pipe pair of the device.
#include <atomic>
#include <memory>
#include <string>

#include "driver/comms/CommsApi.h"
#include "driver/comms/CommsDevice.h"
#include "driver/comms/CommsSettingsParser.h"

class CommsInterface final : public ICommsInterface {
public:
    CommsInterface();
    virtual ~CommsInterface();
    CommsInterface(const CommsInterface&) = delete;
    CommsInterface& operator=(const CommsInterface&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // The host never owns the object: nothing is counted, nothing is freed.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Open(BSTR openString) override;
    HRESULT GetConfiguration(BSTR* text) override;
    HRESULT GetChannels(uint32_t* count, CommsChannelSummary** table, CommsErrorCallback callback) override;
    HRESULT Close() override;
    HRESULT GetChannel(uint32_t number, IUnknown** object) override;
    HRESULT GetStatusText(BSTR* text) override;
    HRESULT GetLastErrorText(BSTR* text) override;
    HRESULT ShowConfiguration() override;
    HRESULT ConfigurationDialog(HWND parent) override;
    HRESULT SetSettings(BSTR text) override;
    HRESULT GetSettings(BSTR* text) override;
    HRESULT GetVersion(BSTR* text, uint32_t* major, uint32_t* minor, uint32_t* build) override;

    // Replaces the device by a new one of that interface type (0 none, 1 USB, 2 serial) and switches
    // the key table with it; false leaves the old device.
    bool CreateDevice(uint32_t type);
    // Opens the current device, swapping a USB device for its product variant; the handle.
    HANDLE CreateUsbDevice();
    bool ChannelsOpen() const { return deviceHandle != INVALID_HANDLE_VALUE; }
    // Back to the state of a freshly loaded library (tests).
    void ResetForTests();

    // Read by the channels' pumps as plain words.
    std::unique_ptr<CCommsDevice> device;
    CommsErrorCallback errorCallback = nullptr;
    std::atomic<uint32_t> writePauseTime{0};
    std::atomic<uint32_t> writePacketSize{1024};
    std::atomic<uint32_t> latencyAllowanceTime{30};
    std::atomic<uint32_t> callbacksEnabled{0};
    std::atomic<uint32_t> readerDemand{0};

private:
    HRESULT OpenFailed(const std::string& message);

    CommsSettingsParser settingsParser_;
    uint32_t lastError_ = 0;
    std::string lastErrorText_;
    CommsDeviceInfo deviceInfo_;
    HANDLE deviceHandle = INVALID_HANDLE_VALUE;
    uint32_t channelCount_ = 0;
    CommsPipeRecord channels_[kMaxCommsPipes] = {};
    CommsChannelSummary channelSummary_[kMaxCommsPipes] = {};
};

extern CommsInterface g_commsInterface;
