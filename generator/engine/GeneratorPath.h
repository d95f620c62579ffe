#pragma once
// Path arithmetic, file tests, the confirmed copy and the reading of text files and profile
// sections, as the generator does them.
#include <functional>

#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Path arithmetic.
void SplitFilePath(const CString& path, CString& folder, CString& name, CString& extension);
void SplitFilePathCopy(const CString& path, CString& folder, CString& name, CString& extension);
void JoinFilePath(const CString& folder, const CString& name, const CString& extension, CString& path);
bool CombineFilePath(CString folder, const CString& name, const CString& extension, CString& path);
CString MakeFilePath(const char* folder, const char* fileName);
void AddBackslash(CString& path);
bool AddExtension(CString& path, const char* extension);
bool AppendPathPart(CString& path, const CString& part);
CString GetFileNamePart(CString path);
CString RemoveFileSpec(CString path);
void UnquotePath(CString& path);

// File tests and copies.
// 1 missing, 2 folder, 0 file.
int GetPathKind(const CString& path);
inline bool PathExists(const CString& path) {
    return GetPathKind(path) == 0;
}
bool ConfirmOverwrite(const CString& target, const char* caption, const char* failureText,
                      const char* question);
bool CopyFileConfirm(const CString& source, const CString& target, const char* caption,
                     const char* failureText, const char* question);
// What became of a file the generation asked to replace or copy: made (or free to be written), kept
// as it was (the user answered No, or it is its own source), or failed (said with the failure text).
enum class FileOutcome { Done, Kept, Failed };
FileOutcome ConfirmReplace(const CString& target, const char* caption, const char* failureText,
                           const char* question);
// CopyFileConfirm told apart: the copy is made beside the target, `finish` (when given) writes into it,
// and only then does it take the target's place, so a copy that fails half-way leaves the target whole.
FileOutcome CopyFileConfirmed(const CString& source, const CString& target, const char* caption,
                              const char* failureText, const char* question,
                              const std::function<bool(const CString&)>& finish);

// Reading.
// 0 read to the end, 1 cannot be opened (text unchanged), 2 read error.
int ReadTextFile(const CString& path, CString& text);
bool ListFiles(CStringArray& out, const char* pattern, DWORD allowedAttributes, bool withDetails);
bool ReadProfileSection(const CString& path, const CString& section, CStringArray& lines);

class CProfileSectionReader {
public:
    bool ReadNumberedSection(const char* path, const CString& section, CStringArray& values);
};

// Reads INI values by hand, for files the platform's profile functions must not cache.
class CIniFileReader {
public:
    // 0 found, 1 cannot open, 2 read error, 4 not found, 5 empty argument.
    int ReadValue(const CString& path, const CString& section, const CString& key, CString& value);
};

class CWnd;

// The standard open and save dialogs; several files may be picked when asked for.
class CFileNameDialog {
public:
    // filter: pairs of description and pattern, each NUL-terminated, ending with an empty string.
    CFileNameDialog(bool save, const char* title, const char* filter, bool multiSelect, CWnd* owner);
    bool Run();
    void GetSelectedFiles(CStringArray& paths) const;

private:
    bool m_save;
    CString m_title;
    CString m_filter; // "|"-separated, as the class library's dialog takes it
    DWORD m_flags;
    CWnd* m_owner;
    char m_fileNames[1301];
};

namespace sx {
// The shell's light-weight path rules, on a 260-character path.
bool ShellRemoveFileSpec(CString& path);
bool ShellAppend(CString& path, const CString& more);
bool ShellAddExtension(CString& path, const char* extension);
// Offset of the extension's "." (the length when there is none).
int ShellFindExtension(const CString& path);
int ShellFindFileName(const CString& path);
} // namespace sx
