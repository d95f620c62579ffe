/*
 * Forwards calls that take plain strings, CStrings, BOOLs and lists to a COM debug settings
 * service obtained from a component host. The constructor asks the host for the service once, and
 * every other method tests the stored pointer before it does anything else. A call then turns its
 * texts into BSTRs and its lists into a VARIANT, invokes the service method of the same name, and
 * converts the results back. The outcome is reported in one of several styles: a raw HRESULT, an
 * int where 0 means success, a BOOL where TRUE means success, or nothing.
 */
#include "target/frame/HostDebugSettingsService.h"

#include "common/StringLists.h"
#include "target/frame/HostArgs.h"

using frame::BstrIn;
using frame::BstrOut;
using frame::VariantHolder;

namespace {
// Passing this tag selects a different BstrIn constructor from the one taken by a bare text, so
// the two forms are not interchangeable.
constexpr std::nothrow_t kNull = std::nothrow; // a text that goes as a null BSTR when memory runs out

// Int-returning methods use 0 for success, the reverse of the BOOL-returning ones. Any success
// code counts here: S_FALSE, which is 1, gives 0.
int ZeroIfSucceeded(HRESULT hr) {
    return SUCCEEDED(hr) ? 0 : 1;
}
// Stricter than ZeroIfSucceeded: S_FALSE gives 1, so a call that worked but answered "no" is
// reported as not done.
int ZeroIfSOk(HRESULT hr) {
    return hr == S_OK ? 0 : 1;
}
// S_FALSE gives TRUE here but FALSE in TrueIfSOk, so swapping the two changes what callers see for
// that code.
BOOL TrueIfSucceeded(HRESULT hr) {
    return SUCCEEDED(hr) ? TRUE : FALSE;
}
BOOL TrueIfSOk(HRESULT hr) {
    return hr == S_OK ? TRUE : FALSE;
}
} // namespace

// A null host or a failed GetService leaves m_pService unassigned here, and construction itself
// reports nothing. Callers learn of it from the methods, which then return E_FAIL, 1 or FALSE, or
// simply return if they are void.
CHostDebugSettingsService::CHostDebugSettingsService(IZComponentHost* host) {
    void* p = nullptr;
    if (host && SUCCEEDED(host->GetService(IID_IZDebugSettingsService, &p)))
        m_pService = static_cast<IZDebugSettingsService*>(p);
}

// Declares three locals in the calling method, so b1, b2 and b3 must not be used there for
// anything else. It expands to a declaration, not a block, which keeps the strings alive through
// the service call that follows.
#define ZOR_KEYS(k1, k2, k3) BstrIn b1(k1), b2(k2), b3(k3)
#define ZOR_KEYS_NULL(k1, k2, k3) BstrIn b1(k1, kNull), b2(k2, kNull), b3(k3, kNull)

HRESULT CHostDebugSettingsService::GetDownloadModules(const char* k1, const char* k2, const char* k3,
                                                      CDownloadModuleList& modules) {
    if (!m_pService) return E_FAIL;
    ZOR_KEYS(k1, k2, k3);
    VariantHolder list;
    HRESULT hr = m_pService->GetDownloadModules(b1, b2, b3, &list);
    // Conversion runs whatever hr says, unlike the text getters, which leave their output alone on
    // failure. Callers should check the returned HRESULT before relying on the list.
    VariantToDownloadModules(list.Get(), &modules);
    return hr;
}

HRESULT CHostDebugSettingsService::SetDownloadModules(const char* k1, const char* k2, const char* k3,
                                                      const CDownloadModuleList& modules) {
    if (!m_pService) return E_FAIL;
    ZOR_KEYS(k1, k2, k3);
    VariantHolder list;
    // The list has to be filled before the call, because the service receives only the address of
    // the VARIANT.
    DownloadModulesToVariant(modules, &list);
    return m_pService->SetDownloadModules(b1, b2, b3, &list);
}

// Returns 0 on success and 1 on failure or without a service; in the latter cases the caller's
// text keeps its old value.
int CHostDebugSettingsService::Slot5(const char* k1, const char* k2, const char* k3, CString& text) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    BstrOut out;
    HRESULT hr = m_pService->Slot5(b1, b2, b3, &out);
    if (SUCCEEDED(hr)) text = out.Text();
    return ZeroIfSucceeded(hr);
}

HRESULT CHostDebugSettingsService::Slot6(const char* k1, const char* k2, const char* k3, const char* text) {
    if (!m_pService) return E_FAIL;
    ZOR_KEYS(k1, k2, k3);
    BstrIn t(text);
    return m_pService->Slot6(b1, b2, b3, t);
}

int CHostDebugSettingsService::Slot7(const char* k1, const char* k2, const char* k3, CString& text) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    BstrOut out;
    HRESULT hr = m_pService->Slot7(b1, b2, b3, &out);
    if (SUCCEEDED(hr)) text = out.Text();
    return ZeroIfSucceeded(hr);
}

HRESULT CHostDebugSettingsService::Slot8(const char* k1, const char* k2, const char* k3, const char* text) {
    if (!m_pService) return E_FAIL;
    ZOR_KEYS(k1, k2, k3);
    BstrIn t(text);
    return m_pService->Slot8(b1, b2, b3, t);
}

// The return value is the setting itself, not a success code, and it matches flag. The HRESULT is
// dropped, so a FALSE result does not tell "off" from "could not ask". Without a service, flag is
// not written at all.
BOOL CHostDebugSettingsService::Slot9(const CString& k1, const CString& k2, const CString& k3, BOOL& flag) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    // Starts as false so that a service call which fails without writing the value reads as FALSE.
    VARIANT_BOOL value = VARIANT_FALSE;
    m_pService->Slot9(b1, b2, b3, &value);
    flag = value != 0;
    return flag;
}

HRESULT CHostDebugSettingsService::Slot10(const char* k1, const char* k2, const char* k3, BOOL flag) {
    if (!m_pService) return E_FAIL;
    ZOR_KEYS(k1, k2, k3);
    // Only a flag of exactly 1 goes out as VARIANT_TRUE; a BOOL of 2 would go out as
    // VARIANT_FALSE, so callers need to pass TRUE itself.
    return m_pService->Slot10(b1, b2, b3, flag == 1 ? VARIANT_TRUE : VARIANT_FALSE);
}

// Gives the caller no sign of failure: without a service the list is left as it was, and otherwise
// the conversion runs whatever the service returned.
void CHostDebugSettingsService::GetCommandFiles(const CString& k1, const CString& k2, const CString& k3,
                                                CCommandFileList& files) {
    if (!m_pService) return;
    ZOR_KEYS_NULL(k1, k2, k3);
    VariantHolder list;
    m_pService->GetCommandFiles(b1, b2, b3, &list);
    VariantToCommandFiles(list.Get(), files);
}

BOOL CHostDebugSettingsService::Slot13(const char* k1, const char* k2, const char* k3, CString& text) {
    if (!m_pService) return FALSE;
    ZOR_KEYS(k1, k2, k3);
    BstrOut out;
    HRESULT hr = m_pService->Slot13(b1, b2, b3, &out);
    if (SUCCEEDED(hr)) text = out.Text();
    return TrueIfSucceeded(hr);
}

// The service's result is discarded, so callers cannot tell whether the call took effect.
void CHostDebugSettingsService::Slot14(const CString& t1, const CString& t2, const CString& t3, const CString& t4) {
    if (!m_pService) return;
    BstrIn a(t1, kNull), b(t2, kNull), c(t3, kNull), d(t4, kNull);
    m_pService->Slot14(a, b, c, d);
}

int CHostDebugSettingsService::Slot19(const char* t1, const char* t2, const char* t3, const char* t4, CString& text) {
    if (!m_pService) return 1;
    BstrIn a(t1), b(t2), c(t3), d(t4);
    BstrOut out;
    HRESULT hr = m_pService->Slot19(a, b, c, d, &out);
    if (SUCCEEDED(hr)) text = out.Text();
    return ZeroIfSucceeded(hr);
}

int CHostDebugSettingsService::Slot20(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) {
    if (!m_pService) return 1;
    BstrIn a(t1), b(t2), c(t3), d(t4), e(t5);
    return ZeroIfSucceeded(m_pService->Slot20(a, b, c, d, e));
}

BOOL CHostDebugSettingsService::Slot23(const char* k1, const char* k2, const char* k3, BOOL& flag) {
    if (!m_pService) return FALSE;
    ZOR_KEYS(k1, k2, k3);
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_pService->Slot23(b1, b2, b3, &value);
    // VARIANT_TRUE is -1 while TRUE is 1, so the value is compared with zero rather than copied:
    // -1 becomes 1. On failure flag keeps the caller's value.
    if (SUCCEEDED(hr)) flag = value != 0;
    return TrueIfSucceeded(hr);
}

BOOL CHostDebugSettingsService::Slot24(const char* k1, const char* k2, const char* k3, BOOL flag) {
    if (!m_pService) return FALSE;
    ZOR_KEYS(k1, k2, k3);
    return TrueIfSucceeded(m_pService->Slot24(b1, b2, b3, frame::ToVariantBool(flag)));
}

// The service hands over the whole list as one text with '|' between items, which is split here
// only on success. Slot26 writes the same form, so both must keep the same separator.
BOOL CHostDebugSettingsService::Slot25(const char* t1, const char* t2, CStringList& items) {
    if (!m_pService) return FALSE;
    BstrIn a(t1), b(t2);
    BstrOut out;
    HRESULT hr = m_pService->Slot25(a, b, &out);
    if (SUCCEEDED(hr)) SplitStringToList(out.Text(), items, '|');
    return TrueIfSucceeded(hr);
}

BOOL CHostDebugSettingsService::Slot26(const char* t1, const char* t2, const CStringList& items) {
    if (!m_pService) return FALSE;
    // An item that itself contains '|' cannot be told apart afterwards: "x|y" and "z" join to
    // "x|y|z", which splits into three items.
    BstrIn a(t1), b(t2), joined(JoinStrings(items, '|'), kNull);
    return TrueIfSucceeded(m_pService->Slot26(a, b, joined));
}

BOOL CHostDebugSettingsService::Slot27(const char* t1, const char* t2, int value) {
    if (!m_pService) return FALSE;
    BstrIn a(t1), b(t2);
    return TrueIfSucceeded(m_pService->Slot27(a, b, value));
}

BOOL CHostDebugSettingsService::Slot28(const char* t1, const char* t2, const char* t3) {
    if (!m_pService) return FALSE;
    BstrIn a(t1), b(t2), c(t3);
    // S_FALSE counts as FALSE here, unlike in Slot27 just above, where any success code gives
    // TRUE.
    return TrueIfSOk(m_pService->Slot28(a, b, c));
}

BOOL CHostDebugSettingsService::Slot29(const char* t1, CString& text) {
    if (!m_pService) return FALSE;
    BstrIn a(t1);
    BstrOut out;
    HRESULT hr = m_pService->Slot29(a, &out);
    if (SUCCEEDED(hr)) text = out.Text();
    return TrueIfSucceeded(hr);
}

BOOL CHostDebugSettingsService::Slot30(const char* t1, const char* t2) {
    if (!m_pService) return FALSE;
    BstrIn a(t1), b(t2, kNull);
    return TrueIfSucceeded(m_pService->Slot30(a, b));
}

BOOL CHostDebugSettingsService::Slot31(const char* t1, BOOL& flag) {
    if (!m_pService) return FALSE;
    BstrIn a(t1);
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_pService->Slot31(a, &value);
    if (SUCCEEDED(hr)) flag = value != 0;
    return TrueIfSucceeded(hr);
}

BOOL CHostDebugSettingsService::Slot32(const char* t1, BOOL flag) {
    if (!m_pService) return FALSE;
    BstrIn a(t1);
    return TrueIfSucceeded(m_pService->Slot32(a, frame::ToVariantBool(flag)));
}

BOOL CHostDebugSettingsService::Slot33(const char* t1, const char* t2) {
    if (!m_pService) return FALSE;
    BstrIn a(t1), b(t2);
    return TrueIfSOk(m_pService->Slot33(a, b));
}

BOOL CHostDebugSettingsService::Slot38(const char* t1) {
    if (!m_pService) return FALSE;
    BstrIn a(t1, kNull);
    return TrueIfSucceeded(m_pService->Slot38(a));
}

int CHostDebugSettingsService::Slot39(const char* k1, const char* k2, const char* k3, int value, int& out) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    // The service writes to a local, so out changes only when the result is exactly S_OK, even if
    // the service stores something and then returns another code.
    int got = 0;
    HRESULT hr = m_pService->Slot39(b1, b2, b3, value, &got);
    if (hr == S_OK) out = got;
    return ZeroIfSOk(hr);
}

int CHostDebugSettingsService::Slot40(const char* k1, const char* k2, const char* k3, int v1, const char* t1,
                                      const char* t2, int v2, int v3, int v4, const char* t3, int w1, int w2, int w3,
                                      int w4, int w5, int w6) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    BstrIn a(t1), b(t2), c(t3);
    return ZeroIfSOk(m_pService->Slot40(b1, b2, b3, v1, a, b, v2, v3, v4, c, w1, w2, w3, w4, w5, w6));
}

int CHostDebugSettingsService::Slot41(const char* k1, const char* k2, const char* k3, int v1, const char* t1,
                                      const char* t2, CString& o1, int& n1, int& n2, int& n3, CString& o2, int& m1,
                                      int& m2, int& m3, int& m4, int& m5, int& m6) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    BstrIn a(t1), b(t2);
    BstrOut out1, out2;
    // Holds the nine numbers in the order the service takes them. The second text sits between
    // n[2] and n[3] in the call but takes no place in the array.
    int n[9] = {0};
    HRESULT hr = m_pService->Slot41(b1, b2, b3, v1, a, b, &out1, &n[0], &n[1], &n[2], &out2, &n[3], &n[4], &n[5],
                                    &n[6], &n[7], &n[8]);
    if (hr == S_OK) {
        o1 = out1.Text();
        o2 = out2.Text();
        // Order must match the argument order of the call above: index 2 goes to n3, index 3 to m1
        // and index 8 to m6. Copying only after S_OK means the caller gets all the results or
        // none.
        int* targets[9] = {&n1, &n2, &n3, &m1, &m2, &m3, &m4, &m5, &m6};
        for (int i = 0; i < 9; ++i) *targets[i] = n[i];
    }
    return ZeroIfSOk(hr);
}

int CHostDebugSettingsService::Slot42(const char* k1, const char* k2, const char* k3, const CStringList& list) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    VariantHolder v;
    CComUtils::StringListToVariantEx(&list, &v);
    return ZeroIfSOk(m_pService->Slot42(b1, b2, b3, &v));
}

int CHostDebugSettingsService::Slot43(const char* k1, const char* k2, const char* k3, CStringList& list) {
    if (!m_pService) return 1;
    ZOR_KEYS(k1, k2, k3);
    VariantHolder v;
    HRESULT hr = m_pService->Slot43(b1, b2, b3, &v);
    // Converted only on S_OK, so with S_FALSE the caller's list stays as it was and the method
    // returns 1.
    if (hr == S_OK) CComUtils::VariantToStringListEx(v.Get(), &list);
    return ZeroIfSOk(hr);
}

BOOL CHostDebugSettingsService::Slot44(const CString& k1, const CString& k2, const CString& k3, int v1,
                                       const CString& t1, const CString& t2, int v2, int v3, int v4,
                                       const CString& t3, int w1, int w2, int w3, int w4, int w5, int w6, int w7,
                                       const CStringList& list, const CString& t4) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    BstrIn a(t1, kNull), b(t2, kNull), c(t3, kNull), d(t4, kNull);
    VariantHolder v;
    // Must come before the call, which passes v by address between the last number and the closing
    // text t4.
    CComUtils::StringListToVariantEx(&list, &v);
    return TrueIfSOk(m_pService->Slot44(b1, b2, b3, v1, a, b, v2, v3, v4, c, w1, w2, w3, w4, w5, w6, w7, &v, d));
}

BOOL CHostDebugSettingsService::Slot45(const CString& t1, int v1, int v2, int v3, const CString& t2, int w1, int w2,
                                       int w3, int w4, int w5, int w6, int w7, const CStringList& list) {
    if (!m_pService) return FALSE;
    BstrIn a(t1, kNull), b(t2, kNull);
    VariantHolder v;
    CComUtils::StringListToVariantEx(&list, &v);
    return TrueIfSOk(m_pService->Slot45(a, v1, v2, v3, b, w1, w2, w3, w4, w5, w6, w7, &v));
}

// Only the three texts and the list are results; the int parameters are passed by value as inputs.
// The results are copied together on S_OK, and otherwise none of them is touched.
BOOL CHostDebugSettingsService::Slot46(const CString& k1, const CString& k2, const CString& k3, int v1,
                                       const CString& t1, const CString& t2, CString& o1, int v2, int v3, int v4,
                                       CString& o2, int w1, int w2, int w3, int w4, int w5, int w6, int w7,
                                       CStringList& list, CString& o3) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    BstrIn a(t1, kNull), b(t2, kNull);
    BstrOut out1, out2, out3;
    VariantHolder v;
    HRESULT hr = m_pService->Slot46(b1, b2, b3, v1, a, b, &out1, v2, v3, v4, &out2, w1, w2, w3, w4, w5, w6, w7, &v,
                                    &out3);
    if (hr == S_OK) {
        o1 = out1.Text();
        o2 = out2.Text();
        o3 = out3.Text();
        CComUtils::VariantToStringListEx(v.Get(), &list);
    }
    return TrueIfSOk(hr);
}

// Takes one key text where Slot46 takes three keys and two texts, and returns one text plus the
// list under the same S_OK rule.
BOOL CHostDebugSettingsService::Slot47(const CString& t1, int v1, int v2, int v3, CString& o1, int w1, int w2,
                                       int w3, int w4, int w5, int w6, int w7, CStringList& list) {
    if (!m_pService) return FALSE;
    BstrIn a(t1, kNull);
    BstrOut out;
    VariantHolder v;
    HRESULT hr = m_pService->Slot47(a, v1, v2, v3, &out, w1, w2, w3, w4, w5, w6, w7, &v);
    if (hr == S_OK) {
        o1 = out.Text();
        CComUtils::VariantToStringListEx(v.Get(), &list);
    }
    return TrueIfSOk(hr);
}

BOOL CHostDebugSettingsService::Slot48(const CString& k1, const CString& k2, const CString& k3, int value,
                                       const CString& text) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    BstrIn t(text, kNull);
    return TrueIfSOk(m_pService->Slot48(b1, b2, b3, value, t));
}

BOOL CHostDebugSettingsService::Slot49(const CString& k1, const CString& k2, const CString& k3, int value,
                                       const CString& text) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    BstrIn t(text, kNull);
    return TrueIfSOk(m_pService->Slot49(b1, b2, b3, value, t));
}

// Unlike Slot9, this returns whether the read worked and delivers the setting through flag, which
// is written only on S_OK.
BOOL CHostDebugSettingsService::Slot50(const CString& k1, const CString& k2, const CString& k3, BOOL& flag) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_pService->Slot50(b1, b2, b3, &value);
    if (hr == S_OK) flag = value != 0;
    return TrueIfSOk(hr);
}

BOOL CHostDebugSettingsService::Slot51(const CString& k1, const CString& k2, const CString& k3, BOOL flag) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    return TrueIfSOk(m_pService->Slot51(b1, b2, b3, frame::ToVariantBool(flag)));
}

BOOL CHostDebugSettingsService::Slot52(const char* k1, const char* k2, const char* k3, BOOL on) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    // This service method takes a plain int rather than a VARIANT_BOOL, so any non-zero BOOL is
    // reduced to 1: an on of 5 is sent as 1.
    return TrueIfSOk(m_pService->Slot52(b1, b2, b3, on ? 1 : 0));
}

BOOL CHostDebugSettingsService::Slot53(const char* k1, const char* k2, const char* k3, BOOL& on) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    int value = 0;
    HRESULT hr = m_pService->Slot53(b1, b2, b3, &value);
    // Any non-zero int from the service reads as TRUE. If the result is not S_OK, on keeps the
    // caller's value.
    if (hr == S_OK) on = value != 0;
    return TrueIfSOk(hr);
}

BOOL CHostDebugSettingsService::Slot54(const char* k1, const char* k2, const char* k3, BOOL on) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    return TrueIfSOk(m_pService->Slot54(b1, b2, b3, on ? 1 : 0));
}

// Follows the same steps as Slot53: an int is read into a local and copied to on only after S_OK.
BOOL CHostDebugSettingsService::Slot55(const char* k1, const char* k2, const char* k3, BOOL& on) {
    if (!m_pService) return FALSE;
    ZOR_KEYS_NULL(k1, k2, k3);
    int value = 0;
    HRESULT hr = m_pService->Slot55(b1, b2, b3, &value);
    if (hr == S_OK) on = value != 0;
    return TrueIfSOk(hr);
}
