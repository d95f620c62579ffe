#pragma once
// A message box with a help link: icon, message, a blue underlined link line that opens its
// address with the shell, and the button set of the message-box style. The dialog (template 303)
// sizes and arranges itself for its texts.
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

// A static control drawn as a hyperlink: underlined, blue, transparent, with the hand cursor.
class CHyperLinkStatic : public CStatic {
public:
    CHyperLinkStatic();
    ~CHyperLinkStatic() override;

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    CBrush m_brush;
    HCURSOR m_hCursor;
};

class CLinkMessageBox : public CDialog {
public:
    enum { IDD = 303 };
    enum : UINT { IDC_ICON_STATIC = 1284, IDC_MESSAGE_STATIC = 1285, IDC_LINK_STATIC = 1286 };

    CLinkMessageBox(CWnd* parent, LPCTSTR message, LPCTSTR caption, UINT style, LPCTSTR linkAddress,
                    LPCTSTR linkTitle);
    ~CLinkMessageBox() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnLinkClicked();
    afx_msg void OnAbort() { EndDialog(IDABORT); }
    afx_msg void OnRetry() { EndDialog(IDRETRY); }
    afx_msg void OnIgnore() { EndDialog(IDIGNORE); }
    afx_msg void OnYes() { EndDialog(IDYES); }
    afx_msg void OnNo() { EndDialog(IDNO); }
    DECLARE_MESSAGE_MAP()

private:
    CRect MeasureText(const CString& text);

    int m_nCharHeight = 0;
    int m_nCharWidth = 0;
    int m_nButtonCount = 0;
    CButton m_btnRetry, m_btnAbort, m_btnYes, m_btnOk, m_btnNo, m_btnIgnore, m_btnCancel;
    CStatic m_icon;
    CHyperLinkStatic m_link;
    CStatic m_message;
    CString m_strMessage;
    CString m_strLinkAddress;
    CString m_strLinkTitle;
    CString m_strCaption;
    UINT m_nStyle;
    CButton* m_pFirstButton = nullptr;
    CButton* m_pSecondButton = nullptr;
    CButton* m_pThirdButton = nullptr;
    CRect m_rcThird, m_rcSecond, m_rcFirst, m_rcLink, m_rcMessage, m_rcIcon;
};
