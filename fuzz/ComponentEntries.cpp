// Fuzz entries over what the driver, the installer and the generator read from outside: the
// communications component's settings text and open string, the installer's call records and INI
// merge, the generator's setup and profile files.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/comms/CommsInterface.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/ToolchainProfile.h"
#include "platform/com/BStr.h"
#include "platform/installer/CallRecord.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Profile.h"
#include "tools/install/InstallerFunctions.h"

namespace fuzz {
namespace {

// The input cut at its first line feed: the head (up to a zero byte) and the rest.
void SplitFirstLine(const uint8_t* data, size_t size, std::string& head, std::string& rest) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t cut = all.find('\n');
    head = all.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : all.substr(cut + 1);
    head = head.substr(0, strnlen(head.c_str(), head.size()));
}

void Take(BSTR text) {
    SysFreeString(text);
}

} // namespace

int CommsSettingsText(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        // Only the stand-in USB driver without devices; no serial port is configured.
        setenv("ZOR_USB", "none", 1);
        unsetenv("ZOR_SERIAL");
        platform::usb::ResetDevices();
        InstallQuietUi();
        return true;
    }();
    (void)quiet;
    std::string openString, settings;
    SplitFirstLine(data, size, openString, settings);
    settings = settings.substr(0, strnlen(settings.c_str(), settings.size()));

    CommsInterface comms;
    BSTR open = platform::AnsiToBstr(openString.c_str());
    BSTR text = platform::AnsiToBstr(settings.c_str());
    BSTR out = nullptr;
    comms.SetSettings(text);
    comms.GetSettings(&out);
    Take(out);
    out = nullptr;
    comms.GetLastErrorText(&out);
    Take(out);
    if (comms.Open(open) == S_OK) {
        out = nullptr;
        comms.GetConfiguration(&out);
        Take(out);
        uint32_t count = 0;
        CommsChannelSummary* table = nullptr;
        comms.GetChannels(&count, &table, nullptr);
        out = nullptr;
        comms.GetStatusText(&out);
        Take(out);
        comms.SetSettings(text);
        out = nullptr;
        comms.GetSettings(&out);
        Take(out);
        comms.Close();
    }
    out = nullptr;
    comms.GetLastErrorText(&out);
    Take(out);
    SysFreeString(open);
    SysFreeString(text);
    return 0;
}

int InstallerRecord(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The shape of the installer's table: at most 16 variables, slots of 1 to 64 and 1 to 256 bytes.
    InstallerCallRecord record{};
    record.maximum = 1 + data[0] % 16;
    record.nameWidth = 1 + data[1] % 64;
    record.valueWidth = 1 + data[2] % 256;
    record.count = data[3] % (record.maximum + 1);
    size_t at = 4;
    auto fill = [&](std::vector<char>& table, size_t bytes) {
        table.assign(bytes, 0);
        for (size_t i = 0; i < bytes && at < size; ++i)
            table[i] = static_cast<char>(data[at++]);
    };
    std::vector<char> names, values;
    fill(names, size_t(record.maximum) * record.nameWidth);
    fill(values, size_t(record.maximum) * record.valueWidth);
    record.names = names.data();
    record.values = values.data();
    std::string parameter(reinterpret_cast<const char*>(data + at), size - at);
    parameter = parameter.substr(0, strnlen(parameter.c_str(), parameter.size()));
    record.parameter = parameter.c_str();

    char buffer[300];
    deployix::GetInstallerVariable(&record, "MI_MODE", buffer, sizeof buffer);
    deployix::GetInstallerVariable(&record, parameter.c_str(), buffer, 1);
    deployix::CheckFileVer(&record);
    deployix::CheckWin2000(&record);
    deployix::GetDate(&record);
    deployix::GetWinVer(&record);
    // The merge: the parameter text as the source file, into a destination that starts as a copy.
    std::string source = WriteWorkFile("merge-source.ini", reinterpret_cast<const uint8_t*>(parameter.data()),
                                       parameter.size());
    std::string destination = WriteWorkFile("merge-dest.ini", data + 4, std::min<size_t>(size - 4, 512));
    deployix::SetInstallerVariable(&record, "MI_SRC", source.c_str());
    deployix::SetInstallerVariable(&record, "MI_DEST", destination.c_str());
    deployix::SetInstallerVariable(&record, "MI_MODE", data[0] & 1 ? "RI" : "I");
    deployix::MergeINI(&record);
    deployix::CleanZORToolbars(&record);
    return 0;
}

int GeneratorSetupFiles(const uint8_t* data, size_t size) {
    std::string path = WriteWorkFile("project.pgs", data, size);
    CReGenerator generator;
    generator.ReadSetupFile(path.c_str(), nullptr);
    for (CString* value : {&generator.m_stackPointerAddress, &generator.m_stackSize,
                           &generator.m_defaultStackPointerAddress, &generator.m_defaultStackSize,
                           &generator.m_stackSectionAddress}) {
        CString copy = *value;
        NormalizeHexValue(copy);
    }
    // The same text as a toolchain profile.
    CToolchainProfile profile;
    profile.SetToolchainProfilePath(path.c_str());
    profile.SetPgIniPath(path.c_str());
    CString value;
    ReadToolchainProfile(path.c_str(), "Toolchain", "Toolchain", value);
    LoadQuotedProfileValue(path.c_str(), generator.m_toolchainName);
    CStringArray entries;
    profile.ReadSeriesFolderSection(path.c_str(), "CPU", entries);
    CString lines;
    profile.ReadNumberedSections(path.c_str(), lines);
    CStringList order;
    profile.GetLinkageFileOrder(order);
    CStringArray phases;
    profile.GetBuildPhaseOrder("Build Phase", phases);
    profile.GetPhaseOptions("Options", generator.m_cpuType);
    profile.GetExtensionList();
    profile.GetDialogSetting();
    return 0;
}

} // namespace fuzz
