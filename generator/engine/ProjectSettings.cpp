/*
 * Holds the choices of a generator project and turns them into option text for the build phases.
 * Toolchain records feed the version list and the selected toolchain, whose name later decides
 * which start-up items BuildStartupEntries appends to the phase texts. Options per file come from
 * the context's option parser: BuildOptionSets groups files with equal options, and
 * FinishFamilyOptions formats those groups and writes them back, so a build has to come before it.
 * ReadStartupFileSets fills the default start-up files and ResetRtosSettings makes them current,
 * so a reset made before the read uses the previous defaults.
 */
#include "generator/engine/ProjectSettings.h"

#include <cstring>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/win/Profile.h"

// m_startup receives a pointer to settings whose later members are not constructed yet, so its
// constructor may store the pointer but must not read those members through it.
CProjectSettings::CProjectSettings(CGeneratorContext* owner)
    : m_startup(this), m_phaseOptions(10), m_startupFileNames(10), m_startupDescriptionsByPath(10),
      m_startupTypesByPath(10), m_generatedFiles(10), m_owner(owner) {
    // The default list is still empty here, so the reset leaves a new project without start-up
    // files.
    ResetRtosSettings();
}

// The array holds untyped pointers, so its own destructor would not free the sets.
CProjectSettings::~CProjectSettings() {
    DeleteOptionSets();
}

// The pointers are stored as void*, and m_optionSetsAreLists is the sole record of their real
// type. Deleting through the wrong type is undefined behaviour, so the flag may change only while
// the array is empty.
void CProjectSettings::DeleteOptionSets() {
    for (int i = 0; i < m_optionSets.GetSize(); ++i) {
        if (m_optionSetsAreLists)
            delete static_cast<COptionList*>(m_optionSets[i]);
        else
            delete static_cast<CCompilerOptionSet*>(m_optionSets[i]);
    }
    m_optionSets.RemoveAll();
}

// The pointer is kept, not the records behind it: SelectToolchain walks the array again later, so
// it must stay valid and end with a null entry.
void CProjectSettings::SetToolchainRecords(ToolchainRecord** records) {
    m_toolchainRecords = records;
    RefreshToolchainVersions();
}

// Without records, or with an empty array, the version list ends up empty but the earlier
// selection stays as it was.
void CProjectSettings::RefreshToolchainVersions() {
    m_toolchainVersions.RemoveAll();
    if (!m_toolchainRecords) return;
    CString greatest;
    // Marks that a version has been seen, so the first one is taken even when its text is empty.
    bool any = false;
    for (ToolchainRecord** r = m_toolchainRecords; *r; ++r) {
        CString version = (*r)->version;
        m_toolchainVersions.Add(version);
        // strcmp orders the versions as text, character by character, so "5.1" ranks above "5.0".
        if (!any || std::strcmp(version, greatest) > 0) greatest = version;
        any = true;
    }
    if (any) SelectToolchain(greatest);
}

// The first record whose version text matches exactly wins. When none matches, the previous
// selection is left untouched.
void CProjectSettings::SelectToolchain(CString version) {
    if (!m_toolchainRecords) return;
    for (ToolchainRecord** r = m_toolchainRecords; *r; ++r) {
        if (version.Compare(CString((*r)->version)) != 0) continue;
        // The order is fixed by the getters in the header, which read index 1 as the name, 2 as
        // the version and 3 as the folder.
        const char* texts[5] = {(*r)->text1, (*r)->name, (*r)->version, (*r)->folder, (*r)->text5};
        for (int i = 0; i < 5; ++i)
            m_selectedToolchain[i] = texts[i];
        m_selectedToolchainNumber = (*r)->number;
        return;
    }
}

// Options accumulate under the phase's name. A kind without a name is ignored.
void CProjectSettings::AddPhaseOption(int phaseKind, CString text) {
    const char* name = GetPhaseName(phaseKind);
    if (!name) return;
    CString stored;
    // Adding "-a" and then "-b" to the same phase stores "-a -b"; SetAt alone would drop the
    // first.
    if (m_phaseOptions.Lookup(name, stored))
        m_phaseOptions.SetAt(name, stored + " " + text);
    else
        m_phaseOptions.SetAt(name, text);
}

// Gives an empty string both for an unknown phase and for a phase that has no options yet.
CString CProjectSettings::GetPhaseOption(int phaseKind) const {
    const char* name = GetPhaseName(phaseKind);
    CString stored;
    if (name) m_phaseOptions.Lookup(name, stored);
    return stored;
}

// Returns the RTOS choice to "none" with "Default" linkage, the state in which BuildStartupEntries
// adds its items, and puts the default start-up files back in place of the current ones.
void CProjectSettings::ResetRtosSettings() {
    m_rtosTexts[0].Empty();
    m_rtosTexts[1] = "none";
    m_rtosTexts[2] = "Default";
    m_rtosTexts[4].Empty();
    m_rtosNumber = 0;
    m_rtosList.RemoveAll();
    SetStartupFiles(m_defaultStartupFiles);
}

// An empty name counts as no RTOS, just as "none" does in any letter case.
bool CProjectSettings::IsRtosSelected() const {
    return !m_rtosTexts[1].IsEmpty() && m_rtosTexts[1].CompareNoCase("None") != 0;
}

// Reads the start-up file sets named by the project's profile, looking up each set's file in the
// CPU definition. The member lists are cleared first and filled after the last set has been read,
// so one incomplete set leaves them all empty rather than half filled.
void CProjectSettings::ReadStartupFileSets() {
    m_defaultStartupFiles.RemoveAll();
    m_startupDescriptions.RemoveAll();
    m_startupDescriptionsByPath.RemoveAll();
    m_startupTypesByPath.RemoveAll();

    CString profile = GetProfilePath();
    char buffer[256] = {};
    GetPrivateProfileStringA("Generation Files", "StartUp", "False", buffer, sizeof buffer, profile);
    // "False" is also the default for a missing key, so a profile without a StartUp entry ends
    // here with empty lists.
    if (CString(buffer) == "False") return;

    CGeneratorContext* context = m_owner;
    CString cpuDefinition = context ? context->m_toolchainProfile->GetProfilePath() : CString();
    CString filesSection = "Files";
    // With file set kind 2 and the suffix "X", the files are looked up in section "Files_X";
    // otherwise the section is plain "Files".
    if (m_fileSetKind == 2 && !m_sectionSuffix.IsEmpty()) filesSection += "_" + m_sectionSuffix;

    CStringArray sets;
    // The set names have to be split off now, because the loop below reuses the same buffer for
    // its own reads.
    SplitString(buffer, ",", sets);
    CStringArray paths, descriptions, types;
    for (int i = 0; i < sets.GetSize(); ++i) {
        CString keys[3];
        // For a set named "A" the keys are "Type A", "A" and "Description A", and values[0] to
        // values[2] follow that order.
        keys[0].Format("Type %s", sets[i].GetString());
        keys[1].Format("%s", sets[i].GetString());
        keys[2].Format("Description %s", sets[i].GetString());
        CString values[4];
        for (int k = 0; k < 3; ++k) {
            GetPrivateProfileStringA("Generation Files", keys[k], "False", buffer, sizeof buffer, profile);
            values[k] = buffer;
        }
        // The set's own name is the key here too, but this time in the CPU definition. The answer,
        // values[3], supplies the file name used in the path.
        GetPrivateProfileStringA(filesSection, keys[1], "False", buffer, sizeof buffer, cpuDefinition);
        values[3] = buffer;
        for (const CString& value : values) {
            // A key missing from either file shows up as "False". One message is shown and the
            // remaining sets are not read.
            if (value == "False") {
                ShowMessageId(0, 73, 0, nullptr);
                return;
            }
        }
        CString path = GetGenerateFileFolder();
        AppendPathPart(path, values[3]);
        if (sx::ShellFindExtension(values[3]) < values[3].GetLength()) paths.Add(path);
        descriptions.Add(values[2]);
        types.Add(values[0]);
    }
    m_defaultStartupFiles.Copy(paths);
    m_startupDescriptions.Copy(descriptions);
    for (int i = 0; i < paths.GetSize(); ++i) {
        if (i < descriptions.GetSize()) m_startupDescriptionsByPath.SetAt(paths[i], descriptions[i]);
        if (i < types.GetSize()) m_startupTypesByPath.SetAt(paths[i], types[i]);
    }
}

// Replaces the current start-up files and rebuilds the name map from them. The map is keyed by
// path, so a path given twice has a single entry there.
void CProjectSettings::SetStartupFiles(const CStringArray& paths) {
    // The copy keeps the list intact if the caller passes m_startupFiles itself.
    CStringArray copy;
    copy.Copy(paths);
    m_startupFiles.Copy(copy);
    m_startupFileNames.RemoveAll();
    for (int i = 0; i < m_startupFiles.GetSize(); ++i) {
        CString folder, name, extension;
        SplitFilePath(m_startupFiles[i], folder, name, extension);
        m_startupFileNames.SetAt(m_startupFiles[i], name);
    }
}

void CProjectSettings::RefreshStartupFileNames() {
    // The keys are collected first so that the map is not written to while it is being iterated.
    CStringArray paths;
    for (POSITION pos = m_startupFileNames.GetStartPosition(); pos;) {
        CString path, name;
        m_startupFileNames.GetNextAssoc(pos, path, name);
        paths.Add(path);
    }
    for (int i = 0; i < paths.GetSize(); ++i) {
        CString folder, name, extension;
        SplitFilePath(paths[i], folder, name, extension);
        m_startupFileNames.SetAt(paths[i], name);
    }
}

// Appends the start-up items to the phase options through AddPhaseOption, so what the phases
// already hold is kept and a repeated call appends the items again.
void CProjectSettings::BuildStartupEntries() {
    if (m_rtosTexts[1] != "none" || m_rtosTexts[2] == "USER") return;
    int kind = GetToolchainKind(GetToolchainName());
    // This toolchain takes its memory model items and nothing from the branches below.
    if (kind == ToolchainNimbraIar) {
        m_startup.AddMemoryModelItems();
        return;
    }
    // Skipping empty text avoids a stray blank in the phase text and an entry for a phase without
    // options.
    auto add = [this](int phase, const CString& text) {
        if (!text.IsEmpty()) AddPhaseOption(phase, text);
    };
    if (m_projectKind == ProjectCStartupApplication) {
        add(PhaseCompiler, m_startup.GetCStartupItems(kind));
        add(PhaseLinker, m_startup.GetSectionOrderItem());
        add(PhaseLinker, m_startup.GetVectorAddressItem());
    } else {
        add(PhaseAssembler, m_startup.GetAssemblerItems(kind));
    }
}

// Builds the path as profile folder, series folder, file name. It does not test whether the file
// exists, and the result is true in all cases.
bool CProjectSettings::GetDefinitionFilePath(CString folder, CString cpuType, CString other,
                                             CString& path) const {
    CString fileName;
    switch (m_projectKind) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 9:
    // An imported makefile builds for the CPU the user chose on the CPU page: its own definition
    // names it, not the series' "Other" one.
    case 8:
        // With folder "A", CPU "B" gives A\B.pgd. When the CPU equals the "other" entry, the
        // series' own file A\A.pgd is used.
        fileName = cpuType.CompareNoCase(other) != 0 ? cpuType : folder;
        break;
    case 4:
        // Kind 4 has a definition of its own: folder "A" gives A\Ad.pgd.
        fileName = folder + "d";
        break;
    default:
        fileName = folder;
        break;
    }
    path = GetProfileFolder();
    AppendPathPart(path, folder);
    AppendPathPart(path, fileName + ".pgd");
    return true;
}

// The list is emptied before the kind is looked at, so a false result also leaves it empty. Kinds
// 2 and 6 share one table, as do 7 and 8.
bool CProjectSettings::GetCpuSeriesList(int toolchainKind, CStringArray& list) {
    list.RemoveAll();
    auto fill = [&list](const char* const* names, int count) {
        for (int i = 0; i < count; ++i)
            list.Add(CString(names[i]));
    };
    switch (toolchainKind) {
    case 0:
        fill(kKalyxCpuNames, CountOf(kKalyxCpuNames));
        return true;
    case 1:
        fill(kVortaSeriesNames, CountOf(kVortaSeriesNames));
        return true;
    case 2:
    case 6:
        fill(kTessel16SeriesNames, CountOf(kTessel16SeriesNames));
        return true;
    case 3:
        fill(kMcu32SeriesNames, CountOf(kMcu32SeriesNames));
        return true;
    case 4:
        fill(kRisc32SeriesNames, CountOf(kRisc32SeriesNames));
        return true;
    case 5:
        fill(kOtherMcu32SeriesNames, CountOf(kOtherMcu32SeriesNames));
        return true;
    case 7:
    case 8:
        fill(kNimbraSeriesNames, CountOf(kNimbraSeriesNames));
        return true;
    default:
        // Unknown kinds (including -1) have no list.
        return false;
    }
}

namespace {
// The caller owns the new set. It sits in the groups map at first and passes to m_optionSets,
// whose entries DeleteOptionSets frees.
template <class Set> Set* NewOptionSet(const CString& text, int kind) {
    auto* set = new Set;
    set->SetOptionText(text);
    set->m_kind = kind;
    return set;
}
} // namespace

// Groups the files by phase and option text, then adds one project-wide set at the end. With no
// parser the groups are empty and the project set is built from empty text. The set type depends
// on lists, and each cast below has to follow the same flag.
void CProjectSettings::BuildOptionSets(bool lists) {
    CGeneratorContext* context = m_owner;
    COptionParserLibrary* parser = context ? context->m_optionParserLibrary.get() : nullptr;
    CMapStringToPtr groups(10);
    CString compilerText, assemblerText;
    // Flags rather than a test for empty text, so that a compiler entry with empty options still
    // takes precedence over the assembler's.
    bool haveCompiler = false, haveAssembler = false;
    if (parser) {
        for (POSITION pos = parser->GetFirstFileOptionPosition(); pos;) {
            int kind = -1;
            CString file, text;
            parser->GetNextFileOption(pos, kind, file, text);
            if (kind == PhaseCompiler) {
                compilerText = text;
                haveCompiler = true;
            } else if (kind == PhaseAssembler) {
                assemblerText = text;
                haveAssembler = true;
            } else if (kind == PhaseGenerator) {
                // Generator entries form no group and do not affect the project text.
                continue;
            }
            const char* phase = GetPhaseName(kind);
            // The phase name in front keeps equal text in different phases apart, while two
            // compiler files with the same options share one set.
            CString key = CString(phase ? phase : "") + text;
            void* found = nullptr;
            if (!groups.Lookup(key, found)) {
                if (lists)
                    found = NewOptionSet<COptionList>(text, kind);
                else
                    found = NewOptionSet<CCompilerOptionSet>(text, kind);
                groups.SetAt(key, found);
            }
            if (lists)
                static_cast<COptionList*>(found)->m_files.Add(file);
            else
                static_cast<CCompilerOptionSet*>(found)->m_files.Add(file);
        }
    }
    // Compiler options win over assembler options. If several compiler files were read, the last
    // one's text is used.
    CString projectText = haveCompiler ? compilerText : (haveAssembler ? assemblerText : CString());

    // The old sets must go before the flag changes, since their deletion still depends on its old
    // value.
    DeleteOptionSets();
    m_optionSetsAreLists = lists;
    for (POSITION pos = groups.GetStartPosition(); pos;) {
        CString key;
        void* set = nullptr;
        groups.GetNextAssoc(pos, key, set);
        m_optionSets.Add(set);
    }
    // The project-wide set follows the grouped sets.
    if (lists) {
        auto* project = new COptionList;
        project->SetOptionText(projectText);
        m_optionSets.Add(project);
        // The list form ends here, so the speed, stack, flag and SBR members below keep their
        // earlier values.
        m_projectOptionList.SetOptionText(projectText);
        return;
    }
    auto* project = new CCompilerOptionSet;
    project->SetOptionText(projectText);
    m_optionSets.Add(project);
    m_speed = project->m_speed;
    m_stackModel = project->m_stackModel;
    // The comparison stores 0 or 1; a value such as 256 put straight into a BYTE would become 0.
    m_optionFlags[0] = project->m_registerParameters != 0;
    m_optionFlags[1] = project->m_doubleAsFloat != 0;
    m_optionFlags[2] = project->m_structReturn != 0;
    m_optionFlags[3] = project->m_longReturn != 0;
    m_optionFlags[4] = project->m_exceptions != 0;
    m_optionFlags[5] = project->m_rtti != 0;
    m_optionFlags[6] = project->m_bitOrder != 0;
    m_optionFlags[7] = project->m_packing != 0;
    m_multiplyDivide = project->m_modeSuffixIndex;
    m_sbrMode = project->m_sbrModeIndex;
    m_sbrAddress = "H'" + project->GetSbrValue();
}

void CProjectSettings::BuildCompilerOptionSets() {
    BuildOptionSets(false);
}

void CProjectSettings::BuildOptionLists() {
    BuildOptionSets(true);
}

namespace {
// Stores each set's text, formatted for the set's kind, for every file of the set; a kind without a
// format is skipped.
template <class Set, class Format>
void StoreFormattedSets(const CPtrArray& sets, COptionParserLibrary& parser, Format format) {
    // The project-wide set has no files of its own, so the inner loop stores nothing for it.
    for (int i = 0; i < sets.GetSize(); ++i) {
        const auto* set = static_cast<const Set*>(sets[i]);
        CString text;
        if (!format(*set, text)) continue;
        for (int f = 0; f < set->m_files.GetSize(); ++f)
            parser.SetFileOption(set->m_kind, set->m_files[f], text);
    }
}
} // namespace

// Writes the grouped options back to the parser, one text for each file. It acts when the family
// and the set type agree: plain sets for FamilyVorta, lists for FamilyKalyx. Any other pairing
// stores nothing.
void CProjectSettings::FinishFamilyOptions() {
    CGeneratorContext* context = m_owner;
    if (!context) return;
    COptionParserLibrary& parser = *context->m_optionParserLibrary;
    // The flag test also guards the cast in StoreFormattedSets, which relies on the template
    // argument matching the stored type.
    if (m_familyKind == FamilyVorta && !m_optionSetsAreLists) {
        StoreFormattedSets<CCompilerOptionSet>(m_optionSets, parser,
                                               [](const CCompilerOptionSet& set, CString& text) {
                                                   switch (set.m_kind) {
                                                   case 0:
                                                       text = set.FormatFull();
                                                       return true;
                                                   case 3:
                                                       text = set.FormatCompiler();
                                                       return true;
                                                   case 4:
                                                       text = set.FormatAssembler();
                                                       return true;
                                                   case 5:
                                                       text = set.FormatLinker();
                                                       return true;
                                                   default:
                                                       return false;
                                                   }
                                               });
    } else if (m_familyKind == FamilyKalyx && m_optionSetsAreLists) {
        StoreFormattedSets<COptionList>(m_optionSets, parser, [](const COptionList& list, CString& text) {
            switch (list.m_kind) {
            case 0:
                text = list.FormatWithSpeed();
                return true;
            case 3:
                text = list.FormatFullWithItems();
                return true;
            case 4:
                text = list.FormatAssemblerWithItems();
                return true;
            case 5:
                text = list.FormatItemsOnly();
                return true;
            default:
                return false;
            }
        });
    }
}
