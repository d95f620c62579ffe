#include "generator/engine/GeneratorText.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "generator/engine/Number.h"
#include "platform/win/Locale.h"
#include "platform/win/Mbstring.h"


unsigned long ParseUnsigned(const char* text) {
    return sx::StrToUl(text, nullptr, 10);
}

unsigned long ParseHex(const char* text) {
    if (!text) return 0;
    if (text[0] == 'H' && text[1] == '\'') text += 2;
    return sx::StrToUl(text, nullptr, 16);
}

CString FormatHex(unsigned long value, int style) {
    CString out;
    unsigned long v = value & 0xFFFFFFFFul;
    if (style == 0)
        out.Format("%08lX", v);
    else if (style == 1)
        out.Format("H'%08lX", v);
    else
        out.Format("0%lX", v);
    return out;
}

bool ParseAddressValue(const CString& text, unsigned long* value) {
    CString upper = text;
    upper.MakeUpper();
    const char* start = upper;
    int base = 10;
    if (upper.Left(2) == "H'") {
        start += 2;
        base = 16;
    }
    char* end = nullptr;
    unsigned long v = sx::StrToUl(start, &end, base);
    if (value) *value = v;
    return end && *end == '\0';
}

int ParseDottedVersion(const char* text) {
    CStringArray parts;
    SplitString(text ? text : "", ".", parts);
    uint32_t result = 0;
    for (int i = 0; i < parts.GetSize(); ++i) {
        // Only hexadecimal digits: no sign, blank or "0x" prefix that the conversion would accept.
        for (int c = 0; c < parts[i].GetLength(); ++c)
            if (!std::isxdigit(static_cast<unsigned char>(parts[i][c]))) return -1;
        unsigned long part = sx::StrToUl(parts[i], nullptr, 16);
        result = result * 256u + static_cast<uint32_t>(part);
    }
    return static_cast<int>(result);
}

CString NextToken(CString& text, const char* separators) {
    int lead = text.SpanIncluding(separators).GetLength();
    CString rest = text.Mid(lead);
    CString token = rest.SpanExcluding(separators);
    rest = rest.Mid(token.GetLength());
    rest = rest.Mid(rest.SpanIncluding(separators).GetLength());
    text = rest;
    return token;
}

void SplitString(CString text, const char* separators, CStringArray& out) {
    while (!text.IsEmpty())
        out.Add(NextToken(text, separators));
}

int SplitStringToList(CString text, const char* separators, CStringList& out) {
    while (!text.IsEmpty())
        out.AddTail(NextToken(text, separators));
    return out.GetCount();
}

std::unique_ptr<CStringList> SplitToList(const char* text, const char* separator) {
    auto list = std::make_unique<CStringList>(10);
    CString whole = text ? text : "";
    if (!separator || std::strlen(separator) != 1) {
        list->AddTail(whole);
        return list;
    }
    int from = 0;
    for (int at = whole.Find(separator[0], from); at >= 0; at = whole.Find(separator[0], from)) {
        if (at > from) list->AddTail(whole.Mid(from, at - from));
        from = at + 1;
    }
    list->AddTail(whole.Mid(from));
    return list;
}

CString NextQuotedToken(CString& text, const CString& separators, char quote) {
    CString stops = separators + quote;
    CString token = text.SpanExcluding(stops);
    text = text.Mid(token.GetLength());
    if (text.IsEmpty()) return token;
    if (text[0] != quote) {
        text = text.Mid(text.SpanIncluding(separators).GetLength());
        return token;
    }
    text = text.Mid(1);
    int close = text.Find(quote);
    if (close >= 0) {
        token += quote;
        token += text.Left(close);
        token += quote;
        text = text.Mid(close + 1);
        token += NextQuotedToken(text, separators, quote);
        return token;
    }
    token += quote;
    token += NextQuotedToken(text, separators, quote);
    return token;
}

int SplitQuoted(const char* text, CStringArray& out, const CString& separators, int /*escapes*/,
                char escapeChar) {
    if (!text) return 0;
    out.RemoveAll();
    // Every caller passes the quote itself as the escape character: no escape processing then.
    char quote = escapeChar ? escapeChar : '"';
    CString rest = text;
    while (!rest.IsEmpty()) {
        CString token = NextQuotedToken(rest, separators, quote);
        if (!token.IsEmpty()) out.Add(token);
    }
    return 1;
}

CString& AppendWithSeparator(CString& text, const CString& addition, char separator) {
    if (!text.IsEmpty()) text += separator;
    text += addition;
    return text;
}

void CopyToMultiString(char* buffer, const CString& text) {
    size_t length = static_cast<size_t>(text.GetLength());
    std::memcpy(buffer, text.GetString(), length + 1);
    ReplaceCharInBuffer(buffer, static_cast<unsigned>(length), '\n', '\0');
}

inline namespace generator_text {
void MultiStringToArray(const char* strings, CStringArray& out) {
    if (!strings) return;
    for (const char* p = strings; *p; p += std::strlen(p) + 1)
        out.Add(CString(p));
}
} // namespace generator_text

void ReplaceChar(char* text, char from, char to) {
    if (!text) return;
    ReplaceCharInBuffer(text, static_cast<unsigned>(std::strlen(text)), from, to);
}

void ReplaceCharInBuffer(char* buffer, unsigned length, char from, char to) {
    if (!buffer) return;
    for (unsigned i = 0; i < length; ++i)
        if (buffer[i] == from) buffer[i] = to;
}

char* DuplicateText(const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    // The IDE gives such texts back through FreeSimpleType, which frees with the C run time.
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeAndClear(char** pointer) {
    if (!pointer || !*pointer) return;
    std::free(*pointer);
    *pointer = nullptr;
}

CString FindKeyValueLine(const CString& key, CString lines) {
    CStringArray all;
    SplitString(lines, "\n", all);
    for (int i = 0; i < all.GetSize(); ++i) {
        CString line = all[i];
        CString name = NextToken(line, "=");
        if (name.Compare(key) == 0) return line;
    }
    return CString();
}

void SortStringArray(CStringArray& array, bool descending) {
    CStringArray sorted;
    for (int i = 0; i < array.GetSize(); ++i) {
        int at = 0;
        while (at < sorted.GetSize() && std::strcmp(sorted[at], array[i]) < 0)
            ++at;
        sorted.InsertAt(at, array[i]);
    }
    int count = sorted.GetSize();
    for (int i = 0; i < count; ++i)
        array.SetAt(i, sorted[descending ? count - 1 - i : i]);
}

namespace {
bool IsPlainNameChar(signed char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

bool HasIllegalNameChar(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        signed char c = static_cast<signed char>(text[i]);
        if (!IsPlainNameChar(c) && c != ':' && c != '\\') return true;
    }
    return false;
}

bool HasIllegalIdentifierChar(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsPlainNameChar(static_cast<signed char>(text[i]))) return true;
    return false;
}

namespace {
CMapStringToString& UnescapeCache() {
    static CMapStringToString cache(10);
    return cache;
}
} // namespace

void ResetUnescapeCache() {
    UnescapeCache().RemoveAll();
}

CString UnescapeText(CString text, char escapeChar) {
    CString cacheKey = text + escapeChar;
    CString cached;
    if (UnescapeCache().Lookup(cacheKey, cached)) return cached;

    const char quote = '"';
    CString out;
    int length = text.GetLength();
    for (int i = 0; i < length;) {
        char c = text[i];
        if (c != escapeChar && c != quote) {
            out += c;
            ++i;
            continue;
        }
        int end = i;
        while (end < length && (text[end] == escapeChar || text[end] == quote))
            ++end;
        while (i < end) {
            if (text[i] == escapeChar && i + 1 < end) {
                out += text[i + 1];
                i += 2;
            } else {
                out += text[i];
                ++i;
            }
        }
    }
    UnescapeCache().SetAt(cacheKey, out);
    return out;
}

CString UnescapeAll(CString text, const CString& escapeChars) {
    for (int i = 0; i < escapeChars.GetLength(); ++i)
        text = UnescapeText(text, escapeChars[i]);
    return text;
}

int CStringArrayList::Add(const CStringArray& array) {
    auto copy = std::make_unique<CStringArray>();
    copy->Copy(array);
    m_arrays.Add(copy.get());
    copy.release();
    return m_arrays.GetSize();
}

void CStringArrayList::RemoveAll() {
    for (int i = 0; i < m_arrays.GetSize(); ++i)
        delete static_cast<CStringArray*>(m_arrays[i]);
    m_arrays.RemoveAll();
}

void CBitFlags::Grow(int n) {
    int words = n / 32 + 1;
    while (m_words.GetSize() < words)
        m_words.Add(0);
}

void CBitFlags::SetBit(int n, bool on) {
    if (n < 0) return;
    Grow(n);
    if (n > m_highest) m_highest = n;
    DWORD mask = 1u << (n % 32);
    DWORD& word = m_words[n / 32];
    word = on ? (word | mask) : (word & ~mask);
}

int CBitFlags::TestBit(int n) {
    if (n < 0) return 0;
    Grow(n);
    return (m_words[n / 32] >> (n % 32)) & 1u;
}

int CBitFlags::SetAll(bool on) {
    for (int i = 0; i < m_words.GetSize(); ++i)
        m_words[i] = on ? 0xFFFFFFFFu : 0u;
    return m_words.GetSize();
}

void CBitFlags::Clear() {
    m_words.RemoveAll();
    m_highest = -1;
}

CString FormatCurrentDateTime() {
    char date[260] = "";
    char time[260] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, time, sizeof time);
    return CString(date) + " " + time;
}
