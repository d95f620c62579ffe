#pragma once
// The event and break point store behind the IDE's breakpoint window: its PC breakpoint tab is the
// break store's BP list, its break-condition tab the break-condition manager's channels. The store
// keeps a copy of every channel's sheet settings, writes the first four into the workspace, and
// carries out the Event column's clicks and popup commands.
#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/Services.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetHandler.h"

class CHostDataStore;

inline constexpr HRESULT kBreakWindowBadIndex = static_cast<HRESULT>(0x80042012);
inline constexpr int kStoredConditions = 8;

// One channel's sheet settings as the store keeps them.
struct StoredBreakCondition {
    int set = 0;
    int enabled = 0;
    int addressDontCare = 1;
    int addressKind = 1; // 0 access at the address, 1 program fetched
    DWORD address = 0;
    int mask = 0;
    CString addressText;
    int dataDontCare = 1;
    DWORD dataValue = 0;
    int access = 0; // 0 read/write, 1 read, 2 write
    WORD dataSize = 0;
    // The second condition page (channel index 0 only).
    int secondAddressDontCare = 1;
    int secondValue1 = 0;
    int secondValue2 = 0;
    int secondMask = 0;
    CString secondAddressText;
    CString secondValueText;
    // The bus-state, count and general pages.
    int busState1 = 0;
    int busState2 = 0;
    int count1 = 1;
    int count2 = 1;
    int general1 = 1;
    int general2 = 0;
};

class CEventPointStore : public CTargetHandler, public IZBreakWindowClient {
public:
    explicit CEventPointStore(IZComponentHost* host);
    ~CEventPointStore() override;

    // Workspace: the channel keys are written at every save and read back at the load.
    virtual HRESULT SaveWorkspace(CHostDataStore* store);
    virtual HRESULT LoadWorkspace(CHostDataStore* store);
    virtual HRESULT SaveConditionKeys(CHostDataStore* store);

    // IZBreakWindowClient
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT EditItem(int tab, int index) override;
    HRESULT GetItemText(int tab, int index, BreakWindowItem** item) override;
    HRESULT EnableItem(int tab, int index, VARIANT_BOOL enable) override;
    HRESULT RemoveItem(int tab, int index) override;
    HRESULT AcceptItemRequest(int tab, int value, int extra) override;
    HRESULT CheckItemRequest(int tab, int flag, int extra) override;
    HRESULT GetItemCapabilities(int tab, int index, int* bits) override;
    HRESULT GetItemValue(int tab, int v1, int v2, short* value) override;
    HRESULT GetTabNames(BSTR* names) override;

    // -1 for a tab the window does not have.
    int GetItemCount(int tab) const;
    bool HasCurrentItem(int tab) const;
    void ApplyToConditionSheets();
    void ReadFromConditionSheets();
    void ResetConditionRecords();

    // The Event column's and the break-condition tab's operations on the channels.
    HRESULT EditCondition(int channel);
    HRESULT ToggleEventPoint(int channel, DWORD address, DWORD second);
    HRESULT AddEventPoint(int channel, DWORD address, DWORD second);
    HRESULT EditEventPoint(int channel);
    HRESULT RemoveEventPoint(int channel);
    int FindChannelByAddress(DWORD address, DWORD second, int selector);
    HRESULT ClearConditionsOnModeChange(int flag);

    StoredBreakCondition& Record(int channel) { return m_records[channel]; }
    IZBreakWindowClient* GetWindowFace() { return this; }

protected:
    // The PC breakpoint tab's and the break-condition tab's numbers at the host.
    int m_nPcBreakTab = -1;
    int m_nConditionTab = -1;
    // The same tabs' numbers of this side.
    static constexpr int kPcTab = 0;
    static constexpr int kConditionTab = 1;
    CErrorReporter* m_pErrorReporter;
    StoredBreakCondition m_records[kStoredConditions];

    // The channel keys T_EVENT_BC1 on, `count` of them (T_EVENT_BC2 holds six values, the others
    // ten). The read fills the records of the keys held (`any` then true); a key that does not hold
    // its values whole, or holds a condition the device cannot carry, fills nothing and the store
    // notes it.
    HRESULT WriteConditionKeys(CHostDataStore* store, const StoredBreakCondition* records, int count);
    HRESULT ReadConditionKeys(CHostDataStore* store, StoredBreakCondition* records, int count, bool* any);
    // How a condition the device cannot carry is named, with why where known.
    static CString NotAppliedText(int channel, const StoredBreakCondition& record, LPCSTR why);

private:
    void FillPcItem(int index, BreakWindowItem** item);
    void FillConditionItem(int index, BreakWindowItem** item);
    void CompactChannels();
    void PostBreakpointsChanged();
};

// The store the target holds, or null (also on devices with an event controller, whose breakpoint
// window clients derive from it).
CEventPointStore* TheEventPointStore();

// The rule a condition meets that keeps the device's channel from carrying it.
enum class ConditionRule {
    None,
    NoSuchKind,        // neither an access nor a program fetch
    NoMemory,          // no address the device has for the kind
    FetchOnly,         // the device's break conditions stop only before an instruction
    DataTooWide,       // the data compared is more than the byte the break registers hold
    AccessInThirdOnly, // access conditions (access, data, direction) stand in the third channel alone
    DataBreakHeld,     // the third channel's data break point holds the unit the fourth channel shares
    FourthChannelHeld, // the fourth channel's condition holds the unit a data break point would take
    AddressHeld,       // another channel holds a condition at the address
};

struct ConditionVerdict {
    ConditionRule rule = ConditionRule::None;
    std::string addressRefusal; // NoMemory: the address's refusal, as every road gives it
    int holder = -1;            // AddressHeld: the channel holding the address
    explicit operator bool() const { return rule != ConditionRule::None; }
    // The reason in a few words, as a name of a condition not applied gives it; empty for None.
    std::string Reason() const;
};

// Whether the device's channel can carry the condition beside those the other channels hold
// (`channels`, kStoredConditions records; the channel's own is not looked at), by the rules of its
// break hardware: an address the device has for the kind, the kinds served in that channel, data of
// one byte, the unit two channels share, one channel per address. A channel below 0 stands for any channel: only the
// rules every channel shares are met. The one judge of the command setting a channel and of the load
// setting them in turn.
ConditionVerdict JudgeCondition(int channel, const StoredBreakCondition& record,
                                const StoredBreakCondition* channels);
// The verdict as a refusal's line says it: the address's refusal whole where the device has no
// memory for the kind, else the reason.
std::string VerdictText(const ConditionVerdict& v);
// The same verdict's reason; empty when the channel can carry the condition.
std::string ConditionRefusal(int channel, const StoredBreakCondition& record,
                             const StoredBreakCondition* channels);
