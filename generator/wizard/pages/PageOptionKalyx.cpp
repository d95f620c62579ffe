/*
 * Edits the Kalyx CPU options and shows which run-time libraries they select. The option lists in
 * the project settings are the source of truth: entering the page folds their values into one
 * state per control, and leaving it writes back the values that are not mixed. Seven flags appear
 * as items of a check list whose content depends on the toolchain's major version; below version 6
 * three separate boxes stand in for the first three. The library choice works on the page's
 * members, so they must be brought up to date from the controls before it runs.
 */
#include "generator/wizard/pages/PageOptionKalyx.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"

namespace {
// The values serve as indexes into kListFields and, from major version 8, as positions in the
// check list, so this order must match both kListFields and kItemsFrom8.
enum Flag { Denormalize, Pic, Double, BitOrder, Pack, Exceptions, Rtti, FlagCount };
// The option-list field of each flag.
const int kListFields[FlagCount] = {
    COptionList::Denormalise, COptionList::Pic,        COptionList::DoubleAsFloat, COptionList::BitOrder,
    COptionList::Packing,     COptionList::Exceptions, COptionList::Rtti};

// The controls of dialog 107 whose texts are the check items, in list order, by toolchain version.
const int kItemsBefore6[] = {1081, 1082, 1092};
// Without the two items for bit order and packing, exceptions and RTTI stand at positions 3 and 4;
// ItemOf makes up for the shift.
const int kItems6And7[] = {1081, 1082, 1092, 1024, 1025};
const int kItemsFrom8[] = {1081, 1082, 1092, 1117, 1118, 1024, 1025};

// Which option groups a CPU of the 12-row list offers: division, endian, FPU, check item 0, round,
// check item 1, check item 2.
const bool kEnables[][7] = {
    {false, false, false, false, false, false, true}, {true, true, false, false, false, true, true},
    {false, false, false, false, false, true, true},  {false, false, false, false, false, true, true},
    {false, false, true, false, true, true, false},   {false, false, false, false, false, true, true},
    {false, true, false, false, false, true, true},   {false, true, false, false, false, true, true},
    {false, true, false, false, false, true, true},   {false, true, true, true, true, true, false},
    {false, true, true, true, true, true, false},     {false, true, false, false, false, true, true},
};

// The toolchain's run-time library names: a stem per CPU position (positions 1 and 5, and 6 and 7,
// share theirs) and the index the options select within its table.
const char* const kLibraryStems[] = {"kx0lib", "kx1lib", "kx2lib", nullptr,  nullptr, "kx1lib",
                                     "kx6lib", "kx6lib", "kx8lib", "kx9lib", nullptr, nullptr};
// DSP libraries of positions 5, 7 and 11.
const char* const kDspStems[] = {nullptr, nullptr,   nullptr, nullptr, nullptr, "kxdsp5_",
                                 nullptr, "kxdsp7_", nullptr, nullptr, nullptr, "kxdspb_"};
// Position 11's DSP library comes with this toolchain version and later (compared as text).
const char kDspVersion[] = "9.0.1.0";

// Rejects the mixed states as well, a combo index of -1 and a third check state, so that these
// never enter the index arithmetic.
bool IsBit(int value) {
    return value == 0 || value == 1;
}
} // namespace

// Each of these controls can change the library index, so the shown names are rebuilt at once. The
// check list has no entry here; its items reach the library choice when the page is left.
BEGIN_MESSAGE_MAP(CPageOptionKalyx, CPropertyPage)
ON_BN_CLICKED(CPageOptionKalyx::IDC_DENORMALIZE, UpdateLibraryText)
ON_BN_CLICKED(CPageOptionKalyx::IDC_PIC, UpdateLibraryText)
ON_BN_CLICKED(CPageOptionKalyx::IDC_DOUBLE, UpdateLibraryText)
ON_CBN_SELCHANGE(CPageOptionKalyx::IDC_ENDIAN, UpdateLibraryText)
ON_CBN_SELCHANGE(CPageOptionKalyx::IDC_FPU, UpdateLibraryText)
ON_CBN_SELCHANGE(CPageOptionKalyx::IDC_ROUND, UpdateLibraryText)
END_MESSAGE_MAP()

void CPageOptionKalyx::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_FLAGS, m_flags);
    DDX_CBIndex(dx, IDC_ENDIAN, m_endian);
    DDX_CBIndex(dx, IDC_FPU, m_fpu);
    DDX_CBIndex(dx, IDC_ROUND, m_round);
    DDX_CBIndex(dx, IDC_DIVISION, m_division);
    DDX_Text(dx, IDC_LIBRARIES, m_libraryText);
    DDX_Text(dx, IDC_LIBRARY_CAPTION, m_libraryCaption);
    // Below major version 6 the three boxes stand for the first three check items.
    DDX_Check(dx, IDC_DENORMALIZE, m_denormalize);
    DDX_Check(dx, IDC_PIC, m_pic);
    DDX_Check(dx, IDC_DOUBLE, m_double);
}

// Assembly applications and library projects get no run-time libraries, so their caption stays
// empty and no names are picked.
bool CPageOptionKalyx::HasLibraryList() const {
    int kind = m_sheet->Settings().m_projectKind;
    return kind != ProjectAssemblyApplication && kind != ProjectLibrary;
}

BOOL CPageOptionKalyx::OnInitDialog() {
    // The base call runs the first data exchange, which attaches m_flags to its control; the check
    // list cannot be set up before that.
    BOOL answer = CPropertyPage::OnInitDialog();
    CString caption;
    if (!caption.LoadString(IDS_RUNTIME_CAPTION)) {
        m_sheet->AbortWizard();
        return FALSE;
    }
    m_libraryCaption = HasLibraryList() ? caption : CString();
    // Three states are needed to show a flag on which the option lists disagree.
    m_flags.SetCheckStyle(BS_AUTO3STATE);
    FillCheckList();
    // Makes sure that LoadFromOptionLists finds lists to read when the page is activated.
    m_sheet->Settings().BuildOptionLists();
    return answer;
}

void CPageOptionKalyx::FillCheckList() {
    int major = m_sheet->m_toolchainMajor;
    if (major < 6)
        AddTemplateCheckItems(m_flags, IDD_ITEM_TEXTS, kItemsBefore6, CountOf(kItemsBefore6));
    else if (major < 8)
        AddTemplateCheckItems(m_flags, IDD_ITEM_TEXTS, kItems6And7, CountOf(kItems6And7));
    else
        AddTemplateCheckItems(m_flags, IDD_ITEM_TEXTS, kItemsFrom8, CountOf(kItemsFrom8));
}

// Gives a flag's position in the check list, or nothing when the version has no item for it.
// Exceptions has the value 5: it is item 3 in versions 6 and 7, item 5 from version 8, and absent
// below 6. Must stay in step with FillCheckList.
std::optional<int> CPageOptionKalyx::ItemOf(int flag) const {
    int major = m_sheet->m_toolchainMajor;
    switch (flag) {
    case Denormalize:
    case Pic:
    case Double:
        if (major < 6) return std::nullopt;
        return flag;
    case Exceptions:
    case Rtti:
        if (major < 6) return std::nullopt;
        return major < 8 ? flag - 2 : flag;
    default: // bit order, pack
        if (major < 8) return std::nullopt;
        return flag;
    }
}

BOOL CPageOptionKalyx::OnSetActive() {
    CGeneratorApp& app = GetGeneratorApp();
    if (HMODULE regmesh = app.GetRegmeshModule()) m_regmesh.FreeOption(regmesh);
    app.m_text1.Empty();
    CProjectSettings& settings = m_sheet->Settings();
    // This page is the last one for library projects, and for enhanced applications up to major
    // version 6; from version 7 the latter keep Next.
    if (settings.m_projectKind == ProjectLibrary ||
        (settings.m_projectKind == ProjectEnhancedApplication && m_sheet->m_toolchainMajor <= 6))
        m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, FALSE);
    int active = m_sheet->GetActiveIndex();
    // Every value and the layout come from the option lists, whichever way the page is entered.
    LoadFromOptionLists();
    // Must follow the loading, since it first reads the controls back into the members; the
    // loading has just put the list values there.
    UpdateLibraryText();
    m_sheet->m_lastActivePage = active;
    UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

// Sets the members and picks the libraries from them directly, without touching the controls or
// the option lists. With zeros throughout, CPU position 6 gets "kx6lib00.lib".
void CPageOptionKalyx::ResetDefaults() {
    m_endian = m_fpu = m_round = m_division = 0;
    m_denormalize = m_pic = m_double = 0;
    if (HasLibraryList()) PickRuntimeLibraries();
}

// Shows either the separate boxes with the library names or the check list, never both.
void CPageOptionKalyx::ApplyVersionLayout() {
    bool boxes = m_sheet->m_toolchainMajor < 6;
    for (int id : {IDC_DENORMALIZE, IDC_PIC, IDC_DOUBLE, IDC_LIBRARY_CAPTION, IDC_LIBRARIES})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(boxes ? SW_SHOW : SW_HIDE);
    if (m_flags.m_hWnd) m_flags.ShowWindow(boxes ? SW_HIDE : SW_SHOW);
    UpdateEnables();
}

void CPageOptionKalyx::UpdateEnables() {
    int core = m_sheet->Settings().m_cpuGroupIndex;
    // A CPU position outside the table leaves the controls enabled or disabled as they are.
    if (core < 0 || core >= CountOf(kEnables)) return;
    const bool* row = kEnables[core];
    const struct {
        int label, combo;
        bool enabled;
    } groups[] = {{1071, IDC_DIVISION, row[0]},
                  {1070, IDC_ENDIAN, row[1]},
                  {1073, IDC_FPU, row[2]},
                  {1075, IDC_ROUND, row[4]}};
    for (const auto& group : groups)
        for (int id : {group.label, group.combo})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(group.enabled);
    // The first three check items, and the boxes that stand for them below major version 6.
    const struct {
        bool enabled;
        int box;
    } items[] = {{row[3], IDC_DENORMALIZE}, {row[5], IDC_PIC}, {row[6], IDC_DOUBLE}};
    // The check item and its box are both updated, whichever of them is visible. Items after the
    // third do not depend on the CPU.
    for (int i = 0; i < CountOf(items); ++i) {
        if (i < m_flags.GetCount()) m_flags.Enable(i, items[i].enabled);
        if (CWnd* box = GetDlgItem(items[i].box)) box->EnableWindow(items[i].enabled);
    }
}

void CPageOptionKalyx::LoadFromOptionLists() {
    CProjectSettings& settings = m_sheet->Settings();
    std::vector<int> division, endian, fpu, round, flags[FlagCount];
    // The sets are held as untyped pointers, so the cast below is valid only after this test.
    if (settings.OptionSetsAreLists()) {
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
            const auto* list = static_cast<const COptionList*>(settings.m_optionSets[i]);
            // Lists of kinds 0 and 3 supply every value, those of kind 4 the denormalize flag
            // alone, and other kinds are not read.
            if (list->m_kind == 0 || list->m_kind == 3) {
                division.push_back(list->m_division);
                endian.push_back(list->m_endian);
                fpu.push_back(list->m_fpu);
                round.push_back(list->m_rounding);
                for (int f = 0; f < FlagCount; ++f)
                    flags[f].push_back(list->m_pairs[kListFields[f]]);
            } else if (list->m_kind == 4) {
                flags[Denormalize].push_back(list->m_pairs[COptionList::Denormalise]);
            }
        }
    }
    // The project-wide list the page built at its start is always among them, so every field has
    // at least one value.
    int folded[FlagCount];
    for (int f = 0; f < FlagCount; ++f) {
        folded[f] = CombineCheckStates(flags[f]);
        // The list holds every item the toolchain version places.
        if (std::optional<int> item = ItemOf(f)) m_flags.SetCheck(*item, folded[f]);
    }
    m_division = CombineSelections(division);
    m_endian = CombineSelections(endian);
    m_fpu = CombineSelections(fpu);
    m_round = CombineSelections(round);
    // The three boxes are filled even where they are hidden, because UpdateLibraryText reads these
    // members back from them.
    m_denormalize = folded[Denormalize];
    m_pic = folded[Pic];
    m_double = folded[Double];
    UpdateData(FALSE);
    ApplyVersionLayout();
}

void CPageOptionKalyx::UpdateLibraryText() {
    // Returning here leaves the members and runtimeLibraries as they are.
    if (!HasLibraryList()) return;
    UpdateData(TRUE);
    m_libraryText.Empty();
    PickRuntimeLibraries();
    for (POSITION p = runtimeLibraries.GetHeadPosition(); p;)
        m_libraryText += runtimeLibraries.GetNext(p) + "\r\n";
    UpdateData(FALSE);
}

// Builds the names from a stem chosen by CPU position and a number packed from the options, the
// first option counting lowest. Works on the members alone, so a caller must have them current.
void CPageOptionKalyx::PickRuntimeLibraries() {
    // Cleared before the range check, so an unknown CPU ends with an empty list instead of the
    // names of the previous one.
    runtimeLibraries.RemoveAll();
    const CProjectSettings& settings = m_sheet->Settings();
    int position = settings.m_cpuGroupIndex;
    if (position < 0 || position >= CountOf(kLibraryStems)) return;
    // A library is named only when every option it depends on has one value (lists that disagree
    // name none).
    std::optional<int> index;
    switch (position) {
    case 0:
        if (IsBit(m_double)) index = m_double;
        break;
    case 1:
    case 2:
    case 5:
        // PIC counts 1 and double counts 2: both set give 3, which at position 2 becomes
        // "kx2lib03.lib".
        if (IsBit(m_pic) && IsBit(m_double)) index = m_pic + 2 * m_double;
        break;
    case 6:
    case 7:
    case 8:
        // PIC counts 1, endian 2 and double 4. PIC and double set with endian 0 give 5, so
        // position 8 names "kx8lib05.lib".
        if (IsBit(m_pic) && IsBit(m_endian) && IsBit(m_double)) index = m_pic + 2 * (m_endian + 2 * m_double);
        break;
    // PIC counts 1, endian 2, denormalize 4, round 8 and the FPU entry 16. PIC, endian and round
    // at 1, denormalize at 0 and FPU entry 2 give 1 + 2 + 8 + 32 = 43, hence "kx9lib43.lib". The
    // FPU must stay the highest part, as it alone has more than two values.
    case 9:
        // The FPU is one of its three entries, or -1 where the lists disagree.
        if (IsBit(m_pic) && IsBit(m_endian) && IsBit(m_denormalize) && IsBit(m_round) && m_fpu >= 0)
            index = m_pic + 2 * (m_endian + 2 * (m_denormalize + 2 * (m_round + 2 * m_fpu)));
        break;
    // The remaining positions have no stem in kLibraryStems, so no index is worked out for them.
    default:
        break;
    }
    if (index && kLibraryStems[position]) {
        CString name;
        name.Format("%s%02d.lib", kLibraryStems[position], *index);
        runtimeLibraries.AddTail(name);
    }
    // The DSP library of position 5 follows PIC alone, the others PIC and endian.
    if (!kDspStems[position] || !IsBit(m_pic) || (position != 5 && !IsBit(m_endian))) return;
    // With PIC and endian both 1, position 7 gets number 3 and the name "kxdsp7_3.lib"; position 5
    // with PIC 1 gets "kxdsp5_1.lib", whatever the endian.
    int dsp = position == 5 ? m_pic : m_pic + 2 * m_endian;
    CString name;
    if (position != 11 || settings.GetToolchainVersion().Compare(kDspVersion) >= 0)
        name.Format("%s%d.lib", kDspStems[position], dsp);
    runtimeLibraries.AddTail(name);
}

void CPageOptionKalyx::StoreToOptionLists() {
    UpdateData(TRUE);
    int values[FlagCount];
    for (int f = 0; f < FlagCount; ++f) {
        std::optional<int> item = ItemOf(f);
        // A flag without an item in this version counts as mixed, which below means that the lists
        // keep their own value. In version 7 this holds for bit order and packing.
        values[f] = item && *item < m_flags.GetCount() ? m_flags.GetCheck(*item) : kMixedCheck;
    }
    if (m_sheet->m_toolchainMajor < 6) {
        values[Denormalize] = m_denormalize;
        values[Pic] = m_pic;
        values[Double] = m_double;
    }
    CProjectSettings& settings = m_sheet->Settings();
    // A mixed value is skipped, so lists that disagreed before the page was shown still differ
    // afterwards unless the user picked one value for them.
    auto write = [&](COptionList& list) {
        if (m_division != -1) list.m_division = m_division;
        if (m_endian != -1) list.m_endian = m_endian;
        if (m_fpu != -1) list.m_fpu = m_fpu;
        if (m_round != -1) list.m_rounding = m_round;
        for (int f = 0; f < FlagCount; ++f)
            if (values[f] != kMixedCheck) list.m_pairs[kListFields[f]] = values[f];
    };
    if (settings.OptionSetsAreLists())
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
            write(*static_cast<COptionList*>(settings.m_optionSets[i]));
    // The project-wide list is written as well, even when the option sets are not lists.
    write(settings.m_projectOptionList);
    // Copies the check list's states into the hidden boxes. Without this, the UpdateLibraryText
    // that follows in OnKillActive would read old box states and pick the wrong libraries from
    // version 6 on.
    m_denormalize = values[Denormalize];
    m_pic = values[Pic];
    m_double = values[Double];
    UpdateData(FALSE);
}

BOOL CPageOptionKalyx::OnKillActive() {
    // Storing comes first, as it also brings the boxes up to date from which the final library
    // names are picked.
    StoreToOptionLists();
    UpdateLibraryText();
    return CPropertyPage::OnKillActive();
}

LRESULT CPageOptionKalyx::OnWizardBack() {
    // Back skips the Orvi core page when the CPU page did not show it.
    if (m_sheet->Settings().m_coreCapable) return CPropertyPage::OnWizardBack();
    // A dialog ID as the answer makes the property sheet jump to that page instead of the one
    // before.
    return CPageCPU::IDD;
}
