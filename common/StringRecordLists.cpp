#include "common/StringRecordLists.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/ComUtils.h"

namespace {
// The texts of a text list whose count is a multiple of the group size; empty otherwise.
std::vector<CString> Groups(const VARIANT* source, int size, bool& ok) {
    std::vector<CString> out;
    ok = false;
    if (!source || source->vt != (VT_ARRAY | VT_BSTR)) return out;
    CStringList texts;
    CComUtils::VariantToStringListEx(source, &texts);
    if (texts.GetCount() % size != 0) return out;
    for (POSITION p = texts.GetHeadPosition(); p;) out.push_back(texts.GetNext(p));
    ok = true;
    return out;
}

bool Same(const CString& a, const CString& b) {
    return std::strcmp(a, b) == 0;
}
} // namespace

void QuadStringListToVariant(const CQuadStringPtrList& list, VARIANT* target) {
    CStringList texts;
    for (POSITION p = list.GetHeadPosition(); p;) {
        const QUADSTRING_STRUCT* r = list.GetNext(p);
        texts.AddTail(r->m_third);
        texts.AddTail(r->m_second);
        texts.AddTail(r->m_fourth);
        texts.AddTail(r->m_first);
    }
    CComUtils::StringListToVariantEx(&texts, target);
}

void VariantToQuadStringList(const VARIANT* source, CQuadStringPtrList& target) {
    bool ok = false;
    std::vector<CString> t = Groups(source, 4, ok);
    for (size_t i = 0; ok && i < t.size(); i += 4)
        target.AddTail(new QUADSTRING_STRUCT(t[i + 3], t[i + 1], t[i], t[i + 2]));
}

bool QuadStringListsEqual(const CQuadStringPtrList& a, const CQuadStringPtrList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa && pb;) {
        const QUADSTRING_STRUCT* x = a.GetNext(pa);
        const QUADSTRING_STRUCT* y = b.GetNext(pb);
        if (!Same(x->m_first, y->m_first) || !Same(x->m_second, y->m_second) || !Same(x->m_third, y->m_third) ||
            !Same(x->m_fourth, y->m_fourth))
            return false;
    }
    return true;
}

void StringPairNumberListToVariant(const CStringPairNumberPtrList& list, VARIANT* target) {
    CStringList texts;
    for (POSITION p = list.GetHeadPosition(); p;) {
        const STRINGPAIRNUMBER_STRUCT* r = list.GetNext(p);
        CString number;
        number.Format("%d", r->m_number);
        texts.AddTail(r->m_text1);
        texts.AddTail(r->m_text2);
        texts.AddTail(number);
    }
    CComUtils::StringListToVariantEx(&texts, target);
}

void VariantToStringPairNumberList(const VARIANT* source, CStringPairNumberPtrList& target) {
    bool ok = false;
    std::vector<CString> t = Groups(source, 3, ok);
    for (size_t i = 0; ok && i < t.size(); i += 3)
        target.AddTail(new STRINGPAIRNUMBER_STRUCT(t[i], t[i + 1], std::atoi(t[i + 2])));
}

bool StringPairNumberListsEqual(const CStringPairNumberPtrList& a, const CStringPairNumberPtrList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa && pb;) {
        const STRINGPAIRNUMBER_STRUCT* x = a.GetNext(pa);
        const STRINGPAIRNUMBER_STRUCT* y = b.GetNext(pb);
        if (x->m_number != y->m_number || !Same(x->m_text1, y->m_text1) || !Same(x->m_text2, y->m_text2))
            return false;
    }
    return true;
}
