#include "platform/win/PathMap.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Error.h"
#include "platform/win/Mbstring.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct PathState {
    std::mutex lock;
    std::optional<std::string> root;
    std::string rootAsGiven;        // the same folder as named in the environment (it may pass a symlink)
    std::optional<std::string> cwd; // Windows form
    std::optional<std::string> initialUnixCwd;
};
PathState& State() {
    static PathState* s = new PathState; // used from static destructors of other modules
    return *s;
}

// Splits a Windows path text at backslashes, never at a trail byte.
std::vector<std::string> SplitComponents(const std::string& text) {
    std::vector<std::string> out;
    const char* p = text.c_str();
    const char* start = p;
    while (*p) {
        const char* next = CharNextA(p);
        if (*p == '\\') {
            out.emplace_back(start, p);
            start = next;
        }
        p = next;
    }
    out.emplace_back(start, p);
    return out;
}

bool EndsWithSeparator(const std::string& text) {
    const char* p = text.c_str();
    const char* last = nullptr;
    while (*p) {
        last = p;
        p = CharNextA(p);
    }
    return last && *last == '\\';
}

std::string DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zor-root";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/zor-root";
    return "/tmp/zor-root";
}

std::string RootLocked(PathState& s) {
    if (!s.root) {
        const char* env = std::getenv("ZOR_ROOT");
        fs::path root = (env && *env) ? fs::path(env) : fs::path(DefaultRoot());
        std::error_code ec;
        fs::create_directories(root / "WINDOWS" / "SYSTEM32", ec);
        fs::path canon = fs::canonical(root, ec);
        // A root the system cannot resolve (ZOR_ROOT too long, say) is taken as written.
        if (ec) canon = fs::absolute(root, ec);
        if (ec) canon = root;
        s.root = canon.lexically_normal().string();
        while (s.root->size() > 1 && s.root->back() == '/')
            s.root->pop_back();
        s.rootAsGiven = fs::absolute(root, ec).lexically_normal().string();
        while (s.rootAsGiven.size() > 1 && s.rootAsGiven.back() == '/')
            s.rootAsGiven.pop_back();
    }
    return *s.root;
}

// Lexically normal absolute Unix path without a trailing slash.
std::string NormalUnix(const std::string& unixPath) {
    fs::path p(unixPath);
    if (p.is_relative()) {
        std::error_code ec;
        p = fs::current_path(ec) / p;
    }
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string ToWindowsLocked(PathState& s, const std::string& unixPath) {
    std::string u = NormalUnix(unixPath);
    auto under = [&](const std::string& root) {
        return u == root ||
               (u.compare(0, root.size(), root) == 0 && u.size() > root.size() && u[root.size()] == '/');
    };
    std::string root = RootLocked(s);
    if (!under(root) && !s.rootAsGiven.empty() && under(s.rootAsGiven)) root = s.rootAsGiven;
    std::string rest;
    std::string drive;
    if (under(root)) {
        drive = "C:";
        rest = u.size() > root.size() ? u.substr(root.size() + 1) : "";
    } else {
        drive = "Z:";
        rest = u.size() > 1 ? u.substr(1) : "";
    }
    for (char& c : rest)
        if (c == '/') c = '\\';
    return drive + "\\" + rest;
}

std::string CwdLocked(PathState& s) {
    if (!s.cwd) {
        std::error_code ec;
        fs::path current = fs::current_path(ec);
        std::string upath = ec ? std::string(1, '/') : current.string();
        if (!s.initialUnixCwd) s.initialUnixCwd = upath;
        std::string w = ToWindowsLocked(s, upath);
        if (w.size() > 3 && w.back() == '\\') w.pop_back();
        s.cwd = w;
    }
    return *s.cwd;
}

// `base` with `comps` appended as they are spelt, the first `count` of them.
std::string Joined(const std::string& base, const std::vector<std::string>& comps, size_t count) {
    std::string path = base == "/" ? "" : base;
    for (size_t i = 0; i < count; ++i) {
        path += '/';
        path += comps[i];
    }
    return path.empty() ? "/" : path;
}

// The name in the Unix folder `dir` that matches `name` but for case; "" if none does.
std::string FoundNoCase(const std::string& dir, const std::string& name) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (SameNameNoCase(e->d_name, name.c_str())) {
                found = e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

// Matches each component, one at a time, against what exists below `base` (an existing Unix folder).
std::string Walk(std::string base, const std::vector<std::string>& comps) {
    bool exists = true;
    for (const std::string& comp : comps) {
        std::string dir = base == "/" ? "" : base;
        std::string exact = dir + "/" + comp;
        if (!exists) {
            base = exact;
            continue;
        }
        struct stat st;
        if (lstat(exact.c_str(), &st) == 0) {
            base = exact;
            continue;
        }
        std::string found = FoundNoCase(base, comp);
        if (found.empty()) {
            exists = false;
            base = exact;
        } else {
            base = dir + "/" + found;
        }
    }
    return base;
}

// Matches each component against what exists below `base` (an existing Unix folder). Most names
// are spelt as on disk: when the whole path, or all of it but the last name, exists as spelt, every
// folder on the way does too and would be taken as spelt, so one look stands for one per component.
std::string Resolve(const std::string& base, const std::vector<std::string>& comps) {
    struct stat st;
    if (comps.empty()) return base;
    std::string path = Joined(base, comps, comps.size());
    if (lstat(path.c_str(), &st) == 0) return path;
    if (comps.size() > 1) {
        std::string parent = Joined(base, comps, comps.size() - 1);
        if (lstat(parent.c_str(), &st) == 0) {
            // The last name is not there as spelt: it is looked for in its folder.
            std::string found = FoundNoCase(parent, comps.back());
            if (found.empty()) return path;
            return (parent == "/" ? "" : parent) + "/" + found;
        }
    }
    return Walk(base, comps);
}

} // namespace

bool SameNameNoCase(const char* a, const char* b) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) ==
           0;
}

std::string RootDir() {
    auto& s = State();
    std::lock_guard g(s.lock);
    return RootLocked(s);
}

std::string WindowsDirectory() {
    RootDir();
    return "C:\\WINDOWS";
}

std::string SystemDirectory() {
    RootDir();
    return "C:\\WINDOWS\\SYSTEM32";
}

std::string FullWindowsPath(const char* path) {
    if (!path || !*path) return "";
    std::string p;
    if (path[0] == '/' && path[1] != '/') p = "Z:";
    for (const char* c = path; *c;) {
        const char* next = CharNextA(c);
        if (next == c + 1 && *c == '/')
            p += '\\';
        else
            p.append(c, next);
        c = next;
    }
    if (p.compare(0, 4, "\\\\?\\") == 0 && p.size() >= 6 && p[5] == ':') p.erase(0, 4);
    if (p.compare(0, 4, "\\\\.\\") == 0) return p;

    std::string prefix;
    std::string rest;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        auto comps = SplitComponents(p.substr(2));
        prefix = "\\\\" + comps[0];
        size_t used = 2 + comps[0].size();
        if (comps.size() > 1) {
            prefix += "\\" + comps[1];
            used += 1 + comps[1].size();
        }
        rest = used < p.size() ? p.substr(used + 1) : "";
        if (used < p.size() && rest.empty()) rest = "\\";
    } else if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        prefix = p.substr(0, 2);
        if (p.size() >= 3 && p[2] == '\\') {
            rest = p.substr(3);
        } else {
            std::string cwd = CurrentDirectory();
            bool sameDrive = std::toupper(static_cast<unsigned char>(cwd[0])) ==
                             std::toupper(static_cast<unsigned char>(p[0]));
            rest = sameDrive ? cwd.substr(3) + "\\" + p.substr(2) : p.substr(2);
        }
    } else {
        std::string cwd = CurrentDirectory();
        prefix = cwd.substr(0, 2);
        rest = p[0] == '\\' ? p.substr(1) : cwd.substr(3) + "\\" + p;
    }

    bool trailing = EndsWithSeparator(p);
    if (prefix[0] == '\\' && rest.empty()) return prefix; // a UNC root stays as given
    std::vector<std::string> out;
    for (std::string& comp : SplitComponents(rest)) {
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(std::move(comp));
    }
    // A folder name loses one trailing dot; the last name loses its trailing dots and blanks.
    for (size_t i = 0; i < out.size(); ++i) {
        std::string& comp = out[i];
        if (i + 1 == out.size() && !trailing) {
            while (!comp.empty() && (comp.back() == '.' || comp.back() == ' '))
                comp.pop_back();
        } else if (comp.size() > 1 && comp.back() == '.' &&
                   comp.find_first_not_of('.') != std::string::npos) {
            comp.pop_back();
        }
    }
    if (!out.empty() && out.back().empty()) out.pop_back();

    std::string result = prefix + "\\";
    for (size_t i = 0; i < out.size(); ++i) {
        if (i) result += '\\';
        result += out[i];
    }
    if (trailing && !out.empty()) result += '\\';
    return result;
}

std::string ToUnixPath(const char* winPath, DWORD* error) {
    auto fail = [&](DWORD e) {
        if (error) *error = e;
        return std::string();
    };
    std::string full = FullWindowsPath(winPath);
    if (full.empty()) return fail(ERROR_PATH_NOT_FOUND);
    if (full[0] == '\\') return fail(ERROR_PATH_NOT_FOUND); // UNC paths and devices name no file here
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(full[0])));
    std::string base;
    if (drive == 'Z')
        base = "/";
    else if (drive == 'C')
        base = RootDir();
    else
        return fail(ERROR_PATH_NOT_FOUND);
    std::vector<std::string> comps;
    for (std::string& c : SplitComponents(full.substr(3)))
        if (!c.empty()) comps.push_back(std::move(c));
    std::string unixPath = Resolve(base, comps);
    // A separator after a name says it is a folder: after a file, the path names nothing.
    struct stat st;
    if (!comps.empty() && EndsWithSeparator(full) && stat(unixPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return fail(ERROR_INVALID_NAME);
    if (error) *error = ERROR_SUCCESS;
    return unixPath;
}

std::string ToWindowsPath(const std::string& unixPath) {
    auto& s = State();
    std::lock_guard g(s.lock);
    return ToWindowsLocked(s, unixPath);
}

std::string CurrentDirectory() {
    auto& s = State();
    std::lock_guard g(s.lock);
    return CwdLocked(s);
}

bool SetCurrentDir(const char* winPath) {
    std::string full = FullWindowsPath(winPath);
    DWORD err = ERROR_SUCCESS;
    std::string upath = ToUnixPath(full.c_str(), &err);
    if (upath.empty()) {
        SetLastError(err ? err : ERROR_PATH_NOT_FOUND);
        return false;
    }
    struct stat st;
    if (stat(upath.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (full.size() > 3 && full.back() == '\\') full.pop_back();
    auto& s = State();
    std::lock_guard g(s.lock);
    CwdLocked(s);
    s.cwd = full;
    // Keep the process's own directory in step for code that opens relative Unix paths.
    int rc = chdir(upath.c_str());
    (void)rc;
    return true;
}

void ResetPathState() {
    auto& s = State();
    std::lock_guard g(s.lock);
    if (s.initialUnixCwd) {
        int rc = chdir(s.initialUnixCwd->c_str());
        (void)rc;
    }
    s.root.reset();
    s.cwd.reset();
}

} // namespace platform
