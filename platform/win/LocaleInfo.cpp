#include "platform/win/LocaleInfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/win/Error.h"
#include "platform/win/Locale.h"

namespace {
std::atomic<LCID> g_systemLocale{0x0409};
}

namespace platform {
LCID SystemLocale() {
    return g_systemLocale;
}
void SetSystemLocale(LCID locale) {
    g_systemLocale = locale;
}
} // namespace platform

int GetLocaleInfoA(LCID locale, DWORD type, LPSTR buffer, int size) {
    if (locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT) locale = platform::SystemLocale();
    type &= ~LOCALE_NOUSEROVERRIDE;
    if (type != LOCALE_IDEFAULTLANGUAGE && type != LOCALE_ILANGUAGE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(locale & 0xFFFF));
    int needed = static_cast<int>(std::strlen(text)) + 1;
    if (size == 0) return needed;
    if (!buffer || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, static_cast<size_t>(needed));
    return needed;
}
