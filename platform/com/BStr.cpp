#include "platform/com/BStr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/com/ComError.h"
#include "platform/win/CodePage.h"

namespace platform {
namespace {
std::atomic<int> failingAllocations{0};

bool AllocationFails() {
    int n = failingAllocations.load();
    while (n > 0) {
        if (failingAllocations.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

// Room for the prefix, byteLength bytes and a two-byte terminator; the text starts zeroed.
BSTR AllocBytes(UINT byteLength) {
    if (AllocationFails()) return nullptr;
    auto* block = static_cast<char*>(std::calloc(1, sizeof(DWORD) + size_t(byteLength) + sizeof(WCHAR)));
    if (!block) return nullptr;
    DWORD len = byteLength;
    std::memcpy(block, &len, sizeof len);
    return reinterpret_cast<BSTR>(block + sizeof(DWORD));
}
} // namespace

void FailBstrAllocations(int count) {
    failingAllocations = count;
}

Bstr::Bstr(LPCSTR text) : m_b(_com_util::ConvertStringToBSTR(text ? text : "")) {}

Bstr::Bstr(LPCSTR text, std::nothrow_t) : m_b(AnsiToBstr(text)) {}

Bstr::~Bstr() {
    SysFreeString(m_b);
}

BSTR* Bstr::operator&() {
    SysFreeString(m_b);
    m_b = nullptr;
    return &m_b;
}

std::string Bstr::Text() const {
    return BstrToAnsi(m_b);
}

BSTR AnsiToBstr(LPCSTR text) {
    if (!text) text = "";
    int srcLen = static_cast<int>(std::strlen(text));
    int n = srcLen ? MultiByteToWideChar(CP_ACP, 0, text, srcLen, nullptr, 0) : 0;
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (b && n) MultiByteToWideChar(CP_ACP, 0, text, srcLen, b, n);
    return b;
}

std::string BstrToAnsi(BSTR text) {
    int len = static_cast<int>(SysStringLen(text));
    if (!text || len == 0) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, len, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace platform

BSTR SysAllocString(const WCHAR* text) {
    if (!text) return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
    if (length > 0x7FFFFFF0u / sizeof(WCHAR)) return nullptr;
    BSTR b = platform::AllocBytes(length * sizeof(WCHAR));
    if (b && text) std::memcpy(b, text, length * sizeof(WCHAR));
    return b;
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT length) {
    if (length > 0x7FFFFFF0u) return nullptr;
    BSTR b = platform::AllocBytes(length);
    if (b && text) std::memcpy(b, text, length);
    return b;
}

int SysReAllocString(BSTR* target, const WCHAR* text) {
    if (!target) return FALSE;
    BSTR b = SysAllocString(text);
    if (!b && text) return FALSE;
    SysFreeString(*target);
    *target = b;
    return TRUE;
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<char*>(text) - sizeof(DWORD));
}

UINT SysStringByteLen(BSTR text) {
    if (!text) return 0;
    DWORD len;
    std::memcpy(&len, reinterpret_cast<char*>(text) - sizeof(DWORD), sizeof len);
    return len;
}

UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(WCHAR);
}

void _com_issue_error(HRESULT hr) {
    throw _com_error(hr);
}

namespace _com_util {

BSTR ConvertStringToBSTR(const char* text) {
    if (!text) return nullptr;
    BSTR b = platform::AnsiToBstr(text);
    if (!b) _com_issue_error(E_OUTOFMEMORY);
    return b;
}

char* ConvertBSTRToString(BSTR text) {
    if (!text) return nullptr;
    std::string s = platform::BstrToAnsi(text);
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

} // namespace _com_util
