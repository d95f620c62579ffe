#pragma once
// System utilities of the utility library: Windows version and locale tests, fonts, named events
// with generated names, starting programs and documents, the current account, environment
// variables, numbered lists in the application profile, resource images, and the multibyte-safe
// file finder.
#include "platform/afx/Coll.h"
#include "platform/afx/File.h"
#include "platform/afx/Font.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

struct _SECURITY_ATTRIBUTES;

BOOL IsWindowsNT();
BOOL IsWindows2000();
BOOL IsWindows9x();
// NT below version 4, or 4 with minor version 0.
BOOL IsWindowsNT4OrOlder();
BOOL IsJapaneseSystemLocale();

// Fills the list with heap copies of LOGFONT records (width 0; each element is a LOGFONT*, not a
// class-library object) of the screen fonts; answers the
// primary language of the system default locale (0 when it cannot be read).
DWORD EnumerateFonts(CObList& fonts);
// A font-enumeration procedure (its parameter is such a list) that takes the fonts EnumerateFonts
// takes on a system that is not Japanese, less every face for vertical writing (a face holding "@").
int CALLBACK EnumFontProcHorizontal(const LOGFONTA* lf, const TEXTMETRIC* metric, DWORD type, LPARAM param);
void FreeFontList(CObList& fonts);
// Height 14: "System" with the Shift-JIS set on a Japanese system, else "Courier" with the ANSI set.
void CreateDefaultFont(CFont& font);
BOOL GetFontFaceAndHeight(CFont* font, CString& face, int& height);
// 1 when the shell has no icon for the path; else 0, with the colour and mask bitmaps of its system
// icon (large or small) as new objects the caller deletes, left untouched when they cannot be read.
int GetFileIconBitmaps(LPCSTR path, BOOL large, CBitmap*& colour, CBitmap*& mask);
HBITMAP LoadBitmapResource(UINT id);
HICON LoadIconResource(UINT id);

// The thread's first top-level window that is visible, has neither parent nor owner and has a
// title; null when there is none.
HWND FindThreadMainWindow(DWORD threadId);
// Clears the foreground lock time-out, then brings the window to the front and activates it;
// answers the window that was active before.
HWND ForceForeground(HWND window);

// Named events named prefix + "%03d"; none (null) after 1000 tries.
HANDLE CreateUniqueEvent(LPCSTR prefix, CString& name, BOOL manualReset, BOOL initialState,
                         _SECURITY_ATTRIBUTES* security);
// Manual reset, not signalled; the counter is left at the next number to try.
HANDLE CreateNextUniqueEvent(LPCSTR prefix, CString& name, int* counter);
void CloseNamedEvent(HANDLE event, LPCSTR name);

void OpenWithShell(LPCSTR file);
// 0 started; 1 no such program file; 2 no such working folder; 3 the start failed.
int RunProgram(LPCSTR program, LPCSTR arguments, LPCSTR folder);

// Nonzero with the names of the process token's user and whether its groups hold the built-in
// Administrators alias; 0 on any failure ("unknown user", "unknown domain", not administrator).
int GetCurrentUserAccount(CString& user, CString& domain, BOOL& administrator);
void GetComputerNameText(CString& name);
BOOL GetEnvironmentText(LPCSTR name, CString& value);

// Appends the values of the keys prefix1 .. prefixN of a section of the application profile up to
// the first empty one; "$(UTILS_EMPTY_STRING)" stands for an empty entry.
void ReadProfileStringArray(CStringArray& values, LPCSTR section, LPCSTR prefix, int maximum);
void ReadProfileStringList(CStringList& values, LPCSTR section, LPCSTR prefix, int maximum);
void DeleteProfileSection(LPCSTR section);

// The class library's file finder whose full path joins the search folder and the found name with
// exactly one backslash, testing the folder's end character by character.
class CMbcsFileFind : public CFileFind {
public:
    CMbcsFileFind() = default;
    ~CMbcsFileFind() override = default;
    CString GetFilePath() const override;
};
