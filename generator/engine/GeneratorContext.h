#pragma once
// Everything one project-creation run keeps between the IDE's export calls.
#include <memory>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/OptionParserLibrary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/WizardRecords.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CGeneratorContext {
public:
    CGeneratorContext();
    CGeneratorContext(const CGeneratorContext&) = delete;
    CGeneratorContext& operator=(const CGeneratorContext&) = delete;
    virtual ~CGeneratorContext();

    void SetGeneratorFolder(const CString& folder);
    // Reads a key of PG.ini; true when the value is neither empty nor "False".
    bool ReadGeneratorSetting(const CString& section, const CString& key, CString& out) const;
    // Frees what the wizard handed over (the file records only for project kinds other than 3 and 9).
    void ReleaseWizardRecords();

    std::unique_ptr<CProjectSettings> m_projectSettings;
    std::unique_ptr<CTargetSessionModel> m_targetModel;
    std::unique_ptr<CReGenTargetMap> m_reGenTargetMap;
    std::unique_ptr<CAddonLibrary> m_addonLibrary;
    std::unique_ptr<CToolchainProfile> m_toolchainProfile;
    std::unique_ptr<COptionParserLibrary> m_optionParserLibrary;

    int m_familyKind = 0;
    CString m_cpuSeries;
    CString m_cpuType;
    CString m_generatorFolder;
    CString m_projectDirectory;
    int m_toolchainMajor = 0;
    CString m_projectTypeName;
    int m_wizardProjectKind = 0;
    int m_aVersionFlag = 0;
    int m_sheetValue = 0;
    GenerationFileRecord** m_generationList = nullptr; // null-terminated
    GenerationFileRecord* m_ioStreamRecord = nullptr;
    GenerationFileRecord* m_heapRecord = nullptr;
    GenerationFileRecord* m_startupRecord = nullptr;
    // The I/O register definition file's name ("myio.h") when the files page renamed it; empty when
    // it keeps the toolchain's own name.
    CString m_renamedIoDefinition;
    GenerationFileRecord** m_vectorFileRecords = nullptr;
    int m_vectorFilesOwned = 0;
    int m_vectorFileCount = 0;
    MacroSymbolRecord* m_macroSymbolRecord = nullptr;
    int m_macroSymbolFlag = 0;
    GenerationFileRecord* m_family6Record = nullptr;
    CStringList* m_vectorList1 = nullptr;
    CStringList* m_vectorList2 = nullptr;
    int m_vectorFlag = 0;
    CString m_stackPointerAddress;
    CString m_stackSize;
    CString m_heapSize;
    CString m_ioStreamCount;
    int m_userStackFlag = 0;
    CString m_userStackSize;
    CString m_interruptStackSize;
    CString m_heapSize2;
    ToolOptionRecord* m_releaseToolOptions = nullptr;
    ToolOptionRecord* m_debugToolOptions = nullptr;
    int m_summaryFlag = 0;
    CString m_summaryText;
    CString m_projectName;
    CString m_familyName;
    int m_familyValue1 = 0;
    int m_familyValue2 = 0;
    CString m_toolchainNamePassed;
    CString m_chosenToolchainName;
    CString m_chosenToolchainVersion;
    CString m_stackSectionName;
    CString m_startupDefinitionLine;
    CString m_defaultStackPointerAddress;
    CString m_defaultStackSize;
    CString m_pgIniPath;
    CStringArray m_textArrays[7];
    // Set when the run chose an operating mode (the setup file records its name then).
    int m_modeFlag = 0;

private:
    void FreeWizardRecords();
    void FreeFileRecords();
    void FreeListsAndOptions();
};
