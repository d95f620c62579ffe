#pragma once
// Run-control bases: CTargetExec serves IZTExec, CTargetExec2 adds IZTExec2. They register their
// faces with the host, answer the state queries and fix the protocol around a run; the derived run
// control supplies the operations that run the target.
#include "frame/RunState.h"
#include "frame/TargetHandler.h"

class CKeptExecFace;

// Ways back from an interface pointer to the handler object.
inline constexpr GUID IID_CTargetExecObject = platform::GuidOf("{4FE3EDC0-2432-11D5-8BBC-F115DA258871}");
inline constexpr GUID IID_CTargetExec2Object = platform::GuidOf("{8E68BC84-8AD0-4CEE-B21E-DE479E7056D6}");

// What CTargetExec::Run posts to the thread that built the handler, with the program counter.
#define WM_TARGET_RUN_ENDED (0x0400 + 1)

class CTargetExec : public CTargetHandler, public IZTExec {
public:
    // stateTexts: one string-resource number per run state.
    CTargetExec(const UINT* stateTexts, UINT stateCount, IZComponentHost* host);
    ~CTargetExec() override;

    // IZTExec: the derived run control supplies slots 3 to 11.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT CanGo() override;
    HRESULT CanStep() override;
    HRESULT CanGoEx() override { return E_FAIL; }
    HRESULT GetStatusText(BSTR* text) override;

    HRESULT Initialise() override;
    HRESULT Exit() override;
    virtual HRESULT SetRegisterBuffer(ULONGLONG* registers);
    virtual DWORD GetProgramCounter() = 0;
    virtual BOOL LoadRegisters() { return TRUE; }
    virtual BOOL StoreRegisters() { return TRUE; }
    virtual HRESULT BeginRun(DWORD request);
    virtual HRESULT EndRun(HRESULT startResult);
    virtual HRESULT Run();

    DWORD GetRunState() const { return m_dwRunState; }
    void SetRunState(DWORD state) { m_dwRunState = state; }
    // Both faces read the component's one run state.
    DWORD IsRunning() const { return TheRunState().RequestActive() ? 1 : 0; }
    DWORD GetRunRequest() const { return m_dwRunRequest; }
    ULONGLONG* GetRegisterBuffer() const { return m_pRegisters; }
    DWORD GetCreatorThread() const { return m_dwCreatorThread; }

protected:
    DWORD m_dwCreatorThread;
    DWORD m_dwRunState;
    ULONGLONG* m_pRegisters;
    DWORD m_dwRunRequest;
    DWORD m_dwSpare1;
    DWORD m_dwSpare2;
    const UINT* m_pStateTexts;
    UINT m_nStateCount;
    // What the IDE is given and may keep past this handler.
    CKeptExecFace* m_pFace;
};

// One object serving both interfaces. Its own operations work on a second set of fields; the
// state queries of both faces read the first set.
class CTargetExec2 : public CTargetExec, public IZTExec2 {
public:
    CTargetExec2(const UINT* stateTexts, UINT stateCount, IZComponentHost* host);
    ~CTargetExec2() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT CanGo() override { return CTargetExec::CanGo(); }
    HRESULT CanStep() override { return CTargetExec::CanStep(); }
    HRESULT CanGoEx() override { return CTargetExec::CanGoEx(); }
    HRESULT GetStatusText(BSTR* text) override { return CTargetExec::GetStatusText(text); }

    HRESULT Initialise() override;
    HRESULT Exit() override;
    HRESULT SetRegisterBuffer(ULONGLONG* registers) override;
    HRESULT EndRun(HRESULT startResult) override;
    HRESULT Run() override;
    virtual HRESULT BeginRun2(DWORD request);

    IZTExec2* GetExec2Face() { return this; }
    DWORD IsRunning2() const { return IsRunning(); }
    DWORD GetRunRequest2() const { return m_dwRunRequest2; }
    ULONGLONG* GetRegisterBuffer2() const { return m_pRegisters2; }

protected:
    DWORD m_dwCreatorThread2;
    DWORD m_dwRunState2;
    ULONGLONG* m_pRegisters2;
    DWORD m_dwRunRequest2;
    DWORD m_dwSpare21;
    DWORD m_dwSpare22;
    const UINT* m_pStateTexts2;
    UINT m_nStateCount2;
};
