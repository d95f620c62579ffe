/*
 * Puts two clickable margin columns into the IDE and keeps their marks in step with the break
 * conditions. The shared base registers a column with the margin-column service, tracks the views
 * it is attached to and owns the condition object; the derived classes turn a clicked line into an
 * address and answer which mark a line shows. A click changes a channel and calls Apply, while
 * redrawing arrives separately through OnEvent and Refresh. The disassembly column asks the
 * conditions directly, but the source column answers from a map of lines that must be current
 * before a redraw. Events can arrive while a column is half made or half destroyed, so a null
 * condition object means "not ready".
 */
#include "target/events/EventColumnEx.h"

#include <algorithm>
#include <string>

#include "platform/afx/App.h"
#include "platform/com/BStr.h"
#include "frame/HostEvent.h"

namespace {

constexpr const char* kAsmKey = "PDWrapperAdibColumnKeyDis";
constexpr const char* kSourceKey = "PDWrapperAdibColumnKey";
constexpr int kMarginMarkKinds = 2;
// String resource id, loaded in ViewName as the name of a view that comes without one.
constexpr UINT kDisassemblyName = 62096;
constexpr const char* kTooManyPoints = "Too many event points.";

// The result is a plain cast from void*, with no pointer adjustment, so T must be exactly the face
// the service hands out for riid. A null host or a service that leaves the pointer alone gives
// null, which callers test for.
template <class T> T* HostService(IZComponentHost* host, REFIID riid) {
    void* p = nullptr;
    if (host) host->GetService(riid, &p);
    return static_cast<T*>(p);
}

CString LowerText(const CString& text) {
    CString s = text;
    s.MakeLower();
    return s;
}

} // namespace

// ---- The margin columns' base

CEventMarginColumn::CEventMarginColumn(IZComponentHost* host) : m_pHost(host) {
    // From here on events can come in, although m_pConditions is not made until the end of
    // Register; Refresh and RebuildLineMap return early until then.
    if (m_pHost) m_pHost->AdviseEventReceiver(static_cast<IZEventReceiver*>(this));
}

// The conditions go first: reset() nulls the pointer before it destroys the object, so an event
// arriving at any later point of the teardown stops at the null test in Refresh. The host is told
// last, with the same IZEventReceiver pointer that was advised.
CEventMarginColumn::~CEventMarginColumn() {
    m_pConditions.reset();
    if (IZMarginColumnService* columns = Columns()) columns->RemoveColumn(m_nColumnId);
    if (m_pHost) m_pHost->UnadviseEventReceiver(static_cast<IZEventReceiver*>(this));
}

IZMarginColumnService* CEventMarginColumn::Columns() const {
    // The service hands out its main face; the registry face is the same object's second one.
    auto* face = HostService<IZMarginColumnFace>(m_pHost, IID_IZMarginColumnService);
    return face ? static_cast<IZMarginColumnService*>(face) : nullptr;
}

void CEventMarginColumn::Output(const char* text) const {
    if (!m_pHost) return;
    BSTR line = platform::AnsiToBstr(text);
    m_pHost->OutputText(line);
    SysFreeString(line);
}

// Called from the derived constructors. A column already known under the key is reattached to this
// object and keeps its id; otherwise a new one is added. The condition object is made even when
// there is no column service.
void CEventMarginColumn::Register(const char* name, const char* key, int views) {
    m_strName = name;
    m_nMarkKinds = kMarginMarkKinds;
    if (IZMarginColumnService* columns = Columns()) {
        BSTR keyText = platform::AnsiToBstr(key);
        int id = 0;
        if (SUCCEEDED(columns->FindColumn(keyText, &id))) {
            columns->ReattachColumn(id, this);
        } else {
            BSTR nameText = platform::AnsiToBstr(m_strName);
            columns->AddColumn(keyText, this, &id, m_nCategory, 1, nameText, m_nMarkKinds, -1, 20, 16, 16, views,
                               &IID_IZColumnClient);
            SysFreeString(nameText);
        }
        SysFreeString(keyText);
        m_nColumnId = id;
        if (auto* data = HostService<IZDataManager>(m_pHost, IID_IZDataManager)) {
            int value = 0;
            // Only S_OK counts as a stored value; on anything else m_nVisible keeps its default of
            // 1.
            if (data->GetColumnValue(IID_IZColumnService, IID_IZColumnService, m_nColumnId, &value) == S_OK)
                m_nVisible = value;
        }
        columns->ActivateColumn(m_nColumnId);
    }
    m_pConditions = std::make_unique<CEventBreakConditions>(m_pHost);
}

// A refusal is S_FALSE, which is a success code, so callers must compare with S_OK and not use
// FAILED. The channel may already be filled in when the address is refused; it is meaningful only
// with S_OK.
HRESULT CEventMarginColumn::FindChannelFor(DWORD address, int& channel) {
    if (!m_pConditions->FindFreeChannel(&channel)) {
        Output(kTooManyPoints);
        return S_FALSE;
    }
    if (const ConditionVerdict v = m_pConditions->Judge(channel, address)) {
        Output(kInvalidEventAddress);
        Output(VerdictText(v).c_str());
        return S_FALSE;
    }
    return S_OK;
}

// Only the column-client face is given out; for other ids the pointer is set to null. AddRef and
// Release count nothing: the lifetime belongs to the unique_ptr in CEventColumnEx.
HRESULT CEventMarginColumn::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IZColumnClient ? static_cast<IZColumnClient*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

// Lower case makes names comparable, so that opening and closing a view find the same entry in
// m_views whatever case the IDE passes.
CString CEventMarginColumn::ViewName(BSTR view) {
    CString name(platform::BstrToAnsi(view).c_str());
    if (name.IsEmpty()) {
        // The disassembly view.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        name.LoadString(kDisassemblyName);
    }
    return LowerText(name);
}

// The view is attached on each call but listed once, since Refresh redraws once for each entry.
// Without the column service the view is not listed either.
HRESULT CEventMarginColumn::OnViewOpened(BSTR view, int category) {
    if (category != m_nCategory) return S_OK;
    const CString name = ViewName(view);
    IZMarginColumnService* columns = Columns();
    if (!columns) return S_OK;
    BSTR text = platform::AnsiToBstr(name);
    columns->AttachToView(text, m_nColumnId, m_nEnabled, m_nVisible);
    SysFreeString(text);
    if (std::find(m_views.begin(), m_views.end(), name) == m_views.end()) m_views.push_back(name);
    return S_OK;
}

HRESULT CEventMarginColumn::OnViewClosed(BSTR view, int category) {
    if (category != m_nCategory) return S_OK;
    const CString name = ViewName(view);
    IZMarginColumnService* columns = Columns();
    if (!columns) return S_OK;
    BSTR text = platform::AnsiToBstr(name);
    columns->DetachFromView(text, m_nColumnId);
    SysFreeString(text);
    m_views.erase(std::remove(m_views.begin(), m_views.end(), name), m_views.end());
    return S_OK;
}

// Sets the column-wide flag: a null view name goes to the service, and the value is stored under
// the same ids and column number that Register reads at start.
HRESULT CEventMarginColumn::SetVisible(int category, int flag) {
    if (category != m_nCategory) return S_OK;
    m_nVisible = flag;
    if (IZMarginColumnService* columns = Columns()) columns->SetColumnVisible(nullptr, m_nColumnId, flag);
    if (auto* data = HostService<IZDataManager>(m_pHost, IID_IZDataManager))
        data->SetColumnValue(IID_IZColumnService, IID_IZColumnService, m_nColumnId, m_nVisible);
    return S_OK;
}

// Affects the one view only. m_nVisible stays as it is, so a view opened later still starts with
// the column-wide flag.
HRESULT CEventMarginColumn::SetVisibleInView(BSTR view, int category, int flag) {
    if (category != m_nCategory) return S_OK;
    IZMarginColumnService* columns = Columns();
    if (!columns) return S_OK;
    BSTR name = platform::AnsiToBstr(LowerText(CString(platform::BstrToAnsi(view).c_str())));
    columns->SetColumnVisible(&name, m_nColumnId, flag);
    SysFreeString(name);
    return S_OK;
}

// A foreign category is answered S_OK with the outputs untouched. A kind above the registered
// number fails with a byte count of 0; a kind within it that is neither mark goes on with picture
// ids of 0.
HRESULT CEventMarginColumn::GetMarkImage(int kind, int, int category, VARIANT* image, VARIANT* mask,
                                         int* byteCount) {
    if (category != m_nCategory) return S_OK;
    if (kind > m_nMarkKinds) {
        if (byteCount) *byteCount = 0;
        return E_FAIL;
    }
    UINT picture = 0, pictureMask = 0;
    if (kind == kMarkEnabled || kind == kMarkDisabled) {
        picture = kind == kMarkEnabled ? 250 : 277;
        pictureMask = kMaskPicture;
    }
    const int read = MarkPictureBits(picture, pictureMask, image, mask);
    if (byteCount) *byteCount = read;
    return S_OK;
}

HRESULT CEventMarginColumn::QueryPairB(int, int* out1, int* out2, int, int, int) {
    if (out1) *out1 = 1;
    if (out2) *out2 = 16;
    return S_FALSE;
}

// The name is a newly allocated BSTR, which the caller frees by the usual COM rule. For another
// category the result is still S_OK, but *name is not written.
HRESULT CEventMarginColumn::GetColumnName(int* category, BSTR* name) {
    if (category && *category == m_nCategory && name) *name = platform::AnsiToBstr(m_strName);
    return S_OK;
}

HRESULT CEventMarginColumn::OnEvent(const GUID* eventId) {
    if (eventId && *eventId == HostEventBreakpointsChanged) Refresh();
    return S_OK;
}

void CEventMarginColumn::Refresh() {
    IZMarginColumnService* columns = Columns();
    if (!columns || !m_pConditions) return;
    // A redraw may reach the IDE while the list changes: walk a copy.
    const std::vector<CString> views = m_views;
    for (const CString& view : views) {
        BSTR name = platform::AnsiToBstr(LowerText(view));
        columns->RefreshLines(name, m_nColumnId, 1, -1);
        SysFreeString(name);
    }
}

// Cuts after the last backslash, slash or colon: "C:\src\main.c" and "C:main.c" both give
// "main.c". A path without a separator comes back whole, a null path as an empty string.
CString CEventMarginColumn::FileNameOfPath(const char* path) {
    const std::string text = path ? path : "";
    const size_t slash = text.find_last_of("\\/:");
    return CString(slash == std::string::npos ? text.c_str() : text.c_str() + slash + 1);
}

// ---- "Event - ASM"

CEventAsmColumn::CEventAsmColumn(IZComponentHost* host) : CEventMarginColumn(host) {
    Register("Event - ASM", kAsmKey, kMarginDisassemblyViews);
}

// The mark is cleared before any other test, so every S_FALSE answer leaves a defined "no mark".
HRESULT CEventAsmColumn::GetLineMarks(DWORD* mark, BSTR, int category, DWORD address) {
    if (!mark) return E_POINTER;
    *mark = 0;
    int enabled = 0, channel = 0;
    if (category != m_nCategory || !m_pConditions->FindChannelByAddress(address, &enabled, &channel)) return S_FALSE;
    *mark = enabled ? kMarkEnabled : kMarkDisabled;
    return S_OK;
}

// Works as a toggle: a condition at the address is cleared whether it is enabled or not, otherwise
// a free channel is set. A refused address returns before Apply, with nothing changed.
HRESULT CEventAsmColumn::OnClick(BSTR, int category, int flags, DWORD address, int, int, int) {
    if (category != m_nCategory || !(flags & kColumnClick)) return S_OK;
    CEventBreakConditions& conditions = *m_pConditions;
    int enabled = 0, channel = 0;
    if (conditions.FindChannelByAddress(address, &enabled, &channel)) {
        conditions.ClearChannel(channel);
    } else {
        const HRESULT hr = FindChannelFor(address, channel);
        if (hr != S_OK) return hr;
        conditions.SetChannel(channel, address);
    }
    conditions.Apply();
    return S_OK;
}

// ---- "Event"

CEventSourceColumn::CEventSourceColumn(IZComponentHost* host) : CEventMarginColumn(host) {
    Register("Event", kSourceKey, kMarginSourceViews);
    m_bLineMapUpdated = 0;
    RebuildLineMap();
}

// Once this body ends, virtual calls go to the base class, so an event during the base destructor
// no longer reaches the map.
CEventSourceColumn::~CEventSourceColumn() {
    ClearLineMap();
}

IZSymbolService* CEventSourceColumn::Symbols() const {
    return HostService<IZSymbolService>(m_pHost, IID_IZSymbolService);
}

// View paths and the symbol service's paths may differ in directory or case; "C:\Src\Main.c" and
// "main.c" both become "main.c", so marks set from one are found from the other.
std::string CEventSourceColumn::MapKey(const char* path) {
    return std::string(static_cast<const char*>(LowerText(FileNameOfPath(path))));
}

void CEventSourceColumn::SetLineMark(const char* path, int line, int mark) {
    m_lineMap[MapKey(path)][line] = mark;
}

void CEventSourceColumn::RemoveLineMark(const char* path, int line) {
    auto file = m_lineMap.find(MapKey(path));
    if (file != m_lineMap.end()) file->second.erase(line);
}

int CEventSourceColumn::GetLineMark(const char* path, int line, int* mark) const {
    auto file = m_lineMap.find(MapKey(path));
    if (file == m_lineMap.end()) return 0;
    auto entry = file->second.find(line);
    if (entry == file->second.end()) return 0;
    if (mark) *mark = entry->second;
    return 1;
}

void CEventSourceColumn::ClearLineMap() {
    m_lineMap.clear();
}

int CEventSourceColumn::AddressToLine(DWORD address, CString& path, int& line) const {
    IZSymbolService* symbols = Symbols();
    if (!symbols) return 0;
    BSTR file = nullptr;
    DWORD sourceLine = 0;
    int found = 0;
    if (symbols->GetSourceLine(address, &file, &sourceLine) == S_OK) {
        DWORD first = 0;
        if (symbols->GetAddressOfLine(file, LONG(sourceLine), &first) == S_OK && first == address) {
            path = platform::BstrToAnsi(file).c_str();
            line = int(sourceLine);
            found = 1;
        }
    }
    // Freed on every path; SysFreeString accepts the null left by a failed lookup.
    SysFreeString(file);
    return found;
}

int CEventSourceColumn::LineToAddress(const char* path, int line, DWORD& address) const {
    IZSymbolService* symbols = Symbols();
    if (!symbols) return 0;
    BSTR file = platform::AnsiToBstr(path);
    DWORD first = 0;
    const bool found = symbols->GetAddressOfLine(file, LONG(line), &first) == S_OK;
    SysFreeString(file);
    if (found) address = first;
    return found ? 1 : 0;
}

// Starts from an empty map, so marks of conditions removed elsewhere disappear along with those
// whose lines have moved.
void CEventSourceColumn::RebuildLineMap() {
    ClearLineMap();
    // An event may arrive while the column is made or taken down.
    if (!m_pConditions) return;
    const int count = m_pConditions->GetChannelCount();
    for (int channel = 0; channel < count; ++channel) {
        unsigned address = 0;
        int enabled = 0;
        if (!m_pConditions->GetChannel(channel, &address, &enabled)) continue;
        CString path;
        int line = 0;
        // A condition in the middle of a source line has no mark in this column.
        if (AddressToLine(address, path, line)) SetLineMark(path, line, enabled ? kMarkEnabled : kMarkDisabled);
    }
}

// Reads the map alone, with no symbol lookup for each drawn line.
HRESULT CEventSourceColumn::GetLineMarks(DWORD* mark, BSTR view, int category, DWORD line) {
    if (!mark) return E_POINTER;
    *mark = 0;
    if (category != m_nCategory) return S_FALSE;
    int kind = 0;
    if (!GetLineMark(platform::BstrToAnsi(view).c_str(), int(line), &kind)) return S_FALSE;
    *mark = DWORD(kind);
    return S_OK;
}

HRESULT CEventSourceColumn::OnClick(BSTR view, int category, int flags, DWORD line, int, int, int) {
    if (category != m_nCategory || !(flags & kColumnClick)) return S_OK;
    const std::string viewPath = platform::BstrToAnsi(view);
    DWORD address = 0;
    if (!LineToAddress(viewPath.c_str(), int(line), address)) {
        // The line has no code, so a mark still held for it is out of date.
        RemoveLineMark(viewPath.c_str(), int(line));
        return S_OK;
    }
    CString path;
    int sourceLine = 0;
    // Takes the path and line as the symbol service gives them, the same form RebuildLineMap
    // stores. It fails when the address does not lead back to a line that starts there.
    if (!AddressToLine(address, path, sourceLine)) return E_FAIL;
    CEventBreakConditions& conditions = *m_pConditions;
    int enabled = 0, channel = 0;
    if (conditions.FindChannelByAddress(address, &enabled, &channel)) {
        // Our own change: the redraw it causes keeps the map as this click leaves it.
        m_bLineMapUpdated = 1;
        conditions.ClearChannel(channel);
        RemoveLineMark(path, sourceLine);
    } else {
        const HRESULT hr = FindChannelFor(address, channel);
        if (hr != S_OK) return hr;
        // Set only after the channel was granted. If a refused click left it set, the next real
        // change would skip its rebuild and show old marks.
        m_bLineMapUpdated = 1;
        conditions.SetChannel(channel, address);
        SetLineMark(path, sourceLine, kMarkEnabled);
    }
    // Comes after the map update, since the redraw that follows reads the map.
    conditions.Apply();
    return S_OK;
}

HRESULT CEventSourceColumn::OnEvent(const GUID* eventId) {
    if (eventId && (*eventId == HostEventBreakpointsChanged || *eventId == HostEventSourceLinesChanged)) Refresh();
    return S_OK;
}

// The flag holds for one redraw only: it spares the map once after our own click, and the next
// event rebuilds it again.
void CEventSourceColumn::Refresh() {
    if (!m_pConditions) return;
    if (!m_bLineMapUpdated) RebuildLineMap();
    m_bLineMapUpdated = 0;
    CEventMarginColumn::Refresh();
}

// ---- The target's event column on these devices

CEventColumnEx::~CEventColumnEx() {
    DeleteColumns();
}

// Expects an earlier pair to be deleted first: assignment constructs the new column, which looks
// up the same key, before the old one's destructor removes its column.
int CEventColumnEx::CreateColumns() {
    m_pSource = std::make_unique<CEventSourceColumn>(m_pHost);
    m_pAsm = std::make_unique<CEventAsmColumn>(m_pHost);
    return 1;
}

// Can run twice, as when Exit is followed by the destructor: resetting an empty pointer does
// nothing.
int CEventColumnEx::DeleteColumns() {
    m_pSource.reset();
    m_pAsm.reset();
    return 1;
}
