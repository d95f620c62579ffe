#include "platform/win/Crt.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/PathMap.h"

namespace {

char* AnswerText(const std::string& text, char* buffer, size_t size, size_t minAlloc) {
    if (!buffer) {
        size_t n = std::max(text.size() + 1, minAlloc);
        buffer = static_cast<char*>(std::malloc(n));
        if (!buffer) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (text.size() + 1 > size) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

void CopyPart(char* out, const char* begin, const char* end, size_t max) {
    if (!out) return;
    size_t n = static_cast<size_t>(end - begin);
    if (n >= max) n = max - 1;
    std::memcpy(out, begin, n);
    out[n] = 0;
}

bool StatWin(const char* path, struct stat& st) {
    if (!path || !*path) return false;
    std::string upath = platform::ToUnixPath(path);
    return !upath.empty() && stat(upath.c_str(), &st) == 0;
}

// A stream in the run time's text mode over a file descriptor.
struct TextStream {
    int fd;
    int pushback = -1;
    bool ended = false;
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    auto* t = static_cast<TextStream*>(cookie);
    size_t out = 0;
    std::string raw(size, '\0');
    while (out == 0 && size > 0) {
        if (t->ended) return 0;
        size_t have = 0;
        if (t->pushback >= 0) {
            raw[have++] = static_cast<char>(t->pushback);
            t->pushback = -1;
        }
        ssize_t n = read(t->fd, raw.data() + have, size - have);
        if (n < 0) return -1;
        have += static_cast<size_t>(n);
        if (have == 0) return 0;
        for (size_t i = 0; i < have; ++i) {
            char ch = raw[i];
            if (ch == 0x1A) {
                t->ended = true;
                break;
            }
            if (ch != '\r') {
                buf[out++] = ch;
            } else if (i + 1 < have) {
                if (raw[i + 1] == '\n') ++i;
                buf[out++] = raw[i] == '\n' ? '\n' : '\r';
            } else {
                char next;
                if (read(t->fd, &next, 1) == 1) {
                    if (next == '\n') {
                        buf[out++] = '\n';
                    } else {
                        buf[out++] = '\r';
                        t->pushback = static_cast<unsigned char>(next);
                    }
                } else {
                    buf[out++] = '\r';
                }
            }
        }
    }
    return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    auto* t = static_cast<TextStream*>(cookie);
    std::string raw;
    raw.reserve(size + size / 8);
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] == '\n') raw += '\r';
        raw += buf[i];
    }
    for (size_t off = 0; off < raw.size();) {
        ssize_t w = write(t->fd, raw.data() + off, raw.size() - off);
        if (w < 0) return -1;
        off += static_cast<size_t>(w);
    }
    return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* pos, int whence) {
    auto* t = static_cast<TextStream*>(cookie);
    off64_t target = *pos;
    if (whence == SEEK_CUR && t->pushback >= 0) target -= 1;
    off64_t r = lseek64(t->fd, target, whence);
    if (r < 0) return -1;
    t->pushback = -1;
    t->ended = false;
    *pos = r;
    return 0;
}

int TextClose(void* cookie) {
    auto* t = static_cast<TextStream*>(cookie);
    int rc = close(t->fd);
    delete t;
    return rc;
}

} // namespace

char* _fullpath(char* absPath, const char* relPath, size_t maxLength) {
    if (!relPath || !*relPath) return _getcwd(absPath, static_cast<int>(maxLength));
    std::string full = platform::FullWindowsPath(relPath);
    if (full.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return AnswerText(full, absPath, maxLength, _MAX_PATH);
}

char* _getcwd(char* buffer, int maxLength) {
    if (buffer && maxLength <= 0) {
        errno = EINVAL;
        return nullptr;
    }
    return AnswerText(platform::CurrentDirectory(), buffer, static_cast<size_t>(maxLength),
                      maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
}

int _chdir(const char* dir) {
    if (!dir || !platform::SetCurrentDir(dir)) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    const char* p = path;
    const char* end = path + std::strlen(path);
    if (p[0] && p[1] == ':') {
        CopyPart(drive, p, p + 2, _MAX_DRIVE);
        p += 2;
    } else {
        CopyPart(drive, p, p, _MAX_DRIVE);
    }
    const char* lastSep = nullptr;
    const char* lastDot = nullptr;
    for (const char* q = p; *q; q = CharNextA(q)) {
        if (*q == '\\' || *q == '/')
            lastSep = q;
        else if (*q == '.')
            lastDot = q;
    }
    const char* name = lastSep ? lastSep + 1 : p;
    CopyPart(dir, p, name, _MAX_DIR);
    if (lastDot && lastDot >= name) {
        CopyPart(fname, name, lastDot, _MAX_FNAME);
        CopyPart(ext, lastDot, end, _MAX_EXT);
    } else {
        CopyPart(fname, name, end, _MAX_FNAME);
        CopyPart(ext, end, end, _MAX_EXT);
    }
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
    std::string out;
    if (drive && *drive) {
        out += drive[0];
        out += ':';
    }
    if (dir && *dir) {
        out += dir;
        const char* last = dir;
        for (const char* q = dir; *q; q = CharNextA(q))
            last = q;
        if (*last != '\\' && *last != '/') out += '\\';
    }
    if (fname) out += fname;
    if (ext && *ext) {
        if (*ext != '.') out += '.';
        out += ext;
    }
    // The caller's buffer holds _MAX_PATH bytes: a longer path is refused, never written past it.
    if (out.size() >= _MAX_PATH) {
        errno = ERANGE;
        out.clear();
    }
    std::memcpy(path, out.c_str(), out.size() + 1);
}

int _access(const char* path, int mode) {
    if (mode & ~6) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if (!StatWin(path, st)) {
        errno = ENOENT;
        return -1;
    }
    if ((mode & 2) && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int _chmod(const char* path, int mode) {
    struct stat st;
    if (!StatWin(path, st)) {
        errno = ENOENT;
        return -1;
    }
    std::string upath = platform::ToUnixPath(path);
    mode_t m = st.st_mode & 07777;
    m = (mode & _S_IWRITE) ? (m | S_IWUSR) : (m & ~static_cast<mode_t>(0222));
    return chmod(upath.c_str(), m) == 0 ? 0 : -1;
}

int _stat(const char* path, struct _stat* buffer) {
    struct stat st;
    if (!buffer || !StatWin(path, st)) {
        errno = ENOENT;
        return -1;
    }
    std::string full = platform::FullWindowsPath(path);
    *buffer = {};
    unsigned int drive = static_cast<unsigned int>(std::toupper(static_cast<unsigned char>(full[0])) - 'A');
    buffer->st_dev = buffer->st_rdev = drive;
    unsigned short mode = S_ISDIR(st.st_mode) ? (_S_IFDIR | _S_IEXEC) : _S_IFREG;
    mode |= _S_IREAD;
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR)) mode |= _S_IWRITE;
    buffer->st_mode = static_cast<unsigned short>(mode | ((mode & 0700) >> 3) | ((mode & 0700) >> 6));
    buffer->st_nlink = 1;
    buffer->st_size = S_ISDIR(st.st_mode) ? 0 : static_cast<long>(st.st_size);
    buffer->st_atim.tv_sec = st.st_atim.tv_sec;
    buffer->st_mtim.tv_sec = st.st_mtim.tv_sec;
    struct statx sx;
    std::string upath = platform::ToUnixPath(path);
    bool birth = statx(AT_FDCWD, upath.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
    buffer->st_ctim.tv_sec = birth ? sx.stx_btime.tv_sec : st.st_mtim.tv_sec;
    return 0;
}

namespace platform {

FILE* OpenCrtFile(const char* winPath, const char* mode) {
    if (!winPath || !*winPath || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    char kind = mode[0];
    bool plus = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    int flags = O_CLOEXEC;
    if (kind == 'r')
        flags |= plus ? O_RDWR : O_RDONLY;
    else if (kind == 'w')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    else if (kind == 'a')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else {
        errno = EINVAL;
        return nullptr;
    }
    std::string upath = ToUnixPath(winPath);
    if (upath.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    struct stat st;
    if (stat(upath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || ((kind != 'r' || plus) && !(st.st_mode & S_IWUSR))) {
            errno = EACCES;
            return nullptr;
        }
    }
    int fd = open(upath.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    std::string clean(1, kind);
    if (plus) clean += '+';
    if (binary) {
        FILE* f = fdopen(fd, clean.c_str());
        if (!f) close(fd);
        return f;
    }
    cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    auto* t = new TextStream{fd};
    FILE* f = fopencookie(t, clean.c_str(), io);
    if (!f) {
        close(fd);
        delete t;
    }
    return f;
}

} // namespace platform
