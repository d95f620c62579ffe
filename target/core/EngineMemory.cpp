#include "target/core/EngineMemory.h"

namespace {

TargetByteAccess& Access() {
    static TargetByteAccess access;
    return access;
}

} // namespace

LinkStatusWord ReadTargetByte(DWORD address, BYTE* value) {
    if (Access().read) return Access().read(address, value);
    return kLinkCancelled;
}

LinkStatusWord WriteTargetByte(DWORD address, BYTE value) {
    if (Access().write) return Access().write(address, value);
    return kLinkCancelled;
}

void SetTargetByteAccess(TargetByteAccess access) {
    Access() = std::move(access);
}
