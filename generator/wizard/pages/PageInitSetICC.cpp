/*
 * Edits the start-up options held in the project's option map. OnSetActive restores the defaults
 * on forward arrival, copies the map's texts into the members and shows them; OnKillActive reads
 * the controls, checks them and writes the map. The five texts pass through DoDataExchange, while
 * the two lists are filled, selected and read by hand because their rows stand for numbers in the
 * map.
 */
#include "generator/wizard/pages/PageInitSetICC.h"

#include <span>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_MAIN_C_SOURCE = 111,
};
// Main-function kinds of the start-up option map.
const int kMainNone = 0;
// The other start-up pages store the same numbers in this field: 0 for no main(), 2 for C.
const int kMainCSource = 2;

// Made the first time a page of this kind is activated; kept until the library goes.
std::span<const CString> MemoryModelNames() {
    // A row's position is the number stored in the map, so changing the order would change what a
    // stored model means.
    static const CString names[] = {"large", "tiny", "0 page only"};
    return names;
}
} // namespace

BEGIN_MESSAGE_MAP(CPageInitSetICC, CPropertyPage)
ON_CBN_SELCHANGE(CPageInitSetICC::IDC_MEMORY_MODEL, DoNothing)
END_MESSAGE_MAP()

void CPageInitSetICC::DoDataExchange(CDataExchange* dx) {
    // Each length check directly follows the exchange of its own control, the one it reports when
    // it fails.
    DDX_Text(dx, IDC_ROM_TOP, m_romTop);
    DDV_MaxChars(dx, m_romTop, 10);
    DDX_Text(dx, IDC_RAM_END, m_ramEnd);
    DDV_MaxChars(dx, m_ramEnd, 10);
    DDX_Text(dx, IDC_CSTACK, m_cStack);
    DDV_MaxChars(dx, m_cStack, 10);
    DDX_Text(dx, IDC_EXPR_STACK, m_exprStack);
    DDV_MaxChars(dx, m_exprStack, 10);
    DDX_Text(dx, IDC_INT_EXPR_STACK, m_intExprStack);
    DDV_MaxChars(dx, m_intExprStack, 10);
}

// Nothing is shown before the page is activated: activating it shows the data (OnSetActive).
BOOL CPageInitSetICC::OnInitDialog() {
    m_romTopEdit.SubclassDlgItem(IDC_ROM_TOP, this);
    m_ramEndEdit.SubclassDlgItem(IDC_RAM_END, this);
    m_cStackEdit.SubclassDlgItem(IDC_CSTACK, this);
    m_exprStackEdit.SubclassDlgItem(IDC_EXPR_STACK, this);
    m_intExprStackEdit.SubclassDlgItem(IDC_INT_EXPR_STACK, this);
    return TRUE;
}

void CPageInitSetICC::TakeFromStartupMap() {
    const CStartupOptionMap& map = m_sheet->Settings().m_startup;
    m_romTop = map.m_romTop;
    m_ramEnd = map.m_ramEnd;
    m_cStack = map.m_cStack;
    m_exprStack = map.m_exprStack;
    m_intExprStack = map.m_intExprStack;
}

BOOL CPageInitSetICC::OnSetActive() {
    CProjectSettings& settings = m_sheet->Settings();
    int active = m_sheet->GetActiveIndex();
    // Coming from a page with a lower index starts from the defaults. This has to precede
    // TakeFromStartupMap, which would otherwise show the old values.
    if (m_sheet->m_lastActivePage < active) settings.RestoreStartupDefaults();
    m_sheet->m_lastActivePage = active;

    auto* model = static_cast<CComboBox*>(GetDlgItem(IDC_MEMORY_MODEL));
    auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_FUNCTION));
    m_mainItems[0].LoadString(IDS_MAIN_C_SOURCE);
    m_mainItems[1].LoadString(IDS_MAIN_NONE);
    if (model) {
        // Emptied first because the page can be activated repeatedly and adds the names each time.
        model->ResetContent();
        for (const CString& name : MemoryModelNames())
            model->AddString(name);
    }
    if (main) {
        main->ResetContent();
        main->AddString(m_mainItems[0]);
        main->AddString(m_mainItems[1]);
    }
    TakeFromStartupMap();
    UpdateData(FALSE);
    if (model) model->SetCurSel(settings.m_startup.m_memoryModel);
    if (main) {
        int kind = settings.m_startup.m_mainFunctionKind;
        // An assembly main() chosen elsewhere has no item here: nothing is shown and it is kept.
        main->SetCurSel(kind == kMainCSource ? 0 : kind == kMainNone ? 1 : CB_ERR);
    }
    return CPropertyPage::OnSetActive();
}

void CPageInitSetICC::ResetToProfile() {
    CStartupOptionMap& map = m_sheet->Settings().m_startup;
    map.m_memoryModel = 0;
    if (auto* model = static_cast<CComboBox*>(GetDlgItem(IDC_MEMORY_MODEL))) model->SetCurSel(0);
    // Only the members are reset here: until the controls are written too, an UpdateData(TRUE)
    // would bring the typed texts back.
    TakeFromStartupMap();
}

// Works on the members, so it also serves a page that was never shown. It tests for empty texts
// only and stops at the first one in the table's order.
bool CPageInitSetICC::CheckFields() {
    const struct {
        const CString& text;
        const char* name;
    } fields[] = {
        {m_ramEnd, "RAM End Address"}, {m_romTop, "ROM Top Address"},      {m_cStack, "CSTACK"},
        {m_exprStack, "EXPR_STACK"},   {m_intExprStack, "INT_EXPR_STACK"},
    };
    for (const auto& field : fields) {
        if (!field.text.IsEmpty()) continue;
        CString message;
        message.LoadString(IDS_FIELD_EMPTY);
        message.Replace("%1", field.name);
        AfxMessageBox(message, MB_OK);
        return false;
    }
    return true;
}

// Nothing reaches the map until the exchange and the field check both pass, so a refused page
// leaves it as it was.
bool CPageInitSetICC::StoreStartup() {
    if (!UpdateData(TRUE) || !CheckFields()) return false;
    CStartupOptionMap& map = m_sheet->Settings().m_startup;
    if (auto* model = static_cast<CComboBox*>(GetDlgItem(IDC_MEMORY_MODEL)))
        map.m_memoryModel = model->GetCurSel();
    if (auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_FUNCTION))) {
        // With no row selected the text stays empty and matches neither item, so a kind such as 1
        // is kept.
        CString shown;
        if (main->GetCurSel() >= 0) main->GetLBText(main->GetCurSel(), shown);
        if (shown == m_mainItems[1]) map.m_mainFunctionKind = kMainNone;
        if (shown == m_mainItems[0]) map.m_mainFunctionKind = kMainCSource;
    }
    map.m_romTop = m_romTop;
    map.m_ramEnd = m_ramEnd;
    map.m_cStack = m_cStack;
    map.m_exprStack = m_exprStack;
    map.m_intExprStack = m_intExprStack;
    return true;
}

BOOL CPageInitSetICC::OnKillActive() {
    if (!StoreStartup()) return FALSE;
    return CPropertyPage::OnKillActive();
}
