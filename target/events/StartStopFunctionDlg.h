#pragma once
// The Start/Stop Function Setting dialog: whether each routine is used and its symbol, chosen from
// the recently used labels or through the IDE's label service.
#include "common/UiSelComboBox.h"
#include "common/UiSelectLabelButton.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CStartStopFunctionDlg : public CDialog {
public:
    enum { IDD = 298 };
    enum : UINT {
        IDC_START_SYMBOL = 1001,
        IDC_STOP_SYMBOL = 1002,
        IDC_START_ENABLE = 1227,
        IDC_STOP_ENABLE = 1248,
        IDC_START_LABEL = 1249,
        IDC_STOP_LABEL = 1250,
    };
    explicit CStartStopFunctionDlg(CWnd* parent = nullptr);

    int m_nStartEnable = 0;
    int m_nStopEnable = 0;
    CString m_strStartSymbol;
    CString m_strStopSymbol;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnStartCheck();
    afx_msg void OnStopCheck();
    // The warning of a symbol that does not evaluate.
    void ShowInvalidSymbol(const CString& text);
    // Whether the symbol evaluates to an address a program runs at; else a box says why, and the
    // combo takes the focus.
    bool Takes(const CString& symbol, CWnd& combo);
    DECLARE_MESSAGE_MAP()

private:
    CUiSelComboBox m_startCombo;
    CUiSelComboBox m_stopCombo;
    CUiSelectLabelButton m_startLabel;
    CUiSelectLabelButton m_stopLabel;
};
