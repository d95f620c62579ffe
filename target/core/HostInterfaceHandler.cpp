/*
 * Announces one object to the host as its host-request server while the object lives, and answers
 * each operation of that interface with the same refusal status. What clients can really obtain
 * here is the error reporter, reached through QueryInterface.
 */
#include "target/core/HostInterfaceHandler.h"

#include "frame/Target.h"
#include "target/base/TargetAccess.h"

CHostInterfaceHandler::CHostInterfaceHandler(IZComponentHost* host, int mode)
    : CTargetHandler(host), m_nMode(mode), m_pErrorReporter(nullptr) {
    if (m_pHost) m_pHost->RegisterServer(IID_IZTHostRequest, static_cast<IZTHostRequest*>(this));
    m_pErrorReporter = new CErrorReporter(host);
}

CHostInterfaceHandler::~CHostInterfaceHandler() {
    // The registration is withdrawn first, while the reporter that QueryInterface hands out still
    // exists.
    if (m_pHost) m_pHost->UnregisterServer(IID_IZTHostRequest, static_cast<IZTHostRequest*>(this));
    delete m_pErrorReporter;
}

HRESULT CHostInterfaceHandler::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // No reference is added for the caller, as the handler's count is fixed; an unknown id leaves
    // the null set above.
    if (riid == IID_IUnknown || riid == IID_IZTHostRequest)
        *ppv = static_cast<IZTHostRequest*>(this);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(m_pErrorReporter);
    return *ppv ? S_OK : E_NOINTERFACE;
}

// No request is served, whatever the mode.
HRESULT CHostInterfaceHandler::Request(BSTR) {
    return kTargetErrNotNow;
}

HRESULT CHostInterfaceHandler::Slot4(DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    return kTargetErrNotNow;
}
HRESULT CHostInterfaceHandler::Slot5(DWORD_PTR, DWORD_PTR) {
    return kTargetErrNotNow;
}
HRESULT CHostInterfaceHandler::Slot6(DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    return kTargetErrNotNow;
}
