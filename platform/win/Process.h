#pragma once
// Starting programs, the environment, the process token and the process heap.
#include "platform/win/WinTypes.h"

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, STARTUPINFO, *LPSTARTUPINFOA;
#define STARTF_USESHOWWINDOW 0x00000001
#ifndef SW_SHOWDEFAULT
#define SW_SHOWDEFAULT 10
#endif
#ifndef SEE_MASK_FLAG_NO_UI
#define SEE_MASK_FLAG_NO_UI 0x00000400
#endif

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

struct _SECURITY_ATTRIBUTES;
// The command line is split by the Windows argument rules (blanks separate, double quotes group,
// backslashes escape a quote only in front of it); the first argument is the program, a Windows
// path. The program runs directly, never through a shell, in the given folder (Windows path; null:
// the caller's). Answers FALSE (ERROR_FILE_NOT_FOUND, ERROR_DIRECTORY, ERROR_ACCESS_DENIED) when it
// cannot be started. The handles name the started program; nobody has to wait for it.
BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, _SECURITY_ATTRIBUTES* processAttributes,
                    _SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startup,
                    LPPROCESS_INFORMATION info);

// Answers the length without the terminator, or the size needed with it when the buffer is too
// small; 0 (ERROR_ENVVAR_NOT_FOUND) for a variable that is not set.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_DIRECTORY 267L
#define ERROR_NONE_MAPPED 1332L

// The process heap.
HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);
#define HEAP_ZERO_MEMORY 0x00000008

// The process token: its user is the Unix user, its groups hold the built-in Administrators alias
// for uid 0 only.
typedef void* PSID;
struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};
struct TOKEN_USER {
    SID_AND_ATTRIBUTES User;
};
struct TOKEN_GROUPS {
    DWORD GroupCount;
    SID_AND_ATTRIBUTES Groups[1];
};
struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020L
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220L
#define TOKEN_QUERY 0x0008
enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenGroups = 2 };
enum SID_NAME_USE { SidTypeUser = 1, SidTypeGroup, SidTypeDomain, SidTypeAlias, SidTypeWellKnownGroup };

HANDLE GetCurrentProcess();
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size, DWORD* needed);
BOOL LookupAccountSidA(LPCSTR system, PSID sid, LPSTR name, DWORD* nameSize, LPSTR domain, DWORD* domainSize,
                       SID_NAME_USE* use);
BOOL AllocateAndInitializeSid(SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD a0, DWORD a1, DWORD a2,
                              DWORD a3, DWORD a4, DWORD a5, DWORD a6, DWORD a7, PSID* sid);
BOOL EqualSid(PSID a, PSID b);
PVOID FreeSid(PSID sid);

namespace platform {
// Test hook: the token's user and whether it is an administrator, instead of the Unix user's.
void SetTokenUserForTests(const char* user, bool administrator);
void ResetTokenUser();
// Test hook: the next `count` token queries (OpenProcessToken, GetTokenInformation,
// LookupAccountSidA, AllocateAndInitializeSid) fail, counting from the `first` (0 = the next).
void FailTokenCalls(int first, int count);
// The number of SIDs and heap blocks handed out and not yet freed.
size_t LiveSecurityBlocks();
} // namespace platform
