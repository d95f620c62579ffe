/*
 * Announces the object to its host as the server of one interface for as long as it lives; the
 * destructor calls the host again, so the host must outlive it.
 */
#include "target/core/StubServer.h"

CStubServer::CStubServer(IZComponentHost* host) : CTargetHandler(host) {
    if (m_pHost) m_pHost->RegisterServer(IID_IZTargetStub, static_cast<IZTargetStub*>(this));
}

CStubServer::~CStubServer() {
    if (m_pHost) m_pHost->UnregisterServer(IID_IZTargetStub, static_cast<IZTargetStub*>(this));
}

HRESULT CStubServer::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IZTargetStub ? static_cast<IZTargetStub*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}
