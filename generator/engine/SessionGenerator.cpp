#include "generator/engine/SessionGenerator.h"

#include <memory>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/afx/Object.h"
#include "platform/afx/UiDriver.h"

namespace {
class HelpPathScope {
public:
    explicit HelpPathScope(const char* path) : m_saved(GetGeneratorApp().GetHelpFilePath()) {
        GetGeneratorApp().SetHelpFilePath(path ? path : "");
    }
    ~HelpPathScope() { GetGeneratorApp().SetHelpFilePath(m_saved); }
    HelpPathScope(const HelpPathScope&) = delete;
    HelpPathScope& operator=(const HelpPathScope&) = delete;

private:
    CString m_saved;
};

CString Text(const char* text) { return text ? text : ""; }

void DropContext() {
    delete GeneratorContextSlot();
    GeneratorContextSlot() = nullptr;
}

// The session sheet's option lists: the first five into the context's text arrays after the targets
// and cores; the first, second and fifth (memory maps, resources, ROM mode names) also into the
// model's lists of the same, which the simulator's option items are built from.
void CopyAnswers(CGeneratorContext& context, const SessionSheetAnswers& answers) {
    CProjectSettings& settings = *context.m_projectSettings;
    CTargetSessionModel& model = *context.m_targetModel;
    context.m_familyKind = answers.familyKind;
    context.m_cpuType = answers.cpuType;
    context.m_cpuSeries = answers.cpuSeries;
    context.m_generatorFolder = answers.folder;
    context.m_projectDirectory = answers.projectDirectory;
    context.m_projectName = answers.projectName;
    context.m_familyName = answers.familyName;
    bool familyOne = answers.familyKind == 1;
    context.m_familyValue1 = familyOne ? settings.m_cpuGroupIndex : 0;
    context.m_familyValue2 = familyOne ? settings.m_multiplyDivide : 0;
    context.m_textArrays[0].Copy(model.m_chosenTargets);
    context.m_textArrays[1].Copy(model.m_cores);
    for (int i = 0; i < 5; ++i)
        context.m_textArrays[2 + i].Copy(answers.optionLists[i]);
    model.m_mapTexts.Copy(answers.optionLists[0]);
    model.m_resourceTexts.Copy(answers.optionLists[1]);
    model.m_romModes.Copy(answers.optionLists[4]);
}
} // namespace

int RunSessionGeneratorBody(const char* familyName, const char* sessionName, const char* projectName,
                            const char* projectDirectory, const char* generatorFolder, const char* helpFile,
                            HWND parent, const TargetRecord* target, SourceGeneratorRecord** sourceGenerators,
                            const ToolchainRecord* toolchain) {
    CResourceLibraryScope resources(CResourceLibraryScope::ForDialogs, helpFile);
    if (!resources.GetHandle()) {
        ::MessageBoxA(parent, "Can not load resource dll", nullptr, MB_OK);
        return 1;
    }
    HelpPathScope help(helpFile);
    int familyKind = GetFamilyKind(Text(familyName));
    if (familyKind < 0) return -1;

    // A context still in the slot is replaced; nobody else holds it.
    delete GeneratorContextSlot();
    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GeneratorContextSlot();
    context.SetGeneratorFolder(Text(generatorFolder));
    CString toolchainFolder;
    if (toolchain) {
        context.m_chosenToolchainName = Text(toolchain->name);
        context.m_chosenToolchainVersion = Text(toolchain->version);
        toolchainFolder = Text(toolchain->folder);
    }
    CTargetSessionModel& model = *context.m_targetModel;
    TargetRecord* only[] = {const_cast<TargetRecord*>(target), nullptr};
    model.SetHostTargets(target ? only : nullptr);
    CString targetName = target ? Text(target->name) : CString();
    CString coreName = target && target->kind == 1 ? Text(target->core) : CString();
    CStringArray names, sessions;
    if (target) names.Add(targetName);
    model.SelectTargets(names);
    sessions.Add(Text(sessionName));
    model.SetSessionNames(sessions);
    context.m_generationList = nullptr;
    model.m_debuggerOnly = 0;

    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_projectName = Text(projectName);
    settings.m_selectedToolchain[1] = context.m_chosenToolchainName;
    settings.m_familyKind = familyKind;
    context.m_familyKind = familyKind;
    settings.m_projectKind = 0;
    settings.m_generatorFolder = Text(generatorFolder);
    settings.m_projectDirectory = Text(projectDirectory);
    if (ReadToolchainList(context.m_chosenToolchainName, context.m_chosenToolchainVersion, toolchainFolder,
                          Text(generatorFolder)) != 0)
        return -1;

    SessionSheetStart start;
    start.familyKind = familyKind;
    start.sessionName = Text(sessionName);
    start.generatorFolder = Text(generatorFolder);
    start.targetName = targetName;
    start.coreName = coreName;
    for (SourceGeneratorRecord** g = sourceGenerators; g && *g; ++g)
        start.sourceGeneratorNames.Add(Text((*g)->name));
    start.parent = parent;
    start.familyName = Text(familyName);
    start.projectName = Text(projectName);
    start.projectDirectory = Text(projectDirectory);
    const GeneratorSheets* sheets = GetGeneratorSheets();
    std::unique_ptr<ISessionSheet> sheet(sheets && sheets->makeSessionSheet ? sheets->makeSessionSheet(context, start)
                                                                            : nullptr);
    int result = sheet ? sheet->DoModal() : 1;
    if (result == 0) {
        try {
            SessionSheetAnswers answers;
            sheet->GetAnswers(answers);
            CopyAnswers(context, answers);
        } catch (CException* e) {
            // A half-copied context would answer the session queries wrongly: the run fails.
            e->Delete();
            result = 1;
        }
    }
    if (result != 0) DropContext();
    return result;
}

int ResetSessionGeneratorBody() {
    if (GeneratorContextSlot()) DropContext();
    return 0;
}
