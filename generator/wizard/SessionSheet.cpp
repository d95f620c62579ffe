/*
 * Runs the two-page wizard that collects one debug session and hands its choices back to the
 * generator. MakeSessionSheet wraps the sheet in a small runner, whose constructor builds the
 * pages and copies the start values in. The runner's DoModal shows the sheet, and the button
 * handlers leave the outcome in m_result, which the runner returns in place of the dialog's own
 * code. GetAnswers then reads the choices straight from the sheet and its pages, so the sheet has
 * to outlive its window. The wizard buttons are the sheet's own, and their handlers pass each
 * press on to the property sheet as PSM_PRESSBUTTON.
 */
#include "generator/wizard/SessionSheet.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/WizardFrame.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"

BEGIN_MESSAGE_MAP(CSessionSheet, CPropertySheet)
ON_WM_HELPINFO()
ON_COMMAND(CSessionSheet::IDC_FINISH, OnFinish)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(CSessionSheet::IDC_BACK, OnBack)
ON_COMMAND(CSessionSheet::IDC_NEXT, OnNext)
ON_MESSAGE(WM_ENABLE_WIZARD_BUTTON, OnEnableWizardButton)
END_MESSAGE_MAP()

CSessionSheet::CSessionSheet(int familyKind, const CString& sessionName, const CString& generatorFolder,
                             const CString& targetName, const CString& core, const CStringArray&, CWnd* parent)
    : CPropertySheet("", parent, 0), m_sessionName(sessionName), m_targetName(targetName), m_core(core) {
    // These two belong to the base class CGeneratorSheetData, so they cannot stand in the
    // initializer list.
    m_familyKind = familyKind;
    m_generatorFolder = generatorFolder;
    // A toolchain without a series list gives a sheet without pages.
    if (!CreateSeriesRecords(GetToolchainKind(GetGeneratorContext()->m_projectSettings->GetToolchainName())))
        return;
    // Only running out of memory can stop these; the memory exception goes to the caller as it is.
    m_pageCpu = std::make_unique<CSessionPageCPU>();
    // The option page takes lists; a session has one target, so each list gets one entry and index
    // 0 pairs the target with its core.
    CStringArray targets, cores;
    targets.Add(targetName);
    cores.Add(core);
    m_pageOption = std::make_unique<CSessionPageOption>(targets, cores);
    m_pageCpu->SetSheet(this);
    m_pageOption->SetSheet(this);
    // AddPage keeps a plain pointer; the unique_ptr members stay the owners.
    AddPage(m_pageCpu.get());
    AddPage(m_pageOption.get());
    SetWizardMode();
}

CSessionSheet::~CSessionSheet() {
    // The pages go before the sheet's window; the sheet forgets them first.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    // A window that still exists is destroyed here, while this object is still a complete
    // CSessionSheet.
    if (m_hWnd) DestroyWindow();
}

BOOL CSessionSheet::OnInitDialog() {
    m_result = 1;
    m_finishButton = std::make_unique<CButton>();
    CWnd* help = nullptr;
    // On success help points to the sheet's help button, whose font Finish borrows below; on
    // failure it must not be used.
    if (!CreateWizardButtons(*this, m_backButton, m_nextButton, m_cancelButton, help, *m_finishButton, IDC_FINISH)) {
        AbortWizard();
        return FALSE;
    }
    BOOL answer = CPropertySheet::OnInitDialog();
    m_finishButton->SetFont(help->GetFont());
    ArrangeWizardButtons(*this, *m_backButton, *m_nextButton, *m_finishButton, *m_cancelButton);
    CenterWindow();
    // Puts the question mark in the title bar; a click on a control then arrives as WM_HELP in
    // OnHelpInfo.
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    UpdateTitle();
    return answer;
}

void CSessionSheet::UpdateTitle() {
    if (!UpdateWizardTitle(*this)) AfxThrowResourceException();
}

void CSessionSheet::AbortWizard() {
    AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
    m_result = 1;
    EndDialog(kAborted);
}

BOOL CSessionSheet::OnHelpInfo(HELPINFO* info) {
    ShowContextHelp(info);
    return TRUE;
}

void CSessionSheet::OnFinish() {
    // SendMessage returns after the sheet and the active page have handled the press, and the
    // result changes after that.
    SendMessage(PSM_PRESSBUTTON, PSBTN_FINISH);
    m_result = 0;
}

void CSessionSheet::OnCancel() {
    m_result = -1;
    SendMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
}

void CSessionSheet::OnBack() {
    if (GetActiveIndex() == 0) {
        SendMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
        m_result = -1;
    }
    // The page being left may have disabled Next, so it is enabled again before the move.
    if (m_nextButton) m_nextButton->EnableWindow(TRUE);
    SendMessage(PSM_PRESSBUTTON, PSBTN_BACK);
    if (m_hWnd) UpdateTitle();
}

void CSessionSheet::OnNext() {
    SendMessage(PSM_PRESSBUTTON, PSBTN_NEXT);
    // The title follows the press because it has to match the page the press led to.
    UpdateTitle();
}

LRESULT CSessionSheet::OnEnableWizardButton(WPARAM button, LPARAM enable) {
    return EnableWizardButton(button, enable, m_backButton, m_nextButton, m_finishButton.get());
}

BOOL CSessionSheet::ScanCpuTypes() {
    return BuildCpuTypeLists() ? TRUE : FALSE;
}

namespace {
// Keeps the sheet alive between DoModal and GetAnswers. The project name is held here because the
// sheet has no field for it.
class CSessionSheetRun : public ISessionSheet {
public:
    CSessionSheetRun(CGeneratorContext& context, const SessionSheetStart& start) : m_projectName(start.projectName) {
        CWnd* parent = start.parent ? CWnd::FromHandle(start.parent) : nullptr;
        m_sheet = std::make_unique<CSessionSheet>(start.familyKind, start.sessionName, start.generatorFolder,
                                                  start.targetName, start.coreName, CStringArray(), parent);
        // The constructor does not take these values, so they are set before the sheet can be run.
        m_sheet->m_familyName = start.familyName;
        m_sheet->m_toolchainName = context.m_chosenToolchainName;
        m_sheet->m_projectDirectory = start.projectDirectory;
    }
    int DoModal() override {
        // A toolchain without a series list leaves the sheet without pages: nothing can run.
        if (m_sheet->GetPageCount() == 0) return 1;
        // The dialog's return value is dropped; m_result tells finish (0), cancel (-1) and abort
        // (1) apart.
        m_sheet->DoModal();
        return m_sheet->m_result;
    }
    // Needs a sheet that has its pages: without a series list both page pointers are null, and
    // DoModal has returned 1.
    void GetAnswers(SessionSheetAnswers& answers) const override {
        answers.familyKind = m_sheet->m_familyKind;
        answers.cpuType = m_sheet->m_pageCpu->m_cpuType;
        answers.cpuSeries = m_sheet->m_pageCpu->m_seriesName;
        answers.folder = m_sheet->m_generatorFolder;
        answers.projectDirectory = m_sheet->m_projectDirectory;
        answers.projectName = m_projectName;
        answers.familyName = m_sheet->m_familyName;
        for (int i = 0; i < TargetSimulatorData::kListCount; ++i)
            answers.optionLists[i].Copy(m_sheet->m_pageOption->m_options.m_simulator.List(i));
    }

private:
    std::unique_ptr<CSessionSheet> m_sheet;
    CString m_projectName;
};
} // namespace

ISessionSheet* MakeSessionSheet(CGeneratorContext& context, const SessionSheetStart& start) {
    // The caller owns the returned object.
    return new CSessionSheetRun(context, start);
}
