#pragma once
// The project being generated: every choice the wizard pages make, read back by the exports and the
// file generation.
#include "generator/engine/GenerationFileList.h"
#include "platform/ide/GeneratorRecords.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/StartupOptionMap.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

// What the duplicate-name check needs of the wizard sheet: the files each page has chosen.
struct GeneratedFileChoice {
    CString name;
    CString extension;
    bool chosen = false;
};

struct GeneratedFileCheck {
    CStringArray sourceGeneratorFiles; // name and extension of each source-generator file
    GeneratedFileChoice ioStream;      // start-up settings page, first check box
    GeneratedFileChoice heap;          // start-up settings page, second check box
    GeneratedFileChoice vector;        // vector page
    GeneratedFileChoice pellmor;       // Tessel-group start-up page
    GeneratedFileChoice rmStartup;     // chosen when the RTOS page's choice is 2
    bool hasFilesPage = false;
    bool filesPageActive = false;
    // Set by the check when the sheet is to switch to the file-list page.
    bool switchToFilesPage = false;
};

class CGeneratorContext;

class CProjectSettings {
public:
    // owner: the context whose siblings (toolchain profile, option store) these settings read; null
    // for settings outside a context.
    explicit CProjectSettings(CGeneratorContext* owner = nullptr);
    CProjectSettings(const CProjectSettings&) = delete;
    CProjectSettings& operator=(const CProjectSettings&) = delete;
    virtual ~CProjectSettings();

    // Toolchain.
    void SetToolchainRecords(ToolchainRecord** records);
    void RefreshToolchainVersions();
    void SelectToolchain(CString version);
    CString GetToolchainName() const { return m_selectedToolchain[1]; }
    CString GetToolchainVersion() const { return m_selectedToolchain[2]; }
    CString GetToolchainFolder() const { return m_selectedToolchain[3]; }
    CString GetProjectDirectory() const { return m_projectDirectory; }
    CString GetGeneratorFolder() const { return m_generatorFolder; }
    CString GetCpuSeries() const { return m_cpuSeries; }
    CString GetCpuType() const { return m_cpuType; }
    CString GetSectionSuffix() const { return m_sectionSuffix; }
    CString GetOrviMemory0() const { return m_coreMemory0; }
    CString GetOrviMemory1() const { return m_coreMemory1; }
    CString GetRtosName() const { return m_rtosTexts[1]; }
    CString GetStartupFileType() const { return m_rtosTexts[2]; }
    CString GetFirmwareAddress() const { return m_startup.GetFirmwareAddress(); }
    CString GetFirmwareSize() const { return m_startup.GetFirmwareSize(); }
    CString GetWorkRamAddress() const { return m_startup.GetWorkRamAddress(); }
    CString GetWorkRamSize() const { return m_startup.GetWorkRamSize(); }

    // Phase options.
    void AddPhaseOption(int phaseKind, CString text);
    CString GetPhaseOption(int phaseKind) const;

    // RTOS.
    void ResetRtosSettings();
    bool IsRtosSelected() const;

    // Start-up files.
    void ReadStartupFileSets();
    void SetStartupFiles(const CStringArray& paths);
    void RefreshStartupFileNames();
    void BuildStartupEntries();
    void RestoreStartupDefaults() { m_startup.RestoreDefaults(); }
    void RestoreSectionDefaults() { m_startup.RestoreStackDefaults(); }

    // CPU definition.
    bool GetDefinitionFilePath(CString folder, CString cpuType, CString other, CString& path) const;
    static bool GetCpuSeriesList(int toolchainKind, CStringArray& list);

    // Checks.
    bool ValidateNumbers(const CStringArray& values, int base, unsigned min, unsigned max,
                         int messageId) const;
    static bool AllSameHexValue(const CStringArray& values, int& value);
    static CString GetDefaultSbrAddress(int series, int mode, int width);
    static CString GetSbrAddressForCpu(CString code);
    bool ValidateSbrAddress(CString address, CString code) const;
    // The SBR range code of the chosen series, operating mode and address width.
    CString GetSbrRangeCode() const;
    // The limits of the SBR range with this code; false when there is none.
    static bool FindSbrRange(const CString& code, unsigned long& lowest, unsigned long& highest);
    // The hexadecimal digits of an SBR address ("H'"/"0x" hexadecimal, otherwise decimal) with the
    // lower eight bits cleared; `corrected` tells whether clearing them changed the digits.
    static CString NormaliseSbrDigits(const CString& address, bool* corrected);
    bool CheckGeneratedFileNames(GeneratedFileCheck& sheet) const;

    // Option assembly.
    void BuildCompilerOptionSets();
    void BuildOptionLists();
    void FinishFamilyOptions();
    int GetOptionSetCount() const { return m_optionSets.GetSize(); }
    bool OptionSetsAreLists() const { return m_optionSetsAreLists; }

    int m_fileSetKind = 0;
    // The start-up contents page's "Use I/O Library".
    BYTE m_ioLibraryFlag = 0;
    // The Tessel group's start-up page's "Use Calculation Library".
    int m_calculationLibrary = 0;
    CStartupOptionMap m_startup;
    CSourceGeneratorRecords m_sourceGenerators;
    CGenerationFileList m_generationFiles;
    CString m_cpuSeries;
    CString m_cpuType;
    CString m_operatingModeName;
    CString m_projectTypeName;
    CString m_generatorFolder;
    int m_familyKind = 0;
    int m_cpuGroupIndex = 0;
    int m_coreCodeFlag = 0;
    BYTE m_coreCapable = 0;
    BYTE m_coreGenerator = 0;
    CString m_coreMemory0;
    CString m_coreMemory1;
    int m_multiplyDivide = 0;
    int m_operatingMode = 0;
    int m_cpuSubIndex = 0;
    int m_addressSpace = 0;
    BYTE m_simulatorIo = 0;
    int m_projectKind = 0;
    int m_sbrMode = 0;
    CString m_sbrAddress;
    int m_definitionVariant = 0;
    int m_addressWidth = 0;
    CString m_sectionSuffix;
    int m_registerParameters = 0;
    int m_speed = 0;
    int m_stackModel = 0;
    // register parameters, double as float, structure return, long return, exceptions, RTTI,
    // right bit order, packing
    BYTE m_optionFlags[8] = {};
    ToolchainRecord** m_toolchainRecords = nullptr;
    CStringArray m_toolchainVersions;
    CString m_selectedToolchain[5];
    int m_selectedToolchainNumber = 0;
    CStringArray m_makefileList;
    CString m_makefileText;
    int m_makefileChoice = 0;
    CString m_projectDirectory;
    CMapStringToString m_phaseOptions;
    CStringArray m_pageList;
    CString m_projectName;
    // first text, RTOS name, linkage, fourth text, fifth text
    CString m_rtosTexts[5];
    int m_rtosNumber = 0;
    CStringArray m_rtosList;
    CStringArray m_startupFiles;
    CStringArray m_defaultStartupFiles;
    CStringArray m_startupDescriptions;
    CMapStringToString m_startupFileNames;
    CMapStringToString m_startupDescriptionsByPath;
    CMapStringToString m_startupTypesByPath;
    CPtrArray m_optionSets;
    COptionList m_projectOptionList;
    CMapStringToString m_generatedFiles;

    CGeneratorContext* Owner() const { return m_owner; }

private:
    void DeleteOptionSets();

    CGeneratorContext* m_owner;
    void BuildOptionSets(bool lists);

    bool m_optionSetsAreLists = false;
};
