#pragma once
// The event columns of the devices with an on-chip event controller: "Event - ASM" beside the
// disassembly and "Event" beside source files, two margin columns of the IDE's margin-column
// service over the program-counter break conditions. A click sets a condition at the clicked
// instruction or removes the one there; a set condition shows a mark, filled while enabled and
// hollow while disabled. CEventColumnEx stands in the target's place of the channel devices'
// column: it creates and deletes the two columns and does nothing for the channel operations.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/MarginColumnService.h"
#include "target/events/EventBreakConditions.h"
#include "target/events/EventColumn.h"

// Debug information of the program changed: the source lines of addresses may have moved.
inline constexpr GUID HostEventSourceLinesChanged = platform::GuidOf("{2289D125-1242-11D5-9690-00B0D0167C2F}");

class CEventMarginColumn : public IZColumnClient, public IZEventReceiver {
public:
    virtual ~CEventMarginColumn();
    CEventMarginColumn(const CEventMarginColumn&) = delete;
    CEventMarginColumn& operator=(const CEventMarginColumn&) = delete;

    // IZColumnClient (the IZEventReceiver face answers through it)
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnViewOpened(BSTR view, int category) override;
    HRESULT OnViewClosed(BSTR view, int category) override;
    HRESULT RefreshView(BSTR, int, int, int) override { return S_OK; }
    HRESULT Reserved1(int, int, int, int, int) override { return S_OK; }
    HRESULT Reserved2(int, int, int, int, int) override { return S_OK; }
    HRESULT SetVisible(int category, int flag) override;
    HRESULT SetVisibleInView(BSTR view, int category, int flag) override;
    HRESULT SetEnabled(int, int) override { return S_OK; }
    HRESULT SetEnabledInView(BSTR, int, int) override { return S_OK; }
    HRESULT GetMarkImage(int kind, int value, int category, VARIANT* image, VARIANT* mask, int* byteCount) override;
    HRESULT QueryPairA(int, int*, int*, int, int, int) override { return S_FALSE; }
    HRESULT QueryPairB(int, int* out1, int* out2, int, int, int) override;
    HRESULT GetColumnName(int* category, BSTR* name) override;

    // IZEventReceiver: a change of the break conditions redraws the attached views.
    HRESULT OnEvent(const GUID* eventId) override;

    // Redraws the column in every attached view.
    virtual void Refresh();

    int GetColumnId() const { return m_nColumnId; }
    int IsVisible() const { return m_nVisible; }
    const std::vector<CString>& GetViews() const { return m_views; }
    CEventBreakConditions* GetBreakConditions() const { return m_pConditions.get(); }

    // The file name and extension of a path.
    static CString FileNameOfPath(const char* path);

protected:
    explicit CEventMarginColumn(IZComponentHost* host);
    // Registers under the key for the views (kMarginSourceViews or kMarginDisassemblyViews) and
    // makes the column's break conditions.
    void Register(const char* name, const char* key, int views);
    IZMarginColumnService* Columns() const;
    // The lower-case name of a view; an empty name stands for the disassembly view.
    static CString ViewName(BSTR view);
    // Writes a line to the IDE's output window.
    void Output(const char* text) const;
    // The lowest free channel for a condition at the address; S_FALSE, with the refusal written to
    // the output window, when no channel is free or the address is refused.
    HRESULT FindChannelFor(DWORD address, int& channel);

    int m_nColumnId = 0;
    int m_nCategory = 0;
    CString m_strName;
    int m_nVisible = 1;
    int m_nEnabled = 1;
    std::vector<CString> m_views; // lower case, each once
    IZComponentHost* m_pHost;    // not owned
    int m_nMarkKinds = 0;
    std::unique_ptr<CEventBreakConditions> m_pConditions;
};

// "Event - ASM": the disassembly view's column; its lines are addresses.
class CEventAsmColumn : public CEventMarginColumn {
public:
    explicit CEventAsmColumn(IZComponentHost* host);

    HRESULT OnClick(BSTR view, int category, int flags, DWORD address, int v1, int x, int y) override;
    HRESULT GetLineMarks(DWORD* mark, BSTR view, int category, DWORD address) override;
};

// "Event": the source views' column, with the marks of each file kept by file name and line.
class CEventSourceColumn : public CEventMarginColumn {
public:
    explicit CEventSourceColumn(IZComponentHost* host);
    ~CEventSourceColumn() override;

    HRESULT OnClick(BSTR view, int category, int flags, DWORD line, int v1, int x, int y) override;
    HRESULT GetLineMarks(DWORD* mark, BSTR view, int category, DWORD line) override;
    HRESULT OnEvent(const GUID* eventId) override;
    void Refresh() override;

    void SetLineMark(const char* path, int line, int mark);
    void RemoveLineMark(const char* path, int line);
    int GetLineMark(const char* path, int line, int* mark) const;
    void ClearLineMap();
    // The source line whose first address is the address; 0 when the address has none.
    int AddressToLine(DWORD address, CString& path, int& line) const;
    int LineToAddress(const char* path, int line, DWORD& address) const;
    void RebuildLineMap();

private:
    IZSymbolService* Symbols() const;
    static std::string MapKey(const char* path);

    using LineMarks = std::unordered_map<int, int>;
    std::unordered_map<std::string, LineMarks> m_lineMap{17};
    int m_bLineMapUpdated = 0;
};

class CEventColumnEx : public CEventColumn {
public:
    explicit CEventColumnEx(IZComponentHost* host) : CEventColumn(host) {}
    ~CEventColumnEx() override;

    // In place of registering the channel devices' column.
    BOOL Initialise() override { return CreateColumns(); }
    int Exit() override { return DeleteColumns(); }
    int CreateColumns();
    int DeleteColumns();

    // The channel operations do nothing on these devices.
    HRESULT SetMark(DWORD, int, int) override { return 0; }
    HRESULT RemoveMark(DWORD, int) override { return 0; }
    int GetChannelCount() override { return 0; }
    int HasChannelMark(int) override { return 1; }
    int RemoveEnabledEventPoints(int) override { return 0; }
    int Register() override { return 0; }
    int Unregister() override { return 0; }

    CEventSourceColumn* GetSourceColumn() const { return m_pSource.get(); }
    CEventAsmColumn* GetAsmColumn() const { return m_pAsm.get(); }

private:
    std::unique_ptr<CEventSourceColumn> m_pSource;
    std::unique_ptr<CEventAsmColumn> m_pAsm;
};
