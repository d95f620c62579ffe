#pragma once
// The IDE's memory service: the memory window's operations, each carried out by the memory server
// the connected target registered; a failure's text comes from that server's error reporter. Units
// pass between the service and its callers in memory order (the fill value, the read buffer); the
// search pattern passes unchanged, most significant byte first.
#include "host/ComponentHost.h"
#include "host/ServiceFace.h"
#include "platform/ide/Services.h"
#include "platform/ide/Target.h"

namespace host {

class MemoryService : public IZMemoryService, public IZErrorReporter {
public:
    explicit MemoryService(ComponentHost& host) : m_host(host) {}
    virtual ~MemoryService() = default;
    MemoryService(const MemoryService&) = delete;
    MemoryService& operator=(const MemoryService&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME

    // Each operation is available while a target's memory server is registered.
    HRESULT CanCompare() override { return Available(); }
    HRESULT CanMove() override { return Available(); }
    HRESULT CanFill() override { return Available(); }
    HRESULT CanSearch() override { return Available(); }
    HRESULT CanSearchEx() override { return Available(); }
    // The address space the window offers, whatever the identifier.
    HRESULT GetAddressLimits(LONG id, DWORD* low, DWORD* high) override;
    HRESULT CompareMemory(DWORD start, DWORD end, DWORD destination, LONG unit, DWORD* value1, DWORD* value2,
                          DWORD* mismatch) override;
    HRESULT MoveMemory(DWORD start, DWORD end, DWORD destination, VARIANT_BOOL verify, LONG unit, DWORD* out1,
                       DWORD* out2, DWORD* out3) override;
    HRESULT SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG unit, const BYTE* pattern,
                         const BYTE* mask, DWORD* found) override;
    HRESULT ReadMemory(DWORD start, DWORD end, SHORT unit, BYTE* buffer) override;
    HRESULT FillMemory(DWORD start, DWORD end, SHORT verify, LONG unit, const BYTE* data) override;

    // IZErrorReporter: the memory server's text of the code.
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;

    // The limits GetAddressLimits answers (24-bit addresses by default).
    DWORD lowLimit = 0;
    DWORD highLimit = 0xFFFFFF;

private:
    IZTMemoryServer2* Server() const;
    HRESULT Available() const { return Server() ? S_OK : E_FAIL; }

    ComponentHost& m_host;
};

} // namespace host
