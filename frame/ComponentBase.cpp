#include "frame/ComponentBase.h"

#include "frame/HostDockWnd.h"

CComponentBase::~CComponentBase() {
    delete m_pDockWnd;
    m_pDockWnd = nullptr;
}

HRESULT CComponentBase::Connect(IZComponentHost* host, VARIANT_BOOL connect) {
    if (!host) return E_FAIL;
    if ((connect & 0xFFFF) == 0) return S_OK;
    m_pHost = host;
    void* p = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_IZHostObjectEx, &p))) m_pHostInterface = static_cast<IUnknown*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZErrorTextService, &p))) m_pErrorTexts = static_cast<IZErrorTextService*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZHostService52, &p))) m_pService52 = static_cast<IUnknown*>(p);
    // A second connect makes a new docked window: the first one goes (with everything it
    // registered) before it would be overwritten and left under the main window.
    OnDisconnecting();
    OnConnected();
    return S_OK;
}

HRESULT CComponentBase::Disconnect(VARIANT_BOOL disconnect) {
    if (!m_pHost) return E_FAIL;
    if ((disconnect & 0xFFFF) == 0) return S_OK;
    // The window goes while the host object is still known, so that it can unregister itself.
    OnDisconnecting();
    m_pHost = nullptr;
    m_pHostInterface = nullptr;
    m_pService52 = nullptr;
    m_pErrorTexts = nullptr;
    return S_OK;
}

void CComponentBase::OnDisconnecting() {
    if (!m_pDockWnd) return;
    m_pDockWnd->DestroyAll();
    delete m_pDockWnd;
    m_pDockWnd = nullptr;
}

HRESULT CComponentBase::GetErrorText(HRESULT code, BSTR* text) {
    if (!m_pErrorTexts) return E_FAIL;
    return m_pErrorTexts->GetErrorText(code, text);
}
