#include "common/ScanFormatted.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kDefaultWidth = 1000;

bool IsSpace(unsigned char c) {
    return std::isspace(c) != 0;
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void StoreNumber(void* destination, uint32_t value) {
    if (destination) std::memcpy(destination, &value, sizeof value);
}

} // namespace

int ScanFormatted(LPCSTR input, LPCSTR format, ...) {
    if (!input || !format) return 0;
    va_list args;
    va_start(args, format);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(input);
    const unsigned char* f = reinterpret_cast<const unsigned char*>(format);
    int count = 0;

    while (*f) {
        if (IsSpace(*f)) {
            while (IsSpace(*in))
                ++in;
            ++f;
            continue;
        }
        if (*f != '%') {
            if (*in != *f) break;
            ++in;
            ++f;
            continue;
        }
        ++f;
        const bool suppress = *f == '*';
        if (suppress) ++f;
        if (*f == 'l' || *f == 'L') ++f;
        int width = 0;
        bool hasWidth = false;
        while (IsDigit(*f)) {
            if (width < kDefaultWidth * 10) width = width * 10 + (*f - '0');
            hasWidth = true;
            ++f;
        }
        if (!hasWidth) width = kDefaultWidth;
        const unsigned char conversion = *f;
        if (!conversion) break; // the format ends inside the conversion
        ++f;

        bool done = true;
        switch (conversion) {
        case 'd':
        case 'u': {
            int taken = 0;
            bool negative = false;
            if (conversion == 'd' && *in == '-') {
                negative = true;
                ++in;
                ++taken;
            }
            if (!IsDigit(*in)) {
                done = false;
                break;
            }
            uint32_t value = 0;
            while (IsDigit(*in) && taken < width) {
                value = value * 10 + static_cast<uint32_t>(*in - '0');
                ++in;
                ++taken;
            }
            if (negative) value = 0u - value;
            if (!suppress) StoreNumber(va_arg(args, void*), value);
            break;
        }
        case 'x': {
            if (HexValue(*in) < 0) {
                done = false;
                break;
            }
            uint32_t value = 0;
            for (int taken = 0; HexValue(*in) >= 0 && taken < width; ++taken, ++in)
                value = (value << 4) | static_cast<uint32_t>(HexValue(*in));
            if (!suppress) StoreNumber(va_arg(args, void*), value);
            break;
        }
        case 's': {
            char* out = suppress ? nullptr : va_arg(args, char*);
            for (int taken = 0; *in && !IsSpace(*in) && taken < width; ++taken, ++in)
                if (out) *out++ = static_cast<char>(*in);
            if (out) *out = '\0';
            break;
        }
        case 'c': {
            if (!*in) {
                done = false;
                break;
            }
            if (!suppress) {
                char* out = va_arg(args, char*);
                if (out) *out = static_cast<char>(*in);
            }
            ++in;
            break;
        }
        case '[': {
            bool set[256] = {};
            const bool negate = *f == '^';
            if (negate) ++f;
            const unsigned char* start = f;
            while (*f && (*f != ']' || f == start))
                set[*f++] = true;
            if (!*f) {
                done = false; // the format ends inside the set
                break;
            }
            ++f; // the closing bracket
            auto matches = [&](unsigned char c) { return c != 0 && set[c] != negate; };
            // The end of the input is never part of a word, also for an excluding set.
            if (!matches(*in)) {
                done = false;
                break;
            }
            char* out = suppress ? nullptr : va_arg(args, char*);
            for (int taken = 0; matches(*in) && taken < width; ++taken, ++in)
                if (out) *out++ = static_cast<char>(*in);
            if (out) *out = '\0';
            break;
        }
        default: // matched like a literal character, and not counted
            if (*in != conversion)
                done = false;
            else
                ++in;
            if (done) continue;
            break;
        }
        if (!done) break;
        ++count;
    }
    va_end(args);
    return count;
}
