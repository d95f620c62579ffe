#include "common/StringLists.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/MbText.h"
#include "common/TextUtil.h"
#include "platform/win/Mbstring.h"

namespace {

bool Equal(LPCSTR a, LPCSTR b, BOOL caseSensitive) {
    return (caseSensitive ? _mbscmp(ZorUc(a), ZorUc(b)) : _mbsicmp(ZorUc(a), ZorUc(b))) == 0;
}

// Pieces of `text` between single-byte separators; escape (when nonzero) before the separator or
// a second escape stands for that character. At most maxSplits separators split (-1: all).
std::vector<CString> Split(LPCSTR text, char separator, char escape, int maxSplits) {
    std::vector<CString> pieces;
    std::string piece;
    int splits = 0;
    for (LPCSTR p = text; *p;) {
        LPCSTR next = MbcsNext(p);
        if (escape && IsSingleCharAt(p, escape) && *next &&
            (IsSingleCharAt(next, separator) || IsSingleCharAt(next, escape))) {
            piece += *next;
            p = next + 1;
            continue;
        }
        if (IsSingleCharAt(p, separator) && (maxSplits < 0 || splits < maxSplits)) {
            pieces.emplace_back(piece);
            piece.clear();
            ++splits;
        } else {
            piece.append(p, next);
        }
        p = next;
    }
    pieces.emplace_back(piece);
    return pieces;
}

int Append(const std::vector<CString>& pieces, CStringList& list) {
    for (const CString& s : pieces)
        list.AddTail(s);
    return static_cast<int>(pieces.size());
}

int ListToArray(const CStringList& list, CStringArray& array) {
    int n = list.GetCount();
    if (n > 0) {
        array.SetSize(n);
        int i = 0;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            array[i++] = list.GetNext(pos);
    }
    return n;
}

bool IsWhiteSpaceAt(LPCSTR p) {
    return MbcsNext(p) == p + 1 && std::isspace(static_cast<unsigned char>(*p));
}

std::unique_ptr<char[]> MultiString(const std::vector<LPCSTR>& texts) {
    size_t size = 1;
    for (LPCSTR t : texts)
        size += t ? std::strlen(t) + 1 : 1;
    std::unique_ptr<char[]> block(new char[size]);
    char* out = block.get();
    for (LPCSTR t : texts) {
        size_t n = t ? std::strlen(t) : 0;
        if (n) std::memcpy(out, t, n);
        out[n] = '\0';
        out += n + 1;
    }
    *out = '\0';
    return block;
}

} // namespace

BOOL AddUniqueString(CStringList* list, LPCSTR text, BOOL caseSensitive) {
    if (!list || !text) return 0;
    if (ContainsString(*list, text, caseSensitive)) return 0;
    list->AddTail(text);
    return 1;
}

int SplitStringToList(LPCSTR text, CStringList& list, char separator) {
    if (!text || !*text) return 0;
    return Append(Split(text, separator, 0, -1), list);
}

CString JoinStrings(const CStringList& list, char separator) {
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        joined += list.GetNext(pos);
        joined += separator;
    }
    return joined.IsEmpty() ? joined : joined.Left(joined.GetLength() - 1);
}

BOOL AddUniqueStrings(CStringList* list, const CStringList* source, BOOL caseSensitive) {
    if (!list || !source) return 0;
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        const CString& s = source->GetNext(pos);
        if (!s.IsEmpty() && !ContainsString(*list, s, caseSensitive)) list->AddTail(s);
    }
    return 1;
}

BOOL RemoveString(CStringList* list, LPCSTR text, BOOL caseSensitive, BOOL all) {
    if (!list || !text) return 0;
    BOOL removed = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (Equal(list->GetNext(pos), text, caseSensitive)) {
            list->RemoveAt(at);
            removed = 1;
            if (!all) break;
        }
    }
    return removed;
}

void RemoveDuplicateStrings(CStringList& list, BOOL caseSensitive) {
    std::vector<CString> kept;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        CString s = list.GetNext(pos);
        if (!caseSensitive) s.MakeLower();
        bool seen = false;
        for (const CString& k : kept) {
            if ((caseSensitive ? _mbscmp(ZorUc(k.GetString()), ZorUc(s.GetString())) : std::strcmp(k, s)) ==
                0) {
                seen = true;
                break;
            }
        }
        if (seen)
            list.RemoveAt(at);
        else
            kept.push_back(s);
    }
}

void RemoveListedStrings(const CStringList& toRemove, CStringList& list, BOOL ignoreCase) {
    for (POSITION r = toRemove.GetHeadPosition(); r;) {
        const CString& text = toRemove.GetNext(r);
        POSITION found = ignoreCase ? FindStringNoCase(list, text) : list.Find(text);
        if (found) list.RemoveAt(found);
    }
}

BOOL ContainsString(const CStringList& list, LPCSTR text, BOOL caseSensitive) {
    if (!text) return 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (Equal(list.GetNext(pos), text, caseSensitive)) return 1;
    return 0;
}

BOOL MoveStringToHead(CStringList& list, LPCSTR text, BOOL caseSensitive) {
    if (!text) return 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (Equal(list.GetNext(pos), text, caseSensitive)) {
            CString copy(text); // the text may be the string removed
            list.RemoveAt(at);
            list.AddHead(copy);
            return 1;
        }
    }
    return 0;
}

int FindStringIndex(const CStringList& list, LPCSTR text) {
    if (!text) return -1;
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++index)
        if (std::strcmp(list.GetNext(pos), text) == 0) return index;
    return -1;
}

POSITION FindStringPosition(const CStringList& list, LPCSTR text, BOOL exact) {
    if (!text) return nullptr;
    if (exact) return list.Find(text);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        const CString& s = list.GetNext(pos);
        if (!s.IsEmpty() && _mbsicmp(ZorUc(s.GetString()), ZorUc(text)) == 0) return at;
    }
    return nullptr;
}

POSITION FindStringNoCase(const CStringList& list, LPCSTR text) {
    if (!text) return nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (_stricmp(list.GetNext(pos), text) == 0) return at;
    }
    return nullptr;
}

int ReplaceStringInList(CStringList& list, LPCSTR oldText, LPCSTR newText, const BOOL* caseSensitive) {
    if (!oldText || !newText) return 0;
    const BOOL exact = caseSensitive ? *caseSensitive : TRUE;
    const CString replacement(newText), old(oldText); // either may be a string of the list
    int replaced = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CString& s = list.GetNext(pos);
        if (Equal(s, old, exact)) {
            s = replacement;
            ++replaced;
        }
    }
    return replaced;
}

BOOL LookupParallelString(const CStringList& keys, const CStringList& values, LPCSTR key, CString& value) {
    if (keys.GetCount() != values.GetCount() || !key) return 0;
    POSITION v = values.GetHeadPosition();
    for (POSITION k = keys.GetHeadPosition(); k;) {
        const CString& candidate = keys.GetNext(k);
        const CString& found = values.GetNext(v);
        if (std::strcmp(candidate, key) == 0) {
            value = found;
            return 1;
        }
    }
    return 0;
}

BOOL TryAddString(LPCSTR text, CStringList* list) {
    if (!list) return 0;
    try {
        list->AddTail(text);
        return 1;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

void AddStringsToList(const LPCSTR* table, CStringList& list) {
    for (; table && *table; ++table)
        list.AddTail(*table);
}

void AppendStringList(const CStringList& source, CStringList& target) {
    target.AddTail(&source);
}

void AppendListToArray(const CStringList& list, CStringArray& array) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        array.Add(list.GetNext(pos));
}

int FindStringInArray(const CStringArray& array, LPCSTR text) {
    if (!text) return -1;
    for (int i = 0; i < array.GetSize(); ++i)
        if (std::strcmp(array[i], text) == 0) return i;
    return -1;
}

CString GetArrayStringAt(const CStringArray& array, int index) {
    return index >= 0 && index < array.GetSize() ? array[index] : CString();
}

int FindTextInTable(LPCSTR text, const LPCSTR* table) {
    if (!text || !table) return -1;
    for (int i = 0; table[i]; ++i)
        if (std::strcmp(table[i], text) == 0) return i;
    return -1;
}

int SplitStringToArray(LPCSTR text, CStringArray& array, char separator) {
    CStringList list;
    SplitStringToList(text, list, separator);
    return ListToArray(list, array);
}

int SplitStringToListMax(LPCSTR text, CStringList& list, char separator, int maximum) {
    if (!text || !*text) return 0;
    return Append(Split(text, separator, 0, maximum <= 1 ? 0 : maximum - 1), list);
}

int SplitStringToArrayMax(LPCSTR text, CStringArray& array, char separator, int maximum) {
    CStringList list;
    SplitStringToListMax(text, list, separator, maximum);
    return ListToArray(list, array);
}

int SplitEscapedString(LPCSTR text, CStringList& list, char separator, char escape) {
    if (!text || !*text) return 0;
    return Append(Split(text, separator, escape, -1), list);
}

int SplitEscapedStringToArray(LPCSTR text, CStringArray& array, char separator, char escape) {
    CStringList list;
    SplitEscapedString(text, list, separator, escape);
    return ListToArray(list, array);
}

int SplitAtWhiteSpace(LPCSTR text, CStringList& list) {
    if (!text || !*text) return 0;
    int appended = 0;
    std::string piece;
    for (LPCSTR p = text; *p;) {
        LPCSTR next = MbcsNext(p);
        if (IsWhiteSpaceAt(p)) {
            if (!piece.empty()) {
                list.AddTail(CString(piece));
                ++appended;
                piece.clear();
            }
        } else {
            piece.append(p, next);
        }
        p = next;
    }
    list.AddTail(CString(piece));
    return appended + 1;
}

int SplitAtWhiteSpaceToArray(LPCSTR text, CStringArray& array) {
    CStringList list;
    SplitAtWhiteSpace(text, list);
    return ListToArray(list, array);
}

void SplitStringAtText(LPCSTR text, LPCSTR separatorText, CStringList& list) {
    list.RemoveAll();
    if (!text || !*text) return;
    CString rest(text);
    const int n = separatorText ? static_cast<int>(std::strlen(separatorText)) : 0;
    if (n > 0) {
        for (int at; (at = rest.Find(separatorText)) >= 0;) {
            list.AddTail(rest.Left(at));
            rest = rest.Mid(at + n);
        }
    }
    list.AddTail(rest);
}

void SplitAtText(LPCSTR text, LPCSTR separatorText, CString& left, CString& right) {
    if (!text || !*text || !separatorText || !*separatorText) return;
    CString s(text);
    int at = s.Find(separatorText);
    if (at < 0) return;
    left = s.Left(at);
    right = s.Mid(at + static_cast<int>(std::strlen(separatorText)));
}

void SplitAtIndex(LPCSTR text, int index, CString& left, CString& right) {
    if (!text || !*text || index < 0) return;
    CString s(text);
    left = s.Left(index);
    right = index + 1 < s.GetLength() ? s.Mid(index + 1) : CString();
}

void SplitNumbers(LPCSTR text, CList<int, int>& numbers) {
    numbers.RemoveAll();
    CStringList pieces;
    SplitStringToList(text, pieces, '|');
    for (POSITION pos = pieces.GetHeadPosition(); pos;)
        numbers.AddTail(std::atoi(pieces.GetNext(pos)));
}

int MultiStringToList(LPCSTR block, CStringList& list) {
    if (!block) return -1;
    for (LPCSTR p = block; *p; p += std::strlen(p) + 1)
        list.AddTail(p);
    return list.GetCount();
}

int MultiStringToArray(LPCSTR block, CStringArray& array) {
    CStringList list;
    if (MultiStringToList(block, list) < 0) return -1;
    array.SetSize(list.GetCount());
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        array[i++] = list.GetNext(pos);
    return list.GetCount();
}

int CountMultiStringItems(LPCSTR block) {
    if (!block) return -1;
    int n = 0;
    for (LPCSTR p = block; *p; p += std::strlen(p) + 1)
        ++n;
    return n;
}

CString JoinStringsWithText(const CStringList& list, LPCSTR separatorText) {
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        joined += list.GetNext(pos);
        if (pos) joined += separatorText;
    }
    return joined;
}

CString JoinEscapedStrings(const CStringList& list, char separator, char escape) {
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        joined += EscapeChar(list.GetNext(pos), separator, escape);
        if (pos) joined += separator;
    }
    return joined;
}

CTextBuffer JoinToTextBuffer(const CStringList& list, char separator, int growthStep) {
    CTextBuffer buffer("", growthStep);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        buffer.Append(list.GetNext(pos));
        if (pos) buffer.Append(separator);
    }
    return buffer;
}

void JoinNumbers(const CList<int, int>& numbers, CString& out) {
    out.Empty();
    for (POSITION pos = numbers.GetHeadPosition(); pos;) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", numbers.GetNext(pos));
        out += text;
        if (pos) out += '|';
    }
}

std::unique_ptr<char[]> StringListToMultiString(const CStringList& list) {
    std::vector<LPCSTR> texts;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        texts.push_back(list.GetNext(pos));
    return MultiString(texts);
}

std::unique_ptr<char[]> StringArrayToMultiString(const CStringArray& array) {
    std::vector<LPCSTR> texts;
    for (int i = 0; i < array.GetSize(); ++i)
        texts.push_back(array[i]);
    return MultiString(texts);
}

std::unique_ptr<char[]> StringListsToMultiString(const CList<CStringList*, CStringList*>& lists) {
    // Each group is its texts followed by one more zero byte: an empty text in the flat form.
    std::vector<LPCSTR> texts;
    for (POSITION pos = lists.GetHeadPosition(); pos;) {
        const CStringList* inner = lists.GetNext(pos);
        if (inner)
            for (POSITION p = inner->GetHeadPosition(); p;)
                texts.push_back(inner->GetNext(p));
        texts.push_back("");
    }
    return MultiString(texts);
}

std::unique_ptr<char[]> StringMapToMultiString(const CMapStringToString& map, char separator) {
    std::vector<CString> entries;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        entries.push_back(key + separator + value);
    }
    std::vector<LPCSTR> texts;
    for (const CString& e : entries)
        texts.push_back(e);
    return MultiString(texts);
}

CString ConcatStringMap(const CMapStringToString& map) {
    CString joined, key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        joined += key;
        joined += value;
    }
    return joined;
}
