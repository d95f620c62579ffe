/*
 * Edits the shared user profile through one template that serves both display languages. A table
 * ties label and edit controls to a caption and a profile slot per language, and the handlers look
 * controls up there. Typing changes the profile's present bits and with them the Save button,
 * while the slot texts wait for OK, which refreshes the parent's text and then writes the three
 * stores. The profile must be loaded before the dialog opens, since its masks and serial flags
 * steer what is shown.
 */
#include "tools/infocard/ProfileDlg.h"

#include "platform/afx/Controls.h"
#include "tools/infocard/InfoText.h"
#include "tools/infocard/UserProfile.h"

namespace {

struct Row {
    UINT label;
    UINT edit;
    const char* japanese; // null: hidden
    int japaneseSlot;
    const char* english; // null: hidden
    int englishSlot;
};

constexpr int kNone = -1;
// An index into kRows, not a slot number: the serial stands in row 12 but in slot 11.
constexpr int kSerialRow = 12;

// One edit can feed different slots: 1029 is the department in Japanese and the country in
// English. OnOK walks this table from the front by a count, so rows unused in a language must come
// after the ones it counts.
const Row kRows[] = {
    {1026, 1025, "会社名:", kSlotCompany, "Company Name * :", kSlotCompany},
    {1028, 1027, "住所:", kSlotAddress, "Company Address * :", kSlotAddress},
    {1030, 1029, "所属部署名:", kSlotDepartment, "Country * :", kSlotCountry},
    {1032, 1031, "担当者:", kSlotUser, "First Name / Family Name * :", kSlotUser},
    {1034, 1033, "電話番号:", kSlotTel, "Position / Job Title * :", kSlotDepartment},
    {1036, 1035, "FAX番号（任意）:", kSlotFax, "Email * :", kSlotEmail},
    {1038, 1037, "電子メール:", kSlotEmail, "Telephone * :", kSlotTel},
    {1040, 1039, "PC名（任意）:", kSlotPc, "Fax :", kSlotFax},
    {1042, 1041, "OS:", kSlotOs, "PC :", kSlotPc},
    {1044, 1043, "メモリサイズ（任意）:", kSlotMemory, "OS * :", kSlotOs},
    {1047, 1045, nullptr, kNone, "Memory Size :", kSlotMemory},
    {1049, 1048, nullptr, kNone, nullptr, kNone},
    {1051, 1050, "エミュレータのシリアル番号:", kSlotSerial, "Emulator Serial No. :", kSlotSerial},
};

int SlotOf(const Row& row) {
    return IsJapaneseDisplay() ? row.japaneseSlot : row.englishSlot;
}

const char* LabelOf(const Row& row) {
    return IsJapaneseDisplay() ? row.japanese : row.english;
}

} // namespace

BEGIN_MESSAGE_MAP(CProfileDlg, CDialog)
ON_CONTROL_RANGE(EN_CHANGE, 1025, 1045, OnFieldChanged)
ON_CONTROL_RANGE(EN_CHANGE, 1050, 1050, OnFieldChanged)
END_MESSAGE_MAP()

BOOL CProfileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(LanguageText("ユーザ情報の入力", "Enter Your Profile"));
    SetDlgItemText(IDC_PROFILE_NOTE,
                   LanguageText("お客様の情報を入力してください.", "* Indicates Required Fields"));
    SetDlgItemText(IDOK, LanguageText("保存", "Save"));
    SetDlgItemText(IDCANCEL, LanguageText("中止", "Cancel"));

    CUserProfile& profile = TheUserProfile();
    for (const Row& row : kRows) {
        const char* label = LabelOf(row);
        if (!label) {
            GetDlgItem(static_cast<int>(row.label))->ShowWindow(SW_HIDE);
            GetDlgItem(static_cast<int>(row.edit))->ShowWindow(SW_HIDE);
            continue;
        }
        SetDlgItemText(static_cast<int>(row.label), LanguageText(label, label));
        SetDlgItemText(static_cast<int>(row.edit), profile.GetSlot(SlotOf(row)));
    }
    // With these optional, a serial that the ini asks for is what can still keep Save disabled.
    for (int slot : {kSlotCompany, kSlotAddress, kSlotCountry, kSlotDepartment, kSlotUser, kSlotTel,
                     kSlotEmail, kSlotOs})
        profile.optionalMask |= 1u << slot;
    UpdateSaveButton();
    if (!profile.serialKnown) {
        GetDlgItem(static_cast<int>(kRows[kSerialRow].label))->ShowWindow(SW_HIDE);
        GetDlgItem(static_cast<int>(kRows[kSerialRow].edit))->ShowWindow(SW_HIDE);
        profile.optionalMask |= 1u << kSlotSerial;
    }
    return TRUE;
}

void CProfileDlg::OnFieldChanged(UINT editId) {
    CUserProfile& profile = TheUserProfile();
    for (const Row& row : kRows) {
        if (row.edit != editId) continue;
        int slot = SlotOf(row);
        if (slot == kNone) return; // the unused row
        if (slot == kSlotSerial && !profile.serialKnown) return;
        CString text;
        GetDlgItemText(static_cast<int>(editId), text);
        if (text.IsEmpty())
            profile.presentMask &= ~(1u << slot);
        else
            profile.presentMask |= 1u << slot;
        UpdateSaveButton();
        return;
    }
}

// Save needs all 12 bits present or optional: with serial bit 11 in neither mask the union is
// 0x7FF, not 0xFFF, and the button is off.
void CProfileDlg::UpdateSaveButton() {
    const CUserProfile& profile = TheUserProfile();
    GetDlgItem(IDOK)->EnableWindow((profile.presentMask | profile.optionalMask) == kAllSlotsMask);
}

void CProfileDlg::OnOK() {
    // The base call ends the modal loop, but the controls live until DoModal returns, so their
    // texts can still be read below.
    CDialog::OnOK();
    CUserProfile& profile = TheUserProfile();
    // Japanese uses rows 0 to 9, English rows 0 to 10. No Japanese row maps to the country, so
    // that slot keeps its loaded value.
    int rows = IsJapaneseDisplay() ? 10 : 11;
    for (int i = 0; i < rows; ++i) {
        CString text;
        GetDlgItemText(static_cast<int>(kRows[i].edit), text);
        profile.SetSlot(SlotOf(kRows[i]), text);
    }
    CString serial;
    // OnInitDialog fills this edit even when it hides it, so a hidden serial comes back unchanged.
    GetDlgItemText(static_cast<int>(kRows[kSerialRow].edit), serial);
    profile.SetSlot(kSlotSerial, serial);

    CWnd* parent = GetParent();
    if (!parent) parent = m_pParentWnd;
    if (parent) parent->SetDlgItemText(IDC_INFO_TEXT, FormatInfoText());

    SaveProfileToIni();
    SaveProfileToRegistry();
    SaveProfileToInstallManagerIni();
}
