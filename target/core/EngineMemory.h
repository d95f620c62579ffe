#pragma once
// The engine's single-byte accesses to target memory (size code "B ", one unit), made through a
// firmware command packet (verify flag 0). Tests may put an access of their own in front of the
// packet layer.
#include <functional>

#include "target/link/CommStatus.h"

struct TargetByteAccess {
    std::function<LinkStatusWord(DWORD address, BYTE* value)> read;
    std::function<LinkStatusWord(DWORD address, BYTE value)> write;
};

LinkStatusWord ReadTargetByte(DWORD address, BYTE* value);
LinkStatusWord WriteTargetByte(DWORD address, BYTE value);

// Replaces the access; an empty one restores the packet layer's.
void SetTargetByteAccess(TargetByteAccess access);
