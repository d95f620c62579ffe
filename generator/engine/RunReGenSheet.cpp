#include "generator/engine/RunReGenSheet.h"

#include <cstdlib>
#include <memory>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/StringIds.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDC_IO_CHECK = 1107,
    IDC_IO_TEXT = 1108,
    IDC_STACK_POINTER = 1109,
    IDC_DEFAULT_POINTER = 1110,
    IDC_DEFAULT_SIZE = 1111,
    IDC_STACK_SIZE = 1136,
    IDC_SUMMARY = 1137,
    IDS_EMPTY_FIELD = 74,
    IDS_NOT_EVEN = 75,
    IDS_SIZE_TOO_LARGE = 76,
    IDS_STACK_POINTER = 92,
    IDS_STACK_SIZE = 93,
    IDS_SUMMARY_CAPTION = 121,
    IDS_ERROR_CAPTION = 122,
};


CString LoadOr(UINT id, const char* fallback) {
    CString text;
    if (!text.LoadString(id)) text = fallback;
    return text;
}

// A stack text's value: hexadecimal after "H'" or "0X", decimal otherwise; an unparsable tail is
// ignored and a value beyond 32 bits saturates, as the 32-bit run time's conversion does.
unsigned long StackValue(const CString& upper) {
    bool hex = upper.Left(2) == "H'" || upper.Left(2) == "0X";
    unsigned long long value = std::strtoull(hex ? upper.Mid(2).GetString() : upper.GetString(), nullptr, hex ? 16 : 10);
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFul : static_cast<unsigned long>(value);
}

bool IsBlankValue(const CString& upper) { return upper.IsEmpty() || upper == "H'" || upper == "0X"; }

// A stack value is a number of its kind and fits 32 bits; anything else would be written into the
// project as the value of its leading digits.
bool IsStackValue(const CString& upper) {
    bool hex = upper.Left(2) == "H'" || upper.Left(2) == "0X";
    return sx::IsNumberText(hex ? upper.Mid(2) : upper, hex) && StackValue(upper) != 0xFFFFFFFFul;
}

CString IoLine(const CRunReGenIoDef& page) {
    return page.m_projectDirectory + "\\" + page.m_fileName + "." + page.m_extension;
}
} // namespace


// ---- I/O page --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRunReGenIoDef, CPropertyPage)
ON_BN_CLICKED(IDC_IO_CHECK, OnToggle)
END_MESSAGE_MAP()

void CRunReGenIoDef::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_IO_CHECK, m_selected);
    DDX_Text(dx, IDC_IO_TEXT, m_shown);
}

BOOL CRunReGenIoDef::OnInitDialog() {
    // Until the page exists, the selected field carries whether the file already exists.
    m_exists = m_selected;
    m_selected = 0;
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_IO_CHECK, m_exists ? "&I/O Register Definition Files (Overwrite)" : "&I/O Register Definition Files");
    return TRUE;
}

void CRunReGenIoDef::OnToggle() {
    UpdateData(TRUE);
    m_shown = m_selected ? IoLine(*this) + "\r\n    " + m_description + "\r\n" : CString();
    UpdateData(FALSE);
}

BOOL CRunReGenIoDef::OnKillActive() {
    return CPropertyPage::OnKillActive();
}

int CRunReGenIoDef::ApplyOnOk() {
    if (GetSafeHwnd()) UpdateData(TRUE);
    return 0;
}

// ---- Stack page ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRunReGenStack, CPropertyPage)
ON_BN_CLICKED(IDC_DEFAULT_POINTER, OnDefaultPointer)
ON_BN_CLICKED(IDC_DEFAULT_SIZE, OnDefaultSize)
END_MESSAGE_MAP()

void CRunReGenStack::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_STACK_POINTER, m_stackPointerAddress);
    DDV_MaxChars(dx, m_stackPointerAddress, 10);
    DDX_Text(dx, IDC_STACK_SIZE, m_stackSize);
    DDV_MaxChars(dx, m_stackSize, 10);
}

BOOL CRunReGenStack::OnInitDialog() {
    m_stackPointerEdit.SubclassDlgItem(IDC_STACK_POINTER, this);
    m_stackSizeEdit.SubclassDlgItem(IDC_STACK_SIZE, this);
    CPropertyPage::OnInitDialog();
    GetDlgItem(IDC_DEFAULT_POINTER)->EnableWindow(!m_defaultStackPointerAddress.IsEmpty());
    GetDlgItem(IDC_DEFAULT_SIZE)->EnableWindow(!m_defaultStackSize.IsEmpty());
    return TRUE;
}

void CRunReGenStack::OnDefaultPointer() { SetDlgItemText(IDC_STACK_POINTER, m_defaultStackPointerAddress); }
void CRunReGenStack::OnDefaultSize() { SetDlgItemText(IDC_STACK_SIZE, m_defaultStackSize); }

int CRunReGenStack::Validate() {
    CString caption = LoadOr(IDS_ERROR_CAPTION, "Error");
    auto refuse = [&](UINT message, UINT field, int control) {
        CString text, name;
        text.LoadString(message);
        name.LoadString(field);
        text.Replace("%1", name);
        ShowMessage(1, text, MB_OK | MB_ICONWARNING, caption);
        if (CWnd* edit = GetDlgItem(control)) edit->SetFocus();
        return 1;
    };
    CString pointer = m_stackPointerAddress, size = m_stackSize;
    pointer.MakeUpper();
    size.MakeUpper();
    if (IsBlankValue(pointer)) return refuse(IDS_EMPTY_FIELD, IDS_STACK_POINTER, IDC_STACK_POINTER);
    if (!IsStackValue(pointer)) return refuse(IDS_FIELD_ILLEGAL, IDS_STACK_POINTER, IDC_STACK_POINTER);
    unsigned long pointerValue = StackValue(pointer);
    if (pointerValue & 1) return refuse(IDS_NOT_EVEN, IDS_STACK_POINTER, IDC_STACK_POINTER);
    if (IsBlankValue(size)) return refuse(IDS_EMPTY_FIELD, IDS_STACK_SIZE, IDC_STACK_SIZE);
    if (!IsStackValue(size)) return refuse(IDS_FIELD_ILLEGAL, IDS_STACK_SIZE, IDC_STACK_SIZE);
    unsigned long sizeValue = StackValue(size);
    if (sizeValue & 1) return refuse(IDS_NOT_EVEN, IDS_STACK_SIZE, IDC_STACK_SIZE);
    if (sizeValue > pointerValue) return refuse(IDS_SIZE_TOO_LARGE, 0, IDC_STACK_SIZE);
    m_stackPointerAddress.Format("H'%lX", pointerValue);
    m_stackSize.Format("H'%lX", sizeValue);
    m_sectionStart.Format("0%08lX", pointerValue - sizeValue);
    return 0;
}

int CRunReGenStack::ApplyOnOk() {
    if (!GetSafeHwnd()) return 0;
    if (!UpdateData(TRUE)) return 1;
    if (Validate() != 0) return 1;
    UpdateData(FALSE);
    return 0;
}

BOOL CRunReGenStack::OnKillActive() {
    if (ApplyOnOk() != 0) return FALSE;
    return CPropertyPage::OnKillActive();
}

// ---- Summary ---------------------------------------------------------------------------------

BOOL CReGenSummaryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(LoadOr(IDS_SUMMARY_CAPTION, "Edit Project Configuration Summary"));
    int tabStop = 64;
    SendDlgItemMessage(IDC_SUMMARY, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    SetDlgItemText(IDC_SUMMARY, m_text);
    return TRUE;
}

// ---- Sheet -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRunReGenSheet, CPropertySheet)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRunReGenSheet::CRunReGenSheet(CReGenerator* reGenerator, CReGenTargetMap* targets, CPropertyPage* targetPage,
                               const CString& caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_reGenerator(reGenerator), m_targets(targets) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    int next = 0;
    if (reGenerator->m_ioItemState == 1) {
        m_ioPage.m_selected = reGenerator->m_ioFileExists;
        m_ioPage.m_projectDirectory = reGenerator->m_projectDirectory;
        m_ioPage.m_fileName = reGenerator->m_ioFileName;
        m_ioPage.m_extension = reGenerator->m_ioFileExtension;
        m_ioPage.m_description = reGenerator->m_ioDescription;
        AddPage(&m_ioPage);
        m_ioPageIndex = next++;
    }
    if (reGenerator->m_stackItemState == 1) {
        m_stackPage.m_stackPointerAddress = reGenerator->m_stackPointerAddress;
        m_stackPage.m_stackSize = reGenerator->m_stackSize;
        m_stackPage.m_defaultStackPointerAddress = reGenerator->m_defaultStackPointerAddress;
        m_stackPage.m_defaultStackSize = reGenerator->m_defaultStackSize;
        AddPage(&m_stackPage);
        m_stackPageIndex = next++;
    }
    if (targetPage) AddPage(targetPage);
}

BOOL CRunReGenSheet::OnInitDialog() {
    BOOL result = CPropertySheet::OnInitDialog();
    SetDlgItemText(IDOK, "OK");
    SetDlgItemText(IDCANCEL, "Cancel");
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

BOOL CRunReGenSheet::OnHelpInfo(HELPINFO* info) { return ShowContextHelp(info); }

bool CRunReGenSheet::StackChanged() const {
    return m_stackPageIndex >= 0 && (m_stackPage.m_stackPointerAddress != m_reGenerator->m_stackPointerAddress ||
                                     m_stackPage.m_stackSize != m_reGenerator->m_stackSize);
}

CString CRunReGenSheet::BuildSummary() const {
    const CReGenerator& r = *m_reGenerator;
    CString text = "Project name     : " + r.m_projectName + "\r\n\r\n";
    text += "CPU family       : " + r.m_cpuFamily + "\r\n";
    text += "CPU series       : " + r.m_cpuSeries + "\r\n";
    text += "CPU type         : " + r.m_cpuType + "\r\n";
    if (r.m_operatingMode != "Not Support") text += "Operating mode : " + r.m_operatingMode + "\r\n";
    text += "\r\n\r\n";
    if (m_ioPageIndex >= 0 && m_ioPage.m_selected) {
        text += "***** I/O Register *****\r\n\r\nGENERATION FILES :\r\n    " + IoLine(m_ioPage);
        if (r.m_ioFileExists) text += " (Overwrite)";
        text += "\r\n        " + m_ioPage.m_description + "\r\n\r\n\r\n";
    }
    if (StackChanged()) {
        text += "***** Stack *****\r\n\r\nSTART ADDRESS OF STACK SECTION :\r\n    H'" + m_stackPage.m_sectionStart + "\t" +
                r.m_stackSectionName + "\r\n\r\nSTACK SIZE :\r\n    " + m_stackPage.m_stackSize;
        if (m_stackPage.m_stackSize != r.m_stackSize)
            text += "\t(" + r.m_projectDirectory + "\\" + r.m_stackSourceFile + ")";
        text += "\r\n\r\n\r\n";
    }
    if (m_targets && m_targets->IsChanged()) {
        text += "***** Target *****\r\n\r\n";
        CStringArray names, targets, cores;
        m_targets->GetLists(names, targets, cores);
        for (INT_PTR i = 0; i < names.GetSize() && i < targets.GetSize(); ++i) {
            // Each configuration whose target the page changed: a target taken back shows as "<none>".
            CString target = PlainTarget(targets[i]);
            CString core = i < cores.GetSize() ? cores[i] : CString();
            CString was, wasCore;
            m_targets->GetLoadedEntry(names[i], was, wasCore);
            if (target == was && (target.IsEmpty() || core == wasCore)) continue;
            CString line;
            line.Format("    %s : %s", names[i].GetString(), target.IsEmpty() ? "<none>" : target.GetString());
            if (!target.IsEmpty() && !core.IsEmpty()) line += " (" + core + ")";
            text += line + "\r\n";
        }
    }
    return text;
}

void CRunReGenSheet::OnOK() {
    // The active page is left first, as the class library's own OK leaves it: the stack page keeps the
    // user while its values are invalid, the target page stores an edit still open.
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive()) return;
    m_ioPage.ApplyOnOk();
    bool ioChosen = m_ioPageIndex >= 0 && m_ioPage.m_selected;
    bool stackChanged = StackChanged();
    // OK without a change confirms nothing, yet the sheet ends with OK: the IDE tells it from Cancel.
    if (!ioChosen && !stackChanged && !(m_targets && m_targets->IsChanged())) {
        m_result = 2;
        EndDialog(IDOK);
        return;
    }
    CReGenSummaryDialog summary(BuildSummary());
    if (summary.DoModal() != IDOK) {
        // Back on the sheet after the change was not confirmed: Enter now cancels, so that a run that
        // answers nothing more (a script's end) applies nothing; OK still confirms.
        m_cancelIsDefault = true;
        return;
    }
    m_reGenerator->m_ioItemState = ioChosen ? 1 : 0;
    if (m_stackPageIndex >= 0) {
        m_reGenerator->m_stackItemState = stackChanged ? 1 : 0;
        if (stackChanged) {
            m_reGenerator->m_newStackPointerAddress = m_stackPage.m_stackPointerAddress;
            m_reGenerator->m_newStackSize = m_stackPage.m_stackSize;
            m_reGenerator->m_newStackSectionStart = m_stackPage.m_sectionStart;
        }
    }
    m_result = 1;
    EndDialog(IDOK);
}

LRESULT CRunReGenSheet::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == DM_GETDEFID && m_cancelIsDefault) return MAKELRESULT(IDCANCEL, DC_HASDEFID);
    return CPropertySheet::DefWindowProc(msg, wParam, lParam);
}

void CRunReGenSheet::OnCancel() {
    m_result = 2;
    EndDialog(IDCANCEL);
}

int RunReGenSheet(CReGenerator& working, CReGenTargetMap& targets, const CString& caption) {
    const GeneratorSheets* sheets = GetGeneratorSheets();
    std::unique_ptr<CPropertyPage> targetPage(sheets && sheets->makeReTargetPage ? sheets->makeReTargetPage(targets)
                                                                                 : nullptr);
    CRunReGenSheet sheet(&working, &targets, targetPage.get(), caption, nullptr, 0);
    sheet.DoModal();
    return sheet.Result() == 1 ? 1 : 0;
}
