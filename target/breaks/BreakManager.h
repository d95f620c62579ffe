#pragma once
// The target's break handler: the software break store with its eight kind lists (PC, access,
// data, register, sequence, cycle, CFG access, CFG data), the PC-break face the IDE calls back, the
// break-list face of the IDE's break view, and the entries of the Set Break sheet and the event
// store. PC breakpoints belong to the IDE's breakpoint list: the store asks the IDE's break service
// for every change of one and changes its PC list only when the IDE calls the face back.
#include "platform/afx/Coll.h"
#include "target/breaks/BreakContents.h"
#include "target/breaks/OwnedPtrList.h"
#include "target/core/EmulatorBreakBase.h"
#include "frame/HostEvent.h"

enum BreakKind : int {
    kBreakPc = 0,
    kBreakAccess,
    kBreakData,
    kBreakRegister,
    kBreakSequence,
    kBreakCycle,
    kBreakCfgAccess,
    kBreakCfgData,
    kBreakKindCount
};

// The host event after which every open break data file is closed.
inline constexpr GUID HostEventCloseBreakFiles = platform::GuidOf("{2289D125-1242-11D5-9690-00B0D0167C2F}");

class CTBreakManager : public COwnedPtrList, public CEmulatorBreakBase, public CEventReceiver {
public:
    explicit CTBreakManager(IZComponentHost* host);
    ~CTBreakManager() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    // IZTPCBreakClient
    HRESULT AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* cookie) override;
    HRESULT EnableBreakpoint(LONG cookie, VARIANT_BOOL enable) override;
    HRESULT IsBreakpointEnabled(LONG cookie, VARIANT_BOOL* enabled) override;
    HRESULT RemoveBreakpoint(LONG cookie) override;
    HRESULT GetBreakpointInfo(DWORD address, GUID* owner, BSTR* name, LONG* cookie) override;
    HRESULT FindBreakpoint(DWORD address, LONG* cookie) override;

    // IZEventReceiver
    HRESULT OnEvent(const GUID* eventId) override;

    // IZBreakListClient
    HRESULT ListSlot3(DWORD) override { return 10; }
    HRESULT ListGetNextItem(int after, BreakListItemInfo** info) override;
    HRESULT ListEnableItem(int index, int state) override;
    HRESULT ListRemoveItem(int index) override;
    HRESULT ListCloseDataFile(int index) override;

    virtual int GetPcBreakCount() const { return m_bp.GetCount(); }
    virtual int GetDataBreakCount() const { return m_bd.GetCount(); }
    virtual int GetAccessBreakCount() const { return m_ba.GetCount(); }
    virtual int GetRegisterBreakCount() const { return m_br.GetCount(); }
    virtual int GetSequenceBreakCount() const { return m_bs.GetCount(); }
    virtual int GetCycleBreakCount() const { return m_bcy.GetCount(); }
    virtual int GetCfgAccessBreakCount() const { return m_bca.GetCount(); }
    virtual int GetCfgDataBreakCount() const { return m_bcd.GetCount(); }
    int GetTotalCount() const;

    WORD SetPcBreak(DWORD address, WORD count, const BreakActionParams* params);
    WORD SetAccessBreak(DWORD address1, DWORD address2, WORD access, const BreakActionParams* params);
    WORD SetDataBreak(DWORD address, DWORD data1, WORD size, WORD compare, DWORD data2, const BreakActionParams* params);
    WORD SetRegisterBreak(DWORD reg, DWORD data1, WORD size, WORD compare, DWORD data2, const BreakActionParams* params);
    WORD SetSequenceBreak(WORD count, const DWORD addresses[8], const BreakActionParams* params);
    WORD SetCycleBreak(DWORD cycle, DWORD times, const BreakActionParams* params);
    WORD SetCfgAccessBreak(DWORD cfg1, DWORD cfg2, WORD access, const BreakActionParams* params);
    WORD SetCfgDataBreak(DWORD cfg, DWORD data1, WORD size, WORD compare, DWORD data2, const BreakActionParams* params);

    void RemoveItemAt(int index, WORD hostFlag);
    WORD EnableItemAt(int index, WORD state);
    // Fills the record of the item's shape and hands out its address; 0 when the index names no item.
    WORD GetItemInfo(int index, BreakListItemInfo** info);

    // The event store's entries.
    void EditPcBreaks(int index) { ShowSetBreakSheet(index); }
    int GetPcBreakInfo(int index, BreakListItemInfo** info);
    WORD EnablePcBreakAt(int index, WORD state) { return m_bp.SetEnabledAt(state, index); }
    // False when the IDE left the breakpoint at the position (-1: any of them) in place: it
    // refused the removal.
    bool RemovePcBreakAt(int index);
    // Whether a breakpoint that stops the program (one of the IDE's list) stands.
    bool HoldsStopBreak() const;
    // Whether the PC breakpoint at the position (-1: every one) has the state: the IDE answers for
    // each, and one that it or the target refused keeps its old state.
    bool PcBreaksAre(int position, WORD state) const;

    // The Set Break sheet's entries.
    static WORD IsSameAction(const CTBreakAction* action, const BreakActionParams& params);
    static void CopyActionToPage(const CTBreakAction* action, BreakActionCarrier& carrier);
    // Runs the "Set Break" sheet for a new break (-1) or the break at the combined index.
    void ShowSetBreakSheet(int index);

    // The list of a kind, and the kind and position that a combined index names (false: none).
    CTBreakContentsList& List(int kind);
    CTBreakPcList& PcList() { return m_bp; }
    bool ResolveIndex(int index, int& kind, int& position);

    CStringArray m_recentInputFiles;
    CStringArray m_recentOutputFiles;

private:
    // The PC item at the position is taken off, out of the engine's table when asked, and deleted.
    void DeletePcAt(int position, bool deactivate);
    // A new breakpoint that fails the test is taken off again, out of the engine's table unless
    // told not to (the entry is an older breakpoint's of the same address).
    bool IsExtensionBreakWritable(DWORD address, LONG cookie, bool deactivate);

    CTBreakPcList m_bp;
    CTBreakContentsList m_ba, m_bd, m_br, m_bs, m_bcy, m_bca, m_bcd;
    IZComponentHost* m_pHostObject;
    IZBreakService* m_pBreakService = nullptr;
};

// The break handler the target holds, or null.
CTBreakManager* TheBreakManager();
// Kind names in kind order: "BP", "BA", "BD", "BR", "BS", "BCY", "BCA", "BCD".
LPCSTR BreakKindName(int kind);
