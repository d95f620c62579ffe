/*
 * Composes the six option texts of the Release and Debug configurations: compiler, assembler,
 * linker, librarian, converter and standard-library build. BuildPhaseOptions layers them, first
 * the toolchain profile's text, then the CPU definition file's, then the items the family's
 * builder produced from the wizard's answers. The linker items use the section lists and the
 * unassigned text kept in this object, so the section layout has to be filled beforehand. Profile
 * reads go to whichever file SetProfileName selected last, which ties the layers to their order.
 */
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/GeneratorSheetData.h"

namespace {

const char kOutputPathItem[] = "[S|OUTPUTPATH|\"$(CONFIGDIR)\\$(PROJECTNAME).lib\"]";
// The Orvi core's run-time library.
const char kOrviLibrary[] = "orvilib.lib";

// Toolchain-profile keys of slots 0 to 4 after "Rel " or "Deb ".
const char* const kProfilePhases[] = {"Compiler", "Assembler", "Optimizer", "Librarian", "Converter"};

// Skipping empty text keeps a missing profile entry from leaving a double or leading space.
void AppendText(CString& slot, const CString& text) {
    if (text.IsEmpty()) return;
    if (!slot.IsEmpty()) slot += " ";
    slot += text;
}

// The item ends in a space so that the next one can follow directly; the family builder trims the
// last one.
void AppendItem(CString& text, const CString& item) {
    text += "[" + item + "] ";
}

} // namespace

void CGeneratorSheetData::AppendLibraryCategoryItems(CString& library) const {
    bool ecpp = false;
    for (int category = 0; category < 12; ++category) {
        // The table holds an off and an on entry per category, so category 3 switched on takes
        // entry 7 and switched off entry 6. Without page values all twelve count as off.
        int on = m_categoryValues && m_categoryValues->categories[category] ? 1 : 0;
        AppendItem(library, kStandardLibrary[2 * category + on]);
        // Categories 9 to 11 share one extra switch, added once after the loop however many of
        // them are on.
        ecpp = ecpp || (on && category >= 9);
    }
    if (ecpp) AppendItem(library, kEcppSwitch);
    const CProjectSettings* settings = Settings();
    int settingsKind = settings ? settings->m_projectKind : -1;
    // This condition is the opposite of the one under which BuildKalyxOptions adds kBuildModes[1],
    // so a Kalyx library text never carries both modes.
    if (m_wizardProjectKind != ProjectApplication && m_wizardProjectKind != ProjectDemonstration &&
        settingsKind != ProjectImportMakefile)
        AppendItem(library, kBuildModes[0]);
}

void CGeneratorSheetData::AppendLayoutItems(CString& linker) const {
    // Empty section lists give an empty start item, and then no item is written rather than an
    // empty pair of brackets.
    CString start = BuildStartItem(m_sectionNames, m_sectionAddresses);
    if (!start.IsEmpty()) AppendItem(linker, start);
    if (!m_unassignedSections.IsEmpty()) AppendItem(linker, kUnassignedSectionItem + m_unassignedSections);
}

void CGeneratorSheetData::AppendInputLibraries(CString& linker, const OptionPageValues* page, bool dspOnly,
                                               const char* extraLibrary) {
    CString list;
    // Paths are quoted and separated by a bar, so a.lib and b.lib become
    // "$(TCINSTALL)\lib\a.lib"|"$(TCINSTALL)\lib\b.lib" within a single linker item.
    auto add = [&list](const CString& file) {
        AppendWithSeparator(list, "\"$(TCINSTALL)\\lib\\" + file + "\"", '|');
    };
    if (page) {
        for (POSITION p = page->runtimeLibraries.GetHeadPosition(); p;) {
            CString file = page->runtimeLibraries.GetNext(p);
            if (!dspOnly || file.Find("dsp") >= 0) add(file);
        }
    }
    // The extra library is added after the loop and so bypasses the "dsp" filter.
    if (extraLibrary) add(extraLibrary);
    if (!list.IsEmpty()) AppendItem(linker, kInputLibraryItem + list);
}

// Answers 1, or 0 when memory ran out; in that case the records may be missing or only partly
// filled. The result stays in m_releaseOptions and m_debugOptions, which this object owns.
int CGeneratorSheetData::BuildPhaseOptions() {
    return UnlessOutOfMemory([&] {
        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(m_profilePath);
        CString produced[6];
        if (m_familyKind == FamilyKalyx) BuildKalyxOptions(produced);
        if (m_familyKind == FamilyVorta) BuildVortaOptions(produced);
        if (!m_releaseOptions) m_releaseOptions = new ToolOptionRecord;
        if (!m_debugOptions) m_debugOptions = new ToolOptionRecord;
        // The records are reused by later calls, so they are emptied first; otherwise a second run
        // would append to the texts of the first.
        for (int slot = 0; slot < 6; ++slot) {
            m_releaseOptions->options[slot].Empty();
            m_debugOptions->options[slot].Empty();
        }
        const CProjectSettings* settings = Settings();
        CString section = GetOptionsSectionName(settings ? settings->m_projectKind : -1);
        // A demonstration project has Debug options only: its Release record exists, but its texts
        // stay empty.
        bool withRelease = m_wizardProjectKind != ProjectDemonstration;
        // An assembler package skips slot 0 in all three layers, so its compiler text stays empty.
        bool withCompiler = !m_assemblerPackage;

        auto fromProfile = [&](ToolOptionRecord& record, const char* prefix) {
            CString (&slots)[6] = record.options;
            for (int slot = 0; slot < 5; ++slot) {
                if (slot == 0 && !withCompiler) continue;
                // Slot 1 of the Release record, for example, reads the key "Rel Assembler".
                slots[slot] = app.GetProfileString(section, prefix + CString(kProfilePhases[slot]), "");
            }
            slots[5] = kOutputPathItem;
            // A version item of the compiler's options also goes with the standard-library build.
            CStringArray items;
            SplitQuoted(slots[0], items, "\n\r\t ", 0, '"');
            // Mid(1) drops the opening bracket before the comparison, so an item starting with
            // "[V|VERSION|" matches. Only the profile's own compiler text is searched, because the
            // later layers are not appended yet.
            for (int i = 0; i < items.GetSize(); ++i)
                if (items[i].Mid(1).Find("V|VERSION|") == 0) slots[5] += " " + items[i];
        };
        if (withRelease) fromProfile(*m_releaseOptions, "Rel ");
        fromProfile(*m_debugOptions, "Deb ");

        app.SetProfileName(DefinitionPath());
        struct CpuOption {
            const char* key;
            int slot;
        };
        // The definition file's key for slot 2 is "Knitter", while the toolchain profile uses
        // "Optimizer" for the same slot. Slot 5 has no entry here.
        for (CpuOption option : {CpuOption{"Compiler", 0}, CpuOption{"Assembler", 1}, CpuOption{"Knitter", 2},
                                 CpuOption{"Converter", 4}, CpuOption{"Librarian", 3}}) {
            if (option.slot == 0 && !withCompiler) continue;
            CString value = app.GetProfileString("Option", option.key, "");
            if (withRelease) AppendText(m_releaseOptions->options[option.slot], value);
            AppendText(m_debugOptions->options[option.slot], value);
        }
        for (ToolOptionRecord* record : {withRelease ? m_releaseOptions : nullptr, m_debugOptions}) {
            if (!record) continue;
            for (int slot = 0; slot < 6; ++slot)
                if (slot != 0 || withCompiler) AppendText(record->options[slot], produced[slot]);
        }
        return 1;
    });
}

// Fills slots 0, 1, 2 and 5 and leaves 3 and 4 empty; without project settings all six stay empty.
void CGeneratorSheetData::BuildKalyxOptions(CString (&texts)[6]) {
    for (CString& text : texts)
        text.Empty();
    CProjectSettings* settings = Settings();
    if (!settings) return;
    CString& compiler = texts[0];
    CString& assembler = texts[1];
    CString& linker = texts[2];
    CString& library = texts[5];
    int kind = m_wizardProjectKind;

    // This is a reference, so setting m_cpu changes the option list stored in the project
    // settings, and the three formatted texts below depend on it.
    COptionList& options = settings->m_projectOptionList;
    options.m_cpu = settings->m_cpuGroupIndex;
    compiler = options.FormatFull() + " ";
    assembler = options.FormatShort() + " ";
    library = options.FormatWithSpeed() + " ";

    bool coreCode = settings->m_coreCodeFlag == 1 || settings->m_coreCodeFlag == 2;
    if (settings->m_coreGenerator) {
        CString memory[2] = {settings->GetOrviMemory0(), settings->GetOrviMemory1()};
        // Addresses in the settings take precedence; the core page's values are read only when
        // both are empty.
        if (memory[0].IsEmpty() && memory[1].IsEmpty() && m_orviCoreValues) {
            ReadOrviCoreAddresses();
            memory[0] = m_orviCoreValues->address[0];
            memory[1] = m_orviCoreValues->address[1];
        }
        for (CString& address : memory)
            address = ToHexDigits(address);
        // Finishing on the CPU page leaves out the core switch and core item, but the two memory
        // items below are still written.
        if (!IsCpuPageEnteredLast() && coreCode) {
            CString core = kCoreItem + CString(kCoreMemoryNames[1]) + "=" + memory[0];
            // Flag 1 names only the first memory; flag 2 adds the second behind a bar, as in
            // first=address|second=address.
            if (settings->m_coreCodeFlag == 2) core += "|" + CString(kCoreMemoryNames[2]) + "=" + memory[1];
            AppendItem(compiler, kCoreSwitch);
            AppendItem(compiler, core);
        }
        AppendItem(compiler, kCoreMemoryItems[1] + memory[0]);
        AppendItem(compiler, kCoreMemoryItems[2] + memory[1]);
    }

    if (m_toolchainMajor > 5) AppendLibraryCategoryItems(library);
    if (m_toolchainMajor > 6 &&
        (kind == ProjectApplication || settings->m_projectKind == ProjectImportMakefile || kind == ProjectDemonstration))
        AppendItem(library, kBuildModes[1]);
    if (m_toolchainMajor > 5) AppendItem(linker, kOutputForms[kind == ProjectLibrary ? 0 : 1]);
    // A library project gets only the output form: no start addresses and no input libraries.
    if (kind != ProjectLibrary) {
        AppendLayoutItems(linker);
        bool orviLibrary = !IsCpuPageEnteredLast() && coreCode;
        AppendInputLibraries(linker, m_kalyxOptionValues, m_toolchainMajor > 5, orviLibrary ? kOrviLibrary : nullptr);
    }
    for (CString& text : texts)
        text.TrimRight();
}
