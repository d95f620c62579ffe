#include "platform/afx/Dialog.h"

#include <cstring>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/WndState.h"

using namespace platform;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {
    if (IS_INTRESOURCE(templateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

static const ResDialog* LoadTemplate(UINT id) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_DIALOG);
    return FindDialogTemplate(module, id);
}

// The message that adds an item to a combo or list box; 0 for other classes.
static UINT AddItemMessage(const char* className) {
    if (lstrcmpiA(className, "ComboBox") == 0) return CB_ADDSTRING;
    if (lstrcmpiA(className, "ListBox") == 0) return LB_ADDSTRING;
    return 0;
}

// A combo or list box has no text of its own: its template text is its initialisation data, the
// first items, separated by "\n" (as a template's data on Windows).
static void AddTemplateItems(HWND control, UINT add, const char* items) {
    for (const char* at = items;;) {
        const char* end = std::strchr(at, '\n');
        std::string item = end ? std::string(at, end) : std::string(at);
        SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (!end) break;
        at = end + 1;
    }
}

BOOL CDialog::CreateFromTemplate(const ResDialog* t, HWND parent, bool child) {
    if (!t) return FALSE;
    m_templateFont.DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(t->fontFace ? t->pointSize : 8, 96, 72);
    lf.lfWeight = FW_NORMAL;
    lstrcpynA(lf.lfFaceName, t->fontFace ? t->fontFace : "MS Sans Serif", LF_FACESIZE);
    m_templateFont.CreateFontIndirect(&lf);
    SIZE base = DialogBaseUnits(static_cast<HFONT>(m_templateFont.m_hObject));
    auto px = [&](int v) { return MulDiv(v, base.cx, 4); };
    auto py = [&](int v) { return MulDiv(v, base.cy, 8); };

    DWORD style = t->style;
    if (child)
        style = (style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) | WS_CHILD;
    RECT r{px(t->x), py(t->y), px(t->x + t->cx), py(t->y + t->cy)};
    HWND h = CreateWindowImpl(t->exStyle, "#32770", t->caption, style & ~static_cast<DWORD>(WS_VISIBLE), r,
                              parent, 0, nullptr, this);
    if (!h) return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_templateFont.m_hObject), FALSE);
    for (const ResControl& c : t->controls) {
        DWORD cs = c.style | WS_CHILD | WS_VISIBLE;
        if (c.style & ZOR_RES_HIDDEN) cs &= ~static_cast<DWORD>(WS_VISIBLE | ZOR_RES_HIDDEN);
        RECT cr{px(c.x), py(c.y), px(c.x + c.cx), py(c.y + c.cy)};
        UINT addItem = AddItemMessage(c.className);
        const char* text = c.text && !addItem ? c.text : "";
        HWND ch = CreateWindowImpl(c.exStyle, c.className, text, cs, cr, h, c.id, nullptr, nullptr);
        if (ch) SendMessageA(ch, WM_SETFONT, reinterpret_cast<WPARAM>(m_templateFont.m_hObject), FALSE);
        if (ch && addItem && c.text && *c.text) AddTemplateItems(ch, addItem, c.text);
    }
    HWND first = ::GetNextDlgTabItem(h, nullptr, FALSE);
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && IsWindow(h)) {
        first = ::GetNextDlgTabItem(h, nullptr, FALSE);
        if (first && !child) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    if (IsWindow(h) && (t->style & WS_VISIBLE) && !m_bModal) ShowWindow(SW_SHOW);
    return IsWindow(h);
}

INT_PTR CDialog::DoModal() {
    const ResDialog* t = m_lpDialogTemplate ? m_lpDialogTemplate : LoadTemplate(m_nIDTemplate);
    if (!t) return -1;
    m_bModal = true;
    m_bEnded = false;
    CWnd* top = m_pParentWnd && m_pParentWnd->m_hWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
    HWND owner = top ? top->m_hWnd : nullptr;
    if (!CreateFromTemplate(t, owner, false)) {
        m_bModal = false;
        return -1;
    }
    if (!m_bEnded) {
        ShowWindow(SW_SHOW);
        // A dialog that is shown gets its first paint before anyone acts on it.
        if (m_hWnd) SendMessage(WM_PAINT);
        RunModalLoop();
    }
    INT_PTR result = m_nModalResult;
    if (m_hWnd) DestroyWindow();
    m_bModal = false;
    return result;
}

INT_PTR CDialog::RunModalLoop() {
    PumpPostedMessages();
    if (!m_bEnded && m_hWnd) CurrentUiDriver().RunModal(m_hWnd, m_nIDTemplate);
    PumpPostedMessages();
    if (!m_bEnded) {
        m_nModalResult = IDCANCEL;
        m_bEnded = true;
    }
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    m_pParentWnd = parent;
    m_bEnded = false;
    return CreateFromTemplate(LoadTemplate(templateId), parent ? parent->m_hWnd : nullptr, false);
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
    if (!IS_INTRESOURCE(templateName)) return FALSE;
    return Create(static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)), parent);
}

BOOL CDialog::CreateIndirect(const ResDialog* dialogTemplate, CWnd* parent) {
    m_pParentWnd = parent;
    m_bEnded = false;
    return CreateFromTemplate(dialogTemplate, parent ? parent->m_hWnd : nullptr, false);
}

BOOL CDialog::InitModalIndirect(const ResDialog* dialogTemplate, CWnd* parent) {
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_bEnded = true;
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void CDialog::NextDlgCtrl() const {
    SendMessage(WM_NEXTDLGCTL, FALSE, 0); // FALSE: the next control
}
void CDialog::PrevDlgCtrl() const {
    SendMessage(WM_NEXTDLGCTL, TRUE, 0); // TRUE: the one before
}
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id);
}
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}
void CDialog::MapDialogRect(LPRECT rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
