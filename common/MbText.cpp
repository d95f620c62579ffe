#include "common/MbText.h"

#include <cstring>
#include <functional>

#include "platform/win/Mbstring.h"

namespace {
const unsigned char* U(LPCSTR p) {
    return reinterpret_cast<const unsigned char*>(p);
}
unsigned char* U(LPSTR p) {
    return reinterpret_cast<unsigned char*>(p);
}
LPCSTR C(const unsigned char* p) {
    return reinterpret_cast<LPCSTR>(p);
}
} // namespace

LPCSTR MbcsFindAny(LPCSTR text, LPCSTR set) {
    return C(_mbspbrk(U(text), U(set)));
}
LPCSTR MbcsFindChar(LPCSTR text, int ch) {
    return C(_mbschr(U(text), static_cast<unsigned>(ch)));
}
LPCSTR MbcsNext(LPCSTR pos) {
    return C(_mbsinc(U(pos)));
}
LPCSTR MbcsFindLastChar(LPCSTR text, int ch) {
    return C(_mbsrchr(U(text), static_cast<unsigned>(ch)));
}
LPCSTR MbcsPrev(LPCSTR start, LPCSTR pos) {
    return C(_mbsdec(U(start), U(pos)));
}
size_t MbcsLength(LPCSTR text) {
    return _mbslen(U(text));
}
LPCSTR MbcsFindText(LPCSTR text, LPCSTR find) {
    return C(_mbsstr(U(text), U(find)));
}
LPSTR MbcsMakeLower(LPSTR text) {
    return reinterpret_cast<LPSTR>(_mbslwr(U(text)));
}
size_t MbcsByteCount(LPCSTR text, size_t chars) {
    return _mbsnbcnt(U(text), chars);
}

std::unique_ptr<char[]> CopyTextThrough(LPCSTR text, LPCSTR pos) {
    size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> buf(new char[size]());
    if (!std::less<LPCSTR>()(pos, text) && *text) {
        std::memcpy(buf.get(), text, size);
        size_t keep = MbcsLength(text) - MbcsLength(pos) + 1;
        *_mbsninc(U(buf.get()), keep) = 0;
    }
    return buf;
}

void GetTextThrough(LPCSTR text, LPCSTR pos, CString& out) {
    out = CopyTextThrough(text, pos).get();
}

LPCSTR GetLastCharPos(LPCSTR text) {
    if (!*text) return text;
    return MbcsPrev(text, text + std::strlen(text));
}

LPCSTR FindLastChar(LPCSTR text, int ch) {
    return text ? MbcsFindLastChar(text, ch) : nullptr;
}

LPCSTR FindNthChar(LPCSTR text, int ch, int n) {
    if (n <= 0 || !text) return nullptr;
    LPCSTR from = text;
    for (int i = 1;; ++i) {
        LPCSTR found = MbcsFindChar(from, ch);
        if (!found) return nullptr;
        if (i == n) return found;
        from = MbcsNext(found);
        if (!*from) return nullptr;
    }
}

int FindTextOffset(LPCSTR text, LPCSTR find) {
    LPCSTR found = MbcsFindText(text, find);
    return found ? static_cast<int>(found - text) : -1;
}

size_t GetTextByteCount(LPCSTR text) {
    return MbcsByteCount(text, MbcsLength(text));
}

int CharByteCount(int ch) {
    char text[2] = {static_cast<char>(ch), 0};
    return static_cast<int>(GetTextByteCount(text));
}

BOOL IsSingleByteCharAt(LPCSTR pos) {
    return pos && _mbsbtype(U(pos), 0) == _MBC_SINGLE ? 1 : 0;
}

CString MakeLowerCopy(LPCSTR text) {
    std::unique_ptr<char[]> copy(new char[std::strlen(text) + 1]);
    std::strcpy(copy.get(), text);
    MbcsMakeLower(copy.get());
    return CString(copy.get());
}
