#pragma once
// The base of the target's handlers: one object per concern, made by a factory slot of the target
// and deleted by its release slot. Holds the host object.
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/ide/Target.h"

class CTargetHandler : public CObject {
public:
    explicit CTargetHandler(IZComponentHost* host) : m_pHost(host) {}
    ~CTargetHandler() override { m_pHost = nullptr; }
    // Called by the target after a successful connection, and just before deleting the handler.
    virtual HRESULT Initialise() { return S_OK; }
    virtual HRESULT Exit() { return S_OK; }
    IZComponentHost* GetHost() const { return m_pHost; }

protected:
    IZComponentHost* m_pHost;
};

// The configuration handler: answers the target's description "name\ntext1\ntext2".
class CTargetCfg : public CTargetHandler {
public:
    CTargetCfg(LPCSTR name, LPCSTR text1, LPCSTR text2, LPCSTR text3, IZComponentHost* host);
    ~CTargetCfg() override;
    virtual HRESULT GetDescription(BSTR* description);
    const CString& GetName() const { return m_strName; }
    const CString& GetText3() const { return m_strText3; }

protected:
    CString m_strName;
    BSTR m_bstrDescription;
    CString m_strExtra; // left empty here, for the derived configuration
    CString m_strText3;
};

// The I/O handler: serves IZTIO with the path of the device's I/O files and its flags. The target
// registers and withdraws the face itself.
class CTargetIO : public CTargetHandler, public IZTIO {
public:
    CTargetIO(LPCSTR path, LONG flags, IZComponentHost* host);
    ~CTargetIO() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetIOFilePath(BSTR* path) override;
    HRESULT GetIOFileFlags(LONG* flags) override;

    IZTIO* GetIOFace() { return this; }

protected:
    BSTR m_bstrPath;
    LONG m_nFlags;
};

// A page of the IDE's status window (not a handler, but made and deleted by the target like one).
// Advises its IZStatusClient face while it lives. The derived page supplies QueryInterface,
// AddRef, Release and the three page slots; the defaults below serve a page without items.
class CTargetStatus : public IZStatusClient, public IZEventReceiver {
public:
    CTargetStatus(LPCSTR pageName, IZComponentHost* host, LONG value);
    virtual ~CTargetStatus();

    HRESULT OnEvent(const GUID* eventId) override;

    IZStatusClient* GetStatusFace() { return this; }
    IZEventReceiver* GetReceiverFace() { return this; }

    // The answers of a page that has no items of its own.
    static const GUID DefaultPageId;
    static HRESULT DefaultGetItemCount(GUID pageId, LONG* count);
    static HRESULT DefaultGetItemText(GUID pageId, LONG index, BSTR* text);
    static HRESULT DefaultGetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2, LONG* width1,
                                      LONG* width2);

protected:
    CString m_strPageName;
    IZComponentHost* m_pHost;
    LONG m_nValue;
};
