#pragma once
// One download module of a debugging setup as the host's debug-settings service exchanges it, its
// host form (7 texts per module in a text list) and its conversion from the older record layouts.
#include "common/DownloadModuleRecords.h"
#include "platform/com/Com.h"

class CDownloadModule {
public:
    CDownloadModule() = default;
    CDownloadModule(const char* name, int number, const char* text, int value1, int value2, int value3,
                    int value4);
    CDownloadModule(const char* name, const char* numberText, const char* text, int value1, int value2,
                    int value3, int value4);
    // By assignment: the copy counts as modified.
    CDownloadModule(const CDownloadModule& other);
    CDownloadModule& operator=(const CDownloadModule& other);
    // Compares the seven values; the modified flag is ignored.
    bool operator==(const CDownloadModule& other) const;
    virtual ~CDownloadModule() = default;

    void SetName(const char* name);
    void SetNumber(int number);
    void SetText(const char* text);
    void SetValue1(int value);
    void SetValue2(int value);
    void SetValue3(int value);
    void SetValue4(int value);

    CString m_name;
    int m_number = 0;
    CString m_text;
    int m_value1 = 0;
    int m_value2 = 0;
    int m_value3 = 1;
    int m_value4 = 0;
    DWORD m_modified = 0;
};

using CDownloadModuleList = CList<CDownloadModule, CDownloadModule&>;
// Owns its modules: they are deleted when the list is refilled.
using CDownloadModulePtrList = CList<CDownloadModule*, CDownloadModule*>;

void DownloadModulesToVariant(const CDownloadModuleList& modules, VARIANT* target);
// Appends; only a text list whose count is a multiple of 7 is read.
void VariantToDownloadModules(const VARIANT* source, CDownloadModuleList* target);
void DownloadModulePtrListToVariant(const CDownloadModulePtrList& modules, VARIANT* target);
void VariantToDownloadModulePtrList(const VARIANT* source, CDownloadModulePtrList& target);

// Each refills the target: its modules are deleted first, then new ones appended in order.
void CopyDownloadModuleList(const CDownloadModulePtrList& source, CDownloadModulePtrList& target);
void DownloadModulesFromRecords1(const CDownloadModuleRecord1List& source, CDownloadModulePtrList& target);
void DownloadModulesFromRecords2(const CDownloadModuleRecord2List& source, CDownloadModulePtrList& target);
void DownloadModulesFromRecords3(const CDownloadModuleRecord3List& source, CDownloadModulePtrList& target);
void DownloadModulesFromRecords4(const CDownloadModuleRecord4List& source, CDownloadModulePtrList& target);
void DownloadModulesToRecords4(const CDownloadModulePtrList& source, CDownloadModuleRecord4List& target);
// Deletes every module of the list and empties it.
void FreeDownloadModules(CDownloadModulePtrList& list);
