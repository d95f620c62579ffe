#include "generator/wizard/pages/PageStack.h"

#include "generator/engine/Number.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_SIZE_ABOVE_POINTER = 76,
    IDS_STACK_POINTER = 92,
    IDS_STACK_SIZE = 93,
};
// The CPU page's marker of a CPU type "Other": no stack values apply.
const int kUndescribedCpu = 2;

// A prefix without digits reads as an empty field.
} // namespace

void CPageStack::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_STACK_POINTER, stackPointer);
    DDV_MaxChars(dx, stackPointer, 10);
    DDX_Text(dx, IDC_STACK_SIZE, stackSize);
    DDV_MaxChars(dx, stackSize, 10);
}

BOOL CPageStack::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    m_pointerEdit.SubclassDlgItem(IDC_STACK_POINTER, this);
    m_sizeEdit.SubclassDlgItem(IDC_STACK_SIZE, this);
    return answer;
}

BOOL CPageStack::OnSetActive() {
    bool undescribed = m_sheet->m_coreState == kUndescribedCpu;
    m_pointerEdit.EnableWindow(!undescribed);
    m_sizeEdit.EnableWindow(!undescribed);
    int active = m_sheet->GetActiveIndex();
    if (m_sheet->m_lastActivePage < active && !m_sheet->ReadStackDefaults() && !undescribed) {
        m_sheet->AbortWizard();
        return CPropertyPage::OnSetActive();
    }
    if (undescribed) {
        // The defaults of an undescribed CPU may be partly read: the page stays empty.
        stackPointer.Empty();
        stackSize.Empty();
        stackStart.Empty();
    }
    UpdateData(FALSE);
    m_sheet->m_lastActivePage = active;
    return CPropertyPage::OnSetActive();
}

bool CPageStack::Refuse(UINT message, const CString& field, int control) {
    CString text;
    text.LoadString(message);
    text.Replace("%1", field);
    AfxMessageBox(text, MB_OK);
    if (CWnd* edit = GetDlgItem(control)) edit->SetFocus();
    return false;
}

bool CPageStack::Validate() {
    CString pointerName, sizeName;
    if (!pointerName.LoadString(IDS_STACK_POINTER) || !sizeName.LoadString(IDS_STACK_SIZE)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    if (sx::IsBlankField(stackPointer)) return Refuse(IDS_FIELD_EMPTY, pointerName, IDC_STACK_POINTER);
    if (sx::IsBlankField(stackSize)) return Refuse(IDS_FIELD_EMPTY, sizeName, IDC_STACK_SIZE);
    if (!IsAddressTextInRange(stackPointer)) return Refuse(IDS_FIELD_ILLEGAL, pointerName, IDC_STACK_POINTER);
    if (!IsAddressTextInRange(stackSize)) return Refuse(IDS_FIELD_ILLEGAL, sizeName, IDC_STACK_SIZE);
    if (IsOddAddressText(stackPointer)) return Refuse(IDS_FIELD_ODD, pointerName, IDC_STACK_POINTER);
    if (IsOddAddressText(stackSize)) return Refuse(IDS_FIELD_ODD, sizeName, IDC_STACK_SIZE);
    unsigned long pointer = sx::StrToUl(ToHexDigits(stackPointer), nullptr, 16);
    unsigned long size = sx::StrToUl(ToHexDigits(stackSize), nullptr, 16);
    if (pointer < size) {
        AfxMessageBox(IDS_SIZE_ABOVE_POINTER, MB_OK);
        if (CWnd* edit = GetDlgItem(IDC_STACK_SIZE)) edit->SetFocus();
        return false;
    }
    // Eight hexadecimal digits at most, which always pad to nine.
    stackStart.Format("%lX", pointer - size);
    PadAddressText(stackStart);
    return true;
}

bool CPageStack::Apply() {
    if (m_hWnd && !UpdateData(TRUE)) return false;
    if (m_sheet->m_coreState != kUndescribedCpu && !Validate()) return false;
    // The lowest address is written in capitals already.
    stackPointer.MakeUpper();
    stackSize.MakeUpper();
    // The size goes into the stack file as a number of its language ("#pragma stacksize H'800" is
    // none) and into the setup file in hexadecimal, which an edit reads: a decimal size, or one in the
    // H' form, is kept in the 0x form the installed defaults have.
    if (m_sheet->m_coreState != kUndescribedCpu && stackSize.Mid(1, 1) != "X") stackSize = "0x" + ToHexDigits(stackSize);
    return true;
}

bool CPageStack::CheckUnseenDefaults() {
    return m_sheet->m_coreState == kUndescribedCpu || Validate();
}

LRESULT CPageStack::OnWizardNext() {
    if (!Apply()) return -1;
    return CPropertyPage::OnWizardNext();
}

BOOL CPageStack::OnKillActive() {
    if (!Apply()) return FALSE;
    return CPropertyPage::OnKillActive();
}
