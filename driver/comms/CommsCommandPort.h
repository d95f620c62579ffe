#pragma once
// A request-and-reply port over a pipe pair whose two endpoints share a number: each request is one
// transaction of the device on the caller's thread, one at a time across every command port.
#include "driver/comms/CommsApi.h"
#include "driver/comms/CommsDevice.h"

class CommsInterface;

class CCommsCommandPort final : public ICommsCommandPort {
public:
    CCommsCommandPort(CommsInterface* owner, CommsPipeRecord* record);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    // Counts down the host's references; never frees (see Discard).
    ULONG Release() override;
    HRESULT Enable() override;
    HRESULT Disable() override;
    HRESULT Reset() override;
    HRESULT Transact(const void* command, uint32_t commandLength, void* reply, uint32_t replySize,
                     uint32_t* replyLength) override;
    HRESULT ModemControl(uint32_t code, ULONG_PTR argument) override;

    // The owner's release at its Close: stops the object's I/O and frees it, whatever references a
    // host still counts (the host's pointers are invalid after Close).
    void Discard();

private:
    ~CCommsCommandPort();

    CommsInterface* owner_;
    CommsPipeRecord* record_;
    uint32_t enabled_ = 0;
    HANDLE transferEvent_;
    HANDLE portMutex_;
    OVERLAPPED ov_ = {};
    uint32_t refCount_ = 0;
};

// ModemControl of channels and command ports: serial devices only.
HRESULT CommsModemControl(CCommsDevice& device, uint32_t code, ULONG_PTR argument);
