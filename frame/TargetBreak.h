#pragma once
// PC-breakpoint handler base: keeps the breakpoints in a table of slots whose index is the
// breakpoint's handle towards the IDE; the derived handler sets and removes them in the target.
#include "platform/afx/Coll.h"
#include "frame/TargetHandler.h"

// A breakpoint entry as the base relies on it; the derived handler makes them.
class CTargetBreakEntry : public CObject {
public:
    virtual HRESULT Enable() = 0;
    virtual HRESULT Disable() = 0;

    DWORD m_dwAddress = 0;
    DWORD m_bEnabled = 0;
};

class CTargetBreak : public CTargetHandler, public IZTPCBreakClient {
public:
    explicit CTargetBreak(IZComponentHost* host);
    ~CTargetBreak() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* index) override;
    HRESULT EnableBreakpoint(LONG index, VARIANT_BOOL enable) override;
    HRESULT IsBreakpointEnabled(LONG index, VARIANT_BOOL* enabled) override;
    HRESULT RemoveBreakpoint(LONG index) override;
    HRESULT GetBreakpointInfo(DWORD, GUID*, BSTR*, LONG*) override { return E_NOTIMPL; }
    HRESULT FindBreakpoint(DWORD address, LONG* index) override;

    HRESULT Exit() override;
    virtual HRESULT Slot7(DWORD) { return E_NOTIMPL; }
    virtual CTargetBreakEntry* GetBreakpoint(int index);
    virtual BOOL IsBusy() { return FALSE; }
    virtual HRESULT SetBreakInTarget(DWORD address, GUID owner, BSTR name, CTargetBreakEntry** entry) = 0;
    virtual void RemoveBreakInTarget(CTargetBreakEntry* entry) = 0;
    int GetOccupiedCount() const;
    int GetSlotCount() const { return m_table.GetSize(); }
    IZTPCBreakClient* GetBreakFace() { return this; }

protected:
    CArray<CTargetBreakEntry*, CTargetBreakEntry*> m_table;
};
