#pragma once
// The C run time's multibyte string family (_mbs*), walking characters by the active code page
// (platform/win/CodePage.h), the TCHAR forms of a multibyte build (_tcs*), and the CRT's
// non-standard string helpers.
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "platform/win/WinTypes.h"

int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
// -1 when `cur` is a lead (trail) byte of a character in `str`, 0 otherwise.
int _ismbslead(const unsigned char* str, const unsigned char* cur);
int _ismbstrail(const unsigned char* str, const unsigned char* cur);
size_t _mbclen(const unsigned char* p);
#define _MBC_SINGLE 0
#define _MBC_LEAD 1
#define _MBC_TRAIL 2
#define _MBC_ILLEGAL (-1)
// Type of the byte at s[count], judged from the start of s.
int _mbsbtype(const unsigned char* s, size_t count);
unsigned char* _mbsinc(const unsigned char* p);
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* cur);
unsigned char* _mbsninc(const unsigned char* p, size_t count);
unsigned int _mbsnextc(const unsigned char* p);
size_t _mbslen(const unsigned char* s);
size_t _mbsnbcnt(const unsigned char* s, size_t chars);
size_t _mbsnccnt(const unsigned char* s, size_t bytes);
unsigned char* _mbschr(const unsigned char* s, unsigned int c);
unsigned char* _mbsrchr(const unsigned char* s, unsigned int c);
unsigned char* _mbsstr(const unsigned char* s, const unsigned char* sub);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t chars);
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t chars);
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t bytes);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t bytes);
int _mbscoll(const unsigned char* a, const unsigned char* b);
int _mbsicoll(const unsigned char* a, const unsigned char* b);
unsigned char* _mbsupr(unsigned char* s);
unsigned char* _mbslwr(unsigned char* s);
unsigned int _mbctoupper(unsigned int c);
unsigned int _mbctolower(unsigned int c);
size_t _mbsspn(const unsigned char* s, const unsigned char* set);
size_t _mbscspn(const unsigned char* s, const unsigned char* set);
unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* set);
unsigned char* _mbstok(unsigned char* s, const unsigned char* delim);
unsigned char* _mbsrev(unsigned char* s);
// Copies `bytes` bytes at most, never ending on a lead byte whose trail was cut; pads with NULs.
unsigned char* _mbsnbcpy(unsigned char* dst, const unsigned char* src, size_t bytes);
unsigned char* _mbsncpy(unsigned char* dst, const unsigned char* src, size_t chars);
unsigned char* _mbsnbcat(unsigned char* dst, const unsigned char* src, size_t bytes);
unsigned char* _mbsdup(const unsigned char* s);

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
char* _strupr(char* s);
char* _strlwr(char* s);
char* _strrev(char* s);
char* _strdup(const char* s);
char* _itoa(int value, char* buf, int radix);
char* _ltoa(long value, char* buf, int radix);
char* _ultoa(unsigned long value, char* buf, int radix);
char* _i64toa(long long value, char* buf, int radix);
char* _ui64toa(unsigned long long value, char* buf, int radix);
// Windows semantics: -1 (and no terminator) when the text does not fit.
int _snprintf(char* buf, size_t count, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args);
inline int _stricoll(const char* a, const char* b) { return _stricmp(a, b); }
inline int stricmp(const char* a, const char* b) { return _stricmp(a, b); }
inline int strnicmp(const char* a, const char* b, size_t n) { return _strnicmp(a, b, n); }

// TCHAR forms of a multibyte build.
inline const unsigned char* ZorUc(const char* p) { return reinterpret_cast<const unsigned char*>(p); }
inline unsigned char* ZorUc(char* p) { return reinterpret_cast<unsigned char*>(p); }
inline char* _tcsinc(const char* p) { return reinterpret_cast<char*>(_mbsinc(ZorUc(p))); }
inline char* _tcsdec(const char* s, const char* p) { return reinterpret_cast<char*>(_mbsdec(ZorUc(s), ZorUc(p))); }
inline char* _tcsninc(const char* p, size_t n) { return reinterpret_cast<char*>(_mbsninc(ZorUc(p), n)); }
inline unsigned int _tcsnextc(const char* p) { return _mbsnextc(ZorUc(p)); }
inline size_t _tclen(const char* p) { return _mbclen(ZorUc(p)); }
inline size_t _tcsclen(const char* s) { return _mbslen(ZorUc(s)); }
inline size_t _tcslen(const char* s) { return std::strlen(s); }
inline char* _tcschr(const char* s, unsigned int c) { return reinterpret_cast<char*>(_mbschr(ZorUc(s), c)); }
inline char* _tcsrchr(const char* s, unsigned int c) { return reinterpret_cast<char*>(_mbsrchr(ZorUc(s), c)); }
inline char* _tcsstr(const char* s, const char* sub) { return reinterpret_cast<char*>(_mbsstr(ZorUc(s), ZorUc(sub))); }
inline int _tcscmp(const char* a, const char* b) { return _mbscmp(ZorUc(a), ZorUc(b)); }
inline int _tcsicmp(const char* a, const char* b) { return _mbsicmp(ZorUc(a), ZorUc(b)); }
inline int _tcsncmp(const char* a, const char* b, size_t n) { return _mbsnbcmp(ZorUc(a), ZorUc(b), n); }
inline int _tcsnicmp(const char* a, const char* b, size_t n) { return _mbsnbicmp(ZorUc(a), ZorUc(b), n); }
inline int _tcsnccmp(const char* a, const char* b, size_t n) { return _mbsncmp(ZorUc(a), ZorUc(b), n); }
inline int _tcsncicmp(const char* a, const char* b, size_t n) { return _mbsnicmp(ZorUc(a), ZorUc(b), n); }
inline int _tcscoll(const char* a, const char* b) { return _mbscoll(ZorUc(a), ZorUc(b)); }
inline int _tcsicoll(const char* a, const char* b) { return _mbsicoll(ZorUc(a), ZorUc(b)); }
inline char* _tcsupr(char* s) { return reinterpret_cast<char*>(_mbsupr(ZorUc(s))); }
inline char* _tcslwr(char* s) { return reinterpret_cast<char*>(_mbslwr(ZorUc(s))); }
inline size_t _tcsspn(const char* s, const char* set) { return _mbsspn(ZorUc(s), ZorUc(set)); }
inline size_t _tcscspn(const char* s, const char* set) { return _mbscspn(ZorUc(s), ZorUc(set)); }
inline char* _tcspbrk(const char* s, const char* set) { return reinterpret_cast<char*>(_mbspbrk(ZorUc(s), ZorUc(set))); }
inline char* _tcstok(char* s, const char* d) { return reinterpret_cast<char*>(_mbstok(ZorUc(s), ZorUc(d))); }
inline char* _tcsrev(char* s) { return reinterpret_cast<char*>(_mbsrev(ZorUc(s))); }
inline char* _tcsncpy(char* d, const char* s, size_t n) { return reinterpret_cast<char*>(_mbsnbcpy(ZorUc(d), ZorUc(s), n)); }
inline char* _tcscpy(char* d, const char* s) { return std::strcpy(d, s); }
inline char* _tcscat(char* d, const char* s) { return std::strcat(d, s); }
inline char* _tcsdup(const char* s) { return _strdup(s); }
