/*
 * Holds the program-counter break conditions in the static table EmulatorEventTable::edit, which
 * the setters change and the queries read. A successful change is marked for the session unless a
 * load is running, recorded as a command line and posted to the host. Nothing reaches the transfer
 * table before Apply, so callers make their changes first and then call it once.
 */
#include "target/events/EventBreakConditions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ide/Services.h"
#include "target/base/TargetAccess.h"
#include "target/core/BreakpointTable.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/MemoryCommandSet.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/RunPause.h"
#include "frame/HostCommandRecorder.h"
#include "frame/HostEvent.h"
#include "frame/Target.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/RunCommands.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/TargetPlatform.h"

namespace {

// Doubles as the mark of a used channel: a zeroed record has kind 0 and counts as empty.
constexpr DWORD kPcCondition = 2;
constexpr DWORD kPcAccess = 10;

EventChannelRecord& EditRecord(int channel) {
    return EmulatorEventTable::edit[channel];
}

// Indexes the table without a range check, so callers test the channel number first.
bool IsSet(int channel) {
    return EditRecord(channel).field[kChannelAddressKind] == kPcCondition;
}

} // namespace

// Channel numbers count from 0 and keys from 1: channel 0 gives "T_EVENT_BC1".
std::string KeptConditionKey(int channel) {
    return "T_EVENT_BC" + std::to_string(channel + 1);
}

void MarkKeptConditionSet(int channel) {
    MarkKeptValueSet(KeptConditionKey(channel).c_str());
}

// Silent during a load, so that restored values do not count as the user's own.
void CEventBreakConditions::Changed(int channel) const {
    if (!m_nRestoring) MarkKeptConditionSet(channel);
}

int CEventBreakConditions::GetChannelCount() {
    // The tables hold eight channels whatever the device file says.
    return int(std::min<DWORD>(TheDevice().addrBreak, kEventChannels));
}

// Returns 0 and changes nothing for a channel outside the device's or an address IsValidAddress
// refuses. It does not compare the other channels; a caller that needs this asks Judge first.
int CEventBreakConditions::SetChannel(int channel, unsigned address) {
    if (channel < 0 || channel >= GetChannelCount()) return 0;
    if (IsValidAddress(address) != 1) return 0;
    EventChannelRecord record{};
    record.field[kChannelEnabled] = 1;
    record.field[kChannelAddressKind] = kPcCondition;
    record.field[kChannelAddress] = address;
    record.field[kChannelData] = 0;
    record.field[kChannelBreakBefore] = 1;
    record.field[kChannelAccess] = kPcAccess;
    record.field[kChannelBusMaster] = 0;
    // The whole record is replaced, so nothing of a former condition stays behind and a disabled
    // channel becomes enabled.
    EditRecord(channel) = record;
    Changed(channel);
    char line[96];
    std::snprintf(line, sizeof line, "breakcondition_set channel %i address 0x%x pcbefore", channel + 1, address);
    Echo(line);
    NotifyBreakpointsChanged();
    return 1;
}

int CEventBreakConditions::ClearChannel(int channel) {
    if (channel < 0 || channel >= GetChannelCount()) return 0;
    // Cleared as the user asked, even where the load left it empty.
    Changed(channel);
    // An empty channel counts as cleared, but no command is recorded and no event posted, as
    // nothing changed.
    if (!IsSet(channel)) return 1;
    EditRecord(channel) = EventChannelRecord{};
    char line[64];
    std::snprintf(line, sizeof line, "breakcondition_clear channel %i", channel + 1);
    Echo(line);
    NotifyBreakpointsChanged();
    return 1;
}

// Only 1 switches on; another nonzero value such as VARIANT_TRUE (-1) switches off. An empty
// channel returns 0.
int CEventBreakConditions::EnableChannel(int channel, int enable) {
    if (channel < 0 || channel >= GetChannelCount() || !IsSet(channel)) return 0;
    EditRecord(channel).field[kChannelEnabled] = enable == 1 ? 1 : 0;
    Changed(channel);
    char line[64];
    std::snprintf(line, sizeof line, "breakcondition_enable %s channel %i", enable == 1 ? "enable" : "disable",
                  channel + 1);
    Echo(line);
    NotifyBreakpointsChanged();
    return 1;
}

// Both outputs stay untouched when 0 is returned, so callers set them beforehand.
int CEventBreakConditions::GetChannel(int channel, unsigned* address, int* enabled) {
    if (channel < 0 || channel >= GetChannelCount() || !IsSet(channel)) return 0;
    *address = EditRecord(channel).field[kChannelAddress];
    *enabled = EditRecord(channel).field[kChannelEnabled] == 1 ? 1 : 0;
    return 1;
}

// Gives the lowest free channel. A disabled condition still occupies its channel, and channel is
// not written when none is free.
int CEventBreakConditions::FindFreeChannel(int* channel) {
    const int count = GetChannelCount();
    for (int n = 0; n < count; ++n) {
        unsigned address = 0;
        int enabled = 0;
        if (!GetChannel(n, &address, &enabled)) {
            *channel = n;
            return 1;
        }
    }
    return 0;
}

// Disabled conditions are counted too.
int CEventBreakConditions::CountSetChannels() {
    const int count = GetChannelCount();
    int set = 0;
    for (int n = 0; n < count; ++n) {
        unsigned address = 0;
        int enabled = 0;
        if (GetChannel(n, &address, &enabled)) ++set;
    }
    return set;
}

// The lowest channel with the address wins, even if it is disabled; enabled tells the caller which
// case it is.
int CEventBreakConditions::FindChannelByAddress(unsigned address, int* enabled, int* channel) {
    const int count = GetChannelCount();
    for (int n = 0; n < count; ++n) {
        unsigned held = 0;
        int on = 0;
        if (GetChannel(n, &held, &on) && held == address) {
            *enabled = on;
            *channel = n;
            return 1;
        }
    }
    return 0;
}

int CEventBreakConditions::IsValidAddress(unsigned address) {
    // Where the device has no memory an instruction can be fetched from, no condition is ever met
    // (nor in the expansion's memory, which the channels do not watch): the layout's answer.
    return ConditionAddressRefusal(address).empty() ? 1 : 0;
}

// Fills kStoredConditions entries whatever the device has, so the array must be that long. Entries
// past the device's channels come out unset.
void CEventBreakConditions::ReadRecords(StoredBreakCondition* records) {
    const int count = std::min(GetChannelCount(), kStoredConditions);
    for (int channel = 0; channel < kStoredConditions; ++channel) {
        StoredBreakCondition& r = records[channel];
        r = StoredBreakCondition{};
        unsigned address = 0;
        int enabled = 0;
        if (channel >= count || !GetChannel(channel, &address, &enabled)) continue;
        r.set = 1;
        r.enabled = enabled;
        r.addressDontCare = 0;
        r.address = address;
    }
}

// Works on copies and changes no channel. The asked condition is judged as enabled, which is how
// SetChannel would store it.
ConditionVerdict CEventBreakConditions::Judge(int channel, unsigned address) {
    StoredBreakCondition records[kStoredConditions];
    ReadRecords(records);
    StoredBreakCondition asked;
    asked.set = 1;
    asked.enabled = 1;
    asked.addressDontCare = 0;
    asked.address = address;
    return JudgeCondition(channel, asked, records);
}

void CEventBreakConditions::Apply() {
    // Mode stays 0 without a platform object, and the copy then goes ahead.
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode);
    if (mode != 0) return;
    void* face = nullptr;
    // A failure code means the target stands still, and Apply then ends without copying. If the
    // service cannot be had, the copy is made all the same.
    if (m_pHost && SUCCEEDED(m_pHost->GetService(IID_IZRunStateService, &face)) && face &&
        FAILED(static_cast<IZRunStateService*>(face)->IsTargetRunning()))
        return;
    // The lock spans the halt, the copy and the restart: no memory request or response fetch between.
    MemoryLockScope lock;
    lock.Hold(1);
    // A step's run holds the step's own record: the conditions go to the hardware at the next go.
    if (!RunTakesBreakConditions()) return;
    CRunPause* pause = TheRunPause();
    // The flag is raised before the halt and lowered after the restart, so it covers the whole
    // pause.
    RunPauseFlag = 1;
    if (pause) pause->Suspend();
    const int count = GetChannelCount();
    // Empty records are copied too; otherwise a cleared condition would stay in the transfer
    // table.
    for (int n = 0; n < count; ++n)
        EmulatorEventTable::transfer[n] = EmulatorEventTable::edit[n];
    if (pause) pause->Resume();
    RunPauseFlag = 0;
    lock.Hold(0);
}

// Posted once per changed channel, so clearing three set channels posts three events.
void CEventBreakConditions::NotifyBreakpointsChanged() {
    if (!m_pHost) return;
    CHostEvent event(HostEventBreakpointsChanged, 0);
    m_pHost->PostEvent(event.GetRecord());
}

void CEventBreakConditions::Echo(const char* line) {
    IZComponentHost* host = TheTargetHost();
    if (!host) return;
    CHostCommandRecorder recorder(host);
    // The line is dropped unless a recording is running.
    if (recorder.IsRecording()) recorder.RecordCommand(line);
}
