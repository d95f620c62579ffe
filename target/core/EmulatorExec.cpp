#include "target/core/EmulatorExec.h"

#include "platform/ide/HostServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/Wnd.h"
#include "platform/win/Clock.h"
#include "platform/win/Mbstring.h"
#include "platform/win/Thread.h"
#include "target/core/AddressRefusals.h"
#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EmulatorMemoryMap.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/core/RunHooks.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryLockScope.h"
#include "target/link/MonitorControl.h"
#include "target/base/ProfileReader.h"
#include "target/core/SingleStep.h"
#include "target/base/TargetMessage.h"
#include "common/ComUtils.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorResponseReader.h"
#include "target/settings/RunOptions.h"
#include "target/link/RegisterCache.h"
#include "target/link/RegisterGuard.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"
#include "target/core/LinkState.h"
#include "target/core/TargetPlatform.h"

namespace {

constexpr UINT kTextReady = 51215;
const UINT kStateTexts[] = {kTextReady};
constexpr char kResetRunTime[] = "0000h000min000s000ms";
// The run status a go's monitor says while it runs.
constexpr char kRunningText[] = "** RUNNING ";
constexpr UINT kIdleUpdateCmdUi = 0x0363;

// The poll intervals (ms) of runs and steps where neither the session nor the module's file names them.
constexpr DWORD kDefaultRunningCheckInterval = 50;
constexpr DWORD kDefaultSteppingCheckInterval = 0;
DWORD g_runningCheckInterval = kDefaultRunningCheckInterval;
DWORD g_steppingCheckInterval = kDefaultSteppingCheckInterval;

CString LoadText(UINT id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), id, text);
    return text;
}

uint16_t PromptState() {
    CMonitorResponseReader* reader = TheResponseReader();
    return reader ? reader->m_promptState : uint16_t(CMonitorResponseReader::kPromptStopped);
}

// The run control's boxes carry no FAQ link (the default).
void ShowPlainMessage(LPCSTR text) {
    ShowTargetMessage(text, MB_OK);
}

void DeleteResponse(MonitorResponse* response) {
    if (!response) return;
    delete[] response->data;
    delete response;
}

// The guard's controlled registers, with the worker's hold on the memory lock around the call.
LinkStatusWord GuardRestore() {
    MemoryLockScope scope;
    scope.Hold(true);
    return TheRegisterGuard().Restore();
}
LinkStatusWord GuardSaveAndSet() {
    MemoryLockScope scope;
    scope.Hold(true);
    return TheRegisterGuard().SaveAndSet();
}

// The go option's five values.
struct GoOption {
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
};
GoOption ReadGoOption() {
    GoOption option;
    if (CTargetPlatform* platform = TheTargetPlatform())
        platform->GetGoOption(&option.mode, &option.speed, &option.clock, &option.nmi, &option.breakMode);
    return option;
}

// The failure of a request the emulator refused or never answered: the code whose text is the
// monitor's for the status, or E_FAIL.
HRESULT StatusFailure(LinkStatusWord status) {
    auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
    const HRESULT failure = memory ? memory->MonitorFailure(status) : E_FAIL;
    return FAILED(failure) ? failure : E_FAIL;
}

void ReportRunStatus(int16_t code) {
    if (CBreakProcessor* processor = TheBreakProcessor()) processor->ReportRunStatus(code);
}

} // namespace

CEmulatorExecBase::CEmulatorExecBase(IZComponentHost* host) : CTargetExec2(kStateTexts, 1, host) {
    m_runTimeText = kResetRunTime;
}

CEmulatorExecBase::~CEmulatorExecBase() {
    StopWorker();
    delete m_pRunRequest;
}

DWORD CEmulatorExecBase::RunningCheckInterval() {
    return g_runningCheckInterval;
}
DWORD CEmulatorExecBase::SteppingCheckInterval() {
    return g_steppingCheckInterval;
}

// ---- Life

HRESULT CEmulatorExecBase::Initialise() {
    HRESULT hr = CTargetExec2::Initialise();
    if (FAILED(hr)) return hr;
    ResetRunState();
    delete m_pRunRequest;
    m_pRunRequest = new RunRequest;
    // A new connection has stopped nowhere yet: the status bar shows its run status, not how a run
    // of the connection before it stopped.
    if (m_pHost) {
        BSTR name = nullptr;
        CHostEvent event(HostEventRunStatusTick, 0);
        m_pHost->SendEvent(event.GetRecord(), &name);
        SysFreeString(name);
    }
    CEmulatorSession* session = TheEmulatorSession();
    CEmulatorLink* link = session ? session->Link() : nullptr;
    if (TheDevice().protocolType != 0 && link) {
        CString line;
        line.Format("Boot version \"%s\"", link->BootVersion());
        WriteTargetOutput(line);
    }
    if (link && link->FirmwareVersion()[0] != 0xFF) {
        const BYTE* v = link->FirmwareVersion();
        auto leading = [](BYTE b) {
            while (b >= 10)
                b = BYTE(b / 10);
            return int(b);
        };
        CString line;
        line.Format("Tarnex firmware version \"%d.%d%d.%d%d.%d%d%d\"", leading(v[3]), v[7] >> 4, v[7] & 15, v[11] >> 4,
                    v[11] & 15, leading(v[14]), v[15] >> 4, v[15] & 15);
        WriteTargetOutput(line);
    }
    const CString ini = GetModuleIniPath();
    g_runningCheckInterval =
        DWORD(ReadSessionIntOrFile("Communication", "RunningCheckInterval", kDefaultRunningCheckInterval, ini));
    g_steppingCheckInterval =
        DWORD(ReadSessionIntOrFile("Communication", "SteppingCheckInterval", kDefaultSteppingCheckInterval, ini));
    // The memory server resets the CPU and recovers the link through the run control.
    MemoryServerNeighbours& neighbours = TheMemoryServerNeighbours();
    neighbours.runReset = [this](bool announce) { return RunReset(announce); };
    neighbours.recoverLink = [] { return BOOL(RecoverTargetLink()); };
    // The packet layer's refusals while the program runs (data flash, E2 area, mode registers) and
    // its break-condition mode read the run control and the command's option.
    PacketNeighbours& packets = ThePacketNeighbours();
    packets.breakConditionMode = [] { return GetBreakConditionMode(); };
    return hr;
}

void CEmulatorExecBase::StopWorker() {
    if (!m_hWorker) return;
    // A run still going is stopped before the objects it uses go. The worker may be sending a message
    // to a window of this thread (the command-update of the docked windows) and waits for it to be
    // handled: this thread handles such messages while it waits, or neither would go on.
    // The break goes out whatever the go option says of breaks: with the objects going, a target
    // left running would keep this wait from ever ending.
    while (WaitForSingleObject(m_hWorker, 10) == WAIT_TIMEOUT) {
        platform::PumpPostedMessages();
        BreakRun();
    }
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
}

HRESULT CEmulatorExecBase::Exit() {
    StopWorker();
    MemoryServerNeighbours& neighbours = TheMemoryServerNeighbours();
    neighbours.runReset = nullptr;
    neighbours.recoverLink = nullptr;
    ThePacketNeighbours().breakConditionMode = nullptr;
    delete m_pRunRequest;
    m_pRunRequest = nullptr;
    m_goToAddresses.clear();
    return CTargetExec2::Exit();
}

void CEmulatorExecBase::ResetRunState() {
    m_firstBreak = true;
    m_breakDeadline = 0;
    m_stepEnded = false;
    m_stepHalted = false;
    m_step.reset();
    m_waiting = false;
    m_runTimeText = kResetRunTime;
}

// ---- Registers

DWORD CEmulatorExecBase::GetProgramCounter() {
    ULONGLONG* regs = Registers();
    return regs ? DWORD(regs[GetPcIndex()]) & TheDevice().maxAddr : 0;
}
DWORD CEmulatorExecBase::ProcessorPc() {
    ULONGLONG* regs = Registers();
    return regs ? DWORD(regs[GetPcIndex()]) & ProgramCounterMask() : 0;
}
DWORD CEmulatorExecBase::GetFlagRegister() {
    ULONGLONG* regs = Registers();
    return regs ? DWORD(regs[GetFlagIndex()]) : 0;
}
DWORD CEmulatorExecBase::GetStackPointer() {
    ULONGLONG* regs = Registers();
    return regs ? DWORD(regs[GetStackIndex()]) : 0;
}

namespace {
void SetLowWord(ULONGLONG* regs, int index, DWORD value) {
    if (regs) regs[index] = (regs[index] & 0xFFFFFFFF00000000ull) | value;
}
} // namespace

void CEmulatorExecBase::SetProgramCounter(DWORD value) {
    SetLowWord(Registers(), GetPcIndex(), value);
    WriteChangedRegister();
}
void CEmulatorExecBase::SetFlagRegister(DWORD value) {
    SetLowWord(Registers(), GetFlagIndex(), value);
    WriteChangedRegister();
}
void CEmulatorExecBase::SetStackPointer(DWORD value) {
    SetLowWord(Registers(), GetStackIndex(), value);
    WriteChangedRegister();
}

BOOL CEmulatorExecBase::LoadRegisters() {
    ULONGLONG* regs = Registers();
    if (!regs) return TRUE;
    DWORD* cache = TheRegisterCache();
    for (int i = 0; i < kRegisterSlots; ++i)
        cache[i] = DWORD(regs[i]);
    return TRUE;
}

BOOL CEmulatorExecBase::StoreRegisters() {
    ULONGLONG* regs = Registers();
    if (!regs) return TRUE;
    const DWORD* cache = TheRegisterCache();
    for (int i = 0; i < kRegisterSlots; ++i)
        SetLowWord(regs, i, cache[i]);
    return TRUE;
}

BOOL CEmulatorExecBase::CommitStopRegisters() {
    return StoreRegisters();
}

HRESULT CEmulatorExecBase::SetRegisterBuffer(ULONGLONG* registers) {
    m_pRegisters = registers;
    m_pRegisters2 = registers;
    if (registers && TheMonitorControl()) {
        TheMonitorControl()->ResetCpuRegisters();
        StoreRegisters();
    }
    return S_OK;
}

// The register numbers of the firmware's register commands, in the order of the register table.
namespace {
constexpr DWORD kRegisterNumbers[kRegisterSlots] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18,
                                                    20, 22, 24, 26, 28, 31, 34, 36, 38, 40};
}

void CEmulatorExecBase::WriteChangedRegister() {
    if (PromptState() != CMonitorResponseReader::kPromptStopped) {
        ShowTargetMessageId(kTextNotAvailable, MB_OK | MB_ICONWARNING);
        return;
    }
    // The IDE's values are those of its register array; the first that differs from the cache is
    // written, one register per call.
    ULONGLONG* regs = Registers();
    CCommandEngine* engine = TheCommandEngine();
    if (!regs || !engine) return;
    DWORD* cache = TheRegisterCache();
    for (int i = 0; i < kRegisterSlots; ++i) {
        const DWORD value = DWORD(regs[i]);
        if (value == cache[i]) continue;
        const RegisterDescriptor* descriptor = GetRegisterDescriptor(i);
        const DWORD size = descriptor ? descriptor->size : 4;
        const DWORD masked = size >= 4 ? value : value & ((1u << (8 * size)) - 1);
        // A program counter where no program runs is refused with why; the IDE's array takes the
        // value the CPU holds back.
        if (descriptor && std::strcmp(descriptor->name, "PC") == 0) {
            if (const std::string why = ProgramCounterRefusal(masked); !why.empty()) {
                regs[i] = cache[i];
                ShowTargetMessage(why.c_str(), MB_OK | MB_ICONWARNING);
                return;
            }
        }
        const BYTE bytes[4] = {BYTE(masked >> 24), BYTE(masked >> 16), BYTE(masked >> 8), BYTE(masked)};
        MemoryLockScope scope;
        scope.Hold(true);
        if (engine->SetRegisterCommand(kRegisterNumbers[i], bytes) == 0) cache[i] = value;
        if (CMonitorResponseReader* reader = TheResponseReader()) {
            MonitorResponse* response = nullptr;
            reader->GetResponse(&response);
            DeleteResponse(response);
        }
        return;
    }
}

const RegisterDescriptor* CEmulatorExecBase::FindRegisterById(DWORD id) {
    for (int i = 0; i < GetRegisterCount(); ++i)
        if (const RegisterDescriptor* d = GetRegisterDescriptor(i); d && d->id == id) return d;
    return nullptr;
}

int CEmulatorExecBase::FindRegisterIdByName(LPCSTR name) {
    if (!name) return -1;
    for (int i = 0; i < GetRegisterCount(); ++i)
        if (const RegisterDescriptor* d = GetRegisterDescriptor(i); d && _stricmp(d->name, name) == 0)
            return int(d->id);
    return -1;
}

// ---- The IDE's entries

HRESULT CEmulatorExecBase::Submit(int kind) {
    if (!m_pRunRequest) return kTargetErrNotNow;
    m_firstBreak = true;
    m_waitAbandoned = false;
    // While a run uses the request only a halt may write into it: any other kind would change what
    // the worker's monitor-output handling does.
    if (kind != kRunRequestBreak) {
        if (const HRESULT busy = BusyRefusal(); FAILED(busy)) return busy;
    }
    m_pRunRequest->kind = kind;
    return StartRunRequest(m_pRunRequest);
}

HRESULT CEmulatorExecBase::BusyRefusal() const {
    // A run goes on (a user's step between its engine runs included), or a worker accepted has not
    // begun its run yet: busy. A worker whose run has ended only finishes: not ready for a moment.
    if (IsRunning2() || TheRunState().UserStep()) return kTargetErrNotNow;
    if (TargetObjectBusy()) return m_startKnown ? kRunErrStillEnding : kTargetErrNotNow;
    return S_OK;
}

HRESULT CEmulatorExecBase::CheckGoAllowed() {
    if (CheckGuardedArea() != 0) return E_FAIL;
    if (ProgramFlashMode()) {
        WriteTargetOutput(LoadText(kTextProgramFlashMode));
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CEmulatorExecBase::CheckStepAllowed(LPCSTR refusal) {
    const GoOption option = ReadGoOption();
    if (CheckGuardedArea() != 0) return E_FAIL;
    if (option.breakMode == 1) {
        WriteTargetOutput(refusal);
        return E_FAIL;
    }
    if (ProgramFlashMode()) {
        WriteTargetOutput(LoadText(kTextProgramFlashMode));
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CEmulatorExecBase::Go() {
    if (HRESULT hr = CheckGoAllowed(); FAILED(hr)) return hr;
    return AwaitStart(Submit(kRunRequestGo));
}

HRESULT CEmulatorExecBase::ResetGo() {
    if (HRESULT hr = CheckGoAllowed(); FAILED(hr)) return hr;
    return AwaitStart(Submit(kRunRequestResetGo));
}

HRESULT CEmulatorExecBase::GoToAddresses(LONG, VARIANT* addresses, LONG, LONG) {
    if (HRESULT hr = CheckGoAllowed(); FAILED(hr)) return hr;
    // The addresses belong to the worker while a run goes on.
    if (const HRESULT busy = BusyRefusal(); FAILED(busy)) return busy;
    std::vector<DWORD> goTo;
    if (addresses) {
        CDWordArray values;
        CComUtils::VariantToDWordArray(addresses, &values);
        for (INT_PTR i = 0; i < values.GetSize(); ++i) {
            // An address where no program runs is never reached: the run would be a plain go. It is
            // refused with why, before anything is set.
            if (const std::string why = ProgramCounterRefusal(values[i]); !why.empty()) return FailureSaying(why, E_FAIL);
            goTo.push_back(values[i]);
        }
    }
    m_goToAddresses = std::move(goTo);
    return AwaitStart(Submit(kRunRequestGoToAddresses));
}

HRESULT CEmulatorExecBase::StepIn() {
    if (HRESULT hr = CheckStepAllowed("Can not use STEP IN function."); FAILED(hr)) return hr;
    return AwaitStart(Submit(kRunRequestStepIn));
}

HRESULT CEmulatorExecBase::StepOver() {
    if (HRESULT hr = CheckStepAllowed("Can not use STEP OVER function."); FAILED(hr)) return hr;
    return AwaitStart(Submit(kRunRequestStepOver));
}

HRESULT CEmulatorExecBase::StepOut() {
    if (HRESULT hr = CheckStepAllowed("Can not use STEP OUT function."); FAILED(hr)) return hr;
    return AwaitStart(Submit(kRunRequestStepOut));
}

HRESULT CEmulatorExecBase::StepInCount(LONG first, LONG second) {
    if (HRESULT hr = CheckStepAllowed("Can not use STEP IN function."); FAILED(hr)) return hr;
    if (m_pRunRequest && !IsRunning2() && !TargetObjectBusy()) {
        m_pRunRequest->first = DWORD(first);
        m_pRunRequest->second = DWORD(second);
    }
    return AwaitStart(Submit(kRunRequestStepInRange));
}

HRESULT CEmulatorExecBase::StepOverCount(LONG first, LONG second) {
    if (HRESULT hr = CheckStepAllowed("Can not use STEP OVER function."); FAILED(hr)) return hr;
    if (m_pRunRequest && !IsRunning2() && !TargetObjectBusy()) {
        m_pRunRequest->first = DWORD(first);
        m_pRunRequest->second = DWORD(second);
    }
    return AwaitStart(Submit(kRunRequestStepOverRange));
}

HRESULT CEmulatorExecBase::StepOutCount(LONG, LONG) {
    return StepOut();
}

HRESULT CEmulatorExecBase::Halt() {
    if (!m_pRunRequest) return kTargetErrNotNow;
    m_pRunRequest->kind = kRunRequestBreak;
    return StartRunRequest(m_pRunRequest);
}

HRESULT CEmulatorExecBase::CanGoEx() {
    return IsRunning2() == 1 ? E_FAIL : S_OK;
}

HRESULT CEmulatorExecBase::StartRunRequest(RunRequest* request) {
    if (auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory()); memory && memory->IsBusy())
        return kTargetErrNotNow;
    const int kind = request->kind;
    if (IsRunning2() == 1) {
        if (kind != kRunRequestBreak) return kTargetErrNotNow;
        return RequestBreak();
    }
    // A worker that was accepted but has not begun its run yet (or is between two steps) keeps the
    // target busy: a second request would start a second worker on the same run request, and a
    // halt finds nothing running to stop.
    if (kind == kRunRequestBreak) return kTargetErrNotNow;
    if (const HRESULT busy = BusyRefusal(); FAILED(busy)) return busy;
    StopWorker();
    SetTargetObjectBusy(true);
    m_startKnown = false;
    m_startResult = S_OK;
    m_startCause.clear();
    m_hWorker = CreateThread(nullptr, 0, &CEmulatorExecBase::RunThreadProc, this, 0, nullptr);
    if (!m_hWorker) {
        SetTargetObjectBusy(false);
        return kTargetErrNotNow;
    }
    return S_OK;
}

HRESULT CEmulatorExecBase::AwaitStart(HRESULT submitted) {
    if (FAILED(submitted)) return submitted;
    // A go is answered once the target runs or its start failed, so that a start that could not
    // run fails the go with its cause. The worker may send this thread's windows messages meanwhile;
    // they are handled. However long the start takes (an emulator that stopped answering holds it
    // for the link's whole reply time-out), it is waited for: the worker names every start before
    // any question of the link recovery, and ends.
    while (!m_startKnown && m_hWorker && WaitForSingleObject(m_hWorker, 0) == WAIT_TIMEOUT) {
        platform::PumpPostedMessages();
        platform::WaitForPostedMessage(1);
    }
    return m_startKnown ? m_startResult.load() : kTargetErrNotNow;
}

void CEmulatorExecBase::EndStart(HRESULT result, uint16_t status) {
    if (m_startKnown) return;
    if (result != S_OK) {
        // A start that failed names its cause: the monitor's report, else the status the emulator
        // answered or the lost link; a status word the mode answered is no success either.
        auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
        if (!status && LinkDown()) status = kLinkTimeout;
        // A mode that failed with a code of its own (a reset refused before its go) keeps it.
        const bool named = FAILED(result) && result != E_FAIL && result != kTargetErrNotNow;
        if (!memory)
            result = E_FAIL;
        else if (!m_startCause.empty())
            result = memory->FailureWithText(m_startCause.c_str());
        else if (status)
            result = memory->MonitorFailure(LinkStatusWord(status));
        else if (!named)
            result = E_FAIL;
        if (SUCCEEDED(result)) result = E_FAIL;
    }
    m_startResult = result;
    m_startKnown = true;
}

DWORD WINAPI CEmulatorExecBase::RunThreadProc(LPVOID parameter) {
    auto* self = static_cast<CEmulatorExecBase*>(parameter);
    self->Run();
    SetTargetObjectBusy(false);
    return 0;
}

HRESULT CEmulatorExecBase::Reset() {
    // A reset while the program runs would reset the CPU under the run worker: refused as every
    // other request but halt is.
    if (IsRunning2()) return kTargetErrNotNow;
    // The recovery ends by resetting the CPU: once it brought the target back, the reset is done.
    // Without it nothing was reset, and the reset fails with the time-out.
    auto recover = [this] {
        if (RecoverTargetLink()) {
            CHostEvent event(HostEventRegistersChanged, 0);
            m_pHost->PostEvent(event.GetRecord());
            return S_OK;
        }
        ShowCommTimeout();
        return StatusFailure(kLinkTimeout);
    };
    if (LinkDown()) return recover();
    const HRESULT hr = RunReset();
    if (LinkDown()) return recover();
    if (SUCCEEDED(hr)) SayWhereTheResetVectorPoints();
    return hr;
}

// ---- Break

HRESULT CEmulatorExecBase::RequestBreak() {
    if (!IsRunning2()) return 0;
    if (ReadGoOption().nmi == 1) {
        WriteTargetOutput("Can not use BREAK function.");
        return 0;
    }
    return BreakRun();
}

HRESULT CEmulatorExecBase::BreakRun() {
    if (!IsRunning2()) return 0;
    // Every step, of a range or of step out too, begins its run as a step in.
    if (GetRunRequest2() == kRunRequestStepIn) m_stepHalted = true;
    if (m_waiting) {
        if (m_firstBreak) {
            if (CCommandEngine* engine = TheCommandEngine()) engine->RequestBreak();
            if (!IsFlashWriteBackRunning()) m_firstBreak = false;
            m_breakDeadline = GetTickCount() + kBreakDeadlineMs;
        } else if (LONG(GetTickCount() - m_breakDeadline) > 0) {
            return OnBreakTimeout();
        }
    }
    return 0;
}

HRESULT CEmulatorExecBase::OnBreakTimeout() {
    m_waitAbandoned = true;
    return 1;
}

// ---- Guarded area

HRESULT CEmulatorExecBase::CheckGuardedArea() {
    const DWORD pc = GetProgramCounter();
    const DWORD sp = GetStackPointer();
    auto* map = dynamic_cast<CEmulatorMemoryMapBase*>(TheTargetMemoryMap());
    if (!map) return 0;
    DWORD low = 0, high = 0;
    CMemoryRangeFace face(map);
    face.GetRange(&low, &high);
    if (sp > high) {
        ShowPlainMessage("Stack pointer in guarded area");
        return kTargetErrNotNow;
    }
    if (pc > high) {
        ShowPlainMessage("Program counter in guarded area");
        return kTargetErrNotNow;
    }
    return 0;
}

// ---- The worker

void CEmulatorExecBase::RecoverAfterLinkLoss(bool report) {
    m_waiting = false;
    const int recovered = RecoverTargetLink();
    if (report && !recovered) ShowCommTimeout();
}

void CEmulatorExecBase::TakeOutBreakCodes() {
    CCommandEngine* engine = TheCommandEngine();
    if (!engine || !engine->BreakpointWriter()) return;
    MemoryLockScope scope;
    scope.Hold(true);
    engine->BreakpointWriter()->RemoveInsertedBreaks();
}

void CEmulatorExecBase::ClearFlashBlockMarks() {
    const DWORD blocks = std::min<DWORD>(TheDevice().flashBlock, kFlashTableSize);
    std::memset(TheFlashImage().readIn, 0, blocks);
}

namespace {
void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, message, wParam, lParam);
        SendToDescendants(child, message, wParam, lParam);
    }
}
} // namespace

void CEmulatorExecBase::RefreshCommandUi() {
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        SendToDescendants(main->GetSafeHwnd(), kIdleUpdateCmdUi, 1, 0);
}

void CEmulatorExecBase::StopNotification() {
    void* service = nullptr;
    if (SUCCEEDED(m_pHost->GetService(IID_IZPcUpdateService, &service)) && service)
        static_cast<IZPcUpdateService*>(service)->UpdatePc(ProcessorPc());
    BSTR name = nullptr;
    // The stop goes to the IDE with its reason: none for a request refused before the target ran.
    const DWORD reason = LastRunRefused()  ? DWORD(kRunStopNone)
                         : m_ownStopReason ? m_ownStopReason
                                           : StopReasonOf(StopCause());
    CHostEvent event(HostEventRunStopped, reason);
    m_pHost->SendEvent(event.GetRecord(), &name);
    SysFreeString(name);
    RefreshCommandUi();
}

HRESULT CEmulatorExecBase::Run() {
    if (LinkDown()) {
        EndStart(kTargetErrNotNow);
        RecoverAfterLinkLoss(true);
        StopNotification();
        return kTargetErrNotNow;
    }
    const int kind = m_pRunRequest->kind;
    // What an earlier request carried out here is no cause of this one's.
    TheCarriedAccess() = CarriedAccess{};
    // The firmware's hooks of the start and stop functions go into the flash image that the run
    // start writes back. A halt that came before the worker read its request runs nothing.
    if (kind != kRunRequestBreak) {
        PrepareStartStopFunctions();
        ClearFlashBlockMarks();
    }
    if (LinkDown()) {
        EndStart(kTargetErrNotNow);
        RecoverAfterLinkLoss(true);
        StopNotification();
        return kTargetErrNotNow;
    }
    HRESULT result = 0;
    // The on-chip event unit is written before a run that starts the program and after it ended.
    IRunEventUnit* events =
        kind == kRunRequestGo || kind == kRunRequestResetGo || kind == kRunRequestGoToAddresses ? TheRunEventUnit()
                                                                                                : nullptr;
    if (events) {
        MemoryLockScope scope;
        scope.Hold(true);
        // A go to addresses stops by its own temporary breaks: the unit's breaks stay off.
        const bool withBreaks = kind != kRunRequestGoToAddresses && ReadGoOption().mode != 1;
        events->BeginRun(withBreaks);
    }
    // Set before the step's first engine run and cleared after its last: a halt rewrites the
    // request's kind while the step still runs.
    m_ownStopReason = kRunStopNone;
    // A go asks no step kind at its stop.
    m_step.reset();
    const bool userStep = kind >= kRunRequestStepIn && kind <= kRunRequestStepOutRange;
    if (userStep) TheRunState().BeginUserStep();
    switch (kind) {
    case kRunRequestGo: result = RunGo(); break;
    case kRunRequestResetGo: result = RunResetGo(); break;
    case kRunRequestGoToAddresses: result = RunGoToAddresses(); break;
    case kRunRequestStepIn: result = RunStepIn(); break;
    case kRunRequestStepOver: result = RunStepOver(); break;
    case kRunRequestStepOut: result = RunStepOut(); break;
    case kRunRequestStepInRange: result = RunStepInRange(); break;
    case kRunRequestStepOverRange: result = RunStepOverRange(); break;
    case kRunRequestStepOutRange: result = RunStepOutRange(); break;
    default: break;
    }
    if (userStep) TheRunState().EndUserStep();
    // A mode that ended before its target started answers the request with its failure.
    EndStart(result);
    if (events) {
        MemoryLockScope scope;
        scope.Hold(true);
        events->EndRun();
    }
    if (m_goToBreaks) {
        SetGoToBreaks(false);
        m_goToBreaks = false;
    }
    ClearFlashBlockMarks();
    // A run whose link went down after it began never stopped on the target: not for a halt, not
    // where it was last seen running. Its stop is the lost link, said as a run that could not go on.
    if (LinkDown() && !LastRunRefused()) {
        m_ownStopReason = kRunStopError;
        const std::string line = StopCauseLine(kCauseError);
        SetLastBreakMessage(line.data(), line.data() + line.size());
    }
    if (LinkDown()) RecoverAfterLinkLoss(false);
    // A run that failed (its start refused, or its link lost and recovered) had no stop to take its
    // break codes out of the program: they go now, while the link answers.
    if (FAILED(result) && !LinkDown()) TakeOutBreakCodes();
    StopNotification();
    if (LinkDown()) {
        ShowCommTimeout();
        m_waiting = false;
    }
    return result;
}

HRESULT CEmulatorExecBase::EndRun(HRESULT startResult) {
    // A go copied the second running state into the first: the end of the run clears both, else
    // the IDE's CanGo and the break store would take the target for running from then on.
    CTargetExec::EndRun(startResult);
    return CTargetExec2::EndRun(startResult);
}

void CEmulatorExecBase::FetchAndHandleResponse() {
    CMonitorResponseReader* reader = TheResponseReader();
    if (!reader) return;
    MonitorResponse* response = nullptr;
    reader->PollResponse(&response);
    if (response) ProcessMonitorOutput(response);
    DeleteResponse(response);
}

int CEmulatorExecBase::WaitRunStarted() {
    CMonitorResponseReader* reader = TheResponseReader();
    if (!reader) return 0;
    while (reader->m_promptState == CMonitorResponseReader::kPromptStopped) {
        MonitorResponse* response = nullptr;
        const int failed = reader->PollResponse(&response);
        if (failed) {
            DeleteResponse(response);
            return 0;
        }
        if (response) ProcessMonitorOutput(response);
        DeleteResponse(response);
        if (LinkStopMark || LinkDown()) return 0;
        if (!response && reader->m_promptState == CMonitorResponseReader::kPromptStopped) return 0;
    }
    return 1;
}

int CEmulatorExecBase::WaitWhileRunning(DWORD interval) {
    CMonitorResponseReader* reader = TheResponseReader();
    if (!reader) return 0;
    const DWORD statusTime = TheTargetPlatform() ? DWORD(TheTargetPlatform()->GetStatusTime()) : 0;
    DWORD& last = m_lastStatusTick;
    // A step is polled without a pause so that it ends at once; one that runs on (a call stepped
    // over that does not return) is polled as a go is, rather than holding a processor busy.
    constexpr int kQuickPolls = 1000;
    for (int polls = 0;; ++polls) {
        if (polls == kQuickPolls && interval == 0) interval = std::max<DWORD>(g_runningCheckInterval, 1);
        if (reader->m_promptState == CMonitorResponseReader::kPromptStopped) return 1;
        // A halt past its deadline ends the wait: the run ends without a stop.
        if (m_waitAbandoned.exchange(false)) return 0;
        {
            MemoryLockScope scope;
            scope.Hold(true);
            MonitorResponse* response = nullptr;
            if (reader->PollResponse(&response)) {
                DeleteResponse(response);
                return 0;
            }
            if (response) ProcessMonitorOutput(response);
            DeleteResponse(response);
        }
        const DWORD now = GetTickCount();
        if (statusTime != 0 && now - last > statusTime) {
            auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
            if (!memory || !memory->IsHostAccess()) {
                PostHostEventAndWait(CHostEvent(HostEventRunStatusTick, 0));
                last = now;
            }
        }
        Sleep(interval);
        if (LinkDown()) return 0;
    }
}

// ---- Monitor output

bool CEmulatorExecBase::ContainsBreakMark(const char* text) {
    return text && std::strstr(text, "BREAK !") != nullptr;
}

void CEmulatorExecBase::SetLastBreakMessage(const char* begin, const char* end) {
    std::lock_guard<std::mutex> hold(m_messageLock);
    m_lastBreakMessage.assign(begin, end);
}

std::string CEmulatorExecBase::GetLastBreakMessage() const {
    std::lock_guard<std::mutex> hold(m_messageLock);
    return m_lastBreakMessage;
}

int CEmulatorExecBase::StopCause() {
    const CBreakProcessor* processor = TheBreakProcessor();
    return processor ? processor->StopCause() : kCauseNone;
}

void CEmulatorExecBase::TakeBreakMessage() {
    const std::string line = StopCauseLine(StopCause());
    if (!line.empty()) SetLastBreakMessage(line.data(), line.data() + line.size());
}

namespace {
// The message text of a response (empty when it has none).
std::string MessageText(CMonitorResponseReader* reader, const MonitorResponse* response) {
    int length = 0;
    if (reader->GetMessageLength(response, &length) != 0 || length <= 0) return {};
    std::string text(size_t(length), '\0');
    if (reader->GetMessageText(response, text.data()) != 0) return {};
    return text.c_str(); // up to the text's end
}
} // namespace

void CEmulatorExecBase::ProcessMonitorOutput(MonitorResponse* response) {
    CMonitorResponseReader* reader = TheResponseReader();
    if (!reader || !response) return;
    int error = 0;
    reader->GetErrorNumber(response, &error);
    if (reader->m_promptState != CMonitorResponseReader::kPromptStopped) {
        if (error != 0) {
            int length = 0;
            reader->GetErrorTextLength(response, &length);
            std::string text(size_t(std::max(length, 1)), '\0');
            reader->GetErrorText(response, text.data());
            ShowPlainMessage(text.c_str());
            reader->m_promptState = CMonitorResponseReader::kPromptStopped;
            m_pRunRequest->kind = kRunRequestBreak;
            return;
        }
        const std::string text = MessageText(reader, response);
        if (const size_t at = text.find("** "); at != std::string::npos) {
            const size_t end = text.find_first_of("\b\r\n", at);
            SetLastBreakMessage(text.c_str() + at, text.c_str() + (end == std::string::npos ? text.size() : end));
        }
        return;
    }
    if (error != 0) {
        // Before the run started, the error is why it could not.
        if (!m_startKnown) {
            int length = 0;
            reader->GetErrorTextLength(response, &length);
            std::string text(size_t(std::max(length, 1)), '\0');
            reader->GetErrorText(response, text.data());
            m_startCause = text.c_str();
        }
        m_pRunRequest->kind = kRunRequestBreak;
        StoreRegisters();
        return;
    }
    if (m_step && StepsInOneRun(*m_step)) {
        ProcessStepOutOutput(response);
        return;
    }
    const std::string text = MessageText(reader, response);
    if (ContainsBreakMark(text.c_str())) {
        m_pRunRequest->kind = kRunRequestBreak;
        return;
    }
    TakeBreakMessage();
    m_pRunRequest->kind = kRunRequestBreak;
    CommitStopRegisters();
}

StepStop CEmulatorExecBase::EngineStepStop() const {
    // The instruction the step ran (the run start read it); one carried out here is never a return.
    const WORD word = TheRunStartState().startWord;
    const int stepped = m_carriedStep ? kClassOther : ReturnClassOf(BYTE(word >> 8), BYTE(word));
    return StepStop{TheRegisterCache()[kSlotPc], stepped, StopCause()};
}

void CEmulatorExecBase::AskTheStep() {
    if (m_step && StepEnds(*m_step, EngineStepStop(), TheRegisterCache())) m_stepEnded = true;
}

void CEmulatorExecBase::ProcessStepOutOutput(MonitorResponse* response) {
    CMonitorResponseReader* reader = TheResponseReader();
    const std::string text = MessageText(reader, response);
    if (text.size() <= 2) return;
    if (ContainsBreakMark(text.c_str())) m_pRunRequest->kind = kRunRequestBreak;
    // A halt that came first ends it; a step that ended the step out all the same still counts as
    // its end.
    const bool halted = m_stepHalted;
    AskTheStep();
    if (halted) {
        StoreRegisters();
        TakeBreakMessage();
        return;
    }
    if (m_stepEnded) {
        TakeBreakMessage();
        CommitStopRegisters();
        return;
    }
    StoreRegisters();
}

// ---- Modes

HRESULT CEmulatorExecBase::RunReset(bool announce) {
    LinkStatusWord status = 0;
    {
        MemoryLockScope scope;
        scope.Hold(true);
        LoadRegisters();
        if (ProgramFlashMode()) {
            WriteTargetOutput(LoadText(kTextProgramFlashMode));
            return E_FAIL;
        }
        if (CMonitorControl* monitor = TheMonitorControl()) status = monitor->ResetCpuCommand();
        StoreRegisters();
    }
    if (status != 0) {
        // The reset fails with the monitor's text of what refused it.
        return StatusFailure(status);
    }
    if (announce) WriteTargetOutput("RESET CPU");
    CHostEvent event(HostEventRegistersChanged, 0);
    if (m_pRunRequest && m_pRunRequest->kind == kRunRequestResetGo) {
        BSTR name = nullptr;
        m_pHost->SendEvent(event.GetRecord(), &name);
        SysFreeString(name);
    } else {
        m_pHost->PostEvent(event.GetRecord());
    }
    return S_OK;
}

uint16_t CEmulatorExecBase::RestoreGuardedRegisters() {
    const LinkStatusWord restored = GuardRestore();
    // A run that could not begin fails its request with the emulator's status.
    if (restored != 0) EndStart(kTargetErrNotNow, restored);
    return restored;
}

// The PC is the reset vector: an erased one sends it where no program runs (no memory, the I/O
// registers), and a go or a step from there runs nothing of the user's. Every device says so after
// the user's reset (a download's own reset comes before its program is there).
void CEmulatorExecBase::SayWhereTheResetVectorPoints() {
    // The PC as the processor holds it (a device's MAX ADDR may be below its 20 bits).
    const DWORD pc = TheRegisterCache()[kSlotPc] & 0xFFFFFF;
    const std::string why = ConditionAddressRefusal(pc);
    if (why.empty()) return;
    CString line;
    line.Format("The reset vector points to 0x%06X, where no program runs: %s; set the PC with \"registers PC\" before "
                "a go or a step",
                unsigned(pc), why.c_str());
    WriteTargetOutput(line);
}

HRESULT CEmulatorExecBase::RunResetGo() {
    const HRESULT hr = RunReset();
    if (SUCCEEDED(hr)) SayWhereTheResetVectorPoints();
    return FAILED(hr) ? hr : RunGo();
}

HRESULT CEmulatorExecBase::RunGo() {
    if (LinkStatusWord restored = RestoreGuardedRegisters(); restored != 0) return HRESULT(restored);
    const HRESULT begin = BeginRun2(1);
    if (FAILED(begin)) return begin;
    m_dwRunRequest = m_dwRunRequest2;
    const bool goTo = m_pRunRequest->kind == kRunRequestGoToAddresses;
    HRESULT goToResult = 0;
    if (goTo) {
        goToResult = SetGoToBreaks(true);
        // The breaks set before the refused one are taken out again when the run ends.
        m_goToBreaks = true;
        if (FAILED(goToResult)) {
            EndRun(kTargetErrNotNow);
            return goToResult;
        }
    }
    MemoryLockScope scope;
    scope.Hold(true);
    GoRequest& go = TheGoRequest();
    go = GoRequest{};
    go.startFlag = 1;
    go.startAddress = ProcessorPc();
    go.stopOption = 0;
    switch (ReadGoOption().mode) {
    case 1: go.mode = 1; break;
    case 2: go.mode = 3; break;
    case 3: go.mode = 4; break;
    case 4: go.mode = 5; break;
    default: go.mode = 2; break;
    }
    const uint16_t status = TheCommandEngine() ? TheCommandEngine()->GoCommand() : kLinkTimeout;
    if (status != 0) {
        FetchAndHandleResponse();
        // The engine's report of the refused start (the first instruction's, when it was to be
        // carried out here), else its status, is why the go failed.
        if (m_startCause.empty()) m_startCause = TheCarriedAccess().refused;
        if (m_startCause.empty()) m_startCause = EngineErrorText();
        EndStart(kTargetErrNotNow, status);
        scope.Hold(false);
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }
    if (go.stoppedAtStart) {
        // The go stopped where its first instruction led, without a run: its report is the stop.
        FetchAndHandleResponse();
    } else if (goTo) {
        m_waiting = true;
    }
    if (!go.stoppedAtStart && WaitRunStarted() != 1) {
        m_waiting = false;
        scope.Hold(false);
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }
    EndStart(S_OK);
    m_waiting = true;
    scope.Hold(false);
    RefreshCommandUi();
    m_lastStatusTick = GetTickCount();
    if (WaitWhileRunning(g_runningCheckInterval) != 1) {
        m_waiting = false;
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }
    m_waiting = false;
    if (GuardSaveAndSet() != 0) {
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }
    EndRun(kTargetErrNotNow);
    return goTo ? goToResult : begin;
}

HRESULT CEmulatorExecBase::RunGoToAddresses() {
    return RunGo();
}

int CEmulatorExecBase::FindGoToAddress(DWORD address, int& nonEmpty) const {
    nonEmpty = m_goToAddresses.empty() ? 0 : 1;
    const auto it = std::find(m_goToAddresses.begin(), m_goToAddresses.end(), address);
    return it == m_goToAddresses.end() ? -1 : int(it - m_goToAddresses.begin());
}

HRESULT CEmulatorExecBase::SetGoToBreaks(int set) {
    const size_t n = m_goToAddresses.size();
    const size_t c = std::min<size_t>(TheDevice().addrBreak, kEventChannels);
    if (set && !m_goToBreaks) {
        m_savedChannels.assign(reinterpret_cast<const BYTE*>(EmulatorEventTable::edit),
                               reinterpret_cast<const BYTE*>(EmulatorEventTable::edit + c));
        for (size_t i = 0; i < c; ++i)
            std::memset(&EmulatorEventTable::edit[i], 0, sizeof(EventChannelRecord));
        if (n > c) {
            const PcBreakTable& table = ThePcBreakTable();
            m_savedPcBreaks.assign(reinterpret_cast<const BYTE*>(&table), reinterpret_cast<const BYTE*>(&table + 1));
        }
    }
    const DeviceLayout& layout = TheDeviceLayout();
    CCommandEngine* engine = TheCommandEngine();
    bool refused = false;
    for (size_t i = 0; i < n; ++i) {
        const DWORD address = m_goToAddresses[i];
        if (!layout.ChannelsWatch(address)) break;
        if (set) {
            if (i < c) {
                DWORD* field = EmulatorEventTable::edit[i].field;
                field[kChannelEnabled] = 1;
                field[kChannelAddressKind] = 2;
                field[kChannelAddress] = address;
                field[kChannelBreakBefore] = 1;
            } else if (engine) {
                engine->PcBreakCommand(0, address, 0, 0);
                // An address the engine refused would let the run pass it: the go fails instead.
                if (!PcBreakTableHolds(address)) {
                    m_startCause = EngineErrorText();
                    refused = true;
                    break;
                }
            }
        } else if (i >= c && engine) {
            engine->PcBreakCommand(1, address, 0, 0);
        }
    }
    if (!set) {
        m_goToAddresses.clear();
        if (m_goToBreaks) {
            std::memcpy(EmulatorEventTable::edit, m_savedChannels.data(), m_savedChannels.size());
            if (n > c && m_savedPcBreaks.size() == sizeof(PcBreakTable))
                std::memcpy(&ThePcBreakTable(), m_savedPcBreaks.data(), sizeof(PcBreakTable));
        }
    }
    // The listings the engine wrote for the breakpoint commands are nobody's to read.
    if (engine && n > c) {
        if (CMonitorResponseReader* reader = TheResponseReader()) {
            MonitorResponse* response = nullptr;
            reader->GetResponse(&response);
            DeleteResponse(response);
        }
    }
    return refused ? kTargetErrNotNow : S_OK;
}

HRESULT CEmulatorExecBase::StepOnce(HRESULT begin) {
    CCommandEngine* engine = TheCommandEngine();
    if (!m_step) return kTargetErrNotNow;
    const bool inLoop = StepsInOneRun(*m_step);
    const bool over = EngineStepOf(*m_step) == EngineStep::Over;
    MemoryLockScope scope;
    scope.Hold(true);
    // A user's step of a run each is asked afresh at each of its engine steps.
    if (!inLoop) {
        m_stepEnded = false;
        m_stepHalted = false;
    }
    const DWORD pc = ProcessorPc();
    StepRequest& step = TheStepRequest();
    step = StepRequest{};
    step.pc = pc;
    step.count = 1;
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->GetStepOption(&step.interruptOption);
    TheGoRequest().mode = 0;
    if (!engine) {
        scope.Hold(false);
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }

    const int emulated = engine->EmulateFlagInstruction(TheRegisterCache()[kSlotPc]);
    // A step arms no break condition or event on the target (one instruction runs without them, a
    // call stepped over with its return's break alone): the access of an instruction carried out
    // here ends the step as any step ends, where a go judges it.
    m_carriedStep = emulated == 1;
    if (emulated == 1) {
        EndStart(S_OK);
        ReportRunStatus(inLoop ? kCauseSubroutineEnd : kCauseOneStepEnd);
        m_waiting = false;
        FetchAndHandleResponse();
        scope.Hold(false);
        if (!inLoop) {
            EndRun(kTargetErrNotNow);
            return begin;
        }
        return 0;
    }
    if (emulated != 0) {
        // An instruction whose memory operand the device's memory does not take fails with why.
        if (m_startCause.empty()) m_startCause = TheCarriedAccess().refused;
        EndStart(kTargetErrNotNow, uint16_t(emulated));
        if (CMonitorResponseReader* reader = TheResponseReader()) {
            MonitorResponse* response = nullptr;
            reader->GetResponse(&response);
            DeleteResponse(response);
        }
        scope.Hold(false);
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }

    // A step over runs the call it steps over as a go runs: the IDE hears that it runs until the call
    // returns, and a step that fails shows the stop before it again.
    const bool showsRunning = over && !inLoop;
    const std::string before = showsRunning ? GetLastBreakMessage() : std::string();
    // Every way out after the first phase puts a held-off return frame back.
    auto fail = [&](bool fetch, LinkStatusWord status = 0) {
        if (showsRunning) SetLastBreakMessage(before.data(), before.data() + before.size());
        if (fetch) FetchAndHandleResponse();
        // The engine's report of a refused step, else its status, is why the step failed.
        if (status != 0 && m_startCause.empty()) m_startCause = EngineErrorText();
        EndStart(kTargetErrNotNow, status);
        scope.Hold(true);
        engine->StepThroughReturn(0, pc);
        scope.Hold(false);
        m_waiting = false;
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    };
    int status = engine->StepThroughReturn(1, pc);
    if (status == 0) status = over ? engine->StepOverCommand(pc) : engine->StepCommand();
    if (status != 0) return fail(true, LinkStatusWord(status));
    if (WaitRunStarted() != 1) return fail(false);
    EndStart(S_OK);
    if (showsRunning) SetLastBreakMessage(kRunningText, kRunningText + std::strlen(kRunningText));
    m_waiting = true;
    scope.Hold(false);
    RefreshCommandUi();
    if (!inLoop) m_lastStatusTick = GetTickCount();
    if (WaitWhileRunning(g_steppingCheckInterval) != 1) return fail(false);

    scope.Hold(true);
    if (engine->StepThroughReturn(0, pc) != 0) {
        FetchAndHandleResponse();
        scope.Hold(false);
        m_waiting = false;
        EndRun(kTargetErrNotNow);
        return kTargetErrNotNow;
    }
    m_waiting = false;
    if (inLoop) return 0;
    StoreRegisters();
    const LinkStatusWord guarded = TheRegisterGuard().SaveAndSet();
    scope.Hold(false);
    EndRun(kTargetErrNotNow);
    return guarded != 0 ? kTargetErrNotNow : begin;
}

HRESULT CEmulatorExecBase::RunEngineStep() {
    if (LinkStatusWord restored = RestoreGuardedRegisters(); restored != 0) return HRESULT(restored);
    const HRESULT begin = BeginRun2(kRunRequestStepIn);
    if (FAILED(begin)) return begin;
    return StepOnce(begin);
}

HRESULT CEmulatorExecBase::RunStepsOfKind(const UserStepKind& kind) {
    m_step = kind;
    HRESULT result = 0;
    do {
        result = RunEngineStep();
        // Each engine step's stop, as the run left it, is asked whether the user's step ended there.
        if (result == 0 && StepEnds(kind, StepStop{GetProgramCounter(), kClassOther, StopCause()}, TheRegisterCache()))
            m_stepEnded = true;
    } while (result == 0 && !m_stepEnded && !m_stepHalted);
    // A halt ends the steps it reached; the next request starts without it.
    m_stepHalted = false;
    return result;
}

HRESULT CEmulatorExecBase::RunStepIn() {
    return RunStepsOfKind(StepIntoKind{});
}

HRESULT CEmulatorExecBase::RunStepOver() {
    return RunStepsOfKind(StepOverKind{});
}

HRESULT CEmulatorExecBase::RunStepOut() {
    if (LinkStatusWord restored = RestoreGuardedRegisters(); restored != 0) return HRESULT(restored);
    const HRESULT begin = BeginRun2(kRunRequestStepIn);
    if (FAILED(begin)) return begin;
    m_stepHalted = false;
    m_stepEnded = false;
    m_step.reset();
    if (const ULONGLONG* regs = Registers())
        m_step.emplace(StepOutKind(DWORD(regs[kSlotFlags]), DWORD(regs[kSlotUserStack]), DWORD(regs[kSlotStack])));
    // The step out runs until its routine returns: the IDE hears that it runs, as for a go.
    const std::string before = GetLastBreakMessage();
    SetLastBreakMessage(kRunningText, kRunningText + std::strlen(kRunningText));
    m_lastStatusTick = GetTickCount();
    while (begin == 0 && !m_stepEnded && !m_stepHalted) {
        if (StepOnce(begin) != 0) {
            if (LastRunRefused()) {
                // The first step was refused: the step out stopped nowhere new.
                SetLastBreakMessage(before.data(), before.data() + before.size());
            } else {
                // A later step was refused, after the request was answered: the step out ends where
                // the steps before it left the program, and the refusal is its stop, said with why.
                m_ownStopReason = kRunStopError;
                const std::string why = m_startCause.empty() ? StopCauseLine(kCauseError) : m_startCause;
                SetLastBreakMessage(why.data(), why.data() + why.size());
            }
            return kTargetErrNotNow;
        }
    }
    // A halt ended it before its routine returned: it stopped for the halt, as a go does, whatever
    // the step that was under way said.
    if (m_stepHalted && !m_stepEnded) {
        m_ownStopReason = kRunStopHalt;
        const std::string line = StopCauseLine(kCauseBreakKey);
        SetLastBreakMessage(line.data(), line.data() + line.size());
    }
    LinkStatusWord guarded = 0;
    {
        MemoryLockScope scope;
        scope.Hold(true);
        StoreRegisters();
        guarded = TheRegisterGuard().SaveAndSet();
    }
    // The loop's steps leave the run open; it ends here, or no run could start again.
    EndRun(kTargetErrNotNow);
    return guarded != 0 ? kTargetErrNotNow : begin;
}

HRESULT CEmulatorExecBase::RunStepOutRange() {
    return RunStepOut();
}

HRESULT CEmulatorExecBase::RunStepInRange() {
    return RunStepsOfKind(RangeStepKind(m_pRunRequest->first, m_pRunRequest->second, false));
}

HRESULT CEmulatorExecBase::RunStepOverRange() {
    return RunStepsOfKind(RangeStepKind(m_pRunRequest->first, m_pRunRequest->second, true));
}

int CEmulatorExecBase::ResetAfterRecovery() {
    CMonitorControl* monitor = TheMonitorControl();
    if (!monitor) return 0;
    LoadRegisters();
    if (monitor->ResetCpuCommand() != 0) return 0;
    StoreRegisters();
    return 1;
}

LPCSTR CEmulatorExecBase::GetRunTimeText() {
    if (CTargetPlatform* platform = TheTargetPlatform()) m_runTimeText = platform->GetRunTimeText();
    return m_runTimeText;
}

// ---- The family's register layout

// The ids of "0A1" and "1A1" are those of "0R1" and "1R1".
const RegisterDescriptor CEmulatorExec::kRegisters[kRegisterCount] = {
    {"0R0", 2, 0},   {"0R1", 2, 1},   {"0R2", 2, 2},   {"0R3", 2, 3},  {"0A0", 2, 4},  {"0A1", 2, 1},  {"0FB", 2, 6},
    {"1R0", 2, 7},   {"1R1", 2, 8},   {"1R2", 2, 9},   {"1R3", 2, 10}, {"1A0", 2, 11}, {"1A1", 2, 8},  {"1FB", 2, 13},
    {"PC", 3, 14},   {"INTB", 3, 15}, {"USP", 2, 16},  {"ISP", 2, 17}, {"SB", 2, 18},  {"FLG", 2, 19},
};

CEmulatorExec::CEmulatorExec(IZComponentHost* host) : CEmulatorExecBase(host) {
    for (int i = 0; i < kRegisterCount; ++i) {
        std::memset(m_entries[i].name, 0, sizeof m_entries[i].name);
        std::memcpy(m_entries[i].name, kRegisters[i].name, sizeof kRegisters[i].name);
        m_entries[i].number = kRegisters[i].id;
    }
}

const RegisterDescriptor* CEmulatorExec::GetRegisterDescriptor(int index) {
    return index >= 0 && index < kRegisterCount ? &kRegisters[index] : nullptr;
}

const REGISTER_ENTRY* CEmulatorExec::FindRegisterByNumber(DWORD number) {
    const RegisterDescriptor* found = FindRegisterById(number);
    return found ? &m_entries[found - kRegisters] : nullptr;
}

int CEmulatorExec::FindRegisterNumber(LPCSTR name) {
    return FindRegisterIdByName(name);
}
