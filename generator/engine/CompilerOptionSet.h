#pragma once
// The build options of one group of files of the 8/16-bit family: one index per known option,
// every other item kept as text.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CCpuOptionValue {
public:
    CCpuOptionValue() = default;
    CCpuOptionValue(const CCpuOptionValue&) = default;
    CCpuOptionValue& operator=(const CCpuOptionValue&) = default;
    virtual ~CCpuOptionValue() = default;

    bool ParseCpuItem(CString& item);
    bool ParseSbrItem(CString item);
    CString FormatCpuItem() const;
    CString FormatSbrItems() const;
    void SetSbrValue(CString value) { m_sbrValue = value; }
    CString GetSbrValue() const { return m_sbrValue; }
    static bool IsListedCode(int& code) { return code >= 0 && code <= 8; }
    static bool IsCodeTen(int& code) { return code == 10; }
    static CString GetCpuCodeName(int index);
    static CString* GetStringArrayItem(CStringArray& array, int index) { return &array.ElementAt(index); }
    static int GetCpuCodeCount();

    int m_codeIndex = 0;
    int m_modeSuffixIndex = 0;
    int m_sbrModeIndex = 0;
    CString m_sbrValue = "0";
};

class CCompilerOptionSet : public CCpuOptionValue {
public:
    CCompilerOptionSet();

    void Reset();
    void SetOptionText(CString text);
    CString FormatFull() const;
    CString FormatCompiler() const;
    CString FormatAssembler() const;
    CString FormatLinker() const;

    int m_kind = 0;
    CString m_otherItems;
    CStringArray m_files;
    CString m_text;
    int m_registerParameters = 0;
    int m_stackModel = 1;
    int m_doubleAsFloat = 0;
    int m_longReturn = 0;
    int m_structReturn = 0;
    int m_exceptions = 0;
    int m_rtti = 0;
    int m_bitOrder = 0;
    int m_packing = 0;
    int m_speed = 0;
    int m_libraries[12] = {};
    CCpuOptionValue m_secondCpu;

private:
    void AppendCompilerParts(CString& text) const;
};
