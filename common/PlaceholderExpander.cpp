#include "common/PlaceholderExpander.h"

#include "common/PathText.h"
#include "common/PlaceholderNames.h"
#include "common/PlaceholderSearch.h"
#include "platform/afx/Time.h"
#include "platform/com/ComError.h"
#include "platform/win/File.h"
#include "platform/win/Mbstring.h"
#include "platform/win/System.h"

namespace {

constexpr int kMaxRounds = 9999;

// A caller's text for one host call.
using In = platform::Bstr;

CString TakeText(BSTR b) {
    CString text(platform::BstrToAnsi(b));
    SysFreeString(b);
    return text;
}

CString WrappedName(int id) {
    return GetPlaceholderName(id, TRUE);
}

CString Now(LPCSTR format) {
    return CTime::GetCurrentTime().Format(format);
}

} // namespace

CPlaceholderExpander::CPlaceholderExpander(IZComponentHost* host)
    : m_pProject(nullptr), m_pDataManager(nullptr) {
    if (!host) return;
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZProjectService, &p))) m_pProject = static_cast<IZProjectService*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZDataManager2, &p))) m_pDataManager = static_cast<IZDataManager2*>(p);
}

CString CPlaceholderExpander::HostText(HRESULT (IZProjectService::*slot)(BSTR*)) {
    if (!m_pProject) return CString();
    BSTR out = nullptr;
    (m_pProject->*slot)(&out);
    return TakeText(out);
}

CString CPlaceholderExpander::ExpandPlaceholders(LPCSTR text, LPCSTR file) {
    return ExpandPlaceholders(text, nullptr, nullptr, nullptr, file);
}

CString CPlaceholderExpander::ExpandPlaceholders(LPCSTR text, LPCSTR workspace, LPCSTR project,
                                                 LPCSTR configuration, LPCSTR file) {
    CString working(text);
    int position = 0;
    for (int rounds = 0;; ++rounds) {
        CString before, name, after;
        if (FindNextPlaceholder(working, before, name, after, position) != 0) break;
        if (rounds >= kMaxRounds) break;
        CString value;
        if (FindPlaceholderValue(name, value, file, workspace, project, configuration)) {
            working = before + value + after;
            position = before.GetLength() + value.GetLength();
        } else {
            working = before + after;
            position = before.GetLength();
        }
    }
    return working;
}

BOOL CPlaceholderExpander::FindPlaceholderValue(LPCSTR name, CString& value, LPCSTR file, LPCSTR workspace,
                                                LPCSTR project, LPCSTR configuration) {
    value.Empty();
    int id = FindPlaceholderName(name, PlaceholderNameTable);
    if (id < 0) id = FindPlaceholderName(name, PlaceholderShortNameTable);
    if (id >= 0) return ResolvePlaceholder(id, value, name, file, workspace, project, configuration);

    CCustomPlaceholderMap global, local;
    LoadCustomMaps(global, local);
    CCustomPlaceholderInfo* record = nullptr;
    BOOL found = FALSE;
    if (global.Lookup(name, record)) {
        value = record->m_strValue;
        found = TRUE;
    }
    if (value.IsEmpty() && local.Lookup(name, record)) {
        value = record->m_strValue;
        found = TRUE;
    }
    FreeCustomPlaceholders(global);
    FreeCustomPlaceholders(local);
    return found;
}

BOOL CPlaceholderExpander::ResolvePlaceholder(int id, CString& value, LPCSTR name, LPCSTR file,
                                              LPCSTR workspace, LPCSTR project, LPCSTR configuration) {
    value.Empty();
    if (id < 1 || id > 35) return FALSE;
    CString ws, proj, cfg;
    // The caller's names, else the current ones; true when every name the id needs is there.
    auto names = [&](int needed) {
        ws = workspace ? CString(workspace) : HostText(&IZProjectService::GetCurrentWorkspace);
        if (needed > 1) proj = project ? CString(project) : HostText(&IZProjectService::GetCurrentProject);
        if (needed > 2)
            cfg =
                configuration ? CString(configuration) : HostText(&IZProjectService::GetCurrentConfiguration);
        return !ws.IsEmpty() && (needed < 2 || !proj.IsEmpty()) && (needed < 3 || !cfg.IsEmpty());
    };
    // The text of a host slot, whatever it answered; the wrapped name when a needed name is empty.
    auto hostValue = [&](int needed, auto call) {
        if (!m_pProject) return;
        if (!names(needed)) {
            value = WrappedName(id);
            return;
        }
        BSTR out = nullptr;
        call(out);
        value = TakeText(out);
    };
    switch (id) {
    case 1:
        value = file ? CString(file) : WrappedName(id);
        break;
    case 2:
        value = file ? GetPathFileName(file) : WrappedName(id);
        break;
    case 3:
        value = file ? GetFileBaseName(file) : WrappedName(id);
        break;
    case 4:
        value = file ? GetPathDirectory(file) : WrappedName(id);
        break;
    case 5:
        value = file ? GetFileExtension(file) : WrappedName(id);
        break;
    case 6:
        value = HostText(&IZProjectService::GetHostDirectory);
        break;
    case 7:
        value = HostText(&IZProjectService::GetTempDirectory);
        break;
    case 8:
        hostValue(1, [&](BSTR& out) { m_pProject->GetWorkspaceDirectory(In(ws), &out); });
        break;
    case 9:
        hostValue(1, [&](BSTR& out) { m_pProject->GetWorkspaceName(In(ws), &out); });
        break;
    case 10:
        hostValue(2, [&](BSTR& out) { m_pProject->GetProjectDirectory(In(ws), In(proj), &out); });
        break;
    case 11:
        hostValue(2, [&](BSTR& out) { m_pProject->GetProjectName(In(ws), In(proj), &out); });
        break;
    case 12:
        hostValue(3, [&](BSTR& out) { m_pProject->GetConfigurationName(In(ws), In(proj), In(cfg), &out); });
        break;
    case 13:
        hostValue(3,
                  [&](BSTR& out) { m_pProject->GetConfigurationDirectory(In(ws), In(proj), In(cfg), &out); });
        break;
    case 17:
    case 18: {
        char buffer[MAX_PATH] = {0};
        UINT n = id == 17 ? GetWindowsDirectoryA(buffer, MAX_PATH) : GetSystemDirectoryA(buffer, MAX_PATH);
        if (n > 0 && n < MAX_PATH) value = buffer;
        break;
    }
    case 23:
        value = Now("%H:%M:%S");
        break;
    case 24:
        value = Now("%B %d, %Y");
        break;
    case 25:
        value = Now("%d/%m/%Y");
        break;
    case 26:
        value = Now("%m/%d/%Y");
        break;
    case 27:
        value = Now("%Y/%m/%d");
        break;
    case 28: {
        char buffer[201] = {0};
        DWORD size = 200;
        if (GetUserNameA(buffer, &size)) value = buffer;
        break;
    }
    case 34:
        value = CString("$(") + (name ? name : "") + ")";
        break;
    default:
        value = WrappedName(id);
        break;
    }
    return !value.IsEmpty();
}

void CPlaceholderExpander::LoadCustomMaps(CCustomPlaceholderMap& global, CCustomPlaceholderMap& workspace) {
    if (m_pDataManager) {
        VARIANT list;
        VariantInit(&list);
        m_pDataManager->GetGlobalPlaceholders(&list);
        VariantToCustomPlaceholders(&list, &global);
        VariantClear(&list);
    }
    if (!m_pProject || !m_pDataManager) return;
    LONG withWorkspace = 0;
    m_pProject->Slot35(&withWorkspace);
    if (!withWorkspace) return;
    CString name = HostText(&IZProjectService::GetCurrentWorkspace);
    VARIANT list;
    VariantInit(&list);
    m_pDataManager->GetWorkspacePlaceholders(In(name), &list);
    VariantToCustomPlaceholders(&list, &workspace);
    VariantClear(&list);
}

int CPlaceholderExpander::ValidateText(LPCSTR text, const int* ids) {
    CCustomPlaceholderMap global, workspace;
    LoadCustomMaps(global, workspace);
    int result = ValidatePlaceholders(text, ids, &global, &workspace);
    FreeCustomPlaceholders(global);
    FreeCustomPlaceholders(workspace);
    return result;
}

void CPlaceholderExpander::GetCustomPlaceholders(CCustomPlaceholderMap& destination) {
    CCustomPlaceholderMap global, workspace;
    LoadCustomMaps(global, workspace);
    for (POSITION pos = global.GetStartPosition(); pos;) {
        CString key;
        CCustomPlaceholderInfo* record = nullptr;
        global.GetNextAssoc(pos, key, record);
        CCustomPlaceholderInfo* old = nullptr;
        if (destination.Lookup(key, old)) delete old;
        destination.SetAt(key, record);
    }
    for (POSITION pos = workspace.GetStartPosition(); pos;) {
        CString key;
        CCustomPlaceholderInfo* record = nullptr;
        workspace.GetNextAssoc(pos, key, record);
        CCustomPlaceholderInfo* held = nullptr;
        if (destination.Lookup(key, held))
            delete record;
        else
            destination.SetAt(key, record);
    }
    global.RemoveAll();
    workspace.RemoveAll();
}

BOOL CPlaceholderExpander::ContainsCustomPlaceholder(LPCSTR text) {
    CCustomPlaceholderMap global, workspace;
    LoadCustomMaps(global, workspace);
    BOOL found = FALSE;
    for (CCustomPlaceholderMap* map : {&global, &workspace}) {
        for (POSITION pos = map->GetStartPosition(); pos && !found;) {
            CString key;
            CCustomPlaceholderInfo* record = nullptr;
            map->GetNextAssoc(pos, key, record);
            CString reference = CString("$(") + key + ")";
            found = _tcsstr(text ? text : "", reference) != nullptr;
        }
    }
    FreeCustomPlaceholders(global);
    FreeCustomPlaceholders(workspace);
    return found;
}

CString ExpandPlaceholderText(IZComponentHost* host, const CString& text) {
    CPlaceholderExpander expander(host);
    return expander.ExpandPlaceholders(text, nullptr);
}

CString ReplacePlaceholderId(LPCSTR text, LPCSTR replacement, int id) {
    CString result;
    CString rest(text);
    for (;;) {
        CString before, after;
        if (SplitAtPlaceholder(rest, id, before, after) != 0) break;
        result += before + (replacement ? replacement : "");
        rest = after;
    }
    return result + rest;
}
