#pragma once
// The modal dialog shown while the target connects: it starts the connection on a worker thread
// and can be closed only after the worker has reported a result.
#include "platform/afx/Dialog.h"

class CTarget;

class CDlgConnection : public CDialog {
public:
    CDlgConnection(UINT templateId, CTarget* target, CWnd* parent = nullptr);
    CDlgConnection(LPCTSTR templateName, CTarget* target, CWnd* parent = nullptr);

    // Called by the worker with its result (non-zero: connected).
    void SetFinished(int result);
    int GetResult() const { return m_nResult; }
    BOOL IsFinished() const { return m_bFinished; }

    BOOL OnInitDialog() override;

protected:
    void OnCancel() override;
    afx_msg void OnClose();
    void DoDataExchange(CDataExchange* dx) override;

    int m_nResult;
    volatile BOOL m_bFinished;
    CTarget* m_pTarget;

    DECLARE_MESSAGE_MAP()
};
