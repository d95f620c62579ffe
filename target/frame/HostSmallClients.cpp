/*
 * Gives small host services a plain C++ face, one client class per group of slots. Each
 * constructor fetches its interface pointers through Lookup, and each method tests its pointer
 * before use, so a client built on a host without the service can still be called. The helpers at
 * the top turn HRESULTs into ints, and they differ in polarity and in how they treat S_FALSE. The
 * progress slots answer 0 for success, most others answer 1, and the item collection mixes both,
 * so check the helper before relying on a return value.
 */
#include "target/frame/HostSmallClients.h"

#include "target/frame/HostArgs.h"

using frame::BstrIn;
using frame::BstrOut;
using frame::VariantHolder;

namespace {
// T and riid must name the same interface, because the cast from void* checks nothing. A null host
// or a failed request gives null, which the clients treat as "service not there".
template <class T> T* Lookup(IZComponentHost* host, REFIID riid) {
    void* p = nullptr;
    if (!host || FAILED(host->GetService(riid, &p))) return nullptr;
    return static_cast<T*>(p);
}
// The four helpers part ways on S_FALSE: Ok gives 1, IsSOk gives 0, NotSOk gives 1 and Failed
// gives 0. Exchanging one for another changes results even where S_OK and real failures look the
// same.
int Ok(HRESULT hr) {
    return SUCCEEDED(hr) ? 1 : 0;
}
int IsSOk(HRESULT hr) {
    return hr == S_OK ? 1 : 0;
}
int NotSOk(HRESULT hr) {
    return hr != S_OK ? 1 : 0;
}
int Failed(HRESULT hr) {
    return FAILED(hr) ? 1 : 0;
}
} // namespace

// ---- progress: every slot answers "not S_OK"; without the service, 1 ----

CHostProgress::CHostProgress(IZComponentHost* host) : m_pService(Lookup<IZProgressService>(host, IID_IZProgressService)) {}

// The argument is pasted after the pointer, so it must be a method call, and it is evaluated only
// when the service exists.
#define ZOR_PROGRESS(call) return m_pService ? NotSOk(m_pService->call) : 1
int CHostProgress::Slot3(int value) { ZOR_PROGRESS(Slot3(value)); }
int CHostProgress::Slot4(int value) { ZOR_PROGRESS(Slot4(value)); }
int CHostProgress::Begin(const char* caption, int v1, int v2, int v3) {
    // Needs its own statement so that the converted text lives until the call inside the macro has
    // returned.
    BstrIn text(caption);
    ZOR_PROGRESS(Begin(text, v1, v2, v3));
}
int CHostProgress::End() { ZOR_PROGRESS(End()); }
int CHostProgress::Slot7(int value) { ZOR_PROGRESS(Slot7(value)); }
int CHostProgress::Slot8(int value) { ZOR_PROGRESS(Slot8(value)); }
int CHostProgress::Slot9() { ZOR_PROGRESS(Slot9()); }
int CHostProgress::SetPosition(int position) { ZOR_PROGRESS(SetPosition(position)); }
int CHostProgress::Slot11(int v1, int v2) { ZOR_PROGRESS(Slot11(v1, v2)); }
int CHostProgress::Slot12(int value) { ZOR_PROGRESS(Slot12(value)); }
int CHostProgress::Slot13(const char* text) {
    BstrIn t(text);
    ZOR_PROGRESS(Slot13(t));
}
int CHostProgress::Slot14() { ZOR_PROGRESS(Slot14()); }
#undef ZOR_PROGRESS

// ---- paired service and breakpoint list ----

CHostPairedClient::CHostPairedClient(IZComponentHost* host) {
    // The two lookups are independent, so one pointer may be null while the other works. Each
    // method therefore tests only the pointer it uses.
    m_pPaired = Lookup<IZPairedService>(host, IID_IZPairedService);
    m_pBreakpoints = Lookup<IZBreakpointList>(host, IID_IZBreakpointList);
}

int CHostPairedClient::Slot13(const char* t1, const char* t2, const char* t3, int v1, int v2) {
    if (!m_pPaired) return 0;
    BstrIn b1(t1, std::nothrow), b2(t2, std::nothrow), b3(t3, std::nothrow);
    // Any success code gives 1 here, the reverse of the progress slots above.
    return Ok(m_pPaired->Slot13(b1, b2, b3, v1, v2));
}
void CHostPairedClient::Slot14() {
    if (m_pPaired) m_pPaired->Slot14();
}
void CHostPairedClient::Slot15() {
    if (m_pPaired) m_pPaired->Slot15();
}
void CHostPairedClient::Slot16() {
    if (m_pPaired) m_pPaired->Slot16();
}
int CHostPairedClient::BreakpointListSlot9() {
    if (!m_pBreakpoints) return 0;
    VARIANT_BOOL flag = VARIANT_FALSE; // the host may write nothing
    // The HRESULT is not looked at: a call that fails without writing leaves the flag at
    // VARIANT_FALSE and so reads as 0.
    m_pBreakpoints->Slot9(&flag);
    // Only VARIANT_TRUE, which is -1, counts as set; a host that writes 1 gets the answer 0.
    return flag == VARIANT_TRUE ? 1 : 0;
}

// ---- item collection ----

CHostItemCollection::CHostItemCollection(IZComponentHost* host)
    : m_pService(Lookup<IZItemCollectionService>(host, IID_IZItemCollectionService)) {}

int CHostItemCollection::Slot8(int* count) {
    if (!m_pService) return 1;
    int n = 0;
    if (m_pService->Slot8(&n) != S_OK) return 1;
    // A null count is allowed, which lets a caller learn only whether the query works.
    if (count) *count = n;
    return 0;
}

int CHostItemCollection::Slot9(int number, CString& first, CString& second, int& value) {
    if (!m_pService) return 1;
    IZCollectionItem* item = nullptr;
    // The extra null test covers a host that reports S_OK without handing over an item.
    if (m_pService->GetItem(number, &item) != S_OK || !item) return 1;
    BstrOut t1, t2;
    int n = 0;
    // Evaluation stops at the first read that is not S_OK. The caller's three outputs are assigned
    // only after all reads have worked, so they never mix old and new values.
    if (item->GetFirstText(&t1) != S_OK || item->GetSecondText(&t2) != S_OK || item->GetNumber(&n) != S_OK) return 1;
    first = t1.Text();
    second = t2.Text();
    value = n;
    return 0;
}

int CHostItemCollection::Slot10(int value) {
    return m_pService ? NotSOk(m_pService->Slot10(value)) : 1;
}
int CHostItemCollection::Slot11(int value) {
    return m_pService ? NotSOk(m_pService->Slot11(value)) : 1;
}
int CHostItemCollection::Slot33() {
    // Judged by failure alone, so S_FALSE gives 0 here, whereas Slot10 and Slot11 give 1 for it.
    return m_pService ? Failed(m_pService->Slot33()) : 1;
}
int CHostItemCollection::Slot35() {
    // The polarity changes from here on: 1 stands for S_OK, and a missing service gives 0.
    return m_pService ? IsSOk(m_pService->Slot35()) : 0;
}
int CHostItemCollection::Slot44() {
    return m_pService ? IsSOk(m_pService->Slot44()) : 0;
}
int CHostItemCollection::Slot45() {
    return m_pService ? IsSOk(m_pService->Slot45()) : 0;
}
HRESULT CHostItemCollection::Slot46() {
    // The service's HRESULT is passed on unchanged. Without the service the result is 0, which has
    // the same value as S_OK.
    return m_pService ? m_pService->Slot46() : 0;
}
HRESULT CHostItemCollection::Slot47() {
    return m_pService ? m_pService->Slot47() : 0;
}
int CHostItemCollection::Slot43(const CString& t1, const CString& t2, const int* v1, const int* v2, const int* v3,
                                const int* v4, const int* v5) {
    if (!m_pService) return 0;
    BstrIn b1(t1, std::nothrow), b2(t2, std::nothrow);
    // The numbers come by pointer and are read without a test, so none of them may be null once
    // the service exists.
    return IsSOk(m_pService->Slot43(b1, b2, *v1, *v2, *v3, *v4, *v5));
}
HRESULT CHostItemCollection::Slot48(const CStringList& list) {
    if (!m_pService) return 0;
    VariantHolder v;
    CComUtils::StringListToVariantEx(&list, &v);
    return m_pService->Slot48(&v);
}
int CHostItemCollection::Slot49(const CString& t1, int value, const CString& t2, CString& out) {
    if (!m_pService) return 0;
    BstrIn b1(t1, std::nothrow), b2(t2, std::nothrow);
    BstrOut o;
    if (FAILED(m_pService->Slot49(b1, value, b2, &o))) return 0;
    out = o.Text();
    return 1;
}
int CHostItemCollection::Slot50(const CString& text, const CDWordArray& numbers, CStringList& list) {
    if (!m_pService) return 0;
    BstrIn t(text);
    // The first holder carries the numbers in, the second receives the list. Only the second is
    // unpacked, and only after the call has succeeded.
    VariantHolder n, l;
    CComUtils::DWordArrayToVariant(&numbers, &n);
    if (FAILED(m_pService->Slot50(t, &n, &l))) return 0;
    CComUtils::VariantToStringListEx(l.Get(), &list);
    return 1;
}

// ---- query service ----

CHostQueryClient::CHostQueryClient(IZComponentHost* host) : m_pService(Lookup<IZQueryService>(host, IID_IZQueryService)) {}

int CHostQueryClient::Slot3() {
    return m_pService ? IsSOk(m_pService->Slot3()) : 0;
}
int CHostQueryClient::Slot37(int value) {
    return m_pService ? IsSOk(m_pService->Slot37(value)) : 0;
}

// ---- GUID-keyed service: without it, every operation answers as a failed call ----

CHostGuidKeyedClient::CHostGuidKeyedClient(IZComponentHost* host)
    : m_pService(Lookup<IZGuidKeyedService>(host, IID_IZGuidKeyedService)) {}

int CHostGuidKeyedClient::Slot3(int v1, const char* text, int flag, int v2) {
    if (!m_pService) return 0;
    BstrIn t(text, std::nothrow);
    // Any nonzero flag is turned into -1, the value of VARIANT_TRUE, so a flag of 5 reaches the
    // service as -1.
    return Ok(m_pService->Slot3(v1, t, flag ? -1 : 0, v2));
}
int CHostGuidKeyedClient::Slot4(GUID id) {
    return m_pService ? Ok(m_pService->Slot4(id)) : 0;
}
int CHostGuidKeyedClient::Slot5(GUID id) {
    if (!m_pService) return 0;
    VARIANT_BOOL value = 0;
    HRESULT hr = m_pService->Slot5(id, &value);
    // A failed call and a false answer both give 0. Unlike BreakpointListSlot9, any nonzero value
    // counts as true.
    return SUCCEEDED(hr) && value ? 1 : 0;
}
int CHostGuidKeyedClient::Slot6(GUID id, const char* text, int& flag) {
    if (!m_pService) return 0;
    BstrIn t(text, std::nothrow);
    VARIANT_BOOL value = 0;
    if (FAILED(m_pService->Slot6(id, t, &value))) return 0;
    // The return value says whether the call worked and flag carries the answer, so the caller can
    // tell "no" from "failed". On failure flag is untouched.
    flag = value ? 1 : 0;
    return 1;
}
HRESULT CHostGuidKeyedClient::Slot7(GUID id, VARIANT_BOOL flag) {
    // The flag goes through as given, so the caller supplies a VARIANT_BOOL, not a BOOL. A missing
    // service is reported as E_FAIL.
    return m_pService ? m_pService->Slot7(id, flag) : E_FAIL;
}
int CHostGuidKeyedClient::Slot8(GUID id, const char* text, int& flag) {
    if (!m_pService) return 0;
    BstrIn t(text, std::nothrow);
    VARIANT_BOOL value = 0;
    if (FAILED(m_pService->Slot8(id, t, &value))) return 0;
    flag = value ? 1 : 0;
    return 1;
}
