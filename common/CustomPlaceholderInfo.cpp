#include "common/CustomPlaceholderInfo.h"

#include <cstring>
#include <vector>

#include "platform/com/ComError.h"
#include "common/HostArray.h"

CCustomPlaceholderInfo& CCustomPlaceholderInfo::operator=(const CCustomPlaceholderInfo& other) {
    if (this != &other) {
        m_strDescription = other.m_strDescription;
        m_strName = other.m_strName;
        m_strValue = other.m_strValue;
    }
    return *this;
}

bool CCustomPlaceholderInfo::operator==(const CCustomPlaceholderInfo& other) const {
    return std::strcmp(m_strName, other.m_strName) == 0 &&
           std::strcmp(m_strDescription, other.m_strDescription) == 0 &&
           std::strcmp(m_strValue, other.m_strValue) == 0;
}

namespace {

// Calls add(description, name, value) for each placeholder of a host list.
template <class Add> void ReadHostList(const VARIANT* source, Add add) {
    if (!source || source->vt != (VT_ARRAY | VT_BSTR) || !source->parray) return;
    SAFEARRAY* psa = source->parray;
    ULONG count = psa->rgsabound[0].cElements;
    if (count % 4 != 0) return;
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    auto text = [&](ULONG i) {
        return CString(platform::BstrToAnsi(elems[i].vt == VT_BSTR ? elems[i].bstrVal : nullptr));
    };
    for (ULONG k = 0; k < count / 4; ++k)
        add(text(3 * k), text(3 * k + 1), text(3 * k + 2));
    SafeArrayUnaccessData(psa);
}

// Description, name and value of each record back to back, then one empty element per record.
void WriteHostList(const std::vector<const CCustomPlaceholderInfo*>& items, VARIANT* target) {
    ULONG n = static_cast<ULONG>(items.size());
    WriteHostArray(4 * n, 3 * n, VT_BSTR, target, [&](VARIANT& e, ULONG i) {
        const CCustomPlaceholderInfo* item = items[i / 3];
        const CString& text = i % 3 == 0   ? item->m_strDescription
                              : i % 3 == 1 ? item->m_strName
                                           : item->m_strValue;
        e.bstrVal = _com_util::ConvertStringToBSTR(text);
    });
}

} // namespace

void VariantToCustomPlaceholders(const VARIANT* source, CCustomPlaceholderMap* target) {
    ReadHostList(source, [&](const CString& description, const CString& name, const CString& value) {
        auto* record = new CCustomPlaceholderInfo(name, description, value);
        CCustomPlaceholderInfo* old = nullptr;
        if (target->Lookup(name, old)) delete old;
        target->SetAt(name, record);
    });
}

void VariantToCustomPlaceholderList(const VARIANT* source, CCustomPlaceholderList* target) {
    ReadHostList(source, [&](const CString& description, const CString& name, const CString& value) {
        target->AddTail(new CCustomPlaceholderInfo(name, description, value));
    });
}

void CustomPlaceholdersToVariant(const CCustomPlaceholderMap* source, VARIANT* target) {
    std::vector<const CCustomPlaceholderInfo*> items;
    for (POSITION pos = source->GetStartPosition(); pos;) {
        CString key;
        CCustomPlaceholderInfo* record = nullptr;
        source->GetNextAssoc(pos, key, record);
        items.push_back(record);
    }
    WriteHostList(items, target);
}

void CustomPlaceholderListToVariant(const CCustomPlaceholderList* source, VARIANT* target) {
    std::vector<const CCustomPlaceholderInfo*> items;
    for (POSITION pos = source->GetHeadPosition(); pos;)
        items.push_back(source->GetNext(pos));
    WriteHostList(items, target);
}

bool CustomPlaceholderListsEqual(const CCustomPlaceholderList* a, const CCustomPlaceholderList* b) {
    if (a->GetCount() != b->GetCount()) return false;
    POSITION pa = a->GetHeadPosition();
    POSITION pb = b->GetHeadPosition();
    while (pa && pb)
        if (*a->GetNext(pa) != *b->GetNext(pb)) return false;
    return true;
}

void FreeCustomPlaceholders(CCustomPlaceholderMap& map) {
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        CCustomPlaceholderInfo* record = nullptr;
        map.GetNextAssoc(pos, key, record);
        delete record;
    }
    map.RemoveAll();
}

void FreeCustomPlaceholders(CCustomPlaceholderList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        delete list.GetNext(pos);
    list.RemoveAll();
}
