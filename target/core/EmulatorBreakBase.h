#pragma once
// The layer between the framework's PC-breakpoint handler and the software break store: the
// break-list face the IDE's break view uses, and an error reporter of its own.
#include "platform/ide/TargetServers.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetBreak.h"

class CEmulatorBreakBase;

// The list face; the break store answers its operations.
class CBreakListFace : public IZBreakListClient {
public:
    explicit CBreakListFace(CEmulatorBreakBase* owner) : m_pOwner(owner) {}
    virtual ~CBreakListFace() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Slot3(DWORD value) override;
    HRESULT GetNextItem(int after, BreakListItemInfo** info) override;
    HRESULT EnableItem(int index, int state) override;
    HRESULT RemoveItem(int index) override;
    HRESULT CloseDataFile(int index) override;

private:
    CEmulatorBreakBase* m_pOwner;
};

class CEmulatorBreakBase : public CTargetBreak {
public:
    explicit CEmulatorBreakBase(IZComponentHost* host);
    ~CEmulatorBreakBase() override;

    // IUnknown and the PC-break face, the list face and the error reporter.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // Every PC breakpoint goes, even while the target runs, before the entries are deleted.
    HRESULT Exit() override;
    HRESULT SetBreakInTarget(DWORD, GUID, BSTR, CTargetBreakEntry**) override;
    void RemoveBreakInTarget(CTargetBreakEntry*) override {}

    IZBreakListClient* GetListFace() { return &m_listFace; }

    // The list face's operations; the break store answers them (10: failure).
    virtual HRESULT ListSlot3(DWORD) { return 10; }
    virtual HRESULT ListGetNextItem(int, BreakListItemInfo**) { return 10; }
    virtual HRESULT ListEnableItem(int, int) { return 10; }
    virtual HRESULT ListRemoveItem(int) { return 10; }
    virtual HRESULT ListCloseDataFile(int) { return 10; }

protected:
    CBreakListFace m_listFace;
    CString m_strText;
    CErrorReporter* m_pErrorReporter;
};
