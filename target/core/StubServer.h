#pragma once
// A handler that registers one IDE server interface whose only method accepts.
#include "platform/ide/TargetServers.h"
#include "frame/TargetHandler.h"

class CStubServer : public CTargetHandler, public IZTargetStub {
public:
    explicit CStubServer(IZComponentHost* host);
    ~CStubServer() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Method3() override { return S_OK; }
};
