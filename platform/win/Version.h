#pragma once
// File version information. A module's version resource is the version values of its resource
// table (platform/afx/Resource.h): "FileVersion" and "ProductVersion" ("1.2.3.4" or "1, 2, 3, 4")
// give the fixed file information, every value is a string of the block
// "\StringFileInfo\040904B0\<name>". A file whose table carries no version values, or that is no
// loadable library, has no version resource. The library is loaded for the read and unloaded
// right after (already loaded: only its reference count moves).
#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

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

// The size of the version block, 0 when the file has none (ERROR_RESOURCE_TYPE_NOT_FOUND) or is
// missing (ERROR_FILE_NOT_FOUND). `handle` is set to 0.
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
