/*
 * Forwards calls to a data manager service obtained from the IDE host, turning C strings, string
 * lists and flags into BSTRs, VARIANTs and VARIANT_BOOLs, and turning the results back. The
 * constructor fetches one service pointer that most wrappers share; a smaller group asks the host
 * for a different interface on each call. Every wrapper does nothing beyond returning a fixed
 * value, or setting defaults or zeros, when its service is null. Status results do not share one
 * polarity: some wrappers return 0 for success and others 1, and some accept any success code
 * while others accept S_OK alone, so check the wrapper before testing its result. The digit in a
 * local's name is the argument position, so b5 wraps t5 and r5 feeds o5.
 */
#include "target/frame/HostDataManager.h"

#include "platform/ide/DataManagerBase.h"
#include "platform/ide/Services.h"
#include "target/frame/HostArgs.h"

using frame::BstrIn;
using frame::BstrOut;
using frame::VariantHolder;

namespace {
// Passing this tag picks the two-argument BstrIn constructor. Wrappers that omit it use the
// one-argument form, so adding or dropping the tag changes how a failed string allocation shows up
// in that wrapper.
constexpr std::nothrow_t kNull = std::nothrow; // a null BSTR when no memory is left
} // namespace

// The host pointer is kept as well as the service, because wrappers such as Slot76, Slot162 and
// Slot194 query it again when they are called. A null host is accepted and leaves the object
// without a service.
CHostDataManager::CHostDataManager(IZComponentHost* host) : m_pHost(host) {
    // Starts as null because the result of GetService is not examined. A query that writes nothing
    // therefore ends as a null m_pService, which is the state the wrappers test for.
    void* p = nullptr;
    if (host) host->GetService(IID_IZDataManager4, &p);
    // The cast from void* adjusts nothing, so the pointer must really be the interface named by
    // the IID in the query. Change the IID and the cast type together.
    m_pService = static_cast<IZDataManager4*>(p);
}

// Returns nothing, so a caller cannot tell a failed call from a missing service. The same holds
// for the other void wrappers that discard hr.
void CHostDataManager::Slot3(const char* t0, const char* t1, int n2) {
    if (!m_pService) return;
    // The wrappers are named locals so that the strings live until the method returns, which
    // covers the whole service call. Their destructors run after it.
    BstrIn b0(t0);
    BstrIn b1(t1);
    HRESULT hr = m_pService->Slot3(b0, b1, n2);
    (void)hr;
}

void CHostDataManager::Slot4(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot4(b0, b1, b2);
    (void)hr;
}

void CHostDataManager::Slot5(const char* t0, int n1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot5(b0, n1);
    (void)hr;
}

void CHostDataManager::Slot6(const char* t0, const char* t1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    BstrIn b1(t1);
    HRESULT hr = m_pService->Slot6(b0, b1);
    (void)hr;
}

// Returns 0 on success and 1 on failure. On failure out takes *def when def is given and otherwise
// keeps the caller's value. With out = 7 and def pointing to 3, a failed call leaves 3; with a
// null def it leaves 7.
int CHostDataManager::Slot7(const char* t0, const char* t1, int& out, const int* def) {
    // A missing service is handled exactly like a failed call, default included, so callers need
    // only one failure path.
    if (!m_pService) { if (def) out = *def; return 1; }
    BstrIn b0(t0);
    BstrIn b1(t1);
    // The service writes into a local rather than into out, so a call that stores something and
    // then fails cannot disturb the caller's variable.
    int x2 = 0;
    HRESULT hr = m_pService->Slot7(b0, b1, &x2);
    if (SUCCEEDED(hr)) {
        out = x2;
        return 0;
    }
    if (def) out = *def;
    return 1;
}

// String form of Slot7 with the same contract: 0 means the service supplied the text, 1 means the
// default was applied or, with a null def, that o2 was left alone.
int CHostDataManager::Slot8(const char* t0, const char* t1, CString& o2, const char* def) {
    if (!m_pService) { if (def) o2 = def; return 1; }
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrOut r2;
    HRESULT hr = m_pService->Slot8(b0, b1, &r2);
    if (SUCCEEDED(hr)) {
        // The text is taken only after success, since r2 has no defined result to offer before the
        // service has filled it.
        o2 = r2.Text();
    }
    if (SUCCEEDED(hr)) return 0;
    // Reached only on failure. An empty but non-null def still counts as a default and clears o2,
    // while a null def means that o2 is kept.
    if (def) o2 = def;
    return 1;
}

// Works like Slot7 with one string fewer. The return value, not the number, tells whether a value
// was found, because the default may equal a real one.
int CHostDataManager::Slot9(const char* t0, int& out, const int* def) {
    if (!m_pService) { if (def) out = *def; return 1; }
    BstrIn b0(t0);
    int x1 = 0;
    HRESULT hr = m_pService->Slot9(b0, &x1);
    if (SUCCEEDED(hr)) {
        out = x1;
        return 0;
    }
    if (def) out = *def;
    return 1;
}

// Works like Slot8 with one string fewer: o1 ends up as the service's text, the default, or its
// earlier content when the call fails and def is null.
int CHostDataManager::Slot10(const char* t0, CString& o1, const char* def) {
    if (!m_pService) { if (def) o1 = def; return 1; }
    BstrIn b0(t0);
    BstrOut r1;
    HRESULT hr = m_pService->Slot10(b0, &r1);
    if (SUCCEEDED(hr)) {
        o1 = r1.Text();
    }
    if (SUCCEEDED(hr)) return 0;
    if (def) o1 = def;
    return 1;
}

// Here 0 is success and 1 is failure, so a plain truth test on the result is true when something
// went wrong. A missing service counts as failure.
int CHostDataManager::Slot11(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    HRESULT hr = m_pService->Slot11(b0, b1, b2, b3, b4);
    // FAILED looks at the sign of the HRESULT, so S_FALSE, whose value is 1, still gives 0 here.
    // Slot179 would report the same code as 1.
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot12(const char* t0, const char* t1, const char* t2, const char* t3) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    HRESULT hr = m_pService->Slot12(b0, b1, b2, b3);
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot13(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot13(b0, b1, b2);
    return FAILED(hr) ? 1 : 0;
}

// Returns 0 on success. There is no default parameter as in Slot8, so on failure o4 keeps whatever
// the caller had in it.
int CHostDataManager::Slot17(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrOut r4;
    HRESULT hr = m_pService->Slot17(b0, b1, b2, b3, &r4);
    if (SUCCEEDED(hr)) {
        o4 = r4.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot18(const char* t0, const char* t1, const char* t2, CString& o3) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrOut r3;
    HRESULT hr = m_pService->Slot18(b0, b1, b2, &r3);
    if (SUCCEEDED(hr)) {
        o3 = r3.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot19(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrOut r2;
    HRESULT hr = m_pService->Slot19(b0, b1, &r2);
    if (SUCCEEDED(hr)) {
        o2 = r2.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

// Same result convention as Slot11, but the five strings are built with the kNull tag, so the
// service can be handed a null BSTR.
int CHostDataManager::Slot23(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    BstrIn b3(t3, kNull);
    BstrIn b4(t4, kNull);
    HRESULT hr = m_pService->Slot23(b0, b1, b2, b3, b4);
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot25(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    HRESULT hr = m_pService->Slot25(b0, b1, b2);
    return FAILED(hr) ? 1 : 0;
}

// Same output rule as Slot17: o4 is written only on success. Compare Slot132, which takes the same
// arguments but clears the output on failure and reports success as 1.
int CHostDataManager::Slot29(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    BstrIn b3(t3, kNull);
    BstrOut r4;
    HRESULT hr = m_pService->Slot29(b0, b1, b2, b3, &r4);
    if (SUCCEEDED(hr)) {
        o4 = r4.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot31(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrOut r2;
    HRESULT hr = m_pService->Slot31(b0, b1, &r2);
    if (SUCCEEDED(hr)) {
        o2 = r2.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

// Receives the list as a VARIANT and unpacks it into l0. With no service l0 is not touched at all,
// so it still holds the caller's entries.
void CHostDataManager::Slot35(CDoubleStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot35(&v0);
    // The conversion runs whatever hr is, so after a failed call the converter sees the state that
    // v0 was left in. Slot182 converts only after S_OK.
    CComUtils::VariantToDoubleStringList(v0.Get(), l0);
    (void)hr;
}

void CHostDataManager::Slot36(CDoubleStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot36(&v0);
    CComUtils::VariantToDoubleStringList(v0.Get(), l0);
    (void)hr;
}

// The opposite direction to Slot35: the list is packed into v0 first and the filled variant is
// then passed by pointer.
void CHostDataManager::Slot37(const CDoubleStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    // Must come before the service call, which would otherwise receive a holder with no list in
    // it.
    CComUtils::DoubleStringListToVariant(l0, &v0);
    HRESULT hr = m_pService->Slot37(&v0);
    (void)hr;
}

void CHostDataManager::Slot38(const CDoubleStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    CComUtils::DoubleStringListToVariant(l0, &v0);
    HRESULT hr = m_pService->Slot38(&v0);
    (void)hr;
}

// Same flow as Slot35 with a different element type. The converter has to match the list class, as
// the VARIANT itself does not carry the C++ type.
void CHostDataManager::Slot39(CQuadStringPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot39(&v0);
    VariantToQuadStringList(v0.Get(), l0);
    (void)hr;
}

void CHostDataManager::Slot40(CQuadStringPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot40(&v0);
    VariantToQuadStringList(v0.Get(), l0);
    (void)hr;
}

// Packs the list before the call, as in Slot37. l0 is const and is only read here; the service
// sees the variant, not the list object.
void CHostDataManager::Slot41(const CQuadStringPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    QuadStringListToVariant(l0, &v0);
    HRESULT hr = m_pService->Slot41(&v0);
    (void)hr;
}

void CHostDataManager::Slot42(const CQuadStringPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    QuadStringListToVariant(l0, &v0);
    HRESULT hr = m_pService->Slot42(&v0);
    (void)hr;
}

// Follows Slot35, but this converter takes the address of the map instead of a reference.
void CHostDataManager::Slot43(CCustomPlaceholderMap& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot43(&v0);
    VariantToCustomPlaceholders(v0.Get(), &l0);
    (void)hr;
}

void CHostDataManager::Slot44(CCustomPlaceholderMap& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot44(&v0);
    VariantToCustomPlaceholders(v0.Get(), &l0);
    (void)hr;
}

// The map must be packed into v0 before the call. Nothing is reported back, so use Slot187 as the
// pattern where the caller needs a status.
void CHostDataManager::Slot45(const CCustomPlaceholderMap& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    CustomPlaceholdersToVariant(&l0, &v0);
    HRESULT hr = m_pService->Slot45(&v0);
    (void)hr;
}

void CHostDataManager::Slot46(const CCustomPlaceholderMap& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    CustomPlaceholdersToVariant(&l0, &v0);
    HRESULT hr = m_pService->Slot46(&v0);
    (void)hr;
}

// o1 is assigned after the call without looking at hr, so its earlier content is replaced even if
// the service failed. Only a missing service leaves it unchanged.
void CHostDataManager::Slot47(int n0, CString& o1) {
    if (!m_pService) return;
    BstrOut r1;
    HRESULT hr = m_pService->Slot47(n0, &r1);
    o1 = r1.Text();
    (void)hr;
}

void CHostDataManager::Slot48(int n0, const char* t1) {
    if (!m_pService) return;
    BstrIn b1(t1);
    HRESULT hr = m_pService->Slot48(n0, b1);
    (void)hr;
}

// The result is 0 on each path, including a missing service, so it carries no status. The useful
// output is o2, which is overwritten whenever the call was made.
int CHostDataManager::Slot49(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrOut r2;
    HRESULT hr = m_pService->Slot49(b0, b1, &r2);
    o2 = r2.Text();
    (void)hr;
    return 0;
}

// Returns 0 whatever the service answers, so the result must not be read as success, unlike the 0
// from Slot13.
int CHostDataManager::Slot50(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot50(b0, b1, b2);
    (void)hr;
    return 0;
}

// Returns the number itself, not a status. A 0 can be a real value, a missing service, or a call
// that stored nothing, and the caller cannot tell these apart.
int CHostDataManager::Slot51() {
    if (!m_pService) return 0;
    // The initial zero is the fallback result: hr is ignored, so x0 is returned as the service
    // left it.
    int x0 = 0;
    HRESULT hr = m_pService->Slot51(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot52() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot52(&x0);
    (void)hr;
    return x0;
}

// Delivers the same text twice, through o0 and as the return value. Without a service the two
// differ: the return value is an empty string while o0 keeps its old content.
CString CHostDataManager::Slot53(CString& o0) {
    if (!m_pService) return CString();
    BstrOut r0;
    HRESULT hr = m_pService->Slot53(&r0);
    o0 = r0.Text();
    (void)hr;
    // Text() is read a second time rather than returning o0. Both reads happen while r0 is alive,
    // and the returned CString is built before r0 is destroyed.
    return r0.Text();
}

CString CHostDataManager::Slot54(CString& o0) {
    if (!m_pService) return CString();
    BstrOut r0;
    HRESULT hr = m_pService->Slot54(&r0);
    o0 = r0.Text();
    (void)hr;
    return r0.Text();
}

CString CHostDataManager::Slot55(CString& o0) {
    if (!m_pService) return CString();
    BstrOut r0;
    HRESULT hr = m_pService->Slot55(&r0);
    o0 = r0.Text();
    (void)hr;
    return r0.Text();
}

// Passes the raw HRESULT on. S_OK is 0, so callers need SUCCEEDED or FAILED rather than a truth
// test. E_FAIL may come from a missing service or from the service itself.
HRESULT CHostDataManager::Slot56(int n0) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot56(n0);
    return hr;
}

void CHostDataManager::Slot57(const char* t0) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot57(b0);
    (void)hr;
}

void CHostDataManager::Slot58(const char* t0) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot58(b0);
    (void)hr;
}

void CHostDataManager::Slot59(const char* t0) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot59(b0);
    (void)hr;
}

// Same order as Slot35: call, then unpack without a check on hr. Slot176 handles the same list
// type but unpacks only after S_OK and returns a status.
void CHostDataManager::Slot60(CStringPairNumberPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot60(&v0);
    VariantToStringPairNumberList(v0.Get(), l0);
    (void)hr;
}

void CHostDataManager::Slot61(const CStringPairNumberPtrList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    StringPairNumberListToVariant(l0, &v0);
    HRESULT hr = m_pService->Slot61(&v0);
    (void)hr;
}

// Each output has its own holder because the service fills two separate BSTRs in one call. Both
// are copied out regardless of hr.
void CHostDataManager::Slot62(CString& o0, CString& o1) {
    if (!m_pService) return;
    BstrOut r0;
    BstrOut r1;
    HRESULT hr = m_pService->Slot62(&r0, &r1);
    o0 = r0.Text();
    o1 = r1.Text();
    (void)hr;
}

// From here on some wrappers use the reverse polarity: 1 is success and 0 is failure or no
// service. Compare Slot180, which also takes two strings but returns 0 for success.
int CHostDataManager::Slot63(const char* t0, const char* t1) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    HRESULT hr = m_pService->Slot63(b0, b1);
    // Any non-negative HRESULT counts, so S_FALSE gives 1. Slot228 accepts S_OK alone and would
    // give 0 for it.
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot64(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot64(b0);
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot65(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot65(b0);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Follows Slot51: the number is the result, and 0 doubles as the answer when there is no service.
int CHostDataManager::Slot66() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot66(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot67() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot67(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot68() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot68(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot69() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot69(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot70() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot70(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot71() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot71(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot72() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot72(&x0);
    (void)hr;
    return x0;
}

// Three texts come from a single call and are all assigned without checking hr, so after the call
// none of the outputs keeps its earlier content.
void CHostDataManager::Slot74(CString& o0, CString& o1, CString& o2) {
    if (!m_pService) return;
    BstrOut r0;
    BstrOut r1;
    BstrOut r2;
    HRESULT hr = m_pService->Slot74(&r0, &r1, &r2);
    o0 = r0.Text();
    o1 = r1.Text();
    o2 = r2.Text();
    (void)hr;
}

int CHostDataManager::Slot75() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot75(&x0);
    (void)hr;
    return x0;
}

// Goes through IZDataManagerBase, fetched from the host for this call, and not through m_pService.
// It can therefore work when the constructor's query returned null, and do nothing when m_pService
// is set.
void CHostDataManager::Slot76(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10) {
    IZDataManagerBase* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManagerBase, &p); service = static_cast<IZDataManagerBase*>(p); }
    // Covers both a null host and a host that supplied no such interface, as service is null in
    // either case. The three outputs are then left unchanged.
    if (!service) return;
    BstrOut r8;
    BstrOut r9;
    BstrOut r10;
    HRESULT hr = service->Slot76(n0, n1, n2, n3, n4, n5, n6, n7, &r8, &r9, &r10);
    o8 = r8.Text();
    o9 = r9.Text();
    o10 = r10.Text();
    (void)hr;
}

// Takes the same positions as Slot76, but the strings at 8 to 10 go in instead of out. It uses the
// same interface, so both depend on the same host query.
void CHostDataManager::Slot77(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10) {
    IZDataManagerBase* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManagerBase, &p); service = static_cast<IZDataManagerBase*>(p); }
    if (!service) return;
    BstrIn b8(t8);
    BstrIn b9(t9);
    BstrIn b10(t10);
    HRESULT hr = service->Slot77(n0, n1, n2, n3, n4, n5, n6, n7, b8, b9, b10);
    (void)hr;
}

// Returns to the shared m_pService, so the result here does not depend on the query made by Slot76
// and Slot77.
int CHostDataManager::Slot78() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot78(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot79() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot79(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot80() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot80(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot81() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot81(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot82() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot82(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot83() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot83(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot84() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot84(&x0);
    (void)hr;
    return x0;
}

// All seven numbers are forwarded in order and unchecked, so a value out of range is left for the
// service to judge. The HRESULT goes back unaltered, as in Slot56.
HRESULT CHostDataManager::Slot85(int n0, int n1, int n2, int n3, int n4, int n5, int n6) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot85(n0, n1, n2, n3, n4, n5, n6);
    return hr;
}

HRESULT CHostDataManager::Slot86(int n0, int n1, int n2, int n3, int n4, int n5, int n6) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot86(n0, n1, n2, n3, n4, n5, n6);
    return hr;
}

int CHostDataManager::Slot87() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot87(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot88() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot88(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot89() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot89(&x0);
    (void)hr;
    return x0;
}

// Reports through an HRESULT, whereas the neighbouring Slot91 returns a plain number. A 0 means
// success here but is merely a value there.
HRESULT CHostDataManager::Slot90(int n0) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot90(n0);
    return hr;
}

int CHostDataManager::Slot91() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot91(&x0);
    (void)hr;
    return x0;
}

int CHostDataManager::Slot92() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot92(&x0);
    (void)hr;
    return x0;
}

// Same double delivery as Slot53: read either the return value or o0 when a service exists, but
// only the return value is set when there is none.
CString CHostDataManager::Slot93(CString& o0) {
    if (!m_pService) return CString();
    BstrOut r0;
    HRESULT hr = m_pService->Slot93(&r0);
    o0 = r0.Text();
    (void)hr;
    return r0.Text();
}

// Queries the host for IZDataManagerBase on this call, like Slot76. The string output sits at
// position 5 with a further number after it, so n6 must stay behind &r5.
void CHostDataManager::Slot95(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6) {
    IZDataManagerBase* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManagerBase, &p); service = static_cast<IZDataManagerBase*>(p); }
    if (!service) return;
    BstrOut r5;
    HRESULT hr = service->Slot95(n0, n1, n2, n3, n4, &r5, n6);
    o5 = r5.Text();
    (void)hr;
}

// Input counterpart in shape to Slot95: same interface and positions, with the text at position 5
// passed in.
void CHostDataManager::Slot96(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6) {
    IZDataManagerBase* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManagerBase, &p); service = static_cast<IZDataManagerBase*>(p); }
    if (!service) return;
    BstrIn b5(t5);
    HRESULT hr = service->Slot96(n0, n1, n2, n3, n4, b5, n6);
    (void)hr;
}

// Combines a string argument with a list result. The list is unpacked after the call whatever hr
// is, and stays untouched only when there is no service.
void CHostDataManager::Slot97(const char* t0, CStringList& l1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    VariantHolder v1;
    HRESULT hr = m_pService->Slot97(b0, &v1);
    CComUtils::VariantToStringListEx(v1.Get(), &l1);
    (void)hr;
}

// The list has to be packed into v1 before the call. The variant is passed by pointer, unlike in
// Slot225.
void CHostDataManager::Slot98(const char* t0, const CStringList& l1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    VariantHolder v1;
    CComUtils::StringListToVariantEx(&l1, &v1);
    HRESULT hr = m_pService->Slot98(b0, &v1);
    (void)hr;
}

void CHostDataManager::Slot99(CStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot99(&v0);
    CComUtils::VariantToStringListEx(v0.Get(), &l0);
    (void)hr;
}

void CHostDataManager::Slot100(const CStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    CComUtils::StringListToVariantEx(&l0, &v0);
    HRESULT hr = m_pService->Slot100(&v0);
    (void)hr;
}

// Takes five tagged strings like Slot23, but with the reverse result: 1 is success here, while
// Slot23 returns 0 for it.
int CHostDataManager::Slot129(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    BstrIn b3(t3, kNull);
    BstrIn b4(t4, kNull);
    HRESULT hr = m_pService->Slot129(b0, b1, b2, b3, b4);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Returns 1 on success. The output has three outcomes: the service's text on success, empty on a
// failed call, and the caller's old text when there is no service.
int CHostDataManager::Slot132(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    BstrIn b3(t3, kNull);
    BstrOut r4;
    HRESULT hr = m_pService->Slot132(b0, b1, b2, b3, &r4);
    if (SUCCEEDED(hr)) {
        o4 = r4.Text();
    } else {
        // Clears the old text so that a failed call cannot be mistaken for a result. Slot143 has
        // no such branch and keeps the old text.
        o4.Empty();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

// Returns 1 on success, the reverse of Slot19, which has the same parameters. On failure o2 is
// kept, so test the result before using it.
int CHostDataManager::Slot141(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrOut r2;
    HRESULT hr = m_pService->Slot141(b0, b1, &r2);
    if (SUCCEEDED(hr)) {
        o2 = r2.Text();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot142(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot142(b0, b1, b2);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Returns 1 on success and then sets o4. A caller that ignores a 0 result goes on with whatever o4
// held before.
int CHostDataManager::Slot143(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrOut r4;
    HRESULT hr = m_pService->Slot143(b0, b1, b2, b3, &r4);
    if (SUCCEEDED(hr)) {
        o4 = r4.Text();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot144(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    HRESULT hr = m_pService->Slot144(b0, b1, b2, b3, b4);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Five inputs and one output, with the same contract as Slot143. Position 5 is the output here,
// while in Slot146 it is a sixth input.
int CHostDataManager::Slot145(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, CString& o5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrOut r5;
    HRESULT hr = m_pService->Slot145(b0, b1, b2, b3, b4, &r5);
    if (SUCCEEDED(hr)) {
        o5 = r5.Text();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot146(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrIn b5(t5);
    HRESULT hr = m_pService->Slot146(b0, b1, b2, b3, b4, b5);
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot147(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, CString& o5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrOut r5;
    HRESULT hr = m_pService->Slot147(b0, b1, b2, b3, b4, &r5);
    if (SUCCEEDED(hr)) {
        o5 = r5.Text();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot148(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrIn b5(t5);
    HRESULT hr = m_pService->Slot148(b0, b1, b2, b3, b4, b5);
    return SUCCEEDED(hr) ? 1 : 0;
}

// The widest string query of this group: six inputs and the output at position 6. As elsewhere in
// the group, the output changes only when 1 is returned.
int CHostDataManager::Slot149(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, CString& o6) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrIn b5(t5);
    BstrOut r6;
    HRESULT hr = m_pService->Slot149(b0, b1, b2, b3, b4, b5, &r6);
    if (SUCCEEDED(hr)) {
        o6 = r6.Text();
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CHostDataManager::Slot150(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b4(t4);
    BstrIn b5(t5);
    BstrIn b6(t6);
    HRESULT hr = m_pService->Slot150(b0, b1, b2, b3, b4, b5, b6);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Last of the run that reports 1 for success. Slot152 takes the same three strings but returns
// nothing.
int CHostDataManager::Slot151(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot151(b0, b1, b2);
    return SUCCEEDED(hr) ? 1 : 0;
}

void CHostDataManager::Slot152(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot152(b0, b1, b2);
    (void)hr;
}

void CHostDataManager::Slot153(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot153(b0, b1, b2);
    (void)hr;
}

// Two strings select what the service returns as a list. The unpacking does not depend on hr, as
// in Slot97.
void CHostDataManager::Slot154(const char* t0, const char* t1, CStringList& l2) {
    if (!m_pService) return;
    BstrIn b0(t0);
    BstrIn b1(t1);
    VariantHolder v2;
    HRESULT hr = m_pService->Slot154(b0, b1, &v2);
    CComUtils::VariantToStringListEx(v2.Get(), &l2);
    (void)hr;
}

// Uses IZDataManager2, queried from the host on each call. It has the layout of Slot95 plus one
// trailing number, n7.
void CHostDataManager::Slot162(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6, int n7) {
    IZDataManager2* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager2, &p); service = static_cast<IZDataManager2*>(p); }
    if (!service) return;
    BstrOut r5;
    HRESULT hr = service->Slot162(n0, n1, n2, n3, n4, &r5, n6, n7);
    o5 = r5.Text();
    (void)hr;
}

void CHostDataManager::Slot163(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6, int n7) {
    IZDataManager2* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager2, &p); service = static_cast<IZDataManager2*>(p); }
    if (!service) return;
    BstrIn b5(t5);
    HRESULT hr = service->Slot163(n0, n1, n2, n3, n4, b5, n6, n7);
    (void)hr;
}

// Uses the shared service although its neighbours query IZDataManager2, so it can return a value
// when they do nothing, and the reverse.
int CHostDataManager::Slot164() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot164(&x0);
    (void)hr;
    return x0;
}

// Slot76 with an extra n11 behind the three strings, called on IZDataManager2. The number goes
// after &r10, not with the leading eight.
void CHostDataManager::Slot165(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11) {
    IZDataManager2* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager2, &p); service = static_cast<IZDataManager2*>(p); }
    if (!service) return;
    BstrOut r8;
    BstrOut r9;
    BstrOut r10;
    // hr is not consulted before the three copies below, so each output is replaced once the call
    // has been made.
    HRESULT hr = service->Slot165(n0, n1, n2, n3, n4, n5, n6, n7, &r8, &r9, &r10, n11);
    o8 = r8.Text();
    o9 = r9.Text();
    o10 = r10.Text();
    (void)hr;
}

void CHostDataManager::Slot166(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11) {
    IZDataManager2* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager2, &p); service = static_cast<IZDataManager2*>(p); }
    if (!service) return;
    BstrIn b8(t8);
    BstrIn b9(t9);
    BstrIn b10(t10);
    HRESULT hr = service->Slot166(n0, n1, n2, n3, n4, n5, n6, n7, b8, b9, b10, n11);
    (void)hr;
}

// Gives the same 0 or 1 through flag and as the return value. Without a service it returns 0 but
// leaves flag alone, so the two can disagree in that case.
int CHostDataManager::Slot168(const char* t0, int& flag) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    int x1 = 0;
    HRESULT hr = m_pService->Slot168(b0, &x1);
    (void)hr;
    // Only exactly 1 counts as set: 1 gives 1, while 0, 2 and -1 all give 0. A failed call that
    // stores nothing also gives 0, from the initial x1.
    flag = x1 == 1 ? 1 : 0;
    return flag;
}

// n1 is passed on as it is, without the reduction to 0 or 1 that Slot168 applies to the value it
// receives.
void CHostDataManager::Slot169(const char* t0, int n1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot169(b0, n1);
    (void)hr;
}

int CHostDataManager::Slot170(const char* t0, int& flag) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    int x1 = 0;
    HRESULT hr = m_pService->Slot170(b0, &x1);
    (void)hr;
    flag = x1 == 1 ? 1 : 0;
    return flag;
}

void CHostDataManager::Slot171(const char* t0, int n1) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot171(b0, n1);
    (void)hr;
}

// Returns 0 only for S_OK and 1 for everything else. The wrappers from here to Slot189 share this
// stricter test.
int CHostDataManager::Slot172(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrOut r2;
    HRESULT hr = m_pService->Slot172(b0, b1, &r2);
    // S_FALSE is a success code but fails this test, so it leaves o2 alone and returns 1. Slot191
    // has the same parameters and would accept it.
    if (hr == S_OK) {
        o2 = r2.Text();
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot173(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrOut r2;
    HRESULT hr = m_pService->Slot173(b0, b1, &r2);
    if (hr == S_OK) {
        o2 = r2.Text();
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot174(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    // Built without kNull, unlike b0 and b1, so an allocation failure for this string takes the
    // one-argument constructor's route.
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot174(b0, b1, b2);
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot175(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot175(b0, b1, b2);
    return hr != S_OK ? 1 : 0;
}

// Returns 0 on S_OK. Unlike Slot60, the list is left as it was for any other result, because the
// unpacking sits behind the check.
int CHostDataManager::Slot176(const char* t0, CStringPairNumberPtrList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    HRESULT hr = m_pService->Slot176(b0, &v1);
    if (hr == S_OK) {
        VariantToStringPairNumberList(v1.Get(), l1);
    }
    return hr != S_OK ? 1 : 0;
}

// Packs the list first, then calls. The 0 or 1 reflects the service's answer alone; the conversion
// reports nothing here.
int CHostDataManager::Slot177(const char* t0, const CStringPairNumberPtrList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    StringPairNumberListToVariant(l1, &v1);
    HRESULT hr = m_pService->Slot177(b0, &v1);
    return hr != S_OK ? 1 : 0;
}

// Both texts are set together or not at all, so a caller never sees one new and one old value from
// the same call.
int CHostDataManager::Slot178(const char* t0, CString& o1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrOut r1;
    BstrOut r2;
    HRESULT hr = m_pService->Slot178(b0, &r1, &r2);
    if (hr == S_OK) {
        o1 = r1.Text();
        o2 = r2.Text();
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot179(const char* t0, const char* t1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b2(t2, kNull);
    HRESULT hr = m_pService->Slot179(b0, b1, b2);
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot180(const char* t0, const char* t1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    HRESULT hr = m_pService->Slot180(b0, b1);
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot181(const char* t0, const char* t1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    HRESULT hr = m_pService->Slot181(b0, b1);
    return hr != S_OK ? 1 : 0;
}

// Checked version of the flow in Slot35: the list is replaced only on S_OK, and the status tells
// the caller whether that happened.
int CHostDataManager::Slot182(const char* t0, CDoubleStringList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    HRESULT hr = m_pService->Slot182(b0, &v1);
    if (hr == S_OK) {
        CComUtils::VariantToDoubleStringList(v1.Get(), l1);
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot183(const char* t0, const CDoubleStringList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    CComUtils::DoubleStringListToVariant(l1, &v1);
    HRESULT hr = m_pService->Slot183(b0, &v1);
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot184(const char* t0, CQuadStringPtrList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    HRESULT hr = m_pService->Slot184(b0, &v1);
    if (hr == S_OK) {
        VariantToQuadStringList(v1.Get(), l1);
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot185(const char* t0, const CQuadStringPtrList& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    QuadStringListToVariant(l1, &v1);
    HRESULT hr = m_pService->Slot185(b0, &v1);
    return hr != S_OK ? 1 : 0;
}

// The map is filled only on S_OK. A result of 1 therefore means that l1 still holds what the
// caller put there.
int CHostDataManager::Slot186(const char* t0, CCustomPlaceholderMap& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    HRESULT hr = m_pService->Slot186(b0, &v1);
    if (hr == S_OK) {
        VariantToCustomPlaceholders(v1.Get(), &l1);
    }
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot187(const char* t0, const CCustomPlaceholderMap& l1) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    VariantHolder v1;
    CustomPlaceholdersToVariant(&l1, &v1);
    HRESULT hr = m_pService->Slot187(b0, &v1);
    return hr != S_OK ? 1 : 0;
}

// Returns 0 on S_OK and then sets both outputs. The return value is the status and not the flag,
// which differs from Slot168.
int CHostDataManager::Slot188(const char* t0, int& flag, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    int x1 = 0;
    BstrOut r2;
    HRESULT hr = m_pService->Slot188(b0, &x1, &r2);
    if (hr == S_OK) {
        o2 = r2.Text();
    }
    // Both conditions matter: the HRESULT decides whether flag is written, and x1 must equal 1 for
    // it to become 1. A stored 2 gives flag 0.
    if (hr == S_OK) flag = x1 == 1 ? 1 : 0;
    return hr != S_OK ? 1 : 0;
}

int CHostDataManager::Slot189(const char* t0, int n1, const char* t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot189(b0, n1, b2);
    return hr != S_OK ? 1 : 0;
}

// Goes back to accepting any success code: S_FALSE yields 0 and fills all four outputs, where
// Slot189 would return 1. On failure none of the four is changed.
int CHostDataManager::Slot190(const char* t0, const char* t1, int n2, CString& o3, CString& o4, CString& o5, CString& o6) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrOut r3;
    BstrOut r4;
    BstrOut r5;
    BstrOut r6;
    HRESULT hr = m_pService->Slot190(b0, b1, n2, &r3, &r4, &r5, &r6);
    if (SUCCEEDED(hr)) {
        o3 = r3.Text();
        o4 = r4.Text();
        o5 = r5.Text();
        o6 = r6.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot191(const char* t0, const char* t1, CString& o2) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrOut r2;
    HRESULT hr = m_pService->Slot191(b0, b1, &r2);
    if (SUCCEEDED(hr)) {
        o2 = r2.Text();
    }
    return FAILED(hr) ? 1 : 0;
}

// Takes the same positions as Slot190 with the four strings passed in. There is no b2, because
// position 2 is the number n2.
int CHostDataManager::Slot192(const char* t0, const char* t1, int n2, const char* t3, const char* t4, const char* t5, const char* t6) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b3(t3, kNull);
    BstrIn b4(t4, kNull);
    BstrIn b5(t5, kNull);
    BstrIn b6(t6, kNull);
    HRESULT hr = m_pService->Slot192(b0, b1, n2, b3, b4, b5, b6);
    return FAILED(hr) ? 1 : 0;
}

int CHostDataManager::Slot193(const char* t0, const char* t1, int n2, const char* t3, const char* t4, const char* t5, const char* t6) {
    if (!m_pService) return 1;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    BstrIn b3(t3, kNull);
    BstrIn b4(t4, kNull);
    BstrIn b5(t5, kNull);
    BstrIn b6(t6, kNull);
    HRESULT hr = m_pService->Slot193(b0, b1, n2, b3, b4, b5, b6);
    return FAILED(hr) ? 1 : 0;
}

// Fetches IZDataManager3 for this call. Compared with Slot162 it adds n8 and a second text at
// position 9. Both texts are assigned without a check on hr.
void CHostDataManager::Slot194(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6, int n7, int n8, CString& o9) {
    IZDataManager3* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager3, &p); service = static_cast<IZDataManager3*>(p); }
    if (!service) return;
    BstrOut r5;
    BstrOut r9;
    HRESULT hr = service->Slot194(n0, n1, n2, n3, n4, &r5, n6, n7, n8, &r9);
    o5 = r5.Text();
    o9 = r9.Text();
    (void)hr;
}

// Input counterpart in shape to Slot194. It makes the same host query, so the pair is available or
// unavailable depending on that interface and not on m_pService.
void CHostDataManager::Slot195(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6, int n7, int n8, const char* t9) {
    IZDataManager3* service = nullptr;
    { void* p = nullptr; if (m_pHost) m_pHost->GetService(IID_IZDataManager3, &p); service = static_cast<IZDataManager3*>(p); }
    if (!service) return;
    BstrIn b5(t5);
    BstrIn b9(t9);
    HRESULT hr = service->Slot195(n0, n1, n2, n3, n4, b5, n6, n7, n8, b9);
    (void)hr;
}

void CHostDataManager::Slot198(CString& o0) {
    if (!m_pService) return;
    BstrOut r0;
    HRESULT hr = m_pService->Slot198(&r0);
    o0 = r0.Text();
    (void)hr;
}

void CHostDataManager::Slot199(const char* t0) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot199(b0);
    (void)hr;
}

// Returns 0 for S_OK, the opposite of Slot202 next to it.
int CHostDataManager::Slot201(const char* t0, int n1, const CString& t2, int n3) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot201(b0, n1, b2, n3);
    return hr != S_OK ? 1 : 0;
}

// Returns 1 for S_OK. n1 must point to a valid int: it is dereferenced without a check once a
// service is present.
int CHostDataManager::Slot202(const char* t0, const int* n1, CString& o2, int& number) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrOut r2;
    int x3 = 0;
    HRESULT hr = m_pService->Slot202(b0, *n1, &r2, &x3);
    if (hr == S_OK) {
        o2 = r2.Text();
    }
    // number is written under the same condition as o2, so both are new when the result is 1 and
    // both are old when it is 0.
    if (hr == S_OK) number = x3;
    return hr == S_OK ? 1 : 0;
}

int CHostDataManager::Slot203(const char* t0, const CString& t1, const CString& t2) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot203(b0, b1, b2);
    return hr != S_OK ? 1 : 0;
}

// Returns 1 for S_OK while Slot203 returns 0 for it. Swapping one call for the other needs the
// caller's test inverted.
int CHostDataManager::Slot204(const char* t0, const CString& t1, CString& o2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrOut r2;
    HRESULT hr = m_pService->Slot204(b0, b1, &r2);
    if (hr == S_OK) {
        o2 = r2.Text();
    }
    return hr == S_OK ? 1 : 0;
}

int CHostDataManager::Slot205(const char* t0, const char* t1, const char* t2, int n3, int n4) {
    if (!m_pService) return 1;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot205(b0, b1, b2, n3, n4);
    return hr != S_OK ? 1 : 0;
}

// Identical parameters to Slot205 but inverted result: S_OK gives 1 here and 0 there, and no
// service gives 0 here and 1 there.
int CHostDataManager::Slot206(const char* t0, const char* t1, const char* t2, int n3, int n4) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    HRESULT hr = m_pService->Slot206(b0, b1, b2, n3, n4);
    return hr == S_OK ? 1 : 0;
}

// Extends the argument layout of Slot165 by n12, but runs on the shared m_pService, with no host
// query.
void CHostDataManager::Slot207(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11, int n12) {
    if (!m_pService) return;
    BstrOut r8;
    BstrOut r9;
    BstrOut r10;
    HRESULT hr = m_pService->Slot207(n0, n1, n2, n3, n4, n5, n6, n7, &r8, &r9, &r10, n11, n12);
    o8 = r8.Text();
    o9 = r9.Text();
    o10 = r10.Text();
    (void)hr;
}

void CHostDataManager::Slot208(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11, int n12) {
    if (!m_pService) return;
    BstrIn b8(t8);
    BstrIn b9(t9);
    BstrIn b10(t10);
    HRESULT hr = m_pService->Slot208(n0, n1, n2, n3, n4, n5, n6, n7, b8, b9, b10, n11, n12);
    (void)hr;
}

HRESULT CHostDataManager::Slot209() {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot209();
    return hr;
}

// Returns the number from the service, not a status. Unlike Slot211, a failed call gives 0 even if
// the service had already stored something in x3.
int CHostDataManager::Slot210(const CString& t0, const CString& t1, const CString& t2) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b1(t1);
    BstrIn b2(t2);
    int x3 = 0;
    HRESULT hr = m_pService->Slot210(b0, b1, b2, &x3);
    return SUCCEEDED(hr) ? x3 : 0;
}

int CHostDataManager::Slot211() {
    if (!m_pService) return 0;
    int x0 = 0;
    HRESULT hr = m_pService->Slot211(&x0);
    (void)hr;
    return x0;
}

HRESULT CHostDataManager::Slot212(int n0) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot212(n0);
    return hr;
}

void CHostDataManager::Slot214(const char* t0) {
    if (!m_pService) return;
    BstrIn b0(t0);
    HRESULT hr = m_pService->Slot214(b0);
    (void)hr;
}

// The four texts are copied out whatever hr is. Position 0 is the number, so the outputs start at
// 1.
void CHostDataManager::Slot215(int n0, CString& o1, CString& o2, CString& o3, CString& o4) {
    if (!m_pService) return;
    BstrOut r1;
    BstrOut r2;
    BstrOut r3;
    BstrOut r4;
    HRESULT hr = m_pService->Slot215(n0, &r1, &r2, &r3, &r4);
    o1 = r1.Text();
    o2 = r2.Text();
    o3 = r3.Text();
    o4 = r4.Text();
    (void)hr;
}

void CHostDataManager::Slot216(const CString& t0, CString& o1) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    BstrOut r1;
    // The service call needs somewhere to store a number, but the value is not passed on to the
    // caller.
    int x2 = 0;
    HRESULT hr = m_pService->Slot216(b0, &r1, &x2);
    o1 = r1.Text();
    (void)hr;
}

void CHostDataManager::Slot217(const CString& t0, const CString& t1, int n2) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    HRESULT hr = m_pService->Slot217(b0, b1, n2);
    (void)hr;
}

// Slot207's layout followed by six more numbers, n13 to n18. All parameters after the strings are
// plain ints, so the compiler will not notice two of them being swapped.
void CHostDataManager::Slot218(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18) {
    if (!m_pService) return;
    BstrOut r8;
    BstrOut r9;
    BstrOut r10;
    HRESULT hr = m_pService->Slot218(n0, n1, n2, n3, n4, n5, n6, n7, &r8, &r9, &r10, n11, n12, n13, n14, n15, n16, n17, n18);
    o8 = r8.Text();
    o9 = r9.Text();
    o10 = r10.Text();
    (void)hr;
}

void CHostDataManager::Slot219(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18) {
    if (!m_pService) return;
    BstrIn b8(t8);
    BstrIn b9(t9);
    BstrIn b10(t10);
    HRESULT hr = m_pService->Slot219(n0, n1, n2, n3, n4, n5, n6, n7, b8, b9, b10, n11, n12, n13, n14, n15, n16, n17, n18);
    (void)hr;
}

// Returns 1 on any success code and then sets all five outputs. On 0 nothing is written, so the
// flags are not reset as they are in Slot238.
int CHostDataManager::Slot220(const char* t0, int& flag1, CString& o2, CString& o3, int& flag2, CString& o5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    // VARIANT_BOOL is a 16-bit type, so the service must be given locals of that type and not the
    // caller's int references.
    VARIANT_BOOL x1 = 0;
    BstrOut r2;
    BstrOut r3;
    VARIANT_BOOL x4 = 0;
    BstrOut r5;
    HRESULT hr = m_pService->Slot220(b0, &x1, &r2, &r3, &x4, &r5);
    // Returning before the first assignment is what keeps the outputs from being partly updated.
    if (FAILED(hr)) return 0;
    o2 = r2.Text();
    o3 = r3.Text();
    o5 = r5.Text();
    // VARIANT_TRUE is -1, so a stored -1 gives 1 but a stored 1 gives 0. Slot231 would turn both
    // into 1.
    flag1 = x1 == VARIANT_TRUE ? 1 : 0;
    flag2 = x4 == VARIANT_TRUE ? 1 : 0;
    return 1;
}

// Returns 1 on success. The flags accept any non-zero int, so 5 becomes VARIANT_TRUE (-1); passing
// the int itself would fail an exact comparison with VARIANT_TRUE.
int CHostDataManager::Slot221(const char* t0, int f1, const char* t2, const char* t3, int f4, const char* t5) {
    if (!m_pService) return 0;
    BstrIn b0(t0);
    BstrIn b2(t2);
    BstrIn b3(t3);
    BstrIn b5(t5);
    HRESULT hr = m_pService->Slot221(b0, f1 ? VARIANT_TRUE : VARIANT_FALSE, b2, b3, f4 ? VARIANT_TRUE : VARIANT_FALSE, b5);
    return SUCCEEDED(hr) ? 1 : 0;
}

void CHostDataManager::Slot222(CString& o0, CString& o1) {
    if (!m_pService) return;
    BstrOut r0;
    BstrOut r1;
    HRESULT hr = m_pService->Slot222(&r0, &r1);
    o0 = r0.Text();
    o1 = r1.Text();
    (void)hr;
}

void CHostDataManager::Slot223(const char* t0, const char* t1) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    BstrIn b1(t1, kNull);
    HRESULT hr = m_pService->Slot223(b0, b1);
    (void)hr;
}

void CHostDataManager::Slot224(CStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    HRESULT hr = m_pService->Slot224(&v0);
    CComUtils::VariantToStringListEx(v0.Get(), &l0);
    (void)hr;
}

void CHostDataManager::Slot225(const CStringList& l0) {
    if (!m_pService) return;
    VariantHolder v0;
    CComUtils::StringListToVariantEx(&l0, &v0);
    // Passes the variant itself by dereferencing &v0, where Slot100 passes the pointer. The list
    // must already be packed at this point.
    HRESULT hr = m_pService->Slot225(*&v0);
    (void)hr;
}

int CHostDataManager::Slot228(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot228(b0);
    // A yes or no answer: only S_OK gives 1. S_FALSE, a failure code and a missing service all
    // give 0 and cannot be told apart.
    return hr == S_OK ? 1 : 0;
}

int CHostDataManager::Slot229(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot229(b0);
    return hr == S_OK ? 1 : 0;
}

int CHostDataManager::Slot230(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot230(b0);
    return hr == S_OK ? 1 : 0;
}

void CHostDataManager::Slot231(int& flag1, int& flag2, int& flag3) {
    // Cleared ahead of the service check, so all three flags are defined on every return, even
    // with no service.
    flag1 = 0; flag2 = 0; flag3 = 0;
    if (!m_pService) return;
    VARIANT_BOOL x0 = 0;
    VARIANT_BOOL x1 = 0;
    VARIANT_BOOL x2 = 0;
    HRESULT hr = m_pService->Slot231(&x0, &x1, &x2);
    (void)hr;
    // Any non-zero value counts as set, so both 1 and -1 give 1. hr is ignored, and a call that
    // stores nothing leaves the flags at 0.
    flag1 = x0 ? 1 : 0;
    flag2 = x1 ? 1 : 0;
    flag3 = x2 ? 1 : 0;
}

// Turns each int into VARIANT_TRUE or VARIANT_FALSE before forwarding, so callers may pass any
// non-zero value. The HRESULT goes back unchanged, or E_FAIL without a service.
HRESULT CHostDataManager::Slot232(int f0, int f1, int f2) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot232(f0 ? VARIANT_TRUE : VARIANT_FALSE, f1 ? VARIANT_TRUE : VARIANT_FALSE, f2 ? VARIANT_TRUE : VARIANT_FALSE);
    return hr;
}

HRESULT CHostDataManager::Slot233() {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot233();
    return hr;
}

HRESULT CHostDataManager::Slot234(int f0) {
    if (!m_pService) return E_FAIL;
    HRESULT hr = m_pService->Slot234(f0 ? VARIANT_TRUE : VARIANT_FALSE);
    return hr;
}

void CHostDataManager::Slot235(const char* t0, int n1) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot235(b0, n1);
    (void)hr;
}

// Returns 1 for S_OK alone, as Slot228 does. The neighbouring Slot235 and Slot237 report nothing.
int CHostDataManager::Slot236(const char* t0) {
    if (!m_pService) return 0;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot236(b0);
    return hr == S_OK ? 1 : 0;
}

void CHostDataManager::Slot237(const char* t0, int n1) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    HRESULT hr = m_pService->Slot237(b0, n1);
    (void)hr;
}

void CHostDataManager::Slot238(const char* t0, int& flag1, int& flag2, int& flag3, int& flag4) {
    // Sets the answer for the early returns below: no service and a failed call both leave four
    // zeros, so the caller cannot distinguish them from four flags that are off.
    flag1 = 0; flag2 = 0; flag3 = 0; flag4 = 0;
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    VARIANT_BOOL x1 = 0;
    VARIANT_BOOL x2 = 0;
    VARIANT_BOOL x3 = 0;
    VARIANT_BOOL x4 = 0;
    HRESULT hr = m_pService->Slot238(b0, &x1, &x2, &x3, &x4);
    // Leaves before the locals are read, so values stored by a call that then failed are dropped.
    // Slot231 has no such check.
    if (FAILED(hr)) return;
    // Requires exactly VARIANT_TRUE (-1), as in Slot220; a stored 1 would give 0.
    flag1 = x1 == VARIANT_TRUE ? 1 : 0;
    flag2 = x2 == VARIANT_TRUE ? 1 : 0;
    flag3 = x3 == VARIANT_TRUE ? 1 : 0;
    flag4 = x4 == VARIANT_TRUE ? 1 : 0;
}

void CHostDataManager::Slot239(const char* t0, int f1, int f2, int f3, int f4) {
    if (!m_pService) return;
    BstrIn b0(t0, kNull);
    // The conversion makes the stored flags fit the exact comparison in Slot238: an input of 2 is
    // sent as -1, and -1 is the value that Slot238 turns into 1.
    HRESULT hr = m_pService->Slot239(b0, f1 ? VARIANT_TRUE : VARIANT_FALSE, f2 ? VARIANT_TRUE : VARIANT_FALSE, f3 ? VARIANT_TRUE : VARIANT_FALSE, f4 ? VARIANT_TRUE : VARIANT_FALSE);
    (void)hr;
}
