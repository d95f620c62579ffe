/*
 * Keeps breakpoints in a table of pointers and hands out the slot number as the handle. Adding
 * sets the breakpoint in the target first and then finds it a slot; removing empties the slot but
 * leaves the table's length alone, so the other handles stay valid. Loops and lookups therefore
 * have to expect null slots.
 */
#include "frame/TargetBreak.h"

#include <new>

namespace {
constexpr HRESULT kTableFull = static_cast<HRESULT>(0x80042023);
constexpr HRESULT kNoSuchBreakpoint = static_cast<HRESULT>(0x80042035);
} // namespace

CTargetBreak::CTargetBreak(IZComponentHost* host) : CTargetHandler(host) {
    m_pHost->RegisterServer(IID_IZTPCBreakClient, static_cast<IZTPCBreakClient*>(this));
}

CTargetBreak::~CTargetBreak() {
    // The host lets go of the object before its entries are deleted. After Exit the table is empty
    // and the loop does nothing.
    m_pHost->UnregisterServer(IID_IZTPCBreakClient, static_cast<IZTPCBreakClient*>(this));
    // Entries left when the target never called Exit still belong to the table.
    for (int i = m_table.GetSize() - 1; i >= 0; --i)
        delete m_table[i];
}

HRESULT CTargetBreak::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZTPCBreakClient) {
        *ppv = static_cast<IZTPCBreakClient*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CTargetBreak::AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* index) {
    if (IsBusy()) return kTableFull;
    CTargetBreakEntry* entry = nullptr;
    try {
        // Success is judged by the entry alone: if it is still null afterwards, or memory ran out,
        // the add fails.
        SetBreakInTarget(address, owner, name, &entry);
    } catch (CMemoryException* e) {
        e->Delete();
        entry = nullptr;
    } catch (const std::bad_alloc&) { // the derived setter's own new
        entry = nullptr;
    }
    if (!entry) return E_FAIL;
    // The first empty slot is used again. With slots 0 to 2 taken and 1 removed, the next
    // breakpoint gets handle 1 and the table stays at three slots.
    for (int i = 0; i < m_table.GetSize(); ++i) {
        if (!m_table[i]) {
            m_table[i] = entry;
            *index = i;
            return S_OK;
        }
    }
    try {
        *index = m_table.Add(entry);
    } catch (CMemoryException* e) {
        e->Delete();
        // The breakpoint is already set in the target but has no slot, so it is taken back before
        // the failure is reported.
        RemoveBreakInTarget(entry);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CTargetBreak::EnableBreakpoint(LONG index, VARIANT_BOOL enable) {
    if (index < 0 || index >= m_table.GetSize()) return E_INVALIDARG;
    CTargetBreakEntry* entry = m_table[index];
    if (!entry) return E_INVALIDARG;
    return (enable & 0xFFFF) ? entry->Enable() : entry->Disable();
}

HRESULT CTargetBreak::IsBreakpointEnabled(LONG index, VARIANT_BOOL* enabled) {
    if (index < 0 || index >= m_table.GetSize()) return E_INVALIDARG;
    CTargetBreakEntry* entry = m_table[index];
    if (!entry) return E_INVALIDARG;
    *enabled = entry->m_bEnabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CTargetBreak::RemoveBreakpoint(LONG index) {
    if (index < 0 || index >= m_table.GetSize()) return E_FAIL;
    CTargetBreakEntry* entry = m_table[index];
    if (!entry) return E_FAIL;
    // The entry is not deleted here; the derived removal has to dispose of it, since the slot
    // drops the last pointer the table holds.
    RemoveBreakInTarget(entry);
    m_table[index] = nullptr;
    return S_OK;
}

HRESULT CTargetBreak::FindBreakpoint(DWORD address, LONG* index) {
    HRESULT hr = kNoSuchBreakpoint;
    // The search does not stop at a match, so of two entries at one address, in slots 1 and 4, it
    // answers 4. Disabled entries match too.
    for (int i = 0; i < m_table.GetSize(); ++i) {
        if (m_table[i] && m_table[i]->m_dwAddress == address) {
            *index = i;
            hr = S_OK;
        }
    }
    return hr;
}

HRESULT CTargetBreak::Exit() {
    for (int i = m_table.GetSize() - 1; i >= 0; --i)
        delete m_table[i];
    // Without this the destructor would delete the same entries again.
    m_table.RemoveAll();
    CTargetHandler::Exit();
    return S_OK;
}

CTargetBreakEntry* CTargetBreak::GetBreakpoint(int index) {
    if (index < 0 || index >= m_table.GetSize()) return nullptr;
    return m_table[index];
}

// Differs from GetSlotCount by the empty slots: three slots with one removed count as 2.
int CTargetBreak::GetOccupiedCount() const {
    int n = 0;
    for (int i = 0; i < m_table.GetSize(); ++i)
        n += m_table[i] ? 1 : 0;
    return n;
}
