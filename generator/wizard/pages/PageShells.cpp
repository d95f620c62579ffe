// The least behaviour of the pages whose own items grow them: their defaults for a page the user
// never reached, and their Finish checks.
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/PageDebuggerOption.h"
#include "generator/wizard/pages/PageOptionKalyx.h"
#include "generator/wizard/pages/PageOptionVorta.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_EMPTY_CONFIGURATION = 19008,
    IDS_DUPLICATE_CONFIGURATION = 19021,
};
} // namespace

int CPageOptionKalyx::ApplyDefaults() {
    int kind = m_sheet ? m_sheet->m_wizardProjectKind : 0;
    if (kind != ProjectAssemblyApplication && kind != ProjectLibrary) runtimeLibraries.RemoveAll();
    return 1;
}

int CPageOptionVorta::ApplyDefaults() {
    int kind = m_sheet ? m_sheet->m_wizardProjectKind : 0;
    int major = m_sheet ? m_sheet->m_toolchainMajor : 0;
    if (kind != ProjectAssemblyApplication && kind != ProjectLibrary && major <= 3) runtimeLibraries.RemoveAll();
    return 1;
}

bool CPageDebuggerOption::CheckConfigurationName(int) {
    for (int i = 0; i < m_configurationNames.GetSize(); ++i) {
        if (m_configurationNames[i] == m_configurationName) {
            AfxMessageBox(IDS_DUPLICATE_CONFIGURATION, MB_OK);
            return false;
        }
    }
    return true;
}

bool CPageDebuggerOption::IsConfigurationNameEmpty() {
    if (!m_configurationName.IsEmpty()) return false;
    AfxMessageBox(IDS_EMPTY_CONFIGURATION, MB_OK);
    return true;
}

void CSummaryDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, 1008, m_summaryText);
    DDX_Check(dx, 1081, m_writeReadme);
}
