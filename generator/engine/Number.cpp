#include "generator/engine/Number.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace sx {

unsigned long StrToUl(const char* text, char** end, int base) {
    if (!text) {
        if (end) *end = nullptr;
        return 0;
    }
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A sign followed by another sign is no number.
    if (*p == '+' || *p == '-') {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    char* stop = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(p, &stop, base);
    if (stop == p) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    if (end) *end = stop;
    if (errno == ERANGE || value > 0xFFFFFFFFull) return 0xFFFFFFFFul;
    uint32_t v = static_cast<uint32_t>(value);
    if (negative) v = 0u - v;
    return v;
}

int AtoI(const char* text) {
    if (!text) return 0;
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

bool IsNumberText(const char* digits, bool hex) {
    if (!digits || !*digits) return false;
    for (const char* p = digits; *p; ++p)
        if (hex ? !std::isxdigit(static_cast<unsigned char>(*p)) : !std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

} // namespace sx
