#pragma once
// The base of the component's target object: the faces the IDE drives (IZTarget, IZRegistryClient,
// IZComponent, IZErrorReporter) and the framework of factory and release slots that fixes the
// order in which handlers are made, initialised, released and deleted. The derived target supplies
// QueryInterface, AddRef, Release, Register, the factories, the connection and the disconnection.
#include "platform/afx/String.h"
#include "platform/ide/Services.h"
#include "frame/TargetBreak.h"
#include "frame/TargetExec.h"
#include "frame/TargetHandler.h"
#include "frame/TargetMemory.h"

class CDlgConnection;

// The second host service the target keeps for the derived target.
inline constexpr IID IID_IZTargetHostService = platform::GuidOf("{A8495744-DE13-11D3-8AF5-00AA0026624A}");

class CTarget : public IZTarget, public IZRegistryClient, public IZComponent, public IZErrorReporter {
public:
    CTarget();

    // IZTarget
    HRESULT Initialize(BSTR targetName) override;
    HRESULT Exit() override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT SetRegisterBuffer(LONG count, ULONGLONG* registers) override;
    HRESULT Reinitialize() override { return S_OK; }
    virtual ~CTarget();

    // The framework's slots.
    virtual HRESULT CreateHandlers();
    virtual CTargetCfg* CreateConfig() = 0;
    virtual CTargetBreak* CreateBreak() { return nullptr; }
    virtual CTargetExec* CreateExec() = 0;
    virtual CTargetIO* CreateIO() = 0;
    virtual CTargetMemory* CreateMemory() = 0;
    virtual CTargetMemoryMap* CreateMemoryMap() = 0;
    virtual CTargetStatus* CreateStatus() { return nullptr; }
    virtual HRESULT ReleaseHandlers();
    virtual void DeleteConfig(CTargetCfg* handler) { delete handler; }
    virtual void DeleteBreak(CTargetBreak* handler) { delete handler; }
    virtual void DeleteExec(CTargetExec* handler) { delete handler; }
    virtual void DeleteIO(CTargetIO* handler) { delete handler; }
    virtual void DeleteMemory(CTargetMemory* handler) { delete handler; }
    virtual void DeleteMemoryMap(CTargetMemoryMap* handler) { delete handler; }
    virtual void DeleteStatus(CTargetStatus* page) { delete page; }
    // Runs the connection dialog and answers the connected flag.
    virtual BOOL ShowConnectDialog() = 0;
    virtual void DisconnectTarget() = 0;
    // The connection worker's body; the base only ends the worker.
    virtual DWORD ConnectProc();

    // IZComponent
    HRESULT OnEvent(const GUID* eventId) override;
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) override;
    HRESULT Reserved5() override { return S_OK; }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Disconnect(VARIANT_BOOL disconnect) override;

    // IZErrorReporter: forwarded to the IDE's error-text service (E_FAIL before the host connects).
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;

    // The connection hand-over between the dialog and its worker.
    void BeginConnectThread(CDlgConnection* dialog);
    static DWORD WINAPI ConnectThreadProc(LPVOID target);
    // Closes the connection dialog (a synchronous send) and ends the worker with exit code 0.
    [[noreturn]] void EndConnectThread();

    IZComponentHost* GetHost() const { return m_pHost; }
    const CString& GetTargetName() const { return m_strTargetName; }
    BOOL IsConnected() const { return m_bConnected; }
    // Connected, or holding handlers that Exit releases.
    bool IsInitialised() const;
    CTargetCfg* GetConfig() const { return m_pConfig; }
    CTargetBreak* GetBreak() const { return m_pBreak; }
    CTargetExec* GetExec() const { return m_pExec; }
    CTargetIO* GetIO() const { return m_pIO; }
    CTargetMemory* GetMemory() const { return m_pMemory; }
    CTargetMemoryMap* GetMemoryMap() const { return m_pMemoryMap; }
    CTargetStatus* GetStatus() const { return m_pStatus; }
    CDlgConnection* GetConnectDialog() const { return m_pConnectDlg; }
    LONG GetRegisterCount() const { return m_nRegisterCount; }
    ULONGLONG* GetRegisterBuffer() const { return m_pRegisterBuffer; }

protected:
    CString m_strTargetName;
    IZComponentHost* m_pHost;
    IZErrorTextService* m_pErrorTextService;
    IUnknown* m_pTargetHostService;
    CTargetCfg* m_pConfig;
    CTargetBreak* m_pBreak;
    CTargetExec* m_pExec;
    CTargetIO* m_pIO;
    CTargetMemory* m_pMemory;
    CTargetMemoryMap* m_pMemoryMap;
    CTargetStatus* m_pStatus;
    BOOL m_bConnected;
    LONG m_nRegisterCount;
    ULONGLONG* m_pRegisterBuffer;
    CDlgConnection* m_pConnectDlg;
};

// The component's single target object (never null; it lives from load to unload). Defined by the
// component that holds it.
CTarget* TheTarget();
