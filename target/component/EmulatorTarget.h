#pragma once
// The component's single target object: the IDE's registration, component, target and workspace
// calls, the handler factories in their order, and the process-wide flags the other parts read.
#include <map>
#include <string>
#include "platform/ide/TargetServers.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetAccess.h"
#include "frame/HostEvent.h"
#include "frame/Target.h"
#include "frame/WSClient.h"

class CDllResource;
class CEmulatorSettings;
class CMotFileReader;
class CEventTraceController;

// The connection, factories, releases and workspace overrides of the emulator's target.
class CEmulatorTargetBase : public CTarget, public CWSClient2, public IZTargetExtension {
public:
    CEmulatorTargetBase();
    ~CEmulatorTargetBase() override;

    // IZTarget
    HRESULT Initialize(BSTR targetName) override;
    HRESULT Reinitialize() override;
    HRESULT CreateHandlers() override;
    HRESULT ReleaseHandlers() override;
    CTargetIO* CreateIO() override;
    CTargetMemoryMap* CreateMemoryMap() override;
    // The software break store.
    CTargetBreak* CreateBreak() override;
    CTargetStatus* CreateStatus() override;
    BOOL ShowConnectDialog() override;
    void DisconnectTarget() override;
    // The connection worker: the driver, the engine objects and the boot; it ends the thread.
    DWORD ConnectProc() override;
    // 1 when a driver is selected and saved.
    virtual int ChooseDriver();
    int BootEmulator();
    int BootEventControllerDevice();
    // The flash-write program read and sent (messages: the boot's; without them, the recovery's
    // quiet reload): 1 sent, 0 failed, -1 no program file.
    int SendFlashWriteProgram(bool messages);

    // The target's own factory slots; each product is deleted by its delete slot.
    virtual CTargetHandler* CreateEventPointStore();
    virtual CObject* CreateBreakConditions();
    virtual CTargetHandler* CreateCommandClients() { return nullptr; }
    virtual CTargetHandler* CreateHostInterfaceHandler();
    virtual CTargetHandler* CreateMemoryReadServer();
    virtual CTargetHandler* CreateStatusTimeServer();
    virtual CTargetStatus* CreateBreakStatusPage();
    virtual CTargetStatus* CreateMemoryStatusPage();
    virtual CTargetHandler* CreateTraceProvider();
    CTargetHandler* GetTraceProvider() const { return m_pTraceProvider; }
    virtual CObject* CreateEventColumn();
    virtual CTargetHandler* CreateStubServer();
    virtual void DeleteCommandClients(CTargetHandler* p) { delete p; }
    virtual void DeleteHostInterfaceHandler(CTargetHandler* p) { delete p; }
    virtual void DeleteMemoryReadServer(CTargetHandler* p) { delete p; }
    virtual void DeleteStatusTimeServer(CTargetHandler* p) { delete p; }
    virtual void DeleteBreakStatusPage(CTargetStatus* p) { delete p; }
    virtual void DeleteMemoryStatusPage(CTargetStatus* p) { delete p; }
    virtual void DeleteTraceProvider(CTargetHandler* p) { delete p; }
    virtual void DeleteEventPointStore(CTargetHandler* p) { delete p; }
    virtual void DeleteEventColumn(CObject* p) { delete p; }
    virtual void DeleteStubServer(CTargetHandler* p) { delete p; }
    // The on-chip event and trace controller of the event-controller devices, or none.
    virtual CObject* CreateEventTraceController();
    virtual void DeleteEventTraceController(CObject* p) { delete p; }
    CEventTraceController* GetEventTraceController() const;
    HRESULT AttachEventTraceController();

    // IZErrorReporter, and slot 3 of the workspace face.
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;
    // IZComponent
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) override;
    HRESULT Disconnect(VARIANT_BOOL disconnect) override;
    // The session-load event and the run control's stop and register events.
    HRESULT OnEvent(const GUID* eventId) override;

    // Workspace: vetoes while busy, the session's load and save.
    HRESULT CanChange27(DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
    HRESULT CanChange28(DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
    HRESULT CanChange41(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
    HRESULT CanChange42(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
    HRESULT LoadSession(BSTR name1, BSTR name2, BSTR name3, BSTR name4) override;
    HRESULT OpenSession(BSTR name1, BSTR name2, BSTR name3, BSTR name4) override;
    HRESULT SaveSession(BSTR name1, BSTR name2, BSTR name3) override;
    HRESULT GetConnectionState(DWORD_PTR, DWORD_PTR, DWORD_PTR, LONG* state) override;

    // The extension face answers every call.
    HRESULT Method3() override { return S_OK; }

    void SetSessionModified(int value) { m_nSessionModified = value; }
    // A kept value the last load could not apply that the user has set since: saved as it is now.
    void KeptValueSet(LPCSTR key) { m_unreadSession.erase(key ? key : ""); }
    int GetSessionModified() const { return m_nSessionModified; }
    void SetBusy(int value) { m_nBusy = value; }
    int IsBusy() const { return m_nBusy; }
    void SetDriverName(LPCSTR name);
    LPCSTR GetDriverName() const { return m_pszDriverName; }
    CProfileImage& GetProfileImage() { return m_profile; }
    const GUID& GetClassId() const { return m_clsid; }
    CTargetHandler* GetHostInterfaceHandler() const { return m_pHostInterface; }
    CTargetHandler* GetStubServer() const { return m_pStubServer; }
    CTargetStatus* GetBreakStatusPage() const { return m_pBreakStatusPage; }
    CTargetStatus* GetMemoryStatusPage() const { return m_pMemoryStatusPage; }
    // The break-condition objects that the factories made.
    CObject* GetBreakConditions() const { return m_pBreakConditions; }
    CObject* GetEventColumn() const { return m_pEventColumn; }
    // Only the break store and the break-condition objects, made by their factories (tests of them
    // run without a connection); ReleaseHandlers deletes them.
    HRESULT CreateBreakHandlers();
    CTargetHandler* GetEventPointStore() const { return m_pEventPointStore; }

protected:
    CTargetHandler* m_pCommandClients = nullptr;
    CTargetHandler* m_pHostInterface = nullptr;
    CTargetHandler* m_pMemoryReadServer = nullptr;
    CTargetHandler* m_pStatusTimeServer = nullptr;
    CTargetStatus* m_pBreakStatusPage = nullptr;
    CTargetStatus* m_pMemoryStatusPage = nullptr;
    CTargetHandler* m_pTraceProvider = nullptr;
    CTargetHandler* m_pEventPointStore = nullptr;
    CObject* m_pBreakConditions = nullptr;
    GUID m_clsid;
    volatile int m_nSessionModified = 0;
    // The values of the session loaded last that could not be read, by key, with what the target
    // held for each after that load: while it still holds that, a save keeps the value as it stands.
    std::map<std::string, std::string> m_unreadSession;
    volatile int m_nBusy = 0;
    char* m_pszDriverName = nullptr;
    CObject* m_pEventColumn = nullptr;
    CTargetHandler* m_pStubServer = nullptr;
    CObject* m_pEventTraceController = nullptr;
    CProfileImage m_profile;
    CDllResource* m_pResource = nullptr;
    bool m_bOwnsSettings = false;
    // The flash-write program being read by the boot (one 2048-byte block at most).
    CMotFileReader* m_pFlashProgram = nullptr;

private:
    bool HasTrace() const;
    HRESULT SaveSessionNamed(BSTR name1, BSTR name2, BSTR name4);
    // The session-data records: read and applied, or written with the default keys.
    void ReadSessionData();
    void WriteSessionData();
};

// The concrete target: identity, registration and the family's factories.
class CEmulatorTarget : public CEmulatorTargetBase {
public:
    CEmulatorTarget() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override;
    CTargetCfg* CreateConfig() override;
    CTargetExec* CreateExec() override;
    CTargetMemory* CreateMemory() override;
    CTargetHandler* CreateCommandClients() override;

    // Link recovery: brings a target that stopped answering back by a reset through the emulator,
    // a power cycle or a new boot, each with the user's consent; 1 when it answers again.
    int RecoverLink();
    int EnableReset();
    int PowerOn();
    int PowerOff();

private:
    int RecoverByReset();
    int RecoverByPower(bool on);
    int RecoverEventDevice(bool on);
    // The power step of both: the switch, and the user's (or the emulator's) power cycle.
    int PowerStep(bool on);
    int ReloadFlashWriteProgram();
};

// The component's single target object (target/base/TargetAccess.h answers from it).
CEmulatorTarget* TheEmulatorTarget();
