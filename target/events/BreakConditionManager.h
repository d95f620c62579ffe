#pragma once
// The hardware break conditions BC1 to BC8 of the devices without an event controller: one stored
// sheet per channel, its condition turned into the command engine's "BCn " text, the channel's
// flags and description for the breakpoint window and the Event column, and the push of the edit
// table into a running target. Channels are 0 to 7 here and 1 to 8 in every text.
#include "platform/afx/Object.h"
#include "platform/ide/BreakWindowItem.h"
#include "platform/win/WinTypes.h"

class CSetBc;
struct IZComponentHost;

inline constexpr int kBreakConditionChannels = 8;

class CBreakConditionManager : public CObject {
public:
    CBreakConditionManager();
    ~CBreakConditionManager() override;
    CBreakConditionManager(const CBreakConditionManager&) = delete;
    CBreakConditionManager& operator=(const CBreakConditionManager&) = delete;

    // show 1 runs the channel's sheet as a dialog, any other value re-applies it silently;
    // another channel value does nothing.
    void EditChannel(int channel, int show);
    void EditChannel1(int show);
    void EditChannel2(int show);
    void EditChannel3(int show);
    void EditChannel4(int show);
    void EditChannel5(int show);
    void EditChannel6(int show);
    void EditChannel7(int show);
    void EditChannel8(int show);
    // Removes the condition from the target; erase 1 also forgets it in the sheet.
    void ClearChannel(int channel, short erase);
    // Re-applies (non-zero) or removes (0) the condition and keeps the sheet; always 1.
    short EnableChannel(int channel, short enable);
    // The shared record, valid until the next call; it owns its texts, so a reader that keeps one
    // takes a copy.
    void DescribeChannel(int channel, BreakWindowItem** item);
    int IsChannelEnabled(int channel) const;
    // -1: whether any of channels 0 to 3 holds a condition.
    int IsChannelSet(int channel) const;
    // The lowest channel whose condition is at the address, only for selector -1; else -1.
    int FindChannelByAddress(DWORD address, int unused, int selector);
    // The Event column's toggle: 1 removed, 0 set, -1 nothing done.
    int SetAtAddress(int choice, DWORD address, int unused);
    // 0 when the free channel took an execution condition at the address, -1 refused.
    int AddChannelAtAddress(int channel, DWORD address, int unused);
    int IsTargetRunning() const;
    // After a program download: the column's enabled points out, the store's records into the
    // sheets, and every usable channel re-applied silently.
    void ReapplyAfterDownload();

    // The stored sheet of channel 0 to 7 (null for other values).
    CSetBc* GetSheet(int channel) const;
    // The breakpoint window's text of the channel ("None" when empty).
    BSTR GetDescription(int channel) const;
    void SetEnabled(int channel, int enabled);
    void SetSet(int channel, int set);
    // The address of the condition when it was last applied while enabled, and its valid word.
    DWORD GetAppliedAddress(int channel) const;
    int IsAppliedAddressValid(int channel) const;

    // Set by the event point store around its removal: no echo of the edit, nor of the clear on a
    // four-channel device.
    int m_nRemoveInProgress = 0;
    // Set by the store around its edits from the Event column and the breakpoint window, cleared
    // by the clear command; read only by the store.
    int m_nColumnEdit = 0;
    // Set while a session's load puts the channels back as kept: no change then is the user's.
    // Answers the value it had.
    int Restoring(int on) {
        const int was = m_nRestoring;
        m_nRestoring = on;
        return was;
    }
    // Sets the echo-suppressed flag (no command line echoed to the macro recorder); answers the
    // value it had.
    int SuppressEcho(int on) {
        const int was = m_nEchoSuppressed;
        m_nEchoSuppressed = on;
        return was;
    }

private:
    struct AppliedAddress {
        DWORD address;
        int valid;
    };

    // What the dialog edit makes of a new condition address of channel i.
    enum Verdict { kAccept, kDuplicate, kIgnore };

    // The silent or dialog edit of channel i.
    void Edit(int i, int show);
    // Whether channel i of the device may be cleared and described.
    static bool IsUsable(int i);
    Verdict JudgeAddress(int i, DWORD address) const;
    bool OtherChannelHolds(int i, DWORD address, int first, int last) const;
    void Compact();
    void SendToEngine(const char* text) const;
    void WriteOutput(const char* text) const;
    void Echo(const char* line) const;
    void EchoEdit(int i) const;
    void SetDescription(int i, const char* text);
    // The user's change of channel i, unless the channels are being restored.
    void Changed(int i) const;
    IZComponentHost* Host() const;

    BSTR m_description[kBreakConditionChannels];
    int m_enabled[kBreakConditionChannels] = {};
    int m_set[kBreakConditionChannels] = {};
    int m_nEchoSuppressed = 0;
    int m_nRestoring = 0;
    AppliedAddress m_applied[kBreakConditionChannels] = {};
    CSetBc* m_sheet[kBreakConditionChannels] = {};
};

// The target's manager (null while the target has no handlers).
CBreakConditionManager* TheBreakConditionManager();

// Pushes the edit table into a running target in the normal execution mode; always 1.
int ApplyBreakConditions();
