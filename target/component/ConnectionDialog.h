#pragma once
// The "Connecting" dialog: an animation and the status lines the boot appends while the connection
// worker runs; Cancel asks the worker to give up, and only the worker's end closes the dialog.
#include <atomic>

#include "platform/afx/Controls.h"
#include "frame/DlgConnection.h"

class CDlgConnectionProgress : public CDlgConnection {
public:
    enum { IDD = 6005 };
    enum : UINT { IDC_ANIMATION = 6000, IDC_STATUS = 6001, IDC_CANCEL = 1240, IDR_ANIMATION = 6006 };

    explicit CDlgConnectionProgress(CTarget* target);

    // Appends the text and, unless it ends with a line feed, CR LF; shows the whole text.
    void AppendStatusLine(LPCSTR text);
    // Plays the animation again, or stops it.
    void PlayAnimation(bool play);
    int IsCancelRequested() const { return m_bCancelRequested ? 1 : 0; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    CString m_strStatus;
    std::atomic<bool> m_bCancelRequested{false}; // set on the dialog's thread, read by the worker
};

// The open Connecting dialog (null when none): set just before it runs, cleared when it returns.
CDlgConnectionProgress*& TheConnectingDialog();
