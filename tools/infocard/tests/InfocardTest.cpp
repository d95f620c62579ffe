/*
 * Runs the whole program against a scripted user interface, a test registry and ini files, and
 * checks the texts shown and the values stored. The fixture resets the stores and the program's
 * global state before each of its tests; a test then queues answers for boxes, dialogs and file
 * choices and calls Run. Scripts must be queued before Run, because InitInstance returns after the
 * main dialog has closed. Two tests at the end use the profile and host classes directly, without
 * the fixture.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/CommandLine.h"
#include "platform/afx/ResourceText.h"
#include "platform/afx/SystemMenu.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "platform/win/Sync.h"
#include "platform/win/SystemFacts.h"
#include "tools/infocard/HostInfo.h"
#include "tools/infocard/InfoText.h"
#include "tools/infocard/SupportInfoApp.h"
#include "tools/infocard/SupportInfoDlg.h"
#include "tools/infocard/UserProfile.h"
#include "tools/testing/ToolRun.h"

namespace {

using platform::DialogActor;
using platform::ScriptedUiDriver;

void SetHklm(const char* key, const char* name, const char* text) {
    WriteHklmString(key, name, text);
}

// Tells a missing key, \"(no key)\", from a key that is there, so a failed comparison shows which
// part was absent.
std::string ReadHklm(const char* key, const char* name) {
    CString text = "(none)";
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "(no key)";
    RegCloseKey(k);
    ReadHklmString(key, name, text);
    return text.GetString();
}

// The \"(none)\" default separates a missing key from one stored empty, a difference the save
// tests depend on. The buffer holds 511 characters, so long values need another way of reading.
std::string Ini(const char* file, const char* section, const char* key) {
    char buf[512];
    GetPrivateProfileStringA(section, key, "(none)", buf, sizeof buf, file);
    return buf;
}

// Writes raw text to the Unix path behind the Windows folder, where the profile calls look for a
// bare ini name.
void WriteWindowsFile(const char* name, const std::string& text) {
    platform::testing::WriteFile(platform::ToUnixPath("C:\\WINDOWS") + "/" + name, text);
}

const char kNtKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char kCpuKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Holds four common fields; country, department and email are left out so that they have to come
// from the registry, and the fax is missing everywhere.
const char kInstallerIniText[] =
    "[UserInformation_Common]\r\nCompany name=Acme\r\nAddress=1 Road\r\nUser name=Ann\r\nTEL=123\r\n"
    "[UserInformation_TX1]\r\nEmulatorSerialNo=SN-77\r\nEmulatorHardware=EMU-H1\r\nSoftware=Tool Suite\r\n"
    "SoftwareVer=2.1\r\nSoftwareSerial=ABCD-EFGH-IJKL-MNOP-QRST\r\n";

// The whole text expected from Fixture and SetUp. Company is Acme, not RegCo, because the ini goes
// before the registry; the job title comes from the value named Section; and 5.1 with build 2600
// is shown as 5.10.2600.
const char kEnglishInfo[] =
    "Customer Information\r\n Company Name:\t\tAcme\r\n Company Address:\t1 Road\r\n Country:\t\tNowhere\r\n"
    " Name:\t\t\tAnn\r\n Position / Job Title:\tLab\r\n Email:\t\t\ta@b.example\r\n Telephone:\t\t123\r\n"
    " Fax:\t\t\t\r\n\r\n"
    "Product Information\r\nHardWare\r\n Product ID:\tEMU-H1\r\n Serial No.:\tSN-77\r\n\r\nSoftWare\r\n"
    " Name:\t\tTool Suite\r\n Version:\t2.1\r\n License ID:\tABCD-EFGH-IJKL-MNOP-QRST\r\n\r\n"
    "Host Information\r\n PC:\t\tIBM PC (Pentium 4 CPU 2.40GHz)\r\n Memory Size:\t512M Bytes\r\n"
    " OS:\t\tWindows XP (5.10.2600 (SP2))\r\n\r\n";

class Infocard : public ::testing::Test {
protected:
    // Stores are emptied first, then the cached objects that were filled from them, and then the
    // host facts are seeded. Without the reset of the host info, facts collected by an earlier
    // test would still be shown.
    void SetUp() override {
        platform::ResetRegistry();
        for (const char* f :
             {"C:\\WINDOWS\\Zor2Inst.ini", "C:\\WINDOWS\\ZorInstMan.ini", platform::kPlatformSettingFile})
            DeleteFileA(f);
        ResetUserProfile();
        ResetHostInfo();
        ResetFirstPaint();
        SetJapaneseDisplay(false);
        // 536870912 bytes are 512 * 1024 * 1024, which the program shows as 512M Bytes.
        WritePrivateProfileStringA("System", "TotalPhys", "536870912", platform::kPlatformSettingFile);
        SetHklm(kNtKey, "ProductName", "Microsoft Windows XP");
        SetHklm(kNtKey, "CurrentVersion", "5.1");
        SetHklm(kNtKey, "CurrentBuildNumber", "2600");
        SetHklm(kNtKey, "CSDVersion", "Service Pack 2");
        SetHklm(kCpuKey, "ProcessorNameString", "Intel(R) Pentium(R) 4 CPU 2.40GHz");
        infocard::RegisterResources();
    }
    // Some tests switch to code page 932. The code page goes back first, because the resource
    // table is registered in whichever one is active.
    void TearDown() override {
        platform::SetCodePage(CP_UTF8);
        infocard::RegisterResources();
    }
    void Fixture() {
        WriteWindowsFile("Zor2Inst.ini", kInstallerIniText);
        // Differs from the ini's company on purpose, so a wrong order of the stores would show up
        // in the text.
        SetHklm(kUserInfoKey, "Company", "RegCo");
        SetHklm(kUserInfoKey, "Country", "Nowhere");
        SetHklm(kUserInfoKey, "Section", "Lab");
        SetHklm(kUserInfoKey, "Email", "a@b.example");
    }
    // Starts the program with these parameters; the dialogs' scripts are queued in the order the
    // dialogs come.
    void Run(std::vector<std::string> args) {
        platform::SetProgramArguments(std::move(args));
        // InitInstance returns FALSE on a normal run too, so this does not tell success from
        // refusal; the tests look at the dialogs and boxes for that.
        EXPECT_FALSE(app_.InitInstance());
        // Releases the mutex, so that a test can call Run again without being refused as a second
        // copy.
        app_.ExitInstance();
    }
    static void CloseMain(ScriptedUiDriver& ui) {
        // For tests that care about what happens before the main dialog's script, such as the
        // question at the first paint.
        ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [](DialogActor& d) { d.Close(); });
    }
    CSupportInfoApp app_;
};

// The flag beats the country in both directions, works in either letter case and with a slash or a
// dash, and an unknown flag leaves the country's choice in place.
TEST_F(Infocard, LanguageComesFromTheFlagOrTheSystemsCountry) {
    struct Case {
        const char* country; // null: the platform's default
        std::vector<std::string> args;
        bool japanese;
    } cases[] = {
        {"Japan", {"/E"}, false}, {nullptr, {"/j"}, true},  {"Japan", {}, true},
        {nullptr, {}, false},     {"Japan", {"-e"}, false}, {"Japan", {"/x"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A null text deletes the key, which brings back the platform's default country for that
        // case.
        WritePrivateProfileStringA("Locale", "Country", c.country, platform::kPlatformSettingFile);
        // SetUp runs once for the whole loop, so the first paint has to be armed again or the
        // later cases would never raise the question answered below.
        ResetFirstPaint();
        ScriptedUiDriver ui;
        ui.AnswerBox(IDNO); // the question about the empty profile
        std::string caption;
        ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
            CString text;
            // The title is set from the chosen language in OnInitDialog, so it shows which
            // language the window was really built with.
            CWnd::FromHandle(d.Window())->GetWindowText(text);
            caption = text.GetString();
            d.Close();
        });
        Run(c.args);
        EXPECT_EQ(caption,
                  c.japanese ? "Corvane開発環境 ユーザサポート情報" : "Corvane Tools Support-information");
        EXPECT_EQ(IsJapaneseDisplay(), c.japanese);
    }
}

TEST_F(Infocard, ASecondCopyIsRefused) {
    // The refused start forgets its handle, as the program does, so the name stays taken for the
    // rest of this process: a name of its own keeps the other tests out of it.
    app_.m_pszAppName = "InfocardSecondCopy";
    for (bool japanese : {false, true}) {
        // Plays the part of the running copy by holding the mutex under the same name that
        // InitInstance will ask for.
        HANDLE first = CreateMutexA(nullptr, FALSE, app_.m_pszAppName);
        ScriptedUiDriver ui;
        // The refusal text has to follow the flag, which shows that the command line is read
        // before the mutex is tried.
        platform::SetProgramArguments({japanese ? "/J" : "/E"});
        EXPECT_FALSE(app_.InitInstance());
        app_.ExitInstance();
        // No dialog may have appeared: the refusal comes before the main dialog is created.
        EXPECT_TRUE(ui.Dialogs().empty());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        std::string name = app_.m_pszAppName;
        EXPECT_EQ(ui.Boxes()[0].text, name + (japanese ? "は既に起動しています。" : " is already execute."));
        EXPECT_EQ(ui.Boxes()[0].caption, "");
        EXPECT_EQ(ui.Boxes()[0].icon, static_cast<UINT>(MB_ICONERROR));
        CloseHandle(first);
    }
}

TEST_F(Infocard, BuildsTheInformationTextFromTheStoresAndThePc) {
    Fixture();
    ScriptedUiDriver ui;
    std::string info;
    std::string aboutEntry;
    // The checks run inside the dialog's script, because the window and its controls are gone once
    // Run returns.
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
        info = d.Text(IDC_INFO_TEXT);
        EXPECT_EQ(GetFocus(), d.Find(IDC_MAKE_SUPPORT)); // the first button shown has the focus
        // The registration sheet is offered in Japanese only, so its button is hidden here.
        EXPECT_FALSE(d.Visible(IDC_MAKE_REGISTRATION));
        EXPECT_EQ(d.Text(IDC_MAKE_SUPPORT), "Output Support.txt");
        // The window menu's last entry opens the version box.
        HMENU menu = GetSystemMenu(d.Window(), FALSE);
        // Menu positions count from 0, so the last entry is at the count minus 1.
        int last = GetMenuItemCount(menu) - 1;
        EXPECT_EQ(GetMenuItemID(menu, last), static_cast<UINT>(IDM_ABOUTBOX));
        char text[64] = "";
        GetMenuStringA(menu, IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND);
        aboutEntry = text;
        ::SendMessageA(d.Window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        d.Close();
    });
    std::string aboutCaption;
    // This script is used while the main dialog's script is still running, when the system command
    // sent there opens the version box on top.
    ui.OnDialog(IDD_ABOUTBOX, [&](DialogActor& a) {
        CString caption;
        CWnd::FromHandle(a.Window())->GetWindowText(caption);
        aboutCaption = caption.GetString();
        a.Enter();
    });
    // Two plain parameters check that the later one replaces the earlier one as product key.
    Run({"/E", "OTHER", "TX1"});
    EXPECT_EQ(aboutEntry, "Version of Infocard(&A)...");
    EXPECT_EQ(aboutCaption, "Version of Infocard");
    EXPECT_EQ(info, kEnglishInfo);
    EXPECT_EQ(TheUserProfile().GetProductKey(), "TX1"); // the last product key wins
    EXPECT_TRUE(ui.Boxes().empty());                    // everything filled or optional: no question
    EXPECT_TRUE(ui.Errors().empty()) << testing::PrintToString(ui.Errors());
}

// Only a 24-character serial with a dash at each of the 5th, 10th, 15th and 20th places is a
// licence id; anything else is shown as the software's serial number.
TEST_F(Infocard, OnlyTheFullDashPatternIsALicenseId) {
    // Each failing serial breaks the pattern in one place, so a check that skipped a single dash
    // or the length would be caught.
    struct Case {
        const char* serial;
        bool licenseId;
    } cases[] = {
        {"ABCD-EFGH-IJKL-MNOP-QRST", true},
        {"ABCD-EFGH-IJKL-MNOPxQRST", false}, // only the 20th-character dash missing
        {"ABCDxEFGH-IJKL-MNOP-QRST", false}, // only the 5th-character dash missing
        {"ABCD-EFGHxIJKL-MNOP-QRST", false},
        {"ABCD-EFGH-IJKLxMNOP-QRST", false},
        {"ABCD-EFGH-IJKL-MNOP-QRSTU", false}, // one character too many
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        WriteWindowsFile("Zor2Inst.ini", std::string("[UserInformation_TX1]\r\nSoftware=Tool Suite\r\nSoftwareSerial=") +
                                             c.serial + "\r\n");
        // FormatProductBlock is called without running the program, so a fresh profile with just
        // the product key is enough to select the section.
        ResetUserProfile();
        TheUserProfile().SetProductKey("TX1");
        std::string block = FormatProductBlock().GetString();
        std::string asLicense = std::string(" License ID:\t") + c.serial + "\r\n";
        std::string asSerial = std::string(" Serial No.:\t") + c.serial + "\r\n";
        // Both labels are checked: the serial must appear under the expected one and must not
        // appear under the other.
        EXPECT_EQ(block.find(asLicense) != std::string::npos, c.licenseId) << block;
        EXPECT_EQ(block.find(asSerial) != std::string::npos, !c.licenseId) << block;
    }
}

// The emulator's own software entries stand before the generic ones: each field shows the
// emulator's value when there is one, the generic one otherwise.
TEST_F(Infocard, TheEmulatorsOwnSoftwareEntriesWin) {
    // The first case gives both variants of the three entries, the second the generic ones alone,
    // so precedence and fallback are tested separately.
    const struct {
        const char* entries;
        const char* lines;
    } cases[] = {
        {"SoftwareSR=GEN-1\r\nEmulatorSoftwareSR=EMU-1\r\nSoftware=Generic\r\nEmulatorSoftware=Own\r\n"
         "SoftwareVer=1.0\r\nEmulatorSoftwareVer=2.0\r\n",
         " Product ID:\tEMU-1\r\n Name:\t\tOwn\r\n Version:\t2.0\r\n"},
        {"SoftwareSR=GEN-1\r\nSoftware=Generic\r\nSoftwareVer=1.0\r\n",
         " Product ID:\tGEN-1\r\n Name:\t\tGeneric\r\n Version:\t1.0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteWindowsFile("Zor2Inst.ini", std::string("[UserInformation_TX1]\r\n") + c.entries);
        ResetUserProfile();
        TheUserProfile().SetProductKey("TX1");
        // Compares the whole block, so nothing about hardware may appear when the section has no
        // hardware entries.
        EXPECT_EQ(std::string("SoftWare\r\n") + c.lines, FormatProductBlock().GetString());
    }
}

// Follows an edit through the whole path: profile dialog, slots, refreshed main window, installer
// ini, registry and install manager ini.
TEST_F(Infocard, ProfileDialogSavesToAllThreeStores) {
    Fixture();
    ScriptedUiDriver ui;
    std::string infoAfter;
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
        // The click returns after the profile dialog has closed, so the text read next is the
        // refreshed one.
        d.Click(IDC_EDIT_USERINFO);
        infoAfter = d.Text(IDC_INFO_TEXT);
        d.Close();
    });
    ui.OnDialog(IDD_PROFILE, [](DialogActor& p) {
        EXPECT_EQ(p.Text(1029), "Nowhere"); // English row 3 is the country
        EXPECT_EQ(p.Text(1033), "Lab");     // row 5 the position
        EXPECT_EQ(p.Text(1050), "SN-77");
        // 1048 belongs to the row that has no caption in either language.
        EXPECT_FALSE(p.Visible(1048));
        // Under the English layout 1037 is the telephone, 1035 the email and 1033 the position,
        // which is kept in the department slot. A mix-up with the Japanese layout would put these
        // texts under the wrong keys below.
        p.Type(1025, "NewCo")
            .Type(1037, "555")
            .Type(1035, "new@b.example")
            .Type(1033, "")
            .Type(1050, "SN-78");
        p.Click(IDOK);
    });
    Run({"/E", "TX1"});
    // Shows that OnOK stored the slots before it formatted the parent's text.
    EXPECT_NE(infoAfter.find(" Company Name:\t\tNewCo\r\n"), std::string::npos);
    EXPECT_NE(infoAfter.find(" Telephone:\t\t555\r\n"), std::string::npos);

    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "Company name"), "NewCo");
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "TEL"), "555");
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "Email"), "new@b.example");
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "Department"), ""); // emptied, written empty
    // The ini had no memory size; it came from the host facts, and saving writes it out like a
    // typed value.
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "Memory size"), "512M Bytes");
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_TX1", "EmulatorSerialNo"), "SN-78");
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Company"), "NewCo");
    // The emptied position is stored as an empty value rather than left at Lab, so clearing a
    // field reaches the registry as well.
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Section"), "");
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Machine"), "IBM PC (Pentium 4 CPU 2.40GHz)");
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Os"), "Windows XP (5.10.2600 (SP2))");
    EXPECT_EQ(Ini("ZorInstMan.ini", "UserInfo", "Company"), "NewCo");
    EXPECT_EQ(Ini("ZorInstMan.ini", "UserInfo", "Tel"), "555");
    EXPECT_EQ(Ini("ZorInstMan.ini", "UserInfo", "Department"), "");
    // The install manager's file has no country field, so the key must be missing and not just
    // empty.
    EXPECT_EQ(Ini("ZorInstMan.ini", "UserInfo", "Country"), "(none)");
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(Infocard, UnknownSerialIsAskedForAtTheFirstPaintOnly) {
    // The section holds nothing but the mark, so the common fields are missing too; the serial's
    // own message must still be the one shown.
    WriteWindowsFile("Zor2Inst.ini", "[UserInformation_TX1]\r\nEmulatorSerialNo=???\r\n");
    ScriptedUiDriver ui;
    bool saveWasDisabled = false;
    // Queued ahead of the main dialog's script, because the first paint opens the profile dialog
    // before that script gets its turn.
    ui.OnDialog(IDD_PROFILE, [&](DialogActor& p) {
        EXPECT_TRUE(p.Visible(1050));
        EXPECT_EQ(p.Text(1050), "");
        // The other empty fields are optional inside this dialog, so the missing serial alone
        // keeps Save disabled.
        saveWasDisabled = !p.Enabled(IDOK);
        // Typing and clearing the serial drives OnFieldChanged both ways: the present bit is set
        // and Save comes on, then it is cleared and Save goes off.
        p.Type(1050, "SN-1");
        EXPECT_TRUE(p.Enabled(IDOK));
        p.Type(1050, "");
        EXPECT_FALSE(p.Enabled(IDOK));
        // Closes without saving, so the information text read afterwards still has an empty
        // serial.
        p.Close();
    });
    std::string info;
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
        info = d.Text(IDC_INFO_TEXT);
        ::SendMessageA(d.Window(), WM_PAINT, 0, 0); // a second paint asks nothing
        d.Close();
    });
    Run({"/E", "TX1"});
    EXPECT_TRUE(saveWasDisabled);
    // One box in total: the second paint sent from the main dialog's script added none.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(
        ui.Boxes()[0].text,
        "For user registration and technical support,\nInput the Serial No. of this emulator debugger.");
    EXPECT_EQ(ui.Boxes()[0].caption, "Corvane Support-information");
    EXPECT_EQ(ui.Boxes()[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
    // A serial that is expected but unknown keeps its line with nothing after the label, and the
    // software part is left out because the section has no software entries.
    EXPECT_NE(info.find("Product Information\r\nHardWare\r\n Serial No.:\t\r\n\r\nHost Information"),
              std::string::npos)
        << info;
    // Had the profile dialog not opened, its script would still be waiting here.
    EXPECT_EQ(ui.PendingScripts(), 0u);
    EXPECT_TRUE(ui.Errors().empty()) << testing::PrintToString(ui.Errors());
}

// Without a product key the serial is optional, so the missing company and other common fields
// lead to the yes-or-no question instead of the serial message.
TEST_F(Infocard, MissingFieldsAskFirstAndNoLeavesTheProfileDialogClosed) {
    ScriptedUiDriver ui;
    ui.AnswerBox(IDNO);
    CloseMain(ui);
    Run({"/J"});
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "ユーザ情報のいくつかが未入力になっています。\n入力を行いますか？");
    EXPECT_EQ(ui.Boxes()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
    // The main dialog is the one dialog recorded, so answering No did not open the profile dialog.
    EXPECT_EQ(ui.Dialogs().size(), 1u);
}

// The country has no row in Japanese, so it must pass from the registry through the profile and
// back without being shown or lost.
TEST_F(Infocard, JapaneseProfileRowsKeepTheCountryAndHideTheSerialWithoutAnEntry) {
    SetHklm(kUserInfoKey, "Country", "Nippon");
    ScriptedUiDriver ui;
    ui.AnswerBox(IDYES);
    ui.OnDialog(IDD_PROFILE, [](DialogActor& p) {
        // In this row the label's id is one above its edit's: 1039 is the edit and 1040 the label.
        EXPECT_EQ(p.Text(1039 + 1), "PC名（任意）:");
        // This edit takes the memory size in English; the Japanese layout needs one row fewer, so
        // it is hidden.
        EXPECT_FALSE(p.Visible(1045));
        EXPECT_FALSE(p.Visible(1050)); // no product key: no serial row
        EXPECT_TRUE(p.Enabled(IDOK));  // everything may stay empty
        // 1029 is the department here but the country in English. Using the wrong column would
        // overwrite Nippon, which the checks below would show.
        p.Type(1029, "Dept");
        p.Click(IDOK);
    });
    CloseMain(ui);
    Run({"/J"});
    EXPECT_EQ(TheUserProfile().GetSlot(kSlotCountry), "Nippon");
    EXPECT_EQ(TheUserProfile().GetSlot(kSlotDepartment), "Dept");
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Country"), "Nippon");
    EXPECT_TRUE(ui.Errors().empty());
}

// Saving the profile writes back what was read: values longer than a first buffer are read whole,
// the country without a Japanese row from the ini and the company from the registry alone.
TEST_F(Infocard, LongProfileValuesAreSavedBackWhole) {
    // 5000 characters are more than the 4088 bytes of the first ini read, so the value has to
    // survive the larger second read.
    const std::string country(5000, 'c'), company(5000, 'r');
    WriteWindowsFile("Zor2Inst.ini", "[UserInformation_Common]\r\nCountry=" + country + "\r\n");
    SetHklm(kUserInfoKey, "Company", company.c_str());
    ScriptedUiDriver ui;
    ui.AnswerBox(IDYES);
    // Saves without typing, so a change in the stored values could come only from loading, the
    // controls or saving.
    ui.OnDialog(IDD_PROFILE, [](DialogActor& p) { p.Click(IDOK); });
    CloseMain(ui);
    Run({"/J"});
    // The raw file is read because Ini would cut the value at 511 characters. The line ends on
    // both sides of the searched text make sure that nothing was added or lost.
    std::string ini = platform::testing::ReadFile(platform::ToUnixPath("C:\\WINDOWS") + "/Zor2Inst.ini");
    EXPECT_NE(ini.find("\r\nCountry=" + country + "\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nCompany name=" + company + "\r\n"), std::string::npos);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUserInfoKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // Reads the registry directly rather than through the program's helper, so a cut in the helper
    // could not hide a cut in what was stored. The buffer has room for 5000 characters and the
    // NUL.
    std::vector<char> stored(8192);
    DWORD size = static_cast<DWORD>(stored.size());
    EXPECT_EQ(
        RegQueryValueExA(key, "Company", nullptr, nullptr, reinterpret_cast<LPBYTE>(stored.data()), &size),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(stored.data(), company);
}

// An ini value that the first buffer cuts is read again whole, also where the cut falls before a
// double-byte character (the read then stops one byte short of the buffer's room), and one that
// just fits is read once.
TEST_F(Infocard, IniValuesCutByTheFirstBufferAreReadWhole) {
    // The cut before a double-byte character can happen only in a code page that has them;
    // TearDown switches back.
    ASSERT_TRUE(platform::SetCodePage(932));
    const std::string kana = "\x82\xA0"; // one double-byte character
    // The first buffer has room for 4087 characters. The first value stops at 4086, because the
    // two-byte character would not fit in the one byte left; the second fills the room exactly;
    // the third is one too long. In all three got + 2 is at least 4088, so the loop reads again
    // with 8176 bytes.
    const std::string values[] = {std::string(4086, 'a') + kana + "tail", std::string(4087, 'b'),
                                  std::string(4088, 'c')};
    for (const std::string& value : values) {
        WriteWindowsFile("Cut.ini", "[S]\r\nK=" + value + "\r\n");
        EXPECT_EQ(std::string(ReadInstallerIni("Cut.ini", "S", "K").GetString()), value) << value.size();
    }
}

// A registry text stored without its closing NUL (another program's write) is read whole, also one
// that fills the first buffer exactly.
TEST_F(Infocard, RegistryTextsWithoutTheirEndAreReadWhole) {
    // 4096 is the length that fills the first buffer exactly, and 5000 goes past it.
    for (size_t length : {4096u, 5000u}) {
        const std::string text(length, 'v');
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUserInfoKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size passed is the text's length without one more for the NUL, so the value is
        // stored unterminated.
        ASSERT_EQ(RegSetValueExA(key, "Company", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                 static_cast<DWORD>(length)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(ReadHklm(kUserInfoKey, "Company"), text) << length;
    }
}

TEST_F(Infocard, SavesTheSheetsInEitherLanguage) {
    Fixture();
    std::string folder = platform::testing::MakeTempDir("sheets");
    // Given without an extension, so finding support.txt later shows that the dialog's default
    // extension was added.
    std::string english = platform::ToWindowsPath(folder + "/support");
    std::string japanese = platform::ToWindowsPath(folder + "/registration.txt");
    ScriptedUiDriver ui;
    ui.AnswerFile(english);
    // The driver answers the file dialog from its queue during the click, so the sheet is written
    // before Close.
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [](DialogActor& d) { d.Click(IDC_MAKE_SUPPORT).Close(); });
    Run({"/E", "TX1"});
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.FileDialogs()[0].title, "Save as - TECHNICAL SUPPORT INFORMATION SHEET");
    EXPECT_EQ(ui.FileDialogs()[0].fileName, "support.txt");
    EXPECT_EQ(ui.FileDialogs()[0].filter, "Text File (*.txt)|*.txt|");
    // Compares the whole file, so a stray NUL at the end or a changed line end would fail. The
    // information text is expected unchanged in the middle of the sheet.
    EXPECT_EQ(
        platform::testing::ReadFile(folder + "/support.txt"),
        std::string("(( Information from CORVANE ))\r\n  When you inquire about the tool product, please "
                    "contact a person\r\n  in charge of this product by using this form.\r\n") +
            std::string(47, '-') +
            "\r\n\r\nTECHNICAL SUPPORT INFORMATION SHEET\r\n\r\n    Date: \r\n\r\nTo:\r\n Your Corvane Sales "
            "Engineer:\t_______________\r\n\r\n" +
            kEnglishInfo + "\r\nComments:\r\n\r\n\r\n");

    // Japanese under code page 932: the sheet is written in that code page; Cancel writes nothing.
    ResetUserProfile();
    ResetFirstPaint();
    // The code page must change before the resources are registered again, or the table would keep
    // its texts in the earlier one.
    ASSERT_TRUE(platform::SetCodePage(932));
    infocard::RegisterResources();
    // The file answers are used in order: the first click is cancelled and the second one saves.
    ui.CancelFile();
    ui.AnswerFile(japanese);
    std::string button;
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
        button = d.Text(IDC_MAKE_REGISTRATION);
        // The second click shows that the dialog goes on working after a cancelled save.
        d.Click(IDC_MAKE_REGISTRATION).Click(IDC_MAKE_REGISTRATION).Close();
    });
    Run({"/J", "TX1"});
    EXPECT_EQ(
        button,
        "\x83\x86\x81\x5B\x83\x55\x93\x6F\x98\x5E\x97\x70\x8E\x86\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B"
        "\x82\xF0\x8D\xEC\x90\xAC"); // ユーザ登録用紙のファイルを作成
    std::string sheet = platform::testing::ReadFile(folder + "/registration.txt");
    std::string head = "\x83\x86\x81\x5B\x83\x55\x93\x6F\x98\x5E\x97\x70\x8E\x86\r\n\r\n             "
                       "\x94\x4E   \x8C\x8E   \x93\xFA\r\n";
    EXPECT_EQ(sheet.substr(0, head.size()), head); // ユーザ登録用紙, the date line
    EXPECT_NE(sheet.find("\x81\xA1\x82\xA8\x8B\x71\x97\x6C\x82\xCC\x98\x41\x97\x8D\x90\xE6\r\n"),
              std::string::npos);                     // ■お客様の連絡先
    // Japanese kana in UTF-8 start with the byte E3, so one left in the sheet would mean that a
    // text had not been converted.
    EXPECT_EQ(sheet.find("\xE3"), std::string::npos); // no UTF-8 left
    // One file dialog from the English run and two from the Japanese run, the cancelled one
    // included.
    EXPECT_EQ(ui.FileDialogs().size(), 3u);

    // A file that cannot be created: the framework's message, and the dialog stays open.
    ResetFirstPaint();
    ui.AnswerFile("Z:\\nonexistent-folder\\x.txt");
    bool openAfter = false;
    ui.OnDialog(IDD_SUPPORTINFO_DIALOG, [&](DialogActor& d) {
        d.Click(IDC_MAKE_SUPPORT);
        // Shows that the exception was handled inside SaveSheet and neither closed the dialog nor
        // left the script.
        openAfter = d.IsOpen() && d.Visible(IDC_INFO_TEXT);
        d.Close();
    });
    // The driver keeps its list of boxes across runs, so the count is taken beforehand and exactly
    // one more is expected: the error box, with no question about the profile.
    size_t boxes = ui.Boxes().size();
    Run({"/J", "TX1"});
    EXPECT_TRUE(openAfter);
    ASSERT_EQ(ui.Boxes().size(), boxes + 1);
    EXPECT_EQ(ui.Boxes().back().icon, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(Infocard, TheProgramRunsFromAConsole) {
    Fixture();
    // A null text deletes the key. The telephone is required and the registry has none either, so
    // the masks are incomplete and the question is asked.
    WritePrivateProfileStringA(kCommonSection, "TEL", nullptr, kInstallerIni); // one field missing
    // In a batch run every box and dialog takes its default: the question opens the profile
    // dialog, whose Save writes the three stores, and the main dialog closes.
    std::string out = tooltest::RunTool("Infocard", "/E TX1", "ZOR_BATCH=1");
    EXPECT_NE(out.find("[dialog] Enter Your Profile"), std::string::npos) << out;
    EXPECT_NE(out.find("[dialog] Corvane Tools Support-information"), std::string::npos) << out;
    // The install manager's file did not exist before, so the value proves that Save ran in the
    // profile dialog.
    EXPECT_EQ(Ini("ZorInstMan.ini", "UserInfo", "Company"), "Acme");
    // The country was in the registry alone; finding it in the ini shows the profile going from
    // one store into the other.
    EXPECT_EQ(Ini("Zor2Inst.ini", "UserInformation_Common", "Country"), "Nowhere");
    EXPECT_EQ(ReadHklm(kUserInfoKey, "Memsize"), "512M Bytes");
}

// Takes the nearest index on either side of the valid range, -1 and 20.
TEST(UserProfileSlots, AnIndexOutsideTheSlotsReadsEmptyAndChangesNothing) {
    CUserProfile profile;
    profile.SetSlot(kSlotCompany, "Acme");
    for (int index : {-1, kProfileSlots}) {
        SCOPED_TRACE(index);
        profile.SetSlot(index, "x");
        EXPECT_EQ(profile.GetSlot(index), "");
    }
    EXPECT_EQ(profile.GetSlot(kSlotCompany), "Acme");
    // The mask still has bit 0 alone, so the refused writes did not touch it. Shifting by such an
    // index would be undefined, which is why SetSlot checks first.
    EXPECT_EQ(profile.presentMask, 1u << kSlotCompany);
}

// Checks how the host description is put together on both Windows families, including the
// fallbacks for missing values. Memory is shown in the largest unit that suits it: 1073741824
// bytes give 1G, 1072693248 give 1023M, 65536 give 64K.
TEST(HostInfo, DescribesThePcFromTheRegistryAndTheSystemFacts) {
    struct Case {
        const char* name;
        // 2 is the NT family and 1 the Windows 95/98 family, as in the Win32 platform ids; the two
        // take name and version from different registry keys.
        int platformId;
        std::vector<std::pair<std::string, std::string>> values; // "key|value name" -> text
        const char* memory;
        const char* cpu;
        const char* osName;
        const char* osVersion;
        const char* memoryText;
    } cases[] = {
        {"xp",
         2,
         {{std::string(kNtKey) + "|ProductName", "Microsoft Windows XP"},
          {std::string(kNtKey) + "|CurrentVersion", "5.1"},
          {std::string(kNtKey) + "|CurrentBuildNumber", "2600"},
          {std::string(kNtKey) + "|CSDVersion", "Service Pack 2"},
          {std::string(kCpuKey) + "|ProcessorNameString", "Intel(R) Pentium(R) 4 CPU 2.40GHz"}},
         "1073741824",
         "Pentium 4 CPU 2.40GHz",
         "Windows XP",
         "5.10.2600 (SP2)",
         "1G Bytes"},
        {"a product name that begins with Windows, without a service pack",
         2,
         {{std::string(kNtKey) + "|ProductName", "Windows 2000"},
          {std::string(kNtKey) + "|CurrentVersion", "5.0"},
          {std::string(kNtKey) + "|CurrentBuildNumber", "2195"}},
         "1073741824",
         "Pentium (MMX/Pro/II/iii/4/M/D/Celeron)",
         "Windows 2000",
         "5.00.2195",
         "1G Bytes"},
        {"no windows in the name",
         2,
         {{std::string(kNtKey) + "|ProductName", "Other OS"}},
         "1072693248",
         "Pentium (MMX/Pro/II/iii/4/M/D/Celeron)",
         "",
         "",
         "1023M Bytes"},
        {"98 with a letter",
         1,
         {{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|Version", "Windows 98"},
          {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|VersionNumber", "4.10.2222"},
          {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|SubVersionNumber", " A"},
          {"Enum\\Root\\*PNP0C01\\0000|CPU", "Pentium Pro"},
          {"hardware\\DESCRIPTION\\System\\CentralProcessor\\0|MMXIdentifier",
           "Intel(TM) MMX(TM) Technology"}},
         "65536",
         "Pentium II(or Pro/Celeron)",
         "Windows 98",
         "4.10.2222 A",
         "64K Bytes"},
        {"98 with a blank",
         1,
         {{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|VersionNumber", "4.10.1998"},
          {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|SubVersionNumber", " "},
          {"Enum\\Root\\*PNP0C01\\0000|CPU", "Pentium"},
          {"hardware\\DESCRIPTION\\System\\CentralProcessor\\0|MMXIdentifier",
           "Intel(TM) MMX(TM) Technology"}},
         "1024",
         "MMX  Pentium",
         "",
         "4.10.1998",
         "1K Bytes"},
        {"a Celeron keeps its name without the MMX identifier",
         1,
         {{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion|VersionNumber", "4.10.1998"},
          {std::string(kCpuKey) + "|ProcessorNameString", "Intel(R) Celeron(R) CPU 2.00GHz"},
          {"hardware\\DESCRIPTION\\System\\CentralProcessor\\0|MMXIdentifier",
           "Intel(TM) MMX(TM) Technology"}},
         "1024",
         "Celeron CPU 2.00GHz",
         "",
         "4.10.1998",
         "1K Bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or a processor name or service pack from the case before would
        // fill a gap that this case tests.
        platform::ResetRegistry();
        // Has to come before TheHostInfo is used, because the facts are collected once and then
        // kept.
        ResetHostInfo();
        WritePrivateProfileStringA("Version", "Platform", std::to_string(c.platformId).c_str(),
                                   platform::kPlatformSettingFile);
        WritePrivateProfileStringA("System", "TotalPhys", c.memory, platform::kPlatformSettingFile);
        for (const auto& [where, text] : c.values) {
            // The registry paths contain backslashes, so a bar divides the key from the value
            // name.
            size_t bar = where.find('|');
            SetHklm(where.substr(0, bar).c_str(), where.substr(bar + 1).c_str(), text.c_str());
        }
        CHostInfo& host = TheHostInfo();
        EXPECT_EQ(host.GetMachineType(), "IBM PC");
        EXPECT_EQ(host.GetCpuName(), c.cpu);
        EXPECT_EQ(host.GetOsName(), c.osName);
        EXPECT_EQ(host.GetOsVersion(), c.osVersion);
        EXPECT_EQ(host.GetMemorySize(), c.memoryText);
        // Collected once: later changes are not seen.
        WritePrivateProfileStringA("System", "TotalPhys", "2048", platform::kPlatformSettingFile);
        EXPECT_EQ(host.GetMemorySize(), c.memoryText);
    }
    // This test has no fixture to clean up after it, so it removes the settings that would
    // otherwise reach later tests.
    DeleteFileA(platform::kPlatformSettingFile);
}

} // namespace
