#include "common/DownloadModuleRecords.h"

#include "common/Collections.h"

CDownloadModuleRecord4::CDownloadModuleRecord4(LPCSTR name, int number, LPCSTR text, int value1, int value2,
                                               int value3, int value4)
    : m_name(name), m_number(number), m_text(text), m_value1(value1), m_value2(value2), m_value3(value3),
      m_value4(value4) {}

CDownloadModuleRecord4::CDownloadModuleRecord4(const CDownloadModuleRecord4& other) : CObject() {
    *this = other;
}

CDownloadModuleRecord4::CDownloadModuleRecord4(const CDownloadModuleRecord3& older)
    : m_name(older.name), m_number(older.number), m_text(older.text), m_value1(older.value1),
      m_value2(older.value2), m_value3(older.value3), m_value4(0) {}

CDownloadModuleRecord4::CDownloadModuleRecord4(const CDownloadModuleRecord2& older)
    : m_name(older.name), m_number(older.number), m_text(older.text), m_value1(older.value1),
      m_value2(older.value2) {}

CDownloadModuleRecord4::CDownloadModuleRecord4(const CDownloadModuleRecord1& older)
    : m_name(older.name), m_number(older.number), m_text(older.text), m_value1(older.value1) {}

CDownloadModuleRecord4& CDownloadModuleRecord4::operator=(const CDownloadModuleRecord4& other) {
    m_name = other.m_name;
    m_number = other.m_number;
    m_text = other.m_text;
    m_value1 = other.m_value1;
    m_value2 = other.m_value2;
    m_value3 = other.m_value3;
    m_value4 = other.m_value4;
    return *this;
}

void SortDownloadModuleRecords(CDownloadModuleRecord4List& list) {
    CArray<CDownloadModuleRecord4*, CDownloadModuleRecord4*> records;
    CStringArray names;
    for (POSITION p = list.GetHeadPosition(); p;) {
        CDownloadModuleRecord4* r = list.GetNext(p);
        records.Add(r);
        names.Add(r->m_name);
    }
    CDWordArray order;
    const BOOL caseSensitive = TRUE;
    SortIndexes(names, order, &caseSensitive, TRUE);
    list.RemoveAll();
    for (int i = 0; i < order.GetSize(); ++i) list.AddTail(records[static_cast<int>(order[i])]);
}
