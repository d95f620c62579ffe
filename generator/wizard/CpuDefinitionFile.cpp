/*
 * Fills the generator sheet's CPU series records in m_series. One method creates named records
 * from the project settings; another fills their type lists, preferring a successful folder scan
 * and otherwise reading numbered profile entries. Records are matched by index, and the scan path
 * sets types but not names, so its order must agree with any names already there.
 */
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheetData.h"

namespace {
bool FileExists(const CString& path) {
    return GetPathKind(path) == 0;
}
} // namespace

bool CGeneratorSheetData::CreateSeriesRecords(int toolchainKind) {
    CStringArray names;
    // The names are fetched before the clear, so a failed lookup leaves the existing records
    // intact.
    if (!CProjectSettings::GetCpuSeriesList(toolchainKind, names)) return false;
    m_series.clear();
    for (int i = 0; i < names.GetSize(); ++i) {
        m_series.push_back(std::make_unique<CpuSeriesRecord>());
        m_series.back()->name = names[i];
    }
    m_seriesBuilt = true;
    return true;
}

// Only adds records: existing ones keep their contents, and m_series may stay longer than count.
void CGeneratorSheetData::GrowSeries(int count) {
    while (static_cast<int>(m_series.size()) < count)
        m_series.push_back(std::make_unique<CpuSeriesRecord>());
}

// Returns 1 once the lists are filled, otherwise 0. A failure partway through the profile leaves
// earlier series already refilled.
int CGeneratorSheetData::BuildCpuTypeLists() {
    m_seriesFolderStructure = false;
    m_profilePath = GetProfilePath();
    if (!FileExists(m_profilePath)) return 0;

    CCpuSeriesScanner scanner;
    CStringArray scanned;
    if (scanner.ScanCpuSeriesFolders(scanned)) {
        m_seriesFolderStructure = true;
        GrowSeries(scanned.GetSize());
        for (int i = 0; i < scanned.GetSize(); ++i) {
            m_series[i]->types.RemoveAll();
            SplitStringToList(scanned[i], "\n", m_series[i]->types);
        }
        return 1;
    }

    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(m_profilePath);
    CString other;
    if (!other.LoadString(100)) return 0;
    const char* const* table = nullptr;
    int count = 0;
    if (m_familyKind == FamilyKalyx) {
        table = kKalyxCpuNames;
        count = CountOf(kKalyxCpuNames);
    } else if (m_familyKind == FamilyVorta) {
        table = kVortaSeriesNames;
        count = CountOf(kVortaSeriesNames);
    } else {
        return 0;
    }
    GrowSeries(count);
    CString folder = GetProfileFolder();
    for (int i = 0; i < count; ++i) {
        CpuSeriesRecord& series = *m_series[i];
        series.name = table[i];
        series.types.RemoveAll();
        // With Number=3, keys "1" to "3" are read. A missing Number gives -1, which skips both the
        // loop and the trailing entry; Number=0 still gets that entry.
        int number = static_cast<int>(app.GetProfileInt(series.name, "Number", -1));
        for (int v = 1; v <= number; ++v) {
            CString key;
            key.Format("%d", v);
            CString type = app.GetProfileString(series.name, key, "-1");
            // A gap in the numbering ends the whole build, whereas a type without a definition
            // file is merely left out.
            if (type.IsEmpty() || type == "-1") return 0;
            bool exists = FileExists(folder + type + ".pgd");
            // The series section's list probes only the plain, "N" and "A" definitions of a Vorta CPU.
            if (m_familyKind == FamilyVorta)
                exists = exists || FileExists(folder + type + "N.pgd") || FileExists(folder + type + "A.pgd");
            if (exists) series.types.AddTail(type);
        }
        if (number != -1) series.types.AddTail(other);
    }
    return 1;
}
