/*
 * Edits the stack choice and the two stack sizes held in the project's start-up option map. On
 * entry the values go from the map to the members and then to the controls; Apply takes them back
 * on Next, on leaving and when the check box is clicked. The value check works on the members
 * alone, so it can also judge a page that was never opened.
 */
#include "generator/wizard/pages/PageStackPellmor.h"

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
const UINT IDS_ZERO_STACK = 19022;

// A size as the page reads it: empty reads as 0; false for a text that is no number, which would land
// in the start-up files as it was typed.
bool ReadSize(const CString& text, unsigned long& value) {
    value = 0;
    // Empty text is accepted so that CheckValues answers it with the zero-size message and not
    // with the illegal-value one.
    return text.IsEmpty() || sx::ReadHexSizeText(text, value);
}
} // namespace

BEGIN_MESSAGE_MAP(CPageStackPellmor, CPropertyPage)
ON_BN_CLICKED(IDC_USE_USER_STACK, OnUseUserStack)
END_MESSAGE_MAP()

void CPageStackPellmor::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_USE_USER_STACK, m_userStack);
    DDX_Text(dx, IDC_USER_SIZE, m_userStackSize);
    DDX_Text(dx, IDC_INTERRUPT_SIZE, m_interruptStackSize);
}

BOOL CPageStackPellmor::OnSetActive() {
    m_sheet->m_lastActivePage = m_sheet->GetActiveIndex();
    // The members are filled before UpdateData shows them, and UpdateControls comes last because
    // it tests m_userStack.
    TakeFromProject();
    UpdateData(FALSE);
    UpdateControls();
    return CPropertyPage::OnSetActive();
}

void CPageStackPellmor::TakeFromProject() {
    const CStartupOptionMap& map = m_sheet->Settings().m_startup;
    m_userStack = map.m_stackChoice;
    m_interruptStackSize = map.m_interruptStackSize;
    m_userStackSize = map.m_userStackSize;
}

void CPageStackPellmor::UpdateControls() {
    CProjectSettings& settings = m_sheet->Settings();
    // A user's own start-up files or a real-time OS set up the stacks themselves.
    bool usable = settings.m_rtosTexts[2] != "USER" && !settings.IsRtosSelected();
    for (int id : {IDC_USER_FRAME, IDC_USER_LABEL, IDC_USER_SIZE, IDC_INTERRUPT_FRAME, IDC_INTERRUPT_LABEL,
                   IDC_INTERRUPT_SIZE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(usable);
    CWnd* useUserStack = GetDlgItem(IDC_USE_USER_STACK);
    // With file set kind 2 the user label and size follow the check box, overriding the state the
    // loop above gave them. Otherwise the check box itself is disabled and the pair keeps that
    // state.
    if (settings.m_fileSetKind == 2 && usable) {
        for (int id : {IDC_USER_LABEL, IDC_USER_SIZE})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_userStack != 0);
    } else if (useUserStack) {
        useUserStack->EnableWindow(FALSE);
    }
}

void CPageStackPellmor::Apply() {
    // Without a window there are no controls to read, and the members already hold the values.
    if (m_hWnd) UpdateData(TRUE);
    m_userStackSize.MakeUpper();
    m_interruptStackSize.MakeUpper();
    CStartupOptionMap& map = m_sheet->Settings().m_startup;
    map.m_stackChoice = m_userStack;
    map.m_interruptStackSize = m_interruptStackSize;
    map.m_userStackSize = m_userStackSize;
}

void CPageStackPellmor::OnUseUserStack() {
    // Apply reads the new check state into m_userStack, which UpdateControls then tests; swapped,
    // the fields would follow the previous state.
    Apply();
    UpdateControls();
}

bool CPageStackPellmor::CheckFinish() {
    if (m_hWnd) UpdateData(TRUE);
    return CheckValues();
}

bool CPageStackPellmor::CheckValues() {
    unsigned long user = 0, interrupt = 0;
    // The user size counts only while the choice is 1. With the box off, even unreadable text
    // there passes, but the interrupt size must still be a number above zero.
    if (m_userStack == 1 && !ReadSize(m_userStackSize, user))
        return RefuseIllegalValue(*this, "User Stack Size", IDC_USER_SIZE);
    if (!ReadSize(m_interruptStackSize, interrupt))
        return RefuseIllegalValue(*this, "Interrupt Stack Size", IDC_INTERRUPT_SIZE);
    if ((m_userStack == 1 && user == 0) || interrupt == 0) {
        ShowMessageId(2, IDS_ZERO_STACK, MB_OK, "");
        return false;
    }
    return true;
}

LRESULT CPageStackPellmor::OnWizardNext() {
    if (!CheckFinish()) return IDD; // stays on this page
    Apply();
    return CPropertyPage::OnWizardNext();
}

BOOL CPageStackPellmor::OnKillActive() {
    // Leaving stores the values without checking them; the checks belong to OnWizardNext and
    // CheckFinish.
    Apply();
    CProjectSettings& settings = m_sheet->Settings();
    if (m_sheet->m_wizardProjectKind == ProjectCStartupApplication) {
        CAddonLibrary* addon = m_sheet->Context().m_addonLibrary.get();
        if (addon) addon->LoadRtosAndDebuggers(m_sheet->m_generatorFolder, settings.GetToolchainName());
    }
    return CPropertyPage::OnKillActive();
}
