#pragma once
// The run control: the IDE's go, step, halt and reset calls. Each entry on the IDE's thread only
// checks the request and fills the run request; one worker thread per accepted request carries it
// out (register guard, host notifications, the command engine's go and step commands, the poll
// loop until the target stops). Halt never waits: it raises a break request the engine turns into
// a stop.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/MaskedValue.h"
#include "frame/TargetExec.h"
#include "target/core/StepKinds.h"

struct MonitorResponse;

struct RegisterDescriptor {
    char name[16];
    DWORD size;
    DWORD id;
};

enum RunRequestKind : int {
    kRunRequestGo = 0,
    kRunRequestResetGo = 1,
    kRunRequestGoToAddresses = 2,
    kRunRequestStepIn = 3,
    kRunRequestStepOver = 4,
    kRunRequestStepOut = 5,
    kRunRequestStepInRange = 6,
    kRunRequestStepOverRange = 7,
    kRunRequestStepOutRange = 8,
    kRunRequestBreak = 9,
};

// Written by the IDE's entries, read by the worker; reused by every request.
struct RunRequest {
    std::atomic<int> kind{kRunRequestBreak};
    DWORD first = 0;  // range steps: the first address
    DWORD second = 0; // range steps: the second address
};

// The run control's refusals: 0x80042001 ("Not currently available") while a run goes on or a
// download holds the target, this one ("Command not ready") while a run that has stopped still ends
// its worker, a moment a caller waits out; an argument it cannot take answers a text of its own.
inline constexpr HRESULT kRunErrStillEnding = static_cast<HRESULT>(0x80042002);

// How long a halt may take before the run control gives up on the target.
inline constexpr DWORD kBreakDeadlineMs = 3000;

class CEmulatorExecBase : public CTargetExec2 {
public:
    explicit CEmulatorExecBase(IZComponentHost* host);
    ~CEmulatorExecBase() override;

    // IZTExec, IZTExec2
    HRESULT Reset() override;
    HRESULT Go() override;
    HRESULT StepInCount(LONG first, LONG second) override;
    HRESULT StepOverCount(LONG first, LONG second) override;
    HRESULT StepOutCount(LONG first, LONG second) override;
    HRESULT StepIn() override;
    HRESULT StepOver() override;
    HRESULT StepOut() override;
    HRESULT Halt() override;
    HRESULT CanGoEx() override;
    HRESULT ResetGo() override;
    HRESULT GoToAddresses(LONG flags, VARIANT* addresses, LONG count, LONG mode) override;

    HRESULT Initialise() override;
    HRESULT Exit() override;
    HRESULT SetRegisterBuffer(ULONGLONG* registers) override;
    DWORD GetProgramCounter() override;
    // The program counter as the processor holds it (its 20 or 24 bits), also where it stands past
    // the device's memory (an erased chip's vector): where a run or step starts and stopped.
    DWORD ProcessorPc();
    BOOL LoadRegisters() override;
    BOOL StoreRegisters() override;
    HRESULT EndRun(HRESULT startResult) override;
    HRESULT Run() override;

    virtual HRESULT StartRunRequest(RunRequest* request);
    // `announce`: the output says "RESET CPU" (a download's reset before its clock setting does not).
    virtual HRESULT RunReset(bool announce = true);
    virtual HRESULT RunResetGo();
    virtual HRESULT RunGo();
    virtual HRESULT RunGoToAddresses();
    virtual HRESULT RunStepIn();
    virtual HRESULT RunStepOver();
    virtual HRESULT RunStepOut();
    virtual HRESULT RunStepInRange();
    virtual HRESULT RunStepOverRange();
    virtual HRESULT RunStepOutRange();
    virtual HRESULT RequestBreak();
    virtual DWORD GetFlagRegister();
    virtual DWORD GetStackPointer();
    virtual void SetProgramCounter(DWORD value);
    virtual void SetFlagRegister(DWORD value);
    virtual void SetStackPointer(DWORD value);
    // Writes the first register whose value the IDE changed to the target.
    virtual void WriteChangedRegister();
    virtual int GetRegisterCount() = 0;
    virtual const RegisterDescriptor* GetRegisterDescriptor(int index) = 0;
    // The descriptor of the register id, or null.
    virtual const RegisterDescriptor* FindRegisterById(DWORD id);
    // The id of the register named so (any case), or -1.
    virtual int FindRegisterIdByName(LPCSTR name);
    // After the link recovery: the CPU reset into the register cache; 1 on success.
    virtual int ResetAfterRecovery();
    virtual void ResetRunState();
    virtual BOOL CommitStopRegisters();
    // 1 sets the temporary breaks of the go-to addresses, 0 removes them.
    virtual HRESULT SetGoToBreaks(int set);
    virtual int GetPcIndex() = 0;
    virtual int GetFlagIndex() = 0;
    virtual int GetStackIndex() = 0;
    // 0x80042001 (with its message) when the stack pointer or the program counter lies beyond the
    // memory map.
    virtual HRESULT CheckGuardedArea();
    // The break of a run going, the go option aside: the first asks the engine for the stop, later
    // ones past the deadline give up the wait (answer 1).
    HRESULT BreakRun();
    // A halt that brought no stop by its deadline: the wait for the stop is given up; answers 1.
    virtual HRESULT OnBreakTimeout();

    // The index of the address among the go-to addresses or -1; nonEmpty tells whether any exist.
    int FindGoToAddress(DWORD address, int& nonEmpty) const;
    LPCSTR GetRunTimeText();
    std::string GetLastBreakMessage() const;
    // Whether the run that ended last was refused before the target ran: it stopped nowhere, so no
    // stop of its own is told (the last one still stands).
    bool LastRunRefused() const { return m_startKnown && FAILED(m_startResult.load()); }

    // The intervals of the poll loop, read by Initialise.
    static DWORD RunningCheckInterval();
    static DWORD SteppingCheckInterval();

    // Halts a run still going and waits for its worker to end (before the target's objects go).
    void StopWorker();

    // State the worker and the IDE's thread share.
    RunRequest* GetRunRequest() { return m_pRunRequest; }
    // The user's step ended: its kind said so at a stop, or a halt reached it.
    bool IsStopStepping() const { return m_stepEnded || m_stepHalted; }
    bool IsWaiting() const { return m_waiting; }

protected:
    static DWORD WINAPI RunThreadProc(LPVOID parameter);
    // Sets the first-break flag and submits the kind.
    HRESULT Submit(int kind);
    // S_OK when a request may start; else busy, or still ending (kRunErrStillEnding).
    HRESULT BusyRefusal() const;
    // The IDE's checks before a go: guarded area and Program Flash mode.
    HRESULT CheckGoAllowed();
    HRESULT CheckStepAllowed(LPCSTR refusal);
    int WaitRunStarted();
    int WaitWhileRunning(DWORD interval);
    void SayWhereTheResetVectorPoints();
    // Fetches a waiting response of the engine, hands it to the monitor-output handling and frees it.
    void FetchAndHandleResponse();
    void ProcessMonitorOutput(MonitorResponse* response);
    // The output of one of a step out's engine steps: the step out goes on unless it ended.
    void ProcessStepOutOutput(MonitorResponse* response);
    // Asks the user's step under way whether it ended at the stop just taken.
    void AskTheStep();
    // The last break message becomes the run status line of the break processor's stop cause.
    void TakeBreakMessage();
    // The cause the break processor made of the last stop (kCauseNone without a processor).
    static int StopCause();
    static bool ContainsBreakMark(const char* text);
    void RefreshCommandUi();
    void ClearFlashBlockMarks();
    // Restores the program's bytes under every break code a run put in.
    void TakeOutBreakCodes();
    // One engine step of the user's step under way (m_step): one of a step out's keeps the run
    // state and leaves the register commit to the step out. 0 on success, 0x80042001 when it failed.
    HRESULT StepOnce(HRESULT begin);
    // The user's step of this kind whose engine steps are a run each, until the kind ends it or a
    // halt reaches it.
    HRESULT RunStepsOfKind(const UserStepKind& kind);
    // One engine step of the user's step under way as a run of its own.
    HRESULT RunEngineStep();
    void StopNotification();
    void RecoverAfterLinkLoss(bool report);
    // The run has started (S_OK), or its start failed with `result`: the request that waits for it
    // answers. Only the first call of a run counts.
    void EndStart(HRESULT result, uint16_t status = 0);
    uint16_t RestoreGuardedRegisters(); // 0, or the status word of the failed restore
    // The answer of a go the worker was started for: its start's answer once known.
    HRESULT AwaitStart(HRESULT submitted);
    void SetLastBreakMessage(const char* begin, const char* end);
    ULONGLONG* Registers() const { return m_pRegisters2 ? m_pRegisters2 : m_pRegisters; }

    RunRequest* m_pRunRequest = nullptr;
    std::atomic<bool> m_firstBreak{true};
    std::atomic<DWORD> m_breakDeadline{0};
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_waitAbandoned{false};
    // A halt reached the user's step, and whether the step's kind said it ended at a stop (a step out
    // by its own cause, a return stepped or another stop, before the halt).
    std::atomic<bool> m_stepHalted{false};
    std::atomic<bool> m_stepEnded{false};
    // The reason of a stop no stop record made (a step out the halt ended before its routine
    // returned, or one a later step's refusal ended); kRunStopNone: the break processor's cause.
    DWORD m_ownStopReason = 0;
    // The step under way was an instruction carried out here, not a run of the target.
    bool m_carriedStep = false;
    // The user's step under way, asked at each of its engine steps' stops whether it has ended.
    std::optional<UserStepKind> m_step;
    // The stop of the engine step that just ended, as the step kinds are asked about it.
    StepStop EngineStepStop() const;
    // When the run status was last told to the IDE: a step out's steps share one clock.
    DWORD m_lastStatusTick = 0;
    std::atomic<bool> m_goToBreaks{false};
    CString m_runTimeText;
    mutable std::mutex m_messageLock;
    std::string m_lastBreakMessage;
    std::vector<DWORD> m_goToAddresses;
    // The channel records and PC breakpoints the go-to breaks replaced.
    std::vector<BYTE> m_savedChannels;
    std::vector<BYTE> m_savedPcBreaks;
    // The worker's handle, joined before the next request and at Exit.
    HANDLE m_hWorker = nullptr;
    // The start of the worker's run: whether it is known, its answer, and the monitor's text of a
    // start that failed.
    std::atomic<bool> m_startKnown{true};
    std::atomic<HRESULT> m_startResult{S_OK};
    std::string m_startCause;
};

// The family's run control: its register layout, and the register look-ups of the dialog
// utilities.
class CEmulatorExec : public CEmulatorExecBase, public CRegisterTable {
public:
    static constexpr int kRegisterCount = 20;
    static constexpr int kProgramCounterIndex = 14;
    static constexpr int kFlagIndex = 19;
    static constexpr int kStackPointerIndex = 16;
    static const RegisterDescriptor kRegisters[kRegisterCount];

    explicit CEmulatorExec(IZComponentHost* host);

    int GetRegisterCount() override { return kRegisterCount; }
    const RegisterDescriptor* GetRegisterDescriptor(int index) override;
    int GetPcIndex() override { return kProgramCounterIndex; }
    int GetFlagIndex() override { return kFlagIndex; }
    int GetStackIndex() override { return kStackPointerIndex; }

    // CRegisterTable
    const REGISTER_ENTRY* FindRegisterByNumber(DWORD number) override;
    int FindRegisterNumber(LPCSTR name) override;

private:
    REGISTER_ENTRY m_entries[kRegisterCount];
};
