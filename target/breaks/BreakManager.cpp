#include "target/breaks/BreakManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/com/BStr.h"
#include "target/core/AddressRefusals.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EmulatorMemoryMap.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/link/EmulatorSession.h"
#include "target/link/EngineResponse.h"
#include "frame/RunState.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/DeviceMemory.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

constexpr UINT kTextRewriteMode = 62094;
constexpr UINT kTextProgramFlashMode = 62097;
constexpr char kCannotSet[] = "Can't set a breakpoint.";
constexpr HRESULT kBreakErrTableFull = static_cast<HRESULT>(0x80042023);

void ShowAddressMessage(LPCSTR first, DWORD address) {
    char text[64];
    std::snprintf(text, sizeof text, "%sH'%08x", first, static_cast<unsigned>(address));
    AfxMessageBox(text, MB_OK);
}

// A refused breakpoint carries the text its box showed, through the code the IDE's error-text
// service gives that text; E_FAIL where no code can be had.
HRESULT RefusalWithText(const char* text) {
    auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
    const HRESULT hr = memory ? memory->FailureWithText(text) : E_FAIL;
    return FAILED(hr) ? hr : E_FAIL;
}

// A breakpoint the engine could not take (its byte could not be read) would never stop the
// program: the user is told why, and the refusal carries that text. S_OK where the engine holds it,
// and where there is no emulator session to put it into yet.
HRESULT EngineRefusal(DWORD address) {
    if (!TheCommandEngine() || !TheEmulatorSession() || PcBreakTableHolds(address)) return S_OK;
    const std::string cause = EngineErrorText();
    const char* shown = cause.empty() ? kCannotSet : cause.c_str();
    AfxMessageBox(shown, MB_OK);
    return RefusalWithText(shown);
}

// An address that takes no breakpoint: the box names it and, below, the judge's reason, and the
// refusal carries the same reason (`otherwise` where the judge finds none), so the box and whatever
// shows the answer give one answer with its reason.
HRESULT InvalidAddressRefusal(DWORD a, HRESULT otherwise) {
    // Where the device has no memory as where it has memory that takes none: the judge's text of
    // every road.
    const std::string why = BreakpointAddressRefusal(a);
    char at[48];
    std::snprintf(at, sizeof at, "Invalid address value.\nH'%08x", static_cast<unsigned>(a));
    AfxMessageBox((why.empty() ? std::string(at) : std::string(at) + "\n" + why).c_str(), MB_OK);
    return why.empty() ? otherwise : FailureSaying(why, otherwise);
}

// The records handed out, one per item shape; their texts belong to the store.
struct ItemRecord {
    BreakListItemInfo info{};
    ~ItemRecord() { Clear(); }
    void Clear() {
        SysFreeString(info.kindName);
        SysFreeString(info.registerName);
        SysFreeString(info.actionText);
        info = BreakListItemInfo{};
    }
};
ItemRecord& AddressRecord() {
    static ItemRecord record;
    return record;
}
ItemRecord& RegisterRecord() {
    static ItemRecord record;
    return record;
}
ItemRecord& CycleRecord() {
    static ItemRecord record;
    return record;
}

} // namespace

LPCSTR BreakKindName(int kind) {
    static const char* const kNames[kBreakKindCount] = {"BP", "BA", "BD", "BR", "BS", "BCY", "BCA", "BCD"};
    return kind >= 0 && kind < kBreakKindCount ? kNames[kind] : "";
}

CTBreakManager* TheBreakManager() {
    return dynamic_cast<CTBreakManager*>(TheTargetBreak());
}

CTBreakManager::CTBreakManager(IZComponentHost* host) : CEmulatorBreakBase(host), m_pHostObject(host) {
    if (m_pHostObject) m_pHostObject->AdviseEventReceiver(static_cast<IZEventReceiver*>(this));
    CTBreakContentsList* lists[] = {&m_bp, &m_ba, &m_bd, &m_br, &m_bs, &m_bcy, &m_bca, &m_bcd};
    for (CTBreakContentsList* list : lists)
        list->m_pHost = host;
    void* service = nullptr;
    if (m_pHostObject && SUCCEEDED(m_pHostObject->GetService(IID_IZBreakService, &service)))
        m_pBreakService = static_cast<IZBreakService*>(service);
    m_bp.m_pBreakService = m_pBreakService;
    m_bp.m_pSequence = &m_bs;
    const int limits[] = {255, 2, 8, 8, 1, 255, 2, 8};
    for (int i = 0; i < kBreakKindCount; ++i)
        lists[i]->m_nLimit = limits[i];
}

CTBreakManager::~CTBreakManager() {
    for (int kind = kBreakAccess; kind < kBreakKindCount; ++kind) {
        CTBreakContentsList& list = List(kind);
        while (list.GetCount() > 0)
            list.Detach(0)->Deactivate();
    }
    if (m_pHostObject) m_pHostObject->UnadviseEventReceiver(static_cast<IZEventReceiver*>(this));
    m_recentInputFiles.RemoveAll();
    m_recentOutputFiles.RemoveAll();
}

HRESULT CTBreakManager::QueryInterface(REFIID riid, void** ppv) {
    if (ppv && riid == IID_IZEventReceiver) {
        *ppv = static_cast<IZEventReceiver*>(this);
        return S_OK;
    }
    return CEmulatorBreakBase::QueryInterface(riid, ppv);
}

CTBreakContentsList& CTBreakManager::List(int kind) {
    CTBreakContentsList* lists[] = {&m_bp, &m_ba, &m_bd, &m_br, &m_bs, &m_bcy, &m_bca, &m_bcd};
    return *lists[kind];
}

int CTBreakManager::GetTotalCount() const {
    return GetPcBreakCount() + GetAccessBreakCount() + GetDataBreakCount() + GetRegisterBreakCount() +
           GetSequenceBreakCount() + GetCycleBreakCount() + GetCfgAccessBreakCount() + GetCfgDataBreakCount();
}

bool CTBreakManager::ResolveIndex(int index, int& kind, int& position) {
    if (index < 0) return false;
    for (kind = 0; kind < kBreakKindCount; ++kind) {
        const int n = List(kind).GetCount();
        if (index < n) {
            position = index;
            return true;
        }
        index -= n;
    }
    return false;
}

// ---- Set operations

WORD CTBreakManager::SetPcBreak(DWORD address, WORD count, const BreakActionParams*) {
    if (!m_pBreakService) return 0;
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(count));
    // The breakpoint already at the address is not removed first: the IDE's list and the BP list
    // put the new one in its place once it is taken, and a refused one leaves the old one standing.
    DWORD words[4];
    std::memcpy(words, &TargetClassId(), sizeof words);
    BSTR name = platform::AnsiToBstr(text);
    LONG out = 0;
    const HRESULT hr = m_pBreakService->AddBreakpoint(address, words[0], words[1], words[2], words[3], name, &out);
    SysFreeString(name);
    if (FAILED(hr)) return 0;
    MarkSessionModified();
    return 1;
}

WORD CTBreakManager::SetAccessBreak(DWORD a1, DWORD a2, WORD access, const BreakActionParams* p) {
    return m_ba.Insert(std::make_unique<CTBreakAccessContents>(a1, a2, access, p), a1);
}

WORD CTBreakManager::SetDataBreak(DWORD address, DWORD d1, WORD size, WORD compare, DWORD d2,
                                  const BreakActionParams* p) {
    return m_bd.Insert(std::make_unique<CTBreakDataContents>(address, BreakDataFields{d1, d2, size, compare}, p),
                       address);
}

WORD CTBreakManager::SetRegisterBreak(DWORD reg, DWORD d1, WORD size, WORD compare, DWORD d2,
                                      const BreakActionParams* p) {
    return m_br.Insert(std::make_unique<CTBreakRegisterContents>(reg, BreakDataFields{d1, d2, size, compare}, p),
                       reg & 0xFFFF);
}

WORD CTBreakManager::SetSequenceBreak(WORD count, const DWORD addresses[8], const BreakActionParams* p) {
    auto item = std::make_unique<CTBreakSequenceContents>(count, addresses, p);
    while (m_bs.GetCount() > 0)
        m_bs.Detach(0)->Deactivate();
    item->Activate();
    const DWORD key = item->GetKey();
    m_bs.Insert(std::move(item), key);
    return 1;
}

WORD CTBreakManager::SetCycleBreak(DWORD cycle, DWORD times, const BreakActionParams* p) {
    return m_bcy.Insert(std::make_unique<CTBreakCycleContents>(cycle, times, p), cycle);
}

WORD CTBreakManager::SetCfgAccessBreak(DWORD c1, DWORD c2, WORD access, const BreakActionParams* p) {
    return m_bca.Insert(std::make_unique<CTBreakCfgAccessContents>(c1, c2, access, p), c1);
}

WORD CTBreakManager::SetCfgDataBreak(DWORD cfg, DWORD d1, WORD size, WORD compare, DWORD d2,
                                     const BreakActionParams* p) {
    return m_bcd.Insert(std::make_unique<CTBreakCfgDataContents>(cfg, BreakDataFields{d1, d2, size, compare}, p),
                        cfg);
}

// ---- Combined index operations

void CTBreakManager::RemoveItemAt(int index, WORD hostFlag) {
    if (index == -1) {
        m_bp.RemoveAt(-1, hostFlag);
        for (int kind = kBreakAccess; kind < kBreakKindCount; ++kind)
            List(kind).RemoveAt(-1);
        return;
    }
    int kind = 0, position = 0;
    if (!ResolveIndex(index, kind, position)) return;
    if (kind == kBreakPc)
        m_bp.RemoveAt(position, 1);
    else
        List(kind).RemoveAt(position);
}

WORD CTBreakManager::EnableItemAt(int index, WORD state) {
    if (index == -1) {
        WORD any = m_bp.SetEnabledAt(state, -1);
        for (int kind = kBreakAccess; kind < kBreakKindCount; ++kind)
            any = List(kind).SetEnabled(state, -1) ? 1 : any;
        return any;
    }
    int kind = 0, position = 0;
    if (!ResolveIndex(index, kind, position)) return 0;
    return kind == kBreakPc ? m_bp.SetEnabledAt(state, position) : List(kind).SetEnabled(state, position);
}

WORD CTBreakManager::GetItemInfo(int index, BreakListItemInfo** info) {
    int kind = 0, position = 0;
    if (!ResolveIndex(index, kind, position)) return 0;
    const CTBreakContents* item = List(kind).GetAt(position);
    ItemRecord& record = kind == kBreakRegister ? RegisterRecord() : kind == kBreakCycle ? CycleRecord() : AddressRecord();
    record.Clear();
    BreakListItemInfo& r = record.info;
    r.index = DWORD(position);
    r.enabled = item->m_wEnabled == 1 ? 1 : 0;
    if (kind == kBreakRegister)
        r.registerName = SysAllocString(u"");
    else if (kind == kBreakCycle)
        r.cycle = static_cast<const CTBreakCycleContents*>(item)->m_dwCycle;
    else
        r.key = item->GetKey();
    r.kindName = platform::AnsiToBstr(BreakKindName(kind));
    char action[kActionTextSize] = {};
    item->m_pAction->GetDescription(action);
    r.actionText = platform::AnsiToBstr(action);
    *info = &r;
    return 1;
}

int CTBreakManager::GetPcBreakInfo(int index, BreakListItemInfo** info) {
    if (index < 0 || index >= m_bp.GetCount()) return 0;
    return GetItemInfo(index, info);
}

bool CTBreakManager::RemovePcBreakAt(int index) {
    const CTBreakContents* item = index >= 0 && index < m_bp.GetCount() ? m_bp.GetAt(index) : nullptr;
    m_bp.RemoveAt(index, 1);
    // All of them: one the IDE refused stays in both lists, and the removal fails.
    if (index == -1) return !HoldsStopBreak();
    for (int i = 0; item && i < m_bp.GetCount(); ++i)
        if (m_bp.GetAt(i) == item) return false;
    return true;
}

bool CTBreakManager::HoldsStopBreak() const {
    for (int i = 0; i < m_bp.GetCount(); ++i)
        if (m_bp.GetPcAt(i)->IsStop()) return true;
    return false;
}

bool CTBreakManager::PcBreaksAre(int position, WORD state) const {
    for (int i = 0; i < m_bp.GetCount(); ++i)
        if ((position == -1 || i == position) && m_bp.GetPcAt(i)->m_wEnabled != state) return false;
    return true;
}

// ---- IZBreakListClient

HRESULT CTBreakManager::ListGetNextItem(int after, BreakListItemInfo** info) {
    if (after < -1 || !info) return 10;
    return GetItemInfo(after + 1, info) ? 0 : 10;
}

HRESULT CTBreakManager::ListEnableItem(int index, int state) {
    if (index < -1 || index >= GetTotalCount()) return 10;
    int kind = kBreakPc, position = -1;
    if (index != -1) ResolveIndex(index, kind, position);
    EnableItemAt(index, WORD(state));
    // The PC breakpoints go through the IDE: one it or the target refused keeps its state.
    return kind != kBreakPc || PcBreaksAre(position, WORD(state) == 1 ? 1 : 0) ? 0 : 10;
}

HRESULT CTBreakManager::ListRemoveItem(int index) {
    if (index < -1 || index >= GetTotalCount()) return 10;
    int kind = 0, position = 0;
    if (index != -1 && ResolveIndex(index, kind, position) && kind == kBreakPc) return RemovePcBreakAt(position) ? 0 : 10;
    RemoveItemAt(index, 1);
    // Every item: a PC breakpoint the IDE refused to remove stays in both lists, and so fails.
    return index == -1 && HoldsStopBreak() ? 10 : 0;
}

HRESULT CTBreakManager::ListCloseDataFile(int index) {
    if (index < -1) return 10;
    if (index == -1) {
        BreakDataFileTable::CloseAll();
        return 0;
    }
    int kind = 0, position = 0;
    if (!ResolveIndex(index, kind, position)) return 10;
    const CTBreakAction* action = List(kind).GetAt(position)->m_pAction.get();
    if (action->m_nKind == kBreakActionFileInput || action->m_nKind == kBreakActionFileOutput)
        BreakDataFileTable::Close(action);
    return 0;
}

HRESULT CTBreakManager::OnEvent(const GUID* eventId) {
    if (eventId && *eventId == HostEventCloseBreakFiles) BreakDataFileTable::CloseAll();
    return S_OK;
}

// ---- IZTPCBreakClient

HRESULT CTBreakManager::AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* cookie) {
    // Judged once the device's description names its top and its flash: the one judge of every road
    // that sets a breakpoint, nothing written before it answers. Past the layout's last byte of memory
    // as in a gap between its areas: one refusal, with its box; before the description only its top
    // bounds a breakpoint.
    const DeviceDescription& d = TheDevice();
    const bool described = d.maxAddr && d.flas.flag;
    if (address > (described ? TheDeviceLayout().LastAddress() : d.maxAddr)) {
        return InvalidAddressRefusal(address, kMemErrArea);
    }
    if (TheProtectedRegisterList().Contains(address)) return E_FAIL;
    if (const std::string why = described && DeviceHasMemory(address, address)
                                    ? EmulatorModeRefusal(MemoryUse::Breakpoint, address, address)
                                    : std::string();
        !why.empty()) {
        // The mode's own line above the reason, in its box.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CString text;
        platform::LoadResourceString(AfxGetResourceHandle(),
                                     GetEmulatorMode() == kModeProgramFlash ? kTextProgramFlashMode : kTextRewriteMode,
                                     text);
        MessageBoxA(nullptr, (std::string(text) + "\n" + why).c_str(), "Error", MB_OK);
        return RefusalWithText(why.c_str());
    }
    if (described && !BreakpointAddressRefusal(address).empty()) return InvalidAddressRefusal(address, kMemErrArea);
    // The board's memory beside the chip that the open expansion reaches: the break code is tested
    // there once the breakpoint is taken.
    const bool extension = described && TheDeviceLayout().At(address).kind == RegionKind::ExpansionMemory;
    // While the program runs the breakpoints stay as they are; the IDE's text for the refusal is
    // "Not currently available".
    if (TheRunState().RequestActive()) return kTargetErrNotNow;
    // The breakpoint already at this address (the list keeps one per address) stands aside until
    // the new one is taken: a refusal of the new one puts it back as it was.
    const int oldPosition = m_bp.FindKey(address);
    std::unique_ptr<CTBreakContents> old = oldPosition >= 0 ? m_bp.Detach(oldPosition) : nullptr;
    // While it is enabled the engine's entry for the address is the old one's.
    const bool engineEntryIsOld = old && old->m_wEnabled == 1;
    const auto refuse = [&](HRESULT why) {
        if (old) m_bp.PutBack(oldPosition, std::move(old));
        return why;
    };
    LONG newCookie = -1;
    if (!m_bp.AddFromHost(address, owner, name, &newCookie))
        // A full list says so; the target's own breakpoint whose count does not evaluate has no
        // code of its own.
        return refuse(m_bp.GetCount() >= m_bp.m_nLimit ? kBreakErrTableFull : E_FAIL);
    // A breakpoint the engine could not take is taken off again.
    if (const HRESULT refused = EngineRefusal(address); FAILED(refused)) {
        if (const int position = m_bp.FindByCookie(newCookie); position >= 0) DeletePcAt(position, false);
        return refuse(refused);
    }
    if (cookie) *cookie = newCookie;
    if (extension && !IsExtensionBreakWritable(address, newCookie, !engineEntryIsOld)) {
        ShowAddressMessage("Can't set a breakpoint.\n", address);
        return refuse(RefusalWithText(kCannotSet));
    }
    return S_OK;
}

bool CTBreakManager::IsExtensionBreakWritable(DWORD address, LONG cookie, bool deactivate) {
    McuModeRecord& mode = TheMcuModeRecord();
    if (mode.protectOpen == 1) return true;
    auto removeNew = [&] {
        const int position = m_bp.FindByCookie(cookie);
        if (position >= 0) DeletePcAt(position, deactivate);
    };
    CEmulatorPacket packet;
    if (packet.BeginProtectRegisterAccess() != 0) {
        // What the bracket changed before it failed is put back.
        packet.EndProtectRegisterAccess();
        removeNew();
        return false;
    }
    mode.protectOpen = 1;
    CBreakpointWriter writer;
    const bool writable = writer.VerifyBreakWritable(address) == 0;
    if (!writable) removeNew();
    packet.EndProtectRegisterAccess();
    mode.protectOpen = 0;
    return writable;
}

void CTBreakManager::DeletePcAt(int position, bool deactivate) {
    std::unique_ptr<CTBreakContents> item = m_bp.Detach(position);
    if (deactivate) item->Deactivate();
    MarkSessionModified();
}

HRESULT CTBreakManager::EnableBreakpoint(LONG cookie, VARIANT_BOOL enable) {
    if (TheRunState().RequestActive()) return kTargetErrNotNow;
    const WORD state = (static_cast<WORD>(enable) == 1) ? 1 : 0;
    if (cookie < -1) return E_INVALIDARG;
    if (cookie == -1) {
        bool changed = false;
        HRESULT refused = S_OK;
        // Each item whose state changes goes into or out of the engine's table, as for one cookie.
        for (int i = 0; i < m_bp.GetCount(); ++i) {
            CTBreakPcContents* item = m_bp.GetPcAt(i);
            if (item->m_wEnabled == state) continue;
            item->m_wEnabled = state;
            changed = true;
            if (state == 1) {
                item->Activate();
                // One the engine could not take stays disabled, and the request fails with why.
                if (const HRESULT hr = EngineRefusal(item->m_dwAddress); FAILED(hr)) {
                    item->m_wEnabled = 0;
                    if (SUCCEEDED(refused)) refused = hr;
                }
            } else {
                item->Deactivate();
            }
        }
        if (!changed) return E_FAIL;
        MarkSessionModified();
        return refused;
    }
    const int position = m_bp.FindByCookie(cookie);
    if (position < 0) return E_INVALIDARG;
    CTBreakPcContents* item = m_bp.GetPcAt(position);
    if (item->m_wEnabled == state) return E_FAIL;
    item->m_wEnabled = state;
    MarkSessionModified();
    if (state != 1) {
        item->Deactivate();
        return S_OK;
    }
    item->Activate();
    // A breakpoint the engine could not take stays disabled.
    const HRESULT refused = EngineRefusal(item->m_dwAddress);
    if (FAILED(refused)) item->m_wEnabled = 0;
    return refused;
}

HRESULT CTBreakManager::IsBreakpointEnabled(LONG cookie, VARIANT_BOOL* enabled) {
    const int position = m_bp.FindByCookie(cookie);
    if (position < 0) return E_INVALIDARG;
    if (enabled) *enabled = m_bp.GetPcAt(position)->m_wEnabled == 1 ? 1 : 0;
    return S_OK;
}

HRESULT CTBreakManager::RemoveBreakpoint(LONG cookie) {
    if (cookie != -2 && TheRunState().RequestActive()) return kTargetErrNotNow;
    if (m_bp.GetCount() == 0) return E_FAIL;
    if (cookie < -2) return E_INVALIDARG;
    if (cookie == -1 || cookie == -2) {
        while (m_bp.GetCount() > 0)
            DeletePcAt(0, cookie == -1);
        return S_OK;
    }
    const int position = m_bp.FindByCookie(cookie);
    if (position < 0) return E_INVALIDARG;
    DeletePcAt(position, true);
    return S_OK;
}

HRESULT CTBreakManager::GetBreakpointInfo(DWORD address, GUID* owner, BSTR* name, LONG* cookie) {
    int position = 0;
    if (!m_bp.FindByAddress(address, &position)) return E_FAIL;
    const CTBreakPcContents* item = m_bp.GetPcAt(position);
    if (owner) *owner = item->m_owner;
    if (name) *name = platform::AnsiToBstr(item->m_strName);
    if (cookie) *cookie = item->m_nCookie;
    return S_OK;
}

HRESULT CTBreakManager::FindBreakpoint(DWORD address, LONG* cookie) {
    int position = 0;
    if (!m_bp.FindByAddress(address, &position)) return E_FAIL;
    if (cookie) *cookie = m_bp.GetPcAt(position)->m_nCookie;
    return S_OK;
}

// ---- Actions for the Set Break sheet

WORD CTBreakManager::IsSameAction(const CTBreakAction* action, const BreakActionParams& p) {
    if (!action || action->m_nKind != p.kind) return 0;
    switch (p.kind) {
    case kBreakActionStop:
        return 1;
    case kBreakActionFileInput:
    case kBreakActionFileOutput: {
        const auto* f = static_cast<const CTBreakFileAction*>(action);
        if (std::strcmp(f->m_strFileName, p.fileName) != 0 || f->m_dwAddress != p.address || f->m_dwSize != p.size ||
            f->m_dwCount != p.count)
            return 0;
        return p.kind == kBreakActionFileInput || static_cast<const CTBreakFileOutputAction*>(action)->m_dwAppend == p.append;
    }
    case kBreakActionInterrupt: {
        const auto* i = static_cast<const CTBreakInterruptAction*>(action);
        return i->m_dwType1 == p.interruptType1 && i->m_dwType2 == p.interruptType2 && i->m_dwPriority == p.priority;
    }
    default:
        return 0;
    }
}

void CTBreakManager::CopyActionToPage(const CTBreakAction* action, BreakActionCarrier& c) {
    c.kind = action->m_nKind;
    char text[32];
    if (c.kind == kBreakActionFileInput || c.kind == kBreakActionFileOutput) {
        const auto* f = static_cast<const CTBreakFileAction*>(action);
        c.fileName = f->m_strFileName;
        c.address = f->m_dwAddress;
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(f->m_dwAddress));
        c.addressText = text;
        c.count = WORD(f->m_dwCount);
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(f->m_dwCount));
        c.countText = text;
        c.sizeIndex = f->m_dwSize == 8 ? 3 : f->m_dwSize == 4 ? 2 : f->m_dwSize == 2 ? 1 : 0;
        if (c.kind == kBreakActionFileOutput) c.append = static_cast<const CTBreakFileOutputAction*>(action)->m_dwAppend;
    } else if (c.kind == kBreakActionInterrupt) {
        const auto* i = static_cast<const CTBreakInterruptAction*>(action);
        c.interruptType1 = i->m_dwType1;
        c.interruptType2 = i->m_dwType2;
        c.priority = i->m_dwPriority;
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(i->m_dwType1));
        c.interruptType1Text = text;
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(i->m_dwType2));
        c.interruptType2Text = text;
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(i->m_dwPriority));
        c.priorityText = text;
    }
}
