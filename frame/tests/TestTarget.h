/*
 * Supplies a target and its handlers for tests that check order. The target's factories log a
 * "create" entry, and the handlers then log through a reference to the same vector, which must
 * outlive them. Flags on the target make a factory answer null or the connection fail, and have to
 * be set before Initialize. Stub layers give the device operations fixed results.
 */
#pragma once
// A small derived target for the frame's tests: every handler writes what happens to it into one
// log, and each factory can be told to answer null.
#include <string>
#include <vector>

#include "frame/Target.h"

namespace frametest {

using Log = std::vector<std::string>;

class LogCfg : public CTargetCfg {
public:
    LogCfg(IZComponentHost* host, Log& log)
        : CTargetCfg("T1", "Emulator", "1.05.00.003", "extra", host), m_log(log) {}
    ~LogCfg() override { m_log.push_back("delete cfg"); }
    HRESULT Initialise() override {
        m_log.push_back("init cfg");
        return initResult;
    }
    HRESULT Exit() override {
        m_log.push_back("exit cfg");
        return S_OK;
    }
    // Read when Initialise runs, so a test sets it on the new object before the target initialises
    // its handlers.
    HRESULT initResult = S_OK;

private:
    Log& m_log;
};

class LogBreak : public CTargetBreak {
public:
    LogBreak(IZComponentHost* host, Log& log) : CTargetBreak(host), m_log(log) {}
    ~LogBreak() override { m_log.push_back("delete break"); }
    HRESULT Exit() override {
        m_log.push_back("exit break");
        // Forwards to the base, which empties the breakpoint table; LogCfg and LogIO just log
        // their exit.
        return CTargetBreak::Exit();
    }
    // Refuses each breakpoint without making an entry, so the removal below has nothing to delete.
    HRESULT SetBreakInTarget(DWORD, GUID, BSTR, CTargetBreakEntry**) override { return E_FAIL; }
    void RemoveBreakInTarget(CTargetBreakEntry*) override {}

private:
    Log& m_log;
};

class LogIO : public CTargetIO {
public:
    LogIO(IZComponentHost* host, Log& log) : CTargetIO("C:\\io\\", 0, host), m_log(log) {}
    ~LogIO() override { m_log.push_back("delete io"); }
    HRESULT Exit() override {
        m_log.push_back("exit io");
        return S_OK;
    }

private:
    Log& m_log;
};

// A memory server whose every memory operation succeeds and does nothing.
class StubMemory : public CTargetMemory {
public:
    using CTargetMemory::CTargetMemory;
    HRESULT Slot13(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Slot14(DWORD, DWORD, DWORD) override { return S_OK; }
    // Returns S_OK with the output pointer unwritten, as SearchMemory does, so a caller that reads
    // the result must set it beforehand.
    HRESULT CompareMemory(DWORD, DWORD, DWORD, LONG, BYTE*, BYTE*, DWORD*) override { return S_OK; }
    HRESULT CopyMemory(DWORD, DWORD, DWORD, LONG, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override {
        return S_OK;
    }
    HRESULT FillMemory(DWORD, DWORD, LONG, const BYTE*) override { return S_OK; }
    HRESULT SearchMemory(DWORD, DWORD, LONG, LONG, LONG, const BYTE*, const BYTE*, DWORD*) override {
        return S_OK;
    }
    HRESULT Slot21(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Slot22(DWORD, DWORD) override { return S_OK; }
    HRESULT Slot23() override { return S_OK; }
};

class LogMemory : public StubMemory {
public:
    // The first six flags are on and the seventh off, so HasFeature6 answers S_OK and HasFeature7
    // S_FALSE.
    LogMemory(IZComponentHost* host, Log& log) : StubMemory(1, 1, 1, 1, 1, 1, 0, host), m_log(log) {}
    ~LogMemory() override { m_log.push_back("delete memory"); }
    HRESULT Initialise() override {
        // The suffix records whether a map is linked at the moment of the call, so the log shows
        // the link order without an entry of its own. Exit does the same.
        m_log.push_back(m_pMemoryMap ? "init memory (map linked)" : "init memory");
        return S_OK;
    }
    HRESULT Exit() override {
        m_log.push_back(m_pMemoryMap ? "exit memory (map linked)" : "exit memory");
        return S_OK;
    }
    // Overrides the stub's S_OK, so this one operation fails on a LogMemory.
    HRESULT Slot22(DWORD, DWORD) override { return E_FAIL; }

private:
    Log& m_log;
};

// Logs first and then runs the base's own step, so the entry is there even if the base answers a
// failure.
class LogMap : public CTargetMemoryMap {
public:
    LogMap(IZComponentHost* host, Log& log) : CTargetMemoryMap(host), m_log(log) {}
    ~LogMap() override { m_log.push_back("delete map"); }
    HRESULT Initialise() override {
        m_log.push_back("init map");
        return CTargetMemoryMap::Initialise();
    }
    HRESULT Exit() override {
        m_log.push_back("exit map");
        return CTargetMemoryMap::Exit();
    }

private:
    Log& m_log;
};

// The execution slots of the first run face, each answering S_OK, on a run control of either face.
template <class Exec> class QuietSlots : public Exec {
public:
    using Exec::Exec;
    // The slots need no state, so a template over the base lets one set serve different run
    // controls.
    HRESULT Reset() override { return S_OK; }
    HRESULT Go() override { return S_OK; }
    HRESULT StepInCount(LONG, LONG) override { return S_OK; }
    HRESULT StepOverCount(LONG, LONG) override { return S_OK; }
    HRESULT StepOutCount(LONG, LONG) override { return S_OK; }
    HRESULT StepIn() override { return S_OK; }
    HRESULT StepOver() override { return S_OK; }
    HRESULT StepOut() override { return S_OK; }
    HRESULT Halt() override { return S_OK; }
};

// A run control whose execution slots only answer S_OK.
class TestExec : public QuietSlots<CTargetExec2> {
public:
    TestExec(const UINT* texts, UINT count, IZComponentHost* host) : QuietSlots(texts, count, host) {}
    HRESULT ResetGo() override { return S_OK; }
    HRESULT GoToAddresses(LONG, VARIANT*, LONG, LONG) override { return S_OK; }
    DWORD GetProgramCounter() override { return pc; }
    BOOL LoadRegisters() override { return loadOk; }
    // Public, like loadOk below, so a test can choose the program counter and make LoadRegisters
    // fail.
    DWORD pc = 0x1234;
    BOOL loadOk = TRUE;
};

class LogExec : public TestExec {
public:
    LogExec(IZComponentHost* host, Log& log) : TestExec(nullptr, 0, host), m_log(log) {}
    ~LogExec() override { m_log.push_back("delete exec"); }
    HRESULT Initialise() override {
        m_log.push_back("init exec");
        return TestExec::Initialise();
    }
    HRESULT Exit() override {
        m_log.push_back("exit exec");
        return TestExec::Exit();
    }

private:
    Log& m_log;
};

class LogStatus : public CTargetStatus {
public:
    LogStatus(IZComponentHost* host, Log& log) : CTargetStatus("Page", host, 0), m_log(log) {}
    ~LogStatus() override { m_log.push_back("delete status"); }
    // The status face and IUnknown get the same pointer; other ids set *ppv to null. No reference
    // is added, in line with the fixed counts below.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv =
            riid == IID_IZStatusClient || riid == IID_IUnknown ? static_cast<IZStatusClient*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Nothing is counted: a Release does not delete the object, whose life ends with an explicit
    // delete.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetItemCount(GUID id, LONG* count) override { return DefaultGetItemCount(id, count); }
    HRESULT GetItemText(GUID id, LONG index, BSTR* text) override {
        return DefaultGetItemText(id, index, text);
    }
    HRESULT GetPageInfo(GUID* id, BSTR* t, BSTR* h1, BSTR* h2, LONG* w1, LONG* w2) override {
        return DefaultGetPageInfo(id, t, h1, h2, w1, w2);
    }

private:
    Log& m_log;
};

class TestTarget : public CTarget {
public:
    // With several interface bases the pointer values can differ, so the cast to the matching
    // interface must come before the conversion to void*. IUnknown goes through IZTarget, which
    // keeps one identity for the object.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IZTarget)
            *ppv = static_cast<IZTarget*>(this);
        else if (riid == IID_IZRegistryClient)
            *ppv = static_cast<IZRegistryClient*>(this);
        else if (riid == IID_IZComponent)
            *ppv = static_cast<IZComponent*>(this);
        else if (riid == IID_IZErrorReporter)
            *ppv = static_cast<IZErrorReporter*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Tests hold the target as a local or a fixture member, so reference counting must not delete
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override {
        // The string is freed whatever the registrar answers; hr keeps that answer for the return.
        BSTR name = platform::AnsiToBstr("Test Target");
        HRESULT hr = registrar->RegisterComponent(name, 1, kClsid);
        SysFreeString(name);
        return hr;
    }

    // The factories read m_pHost and their flag when called, so Connect has to come first. A false
    // flag gives null but is still logged.
    CTargetCfg* CreateConfig() override {
        return Made("cfg", withConfig ? new LogCfg(m_pHost, log) : nullptr);
    }
    CTargetBreak* CreateBreak() override {
        return Made("break", withBreak ? new LogBreak(m_pHost, log) : nullptr);
    }
    CTargetIO* CreateIO() override { return Made("io", withIO ? new LogIO(m_pHost, log) : nullptr); }
    CTargetMemory* CreateMemory() override {
        return Made("memory", withMemory ? new LogMemory(m_pHost, log) : nullptr);
    }
    CTargetMemoryMap* CreateMemoryMap() override {
        return Made("map", withMap ? new LogMap(m_pHost, log) : nullptr);
    }
    CTargetExec* CreateExec() override {
        return Made("exec", withExec ? new LogExec(m_pHost, log) : nullptr);
    }
    CTargetStatus* CreateStatus() override {
        return Made("status", withStatus ? new LogStatus(m_pHost, log) : nullptr);
    }
    BOOL ShowConnectDialog() override {
        // Logged before the answer is given, so a failed connection leaves its entry too.
        log.push_back("connect");
        return connectResult;
    }
    void DisconnectTarget() override { log.push_back("disconnect"); }

    static constexpr CLSID kClsid = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");
    // The handlers refer to this vector: a test may clear it between steps, but must release them
    // before the target is destroyed, since it goes before the CTarget base.
    Log log;
    bool withConfig = true, withBreak = true, withIO = true, withMemory = true, withMap = true,
         withExec = true, withStatus = true;
    BOOL connectResult = TRUE;

private:
    // The handler is already built when this runs, so the entry follows its construction. With
    // withIO false it reads "create io (none)"; the unchanged prefix lets a test count factory
    // calls.
    template <class T> T* Made(const char* what, T* handler) {
        log.push_back(std::string("create ") + what + (handler ? "" : " (none)"));
        return handler;
    }
};

} // namespace frametest
