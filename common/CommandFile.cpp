#include "common/CommandFile.h"

#include <cstdlib>
#include <vector>

#include "platform/win/Mbstring.h"
#include "common/ComUtils.h"

CCommandFile& CCommandFile::operator=(const CCommandFile& other) {
    if (this != &other) {
        m_name = other.m_name;
        m_number = other.m_number;
    }
    return *this;
}

bool CCommandFile::operator==(const CCommandFile& other) const {
    return _mbscmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(m_name)),
                   reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(other.m_name))) == 0 &&
           m_number == other.m_number;
}

void CommandFilesToVariant(const CCommandFileList& files, VARIANT* target) {
    CStringList texts;
    for (POSITION p = files.GetHeadPosition(); p;) {
        const CCommandFile* f = files.GetNext(p);
        CString number;
        number.Format("%d", f->m_number);
        texts.AddTail(f->m_name);
        texts.AddTail(number);
    }
    CComUtils::StringListToVariantEx(&texts, target);
}

void VariantToCommandFiles(const VARIANT* source, CCommandFileList& target) {
    if (!source || source->vt != (VT_ARRAY | VT_BSTR)) return;
    CStringList texts;
    CComUtils::VariantToStringListEx(source, &texts);
    if (texts.GetCount() % 2 != 0) return;
    for (POSITION p = texts.GetHeadPosition(); p;) {
        CString name = texts.GetNext(p);
        CString number = texts.GetNext(p);
        target.AddTail(new CCommandFile(name, std::atoi(number)));
    }
}

int FindCommandFilesByNumber(const CCommandFileArray& files, CCommandFileArray& result, int number) {
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i]->m_number == number) result.Add(files[i]);
    return files.GetSize();
}

bool HasCommandFileNumber(const CCommandFileArray& files, int number) {
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i]->m_number == number) return true;
    return false;
}
