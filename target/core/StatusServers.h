#pragma once
// The two small servers the target offers the host: the memory-read server, through which the
// IDE reads target memory while the user program runs, and the status-time server, which tells
// how often the run-status tick comes and within which bounds that interval may lie.
#include <memory>

#include "platform/ide/TargetServers.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetHandler.h"

// The answer of a range check whose range wraps past the top of the address space.
inline constexpr HRESULT kStatusErrRange = static_cast<HRESULT>(0x80042010);

class CMemoryReadServer : public CTargetHandler, public IZTMemoryRead {
public:
    explicit CMemoryReadServer(IZComponentHost* host);
    ~CMemoryReadServer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT CheckRange(DWORD start, DWORD length, BOOL* valid) override;
    HRESULT ReadMemory(DWORD start, DWORD length, BYTE* buffer) override;

private:
    std::unique_ptr<CErrorReporter> m_pErrorReporter;
};

class CStatusTimeServer : public CTargetHandler, public IZTStatusTime {
public:
    explicit CStatusTimeServer(IZComponentHost* host);
    ~CStatusTimeServer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Reserved3(VARIANT_BOOL* value) override;
    HRESULT GetStatusTime(LONG* milliseconds) override;
    HRESULT GetStatusTimeRange(LONG* minimum, LONG* maximum) override;

private:
    std::unique_ptr<CErrorReporter> m_pErrorReporter;
};

// The status-time bounds back to unread (tests): 10 and 10000 until the next range request.
void ResetStatusTimeRange();
