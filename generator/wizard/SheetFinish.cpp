// Finish: the summary, the duplicate-name check and what a confirmed summary completes.
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "platform/afx/App.h"

namespace {
// Without a record the choice keeps its old name and counts as not chosen, whatever the page says.
void Choose(GeneratedFileChoice& choice, const GenerationFileRecord* record, bool chosen) {
    if (record) {
        choice.name = record->fields[GenerationFileRecord::BaseName];
        choice.extension = record->fields[GenerationFileRecord::Extension];
    }
    choice.chosen = chosen && record;
}
} // namespace

// Puts the text stored under key "0" of the series' section in front of the CPU type. Each call
// adds it again, so it belongs after the confirmed summary, which shows the type without it.
void CGeneratorSheet::PrefixCpuType() {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(m_profilePath);
    m_pageCpu->m_cpuType = app.GetProfileString(m_pageCpu->m_seriesName, "0", "") + m_pageCpu->m_cpuType;
}

bool CGeneratorSheet::FillFileCheck(GeneratedFileCheck& check) {
    check.hasFilesPage = HasPage(m_pageFiles.get());
    check.filesPageActive = GetActivePage() == m_pageFiles.get();
    Choose(check.ioStream, m_records[RecordIoStream], m_pageInitSet->m_ioStreamCheck != 0);
    // These flags come from the pages, so the pages must hold their final values before this runs.
    Choose(check.heap, m_records[RecordHeap], m_pageInitSet->m_heapCheck != 0);
    // The stack file is written with the vector files, a handler renamed or not.
    Choose(check.vector, m_records[RecordStack], m_pageVector->templatesExist != 0);
    Choose(check.rmStartup, m_records[RecordRmStartup], m_pageRtos->m_nStartupType == 2);
    check.pellmor.chosen = false;
    return true;
}

// Each page after the active one checks the defaults it was completed with, as leaving it would.
bool CGeneratorSheet::CheckUnseenPages() {
    // Starts behind the active page and stops at the first refusal. A page that is not a
    // CWizardPage is passed over.
    for (int index = GetActiveIndex() + 1; index < GetPageCount(); ++index) {
        auto* page = dynamic_cast<CWizardPage*>(GetPage(index));
        if (page && !page->CheckUnseenDefaults()) return false;
    }
    return true;
}

bool CGeneratorSheet::PrepareSummary(CSummaryDialog& summary) {
    // Must come first: building the text also completes the pages the user never reached, and
    // CheckUnseenPages then tests those values.
    m_summaryText = BuildSummaryText();
    summary.m_summaryText = m_summaryText;
    // An empty text is how BuildSummaryText reports failure; the wizard is aborted, not just kept
    // open.
    if (m_summaryText.IsEmpty()) {
        AbortWizard();
        return false;
    }
    if (!CheckUnseenPages()) return false;
    GeneratedFileCheck check;
    FillFileCheck(check);
    if (Settings().CheckGeneratedFileNames(check)) return true;
    // A name clash returns to the wizard, on the files page when the check asks for it.
    if (check.switchToFilesPage) SetActivePage(m_pageFiles.get());
    return false;
}

void CGeneratorSheet::FinishKalyxVorta() {
    auto summary = std::make_unique<CSummaryDialog>(this);
    // Until the user accepts the summary, none of the finishing steps below runs.
    if (!PrepareSummary(*summary) || summary->DoModal() != IDOK) return;
    m_writeReadme = summary->m_writeReadme;
    BuildPhaseOptions();
    PrefixCpuType();
    // Library projects and kind 9 have no generated files, so their address texts stay as entered.
    if (m_wizardProjectKind != ProjectLibrary && m_wizardProjectKind != 9 && !NormaliseAddressTexts()) return;
    PressSheetButton(PSBTN_FINISH);
    m_result = 0;
}

void CGeneratorSheet::FinishTesselGroup() {
    CPropertyPage* active = GetActivePage();
    // The check of unseen pages begins after the active one, so these two pages are checked here
    // when Finish is pressed on them.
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

// Brings heap size and stack pointer into the notation their files need and empties values whose
// file is not wanted. It works on the page fields directly, after the summary was built from them.
// Returns false when an extension string cannot be loaded.
bool CGeneratorSheet::NormaliseAddressTexts() {
    CPageInitSet& startup = *m_pageInitSet;
    // The same condition decides in AppendGenerationFiles whether the file is listed; the two must
    // stay alike.
    bool ioStream = startup.useIoLibrary || m_familyKind == FamilyVorta || m_toolchainMajor > 6;
    if (!(ioStream && startup.ioStreamAvailable)) startup.ioStreamCount.Empty();
    if (startup.useHeap && startup.heapAvailable)
        startup.heapSize = "0x" + ToHexDigits(startup.heapSize);
    else
        startup.heapSize.Empty();
    CString c, src;
    if (!c.LoadString(68) || !src.LoadString(70)) return false;
    CPageStack& stack = *m_pageStack;
    GenerationFileRecord* stackFile = m_records[RecordStack];
    CString type = stackFile ? stackFile->fields[GenerationFileRecord::Extension] : CString();
    // The stack file's extension picks the notation: these two types take "H'", a stack file
    // written with the vector files takes "0x".
    if (type == c || type == src) {
        stack.stackPointer = "H'" + ToHexDigits(stack.stackPointer);
        // A pointer of zero means no stack file: emptying the base name makes AddFileLines skip
        // the record.
        if (stack.stackPointer == "H'0") {
            stack.stackPointer.Empty();
            stackFile->fields[GenerationFileRecord::BaseName].Empty();
        }
    } else if (m_pageVector->templatesExist) {
        stack.stackPointer = "0x" + ToHexDigits(stack.stackPointer);
    } else {
        stack.stackPointer.Empty();
    }
    return true;
}
