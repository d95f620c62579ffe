#include "platform/win/Registry.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/win/File.h"
#include "platform/win/Mbstring.h"
#include "platform/win/PathMap.h"

namespace {

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by upper-cased name
    // The file's lines under this key that are no value the registry can read (a comment, a damaged
    // value, a damaged key line and the lines after it): written back as they stand, after the values.
    std::vector<std::string> kept;
};

struct Hive {
    std::unique_ptr<Key> root = std::make_unique<Key>();
    bool loaded = false;
    struct timespec stamp {};
    off_t size = -1;
};

struct KeyHandle {
    int hive;
    std::vector<std::string> path;
    REGSAM access;
};

struct Registry {
    std::mutex lock;
    Hive hives[2];
    std::unordered_map<uintptr_t, KeyHandle> handles;
    uintptr_t next = 0x1000;
};

Registry& Reg() {
    static Registry* r = new Registry;
    return *r;
}

const char* const kHiveFiles[2] = {"HKLM.reg", "HKCU.reg"};

std::string Upper(const std::string& s) {
    std::string u = s;
    _mbsupr(reinterpret_cast<unsigned char*>(u.data()));
    return u;
}

std::vector<std::string> SplitKeyPath(const char* path) {
    std::vector<std::string> out;
    if (!path) return out;
    std::string cur;
    for (const char* p = path; *p;) {
        const char* next = CharNextA(p);
        if (*p == '\\') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.append(p, next);
        }
        p = next;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string HivePath(int hive) {
    return platform::RootDir() + "/registry/" + kHiveFiles[hive];
}

// ---- The text form of a hive ----

// The byte written as two hex digits at s[at], or -1.
int HexByte(const std::string& s, size_t at) {
    if (at + 2 > s.size() || !std::isxdigit(static_cast<unsigned char>(s[at])) ||
        !std::isxdigit(static_cast<unsigned char>(s[at + 1])))
        return -1;
    return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16));
}

// The whole text as an unsigned 32-bit number of the radix.
bool ParseWhole(const std::string& text, int radix, DWORD& value) {
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), &end, radix);
    if (errno || *end || number > 0xFFFFFFFFull) return false;
    value = static_cast<DWORD>(number);
    return true;
}

// Names and data between quotes: backslashes and quotes escaped, control bytes as \xNN.
std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reads a quoted text at s[pos] ('"' expected); pos moves past the closing quote.
bool Unescape(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    while (pos < s.size() && s[pos] != '"') {
        if (s[pos] == '\\' && pos + 1 < s.size()) {
            char e = s[pos + 1];
            if (e == 'x' && HexByte(s, pos + 2) >= 0) {
                out += static_cast<char>(HexByte(s, pos + 2));
                pos += 4;
            } else {
                out += e;
                pos += 2;
            }
        } else {
            out += s[pos++];
        }
    }
    if (pos >= s.size()) return false;
    ++pos;
    return true;
}

// Key paths hold no quotes and their backslashes are separators: control bytes and '%' become %NN,
// so that a key named like an escape ("x86") reads back as itself.
std::string EscapePath(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string UnescapePath(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && HexByte(s, i + 1) >= 0) {
            out += static_cast<char>(HexByte(s, i + 1));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsPlainString(const Value& v) {
    return (v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty() && v.data.back() == '\0' &&
           v.data.find('\0') == v.data.size() - 1;
}

void WriteKey(std::ostringstream& out, const Key& key, const std::string& path) {
    // The lines before the first key stay before it.
    if (path.empty())
        for (const std::string& line : key.kept) out << line << "\n";
    // The hive's own values (set on the predefined key itself) go under "[]", which reads back as
    // the hive's root.
    if (!path.empty() || !key.values.empty()) {
        out << "\n[" << EscapePath(path) << "]\n";
        for (const Value& v : key.values) {
            if (v.name.empty())
                out << "@=";
            else
                out << '"' << Escape(v.name) << "\"=";
            if (IsPlainString(v)) {
                out << (v.type == REG_SZ ? "sz:" : "expand_sz:") << "\""
                    << Escape(v.data.substr(0, v.data.size() - 1)) << "\"\n";
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                DWORD d;
                std::memcpy(&d, v.data.data(), 4);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%08x", d);
                out << "dword:" << buf << "\n";
            } else {
                out << "hex(" << v.type << "):";
                for (size_t i = 0; i < v.data.size(); ++i) {
                    char buf[4];
                    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(v.data[i]));
                    out << (i ? "," : "") << buf;
                }
                out << "\n";
            }
        }
        if (!path.empty())
            for (const std::string& line : key.kept) out << line << "\n";
    }
    for (const auto& [upper, sub] : key.subkeys)
        WriteKey(out, *sub, path.empty() ? sub->name : path + "\\" + sub->name);
}

Key& CreatePath(Key& root, const std::vector<std::string>& path, bool* created = nullptr) {
    Key* k = &root;
    for (const std::string& name : path) {
        auto& slot = k->subkeys[Upper(name)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = name;
            if (created) *created = true;
        }
        k = slot.get();
    }
    return *k;
}

Key* FindPath(Key& root, const std::vector<std::string>& path) {
    Key* k = &root;
    for (const std::string& name : path) {
        auto it = k->subkeys.find(Upper(name));
        if (it == k->subkeys.end()) return nullptr;
        k = it->second.get();
    }
    return k;
}

// One "name"=type:data line; false for a line of another form.
bool ParseValueLine(const std::string& line, Key& current) {
    Value v;
    size_t pos = 0;
    if (line[0] == '@') {
        pos = 1;
    } else if (!Unescape(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    std::string rest = line.substr(pos + 1);
    if (rest.rfind("sz:", 0) == 0 || rest.rfind("expand_sz:", 0) == 0) {
        v.type = rest[0] == 's' ? REG_SZ : REG_EXPAND_SZ;
        size_t p = rest.find(':') + 1;
        if (!Unescape(rest, p, v.data)) return false;
        v.data += '\0';
    } else if (rest.rfind("dword:", 0) == 0) {
        // The hive is a file a person may edit: a value that is no number of its kind is skipped.
        v.type = REG_DWORD;
        DWORD d = 0;
        if (!ParseWhole(rest.substr(6), 16, d)) return false;
        v.data.assign(reinterpret_cast<const char*>(&d), 4);
    } else if (rest.rfind("hex(", 0) == 0) {
        size_t close = rest.find("):");
        if (close == std::string::npos || !ParseWhole(rest.substr(4, close - 4), 10, v.type)) return false;
        for (size_t p = close + 2; p + 1 < rest.size(); p += 3) {
            const int byte = HexByte(rest, p);
            if (byte < 0) return false;
            v.data += static_cast<char>(byte);
        }
    } else {
        return false;
    }
    current.values.push_back(std::move(v));
    return true;
}

constexpr char kHeader[] = "; registry hive ";

// The hive is a file a person may edit: a line the registry cannot read is kept where it stands (under
// the key before it), and a damaged key line keeps the lines after it, up to the next key line, with
// it, rather than reading them as values of the key before it.
void ParseHive(const std::string& text, Key& root) {
    std::istringstream in(text);
    std::string line;
    Key* current = nullptr; // where values are read into: none before the first key line and after a damaged one
    Key* keeper = &root;  // where lines that are not read are kept
    bool first = true;
    while (std::getline(in, line)) {
        // Every CR before the LF goes: a key line left with one would not read as a key, and its
        // values would land under the key before it.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const bool header = first && line.rfind(kHeader, 0) == 0;
        first = false;
        if (header) continue; // written anew at every save
        if (line[0] == '[' && line.back() == ']') {
            std::string path = UnescapePath(line.substr(1, line.size() - 2));
            current = keeper = &CreatePath(root, SplitKeyPath(path.c_str()));
            continue;
        }
        if (line[0] == '[') current = nullptr;
        if (line[0] == ';' || !current || !ParseValueLine(line, *current)) keeper->kept.push_back(line);
    }
}

// Brings a hive up to date with its file (another process may have changed it).
Hive& LoadHive(Registry& r, int index) {
    Hive& h = r.hives[index];
    std::string path = HivePath(index);
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (h.loaded && exists && st.st_mtim.tv_sec == h.stamp.tv_sec && st.st_mtim.tv_nsec == h.stamp.tv_nsec &&
        st.st_size == h.size)
        return h;
    if (h.loaded && !exists && h.size < 0) return h;
    h.root = std::make_unique<Key>();
    h.loaded = true;
    h.size = -1;
    if (exists) {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        try {
            ParseHive(ss.str(), *h.root);
        } catch (const std::exception&) {
            // A damaged line ends the reading; what was read so far stays.
        }
        h.stamp = st.st_mtim;
        h.size = st.st_size;
    }
    return h;
}

// Writes the whole text to a new file of this writer's own; false (and no file left) when any of
// it, the flush at close included, cannot be written.
bool WriteNewFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = platform::WriteAll(fd, text.data(), text.size());
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(path.c_str());
    return ok;
}

// A failed save keeps the hive file as it was, and the hive is read from it again: what the
// caller was told failed is not answered afterwards.
LSTATUS SaveHive(Registry& r, int index) {
    Hive& h = r.hives[index];
    std::ostringstream out;
    out << kHeader << (index == 0 ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") << "\n";
    WriteKey(out, *h.root, "");
    std::string path = HivePath(index);
    mkdir((platform::RootDir() + "/registry").c_str(), 0777);
    // A name of this writer's own: two processes on one root never write into each other's file.
    static std::atomic<unsigned> serial{0};
    const std::string tmp = path + ".~" + std::to_string(getpid()) + "." + std::to_string(serial++);
    // A write that failed has left no file; a rename that failed leaves the written one to remove.
    const bool written = WriteNewFile(tmp, out.str());
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (written) unlink(tmp.c_str());
        h.loaded = false;
        return ERROR_WRITE_FAULT;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        h.stamp = st.st_mtim;
        h.size = st.st_size;
    }
    return ERROR_SUCCESS;
}

// What a key handle names: its hive, its path, its access.
std::optional<KeyHandle> Resolve(Registry& r, HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return KeyHandle{0, {}, KEY_ALL_ACCESS};
    if (key == HKEY_CURRENT_USER) return KeyHandle{1, {}, KEY_ALL_ACCESS};
    if (key == HKEY_CLASSES_ROOT) return KeyHandle{0, {"SOFTWARE", "Classes"}, KEY_ALL_ACCESS};
    auto it = r.handles.find(reinterpret_cast<uintptr_t>(key));
    if (it == r.handles.end()) return std::nullopt;
    return it->second;
}

HKEY NewKeyHandle(Registry& r, KeyHandle h) {
    uintptr_t id = r.next;
    r.next += 4;
    r.handles.emplace(id, std::move(h));
    return reinterpret_cast<HKEY>(id);
}

// Common start of every call on an open key: the handle, its key, the access it needs.
struct Target {
    LSTATUS status = ERROR_SUCCESS;
    KeyHandle handle{};
    Key* key = nullptr;
};

// `forWrite`: the predefined HKEY_CLASSES_ROOT is made on disk only when something is written below it.
Target Open(Registry& r, HKEY hkey, REGSAM need, bool forWrite = false) {
    Target t;
    auto h = Resolve(r, hkey);
    if (!h) {
        t.status = ERROR_INVALID_HANDLE;
        return t;
    }
    t.handle = *h;
    if (need && !(h->access & need) && !(h->access & MAXIMUM_ALLOWED)) {
        t.status = ERROR_ACCESS_DENIED;
        return t;
    }
    Hive& hive = LoadHive(r, h->hive);
    t.key = FindPath(*hive.root, h->path);
    if (!t.key) {
        // The predefined HKEY_CLASSES_ROOT exists before anything is written below it.
        static Key empty;
        if (hkey != HKEY_CLASSES_ROOT)
            t.status = ERROR_KEY_DELETED;
        else if (forWrite)
            t.key = &CreatePath(*hive.root, h->path);
        else
            t.key = &(empty = Key());
    }
    return t;
}

Value* FindValue(Key& key, LPCSTR name) {
    std::string n = name ? name : "";
    for (Value& v : key.values)
        if (platform::SameNameNoCase(v.name.c_str(), n.c_str())) return &v;
    return nullptr;
}

FILETIME HiveTime(int hive) {
    struct stat st;
    if (stat(HivePath(hive).c_str(), &st) != 0) return FILETIME{};
    return platform::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

// Copies data into a caller's buffer by the registry's size rules.
LSTATUS AnswerData(const std::string& data, LPBYTE out, LPDWORD size) {
    if (!size) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD need = static_cast<DWORD>(data.size());
    if (out && *size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    if (out) std::memcpy(out, data.data(), need);
    *size = need;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, 0);
    if (t.status != ERROR_SUCCESS) return t.status;
    auto rel = SplitKeyPath(subKey);
    Key* k = FindPath(*t.key, rel);
    if (!k) return ERROR_FILE_NOT_FOUND;
    KeyHandle h = t.handle;
    h.path.insert(h.path.end(), rel.begin(), rel.end());
    h.access = access;
    *result = NewKeyHandle(r, std::move(h));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                        LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, 0, true);
    if (t.status != ERROR_SUCCESS) return t.status;
    auto rel = SplitKeyPath(subKey);
    bool created = false;
    if (!FindPath(*t.key, rel)) {
        if (!(t.handle.access & (KEY_CREATE_SUB_KEY | MAXIMUM_ALLOWED))) return ERROR_ACCESS_DENIED;
        CreatePath(*t.key, rel, &created);
        if (LSTATUS s = SaveHive(r, t.handle.hive); s != ERROR_SUCCESS) return s;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    KeyHandle h = t.handle;
    h.path.insert(h.path.end(), rel.begin(), rel.end());
    h.access = access;
    *result = NewKeyHandle(r, std::move(h));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    return r.handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_QUERY_VALUE);
    if (t.status != ERROR_SUCCESS) return t.status;
    Value* v = FindValue(*t.key, name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    return AnswerData(v->data, data, size);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size) return ERROR_NOACCESS;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_SET_VALUE, true);
    if (t.status != ERROR_SUCCESS) return t.status;
    std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    if (Value* v = FindValue(*t.key, name)) {
        v->type = type;
        v->data = bytes;
    } else {
        t.key->values.push_back(Value{name ? name : "", type, bytes});
    }
    return SaveHive(r, t.handle.hive);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass,
                      LPDWORD classLength, PFILETIME lastWrite) {
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_ENUMERATE_SUB_KEYS);
    if (t.status != ERROR_SUCCESS) return t.status;
    if (index >= t.key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = t.key->subkeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
    if (n.size() + 1 > *nameLength) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *nameLength = static_cast<DWORD>(n.size());
    if (keyClass && classLength && *classLength) keyClass[0] = 0;
    if (classLength) *classLength = 0;
    if (lastWrite) *lastWrite = HiveTime(t.handle.hive);
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD size) {
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_QUERY_VALUE);
    if (t.status != ERROR_SUCCESS) return t.status;
    if (index >= t.key->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = t.key->values[index];
    if (v.name.size() + 1 > *nameLength) return ERROR_MORE_DATA;
    std::memcpy(name, v.name.c_str(), v.name.size() + 1);
    *nameLength = static_cast<DWORD>(v.name.size());
    if (type) *type = v.type;
    return AnswerData(v.data, data, size);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, 0);
    if (t.status != ERROR_SUCCESS) return t.status;
    std::vector<std::string> full = t.handle.path;
    auto rel = SplitKeyPath(subKey);
    full.insert(full.end(), rel.begin(), rel.end());
    if (full.empty()) return ERROR_ACCESS_DENIED;
    Hive& hive = r.hives[t.handle.hive];
    Key* k = FindPath(*hive.root, full);
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (!k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    std::vector<std::string> parentPath(full.begin(), full.end() - 1);
    Key* parent = FindPath(*hive.root, parentPath);
    parent->subkeys.erase(Upper(full.back()));
    return SaveHive(r, t.handle.hive);
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_SET_VALUE);
    if (t.status != ERROR_SUCCESS) return t.status;
    std::string n = name ? name : "";
    auto& values = t.key->values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (platform::SameNameNoCase(it->name.c_str(), n.c_str())) {
            values.erase(it);
            return SaveHive(r, t.handle.hive);
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                         PFILETIME lastWrite) {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    Target t = Open(r, key, KEY_QUERY_VALUE);
    if (t.status != ERROR_SUCCESS) return t.status;
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& [u, sub] : t.key->subkeys)
        maxSub = std::max(maxSub, static_cast<DWORD>(sub->name.size()));
    for (const Value& v : t.key->values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (keyClass && classLength && *classLength) keyClass[0] = 0;
    if (classLength) *classLength = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(t.key->subkeys.size());
    if (maxSubKeyLength) *maxSubKeyLength = maxSub;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(t.key->values.size());
    if (maxValueNameLength) *maxValueNameLength = maxName;
    if (maxValueLength) *maxValueLength = maxData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWrite) *lastWrite = HiveTime(t.handle.hive);
    return ERROR_SUCCESS;
}

namespace platform {

void ResetRegistry() {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    for (int i = 0; i < 2; ++i) {
        std::remove(HivePath(i).c_str());
        r.hives[i] = Hive{};
    }
    r.handles.clear();
}

} // namespace platform
