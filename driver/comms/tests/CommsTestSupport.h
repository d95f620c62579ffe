#pragma once
// Texts across the component's table: BSTR in, BSTR out.
#include <string>

#include "platform/com/BStr.h"

namespace commstest {

class Bstr {
public:
    explicit Bstr(const std::string& text) : b_(platform::AnsiToBstr(text.c_str())) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

// Takes a BSTR result and frees it.
inline std::string Take(BSTR b) {
    std::string s = platform::BstrToAnsi(b);
    SysFreeString(b);
    return s;
}

} // namespace commstest
