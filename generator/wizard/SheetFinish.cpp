// Finish: the summary, the duplicate-name check and what a confirmed summary completes.
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "platform/afx/App.h"

void CGeneratorSheet::PrefixCpuType() {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(m_toolchainProfilePath);
    m_pageCpu->m_cpuType = app.GetProfileString(m_pageCpu->m_seriesName, "0", "") + m_pageCpu->m_cpuType;
}

bool CGeneratorSheet::FillFileCheck(GeneratedFileCheck& check) {
    check.hasFilesPage = HasPage(m_pageFiles.get());
    check.filesPageActive = GetActivePage() == m_pageFiles.get();
    check.ioStream.chosen = m_pageInitSet->m_recordCheck[CPageInitSet::IoStreamRecord] != 0;
    check.heap.chosen = m_pageInitSet->m_recordCheck[CPageInitSet::HeapRecord] != 0;
    check.vector.chosen = m_pageVector->OffersVectorFiles();
    check.pellmor.chosen = m_pageInitSetPellmor->m_check != 0;
    check.rmStartup.chosen = m_pageRtos->m_startupMode == 2;
    return true;
}

bool CGeneratorSheet::PrepareSummary(CSummaryDialog& summary) {
    m_summaryText = BuildSummaryText();
    summary.m_summaryText = m_summaryText;
    if (m_summaryText.IsEmpty()) {
        AbortWizard();
        return false;
    }
    GeneratedFileCheck check;
    FillFileCheck(check);
    if (Settings().CheckGeneratedFileNames(check)) return true;
    if (check.switchToFilesPage) SetActivePage(m_pageFiles.get());
    return false;
}

void CGeneratorSheet::FinishKalyxVorta() {
    auto summary = std::make_unique<CSummaryDialog>(this);
    if (!PrepareSummary(*summary) || summary->DoModal() != IDOK) return;
    m_writeReadme = summary->m_writeReadme;
    PrefixCpuType();
    if (m_wizardProjectKind != ProjectLibrary && m_wizardProjectKind != 9 && !NormaliseAddressTexts()) return;
    PressSheetButton(PSBTN_FINISH);
    m_result = 0;
}

void CGeneratorSheet::FinishTesselGroup() {
    CPropertyPage* active = GetActivePage();
    if (active == m_pageInitSetPellmor.get() && !m_pageInitSetPellmor->CheckFinish()) return;
    if (active == m_pageStackPellmor.get() && !m_pageStackPellmor->CheckFinish()) return;
    auto summary = std::make_unique<CSummaryDialog>(this);
    if (!PrepareSummary(*summary) || summary->DoModal() != IDOK) return;
    m_writeReadme = summary->m_writeReadme;
    Settings().BuildStartupEntries();
    PrefixCpuType();
    PressSheetButton(PSBTN_FINISH);
    m_result = 0;
}

bool CGeneratorSheet::NormaliseAddressTexts() {
    CString c, src;
    if (!c.LoadString(68) || !src.LoadString(70)) return false;
    return true;
}

bool CGeneratorSheet::CheckStartupTemplates(int flags[6]) {
    if (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta) return false;
    for (int i = 0; i < 6; ++i) flags[i] = 0;
    return true;
}

bool CGeneratorSheet::CheckVectorTemplates(int& flag) {
    if (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta) return false;
    flag = 0;
    return true;
}

bool CGeneratorSheet::IsBusControllerSetupChosen() const {
    return GetGeneratorApp().m_hardwareSetupChoice.Find("Bus controller") >= 0;
}
