#include "target/events/BreakConditionManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/BStr.h"
#include "target/events/EventBreakConditions.h"
#include "target/events/EventPointStore.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/core/MemoryCommandSet.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/RunPause.h"
#include "target/events/EventColumn.h"
#include "target/events/BreakConditionSheet.h"
#include "frame/HostCommandRecorder.h"
#include "frame/TargetExec.h"
#include "frame/RunState.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/RunCommands.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"
#include "target/core/TargetPlatform.h"

namespace {

constexpr const char* kNone = "None";

const char* const kTitles[kBreakConditionChannels] = {
    "Break condition 1", "Break condition 2", "Break condition 3", "Break condition 4",
    "Break condition 5", "Break condition 6", "Break condition 7", "Break condition 8"};

bool FourChannel() {
    return IsFourChannelDevice();
}
bool Counted() {
    const DWORD type = TheDevice().protocolType;
    return type >= 2 && type <= 4;
}
bool IsChannel(int i) {
    return i >= 0 && i < kBreakConditionChannels;
}
// "none" in any letter case is no condition.
bool HoldsCondition(const char* text) {
    return text && *text && strcasecmp(text, kNone) != 0;
}

// The go option's first value, the execution mode (0 normal, 2 to 4 the sequential breaks), and
// its fifth, the break-condition mode (0 emulator, 1 user).
struct GoModes {
    int execution = 0;
    int breakCondition = 0;
};
GoModes ReadGoModes() {
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    return {mode, breakMode};
}

// The condition address of a sheet, when it has one.
bool AddressOf(const CSetBc* sheet, DWORD& address) {
    DWORD value = 0;
    if (!sheet->GetConditionAddress(&value)) return false;
    address = value;
    return true;
}

// The data page of BC3's sheet: the fields the echo and the Event column read.
struct DataPage {
    BOOL addressDontCare;
    int addressKind; // 0 access at the address, 1 program fetch
    DWORD address;
    int mask;
    BOOL dataDontCare;
    DWORD data;
    int direction; // 0 none, 1 read, 2 write
};
DataPage DataPageOf(const CSetBc* sheet) {
    const CSetBc2& page = sheet->m_page2;
    return {page.m_bAddressDontCare, page.m_nAddressKind, page.m_dwAddress, page.m_nMask,
            page.m_bDataDontCare, page.m_dwData, page.m_nDirection};
}

CEventColumn* Column() {
    return dynamic_cast<CEventColumn*>(TheTargetEventColumn());
}
CEventPointStore* Store() {
    return dynamic_cast<CEventPointStore*>(TheTargetEventPointStore());
}
void MarkModified() {
    MarkSessionModified();
}
// The manager that the memory server's download re-applies: the latest one made.
CBreakConditionManager*& DownloadManager() {
    static CBreakConditionManager* manager = nullptr;
    return manager;
}

void ReadSheetsBack() {
    if (CEventPointStore* store = Store()) store->ReadFromConditionSheets();
}

} // namespace

CBreakConditionManager* TheBreakConditionManager() {
    return dynamic_cast<CBreakConditionManager*>(TheTargetBreakConditions());
}

CBreakConditionManager::CBreakConditionManager() {
    for (int i = 0; i < kBreakConditionChannels; ++i) {
        m_description[i] = platform::AnsiToBstr(kNone);
        m_sheet[i] = new CSetBc(kTitles[i], nullptr, 0);
    }
    DownloadManager() = this;
    TheMemoryServerNeighbours().reapplyBreakConditions = [] {
        if (CBreakConditionManager* manager = DownloadManager()) manager->ReapplyAfterDownload();
    };
}

namespace {

// The record DescribeChannel hands out; the manager frees its texts when it goes, before the
// component that holds the record can be unloaded.
BreakWindowItem& DescribedRecord() {
    static BreakWindowItem record = {};
    return record;
}

} // namespace

CBreakConditionManager::~CBreakConditionManager() {
    if (DownloadManager() == this) {
        DownloadManager() = nullptr;
        TheMemoryServerNeighbours().reapplyBreakConditions = nullptr;
    }
    for (int i = 0; i < kBreakConditionChannels; ++i) {
        delete m_sheet[i];
        SysFreeString(m_description[i]);
    }
    BreakWindowItem& described = DescribedRecord();
    SysFreeString(described.conditionText);
    SysFreeString(described.actionText);
    described.conditionText = described.actionText = nullptr;
}

IZComponentHost* CBreakConditionManager::Host() const {
    return TheTargetHost();
}

CSetBc* CBreakConditionManager::GetSheet(int channel) const {
    return IsChannel(channel) ? m_sheet[channel] : nullptr;
}
BSTR CBreakConditionManager::GetDescription(int channel) const {
    return IsChannel(channel) ? m_description[channel] : nullptr;
}
void CBreakConditionManager::SetEnabled(int channel, int enabled) {
    if (IsChannel(channel)) m_enabled[channel] = enabled;
}
void CBreakConditionManager::SetSet(int channel, int set) {
    if (IsChannel(channel)) m_set[channel] = set;
}
DWORD CBreakConditionManager::GetAppliedAddress(int channel) const {
    return IsChannel(channel) ? m_applied[channel].address : 0;
}
int CBreakConditionManager::IsAppliedAddressValid(int channel) const {
    return IsChannel(channel) ? m_applied[channel].valid : 0;
}

void CBreakConditionManager::Changed(int i) const {
    if (!m_nRestoring && IsChannel(i)) MarkKeptConditionSet(i);
}

void CBreakConditionManager::SetDescription(int i, const char* text) {
    SysFreeString(m_description[i]);
    m_description[i] = platform::AnsiToBstr(text);
}

// ---- Editing

void CBreakConditionManager::EditChannel(int channel, int show) {
    switch (channel) {
    case 0: EditChannel1(show); break;
    case 1: EditChannel2(show); break;
    case 2: EditChannel3(show); break;
    case 3: EditChannel4(show); break;
    case 4: EditChannel5(show); break;
    case 5: EditChannel6(show); break;
    case 6: EditChannel7(show); break;
    case 7: EditChannel8(show); break;
    default: break;
    }
}
void CBreakConditionManager::EditChannel1(int show) { Edit(0, show); }
void CBreakConditionManager::EditChannel2(int show) { Edit(1, show); }
void CBreakConditionManager::EditChannel3(int show) { Edit(2, show); }
void CBreakConditionManager::EditChannel4(int show) { Edit(3, show); }
void CBreakConditionManager::EditChannel5(int show) { Edit(4, show); }
void CBreakConditionManager::EditChannel6(int show) { Edit(5, show); }
void CBreakConditionManager::EditChannel7(int show) { Edit(6, show); }
void CBreakConditionManager::EditChannel8(int show) { Edit(7, show); }

bool CBreakConditionManager::OtherChannelHolds(int i, DWORD address, int first, int last) const {
    for (int j = first; j <= last; ++j) {
        DWORD held = 0;
        if (j != i && AddressOf(m_sheet[j], held) && held == address) return true;
    }
    return false;
}

CBreakConditionManager::Verdict CBreakConditionManager::JudgeAddress(int i, DWORD address) const {
    if (FourChannel() && i < 4) return OtherChannelHolds(i, address, 0, 3) ? kDuplicate : kAccept;
    if (Counted() || i >= 4) return OtherChannelHolds(i, address, 0, 7) ? kDuplicate : kAccept;
    if (i < 2) return OtherChannelHolds(i, address, 0, 1) ? kDuplicate : kAccept;
    return kIgnore;
}

void CBreakConditionManager::Edit(int i, int show) {
    CSetBc local(kTitles[i], nullptr, 0);
    local.CopySettingsFrom(*m_sheet[i]);
    char command[16];
    std::snprintf(command, sizeof command, "BC%d ", i + 1);
    std::string condition;
    bool change = false;
    if (show != 1) {
        condition = local.GetMonitorText();
        change = HoldsCondition(condition.c_str());
    } else if (local.DoModal() == IDOK) {
        condition = local.GetMonitorText();
        DWORD address = 0;
        Verdict verdict = i == 2 ? kAccept : kIgnore;
        // The page has judged the address as every road judges one (its box says why): which
        // channel holds an address is this sheet's own.
        if (AddressOf(&local, address)) verdict = JudgeAddress(i, address);
        if (verdict == kDuplicate) WriteOutput(kInvalidEventAddress);
        if (verdict == kAccept) {
            change = true;
            if (HoldsCondition(condition.c_str())) m_enabled[i] = 1;
        }
    }
    if (change && m_enabled[i]) SendToEngine((command + condition).c_str());
    if (change) {
        Changed(i);
        const std::string description = local.GetDescription();
        SetDescription(i, description.c_str());
        if (description.find(kNone) == std::string::npos) m_set[i] = 1;
        m_sheet[i]->CopySettingsFrom(local);
        if (m_enabled[i]) {
            DWORD address = 0;
            const bool hasAddress = AddressOf(m_sheet[i], address);
            if (hasAddress)
                if (CEventColumn* column = Column()) column->SetMark(address, i, 1);
            // A channel without a condition address keeps the address it was last applied at.
            if (i == 2) m_applied[i] = {DataPageOf(m_sheet[2]).address, 1};
            else if (hasAddress) m_applied[i] = {address, 1};
            if (!m_nEchoSuppressed && !m_nRemoveInProgress) EchoEdit(i);
        }
    }
    if (IsTargetRunning() == 1) ApplyBreakConditions();
}

// ---- Clearing and enabling

bool CBreakConditionManager::IsUsable(int i) {
    // The channels the event and break point store keeps, the third of a three-channel device too.
    return i == 0 || i == 1 || (IsChannel(i) && i < BreakConditionChannels());
}

void CBreakConditionManager::ClearChannel(int channel, short erase) {
    const int i = channel;
    char text[16];
    std::snprintf(text, sizeof text, "BC%01X-", unsigned(i + 1));
    const bool usable = IsUsable(i);
    DWORD address = 0;
    const bool hasAddress = usable && AddressOf(m_sheet[i], address);
    if (hasAddress)
        if (CEventColumn* column = Column()) column->RemoveMark(address, i);
    SendToEngine(text);
    if (usable) {
        // Cleared as the user asked, even where the load left it empty.
        Changed(i);
        m_enabled[i] = 0;
        if (erase == 1) {
            SetDescription(i, kNone);
            m_sheet[i]->ResetPages();
            m_set[i] = 0;
        }
    }
    if (IsTargetRunning() == 1) ApplyBreakConditions();
    ReadSheetsBack();
    MarkModified();
    char line[96];
    if (FourChannel() && hasAddress) {
        if (m_nEchoSuppressed || m_nRemoveInProgress) return;
        std::snprintf(line, sizeof line, "%s %s 0x%X", "breakcondition_clear", "address", unsigned(address));
    } else {
        // A channel without a condition address names itself on a four-channel device too.
        if (m_nEchoSuppressed || (FourChannel() && m_nRemoveInProgress)) return;
        std::snprintf(line, sizeof line, "%s %s %X", "breakcondition_clear", "channel", unsigned(i + 1));
    }
    Echo(line);
}

short CBreakConditionManager::EnableChannel(int channel, short enable) {
    const int i = channel;
    m_nEchoSuppressed = 1;
    if (enable) {
        if (CEventPointStore* store = Store()) store->ApplyToConditionSheets();
        if (IsChannel(i)) m_enabled[i] = enable;
        EditChannel(i, 0);
        ReadSheetsBack();
        MarkModified();
    } else {
        ClearChannel(i, 0);
    }
    if (IsChannel(i)) m_applied[i].valid = enable;
    m_nEchoSuppressed = 0;
    const char* first = enable ? "breakcondition_enable enable" : "breakcondition_enable disable";
    char line[96];
    DWORD address = 0;
    if (FourChannel() && IsChannel(i) && AddressOf(m_sheet[i], address))
        std::snprintf(line, sizeof line, "%s %s 0x%X", first, "address", unsigned(address));
    else
        std::snprintf(line, sizeof line, "%s %s %X", first, "channel", unsigned(i + 1));
    Echo(line);
    return 1;
}

// ---- Queries

void CBreakConditionManager::DescribeChannel(int channel, BreakWindowItem** item) {
    BreakWindowItem& record = DescribedRecord();
    const int mode = ReadGoModes().execution;
    // A channel without a condition shows no address, not that of the record's last reader.
    record.address = 0;
    if (IsUsable(channel)) {
        // The record owns its texts: a reader that keeps one takes a copy.
        SysFreeString(record.conditionText);
        SysFreeString(record.actionText);
        record.conditionText = SysAllocString(m_description[channel]);
        record.actionText = platform::AnsiToBstr(channel != 0 && mode == 2 ? "Sequential break" : "Break");
        DWORD address = 0;
        if (AddressOf(m_sheet[channel], address)) record.address = address;
    }
    if (item) *item = &record;
}

int CBreakConditionManager::IsChannelEnabled(int channel) const {
    return IsChannel(channel) ? m_enabled[channel] : 0;
}

int CBreakConditionManager::IsChannelSet(int channel) const {
    if (channel == -1) return (m_set[0] || m_set[1] || m_set[2] || m_set[3]) ? 1 : 0;
    return IsChannel(channel) ? m_set[channel] : 0;
}

int CBreakConditionManager::FindChannelByAddress(DWORD address, int, int selector) {
    if (selector != -1) return -1;
    const int last = FourChannel() || TheDevice().addrBreak >= 3 ? 7 : 1;
    for (int i = 0; i <= last; ++i)
        if (m_sheet[i]->IsConditionAt(address, 0)) return i;
    return -1;
}

int CBreakConditionManager::IsTargetRunning() const {
    return TheRunState().RequestActive() ? 1 : 0;
}

void CBreakConditionManager::ReapplyAfterDownload() {
    if (CEventColumn* column = Column()) column->RemoveEnabledEventPoints(1);
    if (CEventPointStore* store = Store()) store->ApplyToConditionSheets();
    for (int i = 0; i < kBreakConditionChannels; ++i)
        if (IsUsable(i)) EditChannel(i, 0);
}

// ---- The Event column

int CBreakConditionManager::SetAtAddress(int choice, DWORD address, int) {
    int result = -1;
    const bool four = FourChannel();
    const int lastExamined = Counted() ? 7 : four ? 3 : 1;
    for (int i = 0; i <= lastExamined; ++i) {
        if (!m_sheet[i]->IsConditionAt(address, 0)) continue;
        ClearChannel(i, 1);
        if (CEventColumn* column = Column()) column->RemoveMark(address, i);
        result = 1;
    }
    if (result == 1) {
        if (four) Compact();
        return result;
    }
    bool refused = false;
    auto offer = [&](int i) {
        if (result == 0 || refused || (choice != -1 && choice != i)) return;
        if (std::strcmp(m_sheet[i]->GetMonitorText(), kNone) != 0) return;
        for (int j = 0; j < kBreakConditionChannels; ++j) {
            DWORD held = 0;
            if (j != i && std::strcmp(m_sheet[j]->GetMonitorText(), kNone) != 0 && AddressOf(m_sheet[j], held) &&
                held == address) {
                refused = true;
                return;
            }
        }
        m_enabled[i] = 1;
        m_sheet[i]->SetConditionAddress(address, 0);
        Edit(i, 0);
        result = 0;
    };
    offer(0);
    offer(1);
    if (four) {
        offer(2);
        // BC3 and BC4 share the address-break unit while BC3 watches accesses at one address.
        const DataPage third = DataPageOf(m_sheet[2]);
        if (third.addressDontCare || third.addressKind != 0) offer(3);
    } else if (Counted()) {
        for (int i = 2; i < kBreakConditionChannels; ++i)
            if (TheDevice().addrBreak > DWORD(i)) offer(i);
    }
    return result;
}

// Moves the execution conditions of BC2 to BC4 down over a freed channel, keeping their order and
// enabled state; a data-access condition in BC3 holds BC3 and BC4 in place.
void CBreakConditionManager::Compact() {
    const bool allowed = ReadGoModes().breakCondition == 0;
    struct Moved {
        int from;
        DWORD address;
        int enabled;
    } moved[3];
    int count = 0;
    for (int i = 1; i <= 3; ++i) {
        DWORD address = 0;
        const bool has = AddressOf(m_sheet[i], address);
        if (i == 2 && has && DataPageOf(m_sheet[2]).addressKind == 0) break;
        if (has) moved[count++] = {i, address, m_enabled[i]};
    }
    for (int k = 0; k < count; ++k)
        ClearChannel(moved[k].from, 1);
    if (!allowed) return;
    for (int k = 0; k < count; ++k) {
        SetAtAddress(-1, moved[k].address, 0);
        if (moved[k].enabled) continue;
        // The condition lands in the lowest free channel, which lies more than one below where it
        // came from when a channel below was already free: the one that now holds it is disabled.
        for (int j = 0; j < moved[k].from; ++j) {
            DWORD held = 0;
            if (AddressOf(m_sheet[j], held) && held == moved[k].address) {
                ClearChannel(j, 0);
                break;
            }
        }
    }
}

int CBreakConditionManager::AddChannelAtAddress(int channel, DWORD address, int) {
    const int i = channel;
    if (!IsChannel(i)) return -1;
    const std::string condition = m_sheet[i]->GetMonitorText();
    bool duplicate = false;
    if (FourChannel()) {
        if (i < 4) duplicate = OtherChannelHolds(i, address, 0, 3);
    } else if (Counted()) {
        duplicate = OtherChannelHolds(i, address, 0, 7);
    } else if (i < 2) {
        duplicate = OtherChannelHolds(i, address, 0, 1);
    }
    if (duplicate) {
        WriteOutput(kInvalidEventAddress);
        return -1;
    }
    if (condition != kNone) return -1;
    m_enabled[i] = 1;
    m_sheet[i]->SetConditionAddress(address, 0);
    Edit(i, 0);
    return 0;
}

// ---- Towards the engine, the IDE and the recorder

void CBreakConditionManager::SendToEngine(const char* text) const {
    CCommandEngine* engine = TheCommandEngine();
    if (!engine) return;
    // The engine has one response buffer: while the program runs or steps, the run worker takes a
    // stop's report from it under the memory lock. The command and the fetch of its answer go under
    // the same lock, or the command's text wipes out the report of a stop between the two (a step out
    // would end without saying why) and the fetch would take the run's report for the command's.
    MemoryLockScope lock;
    lock.Hold(1);
    engine->BcCommand(text);
    // The engine's answer to a "BC" text is fetched and dropped unread: that answer alone, whatever
    // a running program does (its stop is the run worker's to poll and report).
    if (CMonitorResponseReader* reader = TheResponseReader()) {
        MonitorResponse* response = nullptr;
        reader->GetResponse(&response);
        if (response && TheDriverInterface()) {
            TheDriverInterface()->FreeResponse(response);
        } else if (response) {
            delete[] response->data;
            delete response;
        }
    }
}

void CBreakConditionManager::WriteOutput(const char* text) const {
    IZComponentHost* host = Host();
    if (!host) return;
    BSTR line = platform::AnsiToBstr(text);
    host->OutputText(line);
    SysFreeString(line);
}

void CBreakConditionManager::Echo(const char* line) const {
    IZComponentHost* host = Host();
    if (!host) return;
    CHostCommandRecorder recorder(host);
    if (recorder.IsRecording()) recorder.RecordCommand(line);
}

void CBreakConditionManager::EchoEdit(int i) const {
    CHostCommandRecorder recorder(Host());
    if (!Host() || !recorder.IsRecording()) return;
    char line[160];
    DWORD address = 0;
    if (i != 2) {
        if (!AddressOf(m_sheet[i], address)) return;
        char channel[32];
        std::snprintf(channel, sizeof channel, "channel %d address", i + 1);
        std::snprintf(line, sizeof line, "%s %s 0x%X %s", "breakcondition_set", channel, unsigned(address), "pcbefore");
    } else {
        const DataPage page = DataPageOf(m_sheet[2]);
        if (page.addressKind == 1) {
            std::snprintf(line, sizeof line, "%s %s 0x%X %s", "breakcondition_set", "channel 3 address",
                          unsigned(page.address), "pcbefore");
        } else {
            char mask[16] = "", data[32] = "", direction[32] = "";
            if (page.mask != 0) std::snprintf(mask, sizeof mask, " m%x", unsigned(page.mask));
            if (!page.dataDontCare) std::snprintf(data, sizeof data, " data 0x%X", unsigned(page.data));
            if (page.direction != 0)
                std::snprintf(direction, sizeof direction, " %s", page.direction == 1 ? "direction read" : "direction write");
            std::snprintf(line, sizeof line, "%s %s 0x%X %s%s%s%s", "breakcondition_set", "channel 3 address",
                          unsigned(page.address), "access", mask, data, direction);
        }
    }
    recorder.RecordCommand(line);
}

// ---- Into a running target

int ApplyBreakConditions() {
    if (ReadGoModes().execution != 0) return 1;
    MemoryLockScope lock;
    lock.Hold(1);
    // A step's run holds the step's own record: the conditions go to the hardware at the next go.
    if (TheRunState().RequestActive() && RunTakesBreakConditions()) {
        const DWORD type = TheDevice().protocolType;
        if (type != 4) {
            CRunPause* pause = TheRunPause();
            RunPauseFlag = 1;
            if (pause) pause->Suspend();
            const int records = int(std::min<DWORD>(TheDevice().addrBreak, kEventChannels));
            for (int n = 0; n < records; ++n)
                std::memcpy(EmulatorEventTable::transfer[n].field, EmulatorEventTable::edit[n].field,
                            sizeof EmulatorEventTable::edit[n].field);
            if (type != 0 && type != 1) {
                CEmulatorPacket packet;
                packet.CheckChipSettings();
            }
            if (pause) pause->Resume();
            RunPauseFlag = 0;
        }
    }
    lock.Hold(0);
    return 1;
}
