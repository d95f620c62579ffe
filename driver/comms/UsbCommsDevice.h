#pragma once
// The communications component's device for the maker's USB products over the kernel driver, and
// its three product variants.
#include "driver/comms/CommsDevice.h"

class CUsbCommsDevice : public CCommsDevice {
public:
    CUsbCommsDevice();
    ~CUsbCommsDevice() override;

    HANDLE Open() override;
    void Close() override;
    uint32_t GetInterfaceType() override { return kUsbInterface; }
    uint32_t GetRequestedType() override { return kUsbInterface; }
    int ReadPipe(CommsPipeRecord* record, void* buffer, DWORD length, OVERLAPPED* ov) override;
    int WritePipe(CommsPipeRecord* record, const void* data, DWORD length, OVERLAPPED* ov) override;
    bool ResetPipes(CommsPipeRecord*, OVERLAPPED*) override { return true; }
    bool Transact(CommsPipeRecord* record, const void* command, DWORD commandLength, void* reply,
                  DWORD* replyLength, OVERLAPPED* ov) override;
    bool EnumerateDevices(std::vector<std::string>* list, DWORD* count) override;
    bool GetDeviceInfo(CommsDeviceInfo& info) override;
    bool GetPipes(CommsPipeRecord* records, DWORD* count) override;
    BSTR GetStatusText() override;
    bool ConfigurationDialog(CWnd* parent) override;
    bool SetProperty(int number, const std::string& text) override;
    bool GetProperty(int number, std::string& text) override;
    // One endpoint descriptor of the first interface; true when it completed a pair.
    virtual bool AddPipe(const uint8_t* endpoint, uint8_t pipeIndex);

    int32_t productFilter() const { return productFilter_; }
    uint32_t deviceIndex() const { return deviceIndex_; }

protected:
    // Kind of a completed pair: the plain device knows data channels only.
    virtual uint32_t PipeKind(const CommsPipeRecord&) { return 1; }
    // Transfer size of a new endpoint.
    virtual uint32_t TransferSize(const uint8_t* endpoint, uint8_t pipeIndex, bool in);
    // Before each direction of a transaction; false ends it.
    virtual bool PrepareDirection(const CommsPipeRecord&, bool) { return true; }

    bool Scan();
    bool Select();
    bool ReadConfiguration();

    struct ScanRow {
        std::string name = "No Device";
        std::string serial;
        uint16_t productId = 0;
        uint16_t vendorId = 0;
    };

    uint32_t deviceIndex_ = 0;
    std::string productName_ = "No Device";
    std::string busId_ = "No Serial Number";
    uint32_t pipeCount_ = 0;
    CommsPipeRecord pipes_[kMaxCommsPipes] = {};
    uint32_t suppressDialog_ = 0;
    int32_t productFilter_ = -1;
    uint32_t foundCount_ = 0;
    ScanRow rows_[kMaxCommsPipes];
    std::unique_ptr<CommsDeviceList> deviceList_;
};

// Variant A: command ports where the two endpoint numbers of a pair agree.
class CUsbCommsDeviceA : public CUsbCommsDevice {
protected:
    uint32_t PipeKind(const CommsPipeRecord& r) override;
};

// Variant B: a settle request after opening; its pipes are reset by request 13.
class CUsbCommsDeviceB : public CUsbCommsDeviceA {
public:
    HANDLE Open() override;
    bool ResetPipes(CommsPipeRecord* record, OVERLAPPED* ov) override;
};

// Variant C: request 12 before each direction of a transaction; transfer sizes from request 11.
class CUsbCommsDeviceC : public CUsbCommsDeviceA {
protected:
    uint32_t TransferSize(const uint8_t* endpoint, uint8_t pipeIndex, bool in) override;
    bool PrepareDirection(const CommsPipeRecord& r, bool in) override;
};

// A vendor request (type 0x40) that must be left pending by the driver and complete within 1000 ms.
bool PendingVendorRequest(HANDLE handle, uint8_t request, uint16_t value, uint16_t index, void* data,
                          uint16_t length);
