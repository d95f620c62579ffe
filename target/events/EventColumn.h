#pragma once
// The "Event" column of the source and disassembly views on the devices without an event
// controller: a mark on each line whose address a break-condition channel holds (filled while the
// channel is enabled, hollow while disabled), a click that toggles a condition at the line, and a
// popup menu per channel. Every change goes through the event and break point store.
#include <memory>

#include "platform/afx/Object.h"
#include "platform/afx/Resource.h"
#include "platform/afx/String.h"
#include "platform/ide/HostServices.h"
#include "platform/ide/Services.h"
#include "frame/HostDockWnd.h"
#include "frame/WSClient.h"

class CEventColumnMenu;

inline constexpr int kColumnClick = 2;
inline constexpr int kColumnContextClick = 4;
inline constexpr int kColumnMarkKinds = 8;
// The picture of an enabled channel's mark and of a disabled one's.
inline constexpr int kMarkEnabled = 1;
inline constexpr int kMarkDisabled = 2;
// The mask that every mark picture is drawn through.
inline constexpr UINT kMaskPicture = 251;

// Hands out the bits of a mark picture and of its mask from the component's resources (at most
// 1024 bytes each; an id of 0 gives no bits) as byte arrays, and answers the picture's byte count.
int MarkPictureBits(UINT picture, UINT mask, VARIANT* image, VARIANT* maskOut);

// Which source line holds a channel's mark.
struct EventMarkEntry {
    int inUse = 0;
    CString file;
    int line = 0;
    int channel = 0;
};

class CEventColumn : public CObject, public IZColumnClient {
public:
    explicit CEventColumn(IZComponentHost* host);
    ~CEventColumn() override;

    // IZColumnClient
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnViewOpened(BSTR view, int category) override;
    HRESULT OnViewClosed(BSTR view, int category) override;
    HRESULT RefreshView(BSTR view, int category, int v1, int v2) override;
    HRESULT Reserved1(int, int, int, int, int) override { return 0; }
    HRESULT Reserved2(int, int, int, int, int) override { return 0; }
    HRESULT OnClick(BSTR view, int category, int flags, DWORD line, int v1, int x, int y) override;
    HRESULT SetVisible(int category, int flag) override;
    HRESULT SetVisibleInView(BSTR view, int category, int flag) override;
    HRESULT SetEnabled(int category, int flag) override;
    HRESULT SetEnabledInView(BSTR view, int category, int flag) override;
    HRESULT GetMarkImage(int kind, int index, int category, VARIANT* image, VARIANT* mask, int* byteCount) override;
    HRESULT GetLineMarks(DWORD* bits, BSTR view, int category, DWORD line) override;
    HRESULT QueryPairA(int v1, int* out1, int* out2, int v2, int v3, int v4) override;
    HRESULT QueryPairB(int v1, int* out1, int* out2, int v2, int v3, int v4) override;
    HRESULT GetColumnName(int* category, BSTR* name) override;

    virtual BOOL Initialise();
    virtual int Exit();
    virtual HRESULT SetMark(DWORD address, int channel, int flag);
    virtual HRESULT RemoveMark(DWORD address, int channel);
    virtual int GetChannelCount();
    virtual int HasChannelMark(int channel);
    virtual int RemoveEnabledEventPoints(int flag);
    virtual int Register();
    virtual int Unregister();

    int GetEditorColumnId() const { return m_nEditorColumnId; }
    int GetDisasmColumnId() const { return m_nDisasmColumnId; }
    int IsVisible() const { return m_nVisible; }
    CEventColumnMenu* GetMenuWindow() const { return m_pMenu.get(); }
    const EventMarkEntry* GetMarkTable() const { return m_pMarks.get(); }

protected:
    IZComponentHost* m_pHost;
    int m_nCategory = 0;
    int m_nEditorColumnId = -1;
    int m_nDisasmColumnId = -1;
    int m_nWidth = 0;
    int m_nRegistration = 0;
    int m_nMarkKinds = 0;
    CString m_strName;
    CString m_strDisasmView = "disassembly view";
    CString m_strKey;
    int m_imageIndex[10];
    int m_nVisible = 0;
    int m_nEnabled = 0;
    std::unique_ptr<EventMarkEntry[]> m_pMarks;
    std::unique_ptr<CEventColumnMenu> m_pMenu;

private:
    IZColumnService* Columns() const;
    IZDisasmColumnService* DisasmColumns() const;
    IZSymbolService* Symbols() const;
    bool IsDisasmView(BSTR view) const;
    // The source file and line of the address; on failure both views are refreshed.
    HRESULT SourceLineOf(DWORD address, CString& file, int& line);
    void RefreshMarkLines(const CString& file, int line, DWORD address);
    void RefreshLine(BSTR view, int line);
};

// The hidden window that owns the column's popup menu and carries out its commands.
class CEventColumnMenu : public CHostDockWnd, public CWSClient {
public:
    explicit CEventColumnMenu(IZComponentHost* host) : CHostDockWnd(host, nullptr) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    int ShowPopup(DWORD first, DWORD second, int x, int y);
    void UpdateMenuState(CMenu* menu);
    // The menu resource of the device's channel layout.
    static UINT MenuId();

protected:
    afx_msg void OnChannelCommand(UINT id);
    DWORD m_dwFirst = 0;
    DWORD m_dwSecond = 0;

    DECLARE_MESSAGE_MAP()
};

// The column the target holds (the channel devices' column or the event-controller devices'), or null.
CEventColumn* TheEventColumn();
