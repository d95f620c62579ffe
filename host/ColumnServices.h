#pragma once
// The IDE's margin columns of the editor views and of the disassembly view: the columns that
// components add, the views they are attached to, and what a person does with them (a click, a
// context click whose popup menu the UI driver answers) and sees (the marks of a line).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ScriptedServices.h"
#include "host/ServiceFace.h"
#include "platform/ide/HostServices.h"
#include "platform/ide/MarginColumnService.h"

namespace host {

struct MarginColumn {
    std::string key;
    IZColumnClient* client = nullptr;
    int category = 0;
    std::string title;
    int markKinds = 0;
    int width = 0;
    bool active = false;
    int visible = 1;
    int enabled = 1;
    std::set<std::string> views; // attached, by lower-case view name
    // The picture index the host gave each mark kind (kind k gets index k - 1).
    std::map<int, int> pictures;
    // A margin column's view kinds (kMarginSourceViews, kMarginDisassemblyViews); 0 for the others.
    int viewKinds = 0;
};

// The columns of one column service, with their ids from 1; a key keeps its id.
class ColumnTable {
public:
    explicit ColumnTable(int firstId = 1) : m_next(firstId) {}
    HRESULT Find(BSTR key, int* id);
    HRESULT Reattach(int id, IZColumnClient* column);
    HRESULT Add(BSTR key, IZColumnClient* column, int* id, int category, BSTR title, int markKinds, int width,
                int viewKinds = 0);
    HRESULT Activate(int id);
    HRESULT Remove(int id);
    HRESULT Attach(BSTR view, int id, int enabled, int visible);
    HRESULT Detach(BSTR view, int id);
    HRESULT SetEnabled(BSTR* view, int id, int flag);
    HRESULT SetVisible(BSTR* view, int id, int flag);
    HRESULT Refresh(BSTR view, int id, int first, int last);

    // What a person does: a click (flags 2) or a context click (flags 4) on a line of the view (an
    // address in the disassembly view), handed to every active column of the title.
    HRESULT Click(const std::string& title, const std::string& view, int flags, DWORD line);
    // The mark kinds the column of the title shows on the line (empty: none).
    std::vector<int> Marks(const std::string& title, const std::string& view, DWORD line);
    // The column of the title, or null.
    MarginColumn* Named(const std::string& title);
    MarginColumn* At(int id);
    std::vector<MarginColumn*> All();
    // Every refresh asked for: "view id first last".
    std::vector<std::string> refreshes;
    // The columns' line marks are mark kinds (the margin columns), not bits of picture indexes.
    bool marksAreKinds = false;

private:
    std::map<int, MarginColumn> m_columns;
    std::map<std::string, int> m_ids; // by key, kept after a removal
    int m_next;
};

// The column operations of a service face, over one table of columns.
template <class Face> class ColumnOperations : public Face {
public:
    using Face::Face;
    HRESULT FindColumn(BSTR key, int* id) override { return table.Find(key, id); }
    HRESULT ReattachColumn(int id, IZColumnClient* column) override { return table.Reattach(id, column); }
    HRESULT AddColumn(BSTR key, IZColumnClient* column, int* id, int category, int, BSTR title, int markKinds, int,
                      int width, int, int, int, const IID*) override {
        return table.Add(key, column, id, category, title, markKinds, width);
    }
    HRESULT ActivateColumn(int id) override { return table.Activate(id); }
    HRESULT RemoveColumn(int id) override { return table.Remove(id); }
    HRESULT AttachToView(BSTR view, int id, int enabled, int visible) override {
        return table.Attach(view, id, enabled, visible);
    }
    HRESULT DetachFromView(BSTR view, int id) override { return table.Detach(view, id); }
    HRESULT SetColumnEnabled(BSTR* view, int id, int flag) override { return table.SetEnabled(view, id, flag); }
    HRESULT SetColumnVisible(BSTR* view, int id, int flag) override { return table.SetVisible(view, id, flag); }
    HRESULT RefreshLines(BSTR view, int id, int first, int last) override {
        return table.Refresh(view, id, first, last);
    }

    ColumnTable table;
};

// The disassembly view's face; its lines are addresses.
class DisasmColumnFace : public IZDisasmColumnService {
public:
    virtual ~DisasmColumnFace() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
};

// The editor views' service keeps answering the slots no column calls through the responder.
using EditorColumnService = ColumnOperations<ColumnService>;
using DisasmColumnService = ColumnOperations<DisasmColumnFace>;

// The view name of the disassembly view.
inline constexpr const char* kDisassemblyView = "disassembly view";

// ---- The margin-column service and its registry face

// The margin columns of the source views and of the disassembly view, whose ids follow on from
// those of the other column services so that their shown states stay apart in the data manager.
class MarginColumnService : public IZMarginColumnService {
public:
    MarginColumnService() { table.marksAreKinds = true; }
    virtual ~MarginColumnService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME

    HRESULT RefreshLines(BSTR view, int id, int first, int last) override { return table.Refresh(view, id, first, last); }
    HRESULT RemoveColumn(int id) override { return table.Remove(id); }
    // Activating a column attaches it to the views of its kind that are open.
    HRESULT ActivateColumn(int id) override;
    HRESULT AttachToView(BSTR view, int id, int enabled, int visible) override {
        return table.Attach(view, id, enabled, visible);
    }
    HRESULT DetachFromView(BSTR view, int id) override { return table.Detach(view, id); }
    HRESULT SetColumnVisible(BSTR* view, int id, int visible) override { return table.SetVisible(view, id, visible); }

    HRESULT AddColumn(BSTR key, IZColumnClient* column, int* id, int category, int, BSTR name, int markKinds, int,
                      int width, int, int, int views, const IID*) override {
        return table.Add(key, column, id, category, name, markKinds, width, views);
    }
    HRESULT FindColumn(BSTR key, int* id) override { return table.Find(key, id); }
    HRESULT ReattachColumn(int id, IZColumnClient* column) override { return table.Reattach(id, column); }

    // What the IDE does as a view opens or closes: it tells every active column of the view's kind.
    // The disassembly view is opened under an empty name (kMarginDisassemblyView).
    void OpenView(const std::string& view);
    void CloseView(const std::string& view);
    bool IsOpen(const std::string& view) const { return m_open.count(view) != 0; }

    static constexpr int kFirstMarginColumnId = 101;
    ColumnTable table{kFirstMarginColumnId};

private:
    // Tells the column that the view opened (true) or closed, when the column serves its kind.
    void Offer(MarginColumn& column, const std::string& view, bool opened);
    std::set<std::string> m_open;
};

inline constexpr const char* kMarginDisassemblyView = "";

} // namespace host
