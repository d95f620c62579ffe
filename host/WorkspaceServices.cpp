/*
 * Answers the project, session, data, label and recorder services from plain members, turning BSTR
 * arguments into narrow strings on the way in and handing text out through GiveText. Questions
 * about a workspace or project are answered only when the names match the current ones, and fail
 * with E_FAIL otherwise. A missing entry in the data stores is no failure but S_FALSE.
 * TargetSession fills and saves the values and texts held here, so their key layout has to agree
 * with its file lines.
 */
#include "host/WorkspaceServices.h"

#include "host/ServiceFace.h"

namespace host {
namespace {

std::string A(BSTR b) {
    return platform::BstrToAnsi(b);
}

// The host array form: VT_ARRAY|VT_BSTR over a VARIANT array, lower bound 0.
HRESULT TextList(const std::vector<std::string>& items, size_t emptyTail, VARIANT* list) {
    if (!list) return E_POINTER;
    // The array has room for emptyTail further elements after the texts; the loop below does not
    // write them.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size() + emptyTail));
    if (!psa) return E_OUTOFMEMORY;
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    for (size_t i = 0; i < items.size(); ++i) {
        elems[i].vt = VT_BSTR;
        // The new string belongs to the array element and is released with the array.
        elems[i].bstrVal = platform::AnsiToBstr(items[i].c_str());
    }
    SafeArrayUnaccessData(psa);
    // Whatever the VARIANT held before is overwritten and not cleared, so the caller has to pass
    // one that owns nothing.
    list->vt = VT_ARRAY | VT_BSTR;
    list->parray = psa;
    return S_OK;
}

// Flattens the placeholders to description, name and value, in that order, with one empty element
// per placeholder after all the texts. Two placeholders give 6 texts and 2 empty elements, 8 in
// all.
HRESULT PlaceholderList(const std::vector<CustomPlaceholder>& items, VARIANT* list) {
    std::vector<std::string> texts;
    for (const CustomPlaceholder& p : items) {
        texts.push_back(p.description);
        texts.push_back(p.name);
        texts.push_back(p.value);
    }
    return TextList(texts, items.size(), list);
}

} // namespace

// --- project service

HRESULT ProjectService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<ProjectService, IZProjectService>(this, riid, ppv, {IID_IZProjectService});
}

HRESULT ProjectService::Answer(int slot, BSTR* out, const std::string& text, bool known) {
    // The slot is noted before the outcome is known, so refused calls appear in calls too.
    calls.push_back(slot);
    if (!known) return E_FAIL;
    return GiveText(out, text);
}

// This and the next four take no names that could fail to match, so they pass known as true.
HRESULT ProjectService::GetHostDirectory(BSTR* t) {
    return Answer(5, t, m_ws.hostDirectory, true);
}
HRESULT ProjectService::GetTempDirectory(BSTR* t) {
    return Answer(6, t, m_ws.tempDirectory, true);
}
HRESULT ProjectService::GetCurrentConfiguration(BSTR* t) {
    return Answer(10, t, m_ws.configuration, true);
}
HRESULT ProjectService::GetCurrentProject(BSTR* t) {
    return Answer(11, t, m_ws.project, true);
}
HRESULT ProjectService::GetCurrentWorkspace(BSTR* t) {
    return Answer(12, t, m_ws.workspace, true);
}

HRESULT ProjectService::GetConfigurations(BSTR w, BSTR p, VARIANT* list) {
    // The result is a list and cannot go through Answer, so the call is noted here.
    calls.push_back(16);
    // The test for an empty project is needed because, with no project open, an empty name would
    // equal the current one and pass.
    if (A(w) != m_ws.workspace || A(p) != m_ws.project || m_ws.project.empty()) return E_FAIL;
    return TextList(m_ws.configurations, 0, list);
}

HRESULT ProjectService::GetConfigurationName(BSTR w, BSTR p, BSTR c, BSTR* t) {
    // The configuration only has to be non-empty: it is not looked up in the configurations but
    // handed back as it came.
    bool known = A(w) == m_ws.workspace && A(p) == m_ws.project && !A(c).empty();
    return Answer(19, t, A(c), known && !m_ws.project.empty());
}
HRESULT ProjectService::GetProjectName(BSTR w, BSTR p, BSTR* t) {
    return Answer(20, t, A(p), A(w) == m_ws.workspace && A(p) == m_ws.project && !m_ws.project.empty());
}
HRESULT ProjectService::GetWorkspaceName(BSTR w, BSTR* t) {
    return Answer(21, t, A(w), A(w) == m_ws.workspace && !m_ws.workspace.empty());
}
HRESULT ProjectService::GetConfigurationDirectory(BSTR w, BSTR p, BSTR c, BSTR* t) {
    // One directory serves each configuration name; the name is only tested for being non-empty.
    bool known = A(w) == m_ws.workspace && A(p) == m_ws.project && !m_ws.project.empty() && !A(c).empty();
    return Answer(22, t, m_ws.configurationDirectory, known);
}
HRESULT ProjectService::GetProjectDirectory(BSTR w, BSTR p, BSTR* t) {
    return Answer(23, t, m_ws.projectDirectory,
                  A(w) == m_ws.workspace && A(p) == m_ws.project && !m_ws.project.empty());
}
HRESULT ProjectService::GetWorkspaceDirectory(BSTR w, BSTR* t) {
    return Answer(24, t, m_ws.workspaceDirectory, A(w) == m_ws.workspace && !m_ws.workspace.empty());
}
HRESULT ProjectService::Slot27(BSTR w, BSTR p, BSTR* t) {
    // A list without configurations counts as unknown, since there is no first one to give.
    bool known = A(w) == m_ws.workspace && A(p) == m_ws.project && !m_ws.configurations.empty();
    // Arguments are evaluated before Answer looks at known, so front must not be reached on an
    // empty list; the conditional sees to that.
    return Answer(27, t, known ? m_ws.configurations.front() : std::string(), known);
}
HRESULT ProjectService::Slot35(LONG* n) {
    calls.push_back(35);
    if (!n) return E_POINTER;
    *n = m_ws.workspacePlaceholders ? 1 : 0;
    return S_OK;
}

// --- session service

HRESULT SessionService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<SessionService, IZSessionService>(this, riid, ppv, {IID_IZSessionService});
}
HRESULT SessionService::Slot10(BSTR* t) {
    // Unlike the project service, this service keeps no record of its calls.
    return GiveText(t, m_ws.configuration);
}
HRESULT SessionService::GetCurrentProject(BSTR* t) {
    return GiveText(t, m_ws.project);
}
HRESULT SessionService::GetCurrentWorkspace(BSTR* t) {
    return GiveText(t, m_ws.workspace);
}
HRESULT SessionService::Slot23(BSTR w, BSTR p, BSTR* folder) {
    // The same matching rule as in the project service, including the refusal while no project is
    // open.
    if (A(w) != m_ws.workspace || A(p) != m_ws.project || m_ws.project.empty()) return E_FAIL;
    return GiveText(folder, m_ws.projectDirectory);
}
HRESULT SessionService::Slot39(BSTR* t) {
    return GiveText(t, m_ws.session);
}
HRESULT SessionService::Slot40(BSTR* t) {
    return GiveText(t, m_ws.session);
}

// --- data manager

HRESULT DataManager::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown is always answered with the IZDataManager face, so that two callers comparing
    // IUnknown pointers see one object although it has two interfaces.
    if (riid == IID_IUnknown || riid == IID_IZDataManager)
        *ppv = static_cast<IZDataManager*>(this);
    else if (riid == IID_IZDataManager2)
        *ppv = static_cast<IZDataManager2*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT DataManager::Write(int family, BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value) {
    // A missing key is refused; an existing entry under the same family, names and key is
    // replaced.
    if (!key) return E_INVALIDARG;
    values[Key{family, A(n1), A(n2), A(n3), A(key)}] = A(value);
    return S_OK;
}

// Looks for the exact entry first, then for an unreadable file line that mentions the key, and
// only then answers S_FALSE, leaving value untouched.
HRESULT DataManager::Read(int family, BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) {
    if (!value) return E_POINTER;
    auto it = values.find(Key{family, A(n1), A(n2), A(n3), A(key)});
    if (it != values.end()) return GiveText(value, it->second);
    // A line names the key under these names when the last name stands before the key, with the tab
    // between them or without it (a tab lost there).
    const std::string name = A(key), last = A(n3);
    // With last name "Opts" and key "Size", a line containing "Opts", a tab and "Size", or
    // "OptsSize", matches, and the caller gets the whole line as the value. The family and the
    // first two names are not compared. An empty key is left out because the search would then
    // match on the last name alone.
    for (const std::string& line : undelivered)
        if (!name.empty() && (line.find(last + "\t" + name) != std::string::npos ||
                              line.find(last + name) != std::string::npos))
            return GiveText(value, line);
    return S_FALSE;
}

HRESULT DataManager::GetGlobalPlaceholders(VARIANT* list) {
    return PlaceholderList(globalPlaceholders, list);
}

HRESULT DataManager::GetWorkspacePlaceholders(BSTR workspace, VARIANT* list) {
    auto it = workspacePlaceholders.find(A(workspace));
    // An unknown workspace gives an empty list and success, and find avoids adding an entry for
    // it.
    return PlaceholderList(it == workspacePlaceholders.end() ? std::vector<CustomPlaceholder>{} : it->second,
                           list);
}

// --- session data, labels, recorder

HRESULT SessionDataService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<SessionDataService, IZSessionDataService>(this, riid, ppv, {IID_IZSessionDataService});
}

HRESULT SessionDataService::ReadText(BSTR s1, BSTR s2, BSTR s4, BSTR* text) {
    auto it = texts.find({A(s1), A(s2), A(s4)});
    // The output is not touched here, so the caller has to check for S_FALSE before using text.
    if (it == texts.end()) return S_FALSE;
    return GiveText(text, it->second);
}

HRESULT SessionDataService::WriteText(BSTR s1, BSTR s2, BSTR s4, BSTR text) {
    // The three names form the whole key; a second write under them replaces the text.
    texts[{A(s1), A(s2), A(s4)}] = A(text);
    return S_OK;
}

HRESULT LabelService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<LabelService, IZLabelService>(this, riid, ppv, {IID_IZLabelService});
}

HRESULT LabelService::SelectLabel(BSTR* label) {
    // Tested before the queue is touched, so a call without an output uses up no label.
    if (!label) return E_POINTER;
    if (queued.empty()) return E_ABORT;
    HRESULT hr = GiveText(label, queued.front());
    // Labels are handed out oldest first and each one once, even when GiveText failed: with "A"
    // and "B" queued, the third call gets E_ABORT.
    queued.erase(queued.begin());
    return hr;
}

HRESULT CommandRecorder::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<CommandRecorder, IZCommandRecorder>(this, riid, ppv, {IID_IZCommandRecorder});
}

HRESULT CommandRecorder::RecordCommand(BSTR commandLine) {
    // While recording is off the line is dropped, and S_FALSE tells the caller so without being a
    // failure.
    if (!recording) return S_FALSE;
    lines.push_back(A(commandLine));
    return S_OK;
}

} // namespace host

namespace host {
namespace {

// The ids go into the key as text because a GUID brings no comparison for ordering.
std::tuple<std::string, std::string, int> ColumnKey(const GUID& id1, const GUID& id2, int column) {
    return {GuidText(id1), GuidText(id2), column};
}

} // namespace

HRESULT DataManager::GetColumnValue(GUID id1, GUID id2, int column, int* value) {
    if (!value) return E_POINTER;
    auto it = columnValues.find(ColumnKey(id1, id2, column));
    // The caller's value is left as it was, so a default set beforehand survives.
    if (it == columnValues.end()) return S_FALSE;
    *value = it->second;
    return S_OK;
}

HRESULT DataManager::SetColumnValue(GUID id1, GUID id2, int column, int value) {
    // Replaces an earlier value for the same ids and column. TargetSession::Write does not go
    // through columnValues, so these are not in its file.
    columnValues[ColumnKey(id1, id2, column)] = value;
    return S_OK;
}

} // namespace host
