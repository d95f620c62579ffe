#include "platform/win/Version.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/win/CodePage.h"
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

// Reads `size` bytes at `offset` of the file; false when the file has fewer.
bool ReadAt(int fd, uint64_t offset, void* into, size_t size) {
    char* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Whether [offset, offset + size) lies within a file of `fileSize` bytes.
bool Within(uint64_t offset, uint64_t size, uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

// The version values of an ELF file (its ZOR_VERSION_SECTION after the signature), read from its
// bytes alone; false (with the error) when the file has no such section or it is damaged.
constexpr uint64_t kMostVersionBytes = 64 * 1024;
bool ReadVersionSection(int fd, uint64_t fileSize, std::string& values) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    Elf64_Ehdr header{};
    if (!ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum ||
        !Within(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), fileSize))
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || !Within(names.sh_offset, names.sh_size, fileSize)) return false;
    static constexpr char kName[] = ZOR_VERSION_SECTION;
    for (const Elf64_Shdr& section : sections) {
        char name[sizeof kName] = {};
        if (section.sh_name >= names.sh_size || names.sh_size - section.sh_name < sizeof kName ||
            !ReadAt(fd, names.sh_offset + section.sh_name, name, sizeof name) ||
            std::memcmp(name, kName, sizeof kName) != 0)
            continue;
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        if (section.sh_type != SHT_PROGBITS || section.sh_size > kMostVersionBytes ||
            !Within(section.sh_offset, section.sh_size, fileSize))
            return false;
        std::string bytes(section.sh_size, '\0');
        if (!ReadAt(fd, section.sh_offset, bytes.data(), bytes.size())) return false;
        if (bytes.compare(0, sizeof kVersionResourceSignature,
                          std::string(kVersionResourceSignature, sizeof kVersionResourceSignature)) != 0)
            return false;
        // Pairs of texts up to the empty name; each text ends within the section.
        size_t at = sizeof kVersionResourceSignature;
        while (true) {
            const size_t keyEnd = bytes.find('\0', at);
            if (keyEnd == std::string::npos) return false;
            if (keyEnd == at) break;
            const size_t valueEnd = bytes.find('\0', keyEnd + 1);
            if (valueEnd == std::string::npos) return false;
            at = valueEnd + 1;
        }
        values = bytes.substr(sizeof kVersionResourceSignature, at - sizeof kVersionResourceSignature);
        SetLastError(values.empty() ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_SUCCESS);
        return !values.empty();
    }
    return false;
}

// The block of a file, or an empty text with the error set. The file is only read: a library is
// never loaded, so none of its code runs and a damaged one is just a file without a version.
std::string ReadBlock(LPCSTR fileName) {
    std::string unix = fileName ? platform::ToUnixPath(fileName) : std::string();
    struct stat st;
    if (unix.empty() || stat(unix.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return "";
    }
    const int fd = open(unix.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        SetLastError(ERROR_READ_FAULT);
        return "";
    }
    std::string values;
    const bool found = ReadVersionSection(fd, static_cast<uint64_t>(st.st_size), values);
    close(fd);
    if (!found) return "";
    BlockHeader h{};
    h.magic = kMagic;
    h.translation[0] = 0x0409;
    h.translation[1] = 0x04B0;
    h.fixed.dwSignature = VS_FFI_SIGNATURE;
    h.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    h.fixed.dwFileFlagsMask = 0x3F;
    h.fixed.dwFileOS = VOS_NT_WINDOWS32;
    h.fixed.dwFileType = VFT_DLL;
    for (size_t at = 0; at < values.size();) {
        const char* key = values.c_str() + at;
        const char* value = key + std::strlen(key) + 1;
        if (std::strcmp(key, "FileVersion") == 0)
            ParseVersion(value, h.fixed.dwFileVersionMS, h.fixed.dwFileVersionLS);
        else if (std::strcmp(key, "ProductVersion") == 0)
            ParseVersion(value, h.fixed.dwProductVersionMS, h.fixed.dwProductVersionLS);
        at = static_cast<size_t>(value - values.c_str()) + std::strlen(value) + 1;
        ++h.count;
    }
    h.size = static_cast<DWORD>(sizeof h + values.size());
    std::string block(reinterpret_cast<const char*>(&h), sizeof h);
    return block + values;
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
