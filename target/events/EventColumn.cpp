/*
 * Puts break-condition marks beside source lines and disassembly addresses, and turns clicks and
 * menu choices there into calls on the event point store. Registration comes first: it obtains the
 * column ids, which the later attach, refresh and visibility calls pass on, and creates the hidden
 * menu window. What the IDE draws is worked out afresh from the conditions the manager holds,
 * while a separate mark table remembers which channel was placed on which file and line, so that a
 * click can name its channel. In a disassembly view the line number passed around is the address
 * itself; source views need the symbol service to translate between the two.
 */
#include "target/events/EventColumn.h"

#include <algorithm>

#include "platform/afx/App.h"
#include "platform/afx/Font.h"
#include "platform/afx/Resource.h"
#include "target/events/EventPointStore.h"
#include "target/core/BreakpointTable.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "common/ComUtils.h"
#include "target/settings/DeviceDescription.h"

namespace {

// Indexed by mark kind, which counts from 1. Entry 0 is a filler that GetMarkImage never reaches,
// because it refuses kinds below 1.
constexpr UINT kMarkPictures[kColumnMarkKinds + 1] = {0, 250, 277, 254, 255, 256, 257, 258, 259};
constexpr DWORD kPictureBytes = 1024;

// The popup commands of each channel: add, edit, remove.
constexpr UINT kChannelCommands[kStoredConditions][3] = {
    {32820, 32840, 32815}, {32841, 32842, 32843}, {32844, 32845, 32846}, {32847, 32848, 32849},
    {32850, 32851, 32852}, {32853, 32854, 32855}, {32856, 32857, 32858}, {32859, 32860, 32861},
};

// Gives null without a host, so callers test the pointer before each use. The cast from void* is
// unchecked: riid must be the id of T itself.
template <class T> T* Service(IZComponentHost* host, REFIID riid) {
    void* p = nullptr;
    if (host) host->GetService(riid, &p);
    return static_cast<T*>(p);
}

bool FourChannelDevice() {
    return IsFourChannelDevice();
}

// Protocol types 2 to 4 take their channel count from addrBreak. Callers test for the four-channel
// device first, and that answer wins.
bool CountedDevice() {
    return TheDevice().protocolType >= 2 && TheDevice().protocolType <= 4;
}

// Capped because the result bounds loops over arrays of kStoredConditions entries: with eight of
// them, a reported 12 gives 8 and a reported 5 stays 5.
int AddrBreak() {
    return static_cast<int>(std::min<DWORD>(TheDevice().addrBreak, kStoredConditions));
}

// The channel's condition address, when its stored sheet has one.
bool ConditionAddress(int channel, DWORD& address) {
    // The address is meaningful only when the answer is true; without a manager it is left as the
    // caller set it.
    CBreakConditionManager* manager = TheBreakConditionManager();
    return manager && manager->GetSheet(channel)->GetConditionAddress(&address);
}

CString Lower(BSTR text) {
    CString s(platform::BstrToAnsi(text).c_str());
    s.MakeLower();
    return s;
}

} // namespace

// The cast gives null both when the target holds no column and when it holds one of an unrelated
// class.
CEventColumn* TheEventColumn() {
    return dynamic_cast<CEventColumn*>(TheTargetEventColumn());
}

// These zeros last until Register sets the entries to -1, the value that stands for a picture
// without an index.
CEventColumn::CEventColumn(IZComponentHost* host) : m_pHost(host) {
    std::fill(std::begin(m_imageIndex), std::end(m_imageIndex), 0);
}

// Does nothing after Exit, since Unregister has already released the menu by then.
CEventColumn::~CEventColumn() {
    if (m_pMenu) m_pMenu->DestroyAll();
}

IZColumnService* CEventColumn::Columns() const {
    return Service<IZColumnService>(m_pHost, IID_IZColumnService);
}

IZDisasmColumnService* CEventColumn::DisasmColumns() const {
    return Service<IZDisasmColumnService>(m_pHost, IID_IZDisasmColumnService);
}

IZSymbolService* CEventColumn::Symbols() const {
    return Service<IZSymbolService>(m_pHost, IID_IZSymbolService);
}

// Both names are lowered before comparing, so the case in which the IDE spells the view name does
// not matter.
bool CEventColumn::IsDisasmView(BSTR view) const {
    CString disasm = m_strDisasmView;
    disasm.MakeLower();
    return Lower(view) == disasm;
}

// ---- IZColumnClient

HRESULT CEventColumn::QueryInterface(REFIID riid, void** ppv) {
    // The pointer is handed out without counting, as AddRef and Release are fixed answers here.
    // The column lives as long as its owner keeps it, whatever references clients hold.
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IZColumnClient ? static_cast<IZColumnClient*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

// A new view starts with the column-wide enabled and visible flags. Settings made for one view
// through SetVisibleInView or SetEnabledInView are not kept in those members, so they do not carry
// over to it.
HRESULT CEventColumn::OnViewOpened(BSTR view, int category) {
    if (category != m_nCategory) return E_FAIL;
    if (IsDisasmView(view)) {
        if (IZDisasmColumnService* disasm = DisasmColumns())
            disasm->AttachToView(view, m_nDisasmColumnId, m_nEnabled, m_nVisible);
    } else if (IZColumnService* columns = Columns()) {
        columns->AttachToView(view, m_nEditorColumnId, m_nEnabled, m_nVisible);
    }
    return E_FAIL;
}

HRESULT CEventColumn::OnViewClosed(BSTR view, int category) {
    if (category != m_nCategory) return E_FAIL;
    if (IsDisasmView(view)) {
        if (IZDisasmColumnService* disasm = DisasmColumns()) disasm->DetachFromView(view, m_nDisasmColumnId);
    } else if (IZColumnService* columns = Columns()) {
        columns->DetachFromView(view, m_nEditorColumnId);
    }
    return E_FAIL;
}

HRESULT CEventColumn::RefreshView(BSTR view, int category, int, int) {
    if (category != m_nCategory) return 0;
    if (IZColumnService* columns = Columns()) columns->RefreshLines(view, m_nEditorColumnId, 0, -1);
    return 0;
}

void CEventColumn::RefreshLine(BSTR view, int line) {
    if (IZColumnService* columns = Columns()) columns->RefreshLines(view, m_nEditorColumnId, line, line);
}

// The category test drops calls meant for other columns. From there the two kinds of view part:
// disassembly already has its address, while a source line must first be resolved to one.
HRESULT CEventColumn::OnClick(BSTR view, int category, int flags, DWORD line, int, int x, int y) {
    IZColumnService* columns = Columns();
    IZSymbolService* symbols = Symbols();
    CEventPointStore* store = TheEventPointStore();
    if (!columns || !symbols || category != m_nCategory) return 0;
    if (IsDisasmView(view)) {
        // The address serves as both first and second, and -1 is passed as the channel because the
        // mark table is keyed by source file and line and is not searched here.
        const DWORD address = line;
        BSTR file = nullptr;
        DWORD sourceLine = 0;
        symbols->GetSourceLine(address, &file, &sourceLine);
        if (flags & kColumnClick) {
            if (store) store->ToggleEventPoint(-1, address, address);
        } else if ((flags & kColumnContextClick) && m_pMenu) {
            m_pMenu->ShowPopup(address, address, x, y);
        }
        // The same condition may also show in the source view, so the matching source line is
        // redrawn through the editor column.
        columns->RefreshLines(file, m_nEditorColumnId, int(sourceLine), int(sourceLine));
        SysFreeString(file);
        return E_FAIL;
    }
    if (!(flags & (kColumnClick | kColumnContextClick))) return E_FAIL;
    HRESULT answer = 0;
    DWORD first = 0, second = 0;
    // A line without code, such as a blank or a comment, has no address to break at: neither the
    // menu nor the toggle runs, and the answer stays 0.
    const bool hasCode = SUCCEEDED(symbols->GetLineAddress(view, LONG(line), &first, &second));
    if (flags & kColumnContextClick) {
        if (hasCode && m_pMenu) m_pMenu->ShowPopup(first, second, x, y);
    } else if (hasCode && store) {
        // The channel whose mark stands on this line, unless it moved to another address since.
        int channel = -1;
        CString file(platform::BstrToAnsi(view).c_str());
        // Testing m_pMarks in the loop condition covers clicks before Initialise or after Exit,
        // when there is no table; the channel then stays -1.
        for (int i = 0; m_pMarks && i < kStoredConditions; ++i) {
            const EventMarkEntry& e = m_pMarks[i];
            if (!e.inUse || e.line != int(line) || e.file.CompareNoCase(file) != 0) continue;
            DWORD address = 0;
            // A mark whose channel has no stored address is still accepted. For a line at 0x1000,
            // a marked channel that now stands at 0x2000 is passed over, and the search goes on to
            // the next entry.
            if (!ConditionAddress(e.channel, address) || address == first) {
                channel = e.channel;
                break;
            }
        }
        // A click the store refused (an address it does not take, no free channel) answers its failure.
        if (const HRESULT toggled = store->ToggleEventPoint(channel, first, second); FAILED(toggled)) answer = toggled;
    }
    RefreshLine(view, int(line));
    return answer;
}

// Besides both columns, the flag goes to the data manager under the editor column's id. Register
// reads it back under that same id, so the two calls must keep using the same key.
HRESULT CEventColumn::SetVisible(int category, int flag) {
    if (category != m_nCategory) return 0;
    m_nVisible = flag;
    if (IZColumnService* columns = Columns()) columns->SetColumnVisible(nullptr, m_nEditorColumnId, flag);
    if (IZDisasmColumnService* disasm = DisasmColumns()) disasm->SetColumnVisible(nullptr, m_nDisasmColumnId, flag);
    if (auto* data = Service<IZDataManager>(m_pHost, IID_IZDataManager))
        data->SetColumnValue(IID_IZColumnService, IID_IZColumnService, m_nEditorColumnId, m_nVisible);
    return 0;
}

// Touches neither m_nVisible nor the value in the data manager, so the choice holds for this view
// alone.
HRESULT CEventColumn::SetVisibleInView(BSTR view, int category, int flag) {
    if (category != m_nCategory) return 0;
    if (IZColumnService* columns = Columns()) columns->SetColumnVisible(&view, m_nEditorColumnId, flag);
    return 0;
}

// Only the editor column is told at once; a disassembly view receives the new flag through
// OnViewOpened when it is next attached.
HRESULT CEventColumn::SetEnabled(int category, int flag) {
    if (category != m_nCategory) return 0;
    m_nEnabled = flag;
    if (IZColumnService* columns = Columns()) columns->SetColumnEnabled(nullptr, m_nEditorColumnId, m_nEnabled);
    return 0;
}

HRESULT CEventColumn::SetEnabledInView(BSTR view, int category, int flag) {
    if (category != m_nCategory) return 0;
    if (IZColumnService* columns = Columns()) columns->SetColumnEnabled(&view, m_nEditorColumnId, flag);
    return 0;
}

HRESULT CEventColumn::GetMarkImage(int kind, int index, int category, VARIANT* image, VARIANT* mask,
                                   int* byteCount) {
    if (category != m_nCategory) return E_FAIL;
    // Before Register m_nMarkKinds is 0, so every kind is refused. Afterwards the limit is 8,
    // which keeps kind inside both kMarkPictures (9 entries) and m_imageIndex (10 entries).
    if (kind < 1 || kind > m_nMarkKinds) {
        if (byteCount) *byteCount = 0;
        return E_FAIL;
    }
    // The IDE chooses this index, and GetLineMarks uses it as a bit position. If it were not kept,
    // a line could be reported as marked but without a picture.
    m_imageIndex[kind] = index;
    const int read = MarkPictureBits(kMarkPictures[kind], kMaskPicture, image, mask);
    if (byteCount) *byteCount = read;
    return 0;
}

int MarkPictureBits(UINT picture, UINT mask, VARIANT* image, VARIANT* maskOut) {
    // Makes LoadBitmap search this component's resources instead of those of the host program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBitmap pictureBitmap, maskBitmap;
    if (picture) pictureBitmap.LoadBitmap(picture);
    if (mask) maskBitmap.LoadBitmap(mask);
    CByteArray bytes, maskBytes;
    bytes.SetSize(kPictureBytes);
    maskBytes.SetSize(kPictureBytes);
    DWORD read = pictureBitmap.m_hObject ? pictureBitmap.GetBitmapBits(kPictureBytes, bytes.GetData()) : 0;
    DWORD maskRead = maskBitmap.m_hObject ? maskBitmap.GetBitmapBits(kPictureBytes, maskBytes.GetData()) : 0;
    // Shrinks the buffers to the bytes actually read, so the variants carry no padding. A picture
    // that was not loaded gives an empty array and a count of 0.
    bytes.SetSize(read);
    maskBytes.SetSize(maskRead);
    if (image) CComUtils::ByteArrayToVariant(&bytes, image);
    if (maskOut) CComUtils::ByteArrayToVariant(&maskBytes, maskOut);
    return int(read);
}

// Answers 0 when a condition stands on the line and 1 when none does. It asks the manager directly
// rather than the mark table, so a condition without a table entry is still shown.
HRESULT CEventColumn::GetLineMarks(DWORD* bits, BSTR view, int category, DWORD line) {
    if (!bits) return E_POINTER;
    *bits = 0;
    if (category != m_nCategory) return 1;
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return 1;
    int examined[kStoredConditions];
    int count = 0;
    examined[count++] = 0;
    examined[count++] = 1;
    if (FourChannelDevice()) {
        examined[count++] = 2;
        examined[count++] = 3;
    } else if (TheDevice().protocolType == 2 || TheDevice().protocolType == 3) {
        // Channels 0 and 1 are already listed, so adding 2 to 7 fills the eight places exactly.
        // Unset channels drop out below, where they have no condition address.
        for (int i = 2; i < kStoredConditions; ++i)
            examined[count++] = i;
    }
    const bool disasm = IsDisasmView(view);
    IZSymbolService* symbols = disasm ? nullptr : Symbols();
    CString viewFile(platform::BstrToAnsi(view).c_str());
    bool marked = false;
    for (int n = 0; n < count; ++n) {
        const int channel = examined[n];
        DWORD address = 0;
        if (!ConditionAddress(channel, address)) continue;
        bool here = false;
        if (disasm) {
            here = address == line;
        } else if (symbols) {
            BSTR file = nullptr;
            DWORD sourceLine = 0;
            if (SUCCEEDED(symbols->GetSourceLine(address, &file, &sourceLine)) && sourceLine == line &&
                viewFile.CompareNoCase(platform::BstrToAnsi(file).c_str()) == 0) {
                DWORD first = 0, second = 0;
                here = SUCCEEDED(symbols->GetLineAddress(file, LONG(line), &first, &second)) && first == address;
            }
            // Freed on every pass, as each lookup hands out its own string; SysFreeString accepts
            // null when the lookup gave none.
            SysFreeString(file);
        }
        if (!here) continue;
        marked = true;
        // Several channels can stand at one address, so their bits are combined: with the enabled
        // picture at index 0 and the disabled one at index 1, one channel of each kind gives 3.
        const int kind = manager->IsChannelEnabled(channel) ? kMarkEnabled : kMarkDisabled;
        // A picture the IDE has not asked for yet has no bit.
        if (m_imageIndex[kind] >= 0 && m_imageIndex[kind] < 32) *bits |= DWORD(1) << m_imageIndex[kind];
    }
    // The answer follows the conditions, not the bits: 0 can come with empty bits while the
    // picture has no index yet.
    return marked ? 0 : 1;
}

HRESULT CEventColumn::QueryPairA(int, int* out1, int* out2, int, int, int) {
    if (out1) *out1 = 0;
    if (out2) *out2 = 2;
    return 1;
}

HRESULT CEventColumn::QueryPairB(int, int* out1, int* out2, int, int, int) {
    if (out1) *out1 = 0;
    if (out2) *out2 = 0;
    return 1;
}

HRESULT CEventColumn::GetColumnName(int* category, BSTR* name) {
    if (category) *category = m_nCategory;
    if (name) *name = platform::AnsiToBstr("Event");
    return 0;
}

// ---- own operations

int CEventColumn::GetChannelCount() {
    if (FourChannelDevice()) return 4;
    if (CountedDevice()) return AddrBreak();
    return 2;
}

// TRUE means the mark table was created by this call. A second call keeps the table and its marks,
// registers again and answers FALSE.
BOOL CEventColumn::Initialise() {
    BOOL made = FALSE;
    if (!m_pMarks) {
        // Room for every channel whatever the device reports later.
        m_pMarks = std::make_unique<EventMarkEntry[]>(kStoredConditions);
        made = TRUE;
    }
    Register();
    return made;
}

int CEventColumn::Register() {
    m_nCategory = 0;
    m_nWidth = 20;
    m_nRegistration = 1;
    m_strName = "Event";
    m_nMarkKinds = kColumnMarkKinds;
    m_nEnabled = 1;
    m_nVisible = 1;
    // Cleared before the column is added, so that an index GetMarkImage stores from then on is not
    // wiped.
    std::fill(std::begin(m_imageIndex), std::end(m_imageIndex), -1);
    BSTR key = platform::AnsiToBstr(m_strKey);
    BSTR name = platform::AnsiToBstr(m_strName);
    if (IZColumnService* columns = Columns()) {
        // A column already known under the key keeps its id and is only pointed at this object;
        // otherwise a new one is added.
        if (SUCCEEDED(columns->FindColumn(key, &m_nEditorColumnId)))
            columns->ReattachColumn(m_nEditorColumnId, this);
        else
            columns->AddColumn(key, this, &m_nEditorColumnId, m_nCategory, m_nRegistration, name, m_nMarkKinds, 2,
                               m_nWidth, 1, 16, 1, &IID_IZColumnClient);
        columns->ActivateColumn(m_nEditorColumnId);
    }
    if (IZDisasmColumnService* disasm = DisasmColumns()) {
        int id = -1;
        disasm->AddColumn(key, this, &id, m_nCategory, m_nRegistration, name, m_nMarkKinds, -1, m_nWidth, 1, 16, 0,
                          &IID_IZColumnClient);
        if (auto* data = Service<IZDataManager>(m_pHost, IID_IZDataManager)) {
            int value = 0;
            // This must follow the editor column's registration, because its id is the key.
            // Without a stored value, the visible default of 1 set above stays.
            if (data->GetColumnValue(IID_IZColumnService, IID_IZColumnService, m_nEditorColumnId, &value) == S_OK)
                m_nVisible = value;
            if (IZColumnService* columns = Columns()) columns->SetColumnVisible(nullptr, m_nEditorColumnId, m_nVisible);
        }
        m_nDisasmColumnId = id;
        disasm->ActivateColumn(m_nDisasmColumnId);
    }
    SysFreeString(key);
    SysFreeString(name);
    // Replaces the menu window of an earlier registration, if there was one.
    m_pMenu = std::make_unique<CEventColumnMenu>(m_pHost);
    return m_pMenu->CreateHidden();
}

// An id of -1 means that column was never obtained. The menu's windows are destroyed before the
// object that owns them is released, and later clicks find m_pMenu null and show no popup.
int CEventColumn::Unregister() {
    IZColumnService* columns = Columns();
    if (columns && m_nEditorColumnId != -1) columns->RemoveColumn(m_nEditorColumnId);
    IZDisasmColumnService* disasm = DisasmColumns();
    if (disasm && m_nDisasmColumnId != -1) disasm->RemoveColumn(m_nDisasmColumnId);
    if (m_pMenu) m_pMenu->DestroyAll();
    m_pMenu.reset();
    return 0;
}

int CEventColumn::Exit() {
    Unregister();
    m_pMarks.reset();
    return 1;
}

// File and line are filled in whatever the result, so callers must test it before using them. The
// path is needed for the refresh on failure and is therefore freed last.
HRESULT CEventColumn::SourceLineOf(DWORD address, CString& file, int& line) {
    IZSymbolService* symbols = Symbols();
    BSTR path = nullptr;
    DWORD sourceLine = 0;
    HRESULT hr = symbols ? symbols->GetSourceLine(address, &path, &sourceLine) : E_FAIL;
    file = platform::BstrToAnsi(path).c_str();
    line = int(sourceLine);
    if (FAILED(hr)) {
        if (IZColumnService* columns = Columns()) columns->RefreshLines(path, m_nEditorColumnId, 0, 0);
        BSTR disasmView = platform::AnsiToBstr(m_strDisasmView);
        if (IZDisasmColumnService* disasm = DisasmColumns()) disasm->RefreshLines(disasmView, m_nDisasmColumnId, 0, 0);
        SysFreeString(disasmView);
    }
    SysFreeString(path);
    return hr;
}

void CEventColumn::RefreshMarkLines(const CString& file, int line, DWORD address) {
    BSTR path = platform::AnsiToBstr(file);
    if (IZColumnService* columns = Columns()) columns->RefreshLines(path, m_nEditorColumnId, line, line);
    SysFreeString(path);
    BSTR disasmView = platform::AnsiToBstr(m_strDisasmView);
    if (IZDisasmColumnService* disasm = DisasmColumns())
        disasm->RefreshLines(disasmView, m_nDisasmColumnId, int(address), int(address));
    SysFreeString(disasmView);
}

// The condition must already be stored when a channel is marked for the first time, since a new
// entry is found through the condition's address. Without a match no entry is written and the
// lines are merely redrawn.
HRESULT CEventColumn::SetMark(DWORD address, int channel, int) {
    CString file;
    int line = 0;
    HRESULT hr = SourceLineOf(address, file, line);
    if (FAILED(hr)) return hr;
    if (m_pMarks) {
        EventMarkEntry* entry = nullptr;
        // An entry the channel already owns is reused, so a channel moved to another address takes
        // its mark along instead of leaving a second one behind.
        for (int i = 0; i < kStoredConditions && !entry; ++i)
            if (m_pMarks[i].inUse && m_pMarks[i].channel == channel) entry = &m_pMarks[i];
        if (!entry) {
            // The usable channels in order: the first one whose condition stands at the address.
            const int usable = FourChannelDevice() || AddrBreak() > 3 ? std::max(4, AddrBreak()) : 2;
            // On a four-channel device with addrBreak 2 this tries channels 0 to 3; with addrBreak
            // 6 it tries 0 to 5. The match replaces the channel argument, so entry i is only ever
            // given to channel i.
            for (int i = 0; i < usable && !entry; ++i) {
                DWORD a = 0;
                if (ConditionAddress(i, a) && a == address) {
                    entry = &m_pMarks[i];
                    channel = i;
                }
            }
        }
        if (entry) {
            entry->inUse = 1;
            entry->file = file;
            entry->line = line;
            entry->channel = channel;
        }
    }
    RefreshMarkLines(file, line, address);
    return hr;
}

HRESULT CEventColumn::RemoveMark(DWORD address, int channel) {
    CString file;
    int line = 0;
    HRESULT hr = SourceLineOf(address, file, line);
    if (FAILED(hr)) return hr;
    for (int i = 0; m_pMarks && i < kStoredConditions; ++i)
        if (m_pMarks[i].inUse && m_pMarks[i].channel == channel) {
            // Only the flag is cleared. The old file and line remain in the entry, so readers must
            // test inUse first.
            m_pMarks[i].inUse = 0;
            break;
        }
    RefreshMarkLines(file, line, address);
    return hr;
}

int CEventColumn::HasChannelMark(int channel) {
    for (int i = 0; m_pMarks && i < kStoredConditions; ++i)
        if (m_pMarks[i].inUse && m_pMarks[i].channel == channel) return 1;
    return 0;
}

int CEventColumn::RemoveEnabledEventPoints(int flag) {
    if (!flag) return 0;
    CEventPointStore* store = TheEventPointStore();
    // Channels that are set but disabled stay. The bound inside the loop matters for a derived
    // class, whose GetChannelCount could exceed the edit table.
    for (int channel = GetChannelCount() - 1; channel >= 0 && store; --channel)
        if (channel < kStoredConditions && EmulatorEventTable::edit[channel].field[kChannelEnabled] == 1)
            store->RemoveEventPoint(channel);
    return 0;
}

// ---- the popup menu

BEGIN_MESSAGE_MAP(CEventColumnMenu, CHostDockWnd)
ON_COMMAND_RANGE(32815, 32861, OnChannelCommand)
END_MESSAGE_MAP()

HRESULT CEventColumnMenu::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IZWorkSpaceClient ? static_cast<IZWorkSpaceClient*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

// Uses the unclamped addrBreak. A count without its own case, such as 3, gets the same menu as 4,
// and UpdateMenuState then grays the channel the store does not keep.
UINT CEventColumnMenu::MenuId() {
    if (FourChannelDevice()) return 3082;
    if (!CountedDevice()) return 3081;
    switch (TheDevice().addrBreak) {
    case 2: return 3081;
    case 4: return 3083;
    case 5: return 3086;
    case 6: return 3084;
    case 7: return 3087;
    case 8: return 3085;
    default: return 3083;
    }
}

int CEventColumnMenu::ShowPopup(DWORD first, DWORD second, int x, int y) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CMenu menu;
    if (!menu.LoadMenu(MenuId())) return 0;
    CMenu* popup = menu.GetSubMenu(0);
    // Stored before the menu opens, because the command handler receives just a command id and
    // takes the addresses from here.
    m_dwFirst = first;
    m_dwSecond = second;
    if (popup && first != DWORD(-1)) {
        UpdateMenuState(popup);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
    }
    return 0;
}

// Works in three passes whose order matters: gray the channels that cannot be used, reopen and
// check the one holding this address, then set the submenu commands by that check mark.
void CEventColumnMenu::UpdateMenuState(CMenu* menu) {
    CEventPointStore* store = TheEventPointStore();
    const bool available = store && store->HasCurrentItem(1);
    // The result is -1 when no channel holds the address or the store has no current item; nothing
    // is checked then.
    const int found = available ? store->FindChannelByAddress(m_dwFirst, m_dwSecond, -1) : -1;
    int positions = 2;
    if (FourChannelDevice())
        positions = 4;
    else if (CountedDevice())
        positions = kStoredConditions;
    const int foundLimit = CountedDevice() && !FourChannelDevice() ? kStoredConditions : 4;
    const EventChannelRecord& third = EmulatorEventTable::edit[2];
    const bool thirdHoldsAccess = third.field[kChannelEnabled] == 1 && third.field[kChannelAddressKind] == 1;
    // A menu of four channels on a device of three: the store keeps no condition on the fourth.
    const int kept = store ? store->GetItemCount(1) : 0;
    for (int i = 0; i < positions; ++i) {
        // An address already held by a channel grays the whole row, so it cannot be given to a
        // second one. If channel 1 holds it on a four-channel device, all four are grayed and
        // channel 1 alone is reopened below.
        bool gray = !available || (found >= 0 && found < foundLimit) || (store && store->Record(i).set) || i >= kept;
        if (FourChannelDevice() && i == 3 && thirdHoldsAccess) gray = true;
        // On a counted device the loop may run past the last menu item; EnableMenuItem then
        // changes nothing.
        if (gray) menu->EnableMenuItem(UINT(i), MF_BYPOSITION | MF_GRAYED);
    }
    int checkable = 2;
    if (FourChannelDevice())
        checkable = 4;
    else if (CountedDevice())
        checkable = AddrBreak();
    // Has to come after the loop above, which has just grayed this channel too.
    if (available && found >= 0 && found < checkable) {
        menu->EnableMenuItem(UINT(found), MF_BYPOSITION | MF_ENABLED);
        menu->CheckMenuItem(UINT(found), MF_BYPOSITION | MF_CHECKED);
    }
    const int submenus = (int)menu->GetMenuItemCount();
    for (int i = 0; i < submenus && i < kStoredConditions; ++i) {
        CMenu* sub = menu->GetSubMenu(i);
        if (!sub) continue;
        // A checked channel already has its condition here, so adding is closed and edit and
        // remove stay open; for the others it is the reverse.
        if (menu->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED) {
            sub->EnableMenuItem(kChannelCommands[i][0], MF_BYCOMMAND | MF_GRAYED);
        } else {
            sub->EnableMenuItem(kChannelCommands[i][1], MF_BYCOMMAND | MF_GRAYED);
            sub->EnableMenuItem(kChannelCommands[i][2], MF_BYCOMMAND | MF_GRAYED);
        }
    }
}

// The message map's range is wider than the table, so an id that is in the range but not in the
// table matches no row and does nothing. Adding needs the clicked addresses; editing and removing
// go by channel alone.
void CEventColumnMenu::OnChannelCommand(UINT id) {
    CEventPointStore* store = TheEventPointStore();
    if (!store) return;
    for (int channel = 0; channel < kStoredConditions; ++channel) {
        if (id == kChannelCommands[channel][0])
            store->AddEventPoint(channel, m_dwFirst, m_dwSecond);
        else if (id == kChannelCommands[channel][1])
            store->EditEventPoint(channel);
        else if (id == kChannelCommands[channel][2])
            store->RemoveEventPoint(channel);
    }
}
