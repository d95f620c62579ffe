#pragma once
// File version information. A module's version resource is a block of its file's bytes, read from
// the file and never loaded or run: the section ZOR_VERSION_SECTION of the module's ELF file, which
// ZOR_DEFINE_VERSION_RESOURCE writes from the module's version values (platform/afx/Resource.h).
// "FileVersion" and "ProductVersion" ("1.2.3.4" or "1, 2, 3, 4") give the fixed file information,
// every value is a string of the block "\StringFileInfo\040904B0\<name>". A file without that
// section, or whose section is damaged, has no version resource.
#include <cstddef>

#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

// The section that holds a module's version values: the signature, then each value as
// "name\0value\0", then an empty name.
#define ZOR_VERSION_SECTION ".zor_version"
inline constexpr char kVersionResourceSignature[] = "ZOR-VERSION-1";

namespace platform {
constexpr size_t VersionTextLength(const char* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}
// The section's size for a table of {key, value} entries.
template <class Values>
constexpr size_t VersionResourceSize(const Values& values) {
    size_t n = sizeof kVersionResourceSignature + 1;
    for (const auto& v : values) n += VersionTextLength(v.key) + VersionTextLength(v.value) + 2;
    return n;
}
template <size_t N>
struct VersionResourceBytes {
    char bytes[N];
};
template <size_t N, class Values>
constexpr VersionResourceBytes<N> MakeVersionResource(const Values& values) {
    VersionResourceBytes<N> out{};
    size_t at = 0;
    for (char c : kVersionResourceSignature) out.bytes[at++] = c;
    for (const auto& v : values)
        for (const char* text : {v.key, v.value}) {
            for (size_t i = 0; i < VersionTextLength(text); ++i) out.bytes[at++] = text[i];
            out.bytes[at++] = '\0';
        }
    out.bytes[at] = '\0';
    return out;
}
} // namespace platform

// Writes a table of version values into the module's file; a module names it once, in the source
// file of the module itself (not of a library that several modules link).
#define ZOR_DEFINE_VERSION_RESOURCE(values)                                                                  \
    [[gnu::used, gnu::section(ZOR_VERSION_SECTION)]] constexpr auto zorVersionResource =                       \
        ::platform::MakeVersionResource<::platform::VersionResourceSize(values)>(values);

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// The size of the version block, 0 when the file has none or its section is damaged
// (ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_DATA_NOT_FOUND), is missing (ERROR_FILE_NOT_FOUND)
// or cannot be read (ERROR_READ_FAULT). `handle` is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO; "\StringFileInfo\<language>\<name>" a value (any language
// names the one string table; *length counts its characters with the terminator);
// "\VarFileInfo\Translation" the language and code-page words (0x0409, 0x04B0).
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

inline DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
    return GetFileVersionInfoSizeA(fileName, handle);
}
inline BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data) {
    return GetFileVersionInfoA(fileName, handle, size, data);
}
inline BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    return VerQueryValueA(block, subBlock, buffer, length);
}
