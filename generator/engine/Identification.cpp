#include "generator/engine/Identification.h"

#include <cstdlib>

#include "generator/engine/ExportBuffer.h"
#include "generator/engine/StringIds.h"
#include "platform/afx/String.h"

namespace {
enum : unsigned {
    IDS_INTERFACE_MAJOR = 1,
    IDS_INTERFACE_MINOR = 2,
    IDS_ORDINAL_VERSION = 4,
    IDS_DLL_TYPE = 5,
};

bool LoadUnsigned(unsigned id, int* value) {
    CString text;
    if (!text.LoadString(id) || text.IsEmpty()) return false;
    *value = static_cast<int>(std::strtoul(text, nullptr, 10));
    return true;
}

int IdentificationText(unsigned id, char* buf, int* size) {
    if (!buf || !size) return 1;
    CString text;
    if (!text.LoadString(id) || text.IsEmpty() || text[text.GetLength() - 1] != '\n') return 1;
    return sx::DeliverTerminatedText(text, buf, size);
}
} // namespace

int sx::IdentifyInterfaceVersion(int* major, int* minor) {
    if (!major || !minor) return 1;
    int a = 0, b = 0;
    if (!LoadUnsigned(IDS_INTERFACE_MAJOR, &a) || !LoadUnsigned(IDS_INTERFACE_MINOR, &b)) return 1;
    *major = a;
    *minor = b;
    return 0;
}

int sx::IdentifyProductVersion(char* buf, int* size) {
    return IdentificationText(IDS_PRODUCT_VERSION, buf, size);
}

int sx::IdentifyOrdinalVersion(int* ordinal) {
    if (!ordinal) return 1;
    int value = 0;
    if (!LoadUnsigned(IDS_ORDINAL_VERSION, &value)) return 1;
    *ordinal = value;
    return 0;
}

int sx::IdentifyType(char* buf, int* size) {
    return IdentificationText(IDS_DLL_TYPE, buf, size);
}
