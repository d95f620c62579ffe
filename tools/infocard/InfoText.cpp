/*
 * Builds the customer, product and host texts from the user profile and the installer's ini file,
 * in the language held by one program-wide flag. FormatInfoText joins the three blocks under
 * headings, and both sheets place that result between their own header and trailer. Nothing is
 * cached here: each call reads the flag and the profile again, so a change shows in the next text
 * built. Japanese literals are written in UTF-8 and must be converted before they are joined with
 * other text.
 */
#include "tools/infocard/InfoText.h"

#include <atomic>

#include "platform/afx/ResourceText.h"
#include "tools/infocard/UserProfile.h"

namespace {

// Atomic, so threads may read and set it without a lock. The display is English until
// SetJapaneseDisplay is called with true.
std::atomic<bool> g_japanese{false};

CString Slot(int index) {
    return TheUserProfile().GetSlot(index);
}

// The license-id form: 24 characters with "-" at the 5th, 10th, 15th and 20th.
bool IsLicenseId(const CString& text) {
    // The length test must come first, as it makes the indexes below valid.
    if (text.GetLength() != 24) return false;
    // Zero-based positions: "AAAA-BBBB-CCCC-DDDD-EEEE" passes. The other characters are not
    // examined, so a hyphen or blank among them is accepted.
    for (int at : {4, 9, 14, 19})
        if (text[at] != '-') return false;
    return true;
}

// Plain ASCII, so it is joined without conversion, unlike the two Japanese texts below.
const char kRule[] = "-----------------------------------------------\r\n";
const char kJapaneseDateLine[] = "             年   月   日\r\n";
const char kJapaneseTrailer[] =
    "\r\n■ご使用のマイコン型名（複数可）:\r\n\r\n\r\n■営業所名:\r\n\r\n\r\n■通信欄:\r\n\r\n\r\n";

} // namespace

bool IsJapaneseDisplay() {
    return g_japanese;
}

void SetJapaneseDisplay(bool japanese) {
    g_japanese = japanese;
}

CString LanguageText(const char* japanese, const char* english) {
    return IsJapaneseDisplay() ? platform::AnsiFromUtf8(japanese) : CString(english);
}

// Only the labels are converted; slot texts are appended as the profile returns them. The two
// languages differ in more than wording: the order of lines changes, and only the English form has
// a country line. An empty slot still prints its label.
CString FormatCustomerBlock() {
    if (IsJapaneseDisplay()) {
        auto J = platform::AnsiFromUtf8;
        return J("　会社名\t: ") + Slot(kSlotCompany) + J("\r\n　住所\t\t: ") + Slot(kSlotAddress) +
               J("\r\n　所属部署名\t: ") + Slot(kSlotDepartment) + J("\r\n　ご担当者名\t: ") +
               Slot(kSlotUser) + J("\r\n　電話番号\t: ") + Slot(kSlotTel) + J("\r\n　ＦＡＸ番号\t: ") +
               Slot(kSlotFax) + J("\r\n　電子メール\t: ") + Slot(kSlotEmail) + "\r\n";
    }
    return " Company Name:\t\t" + Slot(kSlotCompany) + "\r\n Company Address:\t" + Slot(kSlotAddress) +
           "\r\n Country:\t\t" + Slot(kSlotCountry) + "\r\n Name:\t\t\t" + Slot(kSlotUser) +
           "\r\n Position / Job Title:\t" + Slot(kSlotDepartment) + "\r\n Email:\t\t\t" + Slot(kSlotEmail) +
           "\r\n Telephone:\t\t" + Slot(kSlotTel) + "\r\n Fax:\t\t\t" + Slot(kSlotFax) + "\r\n";
}

CString FormatHostBlock() {
    if (IsJapaneseDisplay()) {
        auto J = platform::AnsiFromUtf8;
        return J("　ＰＣ名\t: ") + Slot(kSlotPc) + J("\r\n　メモリサイズ\t: ") + Slot(kSlotMemory) +
               J("\r\n　ＯＳ\t\t: ") + Slot(kSlotOs) + "\r\n";
    }
    return " PC:\t\t" + Slot(kSlotPc) + "\r\n Memory Size:\t" + Slot(kSlotMemory) + "\r\n OS:\t\t" +
           Slot(kSlotOs) + "\r\n";
}

// Collects hardware and software lines separately, so that each subheading is printed only when
// something stands under it. The values come from the profile's section of the installer's ini
// file, except the hardware serial number, which comes from the profile slot.
CString FormatProductBlock() {
    const CUserProfile& profile = TheUserProfile();
    // Without a product key there is no section to read. FormatInfoText still prints its product
    // heading above the empty block.
    if (profile.GetProductKey().IsEmpty()) return "";
    CString section = profile.ProductSection();
    auto read = [&](const char* key) { return ReadInstallerIni(kInstallerIni, section, key); };
    CString softwareSr = read("SoftwareSR"), software = read("Software"), softwareVer = read("SoftwareVer");
    CString softwareSerial = read("SoftwareSerial"), licenseId = read("LicenseID");
    CString hardware = read("EmulatorHardware"), emulatorSoftware = read("EmulatorSoftware");
    CString emulatorSoftwareSr = read("EmulatorSoftwareSR"),
            emulatorSoftwareVer = read("EmulatorSoftwareVer");

    CString productId = LanguageText("　製品型名\t: ", " Product ID:\t");
    CString serialNo = LanguageText("　シリアル番号\t: ", " Serial No.:\t");
    CString name = LanguageText("　名称\t\t: ", " Name:\t\t");
    CString version = LanguageText("　バージョン\t: ", " Version:\t");
    CString license = LanguageText("　ライセンスＩＤ: ", " License ID:\t");
    auto line = [](const CString& label, const CString& value) { return label + value + "\r\n"; };
    // Prefers the first text and falls back to the second only when the first is empty.
    auto firstOf = [](const CString& a, const CString& b) { return a.IsEmpty() ? b : a; };

    CString hardwareLines;
    if (!hardware.IsEmpty()) hardwareLines += line(productId, hardware);
    // The serial line also appears when the serial is known but not valid, even if the slot is
    // empty; the label then stands without a value.
    if (!profile.GetSlot(kSlotSerial).IsEmpty() || (profile.serialKnown && !profile.serialValid))
        hardwareLines += line(serialNo, profile.GetSlot(kSlotSerial));

    CString softwareLines;
    // Emulator entries win over the general ones, each decided by itself: with EmulatorSoftwareVer
    // "2.0" and SoftwareVer "1.0" the sheet shows 2.0, while an empty EmulatorSoftware still lets
    // Software supply the name.
    if (CString v = firstOf(emulatorSoftwareSr, softwareSr); !v.IsEmpty())
        softwareLines += line(productId, v);
    if (CString v = firstOf(emulatorSoftware, software); !v.IsEmpty()) softwareLines += line(name, v);
    if (CString v = firstOf(emulatorSoftwareVer, softwareVer); !v.IsEmpty())
        softwareLines += line(version, v);
    // An explicit LicenseID wins. Otherwise a software serial in license form is printed as the
    // license.
    if (!licenseId.IsEmpty())
        softwareLines += line(license, licenseId);
    else if (IsLicenseId(softwareSerial))
        softwareLines += line(license, softwareSerial);
    // A serial in license form is never printed as a serial number, so it is left out altogether
    // when LicenseID is also filled.
    if (!softwareSerial.IsEmpty() && !IsLicenseId(softwareSerial))
        softwareLines += line(serialNo, softwareSerial);

    CString block;
    if (!hardwareLines.IsEmpty()) block += LanguageText("□ハードウエア\r\n", "HardWare\r\n") + hardwareLines;
    // The blank line separates the two groups, so it is added only when both are present.
    if (!hardwareLines.IsEmpty() && !softwareLines.IsEmpty()) block += "\r\n";
    if (!softwareLines.IsEmpty()) block += LanguageText("□ソフトウエア\r\n", "SoftWare\r\n") + softwareLines;
    return block;
}

// Each block ends its own last line, so the extra line break after it makes one blank line before
// the next heading or the trailer.
CString FormatInfoText() {
    return LanguageText("■お客様の連絡先\r\n", "Customer Information\r\n") + FormatCustomerBlock() + "\r\n" +
           LanguageText("■製品情報\r\n", "Product Information\r\n") + FormatProductBlock() + "\r\n" +
           LanguageText("■ＰＣ環境\r\n", "Host Information\r\n") + FormatHostBlock() + "\r\n";
}

CString BuildRegistrationSheet() {
    CString header = LanguageText("ユーザ登録用紙\r\n"
                                  "\r\n"
                                  "             年   月   日\r\n"
                                  "\r\n"
                                  "■宛先\r\n"
                                  "　Corvane株式会社\r\n"
                                  "　ツール ユーザ登録窓口 (tool-registration@corvane.example)\r\n"
                                  "\r\n",
                                  "USER REGISTRATION SHEET\r\n\r\n    Date: \r\n\r\nTo:\r\n Your Corvane "
                                  "Sales Engineer:\t_______________\r\n\r\n");
    // The Japanese trailer is shared with the support sheet. The English one differs, as only this
    // sheet asks for the microcomputer families.
    CString trailer =
        LanguageText(kJapaneseTrailer, "\r\nMicrocomputer Families(or Series) in your using:\r\n\r\n\r\n"
                                       "Comments:\r\n\r\n\r\n");
    return header + FormatInfoText() + trailer;
}

CString BuildSupportSheet() {
    CString header;
    // The header mixes converted text with kRule, so it is pieced together here instead of going
    // through a single LanguageText call.
    if (IsJapaneseDisplay()) {
        header = platform::AnsiFromUtf8(
                     "(( Corvaneからのお知らせ ))\r\n"
                     "  この用紙は、技術サポート連絡用のひな形ファイルとしてご利用いただけます。\r\n"
                     "  通信欄にお問い合わせ内容をご記入の上、コンタクトセンタ (support@corvane.example) "
                     "へお送りください。\r\n"
                     "  (コンタクトセンタとユーザ登録窓口は異なりますのでご注意ください。)\r\n") +
                 kRule + "\r\n" + platform::AnsiFromUtf8("技術サポート連絡書\r\n") + "\r\n" +
                 platform::AnsiFromUtf8(kJapaneseDateLine) + "\r\n" +
                 platform::AnsiFromUtf8("■宛先\r\n"
                                        "　Corvane株式会社\r\n"
                                        "　コンタクトセンタ (support@corvane.example)\r\n") +
                 "\r\n";
    } else {
        // The CString wrapper is needed because two plain character arrays cannot be joined with
        // +.
        header =
            CString("(( Information from CORVANE ))\r\n"
                    "  When you inquire about the tool product, please contact a person\r\n"
                    "  in charge of this product by using this form.\r\n") +
            kRule +
            "\r\nTECHNICAL SUPPORT INFORMATION SHEET\r\n\r\n    Date: \r\n\r\nTo:\r\n Your Corvane Sales "
            "Engineer:\t_______________\r\n\r\n";
    }
    CString trailer = LanguageText(kJapaneseTrailer, "\r\nComments:\r\n\r\n\r\n");
    return header + FormatInfoText() + trailer;
}
