#pragma once
// The record layouts of a download-module description: versions 1 to 3 hold the leading fields of
// version 4 (name, number, text, values 1 to 4); version 4 holds all seven.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

struct CDownloadModuleRecord1 {
    CString name;
    int number = 0;
    CString text;
    int value1 = 0;
};
struct CDownloadModuleRecord2 : CDownloadModuleRecord1 {
    int value2 = 0;
};
struct CDownloadModuleRecord3 : CDownloadModuleRecord2 {
    int value3 = 1;
};

class CDownloadModuleRecord4 : public CObject {
public:
    CDownloadModuleRecord4() = default;
    CDownloadModuleRecord4(LPCSTR name, int number, LPCSTR text, int value1, int value2, int value3, int value4);
    CDownloadModuleRecord4(const CDownloadModuleRecord4& other);
    explicit CDownloadModuleRecord4(const CDownloadModuleRecord3& older);
    explicit CDownloadModuleRecord4(const CDownloadModuleRecord2& older);
    explicit CDownloadModuleRecord4(const CDownloadModuleRecord1& older);
    CDownloadModuleRecord4& operator=(const CDownloadModuleRecord4& other);
    ~CDownloadModuleRecord4() override = default;

    CString m_name;
    int m_number = 0;
    CString m_text;
    int m_value1 = 0;
    int m_value2 = 0;
    int m_value3 = 1;
    int m_value4 = 0;
};

using CDownloadModuleRecord1List = CList<CDownloadModuleRecord1*, CDownloadModuleRecord1*>;
using CDownloadModuleRecord2List = CList<CDownloadModuleRecord2*, CDownloadModuleRecord2*>;
using CDownloadModuleRecord3List = CList<CDownloadModuleRecord3*, CDownloadModuleRecord3*>;
using CDownloadModuleRecord4List = CList<CDownloadModuleRecord4*, CDownloadModuleRecord4*>;

// Reorders the list so that the names ascend byte-wise; the records are not copied, and records of
// equal names come in an undefined order.
void SortDownloadModuleRecords(CDownloadModuleRecord4List& list);
