/*
 * Carries the bookkeeping around a run of the target: it marks the request as active, loads the
 * registers and tells the host, and on a stop stores the registers and reports the program
 * counter. A begin call is paired with EndRun, which gets the result of the start. CTargetExec2
 * repeats the protocol with its own request and register fields and reports the stop by a host
 * event instead of a thread message. Both use the one state that TheRunState returns.
 */
#include "frame/TargetExec.h"

#include "platform/win/Message.h"
#include "platform/win/Thread.h"
#include "frame/FrameModule.h"
#include "frame/HostEvent.h"
#include "frame/KeptFaces.h"

CTargetExec::CTargetExec(const UINT* stateTexts, UINT stateCount, IZComponentHost* host)
    : CTargetHandler(host), m_dwCreatorThread(GetCurrentThreadId()), m_dwRunState(0), m_pRegisters(nullptr),
      m_dwRunRequest(0), m_dwSpare1(0), m_dwSpare2(0), m_pStateTexts(stateTexts),
      m_nStateCount(stateCount), m_pFace(CKeptExecFace::Make(this)) {
    m_pHost->RegisterServer(IID_IZTExec, static_cast<IZTExec*>(m_pFace));
}

CTargetExec::~CTargetExec() {
    // Retired before the host unregisters it, so that a call arriving in between is answered by
    // the face and does not reach a dying handler.
    m_pFace->Retire();
    m_pHost->UnregisterServer(IID_IZTExec, static_cast<IZTExec*>(m_pFace));
}

HRESULT CTargetExec::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The IDE gets the face, which may outlive this object; only the private id yields the handler
    // itself, as a CTargetExec pointer.
    if (riid == IID_IUnknown || riid == IID_IZTExec)
        *ppv = static_cast<IZTExec*>(m_pFace);
    else if (riid == IID_CTargetExecObject)
        *ppv = this;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT CTargetExec::CanGo() {
    return IsRunning() ? E_FAIL : S_OK;
}
HRESULT CTargetExec::CanStep() {
    return IsRunning() ? E_FAIL : S_OK;
}

HRESULT CTargetExec::GetStatusText(BSTR* text) {
    // Only the low word selects the text: state 0x00010002 uses entry 2. An index at or past the
    // count fails.
    UINT state = m_dwRunState & 0xFFFF;
    if (state >= m_nStateCount) return E_FAIL;
    CString s;
    {
        CFrameModuleScope scope;
        s.LoadString(m_pStateTexts[state]);
    }
    *text = _com_util::ConvertStringToBSTR(s);
    return S_OK;
}

HRESULT CTargetExec::Initialise() {
    TheRunState().EndRequest();
    m_dwRunRequest = 0;
    return CTargetHandler::Initialise();
}

HRESULT CTargetExec::Exit() {
    // Clears the request bit alone: with the program bit also set, 5 becomes 4.
    TheRunState().EndRequest();
    return CTargetHandler::Exit();
}

HRESULT CTargetExec::SetRegisterBuffer(ULONGLONG* registers) {
    // Set first, so that an override of StoreRegisters already sees the new buffer.
    m_pRegisters = registers;
    StoreRegisters();
    return S_OK;
}

HRESULT CTargetExec::BeginRun(DWORD request) {
    TheRunState().BeginRequest();
    m_dwRunRequest = request;
    // On failure the request stays active and the host hears nothing; EndRun must be given the
    // failure to clear it.
    if (!LoadRegisters()) return E_FAIL;
    SendHostEventAndWait(m_pHost, &HostEventRunStarting);
    return S_OK;
}

HRESULT CTargetExec::EndRun(HRESULT startResult) {
    // A successful start leaves the request active, so CanGo and CanStep go on answering E_FAIL.
    if (FAILED(startResult)) {
        TheRunState().EndRequest();
        m_dwRunRequest = 0;
    }
    return S_OK;
}

// Starts nothing: it handles the end of a run. The message is only queued, so the creator thread
// needs a message loop to receive it.
HRESULT CTargetExec::Run() {
    StoreRegisters();
    PostThreadMessage(m_dwCreatorThread, WM_TARGET_RUN_ENDED, 0, static_cast<LPARAM>(GetProgramCounter()));
    return S_OK;
}

CTargetExec2::CTargetExec2(const UINT* stateTexts, UINT stateCount, IZComponentHost* host)
    : CTargetExec(stateTexts, stateCount, host), m_dwCreatorThread2(GetCurrentThreadId()), m_dwRunState2(0),
      m_pRegisters2(nullptr), m_dwRunRequest2(0), m_dwSpare21(0), m_dwSpare22(0),
      m_pStateTexts2(stateTexts), m_nStateCount2(stateCount) {
    // The face learns of the second interface before the host is given it under that id.
    m_pFace->ServeSecond(this);
    m_pHost->RegisterServer(IID_IZTExec2, static_cast<IZTExec2*>(m_pFace));
}

CTargetExec2::~CTargetExec2() {
    // This part is destroyed before the base, so the face is retired here already; the base
    // destructor's second Retire only sets the same nulls.
    m_pFace->Retire();
    m_pHost->UnregisterServer(IID_IZTExec2, static_cast<IZTExec2*>(m_pFace));
}

HRESULT CTargetExec2::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZTExec || riid == IID_IZTExec2)
        *ppv = static_cast<IZTExec2*>(m_pFace);
    else if (riid == IID_CTargetExec2Object)
        *ppv = this;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT CTargetExec2::Initialise() {
    TheRunState().EndRequest();
    m_dwRunRequest2 = 0;
    return CTargetExec::Initialise();
}

HRESULT CTargetExec2::Exit() {
    TheRunState().EndRequest();
    return CTargetExec::Exit();
}

HRESULT CTargetExec2::SetRegisterBuffer(ULONGLONG* registers) {
    // Only the second pointer is set, so the buffer is read back through GetRegisterBuffer2.
    m_pRegisters2 = registers;
    StoreRegisters();
    return S_OK;
}

HRESULT CTargetExec2::EndRun(HRESULT startResult) {
    if (FAILED(startResult)) {
        TheRunState().EndRequest();
        m_dwRunRequest2 = 0;
    }
    return S_OK;
}

HRESULT CTargetExec2::BeginRun2(DWORD request) {
    TheRunState().BeginRequest();
    m_dwRunRequest2 = request;
    if (!LoadRegisters()) return E_FAIL;
    SendHostEventAndWait(m_pHost, &HostEventRunStarting);
    return S_OK;
}

HRESULT CTargetExec2::Run() {
    StoreRegisters();
    void* p = nullptr;
    // A host without this interface is no error: the registers are stored and the stop goes
    // unreported.
    if (m_pHost->QueryInterface(IID_IZHostRunNotify, &p) != S_OK || !p) return S_OK;
    BSTR name = nullptr;
    HRESULT hr =
        static_cast<IZHostRunNotify*>(p)->NotifyRunEvent(&HostEventRunStopped, GetProgramCounter(), &name);
    // Blocks the caller on the event the host named. The name is freed on either path, and
    // SysFreeString accepts null.
    if (hr == S_OK) WaitForHostEventName(name);
    SysFreeString(name);
    return S_OK;
}

RunState& TheRunState() {
    // Built on the first call and shared by all callers, with no bit set.
    static RunState state;
    return state;
}
