/*
 * Folds the result words of emulator operations into latched flags and reports a time-out to the
 * user.
 */
#include "target/link/CommStatus.h"

#include "platform/afx/UiDriver.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"

// Words other than these three change nothing, so a refused command between a time-out and the
// next success leaves the time-out latched.
int CCommStatus::RecordResult(LinkStatusWord word) {
    if (word == kLinkTimeout) {
        m_bTimeoutLatched = TRUE;
    } else if (word == kLinkNoConnector) {
        m_bConnectorFault = TRUE;
    } else if (word == kLinkOk) {
        m_bTimeoutLatched = FALSE;
        m_bConnectorFault = FALSE;
    }
    return 0;
}

void CCommStatus::SetConnected(BOOL connected) {
    m_bConnected = connected;
    m_bTimeoutLatched = FALSE;
}

void CCommStatus::GetTimeoutWord(LinkStatusWord* word) const {
    *word = m_bTimeoutLatched ? kLinkTimeout : kLinkOk;
}

void CCommStatus::PostCommTimeout() {
    WriteTargetOutput("Communication timeout error");
}

void CCommStatus::ShowCommTimeout() {
    PostCommTimeout();
    ShowTargetMessage("Communication timeout error.\nPlease restart Tarnex SYSTEM", MB_OK | MB_ICONWARNING, 0, 0);
}
