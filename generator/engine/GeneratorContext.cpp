#include "generator/engine/GeneratorContext.h"

#include "generator/engine/GeneratorPath.h"
#include "platform/win/Profile.h"

CGeneratorContext::CGeneratorContext()
    : m_projectSettings(std::make_unique<CProjectSettings>(this)),
      m_targetModel(std::make_unique<CTargetSessionModel>(this)),
      m_reGenTargetMap(std::make_unique<CReGenTargetMap>(m_targetModel.get())),
      m_addonLibrary(std::make_unique<CAddonLibrary>()),
      m_toolchainProfile(std::make_unique<CToolchainProfile>(m_projectSettings.get())),
      m_optionParserLibrary(std::make_unique<COptionParserLibrary>()) {}

CGeneratorContext::~CGeneratorContext() {
    m_projectSettings.reset();
    m_targetModel.reset();
    m_reGenTargetMap.reset();
    m_addonLibrary.reset();
    m_toolchainProfile.reset();
    m_optionParserLibrary.reset();
    GetGeneratorApp().FreeRegmeshModule();
    FreeWizardRecords();
}

void CGeneratorContext::SetGeneratorFolder(const CString& folder) {
    m_generatorFolder = folder;
    m_pgIniPath = folder;
    AppendPathPart(m_pgIniPath, "PG.ini");
    m_toolchainProfile->SetPgIniPath(m_pgIniPath);
}

bool CGeneratorContext::ReadGeneratorSetting(const CString& section, const CString& key, CString& out) const {
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, "False", buffer, sizeof buffer, m_pgIniPath);
    out = buffer;
    return !out.IsEmpty() && out != "False";
}

namespace {
template <class T> void DeleteRecord(T*& record) {
    delete record;
    record = nullptr;
}

void DeleteRecordArray(GenerationFileRecord**& records, int count) {
    if (!records) return;
    if (count < 0) {
        for (GenerationFileRecord** r = records; *r; ++r)
            delete *r;
    } else {
        for (int i = 0; i < count; ++i)
            delete records[i];
    }
    delete[] records;
    records = nullptr;
}
} // namespace

void CGeneratorContext::ReleaseWizardRecords() {
    if (m_wizardProjectKind != 3 && m_wizardProjectKind != 9) FreeFileRecords();
    FreeListsAndOptions();
}

// The context owns every record the wizard handed over: whatever a reset left behind goes with it.
void CGeneratorContext::FreeWizardRecords() {
    FreeFileRecords();
    FreeListsAndOptions();
}

void CGeneratorContext::FreeFileRecords() {
    DeleteRecordArray(m_generationList, -1);
    if (m_vectorFilesOwned == 1) {
        DeleteRecordArray(m_vectorFileRecords, m_vectorFileCount);
        m_vectorFilesOwned = 0;
    }
    DeleteRecord(m_ioStreamRecord);
    DeleteRecord(m_heapRecord);
    DeleteRecord(m_startupRecord);
    DeleteRecord(m_macroSymbolRecord);
    DeleteRecord(m_family6Record);
    // Vector records the context does not own belong to whoever handed them over.
    m_vectorFileRecords = nullptr;
    m_vectorFileCount = 0;
}

void CGeneratorContext::FreeListsAndOptions() {
    DeleteRecord(m_vectorList1);
    DeleteRecord(m_vectorList2);
    DeleteRecord(m_releaseToolOptions);
    DeleteRecord(m_debugToolOptions);
}
