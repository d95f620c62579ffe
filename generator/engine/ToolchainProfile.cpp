#include "generator/engine/ToolchainProfile.h"

#include <memory>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"

namespace {

const CProjectSettings* CurrentSettings() {
    CGeneratorContext* context = GetGeneratorContext();
    return context ? context->m_projectSettings.get() : nullptr;
}

const CToolchainProfile* CurrentProfile() {
    CGeneratorContext* context = GetGeneratorContext();
    return context ? context->m_toolchainProfile.get() : nullptr;
}

// Four series of the 8/16-bit family whose definition files carry an operating-mode letter.
const char* const kModeVariantSeries[4] = {"V1", "V2", "V3", "V4"};

} // namespace

bool ReadToolchainProfile(const CString& file, const CString& section, const CString& key, CString& value) {
    char buffer[260] = {};
    GetPrivateProfileStringA(section, key, "False", buffer, sizeof buffer, file);
    value = buffer;
    if (value.IsEmpty() || value == "False") return false;
    if (value[0] == '"') value = LoadQuotedProfileValue(file, value);
    return true;
}

CString LoadQuotedProfileValue(const CString& file, const CString& value) {
    CString folder, name, extension;
    SplitFilePath(file, folder, name, extension);
    CString target = value;
    UnquotePath(target);
    CString path = folder;
    AppendPathPart(path, target);
    CString text;
    if (ReadTextFile(path, text) != 0) return value;
    text.Remove('\n');
    return text;
}

CString MakePhaseOptionKey(const CString& configurationName, int phaseKind) {
    const char* phase = GetPhaseName(phaseKind);
    CString key;
    key.Format("%s %s", configurationName.CompareNoCase("Debug") == 0 ? "Deb" : "Rel", phase ? phase : "");
    return key;
}

bool CToolchainProfile::ExpandSeriesFolder(const CString& path) {
    m_cpuDefinitionPath = path;
    return ApplySeriesFolderMacros(m_cpuDefinitionPath);
}

bool CToolchainProfile::ReadSeriesFolderSection(const CString& file, const CString& section,
                                                CStringArray& entries) {
    return ReadProfileSection(file, section, entries);
}

bool CToolchainProfile::ApplySeriesFolderMacros(CString& text) {
    if (m_seriesFolders.IsEmpty()) {
        if (!ReadSeriesFolderSection(m_pgIniPath, "Series Folder", m_seriesFolders)) return false;
        if (m_seriesFolders.IsEmpty()) return false;
    }
    for (int i = 0; i < m_seriesFolders.GetSize(); ++i) {
        CString entry = m_seriesFolders[i];
        CString name = NextToken(entry, "=");
        if (name.IsEmpty()) continue;
        if (text.Replace(name, entry) > 0) return true;
    }
    return false;
}

bool CToolchainProfile::LookupSeriesFolder(CString& name) const {
    CString value;
    if (!ReadToolchainProfile(m_pgIniPath, "Series Folder", name, value)) return false;
    name = value;
    return true;
}

CString CToolchainProfile::GetPhaseOptions(const CString& section, const CString& key) const {
    CString options;
    if (!ReadToolchainProfile(m_toolchainProfilePath, section, key, options)) return CString();
    CString cpuKey = key;
    NextToken(cpuKey, " ");
    CString cpuSection = "Option";
    const CProjectSettings* settings = m_settings;
    if (settings && settings->m_fileSetKind == 2 && !settings->GetSectionSuffix().IsEmpty())
        cpuSection += "_" + settings->GetSectionSuffix();
    CString cpuOptions;
    if (ReadToolchainProfile(m_cpuDefinitionPath, cpuSection, cpuKey, cpuOptions))
        options += " " + cpuOptions;
    return options;
}

void CToolchainProfile::GetBuildPhaseOrder(const CString& key, CStringArray& phases) const {
    CString value;
    if (!ReadToolchainProfile(m_toolchainProfilePath, "Build Phase Order", key, value)) return;
    int bar = value.Find('|');
    if (bar < 0) return;
    CString section = value.Mid(bar + 1);
    section.TrimLeft('[');
    section.TrimRight(']');
    if (section.IsEmpty()) return;
    for (int n = 1;; ++n) {
        CString number, phase;
        number.Format("%d", n);
        if (!ReadToolchainProfile(m_toolchainProfilePath, section, number, phase)) break;
        phases.Add(phase);
    }
}

CString CToolchainProfile::GetExtensionList() const {
    CString list;
    for (int n = 1;; ++n) {
        CString number, entry;
        number.Format("%d", n);
        if (!ReadToolchainProfile(m_toolchainProfilePath, "Extentions", number, entry)) break;
        AppendWithSeparator(list, entry, '\n');
    }
    return list;
}

bool CToolchainProfile::GetDebuggerDownloadModule(CString& value) const {
    return ReadToolchainProfile(m_cpuDefinitionPath, "Setting", "Debugger Download Module", value);
}

bool CToolchainProfile::GetExtDebuggerDownloadModule(CString& value) const {
    if (ReadToolchainProfile(m_cpuDefinitionPath, "Setting", "External Debugger Download Module", value))
        return true;
    value.Empty();
    return false;
}

CString CToolchainProfile::GetDialogSetting() const {
    const CProjectSettings* settings = m_settings;
    const char* key =
        settings && settings->m_projectKind == ProjectCStartupApplication ? "CDialog" : "Dialog";
    CString value;
    if (!ReadToolchainProfile(m_cpuDefinitionPath, "Setting", key, value)) return CString();
    return value;
}

bool CToolchainProfile::ReadNumberedSections(const CString& file, CString& lines) const {
    for (int n = 1;; ++n) {
        CString number;
        number.Format("%d", n);
        CString source, option, description;
        if (!ReadToolchainProfile(file, "Generate Source Files", number, source)) {
            AppendWithSeparator(lines, CString(), '\n');
            return true;
        }
        if (!ReadToolchainProfile(file, "Source File Option", number, option)) option = " ";
        if (!ReadToolchainProfile(file, "Source File Description", number, description)) description = " ";
        source.Replace('|', '\t');
        AppendWithSeparator(lines, source + "\t" + option + "\t" + description, '\n');
    }
}

void CToolchainProfile::GetLinkageFileOrder(CStringList& list) const {
    for (int n = 1;; ++n) {
        CString number, file;
        number.Format("%d", n);
        if (!ReadToolchainProfile(m_cpuDefinitionPath, "Linkage File Order", number, file)) break;
        list.AddTail(file);
    }
}

void CCpuSeriesScanner::CollectSeriesFolders() {
    m_seriesFolders.RemoveAll();
    const CProjectSettings* settings = CurrentSettings();
    const CToolchainProfile* profile = CurrentProfile();
    if (!settings) return;
    CStringArray series;
    CProjectSettings::GetCpuSeriesList(GetToolchainKind(settings->GetToolchainName()), series);
    for (int i = 0; i < series.GetSize(); ++i) {
        CString name = series[i];
        if (profile) profile->LookupSeriesFolder(name);
        m_seriesFolders.Add(name);
    }
}

bool CCpuSeriesScanner::ReadDirectoryStructFlag(const CString& key, CString& value, const CString& file) {
    WIN32_FIND_DATAA data{};
    DWORD size = MAX_PATH;
    HANDLE find = FindFirstFileA(file, &data);
    if (find != INVALID_HANDLE_VALUE) {
        size = data.nFileSizeLow + 1;
        FindClose(find);
    }
    std::unique_ptr<char[]> buffer(new char[size]());
    GetPrivateProfileStringA("CPU Type", key, "", buffer.get(), size, file);
    value = buffer.get();
    return value.IsEmpty();
}

bool CCpuSeriesScanner::ScanCpuSeriesFolders(CStringArray& types) {
    CString flag;
    if (ReadDirectoryStructFlag("GetDirectoryStruct", flag, GetProfilePath()) || flag != "1") return false;
    CString other;
    if (!other.LoadString(100)) return false;
    CollectSeriesFolders();
    CStringArray folders;
    folders.Copy(m_seriesFolders);
    const CProjectSettings* settings = CurrentSettings();
    bool variantFamily = settings && settings->m_familyKind == FamilyVorta;
    for (int i = 0; i < folders.GetSize(); ++i) {
        const CString& series = folders[i];
        CStringArray files;
        ListFiles(files, GetProfileFolder() + series + "\\*" + ".pgd",
                  ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), false);
        bool variants = false;
        for (const char* s : kModeVariantSeries)
            variants = variants || (variantFamily && series == s);
        CString list;
        CStringArray seen;
        for (int f = 0; f < files.GetSize(); ++f) {
            CString name = files[f];
            name.MakeUpper();
            if (variants) {
                for (char letter : {'N', 'A', 'M', 'X'}) {
                    int at = name.GetLength() - 5;
                    if (at >= 0 && name[at] == letter && name.Right(4) == ".PGD") name.Delete(at);
                }
            }
            if (name.Right(4) == ".PGD") name = name.Left(name.GetLength() - 4);
            bool skip = name.CompareNoCase(series) == 0 || name.CompareNoCase(series + "d") == 0;
            for (int k = 0; !skip && k < seen.GetSize(); ++k)
                skip = seen[k].CompareNoCase(name) == 0;
            if (skip) continue;
            seen.Add(name);
            list += name + "\n";
        }
        if (files.GetSize() > 0) list += other;
        types.Add(list);
    }
    return true;
}
