#include "common/PathTools.h"

#include <cstring>
#include <deque>
#include <vector>

#include "common/MbText.h"
#include "common/PathText.h"
#include "common/TextUtil.h"
#include "platform/win/Crt.h"
#include "platform/win/Mbstring.h"

namespace {
const int kMaxClimb = 50;

bool EndsWithBackslash(LPCSTR text) {
    return *text && IsSingleCharAt(GetLastCharPos(text), '\\');
}

int Len(LPCSTR text) {
    return static_cast<int>(std::strlen(text));
}

// At most `count` leading bytes, never ending inside a double-byte character.
CString LeftBytes(const CString& text, int count) {
    if (count <= 0) return CString();
    LPCSTR s = text;
    LPCSTR p = s;
    while (*p && MbcsNext(p) - s <= count)
        p = MbcsNext(p);
    return CString(s, static_cast<int>(p - s));
}

// At most `count` trailing bytes, never starting inside a double-byte character.
CString RightBytes(const CString& text, int count) {
    if (count <= 0) return CString();
    LPCSTR s = text;
    int len = text.GetLength();
    LPCSTR p = s;
    while (*p && len - (p - s) > count)
        p = MbcsNext(p);
    return CString(p);
}

CString WithTrailingBackslash(LPCSTR text) {
    CString s(text);
    AddTrailingBackslash(s);
    return s;
}

CString Join(const std::vector<CString>& parts) {
    if (parts.empty()) return CString();
    CString out = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        out = AppendPath(out, parts[i]);
    return out;
}

// Shortening a text that is not a drive or UNC path: the text's end behind "...".
CString CompactPlainText(LPCSTR path, int budget) {
    if (Len(path) <= budget) return CString(path);
    return "..." + RightBytes(path, budget - 3);
}

// "\\", "\\server" or "\\server\share": the root of a network path. Its names are no folder
// names, and the folder of "\\server" is "\\" again, so a walk up the folders stops here.
bool IsNetworkRoot(LPCSTR text) {
    return FindNthBackslash(text, 1) == text && FindNthBackslash(text, 2) == text + 1 &&
           !FindNthBackslash(text, 4);
}
} // namespace

void AddTrailingBackslash(CString& path) {
    if (!EndsWithBackslash(path)) path += '\\';
}

void RemoveTrailingBackslash(CString& path) {
    if (EndsWithBackslash(path)) path = path.Left(path.GetLength() - 1);
}

void CutTrailingBackslash(LPSTR text) {
    if (EndsWithBackslash(text)) *GetLastCharPos(text) = 0;
}

CString WithoutTrailingBackslash(LPCSTR text) {
    CString s(text);
    RemoveTrailingBackslash(s);
    return s;
}

CString RemoveQuotes(const CString& text) {
    CString s(text);
    RemoveChar(s, '"');
    return s;
}

CString ToBackslashes(LPCSTR text) {
    CString s(text);
    LPSTR buf = s.GetBuffer(0);
    for (LPSTR p = buf; *p; p = MbcsNext(p))
        if (IsSingleCharAt(p, '/')) *p = '\\';
    s.ReleaseBuffer();
    return s;
}

BOOL IsDriveSpec(LPCSTR text) {
    if (!text || MbcsLength(text) != 2) return 0;
    return MbcsNext(text) == text + 1 && IsAsciiAlpha(static_cast<unsigned char>(*text)) &&
                   IsSingleCharAt(text + 1, ':')
               ? 1
               : 0;
}

BOOL IsValidBaseName(LPCSTR text) {
    if (!text || !*text) return 0;
    return MbcsFindAny(text, "*?/<>|\"\\:.") ? 0 : 1;
}

BOOL IsValidBaseNameNoSpaces(LPCSTR text) {
    return IsValidBaseName(text) && !MbcsFindChar(text, ' ') ? 1 : 0;
}

BOOL IsValidFolderPath(LPCSTR text) {
    if (!text) return 0;
    int len = Len(text);
    if (len <= 2 || len > MAX_PATH) return 0;
    if (!IsValidPathText(text) || !IsCanonicalFullPath(text)) return 0;
    CString drive, rest;
    bool isDrive = SplitDrivePath(text, drive, rest);
    if (!isDrive) SplitUncPath(text, drive, rest);
    return !EndsWithBackslash(text) || rest.IsEmpty() ? 1 : 0;
}

BOOL IsUsableFolderPath(LPCSTR text) {
    if (!text) return 0;
    int len = Len(text);
    if (len < 3 || len > MAX_PATH) return 0;
    return IsValidFullPath(WithTrailingBackslash(text) + "temp.tmp");
}

BOOL PathsEqualNoCase(LPCSTR a, LPCSTR b) {
    return _stricmp(a, b) == 0 ? 1 : 0;
}

BOOL SplitFolderAndName(LPCSTR text, CString& folder, CString& name) {
    LPCSTR last = FindLastBackslash(text);
    if (!last) return 0;
    name = last + 1;
    folder = CString(text, static_cast<int>(last - text));
    if (IsDriveSpec(folder) || folder == "\\") folder += '\\';
    return 1;
}

BOOL SplitFolderAndName(LPCSTR text, CString& folder) {
    CString name;
    return SplitFolderAndName(text, folder, name);
}

BOOL SplitFullPathParts(LPCSTR text, CString* drive, CString* dir, CString* name, CString* ext) {
    if (!IsValidFullPath(text)) return 0;
    try {
        char d[_MAX_DRIVE], f[_MAX_DIR], n[_MAX_FNAME], e[_MAX_EXT];
        _splitpath(text, d, f, n, e);
        if (drive) *drive = d;
        if (dir) *dir = f;
        if (name) *name = n;
        if (ext) *ext = e;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

BOOL SplitPathComponents(LPCSTR text, CString& root, CStringArray& components) {
    std::deque<CString> names;
    CString current(text);
    for (int level = 0; level < kMaxClimb; ++level) {
        if (IsRootPath(current)) {
            root = current;
            for (const CString& n : names)
                components.Add(n);
            return 1;
        }
        CString parent, name;
        if (!SplitPath(current, parent, name)) return 0;
        names.push_front(name);
        current = parent;
    }
    return 0;
}

void SplitPathReversed(LPCSTR text, CString& name, CStringArray& folders, CString& root) {
    CString current(text), parent, component;
    if (!IsRootPath(current) && SplitPath(current, parent, component)) {
        name = component;
        current = parent;
        while (!IsRootPath(current) && SplitPath(current, parent, component)) {
            folders.Add(component);
            current = parent;
        }
    }
    root = current;
}

void SplitPathToList(LPCSTR text, CStringList& list) {
    list.RemoveAll();
    if (!text || !*text) return;
    auto take = [&list](const CString& part) {
        if (!part.IsEmpty())
            list.AddHead(part);
        else if (!list.IsEmpty())
            list.GetHead() = "\\" + list.GetHead();
    };
    CString rest(text);
    for (;;) {
        LPCSTR s = rest;
        LPCSTR last = FindLastBackslash(s);
        if (!last) {
            take(rest);
            return;
        }
        take(CString(last + 1));
        rest = CString(s, static_cast<int>(last - s));
    }
}

BOOL FindPathRoot(LPCSTR text, CString& root) {
    CString current(text);
    for (int level = 0; level < kMaxClimb; ++level) {
        if (IsRootPath(current)) {
            root = current;
            return 1;
        }
        CString parent;
        if (!GetParentPath(current, parent)) return 0;
        current = parent;
    }
    return 0;
}

BOOL PathContainsFolder(LPCSTR path, LPCSTR folder) {
    CString p = MakeLowerCopy(WithTrailingBackslash(path));
    CString f = MakeLowerCopy(WithTrailingBackslash(folder));
    return MbcsFindText(p, f) ? 1 : 0;
}

BOOL IsPathInFolder(LPCSTR path, LPCSTR folder) {
    if (!path || !*path || !folder || !*folder) return 0;
    CString dir = GetPathDirectory(path);
    if (dir.IsEmpty()) return 0;
    CString d = MakeLowerCopy(WithTrailingBackslash(dir));
    CString f = MakeLowerCopy(WithTrailingBackslash(folder));
    return d.GetLength() >= f.GetLength() && std::strncmp(d, f, f.GetLength()) == 0 ? 1 : 0;
}

BOOL GetPathBelowFolder(LPCSTR path, LPCSTR folder, CString& rest) {
    CString p = MakeLowerCopy(path);
    CString f = MakeLowerCopy(folder);
    if (FindTextOffset(p, f) != 0) return 0;
    if (p.GetLength() == f.GetLength()) {
        rest.Empty();
        return 1;
    }
    // The folder must end at a separator: C:\ab is not below C:\a.
    LPCSTR after = LPCSTR(p) + f.GetLength();
    if (!EndsWithBackslash(f) && *after != '\\') return 0;
    rest = *after == '\\' ? CString(after + 1) : CString(after);
    return 1;
}

BOOL RebasePath(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder, CString& out) {
    CString rest;
    if (!GetPathBelowFolder(path, oldFolder, rest)) {
        out = path;
        return 0;
    }
    out = rest.IsEmpty() ? CString(newFolder) : AppendPath(newFolder, rest);
    return 1;
}

CString ReplacePathPart(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder) {
    CString oldF = WithoutTrailingBackslash(oldFolder);
    CString newF = WithoutTrailingBackslash(newFolder);
    CString lower = MakeLowerCopy(path);
    int at = FindTextOffset(lower, MakeLowerCopy(oldF));
    if (at < 0) return CString(path);
    if (at == 0) return newF + CString(path + oldF.GetLength());
    return lower.Left(at) + newF + lower.Mid(at + oldF.GetLength());
}

int ReplaceFolderInPath(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder, CString& out) {
    if (!PathContainsFolder(path, oldFolder)) return 1;
    out = ReplacePathPart(path, oldFolder, newFolder);
    return 0;
}

void ReplaceFolderInList(LPCSTR oldFolder, LPCSTR newFolder, const CStringList& in, CStringList& out) {
    for (POSITION pos = in.GetHeadPosition(); pos;) {
        const CString& path = in.GetNext(pos);
        CString replaced;
        out.AddTail(ReplaceFolderInPath(path, oldFolder, newFolder, replaced) == 0 ? replaced : path);
    }
}

int ReplaceFolderInMap(LPCSTR oldFolder, LPCSTR newFolder, const CMapStringToString& in,
                       CMapStringToString& out) {
    for (POSITION pos = in.GetStartPosition(); pos;) {
        CString key, value, replaced;
        in.GetNextAssoc(pos, key, value);
        out.SetAt(key, ReplaceFolderInPath(value, oldFolder, newFolder, replaced) == 0 ? replaced : value);
    }
    return 0;
}

int RebasePathByComponents(LPCSTR a, LPCSTR b, LPCSTR c, CString& out) {
    if (PathsEqualNoCase(a, b)) {
        out = c;
        return 0;
    }
    if (PathContainsFolder(b, a)) {
        out = ReplacePathPart(b, a, c);
        return 0;
    }
    CString rootA, rootB, rootC;
    CStringArray partsA, partsB, partsC;
    SplitPathComponents(a, rootA, partsA);
    SplitPathComponents(b, rootB, partsB);
    SplitPathComponents(c, rootC, partsC);
    int shared = 0;
    while (shared < partsA.GetSize() && shared < partsC.GetSize() &&
           PathsEqualNoCase(partsA[partsA.GetSize() - 1 - shared], partsC[partsC.GetSize() - 1 - shared]))
        ++shared;
    CString result = rootC;
    bool first = true;
    auto add = [&](const CString& part) {
        if (!first) result += '\\';
        result += part;
        first = false;
    };
    for (int i = 0; i < partsC.GetSize() - shared; ++i)
        add(partsC[i]);
    for (int i = partsA.GetSize() - shared; i < partsB.GetSize(); ++i)
        if (i >= 0) add(partsB[i]);
    out = result;
    return 0;
}

BOOL ResolveRelativePath(LPCSTR relative, LPCSTR base, CString& out) {
    if (!relative || !*relative || !base || !*base) return 0;
    if (IsDrivePath(relative) || IsUncPath(relative)) return 0;
    if (!IsValidFolderPath(base)) return 0;
    if (HasInvalidPathChars(relative) || HasInvalidPathChars(base)) return 0;

    CString result = WithTrailingBackslash(base);
    bool keepTrailing = EndsWithBackslash(relative);
    CString rel = WithTrailingBackslash(relative);
    if (rel[0] == '\\') {
        CString root;
        if (FindPathRoot(WithoutTrailingBackslash(result), root)) result = WithTrailingBackslash(root);
        rel = rel.Mid(1);
    }
    LPCSTR start = rel;
    for (LPCSTR sep = MbcsFindChar(start, '\\'); sep; sep = MbcsFindChar(start, '\\')) {
        CString component(start, static_cast<int>(sep - start));
        start = sep + 1;
        if (component.IsEmpty() || component == ".") continue;
        if (component == "..") {
            CString parent;
            if (!IsRootPath(result) && GetParentPath(WithoutTrailingBackslash(result), parent))
                result = WithTrailingBackslash(parent);
            continue;
        }
        result += component + "\\";
    }
    if (!keepTrailing) RemoveTrailingBackslash(result);
    out = result;
    return 1;
}

int MakeRelativePath(LPCSTR target, LPCSTR base, CString& out, int maxLevelsUp) {
    CString tgt = WithoutTrailingBackslash(target);
    if (!IsValidFolderPath(tgt) || !IsValidFolderPath(base)) return 1;
    out.Empty();
    CString folder = GetPathDirectory(tgt);
    CString name = GetPathFileName(tgt);
    if (PathsEqualNoCase(folder, base)) {
        out = name;
        return 0;
    }
    if (PathContainsFolder(base, folder)) {
        // The target's folder lies above the base.
        CString current(base);
        int levels = 0;
        while (!PathsEqualNoCase(current, folder)) {
            CString parent;
            if (!GetParentPath(current, parent)) return 1;
            current = parent;
            if (++levels > maxLevelsUp) return 1;
        }
        std::vector<CString> parts(static_cast<size_t>(levels), CString(".."));
        parts.push_back(name);
        out = Join(parts);
        return 0;
    }
    CString current(base);
    for (int level = 0; level <= maxLevelsUp; ++level) {
        if (PathContainsFolder(folder, current)) {
            std::deque<CString> names;
            CString f = folder;
            while (!PathsEqualNoCase(f, current) && !IsRootPath(f)) {
                CString parent, component;
                if (!SplitPath(f, parent, component)) break;
                names.push_front(component);
                f = parent;
            }
            std::vector<CString> parts(static_cast<size_t>(level), CString(".."));
            parts.insert(parts.end(), names.begin(), names.end());
            parts.push_back(name);
            out = Join(parts);
            return 0;
        }
        if (level == maxLevelsUp) break;
        CString parent;
        if (!GetParentPath(current, parent)) break;
        current = parent;
    }
    out.Empty();
    return 1;
}

CString NormalizePath(LPCSTR text) {
    if (!text || !*text) return CString();
    CStringList list;
    SplitPathToList(text, list);
    if (list.GetCount() == 0) return CString(text);
    if (list.GetCount() == 1) return WithTrailingBackslash(list.GetHead());
    std::deque<CString> kept;
    int drop = 0;
    for (POSITION pos = list.GetTailPosition(); pos;) {
        const CString& part = list.GetPrev(pos);
        if (part == ".") continue;
        if (part == "..") {
            ++drop;
            continue;
        }
        if (drop > 0) {
            --drop;
            continue;
        }
        kept.push_front(part);
    }
    return Join(std::vector<CString>(kept.begin(), kept.end()));
}

BOOL HasExtension(LPCSTR text) {
    LPCSTR dot = FindLastChar(text, '.');
    LPCSTR slash = FindLastBackslash(text);
    if (!dot || (slash && slash > dot)) return 0;
    return dot[1] ? 1 : 0;
}

int AddDefaultExtension(LPCSTR path, LPCSTR extension, CString& out) {
    LPCSTR dot = FindLastChar(path, '.');
    LPCSTR slash = FindLastBackslash(path);
    if (dot && (!slash || slash < dot)) {
        out = path;
        if (dot[1]) return 1;
        out += extension;
        return 0;
    }
    out = CString(path) + "." + extension;
    return 0;
}

CString AddDefaultExtension(LPCSTR path, LPCSTR extension) {
    CString out;
    AddDefaultExtension(path, extension, out);
    return out;
}

BOOL IsLongPathName(LPCSTR text) {
    if (!text || !*text) return 0;
    CString path = RemoveQuotes(text);
    if (MbcsFindChar(path, ' ')) return 1;
    if (GetFileBaseName(path).GetLength() > 8 || GetFileExtension(path).GetLength() > 3) return 1;
    auto isLongFolder = [](const CString& name) {
        if (name.GetLength() > 11) return true;
        LPCSTR dot = MbcsFindChar(name, '.');
        if (!dot) return name.GetLength() > 8;
        return Len(dot + 1) > 2;
    };
    CString current;
    if (!SplitFolderAndName(path, current)) return 0;
    while (!current.IsEmpty() && !IsRootPath(current) && !IsNetworkRoot(current)) {
        CString parent, name;
        if (!SplitFolderAndName(current, parent, name)) return isLongFolder(current) ? 1 : 0;
        if (isLongFolder(name)) return 1;
        current = parent;
    }
    return 0;
}

void CompactPathByFolders(LPCSTR path, int topFolders, int bottomFolders, CString& out) {
    if (!IsValidFullPath(path)) return;
    CString name, root;
    CStringArray folders;
    SplitPathReversed(path, name, folders, root);
    int count = folders.GetSize();
    if (topFolders + bottomFolders >= count) {
        out = path;
        return;
    }
    CString result = root;
    for (int i = 0; i < topFolders; ++i)
        result += folders[count - 1 - i] + "\\";
    result += "...\\";
    for (int i = bottomFolders - 1; i >= 0; --i)
        result += folders[i] + "\\";
    out = result + name;
}

void CompactPathToWidth(LPCSTR path, CString& out, int budget) {
    if (!IsDrivePath(path) && !IsUncPath(path)) {
        out = CompactPlainText(path, budget);
        return;
    }
    CString name, root;
    CStringArray folders;
    SplitPathReversed(path, name, folders, root);
    int count = folders.GetSize();

    int tailCount = count < 2 ? count : 2;
    CString tail = "\\";
    for (int i = tailCount - 1; i >= 0; --i)
        tail += folders[i] + "\\";
    tail += name;
    if (budget < tail.GetLength() + 3) {
        out = "..." + RightBytes(tail, budget - 3);
        return;
    }
    int headCount = count - tailCount < 2 ? count - tailCount : 2;
    CString head = root;
    for (int i = 0; i < headCount; ++i)
        head += folders[count - 1 - i] + "\\";
    if (budget < head.GetLength() + tail.GetLength() + 3) {
        out = LeftBytes(head, budget - tail.GetLength() - 3) + "..." + tail;
        return;
    }
    int k = count <= 1 ? count : count == 2 ? 1 : count == 3 ? 2 : count - 2;
    CString tail2 = "\\";
    for (int i = k - 1; i >= 0; --i)
        tail2 += folders[i] + "\\";
    tail2 += name;
    if (budget < head.GetLength() + tail2.GetLength() + 3) {
        out = head + "..." + RightBytes(tail2, budget - head.GetLength() - 3);
        return;
    }
    out = path;
}

void CompactPathAlternating(LPCSTR path, CString& out, int budget) {
    if (Len(path) <= budget) {
        out = path;
        return;
    }
    if (budget < 4) return;
    if (!IsDrivePath(path) && !IsUncPath(path)) {
        out = CompactPlainText(path, budget);
        return;
    }
    CString name, root;
    CStringArray folders;
    SplitPathReversed(path, name, folders, root);
    if (budget < name.GetLength()) {
        out = "..." + RightBytes(name, budget - 3);
        return;
    }
    int used = root.GetLength() + 3 + 1 + name.GetLength();
    if (budget < used) {
        out = name;
        return;
    }
    CString head = root, tail = name;
    int deep = 0, top = folders.GetSize() - 1;
    while (deep <= top) {
        const CString& d = folders[deep];
        if (used + d.GetLength() + 1 > budget) break;
        tail = d + "\\" + tail;
        used += d.GetLength() + 1;
        ++deep;
        if (used >= budget || deep > top) break;
        const CString& t = folders[top];
        if (used + t.GetLength() + 1 > budget) break;
        head += t + "\\";
        used += t.GetLength() + 1;
        --top;
    }
    out = head + "...\\" + tail;
}

BOOL AddUniqueStringNoCase(CStringList& list, LPCSTR text) {
    if (StringListContainsNoCase(list, text)) return 0;
    list.AddTail(CString(text));
    return 1;
}

BOOL StringListContainsNoCase(const CStringList& list, LPCSTR text) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (_stricmp(list.GetNext(pos), text) == 0) return 1;
    return 0;
}

BOOL StringListsMatchNoCase(const CStringList& a, const CStringList& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (POSITION pos = b.GetHeadPosition(); pos;)
        if (!StringListContainsNoCase(a, b.GetNext(pos))) return 0;
    return 1;
}

void MergeStringListNoCase(CStringList& a, const CStringList& b) {
    std::vector<CString> missing;
    for (POSITION pos = b.GetHeadPosition(); pos;) {
        const CString& s = b.GetNext(pos);
        if (!StringListContainsNoCase(a, s)) missing.push_back(s);
    }
    for (const CString& s : missing)
        a.AddTail(s);
}
