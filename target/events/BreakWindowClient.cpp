/*
 * Routes the breakpoint window's calls by tab number to the base store, to the condition channels
 * behind m_pConditions, or to the event controller, which is fetched anew for each use and may be
 * null before a connection. Channel edits are made first and one Apply then passes them on; event
 * edits go straight to the controller after OK. Virtual methods let the Ex kind narrow tab 2 to
 * event A while it shares the rest. Saving writes the same settings to the session store, and
 * loading tests the event settings with the Takes methods before the controller gets them.
 */
#include "target/events/BreakWindowClient.h"

#include <algorithm>
#include <string>
#include <cstdio>

#include "platform/afx/App.h"
#include "platform/ide/Services.h"
#include "frame/HostDataStore.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/core/EmulatorMemory.h"
#include "target/events/EventBreakConditions.h"
#include "target/events/EventConditionPage.h"
#include "target/events/EventSettingDlg.h"
#include "target/events/EventTraceController.h"

namespace {

// Compared with >=, so a tab number above 2 is handled as the event tab too.
constexpr int kEventTab = 2;

// Tab 2 of the window answers these operations no.
constexpr HRESULT kNotSupported = kTargetErrNotNow;

// IsTargetRunning answers with an HRESULT, so a failure code means the target stands still and
// editing may go on. A missing host, a refused service and a null interface count as not editable,
// so the event window stays shut when the run state is unknown.
bool TargetMayBeEdited(IZComponentHost* host) {
    void* face = nullptr;
    if (!host || FAILED(host->GetService(IID_IZRunStateService, &face)) || !face) return false;
    return FAILED(static_cast<IZRunStateService*>(face)->IsTargetRunning());
}

// Returns a copy, so the dialog can change its event without touching the controller's record. An
// event the controller does not hold comes back value-initialised, which spares the callers a null
// test.
EventCondition StoredOrEmpty(const CEventTraceController& controller, int event) {
    const EventCondition* stored = controller.StoredEvent(event);
    return stored ? *stored : EventCondition{};
}

// The window's address text becomes the event's symbol. The event number is the row's own: a record
// the controller did not hold reached the window empty.
void HandOver(CEventTraceController& controller, int event, const EventCondition& e, const CString& symbol) {
    controller.SetEvent(event, e.addressOnly, e.size, e.access, e.address, e.data, e.maskBits, e.dataMask,
                        symbol);
}

// What the window holds after OK, in the controller's order: the events, the combination, the trace.
void HandOverSettings(CEventTraceController& controller, const CEventSettingDlg& dlg, bool withEventB) {
    HandOver(controller, 0, dlg.m_eventA, dlg.m_strAddressA);
    // With withEventB false, event B is neither handed over nor marked below, so its kept value
    // does not count as set by the user.
    if (withEventB) HandOver(controller, 1, dlg.m_eventB, dlg.m_strAddressB);
    controller.SetCombination(dlg.m_nCombination);
    controller.SetTraceCondition(dlg.m_nType, dlg.m_nStart, dlg.m_nStop, dlg.m_nPickUp, dlg.m_bTraceFullBreak, 1);
    // The user set what the window shows, even where it is what a load left.
    for (int event = 0; event < (withEventB ? 2 : 1); ++event)
        MarkKeptValueSet(KeptEventKey(event));
    MarkKeptValueSet(kKeptBreakKey);
    MarkKeptValueSet(kKeptTraceKey);
}

} // namespace

// The channels get the host as well: they ask it for the run state and post their change events
// through it.
CBreakWindowClient::CBreakWindowClient(IZComponentHost* host)
    : CEventPointStore(host), m_pConditions(std::make_unique<CEventBreakConditions>(host)) {}

// Defined here because the header only forward-declares CEventBreakConditions, and destroying the
// unique_ptr needs the complete type.
CBreakWindowClient::~CBreakWindowClient() = default;

// The index is dropped on tab 2: whichever row is picked, one window edits the events, the
// combination and the trace together.
HRESULT CBreakWindowClient::EditItem(int tab, int index) {
    if (tab == kConditionTab) return EditBreakCondition(index);
    if (tab >= kEventTab) return EditEventSettings();
    return CEventPointStore::EditItem(tab, index);
}

// On tabs 1 and 2 the item points to a static record. The caller does not own that record, and a
// later call may overwrite it.
HRESULT CBreakWindowClient::GetItemText(int tab, int index, BreakWindowItem** item) {
    if (tab == kConditionTab) return GetBreakConditionItem(index, item);
    if (tab >= kEventTab) return GetEventItem(index, item);
    return CEventPointStore::GetItemText(tab, index, item);
}

// On tab 1 an index of -1 stands for every channel.
HRESULT CBreakWindowClient::EnableItem(int tab, int index, VARIANT_BOOL enable) {
    if (tab == kConditionTab) return EnableBreakConditions(index, enable);
    if (tab >= kEventTab) return kNotSupported;
    return CEventPointStore::EnableItem(tab, index, enable);
}

HRESULT CBreakWindowClient::RemoveItem(int tab, int index) {
    if (tab == kConditionTab) return RemoveBreakConditions(index);
    if (tab >= kEventTab) return kNotSupported;
    return CEventPointStore::RemoveItem(tab, index);
}

// The test with >= turns away tabs 1 and 2 together, so the base store gets no request for them.
HRESULT CBreakWindowClient::AcceptItemRequest(int tab, int value, int extra) {
    if (tab >= kConditionTab) return kNotSupported;
    return CEventPointStore::AcceptItemRequest(tab, value, extra);
}

HRESULT CBreakWindowClient::CheckItemRequest(int tab, int flag, int extra) {
    if (tab >= kConditionTab) return kNotSupported;
    return CEventPointStore::CheckItemRequest(tab, flag, extra);
}

// The bits have to agree with what the other calls accept: tab 2 offers editing alone because
// EnableItem and RemoveItem answer kNotSupported there.
HRESULT CBreakWindowClient::GetItemCapabilities(int tab, int index, int* bits) {
    if (tab == kConditionTab) return GetBreakConditionCapabilities(index, bits);
    if (tab >= kEventTab) {
        if (!bits) return E_POINTER;
        *bits = kBreakItemEdit;
        return S_OK;
    }
    return CEventPointStore::GetItemCapabilities(tab, index, bits);
}

HRESULT CBreakWindowClient::GetItemValue(int tab, int v1, int v2, short* value) {
    // These tabs report 0 with success. A null pointer is accepted here, unlike in
    // GetItemCapabilities.
    if (tab >= kConditionTab) {
        if (value) *value = 0;
        return S_OK;
    }
    return CEventPointStore::GetItemValue(tab, v1, v2, value);
}

HRESULT CBreakWindowClient::GetTabNames(BSTR* names) {
    // Both tab numbers are stored even when names is null. The order of the names in the
    // tab-separated text has to match the numbers 0, 1 and 2 by which the calls are routed.
    m_nPcBreakTab = kPcTab;
    m_nConditionTab = kConditionTab;
    if (names) *names = platform::AnsiToBstr("Breakpoint\tBreakcondition\tEventcondition");
    return S_OK;
}

// ---- tab 1

HRESULT CBreakWindowClient::EditBreakCondition(int channel) {
    if (channel < 0 || channel >= m_pConditions->GetChannelCount()) return kBreakWindowBadIndex;
    unsigned address = 0;
    int enabled = 0;
    // An empty channel leaves address at 0, and set tells the page whether there is a condition to
    // start from.
    const int set = m_pConditions->GetChannel(channel, &address, &enabled);
    // Switches MFC to this module's state and resources until the method returns, so it has to
    // stand before the sheet and its page are built.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    char caption[32];
    std::snprintf(caption, sizeof caption, "Break condition %d", channel + 1);
    CPropertySheet sheet(caption);
    // Without an Apply button the page is read in one place, after OK. Cancel leaves the channel
    // untouched and still returns S_OK.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CEventConditionPage page(m_pHost, set, address);
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK) return S_OK;
    unsigned chosen = 0;
    // OK without an address means that the channel shall hold no condition. The Apply after the
    // clearing takes the condition away from a running target too.
    if (!page.GetAddress(&chosen)) {
        m_pConditions->ClearChannel(channel);
        m_pConditions->Apply();
        return S_OK;
    }
    // The address is judged beside the other channels before anything is written, so a refusal
    // leaves the old condition in place. A nonzero verdict is the refusal; its text goes to the
    // output and the caller gets S_FALSE.
    if (const ConditionVerdict v = m_pConditions->Judge(channel, chosen)) {
        WriteTargetOutput(kInvalidEventAddress);
        WriteTargetOutput(VerdictText(v).c_str());
        return S_FALSE;
    }
    // SetChannel writes an enabled record, so OK on a disabled channel also switches it on.
    m_pConditions->SetChannel(channel, chosen);
    m_pConditions->Apply();
    return S_OK;
}

HRESULT CBreakWindowClient::GetBreakConditionItem(int channel, BreakWindowItem** item) {
    if (channel < 0 || channel >= m_pConditions->GetChannelCount()) return kBreakWindowBadIndex;
    if (!item) return E_POINTER;
    // One record serves all the channels, so the caller has to take the values over before it asks
    // for the next channel.
    static BreakWindowItem record{};
    unsigned address = 0;
    int enabled = 0;
    const bool set = m_pConditions->GetChannel(channel, &address, &enabled) == 1;
    record.number = channel;
    record.typeText = platform::AnsiToBstr("Break condition");
    record.text1 = platform::AnsiToBstr("");
    // An empty channel and a disabled one share state 2 and differ in the other fields. A disabled
    // condition at 0x1000 gives locationKind 6, address 0x1000 and "pcbefore"; an empty channel
    // gives 0, 0 and "None".
    record.state = set && enabled ? 1 : 2;
    record.locationKind = set ? 6 : 0;
    record.address = set ? address : 0;
    record.text2 = platform::AnsiToBstr("");
    record.value = 0;
    record.conditionText = platform::AnsiToBstr(set ? "pcbefore" : "None");
    record.actionText = platform::AnsiToBstr("Break");
    *item = &record;
    return S_OK;
}

HRESULT CBreakWindowClient::EnableBreakConditions(int index, VARIANT_BOOL enable) {
    // One channel that is not there or holds no condition has nothing to switch: the request is
    // refused as the other devices' store refuses it, and nothing is applied.
    if (index != -1) {
        unsigned address = 0;
        int enabled = 0;
        if (index < 0 || !m_pConditions->GetChannel(index, &address, &enabled)) return kBreakWindowBadIndex;
    }
    // VARIANT_TRUE is -1 while EnableChannel takes only 1 as on, so the flag is turned into 1 or 0
    // here. For index -1 the empty channels drop out by themselves, because EnableChannel returns
    // 0 for them and changes nothing.
    return ForChannels(index, [&](int channel) { m_pConditions->EnableChannel(channel, enable ? 1 : 0); });
}

HRESULT CBreakWindowClient::RemoveBreakConditions(int index) {
    // No test for an empty channel is needed, since ClearChannel accepts one and returns 1.
    return ForChannels(index, [&](int channel) { m_pConditions->ClearChannel(channel); });
}

// The one channel, or every channel for -1, then one apply; an index past the channels does nothing.
HRESULT CBreakWindowClient::ForChannels(int index, const std::function<void(int)>& act) {
    const int count = m_pConditions->GetChannelCount();
    if (index >= count) return S_OK;
    // With eight channels, -1 runs the loop from 0 to 7. With no channels it would run from 0 to
    // -1, so act is not called, though Apply still is.
    const int first = index == -1 ? 0 : index;
    const int last = index == -1 ? count - 1 : index;
    for (int channel = first; channel <= last; ++channel)
        act(channel);
    // Applying after the loop halts a running target once, not once for each channel.
    m_pConditions->Apply();
    return S_OK;
}

HRESULT CBreakWindowClient::GetBreakConditionCapabilities(int index, int* bits) {
    if (!bits) return E_POINTER;
    if (index == -1) {
        // Without any channel set the all-items operations have nothing to act on.
        *bits = m_pConditions->CountSetChannels() > 0 ? kBreakItemAll : 0;
        return S_OK;
    }
    unsigned address = 0;
    int enabled = 0;
    // GetChannel also returns 0 for an index outside the channels, so such an index gets the edit
    // bit and no error.
    if (!m_pConditions->GetChannel(index, &address, &enabled)) {
        *bits = kBreakItemEdit;
        return S_OK;
    }
    *bits = kBreakItemEdit | kBreakItemRemove | kBreakItemAll | kBreakItemOwn |
            (enabled ? kBreakItemDisable : kBreakItemEnable);
    return S_OK;
}

// ---- tab 2

HRESULT CBreakWindowClient::EditEventSettings() {
    // While the target runs, or when its state is unknown, no window opens and the caller gets
    // S_FALSE.
    if (!TargetMayBeEdited(m_pHost)) return S_FALSE;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CEventTraceController* controller = TheTargetEventTraceController();
    // Before the target connected there are no settings to edit.
    if (!controller) return S_FALSE;
    // A virtual call, so the device kind decides which window opens. S_OK comes back after Cancel
    // as well.
    EditEvents(*controller);
    return S_OK;
}

void CBreakWindowClient::EditEvents(CEventTraceController& controller) {
    // A reference into the controller, read before the dialog opens. The controller's settings are
    // changed after OK alone.
    const TraceCondition& trace = controller.StoredTraceCondition();
    CEventSettingDlg dlg(nullptr, m_pHost, StoredOrEmpty(controller, 0), StoredOrEmpty(controller, 1),
                         controller.StoredCombination(), trace.type, trace.start, trace.stop, trace.pickUp,
                         trace.traceFullBreak);
    if (dlg.DoModal() == IDOK) HandOverSettings(controller, dlg, true);
}

void CBreakWindowClientEx::EditEvents(CEventTraceController& controller) {
    // Event B is left out both of the window and of the hand-over, hence the false below.
    const TraceCondition& trace = controller.StoredTraceCondition();
    CEventSettingDlgEx dlg(nullptr, m_pHost, StoredOrEmpty(controller, 0), controller.StoredCombination(),
                           trace.type, trace.start, trace.stop, trace.pickUp, trace.traceFullBreak);
    if (dlg.DoModal() == IDOK) HandOverSettings(controller, dlg, false);
}

HRESULT CBreakWindowClient::GetEventItem(int index, BreakWindowItem** item) {
    // A negative index such as -1 is read as row 0. LastEventRow bounds the index into the static
    // records of FillEventRow, so the two overrides have to change together: 3 goes with four
    // records, 2 with three.
    const int row = index <= 0 ? 0 : index;
    if (row > LastEventRow()) return kBreakWindowBadIndex;
    if (!item) return E_POINTER;
    CEventTraceController* controller = TheTargetEventTraceController();
    if (!controller) return kBreakWindowBadIndex;
    *item = &FillEventRow(row, *controller);
    return S_OK;
}

// Has to run before the texts are filled, because FillBreakItemTexts may turn the state from 1 to
// 2. The old text pointers are replaced without being freed, since the texts belong to whoever
// received them.
void CBreakWindowClient::FillEventRowFrame(BreakWindowItem& record, int row) {
    record.number = row;
    record.text1 = platform::AnsiToBstr("");
    record.state = 1;
    record.locationKind = 0;
    record.address = 0;
    record.text2 = platform::AnsiToBstr("");
    record.value = 0;
}

// Event 0 is named "Event A" and any other number "Event B", so the callers pass 0 or 1.
void CBreakWindowClient::FillEventItemTexts(BreakWindowItem& record, CEventTraceController& controller, int event) {
    CString condition, access;
    controller.GetEventText(unsigned(event), &condition, &access);
    record.typeText = platform::AnsiToBstr(event == 0 ? "Event A" : "Event B");
    record.conditionText = platform::AnsiToBstr(condition);
    record.actionText = platform::AnsiToBstr(access);
}

void CBreakWindowClient::FillBreakItemTexts(BreakWindowItem& record, CEventTraceController& controller) {
    // There is no break when the combination is 0 and the trace does not break on full; the text
    // is then empty and the state 2. Combination 0 with traceFullBreak 1 still counts as a break
    // and keeps state 1.
    const bool none = controller.StoredCombination() == 0 && controller.StoredTraceCondition().traceFullBreak == 0;
    record.typeText = platform::AnsiToBstr("Break Condition");
    record.conditionText = platform::AnsiToBstr(none ? CString() : controller.GetBreakText());
    if (none) record.state = 2;
    record.actionText = platform::AnsiToBstr("Break");
}

// The caller works out dataTrace, because the two kinds test the trace type differently. A data
// trace reads "Data trace: " followed by the controller's condition text.
void CBreakWindowClient::FillTraceItemTexts(BreakWindowItem& record, CEventTraceController& controller,
                                            bool dataTrace) {
    CString condition;
    controller.GetTraceConditionText(&condition);
    CString text;
    text.Format("%s trace: %s", dataTrace ? "Data" : "Branch", static_cast<LPCSTR>(condition));
    record.typeText = platform::AnsiToBstr("Trace Condition");
    record.conditionText = platform::AnsiToBstr(text);
    record.actionText = platform::AnsiToBstr("Trace");
}

BreakWindowItem& CBreakWindowClient::FillEventRow(int row, CEventTraceController& controller) {
    // One record for each row, so filling row 2 leaves an item handed out for row 1 intact. The
    // row is not checked here; GetEventItem has already bounded it.
    static BreakWindowItem records[4] = {};
    BreakWindowItem& record = records[row];
    FillEventRowFrame(record, row);
    if (row <= 1)
        FillEventItemTexts(record, controller, row);
    else if (row == 2)
        FillBreakItemTexts(record, controller);
    else
        FillTraceItemTexts(record, controller, controller.StoredTraceCondition().type != 0);
    return record;
}

BreakWindowItem& CBreakWindowClientEx::FillEventRow(int row, CEventTraceController& controller) {
    // Without event B the break moves up to row 1 and the trace to row 2. Type 1 is a branch trace
    // on this kind, so data is tested as 2 here and not as nonzero.
    static BreakWindowItem records[3] = {};
    BreakWindowItem& record = records[row];
    FillEventRowFrame(record, row);
    if (row == 0)
        FillEventItemTexts(record, controller, 0);
    else if (row == 1)
        FillBreakItemTexts(record, controller);
    else
        FillTraceItemTexts(record, controller, controller.StoredTraceCondition().type == 2);
    return record;
}

// ---- the session's events

namespace {

const char* EventKey(int event) {
    return KeptEventKey(event);
}
constexpr const char* kBreakKey = kKeptBreakKey;
constexpr const char* kTraceKey = kKeptTraceKey;

} // namespace

// The controller's own break conditions go under the channel keys, as the other devices' channels
// do; its events, their break combination and the trace condition beside them.
HRESULT CBreakWindowClient::SaveWorkspace(CHostDataStore* store) {
    if (!store) return E_POINTER;
    StoredBreakCondition records[kStoredConditions];
    const int count = std::min(m_pConditions->GetChannelCount(), kStoredConditions);
    m_pConditions->ReadRecords(records);
    // At least four keys are written. With two channels, keys 3 and 4 come from the empty records
    // that ReadRecords puts behind the device's own.
    HRESULT result = WriteConditionKeys(store, records, std::max(4, count));
    CEventTraceController* controller = TheTargetEventTraceController();
    // Without a controller the channel keys are already written, and the event, combination and
    // trace keys are left alone.
    if (!controller) return result;
    // The first failed write stops the saving: this loop and the blocks after it test result, and
    // that error is returned.
    for (int event = 0; event < 2 && SUCCEEDED(result); ++event) {
        const EventCondition* e = controller->StoredEvent(event);
        // Stays empty for an event the controller does not hold. Otherwise address, data and data
        // mask are in hexadecimal: addressOnly 1, address 0x1000, symbol main and zeros elsewhere
        // give "1,0,0,1000,0,0,0,main". The symbol stands last because the load takes all the text
        // behind the seventh comma as the symbol, further commas included.
        CString value;
        if (e)
            value.Format("%d,%d,%d,%lx,%x,%d,%x,%s", e->addressOnly, e->size, e->access,
                         static_cast<unsigned long>(e->address), unsigned(e->data), e->maskBits, unsigned(e->dataMask),
                         e->symbol);
        result = store->WriteStringEx(EventKey(event), value);
    }
    if (SUCCEEDED(result)) {
        CString value;
        value.Format("%d", controller->StoredCombination());
        result = store->WriteStringEx(kBreakKey, value);
    }
    if (SUCCEEDED(result)) {
        const TraceCondition& t = controller->StoredTraceCondition();
        CString value;
        // Five decimal numbers in the order in which LoadWorkspace scans them, such as
        // "2,4,2,0,1".
        value.Format("%d,%d,%d,%d,%d", t.type, t.start, t.stop, t.pickUp, t.traceFullBreak);
        result = store->WriteStringEx(kTraceKey, value);
    }
    return result;
}

// Every value goes through the store's one road: one it cannot read, or one that is not what the
// device's commands could set, applies nothing, is named and is kept as it stands; the others load.
HRESULT CBreakWindowClient::LoadWorkspace(CHostDataStore* store) {
    using Kept = CHostDataStore::Kept;
    if (!store) return E_POINTER;
    const int count = std::min(m_pConditions->GetChannelCount(), kStoredConditions);
    StoredBreakCondition records[kStoredConditions];
    bool any = false;
    HRESULT result = ReadConditionKeys(store, records, count, &any);
    (void)any;
    // A failed read returns before the clearing below, so the channels keep what they hold.
    if (FAILED(result)) return result;
    // The channel tables outlive a connection: a session without the keys (a device connected for
    // the first time) clears what another device left there. None of it is a setting of the user's.
    const int restoring = m_pConditions->Restoring(1);
    for (int channel = 0; channel < count; ++channel)
        m_pConditions->ClearChannel(channel);
    for (int channel = 0; channel < count; ++channel) {
        const StoredBreakCondition& r = records[channel];
        if (!r.set) continue;
        // The read judged the condition beside the channels before it; one the controller still
        // refuses is named, not applied.
        if (!m_pConditions->SetChannel(channel, r.address)) {
            store->NoteNotCarried(KeptConditionKey(channel).c_str(), NotAppliedText(channel, r, ""));
            continue;
        }
        // SetChannel leaves the channel enabled, so a condition kept as disabled is switched off
        // afterwards.
        if (!r.enabled) m_pConditions->EnableChannel(channel, 0);
    }
    // Later changes by the user have to be marked again, so the former state goes back as soon as
    // the channels are filled.
    m_pConditions->Restoring(restoring);
    m_pConditions->Apply();
    CEventTraceController* controller = TheTargetEventTraceController();
    if (!controller) return result;
    // An event whose kept value is not applied: a combination that uses it is not applied either,
    // or it would stand on an event the user never set.
    bool unapplied[2] = {};
    for (int event = 0; event < 2; ++event) {
        const auto take = [&](const CString& text) {
            int addressOnly = 0, size = 0, access = 0, maskBits = 0, used = 0;
            unsigned long address = 0, data = 0, dataMask = 0;
            // %n is not counted among the seven values, and it is reached only if the comma behind
            // the seventh matches. A value cut off before that comma leaves used at 0 and is
            // unreadable.
            if (std::sscanf(text, "%d,%d,%d,%lx,%lx,%d,%lx,%n", &addressOnly, &size, &access, &address, &data,
                            &maskBits, &dataMask, &used) != 7 ||
                used == 0 || address > 0xFFFFFFFFul)
                return Kept::Unreadable;
            // What cmd evs could set on this device: the kind's event, an address the device has,
            // a size, direction and address mask of its words, data within the size.
            const unsigned long limit = size == 1 ? 0xFF : 0xFFFF;
            // Size 1 limits data and data mask to 0xFF, sizes 0 and 2 to 0xFFFF: 0x1FF is refused
            // with size 1 and passes with size 2. The limit also means that the casts to uint16_t
            // below lose nothing.
            if (!TakesEvent(event) || (addressOnly != 0 && addressOnly != 1) || size < 0 || size > 2 ||
                access < 0 || access > 2 || maskBits < 0 || maskBits > 15 || data > limit || dataMask > limit ||
                !EventAddressRefusal(DWORD(address)).empty())
                return Kept::NotCarried;
            // In "1,0,0,1000,0,0,0,main" used is 17, so Mid gives "main"; with nothing behind the
            // seventh comma the symbol is empty.
            const CString symbol = CString(text).Mid(used);
            if (!controller->SetEvent(event, addressOnly, size, access, unsigned(address), uint16_t(data), maskBits,
                                      uint16_t(dataMask), symbol))
                return Kept::NotCarried;
            return Kept::Applied;
        };
        // The outcome is noted for the combination and the trace, so the events have to be read
        // before both. If this function is not called for a key, its entry in unapplied stays
        // false.
        store->ReadKept(EventKey(event), true, [&](const CString& text, CString&) {
            const Kept kept = take(text);
            unapplied[event] = kept != Kept::Applied;
            return kept;
        });
    }
    // Combination 4 acts on event A; 5 to 7 on both events.
    const auto actsOnRefused = [&](int combination) {
        return (combination >= 4 && combination <= 7 && unapplied[0]) ||
               (combination >= 5 && combination <= 7 && unapplied[1]);
    };
    store->ReadKept(kBreakKey, true, [&](const CString& text, CString& named) {
        int combination = 0, used = 0;
        // Comparing used with the length refuses trailing text: "4" passes, while "4x" stops after
        // one of two characters and is unreadable.
        if (std::sscanf(text, "%d%n", &combination, &used) != 1 || used != text.GetLength()) return Kept::Unreadable;
        if (actsOnRefused(combination)) {
            // With both events unapplied, combination 6 names event B alone. Combination 4 names
            // event A, since it does not use B.
            named += (combination >= 5 && unapplied[1]) ? " (its event B is not applied)" : " (its event A is not applied)";
            return Kept::NotCarried;
        }
        return TakesCombination(combination) && controller->SetCombination(combination) ? Kept::Applied
                                                                                         : Kept::NotCarried;
    });
    store->ReadKept(kTraceKey, true, [&](const CString& text, CString&) {
        TraceCondition t{};
        int used = 0;
        if (std::sscanf(text, "%d,%d,%d,%d,%d%n", &t.type, &t.start, &t.stop, &t.pickUp, &t.traceFullBreak, &used) !=
                5 ||
            used != text.GetLength())
            return Kept::Unreadable;
        // Start and stop use the same codes as the combination, so both are tested against the
        // unapplied events. Stop 2 lies outside 4 to 7 and passes that test. The controller is
        // called last, after the other tests have passed.
        return TakesTrace(t) && !actsOnRefused(t.start) && !actsOnRefused(t.stop) &&
                       controller->SetTraceCondition(t.type, t.start, t.stop, t.pickUp, t.traceFullBreak, 1)
                   ? Kept::Applied
                   : Kept::NotCarried;
    });
    return result;
}

// The combinations and trace conditions each kind's commands offer.
bool CBreakWindowClient::TakesCombination(int code) const {
    // Code 0 stands for no combination; 1 to 3 are refused.
    return code == 0 || (code >= 4 && code <= 7);
}

bool CBreakWindowClient::TakesTrace(const TraceCondition& t) const {
    auto combination = [](int code) { return code >= 4 && code <= 7; };
    // Stop takes code 2 but start does not: type 2, start 4, stop 2, pick-up 0 and full break 1
    // pass, while the same with start 2 is refused. Type 1 is refused on this kind.
    return (t.type == 0 || t.type == 2) && (t.start == 0 || combination(t.start)) &&
           (t.stop == 0 || t.stop == 2 || combination(t.stop)) && (t.pickUp == 0 || t.pickUp == 1) &&
           (t.traceFullBreak == 0 || t.traceFullBreak == 1);
}

bool CBreakWindowClient::TakesEvent(int event) const {
    return event == 0 || event == 1;
}

// Refusing event 1 makes LoadWorkspace report a kept event B as not carried, for instance from a
// session saved on the other kind.
bool CBreakWindowClientEx::TakesEvent(int event) const {
    return event == 0;
}

bool CBreakWindowClientEx::TakesCombination(int code) const {
    // Codes 5 to 7 need event B, which this kind does not have, so 4 is the one combination left.
    return code == 0 || code == 4;
}

// The kind's three traces: of branch sources and destinations, of branch sources, and of the
// data of event A (a data trace of this kind picks up event A alone).
bool CBreakWindowClientEx::TakesTrace(const TraceCondition& t) const {
    // Type 2 with pick-up 1 is refused here, though the base class takes it.
    return (t.type == 0 || t.type == 1 || (t.type == 2 && t.pickUp == 0)) && (t.start == 0 || t.start == 4) &&
           (t.stop == 0 || t.stop == 2 || t.stop == 4) && (t.pickUp == 0 || t.pickUp == 1) &&
           (t.traceFullBreak == 0 || t.traceFullBreak == 1);
}
