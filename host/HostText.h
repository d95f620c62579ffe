#pragma once
// Small text helpers the host's windows and console share.
#include <cctype>
#include <string>

#include "platform/com/BStr.h"

namespace host {

// The text with its ASCII letters in lower case.
inline std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text of a BSTR a component handed over, which is freed (a null BSTR gives an empty text).
inline std::string TakeText(BSTR text) {
    std::string s = platform::BstrToAnsi(text);
    SysFreeString(text);
    return s;
}

} // namespace host
