// Scaffex: the project generator the IDE loads. Every entry point the IDE calls, with its buffer
// form; the bodies live in the engine.
#include <cstdlib>
#include <cstring>

#include "generator/engine/ExportBuffer.h"
#include "generator/engine/ExportCall.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/ProjectTypes.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/SessionGenerator.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/Identification.h"
#include "platform/ide/GeneratorRecords.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Every entry point but the flash questions and the session profile name runs in the library's
// own module state: its resources, its application object and its generator context.
#define SX_MODULE_STATE() AFX_MANAGE_STATE(AfxGetStaticModuleState())

namespace {

// The library's own resources are the generator's shared table.
const platform::ResourceTable& kResources = sxres::Table();

// The single static instance ties the resource table to this module while the library is loaded:
// the constructor runs during library initialisation, the destructor at teardown. It has to stay
// below kResources, because statics in one source file are initialised in the order they are
// written.
struct ResourceRegistration {
    ResourceRegistration() {
        // The module handle is found from an address. As kResources is a reference, &kResources is
        // the address of the shared table itself, so the table must live inside this library for
        // the handle to be the right one.
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), &kResources);
        RegisterWizardSheets();
    }
    ~ResourceRegistration() {
        // Uses the same address, and so the same handle, as the constructor, this time with null
        // in place of the table.
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), nullptr);
    }
} registration;

// The answer of a query whose generation flow has not produced a context: failure, nothing written.
constexpr int kNoContext = 1;

// The Tessel-group families (kinds 2 to 6) have no file options or applications of their own.
bool IsGroupFamilyProject() {
    // Without a context the answer is false, the same as for a project outside the group. A caller
    // that needs to tell the two apart must test the context itself, as GetApplicationForFileGroup
    // does.
    CGeneratorContext* context = GetGeneratorContext();
    return context && IsTesselGroupFamily(context->m_familyKind);
}

} // namespace

// ---- Identification -------------------------------------------------------------------------

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    // The module state has to be switched before anything else in an entry point, since what
    // follows may reach for resources, the application object or the context. The macro sets up a
    // local guard, so the IDE's own state comes back on return.
    SX_MODULE_STATE();
    return sx::IdentifyInterfaceVersion(major, minor);
}

ZOR_EXPORT int GetDLLProductVersion(char* buf, int* size) {
    SX_MODULE_STATE();
    return sx::IdentifyProductVersion(buf, size);
}

ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    SX_MODULE_STATE();
    return sx::IdentifyOrdinalVersion(ordinal);
}

ZOR_EXPORT int GetDLLType(char* buf, int* size) {
    SX_MODULE_STATE();
    return sx::IdentifyType(buf, size);
}

// ---- Project types and the new-project dialog -----------------------------------------------

ZOR_EXPORT int GetSupportedProjectTypes(const char*, const char* familyName, const char* toolchainLabel,
                                        const char* generatorFolder, int* standardTypes, int* debuggerOnlyTypes,
                                        int, char* buf, int* size) {
    // The first argument and the unnamed int before buf are accepted only to keep the signature,
    // and are ignored.
    SX_MODULE_STATE();
    CString answer;
    // This engine call reports success as 0, while GetProjectTypeInformationText below reports it
    // as true. Check which convention a body uses before copying one of these tests.
    if (GetSupportedProjectTypesText(familyName, toolchainLabel, generatorFolder, standardTypes, debuggerOnlyTypes,
                                     answer) != 0)
        return 1;
    return sx::DeliverFormA(answer, buf, size);
}

ZOR_EXPORT int GetIcon(const char* projectType, const char* imageKind, unsigned char* bits, int* size) {
    SX_MODULE_STATE();
    return GetIconBits(projectType, imageKind, bits, size);
}

ZOR_EXPORT int GetProjectTypeInformation(const char* projectType, char* buf, int* size) {
    SX_MODULE_STATE();
    // Null arguments are refused before any text is built, so a bad call returns 1 with buf and
    // size untouched.
    if (!projectType || !buf || !size) return 1;
    CString answer;
    if (!GetProjectTypeInformationText(projectType, answer)) return 1;
    return sx::DeliverFormA(answer, buf, size);
}

ZOR_EXPORT int GetGenerationMethod(char* buf) {
    SX_MODULE_STATE();
    static const char kMethod[] = "Standard";
    // The call has no size argument, so the caller must supply enough room unasked. "Standard"
    // takes 9 bytes with its NUL, well under 128; the size test is settled at compile time and
    // only starts to refuse if the text grows past 127 characters.
    if (!buf || sizeof kMethod > 128) return 1;
    // sizeof counts the terminating NUL, so the copied text needs no separate terminator.
    std::memcpy(buf, kMethod, sizeof kMethod);
    return 0;
}

ZOR_EXPORT int GetSupportedTargets(TargetRecord** targets, const char* generatorFolder, int* selected) {
    SX_MODULE_STATE();
    return GetSupportedTargetsBody(targets, generatorFolder, selected);
}

// ---- Generation ------------------------------------------------------------------------------

ZOR_EXPORT int RunGenerator(int, const char* familyName, const char* toolchainName, const char* projectType,
                            const char* projectName, const char* projectDirectory, const char* generatorFolder,
                            const char* helpFile, HWND parent, ToolchainRecord** toolchains, TargetRecord** targets,
                            SourceGeneratorRecord** sourceGenerators, int* toolchainPosition) {
    // The leading int is ignored. The remaining arguments go to the engine unchecked, and its
    // result goes back to the IDE as it is.
    SX_MODULE_STATE();
    return RunGeneratorBody(familyName, toolchainName, projectType, projectName, projectDirectory, generatorFolder,
                            helpFile, parent, toolchains, targets, sourceGenerators, toolchainPosition);
}

ZOR_EXPORT int Generate() {
    SX_MODULE_STATE();
    return GenerateBody();
}

ZOR_EXPORT int ResetGenerator() {
    SX_MODULE_STATE();
    return ResetGeneratorBody();
}

// ---- Project queries -------------------------------------------------------------------------

ZOR_EXPORT int GetPhases(ToolchainRecord* toolchain, void** phases) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    // The pattern for most project queries: fetch the context anew on each call and stop with
    // kNoContext if there is none. Nothing is cached here between calls, so a query reflects the
    // context as it stands at that moment.
    if (!context) return kNoContext;
    // The context is passed by reference, which is why the null test has to come first. The
    // toolchain and phases pointers are not tested here.
    return GetPhasesBody(*context, toolchain, phases);
}

ZOR_EXPORT int GetConfigurations(char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // The text is built in full before delivery, so the engine function needs to know nothing of
    // the caller's buffer. buf and size are passed on unchecked.
    return sx::DeliverFormA(GetConfigurationsText(*context), buf, size);
}

ZOR_EXPORT int GetDefaultOptions(const char* phase, const char* configuration, const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // Only phase and configuration choose the options; the third argument is ignored.
    return sx::DeliverFormA(GetDefaultOptionsText(*context, phase, configuration), buf, size);
}

ZOR_EXPORT int GetFiles(char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormA(GetProjectFileList(*context), buf, size);
}

ZOR_EXPORT int GetFileOptions(const char* file, const char* phase, const char* configuration, char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    CString answer = GetFileOptionsText(*context, file, phase, configuration);
    // A single tab means no options: one NUL.
    return sx::DeliverFormA(answer == "\t" ? CString() : answer, buf, size);
}

ZOR_EXPORT int GetExcludedFiles(const char* phase, const char* configuration, const char** files,
                                const char** out) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return GetExcludedFilesBody(*context, phase, configuration, files, out);
}

ZOR_EXPORT int GetFileExtensions(char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormA(GetFileExtensionsText(*context), buf, size);
}

ZOR_EXPORT int GetFileMappings(char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // The one form B delivery that passes true as its last argument; GetTag and
    // GetApplicationForFileGroup pass false. Keep that difference when touching these calls.
    return sx::DeliverFormB(GetFileMappingsText(*context), buf, size, true);
}

ZOR_EXPORT int GetApplicationForFileGroup(const char* fileGroup, char* buf, int* size) {
    SX_MODULE_STATE();
    // The group families are answered before the general lookup. With no context this test is
    // false, so control falls through to the check below and the caller gets kNoContext, not "no
    // application".
    if (IsGroupFamilyProject()) return sx::DeliverNoApplication(buf, size);
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // A null file group is looked up as the empty string instead of being refused.
    CString answer = GetApplicationForFileGroupText(*context, fileGroup ? fileGroup : "");
    // An empty answer and a lone tab both mean that no application is set, and both take the same
    // route as the group families.
    if (answer.IsEmpty() || answer == "\t") return sx::DeliverNoApplication(buf, size);
    return sx::DeliverFormB(answer, buf, size, false);
}

ZOR_EXPORT int GetTag(char* inOut, int* size) {
    SX_MODULE_STATE();
    // GetTagText takes no context, so this query does not depend on a generation run. What the
    // caller left in inOut is not read here.
    return sx::DeliverFormB(GetTagText(), inOut, size, false);
}

ZOR_EXPORT int GetLinkageFileOrder(const char* configuration, char* buf, int* size) {
    SX_MODULE_STATE();
    // Bad arguments and a missing context both answer 1, so the caller cannot tell them apart by
    // the code.
    if (!configuration || !buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormA(GetLinkageFileOrderText(*context, configuration), buf, size);
}

ZOR_EXPORT int GetCpuInformation(char* buf, int* size) {
    SX_MODULE_STATE();
    // The context is passed as a pointer and may be null, so this query has no kNoContext exit and
    // the engine function decides what to say without a project.
    return sx::DeliverFormA(GetCpuInformationText(GetGeneratorContext()), buf, size);
}

ZOR_EXPORT int GetSetupFile(char* buf, int* size) {
    SX_MODULE_STATE();
    CString path;
    // Failure is -1 here, not the 1 that most queries use. As with GetCpuInformation, the context
    // pointer is handed over even when it is null.
    if (GetSetupFileBody(GetGeneratorContext(), path) != 0) return -1;
    return sx::DeliverFormC(path, buf, size);
}

// ---- Debugger targets ------------------------------------------------------------------------

ZOR_EXPORT int GetDebuggerTarget(const char* configuration, TargetRecord** targets, int* index, int* flag) {
    SX_MODULE_STATE();
    // All four pointers are tested together before any is used, so a refused call writes neither
    // index nor flag. The same holds when there is no context, so the caller should read them only
    // after a 0. On success flag is 0 whatever the target.
    if (!configuration || !targets || !index || !flag) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    *flag = 0;
    *index = GetDebuggerTargetIndex(*context, configuration, targets);
    return 0;
}

ZOR_EXPORT int GetDebuggerTargetOptions(TargetRecord* target, const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    // The target is dereferenced below, so this test must stay ahead of the engine call.
    if (!target || !buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    CString answer;
    // The engine function returns true on success and fills answer; on false the caller's buffer
    // and size stay as they were.
    if (!GetDebuggerTargetOptionsText(*context, *target, answer)) return 1;
    return sx::DeliverFormA(answer, buf, size);
}

ZOR_EXPORT int GetDebuggerDownloadModule(const char* configuration, char* buf, int* size) {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // A null configuration is treated as the empty name. GetReDebuggerDownloadModule draws on the
    // same text function but refuses null.
    return sx::DeliverFormA(GetDebuggerDownloadModuleText(*context, configuration ? configuration : ""), buf, size);
}

ZOR_EXPORT int GetExtDebuggerType(int* type) {
    SX_MODULE_STATE();
    // type is written directly, without a deliver function that could test it, so the null check
    // has to be made here.
    if (!type) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    *type = GetExtDebuggerTypeValue(*context);
    return 0;
}

ZOR_EXPORT int GetExtDebuggerLocation(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormD(GetExtDebuggerLocationText(*context), buf, size);
}

// Not served; also needs no module state.
ZOR_EXPORT int GetExtDebuggerSessionProfileFileName() {
    return 1;
}

ZOR_EXPORT int GetExtDebuggerCommandLineOptions(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    // The options are empty for any project, so no context is needed. The answer still goes
    // through form D, so that the buffer and size are handled as for the other external debugger
    // texts.
    return sx::DeliverFormD(CString(), buf, size);
}

ZOR_EXPORT int GetExtDebuggerDownloadModule(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormD(GetExtDebuggerDownloadModuleText(*context), buf, size);
}

// ---- Sessions --------------------------------------------------------------------------------

ZOR_EXPORT int GetSessions(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    CString answer = GetSessionsText(*context);
    // Having no sessions is a success with size 0, and buf is left untouched. The caller must look
    // at size before reading the buffer, which may still hold old bytes.
    if (answer.IsEmpty()) {
        *size = 0;
        return 0;
    }
    return sx::DeliverFormA(answer, buf, size);
}

ZOR_EXPORT int RunSessionGenerator(const char* familyName, const char* sessionName, const char* projectName,
                                   const char* projectDirectory, const char* generatorFolder, const char* helpFile,
                                   HWND parent, TargetRecord* target, SourceGeneratorRecord** sourceGenerators, int,
                                   ToolchainRecord* toolchain) {
    SX_MODULE_STATE();
    // Unlike RunGenerator, this takes a single target and a single toolchain record instead of
    // pointers to record pointers. The unnamed int between sourceGenerators and toolchain is
    // dropped.
    return RunSessionGeneratorBody(familyName, sessionName, projectName, projectDirectory, generatorFolder, helpFile,
                                   parent, target, sourceGenerators, toolchain);
}

ZOR_EXPORT int GetInitialSession(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return sx::DeliverFormD(context->m_targetModel->GetInitialSessionName(), buf, size);
}

ZOR_EXPORT int ResetSessionGenerator() {
    SX_MODULE_STATE();
    return ResetSessionGeneratorBody();
}

// ---- Re-generation ---------------------------------------------------------------------------

ZOR_EXPORT int RunReGenerator(const char* setupPath, char* out, const char* cpuType, const char* cpuFamily,
                              const char* toolchain, const char* projectType, const char* projectName,
                              const char* projectDirectory, const char* generatorFolder, const char* helpFile,
                              HWND parent, ToolchainRecord* toolchainRecord, ConfigurationRecord** configurations,
                              int targetPageValue) {
    SX_MODULE_STATE();
    // parent, configurations and targetPageValue are deliberately absent from this test: they are
    // passed on as received, so the code behind RunReGeneratorCall has to cope with null in the
    // first two.
    if (!setupPath || !out || !cpuType || !cpuFamily || !toolchain || !projectType || !projectName ||
        !projectDirectory || !generatorFolder || !helpFile || !toolchainRecord)
        return 1;
    // Gathers the texts that describe the project, and the parent window, into one record. The
    // setup path, the output buffer, the toolchain record, the configurations and the page value
    // travel beside it as separate arguments.
    ReGeneratorRun run;
    run.cpuType = cpuType;
    run.cpuFamily = cpuFamily;
    run.toolchain = toolchain;
    run.projectType = projectType;
    run.projectName = projectName;
    run.projectDirectory = projectDirectory;
    run.generatorFolder = generatorFolder;
    run.helpFilePath = helpFile;
    run.parent = parent;
    return RunReGeneratorCall(setupPath, out, run, toolchainRecord, configurations, targetPageValue);
}

ZOR_EXPORT int GetReDefaultOptions(const char* toolName, const char* second, const char* options, char* buf,
                                   int* size) {
    SX_MODULE_STATE();
    // second must not be null, though its value plays no further part.
    if (!toolName || !second || !options || !buf || !size) return 1;
    // The engine edits this copy in place, so the caller's options text stays unchanged and the
    // new text reaches the IDE only through buf.
    CString changed = options;
    // An option text the engine could not change is left to the IDE as it was.
    if (GetReDefaultOptionsBody(toolName, changed) != 0) return -1;
    return sx::DeliverFormC(changed, buf, size);
}

namespace {
// The added and removed files of a re-generation are always the empty list.
int EmptyList(char* buf, int* size) {
    if (!size) return 1;
    // The capacity has to be saved first, because the next line overwrites size with the two bytes
    // the list needs.
    int capacity = *size;
    *size = 2;
    // The needed size is already stored when this fails, so a caller can ask with a null buffer or
    // a short one and try again. With size 1 on entry it gets size 2 and result 1; with size 260
    // it gets size 2, two NUL bytes and result 0.
    if (!buf || capacity < 2) return 1;
    // Two NULs are written because a list of strings ends with an extra NUL after its last entry;
    // an empty list is then just the pair.
    buf[0] = buf[1] = '\0';
    return 0;
}
} // namespace

ZOR_EXPORT int GetReAddFiles(char* buf, int* size) {
    SX_MODULE_STATE();
    return EmptyList(buf, size);
}
ZOR_EXPORT int GetReRemoveFiles(const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    // The first argument is ignored, since the list is empty whatever is asked.
    return EmptyList(buf, size);
}
ZOR_EXPORT int GetReOptionsAndExclusions() {
    SX_MODULE_STATE();
    // There is no buffer to fill, so the return code is the whole answer: -1, the code
    // GetReDefaultOptions uses when it leaves a text to the IDE as it was.
    return -1;
}
ZOR_EXPORT int ReGenerate() {
    SX_MODULE_STATE();
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // Any non-zero engine result is folded into 1. A -1 from the body therefore never reaches the
    // IDE here, where other re-generation calls give that value a meaning of its own.
    return ReGenerateBody(*context) != 0 ? 1 : 0;
}
ZOR_EXPORT int ResetReGenerator() {
    SX_MODULE_STATE();
    // Folded to 0 or 1 in the same way as ReGenerate, but with no context needed, so a reset can
    // be asked for at any time.
    return ResetReGeneratorBody() != 0 ? 1 : 0;
}

ZOR_EXPORT int GetReDebuggerTarget(const char* configuration, TargetRecord** targets, int* index) {
    SX_MODULE_STATE();
    // index is dereferenced in the call below, so it must be tested here. The body's result is
    // returned unchanged, not folded to 0 or 1.
    if (!configuration || !targets || !index) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    return GetReDebuggerTargetBody(*context, configuration, targets, *index);
}

ZOR_EXPORT int GetReDebuggerTargetOptions(const char* configuration, const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!configuration || !buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    CString options;
    // A non-zero result from the body becomes -1, and buf and size are left alone. Bad arguments
    // and a missing context still answer 1.
    if (GetReDebuggerTargetOptionsBody(*context, configuration, options) != 0) return -1;
    return sx::DeliverFormA(options, buf, size);
}

ZOR_EXPORT int GetReDebuggerDownloadModule(const char* configuration, const char* second, char* buf,
                                           int* size) {
    SX_MODULE_STATE();
    // second is only tested for null; the text depends on the configuration alone.
    if (!configuration || !second || !buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // Unlike its siblings, an unchanged target answers 1 here.
    if (IsReTargetUnchanged(*context, configuration)) return 1;
    return sx::DeliverFormA(GetDebuggerDownloadModuleText(*context, configuration), buf, size);
}

ZOR_EXPORT int GetReMemoryMapping(const char* first, const char* configuration, const char*, char* buf,
                                  int* size) {
    SX_MODULE_STATE();
    if (!first || !configuration || !buf || !size) return 1;
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return kNoContext;
    // The one-line answer is delivered before the target is examined, so buf is filled even when
    // the final result is -1. A delivery failure takes precedence and is returned as it is.
    int delivered = sx::DeliverFormA("\n", buf, size);
    if (delivered != 0) return delivered;
    return IsReTargetUnchanged(*context, configuration) ? -1 : 0;
}

// ---- Fixed answers ---------------------------------------------------------------------------

ZOR_EXPORT int GetMemoryMapping(const char* first, const char* second, char* buf, int* size) {
    SX_MODULE_STATE();
    // The arguments are tested but their values are not used: the mapping is the empty text for
    // any project, so no context is fetched.
    if (!first || !second || !buf || !size) return 1;
    return sx::DeliverFormA(CString(), buf, size);
}

namespace {
// One body for the flash questions: an empty list, with no module state.
int EmptyFlashList(const char* first, char* buf, int* size) {
    // first only has to be non-null. As this runs without the library's module state, nothing
    // added here may rely on its resources or its generator context.
    if (!first || !buf || !size) return 1;
    return sx::DeliverFormA("\n", buf, size);
}

// Shared by the on-demand component questions, which take no arguments. 0 is the full answer, and
// nothing is written anywhere.
int OnDemandComponents() {
    return 0;
}
} // namespace

ZOR_EXPORT int GetFlashOptions(const char* first, char* buf, int* size) {
    return EmptyFlashList(first, buf, size);
}
ZOR_EXPORT int GetFileToFlash(const char* first, char* buf, int* size) {
    return EmptyFlashList(first, buf, size);
}

ZOR_EXPORT int GetOnDemandComponentsToLoad() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}
ZOR_EXPORT int GetOnDemandComponentOptionsApplication() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}
ZOR_EXPORT int GetOnDemandComponentOptionsProject() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}
ZOR_EXPORT int GetOnDemandComponentOptionsProjectConfig() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}
ZOR_EXPORT int GetOnDemandComponentOptionsProjectConfigSession() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}
ZOR_EXPORT int GetOnDemandComponentOptionsProjectSession() {
    SX_MODULE_STATE();
    return OnDemandComponents();
}

ZOR_EXPORT void FreeSimpleType(void* block) {
    SX_MODULE_STATE();
    // The block must come from malloc, calloc or realloc of the same C runtime this library uses;
    // memory from new or from another runtime must not be passed here. Null is allowed, as free
    // ignores it.
    std::free(block);
}
