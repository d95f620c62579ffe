#pragma once
// A query (a name and a number) passed to a host service, which calls back to add one entry per
// result: AddItem to the first list, AddItem2 to the second.
#include <memory>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CHostNameValueList : public IZNameValueList {
public:
    CHostNameValueList(BSTR name, LONG value);
    virtual ~CHostNameValueList();
    CHostNameValueList(const CHostNameValueList&) = delete;
    CHostNameValueList& operator=(const CHostNameValueList&) = delete;

    HRESULT GetName(BSTR* name) override;
    HRESULT GetValue(LONG* value) override;
    HRESULT AddItem(BSTR text, LONG value) override;
    HRESULT AddItem2(BSTR text, LONG value) override;

    // The second list.
    int GetCount() const { return static_cast<int>(m_second.size()); }
    CString GetNameAt(int index) const { return m_second[static_cast<size_t>(index)]->text; }
    LONG GetValueAt(int index) const { return m_second[static_cast<size_t>(index)]->value; }
    // The first list.
    int GetFirstCount() const { return static_cast<int>(m_first.size()); }
    CString GetFirstNameAt(int index) const { return m_first[static_cast<size_t>(index)]->text; }
    LONG GetFirstValueAt(int index) const { return m_first[static_cast<size_t>(index)]->value; }
    // Index of the first entry of the first list with that text (byte-wise), or with that text and
    // value; -1 when none.
    int FindFirst(LPCSTR text) const;
    int FindFirst(LPCSTR text, LONG value) const;

private:
    struct Entry {
        CString text;
        LONG value;
    };
    static HRESULT Append(std::vector<std::unique_ptr<Entry>>& list, BSTR text, LONG value);

    BSTR m_bstrName;
    LONG m_nValue;
    std::vector<std::unique_ptr<Entry>> m_first;
    std::vector<std::unique_ptr<Entry>> m_second;
};
