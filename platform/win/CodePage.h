#pragma once
// The process's ANSI code page. Texts are bytes in this code page: UTF-8 (65001) by default, or 932
// (double-byte) for tests of the multibyte rules. As with the Windows C run time, UTF-8 counts as a
// single-byte code page for lead-byte tests: its continuation bytes are never ASCII, so walking it a
// byte at a time never splits at '\\' or '|'.
#include "platform/win/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x08
#define MB_PRECOMPOSED 0x01
#define WC_NO_BEST_FIT_CHARS 0x400

namespace platform {
// Sets the active code page (65001 or 932); answers false for a code page the platform lacks.
bool SetCodePage(UINT codePage);
// The bytes of the character of the active code page that starts at `p` (of the `n` there) and that
// a terminal shows as text; 0 where none starts: a control (C0, DEL, the C1 controls), a byte no
// character starts with, or a character cut short or broken.
size_t ShownCharLength(const char* p, size_t n);
} // namespace platform

UINT GetACP();
UINT GetOEMCP();
BOOL IsDBCSLeadByte(BYTE c);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c);
LPSTR CharNextA(LPCSTR p);
LPSTR CharPrevA(LPCSTR start, LPCSTR p);
LPSTR CharUpperA(LPSTR s);
LPSTR CharLowerA(LPSTR s);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefault);
int lstrlenA(LPCSTR s);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int max);
LPSTR lstrcatA(LPSTR dst, LPCSTR src);
inline int lstrlen(LPCSTR s) {
    return lstrlenA(s);
}
inline int lstrcmp(LPCSTR a, LPCSTR b) {
    return lstrcmpA(a, b);
}
inline int lstrcmpi(LPCSTR a, LPCSTR b) {
    return lstrcmpiA(a, b);
}
inline LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    return lstrcpyA(dst, src);
}
inline LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max) {
    return lstrcpynA(dst, src, max);
}
inline LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    return lstrcatA(dst, src);
}
