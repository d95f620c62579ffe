#pragma once
// The generic host component besides the target: it answers IZRegistryClient, IZComponent and
// IZErrorReporter, keeps the host object and three host services while connected, and owns one
// docked window that the derived component makes when connected and that is destroyed when it is
// disconnected.
#include "platform/ide/AddinUi.h"
#include "platform/ide/Services.h"

class CHostDockWnd;

class CComponentBase : public IZRegistryClient, public IZComponent, public IZErrorReporter {
public:
    CComponentBase() = default;
    CComponentBase(const CComponentBase&) = delete;
    CComponentBase& operator=(const CComponentBase&) = delete;
    virtual ~CComponentBase();

    // Called at the end of a successful connect: the derived component makes its docked window.
    virtual HRESULT OnConnected() = 0;
    virtual void OnDisconnecting();

    // IZComponent
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) override;
    HRESULT Reserved5() override { return S_OK; }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Disconnect(VARIANT_BOOL disconnect) override;

    // IZErrorReporter: through the error-text service fetched at connect; E_FAIL before it.
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;

    IZComponentHost* GetHost() const { return m_pHost; }
    CHostDockWnd* GetDockWindow() const { return m_pDockWnd; }

protected:
    IZComponentHost* m_pHost = nullptr;
    IUnknown* m_pHostInterface = nullptr;
    IZErrorTextService* m_pErrorTexts = nullptr;
    IUnknown* m_pService52 = nullptr;
    CHostDockWnd* m_pDockWnd = nullptr;
};
