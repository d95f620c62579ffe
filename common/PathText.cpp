#include "common/PathText.h"

#include <cstring>

#include "common/MbText.h"
#include "platform/win/Crt.h"
#include "platform/win/File.h"
#include "platform/win/Mbstring.h"

const char kInvalidPathChars[] = "*?/<>|\"";

namespace {
const size_t kMaxFullPathChars = 260;

// The text after the root of a drive or UNC path; false for any other text.
bool RestAfterRoot(LPCSTR text, CString& rest) {
    CString drive, server;
    return SplitDrivePath(text, drive, rest) || SplitUncPath(text, server, rest);
}
} // namespace

LPCSTR FindLastBackslash(LPCSTR text) {
    return FindLastChar(text, '\\');
}

LPCSTR FindNthBackslash(LPCSTR text, int n) {
    return FindNthChar(text, '\\', n);
}

LPCSTR MbcsAdvance(LPCSTR text, size_t chars) {
    return reinterpret_cast<LPCSTR>(_mbsninc(reinterpret_cast<const unsigned char*>(text), chars));
}

BOOL HasInvalidPathChars(LPCSTR text) {
    return MbcsFindAny(text, kInvalidPathChars) ? 1 : 0;
}

BOOL IsValidPathText(LPCSTR text) {
    if (!text || !*text || HasInvalidPathChars(text)) return 0;
    LPCSTR colon = MbcsFindChar(text, ':');
    return colon && MbcsFindChar(MbcsNext(colon), ':') ? 0 : 1;
}

BOOL IsDrivePath(LPCSTR text) {
    if (!text || MbcsLength(text) <= 2) return 0;
    if (MbcsNext(text) != text + 1 || !IsAsciiAlpha(static_cast<unsigned char>(*text))) return 0;
    if (!IsSingleCharAt(MbcsNext(text), ':')) return 0;
    return FindNthBackslash(text, 1) == MbcsAdvance(text, 2) ? 1 : 0;
}

BOOL SplitDrivePath(LPCSTR text, CString& drive, CString& rest) {
    if (!IsDrivePath(text)) return 0;
    drive = CString(text, 1);
    if (MbcsLength(text) > 3) rest = MbcsAdvance(text, 3);
    return 1;
}

BOOL IsUncPath(LPCSTR text) {
    if (MbcsLength(text) <= 4) return 0;
    if (FindNthBackslash(text, 1) != text) return 0;
    LPCSTR second = FindNthBackslash(text, 2);
    if (second != MbcsNext(text)) return 0;
    LPCSTR third = FindNthBackslash(text, 3);
    return third && third != MbcsNext(second) ? 1 : 0;
}

BOOL SplitUncPath(LPCSTR text, CString& server, CString& rest) {
    if (!IsUncPath(text)) return 0;
    LPCSTR second = FindNthBackslash(text, 2);
    LPCSTR third = FindNthBackslash(text, 3);
    server = CString(second + 1, static_cast<int>(third - second - 1));
    rest = third + 1;
    return 1;
}

BOOL IsRootPath(LPCSTR text) {
    if (MbcsLength(text) == 3) return 1;
    if (IsDrivePath(text)) return 0;
    LPCSTR third = FindNthBackslash(text, 3);
    return third && third == GetLastCharPos(text) ? 1 : 0;
}

BOOL SplitPath(LPCSTR text, CString& parent, CString& name) {
    if (IsRootPath(text)) return 0;
    CString drive, driveRest, server, uncRest;
    bool isDrive = SplitDrivePath(text, drive, driveRest);
    bool isUnc = SplitUncPath(text, server, uncRest);
    if (!isDrive && !isUnc) return 0;
    const CString& rest = isDrive ? driveRest : uncRest;
    if (MbcsFindChar(rest, '\\')) {
        LPCSTR last = FindLastBackslash(text);
        name = last + 1;
        parent = CString(text, static_cast<int>(last - text));
    } else {
        parent = isDrive ? drive + ":\\" : "\\\\" + server + "\\";
        name = rest;
    }
    return 1;
}

BOOL GetParentPath(LPCSTR text, CString& parent) {
    CString name;
    return SplitPath(text, parent, name);
}

BOOL IsCanonicalFullPath(LPCSTR text) {
    if (!IsDrivePath(text) && !IsUncPath(text)) return 0;
    char full[MAX_PATH];
    if (!_fullpath(full, text, MAX_PATH)) return 0;
    return std::strcmp(full, text) == 0 ? 1 : 0;
}

BOOL GetFullPath(LPCSTR text, CString& full) {
    if (!IsDrivePath(text) && !IsUncPath(text)) return 0;
    char buf[MAX_PATH];
    if (!_fullpath(buf, text, MAX_PATH)) return 0;
    full = buf;
    return 1;
}

BOOL IsValidFullPath(LPCSTR text) {
    if (!text) return 0;
    size_t chars = MbcsLength(text);
    if (chars < 4 || chars > kMaxFullPathChars) return 0;
    if (!IsValidPathText(text)) return 0;
    CString rest;
    if (!RestAfterRoot(text, rest)) return 0;
    if (!IsCanonicalFullPath(text)) return 0;
    return rest.IsEmpty() || rest == "\\" ? 0 : 1;
}

CString GetPathDirectory(LPCSTR text) {
    CString parent;
    if (IsValidFullPath(text) && GetParentPath(text, parent)) return parent;
    return CString();
}

CString GetPathFileName(LPCSTR text) {
    if (!text) return CString();
    if (LPCSTR last = FindLastBackslash(text)) return CString(last + 1);
    if (LPCSTR colon = MbcsFindChar(text, ':')) return CString(colon + 1);
    return CString(text);
}

CString RemoveFileExtension(LPCSTR text) {
    if (!text) return CString();
    LPCSTR dot = FindLastChar(text, '.');
    LPCSTR slash = FindLastBackslash(text);
    if (!dot || (slash && slash > dot)) return CString(text);
    if (dot == text) return CString();
    return CString(text, static_cast<int>(dot - text));
}

CString GetFileBaseName(LPCSTR text) {
    return RemoveFileExtension(GetPathFileName(text));
}

CString GetFileExtension(LPCSTR text) {
    if (!text) return CString();
    LPCSTR dot = FindLastChar(text, '.');
    LPCSTR slash = FindLastBackslash(text);
    if (!dot || (slash && slash > dot)) return CString();
    return CString(dot + 1);
}

CString AppendPath(LPCSTR folder, LPCSTR name) {
    LPCSTR last = FindLastBackslash(folder);
    bool folderEnds = last && last == GetLastCharPos(folder);
    bool nameStarts = name[0] == '\\';
    CString out(folder);
    if (folderEnds && nameStarts) {
        out += name + 1;
    } else if (folderEnds || nameStarts) {
        out += name;
    } else {
        out += '\\';
        out += name;
    }
    return out;
}

CString GetCurrentDir() {
    char buf[MAX_PATH];
    if (!_getcwd(buf, MAX_PATH)) return CString();
    return CString(buf);
}

BOOL FileExists(LPCSTR path, BOOL* mayWrite) {
    CString full(path ? path : "");
    if (!IsValidFullPath(full)) full = AppendPath(GetCurrentDir(), full);
    if (!IsValidFullPath(full)) {
        if (mayWrite) *mayWrite = 0;
        return 0;
    }
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (mayWrite) *mayWrite = 1;
        return 0;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (mayWrite) *mayWrite = 0;
        return 0;
    }
    if (mayWrite) *mayWrite = (attributes & FILE_ATTRIBUTE_READONLY) ? 0 : 1;
    return 1;
}
