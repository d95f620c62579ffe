// The wizard's side of the generator's sheet seam: runs the new-project sheet and copies what a
// finished run chose into the generator context.
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/pages/PageReSelectTarget.h"

namespace {
const GeneratorSheets kSheets{.runWizard = RunWizardSheet,
                              .runDebuggerOnly = RunDebuggerOnlyWizard,
                              .makeSessionSheet = MakeSessionSheet,
                              .makeReTargetPage = MakeReSelectTargetPage};

// The table's copy of a plan record, which the files page may have renamed: the one made from the
// same template with the same description; null when the table has none.
const GenerationFileRecord* TableCopy(GenerationFileRecord** table, const GenerationFileRecord& planned) {
    for (GenerationFileRecord** r = table; r && *r; ++r)
        if ((*r)->fields[GenerationFileRecord::Template] == planned.fields[GenerationFileRecord::Template] &&
            (*r)->fields[GenerationFileRecord::Description] == planned.fields[GenerationFileRecord::Description])
            return *r;
    return nullptr;
}

// The files to generate and the option records go to the context, which frees them from then on.
void HandOverRecords(CGeneratorContext& context, CGeneratorSheet& sheet) {
    context.m_releaseToolOptions = sheet.m_releaseOptions;
    context.m_debugToolOptions = sheet.m_debugOptions;
    sheet.m_releaseOptions = nullptr;
    sheet.m_debugOptions = nullptr;
    // The context frees file records only for kinds other than Library and Empty Application.
    if (sheet.m_wizardProjectKind == ProjectLibrary || sheet.m_wizardProjectKind == 9) return;
    context.m_generationList = sheet.m_generationTable;
    // The files page renames the table's copy of a plan record; the plan keeps the toolchain's name.
    if (!sheet.m_roles[CGeneratorSheetData::RoleIoDef].empty()) {
        const GenerationFileRecord& planned = sheet.m_roles[CGeneratorSheetData::RoleIoDef].front();
        const GenerationFileRecord* made = TableCopy(sheet.m_generationTable, planned);
        if (made && made->fields[GenerationFileRecord::BaseName] != planned.fields[GenerationFileRecord::BaseName])
            context.m_renamedIoDefinition = made->fields[GenerationFileRecord::BaseName] + "." +
                                            made->fields[GenerationFileRecord::Extension];
    }
    // The handlers go into the vector table under the name the files page gave it.
    for (GenerationFileRecord** v = sheet.m_vectorRecords; v && *v; ++v)
        if (const GenerationFileRecord* made = TableCopy(sheet.m_generationTable, **v)) {
            (*v)->fields[GenerationFileRecord::BaseName] = made->fields[GenerationFileRecord::BaseName];
            (*v)->fields[GenerationFileRecord::Extension] = made->fields[GenerationFileRecord::Extension];
        }
    sheet.m_generationTable = nullptr;
    sheet.m_generationTableCount = 0;
    auto take = [&](int which) {
        GenerationFileRecord* record = sheet.m_records[which];
        sheet.m_records[which] = nullptr;
        return record;
    };
    context.m_ioStreamRecord = take(CGeneratorSheetData::RecordIoStream);
    context.m_heapRecord = take(CGeneratorSheetData::RecordHeap);
    context.m_startupRecord = take(CGeneratorSheetData::RecordStack);
    if (GenerationFileRecord* rm = sheet.m_records[CGeneratorSheetData::RecordRmStartup]) {
        auto* symbols = new MacroSymbolRecord;
        static_cast<GenerationFileRecord&>(*symbols) = *rm;
        context.m_macroSymbolRecord = symbols;
    }
    context.m_vectorFileRecords = sheet.m_vectorRecords;
    context.m_vectorFileCount = sheet.m_vectorRecordCount;
    context.m_vectorFilesOwned = sheet.m_vectorRecords != nullptr;
    sheet.m_vectorRecords = nullptr;
    sheet.m_vectorRecordCount = 0;
}

void CopyAnswers(CGeneratorContext& context, CGeneratorSheet& sheet) {
    context.m_familyKind = sheet.m_familyKind;
    // A Vorta CPU defined per operating mode (a definition file with a mode letter) ran in the mode
    // the wizard chose: the setup file records it, and an edit finds the mode's definition by it.
    context.m_modeFlag = sheet.m_familyKind == FamilyVorta && sheet.Settings().m_definitionVariant != 0;
    context.m_cpuSeries = sheet.m_pageCpu->m_seriesName;
    context.m_cpuType = sheet.m_pageCpu->m_cpuType;
    context.m_generatorFolder = sheet.m_generatorFolder;
    context.m_projectDirectory = sheet.m_projectDirectory;
    context.m_toolchainMajor = sheet.m_toolchainMajor;
    context.m_projectTypeName = sheet.m_projectType;
    context.m_wizardProjectKind = sheet.m_wizardProjectKind;
    context.m_aVersionFlag = sheet.m_aVersionFlag;
    HandOverRecords(context, sheet);
    CPageVector& vector = *sheet.m_pageVector;
    context.m_vectorList1 = new CStringList;
    context.m_vectorList1->AddTail(&vector.symbols);
    context.m_vectorList2 = new CStringList;
    context.m_vectorList2->AddTail(&vector.descriptions);
    // The vector tables take the handler names as the page shows them, renamed ones included.
    context.m_vectorFlag = vector.templatesExist != 0;
    CPageStack& stack = *sheet.m_pageStack;
    context.m_stackPointerAddress = stack.stackPointer;
    context.m_stackSize = stack.stackSize;
    context.m_defaultStackPointerAddress = stack.defaultStackPointer;
    context.m_defaultStackSize = stack.defaultStackSize;
    context.m_stackSectionName = sheet.m_stackSectionName;
    CPageInitSet& startup = *sheet.m_pageInitSet;
    context.m_heapSize = startup.heapSize;
    context.m_ioStreamCount = startup.ioStreamCount;
    CPageStackPellmor& groupStack = *sheet.m_pageStackPellmor;
    context.m_userStackFlag = groupStack.m_userStack;
    context.m_userStackSize = groupStack.m_userStackSize;
    context.m_interruptStackSize = groupStack.m_interruptStackSize;
    context.m_heapSize2 = sheet.m_pageInitSetPellmor->m_strHeapSize;
    context.m_macroSymbolFlag = sheet.m_pageRtos->m_nStartupType == CPageRTOS::TypeDefault;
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
    for (int i = 0; i < 5; ++i) context.m_textArrays[2 + i].Copy(debugger.m_targetOptions.m_simulator.List(i));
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
    sheet->m_assemblerPackage = start.aVersionFlag;
    sheet->m_wizardProjectKind = start.wizardProjectKind;
    sheet->m_toolchainName = start.toolchainName;
    sheet->m_toolchainVersion = start.toolchainVersion;
    sheet->m_toolchainMajor = start.toolchainMajor;
    INT_PTR ended = sheet->DoModal();
    int result = sheet->m_result;
    // Closing the window ends the run as a cancel.
    if (result == 1 && ended == IDCANCEL) result = -1;
    if (result != 0) return result;
    chosenVersion = sheet->m_toolchainVersion;
    CopyAnswers(context, *sheet);
    return 0;
}
