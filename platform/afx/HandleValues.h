#pragma once
// Internal to the window layer: the values of the handles it gives out. Each kind counts on from a
// base of its own in steps of four, as the system's handles do, so that a handle is never null and
// never given out twice.
#include <cstdint>

namespace platform {

enum class HandleKind : uintptr_t { gdiObject = 0x7000, imageList = 0x9000, menu = 0xA000, window = 0x10000 };

// Not locked: the lock of the table that keeps the handles guards it.
class HandleCounter {
public:
    explicit HandleCounter(HandleKind kind) : m_last(static_cast<uintptr_t>(kind)) {}
    uintptr_t Next() { return m_last += 4; }

private:
    uintptr_t m_last;
};

} // namespace platform
