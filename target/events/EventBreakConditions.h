#pragma once
// The program-counter break conditions of the devices with an on-chip event controller: up to eight
// channels kept in the edit table of the channel tables. Every change is echoed to the IDE's macro
// recorder as the command line that repeats it and tells the IDE that breakpoints changed; applying
// copies the edit table into the transfer table of a running target. Channels count from 0 here and
// from 1 in the echoed commands.
#include <string>

#include "platform/ide/Host.h"
#include "target/events/EventPointStore.h"

// The output line of an address no event channel or point can take.
inline constexpr char kInvalidEventAddress[] = "Invalid event address.";

// The session key of break-condition channel 0 to 7: "T_EVENT_BC1" to "T_EVENT_BC8".
std::string KeptConditionKey(int channel);
// The user set the channel (a condition, a clear, a switch): the next save writes what it holds, in
// place of a kept value the last load could not apply to it.
void MarkKeptConditionSet(int channel);

class CEventBreakConditions {
public:
    explicit CEventBreakConditions(IZComponentHost* host) : m_pHost(host) {}
    virtual ~CEventBreakConditions() {}
    CEventBreakConditions(const CEventBreakConditions&) = delete;
    CEventBreakConditions& operator=(const CEventBreakConditions&) = delete;

    // 1 on success, 0 when refused; none of them applies.
    int SetChannel(int channel, unsigned address);
    int ClearChannel(int channel);
    int EnableChannel(int channel, int enable);
    // 1 with the address and whether it is enabled when the channel is set; outputs untouched otherwise.
    int GetChannel(int channel, unsigned* address, int* enabled);

    int FindFreeChannel(int* channel);
    int CountSetChannels();
    int GetChannelCount();
    int FindChannelByAddress(unsigned address, int* enabled, int* channel);
    int IsValidAddress(unsigned address);
    // The channels as the store keeps conditions (kStoredConditions records): a set channel holds a
    // program-fetch condition at its address.
    void ReadRecords(StoredBreakCondition* records);
    // Whether the channel can carry a program-fetch condition at the address beside the conditions
    // the other channels hold: the one judge of the break-condition commands and the session's load.
    ConditionVerdict Judge(int channel, unsigned address);

    // Into a running target in normal execution mode; a stopped target takes the channels at its start.
    void Apply();
    // Set while a session's load puts the channels back as kept: no change then is the user's.
    // Answers the value it had.
    int Restoring(int on) {
        const int was = m_nRestoring;
        m_nRestoring = on;
        return was;
    }
    void NotifyBreakpointsChanged();

private:
    void Echo(const char* line);

    // The user's change of the channel, unless the channels are being restored.
    void Changed(int channel) const;

    IZComponentHost* m_pHost; // not owned
    int m_nRestoring = 0;
};
