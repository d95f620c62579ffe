/*
 * Locates the settings and toolchain profile behind the wizard's data, names the definition-file
 * sections to read, and frees the record tables the data owns. Settings and Profile go through the
 * generator context at each call, so a missing context shows up as null and the section helpers
 * fall back to default names. The Free methods also clear the matching read or built flag, which
 * leaves the group empty and marked as not filled.
 */
#include "generator/wizard/GeneratorSheetData.h"

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ToolchainProfile.h"

CGeneratorSheetData::CGeneratorSheetData() = default;

CGeneratorSheetData::~CGeneratorSheetData() {
    FreePlan();
    FreeVectorRecords();
    FreeGenerationTable();
    delete m_releaseOptions;
    delete m_debugOptions;
}

CProjectSettings* CGeneratorSheetData::Settings() const {
    CGeneratorContext* context = GetGeneratorContext();
    return context ? context->m_projectSettings.get() : nullptr;
}

CToolchainProfile* CGeneratorSheetData::Profile() const {
    CGeneratorContext* context = GetGeneratorContext();
    return context ? context->m_toolchainProfile.get() : nullptr;
}

CString CGeneratorSheetData::DefinitionPath() const {
    const CToolchainProfile* profile = Profile();
    return profile ? profile->GetProfilePath() : CString();
}

CString CGeneratorSheetData::FilesSection() const {
    CString section = "Files";
    const CProjectSettings* settings = Settings();
    // A file set of kind 2 with the suffix "X" reads "Files_X"; an empty suffix keeps plain
    // "Files", without a stray underscore.
    if (settings && settings->m_fileSetKind == 2 && !settings->GetSectionSuffix().IsEmpty())
        section += "_" + settings->GetSectionSuffix();
    return section;
}

CString CGeneratorSheetData::ModeSection() const {
    const CProjectSettings* settings = Settings();
    if (m_familyKind != FamilyVorta || !settings) return "CPU Type Data";
    int mode = settings->m_operatingMode;
    const char* name = mode >= 0 && mode < CountOf(kOperatingModeNames) ? kOperatingModeNames[mode] : "";
    CString section;
    // The name joins mode and address-space size: a mode called "M" with address space 3 gives
    // "M(4G)". Address space 1 and unlisted values use the common section.
    switch (settings->m_addressSpace) {
    case 0:
        section.Format("%s(1M)", name);
        break;
    case 2:
        section.Format("%s(256M)", name);
        break;
    case 3:
        section.Format("%s(4G)", name);
        break;
    default:
        section = "CPU Type Data";
        break;
    }
    return section;
}

int CGeneratorSheetData::MainFunctionKind() const {
    const CProjectSettings* settings = Settings();
    return settings ? settings->m_startup.m_mainFunctionKind : 0;
}

void CGeneratorSheetData::FreePlan() {
    for (auto& role : m_roles)
        role.clear();
    // The reference lets the null reach the array itself, so a second call deletes nothing twice.
    for (GenerationFileRecord*& record : m_records) {
        delete record;
        record = nullptr;
    }
    m_planRead = false;
}

void CGeneratorSheetData::FreeVectorRecords() {
    if (m_vectorRecords) {
        // The walk ends at the null terminator, not at m_vectorRecordCount, so the array must stay
        // terminated even when it holds no records.
        for (GenerationFileRecord** r = m_vectorRecords; *r; ++r)
            delete *r;
        delete[] m_vectorRecords;
    }
    m_vectorRecords = nullptr;
    m_vectorRecordCount = 0;
    m_vectorRecordsRead = false;
}

void CGeneratorSheetData::FreeGenerationTable() {
    if (m_generationTable) {
        for (GenerationFileRecord** r = m_generationTable; *r; ++r)
            delete *r;
        delete[] m_generationTable;
    }
    m_generationTable = nullptr;
    m_generationTableCount = 0;
    m_tableBuilt = false;
}
