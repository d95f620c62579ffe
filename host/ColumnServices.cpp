/*
 * Holds the columns that components add beside source and disassembly views, and plays the IDE's
 * part towards their clients. ColumnTable keeps each column by id: Add creates it, Activate makes
 * it answer clicks, and Click and Marks find it by title and call its client. MarginColumnService
 * adds the set of open views and tells active columns when one opens or closes. A column without a
 * client stays in the table but is not called.
 */
#include "host/ColumnServices.h"

#include <cctype>

#include "host/ServiceFace.h"

namespace host {
namespace {

std::string LowerText(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string LowerText(BSTR text) {
    return LowerText(platform::BstrToAnsi(text));
}

} // namespace

HRESULT DisasmColumnFace::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<DisasmColumnFace, IZDisasmColumnService>(this, riid, ppv, {IID_IZDisasmColumnService});
}

// The pointer leads to an entry of the map and stays valid while other columns come and go, until
// this one is removed.
MarginColumn* ColumnTable::At(int id) {
    auto it = m_columns.find(id);
    return it == m_columns.end() ? nullptr : &it->second;
}

std::vector<MarginColumn*> ColumnTable::All() {
    std::vector<MarginColumn*> all;
    for (auto& [id, column] : m_columns)
        all.push_back(&column);
    return all;
}

// Titles are compared without regard to case; if two columns share one, the lower id wins.
MarginColumn* ColumnTable::Named(const std::string& title) {
    for (auto& [id, column] : m_columns)
        if (LowerText(column.title) == LowerText(title)) return &column;
    return nullptr;
}

HRESULT ColumnTable::Find(BSTR key, int* id) {
    if (!id) return E_POINTER;
    const std::string wanted = platform::BstrToAnsi(key);
    for (auto& [n, column] : m_columns)
        if (column.key == wanted) {
            *id = n;
            return S_OK;
        }
    return E_FAIL;
}

// Only the client changes; id, pictures and views stay. A null client is accepted and leaves the
// column silent.
HRESULT ColumnTable::Reattach(int id, IZColumnClient* client) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    column->client = client;
    return S_OK;
}

HRESULT ColumnTable::Add(BSTR key, IZColumnClient* client, int* id, int category, BSTR title, int markKinds,
                         int width, int viewKinds) {
    if (!id || !client) return E_POINTER;
    MarginColumn column;
    column.key = platform::BstrToAnsi(key);
    column.client = client;
    column.category = category;
    column.title = platform::BstrToAnsi(title);
    column.markKinds = markKinds;
    column.width = width;
    column.viewKinds = viewKinds;
    // A key the service has seen before gets its id again, so what the IDE keeps by id (the
    // column's shown state) returns with the column.
    auto known = m_ids.find(column.key);
    *id = known != m_ids.end() ? known->second : m_next++;
    m_ids[column.key] = *id;
    // The host takes every mark picture at once and numbers them from 0.
    for (int kind = 1; kind <= markKinds; ++kind) {
        VARIANT image{}, mask{};
        int bytes = 0;
        if (SUCCEEDED(client->GetMarkImage(kind, kind - 1, category, &image, &mask, &bytes))) column.pictures[kind] = kind - 1;
        VariantClear(&image);
        VariantClear(&mask);
    }
    // The whole entry is replaced, so a column added again under its key loses its views and has
    // to be activated anew.
    m_columns[*id] = column;
    return S_OK;
}

HRESULT ColumnTable::Activate(int id) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    column->active = true;
    return S_OK;
}

HRESULT ColumnTable::Remove(int id) {
    return m_columns.erase(id) ? S_OK : E_INVALIDARG;
}

HRESULT ColumnTable::Attach(BSTR view, int id, int enabled, int visible) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    // View names are stored in lower case, so Detach finds them however they are written. The
    // enabled and visible flags belong to the column, not to the view: the latest Attach decides.
    column->views.insert(LowerText(view));
    column->enabled = enabled;
    column->visible = visible;
    return S_OK;
}

HRESULT ColumnTable::Detach(BSTR view, int id) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    column->views.erase(LowerText(view));
    return S_OK;
}

HRESULT ColumnTable::SetEnabled(BSTR*, int id, int flag) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    column->enabled = flag;
    return S_OK;
}

HRESULT ColumnTable::SetVisible(BSTR*, int id, int flag) {
    MarginColumn* column = At(id);
    if (!column) return E_INVALIDARG;
    column->visible = flag;
    return S_OK;
}

HRESULT ColumnTable::Refresh(BSTR view, int id, int first, int last) {
    refreshes.push_back(platform::BstrToAnsi(view) + " " + std::to_string(id) + " " + std::to_string(first) + " " +
                        std::to_string(last));
    return S_OK;
}

HRESULT ColumnTable::Click(const std::string& title, const std::string& view, int flags, DWORD line) {
    MarginColumn* column = Named(title);
    if (!column || !column->active || !column->client) return E_FAIL;
    BSTR name = platform::AnsiToBstr(view.c_str());
    HRESULT hr = column->client->OnClick(name, column->category, flags, line, 0, 0, 0);
    SysFreeString(name);
    return hr;
}

std::vector<int> ColumnTable::Marks(const std::string& title, const std::string& view, DWORD line) {
    std::vector<int> kinds;
    MarginColumn* column = Named(title);
    if (!column || !column->client) return kinds;
    BSTR name = platform::AnsiToBstr(view.c_str());
    DWORD bits = 0;
    const HRESULT hr = column->client->GetLineMarks(&bits, name, column->category, line);
    SysFreeString(name);
    // Any answer but S_OK, S_FALSE included, means that the line has no marks.
    if (hr != S_OK) return kinds;
    // In this mode the client's number is itself the one kind, not a set of bits.
    if (marksAreKinds) {
        if (bits) kinds.push_back(int(bits));
        return kinds;
    }
    // Bit n stands for picture n: with pictures 0, 1 and 2 for kinds 1, 2 and 3, bits 5 give kinds
    // 1 and 3. The range test is needed because shifting a DWORD by 32 or more is undefined.
    for (auto& [kind, picture] : column->pictures)
        if (picture >= 0 && picture < 32 && (bits & (DWORD(1) << picture))) kinds.push_back(kind);
    return kinds;
}

// ---- The margin-column service

HRESULT MarginColumnService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<MarginColumnService, IZMarginColumnFace>(this, riid, ppv, {IID_IZMarginColumnService});
}

void MarginColumnService::Offer(MarginColumn& column, const std::string& view, bool opened) {
    // An empty view name stands for the disassembly view, which decides the bit of viewKinds that
    // must be set.
    const bool disasm = view.empty();
    if (!column.active || !column.client) return;
    if (!(column.viewKinds & (disasm ? kMarginDisassemblyViews : kMarginSourceViews))) return;
    BSTR name = platform::AnsiToBstr(view.c_str());
    if (opened)
        column.client->OnViewOpened(name, column.category);
    else
        column.client->OnViewClosed(name, column.category);
    SysFreeString(name);
}

HRESULT MarginColumnService::ActivateColumn(int id) {
    const HRESULT hr = table.Activate(id);
    // Views opened before the activation were not offered to the column, since Offer passes over
    // inactive ones; it hears of them now. An unknown id leaves only the error.
    if (MarginColumn* column = table.At(id))
        for (const std::string& view : m_open)
            Offer(*column, view, true);
    return hr;
}

void MarginColumnService::OpenView(const std::string& view) {
    // A view that is already open is not announced a second time; CloseView likewise ignores one
    // that is not open.
    if (!m_open.insert(view).second) return;
    for (MarginColumn* column : table.All())
        Offer(*column, view, true);
}

void MarginColumnService::CloseView(const std::string& view) {
    if (!m_open.erase(view)) return;
    for (MarginColumn* column : table.All())
        Offer(*column, view, false);
}

} // namespace host
