#include "platform/win/File.h"
#include "platform/win/FileFault.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/Mbstring.h"
#include "platform/win/PathMap.h"
#include "platform/win/Sync.h"

namespace platform {
namespace {

constexpr int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970

void SetEventIfAny(HANDLE h) {
    if (h) SetEvent(h);
}

void ResetEventIfAny(HANDLE h) {
    if (h) ResetEvent(h);
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool IsReadOnlyMode(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::string ParentOf(const std::string& unixPath) {
    size_t slash = unixPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : unixPath.substr(0, slash);
}

std::string BaseName(const std::string& unixPath) {
    size_t slash = unixPath.find_last_of('/');
    return slash == std::string::npos ? unixPath : unixPath.substr(slash + 1);
}

// The error for a path that does not exist: its folder missing or only the name.
DWORD MissingError(const std::string& unixPath) {
    struct stat st;
    std::string parent = ParentOf(unixPath);
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                 : ERROR_PATH_NOT_FOUND;
}

// Maps a Windows path; on failure the last error is set and "" answered.
std::string MapPath(LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return "";
    }
    if (!*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return "";
    }
    DWORD err = ERROR_SUCCESS;
    std::string upath = ToUnixPath(name, &err);
    if (upath.empty()) SetLastError(err);
    return upath;
}

// The last name of a Windows path as the caller spelled it.
std::string GivenName(LPCSTR name) {
    std::string full = FullWindowsPath(name);
    const char* start = full.c_str();
    for (const char* p = full.c_str(); *p; p = CharNextA(p))
        if (*p == '\\') start = p + 1;
    return start;
}

bool StatTimes(int fd, const char* path, FILETIME* creation, FILETIME* access, FILETIME* write) {
    struct statx sx;
    int rc = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx)
                     : statx(AT_FDCWD, path ? path : "", 0, STATX_BASIC_STATS | STATX_BTIME, &sx);
    if (rc != 0) return false;
    auto conv = [](const struct statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); };
    if (creation) *creation = (sx.stx_mask & STATX_BTIME) ? conv(sx.stx_btime) : conv(sx.stx_mtime);
    if (access) *access = conv(sx.stx_atime);
    if (write) *write = conv(sx.stx_mtime);
    return true;
}

class DiskFile : public FileObject {
public:
    DiskFile(int fd, std::string unixPath, bool canRead, bool canWrite, bool deleteOnClose, bool directory)
        : fd_(fd), unixPath_(std::move(unixPath)), canRead_(canRead), canWrite_(canWrite),
          deleteOnClose_(deleteOnClose), directory_(directory) {}
    ~DiskFile() override {
        close(fd_);
        if (deleteOnClose_) unlink(unixPath_.c_str());
    }

    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        if (!canRead_ || directory_) return Finish(ov, ERROR_ACCESS_DENIED, 0, done);
        ssize_t n = ov ? pread(fd_, buffer, size, Offset(ov)) : read(fd_, buffer, size);
        if (n < 0) return Finish(ov, ErrorFromErrno(errno), 0, done);
        if (ov && n == 0 && size > 0) return Finish(ov, ERROR_HANDLE_EOF, 0, done);
        return Finish(ov, ERROR_SUCCESS, static_cast<DWORD>(n), done);
    }

    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        if (!canWrite_ || directory_) return Finish(ov, ERROR_ACCESS_DENIED, 0, done);
        ssize_t n;
        if (ov && ov->Offset == 0xFFFFFFFFu && ov->OffsetHigh == 0xFFFFFFFFu) {
            lseek(fd_, 0, SEEK_END);
            n = write(fd_, buffer, size);
        } else {
            n = ov ? pwrite(fd_, buffer, size, Offset(ov)) : write(fd_, buffer, size);
        }
        if (n < 0) return Finish(ov, ErrorFromErrno(errno), 0, done);
        return Finish(ov, ERROR_SUCCESS, static_cast<DWORD>(n), done);
    }

    BOOL Flush() override {
        if (!canWrite_) return Fail(ERROR_ACCESS_DENIED);
        return TRUE;
    }
    DWORD FileType() override { return FILE_TYPE_DISK; }

    bool Seek(LONGLONG distance, DWORD method, ULONGLONG* position) override {
        off_t base;
        if (method == FILE_BEGIN)
            base = 0;
        else if (method == FILE_CURRENT)
            base = lseek(fd_, 0, SEEK_CUR);
        else if (method == FILE_END)
            base = lseek(fd_, 0, SEEK_END);
        else
            return Fail(ERROR_INVALID_PARAMETER);
        LONGLONG target = static_cast<LONGLONG>(base) + distance;
        if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
        off_t r = lseek(fd_, static_cast<off_t>(target), SEEK_SET);
        if (r < 0) return Fail(ErrorFromErrno(errno));
        if (position) *position = static_cast<ULONGLONG>(r);
        return true;
    }

    bool Size(ULONGLONG* size) override {
        struct stat st;
        if (fstat(fd_, &st) != 0) return Fail(ErrorFromErrno(errno));
        *size = static_cast<ULONGLONG>(st.st_size);
        return true;
    }

    bool SetEnd() override {
        if (!canWrite_) return Fail(ERROR_ACCESS_DENIED);
        off_t pos = lseek(fd_, 0, SEEK_CUR);
        if (pos < 0 || ftruncate(fd_, pos) != 0) return Fail(ErrorFromErrno(errno));
        return true;
    }

    bool GetTimes(FILETIME* creation, FILETIME* access, FILETIME* write) override {
        if (!StatTimes(fd_, nullptr, creation, access, write)) return Fail(ErrorFromErrno(errno));
        return true;
    }

    bool SetTimes(const FILETIME*, const FILETIME* access, const FILETIME* write) override {
        if (!canWrite_) return Fail(ERROR_ACCESS_DENIED);
        struct timespec ts[2];
        auto put = [](const FILETIME* ft, struct timespec& t) {
            if (!ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0)) {
                t.tv_nsec = UTIME_OMIT;
                return;
            }
            int64_t s, ns;
            FileTimeToUnix(*ft, &s, &ns);
            t.tv_sec = s;
            t.tv_nsec = ns;
        };
        put(access, ts[0]);
        put(write, ts[1]);
        if (futimens(fd_, ts) != 0) return Fail(ErrorFromErrno(errno));
        return true;
    }

private:
    static off_t Offset(const OVERLAPPED* ov) {
        return static_cast<off_t>((static_cast<uint64_t>(ov->OffsetHigh) << 32) | ov->Offset);
    }
    // Disk requests always finish at once; with an OVERLAPPED they also complete it.
    static BOOL Finish(OVERLAPPED* ov, DWORD error, DWORD bytes, DWORD* done) {
        if (done) *done = bytes;
        if (ov) CompleteOverlapped(ov, error, bytes);
        if (error != ERROR_SUCCESS) return Fail(error);
        return TRUE;
    }

    int fd_;
    std::string unixPath_;
    bool canRead_;
    bool canWrite_;
    bool deleteOnClose_;
    bool directory_;
};

class FindObject : public KernelObject {
public:
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// The folder the test hook keeps from changing, and the error each change of it meets.
struct EntryRefusal {
    std::mutex lock;
    std::string folder;
    DWORD error = ERROR_SUCCESS;
    int skip = 0;  // changes still let through
    int count = 0; // changes still refused after those; -1 every one
    int seen = 0;  // changes asked for
};
EntryRefusal& Refusal() {
    static EntryRefusal* r = new EntryRefusal;
    return *r;
}

// True, with the last error set, when the entry `unixPath` may not be made, removed or renamed.
bool EntryRefused(const std::string& unixPath) {
    EntryRefusal& r = Refusal();
    std::lock_guard g(r.lock);
    if (r.folder.empty() || ParentOf(unixPath) != r.folder) return false;
    ++r.seen;
    if (r.count == 0) return false;
    if (r.skip > 0) {
        --r.skip;
        return false;
    }
    if (r.count > 0) --r.count;
    SetLastError(r.error);
    return true;
}

struct Openers {
    std::mutex lock;
    std::vector<std::pair<int, DeviceOpener>> list;
    int nextId = 1;
};
Openers& DeviceOpeners() {
    static Openers* o = new Openers;
    return *o;
}

// Sharing between the handles of this process: each open that reads or writes a file (or a device
// that names itself) is noted with its access and share mode until its handle is closed (or its
// object goes).
struct ShareEntry {
    std::string key;
    std::weak_ptr<FileObject> file;
    const FileObject* object; // told apart only, never used
    DWORD access;
    DWORD share;
};
struct ShareTable {
    std::mutex lock;
    std::vector<ShareEntry> entries;
};
ShareTable& Shares() {
    static ShareTable* t = new ShareTable;
    return *t;
}

bool Reads(DWORD access) {
    return (access & (GENERIC_READ | GENERIC_ALL)) != 0;
}
bool Writes(DWORD access) {
    return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
}

// Windows' rule: a new open must share what every earlier open uses, and use only what each of
// them shares. Caller holds the table's lock. An open that neither reads nor writes is never refused.
bool ShareConflict(ShareTable& t, const std::string& key, DWORD access, DWORD share) {
    std::erase_if(t.entries, [](const ShareEntry& e) { return e.file.expired(); });
    if (key.empty() || (!Reads(access) && !Writes(access))) return false;
    for (const ShareEntry& e : t.entries) {
        if (e.key != key) continue;
        if ((Reads(access) && !(e.share & FILE_SHARE_READ)) ||
            (Writes(access) && !(e.share & FILE_SHARE_WRITE)) ||
            (Reads(e.access) && !(share & FILE_SHARE_READ)) ||
            (Writes(e.access) && !(share & FILE_SHARE_WRITE)))
            return true;
    }
    return false;
}

void NoteShare(ShareTable& t, const std::string& key, const std::shared_ptr<FileObject>& file, DWORD access,
               DWORD share) {
    if (!key.empty() && (Reads(access) || Writes(access)))
        t.entries.push_back({key, file, file.get(), access, share});
}

std::string DiskKey(const struct stat& st) {
    return "disk:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Whether a path goes on past its last name with a separator ("...\a.txt\"): it can name a folder only.
bool EndsInSeparator(LPCSTR name) {
    std::string full = FullWindowsPath(name);
    if (full.size() <= 3) return false; // a drive root
    const char* end = full.c_str() + full.size();
    const char* last = CharPrevA(full.c_str(), end);
    return last == end - 1 && *last == '\\';
}

// A device name: "\\.\Name", or a serial port named alone.
bool DeviceName(LPCSTR name, std::string& device) {
    if (std::strncmp(name, "\\\\.\\", 4) == 0) {
        device = name + 4;
        return true;
    }
    // "\\?\" before anything but a drive path names a device interface ("\\?\USB#Vid_...").
    if (std::strncmp(name, "\\\\?\\", 4) == 0 && !(name[4] && name[5] == ':')) {
        device = name + 4;
        return true;
    }
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
        (name[2] == 'M' || name[2] == 'm') && name[3] >= '1' && name[3] <= '9') {
        const char* p = name + 4;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == 0 || (*p == ':' && p[1] == 0)) {
            device = std::string(name, p);
            return true;
        }
    }
    return false;
}

HANDLE OpenDevice(const std::string& device, DWORD access, DWORD share, DWORD flags) {
    std::vector<DeviceOpener> openers;
    {
        auto& o = DeviceOpeners();
        std::lock_guard g(o.lock);
        for (auto& [id, fn] : o.list)
            openers.push_back(fn);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    for (auto& fn : openers) {
        if (auto object = fn(device.c_str(), access, flags)) {
            auto& t = Shares();
            std::lock_guard g(t.lock);
            std::string key = object->ShareKey();
            if (ShareConflict(t, key, access, share)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
            NoteShare(t, key, object, access, share);
            SetLastError(ERROR_SUCCESS);
            return NewHandle(std::move(object));
        }
    }
    return INVALID_HANDLE_VALUE;
}

std::shared_ptr<FileObject> FileOf(HANDLE h) {
    auto object = HandleAs<FileObject>(h);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// The common start of a read, write or control call: nothing transferred yet, an overlapped call
// pending with its event reset.
std::shared_ptr<FileObject> BeginTransfer(HANDLE h, LPDWORD done, LPOVERLAPPED ov) {
    if (done) *done = 0;
    auto f = FileOf(h);
    if (f && ov) {
        ov->Internal = STATUS_PENDING;
        ov->InternalHigh = 0;
        ResetEventIfAny(ov->hEvent);
    }
    return f;
}

// Characters of a name, each a string of one or two bytes.
std::vector<std::string> Chars(const char* s) {
    std::vector<std::string> out;
    while (*s) {
        const char* n = CharNextA(s);
        out.emplace_back(s, n);
        s = n;
    }
    return out;
}

bool SameChar(const std::string& a, const std::string& b) {
    if (a.size() == 1 && b.size() == 1)
        return std::toupper(static_cast<unsigned char>(a[0])) ==
               std::toupper(static_cast<unsigned char>(b[0]));
    return a == b;
}

bool MatchChars(const std::vector<std::string>& pat, size_t pi, const std::vector<std::string>& name,
                size_t ni) {
    while (pi < pat.size()) {
        if (pat[pi] == "*") {
            while (pi < pat.size() && pat[pi] == "*")
                ++pi;
            if (pi == pat.size()) return true;
            for (size_t k = ni; k <= name.size(); ++k)
                if (MatchChars(pat, pi, name, k)) return true;
            return false;
        }
        if (ni >= name.size()) return false;
        if (pat[pi] != "?" && !SameChar(pat[pi], name[ni])) return false;
        ++pi;
        ++ni;
    }
    return ni == name.size();
}

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

} // namespace

// A trailing ".*" or "." also matches a name that has no dot.
bool WildcardMatch(const char* pattern, const char* name) {
    std::string pat = pattern;
    if (pat == "*.*") pat = "*";
    auto n = Chars(name);
    if (MatchChars(Chars(pat.c_str()), 0, n, 0)) return true;
    if (std::strchr(name, '.') == nullptr) {
        if (pat.size() >= 2 && pat.compare(pat.size() - 2, 2, ".*") == 0)
            return MatchChars(Chars(pat.substr(0, pat.size() - 2).c_str()), 0, n, 0);
        if (pat.size() >= 1 && pat.back() == '.')
            return MatchChars(Chars(pat.substr(0, pat.size() - 1).c_str()), 0, n, 0);
    }
    return false;
}

void FileObject::HandleClosed() {
    // One open's entry: an object behind two handles keeps the other's.
    auto& t = Shares();
    std::lock_guard g(t.lock);
    auto it = std::find_if(t.entries.begin(), t.entries.end(),
                           [this](const ShareEntry& e) { return e.object == this && !e.file.expired(); });
    if (it != t.entries.end()) t.entries.erase(it);
}

BOOL FileObject::Read(void*, DWORD, DWORD*, OVERLAPPED*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOL FileObject::Write(const void*, DWORD, DWORD*, OVERLAPPED*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOL FileObject::IoControl(DWORD, const void*, DWORD, void*, DWORD, DWORD*, OVERLAPPED*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOL FileObject::Cancel() {
    return TRUE;
}
BOOL FileObject::Flush() {
    return TRUE;
}
bool FileObject::Seek(LONGLONG, DWORD, ULONGLONG*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
bool FileObject::Size(ULONGLONG*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
bool FileObject::SetEnd() {
    return Fail(ERROR_INVALID_FUNCTION);
}
bool FileObject::GetTimes(FILETIME*, FILETIME*, FILETIME*) {
    return Fail(ERROR_INVALID_FUNCTION);
}
bool FileObject::SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) {
    return Fail(ERROR_INVALID_FUNCTION);
}

BOOL FileObject::OverlappedResult(OVERLAPPED* ov, DWORD* transferred, BOOL wait) {
    std::atomic_ref<ULONG_PTR> status(ov->Internal);
    if (status.load(std::memory_order_acquire) == STATUS_PENDING) {
        if (!wait) return Fail(ERROR_IO_INCOMPLETE);
        if (ov->hEvent) WaitForSingleObject(ov->hEvent, INFINITE);
        // Without an event the file handle itself would be signalled; a device completes soon.
        while (status.load(std::memory_order_acquire) == STATUS_PENDING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (transferred) *transferred = static_cast<DWORD>(ov->InternalHigh);
    ULONG_PTR s = status.load(std::memory_order_acquire);
    if (s != 0) return Fail(static_cast<DWORD>(s & 0x0FFFFFFFu));
    return TRUE;
}

void CompleteOverlapped(OVERLAPPED* ov, DWORD error, DWORD bytes) {
    ov->InternalHigh = bytes;
    std::atomic_ref<ULONG_PTR>(ov->Internal).store(OverlappedError(error), std::memory_order_release);
    SetEventIfAny(ov->hEvent);
}

int RegisterDeviceOpener(DeviceOpener opener) {
    auto& o = DeviceOpeners();
    std::lock_guard g(o.lock);
    int id = o.nextId++;
    o.list.emplace_back(id, std::move(opener));
    return id;
}

void UnregisterDeviceOpener(int id) {
    auto& o = DeviceOpeners();
    std::lock_guard g(o.lock);
    o.list.erase(std::remove_if(o.list.begin(), o.list.end(), [id](auto& e) { return e.first == id; }),
                 o.list.end());
}

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    uint64_t v = static_cast<uint64_t>((seconds + kEpochDifference) * 10000000LL + nanoseconds / 100);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

void FileTimeToUnix(const FILETIME& ft, int64_t* seconds, int64_t* nanoseconds) {
    int64_t v = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    int64_t s = v / 10000000LL;
    *seconds = s - kEpochDifference;
    *nanoseconds = (v - s * 10000000LL) * 100;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

DWORD AttributesOfUnixPath(const std::string& unixPath) {
    struct stat st;
    if (stat(unixPath.c_str(), &st) != 0 && lstat(unixPath.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    // A link that leads nowhere is a file still (of its own); a device, pipe or socket is none.
    DWORD a = S_ISDIR(st.st_mode)                          ? FILE_ATTRIBUTE_DIRECTORY
              : S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
                                                           : FILE_ATTRIBUTE_DEVICE;
    if (IsReadOnlyMode(st)) a |= FILE_ATTRIBUTE_READONLY;
    struct stat link;
    if (lstat(unixPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) a |= FILE_ATTRIBUTE_REPARSE_POINT;
    std::string base = BaseName(unixPath);
    if (base.size() > 1 && base[0] == '.' && base != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

int RefuseEntriesIn(const char* folder, DWORD error, int first, int count) {
    EntryRefusal& r = Refusal();
    std::string unixFolder = folder && *folder ? ToUnixPath(folder) : std::string();
    while (unixFolder.size() > 1 && unixFolder.back() == '/')
        unixFolder.pop_back();
    std::lock_guard g(r.lock);
    const int seen = r.seen;
    r.folder = unixFolder;
    r.error = error;
    r.skip = first;
    r.count = count;
    r.seen = 0;
    return seen;
}

} // namespace platform

using platform::Fail;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string device;
    if (platform::DeviceName(name, device)) return platform::OpenDevice(device, access, share, flags);
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return INVALID_HANDLE_VALUE;

    bool canRead = platform::Reads(access);
    bool canWrite = platform::Writes(access);
    bool backup = (flags & FILE_FLAG_BACKUP_SEMANTICS) != 0;
    struct stat st;
    bool exists = stat(upath.c_str(), &st) == 0;
    bool folder = exists && S_ISDIR(st.st_mode);
    auto fail = [](DWORD error) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    if (platform::EndsInSeparator(name)) {
        // Only a folder opened as a folder may be named so; a file never is (the mapping refused
        // an existing one already).
        bool onlyOpens = disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING;
        if (!backup || (!folder && (exists || !onlyOpens))) return fail(ERROR_INVALID_NAME);
        if (!folder) return fail(platform::MissingError(upath));
    }
    if (folder) {
        if (!backup || disposition == CREATE_NEW)
            return fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        int fd = open(upath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(platform::ErrorFromErrno(errno));
        SetLastError(ERROR_SUCCESS);
        return platform::NewHandle(
            std::make_shared<platform::DiskFile>(fd, upath, false, false, false, true));
    }

    int oflags = O_CLOEXEC;
    DWORD successError = ERROR_SUCCESS;
    switch (disposition) {
    case CREATE_NEW:
        if (exists) return fail(ERROR_FILE_EXISTS);
        oflags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        oflags |= O_CREAT | O_TRUNC;
        if (exists) successError = ERROR_ALREADY_EXISTS;
        canWrite = canWrite || exists; // truncating needs write access underneath
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        oflags |= O_CREAT;
        if (exists) successError = ERROR_ALREADY_EXISTS;
        break;
    case TRUNCATE_EXISTING:
        if (!platform::Writes(access)) return fail(ERROR_INVALID_PARAMETER);
        oflags |= O_TRUNC;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
    if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return fail(platform::MissingError(upath));
    if (exists && platform::IsReadOnlyMode(st) && (canWrite || (oflags & O_TRUNC)))
        return fail(ERROR_ACCESS_DENIED);
    bool openWrite = canWrite || (oflags & O_TRUNC);
    oflags |= canRead && openWrite ? O_RDWR : openWrite ? O_WRONLY : O_RDONLY;
    mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // The sharing check comes before the open, so a refused open truncates nothing.
    auto& shares = platform::Shares();
    std::lock_guard g(shares.lock);
    if (exists && platform::ShareConflict(shares, platform::DiskKey(st), access, share))
        return fail(ERROR_SHARING_VIOLATION);
    if (!exists && (oflags & O_CREAT) && platform::EntryRefused(upath)) return INVALID_HANDLE_VALUE;
    int fd = open(upath.c_str(), oflags, mode);
    if (fd < 0) {
        int e = errno;
        return fail(e == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(e));
    }
    auto file = std::make_shared<platform::DiskFile>(fd, upath, canRead, platform::Writes(access),
                                                     (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0, false);
    struct stat opened;
    if (fstat(fd, &opened) == 0) platform::NoteShare(shares, platform::DiskKey(opened), file, access, share);
    SetLastError(successError);
    return platform::NewHandle(std::move(file));
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) {
    auto f = platform::BeginTransfer(h, done, ov);
    if (!f) return FALSE;
    return f->Read(buffer, size, done, ov);
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) {
    auto f = platform::BeginTransfer(h, done, ov);
    if (!f) return FALSE;
    return f->Write(buffer, size, done, ov);
}

BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED ov) {
    auto f = platform::BeginTransfer(h, returned, ov);
    if (!f) return FALSE;
    return f->IoControl(code, in, inSize, out, outSize, returned, ov);
}

BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
    auto f = platform::FileOf(h);
    if (!f) return FALSE;
    if (!ov) return Fail(ERROR_INVALID_PARAMETER);
    return f->OverlappedResult(ov, transferred, wait);
}

BOOL CancelIo(HANDLE h) {
    auto f = platform::FileOf(h);
    return f ? f->Cancel() : FALSE;
}

BOOL FlushFileBuffers(HANDLE h) {
    auto f = platform::FileOf(h);
    return f ? f->Flush() : FALSE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method) {
    auto f = platform::FileOf(h);
    if (!f) return INVALID_SET_FILE_POINTER;
    LONGLONG d =
        distanceHigh
            ? static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                    static_cast<uint32_t>(distance))
            : static_cast<LONGLONG>(distance);
    ULONGLONG pos = 0;
    if (!f->Seek(d, method, &pos)) return INVALID_SET_FILE_POINTER;
    if (!distanceHigh && pos > 0xFFFFFFFEull) return Fail(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = static_cast<LONG>(pos >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
    auto f = platform::FileOf(h);
    if (!f) return FALSE;
    ULONGLONG pos = 0;
    if (!f->Seek(distance.QuadPart, method, &pos)) return FALSE;
    if (newPosition) newPosition->QuadPart = static_cast<LONGLONG>(pos);
    return TRUE;
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
    auto f = platform::FileOf(h);
    ULONGLONG size = 0;
    if (!f || !f->Size(&size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size) {
    auto f = platform::FileOf(h);
    ULONGLONG s = 0;
    if (!f || !f->Size(&s)) return FALSE;
    size->QuadPart = static_cast<LONGLONG>(s);
    return TRUE;
}

BOOL SetEndOfFile(HANDLE h) {
    auto f = platform::FileOf(h);
    return f && f->SetEnd() ? TRUE : FALSE;
}

DWORD GetFileType(HANDLE h) {
    auto f = platform::FileOf(h);
    return f ? f->FileType() : FILE_TYPE_UNKNOWN;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
    auto f = platform::FileOf(h);
    return f && f->GetTimes(creation, access, write) ? TRUE : FALSE;
}

BOOL SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
    auto f = platform::FileOf(h);
    return f && f->SetTimes(creation, access, write) ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR name) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return FALSE;
    struct stat st;
    if (lstat(upath.c_str(), &st) != 0) return Fail(platform::MissingError(upath));
    if (S_ISDIR(st.st_mode) || platform::IsReadOnlyMode(st)) return Fail(ERROR_ACCESS_DENIED);
    if (platform::EntryRefused(upath)) return FALSE;
    if (unlink(upath.c_str()) != 0) return Fail(platform::ErrorFromErrno(errno));
    return TRUE;
}

namespace {

bool IsSpecialFile(const struct stat& st) {
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

// The content of `from` goes to a new file of this call's own beside `place`, which then takes
// the place's name: a copy that fails half-way leaves what was there whole, and nothing beside it.
bool CopyBeside(const std::string& from, const std::string& place, const struct stat& srcStat) {
    static std::atomic<unsigned> serial{0};
    const std::string beside = place + ".~" + std::to_string(getpid()) + "." + std::to_string(serial++);
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail(platform::ErrorFromErrno(errno));
    int out = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        int e = errno;
        close(in);
        return Fail(e == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(e));
    }
    std::vector<char> buf(1 << 16);
    int error = 0;
    for (;;) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        if (!platform::WriteAll(out, buf.data(), static_cast<size_t>(n))) {
            error = errno;
            break;
        }
    }
    close(in);
    if (!error) {
        struct timespec ts[2] = {srcStat.st_atim, srcStat.st_mtim};
        futimens(out, ts);
        fchmod(out, srcStat.st_mode & 07777);
    }
    if (close(out) != 0 && !error) error = errno;
    if (!error && rename(beside.c_str(), place.c_str()) != 0) error = errno;
    if (error) {
        unlink(beside.c_str());
        return Fail(platform::ErrorFromErrno(error));
    }
    return true;
}

} // namespace

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    std::string src = platform::MapPath(from);
    if (src.empty()) return FALSE;
    std::string dst = platform::MapPath(to);
    if (dst.empty()) return FALSE;
    struct stat ss, ds;
    if (stat(src.c_str(), &ss) != 0) return Fail(platform::MissingError(src));
    // A device or pipe is no file to copy: reading it might never end.
    if (S_ISDIR(ss.st_mode) || IsSpecialFile(ss)) return Fail(ERROR_ACCESS_DENIED);
    std::string place = dst;
    if (stat(dst.c_str(), &ds) == 0) {
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        if (ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino) return Fail(ERROR_SHARING_VIOLATION);
        // Only a plain file is replaced: never a folder, a read-only file, a device or a pipe.
        if (!S_ISREG(ds.st_mode) || platform::IsReadOnlyMode(ds)) return Fail(ERROR_ACCESS_DENIED);
        // A link stays a link: the file it names takes the copy.
        if (char* real = realpath(dst.c_str(), nullptr)) {
            place = real;
            free(real);
        }
    }
    if (platform::EntryRefused(place)) return FALSE;
    return CopyBeside(src, place, ss) ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    std::string src = platform::MapPath(from);
    if (src.empty()) return FALSE;
    struct stat ss;
    if (lstat(src.c_str(), &ss) != 0) return Fail(platform::MissingError(src));
    if (!to) {
        // Nothing reboots here: a delayed deletion happens now.
        if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT)) return Fail(ERROR_INVALID_PARAMETER);
        int rc = S_ISDIR(ss.st_mode) ? rmdir(src.c_str()) : unlink(src.c_str());
        return rc == 0 ? TRUE : Fail(platform::ErrorFromErrno(errno));
    }
    std::string dst = platform::MapPath(to);
    if (dst.empty()) return FALSE;
    // The new name keeps the case the caller gave, also when only the case changes.
    std::string target = platform::ParentOf(dst) + "/" + platform::GivenName(to);
    if (platform::EntryRefused(src) || platform::EntryRefused(target)) return FALSE;
    struct stat ds;
    if (lstat(dst.c_str(), &ds) == 0 && !(ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino)) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
        // Only a file (or a link) is replaced: never a folder, a read-only file, a device or a pipe.
        if (S_ISDIR(ds.st_mode) || IsSpecialFile(ds) || platform::IsReadOnlyMode(ds))
            return Fail(ERROR_ACCESS_DENIED);
        if (dst != target) unlink(dst.c_str());
    }
    if (rename(src.c_str(), target.c_str()) == 0) return TRUE;
    int e = errno;
    struct stat content;
    if (e == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && stat(src.c_str(), &content) == 0 &&
        S_ISREG(content.st_mode)) {
        if (!CopyBeside(src, target, content)) return FALSE;
        unlink(src.c_str());
        return TRUE;
    }
    return Fail(e == ENOENT  ? ERROR_PATH_NOT_FOUND
                : e == EXDEV ? ERROR_NOT_SAME_DEVICE
                             : platform::ErrorFromErrno(e));
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
    return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return FALSE;
    struct stat st;
    if (lstat(upath.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (platform::EntryRefused(upath)) return FALSE;
    if (mkdir(upath.c_str(), 0777) != 0) {
        int e = errno;
        return Fail(e == ENOENT || e == ENOTDIR ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(e));
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return FALSE;
    struct stat st;
    if (lstat(upath.c_str(), &st) != 0) return Fail(platform::MissingError(upath));
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder goes as a link; its target stays untouched.
        struct stat target;
        if (stat(upath.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return Fail(ERROR_DIRECTORY);
        return unlink(upath.c_str()) == 0 ? TRUE : Fail(platform::ErrorFromErrno(errno));
    }
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (platform::EntryRefused(upath)) return FALSE;
    if (rmdir(upath.c_str()) != 0) {
        int e = errno;
        return Fail(e == ENOTEMPTY || e == EEXIST ? ERROR_DIR_NOT_EMPTY : platform::ErrorFromErrno(e));
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return INVALID_FILE_ATTRIBUTES;
    DWORD a = platform::AttributesOfUnixPath(upath);
    if (a == INVALID_FILE_ATTRIBUTES) SetLastError(platform::MissingError(upath));
    return a;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return FALSE;
    struct stat st;
    if (stat(upath.c_str(), &st) != 0) return Fail(platform::MissingError(upath));
    if (S_ISDIR(st.st_mode)) return TRUE; // a folder's read-only bit means nothing to the file system
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (chmod(upath.c_str(), mode) != 0) return Fail(platform::ErrorFromErrno(errno));
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string full = platform::FullWindowsPath(pattern);
    if (full.empty() || full[0] == '\\') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    size_t lastSep = 0;
    for (const char* p = full.c_str(); *p; p = CharNextA(p))
        if (*p == '\\') lastSep = static_cast<size_t>(p - full.c_str());
    std::string folder = full.substr(0, lastSep + 1);
    std::string name = full.substr(lastSep + 1);
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string dirUnix = platform::MapPath(folder.c_str());
    struct stat st;
    if (dirUnix.empty() || stat(dirUnix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    if (!platform::HasWildcards(name)) {
        std::string upath = platform::MapPath(full.c_str());
        if (!upath.empty() && lstat(upath.c_str(), &st) == 0) names.push_back(platform::BaseName(upath));
    } else if (DIR* d = opendir(dirUnix.c_str())) {
        bool driveRoot = folder.size() == 3;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (driveRoot && (n == "." || n == "..")) continue;
            if (n.size() < MAX_PATH && platform::WildcardMatch(name.c_str(), n.c_str())) names.push_back(n);
        }
        closedir(d);
        auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
        std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            if (rank(a) != rank(b)) return rank(a) < rank(b);
            int c = _stricmp(a.c_str(), b.c_str());
            return c != 0 ? c < 0 : a < b;
        });
    }
    if (names.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<platform::FindObject>();
    std::string base = dirUnix == "/" ? "" : dirUnix;
    for (const std::string& n : names) {
        WIN32_FIND_DATAA fd{};
        std::string path = base + "/" + n;
        fd.dwFileAttributes = platform::AttributesOfUnixPath(path);
        if (n == "." || n == "..") fd.dwFileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
        struct stat es;
        if (stat(path.c_str(), &es) == 0 || lstat(path.c_str(), &es) == 0) {
            platform::StatTimes(-1, path.c_str(), &fd.ftCreationTime, &fd.ftLastAccessTime,
                                &fd.ftLastWriteTime);
            if (!S_ISDIR(es.st_mode)) {
                fd.nFileSizeLow = static_cast<DWORD>(es.st_size);
                fd.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(es.st_size) >> 32);
            }
        }
        std::memcpy(fd.cFileName, n.c_str(), n.size() + 1);
        find->entries.push_back(fd);
    }
    *data = find->entries[0];
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return platform::NewHandle(find);
}

BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
    auto find = platform::HandleAs<platform::FindObject>(h);
    if (!find) return Fail(ERROR_INVALID_HANDLE);
    if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES);
    *data = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE h) {
    if (!platform::HandleAs<platform::FindObject>(h)) return Fail(ERROR_INVALID_HANDLE);
    return CloseHandle(h);
}

namespace {
// The Windows convention for a text answered into a caller's buffer: its length when it fits
// (terminator included in the space), else the size needed including the terminator.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
} // namespace

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!name || !*name) return Fail(ERROR_INVALID_NAME), 0;
    std::string full = platform::FullWindowsPath(name);
    DWORD r = CopyOut(full, buffer, size);
    if (r < size && filePart) {
        const char* start = nullptr;
        for (const char* p = buffer; *p; p = CharNextA(p))
            if (*p == '\\') start = p + 1;
        *filePart = start && *start ? const_cast<LPSTR>(start) : nullptr;
    }
    return r;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    std::string root = platform::RootDir();
    mkdir((root + "/TEMP").c_str(), 0777);
    return CopyOut("C:\\TEMP\\", buffer, size);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    return CopyOut(platform::WindowsDirectory(), buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return CopyOut(platform::SystemDirectory(), buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    return CopyOut(platform::CurrentDirectory(), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR name) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    return platform::SetCurrentDir(name) ? TRUE : FALSE;
}

UINT GetDriveTypeA(LPCSTR root) {
    std::string full = platform::FullWindowsPath(root ? root : platform::CurrentDirectory().c_str());
    if (full.size() < 2 || full[1] != ':') return DRIVE_NO_ROOT_DIR;
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(full[0])));
    return drive == 'C' || drive == 'Z' ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    if (!longPath) return Fail(ERROR_INVALID_PARAMETER), 0;
    if (GetFileAttributesA(longPath) == INVALID_FILE_ATTRIBUTES) return 0;
    return CopyOut(longPath, shortPath, size);
}

BOOL GetBinaryTypeA(LPCSTR name, LPDWORD type) {
    std::string upath = platform::MapPath(name);
    if (upath.empty()) return FALSE;
    int fd = open(upath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(platform::MissingError(upath));
    unsigned char head[64] = {};
    ssize_t n = read(fd, head, sizeof head);
    DWORD kind = 0;
    bool known = false;
    if (n >= 5 && std::memcmp(head,
                              "\x7F"
                              "ELF",
                              4) == 0) {
        kind = head[4] == 2 ? SCS_64BIT_BINARY : SCS_32BIT_BINARY;
        known = true;
    } else if (n >= 2 && head[0] == 'M' && head[1] == 'Z') {
        kind = SCS_DOS_BINARY;
        known = true;
        if (n >= 64) {
            uint32_t peAt = head[60] | head[61] << 8 | head[62] << 16 | static_cast<uint32_t>(head[63]) << 24;
            unsigned char pe[4];
            if (pread(fd, pe, 4, peAt) == 4 && std::memcmp(pe, "PE\0\0", 4) == 0) kind = SCS_32BIT_BINARY;
        }
    }
    close(fd);
    if (!known) return Fail(ERROR_BAD_FORMAT);
    if (type) *type = kind;
    return TRUE;
}
