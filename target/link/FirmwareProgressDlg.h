#pragma once
// The modeless window that shows the progress of an emulator firmware download. While it is open it
// owns the target's messages.
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CFirmwareProgressDlg : public CDialog {
public:
    enum { IDD = 284, IDC_PROGRESS = 1236 };
    CFirmwareProgressDlg() = default;
    ~CFirmwareProgressDlg() override;

    // Creates and shows the window with the bar's range 0 to 100.
    BOOL Open();
    void SetPosition(int percent);
    int Position() const;
    void Close();

protected:
    BOOL OnInitDialog() override;
};
