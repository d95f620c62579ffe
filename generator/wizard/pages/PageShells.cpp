// The least behaviour of the pages whose own items grow them: their defaults for a page the user
// never reached, and their Finish checks.
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/PageFiles.h"
#include "generator/wizard/pages/PageInitSet.h"
#include "generator/wizard/pages/PageInitSetPellmor.h"
#include "generator/wizard/pages/PageVector.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_ZERO_HEAP = 19023,
};

bool IsZeroSize(const CString& text) {
    CString value = text;
    value.Trim();
    if (value.Left(2).CompareNoCase("H'") == 0 || value.Left(2).CompareNoCase("0x") == 0)
        return std::strtoul(value.Mid(2), nullptr, 16) == 0;
    return std::strtoul(value, nullptr, 10) == 0;
}
} // namespace

namespace {
bool HasTemplate(const GenerationFileRecord* record) {
    if (!record) return false;
    CString name = record->fields[GenerationFileRecord::Template];
    name.TrimRight();
    return name != "1";
}
} // namespace

int CPageInitSet::ApplyDefaults() {
    if (!m_sheet) return 0;
    int read = m_sheet->ReadHeapDefaults();
    int flags[6] = {};
    if (m_sheet->CheckStartupTemplates(flags)) {
        // The I/O library, run-time library and I/O definition lists, then the two hardware-setup
        // files and the main file: a choice whose template is missing is cleared.
        if (!flags[0]) useIoLibrary = 0;
        if (!flags[1]) useHeap = 0;
        if (!flags[2]) ioDefinitionFiles = 0;
        if (!flags[3] && !flags[4]) hardwareSetup = -1;
        if (!flags[5]) m_mainFunction.Empty();
    }
    ioStreamAvailable = HasTemplate(m_sheet->m_records[CGeneratorSheetData::RecordIoStream]) ? 1 : 0;
    heapAvailable = HasTemplate(m_sheet->m_records[CGeneratorSheetData::RecordHeap]) ? 1 : 0;
    m_ioStreamCheck = ioStreamAvailable && useIoLibrary;
    m_heapCheck = heapAvailable && useHeap;
    return read;
}

int CPageVector::ApplyDefaults() {
    if (!m_sheet) return 0;
    int exists = 0;
    m_sheet->CheckVectorTemplates(exists);
    templatesExist = exists;
    handlersEdited = 0;
    return m_sheet->ReadVectorFiles();
}

bool CPageFiles::Reinitialise() {
    if (!m_sheet) return false;
    CGeneratorSheet& sheet = *m_sheet;
    if (sheet.m_wizardProjectKind == ProjectDemonstration && !ApplyDemonstrationDefaults(sheet)) return false;
    if (!sheet.ReadGenerationPlan() || !sheet.BuildGenerationFileTable()) return false;
    sheet.Settings().RefreshStartupFileNames();
    return true;
}

bool CPageInitSetPellmor::CheckFinish() {
    if (m_useHeap && IsZeroSize(m_heapSize)) {
        AfxMessageBox(IDS_ZERO_HEAP, MB_OK);
        return false;
    }
    return true;
}
