#include "platform/win/Profile.h"

#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Error.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"

namespace {

struct Line {
    std::string raw;
    std::string key;
    std::string value;
    bool hasEquals = false;
    bool listed = false; // blank lines and comments are kept but never answered
};

struct Section {
    std::string raw;
    std::string name;
    bool prelude = false; // the lines before the first section header
    std::vector<Line> lines;
};

struct Ini {
    std::vector<Section> sections;
    bool existed = false;
    bool bom = false; // a UTF-8 byte-order mark, written back as found
    // The file is there but its content could not be read (the error is in `error`): it reads as
    // empty, and it is never written, since that would replace what could not be read.
    bool unreadable = false;
    DWORD error = ERROR_SUCCESS;
};

std::mutex& ProfileLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

Line ParseLine(const std::string& raw) {
    Line l;
    l.raw = raw;
    std::string t = Trim(raw);
    if (t.empty() || t[0] == ';') return l;
    l.listed = true;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        l.key = t;
    } else {
        l.hasEquals = true;
        l.key = Trim(t.substr(0, eq));
        l.value = Trim(t.substr(eq + 1));
    }
    return l;
}

// "[name]" with blanks trimmed inside; the last ']' closes it (multibyte-aware).
std::string SectionName(const std::string& trimmed) {
    const char* start = trimmed.c_str() + 1;
    const char* close = nullptr;
    for (const char* p = start; *p; p = CharNextA(p))
        if (*p == ']') close = p;
    return Trim(close ? std::string(start, close) : std::string(start));
}

// The Windows path of a profile file; "" when it names nothing.
std::string ProfilePath(LPCSTR fileName) {
    std::string name = fileName ? fileName : "win.ini";
    if (name.empty()) return "";
    bool hasFolder = false;
    for (const char* p = name.c_str(); *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') hasFolder = true;
    if (!hasFolder) name = platform::WindowsDirectory() + "\\" + name;
    return name;
}

// Whether a file's bytes are text a profile holds. A NUL, or control characters (other than a tab
// and the line ends) in more than one byte of sixteen, say the file is no text (random bytes, say);
// a single stray control byte (the end-of-file mark 0x1A that old editors leave, say) does not.
bool IsText(const std::string& text) {
    size_t controls = 0;
    for (const char c : text) {
        if (c == 0) return false;
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') ++controls;
    }
    return controls <= 1 || controls * 16 <= text.size();
}

// The sections and lines of a file's text.
void Parse(const std::string& text, Ini& ini) {
    ini.bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    size_t pos = ini.bom ? 3 : 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string raw = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos) {
            pos = text.size();
        } else {
            // CRs before an LF end one line with it, however many there are.
            size_t after = end;
            while (after < text.size() && text[after] == '\r')
                ++after;
            pos = after < text.size() && text[after] == '\n' ? after + 1 : end + 1;
        }
        std::string t = Trim(raw);
        if (!t.empty() && t[0] == '[') {
            Section s;
            s.raw = raw;
            s.name = SectionName(t);
            ini.sections.push_back(std::move(s));
        } else {
            ini.sections.back().lines.push_back(ParseLine(raw));
        }
    }
}

// The files read last, as read and parsed: a look-up in a file whose bytes have not changed since
// takes what was parsed then instead of parsing the whole file again (a device description is
// looked up key by key). The bytes are compared, not the time of the last change, so that a file
// rewritten within the clock's tick is never taken for what it held before. Under the profile lock.
struct Parsed {
    std::string path, text;
    std::shared_ptr<const Ini> ini;
};
std::deque<Parsed>& ParsedFiles() {
    static auto* files = new std::deque<Parsed>;
    return *files;
}
constexpr size_t kParsedFiles = 8;
size_t g_parses = 0;

// Profile files go through the platform's own file functions, so their rules (read-only files,
// sharing, names) are the ones every open follows. The last error is CreateFileA's: a missing file
// reads as empty with ERROR_FILE_NOT_FOUND.
std::shared_ptr<const Ini> Load(const std::string& path) {
    auto ini = std::make_shared<Ini>();
    Section prelude;
    prelude.prelude = true;
    ini->sections.push_back(prelude);
    if (path.empty()) return ini;
    // A device or a pipe is no profile: reading it might never end, and it is never written over.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE)) {
        ini->unreadable = true;
        ini->error = ERROR_ACCESS_DENIED;
        return ini;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            ini->unreadable = true;
            ini->error = error;
        }
        return ini;
    }
    ini->existed = true;
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    BOOL read = TRUE;
    while ((read = ReadFile(h, chunk, sizeof chunk, &n, nullptr)) && n > 0)
        text.append(chunk, n);
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!read) {
        ini->unreadable = true;
        ini->error = error;
        SetLastError(error);
        return ini;
    }
    // A file that is no text is read and written as one that could not be read.
    if (!IsText(text)) {
        ini->unreadable = true;
        ini->error = ERROR_INVALID_DATA;
        SetLastError(ini->error);
        return ini;
    }
    SetLastError(ERROR_SUCCESS);
    std::deque<Parsed>& files = ParsedFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->path == path) {
            if (it->text == text) return it->ini;
            files.erase(it);
            break;
        }
    Parse(text, *ini);
    ++g_parses;
    files.push_front({path, std::move(text), ini});
    if (files.size() > kParsedFiles) files.pop_back();
    return ini;
}

// The file written next to a profile file before it takes the file's place; its name is the
// profile's followed by ".~" and the process id, so two processes never share one.
std::string ReplacementPath(const std::string& path) {
    return path + ".~" + std::to_string(::getpid());
}

// The path under which an existing file keeps its name as it is on disk (the caller may have
// spelt it in another case).
std::string ExistingName(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return path;
    FindClose(h);
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(0, cut + 1) + found.cFileName;
}

// False with CreateFileA's, WriteFile's or MoveFileExA's error when the file cannot be written.
// The new content goes to a file of its own that then replaces the old one, so a write that fails
// half-way leaves the old file whole.
bool Save(const std::string& path, const Ini& ini) {
    std::string out = ini.bom ? "\xEF\xBB\xBF" : "";
    for (const Section& s : ini.sections) {
        if (!s.prelude) out += s.raw + "\r\n";
        for (const Line& l : s.lines)
            out += l.raw + "\r\n";
    }
    // The file itself must be writable, as if it were written in place (read-only, shared).
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           ini.existed ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    const std::string replacement = ReplacementPath(path);
    DWORD error = ERROR_SUCCESS;
    h = CreateFileA(replacement.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        DWORD written = 0;
        if (!WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr))
            error = GetLastError();
        else if (written != out.size())
            error = ERROR_WRITE_FAULT;
        CloseHandle(h);
        if (!error && !MoveFileExA(replacement.c_str(), ExistingName(path).c_str(), MOVEFILE_REPLACE_EXISTING))
            error = GetLastError();
        if (error) DeleteFileA(replacement.c_str());
    }
    // A file this call made is not left behind empty when its content could not be written.
    if (error && !ini.existed) DeleteFileA(path.c_str());
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

// Names given with surrounding blanks mean the names without them, as in the file.
template <class I> auto FindSection(I& ini, const char* name) -> decltype(&ini.sections.front()) {
    std::string wanted = Trim(name);
    for (auto& s : ini.sections)
        if (!s.prelude && platform::SameNameNoCase(s.name.c_str(), wanted.c_str())) return &s;
    return nullptr;
}

template <class S> auto FindKey(S& s, const char* key) -> decltype(&s.lines.front()) {
    std::string wanted = Trim(key);
    for (auto& l : s.lines)
        if (l.hasEquals && platform::SameNameNoCase(l.key.c_str(), wanted.c_str())) return &l;
    return nullptr;
}

// Copies a value, cut to size-1 bytes (never in the middle of a double-byte character).
DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
    size_t n = value.size();
    if (n > size - 1) {
        n = 0;
        for (const char* p = value.c_str(); *p;) {
            const char* next = CharNextA(p);
            size_t upto = static_cast<size_t>(next - value.c_str());
            if (upto > size - 1) break;
            n = upto;
            p = next;
        }
    }
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// NUL-separated list ending in a double NUL. When it does not fit, the last item is cut, still
// followed by two NULs, and the answer is size-2.
DWORD FillList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (size < 2) {
        if (size == 1) buffer[0] = 0;
        return 0;
    }
    char* p = buffer;
    DWORD free = size - 1;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        DWORD len = static_cast<DWORD>(item.size() + 1);
        if (len >= free) {
            std::memcpy(p, item.data(), free - 1);
            p += free - 1;
            *p++ = 0;
            *p = 0;
            return size - 2;
        }
        std::memcpy(p, item.c_str(), len);
        p += len;
        free -= len;
    }
    *p = 0;
    return static_cast<DWORD>(p - buffer);
}

std::string Unquote(const std::string& v) {
    if (v.size() > 1 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string> SectionNames(const Ini& ini) {
    std::vector<std::string> names;
    for (const Section& s : ini.sections) {
        if (s.prelude) continue;
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || platform::SameNameNoCase(n.c_str(), s.name.c_str());
        if (!seen) names.push_back(s.name);
    }
    return names;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    std::lock_guard g(ProfileLock());
    const std::shared_ptr<const Ini> loaded = Load(ProfilePath(fileName));
    const Ini& ini = *loaded;
    if (!section) return FillList(SectionNames(ini), buffer, size);
    const Section* s = FindSection(ini, section);
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    if (!key) {
        std::vector<std::string> keys;
        if (s)
            for (const Line& l : s->lines)
                if (l.hasEquals) keys.push_back(l.key);
        DWORD n = FillList(keys, buffer, size);
        // A missing section, or one without keys, answers the default as a single text.
        if (buffer[0] == 0 && *section) n = CopyValue(def, buffer, size);
        return n;
    }
    if (s)
        if (const Line* l = FindKey(*s, key)) return CopyValue(Unquote(l->value), buffer, size);
    return CopyValue(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    char buf[64];
    if (GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName) == 0)
        return static_cast<UINT>(defaultValue);
    // Decimal only; digits past 32 bits wrap, as the system's conversion does.
    const char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v * 10u + static_cast<uint32_t>(*p - '0');
    return negative ? 0u - v : v;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!section || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard g(ProfileLock());
    const std::shared_ptr<const Ini> ini = Load(ProfilePath(fileName));
    std::vector<std::string> lines;
    if (const Section* s = FindSection(*ini, section))
        for (const Line& l : s->lines)
            if (l.listed) lines.push_back(l.hasEquals ? l.key + "=" + l.value : l.key);
    return FillList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!buffer) return 0;
    std::lock_guard g(ProfileLock());
    return FillList(SectionNames(*Load(ProfilePath(fileName))), buffer, size);
}

namespace {

// Loads, changes and saves one file under the profile lock; `change` answers whether anything changed.
template <class F> BOOL Modify(LPCSTR fileName, F change) {
    if (fileName && !*fileName) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string path = ProfilePath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::lock_guard g(ProfileLock());
    // The change is made on a copy: what was parsed stays as the file holds it until it is written.
    Ini ini = *Load(path);
    if (ini.unreadable) {
        SetLastError(ini.error);
        return FALSE;
    }
    if (!change(ini)) return TRUE;
    return Save(path, ini) ? TRUE : FALSE;
}

bool DeleteSection(Ini& ini, const char* name) {
    bool changed = false;
    while (Section* s = FindSection(ini, name)) {
        ini.sections.erase(ini.sections.begin() + (s - ini.sections.data()));
        changed = true;
    }
    return changed;
}

Section& SectionForWrite(Ini& ini, const char* name) {
    if (Section* s = FindSection(ini, name)) return *s;
    Section s;
    s.name = Trim(name);
    s.raw = "[" + s.name + "]";
    ini.sections.push_back(std::move(s));
    return ini.sections.back();
}

// New lines go after the last non-blank line of the section, so blank lines between sections stay.
void AppendLine(Section& s, Line line) {
    size_t at = s.lines.size();
    while (at > 0 && Trim(s.lines[at - 1].raw).empty())
        --at;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

} // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) {
        if (!key && !value) return TRUE; // asks to flush a cache this platform does not keep
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return Modify(fileName, [&](Ini& ini) {
        if (!key) return DeleteSection(ini, section);
        if (!value) {
            Section* s = FindSection(ini, section);
            if (!s) return false;
            Line* l = FindKey(*s, key);
            if (!l) return false;
            s->lines.erase(s->lines.begin() + (l - s->lines.data()));
            return true;
        }
        Section& s = SectionForWrite(ini, section);
        if (Line* l = FindKey(s, key)) {
            *l = ParseLine(l->key + "=" + value);
        } else {
            AppendLine(s, ParseLine(Trim(key) + "=" + value));
        }
        return true;
    });
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
    if (!section) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return Modify(fileName, [&](Ini& ini) {
        if (!lines) return DeleteSection(ini, section);
        Section& s = SectionForWrite(ini, section);
        s.lines.clear();
        for (const char* p = lines; *p; p += std::strlen(p) + 1)
            s.lines.push_back(ParseLine(p));
        return true;
    });
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, "win.ini");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileIntA(section, key, defaultValue, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileStringA(section, key, value, "win.ini");
}

size_t ProfileFileParses() {
    std::lock_guard g(ProfileLock());
    return g_parses;
}
