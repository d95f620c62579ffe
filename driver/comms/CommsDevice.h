#pragma once
// The device objects of the communications component: the base (no interface chosen), whose
// overlapped file defaults the serial device keeps, the records devices hand out, and the device
// list the selection dialogs show.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/BStr.h"
#include "platform/win/File.h"

class CWnd;
class CCommsDevice;

struct CommsDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string name;
    std::string serial;
};

// One pipe pair of a device (one channel).
struct CommsPipeRecord {
    void* channel = nullptr; // the object the interface made for it; devices leave it alone
    uint32_t kind = 0;       // 1 data channel, 2 command port
    uint32_t state = 0;      // 1 IN known, 2 OUT known, 3 both
    uint8_t inPipe = 0;
    uint8_t outPipe = 0;
    uint16_t inPacketSize = 0;
    uint16_t outPacketSize = 0;
    uint32_t inTransferSize = 0;
    uint32_t outTransferSize = 0;
    uint8_t inEndpoint = 0;
    uint8_t outEndpoint = 0;
    uint32_t number = 0;
};

inline constexpr int kMaxCommsPipes = 32;

class CommsDeviceList {
public:
    explicit CommsDeviceList(CCommsDevice* owner) : owner_(owner) {}
    // Asks the owner to list its devices; always succeeds.
    bool Refresh();
    void Clear() {
        if (!items_.empty()) items_.clear();
    }
    const std::vector<std::string>& Items() const { return items_; }

private:
    CCommsDevice* owner_;
    std::vector<std::string> items_;
};

enum CommsInterfaceType : uint32_t { kNoInterface = 0, kUsbInterface = 1, kSerialInterface = 2 };

class CCommsDevice {
public:
    CCommsDevice();
    virtual ~CCommsDevice();
    CCommsDevice(const CCommsDevice&) = delete;
    CCommsDevice& operator=(const CCommsDevice&) = delete;

    virtual HANDLE Open() { return INVALID_HANDLE_VALUE; }
    virtual void Close();
    virtual uint32_t GetInterfaceType() { return kNoInterface; }
    virtual bool IsOpen() { return handle_ != INVALID_HANDLE_VALUE; }
    virtual uint32_t GetRequestedType() { return requestedType_; }
    // 1 when the transfer is pending, 0 when it finished at once or failed.
    virtual int ReadPipe(CommsPipeRecord* record, void* buffer, DWORD length, OVERLAPPED* ov);
    virtual int WritePipe(CommsPipeRecord* record, const void* data, DWORD length, OVERLAPPED* ov);
    virtual bool GetTransferResult(OVERLAPPED* ov, DWORD* count);
    virtual void CancelTransfer();
    virtual bool ResetPipes(CommsPipeRecord*, OVERLAPPED*) { return false; }
    // replyLength: in the reply buffer's size, out the bytes of the reply.
    virtual bool Transact(CommsPipeRecord* record, const void* command, DWORD commandLength, void* reply,
                          DWORD* replyLength, OVERLAPPED* ov);
    virtual DWORD GetTransmitTime(DWORD) { return 0; }
    virtual bool EnumerateDevices(std::vector<std::string>*, DWORD*) { return false; }
    virtual bool GetDeviceInfo(CommsDeviceInfo& info);
    virtual bool GetPipes(CommsPipeRecord* records, DWORD* count);
    virtual BSTR GetStatusText();
    virtual bool ConfigurationDialog(CWnd* parent);
    virtual bool SetProperty(int, const std::string&) { return false; }
    virtual bool GetProperty(int, std::string&) { return false; }

    HANDLE handle() const { return handle_; }

protected:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    uint32_t isNt_ = 1;
    uint32_t requestedType_ = 0;
};
