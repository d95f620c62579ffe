#pragma once
// Dialogs made from templates of the resource module. DoModal runs OnInitDialog and then hands
// the dialog to the UI driver until it ends.
#include "platform/afx/Wnd.h"

namespace platform {
struct ResDialog;
}

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless: creates the window from the template (shown when the template says WS_VISIBLE).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const platform::ResDialog* dialogTemplate, CWnd* parent = nullptr);
    BOOL InitModalIndirect(const platform::ResDialog* dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;
    UINT GetTemplateId() const { return m_nIDTemplate; }

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont*) {}

protected:
    virtual void OnOK();
    virtual void OnCancel();
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);

    // Creates the window and its controls from the template; sends WM_INITDIALOG.
    BOOL CreateFromTemplate(const platform::ResDialog* dialogTemplate, HWND parent, bool child);
    INT_PTR RunModalLoop();

    UINT m_nIDTemplate = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    const platform::ResDialog* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = 0; // set by the end of a run, and read only after it
    bool m_bEnded = false;
    bool m_bModal = false;
    CFont m_templateFont;

    DECLARE_MESSAGE_MAP()
    friend class CPropertySheet;
};
