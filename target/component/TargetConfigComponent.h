#pragma once
// The component's second IDE component, "Target Configuration": it owns a hidden docked window
// through which the component adds the "Setup" menu, the "Debug" toolbar and the emulator help to
// the IDE. The window also answers the IDE as a default workspace client.
#include "platform/afx/CmdUI.h"
#include "frame/ComponentBase.h"
#include "frame/HostDockWnd.h"
#include "frame/WSClient.h"

// The window's commands.
inline constexpr UINT ID_SETUP_SYSTEM = 32773;
inline constexpr UINT ID_SETUP_EMULATOR_SETTING = 32869;
inline constexpr UINT ID_SETUP_START_STOP_FUNCTION = 32870;
inline constexpr UINT ID_HELP_EMULATOR = 32778;
inline constexpr UINT IDR_WORKSPACE_MENU = 3088;
inline constexpr UINT IDR_DEBUG_TOOLBAR = 205;

class CEmulatorWorkspaceClient : public CHostDockWnd, public CWSClient {
public:
    CEmulatorWorkspaceClient(IZComponentHost* host, CUiAddinHelper* registrar) : CHostDockWnd(host, registrar) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSystem();
    afx_msg void OnEmulatorSetting();
    afx_msg void OnStartStopFunction();
    afx_msg void OnEmulatorHelp();
    afx_msg void OnUpdateSetup(CCmdUI* cmdUI);
    afx_msg void OnUpdateStartStopFunction(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

class CTargetConfigComponent : public CComponentBase {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override;
    HRESULT OnEvent(const GUID*) override { return S_OK; }
    HRESULT OnConnected() override;
};

// The component's single configuration add-in.
CTargetConfigComponent* TheTargetConfigComponent();
