#pragma once
// Placeholder expansion: "$(" name ")" in texts the user types stands for a file, a folder of the
// IDE's workspace, the date, the user and the like, or for a custom placeholder the IDE keeps.
// The expander knows the IDE's services that give the values.
#include "common/CustomPlaceholderInfo.h"
#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CPlaceholderExpander {
public:
    explicit CPlaceholderExpander(IZComponentHost* host);
    ~CPlaceholderExpander() {}
    CPlaceholderExpander(const CPlaceholderExpander&) = delete;
    CPlaceholderExpander& operator=(const CPlaceholderExpander&) = delete;

    // Replaces every placeholder by its value; a placeholder without a value disappears. An
    // inserted value is not scanned again; at most 9999 placeholders are handled.
    CString ExpandPlaceholders(LPCSTR text, LPCSTR file);
    CString ExpandPlaceholders(LPCSTR text, LPCSTR workspace, LPCSTR project, LPCSTR configuration,
                               LPCSTR file);
    BOOL FindPlaceholderValue(LPCSTR name, CString& value, LPCSTR file, LPCSTR workspace, LPCSTR project,
                              LPCSTR configuration);
    // The value of a built-in placeholder; false when it is empty or the id is outside 1 to 35.
    BOOL ResolvePlaceholder(int id, CString& value, LPCSTR name, LPCSTR file, LPCSTR workspace,
                            LPCSTR project, LPCSTR configuration);

    void LoadCustomMaps(CCustomPlaceholderMap& global, CCustomPlaceholderMap& workspace);
    int ValidateText(LPCSTR text, const int* ids);
    // Every custom placeholder, a global one winning over a workspace one of the same name; the
    // caller owns the records.
    void GetCustomPlaceholders(CCustomPlaceholderMap& destination);
    BOOL ContainsCustomPlaceholder(LPCSTR text);

    IZProjectService* GetProjectService() const { return m_pProject; }
    IZDataManager2* GetDataManager() const { return m_pDataManager; }

private:
    CString HostText(HRESULT (IZProjectService::*slot)(BSTR*));

    IZProjectService* m_pProject;
    IZDataManager2* m_pDataManager;
};

// The text expanded by an expander made for the host (which may be null).
CString ExpandPlaceholderText(IZComponentHost* host, const CString& text);
// The text with every reference to the built-in id replaced; a reference inside an inserted
// replacement is left alone.
CString ReplacePlaceholderId(LPCSTR text, LPCSTR replacement, int id);
