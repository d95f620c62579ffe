// The answers the IDE asks for after a run: build phases and their default options, the project's
// files with their options, extensions and mappings, the configurations with their debugger targets,
// the sessions and the CPU information.
#include "generator/engine/ProjectQueries.h"

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/WizardRecords.h"
#include "platform/afx/UiDriver.h"

namespace {

enum : UINT {
    IDS_TAG = 72,
    IDS_LIBRARY_GROUP = 80,
    IDS_LIBRARIAN_APPLICATION = 82,
};

// The seven tool names of families 0 and 1: compiler, assembler, optimising linker, librarian,
// converter, linker, library generator.
bool LoadToolNames(int familyKind, CString names[7]) {
    // The order of the ids is a contract: callers use the names by index. MatchRecord reads 0 as
    // the compiler and 1 as the assembler, and GetDefaultOptions turns each index into an option
    // slot, so a new id can't simply be put in between.
    static const UINT kKalyx[7] = {23, 24, 25, 29, 30, 60, 61};
    static const UINT kVorta[7] = {26, 27, 28, 29, 30, 60, 62};
    const UINT* ids = familyKind == FamilyKalyx ? kKalyx : kVorta;
    // Stops at the first string that fails to load; the names before it stay filled, so a caller
    // that ignores the result works with a partly empty table.
    for (int i = 0; i < 7; ++i)
        if (!names[i].LoadString(ids[i])) return false;
    return true;
}

// Empty lines inside the text are kept, but a final line break adds no empty element: "a\n\nb\n"
// gives "a", "" and "b". An empty text adds nothing.
void SplitLines(const CString& text, CStringArray& lines) {
    CString rest = text;
    while (!rest.IsEmpty()) {
        int cut = rest.Find('\n');
        if (cut < 0) {
            lines.Add(rest);
            break;
        }
        lines.Add(rest.Left(cut));
        rest = rest.Mid(cut + 1);
    }
}

// Places the IDE's phase records: listed names get their order, the others follow in array order.
int PlacePhases(void** phases, const CStringArray& names, const CStringArray& flags) {
    int count = 0;
    for (void** p = phases; p && *p; ++p)
        ++count;
    // Orders start at 1 because 0 means "not placed yet" in the last loop. A name without a record
    // ends the call with 1, and the records placed before it keep their new order and flag. Both
    // arrays must have the same length, since flags is read with the index of names.
    for (int j = 0; j < names.GetSize(); ++j) {
        PhaseRecord* found = nullptr;
        for (void** p = phases; p && *p && !found; ++p) {
            auto* record = static_cast<PhaseRecord*>(*p);
            // The first record with an equal name wins, and case matters. A record with a null
            // name can't be listed, but it still gets a place in the last loop.
            if (record->name && names[j] == record->name) found = record;
        }
        if (!found) return 1;
        found->order = j + 1;
        // Only the exact text "1" enables a phase. Records that are not listed keep the enabled
        // value they came with.
        found->enabled = flags[j] == "1" ? 1 : 0;
    }
    // With two listed names and four records, the listed ones hold 1 and 2 and the others get 3
    // and 4. A record that arrives with a nonzero order is taken as placed and is not renumbered
    // here.
    int next = names.GetSize() + 1;
    for (void** p = phases; p && *p; ++p) {
        auto* record = static_cast<PhaseRecord*>(*p);
        if (record->order == 0) record->order = next++;
    }
    return 0;
}

// The files a project is built from, by extension: the IDE adds each to its project.
bool IsSourceExtension(const CString& path) {
    static const char* const kExtensions[] = {".C",   ".A30", ".MS",  ".CPP", ".SRC",
                                              ".ASM", ".MAR", ".CFG", ".A74", ".S31"};
    // The last dot of the whole path is taken. For a file without an extension in a folder such as
    // "a.b", the result is ".b\file", which equals no entry, so the answer is still false.
    int dot = path.ReverseFind('.');
    if (dot < 0) return false;
    CString extension = path.Mid(dot);
    for (const char* e : kExtensions)
        if (extension.CompareNoCase(e) == 0) return true;
    return false;
}

// The directory must come without a trailing backslash, as one is added here: "C:\proj", "main"
// and "c" give "C:\proj\main.c". MatchRecord compares this text as a whole, so a doubled backslash
// would prevent a match.
CString RecordPath(const CGeneratorContext& context, const GenerationFileRecord& record) {
    return context.m_projectDirectory + "\\" + record.fields[GenerationFileRecord::BaseName] + "." +
           record.fields[GenerationFileRecord::Extension];
}

// The records whose files the file options and exclusions are asked about, in match order.
void MatchableRecords(const CGeneratorContext& context, CPtrArray& records) {
    // Project kind 3 leaves out the generation list, so only the three special records can match
    // there.
    if (context.m_wizardProjectKind != 3)
        for (GenerationFileRecord** r = context.m_generationList; r && *r; ++r)
            records.Add(*r);
    for (GenerationFileRecord* r : {context.m_ioStreamRecord, context.m_heapRecord, context.m_startupRecord})
        if (r) records.Add(r);
}

// The record a file and phase match: same path, and a compiler phase for C files or the assembler
// phase for assembler files.
const GenerationFileRecord* MatchRecord(const CGeneratorContext& context, const CString& file,
                                        const CString& phase, const CString tools[7]) {
    // Both paths are put in upper case because the comparison below is exact, while the IDE may
    // spell a path in another case than the record.
    CString wanted = file;
    wanted.MakeUpper();
    CPtrArray records;
    MatchableRecords(context, records);
    for (int i = 0; i < records.GetSize(); ++i) {
        auto* record = static_cast<const GenerationFileRecord*>(records[i]);
        CString path = RecordPath(context, *record);
        path.MakeUpper();
        if (path != wanted) continue;
        const CString& extension = record->fields[GenerationFileRecord::Extension];
        // Unlike the path, the extension is compared with its case as stored. A record whose path
        // fits but whose phase does not is passed over, and the search goes on with the next one.
        if ((phase == tools[0] && (extension == LoadText(IDS_EXT_C) || extension == LoadText(IDS_EXT_CPP))) ||
            (phase == tools[1] && extension == LoadText(IDS_EXT_SRC)))
            return record;
    }
    return nullptr;
}

// Extension of the object files named in the linkage order; families not listed here fall through
// to "r30".
CString ObjectExtension(int familyKind) {
    if (familyKind == FamilyKalyx || familyKind == FamilyVorta) return "obj";
    if (familyKind == FamilyOstrel) return "mo";
    return "r30";
}

} // namespace

// ---- Build phases and default options -------------------------------------------------------

int CExportCall::GetPhases(CGeneratorContext& context, ToolchainRecord* toolchain, void** phases) {
    // Null strings become empty ones. An empty name then fails the check below, so a missing
    // toolchain ends in the internal error message and result 1.
    CString name = toolchain && toolchain->name ? toolchain->name : "";
    CString version = toolchain && toolchain->version ? toolchain->version : "";
    bool oldKalyx = name == "Taldrek Kalyx RISC engine Standard Toolchain";
    bool oldVorta = name == "Taldrek VortaS,Vorta/300 Standard Toolchain";
    bool newKalyx = name == "Corvane Kalyx RISC engine Standard Toolchain";
    bool newVorta = name == "Corvane VortaS,Vorta/300 Standard Toolchain";
    if (!oldKalyx && !oldVorta && name.Find("Corvane") < 0) {
        ShowMessageId(0, IDS_INTERNAL_ERROR, MB_OK, nullptr);
        return 1;
    }
    CStringArray list;
    if (oldKalyx || oldVorta || newKalyx || newVorta) {
        bool kalyx = oldKalyx || newKalyx;
        // Version 6.0.0 for Kalyx and 4.0.0 for Vorta separate the two phase lists. The comparison
        // is unsigned, so a negative parse result would count as a high version and not as one
        // below the threshold.
        int threshold = ParseDottedVersion(kalyx ? "6.0.0" : "4.0.0");
        bool below = static_cast<unsigned>(ParseDottedVersion(version)) < static_cast<unsigned>(threshold);
        if (!below) {
            // The position in the list becomes the build order, because PlacePhases numbers the
            // names as they stand. Each entry must equal the name of an IDE phase once its
            // placeholders are filled, or the whole call returns 1.
            list.Add("yyy xxx C/C++ Library Generator");
            list.Add("yyy xxx C/C++ Compiler");
            list.Add("yyy xxx Assembler");
            list.Add("yyy Knitter");
        } else if (context.m_wizardProjectKind == 3) {
            list.Add("yyy xxx C/C++ Compiler");
            list.Add("yyy xxx Assembler");
            list.Add("Taldrek T Series Librarian");
        } else {
            list.Add("yyy xxx C/C++ Compiler");
            list.Add("yyy xxx Assembler");
            list.Add("Taldrek xxx IM Knitter");
            list.Add("Taldrek T Series Stype Converter");
        }
        // Fills the placeholders: for the older Kalyx toolchain "yyy xxx Assembler" becomes
        // "Taldrek Kalyx Assembler". Entries that already spell out "Taldrek" keep that word under
        // a Corvane toolchain too.
        for (int i = 0; i < list.GetSize(); ++i) {
            CString entry = list[i];
            entry.Replace("xxx", kalyx ? "Kalyx" : "VortaS,Vorta/300");
            entry.Replace("yyy", oldKalyx || oldVorta ? "Taldrek" : "Corvane");
            list.SetAt(i, entry);
        }
    } else {
        // The phase names are derived from the toolchain name: "Corvane Nimbra Standard Toolchain"
        // would give "Corvane Nimbra C Compiler", "Corvane Nimbra Assembler" and "Corvane Nimbra
        // Linker". A name without the suffix is used whole.
        CString family = name;
        int cut = family.Find(" Standard Toolchain");
        if (cut >= 0) family = family.Left(cut);
        list.Add(family + " C Compiler");
        list.Add(family + " Assembler");
        list.Add(family + " Linker");
    }
    // Every phase of the built-in lists is enabled, and PlacePhases needs one flag for each name.
    CStringArray flags;
    for (int i = 0; i < list.GetSize(); ++i)
        flags.Add("1");
    return PlacePhases(phases, list, flags);
}

// The Tessel group takes its phase order from the toolchain profile; other families use the lists
// built into GetPhases. Both ways end in PlacePhases and share its results, 0 for success and 1
// for a name that has no record.
int GetPhasesBody(CGeneratorContext& context, ToolchainRecord* toolchain, void** phases) {
    if (!IsTesselGroupFamily(context.m_familyKind)) {
        CExportCall call;
        return call.GetPhases(context, toolchain, phases);
    }
    CProjectSettings& settings = *context.m_projectSettings;
    const char* kindName = GetProjectKindName(settings.m_projectKind);
    CString key = kindName ? kindName : "";
    // The profile keeps a separate phase order for projects with an RTOS, found under the kind
    // name with "RTOS " in front.
    if (settings.IsRtosSelected()) key = "RTOS " + key;
    CStringArray entries;
    context.m_toolchainProfile->GetBuildPhaseOrder(key, entries);
    CStringArray names, flags;
    for (int j = 0; j < entries.GetSize(); ++j) {
        // An entry has the form "name|flag". Without a bar the flag is empty, and PlacePhases then
        // disables the phase, as it accepts only "1".
        int bar = entries[j].Find('|');
        names.Add(bar < 0 ? entries[j] : entries[j].Left(bar));
        flags.Add(bar < 0 ? CString() : entries[j].Mid(bar + 1));
    }
    return PlacePhases(phases, names, flags);
}

// Finds the option slot for a phase, first by exact tool name and then by a word in the name. Only
// Kalyx and Vorta load tool names; families 2 to 6 leave the table empty and depend on the words.
// An empty answer means that no default was found.
CString CExportCall::GetDefaultOptions(CGeneratorContext& context, const CString& phase,
                                       const CString& configuration) {
    CString tools[7];
    int family = context.m_familyKind;
    if (family == FamilyKalyx || family == FamilyVorta) {
        if (!LoadToolNames(family, tools)) return CString();
    } else if (family < 0 || family > 6) {
        ShowMessage(0, "Cannot get support tools.\nPlease install again.", MB_OK, nullptr);
        ShowMessageId(0, IDS_INTERNAL_ERROR, MB_OK, nullptr);
        return CString();
    }
    // The librarian (3) and the converter (4) are left out of the renaming, which fits GetPhases,
    // where these two phases are also named "Taldrek" under a Corvane toolchain.
    if (context.m_chosenToolchainName.Find("Corvane") >= 0)
        for (int i : {0, 1, 2, 5, 6})
            tools[i].Replace("Taldrek", "Corvane");
    // This changes the profile of the whole application object, not of this call alone. Code that
    // reads profile strings has to set its own profile name first, as the mappings and CPU queries
    // below do.
    GetGeneratorApp().SetProfileName(context.m_toolchainProfile->GetToolchainProfilePath());
    // Kind 0 selects the release options; any other kind selects the debug options.
    const ToolOptionRecord* record =
        GetConfigurationKind(configuration) == 0 ? context.m_releaseToolOptions : context.m_debugToolOptions;
    if (!record) return CString();
    // The test for an empty tool name matters for families without loaded names: otherwise an
    // empty phase would equal the first empty entry and get the compiler options.
    auto is = [&phase](const CString& tool) { return !tool.IsEmpty() && phase == tool; };
    if (is(tools[0])) return record->options[0];
    if (is(tools[1])) return record->options[1];
    // Tool indexes and option slots differ from here on: both linkers share slot 2, and the
    // library generator, tool 6, reads slot 5.
    if (is(tools[2]) || is(tools[5])) return record->options[2];
    if (is(tools[3])) return record->options[3];
    if (is(tools[4])) return record->options[4];
    if (is(tools[6])) return record->options[5];
    // Reached by phases outside the table, such as the "C Compiler", "Assembler" and "Linker"
    // names that GetPhases derives from a toolchain name.
    if (phase.Find("Compiler") >= 0) return record->options[0];
    if (phase.Find("Assembler") >= 0) return record->options[1];
    if (phase.Find("Linker") >= 0) return record->options[2];
    return CString();
}

// Asks up to three sources and moves on only while the text is empty: the option parser for phases
// known by name alone, then for the Tessel group the profile with the project's own additions, and
// last the built-in records of GetDefaultOptions.
CString GetDefaultOptionsText(CGeneratorContext& context, const CString& phase, const CString& configuration) {
    CString text;
    int kind = GetPhaseKind(phase);
    // A null file asks for the phase as a whole. The text is cleared on failure so that nothing
    // left in it can pass for an answer and stop the later sources.
    if (IsNameOnlyPhase(kind) && !context.m_optionParserLibrary->GetFileOption(kind, nullptr, text)) text.Empty();
    CProjectSettings& settings = *context.m_projectSettings;
    if (text.IsEmpty() && IsTesselGroupFamily(context.m_familyKind)) {
        CString section = GetOptionsSectionName(settings.m_projectKind);
        CString key = MakePhaseOptionKey(configuration, kind);
        if (settings.IsRtosSelected()) text = context.m_toolchainProfile->GetPhaseOptions(section, key + " RTOS");
        // A phase the profile gives no options of its own under an RTOS builds with its usual ones: a
        // key missing does not leave the phase without debug information, optimisation or output form.
        if (text.IsEmpty()) text = context.m_toolchainProfile->GetPhaseOptions(section, key);
        // The project's own options come after those of the profile. They also count when the
        // profile gave nothing, and the text is then no longer empty, so the built-in defaults are
        // not consulted.
        CString extra = settings.GetPhaseOption(kind);
        if (!extra.IsEmpty()) text += " " + extra;
    }
    if (text.IsEmpty()) {
        CExportCall call;
        text = call.GetDefaultOptions(context, phase, configuration);
    }
    return text;
}

// ---- Project files --------------------------------------------------------------------------

CString CExportCall::GetFiles(CGeneratorContext& context) {
    // Project kinds 3 and 9 get no generated files; GetProjectFileList may still add files from
    // its other sources.
    if (context.m_wizardProjectKind == 3 || context.m_wizardProjectKind == 9) return CString();
    // Every source the project is built from, whatever the family's assembler calls its files (a
    // Tessel start-up "a30", a Nimbra one "s31"): a file the IDE is not given is never built.
    CString list;
    auto add = [&](const GenerationFileRecord& record) { AppendWithSeparator(list, RecordPath(context, record), '\n'); };
    auto source = [&](const GenerationFileRecord& record) { return IsSourceExtension(RecordPath(context, record)); };
    for (GenerationFileRecord** r = context.m_generationList; r && *r; ++r)
        if (source(**r)) add(**r);
    // This record is added without the extension test, but only when a start-up variant is chosen.
    if (HasName(context.m_family6Record) && context.m_projectSettings->m_startup.m_startupVariant != 0)
        add(*context.m_family6Record);
    for (GenerationFileRecord* r : {context.m_ioStreamRecord, context.m_heapRecord, context.m_startupRecord})
        if (HasName(r) && source(*r)) add(*r);
    return list;
}

// Collects the paths from several sources into one text, then gives each line its flag. Start-up
// and generated files belong to the kinds tested first, the makefile's list belongs to an imported
// makefile, and added targets are appended for every kind.
CString GetProjectFileList(CGeneratorContext& context) {
    CProjectSettings& settings = *context.m_projectSettings;
    int kind = settings.m_projectKind;
    CString text;
    if (kind == 0 || kind == 2 || kind == 4 || kind == 5 || kind == 9) {
        for (POSITION pos = settings.m_startupFileNames.GetStartPosition(); pos;) {
            CString path, name;
            settings.m_startupFileNames.GetNextAssoc(pos, path, name);
            if (GetPathKind(path) != 0) continue;
            CString folder, base, extension, destination;
            SplitFilePath(path, folder, base, extension);
            // The file is listed under its place in the project, not its origin: the name comes
            // from the map's value and the extension from the original path. An original
            // "start.asm" mapped to "boot" is listed as "boot.asm" in the project directory.
            JoinFilePath(settings.m_projectDirectory, name, extension, destination);
            if (IsSourceExtension(destination)) AppendWithSeparator(text, destination, '\n');
        }
        CExportCall call;
        CString generated = call.GetFiles(context);
        if (!generated.IsEmpty()) AppendWithSeparator(text, generated, '\n');
    } else if (kind == ProjectImportMakefile) {
        for (int i = 0; i < settings.m_makefileList.GetSize(); ++i) {
            const CString& path = settings.m_makefileList[i];
            if (IsSourceExtension(path) && GetPathKind(path) == 0) AppendWithSeparator(text, path, '\n');
        }
    }
    // Added targets are taken as they are, without the extension test applied to the sources
    // above.
    CStringList added;
    settings.m_generationFiles.GetAddedTargets(added);
    for (POSITION pos = added.GetHeadPosition(); pos;)
        AppendWithSeparator(text, added.GetNext(pos), '\n');
    // The text is split again because GetFiles returns many paths at once, and each path needs its
    // own suffix: "C:\proj\main.c" becomes "C:\proj\main.c|1", or "|0" for an imported makefile.
    CStringArray lines;
    SplitLines(text, lines);
    CString answer;
    for (int i = 0; i < lines.GetSize(); ++i)
        answer += lines[i] + (kind == ProjectImportMakefile ? "|0\n" : "|1\n");
    // An empty list is answered with a single line break, not with an empty string.
    return answer.IsEmpty() ? CString("\n") : answer;
}

// Returns the phase defaults followed by the record's own options. A tab means that this file has
// nothing special, whether no record matched, the record has no options or there are no defaults
// to put before them.
CString CExportCall::GetFileOptions(CGeneratorContext& context, const CString& file, const CString& phase,
                                    const CString& configuration) {
    if (context.m_projectSettings->m_projectKind == ProjectImportMakefile) return "\t";
    CString tools[7];
    // For other families the names stay empty, so a phase that has a name matches no record and
    // the answer is a tab.
    if (context.m_familyKind == FamilyKalyx || context.m_familyKind == FamilyVorta)
        LoadToolNames(context.m_familyKind, tools);
    const GenerationFileRecord* record = MatchRecord(context, file, phase, tools);
    if (!record) return "\t";
    int configurationKind = GetConfigurationKind(configuration);
    // This record has options of its own only in the two standard configurations, whose names are
    // compared exactly.
    if (record == context.m_ioStreamRecord && configuration != "Debug" && configuration != "Release") return "\t";
    const CString& own = record->fields[configurationKind == 1 ? GenerationFileRecord::DebugOptions
                                                               : GenerationFileRecord::ReleaseOptions];
    CString defaults = GetDefaultOptions(context, phase, configuration);
    if (own.IsEmpty() || defaults.IsEmpty()) return "\t";
    return defaults + " " + own;
}

// Goes from the most specific source to the most general: option parser, the project's generation
// files, the generated record, then the phase defaults. The first text that is not empty wins, so
// changing the order changes which options a file is built with.
CString GetFileOptionsText(CGeneratorContext& context, const CString& file, const CString& phase,
                           const CString& configuration) {
    CString text;
    if (!context.m_optionParserLibrary->GetFileOption(GetPhaseKind(phase), file, text)) text.Empty();
    CString third;
    if (text.IsEmpty() && context.m_projectSettings->m_generationFiles.FindThirdField(file, third)) {
        // The third field adds to the phase defaults and does not replace them; it stands alone
        // only when there are none.
        text = GetDefaultOptionsText(context, phase, configuration);
        if (!text.IsEmpty())
            text += " " + third;
        else
            text = third;
    }
    if (text.IsEmpty()) {
        CExportCall call;
        text = call.GetFileOptions(context, file, phase, configuration);
        // The tab must become an empty text here, or it would count as an answer and the phase
        // defaults below would be skipped.
        if (text == "\t") text.Empty();
    }
    if (text.IsEmpty()) text = GetDefaultOptionsText(context, phase, configuration);
    return text.IsEmpty() ? CString("\t") : text;
}

// Fills out in parallel with the null-terminated files array: out[i] belongs to files[i]. Entries
// without a matching record are not written, so the caller has to set them beforehand. Result 0
// also covers the cases where nothing is looked up; 1 means that a string could not be loaded.
int GetExcludedFilesBody(CGeneratorContext& context, const char* phase, const char* configuration,
                         const char** files, const char** out) {
    if (IsTesselGroupFamily(context.m_familyKind)) return 0;
    CString c, src, cpp, debug, release;
    if (!c.LoadString(IDS_EXT_C) || !src.LoadString(IDS_EXT_SRC) || !cpp.LoadString(IDS_EXT_CPP) ||
        !debug.LoadString(IDS_DEBUG) || !release.LoadString(IDS_RELEASE))
        return 1;
    if (context.m_projectSettings->m_projectKind == ProjectImportMakefile || !context.m_generationList) return 0;
    CString tools[7];
    LoadToolNames(context.m_familyKind, tools);
    bool debugKind = GetConfigurationKind(configuration) == 1;
    for (int i = 0; files && files[i]; ++i) {
        const GenerationFileRecord* record = MatchRecord(context, files[i], phase ? phase : "", tools);
        if (!record) continue;
        // The pointer refers to the buffer of the record's own string, not to a copy. It holds
        // only as long as the record lives and this field is not changed.
        out[i] = record->fields[debugKind ? GenerationFileRecord::DebugExclusion : GenerationFileRecord::ReleaseExclusion]
                     .GetString();
    }
    return 0;
}

CString CExportCall::GetFileExtensions(CGeneratorContext& context) {
    int family = context.m_familyKind;
    int kind = context.m_wizardProjectKind;
    CString text;
    // Kind 1 gets only the first text, kind 2 only the second, and other kinds get both with a tab
    // between them. Kind 3 gets neither, which leaves the single tab.
    if (kind != 3) {
        if (kind != 2) text = LoadText(family == FamilyKalyx ? 45 : 48);
        if (kind != 1) AppendWithSeparator(text, LoadText(family == FamilyKalyx ? 46 : 49), '\t');
    }
    return text.IsEmpty() ? CString("\t") : text;
}

CString GetFileExtensionsText(CGeneratorContext& context) {
    CString text;
    if (IsTesselGroupFamily(context.m_familyKind)) {
        text = context.m_toolchainProfile->GetExtensionList();
        // The built-in texts serve only when the profile has no list. Nimbra then gets one text,
        // Ostrel three and the rest of the group two.
        if (text.IsEmpty()) {
            if (GetToolchainKind(context.m_projectSettings->GetToolchainName()) == ToolchainNimbra) {
                text = LoadText(140);
            } else {
                text = LoadText(118);
                if (context.m_familyKind == FamilyOstrel) {
                    AppendWithSeparator(text, LoadText(135), '\t');
                    AppendWithSeparator(text, LoadText(132), '\t');
                } else {
                    AppendWithSeparator(text, LoadText(124), '\t');
                }
            }
        }
    } else {
        CExportCall call;
        text = call.GetFileExtensions(context);
    }
    // The sources separate with tabs, but this answer separates with line breaks, so the lone tab
    // of GetFileExtensions becomes a lone line break.
    text.Replace('\t', '\n');
    return text;
}

CString GetFileMappingsText(CGeneratorContext& context) {
    CString text;
    int family = context.m_familyKind;
    if (IsTesselGroupFamily(family)) {
        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(GetProfilePath());
        // Keys are counted up from 1 until the first missing or empty value, so the numbering must
        // have no gap: with keys 1, 2 and 4, the fourth is never read.
        for (int n = 1;; ++n) {
            CString key;
            key.Format("%d", n);
            CString value = app.GetProfileString("Mappings", key, "");
            if (value.IsEmpty()) break;
            text += value + "\t";
        }
    } else if (family == FamilyKalyx) {
        bool library = context.m_wizardProjectKind == 3;
        // The limits of 6 here and 4 for Vorta below are the major versions at which GetPhases
        // changes its phase lists. From there on, library and other projects share one text.
        text = LoadText(context.m_toolchainMajor < 6 ? (library ? 54 : 53) : 117);
    } else if (family == FamilyVorta) {
        bool library = context.m_wizardProjectKind == 3;
        UINT id = context.m_aVersionFlag ? (library ? 58 : 56) : (library ? 57 : 55);
        if (context.m_toolchainMajor >= 4) id = 119;
        text = LoadText(id);
    }
    // Applies to whichever branch supplied the text, including mappings read from the profile.
    if (context.m_chosenToolchainName.Find("Corvane") >= 0) text.Replace("Taldrek", "Corvane");
    return text;
}

CString GetApplicationForFileGroupText(CGeneratorContext& context, const CString& fileGroup) {
    if (IsTesselGroupFamily(context.m_familyKind)) return CString();
    CStringArray names;
    // One string holds all the group names, separated by bars. A group must equal one of them
    // exactly, case included, to get the librarian application.
    SplitString(LoadText(IDS_LIBRARY_GROUP), "|", names);
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i] == fileGroup) return LoadText(IDS_LIBRARIAN_APPLICATION);
    return CString();
}

// Keeps the profile's order but names only files the project has. With "start" and "main" in the
// order and only "C:\proj\main.c" in the project, a Kalyx Debug answer would be
// "C:\proj\Debug\main.obj" alone.
CString GetLinkageFileOrderText(CGeneratorContext& context, const CString& configuration) {
    CStringList order;
    context.m_toolchainProfile->GetLinkageFileOrder(order);
    CStringArray lines;
    SplitLines(GetProjectFileList(context), lines);
    CStringArray bases;
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString path = lines[i];
        // Cuts off the "|0" or "|1" that GetProjectFileList adds, which would otherwise end up in
        // the extension.
        int bar = path.Find('|');
        if (bar >= 0) path = path.Left(bar);
        CString folder, name, extension;
        SplitFilePath(path, folder, name, extension);
        // Names are compared in lower case without folder or extension, so "Main.c" and "main.src"
        // both satisfy the entry "main". The answer uses the lower-case entry as well.
        name.MakeLower();
        bases.Add(name);
    }
    CString answer;
    for (POSITION pos = order.GetHeadPosition(); pos;) {
        CString entry = order.GetNext(pos);
        entry.MakeLower();
        bool present = false;
        for (int i = 0; i < bases.GetSize() && !present; ++i)
            present = bases[i] == entry;
        if (!present) continue;
        AppendWithSeparator(answer,
                            context.m_projectDirectory + "\\" + configuration + "\\" + entry + "." +
                                ObjectExtension(context.m_familyKind),
                            '\n');
    }
    return answer;
}

CString GetTagText() {
    return LoadText(IDS_TAG);
}

// ---- Configurations and debugger targets ----------------------------------------------------

CString GetConfigurationsText(CGeneratorContext& context) {
    const CTargetSessionModel& model = *context.m_targetModel;
    CString list;
    // A model for the debugger only has no Debug or Release, just the configurations of its
    // targets. Project kind 4 has Debug but no Release.
    if (!model.m_debuggerOnly) {
        list = "Debug";
        if (context.m_wizardProjectKind != 4) list += "\nRelease";
    }
    for (int i = 0; i < model.m_configurationNames.GetSize(); ++i)
        AppendWithSeparator(list, model.m_configurationNames[i], '\n');
    return list;
}

namespace {
// The core counts only for targets of kind 1. The key has to be built by the same rule as in the
// two queries below, or a target would not be found again.
CString RecordKey(const TargetRecord* target) {
    return CTargetSessionModel::MakeTargetKey(target->name ? target->name : "",
                                              target->kind == 1 && target->core ? target->core : "");
}
} // namespace

// Returns the place of the configuration's target in the IDE's array, counted from 1; 0 means that
// the configuration or its target is unknown. The third target gives 3.
int GetDebuggerTargetIndex(CGeneratorContext& context, const CString& configuration, TargetRecord** targets) {
    const CTargetSessionModel& model = *context.m_targetModel;
    int position = -1;
    for (int i = 0; i < model.m_configurationNames.GetSize(); ++i)
        if (model.m_configurationNames[i] == configuration) position = i;
    if (position < 0) return 0;
    // The configuration names and the first two text arrays run in parallel: the same position
    // holds the configuration, its target name and its core.
    CString key = CTargetSessionModel::MakeTargetKey(CopyStringAt(context.m_textArrays[0], position),
                                                     CopyStringAt(context.m_textArrays[1], position));
    int index = 0;
    int number = 1;
    // The loop runs to the end, so with equal keys the last target decides.
    for (TargetRecord** t = targets; t && *t; ++t, ++number)
        if (RecordKey(*t) == key) index = number;
    return index;
}

// Goes the other way, from a target to its position in the text arrays, where the first match
// counts. Every false return comes before answer is written, so it then keeps its old value.
bool GetDebuggerTargetOptionsText(CGeneratorContext& context, const TargetRecord& target, CString& answer) {
    CString name = target.name ? target.name : "";
    CString core = target.kind == 1 && target.core ? target.core : "";
    const CTargetSessionModel& model = *context.m_targetModel;
    int position = -1;
    for (int i = 0; i < context.m_textArrays[0].GetSize() && position < 0; ++i)
        if (context.m_textArrays[0][i] == name && CopyStringAt(context.m_textArrays[1], i) == core) position = i;
    if (position < 0) return false;
    // A simulator's options are built from the position alone; other targets need a stored option
    // list and may get emulator options added to it.
    if (IsSimulatorTarget(name)) {
        answer = model.BuildTargetOptions(position);
        return true;
    }
    const CParsedOptionList* list = model.FindTargetOptionList(CTargetSessionModel::MakeTargetKey(name, core));
    if (!list) return false;
    answer = list->GetOptionString();
    CString emulator = model.BuildEmulatorOptions(target.options ? target.options : "");
    if (!emulator.IsEmpty()) {
        answer += " " + emulator;
        answer.TrimRight(' ');
    }
    return true;
}

CString GetDebuggerDownloadModuleText(CGeneratorContext& context, const CString& configuration) {
    const CTargetSessionModel& model = *context.m_targetModel;
    // A configuration without a session, or a model for the debugger only, has no module to load
    // and is answered with a single line break.
    if (model.FindSessionIndex(configuration) == -1 || model.m_debuggerOnly) return "\n";
    CString module;
    if (context.m_toolchainProfile->GetDebuggerDownloadModule(module)) return module;
    // The default when the profile names no module. The macros are returned unexpanded, and bars
    // separate the fields.
    return "$(CONFIGDIR)\\$(PROJECTNAME).abs|Elf/Dwarf2|H'00000000|1\n";
}

int GetExtDebuggerTypeValue(CGeneratorContext& context) {
    if (!IsTesselGroupFamily(context.m_familyKind)) return 0;
    CString name = context.m_addonLibrary->GetDebuggerName(context.m_targetModel->m_externalDebugger);
    // The answer is 3 for a chosen external debugger and 0 for none; the name "None" is recognised
    // in any case.
    return name.CompareNoCase("None") == 0 ? 0 : 3;
}

CString GetExtDebuggerLocationText(CGeneratorContext& context) {
    return context.m_addonLibrary->GetDebuggerLocation(context.m_targetModel->m_externalDebugger);
}

CString GetExtDebuggerDownloadModuleText(CGeneratorContext& context) {
    CString module;
    // The profile is asked before the family is tested, so its entry counts for every family. Only
    // the built-in default, which includes its quotation marks, is withheld from the Tessel group.
    if (context.m_toolchainProfile->GetExtDebuggerDownloadModule(module)) return module;
    if (IsTesselGroupFamily(context.m_familyKind)) return CString();
    return "\"$(CONFIGDIR)\\$(PROJECTNAME).abs\"";
}

CString GetSessionsText(CGeneratorContext& context) {
    CStringArray names;
    context.m_targetModel->GetSessionNames(names);
    CString list;
    for (int i = 0; i < names.GetSize(); ++i)
        AppendWithSeparator(list, names[i], '\n');
    return list;
}

// ---- CPU information ------------------------------------------------------------------------

CString GetCpuInformationText(const CGeneratorContext* context) {
    // Without a context or a CPU series there is no answer at all, not even the two line breaks.
    if (!context || context->m_cpuSeries.IsEmpty()) return CString();
    CString name = context->m_cpuType;
    int kind = GetProjectKind(context->m_projectTypeName);
    // Libraries, demonstrations and empty applications report "Other" even if a CPU type is set,
    // as does a type that is empty or contains that word. This must come before the profile
    // lookup, which would otherwise put a real name in its place.
    if (name.Find("Other") >= 0 || name.IsEmpty() || kind == ProjectLibrary || kind == ProjectDemonstration ||
        kind == ProjectEmptyApplication)
        name = "Other";
    if (name != "Other") {
        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(context->m_toolchainProfile->GetProfilePath());
        CString value = app.GetProfileString("CPU Information", "Name", "");
        if (!value.IsEmpty()) name = value;
    }
    // Always two lines, series and name: a library project with series "X" gives "X\nOther\n".
    return context->m_cpuSeries + "\n" + name + "\n";
}
