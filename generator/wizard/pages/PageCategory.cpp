#include "generator/wizard/pages/PageCategory.h"

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"

namespace {
enum : UINT {
    IDD_CATEGORY_TEXTS = 107,
    IDC_CATEGORIES = 1005,
    IDC_ENABLE_ALL = 1006,
    IDC_DISABLE_ALL = 1007,
};
// The controls of dialog 107 whose texts and help topics are the items, in list order.
const int kItemControls[CPageCategory::kCategories] = {1009, 1018, 1010, 1011, 1012, 1013,
                                                       1014, 1015, 1016, 1017, 1019, 1020};

// Sets the standard-library fields of the first imported option set of kind 0.
void StoreInImportedSet(CProjectSettings& settings, const int* flags) {
    for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
        int* libraries = nullptr;
        if (settings.OptionSetsAreLists()) {
            auto* set = static_cast<COptionList*>(settings.m_optionSets[i]);
            if (set->m_kind == 0) libraries = set->m_libraries;
        } else {
            auto* set = static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
            if (set->m_kind == 0) libraries = set->m_libraries;
        }
        if (!libraries) continue;
        for (int k = 0; k < CPageCategory::kCategories; ++k) libraries[k] = flags[k];
        return;
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CPageCategory, CPropertyPage)
ON_BN_CLICKED(IDC_ENABLE_ALL, OnEnableAll)
ON_BN_CLICKED(IDC_DISABLE_ALL, OnDisableAll)
END_MESSAGE_MAP()

// The flags are read only after ApplyDefaults: the page's first entry or the summary of pages not
// shown sets them.
CPageCategory::CPageCategory() : CWizardPage(IDD) {}

void CPageCategory::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_CATEGORIES, m_list);
}

BOOL CPageCategory::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    // One item per category at most: the list's count bounds every walk over the categories.
    AddTemplateCheckItems(m_list, IDD_CATEGORY_TEXTS, kItemControls, kCategories);
    return answer;
}

int CPageCategory::ApplyDefaults() {
    for (int i = 0; i < kCategories; ++i) categories[i] = 0;
    for (int i : {0, 1, 6, 7, 8}) categories[i] = 1;
    CProjectSettings& settings = m_sheet->Settings();
    if (settings.m_projectKind == ProjectImportMakefile) return 1;
    bool io = m_sheet->m_pageInitSet->useIoLibrary != 0;
    bool heap = m_sheet->m_pageInitSet->useHeap != 0;
    if (settings.m_familyKind == FamilyVorta) {
        categories[6] = io || heap;
        categories[7] = io || heap;
        categories[8] = io;
    } else {
        categories[6] = categories[7] = categories[8] = io || heap;
    }
    return 1;
}

void CPageCategory::StoreChecks() {
    if (m_list.m_hWnd) {
        for (int i = 0; i < m_list.GetCount(); ++i) categories[i] = m_list.GetCheck(i) == 1 ? 1 : 0;
    }
    CProjectSettings& settings = m_sheet->Settings();
    if (settings.m_projectKind == ProjectImportMakefile) StoreInImportedSet(settings, categories);
}

BOOL CPageCategory::OnSetActive() {
    int active = m_sheet->GetActiveIndex();
    if (m_sheet->m_lastActivePage < active) ApplyDefaults();
    m_sheet->m_lastActivePage = active;
    for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, categories[i]);
    // The run-time library is always built in.
    m_list.Enable(0, FALSE);
    return CPropertyPage::OnSetActive();
}

void CPageCategory::OnEnableAll() {
    for (int i = 1; i < m_list.GetCount(); ++i)
        if (m_list.IsEnabled(i)) m_list.SetCheck(i, 1);
}

void CPageCategory::OnDisableAll() {
    for (int i = 1; i < m_list.GetCount(); ++i) m_list.SetCheck(i, 0);
}

// Next, Back and Finish each leave the page through here.
BOOL CPageCategory::OnKillActive() {
    StoreChecks();
    return CPropertyPage::OnKillActive();
}
