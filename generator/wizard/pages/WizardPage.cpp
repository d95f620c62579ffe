#include "generator/wizard/pages/WizardPage.h"

#include "generator/wizard/GeneratorSheet.h"

BOOL CWizardPage::OnSetActive() {
    if (m_sheet) {
        int active = m_sheet->GetActiveIndex();
        if (m_sheet->m_lastActivePage < active && !Reinitialise()) m_sheet->AbortWizard();
        m_sheet->m_lastActivePage = active;
    }
    return CPropertyPage::OnSetActive();
}
