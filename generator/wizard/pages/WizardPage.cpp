#include "generator/wizard/pages/WizardPage.h"

#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/PageInitSet.h"
#include "generator/wizard/pages/PageVector.h"

BOOL CWizardPage::OnSetActive() {
    if (m_sheet) {
        int active = m_sheet->GetActiveIndex();
        if (m_sheet->m_lastActivePage < active && !Reinitialise()) m_sheet->AbortWizard();
        m_sheet->m_lastActivePage = active;
    }
    return CPropertyPage::OnSetActive();
}

bool ApplyDemonstrationDefaults(CGeneratorSheet& sheet) {
    return sheet.m_pageInitSet->ResetDefaults() && sheet.ReadStackDefaults() && sheet.m_pageVector->ResetDefaults();
}
