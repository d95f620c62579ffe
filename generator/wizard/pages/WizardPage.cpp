/*
 * Runs a page's re-initialisation only when the wizard moves forward, using the page index kept in
 * the sheet, and offers the pages shared helpers for defaults, resource texts and refusals.
 */
#include "generator/wizard/pages/WizardPage.h"

#include "generator/engine/GeneratorMessage.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/PageInitSet.h"
#include "generator/wizard/pages/PageVector.h"
#include "platform/afx/UiDriver.h"

BOOL CWizardPage::OnSetActive() {
    if (m_sheet) {
        int active = m_sheet->GetActiveIndex();
        // With last page 2, entering page 3 re-initialises it. Going back from 3 to 2, or showing
        // 3 again, does not, so the page's values survive.
        if (m_sheet->m_lastActivePage < active && !Reinitialise()) m_sheet->AbortWizard();
        m_sheet->m_lastActivePage = active;
    }
    return CPropertyPage::OnSetActive();
}

bool ApplyDemonstrationDefaults(CGeneratorSheet& sheet) {
    // Stops at the first failure, leaving the later defaults unapplied.
    return sheet.m_pageInitSet->ResetDefaults() && sheet.ReadStackDefaults() && sheet.m_pageVector->ResetDefaults();
}

CString RequiredString(UINT id) {
    CString text;
    if (!text.LoadString(id)) AfxThrowResourceException();
    return text;
}

bool RefuseIllegalValue(CWnd& page, const CString& field, int control) {
    CString text;
    text.LoadString(89);
    text.Replace("%1", field);
    ShowMessage(2, text, MB_OK, "");
    if (CWnd* edit = page.m_hWnd ? page.GetDlgItem(control) : nullptr) edit->SetFocus();
    return false;
}
