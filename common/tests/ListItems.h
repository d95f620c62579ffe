#pragma once
// Test support: string collections filled from and compared as plain vectors of texts.
#include <string>
#include <vector>

#include "platform/afx/Coll.h"

namespace listitems {

using Strings = std::vector<std::string>;

inline Strings Items(const CStringList& list) {
    Strings out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.emplace_back(list.GetNext(pos).GetString());
    return out;
}

inline Strings Items(const CStringArray& array) {
    Strings out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.emplace_back(array[i].GetString());
    return out;
}

inline void Fill(CStringList& list, const Strings& items) {
    for (const std::string& s : items)
        list.AddTail(CString(s.c_str()));
}

} // namespace listitems
