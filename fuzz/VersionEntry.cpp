// The fuzz entry over a module's version resource: the values the input gives become the version
// table of a loaded library, whose block is read as an installer reads it and queried by every
// road of VerQueryValue.
#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/afx/Resource.h"
#include "platform/installer/CallRecord.h"
#include "platform/win/PathMap.h"
#include "platform/win/Version.h"
#include "tools/install/InstallerFunctions.h"

namespace fuzz {
namespace {

// A library every program has loaded already (the C library, found by a function of its own that
// no sanitizer runtime stands in for), so that the version reader's load finds the handle its
// table is registered under.
std::string ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info) || !info.dli_fname) return "";
    return info.dli_fname;
}

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (data[i] != '\r')
            lines.back().push_back(static_cast<char>(data[i]));
    }
    for (std::string& line : lines)
        line.resize(strnlen(line.c_str(), line.size()));
    return lines;
}

// The value and its length as a reader sees them; a value that reaches past the block fails.
void Query(const std::vector<char>& block, const std::string& path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return;
    const char* at = static_cast<const char*>(value);
    if (at < block.data() || at + length > block.data() + block.size()) Broken("a version value outside its block");
}

} // namespace

int VersionResource(const uint8_t* data, size_t size) {
    static const std::string path = ModulePath();
    static void* const module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) Broken("the library that carries the table does not load");
    static const bool quiet = (InstallQuietUi(), true);
    (void)quiet;

    // "key=value" lines are the table (at most 32); the other lines are queries of the block, and
    // one that starts with '?' the condition and version of an installer's version check.
    std::vector<std::string> lines = Lines(data, size);
    std::vector<std::string> keys, values, queries;
    for (const std::string& line : lines) {
        size_t equals = line.find('=');
        if (equals != std::string::npos && keys.size() < 32) {
            keys.push_back(line.substr(0, equals));
            values.push_back(line.substr(equals + 1));
        } else {
            queries.push_back(line);
        }
    }
    std::vector<platform::ResVersionValue> version;
    for (size_t i = 0; i < keys.size(); ++i)
        version.push_back({keys[i].c_str(), values[i].c_str()});
    platform::ResourceTable table;
    table.version = version;
    platform::RegisterResourceModule(static_cast<HINSTANCE>(module), &table);

    const std::string file = platform::ToWindowsPath(path);
    DWORD handle = 0;
    DWORD blockSize = GetFileVersionInfoSizeA(file.c_str(), &handle);
    if ((blockSize == 0) != keys.empty()) Broken("a version block that does not follow its table");
    if (blockSize > 0) {
        // One byte short is refused and leaves the buffer as it was.
        std::vector<char> shortBlock(blockSize - 1, '\x7f');
        if (GetFileVersionInfoA(file.c_str(), handle, blockSize - 1, shortBlock.data()))
            Broken("a version block written into a buffer too small for it");
        std::vector<char> block(blockSize);
        if (!GetFileVersionInfoA(file.c_str(), handle, blockSize, block.data())) Broken("the sized block fails");
        Query(block, "\\");
        Query(block, "\\VarFileInfo\\Translation");
        for (const std::string& key : keys)
            Query(block, "\\StringFileInfo\\040904B0\\" + key);
        for (const std::string& query : queries)
            Query(block, query);
        for (const std::string& key : keys)
            platform::FindVersionValue(static_cast<HINSTANCE>(module), key.c_str());
    }
    for (const std::string& query : queries) {
        if (query.empty() || query[0] != '?') continue;
        InstallerCallRecord record{};
        std::string parameter = file + query;
        record.parameter = parameter.c_str();
        deployix::CheckFileVer(&record);
    }
    platform::RegisterResourceModule(static_cast<HINSTANCE>(module), nullptr);
    return 0;
}

} // namespace fuzz
