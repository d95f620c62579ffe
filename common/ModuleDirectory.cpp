#include "common/ModuleDirectory.h"

#include <atomic>

namespace {
std::atomic<ModuleDirectorySource> moduleDirectorySource{nullptr};
}

void SetModuleDirectorySource(ModuleDirectorySource source) {
    moduleDirectorySource = source;
}

CString GetComponentModuleDirectory() {
    ModuleDirectorySource source = moduleDirectorySource;
    return source ? source() : CString();
}
