#pragma once
// The bodies of the generator's exports. CExportCall holds no state between calls: an export
// builds one on its stack.
#include "platform/ide/GeneratorRecords.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CGeneratorContext;
class CGenerationWrites;
class CPropertyPage;
class CReGenTargetMap;
struct GenerationFileRecord;

// What RunGenerator hands to the wizard.
struct WizardStart {
    int familyKind = 0;
    CString familyName;
    CString projectType;
    CString projectName;
    CString projectDirectory;
    CString generatorFolder;
    int aVersionFlag = 0;
    int wizardProjectKind = 0;
    CString toolchainName;
    CString toolchainVersion;
    int toolchainMajor = 0;
    CStringArray targetNames;
    CStringArray sourceGeneratorNames;
    HWND parent = nullptr;
};

// What RunSessionGenerator hands to the session sheet, and what it reads back from a finished one.
struct SessionSheetStart {
    int familyKind = 0;
    CString sessionName;
    CString generatorFolder;
    CString targetName;
    CString coreName;
    CStringArray sourceGeneratorNames;
    HWND parent = nullptr;
    CString familyName;
    CString projectName;
    CString projectDirectory;
};
struct SessionSheetAnswers {
    int familyKind = 0;
    CString cpuType;
    CString cpuSeries;
    CString folder;
    CString projectDirectory;
    CString projectName;
    CString familyName;
    CStringArray optionLists[6];
};
// The session sheet, made by the wizard's code.
class ISessionSheet {
public:
    virtual ~ISessionSheet() = default;
    // 0 finished; any other result is the sheet's own.
    virtual int DoModal() = 0;
    // What a finished sheet holds; the class library's exceptions may end the reading.
    virtual void GetAnswers(SessionSheetAnswers& answers) const = 0;
};

// The sheets of the wizard, registered by the wizard's code when it is part of the library.
struct GeneratorSheets {
    // Runs the new-project sheet and, on Finish, copies its answers into the context. Answers 0
    // (finished; chosenVersion set), -1 (cancelled) or 1; constructionFailed when the sheet could
    // not be built.
    int (*runWizard)(CGeneratorContext& context, const WizardStart& start, CString& chosenVersion,
                     bool& constructionFailed) = nullptr;
    // Runs the debugger-only sheet: 0 OK, -1 cancelled.
    int (*runDebuggerOnly)(CGeneratorContext& context, HWND parent) = nullptr;
    ISessionSheet* (*makeSessionSheet)(CGeneratorContext& context, const SessionSheetStart& start) = nullptr;
    // The debugger-target page of the re-generation sheet, owned by the caller.
    CPropertyPage* (*makeReTargetPage)(CReGenTargetMap& targets) = nullptr;
};
void SetGeneratorSheets(const GeneratorSheets* sheets);
const GeneratorSheets* GetGeneratorSheets();

class CExportCall {
public:
    virtual ~CExportCall() = default;

    int RunWizard(CGeneratorContext& context, const char* familyName, const char* projectType,
                  const char* projectName, const char* projectDirectory, const char* generatorFolder,
                  HWND parent, ToolchainRecord** toolchains, TargetRecord** targets,
                  SourceGeneratorRecord** sourceGenerators, int* toolchainPosition);

    // The project's files, all or none: every question is asked and every file the run writes is
    // checked before any is written, and a write that fails puts back every file. 1 when a file
    // could not be written (said in one box naming it and why), else 0.
    int Generate(CGeneratorContext& context);
    int WriteFileBanner(CGeneratorContext& context, const CString& destination, const CString& fileName,
                        const CString& extension, const CString& description, const CString& body, int mode);

    int GetPhases(CGeneratorContext& context, ToolchainRecord* toolchain, void** phases);
    CString GetDefaultOptions(CGeneratorContext& context, const CString& phase, const CString& configuration);
    CString GetFiles(CGeneratorContext& context);
    CString GetFileOptions(CGeneratorContext& context, const CString& file, const CString& phase,
                           const CString& configuration);
    CString GetFileExtensions(CGeneratorContext& context);

private:
    // One pass over the files: while `m_writes` plans, it asks and names; while it writes, it writes.
    int GenerateFiles(CGeneratorContext& context);
    int GenerateFile(CGeneratorContext& context, const GenerationFileRecord& record, const CString& body);
    void CopyGeneratedFiles(CGeneratorContext& context);

    CString m_scratch[5];
    CGenerationWrites* m_writes = nullptr;
};

int RunGeneratorBody(const char* familyName, const char* toolchainName, const char* projectType,
                     const char* projectName, const char* projectDirectory, const char* generatorFolder,
                     const char* helpFile, HWND parent, ToolchainRecord** toolchains, TargetRecord** targets,
                     SourceGeneratorRecord** sourceGenerators, int* toolchainPosition);
int RunDebuggerOnlySheet(CGeneratorContext& context, HWND parent, TargetRecord** targets,
                         const CString& projectName, const CString& projectDirectory);
int ResetGeneratorBody();
int GenerateBody();
// The wizard project kind of a project kind; -1 when the wizard cannot run.
int GetWizardProjectKind(int projectKind);
