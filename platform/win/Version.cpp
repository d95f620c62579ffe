#include "platform/win/Version.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/afx/Resource.h"
#include "platform/win/CodePage.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

constexpr DWORD kMagic = 0x5245565Au; // "ZVER"

// The block: this header, then each value as "name\0value\0".
struct BlockHeader {
    DWORD magic;
    DWORD size;
    DWORD count;
    WORD translation[2];
    VS_FIXEDFILEINFO fixed;
};

// "1.2.3.4" or "1, 2, 3, 4" into the two version words; missing parts are 0.
void ParseVersion(const char* text, DWORD& ms, DWORD& ls) {
    DWORD part[4] = {0, 0, 0, 0};
    const char* p = text ? text : "";
    for (int i = 0; i < 4 && *p; ++i) {
        while (*p == ' ')
            ++p;
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p) break;
        part[i] = static_cast<DWORD>(v & 0xFFFF);
        p = end;
        while (*p == ' ')
            ++p;
        if (*p != '.' && *p != ',') break;
        ++p;
    }
    ms = (part[0] << 16) | part[1];
    ls = (part[2] << 16) | part[3];
}

// The block of a file, or an empty text with the error set.
std::string ReadBlock(LPCSTR fileName) {
    std::string unix = fileName ? platform::ToUnixPath(fileName) : std::string();
    struct stat st;
    if (unix.empty() || stat(unix.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return "";
    }
    void* lib = dlopen(unix.c_str(), RTLD_LAZY | RTLD_LOCAL | platform::KeepMappedFlag());
    if (!lib) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return "";
    }
    std::string block;
    const platform::ResourceTable* table = platform::ResourceTableOf(static_cast<HINSTANCE>(lib));
    if (table && !table->version.empty()) {
        BlockHeader h{};
        h.magic = kMagic;
        h.count = static_cast<DWORD>(table->version.size());
        h.translation[0] = 0x0409;
        h.translation[1] = 0x04B0;
        h.fixed.dwSignature = VS_FFI_SIGNATURE;
        h.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
        h.fixed.dwFileFlagsMask = 0x3F;
        h.fixed.dwFileOS = VOS_NT_WINDOWS32;
        h.fixed.dwFileType = VFT_DLL;
        std::string values;
        for (const platform::ResVersionValue& v : table->version) {
            if (!v.key) continue;
            if (std::strcmp(v.key, "FileVersion") == 0)
                ParseVersion(v.value, h.fixed.dwFileVersionMS, h.fixed.dwFileVersionLS);
            else if (std::strcmp(v.key, "ProductVersion") == 0)
                ParseVersion(v.value, h.fixed.dwProductVersionMS, h.fixed.dwProductVersionLS);
            values.append(v.key).push_back('\0');
            values.append(v.value ? v.value : "").push_back('\0');
        }
        h.size = static_cast<DWORD>(sizeof h + values.size());
        block.assign(reinterpret_cast<const char*>(&h), sizeof h);
        block += values;
    } else {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    dlclose(lib);
    return block;
}

bool SameNoCase(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    if (handle) *handle = 0;
    return static_cast<DWORD>(ReadBlock(fileName).size());
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string block = ReadBlock(fileName);
    if (block.empty()) return FALSE;
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    if (!block || !subBlock || !buffer) return FALSE;
    auto* h = static_cast<const BlockHeader*>(block);
    if (h->magic != kMagic) return FALSE;
    // The path's parts, without empty ones ("\" alone is the root).
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = subBlock;; ++p) {
        if (*p == '\\' || *p == 0) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
            if (!*p) break;
        } else {
            cur.push_back(*p);
        }
    }
    if (parts.empty()) {
        *buffer = const_cast<VS_FIXEDFILEINFO*>(&h->fixed);
        if (length) *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (parts.size() == 2 && SameNoCase(parts[0], "VarFileInfo") && SameNoCase(parts[1], "Translation")) {
        *buffer = const_cast<WORD*>(h->translation);
        if (length) *length = sizeof h->translation;
        return TRUE;
    }
    if (parts.size() != 3 || !SameNoCase(parts[0], "StringFileInfo")) return FALSE;
    const char* p = reinterpret_cast<const char*>(h + 1);
    const char* end = reinterpret_cast<const char*>(h) + h->size;
    for (DWORD i = 0; i < h->count && p < end; ++i) {
        const char* key = p;
        const char* value = key + std::strlen(key) + 1;
        p = value + std::strlen(value) + 1;
        if (SameNoCase(parts[2], key)) {
            *buffer = const_cast<char*>(value);
            if (length) *length = static_cast<UINT>(std::strlen(value) + 1);
            return TRUE;
        }
    }
    return FALSE;
}
