#include "common/HostNameValueList.h"

#include <cstring>
#include <new>

CHostNameValueList::CHostNameValueList(BSTR name, LONG value)
    : m_bstrName(name ? SysAllocStringLen(name, SysStringLen(name)) : nullptr), m_nValue(value) {}

CHostNameValueList::~CHostNameValueList() {
    SysFreeString(m_bstrName);
}

HRESULT CHostNameValueList::GetName(BSTR* name) {
    *name = m_bstrName ? SysAllocStringLen(m_bstrName, SysStringLen(m_bstrName)) : nullptr;
    return S_OK;
}

HRESULT CHostNameValueList::GetValue(LONG* value) {
    *value = m_nValue;
    return S_OK;
}

HRESULT CHostNameValueList::Append(std::vector<std::unique_ptr<Entry>>& list, BSTR text, LONG value) {
    try {
        std::unique_ptr<Entry> e(new Entry{CString(platform::BstrToAnsi(text)), value});
        list.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CHostNameValueList::AddItem(BSTR text, LONG value) {
    return Append(m_first, text, value);
}
HRESULT CHostNameValueList::AddItem2(BSTR text, LONG value) {
    return Append(m_second, text, value);
}

int CHostNameValueList::FindFirst(LPCSTR text) const {
    for (size_t i = 0; i < m_first.size(); ++i)
        if (std::strcmp(m_first[i]->text, text) == 0) return static_cast<int>(i);
    return -1;
}

int CHostNameValueList::FindFirst(LPCSTR text, LONG value) const {
    for (size_t i = 0; i < m_first.size(); ++i)
        if (std::strcmp(m_first[i]->text, text) == 0 && m_first[i]->value == value)
            return static_cast<int>(i);
    return -1;
}
