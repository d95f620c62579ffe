#pragma once
// The new-project wizard: a property sheet in wizard mode with Back, Next and Finish of its own,
// the pages every project kind can show, and the page plan that decides which of them it shows.
#include <memory>

#include "generator/engine/ExportCall.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/pages/PageCPU.h"
#include "generator/wizard/pages/PageCategory.h"
#include "generator/wizard/pages/PageCpuVorta.h"
#include "generator/wizard/pages/PageDebuggerOption.h"
#include "generator/wizard/pages/PageFiles.h"
#include "generator/wizard/pages/PageInitSet.h"
#include "generator/wizard/pages/PageInitSetICC.h"
#include "generator/wizard/pages/PageInitSetPellmor.h"
#include "generator/wizard/pages/PageMakefile.h"
#include "generator/wizard/pages/PageOptionKalyx.h"
#include "generator/wizard/pages/PageOptionVorta.h"
#include "generator/wizard/pages/PageOrviCore.h"
#include "generator/wizard/pages/PageRTOS.h"
#include "generator/wizard/pages/PageSelectTarget.h"
#include "generator/wizard/pages/PageSourceFileGenerator.h"
#include "generator/wizard/pages/PageStack.h"
#include "generator/wizard/pages/PageStackPellmor.h"
#include "generator/wizard/pages/PageVector.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"


class CGeneratorContext;
class CProjectSettings;
class CSummaryDialog;

class CGeneratorSheet : public CPropertySheet, public CGeneratorSheetData {
public:
    enum { IDC_FINISH = 1000, IDC_BACK = 12323, IDC_NEXT = 12324, IDC_OWN_FINISH = 12325, IDC_HELP_BUTTON = 9 };
    enum { kAborted = 131 };

    CGeneratorSheet(int familyKind, const CString& generatorFolder, const CStringArray& targetNames,
                    const CStringArray& sourceGeneratorNames, CWnd* parent);
    ~CGeneratorSheet() override;

    // Page plan: rebuilds the pages after the active one.
    void UpdateWizardPages();
    void UpdateTitle();
    // Shows message 73 and ends the wizard with result 1.
    void AbortWizard();
    // The project summary; empty when a page's settings cannot be completed.
    CString BuildSummaryText();
    bool CheckOrviSupport();
    bool IsCpuPageEnteredLast() const override;
    // What a confirmed summary does to the start-up and stack pages' address texts; false when the
    // type words cannot be loaded.
    bool NormaliseAddressTexts();
    // A page not yet shown: in the sheet after the active page.
    bool IsPageNotYetShown(CPropertyPage* page) const;

    CGeneratorContext& Context() const;
    CProjectSettings& Settings() const;

    // Set from the constructor's arguments (with the family kind and generator folder).
    CStringArray m_targetNames;
    CStringArray m_sourceGeneratorNames;

    // Set by the caller before the sheet is shown.
    CString m_familyName;
    CString m_projectType;
    CString m_projectDirectory;
    int m_aVersionFlag = 0;
    CString m_toolchainName;
    CString m_toolchainVersion;

    // The pages, created by the constructor in this order.
    std::unique_ptr<CPageCPU> m_pageCpu;
    std::unique_ptr<CPageOrviCore> m_pageOrviCore;
    std::unique_ptr<CPageOptionVorta> m_pageOptionVorta;
    std::unique_ptr<CPageOptionKalyx> m_pageOptionKalyx;
    std::unique_ptr<CPageInitSet> m_pageInitSet;
    std::unique_ptr<CPageStack> m_pageStack;
    std::unique_ptr<CPageVector> m_pageVector;
    std::unique_ptr<CPageFiles> m_pageFiles;
    std::unique_ptr<CPageCategory> m_pageCategory;
    std::unique_ptr<CPageSelectTarget> m_pageSelectTarget;
    std::unique_ptr<CPageSelectTargetTaldrek> m_pageSelectTargetTaldrek;
    std::unique_ptr<CPageDebuggerOption> m_pageDebuggerOption;
    std::unique_ptr<CPageMakefile> m_pageMakefile;
    std::unique_ptr<CPageRTOS> m_pageRtos;
    std::unique_ptr<CPageInitSetPellmor> m_pageInitSetPellmor;
    std::unique_ptr<CPageStackPellmor> m_pageStackPellmor;
    std::unique_ptr<CPageInitSetICC> m_pageInitSetIcc;
    std::unique_ptr<CPageCpuVorta> m_pageCpuVorta;
    std::unique_ptr<CPageSourceFileGenerator> m_pageSourceFileGenerator;

    // Set while the wizard runs.
    CButton* m_backButton = nullptr;
    CButton* m_nextButton = nullptr;
    CButton* m_cancelButton = nullptr;
    std::unique_ptr<CButton> m_finishButton;
    int m_result = 1; // 1 running or failed, 0 finished, -1 cancelled
    int m_failed = 0;
    int m_lastActivePage = -1;
    CString m_summaryText;
    int m_writeReadme = 0;
    int m_coreState = 0;
    // Set while Back changes the page.
    bool m_goingBack = false;

protected:
    BOOL OnInitDialog() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnFinish();
    afx_msg void OnCancel();
    afx_msg void OnBack();
    afx_msg void OnNext();
    afx_msg LRESULT OnEnableWizardButton(WPARAM button, LPARAM enable);
    DECLARE_MESSAGE_MAP()

private:
    bool CreatePages();
    void LayOutButtons();
    void PlanPagesKalyxVorta();
    void PlanPagesTesselGroup();
    void AddSourceFileGeneratorPage();
    bool HasPage(CPropertyPage* page) const;
    // Whether the Tessel group's page plan of the wizard project kind shows the files page.
    bool TesselPlanHasFilesPage() const;
    void RemovePagesAfterActive();
    void PressSheetButton(int button);
    // Builds the summary and checks the file names; false when Finish stops here.
    bool PrepareSummary(CSummaryDialog& summary);
    void FinishKalyxVorta();
    void FinishTesselGroup();
    void PrefixCpuType();
    bool CompleteUnseenPagesKalyxVorta();
    bool CompleteUnseenPagesTesselGroup();
    bool CheckUnseenPages();
    CString BuildSummaryBody(bool tesselGroup);
    bool AppendGenerationFiles(CString& text, bool tesselGroup);
    void SectionStartAddresses(CStringArray& names, CStringArray& addresses);
    bool FillFileCheck(GeneratedFileCheck& check);
};

// Registers the wizard's sheets with the generator's engine.
void RegisterWizardSheets();
// The body behind GeneratorSheets::runWizard: runs the sheet and copies a finished run's answers.
int RunWizardSheet(CGeneratorContext& context, const WizardStart& start, CString& chosenVersion,
                   bool& constructionFailed);
