/*
 * Runs the wizard as a property sheet: it creates and owns the pages and turns its own buttons
 * into page changes and settings updates. The constructor adds only the starting pages, and
 * UpdateWizardPages plans the others once the dialog is open. The base sheet holds plain pointers
 * to the pages, so the destructor removes them before their owners go. OnBack resets what the page
 * it leaves had set, and OnFinish lets the active page check its fields before the finish step of
 * the family runs. m_result is -1 after a cancel.
 */
#include "generator/wizard/GeneratorSheet.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/WizardFrame.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"

BEGIN_MESSAGE_MAP(CGeneratorSheet, CPropertySheet)
ON_WM_HELPINFO()
ON_COMMAND(CGeneratorSheet::IDC_FINISH, OnFinish)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(CGeneratorSheet::IDC_BACK, OnBack)
ON_COMMAND(CGeneratorSheet::IDC_NEXT, OnNext)
ON_MESSAGE(WM_ENABLE_WIZARD_BUTTON, OnEnableWizardButton)
END_MESSAGE_MAP()

CGeneratorSheet::CGeneratorSheet(int familyKind, const CString& generatorFolder, const CStringArray& targetNames,
                                 const CStringArray& sourceGeneratorNames, CWnd* parent)
    : CPropertySheet("", parent, 0) {
    // These members are set before CreatePages, which hands the target names to the selection
    // pages.
    m_familyKind = familyKind;
    m_generatorFolder = generatorFolder;
    m_targetNames.Copy(targetNames);
    m_sourceGeneratorNames.Copy(sourceGeneratorNames);
    // Nothing can be chosen without a series list, nor without the pages: the run is refused as a
    // failed construction.
    if (!CreateSeriesRecords(GetToolchainKind(Settings().GetToolchainName())) || !CreatePages()) {
        // A constructor returns nothing, so m_failed carries the refusal.
        m_failed = 1;
        return;
    }
    // These pointers do not own anything; they look into the pages and live as long as those do.
    m_initSetValues = m_pageInitSet.get();
    m_stackValues = m_pageStack.get();
    m_vectorValues = m_pageVector.get();
    m_orviCoreValues = m_pageOrviCore.get();
    m_kalyxOptionValues = m_pageOptionKalyx.get();
    m_vortaOptionValues = m_pageOptionVorta.get();
    m_categoryValues = m_pageCategory.get();
    // The first page; the page plan adds the ones after it as the sheet opens.
    if (Settings().m_projectKind == ProjectImportMakefile) AddPage(m_pageMakefile.get());
    // For a makefile import the makefile page is already at index 0, so this page becomes the
    // second.
    AddPage(m_pageCpu.get());
    SetWizardMode();
}

CGeneratorSheet::~CGeneratorSheet() {
    // The pages go before the sheet's window; the sheet forgets them first.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
    // The members outlive this body, so the button objects still exist while their windows are
    // destroyed.
    if (m_hWnd) DestroyWindow();
}

// The test for a negative index matters: a page outside the sheet has index -1, which would
// otherwise equal a last page of -1.
bool CGeneratorSheet::IsCpuPageEnteredLast() const {
    return m_pageCpu && m_lastActivePage >= 0 && m_lastActivePage == GetPageIndex(m_pageCpu.get());
}

// Returns false if any page cannot be constructed; those made so far stay with their owners and go
// with the sheet.
bool CGeneratorSheet::CreatePages() {
    try {
        m_pageCpu = std::make_unique<CPageCPU>();
        m_pageOrviCore = std::make_unique<CPageOrviCore>();
        m_pageOptionVorta = std::make_unique<CPageOptionVorta>();
        m_pageOptionKalyx = std::make_unique<CPageOptionKalyx>();
        m_pageInitSet = std::make_unique<CPageInitSet>();
        m_pageStack = std::make_unique<CPageStack>();
        m_pageVector = std::make_unique<CPageVector>();
        m_pageFiles = std::make_unique<CPageFiles>();
        m_pageCategory = std::make_unique<CPageCategory>();
        m_pageSelectTarget = std::make_unique<CPageSelectTarget>(m_targetNames);
        m_pageSelectTargetTaldrek = std::make_unique<CPageSelectTargetTaldrek>(m_targetNames);
        m_pageDebuggerOption = std::make_unique<CPageDebuggerOption>(CString(), CString());
        m_pageMakefile = std::make_unique<CPageMakefile>();
        m_pageRtos = std::make_unique<CPageRTOS>();
        m_pageInitSetPellmor = std::make_unique<CPageInitSetPellmor>();
        m_pageStackPellmor = std::make_unique<CPageStackPellmor>();
        m_pageInitSetIcc = std::make_unique<CPageInitSetICC>();
        m_pageCpuVorta = std::make_unique<CPageCpuVorta>();
    } catch (CException* e) {
        // The framework throws its exceptions as pointers, which the catcher has to release.
        e->Delete();
        return false;
    } catch (...) {
        return false;
    }
    for (CWizardPage* page : std::initializer_list<CWizardPage*>{
             m_pageCpu.get(), m_pageOrviCore.get(), m_pageOptionVorta.get(), m_pageOptionKalyx.get(),
             m_pageInitSet.get(), m_pageStack.get(), m_pageVector.get(), m_pageFiles.get(), m_pageCategory.get(),
             m_pageSelectTarget.get(), m_pageSelectTargetTaldrek.get(), m_pageDebuggerOption.get(),
             m_pageMakefile.get(), m_pageInitSetPellmor.get(), m_pageStackPellmor.get(), m_pageInitSetIcc.get(),
             m_pageCpuVorta.get()})
        page->SetSheet(this);
    return true;
}

CGeneratorContext& CGeneratorSheet::Context() const {
    return *GetGeneratorContext();
}

// Looked up anew at each call. The constructor already uses it, so the context and its settings
// must exist before a sheet is made.
CProjectSettings& CGeneratorSheet::Settings() const {
    return *Context().m_projectSettings;
}

BOOL CGeneratorSheet::OnInitDialog() {
    // Makes resources load from this module and not from the program that hosts it.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_result = 1;
    m_finishButton = std::make_unique<CButton>();
    CWnd* help = nullptr;
    // The helper hands back the sheet's buttons; the help button is needed only for its font
    // below.
    if (!CreateWizardButtons(*this, m_backButton, m_nextButton, m_cancelButton, help, *m_finishButton, IDC_FINISH)) {
        AbortWizard();
        return FALSE;
    }
    BOOL answer = CPropertySheet::OnInitDialog();
    m_finishButton->SetFont(help->GetFont());
    LayOutButtons();
    CenterWindow();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    // The plan retitles the sheet.
    UpdateWizardPages();
    return answer;
}

void CGeneratorSheet::LayOutButtons() {
    ArrangeWizardButtons(*this, *m_backButton, *m_nextButton, *m_finishButton, *m_cancelButton);
}

void CGeneratorSheet::UpdateTitle() {
    UpdateWizardTitle(*this);
}

// The abort shows in the dialog's return code; m_result goes back to the value it has at the
// start.
void CGeneratorSheet::AbortWizard() {
    AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
    m_result = 1;
    EndDialog(kAborted);
}

BOOL CGeneratorSheet::OnHelpInfo(HELPINFO* info) {
    ShowContextHelp(info);
    return TRUE;
}

void CGeneratorSheet::PressSheetButton(int button) {
    // Pressed at once, so that what follows sees the page change.
    SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button));
}

LRESULT CGeneratorSheet::OnEnableWizardButton(WPARAM button, LPARAM enable) {
    return EnableWizardButton(button, enable, m_backButton, m_nextButton, m_finishButton.get());
}

void CGeneratorSheet::OnBack() {
    if (GetActiveIndex() == 0) {
        PressSheetButton(PSBTN_CANCEL);
        m_result = -1;
    }
    if (m_nextButton) m_nextButton->EnableWindow(TRUE);
    // Taken before the press, because the active page is another one afterwards.
    CPropertyPage* left = GetActivePage();
    if (left && left == m_pageInitSetIcc.get()) {
        m_pageInitSetIcc->ResetToProfile();
        // Writes the reset values into the controls; UpdateData needs a window, which a page never
        // shown lacks.
        if (m_pageInitSetIcc->m_hWnd) m_pageInitSetIcc->UpdateData(FALSE);
    }
    // The press is sent, not posted, so the flag is up for the whole page change and down again
    // right after it.
    m_goingBack = true;
    PressSheetButton(PSBTN_BACK);
    m_goingBack = false;
    // The settings are reset after the page change, so that nothing the page stores while being
    // left outlives the reset.
    CProjectSettings& settings = Settings();
    // Without this branch a null page would equal the pointer of a page that was not created and
    // reset its settings.
    if (!left) {
    } else if (left == m_pageRtos.get()) {
        settings.ResetRtosSettings();
    } else if (left == m_pageInitSetPellmor.get()) {
        settings.RestoreStartupDefaults();
    } else if (left == m_pageStackPellmor.get()) {
        settings.RestoreSectionDefaults();
    } else if (left == m_pageCpuVorta.get()) {
        settings.BuildCompilerOptionSets();
    } else if (left == m_pageOptionKalyx.get()) {
        settings.BuildOptionLists();
    } else if (left == m_pageSourceFileGenerator.get()) {
        settings.m_sourceGenerators.ResetSelections();
    }
    // The press may have closed the sheet, so the title needs a window test.
    if (m_hWnd) UpdateTitle();
}

// The page change is complete when the press returns, so the title is worked out for the new page.
void CGeneratorSheet::OnNext() {
    PressSheetButton(PSBTN_NEXT);
    UpdateTitle();
}

// The result is set first, since the press acts at once.
void CGeneratorSheet::OnCancel() {
    m_result = -1;
    PressSheetButton(PSBTN_CANCEL);
}

// A page that is not in the sheet has index -1 and gives false, not true.
bool CGeneratorSheet::IsPageNotYetShown(CPropertyPage* page) const {
    int index = GetPageIndex(page);
    return index >= 0 && index > GetActiveIndex();
}

bool CGeneratorSheet::HasPage(CPropertyPage* page) const {
    return GetPageIndex(page) >= 0;
}

void CGeneratorSheet::OnFinish() {
    CPropertyPage* active = GetActivePage();
    if (active && active == m_pageDebuggerOption.get()) {
        // A refused name keeps the wizard open, and the page is set up again as if just entered.
        if (!m_pageDebuggerOption->ValidateConfigurationName(0)) {
            m_pageDebuggerOption->OnSetActive();
            return;
        }
        // An empty name also stops the finish, even when the check above accepted it.
        if (m_pageDebuggerOption->IsConfigurationNameEmpty()) return;
    }
    // The active page of the running sheet has its window: it checks and keeps its fields.
    if (active && !active->OnKillActive()) return;
    if (IsTesselGroupFamily(Settings().m_familyKind))
        FinishTesselGroup();
    else
        FinishKalyxVorta();
    // Comes after the finish of the family, and only for a makefile import.
    if (Settings().m_projectKind == ProjectImportMakefile) Settings().FinishFamilyOptions();
}
