/*
 * Runs the main window, which shows the information text and leads to the sheets and the profile
 * dialog. On opening, it labels the controls for the language, sets which slots are optional,
 * loads the profile from the ini, fills the gaps from the registry and the host, and formats the
 * text. The first paint then asks once for missing data. Saving a sheet builds it afresh from the
 * current data, so it includes edits made in the profile dialog.
 */
#include "tools/infocard/SupportInfoDlg.h"

#include <atomic>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/File.h"
#include "platform/afx/SystemMenu.h"
#include "platform/afx/UiDriver.h"
#include "tools/infocard/InfoText.h"
#include "tools/infocard/ProfileDlg.h"
#include "tools/infocard/UserProfile.h"

namespace {
// Shared by the whole process rather than held per window, so a second main dialog asks nothing
// unless ResetFirstPaint is called.
std::atomic<bool> g_painted{false};
const char kPromptCaption[] = "Corvane Support-information";
} // namespace

void ResetFirstPaint() {
    g_painted = false;
}

BEGIN_MESSAGE_MAP(CSupportInfoDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_MAKE_REGISTRATION, OnMakeRegistrationSheet)
ON_BN_CLICKED(IDC_MAKE_SUPPORT, OnMakeSupportSheet)
ON_BN_CLICKED(IDC_EDIT_USERINFO, OnEditUserInfo)
ON_EN_CHANGE(IDC_INFO_TEXT, OnInfoTextChanged)
END_MESSAGE_MAP()

CSupportInfoDlg::CSupportInfoDlg(CWnd* parent) : CDialog(IDD_SUPPORTINFO_DIALOG, parent) {
    // Without an application object the icon is taken straight from the resource module, so the
    // dialog can also be built on its own.
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

BOOL CSupportInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    CMenu* systemMenu = CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE));
    if (systemMenu) {
        CString about;
        // The string resource decides whether the entry appears at all; in English its text is
        // then replaced by the fixed one.
        if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
            if (!IsJapaneseDisplay()) about = "Version of Infocard(&A)...";
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    SetWindowText(LanguageText("Corvane開発環境 ユーザサポート情報", "Corvane Tools Support-information"));
    if (IsJapaneseDisplay())
        SetDlgItemText(IDC_MAKE_REGISTRATION, LanguageText("ユーザ登録用紙のファイルを作成", ""));
    else
        GetDlgItem(IDC_MAKE_REGISTRATION)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_MAKE_SUPPORT, LanguageText("サポート連絡書のファイルを作成", "Output Support.txt"));
    SetDlgItemText(IDC_EDIT_USERINFO, LanguageText("ユーザ情報変更", "Edit User Information"));
    SetDlgItemText(
        IDC_EXPLAIN_TOP,
        LanguageText("ユーザ登録をしていただいたお客様には、ツールの最新情報や技術サポートを"
                     "電子メールでお届けします。右記の内容をご確認の上、電子メール "
                     "(tool-registration@corvane.example) またはホームページ "
                     "(https://www.corvane.example/tools/registration/) からご登録ください。",
                     "\r\n\r\nThe text in the window can be output to a file to contact your Corvane "
                     "Sales Engineer."));
    SetDlgItemText(
        IDC_EXPLAIN_BOTTOM,
        LanguageText("右記の内容をユーザ登録の連絡用および技術サポートの連絡用としてテキストファイルに"
                     "出力できます。上記のボタンをクリックしてください。\r\nこの内容を変更する場合は、"
                     "以下のボタンをクリックしてください。",
                     " "));
    SetDlgItemText(IDOK, LanguageText("閉じる", "OK"));

    CUserProfile& profile = TheUserProfile();
    // This must come before LoadFromIni, which sets or clears the serial bit by what the ini
    // holds; assigning afterwards would undo that.
    profile.optionalMask = (1u << kSlotFax) | (1u << kSlotPc) | (1u << kSlotMemory) | (1u << kSlotSerial);
    // The Japanese profile dialog has no row for the country, so a missing one must not raise a
    // question the user cannot answer there.
    if (IsJapaneseDisplay()) profile.optionalMask |= 1u << kSlotCountry;
    profile.LoadFromIni();
    // The ini has precedence because this call fills just the slots that are still empty, so the
    // order of the two calls matters.
    profile.FillFromRegistry();
    SetDlgItemText(IDC_INFO_TEXT, FormatInfoText());
    return TRUE;
}

void CSupportInfoDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command for itself, so they are masked off;
    // IDM_ABOUTBOX (0x0010) has them clear and still matches.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CSupportInfoDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        // Centres the icon, rounding an odd gap up: a client width of 35 and an icon of 32 give
        // (35 - 32 + 1) / 2 = 2.
        DrawIcon(dc.GetSafeHdc(), (rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
    // The flag is set before any box opens, so a paint that arrives while the box or the profile
    // dialog is up returns here instead of asking again.
    if (g_painted.exchange(true)) return;
    CUserProfile& profile = TheUserProfile();
    if ((profile.presentMask | profile.optionalMask) == kAllSlotsMask) return;
    if (profile.serialKnown && !profile.serialValid) {
        MessageBox(LanguageText(
                       "ユーザ登録および技術サポートに必要となりますので、\nエミュレータ製品のシリアル番号を"
                       "入力してください。",
                       "For user registration and technical support,\nInput the Serial No. of this "
                       "emulator debugger."),
                   kPromptCaption, MB_ICONINFORMATION);
        CProfileDlg dialog(this);
        dialog.DoModal();
    } else if (MessageBox(
                   LanguageText("ユーザ情報のいくつかが未入力になっています。\n入力を行いますか？",
                                "Some of user information have not been input yet.\nCould you fill all of "
                                "them ?"),
                   kPromptCaption, MB_ICONWARNING | MB_YESNO) == IDYES) {
        CProfileDlg dialog(this);
        dialog.DoModal();
    }
}

HCURSOR CSupportInfoDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CSupportInfoDlg::SaveSheet(const char* proposedFile, const CString& title, bool registration) {
    CFileDialog dialog(FALSE, "txt", proposedFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Text File (*.txt)|*.txt|", this);
    // The dialog structure borrows the title's buffer; the caller's string outlives DoModal, so
    // the pointer stays good.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    // Built after the file is chosen, so Cancel costs nothing.
    CString sheet = registration ? BuildRegistrationSheet() : BuildSupportSheet();
    try {
        CFile file(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite);
        // Writes the bytes without the closing NUL. The sheet brings its own line ends and code
        // page, since CFile converts nothing here.
        file.Write(static_cast<LPCTSTR>(sheet), static_cast<UINT>(sheet.GetLength()));
        file.Close();
    } catch (CException* e) {
        // What the framework does with an exception from a command: its message in a box.
        char message[512] = "";
        e->GetErrorMessage(message, sizeof message);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        // MFC exceptions caught by pointer belong to the catcher and must be released with Delete.
        e->Delete();
    }
}

void CSupportInfoDlg::OnMakeRegistrationSheet() {
    SaveSheet("registration.txt",
              LanguageText("名前を付けて保存 - ユーザ登録用紙", "Save as - USER REGISTRATION SHEET"), true);
}

void CSupportInfoDlg::OnMakeSupportSheet() {
    SaveSheet("support.txt",
              LanguageText("名前を付けて保存 - 技術サポート連絡書",
                           "Save as - TECHNICAL SUPPORT INFORMATION SHEET"),
              false);
}

void CSupportInfoDlg::OnEditUserInfo() {
    // Passing this window as parent lets the profile dialog's OnOK refresh the information text
    // here.
    CProfileDlg dialog(this);
    dialog.DoModal();
}
