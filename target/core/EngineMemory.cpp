/*
 * Moves single bytes to and from the target, through the installed access or, for a direction that
 * has none, through a command packet.
 */
#include "target/core/EngineMemory.h"

#include "target/link/EmulatorPacket.h"

namespace {

TargetByteAccess& Access() {
    static TargetByteAccess access;
    return access;
}

} // namespace

LinkStatusWord ReadTargetByte(DWORD address, BYTE* value) {
    if (Access().read) return Access().read(address, value);
    CEmulatorPacket packet;
    return packet.ReadMemory(kSizeByte, address, 1, value);
}

LinkStatusWord WriteTargetByte(DWORD address, BYTE value) {
    if (Access().write) return Access().write(address, value);
    // WriteMemory is given no data pointer, so the byte is placed in the shared buffer first.
    CEmulatorPacket::WriteDataBuffer()[0] = value;
    CEmulatorPacket packet;
    return packet.WriteMemory(kSizeByte, address, 1, 0);
}

void SetTargetByteAccess(TargetByteAccess access) {
    Access() = std::move(access);
}
