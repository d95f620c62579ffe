/*
 * Runs the wizard for a debugger-only project and passes the confirmed choices to the generator.
 * RunDebuggerOnlyWizard builds the sheet on the stack, shows it and turns m_finished into 0 or -1.
 * The target model in the global generator context is the shared state: the summary is formatted
 * from it, and OnFinish copies from it into the context fields the generator uses. That copy
 * happens after the active page has passed its checks and the user has accepted the summary, so a
 * refused or cancelled summary leaves those fields as they were.
 */
#include "generator/wizard/SheetDebuggerOnly.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorText.h"
#include "generator/wizard/SummaryText.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "platform/afx/App.h"

namespace {
enum : UINT {
    IDS_FINISH = 22,
    IDS_BACK = 102,
    IDS_NEXT = 103,
    IDS_CANCEL = 104,
};
// The project kind a confirmed debugger-only run leaves for the generator.
constexpr int kEnhancedApplication = 9;

CTargetSessionModel& TargetModel() {
    return *GetGeneratorContext()->m_targetModel;
}

// A null button or a string that fails to load leaves the caption alone, so callers can pass
// GetDlgItem results unchecked.
void SetButtonText(CWnd* button, UINT stringId) {
    CString text;
    if (button && text.LoadString(stringId)) button->SetWindowText(text);
}
} // namespace

BEGIN_MESSAGE_MAP(CSheetDebuggerOnly, CPropertySheet)
ON_COMMAND(CSheetDebuggerOnly::IDC_FINISH, OnFinish)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSheetDebuggerOnly::CSheetDebuggerOnly(CWnd* parent) : CPropertySheet("", parent, 0) {
    m_targetPage = std::make_unique<CPageDebuggerOnlySelectTarget>(*this);
    m_optionPage = std::make_unique<CPageDebuggerOnlyOption>(*this);
    AddPage(m_targetPage.get());
    AddPage(m_optionPage.get());
    SetWizardMode();
}

CSheetDebuggerOnly::~CSheetDebuggerOnly() {
    // The pages go before the sheet's window; the sheet forgets them first.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
    // The button is a child window of the sheet and goes first, while its parent still exists.
    if (m_finishButton.m_hWnd) m_finishButton.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

BOOL CSheetDebuggerOnly::OnInitDialog() {
    // Makes this module's resources current, so strings load from here even when the call came
    // from another module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The empty rectangle is filled in by ArrangeButtons; the caption stays "Finish" if the string
    // resource cannot be loaded.
    m_finishButton.Create("Finish", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 0, 0}, this, IDC_FINISH);
    BOOL answer = CPropertySheet::OnInitDialog();
    ArrangeButtons();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return answer;
}

// Puts the sheet's own Finish button where Next was and moves Back and Next left to make room.
// With Next at 200 and Cancel at 285 the shift is 85: Finish goes to 200 and Next to 115. If one
// of the four standard buttons is absent, nothing is moved, but the captions and the disabled
// state are still set.
void CSheetDebuggerOnly::ArrangeButtons() {
    CWnd* back = GetDlgItem(ID_WIZBACK);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (back && next && finish && cancel) {
        m_finishButton.SetFont(finish->GetFont());
        RECT nextRect{}, backRect{}, cancelRect{};
        next->GetWindowRect(&nextRect);
        back->GetWindowRect(&backRect);
        cancel->GetWindowRect(&cancelRect);
        // Back and Next move left by Next's width and its gap to Cancel.
        int shift = cancelRect.left - nextRect.left;
        // The shift is a difference of two screen positions, so it is taken before these
        // rectangles become client coordinates.
        ScreenToClient(&nextRect);
        ScreenToClient(&backRect);
        m_finishButton.MoveWindow(&nextRect);
        back->MoveWindow(backRect.left - shift, backRect.top, backRect.right - backRect.left,
                         backRect.bottom - backRect.top);
        next->MoveWindow(nextRect.left - shift, nextRect.top, nextRect.right - nextRect.left,
                         nextRect.bottom - nextRect.top);
    }
    // The wizard opens with Next and Finish disabled.
    EnableWizardNext(this, FALSE);
    m_finishButton.EnableWindow(FALSE);
    SetButtonText(back, IDS_BACK);
    SetButtonText(next, IDS_NEXT);
    SetButtonText(finish, IDS_FINISH);
    SetButtonText(&m_finishButton, IDS_FINISH);
    SetButtonText(cancel, IDS_CANCEL);
}

void CSheetDebuggerOnly::OnFinish() {
    CPropertyPage* active = GetActivePage();
    // OnKillActive runs the page's own leave check and data exchange, as changing pages would; a
    // refusal keeps the wizard open.
    if (active && !active->OnKillActive()) return;
    if (active == m_optionPage.get()) {
        if (m_optionPage->IsConfigurationNameEmpty()) return;
        if (!m_optionPage->ValidateConfigurationName(0)) {
            // OnKillActive has already run for a page that stays in front, so the page is
            // activated again.
            m_optionPage->OnSetActive();
            return;
        }
    }
    auto summary = std::make_unique<CSummaryDialog>(nullptr);
    summary->m_summaryText = BuildSummary();
    if (summary->DoModal() != IDOK) return;
    CGeneratorContext& context = *GetGeneratorContext();
    CTargetSessionModel& model = TargetModel();
    context.m_wizardProjectKind = kEnhancedApplication;
    // Targets and cores are parallel lists: entry i of one belongs to entry i of the other.
    context.m_textArrays[0].Copy(model.m_chosenTargets);
    context.m_textArrays[1].Copy(model.m_cores);
    context.m_projectDirectory = model.m_debuggerOnlyTexts[1];
    // Taken from the dialog and not built again, because a second BuildSummary would carry a later
    // time.
    context.m_summaryText = summary->m_summaryText;
    context.m_summaryFlag = summary->m_writeReadme;
    PressButton(PSBTN_FINISH);
    m_finished = true;
}

CString CSheetDebuggerOnly::BuildSummary() const {
    const CTargetSessionModel& model = TargetModel();
    CString text = "-------- PROJECT GENERATOR --------\r\n";
    CString line;
    // Text 0 of the model is the project name and text 1 the directory; OnFinish relies on the
    // same positions.
    line.Format("PROJECT NAME :\t%s\r\n", model.m_debuggerOnlyTexts[0].GetString());
    text += line;
    line.Format("PROJECT DIRECTORY :\t%s\r\n", model.m_debuggerOnlyTexts[1].GetString());
    text += line;
    text += "SELECT TARGET :\r\n" + FormatChosenTargets(model);
    line.Format("DATE & TIME : %s\r\n", FormatCurrentDateTime().GetString());
    return text + line;
}

BOOL CSheetDebuggerOnly::OnHelpInfo(HELPINFO* info) {
    return OnWizardHelp(info);
}

void EnableWizardNext(CPropertySheet* sheet, BOOL enable) {
    // SetWizardButtons posts its message, so the state would change later; the direct EnableWindow
    // call below makes it effective at once.
    sheet->SetWizardButtons(PSWIZB_BACK | (enable ? PSWIZB_NEXT : 0));
    if (CWnd* next = sheet->GetDlgItem(ID_WIZNEXT)) next->EnableWindow(enable);
}

void SetWizardStepTitle(CPropertySheet* sheet, int step) {
    CString title;
    title.Format("New Project -Step %d", step);
    sheet->SetTitle(title);
}

BOOL OnWizardHelp(HELPINFO* info) {
    ShowContextHelp(info);
    return TRUE;
}

int RunDebuggerOnlyWizard(CGeneratorContext&, HWND parent) {
    CSheetDebuggerOnly sheet(parent ? CWnd::FromHandle(parent) : nullptr);
    sheet.DoModal();
    // Closing the wizard in another way than a confirmed Finish gives -1.
    return sheet.m_finished ? 0 : -1;
}
