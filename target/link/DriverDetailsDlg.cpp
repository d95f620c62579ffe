/*
 * Lets the user choose a driver library, one of its interfaces and one of its devices, and applies
 * each choice to the live driver at once instead of on OK. A choice runs downwards: a new driver
 * refills the interface list, the chosen interface is initialised, and that call yields the
 * devices for the channel list. The list positions are the link between the boxes and the driver,
 * so they must keep the order of the driver list and of the driver's interface text. The driver
 * list and the driver interface are process-wide objects that outlive the dialog.
 */
#include "target/link/DriverDetailsDlg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ModuleDirectory.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"

namespace {

// The interface names of the driver's text: split at commas, leading white space stripped.
std::vector<std::string> InterfaceNames(const char* text) {
    // "USB, LPT" gives "USB" and "LPT". Empty parts are kept as empty names, so a position in this
    // vector equals the position in the interface box; an empty or null text gives one empty name.
    std::vector<std::string> names;
    std::string all = text ? text : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        std::string name = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t first = name.find_first_not_of(" \t\r\n");
        names.push_back(first == std::string::npos ? "" : name.substr(first));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

// The list is made on first use and stays in place after the dialog closes, so the selection
// remains reachable through TheDriverList().
CDriverList& List() {
    if (!TheDriverList()) TheDriverList() = new CDriverList;
    return *TheDriverList();
}

} // namespace

BEGIN_MESSAGE_MAP(CDriverDetailsDlg, CDriverDetailsDlgBase)
ON_CBN_SELCHANGE(IDC_DRIVER, OnDriverChange)
ON_CBN_SELCHANGE(IDC_INTERFACE, OnInterfaceChange)
ON_CBN_SELCHANGE(IDC_CHANNEL, OnChannelChange)
ON_BN_CLICKED(IDC_CONFIGURE, OnConfigure)
END_MESSAGE_MAP()

CDriverDetailsDlg::CDriverDetailsDlg(CWnd* parent) : CDriverDetailsDlgBase(IDD, parent) {
    // The scan runs before the window exists; its outcome is kept so that DoModalChecked can
    // refuse to open an empty dialog.
    if (!List().ScanDrivers(GetComponentModuleDirectory())) m_bNoDrivers = TRUE;
}

INT_PTR CDriverDetailsDlg::DoModalChecked() {
    if (m_bNoDrivers) {
        ShowTargetMessage("No valid driver DLLs exist", MB_OK | MB_ICONWARNING, -1, -1);
        return IDCANCEL;
    }
    return DoModal();
}

BOOL CDriverDetailsDlg::OnInitDialog() {
    SetPreferredMessageOwner(m_hWnd);
    CenterOnIdeMainWindow(this);
    // The base class runs the first data exchange, which fills the boxes through DoDataExchange.
    return CDriverDetailsDlgBase::OnInitDialog();
}

void CDriverDetailsDlg::DoDataExchange(CDataExchange* dx) {
    CDriverDetailsDlgBase::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate) {
        // The order matters: the interface box needs the selected driver, and OnInterfaceChange
        // needs a selected interface to initialise the driver and list its channels.
        FillDriverList();
        if (TheDriverInterface()) FillInterfaceList();
        OnInterfaceChange();
        UpdateConfiguration();
        return;
    }
    if (!m_bSelectionOptional && List().GetSelectedIndex() < 0) {
        ShowTargetMessage("Must select a valid driver", MB_OK | MB_ICONWARNING, -1, -1);
        GetDlgItem(IDC_DRIVER)->SetFocus();
        // Fail leaves the exchange by an exception, so the dialog stays open with the focus on the
        // driver box.
        dx->Fail();
    }
}

void CDriverDetailsDlg::FillDriverList() {
    CComboBox& drivers = Combo(IDC_DRIVER);
    drivers.ResetContent();
    drivers.InsertString(0, "<no driver selected>");
    for (int i = 0; i < List().GetCount(); ++i) {
        LPCSTR name = nullptr;
        List().GetDriverName(i, &name);
        // Position 0 holds the "no driver" line, so entry i sits at position i + 1; OnDriverChange
        // subtracts the 1 again.
        drivers.InsertString(i + 1, name);
    }
    const int selected = List().GetSelectedIndex();
    drivers.SetCurSel(TheDriverInterface() && selected >= 0 ? selected + 1 : 0);
}

void CDriverDetailsDlg::FillInterfaceList() {
    CComboBox& interfaces = Combo(IDC_INTERFACE);
    interfaces.ResetContent();
    if (List().GetSelectedIndex() < 0 || !TheDriverInterface()) {
        interfaces.SetCurSel(-1);
        return;
    }
    const std::vector<std::string> names = InterfaceNames(TheDriverInterface()->Identify());
    const char* current = TheDriverInterface()->InterfaceName();
    for (size_t i = 0; i < names.size(); ++i) {
        interfaces.InsertString(int(i), names[i].c_str());
        // When no name equals the driver's current interface the box stays without a selection,
        // and InitialiseInterface then returns before it touches the driver.
        if (names[i] == current) interfaces.SetCurSel(int(i));
    }
}

bool CDriverDetailsDlg::HasConfigurationDialog() {
    return TheDriverInterface() && TheDriverInterface()->TestConfiguration() != 0;
}

void CDriverDetailsDlg::UpdateConfiguration() {
    const BOOL has = HasConfigurationDialog();
    GetDlgItem(IDC_CONFIGURE)->EnableWindow(has);
    GetDlgItem(IDC_CONFIG_GROUP)->EnableWindow(has);
    GetDlgItem(IDC_CONFIG_TEXT)->EnableWindow(has);
    ::SetDlgItemTextA(m_hWnd, IDC_CONFIG_TEXT, TheDriverInterface() ? TheDriverInterface()->GetConfiguration() : "");
}

void CDriverDetailsDlg::OnDriverChange() {
    const int position = Combo(IDC_DRIVER).GetCurSel();
    if (position < 0) return;
    if (TheDevice().powerSupply == 1) {
        // Shutting the old driver down must not switch the target's supply off.
        TheDevice().powerSupply = 0;
        List().ReleaseDriver();
        TheDevice().powerSupply = 1;
    }
    // Position 0 and a driver that SelectDriver refuses both end below with empty interface and
    // channel boxes.
    if (position >= 1 && List().SelectDriver(position - 1) == S_OK) {
        FillInterfaceList();
        OnInterfaceChange();
        UpdateConfiguration();
        return;
    }
    Combo(IDC_INTERFACE).ResetContent();
    Combo(IDC_CHANNEL).ResetContent();
}

void CDriverDetailsDlg::OnInterfaceChange() {
    InitialiseInterface(false);
}

void CDriverDetailsDlg::OnChannelChange() {
    InitialiseInterface(true);
}

void CDriverDetailsDlg::InitialiseInterface(bool channel) {
    CComboBox& interfaces = Combo(IDC_INTERFACE);
    CComboBox& channels = Combo(IDC_CHANNEL);
    CUleDrvInterface* driver = TheDriverInterface();
    if (!driver) {
        interfaces.ResetContent();
        channels.ResetContent();
        interfaces.SetCurSel(-1);
        channels.SetCurSel(-1);
        return;
    }
    const int position = interfaces.GetCurSel();
    if (position < 0) return;
    const std::vector<std::string> names = InterfaceNames(driver->Identify());
    // The names are split again from the driver's text, so this relies on the same order that
    // FillInterfaceList used.
    const std::string name = size_t(position) < names.size() ? names[size_t(position)] : "";
    char** devices = nullptr;
    for (int asked = 0;; ++asked) {
        int code = driver->Initialise(name.c_str(), &devices);
        if (code == 0) break;
        // The driver is tried once more than the user is asked: after kMostRepeatedAsks retries a
        // further failure gives up without a prompt and clears both selections.
        if (asked == kMostRepeatedAsks) {
            interfaces.SetCurSel(-1);
            channels.SetCurSel(-1);
            return;
        }
        char message[512];
        std::snprintf(message, sizeof message,
                      "Driver Error: %s\n\nRetry  to attempt initialisation again\nCancel to choose another driver "
                      "or interface",
                      driver->DLLError(code));
        if (ShowTargetMessage(message, MB_RETRYCANCEL | MB_ICONWARNING, -1, -1) != IDRETRY) {
            interfaces.SetCurSel(-1);
            channels.SetCurSel(-1);
            return;
        }
    }
    // An interface change starts at device 0, because the channel box still lists the devices from
    // before the change.
    driver->Select(channel ? channels.GetCurSel() : 0);
    // Without a device table the channel box keeps its content; otherwise a null pointer ends the
    // table.
    if (!devices) return;
    channels.ResetContent();
    for (int i = 0; devices[i]; ++i)
        channels.InsertString(i, devices[i]);
    // The driver is asked which device it holds, so the box shows its state and not just the wish
    // passed to Select.
    channels.SetCurSel(driver->SelectedDevice());
}

void CDriverDetailsDlg::OnConfigure() {
    if (!HasConfigurationDialog()) return;
    const char* text = TheDriverInterface()->ConfigurationDialog(0, "QNV.INI");
    // No text or an empty one means there is nothing to apply: the kept configuration is cleared,
    // which also makes ApplyConfiguration return early, and the text on display stays.
    if (!text || !*text) {
        m_szConfiguration[0] = 0;
        return;
    }
    // The driver's text is copied before further driver calls; at most 255 characters fit with the
    // terminator.
    std::snprintf(m_szConfiguration, sizeof m_szConfiguration, "%s", text);
    ApplyConfiguration();
    ::SetDlgItemTextA(m_hWnd, IDC_CONFIG_TEXT, m_szConfiguration);
}

void CDriverDetailsDlg::ApplyConfiguration() {
    if (!HasConfigurationDialog() || !m_szConfiguration[0]) return;
    CUleDrvInterface* driver = TheDriverInterface();
    int code = driver->SetControllerConfiguration(m_szConfiguration);
    // The driver part is set only after the controller part was accepted, and the message reports
    // the first code that failed.
    if (code == 0) code = driver->SetDriverConfiguration(m_szConfiguration);
    if (code == 0) return;
    char message[512];
    std::snprintf(message, sizeof message, "Driver Error: %s\n\nConfiguration has not been correctly set.",
                  driver->DLLError(code));
    ShowTargetMessage(message, MB_OK | MB_ICONWARNING, -1, -1);
}
