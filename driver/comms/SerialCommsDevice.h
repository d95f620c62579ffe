/*
 * Keeps the settings of one serial port next to the names of the ports found, behind the same
 * overrides the other CCommsDevice types supply. A new object has no port chosen and starts at
 * 9600 baud.
 */
#pragma once
// The communications component's device for a standard serial port.
#include "driver/comms/CommsDevice.h"

class CSerialCommsDevice : public CCommsDevice {
public:
    CSerialCommsDevice();
    ~CSerialCommsDevice() override;

    HANDLE Open() override;
    // Both type queries return the same constant, so the type asked for and the type in use cannot
    // differ for this device.
    uint32_t GetInterfaceType() override { return kSerialInterface; }
    uint32_t GetRequestedType() override { return kSerialInterface; }
    bool ResetPipes(CommsPipeRecord*, OVERLAPPED*) override;
    DWORD GetTransmitTime(DWORD bytes) override;
    bool EnumerateDevices(std::vector<std::string>* list, DWORD* count) override;
    bool GetDeviceInfo(CommsDeviceInfo& info) override;
    bool GetPipes(CommsPipeRecord* records, DWORD* count) override;
    BSTR GetStatusText() override;
    bool ConfigurationDialog(CWnd* parent) override;
    bool SetProperty(int number, const std::string& text) override;
    bool GetProperty(int number, std::string& text) override;

    uint32_t portNumber() const { return portNumber_; }

private:
    bool Scan();
    bool ApplySettings();
    void SetPortName(const std::string& text);

    uint32_t portNumber_ = 0;
    std::string portName_ = "No Device";
    uint32_t baudRate_ = 9600;
    uint32_t sevenDataBits_ = 0;
    uint32_t twoStopBits_ = 0;
    uint32_t parity_ = 0;
    uint8_t xonChar_ = 0x11;
    uint8_t xoffChar_ = 0x13;
    uint32_t flowControl_ = 0;
    uint32_t portCount_ = 0;
    // Fixed room for 32 names: an index of 32 or more would run past the array.
    std::string ports_[32];
    std::unique_ptr<CommsDeviceList> deviceList_;
};
