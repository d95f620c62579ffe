#include "platform/win/LocaleInfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/Error.h"
#include "platform/win/Locale.h"
#include "platform/win/SystemFacts.h"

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

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size) {
    if (locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT) locale = platform::SystemLocale();
    type &= ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE);
    std::string text;
    if (type == LOCALE_IDEFAULTLANGUAGE || type == LOCALE_ILANGUAGE) {
        char id[8];
        std::snprintf(id, sizeof id, "%04x", static_cast<unsigned>(locale & 0xFFFF));
        text = id;
    } else if (type == LOCALE_SENGCOUNTRY) {
        text = platform::LocaleCountry();
    } else {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (!buffer || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}
