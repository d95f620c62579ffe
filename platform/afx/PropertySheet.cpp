#include "platform/afx/PropertySheet.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <algorithm>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/WndState.h"

using namespace platform;

namespace {
constexpr int kMargin = 7;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kGap = 6;

// The template of a page, or for a page without one an empty page of the default size.
const ResDialog* PageTemplate(UINT id) {
    static const ResDialog kEmpty{0, "", WS_CHILD, 0, 0, 200, 150, "MS Sans Serif", 8, {}};
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_DIALOG);
    const ResDialog* t = FindDialogTemplate(module, id);
    return t ? t : &kEmpty;
}

SIZE PagePixels(const ResDialog* t) {
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(t->fontFace ? t->pointSize : 8, 96, 72);
    TEXTMETRIC tm = MetricsOf(lf);
    return SIZE{MulDiv(t->cx, tm.tmAveCharWidth, 4), MulDiv(t->cy, tm.tmHeight, 8)};
}
} // namespace

// ---- pages ----

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) {
    Construct(templateId, captionId);
}

CPropertyPage::~CPropertyPage() {
    if (m_pSheet) {
        auto& pages = m_pSheet->m_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }
}

void CPropertyPage::Construct(UINT templateId, UINT captionId) {
    m_nIDTemplate = templateId;
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    if (captionId) {
        m_strCaption.LoadString(captionId);
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

void CPropertyPage::SetModified(BOOL changed) {
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    return m_pSheet && m_pSheet->m_hWnd ? m_pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

void CPropertyPage::CancelToClose() {
    if (m_pSheet && m_pSheet->m_hWnd) m_pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() {
    OnCancel();
}
BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}
LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}
LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}
BOOL CPropertyPage::OnWizardFinish() {
    return TRUE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CDialog::OnNotify(wParam, lParam, result)) return TRUE;
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (!m_pSheet || h->hwndFrom != m_pSheet->m_hWnd) return FALSE;
    switch (h->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    case PSN_KILLACTIVE:
        *result = !OnKillActive();
        return TRUE;
    case PSN_APPLY:
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
    case PSN_RESET:
        OnReset();
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = !OnQueryCancel();
        return TRUE;
    case PSN_WIZNEXT:
        *result = OnWizardNext();
        return TRUE;
    case PSN_WIZBACK:
        *result = OnWizardBack();
        return TRUE;
    case PSN_WIZFINISH:
        *result = !OnWizardFinish();
        return TRUE;
    case PSN_HELP:
        SendMessage(WM_COMMAND, IDHELP);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- sheet ----

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) {
    Construct(captionId, parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage) {
    Construct(caption, parent, selectPage);
}

CPropertySheet::~CPropertySheet() {
    for (CPropertyPage* p : m_pages)
        p->m_pSheet = nullptr;
    if (m_hWnd) DestroyWindow();
}

void CPropertySheet::Construct(UINT captionId, CWnd* parent, UINT selectPage) {
    m_strCaption.LoadString(captionId);
    m_pParentWnd = parent;
    m_psh.nStartPage = selectPage;
}

void CPropertySheet::Construct(LPCTSTR caption, CWnd* parent, UINT selectPage) {
    m_strCaption = caption;
    m_pParentWnd = parent;
    m_psh.nStartPage = selectPage;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* p = m_pages[static_cast<size_t>(index)];
    if (index == m_active) m_active = kNoPage;
    if (m_active > index) --m_active;
    if (p->m_hWnd) p->DestroyWindow();
    p->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_hWnd && m_active < 0 && !m_pages.empty()) ActivatePage(std::min(index, GetPageCount() - 1), 1);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return (index >= 0 && index < GetPageCount()) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return m_hWnd ? GetPage(m_active) : GetPage(static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const {
    return m_hWnd ? m_active : static_cast<int>(m_psh.nStartPage);
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return i;
    return kNoPage;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetTitle(LPCTSTR title, UINT) {
    m_strCaption = title;
    if (m_hWnd) SetWindowText(title);
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
    PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CPropertySheet::SetFinishText(LPCTSTR text) {
    SendMessage(PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void CPropertySheet::PressButton(int button) {
    PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button));
}

void CPropertySheet::EndDialog(int result) {
    m_nModalResult = result;
    m_bEnded = true;
    if (m_hWnd) ShowWindow(SW_HIDE);
}

LRESULT CPropertySheet::NotifyPage(CPropertyPage* page, UINT code) {
    if (!page || !page->m_hWnd) return 0;
    NMHDR h{m_hWnd, 0, code};
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
}

int CPropertySheet::IndexOfTemplate(UINT id) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == id) return i;
    return kNoPage;
}

bool CPropertySheet::ActivatePage(int index, int direction) {
    // The page left is held by itself, not by its index: a page's activation may remove pages
    // before it, and the index would then name another page or none. A page removed meanwhile is
    // its owner's again and is not touched.
    CPropertyPage* const left = GetPage(m_active);
    while (index >= 0 && index < GetPageCount()) {
        CPropertyPage* page = m_pages[static_cast<size_t>(index)];
        if (!page->m_hWnd) {
            page->m_bFirstSetActive = TRUE;
            if (!page->CreateFromTemplate(PageTemplate(page->m_nIDTemplate), m_hWnd, true)) break;
            RECT r{};
            ::GetWindowRect(page->m_hWnd, &r);
            ::MoveWindow(page->m_hWnd, kMargin, kMargin, r.right - r.left, r.bottom - r.top, FALSE);
        }
        // While the page hears of its activation it is already the current one, as the class
        // library answers the active index from the tab selection.
        m_active = index;
        LRESULT r = NotifyPage(page, PSN_SETACTIVE);
        if (r == -1) {
            index += direction;
            continue;
        }
        if (r != 0) {
            int jump = IndexOfTemplate(static_cast<UINT>(r));
            if (jump >= 0 && jump != index) {
                index = jump;
                continue;
            }
        }
        if (left && left != page && GetPageIndex(left) >= 0 && left->m_hWnd) left->ShowWindow(SW_HIDE);
        m_active = index;
        page->ShowWindow(SW_SHOW);
        return true;
    }
    m_active = GetPageIndex(left);
    return false;
}

bool CPropertySheet::KillActive() {
    if (m_active < 0) return true;
    return NotifyPage(GetPage(m_active), PSN_KILLACTIVE) == 0;
}

bool CPropertySheet::ApplyAll() {
    if (!KillActive()) return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[static_cast<size_t>(i)];
        if (!p->m_hWnd) continue;
        LRESULT r = NotifyPage(p, PSN_APPLY);
        if (r == PSNRET_INVALID_NOCHANGEPAGE || r == PSNRET_INVALID) {
            if (i != m_active) ActivatePage(i, 1);
            return false;
        }
    }
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
    return true;
}

void CPropertySheet::DoNext() {
    if (m_active < 0) return;
    // The page after, or the one named; -1, which names no page, keeps the wizard where it is.
    LRESULT r = NotifyPage(GetPage(m_active), PSN_WIZNEXT);
    int index = r == 0 ? m_active + 1 : IndexOfTemplate(static_cast<UINT>(r));
    if (index < 0 || index >= GetPageCount()) return;
    if (!KillActive()) return;
    ActivatePage(index, 1);
}

void CPropertySheet::DoBack() {
    if (m_active < 0) return;
    // The page before, or the one named; -1, which names no page, keeps the wizard where it is.
    LRESULT r = NotifyPage(GetPage(m_active), PSN_WIZBACK);
    int index = r == 0 ? m_active - 1 : IndexOfTemplate(static_cast<UINT>(r));
    if (index < 0) return;
    if (!KillActive()) return;
    ActivatePage(index, -1);
}

void CPropertySheet::DoFinish() {
    if (m_active >= 0 && NotifyPage(GetPage(m_active), PSN_WIZFINISH) != 0) return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::DoOk() {
    if (ApplyAll()) EndDialog(IDOK);
}

void CPropertySheet::DoCancel() {
    if (m_active >= 0 && NotifyPage(GetPage(m_active), PSN_QUERYCANCEL) != 0) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) NotifyPage(p, PSN_RESET);
    EndDialog(IDCANCEL);
}

void CPropertySheet::Layout() {
    int w = 0, h = 0;
    for (CPropertyPage* p : m_pages) {
        SIZE s = PagePixels(PageTemplate(p->m_nIDTemplate));
        w = std::max<int>(w, s.cx);
        h = std::max<int>(h, s.cy);
    }
    int width = std::max(w + 2 * kMargin, 4 * (kButtonW + kGap) + kMargin);
    int height = h + 3 * kMargin + kButtonH;
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::MoveWindow(m_hWnd, r.left, r.top, width, height, FALSE);
    int y = h + 2 * kMargin;
    auto place = [&](UINT id, int slot) {
        if (HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
            ::MoveWindow(b, width - kMargin - (slot + 1) * kButtonW - slot * kGap, y, kButtonW, kButtonH,
                         FALSE);
    };
    if (IsWizard()) {
        place(IDHELP, 0);
        place(IDCANCEL, 1);
        place(ID_WIZNEXT, 2);
        place(ID_WIZFINISH, 2);
        place(ID_WIZBACK, 3);
    } else {
        place(IDHELP, 0);
        place(ID_APPLY_NOW, (m_psh.dwFlags & PSH_HASHELP) ? 1 : 0);
        place(IDCANCEL, 2);
        place(IDOK, 3);
    }
}

BOOL CPropertySheet::CreateSheetWindow(HWND owner, bool visible) {
    m_font.DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lstrcpynA(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    m_font.CreateFontIndirect(&lf);
    m_active = kNoPage;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The sheet starts empty: its size comes from its pages once its buttons stand (Layout).
    HWND h = CreateWindowImpl(0, "#32770", m_strCaption, style, RECT{}, owner, 0, nullptr, this);
    if (!h) return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
    auto button = [&](UINT id, const char* text, DWORD extra) {
        HWND b = CreateWindowImpl(0, "Button", text, WS_CHILD | WS_TABSTOP | extra,
                                  RECT{0, 0, kButtonW, kButtonH}, h, id, nullptr, nullptr);
        SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
        return b;
    };
    DWORD help = (m_psh.dwFlags & PSH_HASHELP) ? WS_VISIBLE : 0;
    if (IsWizard()) {
        button(ID_WIZBACK, "< &Back", WS_VISIBLE);
        button(ID_WIZNEXT, "&Next >", WS_VISIBLE | BS_DEFPUSHBUTTON);
        button(ID_WIZFINISH, "Finish", 0);
        button(IDCANCEL, "Cancel", WS_VISIBLE);
        button(IDHELP, "&Help", help);
    } else {
        button(IDOK, "OK", WS_VISIBLE | BS_DEFPUSHBUTTON);
        button(IDCANCEL, "Cancel", WS_VISIBLE);
        button(ID_APPLY_NOW, "&Apply", (m_psh.dwFlags & PSH_NOAPPLYNOW) ? 0 : WS_VISIBLE | WS_DISABLED);
        button(IDHELP, "&Help", help);
    }
    Layout();
    SendMessage(WM_INITDIALOG, 0, 0);
    if (visible) ShowWindow(SW_SHOW); // a sheet gone while it started has nothing to show: no harm
    return IsWindow(h);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog() {
    if (m_active < 0 && !m_pages.empty()) {
        int start = std::min(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
        ActivatePage(start, 1);
    }
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    m_bModal = true;
    m_bEnded = false;
    CWnd* top = m_pParentWnd && m_pParentWnd->m_hWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
    HWND owner = top ? top->m_hWnd : nullptr;
    if (!CreateSheetWindow(owner, false)) {
        m_bModal = false;
        return -1;
    }
    if (!m_bEnded) {
        ShowWindow(SW_SHOW);
        PumpPostedMessages();
        if (!m_bEnded && m_hWnd) CurrentUiDriver().RunModal(m_hWnd, 0);
        PumpPostedMessages();
        if (!m_bEnded) m_nModalResult = IDCANCEL;
    }
    INT_PTR result = m_nModalResult;
    if (m_hWnd) DestroyWindow();
    m_bModal = false;
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
    m_pParentWnd = parent;
    m_bEnded = false;
    return CreateSheetWindow(parent ? parent->m_hWnd : nullptr, true);
}

LRESULT CPropertySheet::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            DoOk();
            return 0;
        case IDCANCEL:
            DoCancel();
            return 0;
        case ID_APPLY_NOW:
            ApplyAll();
            return 0;
        case ID_WIZNEXT:
            DoNext();
            return 0;
        case ID_WIZBACK:
            DoBack();
            return 0;
        case ID_WIZFINISH:
            DoFinish();
            return 0;
        case IDHELP:
            NotifyPage(GetPage(m_active), PSN_HELP);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        DoCancel();
        return 0;
    case PSM_SETWIZBUTTONS: {
        DWORD f = static_cast<DWORD>(lParam);
        HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK);
        HWND next = ::GetDlgItem(m_hWnd, ID_WIZNEXT);
        HWND finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH);
        ::EnableWindow(back, (f & PSWIZB_BACK) != 0);
        if (f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) {
            ::ShowWindow(next, SW_HIDE);
            ::ShowWindow(finish, SW_SHOW);
            ::EnableWindow(finish, (f & PSWIZB_FINISH) != 0);
        } else {
            ::ShowWindow(finish, SW_HIDE);
            ::ShowWindow(next, SW_SHOW);
            ::EnableWindow(next, (f & PSWIZB_NEXT) != 0);
        }
        return 0;
    }
    case PSM_PRESSBUTTON:
        switch (wParam) {
        case PSBTN_BACK:
            DoBack();
            break;
        case PSBTN_NEXT:
            DoNext();
            break;
        case PSBTN_FINISH:
            DoFinish();
            break;
        case PSBTN_OK:
            DoOk();
            break;
        case PSBTN_APPLYNOW:
            ApplyAll();
            break;
        case PSBTN_CANCEL:
            DoCancel();
            break;
        case PSBTN_HELP:
            NotifyPage(GetPage(m_active), PSN_HELP);
            break;
        default:
            break;
        }
        return 0;
    case PSM_SETFINISHTEXTA:
        ::ShowWindow(::GetDlgItem(m_hWnd, ID_WIZBACK), SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, ID_WIZNEXT), SW_HIDE);
        ::SetWindowTextA(::GetDlgItem(m_hWnd, ID_WIZFINISH), reinterpret_cast<LPCSTR>(lParam));
        ::ShowWindow(::GetDlgItem(m_hWnd, ID_WIZFINISH), SW_SHOW);
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_WIZFINISH), TRUE);
        return 0;
    case PSM_CHANGED:
        if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, TRUE);
        return 0;
    case PSM_UNCHANGED:
        return 0;
    case PSM_APPLY:
        return ApplyAll();
    case PSM_CANCELTOCLOSE:
        ::SetWindowTextA(::GetDlgItem(m_hWnd, IDOK), "Close");
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        return 0;
    case PSM_QUERYSIBLINGS:
        for (CPropertyPage* p : m_pages) {
            if (!p->m_hWnd) continue;
            if (LRESULT r = p->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam)) return r;
        }
        return 0;
    case PSM_SETCURSEL:
    case PSM_SETCURSELID: {
        int index =
            msg == PSM_SETCURSEL ? static_cast<int>(wParam) : IndexOfTemplate(static_cast<UINT>(lParam));
        // A page named by its handle wins over the index.
        if (msg == PSM_SETCURSEL && lParam) {
            int named = GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam));
            if (named >= 0) index = named;
        }
        if (index < 0 || index >= GetPageCount()) return FALSE;
        if (!KillActive()) return FALSE;
        return ActivatePage(index, 1);
    }
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* p = GetPage(m_active);
        return reinterpret_cast<LRESULT>(p ? p->m_hWnd : nullptr);
    }
    case PSM_SETTITLEA:
        ::SetWindowTextA(m_hWnd, reinterpret_cast<LPCSTR>(lParam));
        return 0;
    default:
        break;
    }
    return CWnd::DefWindowProc(msg, wParam, lParam);
}
