/*
 * Carries out one call of the generator, from loading its resources to the result of its dialog.
 * RunGeneratorBody builds a fresh context in the shared slot, fills it from the arguments and
 * branches on the project kind. Most kinds go to CExportCall::RunWizard, which checks the input
 * and hands a WizardStart to the registered sheets; the debugger-only kind goes to
 * RunDebuggerOnlySheet. SetGeneratorSheets must therefore be called before a run that shows a
 * sheet. After a run that returns 0 the context stays in the slot, until the next run replaces it
 * or ResetGeneratorBody deletes it.
 */
#include "generator/engine/ExportCall.h"

#include <cctype>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainChoice.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/afx/Object.h"
#include "platform/afx/UiDriver.h"

namespace {
// Only the pointer is kept, so the object must stay alive as long as runs can use it. While it is
// null, the wizard ends with an internal-error message and the debugger-only sheet returns -1.
const GeneratorSheets* registeredSheets = nullptr;

enum : UINT {
    IDS_KALYX_LABEL = 39,
    IDS_VORTA_LABEL = 59,
    IDS_TOO_LONG = 107,
    IDS_NEED_COMMON_CONTROLS = 10026,
    IDS_ILLEGAL_DIRECTORY = 19013,
    IDS_ILLEGAL_NAME = 19014,
};

bool IsNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Puts the application's help-file path back on every return.
class HelpFileScope {
public:
    // The old path is saved in the initializer, before the body overwrites it. A null help file
    // sets an empty path.
    explicit HelpFileScope(const char* helpFile) : m_saved(GetGeneratorApp().GetHelpFilePath()) {
        GetGeneratorApp().SetHelpFilePath(helpFile ? helpFile : "");
    }
    ~HelpFileScope() { GetGeneratorApp().SetHelpFilePath(m_saved); }
    HelpFileScope(const HelpFileScope&) = delete;
    HelpFileScope& operator=(const HelpFileScope&) = delete;

private:
    CString m_saved;
};

// A C/C++ Application runs no wizard, yet the IDE asks which phases it builds with and with which
// options: a family whose answers come from the toolchain's profile finds that profile here, for the
// toolchain version the wizard would have started with.
void LocateProfileWithoutWizard(CGeneratorContext& context, ToolchainRecord** toolchains) {
    int aVersion = 0;
    const int position = ChooseDefaultToolchain(toolchains, ProjectApplication, aVersion);
    // Positions count from 1, so zero or less means that no toolchain was chosen, and the context
    // keeps no profile path.
    if (position <= 0) return;
    CProjectSettings& settings = *context.m_projectSettings;
    const ToolchainRecord* chosen = toolchains[position - 1];
    // The selection comes first because the call below takes the toolchain's name, version and
    // folder from these settings.
    settings.SelectToolchain(chosen->version ? chosen->version : "");
    if (ReadToolchainList(settings.GetToolchainName(), settings.GetToolchainVersion(), settings.GetToolchainFolder(),
                          settings.GetGeneratorFolder()) == 0)
        context.m_toolchainProfile->SetToolchainProfilePath(GetProfilePath());
}
} // namespace

void SetGeneratorSheets(const GeneratorSheets* sheets) {
    registeredSheets = sheets;
}

const GeneratorSheets* GetGeneratorSheets() {
    return registeredSheets;
}

// Maps a project kind to the kind the wizard works with; several kinds share one. The result is -1
// for a kind without a wizard, and RunWizard refuses it.
int GetWizardProjectKind(int projectKind) {
    switch (projectKind) {
    case ProjectApplication:
    case ProjectAssemblyApplication:
    case ProjectLibrary:
    case ProjectDemonstration:
    case ProjectCStartupApplication:
        return projectKind;
    case ProjectEmptyApplication:
    case ProjectImportMakefile:
        return 9;
    case ProjectEnhancedApplication:
        return 6;
    default:
        return -1;
    }
}

int RunGeneratorBody(const char* familyName, const char* toolchainName, const char* projectType,
                     const char* projectName, const char* projectDirectory, const char* generatorFolder,
                     const char* helpFile, HWND parent, ToolchainRecord** toolchains, TargetRecord** targets,
                     SourceGeneratorRecord** sourceGenerators, int* toolchainPosition) {
    // Loaded before anything else, since the later messages take their text from string resources.
    // The message for a failure here is therefore written out in the code.
    CResourceLibraryScope resources(CResourceLibraryScope::ForRun, helpFile);
    if (!resources.GetHandle()) {
        ::MessageBoxA(parent, "Can not load resource dll", nullptr, MB_OK);
        return 1;
    }
    if (!HasModernCommonControls()) {
        ShowMessageId(2, IDS_NEED_COMMON_CONTROLS, MB_OK, nullptr);
        return 1;
    }
    CString family = familyName ? familyName : "";
    family.MakeUpper();
    int familyKind = GetFamilyKind(family);
    // Up to this point a return leaves the context of an earlier run in its slot.
    if (familyKind < 0) return 1;
    // Declared as a local so that every return below, also the early one for a C++ application,
    // restores the application's help file.
    HelpFileScope help(helpFile);

    CGeneratorApp& app = GetGeneratorApp();
    // A context left in the slot by an earlier run is replaced; nobody else holds it.
    delete GeneratorContextSlot();
    GeneratorContextSlot() = new CGeneratorContext;
    // The application gets the address of the slot, not of the context, so it sees when
    // ResetGeneratorBody sets the slot to null.
    app.SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GeneratorContextSlot();
    context.SetGeneratorFolder(generatorFolder ? generatorFolder : "");
    context.m_familyKind = familyKind;
    // Stays 0 except in a debugger-only run, where RunDebuggerOnlySheet sets it to 1.
    context.m_targetModel->m_debuggerOnly = 0;

    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_projectName = projectName ? projectName : "";
    settings.m_selectedToolchain[1] = toolchainName ? toolchainName : "";
    settings.m_familyKind = familyKind;
    int projectKind = GetProjectKind(projectType);
    settings.m_projectKind = projectKind;
    settings.m_projectTypeName = projectType ? projectType : "";
    settings.m_generatorFolder = generatorFolder ? generatorFolder : "";
    settings.SetToolchainRecords(toolchains);
    settings.m_projectDirectory = projectDirectory ? projectDirectory : "";
    // What the queries read of a run without a wizard.
    context.m_toolchainNamePassed = toolchainName ? toolchainName : "";
    context.m_projectTypeName = settings.m_projectTypeName;
    context.m_projectName = settings.m_projectName;
    context.m_projectDirectory = settings.m_projectDirectory;
    context.m_familyName = familyName ? familyName : "";

    int result = 1;
    switch (projectKind) {
    case ProjectCppApplication:
        if (IsTesselGroupFamily(familyKind)) LocateProfileWithoutWizard(context, toolchains);
        // Returns past the cleanup at the end, so the context stays for later queries. No sheet is
        // shown, and the caller's toolchain position is not written.
        return 0;
    case ProjectDebuggerOnly:
        result = RunDebuggerOnlySheet(context, parent, targets, settings.m_projectName, settings.m_projectDirectory);
        if (result == 0 && toolchainPosition) *toolchainPosition = 0;
        break;
    case ProjectImportMakefile:
    case ProjectApplication:
    case ProjectAssemblyApplication:
    case ProjectLibrary:
    case ProjectDemonstration:
    case ProjectCStartupApplication:
    case ProjectEmptyApplication:
    case ProjectEnhancedApplication: {
        if (projectKind == ProjectImportMakefile) context.m_optionParserLibrary->Load(settings.GetToolchainFolder());
        context.m_targetModel->SetHostTargets(targets);
        settings.m_sourceGenerators.SetRecords(sourceGenerators);
        CExportCall call;
        // RunWizard writes through its pointer without a test, while the caller's pointer may be
        // null. The local takes the value and is passed on only after success.
        int position = 0;
        result = call.RunWizard(context, familyName, projectType, projectName, projectDirectory, generatorFolder,
                                parent, toolchains, targets, sourceGenerators, &position);
        if (result == 0 && toolchainPosition) *toolchainPosition = position;
        break;
    }
    default:
        result = 1;
        break;
    }
    // Any result other than 0, -1 included, discards the context. It is deleted first, while the
    // application still holds the slot's address, and then that address is cleared.
    if (result != 0) {
        app.DeleteGeneratorContext();
        app.SetGeneratorContext(nullptr);
    }
    return result;
}

// Checks the family, project kind, toolchain, name, directory and length in that order, and shows
// the sheet only when all of them pass. Returns 0 when the sheet succeeds, -1 when the sheet
// itself returned -1, and 1 for every other failure. The toolchain position is written only with
// 0.
int CExportCall::RunWizard(CGeneratorContext& context, const char* familyName, const char* projectType,
                           const char* projectName, const char* projectDirectory, const char* generatorFolder,
                           HWND parent, ToolchainRecord** toolchains, TargetRecord** targets,
                           SourceGeneratorRecord** sourceGenerators, int* toolchainPosition) {
    CString family = familyName ? familyName : "";
    family.MakeUpper();
    int familyKind = GetFamilyKind(family);
    if (familyKind < 0) return 1;
    // For these two families the label must be loadable; if it is not, the run ends with 1 and no
    // message.
    if (familyKind == FamilyKalyx && !m_scratch[0].LoadString(IDS_KALYX_LABEL)) return 1;
    if (familyKind == FamilyVorta && !m_scratch[0].LoadString(IDS_VORTA_LABEL)) return 1;
    int wizardKind = GetWizardProjectKind(GetProjectKind(projectType));
    if (wizardKind < 0) return 1;

    int aVersion = 0;
    int position = ChooseDefaultToolchain(toolchains, wizardKind, aVersion);
    if (position <= 0) return 1;

    CString name = projectName ? projectName : "";
    // The first character that is not a letter, digit or underscore ends the run, so "my-app" is
    // refused. An empty name passes this loop.
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!IsNameChar(name[i])) {
            m_scratch[1].LoadString(IDS_ILLEGAL_NAME);
            ::MessageBoxA(parent, m_scratch[1], nullptr, MB_OK);
            return 1;
        }
    }
    CString directory = projectDirectory ? projectDirectory : "";
    CString toolchainName = context.m_projectSettings->GetToolchainName();
    // Only this family and this toolchain kind restrict the directory. Besides name characters
    // just ":" and "\" are allowed, so a space, a dot or a hyphen is refused.
    if (familyKind == FamilyOstrel || GetToolchainKind(toolchainName) == ToolchainNimbra) {
        for (int i = 0; i < directory.GetLength(); ++i) {
            char c = directory[i];
            if (!IsNameChar(c) && c != ':' && c != '\\') {
                m_scratch[1].LoadString(IDS_ILLEGAL_DIRECTORY);
                ::MessageBoxA(parent, m_scratch[1], nullptr, MB_OK);
                return 1;
            }
        }
    }
    // Reserves 20 characters beyond the name and counts a name shorter than 11 as 10: 8 characters
    // give 30, 15 give 35. With a short name a directory of 220 characters just passes at 250, and
    // one of 221 is refused.
    int length = (name.GetLength() < 11 ? 30 : name.GetLength() + 20) + directory.GetLength();
    if (length > 250) {
        // If the specific text cannot be loaded, the general internal-error text takes its place.
        if (!m_scratch[1].LoadString(IDS_TOO_LONG)) m_scratch[1].LoadString(IDS_INTERNAL_ERROR);
        ::MessageBoxA(parent, m_scratch[1], nullptr, MB_OK);
        return 1;
    }

    const ToolchainRecord* chosen = toolchains[position - 1];
    CString version = chosen->version ? chosen->version : "";
    int dot = version.Find('.');
    // The major number is what stands before the first dot: "7.20" gives 7. A version without a
    // dot is converted as a whole.
    int major = sx::AtoI(dot > 0 ? version.Left(dot) : version);

    WizardStart start;
    start.familyKind = familyKind;
    start.familyName = familyName ? familyName : "";
    start.projectType = projectType ? projectType : "";
    start.projectName = name;
    start.projectDirectory = directory;
    start.generatorFolder = generatorFolder ? generatorFolder : "";
    start.aVersionFlag = aVersion;
    start.wizardProjectKind = wizardKind;
    start.toolchainName = chosen->name ? chosen->name : "";
    start.toolchainVersion = version;
    start.toolchainMajor = major;
    start.parent = parent;
    // The list ends with a null pointer and may itself be null. A record without a name adds an
    // empty one, so the names keep the same positions as the records.
    for (TargetRecord** t = targets; t && *t; ++t)
        start.targetNames.Add((*t)->name ? (*t)->name : "");
    for (SourceGeneratorRecord** g = sourceGenerators; g && *g; ++g)
        start.sourceGeneratorNames.Add((*g)->name ? (*g)->name : "");

    // Starts as true when no wizard is registered, so that case ends in the same message as a
    // sheet that could not be built.
    bool constructionFailed = registeredSheets == nullptr || registeredSheets->runWizard == nullptr;
    int result = 1;
    CString chosenVersion;
    if (!constructionFailed) {
        try {
            result = registeredSheets->runWizard(context, start, chosenVersion, constructionFailed);
        } catch (CException* e) {
            // The class library throws its exceptions by pointer, and the handler that ends one
            // must free it with Delete.
            e->Delete();
            result = 1;
        } catch (...) {
            // An exception out of the sheet, or out of copying its answers, leaves no usable run.
            result = 1;
        }
    }
    if (constructionFailed) {
        m_scratch[1].LoadString(IDS_INTERNAL_ERROR);
        ::MessageBoxA(parent, m_scratch[1], nullptr, MB_OK);
        return 1;
    }
    // The context takes the version values only after success; a run that fails leaves them
    // untouched.
    if (result == 0) {
        context.m_aVersionFlag = aVersion;
        context.m_toolchainMajor = major;
        *toolchainPosition = FindToolchainPosition(toolchains, chosenVersion);
        return 0;
    }
    // Keeps -1 apart and turns every other nonzero result into 1.
    return result == -1 ? -1 : 1;
}

int RunDebuggerOnlySheet(CGeneratorContext& context, HWND parent, TargetRecord** targets,
                         const CString& projectName, const CString& projectDirectory) {
    CTargetSessionModel& model = *context.m_targetModel;
    model.m_debuggerOnly = 1;
    model.m_debuggerOnlyTexts[0] = projectName;
    model.m_debuggerOnlyTexts[1] = projectDirectory;
    // Emptied first, so the list holds only targets from this call.
    model.m_hostTargets.RemoveAll();
    for (TargetRecord** t = targets; t && *t; ++t) {
        // Simulator targets are offered only to families of the Tessel group; for the others they
        // are left out. A target without a name is tested as an empty one.
        if (!IsTesselGroupFamily(context.m_familyKind) && IsSimulatorTarget((*t)->name ? (*t)->name : ""))
            continue;
        model.m_hostTargets.Add(*t);
    }
    if (!registeredSheets || !registeredSheets->runDebuggerOnly) return -1;
    // Every failure becomes -1 here, unlike in RunWizard, which also returns 1.
    return registeredSheets->runDebuggerOnly(context, parent) == 0 ? 0 : -1;
}

int ResetGeneratorBody() {
    // A reference to the slot itself, so setting it to null below clears the shared pointer. A
    // second call then finds nothing to do and also returns 0.
    CGeneratorContext*& slot = GeneratorContextSlot();
    if (slot) {
        // The wizard records are released while the context still exists, before it is deleted.
        slot->ReleaseWizardRecords();
        delete slot;
        slot = nullptr;
    }
    return 0;
}
