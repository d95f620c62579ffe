#include "target/commands/BreakConditionCmds.h"

#include <algorithm>

#include <array>

#include "platform/ide/BreakWindowItem.h"
#include "target/breaks/BreakManager.h"
#include "target/core/EmulatorMemory.h"
#include "target/events/EventPointStore.h"
#include "target/events/BreakConditionManager.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr UINT kSyntaxClear = 1543, kSyntaxClearType1 = 1557;
constexpr UINT kSyntaxDisplay = 1544;
constexpr UINT kSyntaxEnable = 1545, kSyntaxEnableType1 = 1559;
// A four-channel device of protocol type 1 shows the options breakcondition_set takes there, in the
// order it takes them (access, data and a direction in its third channel); the others take program
// fetches alone.
constexpr UINT kSyntaxSet = 1546, kSyntaxSetType1Four = 1564;

constexpr const char* kNoBreakcondition = "No Breakcondition\n";
constexpr const char* kInvalidAddress = "Invalid address\n";
constexpr const char* kInvalidCondition = "Invalid condition\n";
constexpr const char* kInvalidData = "Invalid data\n";
constexpr const char* kTooManyPoints = "Too many points\n";
// The data break point of a four-channel device takes the address-break unit that the fourth
// channel's program-fetch match shares: one of the two stands at a time, as on the sheet.
constexpr const char* kDataBreakSetUp = "Too many event points.\nThe data break point is already set up.\n";
constexpr const char* kFourthChannelSetUp = "Too many event points.\nThe fourth channel holds a condition.\n";
constexpr const char* kFetchOnly =
    "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n";
constexpr const char* kAccessInThirdOnly =
    "Invalid condition\nThis device's access conditions (access, data, direction) stand in channel 3 alone.\n";

// How the line is told why the device's channel cannot carry its condition.
CString RefusalText(const ConditionVerdict& v) {
    CString text;
    switch (v.rule) {
    case ConditionRule::NoMemory:
        text.Format("%s%s\n", kInvalidAddress, v.addressRefusal.c_str());
        break;
    case ConditionRule::FetchOnly:
        text = kFetchOnly;
        break;
    case ConditionRule::DataTooWide:
        text = kInvalidData;
        break;
    case ConditionRule::AccessInThirdOnly:
        text = kAccessInThirdOnly;
        break;
    case ConditionRule::DataBreakHeld:
        text = kDataBreakSetUp;
        break;
    case ConditionRule::FourthChannelHeld:
        text = kFourthChannelSetUp;
        break;
    case ConditionRule::AddressHeld:
        text.Format("%schannel %d already holds a condition at this address\n", kInvalidAddress,
                    v.holder + 1);
        break;
    case ConditionRule::NoSuchKind:
    case ConditionRule::None:
        text = kInvalidCondition;
        break;
    }
    return text;
}

bool FourChannelDevice() {
    return IsFourChannelDevice();
}

bool ProtocolType1() {
    return TheDevice().protocolType == 1;
}

// The channel-number keywords "1" up to the device's channel count, the channels the store keeps.
const char* ChannelNumberList() {
    static const char kLists[] = "1\0002\0003\0004\0005\0006\0007\0008\0";
    static char list[sizeof kLists];
    const int count = std::clamp<int>(BreakConditionChannels(), 1, kBreakChannelCount);
    std::fill(std::begin(list), std::end(list), '\0');
    std::copy(kLists, kLists + 2 * count, list);
    return list;
}

UINT SyntaxFor(UINT type1, UINT other) {
    return ProtocolType1() ? type1 : other;
}

// ---- the store's break-condition tab and its channel records

constexpr int kConditionTab = 1;

// The condition a breakcondition_set line asks for.
struct Condition {
    DWORD address = 0;
    int addressKind = 1; // 0 access, 1 program fetch (pcbefore)
    int cycle = 0;       // 0 none, 1 to 3 for m1 to m3
    bool hasData = false;
    DWORD data = 0;
    int direction = 0; // 0 none, 1 read, 2 write
};

using Channels = std::array<StoredBreakCondition, kStoredConditions>;

// The channels the store keeps (four on a four-channel device, ADDRBREAK on a device of protocol type
// 2 to 4, two on the others): a line takes one of them and writes all of them back, so that a
// condition never lands in a record the store does not keep.
int UsableChannels() {
    CEventPointStore* store = TheEventPointStore();
    return store ? std::clamp(store->GetItemCount(kConditionTab), 0, kStoredConditions) : 0;
}

// The first of the store's channels whose condition was last applied at the address, or -1. A
// channel without a condition is applied nowhere, also not at 0.
int ChannelAppliedAt(DWORD address) {
    CBreakConditionManager* manager = TheBreakConditionManager();
    if (!manager) return -1;
    const int count = std::min<int>(UsableChannels(), kBreakConditionChannels);
    for (int i = 0; i < count; ++i)
        if (manager->IsChannelSet(i) && manager->GetAppliedAddress(i) == address) return i;
    return -1;
}

HRESULT RemoveItem(int channel) {
    CEventPointStore* store = TheEventPointStore();
    return store ? store->GetWindowFace()->RemoveItem(kConditionTab, channel) : E_FAIL;
}

HRESULT EnableItem(int channel, int enable) {
    CEventPointStore* store = TheEventPointStore();
    return store ? store->GetWindowFace()->EnableItem(kConditionTab, channel, enable ? VARIANT_TRUE : VARIANT_FALSE)
                 : E_FAIL;
}

// One line of the listing, laid out as the event-controller devices list their break conditions
// ("Break condition: Enable  <description>\n", "Break condition: Disable None\n"), so that the
// listing reads the same on every device; false when the store has no item.
bool DescribeItem(int index, CString& line) {
    CEventPointStore* store = TheEventPointStore();
    BreakWindowItem* item = nullptr;
    if (!store || FAILED(store->GetWindowFace()->GetItemText(kConditionTab, index, &item)) || !item) return false;
    std::string condition = platform::BstrToAnsi(item->conditionText);
    while (!condition.empty() && condition.back() == ' ') condition.pop_back();
    line.Format("%s: %s %s\n", platform::BstrToAnsi(item->typeText).c_str(), item->state == 1 ? "Enable " : "Disable",
                condition.c_str());
    // The texts of an item pass to its reader.
    for (BSTR text : {item->typeText, item->text1, item->text2, item->conditionText, item->actionText})
        SysFreeString(text);
    return true;
}

void SetColumnEdit(int value) {
    if (CBreakConditionManager* manager = TheBreakConditionManager()) manager->m_nColumnEdit = value;
}

// Channels that are not usable count as not set, at address 0.
Channels ReadChannels() {
    Channels channels{};
    for (StoredBreakCondition& c : channels) {
        c.set = 0;
        c.address = 0;
    }
    if (CEventPointStore* store = TheEventPointStore())
        for (int i = 0; i < UsableChannels(); ++i)
            channels[size_t(i)] = store->Record(i);
    return channels;
}

// The record takes the condition; every other field goes back to the store's reset value.
void WriteCondition(StoredBreakCondition& record, const Condition& c) {
    record = StoredBreakCondition{};
    record.set = 1;
    record.enabled = 1;
    record.addressDontCare = 0;
    record.addressKind = c.addressKind;
    record.address = c.address;
    record.mask = c.cycle;
    record.dataDontCare = c.hasData ? 0 : 1;
    if (c.hasData) {
        record.dataSize = 0;
        record.dataValue = c.data;
    }
    record.access = c.direction;
}

// The usable channels' records back into the store, from there into the manager's sheets, and the
// channel re-applied silently (also to a running target).
void WriteChannels(const Channels& channels, int channel) {
    CEventPointStore* store = TheEventPointStore();
    if (!store) return;
    for (int i = 0; i < UsableChannels(); ++i)
        store->Record(i) = channels[size_t(i)];
    store->ApplyToConditionSheets();
    if (CBreakConditionManager* manager = TheBreakConditionManager()) manager->EditChannel(channel, 0);
}

} // namespace

CBreakConditionCmd::CBreakConditionCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host,
                                       const char* name, const char* abbreviation)
    : CTargetCmd(owner, maxParameters, host, name, abbreviation, nullptr, nullptr, 0) {}

void CBreakConditionCmd::CreateArguments() {
    CTargetCmd::CreateArguments();
    m_pChannelKeyword = std::make_unique<CArgKeyword>(1, "channel\0", 0);
    m_pChannelNumber = std::make_unique<CArgKeyword>(1, ChannelNumberList(), 0);
    m_pAddressKeyword = std::make_unique<CArgKeyword>(1, "address\0", 0);
}

void CBreakConditionCmd::DeleteArguments() {
    m_pChannelKeyword.reset();
    m_pChannelNumber.reset();
    m_pAddressKeyword.reset();
    CTargetCmd::DeleteArguments();
}

std::unique_ptr<CArgNumberUnsigned> CBreakConditionCmd::MakeValue() {
    return std::make_unique<CArgNumberUnsigned>(1, 0, m_pDebugger, 0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0);
}

bool CBreakConditionCmd::ParseAddress(DWORD& address) {
    if (ParseParameter(CurrentParameter(), m_pAddressKeyword.get()) != 0) {
        ReportArgumentError(kErrInvalidParameter, m_pAddressKeyword.get(), "address", ParamKeyword);
        return false;
    }
    std::unique_ptr<CArgNumberUnsigned> value = MakeValue();
    if (ParseParameter(CurrentParameter(), value.get()) != 0) {
        AppendOutput(kInvalidAddress);
        ReportArgumentError(kErrInvalidParameter, value.get(), "address", ParamUnsigned);
        return false;
    }
    address = DWORD(value->m_nValue);
    return true;
}

bool CBreakConditionCmd::ParseChannel(int& channel, bool deferLacking) {
    if (ParseParameter(CurrentParameter(), m_pChannelKeyword.get()) != 0) {
        ReportArgumentError(kErrInvalidParameter, m_pChannelKeyword.get(), "channel", ParamKeyword);
        return false;
    }
    if (ParseParameter(CurrentParameter(), m_pChannelNumber.get()) != 0) {
        const CString& word = CurrentParameter();
        // A number the device has no channel of is read as written: the command refuses it, as it
        // refuses any other value of its syntax that the device lacks.
        const bool number = !word.IsEmpty() && std::all_of(word.GetString(), word.GetString() + word.GetLength(),
                                                           [](char c) { return c >= '0' && c <= '9'; });
        if (number && deferLacking) {
            CArgString taken(1, "");
            ParseParameter(word, &taken);
            channel = kChannelLacking;
            return true;
        }
        ReportArgumentError(kErrInvalidParameter, m_pChannelNumber.get(), "channel_number", ParamKeyword);
        if (number) ReadAsWritten();
        return false;
    }
    channel = m_pChannelNumber->m_nIndex;
    return true;
}

int CBreakConditionCmd::ReportLackingChannel(CString* result) {
    ReportArgumentError(kErrInvalidParameter, m_pChannelNumber.get(), "channel_number", ParamKeyword);
    ReadAsWritten();
    return Finish(result);
}

bool CBreakConditionCmd::SelectChannel(int& channel) {
    if (CurrentParameter().GetLength() > 0 && CurrentParameter()[0] == 'a') {
        DWORD address = 0;
        if (!ParseAddress(address)) return false;
        channel = ChannelAppliedAt(address);
        return true;
    }
    return ParseChannel(channel);
}

void CBreakConditionCmd::PostChanged() {
    m_pHost->PostEvent(CHostEvent(HostEventBreakpointsChanged, 0).GetRecord());
}

// breakcondition_clear [channel N | address A]

CBreakConditionClearCmd::CBreakConditionClearCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakConditionCmd(owner, 3, host, "breakcondition_clear", "bcc") {
    RegisterSyntaxText(SyntaxFor(kSyntaxClearType1, kSyntaxClear));
}

CBreakConditionClearCmd::~CBreakConditionClearCmd() {
    UnregisterSyntaxTexts();
}

int CBreakConditionClearCmd::Execute(const char* line, CString* result) {
    HRESULT code = ParseParameters(line);
    if (code != 0) {
        ReportArgumentError(code, nullptr, "", ParamUnsigned);
        return Finish(result);
    }
    int channel = -1;
    if (!CurrentParameter().IsEmpty()) {
        if (!SelectChannel(channel)) return Finish(result);
        if (channel < 0) return Refuse(kNoBreakcondition, result);
    }
    const HRESULT removed = RemoveItem(channel);
    if (channel >= 0) SetColumnEdit(0);
    if (FAILED(removed)) return Refuse(kNoBreakcondition, result);
    PostChanged();
    m_hResult = 0;
    return Finish(result);
}

// breakcondition_display

CBreakConditionDisplayCmd::CBreakConditionDisplayCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakConditionCmd(owner, 0, host, "breakcondition_display", "bcd") {
    RegisterSyntaxText(kSyntaxDisplay);
}

// The listing's syntax stays registered after the command goes, as that of the option commands does:
// only the advice ends.
CBreakConditionDisplayCmd::~CBreakConditionDisplayCmd() = default;

int CBreakConditionDisplayCmd::Execute(const char* line, CString* result) {
    HRESULT code = ParseParameters(line);
    if (code != 0) {
        ReportArgumentError(code, nullptr, "", ParamUnsigned);
        return Finish(result);
    }
    // One line for each channel the store keeps, in channel order: line N is channel N.
    const int items = UsableChannels();
    int listed = 0;
    for (; listed < items; ++listed) {
        CString text;
        if (!DescribeItem(listed, text)) break;
        AppendOutput(text);
    }
    if (listed == 0) AppendOutput(kNoBreakcondition);
    m_hResult = 0;
    return Finish(result);
}

// breakcondition_enable enable|disable [channel N | address A]

CBreakConditionEnableCmd::CBreakConditionEnableCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakConditionCmd(owner, 3, host, "breakcondition_enable", "bce") {
    RegisterSyntaxText(SyntaxFor(kSyntaxEnableType1, kSyntaxEnable));
}

CBreakConditionEnableCmd::~CBreakConditionEnableCmd() {
    UnregisterSyntaxTexts();
}

void CBreakConditionEnableCmd::CreateArguments() {
    CBreakConditionCmd::CreateArguments();
    m_pMode = std::make_unique<CArgKeyword>(1, "enable\0disable\0", 0);
}

void CBreakConditionEnableCmd::DeleteArguments() {
    m_pMode.reset();
    CBreakConditionCmd::DeleteArguments();
}

int CBreakConditionEnableCmd::Execute(const char* line, CString* result) {
    HRESULT code = ParseParameters(line);
    if (code != 0 || CurrentParameter().IsEmpty()) {
        ReportArgumentError(code != 0 ? code : kErrInvalidParameter, nullptr, "", ParamUnsigned);
        return Finish(result);
    }
    if (ParseParameter(CurrentParameter(), m_pMode.get()) != 0) {
        ReportArgumentError(kErrInvalidParameter, m_pMode.get(), "mode", ParamKeyword);
        return Finish(result);
    }
    const int enable = m_pMode->m_nIndex == 0 ? 1 : 0;
    int channel = -1;
    const CString& next = CurrentParameter();
    if (!next.IsEmpty() && next[0] == 'a') {
        if (!SelectChannel(channel)) return Finish(result);
        if (channel < 0) return Refuse(kNoBreakcondition, result);
    } else if (!next.IsEmpty()) {
        if (!ParseChannel(channel)) return Finish(result);
    }
    if (FAILED(EnableItem(channel, enable))) return Refuse(kNoBreakcondition, result);
    PostChanged();
    m_hResult = 0;
    return Finish(result);
}

// breakcondition_set [channel N] address A [pcbefore | access [m1|m2|m3] [data D] [direction read|write]]

CBreakConditionSetCmd::CBreakConditionSetCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakConditionCmd(owner, 16, host, "breakcondition_set", "bcs") {
    RegisterSyntaxText(FourChannelDevice() ? kSyntaxSetType1Four : kSyntaxSet);
}

CBreakConditionSetCmd::~CBreakConditionSetCmd() {
    UnregisterSyntaxTexts();
}

void CBreakConditionSetCmd::CreateArguments() {
    CBreakConditionCmd::CreateArguments();
    m_pCycle = std::make_unique<CArgKeyword>(1, "m1\0m2\0m3\0", 0);
    m_pAddressOption = std::make_unique<CArgKeyword>(1, "access\0pcbefore\0", 0);
    m_pDataKeyword = std::make_unique<CArgKeyword>(1, "data\0", 0);
    m_pDirectionKeyword = std::make_unique<CArgKeyword>(1, "direction\0", 0);
    m_pReadWrite = std::make_unique<CArgKeyword>(1, "read\0write\0", 0);
}

void CBreakConditionSetCmd::DeleteArguments() {
    m_pCycle.reset();
    m_pAddressOption.reset();
    m_pDataKeyword.reset();
    m_pDirectionKeyword.reset();
    m_pReadWrite.reset();
    CBreakConditionCmd::DeleteArguments();
}

int CBreakConditionSetCmd::Execute(const char* line, CString* result) {
    HRESULT code = ParseParameters(line);
    if (code != 0 || CurrentParameter().IsEmpty()) {
        ReportArgumentError(code != 0 ? code : kErrInvalidParameter, nullptr, "", ParamUnsigned);
        return Finish(result);
    }
    const DeviceDescription& d = TheDevice();
    Condition c;
    int given = -1;
    // The whole line is read before anything is judged: a word the command does not take where it
    // stands (a misspelling, one left over) is the line's fault, not a condition the device refuses.
    if (CurrentParameter()[0] != 'a' && !ParseChannel(given, true)) return Finish(result);
    if (!ParseAddress(c.address)) return Finish(result);
    const bool access = ParseParameter(CurrentParameter(), m_pAddressOption.get()) == 0 &&
                        m_pAddressOption->m_nIndex == 0;
    bool hasData = false;
    ULONGLONG data = 0;
    if (access) {
        if (ParseParameter(CurrentParameter(), m_pCycle.get()) == 0) c.cycle = m_pCycle->m_nIndex + 1;
        if (ParseParameter(CurrentParameter(), m_pDataKeyword.get()) == 0) {
            std::unique_ptr<CArgNumberUnsigned> value = MakeValue();
            if (ParseParameter(CurrentParameter(), value.get()) != 0) {
                AppendOutput(kInvalidData);
                ReportArgumentError(kErrInvalidParameter, value.get(), "data", ParamUnsigned);
                return Finish(result);
            }
            hasData = true;
            data = value->m_nValue;
        }
        if (ParseParameter(CurrentParameter(), m_pDirectionKeyword.get()) == 0) {
            if (ParseParameter(CurrentParameter(), m_pReadWrite.get()) != 0) {
                ReportArgumentError(kErrInvalidParameter, m_pReadWrite.get(), "r/w", ParamKeyword);
                return Finish(result);
            }
            c.direction = m_pReadWrite->m_nIndex + 1;
        }
    }
    if (!CurrentParameter().IsEmpty()) {
        NotAsWritten();
        CString word;
        word.Format("%s\"%s\" is not a word this command takes there.\n", kInvalidCondition,
                    CurrentParameter().GetString());
        return Refuse(word, result);
    }

    // What the line asks, judged against the device by the rules the store's load meets too: first
    // those every channel shares, then those of the channel it takes.
    if (given == kChannelLacking) return ReportLackingChannel(result);
    c.addressKind = access ? 0 : 1;
    c.data = DWORD(data);
    c.hasData = hasData;
    StoredBreakCondition asked;
    WriteCondition(asked, c);
    Channels work = ReadChannels();
    if (const ConditionVerdict v = JudgeCondition(-1, asked, work.data()))
        return Refuse(RefusalText(v).GetString(), result);

    int channel = given;
    const int usable = UsableChannels();
    if (channel < 0 && FourChannelDevice() && access) {
        // Only the third channel watches accesses: the condition takes it.
        channel = 2;
    } else if (channel < 0) {
        // The first free channel that can carry the condition; else why the first free one cannot.
        const int offered = FourChannelDevice() ? 4 : d.protocolType != 1 ? usable : 2;
        ConditionVerdict first;
        for (int i = 0; i < offered && channel < 0; ++i) {
            if (work[size_t(i)].set) continue;
            const ConditionVerdict v = JudgeCondition(i, asked, work.data());
            if (!v)
                channel = i;
            else if (!first)
                first = v;
        }
        if (channel < 0) return Refuse(first ? RefusalText(first).GetString() : kTooManyPoints, result);
    }
    // A channel number the store does not keep would lose the condition.
    if (channel >= usable) return Refuse(kNoBreakcondition, result);
    if (const ConditionVerdict v = JudgeCondition(channel, asked, work.data()))
        return Refuse(RefusalText(v).GetString(), result);
    work[size_t(channel)] = asked;
    WriteChannels(work, channel);
    PostChanged();
    // What was set, as the listing shows it.
    if (CString line; DescribeItem(channel, line)) {
        CString said;
        said.Format("Channel %d: %s", channel + 1, line.GetString());
        AppendOutput(said);
    }
    m_hResult = 0;
    return Finish(result);
}
