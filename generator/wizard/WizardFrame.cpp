/*
 * Sets up and maintains the button row and title of a wizard sheet. CreateWizardButtons has to
 * succeed first, as it finds the standard buttons and creates the sheet's own Finish button
 * without a size; ArrangeWizardButtons then places the row. Afterwards pages switch buttons on and
 * off through EnableWizardButton, and UpdateWizardTitle renews the title from the active page.
 */
#include "generator/wizard/WizardFrame.h"

#include <algorithm>

#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

namespace {
enum : unsigned {
    kFinishText = 22,
    kTitleFormat = 99,
    kBackText = 102,
    kNextText = 103,
    kCancelText = 104,
};
// kOwnFinish only names the button in WM_ENABLE_WIZARD_BUTTON; the window itself is created with
// the caller's finishId.
enum : int { kHelp = 9, kBack = 12323, kNext = 12324, kOwnFinish = 12325 };
const char kDspSeries[] = "Kalyx-DSP";
const char kDspShown[] = "Kalyx2-DSP";
} // namespace

bool CreateWizardButtons(CPropertySheet& sheet, CButton*& back, CButton*& next, CButton*& cancel, CWnd*& help,
                         CButton& finish, int finishId) {
    help = sheet.GetDlgItem(kHelp);
    back = static_cast<CButton*>(sheet.GetDlgItem(kBack));
    next = static_cast<CButton*>(sheet.GetDlgItem(kNext));
    cancel = static_cast<CButton*>(sheet.GetDlgItem(IDCANCEL));
    if (!help || !back || !next || !cancel) return false;
    CString backText, nextText, cancelText, finishText;
    // All three texts are loaded before the first is set, so a failure here leaves the buttons as
    // they were.
    if (!backText.LoadString(kBackText) || !nextText.LoadString(kNextText) || !cancelText.LoadString(kCancelText))
        return false;
    back->SetWindowText(backText);
    next->SetWindowText(nextText);
    cancel->SetWindowText(cancelText);
    if (!finishText.LoadString(kFinishText)) return false;
    // ArrangeWizardButtons gives it its place in the row.
    finish.Create(finishText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{}, &sheet, static_cast<UINT>(finishId));
    return true;
}

LRESULT EnableWizardButton(WPARAM button, LPARAM enable, CWnd* back, CWnd* next, CWnd* finish) {
    // An unknown number, or a button that has no window yet, is ignored, and the answer is still
    // 1.
    CWnd* target = button == kBack ? back : button == kNext ? next : button == kOwnFinish ? finish : nullptr;
    if (target && target->m_hWnd) target->EnableWindow(enable != 0);
    return 1;
}

CString ShownSeriesName(const CString& series) {
    return series == kDspSeries ? CString(kDspShown) : series;
}

// Reverses ShownSeriesName: "Kalyx2-DSP" becomes "Kalyx-DSP" again, and other names pass
// unchanged.
CString SeriesOfShownName(const CString& shown) {
    return shown == kDspShown ? CString(kDspSeries) : shown;
}

void ArrangeWizardButtons(CPropertySheet& sheet, CWnd& back, CWnd& next, CWnd& finish, CWnd& cancel) {
    // Pixels per horizontal dialog unit. With u = 2, a sheet 500 wide and Back 75 wide, Cancel
    // lands at 409, Finish at 326, Next at 243 and Back at 166. All four take Back's width and
    // height.
    int u = LOWORD(GetDialogBaseUnits()) / 4;
    RECT frame{}, place{};
    sheet.GetWindowRect(&frame);
    back.GetWindowRect(&place);
    sheet.ScreenToClient(&place);
    int width = frame.right - frame.left;
    int w = place.right - place.left;
    int h = place.bottom - place.top;
    int y = place.top;
    sheet.ModifyStyle(0, WS_SYSMENU);
    back.ModifyStyle(0, WS_GROUP | WS_TABSTOP);
    for (CWnd* button : {&next, &finish, &cancel})
        button->ModifyStyle(WS_GROUP, WS_TABSTOP);
    int cancelX = width - 8 * u - w;
    int finishX = cancelX - 4 * u - w;
    int nextX = finishX - 4 * u - w;
    int backX = nextX - u - w;
    cancel.MoveWindow(cancelX, y, w, h);
    finish.MoveWindow(finishX, y, w, h);
    next.MoveWindow(nextX, y, w, h);
    back.MoveWindow(backX, y, w, h);
}

bool UpdateWizardTitle(CPropertySheet& sheet) {
    int index = sheet.GetActiveIndex();
    // The active index can be -1 while no page is active; the caption is then taken from the first
    // page.
    CPropertyPage* page = sheet.GetPage(std::max(index, 0));
    CString caption;
    // A page without its window yet reads as an empty caption.
    if (page) page->GetWindowText(caption);
    CString format, title;
    bool loaded = format.LoadString(kTitleFormat) != FALSE;
    // The arguments must keep the order of the format's placeholders: the second of five pages,
    // captioned "CPU", gives "New Project-2/5-CPU".
    title.Format(format, index + 1, sheet.GetPageCount(), caption.GetString());
    sheet.SetTitle(title);
    return loaded;
}
