#include "common/FileSystem.h"

#include <deque>
#include <string>
#include <vector>

#include "common/Collections.h"
#include "common/FileTime.h"
#include "common/MbText.h"
#include "common/PathText.h"
#include "common/PathTools.h"
#include "common/SystemUtil.h"
#include "platform/afx/File.h"
#include "platform/afx/Font.h"
#include "platform/afx/Time.h"
#include "platform/win/Crt.h"
#include "platform/win/Debug.h"
#include "platform/win/File.h"
#include "platform/win/Mbstring.h"
#include "platform/win/Shell.h"
#include "platform/win/System.h"
#include "platform/win/Time.h"

namespace {
const int kMaxNumbered = 998;
const int kMaxLetterNumbered = 98;
const DWORD kBinaryBlock = 4000;

// Visits every entry of a folder but "." and "..", the last one included.
template <class F> void ForEachEntry(LPCSTR folder, LPCSTR pattern, F&& visit) {
    CMbcsFileFind finder;
    BOOL more = finder.FindFile(AppendPath(folder, pattern));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        visit(finder);
    }
}

// A folder reached through a link is listed but never entered: walks stay inside the folder they
// were given (no deleting beyond it, no endless loops).
bool CanEnter(const CFileFind& entry) {
    return entry.IsDirectory() && !entry.MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsPlainFolder(const CFileFind& entry) {
    return entry.IsDirectory() && !entry.IsHidden() && !entry.IsSystem();
}

} // namespace

BOOL IsFolder(LPCSTR path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

BOOL FolderExists(LPCSTR path, BOOL* canCreate) {
    if (canCreate) *canCreate = 1;
    if (!IsValidFolderPath(path)) {
        if (canCreate) *canCreate = 0;
        return 0;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 1;
        if (canCreate) *canCreate = 0;
        return 0;
    }
    if (!canCreate || IsRootPath(path)) return 0;
    CString parent;
    if (!GetParentPath(path, parent)) {
        *canCreate = 0;
        return 0;
    }
    FolderExists(parent, canCreate);
    return 0;
}

BOOL FileExistsResolved(LPCSTR path, BOOL* mayWrite) {
    CString full(path ? path : "");
    if (!IsValidFullPath(full)) full = AppendPath(GetCurrentDir(), full);
    return FileExists(NormalizePath(full), mayWrite);
}

BOOL CanOpenForReading(LPCSTR path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

BOOL IsReadWriteAccessible(LPCSTR path) {
    return _access(path, 6) == 0 ? 1 : 0;
}

BOOL IsWritableOrMissing(LPCSTR path) {
    return FileExists(path) && _access(path, 2) != 0 ? 0 : 1;
}

BOOL IsReadOnlyFile(LPCSTR path) {
    return FileExists(path) && _access(path, 2) != 0 ? 1 : 0;
}

int MakeFileReadOnly(LPCSTR path) {
    return FileExists(path) ? _chmod(path, _S_IREAD) : 0;
}

int MakeFileWritable(LPCSTR path) {
    return FileExists(path) ? _chmod(path, _S_IWRITE) : 0;
}

BOOL IsExecutableFile(LPCSTR path) {
    if (!IsWindowsNT()) return 1;
    DWORD type;
    return GetBinaryTypeA(path, &type) ? 1 : 0;
}

BOOL IsBinaryFile(LPCSTR path) {
    DWORD type;
    if (GetBinaryTypeA(path, &type)) return 1;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    std::vector<char> block(kBinaryBlock);
    BOOL binary = 0;
    DWORD got = 0;
    while (!binary && ReadFile(h, block.data(), kBinaryBlock, &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i)
            if (block[i] == 0) binary = 1;
    }
    CloseHandle(h);
    return binary;
}

BOOL IsBitmapFile(LPCSTR path) {
    HANDLE image = LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!image) return 0;
    DeleteObject(image);
    return 1;
}

int IsOnNetworkDrive(LPCSTR path, BOOL& isRemote) {
    struct _stat status;
    if (!IsDrivePath(path) || _stat(path, &status) != 0) {
        isRemote = 1;
        return 0;
    }
    char drive[4] = {static_cast<char>('A' + status.st_dev), ':', '\\', 0};
    isRemote = GetDriveTypeA(drive) == DRIVE_REMOTE ? 1 : 0;
    return 0;
}

BOOL CreateFolderTree(LPCSTR path, int levels) {
    if (levels == 0) return 0;
    BOOL canCreate = 1;
    if (FolderExists(path, &canCreate)) return 1;
    if (!canCreate) return 0;
    CString parent;
    if (!GetParentPath(path, parent) || !CreateFolderTree(parent, 20)) return 0;
    return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

void DeleteFolderContents(LPCSTR folder, BOOL recurse) {
    ForEachEntry(folder, "*.*", [&](CMbcsFileFind& entry) {
        CString path = entry.GetFilePath();
        if (entry.IsDirectory()) {
            if (recurse) {
                if (CanEnter(entry)) DeleteFolderContents(path, TRUE);
                RemoveDirectoryA(path);
            }
        } else {
            DeleteFileA(path);
        }
    });
}

BOOL IsFolderEmpty(LPCSTR folder) {
    if (!FolderExists(folder)) return 0;
    CMbcsFileFind finder;
    BOOL more = finder.FindFile(AppendPath(folder, "*.*"));
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDots()) return 0;
    }
    return 1;
}

BOOL FindNearestExistingFolder(LPCSTR path, CString& folder) {
    CString current(path);
    for (int level = 0; level < 100; ++level) {
        BOOL canCreate = 1;
        if (FolderExists(current, &canCreate)) {
            folder = current;
            return 1;
        }
        CString parent;
        if (!canCreate || IsRootPath(current) || !GetParentPath(current, parent)) return 0;
        current = parent;
    }
    return 0;
}

void ListSubfolders(LPCSTR folder, CStringList& list, BOOL recurse) {
    bool wasEmpty = list.IsEmpty();
    ForEachEntry(folder, "*.*", [&](CMbcsFileFind& entry) {
        if (!IsPlainFolder(entry)) return;
        CString path = entry.GetFilePath();
        list.AddTail(path);
        if (recurse && CanEnter(entry)) ListSubfolders(path, list, TRUE);
    });
    if (wasEmpty) SortStringList(list, FALSE);
}

void ListFolderContents(LPCSTR folder, CStringList* files, CStringList* folders,
                        const CStringList* exclusions, BOOL recurse) {
    if (!folder || !IsFolder(folder) || (!files && !folders)) return;
    ForEachEntry(folder, "*.*", [&](CMbcsFileFind& entry) {
        CString path = entry.GetFilePath();
        if (!entry.IsDirectory()) {
            if (files) files->AddTail(path);
            return;
        }
        if (exclusions && exclusions->Find(MakeLowerCopy(path))) return;
        if (folders) folders->AddTail(path);
        if (recurse && CanEnter(entry)) ListFolderContents(path, files, folders, nullptr, TRUE);
    });
}

ULONGLONG GetFolderSize(LPCSTR folder, BOOL recurse, CStringList* folders) {
    ULONGLONG size = 0;
    ForEachEntry(folder, "*.*", [&](CMbcsFileFind& entry) {
        CString path = entry.GetFilePath();
        if (!entry.IsDirectory()) {
            size += GetFileSizeOrZero(path);
        } else if (recurse) {
            if (folders) folders->AddTail(path);
            if (CanEnter(entry)) size += GetFolderSize(path, TRUE, folders);
        }
    });
    return size;
}

BOOL FolderHasExtension(LPCSTR folder, LPCSTR extension) {
    BOOL found = 0;
    ForEachEntry(folder, "*.*", [&](CMbcsFileFind& entry) {
        if (found || entry.IsDirectory()) return;
        if (extension[0] == '*' || MakeLowerCopy(GetFileExtension(entry.GetFileName())) == extension)
            found = 1;
    });
    return found;
}

int FindFilesByExtension(LPCSTR folder, LPCSTR extension, BOOL recurse, CStringList& list) {
    CString ending = CString(".") + extension;
    std::deque<CString> pending{CString(folder)};
    bool top = true;
    while (!pending.empty()) {
        CString current = pending.front();
        pending.pop_front();
        ForEachEntry(current, "*.*", [&](CMbcsFileFind& entry) {
            CString path = entry.GetFilePath();
            if ((recurse || !top) && entry.IsDirectory()) {
                if (CanEnter(entry)) pending.push_back(path);
                return;
            }
            if (path.GetLength() >= 4 && _stricmp(path.Right(4), ending) == 0) list.AddTail(path);
        });
        top = false;
        if (!recurse) break;
    }
    return 0;
}

int CollectFoldersToCreate(const CStringList& paths, CStringList& folders, BOOL& hasBad) {
    hasBad = 0;
    CMapStringToString missing;
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        const CString& path = paths.GetNext(pos);
        if (!IsValidFullPath(path)) {
            hasBad = 1;
            continue;
        }
        CString folder = GetPathDirectory(path);
        BOOL canCreate = 1;
        if (FolderExists(folder, &canCreate)) {
            BOOL mayWrite = 1;
            FileExists(path, &mayWrite);
            if (!mayWrite) hasBad = 1;
        } else if (!canCreate) {
            hasBad = 1;
        } else {
            missing.SetAt(folder, "CREATE");
        }
    }
    for (POSITION pos = missing.GetStartPosition(); pos;) {
        CString key, value;
        missing.GetNextAssoc(pos, key, value);
        folders.AddTail(key);
    }
    return 0;
}

BOOL MakeFreeNumberedPath(LPCSTR path, CString& out) {
    CString base = RemoveFileExtension(path) + ".";
    for (int n = 1; n <= kMaxNumbered; ++n) {
        CString candidate;
        candidate.Format("%s%03d", base.GetString(), n);
        if (!FileExists(candidate)) {
            out = candidate;
            return 1;
        }
    }
    return 0;
}

int CollectFreeNumberedPaths(LPCSTR path, int count, CStringArray& paths) {
    CString base = RemoveFileExtension(path) + ".";
    int added = 0;
    for (int n = 1; n <= kMaxNumbered && paths.GetSize() < count; ++n) {
        CString candidate;
        candidate.Format("%s%03d", base.GetString(), n);
        if (!FileExists(candidate)) {
            paths.Add(candidate);
            ++added;
        }
    }
    return added;
}

BOOL MakeFreeLetterNumberedPath(LPCSTR path, char letter, CString& out) {
    if (!path || !*path) return 0;
    CString stem;
    if (LPCSTR dot = FindLastChar(path, '.'))
        stem = CString(path, static_cast<int>(dot - path) + 1);
    else
        stem = CString(path) + ".";
    for (int n = 1; n <= kMaxLetterNumbered; ++n) {
        CString candidate;
        candidate.Format("%s%c%02d", stem.GetString(), letter, n);
        if (!FileExists(candidate)) {
            out = candidate;
            return 1;
        }
    }
    return 0;
}

ULONGLONG GetFileSizeOrZero(LPCSTR path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) ? static_cast<ULONGLONG>(status.m_size) : 0;
}

int GetFileModifiedTime(LPCSTR path, CFileTime& time, CString* message) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        LPSTR systemText = nullptr;
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0,
                       reinterpret_cast<LPSTR>(&systemText), 0, nullptr);
        CString text;
        text.Format("Cannot access file %s,%s\n", path, systemText ? systemText : "");
        if (systemText) LocalFree(systemText);
        if (message)
            *message = text;
        else
            OutputDebugStringA(text);
        return 1;
    }
    FILETIME written, local;
    BOOL ok = GetFileTime(h, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local);
    CloseHandle(h);
    if (!ok) return 1;
    time = CFileTime(local);
    return 0;
}

int GetFileModifiedText(LPCSTR path, CString& text) {
    CFileTime time;
    if (!FileExists(path) || GetFileModifiedTime(path, time) != 0) return 1;
    text = FormatFileTime(time);
    return 0;
}

int GetFileStatusTexts(LPCSTR path, CString& size, CString& created, CString& modified) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return 1;
    size.Format("%d", static_cast<int>(status.m_size));
    created = status.m_ctime.Format("%m/%d/%Y\t%I:%M %p");
    modified = status.m_mtime.Format("%m/%d/%Y\t%I:%M %p");
    return 0;
}

CString GetShortPathText(LPCSTR path) {
    CString unquoted = RemoveQuotes(path);
    char buffer[MAX_PATH];
    DWORD n = GetShortPathNameA(unquoted, buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return CString();
    return CString(buffer);
}

BOOL GetShellDisplayPath(LPCSTR path, CString& out) {
    if (!FileExists(path)) return 0;
    out.Empty();
    CString level(path);
    for (;;) {
        CString name;
        if (MbcsLength(level) == 3 && IsDrivePath(level)) {
            name = level;
            name.MakeUpper();
        } else if (IsRootPath(level)) {
            name = level;
        } else {
            name = GetPathFileName(level);
            SHFILEINFOA info = {};
            if (SHGetFileInfoA(level, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) &&
                _stricmp(info.szDisplayName, name) == 0)
                name = info.szDisplayName;
        }
        out = out.IsEmpty() ? name : AppendPath(name, out);
        CString parent;
        if (IsRootPath(level) || !GetParentPath(level, parent)) break;
        level = parent;
    }
    if (out.IsEmpty()) {
        out = path;
    } else if (_stricmp(out, path) != 0) {
        int length = out.GetLength();
        LPCSTR rest = path + length;
        bool prefix = length < static_cast<int>(std::strlen(path)) && _strnicmp(out, path, length) == 0;
        if (prefix && rest[0] == '.')
            out += MakeLowerCopy(rest);
        else
            out = path;
    }
    return 1;
}

BOOL ReadTextFile(LPCSTR path, CString& text) {
    if (!FileExists(path)) return 0;
    if (IsWindowsNT()) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0;
        DWORD size = GetFileSize(h, nullptr);
        if (size == INVALID_FILE_SIZE) {
            CloseHandle(h);
            return 0;
        }
        std::string bytes(size, '\0');
        DWORD got = 0;
        BOOL ok = size == 0 || (ReadFile(h, bytes.data(), size, &got, nullptr) && got == size);
        CloseHandle(h);
        if (!ok) return 0;
        if (size > 0) text = CString(bytes.c_str()); // up to the first zero byte
        return 1;
    }
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return 0;
    CString line;
    while (file.ReadString(line)) {
        text += line;
        text += '\n';
    }
    return 1;
}

void BlankCarriageReturns(CString& text) {
    LPSTR s = text.GetBuffer(0);
    for (LPSTR p = s; *p; ++p)
        if (p[0] == '\r' && p[1] == '\n') *p = ' ';
    text.ReleaseBuffer();
}

int FindLineInFile(LPCSTR path, LPCSTR line, int& lineNumber) {
    if (!path || !line || !*line) return 3;
    if (!FileExists(path)) return 2;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return 2;
    CString current;
    for (int n = 1; file.ReadString(current); ++n) {
        if (current == line) {
            lineNumber = n;
            return 0;
        }
    }
    return 1;
}

BOOL ChangeCurrentDir(LPCSTR path, CString& previous) {
    previous = GetCurrentDir();
    return _chdir(path) == 0 ? 1 : 0;
}

void SortPathsBySize(CStringList& list) {
    if (list.IsEmpty()) return;
    CStringList keys;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& path = list.GetNext(pos);
        CFileStatus status;
        if (!CFile::GetStatus(path, status)) continue;
        CString key;
        key.Format("%010llu|%s", static_cast<unsigned long long>(status.m_size), path.GetString());
        keys.AddTail(key);
    }
    SortStringList(keys, FALSE);
    list.RemoveAll();
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        const CString& key = keys.GetNext(pos);
        list.AddTail(CString(MbcsFindChar(key, '|') + 1));
    }
}

void OrderPathsByUniqueName(CStringList& list, BOOL caseSensitive) {
    auto sameName = [caseSensitive](const CString& a, const CString& b) {
        return caseSensitive ? a.Compare(b) == 0 : a.CompareNoCase(b) == 0;
    };
    std::vector<std::pair<CString, CString>> entries; // file name, path
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& path = list.GetNext(pos);
        entries.emplace_back(GetPathFileName(path), path);
    }
    CStringList unique, repeated;
    for (const auto& [name, path] : entries) {
        int count = 0;
        for (const auto& other : entries)
            if (sameName(name, other.first)) ++count;
        // A file name holds no vertical bar, so the path follows the first one.
        if (count == 1)
            unique.AddTail(name + "|" + path);
        else
            repeated.AddTail(path);
    }
    SortStringList(unique, caseSensitive);
    SortStringList(repeated, caseSensitive);
    list.RemoveAll();
    for (POSITION pos = unique.GetHeadPosition(); pos;) {
        const CString& key = unique.GetNext(pos);
        list.AddTail(CString(MbcsFindChar(key, '|') + 1));
    }
    for (POSITION pos = repeated.GetHeadPosition(); pos;)
        list.AddTail(repeated.GetNext(pos));
}
