/*
 * Lets the user choose what the generated start-up code contains and stores the choices in the
 * project settings. On forward arrival OnSetActive calls ResetDefaults, which asks the sheet what
 * the CPU offers, then fills the lists, moves the members to the controls and lets the click
 * handlers settle what is enabled. Leaving runs Apply, which reads the controls back, checks them
 * and writes the settings. List choices travel as text, so the words have to be loaded before a
 * list is filled or a choice looked up.
 */
#include "generator/wizard/pages/PageInitSet.h"

#include <cstdlib>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_MAIN_LABEL = 83,
    IDS_MAIN_LABEL_ASSEMBLY = 84,
    IDS_IO_STREAMS = 90,
    IDS_STREAMS_RANGE = 19010,
};
// The position of a word is the hardwareSetup value: 0 none, 1 assembly, 2 C/C++.
const UINT kSetupWordIds[] = {85, 86, 87};
// Apply stores the index that IndexOf finds as the main-function kind, so reordering these ids
// would store a different kind.
const UINT kMainWordIds[] = {110, 113, 111, 112}; // none, assembly, C, C++: the main-function kinds 0 to 3

// A prefix without digits reads as an empty field.

template <size_t N> int IndexOf(const CString (&words)[N], const CString& text) {
    for (size_t i = 0; i < N; ++i)
        if (words[i] == text) return static_cast<int>(i);
    // Apply stores this -1 as no hardware setup, but for the main function it then keeps the kind
    // the project already has.
    return -1;
}
} // namespace

BEGIN_MESSAGE_MAP(CPageInitSet, CPropertyPage)
ON_BN_CLICKED(IDC_IO_REGISTER_FILES, OnIoRegisterFiles)
ON_BN_CLICKED(IDC_USE_IO_LIBRARY, OnUseIoLibrary)
ON_BN_CLICKED(IDC_USE_HEAP, OnUseHeap)
ON_CBN_SELCHANGE(IDC_HARDWARE_SETUP, UpdateSetupButton)
ON_BN_CLICKED(IDC_SETUP, OnSetup)
END_MESSAGE_MAP()

void CPageInitSet::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_HEAP_SIZE, heapSize);
    DDV_MaxChars(dx, heapSize, 10);
    DDX_Check(dx, IDC_IO_REGISTER_FILES, ioDefinitionFiles);
    DDX_Check(dx, IDC_USE_IO_LIBRARY, useIoLibrary);
    DDX_Check(dx, IDC_USE_HEAP, useHeap);
    DDX_CBStringExact(dx, IDC_HARDWARE_SETUP, m_strHardwareSetup);
    DDX_Text(dx, IDC_IO_STREAMS, ioStreamCount);
    DDX_CBStringExact(dx, IDC_MAIN_FUNCTION, m_strMainFunction);
}

// Nothing is shown before the page is activated: activating it shows the data (OnSetActive).
BOOL CPageInitSet::OnInitDialog() {
    m_heapEdit.SubclassDlgItem(IDC_HEAP_SIZE, this);
    m_streamsEdit.SubclassDlgItem(IDC_IO_STREAMS, this);
    // The spin button's limits match the 3 to 20 that CheckValues accepts; change both together.
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_IO_STREAMS_SPIN))) {
        spin->SetBuddy(&m_streamsEdit);
        spin->SetRange(3, 20);
    }
    CString label;
    bool loaded =
        label.LoadString(m_sheet->m_wizardProjectKind == ProjectAssemblyApplication ? IDS_MAIN_LABEL_ASSEMBLY
                                                                                    : IDS_MAIN_LABEL);
    if (loaded) SetDlgItemText(IDC_MAIN_LABEL, label);
    for (int i = 0; i < CountOf(kSetupWordIds); ++i)
        loaded = m_setupWords[i].LoadString(kSetupWordIds[i]) && loaded;
    for (int i = 0; i < CountOf(kMainWordIds); ++i)
        loaded = m_mainWords[i].LoadString(kMainWordIds[i]) && loaded;
    m_streamsEdit.SetReadOnly(!SpinUsable());
    if (!loaded) {
        m_sheet->AbortWizard();
        return FALSE;
    }
    return TRUE;
}

// The stream count can be changed for Vorta whatever its toolchain version, and for another family
// from major version 7 on.
bool CPageInitSet::SpinUsable() const {
    return m_sheet->m_familyKind == FamilyVorta || m_sheet->m_toolchainMajor > 6;
}

// Values are first set as if the CPU offered everything, then cut down by the templates' answers.
// A 0 return comes after some settings have already been written, so the caller has to give up, as
// OnSetActive does by aborting the wizard.
int CPageInitSet::ResetDefaults() {
    CProjectSettings& settings = m_sheet->Settings();
    int kind = m_sheet->m_wizardProjectKind;
    // The page may never have been shown: its list words are read here.
    for (int i = 0; i < CountOf(kSetupWordIds); ++i)
        m_setupWords[i].LoadString(kSetupWordIds[i]);
    for (int i = 0; i < CountOf(kMainWordIds); ++i)
        m_mainWords[i].LoadString(kMainWordIds[i]);
    useIoLibrary = kind == ProjectDemonstration;
    settings.m_ioLibraryFlag = static_cast<BYTE>(useIoLibrary);
    useHeap = 1;
    ioDefinitionFiles = 1;
    hardwareSetup = 0;
    m_strHardwareSetup = m_setupWords[0];
    m_nHardwareSetupKinds = 0;
    m_bIoLibraryOffered = m_bHeapOffered = m_bIoRegisterOffered = true;
    bool assembly = kind == ProjectAssemblyApplication;
    settings.m_startup.m_mainFunctionKind = assembly ? 1 : 2;
    m_strMainFunction = m_mainWords[assembly ? 1 : 2];
    if (!m_sheet->ReadHeapDefaults()) return 0;
    // The sheet fills one flag per template: 0 I/O library, 1 heap, 2 I/O register files, 3 and 4
    // the assembly and the C/C++ hardware setup, 5 the main function.
    int offers[6] = {};
    if (!m_sheet->CheckStartupTemplates(offers)) return 0;
    if (!offers[0]) {
        useIoLibrary = 0;
        settings.m_ioLibraryFlag = 0;
        m_bIoLibraryOffered = false;
    }
    if (!offers[1]) {
        useHeap = 0;
        m_bHeapOffered = false;
    }
    if (!offers[2]) {
        ioDefinitionFiles = 0;
        m_bIoRegisterOffered = false;
    }
    // For example, flag 3 set and flag 4 clear gives kind 1, and the list then offers none and
    // assembly. Both set leave the 0 from above; both clear give -1, which disables the list.
    if (!offers[3] && !offers[4])
        hardwareSetup = m_nHardwareSetupKinds = -1;
    else if (!offers[4])
        m_nHardwareSetupKinds = 1;
    else if (!offers[3])
        m_nHardwareSetupKinds = 2;
    if (!offers[5]) settings.m_startup.m_mainFunctionKind = 0;
    ioStreamAvailable = OffersSizeSetting(m_sheet->m_records[CGeneratorSheetData::RecordIoStream]);
    heapAvailable = OffersSizeSetting(m_sheet->m_records[CGeneratorSheetData::RecordHeap]);
    UpdateFileChecks();
    return 1;
}

// A file is chosen only when its template has a size to set and the user wants the feature, so
// this runs again whenever either side changes.
void CPageInitSet::UpdateFileChecks() {
    m_ioStreamCheck = ioStreamAvailable && useIoLibrary;
    m_heapCheck = heapAvailable && useHeap;
}

void CPageInitSet::Enable(int id, bool enable) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CPageInitSet::OnSetActive() {
    // The setup button follows the lists filled below (OnIoRegisterFiles).
    int active = m_sheet->GetActiveIndex();
    // A last page with a lower index means the user came forward, so the defaults are made anew
    // and replace earlier choices here. Coming back from a later page, say from 4 to 3, skips this
    // and keeps them.
    if (m_sheet->m_lastActivePage < active && !ResetDefaults()) {
        m_sheet->AbortWizard();
        return CPropertyPage::OnSetActive();
    }
    int kind = m_sheet->m_wizardProjectKind;
    if (auto* setup = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_SETUP))) {
        setup->ResetContent();
        // The project kind is tested along with the CPU's offer: an assembly application gets none
        // and assembly even where the CPU offers both. With kind -1 a project that is neither
        // assembly nor C++ gets an empty list, which OnIoRegisterFiles disables.
        if (kind == ProjectAssemblyApplication || m_nHardwareSetupKinds == 1) {
            setup->AddString(m_setupWords[0]);
            setup->AddString(m_setupWords[1]);
        } else if (kind == ProjectCppApplication || m_nHardwareSetupKinds == 2) {
            setup->AddString(m_setupWords[0]);
            setup->AddString(m_setupWords[2]);
        } else if (m_nHardwareSetupKinds == 0) {
            for (const CString& word : m_setupWords)
                setup->AddString(word);
        }
    }
    if (auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_FUNCTION))) {
        main->ResetContent();
        if (kind == ProjectAssemblyApplication) {
            main->AddString(m_mainWords[1]);
            main->AddString(m_mainWords[0]);
        } else {
            main->AddString(m_mainWords[2]);
            main->AddString(m_mainWords[3]);
            main->AddString(m_mainWords[0]);
        }
    }
    // Must follow the filling of the lists, since a text is selected only if its row exists, and
    // precede the handlers below, since UpdateSetupButton reads the controls back into the
    // members.
    UpdateData(FALSE);
    Enable(IDC_USE_IO_LIBRARY, m_bIoLibraryOffered);
    Enable(IDC_USE_HEAP, m_bHeapOffered);
    Enable(IDC_IO_REGISTER_FILES, m_bIoRegisterOffered);
    // These calls set the state from the CPU's offer. OnUseIoLibrary and OnUseHeap leave the
    // fields alone when the box is ticked but no size setting is available, so that case relies on
    // the state set here.
    Enable(IDC_IO_STREAMS, ioStreamAvailable != 0);
    Enable(IDC_IO_STREAMS_LABEL, ioStreamAvailable != 0);
    Enable(IDC_IO_STREAMS_SPIN, ioStreamAvailable && SpinUsable());
    Enable(IDC_HEAP_SIZE, heapAvailable != 0);
    Enable(IDC_HEAP_LABEL, heapAvailable != 0);
    OnIoRegisterFiles();
    OnUseIoLibrary();
    OnUseHeap();
    m_sheet->m_lastActivePage = active;
    return CPropertyPage::OnSetActive();
}

void CPageInitSet::OnIoRegisterFiles() {
    UpdateSetupButton();
    bool enable = IsDlgButtonChecked(IDC_IO_REGISTER_FILES) && m_nHardwareSetupKinds != -1;
    Enable(IDC_HARDWARE_SETUP, enable);
    Enable(IDC_HARDWARE_SETUP_LABEL, enable);
}

void CPageInitSet::OnUseIoLibrary() {
    if (!IsDlgButtonChecked(IDC_USE_IO_LIBRARY)) {
        Enable(IDC_IO_STREAMS, false);
        Enable(IDC_IO_STREAMS_LABEL, false);
        Enable(IDC_IO_STREAMS_SPIN, false);
    } else if (ioStreamAvailable) {
        Enable(IDC_IO_STREAMS, true);
        Enable(IDC_IO_STREAMS_LABEL, true);
        if (SpinUsable()) Enable(IDC_IO_STREAMS_SPIN, true);
    }
}

void CPageInitSet::OnUseHeap() {
    if (!IsDlgButtonChecked(IDC_USE_HEAP)) {
        Enable(IDC_HEAP_SIZE, false);
        Enable(IDC_HEAP_LABEL, false);
    } else if (heapAvailable) {
        Enable(IDC_HEAP_SIZE, true);
        Enable(IDC_HEAP_LABEL, true);
    }
}

void CPageInitSet::UpdateSetupButton() {
    UpdateData(TRUE);
    CWnd* button = GetDlgItem(IDC_SETUP);
    if (!button) return;
    CGeneratorApp& app = GetGeneratorApp();
    // Without the editor's module the button is hidden, so OnSetup can count on having one.
    if (!app.GetRegmeshModule()) {
        button->ShowWindow(SW_HIDE);
        return;
    }
    CProjectSettings& settings = m_sheet->Settings();
    // The CPU's data file is looked up below the generator folder: Regmesh\CPU, then the series,
    // then the type with .dat.
    CString path = m_sheet->m_generatorFolder;
    AppendPathPart(path, "Regmesh\\CPU");
    AppendPathPart(path, settings.GetCpuSeries());
    AppendPathPart(path, settings.GetCpuType() + ".dat");
    auto* setup = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_SETUP));
    // Row 2 is the C/C++ word only when OnSetActive has listed all three words.
    bool cSource = setup && setup->GetCount() == 3 && setup->GetCurSel() == 2;
    button->EnableWindow(GetPathKind(path) == 0 && IsDlgButtonChecked(IDC_IO_REGISTER_FILES) && cSource);
}

void CPageInitSet::OnSetup() {
    m_parentWindow = m_hWnd;
    CGeneratorApp& app = GetGeneratorApp();
    m_regmesh.QueryInterfaceVersion(app.GetRegmeshModule());
    CProjectSettings& settings = m_sheet->Settings();
    CString title;
    title.LoadString(settings.m_familyKind != FamilyKalyx ? IDS_VORTA_TITLE : IDS_KALYX_TITLE);
    CString result;
    m_regmesh.Edit(title, settings.GetCpuSeries(), settings.GetCpuType(), m_parentWindow,
                   settings.GetProjectDirectory(), app.GetRegmeshModule(), result);
    app.m_hardwareSetupChoice = result;
    // The editor's answer is copied: the editor may release it now.
    m_regmesh.FreeOption(app.GetRegmeshModule());
}

bool CPageInitSet::Refuse(UINT message, const CString& field, int control) {
    CString text;
    text.LoadString(message);
    text.Replace("%1", field);
    AfxMessageBox(text, MB_OK);
    if (control)
        if (CWnd* edit = GetDlgItem(control)) edit->SetFocus();
    return false;
}

// A page that was never created has no controls, so its members are checked as they stand.
bool CPageInitSet::Validate() {
    if (m_hWnd && !UpdateData(TRUE)) return false;
    return CheckValues();
}

bool CPageInitSet::CheckValues() {
    CString streamsName, heapName;
    if (!streamsName.LoadString(IDS_IO_STREAMS) || !heapName.LoadString(IDS_HEAP_SIZE)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    if (useIoLibrary == 1) {
        if (ioStreamCount.IsEmpty()) return Refuse(IDS_FIELD_EMPTY, streamsName, IDC_IO_STREAMS);
        // A count with other characters after its digits would be written into the project whole.
        long streams = sx::IsNumberText(ioStreamCount, false) ? std::strtol(ioStreamCount, nullptr, 10) : 0;
        // A text that IsNumberText refuses became 0 and fails the lower bound, so 2, 21 and a text
        // that is no number all get the same message.
        if (streams < 3 || streams > 20) return Refuse(IDS_STREAMS_RANGE, CString(), 0);
    }
    if (useHeap == 1 || heapAvailable == 1) {
        if (sx::IsBlankField(heapSize)) return Refuse(IDS_FIELD_EMPTY, heapName, IDC_HEAP_SIZE);
        if (!IsAddressTextInRange(heapSize)) return Refuse(IDS_FIELD_ILLEGAL, heapName, IDC_HEAP_SIZE);
        if (IsOddAddressText(heapSize)) return Refuse(IDS_FIELD_ODD, heapName, IDC_HEAP_SIZE);
    }
    return true;
}

bool CPageInitSet::Apply() {
    if (!Validate()) return false;
    CProjectSettings& settings = m_sheet->Settings();
    settings.m_ioLibraryFlag = static_cast<BYTE>(useIoLibrary);
    CWnd* setup = GetDlgItem(IDC_HARDWARE_SETUP);
    // A disabled list means that no register files are wanted or no setup source is offered, so
    // the choice left in it is ignored and -1 stored.
    hardwareSetup = setup && setup->IsWindowEnabled() ? IndexOf(m_setupWords, m_strHardwareSetup) : -1;
    int main = IndexOf(m_mainWords, m_strMainFunction);
    if (main >= 0) settings.m_startup.m_mainFunctionKind = main;
    UpdateFileChecks();
    return true;
}

// Returning -1 keeps the wizard on this page. On success Apply runs again in OnKillActive and
// stores the same values.
LRESULT CPageInitSet::OnWizardNext() {
    if (!Apply()) return -1;
    return CPropertyPage::OnWizardNext();
}

BOOL CPageInitSet::OnKillActive() {
    if (!Apply()) return FALSE;
    return CPropertyPage::OnKillActive();
}
