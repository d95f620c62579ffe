#include "generator/engine/Number.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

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

bool ReadHexSizeText(const char* text, unsigned long& value) {
    if (!text) return false;
    std::string digits = text;
    auto prefixed = [&digits](char first, char second) {
        return digits.size() >= 2 && std::toupper(static_cast<unsigned char>(digits[0])) == first &&
               std::toupper(static_cast<unsigned char>(digits[1])) == second;
    };
    if (prefixed('H', '\'') || prefixed('0', 'X'))
        digits = digits.substr(2);
    else if (!digits.empty() && std::toupper(static_cast<unsigned char>(digits.back())) == 'H')
        digits.pop_back();
    if (!IsNumberText(digits.c_str(), true)) return false;
    value = StrToUl(digits.c_str(), nullptr, 16);
    return value != 0xFFFFFFFFul;
}

} // namespace sx
