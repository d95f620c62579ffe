#pragma once
// The data the new-project wizard sheet keeps while it runs and the operations that fill it from the
// toolchain profile and the CPU definition file: CPU type lists, generation plan, start-up and stack
// defaults, section layout, the table of files to generate and the per-phase option texts.
// CGeneratorSheet derives from this class; the pages' values are reached through the pointers below,
// which the sheet points at its pages.
#include <memory>
#include <new>
#include <vector>

#include "generator/engine/WizardRecords.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CListCtrl;
class CProjectSettings;
class CToolchainProfile;

// Runs a step that nothing but running out of memory can stop: the step's answer, or 0 when memory
// ran out, whether a standard container or a class-library collection said so.
template <class Step> int UnlessOutOfMemory(Step&& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// What the start-up contents page holds of the values these operations read and fill.
struct InitSetPageValues {
    int useIoLibrary = 0;
    int useHeap = 0;
    int ioDefinitionFiles = 0;
    CString ioStreamCount;
    CString heapSize;
    // -1 no hardware-setup file offered, 0 none, 1 the assembler file, 2 the C file.
    int hardwareSetup = -1;
    // Whether the plan's I/O stream and heap files have a template.
    int ioStreamAvailable = 0;
    int heapAvailable = 0;
};

// The stack page.
struct StackPageValues {
    CString stackPointer;
    CString defaultStackPointer;
    CString stackSize;
    CString defaultStackSize;
    // Nine upper-case hexadecimal digits.
    CString stackStart;
};

// The vector page.
struct VectorPageValues {
    int templatesExist = 0;
    int handlersEdited = 0;
    CStringList symbols;
    CStringList descriptions;
};

// The Orvi core page.
struct OrviCorePageValues {
    CString rawAddress[2];
    // "0x" and nine hexadecimal digits.
    CString address[2];
};

// The family option page (Kalyx or Vorta): the selected run-time libraries, in list order.
struct OptionPageValues {
    CStringList runtimeLibraries;
};

// The standard-library category page: one on/off state per category.
struct CategoryPageValues {
    int categories[12] = {};
};

// One CPU series and the CPU types that have a definition file.
struct CpuSeriesRecord {
    CString name;
    CStringList types;
};

class CGeneratorSheetData {
public:
    // The generation plan's role lists, in the order the plan reads them.
    enum Role {
        RoleDefault,
        RoleIoLib,
        RoleRuntimeLib,
        RoleIoDef,
        RoleVectorDef,
        RoleRmcDefault,
        RoleRmcHeap,
        RoleRmcEmulator1,
        RoleRmcEmulator2,
        RoleReset,
        RoleCount
    };
    enum PlanRecord {
        RecordIoStream,
        RecordHeap,
        RecordStack,
        RecordHwSetupAsm,
        RecordHwSetupC,
        RecordMain,
        RecordRmStartup,
        RecordCalculation,
        RecordCount
    };

    CGeneratorSheetData();
    CGeneratorSheetData(const CGeneratorSheetData&) = delete;
    CGeneratorSheetData& operator=(const CGeneratorSheetData&) = delete;
    virtual ~CGeneratorSheetData();

    // CPU definition files and CPU type lists.
    // One empty series record per name of the toolchain kind's series list; false when the kind has
    // no list.
    bool CreateSeriesRecords(int toolchainKind);
    int BuildCpuTypeLists();

    // Generation plan.
    int ReadGenerationPlan();
    bool ReadGenerationFileList(const CStringList& ids, CString debugExclusions, CString releaseExclusions,
                                std::vector<GenerationFileRecord>& records);
    bool ReadGenerationFile(const CString& idText, CString debugExclusions, CString releaseExclusions,
                            GenerationFileRecord& record, int mode);
    CString BuildFileOptions(const CString& id, const CString& configuration);
    // Whether every template of the start-up roles and records exists, in the order I/O library,
    // run-time library, I/O definitions, assembler and C hardware setup, main file; or of the vector
    // definitions. False for families without these pages.
    bool CheckStartupTemplates(int (&flags)[6]);
    // The installed template of the I/O register definition files that is missing (its path), for
    // the Kalyx and Vorta families; empty when each is there.
    CString MissingIoTemplate() const;
    bool CheckVectorTemplates(int& flag);
    bool IsBusControllerSetupChosen() const;

    // Defaults of the start-up, stack, vector and Orvi core pages.
    int ReadHeapDefaults();
    int ReadStackDefaults();
    int ReadVectorFiles();
    int ReadOrviCoreAddresses();
    // Empties the list, then adds the column's text of every row in row order.
    static void CopyListColumn(const CListCtrl& list, int column, CStringList& out);

    // Sections and files.
    void BuildSectionLayout(CStringList& sections, CStringList& addresses, CString& unassigned);
    CString BuildStartItem(const CStringList& sections, const CStringList& addresses) const;
    int BuildGenerationFileTable();

    // Phase options.
    int BuildPhaseOptions();
    void BuildKalyxOptions(CString (&texts)[6]);
    void BuildVortaOptions(CString (&texts)[6]);

    // Whether the CPU page is the page entered last (the user finished there); the sheet answers.
    virtual bool IsCpuPageEnteredLast() const { return false; }

    // Set by the sheet's constructor and by RunGenerator.
    int m_familyKind = 0;
    CString m_generatorFolder;
    CString m_projectName;
    int m_wizardProjectKind = 0;
    int m_toolchainMajor = 0;
    // The chosen toolchain version begins with "A": an assembler package without a compiler.
    int m_assemblerPackage = 0;

    // Pages' values (the sheet points these at its pages).
    InitSetPageValues* m_initSetValues = nullptr;
    StackPageValues* m_stackValues = nullptr;
    VectorPageValues* m_vectorValues = nullptr;
    OrviCorePageValues* m_orviCoreValues = nullptr;
    OptionPageValues* m_kalyxOptionValues = nullptr;
    OptionPageValues* m_vortaOptionValues = nullptr;
    CategoryPageValues* m_categoryValues = nullptr;

    // CPU series and their CPU types.
    std::vector<std::unique_ptr<CpuSeriesRecord>> m_series;
    bool m_seriesBuilt = false;
    bool m_seriesFolderStructure = false;
    // The toolchain profile the readers of the plan use.
    CString m_profilePath;

    // The generation plan.
    std::vector<GenerationFileRecord> m_roles[RoleCount];
    GenerationFileRecord* m_records[RecordCount] = {};
    bool m_planRead = false;

    // The vector page's file records (null-terminated once read).
    GenerationFileRecord** m_vectorRecords = nullptr;
    int m_vectorRecordCount = 0;
    bool m_vectorRecordsRead = false;

    // The files to generate (null-terminated).
    GenerationFileRecord** m_generationTable = nullptr;
    int m_generationTableCount = 0;
    bool m_tableBuilt = false;

    // The section layout.
    CStringList m_sectionNames;
    CStringList m_sectionAddresses;
    CString m_unassignedSections;
    CString m_stackSectionName;

    // The phase options of the Release and Debug configurations.
    ToolOptionRecord* m_releaseOptions = nullptr;
    ToolOptionRecord* m_debugOptions = nullptr;

protected:
    CProjectSettings* Settings() const;
    CToolchainProfile* Profile() const;
    // The CPU definition file the CPU page chose.
    CString DefinitionPath() const;
    // The file-set suffixed "Files" section of the CPU definition file.
    CString FilesSection() const;
    // "CPU Type Data", or the memory-mode section of the Vorta family.
    CString ModeSection() const;
    int MainFunctionKind() const;

private:
    // File options and exclusions of a resolved plan record.
    void FinishRecord(GenerationFileRecord& record, const CString& id, const CString& debugExclusions,
                      const CString& releaseExclusions);
    // Producer items shared by both families.
    void AppendLibraryCategoryItems(CString& library) const;
    void AppendLayoutItems(CString& linker) const;
    static void AppendInputLibraries(CString& linker, const OptionPageValues* page, bool dspOnly,
                                     const char* extraLibrary);
    void GrowSeries(int count);
    void FreePlan();
    void FreeVectorRecords();
    void FreeGenerationTable();
    void AppendRecords(std::vector<GenerationFileRecord*>& table, const std::vector<GenerationFileRecord>& role);
    void AppendRecord(std::vector<GenerationFileRecord*>& table, const GenerationFileRecord* record);
    // The records as the null-terminated list the context takes over.
    static GenerationFileRecord** MakeRecordList(std::vector<GenerationFileRecord*> records);
};

// Whether the project kind's generated files come from the generation plan (the application kinds).
bool IsPlanFileKind(int projectKind);
// Whether a plan record offers its size setting: a fourth text of "1" does not, nor a missing record.
bool OffersSizeSetting(const GenerationFileRecord* record);

// Address texts: "H'" or "0x" hexadecimal, or decimal.
CString ToHexDigits(const CString& address);
bool IsOddAddressText(const CString& address);
bool IsAddressTextInRange(const CString& address);
// Pads to nine characters with leading zeros; 0 after message 73 when the text is longer.
int PadAddressText(CString& address);
