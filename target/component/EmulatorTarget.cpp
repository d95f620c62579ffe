/*
 * Ties the emulator's parts to the host: a single static target object creates the handlers,
 * starts them, releases them and keeps the session's settings. Connect has to come first, because
 * Initialize refuses to run without a host; Initialize then starts the handlers in a fixed order
 * and releases them if a step fails. The selected device's description decides which handler
 * variants are built. Sessions pass through two store classes, one for loading and one for saving,
 * which share a map of values that must stay in the session untouched. Disconnect undoes this in
 * reverse, ending the target before the host goes.
 */
#include "target/component/EmulatorTarget.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/ModuleDirectory.h"
#include "common/MotFileReader.h"
#include "platform/com/BStr.h"
#include "platform/win/CodePage.h"
#include "platform/win/Module.h"
#include "platform/win/System.h"
#include "target/breaks/BreakManager.h"
#include "target/events/EventPointStore.h"
#include "target/core/BreakProcessor.h"
#include "target/base/EmulatorApp.h"
#include "target/commands/EmulatorBreakCmds.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorCfg.h"
#include "target/core/EmulatorExec.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EmulatorMemoryMap.h"
#include "target/core/HostInterfaceHandler.h"
#include "target/link/MonitorControl.h"
#include "target/core/RunPause.h"
#include "target/component/SessionData.h"
#include "target/settings/SessionSettings.h"
#include "target/commands/StatusPages.h"
#include "target/core/StatusServers.h"
#include "target/core/StubServer.h"
#include "target/core/TraceProvider.h"
#include "platform/afx/Controls.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"
#include "frame/HostForward.h"
#include "frame/DllResource.h"
#include "target/events/BreakWindowClient.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/EventColumn.h"
#include "target/events/EventColumnEx.h"
#include "target/events/EventTraceController.h"
#include "target/events/TraceListProvider.h"
#include "frame/HostDataStore.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"
#include "target/settings/EmulatorSettings.h"
#include "target/core/TargetPlatform.h"
#include "target/link/UleDriverDll.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"

namespace {

// Register and CreateConfig overwrite the names from the device file, and ResetTargetIdentity puts
// these initial texts back. CreateConfig copies a 128-byte buffer into g_libraryName without a
// length check, so the two sizes must stay equal.
char g_libraryName[128] = "Tessel Tarnex SYSTEM";
char g_familyName[20] = "Tessel";
char g_cpuText[20] = "Tessel";
bool g_windows9x = false;
// Null until the first target object is constructed. The object that made the settings also
// deletes them and sets this back to null.
CEmulatorSettings* g_pSettings = nullptr;

const GUID kRegisteredIds[] = {
    CLSID_TargetConfigComponent,
    platform::GuidOf("{80D58C51-E47D-11D3-8AF5-00AA0026624A}"),
    platform::GuidOf("{80D58C52-E47D-11D3-8AF5-00AA0026624A}"),
    platform::GuidOf("{80D58C53-E47D-11D3-8AF5-00AA0026624A}"),
    platform::GuidOf("{80D58C54-E47D-11D3-8AF5-00AA0026624A}"),
    platform::GuidOf("{D595F9C1-EF22-11D5-B7DB-0000E10B3DA9}"),
    platform::GuidOf("{F7F0B9B6-FB8B-4E0D-826F-21724BA53153}"),
    platform::GuidOf("{FB69DF9B-8B15-4B2A-A3DD-526737A69C3C}"),
    platform::GuidOf("{DE08094D-917C-413F-994D-51E6E7BF3CFE}"),
    platform::GuidOf("{8CFE4507-99E0-44CC-92FE-2BA4B73B8856}"),
    platform::GuidOf("{357C95D9-BA1E-41C4-9870-DC9DC7D5CD87}"),
    platform::GuidOf("{E3703A24-08F7-4D42-A06C-F55181B34B9A}"),
    platform::GuidOf("{DE4F7EE0-778B-4A25-A032-6D1128255240}"),
};

// Releases one handler: Exit, then its delete slot; the pointer is cleared.
template <class T, class Delete> void ExitAndDelete(T*& handler, Delete remove) {
    // A handler that was not created is skipped, so the release also works after a creation that
    // stopped halfway, or when it runs twice.
    if (!handler) return;
    handler->Exit();
    remove(handler);
    handler = nullptr;
}

} // namespace

CEmulatorTarget* TheEmulatorTarget() {
    // Built on the first call and destroyed at program end, so callers must not delete the pointer
    // they get.
    static CEmulatorTarget target;
    return &target;
}

CEmulatorSettings* TheEmulatorSettings() {
    // Called for its side effect: constructing the target creates the settings, and without it the
    // pointer could still be null on first use.
    TheEmulatorTarget();
    return g_pSettings;
}

CTarget* TheTarget() {
    return TheEmulatorTarget();
}

LPCSTR GetLibraryName() {
    return g_libraryName;
}
LPCSTR GetFamilyName() {
    return g_familyName;
}
LPCSTR GetConfigCpuText() {
    return g_cpuText;
}
bool RecordedWindows9x() {
    return g_windows9x;
}

void ResetTargetIdentity() {
    std::strcpy(g_libraryName, "Tessel Tarnex SYSTEM");
    std::strcpy(g_familyName, "Tessel");
    std::strcpy(g_cpuText, "Tessel");
    // The profile image belongs to the identity being reset, so it is dropped together with the
    // names.
    TheEmulatorTarget()->GetProfileImage().Free();
}

void BuildModuleDeviceFilePath() {
    // The application name is converted to upper case in place: the message caption shows it so.
    char* name = const_cast<char*>(GetTargetAppName());
    CharUpperA(name);
    // No separator is added, so the module directory has to end with a backslash: "C:\App\" and
    // the name "TOOL" give "C:\App\TOOL.CNF".
    SetDeviceFilePath(GetModuleDirectory() + name + ".CNF");
}

void PostHostEventAndWait(const CHostEvent& event) {
    IZComponentHost* host = TheTarget()->GetHost();
    // Without a host the event is dropped, and the caller gets no sign of it.
    if (host) SendHostEventAndWait(host, event.GetRecord(), true);
}

void WriteTargetOutput(LPCSTR text) {
    IZComponentHost* host = TheTarget()->GetHost();
    if (!host) return;
    // The string is allocated here and freed here after the call, because an input BSTR stays the
    // caller's property in COM.
    BSTR line = platform::AnsiToBstr(text);
    host->OutputText(line);
    SysFreeString(line);
}

CEmulatorTargetBase::CEmulatorTargetBase() : m_clsid(CLSID_EmulatorTarget) {
    OSVERSIONINFOA info{};
    // GetVersionExA fails unless the structure's size is filled in first. A failed call leaves
    // g_windows9x false through the && below.
    info.dwOSVersionInfoSize = sizeof info;
    g_windows9x = GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    // Only the object that finds no settings creates them, and it remembers that. A further object
    // would share them, and its destructor would leave them alone.
    if (!g_pSettings) {
        g_pSettings = new CEmulatorSettings;
        m_bOwnsSettings = true;
    }
}

CEmulatorTargetBase::~CEmulatorTargetBase() {
    if (m_bOwnsSettings) {
        delete g_pSettings;
        g_pSettings = nullptr;
    }
    delete[] m_pszDriverName;
    delete m_pFlashProgram;
}

void CEmulatorTargetBase::SetDriverName(LPCSTR name) {
    // A null name and an empty one both end up as an allocated empty string, so after a successful
    // call m_pszDriverName is not null.
    const char* text = name && *name ? name : "";
    // The copy is made before the old name is freed. This lets a caller pass the current name
    // itself, and a failed allocation leaves the old name in place.
    char* copy = new (std::nothrow) char[std::strlen(text) + 1];
    if (!copy) return;
    std::strcpy(copy, text);
    delete[] m_pszDriverName;
    m_pszDriverName = copy;
}

bool CEmulatorTargetBase::HasTrace() const {
    // Read from the selected device at each call, not stored. Only the value 1 counts as having
    // trace.
    return TheDevice().trace == 1;
}

HRESULT CEmulatorTargetBase::Initialize(BSTR targetName) {
    // Before the host connects there is no sheet to show nor anyone to serve; a second start while
    // initialised would drop the first connection's handlers.
    if (!m_pHost || IsInitialised()) return E_UNEXPECTED;
    delete[] m_pszDriverName;
    m_pszDriverName = nullptr;
    // From here each step runs only while result is a success, so the first failure skips the rest
    // and reaches ReleaseHandlers with its code intact. A null handler is passed over without an
    // error.
    HRESULT result = CTarget::Initialize(targetName);
    // Comes before the handlers start, so the pre-run hooks are already set when they do.
    if (SUCCEEDED(result)) result = AttachEventTraceController();
    if (SUCCEEDED(result) && m_pCommandClients) result = m_pCommandClients->Initialise();
    if (SUCCEEDED(result) && m_pHostInterface) result = m_pHostInterface->Initialise();
    if (SUCCEEDED(result) && m_pMemoryReadServer) result = m_pMemoryReadServer->Initialise();
    if (SUCCEEDED(result) && m_pStatusTimeServer) result = m_pStatusTimeServer->Initialise();
    if (SUCCEEDED(result) && HasTrace() && m_pTraceProvider) result = m_pTraceProvider->Initialise();
    if (SUCCEEDED(result) && m_pEventPointStore) result = m_pEventPointStore->Initialise();
    // The Event column registers with the IDE once the handlers exist (on the event-controller
    // devices it creates its two margin columns).
    if (SUCCEEDED(result))
        if (auto* column = dynamic_cast<CEventColumn*>(m_pEventColumn)) column->Initialise();
    if (SUCCEEDED(result) && m_pStubServer) result = m_pStubServer->Initialise();
    // A fresh start counts as an unmodified session; GetConnectionState reports this value to the
    // host.
    m_nSessionModified = 0;
    if (FAILED(result)) ReleaseHandlers();
    return result;
}

HRESULT CEmulatorTargetBase::Reinitialize() {
    // Exit has to come first, since Initialize answers E_UNEXPECTED while the target is
    // initialised. If Exit fails, its code is returned and nothing is started again.
    HRESULT result = Exit();
    if (SUCCEEDED(result)) {
        BSTR name = platform::AnsiToBstr(m_strTargetName);
        result = Initialize(name);
        SysFreeString(name);
    }
    return result;
}

HRESULT CEmulatorTargetBase::CreateHandlers() {
    // Runs first because the status pages below are built with the values that m_pExec, m_pBreak,
    // m_pConfig and m_pMemoryMap hold at that moment.
    HRESULT result = CTarget::CreateHandlers();
    if (FAILED(result)) return result;
    m_pCommandClients = CreateCommandClients();
    m_pHostInterface = CreateHostInterfaceHandler();
    m_pMemoryReadServer = CreateMemoryReadServer();
    m_pStatusTimeServer = CreateStatusTimeServer();
    m_pBreakStatusPage = CreateBreakStatusPage();
    m_pMemoryStatusPage = CreateMemoryStatusPage();
    if (HasTrace()) m_pTraceProvider = CreateTraceProvider();
    m_pEventTraceController = CreateEventTraceController();
    m_pEventPointStore = CreateEventPointStore();
    m_pBreakConditions = CreateBreakConditions();
    m_pEventColumn = CreateEventColumn();
    m_pStubServer = CreateStubServer();
    // The event trace controller is left out of the check, since its creator returns null for a
    // device with neither event flag. The trace provider and the event column are required only
    // when the device has trace.
    bool complete = m_pCommandClients && m_pHostInterface && m_pMemoryReadServer && m_pStatusTimeServer &&
                    m_pBreakStatusPage && m_pMemoryStatusPage && m_pEventPointStore && m_pBreakConditions &&
                    m_pStubServer;
    if (HasTrace()) complete = complete && m_pTraceProvider && m_pEventColumn;
    // When one is missing, those already made stay in their members; freeing them is the job of
    // ReleaseHandlers.
    return complete ? S_OK : kTargetErrMissingHandler;
}

// Assigns the four members without looking at what they held, so it expects them to be empty.
// Unlike CreateHandlers, it requires the event column on every device, with or without trace.
HRESULT CEmulatorTargetBase::CreateBreakHandlers() {
    m_pBreak = CreateBreak();
    m_pEventPointStore = CreateEventPointStore();
    m_pBreakConditions = CreateBreakConditions();
    m_pEventColumn = CreateEventColumn();
    return m_pBreak && m_pEventPointStore && m_pBreakConditions && m_pEventColumn ? S_OK : kTargetErrMissingHandler;
}

HRESULT CEmulatorTargetBase::ReleaseHandlers() {
    // The run worker ends before the objects it could be using are deleted. The cast gives null
    // for a missing exec, so a partly built target passes through here too.
    if (auto* exec = dynamic_cast<CEmulatorExecBase*>(m_pExec)) exec->StopWorker();
    ExitAndDelete(m_pCommandClients, [this](CTargetHandler* p) { DeleteCommandClients(p); });
    ExitAndDelete(m_pHostInterface, [this](CTargetHandler* p) { DeleteHostInterfaceHandler(p); });
    ExitAndDelete(m_pMemoryReadServer, [this](CTargetHandler* p) { DeleteMemoryReadServer(p); });
    ExitAndDelete(m_pStatusTimeServer, [this](CTargetHandler* p) { DeleteStatusTimeServer(p); });
    // The status pages get no Exit call here, only their delete method, so ExitAndDelete does not
    // fit them.
    if (m_pBreakStatusPage) DeleteBreakStatusPage(m_pBreakStatusPage);
    m_pBreakStatusPage = nullptr;
    if (m_pMemoryStatusPage) DeleteMemoryStatusPage(m_pMemoryStatusPage);
    m_pMemoryStatusPage = nullptr;
    if (HasTrace()) ExitAndDelete(m_pTraceProvider, [this](CTargetHandler* p) { DeleteTraceProvider(p); });
    if (m_pEventTraceController) {
        // Both hooks hold the controller's bare pointer, captured in AttachEventTraceController.
        // They are emptied before the delete; otherwise a later pre-run check would call into a
        // freed object.
        ThePacketNeighbours().programEventChannel = nullptr;
        ThePacketNeighbours().dropEventConditions = nullptr;
        DeleteEventTraceController(m_pEventTraceController);
    }
    m_pEventTraceController = nullptr;
    ExitAndDelete(m_pEventPointStore, [this](CTargetHandler* p) { DeleteEventPointStore(p); });
    // The column is stored as a plain CObject, so the cast is needed to reach Exit, which has to
    // run before the delete.
    if (auto* column = dynamic_cast<CEventColumn*>(m_pEventColumn)) column->Exit();
    if (m_pEventColumn) DeleteEventColumn(m_pEventColumn);
    m_pEventColumn = nullptr;
    ExitAndDelete(m_pStubServer, [this](CTargetHandler* p) { DeleteStubServer(p); });
    delete[] m_pszDriverName;
    m_pszDriverName = nullptr;
    // The reference is to the global pointer itself, so setting it to null below clears it for
    // other users as well.
    if (CTargetPlatform*& platform = TheTargetPlatform()) {
        platform->Release();
        delete platform;
        platform = nullptr;
    }
    // The driver's shutdown ends the emulator session; the list deletes the interface below.
    if (TheDriverInterface()) TheDriverInterface()->Shutdown();
    // Placed between the driver's shutdown and the deletion of the driver list, so the base
    // releases its handlers while the driver interface still exists.
    CTarget::ReleaseHandlers();
    if (CDriverList*& list = TheDriverList()) {
        list->ReleaseDriver();
        delete list;
        list = nullptr;
    }
    // Deleting a null pointer does nothing, so these globals need no test. Clearing each one
    // afterwards keeps a second pass from deleting it again.
    delete TheDriverFactory();
    TheDriverFactory() = nullptr;
    delete m_pBreakConditions;
    m_pBreakConditions = nullptr;
    // The engine objects the connection made.
    delete TheCommandEngine();
    TheCommandEngine() = nullptr;
    delete TheBreakProcessor();
    TheBreakProcessor() = nullptr;
    delete TheRunPause();
    TheRunPause() = nullptr;
    delete TheMonitorControl();
    TheMonitorControl() = nullptr;
    // The answer is a success whatever the base release returned, so Initialize can report its own
    // failure code unchanged.
    return S_OK;
}

CTargetIO* CEmulatorTargetBase::CreateIO() {
    // The path is the module directory, then IOFiles, then the device's own file name. As in
    // BuildModuleDeviceFilePath, the directory must already end with a backslash.
    CString path = GetModuleDirectory() + "IOFiles\\" + TheDevice().ioName;
    return new CTargetIO(path, 0, m_pHost);
}

CTargetMemoryMap* CEmulatorTargetBase::CreateMemoryMap() {
    return new CEmulatorMemoryMap(m_pHost, TheDevice().maxAddr, TheDevice().maxAddr);
}

CTargetBreak* CEmulatorTargetBase::CreateBreak() {
    return new CTBreakManager(m_pHost);
}

CTargetStatus* CEmulatorTargetBase::CreateStatus() {
    return new CPlatformStatusPage(m_strTargetName, m_pHost, m_pExec, m_pBreak, m_pConfig, m_pMemoryMap);
}

CTargetHandler* CEmulatorTargetBase::CreateHostInterfaceHandler() {
    return new CHostInterfaceHandler(m_pHost, 0);
}

CTargetMemory* CEmulatorTarget::CreateMemory() {
    return new CEmulatorMemory(m_pHost);
}

CTargetHandler* CEmulatorTargetBase::CreateStubServer() {
    return new CStubServer(m_pHost);
}

CTargetHandler* CEmulatorTargetBase::CreateEventPointStore() {
    // swti is tested first, so a device with both flags gets CBreakWindowClient. LoadSession and
    // SaveSessionNamed reach the result by a cast to CEventPointStore; a class not derived from it
    // would be left out of the session without an error.
    if (TheDevice().swti) return new CBreakWindowClient(m_pHost);
    if (TheDevice().miniSwti) return new CBreakWindowClientEx(m_pHost);
    return new CEventPointStore(m_pHost);
}

CObject* CEmulatorTargetBase::CreateBreakConditions() {
    return new CBreakConditionManager();
}

CTargetHandler* CEmulatorTargetBase::CreateMemoryReadServer() {
    return new CMemoryReadServer(m_pHost);
}

CTargetHandler* CEmulatorTargetBase::CreateStatusTimeServer() {
    return new CStatusTimeServer(m_pHost);
}

CTargetStatus* CEmulatorTargetBase::CreateBreakStatusPage() {
    return new CBreakStatusPage(m_strTargetName, m_pHost, m_pExec, m_pBreak, m_pConfig, m_pMemoryMap);
}

CTargetStatus* CEmulatorTargetBase::CreateMemoryStatusPage() {
    return new CMemoryStatusPage(m_strTargetName, m_pHost, m_pExec, m_pBreak, m_pConfig, m_pMemoryMap);
}

CTargetHandler* CEmulatorTargetBase::CreateTraceProvider() {
    // Both event flags lead to the same list provider. CreateHandlers calls this only when
    // HasTrace is true, so a flag alone does not bring a provider.
    if (TheDevice().swti || TheDevice().miniSwti) return new CTraceListProvider(m_pHost);
    return new CBranchTraceProvider(m_pHost);
}

CObject* CEmulatorTargetBase::CreateEventTraceController() {
    // Stays null for a device with neither flag. That is a valid outcome:
    // AttachEventTraceController and ReleaseHandlers both accept a missing controller.
    CEventTraceController* controller = nullptr;
    if (TheDevice().swti)
        controller = new CEventTraceController(GetDeviceFilePath(), GetSelectedDeviceName(), TheDevice().ase1.start);
    else if (TheDevice().miniSwti)
        controller = new CEventTraceControllerEx(GetDeviceFilePath(), GetSelectedDeviceName(), TheDevice().ase1.start);
    // The defaults are set while the controller has no session yet; the session is handed over
    // later, in AttachEventTraceController.
    if (controller) controller->InitDefaults();
    return controller;
}

CEventTraceController* CEmulatorTargetBase::GetEventTraceController() const {
    return dynamic_cast<CEventTraceController*>(m_pEventTraceController);
}

// The controller writes its settings once it has the session (not in Program Flash mode); from
// then on the pre-run check programs its address-match channels and drops its conditions for a
// run with a temporary break.
HRESULT CEmulatorTargetBase::AttachEventTraceController() {
    CEventTraceController* controller = GetEventTraceController();
    // A missing controller and Program Flash mode both count as success, so Initialize goes on.
    // The hooks then stay as they were.
    if (!controller || GetEmulatorMode() == kModeProgramFlash) return S_OK;
    // Whatever code Attach fails with becomes E_FAIL. The hooks are set only after a successful
    // attach, so they cannot reach a controller without a session.
    if (FAILED(controller->Attach(TheEmulatorSession()))) return E_FAIL;
    PacketNeighbours& n = ThePacketNeighbours();
    // The lambdas capture the pointer by value and do not own the controller. ReleaseHandlers must
    // empty them before it deletes the object.
    n.programEventChannel = [controller](int channel, DWORD address, int enable) {
        return controller->SetAddressMatch(channel, address, enable);
    };
    n.dropEventConditions = [controller](int withBreaks) { controller->BeginRun(withBreaks); };
    return S_OK;
}

CObject* CEmulatorTargetBase::CreateEventColumn() {
    // Either flag selects the same column class here, whereas the event store has a separate class
    // for each.
    if (TheDevice().swti || TheDevice().miniSwti) return new CEventColumnEx(m_pHost);
    return new CEventColumn(m_pHost);
}

CTargetHandler* CEmulatorTarget::CreateCommandClients() {
    return new CEmulatorBreakCmds(m_pHost);
}

HRESULT CEmulatorTargetBase::GetErrorText(HRESULT code, BSTR* text) {
    if (!text) return E_POINTER;
    if (!m_pHost) return E_FAIL;
    void* p = nullptr;
    HRESULT hr = m_pHost->GetService(IID_IZErrorTextService, &p);
    // A failed lookup passes its own code on, while a lookup that succeeds but gives no pointer
    // becomes E_FAIL. The caller thus gets no success code without a text service having been
    // asked.
    if (FAILED(hr) || !p) return FAILED(hr) ? hr : E_FAIL;
    return static_cast<IZErrorTextService*>(p)->GetErrorText(code, text);
}

HRESULT CEmulatorTargetBase::Connect(IZComponentHost* host, VARIANT_BOOL connect) {
    // One connection at a time: a second one would load the resource library and advise again.
    if (connect && m_pResource) return E_UNEXPECTED;
    if (connect && !host) return E_POINTER;
    if (connect) {
        // Switches MFC to this module's state until the end of the block, so AfxGetInstanceHandle
        // gives this DLL's handle and not the host program's.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        char path[MAX_PATH] = {0};
        if (!GetModuleFileNameA(AfxGetInstanceHandle(), path, MAX_PATH)) {
            ShowTargetMessage("Cannot obtain module. File name missing.\nPlease read User Guide to create/install a "
                              "new version.",
                              MB_ICONERROR);
            ShowTargetMessage("Application will now exit.", MB_OK);
            return E_FAIL;
        }
        CString file = path;
        // For "C:\App\Tool.dll" the last backslash is at index 6, so Left(7) gives "C:\App\".
        // Without a backslash ReverseFind gives -1 and the directory is empty.
        CString directory = file.Left(file.ReverseFind('\\') + 1);
        CString error;
        // The pointer doubles as the mark of a live connection: the test at the top refuses a
        // second Connect while it is set, and Disconnect clears it.
        m_pResource = CDllResource::LoadAndCheck(directory + "TarnexTesselExtRes.dll", error);
        if (!m_pResource) {
            ShowTargetMessage(error, MB_OK);
            return E_FAIL;
        }
    }
    HRESULT result = CTarget::Connect(host, connect);
    if (SUCCEEDED(result) && connect) {
        // Both ids are advised with the same interface pointer. The cast matters, since with
        // several base classes another base has another address; Disconnect must pass the same two
        // pairs.
        m_pHost->AdviseClient(IID_IZWorkSpaceClient, static_cast<IZWorkSpaceClient2*>(this));
        m_pHost->AdviseClient(IID_IZWorkSpaceClient2, static_cast<IZWorkSpaceClient2*>(this));
    }
    return S_OK;
}

HRESULT CEmulatorTargetBase::Disconnect(VARIANT_BOOL disconnect) {
    if (disconnect) {
        // The target, its run and their threads use the host: they end before it goes.
        if (IsInitialised()) Exit();
        // The flash status lines write through the host: none may outlive it.
        EndFlashStatusLines(kFlashStatusLineWaitMs);
        // The clients are withdrawn while m_pHost is still held, before the base class disconnects
        // below.
        if (m_pHost) {
            m_pHost->UnadviseClient(IID_IZWorkSpaceClient, static_cast<IZWorkSpaceClient2*>(this));
            m_pHost->UnadviseClient(IID_IZWorkSpaceClient2, static_cast<IZWorkSpaceClient2*>(this));
        }
        // Deleted after the target has ended. Clearing the pointer is also what lets the next
        // Connect through.
        delete m_pResource;
        m_pResource = nullptr;
    }
    // What the user set that the settings file did not take is lost: the session's end says so by
    // its answer (the cause was said when the write failed).
    const bool lost = disconnect && TakeSessionWriteFailure();
    const HRESULT hr = CTarget::Disconnect(disconnect);
    // A failure of the base call takes precedence. With lost true and hr S_OK the answer is
    // kTargetErrSessionSave; with a failing hr it is hr.
    return lost && SUCCEEDED(hr) ? kTargetErrSessionSave : hr;
}


HRESULT CEmulatorTargetBase::CanChange27(DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    // The 1 equals S_FALSE, which SUCCEEDED accepts, so a caller has to compare with S_OK to see
    // that the target is busy. The three methods below answer by the same rule and ignore their
    // arguments too.
    return m_nBusy ? 1 : 0;
}
HRESULT CEmulatorTargetBase::CanChange28(DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    return m_nBusy ? 1 : 0;
}
HRESULT CEmulatorTargetBase::CanChange41(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    return m_nBusy ? 1 : 0;
}
HRESULT CEmulatorTargetBase::CanChange42(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    return m_nBusy ? 1 : 0;
}

HRESULT CEmulatorTargetBase::GetConnectionState(DWORD_PTR, DWORD_PTR, DWORD_PTR, LONG* state) {
    // A null pointer is tolerated and still answered with S_OK.
    if (state) *state = m_nSessionModified;
    return S_OK;
}

namespace {

// The store of a session save. A value the last load could not read is not written over while the
// target would write for it what it held after that load (nobody has set that value since): it
// stays as the user left it. Recording, the store writes nothing and notes for each such value what
// the target would write.
class CSessionSaveStore : public CHostSettingsStore {
public:
    // The map is held by reference: what a store notes or erases changes the caller's map and
    // lasts beyond the store. The map must therefore outlive it.
    CSessionSaveStore(IZDataManager* data, LPCSTR n1, LPCSTR n2, LPCSTR n3, LPCSTR n4, GUID guid,
                      std::map<std::string, std::string>& unread, bool recording)
        : CHostSettingsStore(data, n1, n2, n3, n4, guid), m_unread(unread), m_recording(recording) {}
    HRESULT WriteString(LPCSTR key, LPCSTR value) override {
        // A value held back is reported as S_OK, so the code that saves cannot tell it from a
        // written one and goes on with the next key.
        return Kept(key, value) ? S_OK : CHostSettingsStore::WriteString(key, value);
    }
    HRESULT WriteStringEx(LPCSTR key, LPCSTR value) override {
        return Kept(key, value) ? S_OK : CHostSettingsStore::WriteStringEx(key, value);
    }

private:
    // Decides whether a write is held back. Say key K could not be read and the recording noted
    // "5". Saving "5" is held back, so the user's text stays. Saving "7" erases the entry and is
    // written, and from then on "5" is written as well.
    bool Kept(LPCSTR key, LPCSTR value) {
        const auto it = m_unread.find(key ? key : "");
        if (m_recording) {
            // Only keys already in the map are noted. The return below is true for other keys too,
            // which is what keeps a recording pass from writing anything.
            if (it != m_unread.end()) it->second = value ? value : "";
            return true;
        }
        if (it == m_unread.end()) return false;
        if (it->second == (value ? value : "")) return true;
        m_unread.erase(it);
        return false;
    }
    std::map<std::string, std::string>& m_unread;
    bool m_recording;
};

// What the target keeps in a session it keeps for the device it was set on: a board with another
// device neither sees nor overwrites it, and finds it again when the device comes back.
std::string KeptSessionName(BSTR session) {
    // Session "S1" on device "D" is kept under "S1:D". Loading and saving both build the name
    // here, so they must go on sharing this function.
    return platform::BstrToAnsi(session) + ":" + GetSelectedDeviceName();
}

// The store of a session load. A key the device's own session does not hold is read where sessions
// kept before they were the device's own hold it, under the session's bare name: what this device
// can carry of it is applied, the rest is named as any other value the device cannot carry.
class CKeptSessionStore : public CHostSettingsStore {
public:
    // The device's own name goes to the base class as its fourth name; the bare one is converted
    // to a BSTR that this class owns and its destructor frees.
    CKeptSessionStore(IZDataManager* data, LPCSTR n1, LPCSTR n2, LPCSTR n3, LPCSTR own, LPCSTR bare, GUID guid)
        : CHostSettingsStore(data, n1, n2, n3, own, guid), m_bstrBare(platform::AnsiToBstr(bare)) {}
    ~CKeptSessionStore() override { SysFreeString(m_bstrBare); }
    HRESULT ReadString(LPCSTR key, LPCSTR defaultValue, CString& value) override {
        // The member pointer picks the data manager method used for the read. ReadStringEx passes
        // a different one, and both share the same search order.
        return ReadOwnOrBare(&IZDataManager::Slot138, key, defaultValue, value);
    }
    HRESULT ReadStringEx(LPCSTR key, LPCSTR defaultValue, CString& value) override {
        return ReadOwnOrBare(&IZDataManager::Slot132, key, defaultValue, value);
    }

private:
    HRESULT ReadOwnOrBare(ReadSlot slot, LPCSTR key, LPCSTR defaultValue, CString& value) {
        // The device's own session is searched first, without a default. The default goes only to
        // the second read, so it cannot hide a value held under the bare name.
        if (Find(slot, m_bstrSettings1, m_bstrSettings2, m_bstrSettings4, m_strSettingsPrefix, key, value))
            return S_OK;
        return Read(slot, m_bstrSettings1, m_bstrSettings2, m_bstrBare, m_strSettingsPrefix, key, defaultValue,
                    value);
    }
    BSTR m_bstrBare;
};

// One line naming every kept value the device could not take.
void SayNotApplied(BSTR session, const std::vector<std::pair<CString, CString>>& values) {
    if (values.empty()) return;
    std::string line = "The kept session \"" + platform::BstrToAnsi(session) + "\" of " + GetSelectedDeviceName() +
                       " holds what this device cannot carry; not applied:";
    // The first value follows a space and later ones a comma, so "A" and "B" end the line with
    // "not applied: A, B". The pair's second member is the text shown.
    for (size_t i = 0; i < values.size(); ++i)
        line += std::string(i ? ", " : " ") + static_cast<LPCSTR>(values[i].second);
    WriteTargetOutput(line.c_str());
}

} // namespace

HRESULT CEmulatorTargetBase::LoadSession(BSTR name1, BSTR name2, BSTR name3, BSTR name4) {
    HRESULT answer = S_OK;
    bool saved = false;
    // Without a data manager nothing is loaded and the answer stays a success. saved stays false,
    // so the session data is still read and a save attempted below.
    if (auto* data = frame::fwd::ServiceOf<IZDataManager>(m_pHost, IID_IZDataManager)) {
        std::string n1 = platform::BstrToAnsi(name1), n2 = platform::BstrToAnsi(name2);
        std::string n3 = platform::BstrToAnsi(name3), n4 = KeptSessionName(name4);
        const std::string bare = platform::BstrToAnsi(name4);
        CKeptSessionStore store(data, n1.c_str(), n2.c_str(), n3.c_str(), n4.c_str(), bare.c_str(), m_clsid);
        HRESULT result = S_OK;
        if (auto* cfg = dynamic_cast<CEmulatorCfgBase*>(m_pConfig)) result = cfg->LoadSession(&store);
        // The events are loaded only after the configuration succeeded. A missing configuration
        // counts as success here, because result starts as S_OK.
        if (auto* events = dynamic_cast<CEventPointStore*>(m_pEventPointStore); events && SUCCEEDED(result))
            result = FAILED(events->LoadWorkspace(&store)) ? kTargetErrSessionLoad : S_OK;
        SayNotApplied(name4, store.NotCarried());
        // A value that could not be read is named, applies nothing and is kept as it stands; the
        // others are loaded. The answer says the session was not read whole. A value the device
        // cannot carry is kept as it stands too, until the user sets what it stood for.
        m_unreadSession.clear();
        for (const auto& [key, text] : store.Unreadable()) {
            // Indexing alone creates the entry, with an empty text. The recording pass below
            // replaces it with what the target would write for that key.
            m_unreadSession[std::string(key)];
            CString line;
            line.Format("The kept session's %s cannot be read (\"%s\"): it is not applied, and the session keeps it "
                        "as it stands.",
                        LPCSTR(key), LPCSTR(text));
            WriteTargetOutput(line);
        }
        // Taken before the next loop adds the keys the device cannot carry: those are protected
        // from overwriting too, but they do not make the load fail.
        const bool unread = !m_unreadSession.empty();
        for (const auto& [key, named] : store.NotCarried())
            m_unreadSession[std::string(key)];
        if (!m_unreadSession.empty()) {
            // Runs the normal save code against a recording store, only to learn each listed key's
            // text after the load. It has to follow the load, since the later comparison in Kept
            // relies on these texts.
            CSessionSaveStore recorder(data, n1.c_str(), n2.c_str(), n3.c_str(), n4.c_str(), m_clsid, m_unreadSession,
                                       true);
            if (auto* cfg = dynamic_cast<CEmulatorCfgBase*>(m_pConfig)) cfg->SaveSession(&recorder);
            if (auto* events = dynamic_cast<CEventPointStore*>(m_pEventPointStore)) events->SaveWorkspace(&recorder);
            if (SUCCEEDED(result) && unread) result = kTargetErrSessionLoad;
        }
        if (SUCCEEDED(result)) {
            CString text;
            // Read like any other key, first under the device's own name and then under the bare
            // one. A session marked YES only under the bare name therefore counts as saved, and no
            // copy is written for the device here.
            store.ReadString("T_SESSION_IS_SAVED", "NO", text);
            saved = text == "YES";
        } else {
            answer = kTargetErrSessionLoad;
        }
    }
    if (!saved) {
        // A session without the saved mark takes its memory-map records from the session data, and
        // is then stored at once so that the next load finds it complete.
        ReadSessionData();
        // A session that could not be read is not written over with what the target holds.
        if (SUCCEEDED(answer)) answer = SaveSessionNamed(name1, name2, name4);
    }
    m_nSessionModified = 0;
    return answer;
}

HRESULT CEmulatorTargetBase::OpenSession(BSTR name1, BSTR name2, BSTR name3, BSTR name4) {
    const HRESULT loaded = LoadSession(name1, name2, name3, name4);
    // Written whatever the load answered; the caller still gets the load's own code.
    WriteSessionData();
    return loaded;
}

// The host's session-load event applies the session's memory-map records; of the run control's
// events, the stop's break message goes to the output and a register the IDE changed goes to the
// target.
namespace {
// The message pane of the main frame's status bar shows how the run stands.
void ShowInStatusBar(const char* text) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    // TRUE limits the search to windows that have a permanent MFC object. A temporary wrapper
    // would be a plain CWnd, and the cast to CStatusBar would fail.
    if (auto* bar = dynamic_cast<CStatusBar*>(main->GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE))) {
        bar->SetPaneText(0, text);
        // Repaints the bar at once, without waiting for the message loop to get to it.
        bar->UpdateWindow();
    }
}
} // namespace

HRESULT CEmulatorTargetBase::OnEvent(const GUID* eventId) {
    if (eventId && *eventId == HostEventSessionDataLoad) ReadSessionData();
    // A null id or an exec of another type skips the run events, but the event still reaches the
    // base class below.
    if (auto* exec = dynamic_cast<CEmulatorExecBase*>(m_pExec); eventId && exec) {
        if (*eventId == HostEventRunStatusTick) {
            ShowInStatusBar(exec->GetLastBreakMessage().c_str());
        } else if (*eventId == HostEventRunStopped) {
            const std::string message = exec->GetLastBreakMessage();
            // A refused step or go did not stop anywhere: the stop before it is not told again.
            if (!exec->LastRunRefused()) WriteTargetOutput(message.c_str());
            // The pane is refreshed after a refused run too; only the output line is left out
            // then.
            ShowInStatusBar(message.c_str());
        } else if (*eventId == HostEventRegistersChanged)
            exec->WriteChangedRegister();
    }
    return CTarget::OnEvent(eventId);
}

void CEmulatorTargetBase::ReadSessionData() {
    // The handler lives for this one call. If its Initialise fails, nothing is loaded and no error
    // is passed on; WriteSessionData follows the same pattern.
    CSessionDataHandler handler(m_pHost, dynamic_cast<CEmulatorMemoryMapBase*>(m_pMemoryMap));
    if (SUCCEEDED(handler.Initialise())) handler.Load();
}

void CEmulatorTargetBase::WriteSessionData() {
    CSessionDataHandler handler(m_pHost, dynamic_cast<CEmulatorMemoryMapBase*>(m_pMemoryMap));
    if (SUCCEEDED(handler.Initialise())) handler.Save();
}

HRESULT CEmulatorTargetBase::SaveSession(BSTR name1, BSTR name2, BSTR name3) {
    // The third argument takes the place of name4, the session's name, from which the key under
    // which the device keeps it is built.
    return SaveSessionNamed(name1, name2, name3);
}

HRESULT CEmulatorTargetBase::SaveSessionNamed(BSTR name1, BSTR name2, BSTR name4) {
    HRESULT answer = S_OK;
    CString folder;
    if (auto* project = frame::fwd::ServiceOf<IZProjectService>(m_pHost, IID_IZProjectService)) {
        // Starts as null because it is freed even when the call fails; SysFreeString accepts null.
        // The folder then stays empty and is used so.
        BSTR text = nullptr;
        if (SUCCEEDED(project->GetCurrentConfiguration(&text)))
            folder = platform::BstrToAnsi(text).c_str();
        SysFreeString(text);
    }
    if (auto* data = frame::fwd::ServiceOf<IZDataManager>(m_pHost, IID_IZDataManager)) {
        std::string n1 = platform::BstrToAnsi(name1), n2 = platform::BstrToAnsi(name2);
        std::string n4 = KeptSessionName(name4);
        // With recording off, each value is compared with the map from the last load. Keys whose
        // value has changed leave m_unreadSession during this save and are written normally
        // afterwards.
        CSessionSaveStore store(data, n1.c_str(), n2.c_str(), folder, n4.c_str(), m_clsid, m_unreadSession, false);
        HRESULT result = S_OK;
        if (auto* cfg = dynamic_cast<CEmulatorCfgBase*>(m_pConfig)) result = cfg->SaveSession(&store);
        if (auto* events = dynamic_cast<CEventPointStore*>(m_pEventPointStore); events && SUCCEEDED(result))
            result = FAILED(events->SaveWorkspace(&store)) ? kTargetErrSessionSave : S_OK;
        // The mark comes last, after both the configuration and the events succeeded, so a save
        // that breaks off does not newly mark the session as complete.
        if (SUCCEEDED(result)) store.WriteString("T_SESSION_IS_SAVED", "YES");
        else answer = kTargetErrSessionSave;
    }
    // Runs after a failed save as well, since the memory-map records are stored separately from
    // the values above.
    WriteSessionData();
    // A save that failed leaves the session modified: its changes are not stored.
    if (SUCCEEDED(answer)) m_nSessionModified = 0;
    return answer;
}

HRESULT CEmulatorTarget::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    void* face = nullptr;
    // IUnknown can be reached through several bases, so one is fixed for it: COM requires the same
    // pointer each time an object is asked for IUnknown. The other casts pick the base whose
    // method table matches the requested id.
    if (riid == IID_IUnknown || riid == IID_IZRegistryClient) face = static_cast<IZRegistryClient*>(this);
    if (riid == IID_IZComponent) face = static_cast<IZComponent*>(this);
    if (riid == IID_IZTarget || riid == CLSID_EmulatorTarget) face = static_cast<IZTarget*>(this);
    if (riid == IID_IZWorkSpaceClient || riid == IID_IZWorkSpaceClient2) face = static_cast<IZWorkSpaceClient2*>(this);
    if (riid == IID_IZTargetExtension) face = static_cast<IZTargetExtension*>(this);
    *ppv = face;
    return face ? S_OK : E_NOINTERFACE;
}

HRESULT CEmulatorTarget::Register(IZRegistrar* registrar) {
    BuildModuleDeviceFilePath();
    // The default is empty, so a device file without this entry replaces the initial library name
    // with an empty text.
    ReadIniString(kMainSection, "LIBRARY NAME", "", g_libraryName, sizeof g_libraryName, GetDeviceFilePath());
    ReadIniString(kMainSection, "FAMILY NAME", "", g_familyName, sizeof g_familyName, GetDeviceFilePath());
    BSTR library = platform::AnsiToBstr(g_libraryName);
    BSTR family = platform::AnsiToBstr("Tessel");
    // The count is taken from the array itself, so an id added to kRegisteredIds is registered
    // without a change here. Both strings stay this method's own and are freed afterwards.
    registrar->RegisterTarget(library, family, LONG(std::size(kRegisteredIds)), kRegisteredIds, 4, CLSID_EmulatorTarget);
    SysFreeString(library);
    SysFreeString(family);
    return S_OK;
}

CTargetCfg* CEmulatorTarget::CreateConfig() {
    // Clears the selection first, so that an early return leaves no device chosen; CreateExec
    // refuses an index below zero.
    SetSelectedDeviceIndex(-1);
    BuildModuleDeviceFilePath();
    // Read into a local buffer, so a missing or empty entry ends the method with g_libraryName
    // unchanged.
    char library[128] = {0};
    if (ReadIniString(kMainSection, "LIBRARY NAME", "", library, sizeof library, GetDeviceFilePath()) == 0)
        return nullptr;
    std::strcpy(g_libraryName, library);
    ReadIniString(kMainSection, "FAMILY NAME", "", g_familyName, sizeof g_familyName, GetDeviceFilePath());
    // An exact comparison in which case counts. On a mismatch the settings are still loaded, with
    // 1 as the argument, and g_cpuText is still updated before the null return further down.
    const bool sameName = std::strcmp(m_strTargetName, g_libraryName) == 0;
    if (!g_pSettings || g_pSettings->LoadEmulatorSettings(sameName ? 0 : 1) != 0) return nullptr;
    if (std::strcmp(g_familyName, "Brindle1X") != 0) return nullptr;
    // Copies at most 19 characters and adds the terminator, so a longer CPU text from the device
    // description is cut to fit.
    lstrcpynA(g_cpuText, TheDevice().cpuType, sizeof g_cpuText);
    if (!sameName) return nullptr;
    return new CEmulatorCfg(g_libraryName, g_cpuText, m_pHost, 201, 0);
}

CTargetExec* CEmulatorTarget::CreateExec() {
    auto* cfg = dynamic_cast<CEmulatorCfgBase*>(m_pConfig);
    // Needs a configuration of the emulator's own class, a chosen device and a type from 200 to
    // 203, both ends included. CreateConfig must therefore have succeeded before this; otherwise
    // the answer is null.
    if (!cfg || GetSelectedDeviceIndex() < 0 || cfg->GetType() < 200 || cfg->GetType() > 203) return nullptr;
    return new CEmulatorExec(m_pHost);
}
