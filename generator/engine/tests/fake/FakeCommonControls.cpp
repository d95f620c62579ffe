// A common-controls library for the tests: reports the version given in SX_TEST_COMCTL_VERSION
// ("major.minor"), and fails when it is not set.
#include <cstdio>
#include <cstdlib>

#include "platform/win/DllVersion.h"

ZOR_EXPORT LONG DllGetVersion(DLLVERSIONINFO* record) {
    const char* text = std::getenv("SX_TEST_COMCTL_VERSION");
    unsigned major = 0, minor = 0;
    if (!record || record->cbSize != sizeof *record || !text ||
        std::sscanf(text, "%u.%u", &major, &minor) != 2)
        return -1;
    record->dwMajorVersion = major;
    record->dwMinorVersion = minor;
    return 0;
}
