/*
 * Works out which sections a new project has and where they start, then formats them for the
 * linker. BuildSectionLayout reads names and addresses from the CPU definition file into two
 * parallel lists, where equal positions belong together, and gathers sections without an address
 * in a comma-separated text. BuildStartItem turns such a pair of lists into one item. The stack
 * address comes from the stack page's values, so they must be filled before the layout is built.
 */
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/GeneratorSheetData.h"

namespace {

// Adds to both lists or to neither, which keeps their positions matched; callers rely on this to
// drop sections the definition file does not describe.
void AddPair(CStringList& sections, CStringList& addresses, const CString& name, const CString& address) {
    if (name.IsEmpty() || address.IsEmpty()) return;
    sections.AddTail(name);
    addresses.AddTail(address);
}

void Join(CString& text, const CString& more) {
    if (!more.IsEmpty()) AppendWithSeparator(text, more, ',');
}

// The two Kalyx series whose CPUs carry the Orvi core.
bool IsOrviSeries(const CString& series) {
    return series == kKalyxCpuNames[3] || series == kKalyxCpuNames[4];
}

} // namespace

void CGeneratorSheetData::BuildSectionLayout(CStringList& sections, CStringList& addresses, CString& unassigned) {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(DefinitionPath());
    sections.RemoveAll();
    addresses.RemoveAll();
    unassigned.Empty();
    const CProjectSettings* settings = Settings();

    // An assembly application changes only where names come from, its addresses still being read
    // from "Section". A main function of kind 3 switches both to "C++ Section" on toolchains that
    // have it.
    CString names = "Section", places = "Section";
    bool cppSections = (m_familyKind == FamilyKalyx && m_toolchainMajor > 5) ||
                       (m_familyKind == FamilyVorta && m_toolchainMajor > 3);
    if (m_wizardProjectKind == ProjectAssemblyApplication) {
        names = "Section ASM Only";
    } else if (MainFunctionKind() == 3 && cppSections) {
        names = places = "C++ Section";
    }
    // Both helpers read from the currently selected profile, so they give definition-file values
    // only while DefinitionPath() is selected.
    auto name = [&](const char* key) { return app.GetProfileString(names, key, ""); };
    auto place = [&](const char* key) { return app.GetProfileString(places, key, ""); };

    if (m_vectorValues && m_vectorValues->templatesExist) {
        AddPair(sections, addresses, name("Reset Section"), place("Reset Address"));
        AddPair(sections, addresses, name("Vector Section"), place("Vector Address"));
        if (!m_vectorValues->handlersEdited)
            AddPair(sections, addresses, name("ResetPRG Section"), place("ResetPRG Address"));
    }

    CString program = name("Program Section");
    CString programAddress = place("Program Address");
    CString orvi, orviAddress;
    // When the core does not apply, both Orvi texts stay empty and AddPair later discards them.
    if (settings && settings->m_coreCapable && !IsCpuPageEnteredLast() && IsOrviSeries(settings->m_cpuSeries) &&
        (settings->m_coreCodeFlag == 1 || settings->m_coreCodeFlag == 2)) {
        orvi = name("OrviGen Section");
        orviAddress = place("OrviGen Address");
    }

    // Without a program address the chosen libraries' sections are not gathered either, neither
    // the placed nor the unassigned ones.
    if (!programAddress.IsEmpty()) {
        const OptionPageValues* options = nullptr;
        if (m_familyKind == FamilyKalyx)
            options = m_kalyxOptionValues;
        else if (m_familyKind == FamilyVorta)
            options = m_vortaOptionValues;
        else
            return;
        app.SetProfileName(m_profilePath);
        if (options) {
            for (POSITION p = options->runtimeLibraries.GetHeadPosition(); p;) {
                CString library = options->runtimeLibraries.GetNext(p);
                // A library listed as x.lib is looked up under "x.lib Use" for sections placed
                // with the program and "x.lib UnAssigned" for those without an address.
                Join(program, app.GetProfileString("Library Section", library + " Use", ""));
                Join(unassigned, app.GetProfileString("Library Section", library + " UnAssigned", ""));
            }
        }
        // The Orvi section shares the program's line when both start at one address; a pair
        // missing its name or its address is left out.
        if (!orvi.IsEmpty() && programAddress == orviAddress) {
            // With P and Q both at 1000 this stores "P,Q" against "1000". The comparison is on
            // text, so "1000" and "01000" count as different addresses.
            AddPair(sections, addresses, program + "," + orvi, programAddress);
        } else {
            AddPair(sections, addresses, program, programAddress);
            AddPair(sections, addresses, orvi, orviAddress);
        }
        // The library lookups selected the toolchain profile; the B, stack and unassigned reads
        // below need the definition file again.
        app.SetProfileName(DefinitionPath());
    }

    // For Vorta the B address depends on operating mode and address space, so it comes from the
    // mode's section instead of the general one.
    CString bAddress = m_familyKind == FamilyVorta ? app.GetProfileString(ModeSection(), "B Address", "")
                                                   : place("B Address");
    AddPair(sections, addresses, name("B Section"), bAddress);

    m_stackSectionName = name("Stack Section");
    // An empty stack start drops the pair, yet m_stackSectionName keeps the name that was read.
    AddPair(sections, addresses, m_stackSectionName, m_stackValues ? m_stackValues->stackStart : CString());
    Join(unassigned, name("UnAssigned"));
}

CString CGeneratorSheetData::BuildStartItem(const CStringList& sections, const CStringList& addresses) const {
    if (sections.IsEmpty() || addresses.IsEmpty()) return CString();
    CString item = kStartItem;
    POSITION n = sections.GetHeadPosition();
    POSITION a = addresses.GetHeadPosition();
    // Sections "P,C" and "B" at 1000 and 2000 give "P,C(1000)|B(2000)" after the item's prefix.
    // The loop stops at the end of the shorter list.
    for (bool first = true; n && a; first = false) {
        CString section = sections.GetNext(n);
        CString address = addresses.GetNext(a);
        if (!first) item += "|";
        item += section + "(" + address + ")";
    }
    return item;
}
