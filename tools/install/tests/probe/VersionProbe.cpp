// A library for the tests of the version read: it carries version values in its file, and its
// start-up code leaves the file that ZOR_VERSION_PROBE_MARK names, so that a reader that ever loads
// the library is seen to have run it.
#include <cstdio>
#include <cstdlib>

#include "platform/afx/Resource.h"
#include "platform/win/Version.h"

namespace {

constexpr platform::ResVersionValue kVersion[] = {{"FileVersion", "2.5.0.7"}, {"ProductName", "Probe"}};
ZOR_DEFINE_VERSION_RESOURCE(kVersion)

[[gnu::constructor]] void LeaveMark() {
    if (const char* mark = std::getenv("ZOR_VERSION_PROBE_MARK"))
        if (std::FILE* f = std::fopen(mark, "w")) std::fclose(f);
}

} // namespace
