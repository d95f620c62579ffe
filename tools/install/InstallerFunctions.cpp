/*
 * Carries out installer calls that get an InstallerCallRecord: a parameter text plus a table of
 * named variables kept in fixed-width slots. Input comes from the parameter or from variables read
 * with GetInstallerVariable; answers go back as 1 or 0 and, for the version and date calls, also
 * through SetInstallerVariable. Both accessors build the %NAME% form and search with FindVariable,
 * so a name is stored and sought in the same shape. The ini merge works down from sections to keys
 * and reuses one reader that grows its buffer until the text fits.
 */
#include "tools/install/InstallerFunctions.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/afx/Broadcast.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"
#include "platform/win/System.h"
#include "platform/win/Time.h"
#include "platform/win/Version.h"

namespace deployix {
namespace {

// Starting size for profile reads; ReadWhole doubles it as needed.
constexpr size_t kIniBuffer = 2048;
constexpr size_t kPathBuffer = 260;
// Counted without the percent signs, so a stored name has at most 31 characters.
constexpr size_t kMaxName = 29;

// The stored form of a variable's name: with a percent sign before and after it.
std::string StoredName(const char* name) {
    // A null name becomes "%%". Longer names are cut here for reading and writing alike, so two
    // names that share their first 29 characters mean the same variable.
    std::string n(name ? name : "");
    if (n.size() > kMaxName) n.resize(kMaxName);
    return "%" + n + "%";
}

// A slot's text, which need not be terminated within its width.
std::string SlotText(const char* slot, size_t width) {
    return std::string(slot, strnlen(slot, width));
}

// Copies text into a slot of `width` bytes, cut so that the terminator fits.
void PutSlot(char* slot, size_t width, const std::string& text) {
    // Must come first: width - 1 would wrap around for a width of 0. With width 8, "installer" is
    // stored as "install" and its terminator.
    if (width == 0) return;
    size_t n = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(slot, text.data(), n);
    slot[n] = '\0';
}

// Accepts a null record, so callers can pass theirs on unchecked. Zero widths are refused because
// slots are found by multiplying with them.
bool HasTable(const InstallerCallRecord* r) {
    return r && r->names && r->values && r->nameWidth > 0 && r->valueWidth > 0;
}

// The index of a variable, or -1.
long FindVariable(const InstallerCallRecord* r, const std::string& stored) {
    if (!HasTable(r)) return -1;
    // A count above the maximum is not trusted, which keeps the search inside the table's slots.
    uint32_t count = r->count < r->maximum ? r->count : r->maximum;
    for (uint32_t i = 0; i < count; ++i)
        if (lstrcmpA(SlotText(r->names + size_t(i) * r->nameWidth, r->nameWidth).c_str(), stored.c_str()) ==
            0)
            return static_cast<long>(i);
    return -1;
}

// The structure's size has to be filled in before the call, as GetVersionExA uses it to tell which
// layout it was given.
bool Version(OSVERSIONINFOA& v) {
    std::memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExA(&v) != FALSE;
}

// One key of the merge: which keys are copied depends on the modes. False when the key was to
// be written and the destination refused it.
// A value or a name list of a profile, read whole however long: a value cut to a buffer would be
// merged as another value, and the names past the cut would not be merged at all. `read` fills a
// buffer of the size it is given and answers what a profile function answers.
template <typename Read> std::vector<char> ReadWhole(Read read) {
    // With 2048 bytes, an answer of 2045 is accepted (2047 < 2048), while 2046 or 2047 may mean a
    // cut text and leads to another read with 4096.
    for (size_t size = kIniBuffer;; size *= 2) {
        std::vector<char> buffer(size);
        // A text that was cut answers size - 1 (size - 2 for a list, or a cut double-byte character).
        if (read(buffer.data(), static_cast<DWORD>(size)) + 2 < size) return buffer;
    }
}

// A null key makes the profile function list the section's key names, each terminated, with an
// empty string at the end.
std::vector<char> ReadValue(const char* section, const char* key, const char* file) {
    return ReadWhole([&](char* buffer, DWORD size) {
        return GetPrivateProfileStringA(section, key, "", buffer, size, file);
    });
}

bool MergeIniKey(const char* source, const char* destination, bool replace, bool insert, const char* section,
                 const char* key) {
    // With both modes on, the key is written whether or not the destination has it, so the lookup
    // is skipped.
    if (!(replace && insert)) {
        char existing[kIniBuffer];
        GetPrivateProfileStringA(section, key, "", existing, sizeof existing, destination);
        // An empty value in the destination counts as absent. Only emptiness matters here, so a
        // cut value does no harm in this fixed buffer.
        bool present = existing[0] != '\0';
        // Replace alone touches present keys, insert alone absent ones. A key left out by the mode
        // is no failure, hence true.
        if (present ? !replace : !insert) return true;
    }
    std::vector<char> value = ReadValue(section, key, source);
    // An empty source value is skipped and counts as success; it never blanks the destination's
    // value.
    return !value[0] || WritePrivateProfileStringA(section, key, value.data(), destination);
}

bool MergeIniSection(const char* source, const char* destination, bool replace, bool insert,
                     const char* section) {
    std::vector<char> keys = ReadValue(section, nullptr, source);
    bool written = true;
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1)
        written = MergeIniKey(source, destination, replace, insert, section, k) && written;
    return written;
}

// "a,b,c,d": four unsigned decimal numbers up to 65535, blanks allowed around each.
bool ParseWantedVersion(const char* text, DWORD (&part)[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p < '0' || *p > '9') return false;
        unsigned long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + unsigned(*p++ - '0');
            // Checked after each digit, so value never exceeds 655359 and cannot overflow however
            // many digits follow.
            if (value > 0xFFFF) return false;
        }
        part[i] = static_cast<DWORD>(value);
        while (*p == ' ' || *p == '\t') ++p;
        // A comma is required after the first three numbers only; after the fourth, nothing but
        // blanks may remain.
        if (i < 3 && *p++ != ',') return false;
    }
    return *p == '\0';
}

} // namespace

void GetInstallerVariable(const InstallerCallRecord* record, const char* name, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    // Emptied first, so an unknown name or a record without a table reads as an empty string.
    buffer[0] = '\0';
    long i = FindVariable(record, StoredName(name));
    if (i < 0) return;
    PutSlot(buffer, size, SlotText(record->values + size_t(i) * record->valueWidth, record->valueWidth));
}

void SetInstallerVariable(InstallerCallRecord* record, const char* name, const char* value) {
    if (!HasTable(record)) return;
    std::string stored = StoredName(name);
    long i = FindVariable(record, stored);
    if (i < 0) {
        // A full table drops a new variable silently; existing ones can still be changed.
        if (record->count >= record->maximum) return;
        i = static_cast<long>(record->count);
        PutSlot(record->names + size_t(i) * record->nameWidth, record->nameWidth, stored);
        ++record->count;
    }
    PutSlot(record->values + size_t(i) * record->valueWidth, record->valueWidth, value ? value : "");
}

// The parameter reads file?condition:a,b,c,d. The answer is 1 when the file's version meets the
// condition, and 0 when it does not or when the parameter or version cannot be read, so even NE
// gives 0 for a missing file.
int32_t CheckFileVer(InstallerCallRecord* record) {
    const char* p = record ? record->parameter : nullptr;
    if (!p) return 0;
    const char* question = std::strchr(p, '?');
    if (!question || question - p > static_cast<long>(kPathBuffer)) return 0;
    // Searching after the question mark passes over a drive letter's colon.
    const char* colon = std::strchr(question + 1, ':');
    if (!colon || colon - question - 1 > 3) return 0;
    std::string file(p, question);
    std::string condition(question + 1, colon);
    // The wanted version is four numbers of a version word each: a text that is not (a letter, fewer
    // numbers, a number past 65535) would compare as some other version, so it is refused.
    DWORD part[4] = {};
    if (!ParseWantedVersion(colon + 1, part)) return 0;
    // Packed like the file's own version fields: 4,72,3110,0 gives 4 * 65536 + 72 = 262216 here.
    DWORD wantMs = (part[0] << 16) + part[1];
    DWORD wantLs = (part[2] << 16) + part[3];

    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (size == 0) return 0;
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(file.c_str(), handle, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
        return 0;
    // Joining the halves lets one comparison rank all four numbers, the first weighing most. The
    // fixed pointer leads into block, which must stay alive until here.
    uint64_t have = (uint64_t(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
    uint64_t want = (uint64_t(wantMs) << 32) | wantLs;
    if (condition == "EQ") return have == want;
    if (condition == "NE") return have != want;
    if (condition == "LT") return have < want;
    if (condition == "LE") return have <= want;
    if (condition == "GT") return have > want;
    if (condition == "GE") return have >= want;
    MessageBoxA(nullptr, "CheckFileVer()\nUnknown condition requested.", "Deployix.dll", MB_OK);
    return 0;
}

int32_t CheckWin2000(InstallerCallRecord* record) {
    OSVERSIONINFOA v;
    // A failed version query counts as no, and WIN2000 is still set, to "0".
    bool yes = Version(v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 5;
    SetInstallerVariable(record, "WIN2000", yes ? "1" : "0");
    return yes ? 1 : 0;
}

int32_t CleanZORToolbars(InstallerCallRecord*) {
    const char* file = "zor.ini";
    std::vector<char> buffer(kIniBuffer);
    for (int i = 0;; ++i) {
        char section[64];
        std::snprintf(section, sizeof section, "ToolBarState-Bar%i", i);
        // Bars are numbered from 0 and the first missing or empty section ends the loop. Only the
        // answer's being nonzero counts, so a cut section is fine.
        if (GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), file) == 0)
            break;
        // A null key deletes the whole section.
        WritePrivateProfileStringA(section, nullptr, nullptr, file);
    }
    WritePrivateProfileStringA("ToolBarState-ToolBarManager", nullptr, nullptr, file);
    WritePrivateProfileStringA("ToolBarState-Summary", nullptr, nullptr, file);
    return 1;
}

int32_t GetDate(InstallerCallRecord* record) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    SYSTEMTIME now{};
    // This is UTC, so the day can differ from the local date.
    GetSystemTime(&now);
    const char* month = now.wMonth >= 1 && now.wMonth <= 12 ? kMonths[now.wMonth - 1] : "";
    // A parameter starting with W joins the parts with plus signs: 05+March+2001 instead of 05
    // March 2001.
    bool url = record && record->parameter && record->parameter[0] == 'W';
    char text[64];
    std::snprintf(text, sizeof text, url ? "%02i+%s+%i" : "%02i %s %i", now.wDay, month, now.wYear);
    SetInstallerVariable(record, "GD_DATE", text);
    return 1;
}

int32_t GetWinVer(InstallerCallRecord* record) {
    OSVERSIONINFOA v;
    if (!Version(v)) {
        SetInstallerVariable(record, "WINVER", "??");
        return 0;
    }
    std::string text;
    switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        text = "3.1";
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (v.dwMinorVersion == 0)
            text = (v.dwBuildNumber & 0xFFFF) > 1080 ? "95 OSR2" : "95";
        else if (v.dwMinorVersion == 10)
            text = "98";
        else if (v.dwMinorVersion == 90)
            text = "ME";
        else
            text = "9x";
        break;
    case VER_PLATFORM_WIN32_NT:
        if (v.dwMajorVersion == 3)
            text = "NT3";
        else if (v.dwMajorVersion == 4)
            text = "NT4";
        else if (v.dwMajorVersion == 5)
            text = v.dwMinorVersion == 0 ? "2000" : v.dwMinorVersion == 1 ? "XP" : "NT5";
        else
            text = "NT";
        // Only the last character of the service pack text is used: "Service Pack 4" on 5.0 gives
        // "2000 SP4".
        if (size_t n = strnlen(v.szCSDVersion, sizeof v.szCSDVersion); n > 0) {
            text += " SP";
            text += v.szCSDVersion[n - 1];
        }
        break;
    default:
        text = "??";
        break;
    }
    SetInstallerVariable(record, "WINVER", text.c_str());
    return 1;
}

int32_t MergeINI(InstallerCallRecord* record) {
    std::vector<char> mode(kIniBuffer);
    GetInstallerVariable(record, "MI_MODE", mode.data(), mode.size());
    bool replace = std::strchr(mode.data(), 'R') != nullptr;
    bool insert = std::strchr(mode.data(), 'I') != nullptr;
    if (!replace && !insert) return 0;
    char source[kPathBuffer], destination[kPathBuffer];
    GetInstallerVariable(record, "MI_SRC", source, sizeof source);
    GetInstallerVariable(record, "MI_DEST", destination, sizeof destination);
    if (!source[0] || !destination[0]) return 0;
    std::vector<char> sections = ReadWhole(
        [&](char* buffer, DWORD size) { return GetPrivateProfileSectionNamesA(buffer, size, source); });
    if (!sections[0]) return 0;
    // A destination that refuses a key (read-only, unreadable) makes the merge fail.
    bool written = true;
    // Walks the terminated names up to the empty one that closes the list, carrying on past a
    // section that failed.
    for (const char* s = sections.data(); *s; s += std::strlen(s) + 1)
        written = MergeIniSection(source, destination, replace, insert, s) && written;
    return written ? 1 : 0;
}

int32_t SettingChanged(InstallerCallRecord*) {
    DWORD_PTR result = 0;
    // Tells top-level windows that the environment changed, so those that listen can reload it.
    // The 5000 ms limit applies to each window, and hung ones are not waited for.
    LRESULT sent =
        SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Environment"),
                            SMTO_ABORTIFHUNG, 5000, &result);
    return sent ? 1 : 0;
}

} // namespace deployix
