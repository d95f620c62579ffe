#pragma once
// The base of the data windows that live as children of a docked window: they connect to the
// host's services, take two owner cookies from the UI registrar, fill their background, stretch
// their first child over the client area, answer help and handle two docking commands of the
// host's window menu.
#include "platform/afx/CmdUI.h"
#include "platform/ide/AddinUi.h"
#include "platform/ide/Services.h"

class CUiAddinHelper;
struct IZDataManagerBase;

#define ID_DOCK_COMMAND_39532 39532
#define ID_DOCK_COMMAND_39533 39533

class CEcxInstanceDataCtrl : public CWnd {
public:
    CEcxInstanceDataCtrl(IZComponentHost* host, CUiAddinHelper* registrar, DWORD flags);
    ~CEcxInstanceDataCtrl() override;

    virtual DWORD TestFlags(DWORD mask) { return m_dwFlags & mask; }
    virtual DWORD GetFlags() { return m_dwFlags; }
    virtual CEcxInstanceDataCtrl* SetFlags(DWORD mask, bool on);
    virtual CEcxInstanceDataCtrl* SetFlagsValue(DWORD value);
    virtual void UnregisterUi();
    virtual bool RefreshData() { return true; }
    virtual DWORD GetHelpContextId() { return 0; }
    virtual LPCSTR GetHelpTopic() { return nullptr; }

    CEcxInstanceDataCtrl* SetPartner(CEcxInstanceDataCtrl* partner);
    CEcxInstanceDataCtrl* GetPartner() const { return m_pPartner; }

    BOOL CreateAsChild(HWND parent, HWND owner);
    void DestroyCtrl();
    void RequestParentMode256();

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnCommand39532();
    afx_msg void OnUpdateCommand39532(CCmdUI* cmd);
    afx_msg void OnCommand39533();
    afx_msg void OnUpdateCommand39533(CCmdUI* cmd);

    IZComponentHost* GetHost() const { return m_pHost; }
    DWORD GetOwnerCookie1() const { return m_dwCookie1; }
    DWORD GetOwnerCookie2() const { return m_dwCookie2; }

protected:
    DWORD m_dwFlags;
    IZComponentHost* m_pHost;
    IUnknown* m_pHostInterface = nullptr;
    IZDebuggerService* m_pDebugger = nullptr;
    IUnknown* m_pService52 = nullptr;
    IZDataManagerBase* m_pDataManager = nullptr;
    IUnknown* m_pService53 = nullptr;
    CUiAddinHelper* m_pRegistrar;
    DWORD m_dwCookie1 = 0;
    DWORD m_dwCookie2 = 0;
    CEcxInstanceDataCtrl* m_pPartner = nullptr;

    DECLARE_MESSAGE_MAP()
};
