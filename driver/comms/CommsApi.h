#pragma once
// The faces of the generic communications component as a host sees them: the interface object,
// its data channels and command ports, their ids, slot orders and callbacks.
#include <cstdint>

#include "platform/com/BStr.h"
#include "platform/com/Com.h"

inline constexpr CLSID CLSID_CommsInterface = platform::GuidOf("{6E1E375C-68BE-4145-B51D-9714DAD3CFE9}");
inline constexpr IID kCommsInterfaceIds[] = {
    platform::GuidOf("{A2024C75-72F1-4C1C-8640-FFDFCBCECDD3}"),
    platform::GuidOf("{55D64869-79D7-4AB0-BB3B-AE32CDDFA6E4}"),
    platform::GuidOf("{BE404848-BA0D-415F-8F82-544674729CF1}"),
    platform::GuidOf("{D2AF0358-0B44-11D6-9543-00C04F68EB57}"),
    platform::GuidOf("{64B50A86-06B8-11D6-953F-00C04F68EB57}"),
    platform::GuidOf("{6E1E375C-68BE-4145-B51D-9714DAD3CFE9}"),
};
inline constexpr IID kCommsChannelIds[] = {
    platform::GuidOf("{C25E52BA-6139-4552-97EB-392A6959D101}"),
    platform::GuidOf("{E4C166D6-5DA3-43CE-8941-D8191FA725CA}"),
    platform::GuidOf("{D6E51DE7-33AD-42FB-B836-4CF2D79B7056}"),
};
inline constexpr IID kCommsCommandPortIds[] = {
    platform::GuidOf("{0FE61461-EBBA-490F-954F-577F86FAAC92}"),
    platform::GuidOf("{2139FC38-7E28-4FFF-A2AE-354397058A1F}"),
    platform::GuidOf("{A18128E0-34F0-4302-8C76-5501067CC36B}"),
};

// Device errors reported to the error callback.
inline constexpr uint32_t kCommsReadError = 0x2001;
inline constexpr uint32_t kCommsWriteError = 0x2002;
inline constexpr uint32_t kCommsOpenFailed = 0x2003;
inline constexpr uint32_t kCommsSettingsFailed = 0x2004;

// ModemControl codes.
inline constexpr uint32_t kCommsEscapeFunction = 4096;
inline constexpr uint32_t kCommsGetModemStatus = 4097;

typedef void (*CommsErrorCallback)(uint32_t code, uint32_t channel);
typedef void (*CommsCountCallback)(uint32_t count, uint32_t channel);
// Pacing: may lower *count; 1 returns the write pump to idle, 2 ends it, anything else goes on.
typedef uint32_t (*CommsPacingCallback)(HANDLE stopEvent, HANDLE exitEvent, uint32_t* count);
typedef uint32_t (*CommsAfterWriteCallback)(HANDLE stopEvent, HANDLE exitEvent);

struct CommsChannelSummary {
    uint32_t number;
    uint32_t kind; // 1 data channel, 2 command port
    uint32_t inTransferSize;
    uint32_t inPacketSize;
    uint32_t outTransferSize;
    uint32_t outPacketSize;
};

struct ICommsInterface : IUnknown {
    virtual HRESULT Open(BSTR openString) = 0;
    virtual HRESULT GetConfiguration(BSTR* text) = 0;
    virtual HRESULT GetChannels(uint32_t* count, CommsChannelSummary** table, CommsErrorCallback callback) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetChannel(uint32_t number, IUnknown** object) = 0;
    virtual HRESULT GetStatusText(BSTR* text) = 0;
    virtual HRESULT GetLastErrorText(BSTR* text) = 0;
    virtual HRESULT ShowConfiguration() = 0;
    virtual HRESULT ConfigurationDialog(HWND parent) = 0;
    virtual HRESULT SetSettings(BSTR text) = 0;
    virtual HRESULT GetSettings(BSTR* text) = 0;
    virtual HRESULT GetVersion(BSTR* text, uint32_t* major, uint32_t* minor, uint32_t* build) = 0;

protected:
    ~ICommsInterface() = default;
};

struct ICommsChannel : IUnknown {
    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT GetReadCount(uint32_t* count) = 0;
    virtual HRESULT ReadAvailable(void* buffer, uint32_t maximum, uint32_t* count) = 0;
    virtual HRESULT WriteAvailable(const void* data, uint32_t length, uint32_t* count) = 0;
    virtual HRESULT SetReadCallback(CommsCountCallback callback) = 0;
    virtual HRESULT SetWriteCallback(CommsCountCallback callback) = 0;
    virtual HRESULT ModemControl(uint32_t code, ULONG_PTR argument) = 0;
    virtual HRESULT Read(void* buffer, uint32_t length, uint32_t* count, uint32_t timeoutMs) = 0;
    virtual HRESULT Write(const void* data, uint32_t length, uint32_t* count, uint32_t timeoutMs) = 0;
    virtual HRESULT SetPacingCallback(CommsPacingCallback callback) = 0;
    virtual HRESULT SetAfterWriteCallback(CommsAfterWriteCallback callback) = 0;

protected:
    ~ICommsChannel() = default;
};

struct ICommsCommandPort : IUnknown {
    virtual HRESULT Enable() = 0;
    virtual HRESULT Disable() = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Transact(const void* command, uint32_t commandLength, void* reply, uint32_t replySize,
                             uint32_t* replyLength) = 0;
    virtual HRESULT ModemControl(uint32_t code, ULONG_PTR argument) = 0;

protected:
    ~ICommsCommandPort() = default;
};
