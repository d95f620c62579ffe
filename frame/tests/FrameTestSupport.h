#pragma once
// Shared pieces of the frame's tests: the stand-in IDE and a few small fakes.
#include <string>

#include "host/StandIn.h"

namespace frametest {

inline BSTR B(const char* s) {
    return platform::AnsiToBstr(s);
}

using platform::Bstr;

inline std::string GuidText(const GUID& g) {
    char buf[39];
    platform::FormatGuid(g, buf);
    return buf;
}

} // namespace frametest
