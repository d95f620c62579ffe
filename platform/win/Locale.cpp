#include "platform/win/Locale.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/Error.h"
#include "platform/win/Time.h"

namespace {
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The value's digits, padded with zeros to at least `width`.
std::string Number(int value, int width) {
    std::string digits = std::to_string(value);
    if (width > 0 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

// Expands a picture; `letters` are the picture letters this function knows, others are copied.
std::string Expand(const char* picture, const SYSTEMTIME& t, bool date, DWORD flags) {
    std::string out;
    for (const char* p = picture; *p;) {
        char c = *p;
        if (c == '\'') {
            ++p;
            while (*p && !(p[0] == '\'' && p[1] != '\'')) {
                if (p[0] == '\'' && p[1] == '\'') ++p;
                out += *p++;
            }
            if (*p) ++p;
            continue;
        }
        int n = 0;
        while (p[n] == c) ++n;
        bool known = date ? (c == 'd' || c == 'M' || c == 'y' || c == 'g') : (c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't');
        if (!known) {
            out.append(p, static_cast<size_t>(n));
            p += n;
            continue;
        }
        p += n;
        switch (c) {
        case 'd':
            if (n <= 2) out += Number(t.wDay, n);
            else out += n == 3 ? std::string(kDays[t.wDayOfWeek % 7], 3) : kDays[t.wDayOfWeek % 7];
            break;
        case 'M': {
            int m = (t.wMonth + 11) % 12;
            if (n <= 2) out += Number(t.wMonth, n);
            else out += n == 3 ? std::string(kMonths[m], 3) : kMonths[m];
            break;
        }
        case 'y':
            if (n <= 2) out += Number(t.wYear % 100, n);
            else out += Number(t.wYear, 4);
            break;
        case 'g': out += "A.D."; break;
        case 'h': {
            int h = t.wHour % 12;
            out += Number(h == 0 ? 12 : h, n > 1 ? 2 : 1);
            break;
        }
        case 'H': out += Number(t.wHour, n > 1 ? 2 : 1); break;
        case 'm': out += Number(t.wMinute, n > 1 ? 2 : 1); break;
        case 's': out += Number(t.wSecond, n > 1 ? 2 : 1); break;
        case 't':
            if (!(flags & TIME_NOTIMEMARKER)) out += n == 1 ? (t.wHour < 12 ? "A" : "P") : (t.wHour < 12 ? "AM" : "PM");
            break;
        }
    }
    return out;
}

int Deliver(const std::string& text, LPSTR buffer, int size) {
    int need = static_cast<int>(text.size()) + 1;
    if (size == 0) return need;
    if (!buffer || size < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(need));
    return need;
}

bool Valid(const SYSTEMTIME& t, bool date) {
    if (date) return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31;
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Removes the time marker and the blank before it, and seconds or minutes with their separators.
std::string TimePicture(DWORD flags) {
    if (flags & TIME_FORCE24HOURFORMAT) {
        if (flags & TIME_NOMINUTESORSECONDS) return "HH";
        return (flags & TIME_NOSECONDS) ? "HH:mm" : "HH:mm:ss";
    }
    std::string p = (flags & TIME_NOMINUTESORSECONDS) ? "h" : (flags & TIME_NOSECONDS) ? "h:mm" : "h:mm:ss";
    if (!(flags & TIME_NOTIMEMARKER)) p += " tt";
    return p;
}
} // namespace

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size) {
    SYSTEMTIME t;
    if (time) t = *time;
    else GetLocalTime(&t);
    if (size < 0 || !Valid(t, true) || (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* picture = format ? format : (flags & DATE_LONGDATE) ? "dddd, MMMM d, yyyy" : "M/d/yyyy";
    return Deliver(Expand(picture, t, true, flags), buffer, size);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size) {
    SYSTEMTIME t;
    if (time) t = *time;
    else GetLocalTime(&t);
    if (size < 0 || !Valid(t, false)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string picture = format ? std::string(format) : TimePicture(flags);
    return Deliver(Expand(picture.c_str(), t, false, flags), buffer, size);
}

LCID GetUserDefaultLCID() { return 0x0409; }
LCID GetSystemDefaultLCID() { return 0x0409; }
LANGID GetUserDefaultLangID() { return 0x0409; }
LANGID GetSystemDefaultLangID() { return 0x0409; }

LPSTR StrFormatByteSize64A(LONGLONG size, LPSTR buffer, UINT bufferSize) {
    if (!buffer || !bufferSize) return buffer;
    char text[64];
    if (size < 1024) {
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(size));
    } else {
        static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
        int unit = 0;
        unsigned long long scaled = static_cast<unsigned long long>(size);
        unsigned long long divisor = 1024;
        while (unit < 5 && scaled / divisor >= 1024) {
            divisor *= 1024;
            ++unit;
        }
        // Hundredths, cut rather than rounded.
        unsigned long long hundredths = static_cast<unsigned long long>((static_cast<long double>(scaled) * 100) / divisor);
        unsigned long long whole = hundredths / 100;
        if (whole >= 100) std::snprintf(text, sizeof text, "%llu %s", whole, units[unit]);
        else if (whole >= 10) std::snprintf(text, sizeof text, "%llu.%llu %s", whole, (hundredths / 10) % 10, units[unit]);
        else std::snprintf(text, sizeof text, "%llu.%02llu %s", whole, hundredths % 100, units[unit]);
    }
    std::strncpy(buffer, text, bufferSize - 1);
    buffer[bufferSize - 1] = 0;
    return buffer;
}

LPSTR StrFormatByteSizeA(DWORD size, LPSTR buffer, UINT bufferSize) {
    return StrFormatByteSize64A(static_cast<LONGLONG>(size), buffer, bufferSize);
}
