#pragma once
// Multi-byte fields of the wire frames the simulated devices read and write: the adapter's frames
// are big-endian, the monitor's and the boot loader's command fields little-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

inline uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The little-endian value of the `n` bytes (at most four) at `p`, and at `at` in `bytes`.
inline uint32_t Le(const uint8_t* p, int n) {
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}
inline uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int n) {
    return Le(bytes.data() + at, n);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace sim
