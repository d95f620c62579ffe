#pragma once
// Checks of the texts the host's windows and programs write.
#include <cstddef>
#include <string>

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How often the part occurs, overlapping occurrences included.
inline size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
