#pragma once
// The 16-bit results of emulator operations and the communication status of the emulator session,
// which makes a communication time-out sticky until a connection, boot or download succeeds again.
#include <cstdint>

#include "platform/win/WinTypes.h"

// 0 is success; most other words are two ASCII letters, the first in the high byte.
using LinkStatusWord = uint16_t;

constexpr LinkStatusWord LinkWord(char high, char low) {
    return LinkStatusWord(uint8_t(high) << 8 | uint8_t(low));
}

inline constexpr LinkStatusWord kLinkOk = 0;
inline constexpr LinkStatusWord kLinkTimeout = LinkWord('S', 'F');      // latches the time-out
inline constexpr LinkStatusWord kLinkNoConnector = LinkWord('N', 'U');  // user-system connector off
inline constexpr LinkStatusWord kLinkBreak = LinkWord('B', 'I');
inline constexpr LinkStatusWord kLinkDone = LinkWord('O', 'K');
inline constexpr LinkStatusWord kLinkReset = LinkWord('R', 'S');
inline constexpr LinkStatusWord kLinkRefused = LinkWord('P', 'E');
inline constexpr LinkStatusWord kLinkVerifyError = LinkWord('B', 'T');
inline constexpr LinkStatusWord kLinkCancelled = 0xFFFF;

class CCommStatus {
public:
    BOOL IsLinkDown() const { return !m_bConnected || m_bTimeoutLatched; }
    int RecordResult(LinkStatusWord word);
    void SetConnected(BOOL connected);
    BOOL IsConnected() const { return m_bConnected; }
    void GetTimeoutWord(LinkStatusWord* word) const;
    BOOL HasConnectorFault() const { return m_bConnectorFault; }
    void SetConnectorFault(BOOL fault) { m_bConnectorFault = fault; }
    void ShowCommTimeout();
    void PostCommTimeout();
    void SetTargetBusy(BOOL busy) { m_bTargetBusy = busy; }
    BOOL IsTargetBusy() const { return m_bTargetBusy; }

private:
    // Plain words: written by one thread, read by others without a lock.
    volatile BOOL m_bConnected = FALSE;
    volatile BOOL m_bTimeoutLatched = FALSE;
    volatile BOOL m_bConnectorFault = FALSE;
    volatile BOOL m_bTargetBusy = FALSE;
};
