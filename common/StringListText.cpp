#include "common/StringListText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/MbText.h"
#include "common/PathText.h"
#include "common/StringLists.h"
#include "platform/win/Crt.h"
#include "platform/win/Mbstring.h"

namespace {
const char kMarker = '\x07';

bool IsSelectedSeparator(unsigned char c, DWORD flags) {
    return ((flags & TEXTSEP_BLANK) && c == ' ') || ((flags & TEXTSEP_COMMA) && c == ',') ||
           ((flags & TEXTSEP_ZERO) && c == 0);
}

bool StartsWithNoCase(const CString& text, LPCSTR prefix) {
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(text.GetLength()) >= n &&
           _mbsnbicmp(ZorUc(text.GetString()), ZorUc(prefix), n) == 0;
}
} // namespace

BOOL SplitTextToList(LPCSTR buffer, int length, CStringList* list, DWORD flags, BOOL emptyFirst) {
    if (!(flags & (TEXTSEP_BLANK | TEXTSEP_COMMA | TEXTSEP_ZERO)) || !list) return 0;
    if (emptyFirst) list->RemoveAll();
    try {
        CString piece;
        for (int i = 0; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(buffer[i]);
            if (!IsSelectedSeparator(c, flags)) {
                piece += static_cast<char>(c);
                if (i == length - 1 && !piece.IsEmpty()) list->AddTail(piece);
                continue;
            }
            list->AddTail(piece);
            piece.Empty();
            if (i + 1 < length && IsSelectedSeparator(static_cast<unsigned char>(buffer[i + 1]), flags))
                break;
        }
    } catch (CException* e) {
        e->Delete();
    }
    return list->IsEmpty() ? 0 : 1;
}

BOOL JoinListToText(CString* out, const CStringList& list, DWORD flags) {
    if (!out) return 0;
    char separator;
    if (flags & TEXTSEP_BLANK)
        separator = ' ';
    else if (flags & TEXTSEP_COMMA)
        separator = ',';
    else if (flags & TEXTSEP_ZERO)
        separator = '\0';
    else
        return 0;
    try {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CString& s = list.GetNext(pos);
            if (!out->IsEmpty()) *out += separator;
            *out += s;
        }
    } catch (CException* e) {
        e->Delete();
    }
    return list.IsEmpty() ? 0 : 1;
}

void SplitPathText(LPCSTR text, CString* drive, CString* dir, CString* name, CString* ext) {
    char d[4], f[256], n[256], e[256];
    _splitpath(text, d, f, n, e);
    if (drive) *drive = d;
    if (dir) *dir = f;
    if (name) *name = n;
    if (ext) *ext = e;
}

int MbcsCharCount(LPCSTR text, int bytes) {
    return bytes <= 0 ? 0 : static_cast<int>(_mbsnccnt(ZorUc(text), static_cast<size_t>(bytes)));
}

CString JoinWithSeparator(LPCSTR first, LPCSTR second, int separator) {
    if (!first || !second) return CString();
    CString out(first);
    out += static_cast<char>(separator);
    out += second;
    return out;
}

CString JoinWithBar(LPCSTR first, LPCSTR second) {
    return JoinWithSeparator(first, second, '|');
}
CString JoinWithEquals(LPCSTR first, LPCSTR second) {
    return JoinWithSeparator(first, second, '=');
}

CString LeftOfLastSeparator(LPCSTR text, int separator) {
    if (!text || !*text) return CString();
    LPCSTR last = MbcsFindLastChar(text, separator);
    if (!last || !last[1]) return CString();
    return CString(text, static_cast<int>(last - text));
}

CString LeftOfLastBar(LPCSTR text) {
    return LeftOfLastSeparator(text, '|');
}
CString LeftOfLastEquals(LPCSTR text) {
    return LeftOfLastSeparator(text, '=');
}

CString RightOfLastSeparator(LPCSTR text, int separator) {
    if (!text || !*text) return CString();
    LPCSTR last = MbcsFindLastChar(text, separator);
    if (!last || !last[1]) return CString();
    return CString(last + 1);
}

CString RightOfLastBar(LPCSTR text) {
    return RightOfLastSeparator(text, '|');
}
CString RightOfLastEquals(LPCSTR text) {
    return RightOfLastSeparator(text, '=');
}
CString GetTextAfterLastDot(LPCSTR text) {
    return RightOfLastSeparator(text, '.');
}

CString SafeGetPathFileName(LPCSTR text) {
    return text && *text ? GetPathFileName(text) : CString();
}
CString SafeGetPathDirectory(LPCSTR text) {
    return text && *text ? GetPathDirectory(text) : CString();
}

CString ComposePath(LPCSTR folder, LPCSTR name, LPCSTR extension) {
    bool hasName = name && *name;
    CString out;
    if (folder && *folder) {
        int chars = MbcsCharCount(folder, static_cast<int>(std::strlen(folder)));
        LPCSTR last = MbcsAdvance(folder, static_cast<size_t>(chars - 1));
        bool endsWithSeparator = IsSingleCharAt(last, '\\');
        out = folder;
        if (hasName && !endsWithSeparator) out += '\\';
    }
    if (hasName) {
        out += name;
        if (extension) out += extension;
    }
    return out;
}

int FindTextFrom(LPCSTR text, LPCSTR find, int start) {
    if (!text || !*text || !find || !*find) return -1;
    if (start < 0 || static_cast<size_t>(start) >= std::strlen(text)) return -1;
    LPCSTR found = MbcsFindText(text + start, find);
    return found ? static_cast<int>(found - text) : -1;
}

int CompareTextPointers(const void* a, const void* b) {
    return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

int GetSortedInsertIndex(const CStringList& list, CString text) {
    if (text.IsEmpty() || list.IsEmpty()) return 0;
    try {
        std::vector<LPCSTR> texts;
        texts.reserve(static_cast<size_t>(list.GetCount()) + 1);
        for (POSITION pos = list.GetHeadPosition(); pos;)
            texts.push_back(list.GetNext(pos));
        texts.push_back(text);
        std::qsort(texts.data(), texts.size(), sizeof(LPCSTR), CompareTextPointers);
        for (size_t i = 0; i < texts.size(); ++i)
            if (std::strcmp(texts[i], text) == 0) return static_cast<int>(i);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

void MakeUniqueNumberedName(CString& out, LPCSTR base, const CStringList& list) {
    std::vector<CString> kept;
    int longest = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& s = list.GetNext(pos);
        if (!StartsWithNoCase(s, base)) continue;
        kept.push_back(s);
        if (s.GetLength() > longest) longest = s.GetLength();
    }
    std::vector<LPCSTR> sorted;
    for (const CString& s : kept)
        sorted.push_back(s);
    if (!sorted.empty()) std::qsort(sorted.data(), sorted.size(), sizeof(LPCSTR), CompareTextPointers);
    size_t baseLength = std::strlen(base);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (static_cast<int>(std::strlen(*it)) != longest) continue;
        LPCSTR digits = *it + baseLength;
        if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits)) continue;
        errno = 0;
        long long value = std::strtoll(digits, nullptr, 10);
        if (errno == ERANGE || value + 1 <= 0 || value + 1 > INT_MAX) continue;
        CString candidate;
        candidate.Format("%s%lld", base, value + 1);
        if (!FindStringPosition(list, candidate, FALSE)) {
            out = candidate;
            return;
        }
    }
    out = CString(base) + "1";
}

void CollectPlaceholderTokens(LPCSTR text, CStringList& list) {
    try {
        LPCSTR from = text;
        for (;;) {
            LPCSTR open = MbcsFindText(from, "$(");
            LPCSTR close = MbcsFindChar(from, ')');
            if (!open || !close || close < open) return;
            bool escaped = open != text && IsSingleCharAt(MbcsPrev(text, open), '$');
            CString token(open, static_cast<int>(close - open + 1));
            if (!token.IsEmpty() && !escaped) list.AddTail(token);
            from = close + 1;
        }
    } catch (CException* e) {
        e->Delete();
    }
}

void ReplaceEachListedText(CString& text, const CStringList& list, LPCSTR replacement) {
    if (!replacement || !*replacement || text.Find(kMarker) >= 0) return;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos).Find(kMarker) >= 0) return;
    try {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CString& find = list.GetNext(pos);
            if (find.IsEmpty()) continue;
            for (int at = FindTextOffset(text, find); at >= 0; at = FindTextOffset(text, find))
                text = text.Left(at) + kMarker + text.Mid(at + find.GetLength());
        }
        text.Replace(CString(kMarker), CString(replacement));
    } catch (CException* e) {
        e->Delete();
    }
}

void AddMissingStrings(const CStringList& source, CStringList& target, BOOL emptyFirst) {
    if (emptyFirst) target.RemoveAll();
    for (POSITION pos = source.GetHeadPosition(); pos;) {
        const CString& s = source.GetNext(pos);
        if (!target.Find(s)) target.AddTail(s);
    }
}

int StringMapKeysToList(const CMapStringToString* map, CStringList& list) {
    list.RemoveAll();
    if (!map) return 0;
    try {
        for (POSITION pos = map->GetStartPosition(); pos;) {
            CString key, value;
            map->GetNextAssoc(pos, key, value);
            list.AddTail(key);
        }
    } catch (CException* e) {
        e->Delete();
    }
    return list.GetCount();
}
