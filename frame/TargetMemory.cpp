/*
 * Keeps a list of address ranges and offers it to the host as a memory server. CTargetMemoryMap
 * owns the entries and searches them in the order they were added, while CTargetMemory checks
 * arguments, forwards the mapping calls to the attached map and turns a null or FALSE answer into
 * E_FAIL. Without an attached map those calls fail too, so SetMemoryMap must come first. The
 * server is registered with the host from construction to destruction, under three interface ids
 * that share one kept face.
 */
#include "frame/TargetMemory.h"

#include <initializer_list>
#include <new>

#include "frame/KeptFaces.h"

CTargetMemoryMap::~CTargetMemoryMap() {
    RemoveAll();
}

// Starts each connection with an empty map, so entries added before this call are lost.
HRESULT CTargetMemoryMap::Initialise() {
    RemoveAll();
    CTargetHandler::Initialise();
    return S_OK;
}

HRESULT CTargetMemoryMap::Exit() {
    RemoveAll();
    CTargetHandler::Exit();
    return S_OK;
}

void CTargetMemoryMap::RemoveAll() {
    // The array holds plain pointers, so each entry is deleted before the array drops them.
    for (int i = 0; i < m_mappings.GetSize(); ++i)
        delete m_mappings[i];
    m_mappings.RemoveAll();
}

void CTargetMemoryMap::AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, WORD s1, WORD s2,
                                  WORD s3, WORD s4) {
    auto* m = new (std::nothrow) CMemoryMapping(start, end, attribute, value, s1, s2, s3, s4);
    if (!m) return;
    try {
        // If the array cannot grow, the new entry has no owner yet and is deleted here; the map
        // stays as it was.
        m_mappings.Add(m);
    } catch (CException* e) {
        e->Delete();
        delete m;
    }
}

DWORD CTargetMemoryMap::GetAttributeAt(DWORD address) const {
    CMemoryMapping* m = FindMapping(address);
    return m ? m->m_attribute : 0;
}

CMemoryMapping* CTargetMemoryMap::GetMapping(int index) const {
    // This check also guards RemoveMapping and SetMapping, which both fetch their entry through
    // here.
    if (index < 0 || index >= m_mappings.GetSize()) return nullptr;
    return m_mappings[index];
}

CMemoryMapping* CTargetMemoryMap::FindMapping(DWORD address) const {
    for (int i = 0; i < m_mappings.GetSize(); ++i) {
        CMemoryMapping* m = m_mappings[i];
        // Both ends belong to the range. Where ranges overlap, the entry with the lowest index
        // wins.
        if (m->m_start <= address && address <= m->m_end) return m;
    }
    return nullptr;
}

// Walks from mapping to mapping until one reaches the end, and fails at the first gap or missing
// permission. With readable mappings 0x0000-0x0FFF and 0x1000-0x1FFF, reading 0x0800-0x17FF checks
// the first, continues at 0x1000 and succeeds in the second.
BOOL CTargetMemoryMap::IsRangeAccessible(DWORD start, DWORD end, BOOL forWriting) const {
    DWORD a = start;
    while (true) {
        CMemoryMapping* m = FindMapping(a);
        if (!m) return FALSE;
        if (!(forWriting ? m->m_s4 : m->m_s3)) return FALSE;
        // A mapping that ends at the top of the address space ends the range too.
        if (m->m_end >= end) return TRUE;
        a = m->m_end + 1;
    }
}

BOOL CTargetMemoryMap::RemoveMapping(int index) {
    CMemoryMapping* m = GetMapping(index);
    if (!m) return FALSE;
    // The entries behind this one move down by one, so indexes held by a caller change their
    // meaning.
    m_mappings.RemoveAt(index);
    delete m;
    return TRUE;
}

// Overwrites the entry in place: its index and its address stay the same.
BOOL CTargetMemoryMap::SetMapping(int index, DWORD start, DWORD end, DWORD attribute, DWORD value, WORD s1,
                                  WORD s2, WORD s3, WORD s4) {
    CMemoryMapping* m = GetMapping(index);
    if (!m) return FALSE;
    *m = CMemoryMapping(start, end, attribute, value, s1, s2, s3, s4);
    return TRUE;
}

CTargetMemory::CTargetMemory(DWORD f1, DWORD f2, DWORD f3, DWORD f4, DWORD f5, DWORD f6, DWORD f7,
                             IZComponentHost* host)
    : CTargetMemory(f1, f2, f3, f4, f5, f6, f7, 0, host) {}

CTargetMemory::CTargetMemory(DWORD f1, DWORD f2, DWORD f3, DWORD f4, DWORD f5, DWORD f6, DWORD f7,
                             DWORD available, IZComponentHost* host)
    : CTargetHandler(host), m_pMemoryMap(nullptr), m_dwSpare(0),
      m_dwDownload(0), m_dwFlags{f1, f2, f3, f4, f5, f6, f7}, m_dwAvailable(available) {
    // The host is called from here, so it must not be null.
    Register();
}

void CTargetMemory::Register() {
    m_pFace = CKeptMemoryFace::Make(this);
    auto* face = static_cast<IZTMemoryServer4*>(m_pFace);
    m_pHost->RegisterServer(IID_IZTMemoryServer2, face);
    m_pHost->RegisterServer(IID_IZTMemoryServer3, face);
    m_pHost->RegisterServer(IID_IZTMemoryServer4, face);
}

CTargetMemory::~CTargetMemory() {
    // The face is retired before the host withdraws it, while this object still exists.
    m_pFace->Retire();
    auto* face = static_cast<IZTMemoryServer4*>(m_pFace);
    m_pHost->UnregisterServer(IID_IZTMemoryServer4, face);
    m_pHost->UnregisterServer(IID_IZTMemoryServer3, face);
    m_pHost->UnregisterServer(IID_IZTMemoryServer2, face);
}

HRESULT CTargetMemory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZTMemoryServer2 || riid == IID_IZTMemoryServer3 ||
        riid == IID_IZTMemoryServer4) {
        *ppv = static_cast<IZTMemoryServer4*>(m_pFace);
        return S_OK;
    }
    return E_NOINTERFACE;
}

// Writes without null checks, because both callers have passed all eight pointers through
// AllGiven.
void CTargetMemory::Give(const CMemoryMapping* m, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                         WORD* s1, WORD* s2, WORD* s3, WORD* s4) {
    *start = m->m_start;
    *end = m->m_end;
    *attribute = m->m_attribute;
    *value = m->m_value;
    *s1 = m->m_s1;
    *s2 = m->m_s2;
    *s3 = m->m_s3;
    *s4 = m->m_s4;
}

namespace {
bool AllGiven(std::initializer_list<const void*> outs) {
    for (const void* out : outs)
        if (!out) return false;
    return true;
}
} // namespace

HRESULT CTargetMemory::GetMappingCount(LONG* count) {
    if (!count) return E_POINTER;
    if (!m_pMemoryMap) return E_FAIL;
    *count = m_pMemoryMap->GetCount();
    return S_OK;
}

HRESULT CTargetMemory::GetMapping(LONG index, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                                  WORD* s1, WORD* s2, WORD* s3, WORD* s4) {
    // The pointers are tested before the lookup, so a missing one gives E_POINTER even for a bad
    // index.
    if (!AllGiven({start, end, attribute, value, s1, s2, s3, s4})) return E_POINTER;
    CMemoryMapping* m = m_pMemoryMap ? m_pMemoryMap->GetMapping(index) : nullptr;
    if (!m) return E_FAIL;
    Give(m, start, end, attribute, value, s1, s2, s3, s4);
    return S_OK;
}

HRESULT CTargetMemory::GetMappingAt(DWORD address, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                                    WORD* s1, WORD* s2, WORD* s3, WORD* s4) {
    if (!AllGiven({start, end, attribute, value, s1, s2, s3, s4})) return E_POINTER;
    CMemoryMapping* m = m_pMemoryMap ? m_pMemoryMap->FindMapping(address) : nullptr;
    if (!m) return E_FAIL;
    Give(m, start, end, attribute, value, s1, s2, s3, s4);
    return S_OK;
}

HRESULT CTargetMemory::NotifyDownload(VARIANT_BOOL downloading) {
    // The cast to WORD prevents sign extension: VARIANT_TRUE, which is -1, is stored as
    // 0x0000FFFF, and GetDownloadFlag casts it back to -1.
    m_dwDownload = static_cast<WORD>(downloading);
    return S_OK;
}

HRESULT CTargetMemory::GetMaxTransferSize(LONG* size) {
    if (!size) return E_POINTER;
    *size = 256;
    return S_OK;
}

HRESULT CTargetMemory::AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2,
                                  DWORD s3, DWORD s4) {
    if (!m_pMemoryMap) return E_FAIL;
    // Only the low 16 bits of s1 to s4 are kept; 0x00010001 arrives as 1.
    m_pMemoryMap->AddMapping(start, end, attribute, value, static_cast<WORD>(s1), static_cast<WORD>(s2),
                             static_cast<WORD>(s3), static_cast<WORD>(s4));
    return S_OK;
}

HRESULT CTargetMemory::RemoveMapping(LONG index) {
    if (!m_pMemoryMap || !m_pMemoryMap->RemoveMapping(index)) return E_FAIL;
    return S_OK;
}

HRESULT CTargetMemory::SetMapping(LONG index, DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1,
                                  DWORD s2, DWORD s3, DWORD s4) {
    if (!m_pMemoryMap ||
        !m_pMemoryMap->SetMapping(index, start, end, attribute, value, static_cast<WORD>(s1),
                                  static_cast<WORD>(s2), static_cast<WORD>(s3), static_cast<WORD>(s4)))
        return E_FAIL;
    return S_OK;
}

// Counts both ends and accepts them in either order: 0x10 and 0x1F give 16 both ways. The full
// range from 0 to 0xFFFFFFFF wraps to 0.
DWORD CTargetMemory::GetRangeLength(DWORD a, DWORD b) {
    return b < a ? a - b + 1 : b - a + 1;
}
