#pragma once
// For tests of resource tables: each dialog template or menu written out field by field and
// hashed, checked against the hashes recorded for them. A template that is not recorded, or
// whose hash differs, fails with the line to record and what the template now holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>

#include "platform/afx/Resource.h"

namespace platform::testing {

inline void Put(std::string& out, const char* text) {
    out += text ? text : "(null)";
    out += '|';
}
inline void Put(std::string& out, long long n) {
    out += std::to_string(n);
    out += '|';
}

inline std::string Dump(const platform::ResDialog& d) {
    std::string out;
    Put(out, d.id), Put(out, d.caption), Put(out, d.style), Put(out, d.x), Put(out, d.y), Put(out, d.cx);
    Put(out, d.cy), Put(out, d.fontFace), Put(out, d.pointSize), Put(out, d.exStyle);
    for (const platform::ResControl& c : d.controls) {
        out += '\n';
        Put(out, c.className), Put(out, c.text), Put(out, c.id), Put(out, c.style), Put(out, c.x),
            Put(out, c.y);
        Put(out, c.cx), Put(out, c.cy), Put(out, c.exStyle);
    }
    return out;
}

inline std::string Dump(const platform::ResMenu& m) {
    std::string out;
    Put(out, m.id);
    for (const platform::ResMenuItem& i : m.items) {
        out += '\n';
        Put(out, i.id), Put(out, i.text), Put(out, i.flags);
    }
    return out;
}

inline uint64_t Hash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

template <class T>
void ExpectRecorded(std::span<const T> items, const std::map<unsigned, uint64_t>& recorded) {
    EXPECT_EQ(items.size(), recorded.size());
    for (const T& item : items) {
        auto it = recorded.find(item.id);
        uint64_t got = Hash(Dump(item));
        char line[64];
        std::snprintf(line, sizeof line, "{%u, 0x%016llxull},", item.id,
                      static_cast<unsigned long long>(got));
        if (it == recorded.end()) {
            ADD_FAILURE() << "not recorded: " << line;
            continue;
        }
        EXPECT_EQ(it->second, got) << line << "\n" << Dump(item);
    }
}

} // namespace platform::testing
