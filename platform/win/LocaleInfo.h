#pragma once
// Locale information, and the system locale as a platform setting (English, United States, 0x0409,
// unless set otherwise, for example to Japanese, 0x0411, in tests of the Japanese roads).
#include "platform/win/Locale.h"
#include "platform/win/WinTypes.h"

#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SENGCOUNTRY 0x00001002
typedef DWORD LCTYPE;
#define LANG_JAPANESE 0x11
#define ERROR_INVALID_FLAGS 1004L
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)

// LOCALE_IDEFAULTLANGUAGE and LOCALE_ILANGUAGE: the language id as four hexadecimal digits
// ("0409"); LOCALE_SENGCOUNTRY: the country's English name (platform setting). LOCALE_SYSTEM_DEFAULT
// and LOCALE_USER_DEFAULT stand for the system locale. Other types fail with ERROR_INVALID_FLAGS.
// Answers the characters written with the terminator, the size needed when `size` is 0, or 0
// (ERROR_INSUFFICIENT_BUFFER).
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size);
inline int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR buffer, int size) {
    return GetLocaleInfoA(locale, type, buffer, size);
}

namespace platform {
LCID SystemLocale();
void SetSystemLocale(LCID locale);
} // namespace platform
