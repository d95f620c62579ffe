// ScaffexAddon: the generator's extension library. It answers from the registry alone, writes
// nothing and keeps no state between calls.
#include <cstdlib>
#include <cstring>
#include <string>

#include "generator/addon/ToolRegistryReader.h"
#include "generator/engine/Identification.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/win/Module.h"
#include "platform/win/Version.h"

// Switches to this library's own module state until the enclosing scope ends, so it stands first
// in an export, ahead of any work that may look up resources.
#define SX_MODULE_STATE() AFX_MANAGE_STATE(AfxGetStaticModuleState())

namespace {

// Callers get the texts without the closing newline: GetDLLType yields "PG External tool manager".
const platform::ResString kStrings[] = {
    {1, "1"}, {2, "0"}, {3, "1.0\n"}, {4, "1"}, {5, "PG External tool manager\n"},
};
constexpr platform::ResVersionValue kVersion[] = {
    {"FileVersion", "1.04.00.000"},
    {"Comments", "Api version 1.0"},
};
ZOR_DEFINE_VERSION_RESOURCE(kVersion)
platform::ResourceTable MakeResources() {
    platform::ResourceTable table;
    table.strings = kStrings;
    table.version = kVersion;
    return table;
}
// Must stay above registration: objects in one source file are constructed in order of definition
// and destroyed in reverse, so the table is complete when registered and still exists when it is
// withdrawn.
const platform::ResourceTable kResources = MakeResources();

struct ResourceRegistration {
    ResourceRegistration() {
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), &kResources);
    }
    ~ResourceRegistration() {
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), nullptr);
    }
} registration;

// The list text belongs to the caller until it comes back through FreeSimpleType.
int HandOut(const std::string& list, char** text) {
    // The extra byte holds the terminator, so an empty list is handed out as "" with result 0. A
    // null pointer with result 1 means that the allocation failed.
    char* copy = static_cast<char*>(std::calloc(list.size() + 1, 1));
    *text = copy;
    if (!copy) return 1;
    std::memcpy(copy, list.c_str(), list.size() + 1);
    return 0;
}

} // namespace

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    SX_MODULE_STATE();
    return sx::IdentifyInterfaceVersion(major, minor);
}

// On entry size is the buffer's capacity, terminator included. For "1.0", a size of 3 returns 1
// and sets size to 4; a second call with 4 succeeds.
ZOR_EXPORT int GetDLLProductVersion(char* buffer, int* size) {
    SX_MODULE_STATE();
    return sx::IdentifyProductVersion(buffer, size);
}

ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    SX_MODULE_STATE();
    return sx::IdentifyOrdinalVersion(ordinal);
}

ZOR_EXPORT int GetDLLType(char* buffer, int* size) {
    SX_MODULE_STATE();
    return sx::IdentifyType(buffer, size);
}

ZOR_EXPORT int GetRTOS(const char* toolchainName, char** text) {
    SX_MODULE_STATE();
    if (!toolchainName || !text) return 1;
    CToolRegistryReader reader;
    return HandOut(reader.CollectRtosProducts(toolchainName), text);
}

ZOR_EXPORT int GetDebugger(const char* toolchainName, char** text) {
    SX_MODULE_STATE();
    if (!toolchainName || !text) return 1;
    CToolRegistryReader reader;
    return HandOut(reader.CollectDebuggerProducts(toolchainName), text);
}

// Releases with the same runtime that allocated in HandOut, which a caller's own free might not
// share. Null is accepted.
ZOR_EXPORT void FreeSimpleType(void* p) {
    std::free(p);
}

// The result is a status, not a truth value: 0 means installed, 1 means not installed or a null
// version.
ZOR_EXPORT int CheckOrviGenKalyx(const char* toolchainVersion) {
    SX_MODULE_STATE();
    if (!toolchainVersion) return 1;
    CToolRegistryReader reader;
    return reader.IsOrviGenExpansionInstalled(toolchainVersion) ? 0 : 1;
}
