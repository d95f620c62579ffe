#pragma once
// The "Driver Details" dialog: the user picks the driver library, its interface and its channel
// (device); each choice acts at once on the driver list and the selected driver interface.
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CDriverDetailsDlgBase : public CDialog {
public:
    using CDialog::CDialog;
};

class CDriverDetailsDlg : public CDriverDetailsDlgBase {
public:
    enum { IDD = 221 };
    enum : UINT {
        IDC_DRIVER = 1003,
        IDC_INTERFACE = 1004,
        IDC_CHANNEL = 1005,
        IDC_CONFIGURE = 1132,
        IDC_CONFIG_GROUP = 1133,
        IDC_CONFIG_TEXT = 1134,
    };

    // Scans the driver libraries beside the component.
    explicit CDriverDetailsDlg(CWnd* parent = nullptr);
    // Warns and answers IDCANCEL without a dialog when no driver library exists.
    INT_PTR DoModalChecked();

    BOOL m_bNoDrivers = FALSE;
    BOOL m_bSelectionOptional = FALSE;
    char m_szConfiguration[256] = {};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDriverChange();
    afx_msg void OnInterfaceChange();
    afx_msg void OnChannelChange();
    afx_msg void OnConfigure();
    DECLARE_MESSAGE_MAP()

private:
    void FillDriverList();
    void FillInterfaceList();
    void UpdateConfiguration();
    void ApplyConfiguration();
    bool HasConfigurationDialog();
    // The shared steps of the interface and channel changes; `channel` is the channel change.
    void InitialiseInterface(bool channel);
    CComboBox& Combo(UINT id) { return *static_cast<CComboBox*>(GetDlgItem(int(id))); }
};
