/*
 * Builds text lists of installed products from the registry subtree under kToolRoot, and answers
 * whether one expansion is set up there. Collect walks the products, then their versions; a
 * product counts when its Type value, a family value under its TARGET key and, for RTOS lists, its
 * name prefix all fit. Each version that yields a payload adds one line, and a key that cannot be
 * opened is passed over, so failures shorten the list instead of raising an error. Keys are raw
 * handles closed by the function that opened them, except the product key that
 * OpenMatchingProductKey hands to Collect.
 */
#include "generator/addon/ToolRegistryReader.h"

#include <algorithm>
#include <cstring>

namespace {

const char kToolRoot[] = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS";

struct TextKind {
    const char* text;
    int kind;
};
// Searched top to bottom for the first text contained in the toolchain name. Kinds 0, 1 and 8 have
// no row in kFamilies, so toolchains of those kinds get empty product lists.
const TextKind kToolchainNames[] = {
    {"Kalyx RISC engine Standard", 0}, {"VortaS,Vorta/300 Standard", 1}, {"Tessel Standard", 2},
    {"Corvane Quorra Standard", 3},    {"Ostrel Standard", 4},           {"Brindle Standard", 6},
    {"Zephral/100 Standard", 5},       {"Nimbra Family Standard", 7},    {"Ferrow CCNimbra", 8},
};
// The texts are value names looked up under a product's TARGET key. Kind 3 has two rows; when a
// product carries both, the earlier one, "Tessel/80 Series", goes into its line.
const TextKind kFamilies[] = {
    {"Tessel Family", 2}, {"Tessel/80 Series", 3},  {"Quorra/80 Series", 3},   {"Ostrel Family", 4},
    {"Brindle/Tiny Series", 6}, {"Nimbra Family", 7}, {"Zephral/100 Series", 5},
};
struct FileRow {
    const char* value;
    const char* label;
};
// Row order fixes the order of the items a group contributes, whatever order the registry holds
// the values in.
const FileRow kFileValues[] = {
    {"Startup", "Default C Linkege"},          {"Section", "Default C Linkege"},
    {"OSCopyFiles", "Default C Linkege"},      {"StartupASM", "Default Assembly Linkege"},
    {"SectionASM", "Default Assembly Linkege"}, {"DefaultCFG", "Configuration file"},
};

// The name may be a path of several levels, as kToolRoot is. A key that is returned must be closed
// by the caller.
HKEY OpenRead(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

void Append(std::string& text, const std::string& addition, char separator) {
    if (!text.empty()) text += separator;
    text += addition;
}

} // namespace

// The extern declaration in the header gives this external linkage; a const array at namespace
// scope would otherwise be local to this file.
const char kRtosProductPrefix[] = "OS";

int CToolRegistryReader::FindFamilyIdInText(const char* text) {
    if (!text) return -1;
    for (const TextKind& row : kToolchainNames)
        if (std::strstr(text, row.text)) return row.kind;
    return -1;
}

// Bytes are joined low byte first: 01 02 03 04 gives 0x04030201, and 00 02 gives 0x200. A wider
// value makes the query itself fail, because the buffer holds four bytes, and so ends as -1 too.
long CToolRegistryReader::ReadSmallNumber(HKEY key, const char* name) {
    DWORD type = 0;
    BYTE data[4] = {};
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_BINARY ||
        size > 4)
        return -1;
    unsigned long value = 0;
    for (DWORD i = 0; i < size; ++i)
        value |= static_cast<unsigned long>(data[i]) << (8 * i);
    return static_cast<long>(value);
}

// The first query asks for the size alone, the second fetches the data. A missing value and an
// empty one both come back as an empty string, and the callers here treat them alike.
std::string CToolRegistryReader::ReadStringValue(HKEY key, const char* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::string();
    // One byte beyond what the registry reports, so data without a terminator ends there.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    DWORD read = size;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS)
        return std::string();
    buffer[std::min<size_t>(read, size)] = '\0';
    return std::string(buffer.data());
}

bool CToolRegistryReader::EnumSubKeyNames(HKEY key, std::vector<std::string>& names) {
    for (DWORD index = 0;; ++index) {
        char name[260] = {};
        // The call overwrites length with that of the name found, so it has to be set back to the
        // full buffer size for each index.
        DWORD length = sizeof name;
        LSTATUS status = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return true;
        if (status != ERROR_SUCCESS) return false;
        names.emplace_back(name);
    }
}

bool CToolRegistryReader::ProductSupportsTarget(HKEY product, const char* toolchainName, std::string& familyName) {
    HKEY target = OpenRead(product, "TARGET");
    if (!target) return false;
    int kind = FindFamilyIdInText(toolchainName);
    bool found = false;
    for (const TextKind& row : kFamilies) {
        DWORD type = 0, size = 0;
        // Presence as REG_SZ is what counts; the value's data is not fetched. A kind of -1 equals
        // no row, so an unknown toolchain matches no product.
        if (RegQueryValueExA(target, row.text, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
            row.kind == kind) {
            familyName = row.text;
            found = true;
            break;
        }
    }
    RegCloseKey(target);
    return found;
}

HKEY CToolRegistryReader::OpenMatchingProductKey(const std::string& productName, HKEY root, const char* prefix,
                                                 long wantedType, const char* toolchainName, std::string& familyName) {
    // Checked before the key is opened, so a null return here leaves nothing to close. A name
    // shorter than the prefix does not match.
    if (prefix && productName.compare(0, std::strlen(prefix), prefix) != 0) return nullptr;
    HKEY product = OpenRead(root, productName);
    if (!product) return nullptr;
    if (ReadSmallNumber(product, "Type") != wantedType || !ProductSupportsTarget(product, toolchainName, familyName)) {
        RegCloseKey(product);
        return nullptr;
    }
    return product;
}

std::string CToolRegistryReader::ReadProductFiles(HKEY product, const std::string& version) {
    HKEY versionKey = OpenRead(product, version);
    if (!versionKey) return std::string();
    std::string payload;
    std::vector<std::string> groups;
    if (EnumSubKeyNames(versionKey, groups)) {
        for (const std::string& group : groups) {
            HKEY groupKey = OpenRead(versionKey, group);
            if (!groupKey) continue;
            // Groups of other types add nothing. Several groups of type 7 run together in one
            // payload, as "label|value" items with tabs between them.
            if (ReadSmallNumber(groupKey, "Type") == 7) {
                if (HKEY files = OpenRead(groupKey, "FILE")) {
                    for (const FileRow& row : kFileValues) {
                        std::string value = ReadStringValue(files, row.value);
                        if (!value.empty()) Append(payload, std::string(row.label) + "|" + value, '\t');
                    }
                    RegCloseKey(files);
                }
            }
            RegCloseKey(groupKey);
        }
    }
    RegCloseKey(versionKey);
    return payload;
}

std::string CToolRegistryReader::ReadDebuggerPath(HKEY product, const std::string& version) {
    HKEY versionKey = OpenRead(product, version);
    if (!versionKey) return std::string();
    std::string path;
    std::vector<std::string> entries;
    if (EnumSubKeyNames(versionKey, entries)) {
        for (const std::string& entry : entries) {
            HKEY entryKey = OpenRead(versionKey, entry);
            if (!entryKey) continue;
            long type = ReadSmallNumber(entryKey, "Type");
            // The first entry of type 4 or 5 ends the search even when its Path is empty; the
            // version then gives no line, though a later entry might have a path.
            bool pass = type == 4 || type == 5;
            if (pass) path = ReadStringValue(entryKey, "Path");
            RegCloseKey(entryKey);
            if (pass) break;
        }
    }
    RegCloseKey(versionKey);
    return path;
}

std::string CToolRegistryReader::Collect(const char* toolchainName, bool rtos) {
    HKEY root = OpenRead(HKEY_LOCAL_MACHINE, kToolRoot);
    if (!root) return std::string();
    std::string text;
    std::vector<std::string> products;
    if (EnumSubKeyNames(root, products)) {
        for (const std::string& productName : products) {
            std::string familyName;
            HKEY product = OpenMatchingProductKey(productName, root, rtos ? kRtosProductPrefix : nullptr,
                                                  rtos ? 1 : 2, toolchainName, familyName);
            if (!product) continue;
            std::vector<std::string> versions;
            if (EnumSubKeyNames(product, versions)) {
                for (const std::string& version : versions) {
                    // TARGET lies beside the version keys and holds the family values, so it is
                    // not taken for a version.
                    if (version == "TARGET") continue;
                    std::string payload = rtos ? ReadProductFiles(product, version) : ReadDebuggerPath(product, version);
                    if (payload.empty()) continue;
                    // One line per version, for example "Tessel Family OSKernel 1.0", a tab, then
                    // "Default C Linkege|a.c". Lines are joined by newlines, with none after the
                    // last.
                    Append(text, familyName + " " + productName + " " + version + "\t" + payload, '\n');
                }
            }
            RegCloseKey(product);
        }
    }
    RegCloseKey(root);
    return text;
}

std::string CToolRegistryReader::CollectRtosProducts(const char* toolchainName) {
    return Collect(toolchainName, true);
}

std::string CToolRegistryReader::CollectDebuggerProducts(const char* toolchainName) {
    return Collect(toolchainName, false);
}

bool CToolRegistryReader::IsOrviGenExpansionInstalled(const char* version) {
    if (!version) return false;
    // Compared as text: "10.0.0.0" counts as below "9.2.0.0".
    if (std::strcmp(version, "9.2.0.0") < 0) return false;
    HKEY root = OpenRead(HKEY_LOCAL_MACHINE, kToolRoot);
    if (!root) return false;
    bool installed = false;
    if (HKEY expansion = OpenRead(root, "Kalyx_OrviGen_Expansion")) {
        // The version text is used as a key name, so it must match the installed key in full. A
        // Tsetup key without a non-empty InstallType counts as not installed.
        if (HKEY setup = OpenRead(expansion, std::string(version) + "\\Tsetup")) {
            installed = !ReadStringValue(setup, "InstallType").empty();
            RegCloseKey(setup);
        }
        RegCloseKey(expansion);
    }
    RegCloseKey(root);
    return installed;
}
