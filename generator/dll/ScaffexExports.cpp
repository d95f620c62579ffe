// Scaffex: the project generator the IDE loads. Every entry point the IDE calls, with its buffer
// form; the bodies live in the engine.
#include <cstdlib>
#include <cstring>

#include "generator/engine/ExportBuffer.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/HostRecords.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Every entry point but the flash questions and the session profile name runs in the library's
// own module state: its resources, its application object and its generator context.
#define SX_MODULE_STATE() AFX_MANAGE_STATE(AfxGetStaticModuleState())

namespace {

// The library's own string table.
enum : UINT {
    IDS_INTERFACE_MAJOR = 1,
    IDS_INTERFACE_MINOR = 2,
    IDS_PRODUCT_VERSION = 3,
    IDS_ORDINAL_VERSION = 4,
    IDS_DLL_TYPE = 5,
};

// In the resource library's string table.
constexpr UINT IDS_NEED_COMMON_CONTROLS = 10026;

const platform::ResString kStrings[] = {
    {IDS_INTERFACE_MAJOR, "3"},
    {IDS_INTERFACE_MINOR, "0"},
    {IDS_PRODUCT_VERSION, "4.13\n"},
    {IDS_ORDINAL_VERSION, "40"},
    {IDS_DLL_TYPE, "Project Generator\n"},
};
platform::ResourceTable MakeResources() {
    platform::ResourceTable table;
    table.strings = kStrings;
    return table;
}
const platform::ResourceTable kResources = MakeResources();

struct ResourceRegistration {
    ResourceRegistration() {
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), &kResources);
    }
    ~ResourceRegistration() {
        platform::RegisterResourceModule(platform::ModuleHandleOfAddress(&kResources), nullptr);
    }
} registration;

bool LoadOwnString(UINT id, CString& text) {
    return text.LoadString(id) != FALSE;
}

bool LoadUnsigned(UINT id, int* value) {
    CString text;
    if (!LoadOwnString(id, text) || text.IsEmpty()) return false;
    *value = static_cast<int>(std::strtoul(text, nullptr, 10));
    return true;
}

int IdentificationText(UINT id, char* buf, int* size) {
    if (!buf || !size) return 1;
    CString text;
    if (!LoadOwnString(id, text) || text.IsEmpty() || text[text.GetLength() - 1] != '\n') return 1;
    return sx::DeliverTerminatedText(text, buf, size);
}

// The answer of a query whose generation flow has not produced a context: failure, nothing written.
constexpr int kNoContext = 1;

bool HaveContext() {
    return GetGeneratorContext() != nullptr;
}

// The Tessel-group families (kinds 2 to 6) have no file options or applications of their own.
bool IsGroupFamilyProject() {
    CGeneratorContext* context = GetGeneratorContext();
    return context && IsTesselGroupFamily(context->m_familyKind);
}

} // namespace

// ---- Identification -------------------------------------------------------------------------

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    SX_MODULE_STATE();
    if (!major || !minor) return 1;
    int a = 0, b = 0;
    if (!LoadUnsigned(IDS_INTERFACE_MAJOR, &a) || !LoadUnsigned(IDS_INTERFACE_MINOR, &b)) return 1;
    *major = a;
    *minor = b;
    return 0;
}

ZOR_EXPORT int GetDLLProductVersion(char* buf, int* size) {
    SX_MODULE_STATE();
    return IdentificationText(IDS_PRODUCT_VERSION, buf, size);
}

ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    SX_MODULE_STATE();
    if (!ordinal) return 1;
    int value = 0;
    if (!LoadUnsigned(IDS_ORDINAL_VERSION, &value)) return 1;
    *ordinal = value;
    return 0;
}

ZOR_EXPORT int GetDLLType(char* buf, int* size) {
    SX_MODULE_STATE();
    return IdentificationText(IDS_DLL_TYPE, buf, size);
}

// ---- Project types and the new-project dialog -----------------------------------------------

ZOR_EXPORT int GetSupportedProjectTypes(const char*, const char*, const char*, const char*, int*, int*, int,
                                        char*, int*) {
    SX_MODULE_STATE();
    return 1;
}

ZOR_EXPORT int GetIcon(const char*, const char*, unsigned char*, int*) {
    SX_MODULE_STATE();
    return 1;
}

ZOR_EXPORT int GetProjectTypeInformation(const char* projectType, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!projectType || !buf || !size) return 1;
    return 1;
}

ZOR_EXPORT int GetGenerationMethod(char* buf) {
    SX_MODULE_STATE();
    static const char kMethod[] = "Standard";
    if (!buf || sizeof kMethod > 128) return 1;
    std::memcpy(buf, kMethod, sizeof kMethod);
    return 0;
}

ZOR_EXPORT int GetSupportedTargets(TargetRecord**, const char*, int*) {
    SX_MODULE_STATE();
    return 0;
}

// ---- Generation ------------------------------------------------------------------------------

ZOR_EXPORT int RunGenerator(int, const char* familyName, const char*, const char*, const char*, const char*,
                            const char*, const char* helpFile, HWND parent, ToolchainRecord**, TargetRecord**,
                            SourceGeneratorRecord**, int*) {
    SX_MODULE_STATE();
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
    if (GetFamilyKind(family) < 0) return 1;
    // The run itself (context, sheets) is not provided yet.
    return 1;
}

ZOR_EXPORT int Generate() {
    SX_MODULE_STATE();
    return 1;
}

ZOR_EXPORT int ResetGenerator() {
    SX_MODULE_STATE();
    CGeneratorContext*& slot = GeneratorContextSlot();
    if (slot) {
        slot->ReleaseWizardRecords();
        delete slot;
        slot = nullptr;
    }
    return 0;
}

// ---- Project queries -------------------------------------------------------------------------

ZOR_EXPORT int GetPhases(ToolchainRecord*, void**) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetConfigurations(char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetDefaultOptions(const char*, const char*, const char*, char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetFiles(char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetFileOptions(const char*, const char*, const char*, char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetExcludedFiles(const char*, const char*, const char**, const char**) {
    SX_MODULE_STATE();
    if (IsGroupFamilyProject()) return 0;
    return kNoContext;
}
ZOR_EXPORT int GetFileExtensions(char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetFileMappings(char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}
ZOR_EXPORT int GetApplicationForFileGroup(const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    if (IsGroupFamilyProject()) return sx::DeliverNoApplication(buf, size);
    return kNoContext;
}
ZOR_EXPORT int GetTag(char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}

ZOR_EXPORT int GetLinkageFileOrder(const char* configuration, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!configuration || !buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetCpuInformation(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!HaveContext()) return sx::DeliverFormA(CString(), buf, size);
    return 1;
}

ZOR_EXPORT int GetSetupFile(char*, int*) {
    SX_MODULE_STATE();
    return -1;
}

// ---- Debugger targets ------------------------------------------------------------------------

ZOR_EXPORT int GetDebuggerTarget(const char* configuration, TargetRecord** targets, int* index, int* flag) {
    SX_MODULE_STATE();
    if (!configuration || !targets || !index || !flag) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetDebuggerTargetOptions(TargetRecord* target, const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!target || !buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetDebuggerDownloadModule(const char*, char*, int*) {
    SX_MODULE_STATE();
    return kNoContext;
}

ZOR_EXPORT int GetExtDebuggerType(int* type) {
    SX_MODULE_STATE();
    if (!type) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetExtDebuggerLocation(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    return kNoContext;
}

// Not served; also needs no module state.
ZOR_EXPORT int GetExtDebuggerSessionProfileFileName() {
    return 1;
}

ZOR_EXPORT int GetExtDebuggerCommandLineOptions(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    return sx::DeliverFormD(CString(), buf, size);
}

ZOR_EXPORT int GetExtDebuggerDownloadModule(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    return kNoContext;
}

// ---- Sessions --------------------------------------------------------------------------------

ZOR_EXPORT int GetSessions(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int RunSessionGenerator(const char*, const char*, const char*, const char*, const char*,
                                   const char*, HWND, TargetRecord*, SourceGeneratorRecord**, int,
                                   ToolchainRecord*) {
    SX_MODULE_STATE();
    return 1;
}

ZOR_EXPORT int GetInitialSession(char* buf, int* size) {
    SX_MODULE_STATE();
    if (!buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int ResetSessionGenerator() {
    SX_MODULE_STATE();
    return 0;
}

// ---- Re-generation ---------------------------------------------------------------------------

ZOR_EXPORT int RunReGenerator(const char*, char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*, HWND, ToolchainRecord*,
                              void**, int) {
    SX_MODULE_STATE();
    return 1;
}

ZOR_EXPORT int GetReDefaultOptions(const char*, const char*, const char*, char*, int*) {
    SX_MODULE_STATE();
    return -1;
}

namespace {
// The added and removed files of a re-generation are always the empty list.
int EmptyList(char* buf, int* size) {
    if (!size) return 1;
    int capacity = *size;
    *size = 2;
    if (!buf || capacity < 2) return 1;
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
    return EmptyList(buf, size);
}
ZOR_EXPORT int GetReOptionsAndExclusions() {
    SX_MODULE_STATE();
    return -1;
}
ZOR_EXPORT int ReGenerate() {
    SX_MODULE_STATE();
    return 1;
}
ZOR_EXPORT int ResetReGenerator() {
    SX_MODULE_STATE();
    return 0;
}

ZOR_EXPORT int GetReDebuggerTarget(const char* configuration, TargetRecord** targets, int* index) {
    SX_MODULE_STATE();
    if (!configuration || !targets || !index) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetReDebuggerTargetOptions(const char* configuration, const char*, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!configuration || !buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetReDebuggerDownloadModule(const char* configuration, const char* second, char* buf,
                                           int* size) {
    SX_MODULE_STATE();
    if (!configuration || !second || !buf || !size) return 1;
    return kNoContext;
}

ZOR_EXPORT int GetReMemoryMapping(const char* first, const char* configuration, const char*, char* buf,
                                  int* size) {
    SX_MODULE_STATE();
    if (!first || !configuration || !buf || !size) return 1;
    return kNoContext;
}

// ---- Fixed answers ---------------------------------------------------------------------------

ZOR_EXPORT int GetMemoryMapping(const char* first, const char* second, char* buf, int* size) {
    SX_MODULE_STATE();
    if (!first || !second || !buf || !size) return 1;
    return sx::DeliverFormA(CString(), buf, size);
}

namespace {
// One body for the flash questions: an empty list, with no module state.
int EmptyFlashList(const char* first, char* buf, int* size) {
    if (!first || !buf || !size) return 1;
    return sx::DeliverFormA("\n", buf, size);
}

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
    std::free(block);
}
