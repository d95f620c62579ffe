#include "target/base/ProfileReader.h"

#include <algorithm>
#include <cstring>

#include "platform/win/CodePage.h"
#include "common/ScanFormatted.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "target/base/EmulatorApp.h"
#include "target/base/TargetAccess.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"

namespace {

constexpr char kEndMark = 0x1A;
constexpr size_t kSectionBuffer = 64;
constexpr size_t kKeyBuffer = 2048;

// The whole file as read in text mode; false when it cannot be opened or read.
bool LoadText(LPCSTR path, std::string& text) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string raw;
    char chunk[4096];
    DWORD done = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(file, chunk, sizeof chunk, &done, nullptr)) {
            ok = false;
            break;
        }
        if (done == 0) break;
        raw.append(chunk, done);
    }
    CloseHandle(file);
    if (!ok) return false;
    text.clear();
    // A CR at the very end meets the string's terminator, never an LF.
    for (size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && raw[i + 1] == '\n')) text += raw[i];
    text += kEndMark;
    text += '\0';
    return true;
}

// Position just after the "]" of the section's header, or npos.
size_t FindSection(const std::string& image, LPCSTR section) {
    size_t wanted = std::strlen(section);
    size_t p = 0;
    while (p < image.size() && image[p] != kEndMark) {
        if (image[p] != '[') {
            ++p;
            continue;
        }
        size_t close = p + 1;
        while (close < image.size() && image[close] != ']' && image[close] != kEndMark)
            ++close;
        // The end mark closes every image, so the scan stops on it at the latest.
        if (image[close] == kEndMark) return std::string::npos;
        size_t length = close - p - 1;
        if (length < kSectionBuffer && length == wanted && image.compare(p + 1, length, section) == 0)
            return close + 1;
        p = close + 2;
    }
    return std::string::npos;
}

// Position of the first character of the key's value, searched from `p` to the end of the image.
size_t FindKey(const std::string& image, size_t p, LPCSTR key) {
    size_t wanted = std::strlen(key);
    while (p < image.size() && image[p] != kEndMark) {
        if (image[p] != '\n') {
            ++p;
            continue;
        }
        size_t eq = p + 1;
        while (eq < image.size() && image[eq] != '=' && image[eq] != '\n' && image[eq] != kEndMark)
            ++eq;
        if (image[eq] == kEndMark) return std::string::npos;
        if (image[eq] == '\n') {
            p = eq; // no key on this line
            continue;
        }
        size_t length = eq - p - 1;
        if (length < kKeyBuffer && length == wanted && image.compare(p + 1, length, key) == 0) return eq + 1;
        p = eq + 2;
    }
    return std::string::npos;
}

} // namespace

void CProfileImage::Free() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The path is compared only while an image is loaded, and set again with the next one.
    m_image.clear();
    m_bLoaded = false;
}

int ReadIniString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR destination, int size, LPCSTR path) {
    CProfileImage& profile = TheTargetProfileImage();
    bool unreadable = false;
    {
        std::lock_guard<std::recursive_mutex> hold(profile.m_lock);
        if (!(profile.m_bLoaded && path && profile.m_strPath.CompareNoCase(path) == 0)) {
            // A path too short to name a file loads nothing, and the image keeps its own path: asking
            // again by the short path must not find the other file's image.
            if (!path || std::strlen(path) < 2) return 0;
            profile.m_strPath = path;
            profile.m_bLoaded = LoadText(path, profile.m_image);
            unreadable = !profile.m_bLoaded;
        }
        if (!unreadable) {
            const std::string& image = profile.m_image;
            size_t value = FindSection(image, section ? section : "");
            if (value != std::string::npos) value = FindKey(image, value, key ? key : "");
            if (value == std::string::npos) {
                const char* text = defaultText ? defaultText : "";
                lstrcpynA(destination, text, size); // nothing for a buffer of no size
                return static_cast<int>(std::strlen(text));
            }
            size_t end = value;
            while (end < image.size() && image[end] != '\n' && image[end] != kEndMark)
                ++end;
            if (size <= 0) return 0; // no room even for the terminator
            size_t start = value;
            // A value that does not fit gives its tail, two characters at a time (none at all when
            // even its last character does not fit).
            while (end - start >= static_cast<size_t>(size))
                start += std::min<size_t>(2, end - start);
            std::memcpy(destination, image.data() + start, end - start);
            destination[end - start] = '\0';
            return static_cast<int>(end - start);
        }
    }
    ShowTargetMessage("Can't find configration file", MB_ICONWARNING);
    return 0;
}

int ReadIniInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path) {
    if (RecordedWindows9x()) {
        char text[256] = {0};
        int value = defaultValue;
        if (ReadIniString(section, key, "", text, sizeof text, path) != 0 && text[0])
            ScanFormatted(text, "%d", &value);
        return value;
    }
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

int ReadIniHex(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path) {
    static char shared[256];
    std::lock_guard<std::recursive_mutex> hold(TheTargetProfileImage().Lock());
    std::memset(shared, 0, sizeof shared);
    ReadIniString(section, key, "", shared, sizeof shared, path);
    int value = defaultValue;
    if (shared[0]) {
        unsigned parsed = 0;
        if (ScanFormatted(shared, "%x", &parsed) == 1) value = static_cast<int>(parsed);
    }
    return value;
}

CString GetModuleIniPath() {
    return GetModuleDirectory() + GetTargetAppName() + ".ini";
}

void GetModuleIniPath(LPSTR path) {
    lstrcpynA(path, GetModuleIniPath(), MAX_PATH);
}
