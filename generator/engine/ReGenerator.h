#pragma once
// What a project was generated with, as its setup file (".pgs") records it; one instance is kept
// between export calls and every export works on a copy.
#include <string>

#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"
#include "platform/ide/GeneratorRecords.h"

class CGeneratorContext;

class CReGenerator {
public:
    CReGenerator() = default;
    CReGenerator(const CReGenerator&) = default;
    CReGenerator& operator=(const CReGenerator&) = default;
    virtual ~CReGenerator() = default;

    void CaptureFromContext(const CGeneratorContext* context);
    void GetSetupFilePath(CString& out) const;
    int IsNotEditable(const CGeneratorContext* context) const;
    int WriteSetupFile(const CGeneratorContext* context) const;
    // Where the setup file lies and the whole text it is to hold.
    CString SetupFileLocation() const;
    CString SetupFileText(const CGeneratorContext* context) const;
    // The setup file as it stood (`before`) with each key of `model` set to the model's value, in
    // its place: a note, a section or a key the user added stays, and so do the file's line ends. A
    // key the file lacks is added at the end of its section, a section at the end of the file.
    static std::string MergeSetupText(const std::string& before, const CString& model);
    int ReadSetupFile(const CString& path, CGeneratorContext* context);
    void SaveState() const;
    void LoadState();

    int CompareEnvironment(const CReGenerator& run) const;
    int DetermineItems(CGeneratorContext* context);
    int FindToolchainProfile();
    int LocateIoDefinition(const CGeneratorContext* context);
    int IoDefinitionUnavailable(const CGeneratorContext* context);
    int StackUnavailable() const;
    // The I/O file's path when the edit is to write it, else empty (whether to replace the one there
    // is asked once every file is checked); 1 when the edit must not go on.
    int RegenerateIoDefinition(CString& target) const;
    // The stack file's new text when the edit changes the stack size (empty when it does not);
    // 1, with the message shown, when the file no longer takes the change.
    int RegenerateStack(std::string& text);
    int AdjustStackStart(const CString& toolName, CString& options) const;

    CString m_version = "1.0";
    CString m_toolchain, m_toolchainName, m_toolchainVersion;
    CString m_cpuFamily, m_cpuSeries, m_cpuType;
    CString m_operatingMode;
    CString m_projectName, m_projectType;
    CString m_stackPointerAddress, m_stackSize, m_stackSectionName, m_stackSectionAddress;
    CString m_stackSourceFile, m_stackDescription, m_defaultStackPointerAddress, m_defaultStackSize;
    CString m_projectDirectory;
    CString m_generatorFolder;
    CString m_setupFileName;
    int m_ioItemState = 0;
    int m_ioFileExists = 0;
    CString m_profileFolder, m_profileName, m_templateFolder;
    CString m_ioFileName, m_ioFileExtension, m_ioTemplateFileName, m_ioDescription;
    // The I/O file's name (name, "." and extension) when the user gave it another than the
    // toolchain's; the setup file records it only then, so that a file without it means the default.
    CString m_ioSourceFile;
    // Why the I/O item is left out, as the user is told; empty when it is offered or has no cause in
    // the project.
    CString m_ioRefusal;
    int m_stackItemState = 0;
    CString m_newStackPointerAddress, m_newStackSize, m_newStackSectionStart;
    // The CPU values the edit never changes ("Address Space", "Multiple", "Divide", "Simulator I/O"),
    // as the setup file that was read holds them: written back as they stand.
    CString m_readCpuValues[4];
    bool m_cpuValuesRead = false;
    // The setup file's stack size as it was written, when it was no number (a project made before the
    // stack pages checked their values): the stack cannot be edited, and the refusal says why.
    CString m_unreadStackSize;
    // The setup file's "Simulator I/O" when it says neither on nor off: kept as written, and named.
    CString m_unreadSimulatorIo;
    // Why each of "Multiple" and "Divide" the file holds in another word is read as disabled.
    CString m_unreadSwitches;
    // The stack values as the setup file holds them, each with the value it was read as: a value the
    // edit leaves as it was read is written back in its own form ("0x400", "H'00FFFC00").
    struct ReadForm {
        CString written, read;
    };
    enum { FormPointer, FormSize, FormDefaultPointer, FormDefaultSize, FormCount };
    ReadForm m_readForms[FormCount];
    // What the setup file is to hold for a stack value: its own form while it is as read.
    CString SetupFileForm(int which, const CString& value) const;
    // Why the stack cannot be edited, as the user is told; empty when it can be, or when the project
    // records no stack at all.
    CString StackReason() const;
    // Why the stack file keeps the stack from being edited (which file, and what is wrong with it);
    // empty when the project has no stack item or the file can be edited.
    mutable CString m_stackRefusal;
};

// The body of GetSetupFile: 1 for a project that cannot be edited, else 0 and the path.
int GetSetupFileBody(const CGeneratorContext* context, CString& out);
// Trims a stack value and keeps it only as "H'" and at most eight hexadecimal digits; 0 when kept.
int NormalizeHexValue(CString& text);
void ResetReGeneratorState();

struct ReGeneratorRun {
    CString cpuType, cpuFamily, toolchain, toolchainName, toolchainVersion, projectType, projectName,
        projectDirectory, generatorFolder, helpFilePath;
    HWND parent = nullptr;
};
// 0 when the user confirmed the sheet; `setupPath` then holds the setup file's path.
int RunReGeneratorBody(CGeneratorContext& context, CString& setupPath, const ReGeneratorRun& run);
int ReGenerateBody(CGeneratorContext& context);
// RunReGenerator: a new context with the configurations' targets, the toolchain row, the body; the
// setup file's path into `out` (1024 bytes). The context stays until ResetReGenerator.
int RunReGeneratorCall(const char* setupPath, char* out, const ReGeneratorRun& run, const ToolchainRecord* toolchain,
                       ConfigurationRecord* const* configurations, int targetPageValue);
// 0 the options were changed, 1 not.
int GetReDefaultOptionsBody(const CString& toolName, CString& options);
int ResetReGeneratorBody();

// The re-generation target queries: -1 when the configuration keeps its target.
bool IsReTargetUnchanged(const CGeneratorContext& context, const CString& configuration);
int GetReDebuggerTargetBody(const CGeneratorContext& context, const CString& configuration, TargetRecord** targets,
                            int& index);
int GetReDebuggerTargetOptionsBody(const CGeneratorContext& context, const CString& configuration, CString& options);
