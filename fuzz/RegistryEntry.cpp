// The fuzz entry over the registry's hive text: the input is the current user's hive file, read
// through the registry functions with buffers of every size that matters, saved and read back.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace fuzz {
namespace {

std::string HiveFile() {
    return platform::RootDir() + "/registry/HKCU.reg";
}

void WriteHive(const std::string& text) {
    std::filesystem::create_directories(platform::RootDir() + "/registry");
    std::ofstream(HiveFile(), std::ios::binary | std::ios::trunc) << text;
}

// A reading into `given` bytes: what it answers must lie within them, and a refusal for room must
// say how much is needed. Without a buffer it is a question for the size alone.
void CheckSized(LSTATUS status, const std::vector<char>& buffer, DWORD size, DWORD given) {
    if (buffer.empty()) return;
    if (status == ERROR_SUCCESS && size > given) Broken("a registry read beyond the buffer it was given");
    if (status == ERROR_MORE_DATA && size <= given) Broken("more room asked for than was needed");
}

// Every key and value under the key, as text, each value also read into buffers one byte short
// and of its exact size.
void Dump(HKEY key, const std::string& path, int depth, std::ostringstream& out) {
    if (depth > 12) return;
    for (DWORD i = 0; i < 4096; ++i) {
        char name[256 + 1];
        DWORD nameLength = sizeof name;
        DWORD type = 0, size = 0;
        LSTATUS status = RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        for (DWORD given : {size ? size - 1 : 0, size}) {
            std::vector<char> data(given);
            DWORD got = given;
            DWORD nameRoom = sizeof name;
            status = RegEnumValueA(key, i, name, &nameRoom, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                   &got);
            CheckSized(status, data, got, given);
            if (given == size && status == ERROR_SUCCESS)
                out << path << " " << std::string(name, nameLength) << " " << type << " "
                    << std::string(data.begin(), data.end()) << "\n";
            // By name (a name the file gives twice answers its first value).
            got = given;
            status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
            CheckSized(status, data, got, given);
        }
    }
    for (DWORD i = 0; i < 4096; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        LSTATUS status = RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        out << path << "\\" << name << "\n";
        Dump(sub, path + "\\" + name, depth + 1, out);
        RegCloseKey(sub);
    }
}

std::string DumpHive() {
    std::ostringstream out;
    Dump(HKEY_CURRENT_USER, "", 0, out);
    return out.str();
}

} // namespace

int RegistryHive(const uint8_t* data, size_t size) {
    platform::ResetRegistry();
    WriteHive(std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = DumpHive();
    DWORD subKeys = 0, values = 0, longestName = 0, longestValue = 0;
    RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, &subKeys, &longestName, nullptr, &values,
                     nullptr, &longestValue, nullptr, nullptr);

    // A change saves the hive; what was saved reads back as what was read, the change aside.
    HKEY key = nullptr;
    if (first.find("zz fuzz change") == std::string::npos &&
        RegCreateKeyExA(HKEY_CURRENT_USER, "zz fuzz change", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        const BYTE value[] = "changed";
        RegSetValueExA(key, "value", 0, REG_SZ, value, sizeof value);
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_CURRENT_USER, "zz fuzz change");
        std::ostringstream saved;
        saved << std::ifstream(HiveFile(), std::ios::binary).rdbuf();
        platform::ResetRegistry();
        WriteHive(saved.str());
        if (DumpHive() != first) Broken("the saved hive reads back otherwise than it was read");
    }
    platform::ResetRegistry();
    return 0;
}

} // namespace fuzz
