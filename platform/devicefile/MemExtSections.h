#pragma once
// The grammar of a device description file's memory-extension sections, read one way by the target,
// which takes its memory layout from them, and by the simulated board, which models the memory
// beside the chip they describe. A section whose name starts "MemExtMode" holds "MemExtNum=n"
// (decimal, at most kMaxMemExtRanges) and the keys "MemExt00" … "MemExt(n-1)", each "first last" in
// hexadecimal. A section that names more ranges than that, or leaves one of its keys out, describes
// none.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Profile.h"

namespace devicefile {

inline constexpr int kMaxMemExtRanges = 8;

using AddressRanges = std::vector<std::pair<uint32_t, uint32_t>>;
// The text of a key in a section of the file; empty where it has none.
using KeyReader = std::function<std::string(const char* section, const char* key)>;

// A key reader through the profile functions.
inline KeyReader ProfileKeys(const std::string& file) {
    return [file](const char* section, const char* key) {
        char text[256] = {};
        GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
        return std::string(text);
    };
}

inline bool IsMemExtSection(const char* name) {
    return std::strncmp(name, "MemExtMode", 10) == 0;
}

// The ranges one section describes, in its order; false where it describes none.
inline bool ReadMemExtSection(const KeyReader& read, const char* section, AddressRanges& ranges) {
    ranges.clear();
    const std::string number = read(section, "MemExtNum");
    if (number.empty()) return false;
    int count = 0; // a number that does not read as one names no range
    std::sscanf(number.c_str(), "%d", &count);
    if (count < 0 || count > kMaxMemExtRanges) return false;
    for (int i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "MemExt%02d", i);
        const std::string text = read(section, key);
        unsigned first = 0, last = 0;
        if (text.empty()) {
            ranges.clear();
            return false;
        }
        std::sscanf(text.c_str(), "%8x %8x", &first, &last);
        ranges.emplace_back(first, last);
    }
    return true;
}

// The ranges of every memory-extension section of the file, section after section: the memory
// behind them, whichever MCU setting opens it. A range whose end lies below its start names none.
inline AddressRanges EveryMemExtRange(const std::string& file, const KeyReader& read) {
    AddressRanges every, ranges;
    std::vector<char> names(16384);
    const DWORD length = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.c_str());
    for (const char* name = names.data(); name < names.data() + length && *name; name += std::strlen(name) + 1) {
        if (!IsMemExtSection(name) || !ReadMemExtSection(read, name, ranges)) continue;
        for (const auto& range : ranges)
            if (range.first <= range.second) every.push_back(range);
    }
    return every;
}

} // namespace devicefile
