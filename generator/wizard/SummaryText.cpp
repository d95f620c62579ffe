// The project summary shown before the project is generated, and written to "Readme.txt".
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/SummaryText.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/pages/WizardPage.h"

namespace {
const char kCrLf[] = "\r\n";

void AddFileLines(CString& text, const CString& directory, const GenerationFileRecord* record) {
    // A null or nameless record adds nothing, so callers can pass record slots unchecked.
    if (!record || record->fields[GenerationFileRecord::BaseName].IsEmpty()) return;
    text += "    " + directory + "\\" + record->fields[GenerationFileRecord::BaseName] + "." +
            record->fields[GenerationFileRecord::Extension] + kCrLf;
    text += "        " + record->fields[GenerationFileRecord::Description] + kCrLf;
}

unsigned long HexValue(const CString& text) {
    return std::strtoul(text, nullptr, 16);
}
} // namespace

// Sorts the caller's two arrays in place by address and appends them to the text. Both must have
// the same length, since names gives the count for both. With P at "1000" and D at "800" the pair
// is exchanged, and D is printed first.
void FormatSectionStartAddresses(CStringArray& names, CStringArray& addresses, CString& text) {
    int n = names.GetSize();
    for (int k = 0; k + 1 < n; ++k) {
        for (int j = k + 1; j < n; ++j) {
            // Compared as numbers, because as text "1000" would come before "800". Name and
            // address move together, and equal addresses are not exchanged.
            if (HexValue(addresses[j]) < HexValue(addresses[k])) {
                CString name = names[k], address = addresses[k];
                names[k] = names[j];
                addresses[k] = addresses[j];
                names[j] = name;
                addresses[j] = address;
            }
        }
    }
    text += CString("START ADDRESS OF SECTION :") + kCrLf;
    for (int k = 0; k < n; ++k) text += " H'" + addresses[k] + "\t" + names[k] + kCrLf;
}

// One line per target in the order chosen, with the core in brackets: "    name (core)". A target
// with an empty core text gets no brackets.
CString FormatChosenTargets(const CTargetSessionModel& model) {
    CString lines;
    for (int i = 0; i < model.m_chosenTargets.GetSize(); ++i) {
        CString core = CopyStringAt(model.m_cores, i);
        lines += "    " + model.m_chosenTargets[i] + (core.IsEmpty() ? CString() : " (" + core + ")") + kCrLf;
    }
    return lines;
}

// Appends the notes stored under "Summary 0", "Summary 1" and so on. Numbering must have no gap:
// with 0, 1 and 3 present, the loop ends at 2 and note 3 is not shown. The application's profile
// stays set to definitionFile afterwards.
void FormatCpuNotes(const CString& definitionFile, CString& text) {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(definitionFile);
    CStringArray notes;
    for (int i = 0;; ++i) {
        CString key;
        key.Format("Summary %d", i);
        CString value = app.GetProfileString("CPU Type Data", key, "");
        if (value.IsEmpty()) break;
        notes.Add(value);
    }
    if (notes.GetSize() == 0) return;
    text += kCrLf;
    // A value made of a backslash and the letter n stands for an empty note and prints a bare "*
    // ".
    for (int i = 0; i < notes.GetSize(); ++i) text += (notes[i] == "\\n" ? CString("* ") : "* " + notes[i]) + kCrLf;
}

// Completes the pages first, because the body reads their fields and would otherwise print unset
// values. An empty result means failure, and PrepareSummary aborts the wizard on it.
CString CGeneratorSheet::BuildSummaryText() {
    bool tessel = IsTesselGroupFamily(m_familyKind) != 0;
    if (!(tessel ? CompleteUnseenPagesTesselGroup() : CompleteUnseenPagesKalyxVorta())) return CString();
    return BuildSummaryBody(tessel);
}

// Gives each page the user has not reached the values it would have had, so Finish works from an
// early page. The order matters: CPU first, then options, then start-up, stack and vectors, and
// last the generation plan with its file table. The first step that fails ends the method, with
// the earlier defaults already applied.
bool CGeneratorSheet::CompleteUnseenPagesKalyxVorta() {
    CProjectSettings& settings = Settings();
    // Asked once and kept, because the answer is needed again below, after the default selection
    // has been applied.
    bool cpuUnseen = IsPageNotYetShown(m_pageCpu.get());
    if (cpuUnseen && !m_pageCpu->ApplyDefaultSelection()) return false;
    if (IsPageNotYetShown(m_pageOptionKalyx.get())) m_pageOptionKalyx->ResetDefaults();
    // The Vorta page's defaults are what it shows when reached and left with Next: the operating mode's
    // definition file, its address space and the SBR address of both.
    if (IsPageNotYetShown(m_pageOptionVorta.get()) && !m_pageOptionVorta->ApplyUnseenDefaults()) return false;
    if (IsPageNotYetShown(m_pageRtos.get())) settings.ResetRtosSettings();
    if (IsPageNotYetShown(m_pageInitSetPellmor.get())) settings.RestoreStartupDefaults();
    if (IsPageNotYetShown(m_pageStackPellmor.get())) settings.RestoreSectionDefaults();
    // Runs after the option pages got their defaults, so the options are built from completed
    // pages.
    if (cpuUnseen) {
        if (m_familyKind == FamilyVorta)
            settings.BuildCompilerOptionSets();
        else if (m_familyKind == FamilyKalyx)
            settings.BuildOptionLists();
    }
    // Library projects and kind 9 have no start-up files, so the pages for them need no values.
    if (m_wizardProjectKind != ProjectLibrary && m_wizardProjectKind != 9) {
        if (IsPageNotYetShown(m_pageInitSet.get()) && !m_pageInitSet->ResetDefaults()) return false;
        // Missing stack defaults are accepted when m_coreState is 2; otherwise they stop the
        // summary.
        if (IsPageNotYetShown(m_pageStack.get()) && !ReadStackDefaults() && m_coreState != 2) return false;
        if (IsPageNotYetShown(m_pageVector.get()) && !m_pageVector->ResetDefaults()) return false;
        if (m_wizardProjectKind == ProjectDemonstration) {
            if (!ApplyDemonstrationDefaults(*this)) return false;
            // The category defaults cannot fail.
            m_pageCategory->ApplyDefaults();
        }
        // For FamilyNimbra the plan is read again even if the files page was shown.
        if (IsPageNotYetShown(m_pageFiles.get()) || m_familyKind == FamilyNimbra) {
            if (!ReadGenerationPlan() || !BuildGenerationFileTable()) return false;
            // Needs the finished file table, so it follows BuildGenerationFileTable.
            settings.RefreshStartupFileNames();
        }
    }
    // Outside the block above, so library projects and kind 9 get category defaults too.
    if (IsPageNotYetShown(m_pageCategory.get())) m_pageCategory->ApplyDefaults();
    return true;
}

// The counterpart for the Tessel group. Here the defaults live in the project settings, and the
// pages copy from them.
bool CGeneratorSheet::CompleteUnseenPagesTesselGroup() {
    CProjectSettings& settings = Settings();
    if (IsPageNotYetShown(m_pageCpu.get()) && !m_pageCpu->ApplyDefaultSelection()) return false;
    if (IsPageNotYetShown(m_pageRtos.get())) settings.ResetRtosSettings();
    // A page never shown holds what it would show: the project's defaults.
    if (IsPageNotYetShown(m_pageInitSetPellmor.get())) {
        // The project is reset first and the page copies from it afterwards; the other way round
        // the page would keep the old values.
        settings.RestoreStartupDefaults();
        m_pageInitSetPellmor->TakeFromProject();
    }
    if (IsPageNotYetShown(m_pageInitSetIcc.get())) {
        settings.RestoreStartupDefaults();
        m_pageInitSetIcc->TakeFromStartupMap();
    }
    if (IsPageNotYetShown(m_pageStackPellmor.get())) {
        settings.RestoreSectionDefaults();
        m_pageStackPellmor->TakeFromProject();
    }
    if (m_wizardProjectKind != ProjectLibrary && m_wizardProjectKind != 9) {
        // A plan without the files page (the assembly and demonstration projects) still makes the files
        // of its generation plan.
        if (!TesselPlanHasFilesPage() || IsPageNotYetShown(m_pageFiles.get()) ||
            GetToolchainKind(settings.GetToolchainName()) == 7) {
            if (!ReadGenerationPlan() || !BuildGenerationFileTable()) return false;
            settings.RefreshStartupFileNames();
        }
    }
    // The Tessel group's plans have no category page.
    return true;
}

// Writes the summary from top to bottom out of completed pages and settings. It returns an empty
// text if a string for the file list cannot be loaded, which the caller treats as failure.
CString CGeneratorSheet::BuildSummaryBody(bool tessel) {
    CProjectSettings& settings = Settings();
    CGeneratorContext& context = Context();
    CString text = CString("-------- PROJECT GENERATOR --------") + kCrLf;
    text += "PROJECT NAME :\t" + m_projectName + kCrLf;
    text += "PROJECT DIRECTORY :\t" + m_projectDirectory + kCrLf;
    text += "CPU SERIES :\t" + (tessel ? m_pageCpu->m_seriesName : ShownSeriesName(m_pageCpu->m_seriesName)) + kCrLf;
    int kind = m_wizardProjectKind;
    // Library and demonstration projects get no type line; kind 9 gets one when a CPU type was
    // chosen.
    bool typeLine = kind != ProjectLibrary && kind != ProjectDemonstration &&
                    (kind != 9 || !m_pageCpu->m_cpuType.IsEmpty());
    if (typeLine) {
        text += (m_familyKind == FamilyKalyx || m_familyKind == FamilyVorta ? "CPU TYPE :\t" : "CPU GROUP :\t") +
                m_pageCpu->m_cpuType + kCrLf;
    }
    text += "TOOLCHAIN NAME :\t" + m_toolchainName + kCrLf;
    text += "TOOLCHAIN VERSION :\t" + m_toolchainVersion + kCrLf;
    if (kind != ProjectLibrary && kind != 9) {
        text += CString("GENERATION FILES :") + kCrLf;
        CString files;
        // A half-written list is not shown: failure here discards the whole summary.
        if (!AppendGenerationFiles(files, tessel)) return CString();
        text += files;
    }
    // Library names are listed for FamilyKalyx, and for FamilyVorta up to toolchain major 3, but
    // not for assembly or library projects.
    if (!tessel && (m_familyKind == FamilyKalyx || (m_familyKind == FamilyVorta && m_toolchainMajor <= 3)) &&
        kind != ProjectAssemblyApplication && kind != ProjectLibrary) {
        const CStringList& libraries =
            m_familyKind == FamilyKalyx ? m_pageOptionKalyx->runtimeLibraries : m_pageOptionVorta->runtimeLibraries;
        CString names;
        for (POSITION pos = libraries.GetHeadPosition(); pos;) {
            CString name = libraries.GetNext(pos);
            // From major 6 on, just the names containing "dsp" are listed. With major 7, a list of
            // "base" and "dspfix" prints "dspfix"; with major 5 it prints both.
            if (m_toolchainMajor > 5 && name.Find("dsp") < 0) continue;
            if (!names.IsEmpty()) names += ", ";
            names += name;
        }
        if (!names.IsEmpty()) text += "LIBRARY NAME :\t" + names + kCrLf;
    }
    text += settings.m_generationFiles.FormatSummary();
    if (kind != ProjectLibrary) {
        CStringArray names, addresses;
        SectionStartAddresses(names, addresses);
        if (names.GetSize() > 0) {
            // The Tessel group keeps the order of the section layout; the other families are
            // sorted by address.
            if (tessel) {
                text += CString("START ADDRESS OF SECTION :") + kCrLf;
                for (int i = 0; i < names.GetSize(); ++i)
                    text += "    H'" + addresses[i] + "\t" + names[i] + kCrLf;
            } else {
                FormatSectionStartAddresses(names, addresses, text);
            }
        }
    }
    if (settings.m_projectKind == ProjectImportMakefile) {
        text += CString("SOURCE FILES :") + kCrLf;
        for (int i = 0; i < settings.m_makefileList.GetSize(); ++i)
            if (GetPathKind(settings.m_makefileList[i]) == 0) text += "    " + settings.m_makefileList[i] + kCrLf;
    }
    CString startup;
    for (POSITION pos = settings.m_startupFileNames.GetStartPosition(); pos;) {
        CString source, target;
        settings.m_startupFileNames.GetNextAssoc(pos, source, target);
        // The map leads from the source path to the new name. Entries whose path kind is not 0 are
        // left out.
        if (GetPathKind(source) != 0) continue;
        CString folder, name, extension, path;
        SplitFilePathCopy(source, folder, name, extension);
        // The listed path is the project directory with the new name and the source's own
        // extension, so it shows where the file will be, not where it comes from.
        JoinFilePath(m_projectDirectory, target, extension, path);
        startup += "    " + path + kCrLf;
    }
    // The heading waits until the loop has found at least one file.
    if (!startup.IsEmpty()) text += CString("START UP FILES :") + kCrLf + startup;
    FormatCpuNotes(context.m_toolchainProfile->GetProfilePath(), text);
    // The start-up page cannot offer the I/O register definition files without their template: the
    // user is told why the project has none.
    const int filesKind = settings.m_projectKind;
    // These four project kinds get no register definition files, so a missing template does not
    // concern them.
    if (filesKind != ProjectLibrary && filesKind != ProjectEmptyApplication && filesKind != ProjectImportMakefile &&
        filesKind != ProjectDebuggerOnly) {
        const CString missing = MissingIoTemplate();
        if (!missing.IsEmpty())
            text += CString(kCrLf) + "* The installed template of the I/O register definition files, \"" + missing +
                    "\", is missing: the project gets none." + kCrLf;
    }
    text += kCrLf;
    CTargetSessionModel& model = *context.m_targetModel;
    // Without chosen targets the heading is left out as well.
    if (model.m_chosenTargets.GetSize() > 0) text += "SELECT TARGET :\r\n" + FormatChosenTargets(model);
    CString date;
    date.Format("DATE & TIME : %s\r\n", FormatCurrentDateTime().GetString());
    text += date;
    return text;
}

// Lists the files of the generation table, then the optional ones from the start-up and stack
// pages. The conditions mirror what Finish passes on, so a change here usually needs one in
// FillFileCheck or NormaliseAddressTexts.
bool CGeneratorSheet::AppendGenerationFiles(CString& text, bool tessel) {
    // The table is an array of pointers closed by a null entry; a null table lists nothing.
    for (GenerationFileRecord** record = m_generationTable; record && *record; ++record)
        AddFileLines(text, m_projectDirectory, *record);
    if (m_pageInitSetPellmor->m_bUseCalcLibrary == 1) AddFileLines(text, m_projectDirectory, m_records[RecordCalculation]);
    const GenerationFileRecord* stack = m_records[RecordStack];
    CString type = stack ? stack->fields[GenerationFileRecord::Extension] : CString();
    // The stack file is written with the vector files whether or not a handler was renamed.
    bool vectorFiles = m_pageVector->templatesExist != 0;
    if (tessel) {
        if (m_pageRtos->m_nStartupType == 2) AddFileLines(text, m_projectDirectory, m_records[RecordRmStartup]);
        CString h;
        if (!h.LoadString(69)) return false;
        // A stack file of this type is listed when a user stack size was given; with vector
        // templates present it is listed whatever its type.
        if ((type == h && !m_pageStackPellmor->m_userStackSize.IsEmpty()) || vectorFiles)
            AddFileLines(text, m_projectDirectory, stack);
        return true;
    }
    CPageInitSet& startup = *m_pageInitSet;
    // The stream file needs both the wish for it, which FamilyVorta and majors above 6 imply, and
    // its availability.
    if ((startup.useIoLibrary || m_familyKind == FamilyVorta || m_toolchainMajor > 6) && startup.ioStreamAvailable)
        AddFileLines(text, m_projectDirectory, m_records[RecordIoStream]);
    if (startup.useHeap && startup.heapAvailable) AddFileLines(text, m_projectDirectory, m_records[RecordHeap]);
    CString c, src;
    if (!c.LoadString(68) || !src.LoadString(70)) return false;
    // For the two source types the entered stack pointer decides; for another type the presence of
    // vector templates does.
    if ((type == c || type == src) ? !m_pageStack->stackPointer.IsEmpty() : vectorFiles)
        AddFileLines(text, m_projectDirectory, stack);
    return true;
}

// Rebuilds the layout, then appends names and addresses in the same order so that equal indexes
// belong together. The arrays are not cleared here, so the caller passes empty ones.
void CGeneratorSheet::SectionStartAddresses(CStringArray& names, CStringArray& addresses) {
    BuildSectionLayout(m_sectionNames, m_sectionAddresses, m_unassignedSections);
    for (POSITION pos = m_sectionNames.GetHeadPosition(); pos;) names.Add(m_sectionNames.GetNext(pos));
    for (POSITION pos = m_sectionAddresses.GetHeadPosition(); pos;) addresses.Add(m_sectionAddresses.GetNext(pos));
}
