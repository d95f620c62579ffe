#include "common/DownloadModule.h"

#include <cstdlib>
#include <vector>

#include "common/ComUtils.h"

CDownloadModule::CDownloadModule(const char* name, int number, const char* text, int value1, int value2,
                                 int value3, int value4)
    : m_name(name), m_number(number), m_text(text), m_value1(value1), m_value2(value2), m_value3(value3),
      m_value4(value4) {}

CDownloadModule::CDownloadModule(const char* name, const char* numberText, const char* text, int value1,
                                 int value2, int value3, int value4)
    : CDownloadModule(name, std::atoi(numberText ? numberText : ""), text, value1, value2, value3, value4) {}

CDownloadModule::CDownloadModule(const CDownloadModule& other) {
    *this = other;
}

CDownloadModule& CDownloadModule::operator=(const CDownloadModule& other) {
    if (this == &other) return *this;
    m_name = other.m_name;
    m_number = other.m_number;
    m_text = other.m_text;
    m_value1 = other.m_value1;
    m_value2 = other.m_value2;
    m_value3 = other.m_value3;
    m_value4 = other.m_value4;
    m_modified = 1;
    return *this;
}

bool CDownloadModule::operator==(const CDownloadModule& other) const {
    return m_name == other.m_name && m_number == other.m_number && m_text == other.m_text &&
           m_value1 == other.m_value1 && m_value2 == other.m_value2 && m_value3 == other.m_value3 &&
           m_value4 == other.m_value4;
}

void CDownloadModule::SetName(const char* name) {
    m_name = name;
    m_modified = 1;
}
void CDownloadModule::SetNumber(int number) {
    m_number = number;
    m_modified = 1;
}
void CDownloadModule::SetText(const char* text) {
    m_text = text;
    m_modified = 1;
}
void CDownloadModule::SetValue1(int value) {
    m_value1 = value;
    m_modified = 1;
}
void CDownloadModule::SetValue2(int value) {
    m_value2 = value;
    m_modified = 1;
}
void CDownloadModule::SetValue3(int value) {
    m_value3 = value;
    m_modified = 1;
}
void CDownloadModule::SetValue4(int value) {
    m_value4 = value;
    m_modified = 1;
}

namespace {

void AddTexts(const CDownloadModule& m, CStringList& texts) {
    CString n;
    texts.AddTail(m.m_name);
    n.Format("%d", m.m_number);
    texts.AddTail(n);
    texts.AddTail(m.m_text);
    for (int v : {m.m_value1, m.m_value2, m.m_value3, m.m_value4}) {
        n.Format("%d", v);
        texts.AddTail(n);
    }
}

// Every group of 7 texts of a text list whose count is a multiple of 7.
template <class Each> void ReadModules(const VARIANT* source, Each each) {
    if (!source || source->vt != (VT_ARRAY | VT_BSTR)) return;
    CStringList texts;
    CComUtils::VariantToStringListEx(source, &texts);
    if (texts.GetCount() % 7 != 0) return;
    std::vector<CString> t;
    for (POSITION p = texts.GetHeadPosition(); p;) t.push_back(texts.GetNext(p));
    for (size_t i = 0; i < t.size(); i += 7)
        each(CDownloadModule(t[i], std::atoi(t[i + 1]), t[i + 2], std::atoi(t[i + 3]), std::atoi(t[i + 4]),
                             std::atoi(t[i + 5]), std::atoi(t[i + 6])));
}

template <class List, class Make> void Refill(const List& source, CDownloadModulePtrList& target, Make make) {
    FreeDownloadModules(target);
    for (POSITION p = source.GetHeadPosition(); p;) target.AddTail(make(source.GetNext(p)));
}

} // namespace

void DownloadModulesToVariant(const CDownloadModuleList& modules, VARIANT* target) {
    CStringList texts;
    for (POSITION p = modules.GetHeadPosition(); p;) AddTexts(modules.GetNext(p), texts);
    CComUtils::StringListToVariantEx(&texts, target);
}

void VariantToDownloadModules(const VARIANT* source, CDownloadModuleList* target) {
    ReadModules(source, [&](CDownloadModule m) { target->AddTail(m); });
}

void DownloadModulePtrListToVariant(const CDownloadModulePtrList& modules, VARIANT* target) {
    CStringList texts;
    for (POSITION p = modules.GetHeadPosition(); p;) AddTexts(*modules.GetNext(p), texts);
    CComUtils::StringListToVariantEx(&texts, target);
}

void VariantToDownloadModulePtrList(const VARIANT* source, CDownloadModulePtrList& target) {
    ReadModules(source, [&](const CDownloadModule& m) {
        auto* made = new CDownloadModule(m.m_name, m.m_number, m.m_text, m.m_value1, m.m_value2, m.m_value3,
                                         m.m_value4);
        target.AddTail(made);
    });
}

void FreeDownloadModules(CDownloadModulePtrList& list) {
    for (POSITION p = list.GetHeadPosition(); p;) delete list.GetNext(p);
    list.RemoveAll();
}

void CopyDownloadModuleList(const CDownloadModulePtrList& source, CDownloadModulePtrList& target) {
    if (&source == &target) return;
    Refill(source, target, [](const CDownloadModule* m) { return new CDownloadModule(*m); });
}

void DownloadModulesFromRecords1(const CDownloadModuleRecord1List& source, CDownloadModulePtrList& target) {
    Refill(source, target, [](const CDownloadModuleRecord1* r) {
        return new CDownloadModule(r->name, r->number, r->text, r->value1, 0, 1, 0);
    });
}

void DownloadModulesFromRecords2(const CDownloadModuleRecord2List& source, CDownloadModulePtrList& target) {
    Refill(source, target, [](const CDownloadModuleRecord2* r) {
        return new CDownloadModule(r->name, r->number, r->text, r->value1, r->value2, 1, 0);
    });
}

void DownloadModulesFromRecords3(const CDownloadModuleRecord3List& source, CDownloadModulePtrList& target) {
    Refill(source, target, [](const CDownloadModuleRecord3* r) {
        return new CDownloadModule(r->name, r->number, r->text, r->value1, r->value2, r->value3, 0);
    });
}

void DownloadModulesFromRecords4(const CDownloadModuleRecord4List& source, CDownloadModulePtrList& target) {
    Refill(source, target, [](const CDownloadModuleRecord4* r) {
        return new CDownloadModule(r->m_name, r->m_number, r->m_text, r->m_value1, r->m_value2, r->m_value3,
                                   r->m_value4);
    });
}

void DownloadModulesToRecords4(const CDownloadModulePtrList& source, CDownloadModuleRecord4List& target) {
    for (POSITION p = target.GetHeadPosition(); p;) delete target.GetNext(p);
    target.RemoveAll();
    for (POSITION p = source.GetHeadPosition(); p;) {
        const CDownloadModule* m = source.GetNext(p);
        target.AddTail(new CDownloadModuleRecord4(m->m_name, m->m_number, m->m_text, m->m_value1, m->m_value2,
                                                  m->m_value3, m->m_value4));
    }
}
