// Record lists, string maps and file times as the host's text lists.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Collections.h"
#include "common/FileTime.h"
#include "common/StringRecords.h"
#include "common/ComUtils.h"
#include "common/HostArray.h"

namespace {

// All texts of a text list; false for another kind (or VT_EMPTY).
bool ReadTexts(const VARIANT* source, std::vector<CString>& texts) {
    if (!source || source->vt != (VT_ARRAY | VT_BSTR)) return false;
    CStringList list;
    CComUtils::VariantToStringListEx(source, &list);
    for (POSITION p = list.GetHeadPosition(); p;) texts.push_back(list.GetNext(p));
    return true;
}

void WriteTexts(const std::vector<CString>& texts, VARIANT* target) {
    CStringList list;
    for (const CString& t : texts) list.AddTail(t);
    CComUtils::StringListToVariantEx(&list, target);
}

CString Number(long value) {
    CString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

template <class Collection, class Fields> void WriteRecords(const Collection& source, int fields, VARIANT* target, Fields each) {
    std::vector<CString> texts;
    for (POSITION p = source.GetHeadPosition(); p;) each(source.GetNext(p), texts);
    (void)fields;
    WriteTexts(texts, target);
}

} // namespace

void CComUtils::VariantToDoubleStringList(const VARIANT* source, CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 2) return;
    for (size_t i = 0; i < t.size(); i += 2) {
        DOUBLESTRING_STRUCT r(t[i], t[i + 1]);
        target.AddTail(r);
    }
}

void CComUtils::VariantToDoubleStringArray(const VARIANT* source, CArray<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t)) return;
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        DOUBLESTRING_STRUCT r(t[i], t[i + 1]);
        target.Add(r);
    }
}

void CComUtils::DoubleStringListToVariant(const CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& source, VARIANT* target) {
    WriteRecords(source, 2, target, [](const DOUBLESTRING_STRUCT& r, std::vector<CString>& t) {
        t.push_back(r.m_first);
        t.push_back(r.m_second);
    });
}

void CComUtils::VariantToTripleStringList(const VARIANT* source, CList<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 3) return;
    for (size_t i = 0; i < t.size(); i += 3) {
        TRIPLESTRING_STRUCT r(t[i], t[i + 1], t[i + 2]);
        target.AddTail(r);
    }
}

void CComUtils::VariantToTripleStringArray(const VARIANT* source, CArray<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t)) return;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        TRIPLESTRING_STRUCT r(t[i], t[i + 1], t[i + 2]);
        target.Add(r);
    }
}

namespace {
void TripleTexts(const TRIPLESTRING_STRUCT& r, std::vector<CString>& t) {
    t.push_back(r.m_first);
    t.push_back(r.m_second);
    t.push_back(r.m_third);
}
} // namespace

void CComUtils::TripleStringListToVariant(const CList<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& source, VARIANT* target) {
    WriteRecords(source, 3, target, TripleTexts);
}

void CComUtils::TripleStringArrayToVariant(const CArray<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& source, VARIANT* target) {
    std::vector<CString> t;
    for (int i = 0; i < source.GetSize(); ++i) TripleTexts(source[i], t);
    WriteTexts(t, target);
}

void CComUtils::VariantToQuadStringList(const VARIANT* source, CList<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 4) return;
    for (size_t i = 0; i < t.size(); i += 4) {
        QUADSTRING_STRUCT r(t[i], t[i + 1], t[i + 2], t[i + 3]);
        target.AddTail(r);
    }
}

void CComUtils::VariantToQuadStringArray(const VARIANT* source, CArray<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 4) return;
    for (size_t i = 0; i < t.size(); i += 4) {
        QUADSTRING_STRUCT r(t[i], t[i + 1], t[i + 2], t[i + 3]);
        target.Add(r);
    }
}

void CComUtils::QuadStringListToVariant(const CList<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& source, VARIANT* target) {
    WriteRecords(source, 4, target, [](const QUADSTRING_STRUCT& r, std::vector<CString>& t) {
        t.push_back(r.m_first);
        t.push_back(r.m_second);
        t.push_back(r.m_third);
        t.push_back(r.m_fourth);
    });
}

void CComUtils::VariantToStringPtrList(const VARIANT* source, CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 2 || t.empty()) return;
    for (size_t i = 0; i < t.size(); i += 2) {
        STRINGPTR_STRUCT r(t[i], static_cast<DWORD>(std::atoi(t[i + 1])));
        target.AddTail(r);
    }
}

void CComUtils::StringPtrListToVariant(const CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&>& source, VARIANT* target) {
    WriteRecords(source, 2, target, [](const STRINGPTR_STRUCT& r, std::vector<CString>& t) {
        t.push_back(r.m_text);
        t.push_back(Number(static_cast<long>(r.m_value)));
    });
}

void CComUtils::VariantToDoubleStringPtrList(const VARIANT* source,
                                             CList<DOUBLESTRINGPTR_STRUCT, DOUBLESTRINGPTR_STRUCT&>& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() % 3 || t.empty()) return;
    for (size_t i = 0; i < t.size(); i += 3) {
        DOUBLESTRINGPTR_STRUCT r(t[i], t[i + 1], static_cast<DWORD>(std::atoi(t[i + 2])));
        target.AddTail(r);
    }
}

void CComUtils::DoubleStringPtrListToVariant(const CList<DOUBLESTRINGPTR_STRUCT, DOUBLESTRINGPTR_STRUCT&>& source,
                                             VARIANT* target) {
    WriteRecords(source, 3, target, [](const DOUBLESTRINGPTR_STRUCT& r, std::vector<CString>& t) {
        t.push_back(r.m_first);
        t.push_back(r.m_second);
        t.push_back(Number(static_cast<long>(r.m_value)));
    });
}

void CComUtils::StringMapToVariant(const CMapStringToString& source, VARIANT* target) {
    CStringList list;
    StringMapToList(source, list);
    StringListToVariantEx(&list, target);
}

void CComUtils::VariantToStringMap(const VARIANT* source, CMapStringToString& target) {
    if (!source || source->vt != (VT_ARRAY | VT_BSTR)) return;
    CStringList list;
    VariantToStringListEx(source, &list);
    StringListToMap(list, target);
}

void CComUtils::StringMapMapToVariant(const CStringMapMap& source, VARIANT* target) {
    std::vector<CString> all;
    for (POSITION p = source.GetStartPosition(); p;) {
        CString name;
        CMapStringToString* inner = nullptr;
        source.GetNextAssoc(p, name, inner);
        CStringList pairs;
        if (inner) StringMapToList(*inner, pairs);
        all.push_back(name);
        all.push_back(Number(pairs.GetCount()));
        for (POSITION q = pairs.GetHeadPosition(); q;) all.push_back(pairs.GetNext(q));
    }
    WriteTexts(all, target);
}

void CComUtils::VariantToStringMapMap(const VARIANT* source, CStringMapMap& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t)) return;
    // A name the source repeats replaces a map this read made itself: that one is freed here, as
    // nobody else holds it. A map the target held before stays the caller's.
    std::vector<CMapStringToString*> made;
    size_t at = 0;
    while (t.size() - at >= 2) {
        CString name = t[at];
        int n = std::atoi(t[at + 1]);
        at += 2;
        if (n < 0 || static_cast<size_t>(n) > t.size() - at) break;
        CStringList pairs;
        for (int i = 0; i < n; ++i) pairs.AddTail(t[at + static_cast<size_t>(i)]);
        at += static_cast<size_t>(n);
        auto inner = std::make_unique<CMapStringToString>(10);
        StringListToMap(pairs, *inner);
        CMapStringToString* replaced = nullptr;
        auto own = made.end();
        if (target.Lookup(name, replaced)) own = std::find(made.begin(), made.end(), replaced);
        if (own != made.end()) {
            made.erase(own);
            delete replaced;
        }
        made.push_back(inner.get());
        target.SetAt(name, inner.release());
    }
}

void CComUtils::FileTimeToVariant(const CFileTime& source, VARIANT* target) {
    WriteTexts({source.ToText()}, target);
}

void CComUtils::VariantToFileTime(const VARIANT* source, CFileTime& target) {
    std::vector<CString> t;
    if (!ReadTexts(source, t) || t.size() != 1) return;
    std::string reversed(static_cast<LPCSTR>(t[0]));
    reversed.assign(reversed.rbegin(), reversed.rend());
    target = CFileTime(reversed.c_str());
}
