#include "common/LinkMessageBox.h"

#include <algorithm>

#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

BEGIN_MESSAGE_MAP(CHyperLinkStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHyperLinkStatic::CHyperLinkStatic() {
    m_brush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    m_hCursor = ::LoadCursorA(nullptr, IDC_HAND);
}

CHyperLinkStatic::~CHyperLinkStatic() {
    if (m_hCursor != ::LoadCursorA(nullptr, IDC_ARROW)) DestroyCursor(m_hCursor);
}

HBRUSH CHyperLinkStatic::CtlColor(CDC* dc, UINT) {
    if (!m_font.m_hObject) {
        LOGFONT lf{};
        if (CFont* f = GetFont()) f->GetLogFont(&lf);
        lf.lfUnderline = TRUE;
        m_font.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_font);
    dc->SetTextColor(RGB(0, 0, 255));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush);
}

BOOL CHyperLinkStatic::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(m_hCursor);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CLinkMessageBox, CDialog)
ON_STN_CLICKED(IDC_LINK_STATIC, OnLinkClicked)
ON_BN_CLICKED(IDABORT, OnAbort)
ON_BN_CLICKED(IDRETRY, OnRetry)
ON_BN_CLICKED(IDIGNORE, OnIgnore)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CLinkMessageBox::CLinkMessageBox(CWnd* parent, LPCTSTR message, LPCTSTR caption, UINT style,
                                 LPCTSTR linkAddress, LPCTSTR linkTitle)
    : CDialog(IDD, parent), m_strMessage(message), m_strLinkAddress(linkAddress), m_strLinkTitle(linkTitle),
      m_strCaption(caption), m_nStyle(style) {}

CLinkMessageBox::~CLinkMessageBox() = default;

void CLinkMessageBox::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDRETRY, m_btnRetry);
    DDX_Control(dx, IDABORT, m_btnAbort);
    DDX_Control(dx, IDYES, m_btnYes);
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDNO, m_btnNo);
    DDX_Control(dx, IDIGNORE, m_btnIgnore);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_ICON_STATIC, m_icon);
    DDX_Control(dx, IDC_LINK_STATIC, m_link);
    DDX_Control(dx, IDC_MESSAGE_STATIC, m_message);
    DDX_Text(dx, IDC_MESSAGE_STATIC, m_strMessage);
    DDX_Text(dx, IDC_LINK_STATIC, m_strLinkTitle);
}

// Each line of the text in the dialog's font: the widest line by the last line's height times the
// number of lines.
CRect CLinkMessageBox::MeasureText(const CString& text) {
    if (text.IsEmpty()) return CRect();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    int widest = 0, lines = 0, height = 0;
    int start = 0;
    for (;;) {
        int end = text.Find('\n', start);
        CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
        SIZE s{};
        ::GetTextExtentPoint32A(dc.m_hDC, line, line.GetLength(), &s);
        widest = std::max<int>(widest, s.cx);
        height = s.cy;
        ++lines;
        if (end < 0) break;
        start = end + 1;
    }
    if (old) dc.SelectObject(old);
    return CRect(0, 0, widest, height * lines);
}

BOOL CLinkMessageBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);

    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        m_nCharHeight = tm.tmHeight;
        m_nCharWidth = tm.tmMaxCharWidth;
        if (old) dc.SelectObject(old);
    }

    m_icon.GetClientRect(&m_rcIcon);
    m_rcIcon.OffsetRect(7, 7);
    LPCSTR icon = nullptr;
    switch (m_nStyle & 0xF0) {
    case 0x10:
        icon = IDI_HAND;
        break;
    case 0x20:
        icon = IDI_QUESTION;
        break;
    case 0x30:
        icon = IDI_EXCLAMATION;
        break;
    case 0x40:
        icon = IDI_ASTERISK;
        break;
    default:
        if ((m_nStyle & 0xFF) == MB_ABORTRETRYIGNORE || (m_nStyle & 0xFF) == MB_RETRYCANCEL) {
            m_rcIcon.left = m_rcIcon.right = 0;
            m_rcIcon.bottom = m_rcIcon.top;
        } else {
            icon = IDI_EXCLAMATION;
        }
        break;
    }
    if (icon) m_icon.SetIcon(::LoadIconA(nullptr, icon));

    m_message.SetWindowText(m_strMessage);
    m_rcMessage = MeasureText(m_strMessage);
    m_rcMessage.OffsetRect(m_rcIcon.right + 29, 15);
    m_message.MoveWindow(&m_rcMessage);

    m_rcLink = MeasureText(m_strLinkTitle);
    m_rcLink.OffsetRect(m_nCharWidth, std::max(m_rcIcon.bottom, m_rcMessage.bottom) + m_nCharHeight);
    m_link.MoveWindow(&m_rcLink);

    for (CButton* b : {&m_btnRetry, &m_btnAbort, &m_btnYes, &m_btnOk, &m_btnNo, &m_btnIgnore, &m_btnCancel})
        b->ShowWindow(SW_HIDE);
    CButton* set[3] = {nullptr, nullptr, nullptr};
    switch (m_nStyle & 0xF) {
    case MB_OK:
        set[0] = &m_btnOk;
        break;
    case MB_OKCANCEL:
        set[0] = &m_btnOk, set[1] = &m_btnCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        set[0] = &m_btnAbort, set[1] = &m_btnRetry, set[2] = &m_btnIgnore;
        break;
    case MB_YESNOCANCEL:
        set[0] = &m_btnYes, set[1] = &m_btnNo, set[2] = &m_btnCancel;
        break;
    case MB_YESNO:
        set[0] = &m_btnYes, set[1] = &m_btnNo;
        break;
    case MB_RETRYCANCEL:
        set[0] = &m_btnRetry, set[1] = &m_btnCancel;
        break;
    default:
        break;
    }
    m_nButtonCount = 0;
    for (CButton* b : set)
        if (b) {
            b->ShowWindow(SW_SHOW);
            ++m_nButtonCount;
        }
    m_pFirstButton = set[0];
    m_pSecondButton = set[1];
    m_pThirdButton = set[2];

    int cw = m_nCharWidth, ch = m_nCharHeight;
    int rightmost = std::max(m_rcMessage.right, m_rcLink.right);
    if (m_pFirstButton) {
        CRect client;
        m_pFirstButton->GetClientRect(&client);
        int w = client.Width(), h = client.Height();
        int centre = std::max(rightmost + 2 * cw, 210) / 2;
        int top = m_rcLink.bottom + ch;
        int left = m_nButtonCount == 1   ? centre - w / 2
                   : m_nButtonCount == 2 ? centre - w - cw / 2
                                         : centre - w / 2 - w - cw;
        left = std::max(left, cw);
        CRect* rects[3] = {&m_rcFirst, &m_rcSecond, &m_rcThird};
        for (int i = 0; i < m_nButtonCount; ++i) {
            *rects[i] = CRect(left, top, left + w, top + h);
            set[i]->MoveWindow(rects[i]);
            rightmost = std::max<int>(rightmost, rects[i]->right);
            left = rects[i]->right + cw;
        }
    }

    CRect window;
    GetWindowRect(&window);
    int width = std::max(rightmost + 2 * cw, 210);
    int height = m_rcFirst.bottom + 4 * ch;
    MoveWindow(window.left, window.top, width, height);
    return TRUE;
}

void CLinkMessageBox::OnLinkClicked() {
    ShellExecuteA(m_hWnd, "open", m_strLinkAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
