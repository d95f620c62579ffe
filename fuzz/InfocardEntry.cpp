// The fuzz entry over the support-information program's user profile: the installer's ini file and
// the UserInfo registry key it is read from, the texts made of it and the stores it is saved to.
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"
#include "tools/infocard/InfoText.h"
#include "tools/infocard/UserProfile.h"

namespace fuzz {
namespace {

void WriteUnixFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

int InfocardProfile(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    InstallQuietUi();
    // The first byte picks the display language and whether a product key is set; the rest up to a
    // form feed is the installer's ini file, after it the machine's registry hive.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = text.find('\f');
    const std::string ini = text.substr(0, cut);
    const std::string hive = cut == std::string::npos ? std::string() : text.substr(cut + 1);

    platform::ResetRegistry();
    WriteUnixFile(platform::RootDir() + "/registry/HKLM.reg", hive);
    const std::string windows = platform::ToUnixPath(platform::WindowsDirectory().c_str());
    WriteUnixFile(windows + "/" + kInstallerIni, ini);
    WriteUnixFile(windows + "/" + kInstallManagerIni, "");

    SetJapaneseDisplay(data[0] & 1);
    ResetUserProfile();
    CUserProfile& profile = TheUserProfile();
    if (data[0] & 2) profile.SetProductKey("ZOR-TOOLS");
    profile.LoadFromIni();
    profile.FillFromRegistry();
    FormatInfoText();
    BuildRegistrationSheet();
    BuildSupportSheet();
    SaveProfileToIni();
    SaveProfileToRegistry();
    SaveProfileToInstallManagerIni();
    profile.LoadFromIni();
    ResetUserProfile();
    platform::ResetRegistry();
    return 0;
}

} // namespace fuzz
