#pragma once
// The three profiles the generator is configured by (PG.ini, the chosen toolchain's profile and the
// chosen CPU's definition profile) and the keyed questions the engine asks of them.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

// One value; false when it is absent, empty or "False". A value that begins with a double quote
// names a text file beside the profile, whose content becomes the value.
bool ReadToolchainProfile(const CString& file, const CString& section, const CString& key, CString& value);
CString LoadQuotedProfileValue(const CString& file, const CString& value);
CString MakePhaseOptionKey(const CString& configurationName, int phaseKind);

class CProjectSettings;

class CToolchainProfile {
public:
    // settings: the project settings of the same context (file-set kind, section suffix, project
    // kind); null for a profile outside a context.
    explicit CToolchainProfile(const CProjectSettings* settings = nullptr) : m_settings(settings) {}
    CToolchainProfile(const CToolchainProfile&) = delete;
    CToolchainProfile& operator=(const CToolchainProfile&) = delete;
    virtual ~CToolchainProfile() = default;

    void SetPgIniPath(const CString& path) { m_pgIniPath = path; }
    void SetToolchainProfilePath(const CString& path) { m_toolchainProfilePath = path; }
    CString GetPgIniPath() const { return m_pgIniPath; }
    CString GetToolchainProfilePath() const { return m_toolchainProfilePath; }
    CString GetProfilePath() const { return m_cpuDefinitionPath; }

    bool ExpandSeriesFolder(const CString& path);
    bool ApplySeriesFolderMacros(CString& text);
    bool LookupSeriesFolder(CString& name) const;
    bool ReadSeriesFolderSection(const CString& file, const CString& section, CStringArray& entries);

    CString GetPhaseOptions(const CString& section, const CString& key) const;
    void GetBuildPhaseOrder(const CString& key, CStringArray& phases) const;
    CString GetExtensionList() const;
    bool GetDebuggerDownloadModule(CString& value) const;
    bool GetExtDebuggerDownloadModule(CString& value) const;
    CString GetDialogSetting() const;
    bool ReadNumberedSections(const CString& file, CString& lines) const;
    void GetLinkageFileOrder(CStringList& list) const;

private:
    const CProjectSettings* m_settings;
    CStringArray m_seriesFolders;
    CString m_pgIniPath;
    CString m_toolchainProfilePath;
    CString m_cpuDefinitionPath;
};

// Builds the CPU-series and CPU-type lists from the folders under the toolchain profile folder.
class CCpuSeriesScanner : public CObject {
public:
    void CollectSeriesFolders();
    // One entry per series folder: its CPU types, each followed by "\n", and "Other" when the
    // folder held a definition file.
    bool ScanCpuSeriesFolders(CStringArray& types);
    // False when a non-empty value was read.
    bool ReadDirectoryStructFlag(const CString& key, CString& value, const CString& file);
    const CStringArray& GetSeriesFolders() const { return m_seriesFolders; }

private:
    CStringArray m_seriesFolders;
};
