/*
 * Keeps one record for each break-condition channel and moves its values between three places: the
 * session's keys, the records, and the pages of the break-condition manager's sheets. A load
 * parses and judges the keys, fills the records, lays them into the sheets, lets the manager set
 * the channels, then reads the sheets back. The break window's two tabs and the Event column reach
 * the same manager, so a change made there has to be read back before a save, which writes the
 * records alone. JudgeCondition is the one set of rules on what a channel can hold. Two manager
 * flags, for a column edit and for a removal, stand only while such a call runs.
 */
#include "target/events/EventPointStore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/UiDriver.h"
#include "target/breaks/BreakManager.h"
#include "target/core/BreakpointTable.h"
#include "target/core/EmulatorMemory.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "target/events/EventBreakConditions.h"
#include "frame/HostDataStore.h"
#include "frame/HostEvent.h"
#include "frame/TargetExec.h"
#include "frame/RunState.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/TargetPlatform.h"

namespace {

// The fifth go-option value: event-point changes are blocked while it is not 0.
int BreakConditionMode() {
    // The values start at 0, so without a platform the mode reads as 0 and changes are not
    // blocked.
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    return breakMode;
}

// The cap is the size of the record array: the loops over channels index m_records and local
// arrays of that length, whatever number the device reports.
int UsableChannels() {
    return std::min(BreakConditionChannels(), kStoredConditions);
}

// A condition set from the Event column stops the program before an instruction: where the device
// has none to fetch, or in the expansion's memory the channels do not watch, the column's click is
// refused with the reason every road gives (the one judge of the command window's conditions too).
bool RefusedForAColumn(DWORD address) {
    // An empty reason means the address is accepted. A caller that gets true has to stop before it
    // touches the manager, because the user has already been told of the refusal.
    const std::string why = ConditionAddressRefusal(address);
    if (why.empty()) return false;
    WriteTargetOutput(kInvalidEventAddress);
    WriteTargetOutput(why.c_str());
    return true;
}

// These phrases have no capital and no closing full stop, because NotAppliedText puts them after a
// colon inside parentheses.
constexpr char kStopsBeforeFetchOnly[] = "this device's break conditions stop only before an instruction";
constexpr char kDataTooWide[] = "its data is more than the one byte a condition compares (0 to 0xFF)";
constexpr char kAccessInThirdOnly[] = "this device's access conditions stand in channel 3 alone";
constexpr char kDataBreakHeld[] = "channel 3's data break point holds the unit this channel shares";
constexpr char kFourthChannelHeld[] = "channel 4's condition holds the unit a data break point takes";

BSTR Text(LPCSTR text) {
    return platform::AnsiToBstr(text);
}

// Gives the caller a string of its own, and an empty one for null, so that a text field of the
// window's item is not left null for want of a source.
BSTR Copy(BSTR text) {
    return text ? SysAllocString(text) : Text("");
}

} // namespace

// The cast yields null both when there is no store and when the store is of another class, so
// callers have one case to test.
CEventPointStore* TheEventPointStore() {
    return dynamic_cast<CEventPointStore*>(TheTargetEventPointStore());
}

CEventPointStore::CEventPointStore(IZComponentHost* host)
    : CTargetHandler(host), m_pErrorReporter(new CErrorReporter(host)) {
    // The cast picks the interface's own part of the object; the destructor passes the same
    // pointer, so that the host can match the two calls.
    if (m_pHost) m_pHost->RegisterServer(IID_IZBreakWindowClient, static_cast<IZBreakWindowClient*>(this));
    ResetConditionRecords();
}

CEventPointStore::~CEventPointStore() {
    // The registration ends before the reporter is deleted, because QueryInterface hands that
    // reporter out.
    if (m_pHost) m_pHost->UnregisterServer(IID_IZBreakWindowClient, static_cast<IZBreakWindowClient*>(this));
    delete m_pErrorReporter;
}

void CEventPointStore::ResetConditionRecords() {
    for (StoredBreakCondition& r : m_records)
        r = StoredBreakCondition{};
}

// ---- workspace

HRESULT CEventPointStore::SaveWorkspace(CHostDataStore* store) {
    return SaveConditionKeys(store);
}

// The channels come back as the session kept them: each record that a key holds whole, applied to
// the target (a channel the session holds no condition for is cleared there, so that the engine
// keeps nothing the window does not show; one held disabled comes back disabled). A session without
// the keys changes nothing; a condition the device cannot carry is not applied (its channel is
// cleared) and is named, and the session keeps it as it stands.
HRESULT CEventPointStore::LoadWorkspace(CHostDataStore* store) {
    if (!store) return E_POINTER;
    CBreakConditionManager* manager = TheBreakConditionManager();
    const int count = UsableChannels();
    // The keys are read into a local array first, so a failed read, or a session without the keys,
    // leaves m_records as it was.
    StoredBreakCondition records[kStoredConditions];
    bool any = false;
    if (const HRESULT read = ReadConditionKeys(store, records, count, &any); FAILED(read)) return read;
    if (!any || !manager) return S_OK;
    for (int i = 0; i < count; ++i)
        m_records[i] = records[i];
    // EditChannel is given only a channel number, so the values must already stand in the sheets
    // when the loop below runs.
    ApplyToConditionSheets();
    // The session's conditions are no commands of the user's: nothing is echoed to the recorder, and
    // none replaces a kept value the load could not apply.
    const int suppressed = manager->SuppressEcho(1);
    // Both switches return their former value, which is put back in reverse order after the loop;
    // a caller that had already set one keeps it set.
    const int restoring = manager->Restoring(1);
    for (int i = 0; i < count; ++i) {
        if (m_records[i].set) {
            // A disabled condition is set first, then switched off: it keeps its description.
            manager->EditChannel(i, 0);
            if (!m_records[i].enabled) manager->ClearChannel(i, 0);
        } else {
            // The argument 1 drops the condition itself, where the 0 above only switches it off.
            manager->ClearChannel(i, 1);
        }
    }
    manager->Restoring(restoring);
    manager->SuppressEcho(suppressed);
    // The records now take what the manager holds after the loop, which need not be what the
    // session asked for.
    ReadFromConditionSheets();
    return S_OK;
}

// Each key is parsed into a record of its own, checked for form, then judged. The caller's entry
// is written only when everything passes, so a refused channel keeps the defaults it came with and
// LoadWorkspace clears it.
HRESULT CEventPointStore::ReadConditionKeys(CHostDataStore* store, StoredBreakCondition* records, int count,
                                            bool* any) {
    using Kept = CHostDataStore::Kept;
    // The keys a save writes are all read: one of a channel the device does not have holds nothing
    // it can apply.
    for (int i = 0; i < std::min(std::max(4, count), kStoredConditions); ++i) {
        StoredBreakCondition& r = records[i];
        store->ReadKept(KeptConditionKey(i).c_str(), true, [&](const CString& text, CString& named) {
            StoredBreakCondition read;
            unsigned long address = 0, data = 0;
            int dataSize = 0, used = 0;
            // Index 1 has a key of six values, without data and access. For "1,1,0,1000,1,0" the
            // scan gives 6 fields, address 0x1000 and kind 1, and %n reports 14, the whole length.
            // A ";" after it would leave 14 against a length of 15, and the key would be
            // unreadable. WriteConditionKeys must keep the same order and count of fields.
            const bool shortKey = i == 1;
            const int fields =
                shortKey ? std::sscanf(text, "%d,%d,%d,%lx,%d,%d%n", &read.set, &read.enabled, &read.addressDontCare,
                                       &address, &read.addressKind, &read.mask, &used)
                         : std::sscanf(text, "%d,%d,%d,%lx,%d,%d,%d,%d,%lx,%d%n", &read.set, &read.enabled,
                                       &read.addressDontCare, &address, &read.addressKind, &read.mask,
                                       &read.dataDontCare, &dataSize, &data, &read.access, &used);
            // A key that does not hold its values whole (and nothing else) applies nothing.
            if (fields != (shortKey ? 6 : 10) || used != text.GetLength() || address > 0xFFFFFFFFul ||
                data > 0xFFFFFFFFul)
                return Kept::Unreadable;
            // The range test comes before the narrowing, which matters where unsigned long is
            // wider than 32 bits: a larger value is rejected there instead of losing its upper
            // half.
            read.address = DWORD(address);
            read.dataValue = DWORD(data);
            read.dataSize = WORD(dataSize);
            // A session holding the key replaces what the channel held, even by nothing.
            *any = true;
            // A channel is set or free, on or off: any other number is no state a command could give it.
            const auto either = [](int v) { return v == 0 || v == 1; };
            // A set condition for a channel the device lacks is refused, but a free one passes.
            // With a count of 2, the key of index 3 is named when its first value is 1 and
            // accepted when it is 0.
            if (!either(read.set) || !either(read.enabled) || (read.set && i >= count)) {
                named = NotAppliedText(i, read, "");
                return Kept::NotCarried;
            }
            // Judged beside the channels before it as they loaded, as a command setting them in turn
            // would be: what it could not set is named with why, and nothing is listed that cannot act.
            if (const std::string refused = read.set ? ConditionRefusal(i, read, records) : std::string();
                !refused.empty()) {
                // `records` holds the lower channels as loaded and the higher ones still at their
                // defaults. When two keys carry one address, the lower channel therefore keeps it
                // and the later key is refused with that channel's number.
                named = NotAppliedText(i, read, refused.c_str());
                return Kept::NotCarried;
            }
            r = read;
            return Kept::Applied;
        });
    }
    // A key that is unreadable or cannot be carried does not fail the whole read; its outcome goes
    // to ReadKept through the callback's return value.
    return S_OK;
}

// The rules run from the general to the particular: kind, address, what the device can watch, data
// width, then the other channels. The first that fails is the one reported, so the order decides
// which reason the user sees. A negative channel or a null `channels` ends the judging before the
// rules that need neighbours.
ConditionVerdict JudgeCondition(int channel, const StoredBreakCondition& r,
                                const StoredBreakCondition* channels) {
    ConditionVerdict v;
    const auto refused = [&v](ConditionRule rule) {
        v.rule = rule;
        return v;
    };
    if (r.addressKind != 0 && r.addressKind != 1) return refused(ConditionRule::NoSuchKind);
    // Kind 0 is a data access and kind 1 a program fetch, and each has its own test of the
    // address. The refusal text stays in the verdict because Reason and VerdictText both draw on
    // it.
    const bool access = r.addressKind == 0;
    // A program-fetch condition needs memory an instruction is fetched from (no I/O register).
    v.addressRefusal = access ? EventAddressRefusal(r.address) : ConditionAddressRefusal(r.address);
    if (!v.addressRefusal.empty()) return refused(ConditionRule::NoMemory);
    // Only the protocol type 1 devices' break registers watch accesses.
    if (access && TheDevice().protocolType != 1) return refused(ConditionRule::FetchOnly);
    // Index 1 stores neither data nor direction, so those two fields of its record say nothing and
    // are not judged.
    const bool dataOrDirection = channel != 1 && (!r.dataDontCare || r.access != 0);
    if (!IsFourChannelDevice() || IsEventControllerDevice()) {
        // The break registers of the other devices match program fetches alone, as do the event
        // controller's channels whatever break unit the device file names.
        if (access || dataOrDirection) return refused(ConditionRule::FetchOnly);
    }
    // The value counts only when data is compared: 0xFF passes, 0x100 is refused, and with the
    // don't-care flag on either one passes.
    if (!r.dataDontCare && r.dataValue > 0xFF) return refused(ConditionRule::DataTooWide);
    if (channel < 0 || !channels) return v;
    if (IsFourChannelDevice()) {
        // Only the third channel watches accesses; its data break point takes the address-break unit
        // that the fourth channel's program-fetch match shares, so one of the two stands at a time.
        if ((access || dataOrDirection) && channel != 2) return refused(ConditionRule::AccessInThirdOnly);
        // With an access condition set at index 2, a condition for index 3 is refused here. The
        // test on index 2 below is the same rule from the other side, so the order in which the
        // two are set makes no difference.
        if (channel == 3 && channels[2].set && channels[2].addressKind == 0)
            return refused(ConditionRule::DataBreakHeld);
        if (channel == 2 && access && channels[3].set) return refused(ConditionRule::FourthChannelHeld);
    }
    // Two conditions may not stand at the same address, whatever their kinds or masks. The channel
    // being judged is skipped, so that editing it without moving its address is not refused.
    for (int i = 0; i < kStoredConditions; ++i)
        if (i != channel && channels[i].set && channels[i].address == r.address) {
            // The holder is kept as an index from 0; Reason adds 1 for display, so a holder of 2
            // is shown as "channel 3".
            v.holder = i;
            return refused(ConditionRule::AddressHeld);
        }
    return v;
}

std::string ConditionVerdict::Reason() const {
    switch (rule) {
    case ConditionRule::None:
        return {};
    case ConditionRule::NoSuchKind:
        return "no kind of condition of this device";
    case ConditionRule::NoMemory: {
        // Trailing full stops and line breaks are cut so that the text fits within a sentence or
        // parentheses: "No memory.\n" would become "No memory".
        std::string why = addressRefusal;
        while (!why.empty() && (why.back() == '\n' || why.back() == '.'))
            why.pop_back();
        return why;
    }
    case ConditionRule::FetchOnly:
        return kStopsBeforeFetchOnly;
    case ConditionRule::DataTooWide:
        return kDataTooWide;
    case ConditionRule::AccessInThirdOnly:
        return kAccessInThirdOnly;
    case ConditionRule::DataBreakHeld:
        return kDataBreakHeld;
    case ConditionRule::FourthChannelHeld:
        return kFourthChannelHeld;
    case ConditionRule::AddressHeld:
        return "channel " + std::to_string(holder + 1) + " already holds a condition at this address";
    }
    return {};
}

// An address refusal comes back here in full, with its own punctuation and line breaks, where
// Reason gives the trimmed phrase. The other rules read the same in both.
std::string VerdictText(const ConditionVerdict& v) {
    return v.rule == ConditionRule::NoMemory ? v.addressRefusal : v.Reason();
}

// An empty string means that the condition can be set.
std::string ConditionRefusal(int channel, const StoredBreakCondition& r,
                             const StoredBreakCondition* channels) {
    return JudgeCondition(channel, r, channels).Reason();
}

CString CEventPointStore::NotAppliedText(int channel, const StoredBreakCondition& r, LPCSTR why) {
    CString text;
    // Without a reason the text ends as "(program fetch at 0x1000)"; with one, a colon and the
    // reason stand before the closing parenthesis. A null `why` counts as no reason.
    text.Format("%s (%s at 0x%lX%s%s)", KeptConditionKey(channel).c_str(), r.addressKind == 0 ? "access" : "program fetch",
                static_cast<unsigned long>(r.address), why && *why ? ": " : "", why ? why : "");
    return text;
}

// The keys of the channels the device offers: T_EVENT_BC1 to T_EVENT_BC4 always, and those of the
// further channels of a device that has them.
HRESULT CEventPointStore::SaveConditionKeys(CHostDataStore* store) {
    // At least four keys are written even when the device has fewer channels, and
    // ReadConditionKeys uses the same lower bound, so both sides deal with the same keys.
    return WriteConditionKeys(store, m_records, std::max(4, UsableChannels()));
}

HRESULT CEventPointStore::WriteConditionKeys(CHostDataStore* store, const StoredBreakCondition* records, int count) {
    if (!store) return E_POINTER;
    HRESULT result = S_OK;
    // The first failed write ends the loop and its result is returned; the keys written before it
    // stay.
    for (int i = 0; i < count && SUCCEEDED(result); ++i) {
        const StoredBreakCondition& r = records[i];
        // The longest text fits: eight decimal values of up to 11 characters, two 32-bit hex
        // values of up to 8 digits and nine commas make 113 characters.
        char value[160];
        // The short form has to match the six fields the reader expects for index 1. Addresses are
        // hex digits without a prefix, as %lx reads them back.
        if (i == 1)
            std::snprintf(value, sizeof value, "%d,%d,%d,%lx,%d,%d", r.set, r.enabled, r.addressDontCare,
                          static_cast<unsigned long>(r.address), r.addressKind, r.mask);
        else
            std::snprintf(value, sizeof value, "%d,%d,%d,%lx,%d,%d,%d,%d,%lx,%d", r.set, r.enabled, r.addressDontCare,
                          static_cast<unsigned long>(r.address), r.addressKind, r.mask, r.dataDontCare,
                          int(r.dataSize), static_cast<unsigned long>(r.dataValue), r.access);
        result = store->WriteStringEx(KeptConditionKey(i).c_str(), value);
    }
    return result;
}

// ---- IZBreakWindowClient

HRESULT CEventPointStore::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown gets the same pointer as IZBreakWindowClient, the one registered with the host. The
    // error reporter is a separate object, so asking for it leads away from this one.
    if (riid == IID_IUnknown || riid == IID_IZBreakWindowClient)
        *ppv = static_cast<IZBreakWindowClient*>(this);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(m_pErrorReporter);
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT CEventPointStore::EditItem(int tab, int index) {
    if (tab == kPcTab) {
        // PC breakpoints cannot be edited while a request is active. The condition tab has its own
        // mode test in EditCondition.
        if (TheRunState().RequestActive()) {
            AfxMessageBox("Not currently available", MB_ICONWARNING);
            return E_FAIL;
        }
        if (CTBreakManager* breaks = TheBreakManager()) breaks->EditPcBreaks(index);
    } else if (tab == kConditionTab) {
        EditCondition(index);
    }
    return S_OK;
}

// The result is S_OK even when there is no such row; the caller has to look for a null item.
HRESULT CEventPointStore::GetItemText(int tab, int index, BreakWindowItem** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (tab == kPcTab)
        FillPcItem(index, item);
    else if (tab == kConditionTab)
        FillConditionItem(index, item);
    return S_OK;
}

namespace {

// The one record handed out; its texts belong to the caller from then on.
BreakWindowItem& SharedItem() {
    // The next fill overwrites this same record, so a caller must take the texts before it asks
    // for another row.
    static BreakWindowItem item{};
    return item;
}

} // namespace

void CEventPointStore::FillPcItem(int index, BreakWindowItem** item) {
    CTBreakManager* breaks = TheBreakManager();
    BreakListItemInfo* info = nullptr;
    // Leaving early keeps the item null, as GetItemText set it. This covers rows past the PC
    // breakpoints for which the manager has no information.
    if (!breaks || !breaks->GetPcBreakInfo(index, &info) || !info) return;
    BreakWindowItem& r = SharedItem();
    r.number = index + 1;
    r.typeText = Text("Breakpoint");
    r.text1 = Text("");
    // The window's state is 1 for enabled and 2 for disabled, not the 1 and 0 that EnableItem
    // hands to the managers.
    r.state = info->enabled ? 1 : 2;
    r.locationKind = 6;
    r.address = info->key;
    r.text2 = Text("");
    r.value = -1;
    r.conditionText = Text("");
    r.actionText = Text("Break");
    *item = &r;
}

void CEventPointStore::FillConditionItem(int index, BreakWindowItem** item) {
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (index < 0 || index >= GetItemCount(kConditionTab) || !manager) return;
    BreakWindowItem& r = SharedItem();
    r.number = index + 1;
    const EventChannelRecord& third = EmulatorEventTable::edit[2];
    bool impossible = index == 3 && third.field[kChannelEnabled] == 1 && third.field[kChannelAddressKind] == 1;
    r.typeText = Text(impossible ? "Impossible setup" : "Break condition");
    r.text1 = Text("");
    r.state = manager->IsChannelEnabled(index) == 1 ? 1 : 2;
    r.locationKind = 0;
    // The pointer may stay null after the call; the row then shows address 0 and empty texts
    // instead of failing.
    BreakWindowItem* described = nullptr;
    manager->DescribeChannel(index, &described);
    r.address = described ? described->address : 0;
    r.text2 = Text("");
    r.value = -1;
    // Copies are handed out because the caller owns the texts of the shared item, while
    // `described` is the manager's record.
    r.conditionText = Copy(described ? described->conditionText : nullptr);
    r.actionText = Copy(described ? described->actionText : nullptr);
    *item = &r;
}

HRESULT CEventPointStore::EnableItem(int tab, int index, VARIANT_BOOL enable) {
    if (tab != kPcTab && tab != kConditionTab) return kBreakWindowBadIndex;
    const int count = GetItemCount(tab);
    // An index of -1 stands for the whole tab and passes this range test.
    if (index != -1 && (index < 0 || index >= count)) return kBreakWindowBadIndex;
    // VARIANT_TRUE is -1, so the flag is brought to the 1 or 0 that the managers are given and
    // that PcBreaksAre compares with.
    const WORD state = enable ? 1 : 0;
    if (tab == kPcTab) {
        CTBreakManager* breaks = TheBreakManager();
        if (!breaks) return kBreakWindowBadIndex;
        // The tab counts every kind of break; only the PC breakpoints at its head can change here.
        if (index >= breaks->GetPcBreakCount()) return kBreakWindowBadIndex;
        breaks->EnablePcBreakAt(index, state);
        // Success is judged by reading the state back, for one breakpoint or, with -1, for the
        // whole list.
        return breaks->PcBreaksAre(index, state) ? S_OK : E_FAIL;
    }
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return kBreakWindowBadIndex;
    // Only a channel that holds a condition has one to switch: an empty one stays "None".
    if (index == -1) {
        for (int i = 0; i < count; ++i)
            if (manager->IsChannelSet(i)) manager->EnableChannel(i, state);
    } else {
        // Switching an empty channel is an error when it is named, whereas the loop for the whole
        // tab just passes over it.
        if (!manager->IsChannelSet(index)) return kBreakWindowBadIndex;
        manager->EnableChannel(index, state);
    }
    return S_OK;
}

// An index of -1 removes the whole tab's items. An index outside the range is ignored with S_OK,
// so a success does not prove that something was removed.
HRESULT CEventPointStore::RemoveItem(int tab, int index) {
    if (tab == kPcTab) {
        CTBreakManager* breaks = TheBreakManager();
        // With three PC breakpoints, index 2 gives 3 <= 3 and is removed, while index 3, a break
        // of another kind, is left alone. An index of -1 gives 0 and always passes.
        if (breaks && index + 1 <= breaks->GetPcBreakCount() && !breaks->RemovePcBreakAt(index)) return E_FAIL;
        return S_OK;
    }
    if (tab != kConditionTab) return S_OK;
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return S_OK;
    const int count = GetItemCount(kConditionTab);
    if (index == -1) {
        for (int i = 0; i < count; ++i)
            manager->ClearChannel(i, 1);
    } else if (index >= 0 && index < kStoredConditions) {
        manager->ClearChannel(index, 1);
    }
    // Clearing the whole tab leaves no gap, so only a single removal needs the move.
    if (IsFourChannelDevice() && index != -1) CompactChannels();
    return S_OK;
}

// After a channel of a four-channel device was removed, the channels above it move down so that no
// gap stays; a data-access condition in the third channel holds the third and fourth in place.
void CEventPointStore::CompactChannels() {
    // Snapshots the channels, shifts the snapshot over the first gap, then clears the old places
    // and sets the conditions again. With addresses A, none, C, D the gap is index 1: C moves to
    // 1, D to 2, and 3 becomes empty. The move carries a condition's address and its on or off
    // state.
    CBreakConditionManager* manager = TheBreakConditionManager();
    const int count = GetItemCount(kConditionTab);
    const bool recreate = BreakConditionMode() == 0;
    DWORD address[kStoredConditions];
    int hasAddress[kStoredConditions] = {};
    int enabled[kStoredConditions] = {};
    bool barrier = false;
    for (int i = 0; i < count; ++i) {
        DWORD a = 0;
        hasAddress[i] = manager->GetSheet(i)->GetConditionAddress(&a) ? 1 : 0;
        address[i] = hasAddress[i] ? a : DWORD(-1);
        // Kind 0 on the third sheet is the data access that cannot move. The scan stops here, and
        // the loop below fills the entries it did not reach.
        if (i == 2 && hasAddress[i] && manager->GetSheet(2)->m_page2.m_nAddressKind == 0) {
            barrier = true;
            break;
        }
        enabled[i] = manager->IsChannelEnabled(i);
    }
    if (barrier) {
        // The third and fourth channels stay where they are.
        for (int i = 2; i < count; ++i) {
            address[i] = DWORD(-1);
            hasAddress[i] = 0;
            enabled[i] = 0;
        }
    }
    // The flag stays up through the clearing and setting below and is lowered at the single way
    // out.
    manager->m_nRemoveInProgress = 1;
    // During a column edit the channels stay where they are, because the dialog works on a channel
    // by its number.
    if (!manager->m_nColumnEdit) {
        int firstFree = 0;
        while (firstFree < count && hasAddress[firstFree])
            ++firstFree;
        // The shift copies from i + 1, so it stops one short of the end. With a barrier the limit
        // is 1: only index 1 can move, to index 0, and the third channel is never read as a
        // source.
        const int last = barrier ? 1 : count - 1;
        for (int i = firstFree; i < last; ++i) {
            address[i] = address[i + 1];
            hasAddress[i] = hasAddress[i + 1];
            enabled[i] = enabled[i + 1];
            address[i + 1] = DWORD(-1);
            hasAddress[i + 1] = 0;
            enabled[i + 1] = 0;
        }
        const int end = barrier ? 2 : count;
        // The old places are cleared in a loop of their own before anything is set again, so that
        // no address stands in two channels during the move.
        for (int i = firstFree; i < end; ++i)
            if (DWORD a = 0; manager->GetSheet(i)->GetConditionAddress(&a)) manager->ClearChannel(i, 1);
        for (int i = firstFree; i < end; ++i) {
            if (!recreate || !hasAddress[i]) continue;
            // The -1 leaves the choice of channel to the manager, and a result of -1 means that
            // none was free.
            int channel = manager->SetAtAddress(-1, address[i], int(address[i]));
            if (!enabled[i] && channel != -1) manager->ClearChannel(i, 0);
            ReadFromConditionSheets();
        }
    }
    manager->m_nRemoveInProgress = 0;
}

HRESULT CEventPointStore::AcceptItemRequest(int, int, int) {
    return S_OK;
}

HRESULT CEventPointStore::CheckItemRequest(int, int flag, int) {
    return flag ? S_OK : kBreakWindowBadIndex;
}

// An index of -1 asks what the tab as a whole offers, other indexes what one row offers. The bits
// gather in a local mask, so the caller's value is written once, at the end.
HRESULT CEventPointStore::GetItemCapabilities(int tab, int index, int* bits) {
    if (!bits) return E_POINTER;
    int mask = 0;
    // While a request is active, the PC tab offers nothing beyond the bit added at the end, in
    // line with EditItem's refusal.
    if (tab == kPcTab && !TheRunState().RequestActive()) {
        CTBreakManager* breaks = TheBreakManager();
        const int count = breaks ? breaks->GetPcBreakCount() : 0;
        if (index == -1) {
            // Adding is offered only while there is room, below kMaxPcBreaks.
            if (count < kMaxPcBreaks) mask |= kBreakItemAdd;
            if (count > 0) mask |= kBreakItemAll;
        } else if (index >= 0 && index < count) {
            BreakListItemInfo* info = nullptr;
            breaks->GetPcBreakInfo(index, &info);
            mask |= kBreakItemRemove | kBreakItemEdit;
            // The condition covers both tests: a breakpoint without information counts as disabled
            // and is offered Enable.
            mask |= info && info->enabled ? kBreakItemDisable : kBreakItemEnable;
        }
    } else if (tab == kConditionTab) {
        CBreakConditionManager* manager = TheBreakConditionManager();
        if (index == -1) {
            if (manager && manager->IsChannelSet(-1)) mask |= kBreakItemAll;
        } else {
            // An empty channel can be edited too, since that is how a condition gets into it;
            // removing and switching need one that is set.
            mask |= kBreakItemEdit;
            if (manager && manager->IsChannelSet(index)) {
                mask |= kBreakItemRemove;
                mask |= manager->IsChannelEnabled(index) ? kBreakItemDisable : kBreakItemEnable;
            }
        }
    }
    *bits = mask | kBreakItemOwn;
    return S_OK;
}

HRESULT CEventPointStore::GetItemValue(int tab, int, int, short* value) {
    if (tab == kPcTab) return kBreakWindowBadIndex;
    if (tab == kConditionTab && value) *value = 0;
    return S_OK;
}

HRESULT CEventPointStore::GetTabNames(BSTR* names) {
    // Asking for the names also stores the tab numbers that HasCurrentItem compares with -1.
    m_nPcBreakTab = kPcTab;
    m_nConditionTab = kConditionTab;
    // Both names travel in one string, parted by a tab character. The caller owns the string, and
    // a null `names` still leaves the tab numbers stored.
    if (names) *names = Text("Breakpoint\tBreakcondition");
    return S_OK;
}

int CEventPointStore::GetItemCount(int tab) const {
    if (tab == kPcTab) {
        CTBreakManager* breaks = TheBreakManager();
        // This total can be larger than GetPcBreakCount, so code that changes a PC breakpoint has
        // to test its index against that smaller count.
        return breaks ? breaks->GetTotalCount() : 0;
    }
    if (tab == kConditionTab) return UsableChannels();
    // An unknown tab gives -1, which a loop over the rows takes as nothing to do.
    return -1;
}

bool CEventPointStore::HasCurrentItem(int tab) const {
    if (tab == kPcTab) return m_nPcBreakTab != -1;
    if (tab == kConditionTab) return m_nConditionTab != -1;
    return false;
}

void CEventPointStore::PostBreakpointsChanged() {
    if (!m_pHost) return;
    CHostEvent event(HostEventBreakpointsChanged, 0);
    m_pHost->PostEvent(event.GetRecord());
}

// ---- the records and the sheets

void CEventPointStore::ApplyToConditionSheets() {
    // Writes the records into the sheets and replaces what the pages held, so it belongs before an
    // edit; run after one, it would undo the changes that ReadFromConditionSheets had yet to
    // fetch.
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return;
    const int count = GetItemCount(kConditionTab);
    // The pages are reset first because the loop below writes only the fields a channel uses; the
    // rest would otherwise keep values of an earlier condition.
    for (int i = 0; i < count; ++i)
        manager->GetSheet(i)->ResetPages();
    for (int i = 0; i < count; ++i) {
        manager->SetSet(i, m_records[i].set);
        manager->SetEnabled(i, m_records[i].enabled);
    }
    for (int i = 0; i < count; ++i) {
        const StoredBreakCondition& r = m_records[i];
        CSetBc* sheet = manager->GetSheet(i);
        // The third channel keeps its condition on page 2 and the others on page 1. The common
        // base class lets the code below treat both alike.
        CSetBcConditionPage& page = i == 2 ? static_cast<CSetBcConditionPage&>(sheet->m_page2)
                                           : static_cast<CSetBcConditionPage&>(sheet->m_page1);
        page.m_bAddressDontCare = r.addressDontCare;
        page.m_dwAddress = r.address;
        page.m_nAddressKind = r.addressKind;
        page.m_nMask = r.mask;
        page.m_strAddress = r.addressText;
        if (i != 1) {
            page.m_bDataDontCare = r.dataDontCare;
            page.m_nDataSize = r.dataSize;
            page.m_dwData = r.dataValue;
            page.m_nDirection = r.access;
        }
        if (i == 0) {
            // For kinds 1 and 2 page 2 keeps its reset values; otherwise the first channel has a
            // second set of values there.
            if (r.addressKind != 1 && r.addressKind != 2) {
                CSetBc2& second = sheet->m_page2;
                second.m_bAddressDontCare = r.secondAddressDontCare;
                second.m_nStoreValue1 = r.secondValue1;
                second.m_nStoreValue2 = r.secondValue2;
                second.m_nMask = r.secondMask;
                second.m_strStoreText1 = r.secondAddressText;
                second.m_strStoreText2 = r.secondValueText;
            }
        }
        // Index 1 receives its bus values only as an access condition; as a program fetch, its
        // page 3 stays reset.
        if (i == 0 || (i == 1 && r.addressKind == 0)) {
            sheet->m_page3.m_nBusState = r.busState1;
            sheet->m_page3.m_nDirection = r.busState2;
        }
        if (i == 0) {
            // The record's names differ from the page's: count1 carries the don't-care flag and
            // count2 the count. ReadFromConditionSheets uses the same pairs, so a change to one
            // side must be made on the other.
            sheet->m_page4.m_bDontCare = r.count1;
            sheet->m_page4.m_dwCount = DWORD(r.count2);
        }
        if (i <= 1) {
            sheet->m_page5.m_nLdtlb = r.general1;
            sheet->m_page5.m_nIo = r.general2;
        }
    }
}

void CEventPointStore::ReadFromConditionSheets() {
    // The reverse of ApplyToConditionSheets, run after the manager has changed something so that
    // the records, and with them a save, match it. Without a manager the records stay as they are.
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return;
    const int count = GetItemCount(kConditionTab);
    for (int i = 0; i < count; ++i) {
        StoredBreakCondition& r = m_records[i];
        // Whether a channel is set and enabled comes from the manager, not from the pages, which
        // hold only the description.
        r.set = manager->IsChannelSet(i);
        r.enabled = manager->IsChannelEnabled(i);
        CSetBc* sheet = manager->GetSheet(i);
        const CSetBcConditionPage& page = i == 2 ? static_cast<const CSetBcConditionPage&>(sheet->m_page2)
                                                 : static_cast<const CSetBcConditionPage&>(sheet->m_page1);
        r.addressDontCare = page.m_bAddressDontCare;
        r.address = page.m_dwAddress;
        r.addressKind = page.m_nAddressKind;
        r.mask = page.m_nMask;
        r.addressText = page.m_strAddress;
        if (i != 1) {
            r.dataDontCare = page.m_bDataDontCare;
            r.dataSize = WORD(page.m_nDataSize);
            r.dataValue = page.m_dwData;
            r.access = page.m_nDirection;
        }
        if (i == 0) {
            // For kinds 1 and 2 the record keeps the second values it had, since page 2 holds none
            // for them.
            if (r.addressKind != 1 && r.addressKind != 2) {
                const CSetBc2& second = sheet->m_page2;
                r.secondAddressDontCare = second.m_bAddressDontCare;
                r.secondValue1 = second.m_nStoreValue1;
                r.secondValue2 = second.m_nStoreValue2;
                r.secondMask = second.m_nMask;
                r.secondAddressText = second.m_strStoreText1;
                r.secondValueText = second.m_strStoreText2;
            }
            r.count1 = sheet->m_page4.m_bDontCare;
            r.count2 = int(sheet->m_page4.m_dwCount);
        }
        if (i <= 1) {
            r.busState1 = sheet->m_page3.m_nBusState;
            r.busState2 = sheet->m_page3.m_nDirection;
            r.general1 = sheet->m_page5.m_nLdtlb;
            r.general2 = sheet->m_page5.m_nIo;
        }
    }
}

// ---- the Event column and the break-condition tab

HRESULT CEventPointStore::EditCondition(int channel) {
    // Makes this module's state the current one until the function returns, so that MFC finds the
    // dialog's resources here. It has to come before the first message box.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (BreakConditionMode() == 1) {
        AfxMessageBox("Cannot use this mode", MB_ICONWARNING);
        return 0;
    }
    // The data break point at index 2 and the condition at index 3 share one unit, the conflict
    // JudgeCondition names DataBreakHeld. Here it is caught before the dialog opens.
    if (IsFourChannelDevice() && channel == 3 && m_records[2].addressDontCare == 0 && m_records[2].addressKind == 0) {
        AfxMessageBox("Too many event points.\nThe data break point is already set up.", MB_ICONWARNING);
        return 0;
    }
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return 0;
    // The dialog shows the sheets, so they must hold the records' values before it opens.
    ApplyToConditionSheets();
    // The flag is up only while the dialog runs; CompactChannels moves nothing as long as it is
    // set.
    manager->m_nColumnEdit = 1;
    manager->EditChannel(channel, 1);
    manager->m_nColumnEdit = 0;
    ReadFromConditionSheets();
    return 0;
}

// A channel number removes the condition held there, and -1 sets a new one at the address in a
// free channel. With the mode blocking changes, neither happens and the answer is still S_OK.
HRESULT CEventPointStore::ToggleEventPoint(int channel, DWORD address, DWORD) {
    const bool blocked = BreakConditionMode() != 0;
    CBreakConditionManager* manager = TheBreakConditionManager();
    HRESULT answer = S_OK;
    if (!blocked && manager && channel >= 0 && channel < kStoredConditions) {
        // Goes through the window's own removal, which also closes the gap on a four-channel
        // device.
        static_cast<IZBreakWindowClient*>(this)->RemoveItem(kConditionTab, channel);
        MarkSessionModified();
    } else if (!blocked && manager && channel == -1) {
        // A refused address returns before the session is marked as modified or the event is
        // posted, since nothing has changed.
        if (RefusedForAColumn(address)) return E_FAIL;
        // No free channel: the click set nothing, and the caller hears so.
        if (manager->SetAtAddress(-1, address, int(address)) == -1) {
            WriteTargetOutput("Too many event points.");
            answer = E_FAIL;
        }
        ReadFromConditionSheets();
        MarkSessionModified();
    }
    PostBreakpointsChanged();
    return answer;
}

HRESULT CEventPointStore::AddEventPoint(int channel, DWORD address, DWORD) {
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (BreakConditionMode() == 0 && manager && channel >= 0 && channel < kStoredConditions) {
        // Here the caller names the channel, but the address is judged as for a click in the
        // column, before the manager is touched.
        if (RefusedForAColumn(address)) return E_FAIL;
        manager->AddChannelAtAddress(channel, address, int(address));
        ReadFromConditionSheets();
    }
    PostBreakpointsChanged();
    return 0;
}

HRESULT CEventPointStore::EditEventPoint(int channel) {
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (BreakConditionMode() == 0 && manager && channel >= 0 && channel < kStoredConditions) {
        // Unlike EditCondition, this opens the dialog on what the sheets already hold and does not
        // write the records into them first.
        manager->m_nColumnEdit = 1;
        manager->EditChannel(channel, 1);
        manager->m_nColumnEdit = 0;
        ReadFromConditionSheets();
    }
    PostBreakpointsChanged();
    return 0;
}

HRESULT CEventPointStore::RemoveEventPoint(int channel) {
    if (BreakConditionMode() == 0 && channel >= 0 && channel < kStoredConditions) {
        static_cast<IZBreakWindowClient*>(this)->RemoveItem(kConditionTab, channel);
        // RemoveItem changes the manager's channels; this read brings the records, which a save
        // writes, into step with them.
        ReadFromConditionSheets();
    }
    PostBreakpointsChanged();
    return 0;
}

int CEventPointStore::FindChannelByAddress(DWORD address, DWORD second, int selector) {
    CBreakConditionManager* manager = TheBreakConditionManager();
    // Without a manager the answer is -1, no channel.
    return manager ? manager->FindChannelByAddress(address, int(second), selector) : -1;
}

HRESULT CEventPointStore::ClearConditionsOnModeChange(int flag) {
    // Only the value 1 clears the conditions; other values leave channels and records alone.
    if (flag != 1) return 0;
    if (CBreakConditionManager* manager = TheBreakConditionManager()) {
        const int count = GetItemCount(kConditionTab);
        for (int i = 0; i < count; ++i)
            manager->ClearChannel(i, 1);
    }
    // The records are read back before the event goes out, so that whoever handles it finds the
    // cleared channels. The event goes through PostHostEventAndWait here, not the plain post of
    // PostBreakpointsChanged.
    ReadFromConditionSheets();
    PostHostEventAndWait(CHostEvent(HostEventBreakpointsChanged, 0));
    return 0;
}
