#pragma once
// Shared pieces of the frame's tests: the stand-in IDE and a few small fakes.
#include <string>

#include "host/StandIn.h"

namespace frametest {

inline BSTR B(const char* s) {
    return platform::AnsiToBstr(s);
}

// A BSTR that frees itself.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const char* s) : m_b(B(s)) {}
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* operator&() { return &m_b; }
    operator BSTR() const { return m_b; }
    std::string Text() const { return platform::BstrToAnsi(m_b); }

private:
    BSTR m_b = nullptr;
};

inline std::string GuidText(const GUID& g) {
    char buf[39];
    platform::FormatGuid(g, buf);
    return buf;
}

} // namespace frametest
