#pragma once
// Client of the IDE's project service: one operation per slot, converting multibyte texts, string
// lists and file times to and from BSTRs and VARIANT arrays. Operations answer 0 for success and 1
// for failure unless stated; outputs change only on success. Without the service every operation
// answers its failure value.
#include "common/FileTime.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CHostProjectService {
public:
    explicit CHostProjectService(IZComponentHost* host);
    ~CHostProjectService() {}

    int Slot3(const char* a);
    int Slot4(const char* a);
    int GetHostDirectory(CString& text);
    int GetTempDirectory(CString& text);
    int Slot7(CString& text);
    int Slot8(CString& text);
    int Slot9(CString& text);
    // First asks for the current project, and fails when that fails.
    int GetCurrentConfiguration(CString& configuration);
    int GetCurrentProject(CString& project);
    int GetCurrentWorkspace(CString& workspace);
    // First asks slot 14, and fails when that fails.
    int Slot13(CString& text);
    int Slot14(CString& text);
    int Slot15(CString& text);
    int GetConfigurations(const char* workspace, const char* project, CStringList& configurations);
    int Slot17(const char* a, CStringList& list);
    int Slot18(CStringList& list);
    int GetConfigurationName(const char* workspace, const char* project, const char* configuration,
                             CString& text);
    int GetProjectName(const char* workspace, const char* project, CString& text);
    int GetWorkspaceName(const char* workspace, CString& text);
    int GetConfigurationDirectory(const char* workspace, const char* project, const char* configuration,
                                  CString& text);
    int GetProjectDirectory(const char* workspace, const char* project, CString& text);
    int GetWorkspaceDirectory(const char* workspace, CString& text);
    int Slot25(const char* a, const char* b, CString& text);
    int Slot26(const char* a, CString& text);
    int Slot27(const char* workspace, const char* project, CString& text);
    int Slot28(const char* a, CString& text);
    int Slot29(const char* a, const char* b, CString& o1, CString& o2, CString& o3, CString& o4, CString& o5,
               CString& o6, CString& o7);
    int Slot30(const char* a, const char* b, CString& o1, CString& o2, CString& o3, CString& o4, CString& o5,
               CString& o6, CString& o7, CString& o8, BOOL* flag1, BOOL* flag2);
    int Slot31(const char* a, CString& o1, CString& o2, CString& o3, CString& o4);
    BOOL Slot32(const char* a);
    BOOL Slot33();
    BOOL Slot35();
    int Slot36(const char* a, const char* b, CStringList& list);
    int Slot37(const char* a, CFileTime& time);
    int Slot38(const char* a, const char* b, CFileTime& time);
    int Slot39(CString& text);
    int Slot40(CString& text);
    int Slot41(const char* a, const char* b, CStringList& list);
    int Slot42(const char* a, const char* b, const char* c, CString& text);
    int Slot43(const char* a, const char* b, CString& text);
    int Slot44(CString& text);
    // Answers 1 on success and 0 on failure; a text that cannot be converted goes as a null BSTR.
    int Slot45(const char* a, CString& text);
    int Slot46(const char* a, const char* b, CString& o1, CString& o2);
    int Slot47(CString a, CString& text, LONG v1, LONG v2, CStringList& l1, CStringList& l2, CStringList& l3);
    int Slot48(CString a, LONG v1, LONG v2, const CStringList& l1, const CStringList& l2,
               const CStringList& l3);

    // Empty texts whenever a step yields nothing.
    CString GetCurrentWorkspaceDirectory();
    CString GetCurrentProjectDirectory();
    CString GetCurrentConfigurationDirectory();
    int FindConfiguration(const char* workspace, const char* project, const char* name,
                          CString& configuration, BOOL* found);
    int Reserved(DWORD, DWORD, DWORD, DWORD, DWORD) { return 0; }

    IZProjectService* GetService() const { return m_pService; }

private:
    IZProjectService* m_pService;
};
