/*
 * Lets the user choose group, device, mode and power, and enables the controls that fit the
 * choice. Choosing a group finds its file and refills the device list; choosing a device loads its
 * description, which decides the power controls, and then queries the sibling pages. State lies in
 * the page's fields, filled from the controls by UpdateData(TRUE), and in the global device
 * description. Opening fills the lists before it runs the device handler, and leaving the page
 * checks the choices and passes the mode on.
 */
#include "target/settings/EmulatorModePage.h"

#include <algorithm>

#include "common/ModuleDirectory.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/File.h"
#include "target/base/EmulatorApp.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/EmulatorSettings.h"

namespace {

[[maybe_unused]] const UINT kModeButtons[] = {CEmulatorModePage::IDC_MODE_ERASE, CEmulatorModePage::IDC_MODE_KEEP,
                             CEmulatorModePage::IDC_MODE_PROGRAM, CEmulatorModePage::IDC_MODE_REWRITE};

// A file titled "A__B" is shown as "A/B", since a Windows file name cannot hold "/". FileName
// turns the shown form back before a file is looked for.
CString ShownName(CString fileName) {
    fileName.Replace("__", "/");
    return fileName;
}

CString FileName(CString shownName) {
    shownName.Replace("/", "__");
    return shownName;
}

} // namespace

BEGIN_MESSAGE_MAP(CEmulatorModePage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_DEVICE, OnDeviceChanged)
ON_CBN_SELENDOK(IDC_GROUP, OnGroupChosen)
ON_BN_CLICKED(IDC_POWER, OnPowerClicked)
ON_BN_CLICKED(IDC_MODE_ERASE, OnModeClicked)
ON_BN_CLICKED(IDC_MODE_KEEP, OnModeClicked)
ON_BN_CLICKED(IDC_MODE_PROGRAM, OnModeClicked)
ON_BN_CLICKED(IDC_MODE_REWRITE, OnModeClicked)
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
END_MESSAGE_MAP()

CEmulatorModePage::CEmulatorModePage() : CPropertyPage(IDD) {}

void CEmulatorModePage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_POWER, m_power);
    DDX_Control(dx, IDC_GROUP, m_group);
    DDX_CBIndex(dx, IDC_DEVICE, m_nDevice);
    DDX_Radio(dx, IDC_MODE_ERASE, m_nMode);
    DDX_Check(dx, IDC_POWER, m_nPower);
    DDX_Check(dx, IDC_VOLTAGE_33, m_nVoltage33);
    DDX_Check(dx, IDC_VOLTAGE_50, m_nVoltage50);
    DDX_Control(dx, IDC_VOLTAGE_33, m_voltage33);
    DDX_Control(dx, IDC_VOLTAGE_50, m_voltage50);
    DDX_Check(dx, IDC_RUN_AFTER_EXIT, m_nRunAfterExit);
}

// Runs once, as the page opens: both lists are still empty and without a selection.
void CEmulatorModePage::FillGroupList() {
    const CString directory = GetModuleDirectory();
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(directory + "*.cnf", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            CString title = found.cFileName;
            title = title.Left(title.ReverseFind('.'));
            if (!IsFileVersionSupported(directory + title + ".CNF")) continue;
            CString shown = ShownName(title);
            if (shown.CompareNoCase(GetTargetAppName()) == 0) continue;
            m_group.AddString(shown);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // A group the list lacks leaves both lists without a choice: the user must make it.
    int index = m_group.FindStringExact(-1, ShownName(m_strGroup));
    // The device index then reads back as -1, and OnDeviceChanged loads no description.
    if (index < 0) return;
    m_group.SetCurSel(index);
    SelectGroup(nullptr);
    // The first data exchange met an empty list and could not select the saved device. SelectGroup
    // has just chosen entry 0, so the saved index must replace it before OnDeviceChanged reads the
    // selection back into m_nDevice.
    static_cast<CComboBox*>(GetDlgItem(IDC_DEVICE))->SetCurSel(m_nDevice);
}

void CEmulatorModePage::SelectGroup(LPCSTR preferredDevice) {
    int selected = m_group.GetCurSel();
    CString shown;
    m_group.GetLBText(std::max(selected, 0), shown);
    CString file = FileName(shown);
    // Comes before the list is refilled, because GetDeviceCount and GetDeviceListName answer for
    // the file found last.
    FindCnfFile(file);
    m_strGroup = file;
    if (!IsCurrentFileVersionSupported()) AfxMessageBox("Doesn't correspond to the selected configuration file.", MB_OK);
    CComboBox* devices = static_cast<CComboBox*>(GetDlgItem(IDC_DEVICE));
    devices->ResetContent();
    for (int i = 0; i < GetDeviceCount(); ++i)
        devices->AddString(GetDeviceListName(i));
    // The preferred device where the list has it, else the first.
    const int found = preferredDevice ? devices->FindStringExact(-1, preferredDevice) : CB_ERR;
    devices->SetCurSel(std::max(found, 0));
}

void CEmulatorModePage::OnGroupChosen() {
    CString device;
    // Read before SelectGroup empties the list, so that a device which the new group also has
    // stays chosen.
    GetDlgItem(IDC_DEVICE)->GetWindowText(device);
    SelectGroup(device);
    // A selection set by SetCurSel sends no CBN_SELCHANGE, so the handler has to be called here.
    OnDeviceChanged();
}

void CEmulatorModePage::OnDeviceChanged() {
    // Loading the device changes none of the page's fields: nothing goes back into the controls.
    UpdateData(TRUE);
    // A view-only page leaves the loaded description as it is. Without a selection the index is -1
    // and nothing is loaded either; the power controls then follow the description still in force.
    if (!m_nViewOnly && m_nDevice >= 0) LoadDeviceDescription(m_nDevice);
    UpdatePowerControls();
    QuerySiblings(0, 0);
}

void CEmulatorModePage::UpdatePowerControls() {
    const DeviceDescription& d = TheDevice();
    if (d.powerSupply == 0) {
        m_nPower = m_nVoltage33 = m_nVoltage50 = 0;
        m_power.EnableWindow(FALSE);
    } else {
        m_power.EnableWindow(TRUE);
    }
    CWnd* runAfterExit = GetDlgItem(IDC_RUN_AFTER_EXIT);
    // Asks the button and not m_nPower, since a click on it comes here without an UpdateData. The
    // test of powerSupply keeps a tick left in a disabled box from counting.
    if (m_power.GetCheck() == BST_CHECKED && d.powerSupply == 1) {
        m_voltage33.EnableWindow(TRUE);
        if (d.powerSupplyDisable5V == 1) {
            m_nVoltage50 = 0;
            m_voltage50.SetCheck(BST_UNCHECKED);
            m_voltage50.EnableWindow(FALSE);
        } else {
            m_voltage50.EnableWindow(TRUE);
        }
        runAfterExit->EnableWindow(FALSE);
    } else {
        m_voltage33.EnableWindow(FALSE);
        m_voltage50.EnableWindow(FALSE);
        // OnModeClicked applies the same condition, program mode and no power supplied, so a
        // change to one must be made in the other.
        runAfterExit->EnableWindow(IsDlgButtonChecked(IDC_MODE_PROGRAM) == BST_CHECKED);
    }
}

void CEmulatorModePage::OnPowerClicked() {
    UpdatePowerControls();
}

void CEmulatorModePage::OnModeClicked() {
    bool program = IsDlgButtonChecked(IDC_MODE_PROGRAM) == BST_CHECKED;
    bool powered = m_power.GetCheck() == BST_CHECKED && TheDevice().powerSupply == 1;
    GetDlgItem(IDC_RUN_AFTER_EXIT)->EnableWindow(program && !powered);
}

BOOL CEmulatorModePage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    FillGroupList();
    OnDeviceChanged(); // which also updates the power controls
    if (m_nViewOnly) {
        // Must follow OnDeviceChanged, which may have enabled the power and voltage boxes. The
        // run-after-exit box is left out: the sheet's DoModal stores its value even when
        // view-only.
        for (UINT id : {IDC_GROUP, IDC_DEVICE, IDC_MODE_ERASE, IDC_MODE_KEEP, IDC_MODE_PROGRAM, IDC_MODE_REWRITE,
                        IDC_POWER, IDC_VOLTAGE_33, IDC_VOLTAGE_50})
            GetDlgItem(id)->EnableWindow(FALSE);
    }
    CheckDlgButton(IDC_RUN_AFTER_EXIT, m_nRunAfterExit ? BST_CHECKED : BST_UNCHECKED);
    return result;
}

BOOL CEmulatorModePage::OnSetActive() {
    if (GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

BOOL CEmulatorModePage::OnKillActive() {
    UpdateData(TRUE);
    // Only a page on screen is checked and has its device name taken; a hidden one just passes on
    // its fields and mode. Returning FALSE keeps the page active, with the focus on the list to
    // correct where one is at fault.
    if (IsWindowVisible()) {
        CString text;
        m_group.GetWindowText(text);
        if (text.IsEmpty()) {
            MessageBoxA(nullptr, LoadSettingsString(62095), "ERROR", MB_OK);
            m_group.SetFocus();
            return FALSE;
        }
        GetDlgItem(IDC_DEVICE)->GetWindowText(text);
        if (text.IsEmpty()) {
            MessageBoxA(nullptr, LoadSettingsString(62095), "ERROR", MB_OK);
            GetDlgItem(IDC_DEVICE)->SetFocus();
            return FALSE;
        }
        if (!IsCurrentFileVersionSupported()) {
            AfxMessageBox("Doesn't correspond to the selected configuration file.", MB_OK);
            m_group.SetFocus();
            return FALSE;
        }
        // Equal flags mean that neither voltage or both are ticked: 0/0 and 1/1 are refused, 1/0
        // and 0/1 pass.
        if (m_nPower == 1 && TheDevice().powerSupply == 1 && m_nVoltage33 == m_nVoltage50) {
            AfxMessageBox("Select voltage.", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        // By now the text is the device's name, the second read having replaced the group's.
        m_strDevice = text;
    }
    SetEmulatorMode(m_nMode);
    return CPropertyPage::OnKillActive();
}
