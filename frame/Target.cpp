/*
 * Builds, starts and takes down the handlers through which the IDE works on one target. Connect
 * must come first, since it supplies the host that Initialize insists on. Initialize then makes
 * the handlers, runs the connection dialog and initialises them, and Exit takes down whatever was
 * reached. The handler pointers record how far that got, so each is set back to null once its
 * object is deleted.
 */
#include "frame/Target.h"

#include "platform/win/Thread.h"

CTarget::CTarget()
    : m_pHost(nullptr), m_pErrorTextService(nullptr), m_pTargetHostService(nullptr), m_pConfig(nullptr),
      m_pBreak(nullptr), m_pExec(nullptr), m_pIO(nullptr), m_pMemory(nullptr), m_pMemoryMap(nullptr),
      m_pStatus(nullptr), m_bConnected(FALSE), m_nRegisterCount(0), m_pRegisterBuffer(nullptr),
      m_pConnectDlg(nullptr) {}

// The handlers must be gone by now: Exit cannot do its work from here, because DisconnectTarget is
// pure virtual and the derived part is already destroyed.
CTarget::~CTarget() {}

HRESULT CTarget::Initialize(BSTR targetName) {
    // Without a host nothing can be shown or served; a target already initialised keeps its
    // connection (the IDE exits it first).
    if (!m_pHost || IsInitialised()) return E_UNEXPECTED;
    m_strTargetName = CString(platform::BstrToAnsi(targetName));
    HRESULT result = CreateHandlers();
    if (SUCCEEDED(result)) {
        // The handlers exist before the dialog opens, but none is initialised until the connection
        // stands. A dialog that answers FALSE becomes E_FAIL.
        m_bConnected = ShowConnectDialog();
        result = m_bConnected ? m_pConfig->Initialise() : E_FAIL;
    }
    if (SUCCEEDED(result)) result = m_pMemory->Initialise();
    if (SUCCEEDED(result)) result = m_pMemoryMap->Initialise();
    if (SUCCEEDED(result)) result = m_pExec->Initialise();
    // A failing step skips the rest, and Exit disconnects only if the dialog had connected.
    // IsInitialised is false afterwards, so Initialize can be called again.
    if (FAILED(result)) Exit();
    return result;
}

HRESULT CTarget::CreateHandlers() {
    m_pConfig = CreateConfig();
    m_pBreak = CreateBreak();
    m_pIO = CreateIO();
    m_pMemory = CreateMemory();
    m_pMemoryMap = CreateMemoryMap();
    m_pExec = CreateExec();
    m_pStatus = CreateStatus();
    if (m_pMemory) m_pMemory->SetMemoryMap(m_pMemoryMap);

    HRESULT result = S_OK;
    if (m_pIO) {
        void* face = nullptr;
        result = static_cast<IZTIO*>(m_pIO)->QueryInterface(IID_IZTIO, &face);
        if (SUCCEEDED(result)) result = m_pHost->RegisterServer(IID_IZTIO, static_cast<IUnknown*>(face));
        // An IO handler the host did not register is deleted at once, so ReleaseHandlers finds
        // null and does not unregister it.
        if (FAILED(result)) {
            DeleteIO(m_pIO);
            m_pIO = nullptr;
        }
    }
    // Only these four are required; a null break, IO or status handler is accepted.
    if (SUCCEEDED(result)) result = m_pConfig && m_pExec && m_pMemory && m_pMemoryMap ? S_OK : E_FAIL;
    return result;
}

HRESULT CTarget::Exit() {
    // The connection ends while the handlers still exist. A second Exit finds the flag and the
    // pointers cleared and does nothing.
    if (m_bConnected) {
        DisconnectTarget();
        m_bConnected = FALSE;
    }
    return ReleaseHandlers();
}

bool CTarget::IsInitialised() const {
    return m_bConnected || m_pConfig || m_pBreak || m_pExec || m_pIO || m_pMemory || m_pMemoryMap || m_pStatus;
}

HRESULT CTarget::ReleaseHandlers() {
    if (m_pIO && m_pHost) {
        void* face = nullptr;
        if (SUCCEEDED(static_cast<IZTIO*>(m_pIO)->QueryInterface(IID_IZTIO, &face)))
            m_pHost->UnregisterServer(IID_IZTIO, static_cast<IUnknown*>(face));
    }
    if (m_pStatus) {
        DeleteStatus(m_pStatus);
        m_pStatus = nullptr;
    }
    if (m_pExec) {
        m_pExec->Exit();
        DeleteExec(m_pExec);
        m_pExec = nullptr;
    }
    if (m_pMemoryMap) {
        // The memory handler outlives the map, so it loses its pointer first and cannot reach a
        // deleted map in its own Exit below.
        if (m_pMemory) m_pMemory->SetMemoryMap(nullptr);
        m_pMemoryMap->Exit();
        DeleteMemoryMap(m_pMemoryMap);
        m_pMemoryMap = nullptr;
    }
    if (m_pMemory) {
        m_pMemory->Exit();
        DeleteMemory(m_pMemory);
        m_pMemory = nullptr;
    }
    if (m_pIO) {
        m_pIO->Exit();
        DeleteIO(m_pIO);
        m_pIO = nullptr;
    }
    if (m_pBreak) {
        m_pBreak->Exit();
        DeleteBreak(m_pBreak);
        m_pBreak = nullptr;
    }
    if (m_pConfig) {
        m_pConfig->Exit();
        DeleteConfig(m_pConfig);
        m_pConfig = nullptr;
    }
    return S_OK;
}

HRESULT CTarget::GetDescription(BSTR* description) {
    if (!description) return E_POINTER;
    if (!m_pConfig) return E_FAIL;
    return m_pConfig->GetDescription(description);
}

HRESULT CTarget::SetRegisterBuffer(LONG count, ULONGLONG* registers) {
    // Without a run-control handler (before Initialize, after Exit) there is nobody to hand it to.
    if (!m_pExec) return E_FAIL;
    m_nRegisterCount = count;
    m_pRegisterBuffer = registers;
    m_pExec->SetRegisterBuffer(registers);
    return S_OK;
}

HRESULT CTarget::OnEvent(const GUID*) {
    return S_OK;
}

HRESULT CTarget::Connect(IZComponentHost* host, VARIANT_BOOL connect) {
    // VARIANT_TRUE is -1, so any non-zero low word counts as true. With false the call changes
    // nothing and answers S_OK.
    if ((connect & 0xFFFF) && !host) return E_POINTER;
    if (connect & 0xFFFF) {
        m_pHost = host;
        void* p = nullptr;
        // A service the host lacks leaves a null pointer without failing Connect.
        m_pErrorTextService = SUCCEEDED(host->GetService(IID_IZErrorTextService, &p))
                                  ? static_cast<IZErrorTextService*>(p)
                                  : nullptr;
        p = nullptr;
        m_pTargetHostService =
            SUCCEEDED(host->GetService(IID_IZTargetHostService, &p)) ? static_cast<IUnknown*>(p) : nullptr;
    }
    return S_OK;
}

HRESULT CTarget::Disconnect(VARIANT_BOOL disconnect) {
    if (disconnect & 0xFFFF) {
        // The handlers, the run and their threads use the host: they end before it goes.
        if (IsInitialised()) Exit();
        m_pTargetHostService = nullptr;
        m_pErrorTextService = nullptr;
        m_pHost = nullptr;
    }
    return S_OK;
}

HRESULT CTarget::GetErrorText(HRESULT code, BSTR* text) {
    if (!text) return E_POINTER;
    if (!m_pErrorTextService) return E_FAIL;
    return m_pErrorTextService->GetErrorText(code, text);
}

void CTarget::BeginConnectThread(CDlgConnection* dialog) {
    // Set before the thread starts, so that the worker finds the dialog. Closing the handle below
    // does not end the thread.
    m_pConnectDlg = dialog;
    HANDLE thread = CreateThread(nullptr, 0, ConnectThreadProc, this, 0, nullptr);
    if (thread) CloseHandle(thread);
}

DWORD WINAPI CTarget::ConnectThreadProc(LPVOID target) {
    return static_cast<CTarget*>(target)->ConnectProc();
}

// No return statement is needed, as EndConnectThread does not come back. An override that returns
// ends the thread with its value as exit code.
DWORD CTarget::ConnectProc() {
    EndConnectThread();
}
