#include "target/frame/HostAuxService.h"

#include "target/frame/HostArgs.h"

using frame::BstrIn;
using frame::VariantHolder;

namespace {
constexpr std::nothrow_t kNull = std::nothrow;

int ZeroIfSOk(HRESULT hr) {
    return hr == S_OK ? 0 : 1;
}
// The address of the text's BSTR, or null for an empty text.
BSTR* TextAddress(BstrIn& text, const char* caller) {
    return caller && *caller ? text.Address() : nullptr;
}
} // namespace

CHostAuxService::CHostAuxService(IZComponentHost* host) : m_pHost(host) {
    void* p = nullptr;
    if (host && SUCCEEDED(host->GetService(IID_IZAuxService, &p))) m_pService = static_cast<IZAuxService*>(p);
}

int CHostAuxService::ColumnSlot38(const CString& t1, const CString& t2, int v1, const CString& t3, int v2) {
    void* p = nullptr;
    if (m_pHost) m_pHost->GetService(IID_IZColumnService, &p);
    auto* columns = static_cast<IZColumnService*>(p);
    if (!columns) return 1;
    BstrIn a(t1, kNull), b(t2, kNull), c(t3, kNull);
    return ZeroIfSOk(columns->Slot38(a, b, v1, c, v2));
}

int CHostAuxService::ColumnSlot39(const CString& t1, const CString& t2, int value) {
    void* p = nullptr;
    if (m_pHost) m_pHost->GetService(IID_IZColumnService, &p);
    auto* columns = static_cast<IZColumnService*>(p);
    if (!columns) return 1;
    BstrIn a(t1, kNull), b(t2, kNull);
    return ZeroIfSOk(columns->Slot39(a, b, value));
}

int CHostAuxService::Slot17(int* out, const char* text, int value) {
    if (!m_pService) return 1;
    BstrIn t(text, kNull);
    int got = 0;
    HRESULT hr = m_pService->Slot17(&got, TextAddress(t, text), value);
    if (out) *out = got;
    return hr == S_OK && got == 0 ? 0 : 1;
}

int CHostAuxService::Slot19(int* out) {
    if (!m_pService) return 1;
    int got = 0;
    HRESULT hr = m_pService->Slot19(&got);
    if (out) *out = got;
    return hr == S_OK ? got : 1;
}

int CHostAuxService::Slot20(int* out) {
    if (!m_pService) return 1;
    int got = 0;
    HRESULT hr = m_pService->Slot20(&got);
    if (out) *out = got;
    return hr == S_OK ? got : 1;
}

int CHostAuxService::Slot22(int* out) {
    if (!m_pService) return 1;
    int got = 0;
    HRESULT hr = m_pService->Slot22(&got, 1);
    if (out) *out = got;
    return hr == S_OK && got == 0 ? 0 : 1;
}

int CHostAuxService::Slot23() {
    return m_pService ? ZeroIfSOk(m_pService->Slot23()) : 1;
}
int CHostAuxService::Slot24() {
    return m_pService ? ZeroIfSOk(m_pService->Slot24()) : 1;
}

int CHostAuxService::Slot25(int* out) {
    if (!m_pService) return 1;
    int got = 0;
    HRESULT hr = m_pService->Slot25(&got);
    if (out) *out = got;
    return hr == S_OK && got == 1 ? 0 : 1;
}

BOOL CHostAuxService::Slot26() {
    return m_pService && m_pService->Slot26() == S_OK;
}

BOOL CHostAuxService::Slot27(int* out) {
    if (!m_pService) return FALSE;
    int got = 0;
    HRESULT hr = m_pService->Slot27(&got);
    if (out) *out = got;
    return hr == S_OK && got != 0;
}

int CHostAuxService::Slot29(CStringList& list) {
    if (!m_pService) return 0;
    VariantHolder v;
    m_pService->Slot29(&v);
    CComUtils::VariantToStringListEx(v.Get(), &list);
    return 0;
}

HRESULT CHostAuxService::Slot40() {
    return m_pService ? m_pService->Slot40() : E_FAIL;
}
HRESULT CHostAuxService::Slot41() {
    return m_pService ? m_pService->Slot41() : E_FAIL;
}

void CHostAuxService::Slot79(const CStringList& list) {
    if (!m_pService) return;
    VariantHolder v;
    CComUtils::StringListToVariantEx(&list, &v);
    m_pService->Slot79(&v);
}

HRESULT CHostAuxService::Slot83() {
    return m_pService ? m_pService->Slot83() : E_FAIL;
}
HRESULT CHostAuxService::Slot84(int value, short shortValue) {
    return m_pService ? m_pService->Slot84(value, shortValue) : E_FAIL;
}
HRESULT CHostAuxService::Slot85(int value) {
    return m_pService ? m_pService->Slot85(value) : E_FAIL;
}
BOOL CHostAuxService::Slot86() {
    return m_pService && m_pService->Slot86() == S_OK;
}

void CHostAuxService::Slot89(int v1, int v2, const char* text) {
    if (!m_pService) return;
    BstrIn t(text, kNull);
    m_pService->Slot89(v1, v2, TextAddress(t, text));
}

void CHostAuxService::Slot90(int v1, int v2, int v3, const char* text) {
    if (!m_pService) return;
    BstrIn t(text, kNull);
    m_pService->Slot90(v1, v2, v3, TextAddress(t, text));
}

int CHostAuxService::Slot91(const CString& t1, const CString& t2, int v1, int v2, const CString& t3, int v3) {
    if (!m_pService) return 1;
    BstrIn a(t1, kNull), b(t2, kNull), c(t3, kNull);
    return ZeroIfSOk(m_pService->Slot91(a, b, v1, v2, c, v3));
}

HRESULT CHostAuxService::Slot92() {
    return m_pService ? m_pService->Slot92() : E_FAIL;
}

void CHostAuxService::Slot93(const CStringList& list) {
    if (!m_pService) return;
    VariantHolder v;
    CComUtils::StringListToVariantEx(&list, &v);
    m_pService->Slot93(&v);
}

BOOL CHostAuxService::Slot94(const CString& text, int value) {
    if (!m_pService) return FALSE;
    BstrIn t(text, kNull);
    return m_pService->Slot94(t, value) == S_OK;
}

HRESULT CHostAuxService::Slot95() {
    return m_pService ? m_pService->Slot95() : E_FAIL;
}

void CHostAuxService::Slot96(const char* text, int v1, int v2, BOOL f1, BOOL f2) {
    if (!m_pService) return;
    BstrIn t(text, kNull);
    m_pService->Slot96(t, v1, v2, frame::ToVariantBool(f1), frame::ToVariantBool(f2));
}
