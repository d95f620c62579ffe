/*
 * Runs three modal dialogs that let the user pick an interface type, a USB device or a COM port
 * with its baud rate. Each Run function switches to the library's resources, shows its dialog and
 * copies the results out only after OK. The two list dialogs share one base: Fill refreshes the
 * device list and rebuilds the list box, first on opening, then on every timer tick or press of
 * the refresh button. A named mutex guards the rebuilding, and selectedIndex_ carries the user's
 * selection from one rebuild to the next.
 */
#include "driver/comms/SelectionDialogs.h"

#include <cstdio>
#include <cstdlib>

#include "driver/comms/CommsDevice.h"
#include "driver/comms/CommsResources.h"
#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Font.h"
#include "platform/afx/Timer.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Sync.h"

namespace {

// A modal dialog with context help: each derived dialog names its template and its table of
// {control id, help id} pairs, ending with a 0 pair.
class CDlgWithHelpSupport : public CDialog {
public:
    [[maybe_unused]] static constexpr const char* kHelpFile = "QNV.chm>F1HelpWindow";
    CDlgWithHelpSupport(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    virtual const DWORD* GetHelpIds() const = 0;
    virtual UINT GetDialogId() const = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }
};

// The list lock shared by both list dialogs of every process: the first dialog creates it owned
// and keeps it for its whole life.
class ListLock {
public:
    ListLock() {
        // Initial ownership is granted only to the call that creates the mutex, and GetLastError
        // has to be read straight after it, before another call can change the code.
        mutex_ = CreateMutexA(nullptr, TRUE, "Listbox Access Mutex");
        created_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    ~ListLock() {
        // This gives back the ownership taken at creation; a dialog that merely opened the
        // existing mutex has none to return here.
        if (created_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    // A copy would release the mutex and close the same handle a second time.
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    bool Lock(DWORD ms) {
        // A thread that already owns the mutex gets it again at once and the ownership nests, so
        // the creating dialog passes its own Lock calls without waiting. Each successful Lock
        // therefore needs one Unlock.
        DWORD w = mutex_ ? WaitForSingleObject(mutex_, ms) : WAIT_FAILED;
        // An abandoned mutex, whose owning thread ended without releasing it, still passes to the
        // waiter and counts as locked.
        return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
    void Unlock() { ReleaseMutex(mutex_); }

private:
    HANDLE mutex_ = nullptr;
    bool created_ = false;
};

// The dialogs use the library's own templates while they run.
class OwnResources {
public:
    // The current handle is saved by the initializer before the body replaces it, and the
    // destructor restores it on every way out of a Run function.
    OwnResources() : previous_(AfxGetResourceHandle()) { AfxSetResourceHandle(CommsResourceModule()); }
    ~OwnResources() { AfxSetResourceHandle(previous_); }

private:
    HINSTANCE previous_;
};

constexpr UINT_PTR kListTimer = 1;

// What both list dialogs share: the list, its lock, its timer and the remembered selection.
class CListDialog : public CDlgWithHelpSupport {
public:
    CListDialog(UINT templateId, UINT listId, UINT refreshId, CommsDeviceList* devices, CWnd* parent)
        : CDlgWithHelpSupport(templateId, parent), listId_(listId), refreshId_(refreshId), devices_(devices) {}
    // Filled by TakeChoice and read by the Run function after DoModal; empty when no entry was
    // selected.
    CString chosen;

protected:
    // The list and the refresh button are attached to their windows by the first exchange, which
    // CDialog::OnInitDialog triggers, so Fill and StartTimer must come after that call.
    void DoDataExchange(CDataExchange* dx) override {
        CDlgWithHelpSupport::DoDataExchange(dx);
        DDX_Control(dx, refreshId_, refresh_);
        DDX_Control(dx, listId_, list_);
    }

    // Takes the lock within 250 ms, or tells the user and ends as Cancel.
    bool LockList() {
        // On true the caller holds the lock and must call Unlock; on false the dialog is already
        // ending and the caller should do no more with the list.
        if (lock_.Lock(250)) return true;
        CString text, caption;
        text.LoadString(IDS_SCANNING_ELSEWHERE);
        caption.LoadString(IDS_ERROR_CAPTION);
        MessageBox(text, caption, MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }

    // Steps after the refresh, under the lock: the entries, the extent, the selection and OK.
    void ShowEntries() {
        // Emptying the list box also drops its selection, which is why selectedIndex_ is kept
        // apart and set again below.
        list_.ResetContent();
        int widest = 0;
        HDC dc = ::GetDC(list_.GetSafeHwnd());
        for (const std::string& item : devices_->Items()) {
            list_.AddString(item.c_str());
            SIZE size = {};
            GetTextExtentPoint32A(dc, item.c_str(), int(item.size()), &size);
            if (size.cx > widest) widest = size.cx;
        }
        ::ReleaseDC(list_.GetSafeHwnd(), dc);
        // The widest entry sets how far the list can scroll sideways, so long device names can be
        // read to their end.
        list_.SetHorizontalExtent(widest);
        int count = list_.GetCount();
        CWnd* ok = GetDlgItem(IDOK);
        if (count == 0) {
            // With no entries there is nothing to confirm; selectedIndex_ keeps its value for a
            // later rebuild.
            if (ok) ok->EnableWindow(FALSE);
            return;
        }
        // If the list shrinks from five entries to three, a remembered index of 4 becomes 2, the
        // last entry.
        if (selectedIndex_ > count - 1) selectedIndex_ = count - 1;
        list_.SetCurSel(selectedIndex_);
        if (ok) ok->EnableWindow(TRUE);
    }

    virtual bool Fill() = 0;

    void StartTimer(UINT period) {
        timerId_ = ::SetTimer(GetSafeHwnd(), kListTimer, period, nullptr);
        // The refresh button is a fallback: it is visible only when no timer could be started.
        refresh_.ShowWindow(timerId_ ? SW_HIDE : SW_SHOW);
    }
    void StopTimer() {
        if (timerId_) ::KillTimer(GetSafeHwnd(), timerId_);
        // A timer message already queued can still arrive after KillTimer; with the id back at 0,
        // OnTimer ignores it.
        timerId_ = 0;
    }

    afx_msg void OnTimer(UINT_PTR id) {
        if (id != timerId_) return;
        devices_->Clear();
        Fill();
    }
    afx_msg void OnRefresh() {
        devices_->Clear();
        Fill();
    }
    afx_msg void OnSelectionChange() {
        // If the lock is not free within a second, the click is not remembered and the next
        // rebuild selects the earlier index.
        if (!lock_.Lock(1000)) return;
        if (list_.GetCount() > 0) selectedIndex_ = list_.GetCurSel();
        lock_.Unlock();
    }
    // The call is virtual, so a double click runs the derived dialog's OnOK and confirms like the
    // button.
    afx_msg void OnDoubleClick() { OnOK(); }

    void TakeChoice() {
        // Stopping the timer first keeps the list from being rebuilt while the choice is read and
        // the dialog closes.
        StopTimer();
        int sel = list_.GetCurSel();
        chosen.Empty();
        if (list_.GetCount() > 0 && sel >= 0) list_.GetText(sel, chosen);
    }
    void OnCancel() override {
        StopTimer();
        CDialog::OnCancel();
    }

    UINT listId_, refreshId_;
    CommsDeviceList* devices_;
    CButton refresh_;
    CListBox list_;
    UINT_PTR timerId_ = 0;
    int selectedIndex_ = 0;
    ListLock lock_;
};

class CSelectUsbDeviceDlg : public CListDialog {
public:
    CSelectUsbDeviceDlg(CommsDeviceList* devices, CWnd* parent)
        : CListDialog(IDD_SELECT_USB_DEVICE, IDC_USB_DEVICE_LIST, IDC_USB_REFRESH, devices, parent) {}
    const DWORD* GetHelpIds() const override {
        static const DWORD ids[] = {IDC_USB_DEVICE_LIST, 1019, 0, 0};
        return ids;
    }
    UINT GetDialogId() const override { return IDD_SELECT_USB_DEVICE; }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CListDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_USB_DEVICE_COUNT, countText_);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        selectedIndex_ = 0;
        // The timer starts only after a successful Fill, because a failed one has already ended
        // the dialog.
        if (Fill()) StartTimer(1000);
        return TRUE;
    }
    bool Fill() override {
        if (!LockList()) return false;
        devices_->Clear();
        // The refresh itself runs under the lock here, whereas the COM port dialog refreshes
        // before taking it.
        devices_->Refresh();
        ShowEntries();
        int count = list_.GetCount();
        CString format;
        // Only a count of exactly 1 takes the singular text; 0 uses the plural one.
        format.LoadString(count == 1 ? IDS_ONE_USB_DEVICE : IDS_USB_DEVICES);
        countText_.Format(format, count);
        // Moves countText_ into its control through DoDataExchange.
        UpdateData(FALSE);
        lock_.Unlock();
        return true;
    }
    void OnOK() override {
        TakeChoice();
        EndDialog(IDOK);
    }

    CString countText_;
    DECLARE_MESSAGE_MAP()
};

// The handlers are inherited from CListDialog, but the map sits with each derived dialog because
// the control ids differ.
BEGIN_MESSAGE_MAP(CSelectUsbDeviceDlg, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_USB_REFRESH, OnRefresh)
ON_LBN_SELCHANGE(IDC_USB_DEVICE_LIST, OnSelectionChange)
ON_LBN_DBLCLK(IDC_USB_DEVICE_LIST, OnDoubleClick)
END_MESSAGE_MAP()

const char* const kBaudRates[] = {"110",   "300",   "600",   "1200",   "2400",   "4800",   "9600",  "14400",
                                  "19200", "38400", "56000", "57600", "115200", "230400", "921600"};

class CSelectComPortDlg : public CListDialog {
public:
    CSelectComPortDlg(CommsDeviceList* devices, const std::string& port, uint32_t baudRate, CWnd* parent)
        : CListDialog(IDD_SELECT_COM_PORT, IDC_COM_PORT_LIST, IDC_COM_REFRESH, devices, parent),
          baudRate(baudRate), currentPort_(port.c_str()) {}
    const DWORD* GetHelpIds() const override {
        static const DWORD ids[] = {IDC_COM_PORT_LIST, 1019, IDC_BAUD_RATE, 1020, 0, 0};
        return ids;
    }
    UINT GetDialogId() const override { return IDD_SELECT_COM_PORT; }
    // Holds the caller's rate on entry and is replaced on OK only when a rate is selected.
    uint32_t baudRate;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CListDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_BAUD_RATE, rates_);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The rates the template offers.
        for (const char* rate : kBaudRates)
            rates_.AddString(rate);
        char text[16];
        std::snprintf(text, sizeof text, "%ld", long(baudRate));
        // A rate outside the table, such as 250000, is not found; the resulting -1 leaves the box
        // without a selection, and OnOK then keeps the caller's rate.
        rates_.SetCurSel(rates_.FindStringExact(-1, text));
        selectedIndex_ = 0;
        if (Fill()) {
            int port = list_.FindStringExact(-1, currentPort_);
            if (port >= 0) {
                // The index is stored as well as selected, otherwise the first timed rebuild would
                // jump back to entry 0.
                selectedIndex_ = port;
                list_.SetCurSel(port);
            }
            StartTimer(5000);
        }
        return TRUE;
    }
    bool Fill() override {
        devices_->Clear();
        devices_->Refresh();
        if (!LockList()) return false;
        ShowEntries();
        lock_.Unlock();
        return true;
    }
    void OnOK() override {
        TakeChoice();
        int sel = rates_.GetCurSel();
        if (sel >= 0) {
            CString text;
            rates_.GetLBText(sel, text);
            baudRate = uint32_t(std::strtol(text, nullptr, 10));
        }
        EndDialog(IDOK);
    }

    CString currentPort_;
    CComboBox rates_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelectComPortDlg, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_COM_REFRESH, OnRefresh)
ON_LBN_SELCHANGE(IDC_COM_PORT_LIST, OnSelectionChange)
ON_LBN_DBLCLK(IDC_COM_PORT_LIST, OnDoubleClick)
END_MESSAGE_MAP()

class CSelectInterfaceTypeDlg : public CDlgWithHelpSupport {
public:
    explicit CSelectInterfaceTypeDlg(CWnd* parent) : CDlgWithHelpSupport(IDD_SELECT_INTERFACE_TYPE, parent) {}
    const DWORD* GetHelpIds() const override {
        static const DWORD ids[] = {IDC_INTERFACE_USB, 1019, IDC_STANDARD_SERIAL, 1020, 0, 0};
        return ids;
    }
    UINT GetDialogId() const override { return IDD_SELECT_INTERFACE_TYPE; }
    uint32_t choice = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDlgWithHelpSupport::DoDataExchange(dx);
        DDX_Control(dx, IDC_INTERFACE_USB, usb_);
        DDX_Control(dx, IDC_STANDARD_SERIAL, serial_);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Setting the check mark sends no click message, so choice stays 0 when the user confirms
        // without pressing either button.
        usb_.SetCheck(BST_CHECKED);
        return TRUE;
    }
    afx_msg void OnUsb() { choice = 1; }
    afx_msg void OnSerial() { choice = 2; }

    CButton usb_, serial_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelectInterfaceTypeDlg, CDialog)
ON_BN_CLICKED(IDC_INTERFACE_USB, OnUsb)
ON_BN_CLICKED(IDC_STANDARD_SERIAL, OnSerial)
END_MESSAGE_MAP()

} // namespace

bool RunSelectInterfaceTypeDialog(CWnd* parent, uint32_t* choice) {
    // Declared before the dialog, so it is destroyed after it and the library's resources stay in
    // place for the dialog's whole life.
    OwnResources resources;
    CSelectInterfaceTypeDlg dialog(parent);
    if (dialog.DoModal() != IDOK) return false;
    *choice = dialog.choice;
    return true;
}

bool RunSelectUsbDeviceDialog(CommsDeviceList* list, CWnd* parent, std::string* chosen) {
    OwnResources resources;
    CSelectUsbDeviceDlg dialog(list, parent);
    // On Cancel, or when the list lock could not be taken, the caller's string is left untouched.
    if (dialog.DoModal() != IDOK) return false;
    *chosen = static_cast<const char*>(dialog.chosen);
    return true;
}

bool RunSelectComPortDialog(CommsDeviceList* list, const std::string& currentPort, uint32_t* baudRate, CWnd* parent,
                            std::string* chosenPort) {
    OwnResources resources;
    CSelectComPortDlg dialog(list, currentPort, *baudRate, parent);
    // The port and the rate are written together after OK; the rate can change even when the port
    // comes back empty.
    if (dialog.DoModal() != IDOK) return false;
    *chosenPort = static_cast<const char*>(dialog.chosen);
    *baudRate = dialog.baudRate;
    return true;
}
