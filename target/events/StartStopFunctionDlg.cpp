/*
 * Lets the user switch a start and a stop routine on or off and name a symbol for each.
 * OnInitDialog loads the stored settings into the members and controls, and the two check handlers
 * enable or grey the matching inputs. OnOK checks the symbols in use through Takes before it
 * stores anything, then has the functions prepared from the new settings.
 */
#include "target/events/StartStopFunctionDlg.h"

#include "common/ValueEvaluation.h"
#include "platform/afx/App.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetAccess.h"
#include "target/core/AddressRefusals.h"
#include "target/core/TargetPlatform.h"
#include "target/events/StartStopFunctions.h"
#include "frame/Target.h"

namespace {
constexpr UINT kInvalidSymbolText = 62092;
} // namespace

BEGIN_MESSAGE_MAP(CStartStopFunctionDlg, CDialog)
ON_BN_CLICKED(IDC_START_ENABLE, OnStartCheck)
ON_BN_CLICKED(IDC_STOP_ENABLE, OnStopCheck)
END_MESSAGE_MAP()

CStartStopFunctionDlg::CStartStopFunctionDlg(CWnd* parent) : CDialog(IDD, parent) {
    IZComponentHost* host = TheTargetHost();
    m_startCombo.SetHost(host);
    m_stopCombo.SetHost(host);
    m_startLabel.SetHost(host);
    m_stopLabel.SetHost(host);
    // Ties each label button to the combo box of the same routine.
    m_startLabel.SetTarget(&m_startCombo);
    m_stopLabel.SetTarget(&m_stopCombo);
}

void CStartStopFunctionDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // The control lines come first, so the combos are attached to their windows before text is
    // exchanged with them.
    DDX_Control(dx, IDC_START_SYMBOL, m_startCombo);
    DDX_Control(dx, IDC_STOP_SYMBOL, m_stopCombo);
    DDX_Control(dx, IDC_START_LABEL, m_startLabel);
    DDX_Control(dx, IDC_STOP_LABEL, m_stopLabel);
    DDX_Check(dx, IDC_START_ENABLE, m_nStartEnable);
    DDX_Check(dx, IDC_STOP_ENABLE, m_nStopEnable);
    DDX_CBString(dx, IDC_START_SYMBOL, m_strStartSymbol);
    DDX_CBString(dx, IDC_STOP_SYMBOL, m_strStopSymbol);
}

BOOL CStartStopFunctionDlg::OnInitDialog() {
    // The base call runs the first data exchange, which attaches the controls; enabling or filling
    // them earlier would act on objects without a window.
    CDialog::OnInitDialog();
    m_nStartEnable = ReadStartFunctionEnable();
    m_startCombo.EnableWindow(m_nStartEnable != 0);
    m_startLabel.EnableWindow(m_nStartEnable != 0);
    m_startCombo.FillFromMru(FALSE);
    m_strStartSymbol = ReadStartFunctionSymbol();

    m_nStopEnable = ReadStopFunctionEnable();
    m_stopCombo.EnableWindow(m_nStopEnable != 0);
    m_stopLabel.EnableWindow(m_nStopEnable != 0);
    m_stopCombo.FillFromMru(FALSE);
    m_strStopSymbol = ReadStopFunctionSymbol();

    // Comes last, so the loaded members go into combos whose lists are already filled.
    UpdateData(FALSE);
    return TRUE;
}

void CStartStopFunctionDlg::OnStartCheck() {
    // Fetches the new check state into the member, which still holds the old one when the click
    // arrives.
    UpdateData(TRUE);
    m_startCombo.EnableWindow(m_nStartEnable != 0);
    m_startLabel.EnableWindow(m_nStartEnable != 0);
}

void CStartStopFunctionDlg::OnStopCheck() {
    UpdateData(TRUE);
    m_stopCombo.EnableWindow(m_nStopEnable != 0);
    m_stopLabel.EnableWindow(m_nStopEnable != 0);
}

void CStartStopFunctionDlg::ShowInvalidSymbol(const CString& text) {
    // Selects this module's resources; it has to stand before the handle is asked for, or the
    // string could be looked up in the host program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString message;
    platform::LoadResourceString(AfxGetResourceHandle(), kInvalidSymbolText, message);
    AfxMessageBox(message + text, MB_OK | MB_ICONWARNING);
}

// Two tests in order: the symbol must evaluate, then the address must not be refused, an empty
// reason meaning accepted. The caller has to stop on false.
bool CStartStopFunctionDlg::Takes(const CString& symbol, CWnd& combo) {
    DWORD address = 0;
    if (!TryEvaluateValue(symbol, address, 16)) {
        ShowInvalidSymbol(symbol);
    } else if (const std::string why = ProgramCounterRefusal(address); !why.empty()) {
        // Where no program runs the firmware's call would go nowhere of the user's.
        AfxMessageBox(why.c_str(), MB_OK | MB_ICONWARNING);
    } else {
        return true;
    }
    combo.SetFocus();
    return false;
}

void CStartStopFunctionDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Both checks come before the first write, so a refusal leaves the stored settings as they
    // were and the dialog open. The symbol of a routine that is switched off is stored unchecked.
    if (m_nStartEnable && !Takes(m_strStartSymbol, m_startCombo)) return;
    if (m_nStopEnable && !Takes(m_strStopSymbol, m_stopCombo)) return;
    WriteStartFunctionEnable(m_nStartEnable);
    WriteStartFunctionSymbol(m_strStartSymbol);
    m_startCombo.SetWindowText(m_strStartSymbol);
    m_startCombo.AddToMru();
    WriteStopFunctionEnable(m_nStopEnable);
    WriteStopFunctionSymbol(m_strStopSymbol);
    m_stopCombo.SetWindowText(m_strStopSymbol);
    m_stopCombo.AddToMru();
    // Runs after all four values are written, so that it finds the new settings.
    PrepareStartStopFunctions();
    EndDialog(IDOK);
}

// The result of DoModal is not needed, as OnOK has stored everything by then and cancelling stores
// nothing.
void ShowStartStopFunctionDialog() {
    CStartStopFunctionDlg dialog(nullptr);
    dialog.DoModal();
}
