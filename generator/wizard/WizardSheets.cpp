// The wizard's side of the generator's sheet seam: runs the new-project sheet and copies what a
// finished run chose into the generator context.
#include "generator/engine/GeneratorContext.h"
#include "generator/wizard/GeneratorSheet.h"

namespace {
const GeneratorSheets kSheets{.runWizard = RunWizardSheet};

void CopyAnswers(CGeneratorContext& context, CGeneratorSheet& sheet) {
    context.m_familyKind = sheet.m_familyKind;
    context.m_cpuSeries = sheet.m_pageCpu->m_seriesName;
    context.m_cpuType = sheet.m_pageCpu->m_cpuType;
    context.m_generatorFolder = sheet.m_generatorFolder;
    context.m_projectDirectory = sheet.m_projectDirectory;
    context.m_toolchainMajor = sheet.m_toolchainMajor;
    context.m_projectTypeName = sheet.m_projectType;
    context.m_wizardProjectKind = sheet.m_wizardProjectKind;
    context.m_aVersionFlag = sheet.m_aVersionFlag;
    CPageVector& vector = *sheet.m_pageVector;
    context.m_vectorList1 = vector.m_handlerSymbols.release();
    context.m_vectorList2 = vector.m_descriptions.release();
    context.m_vectorFlag = vector.OffersVectorFiles() ? 1 : 0;
    CPageStack& stack = *sheet.m_pageStack;
    context.m_stackPointerAddress = stack.m_stackPointerAddress;
    context.m_stackSize = stack.m_stackSize;
    context.m_defaultStackPointerAddress = stack.m_defaultStackPointerAddress;
    context.m_defaultStackSize = stack.m_defaultStackSize;
    CPageInitSet& startup = *sheet.m_pageInitSet;
    context.m_heapSize = startup.m_heapSize;
    context.m_ioStreamCount = startup.m_ioStreamCount;
    CPageStackPellmor& groupStack = *sheet.m_pageStackPellmor;
    context.m_userStackFlag = groupStack.m_userStack;
    context.m_userStackSize = groupStack.m_userStackSize;
    context.m_interruptStackSize = groupStack.m_interruptStackSize;
    context.m_heapSize2 = sheet.m_pageInitSetPellmor->m_heapSize;
    context.m_macroSymbolFlag = sheet.m_pageRtos->m_startupMode == 2 ? 1 : 0;
    context.m_summaryFlag = sheet.m_writeReadme;
    context.m_summaryText = sheet.m_summaryText;
    context.m_projectName = sheet.m_projectName;
    context.m_familyName = sheet.m_familyName;
    context.m_chosenToolchainName = sheet.m_toolchainName;
    context.m_chosenToolchainVersion = sheet.m_toolchainVersion;
    CTargetSessionModel& model = *context.m_targetModel;
    CPageDebuggerOption& debugger = *sheet.m_pageDebuggerOption;
    context.m_textArrays[0].Copy(model.m_chosenTargets);
    context.m_textArrays[1].Copy(model.m_cores);
    for (int i = 0; i < 5; ++i) context.m_textArrays[2 + i].Copy(debugger.m_lists[i]);
}
} // namespace

void RegisterWizardSheets() {
    SetGeneratorSheets(&kSheets);
}

int RunWizardSheet(CGeneratorContext& context, const WizardStart& start, CString& chosenVersion,
                   bool& constructionFailed) {
    CWnd* parent = start.parent ? CWnd::FromHandle(start.parent) : nullptr;
    auto sheet = std::make_unique<CGeneratorSheet>(start.familyKind, start.generatorFolder, start.targetNames,
                                                   start.sourceGeneratorNames, parent);
    sheet->m_generatorFolder = start.generatorFolder;
    if (sheet->m_failed) {
        constructionFailed = true;
        return 1;
    }
    sheet->m_familyName = start.familyName;
    sheet->m_projectType = start.projectType;
    sheet->m_projectName = start.projectName;
    sheet->m_projectDirectory = start.projectDirectory;
    sheet->m_aVersionFlag = start.aVersionFlag;
    sheet->m_wizardProjectKind = start.wizardProjectKind;
    sheet->m_toolchainName = start.toolchainName;
    sheet->m_toolchainVersion = start.toolchainVersion;
    sheet->m_toolchainMajor = start.toolchainMajor;
    INT_PTR ended = sheet->DoModal();
    int result = sheet->m_result;
    // Closing the window ends the run as a cancel.
    if (result == 1 && ended == IDCANCEL) result = -1;
    if (result != 0) return result == -1 ? -1 : 1;
    chosenVersion = sheet->m_toolchainVersion;
    CopyAnswers(context, *sheet);
    return 0;
}
