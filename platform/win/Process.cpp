/*
 * Carries the Win32 calls for starting programs, environment variables, heap blocks and the
 * process token over to POSIX. CreateProcessA turns its command line into an argument vector, maps
 * the Windows paths to Unix ones and starts the program through two forks. The token calls build
 * their SIDs from the current Unix user, or from a test user held under g_tokenLock, which also
 * guards a schedule of forced failures. HeapAlloc and AllocateAndInitializeSid add to one
 * live-block counter, and HeapFree and FreeSid take from it, so each block has to go back through
 * its own partner.
 */
#include "platform/win/Process.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Error.h"
#include "platform/win/Handle.h"
#include "platform/win/PathMap.h"

namespace {

// Windows command-line rules: 2n backslashes before a quote give n and toggle quoting, 2n+1 give
// n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> args;
    const char* p = line;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        // An argument starts here even if nothing is added to it: a pair of quotes alone gives an
        // empty argument. A quote left open runs to the end of the line.
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t n = 0;
                while (*p == '\\') {
                    ++n;
                    ++p;
                }
                if (*p == '"') {
                    arg.append(n / 2, '\\');
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // two, one backslash is added and the quote stays at p, so the next round of
                    // the loop takes it as a toggle.
                    if (n % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (*p == '"') {
                // Inside quotes a doubled quote is one literal quote and the quoting goes on:
                // "a""b" gives the single argument a"b.
                if (quoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

// Keeps the Unix pid of a started program behind its handles.
class ProcessObject : public platform::KernelObject {
public:
    explicit ProcessObject(pid_t pid) : pid(pid) {}
    pid_t pid;
};

// Atomic because the heap and SID calls change it without taking a lock. SIDs written into a
// caller's buffer by GetTokenInformation are not counted.
std::atomic<size_t> g_liveBlocks{0};

} // namespace

BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, _SECURITY_ATTRIBUTES*, _SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA, LPPROCESS_INFORMATION info) {
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    std::string program = application ? application : (args.empty() ? "" : args[0]);
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The application name picks the file to run, while argv[0] comes from the command line; only
    // an empty command line falls back to the program name.
    if (args.empty()) args.push_back(program);
    std::string unixProgram = platform::ToUnixPath(program.c_str());
    std::string unixFolder = currentDirectory && *currentDirectory ? platform::ToUnixPath(currentDirectory) : "";
    // A path that maps to nothing arrives as an empty string and fails here too. Only existence is
    // checked: a file that may not be executed gets as far as execv and ends as
    // ERROR_ACCESS_DENIED.
    if (access(unixProgram.c_str(), F_OK) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!unixFolder.empty() && access(unixFolder.c_str(), X_OK) != 0) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // These pointers lead into the strings of args, which must stay unchanged until the exec. The
    // vector is built before the fork so that the child needs no allocation.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The program is started by a short-lived intermediate process, so that it never becomes a
    // child to be waited for; a pipe closed on exec tells whether the exec succeeded.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        close(report[0]);
        close(report[1]);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    pid_t middle = fork();
    if (middle == 0) {
        pid_t child = fork();
        if (child == 0) {
            if (!unixFolder.empty() && chdir(unixFolder.c_str()) != 0) _exit(127);
            execv(unixProgram.c_str(), argv.data());
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        (void)!write(pidPipe[1], &child, sizeof child);
        _exit(0);
    }
    // The parent has to give up its own write ends first: while it held one, the reads below could
    // never see the end of the pipe.
    close(report[1]);
    close(pidPipe[1]);
    int status = 0;
    // Reaps the intermediate process, which exits as soon as it has passed on the pid, so this
    // does not wait for the program itself.
    if (middle > 0) waitpid(middle, &status, 0);
    pid_t child = -1;
    bool gotPid = middle > 0 && read(pidPipe[0], &child, sizeof child) == sizeof child;
    int error = 0;
    // Blocks until the exec is decided. Success closes the write end and the read gives 0 bytes; a
    // failed exec delivers a whole errno, whose value is not passed on.
    bool failed = !gotPid || read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    close(pidPipe[0]);
    if (failed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (info) {
        auto process = std::make_shared<ProcessObject>(child);
        info->hProcess = platform::NewHandle(process);
        info->hThread = platform::NewHandle(process);
        info->dwProcessId = static_cast<DWORD>(child);
        info->dwThreadId = static_cast<DWORD>(child);
    }
    return TRUE;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    DWORD length = static_cast<DWORD>(std::strlen(value));
    // A size equal to the length is too small, since the terminator needs a byte: for "abc", size
    // 3 answers 4 and copies nothing, size 4 copies and answers 3.
    if (!buffer || size <= length) return length + 1;
    std::memcpy(buffer, value, length + 1);
    return length;
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!name) return FALSE;
    // A null value removes the variable; otherwise an existing value is overwritten.
    return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

HANDLE GetProcessHeap() {
    // The address only serves as a non-null handle; HeapAlloc and HeapFree ignore it.
    static char heap;
    return &heap;
}

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
    // Zero bytes are raised to one, because malloc(0) may answer null, which would look like a
    // failure.
    void* p = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (p) ++g_liveBlocks;
    return p;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID memory) {
    // Null must return before the counter is touched, as no allocation was counted for it.
    if (!memory) return TRUE;
    --g_liveBlocks;
    std::free(memory);
    return TRUE;
}

namespace {

// A SID here: the authority, the sub-authorities and, for a user, the user name.
// Plain data, so that it can live inside a token record block that the caller frees as bytes.
struct Sid {
    BYTE authority[6];
    DWORD count;
    // Only the first `count` entries have meaning.
    DWORD rids[8];
    // Empty for a group; LookupAccountSidA tells users from groups by this.
    char user[64];
};

// The count must not exceed 8, the room in rids. A user name longer than 63 bytes is cut.
Sid MakeSid(const BYTE authority[6], const DWORD* rids, DWORD count, const std::string& user) {
    Sid s{};
    std::memcpy(s.authority, authority, 6);
    s.count = count;
    std::memcpy(s.rids, rids, count * sizeof(DWORD));
    std::snprintf(s.user, sizeof s.user, "%s", user.c_str());
    return s;
}

std::mutex g_tokenLock;
std::string g_testUser;
bool g_testAdmin = false;
bool g_testUserSet = false;
int g_failFirst = 0, g_failCount = 0;

// Each call uses up one step of the schedule: with first 1 and count 2, one call passes, the next
// two fail, then all pass. Callers test it last in their conditions, so a call rejected for its
// arguments uses no step.
bool FailNow() {
    std::lock_guard<std::mutex> hold(g_tokenLock);
    if (g_failCount <= 0) return false;
    if (g_failFirst > 0) {
        --g_failFirst;
        return false;
    }
    --g_failCount;
    return true;
}

std::string UserName(bool& admin) {
    std::lock_guard<std::mutex> hold(g_tokenLock);
    if (g_testUserSet) {
        admin = g_testAdmin;
        return g_testUser;
    }
    uid_t uid = getuid();
    admin = uid == 0;
    // getpwuid answers shared storage, so the name is copied while the lock is held. A uid without
    // an entry is named by its digits.
    if (passwd* pw = getpwuid(uid)) return pw->pw_name;
    return std::to_string(uid);
}

// Holds no data and only gives the handle a type to check; the user is looked up at each query.
class TokenObject : public platform::KernelObject {};

Sid* NewSid(const BYTE authority[6], const DWORD* rids, DWORD count) {
    ++g_liveBlocks;
    return new Sid(MakeSid(authority, rids, count, ""));
}

const BYTE kNtAuthority[6] = {0, 0, 0, 0, 0, 5};


} // namespace

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

BOOL OpenProcessToken(HANDLE, DWORD, HANDLE* token) {
    if (!token || FailNow()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *token = platform::NewHandle(std::make_shared<TokenObject>());
    return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size, DWORD* needed) {
    if (!platform::HandleAs<TokenObject>(token) || !needed || FailNow()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    bool admin = false;
    std::string user = UserName(admin);
    // The record sizes: a TOKEN_USER or a TOKEN_GROUPS, followed by the SIDs it points at.
    DWORD groups = admin ? 2 : 1;
    // TOKEN_GROUPS already holds one entry, so this leaves one entry unused. The address of `sids`
    // below uses the same sum, and the two must change together.
    DWORD want = kind == TokenUser ? sizeof(TOKEN_USER) + sizeof(Sid)
                                   : sizeof(TOKEN_GROUPS) + groups * (sizeof(SID_AND_ATTRIBUTES) + sizeof(Sid));
    *needed = want;
    if (!buffer || size < want) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* base = static_cast<char*>(buffer);
    if (kind == TokenUser) {
        auto* rec = reinterpret_cast<TOKEN_USER*>(base);
        const DWORD rids[] = {21, 1000};
        // The SID is built inside the caller's buffer: it lives as long as that buffer and must
        // not be given to FreeSid.
        auto* sid = new (base + sizeof(TOKEN_USER)) Sid(MakeSid(kNtAuthority, rids, 2, user));
        rec->User.Sid = sid;
        rec->User.Attributes = 0;
        return TRUE;
    }
    auto* rec = reinterpret_cast<TOKEN_GROUPS*>(base);
    rec->GroupCount = groups;
    char* sids = base + sizeof(TOKEN_GROUPS) + groups * sizeof(SID_AND_ATTRIBUTES);
    // An administrator check can build a SID from the NT authority with 32 and 544 and find it
    // among the groups with EqualSid.
    const DWORD usersRids[] = {32, 545}, adminRids[] = {32, 544};
    auto* users = new (sids) Sid(MakeSid(kNtAuthority, usersRids, 2, ""));
    rec->Groups[0].Sid = users;
    rec->Groups[0].Attributes = 0;
    if (admin) {
        auto* admins = new (sids + sizeof(Sid)) Sid(MakeSid(kNtAuthority, adminRids, 2, ""));
        (&rec->Groups[0])[1].Sid = admins;
        (&rec->Groups[0])[1].Attributes = 0;
    }
    return TRUE;
}

BOOL LookupAccountSidA(LPCSTR, PSID sid, LPSTR name, DWORD* nameSize, LPSTR domain, DWORD* domainSize,
                       SID_NAME_USE* use) {
    auto* s = static_cast<Sid*>(sid);
    if (!s || !nameSize || !domainSize || FailNow()) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    std::string account = s->user;
    std::string where = "BUILTIN";
    if (!account.empty()) {
        char host[256] = {0};
        gethostname(host, sizeof host - 1);
        where = host;
    } else if (s->count == 2 && s->rids[1] == 544) {
        account = "Administrators";
    } else {
        account = "Users";
    }
    // Both sizes must leave room for a terminator. If either is too small, both needed sizes are
    // reported, so one retry is enough: "Users" needs 6, and success then reports 5.
    if (*nameSize <= account.size() || *domainSize <= where.size()) {
        *nameSize = static_cast<DWORD>(account.size() + 1);
        *domainSize = static_cast<DWORD>(where.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(name, account.c_str(), account.size() + 1);
    std::memcpy(domain, where.c_str(), where.size() + 1);
    *nameSize = static_cast<DWORD>(account.size());
    *domainSize = static_cast<DWORD>(where.size());
    if (use) *use = s->user[0] ? SidTypeUser : SidTypeAlias;
    return TRUE;
}

BOOL AllocateAndInitializeSid(SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD a0, DWORD a1, DWORD a2,
                              DWORD a3, DWORD a4, DWORD a5, DWORD a6, DWORD a7, PSID* sid) {
    if (!authority || !sid || count > 8 || FailNow()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // All eight values are gathered, but only the first `count` reach the SID.
    DWORD all[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
    *sid = NewSid(authority->Value, all, count);
    return TRUE;
}

BOOL EqualSid(PSID a, PSID b) {
    auto* x = static_cast<Sid*>(a);
    auto* y = static_cast<Sid*>(b);
    // A null SID equals nothing, not even another null. The counts are compared first, so that the
    // memcmp covers the same number of entries on both sides.
    return x && y && std::memcmp(x->authority, y->authority, 6) == 0 && x->count == y->count &&
           std::memcmp(x->rids, y->rids, x->count * sizeof(DWORD)) == 0 && std::strcmp(x->user, y->user) == 0;
}

PVOID FreeSid(PSID sid) {
    if (sid) {
        --g_liveBlocks;
        delete static_cast<Sid*>(sid);
    }
    return nullptr;
}

namespace platform {
void SetTokenUserForTests(const char* user, bool administrator) {
    std::lock_guard<std::mutex> hold(g_tokenLock);
    g_testUser = user ? user : "";
    g_testAdmin = administrator;
    g_testUserSet = true;
}
void ResetTokenUser() {
    std::lock_guard<std::mutex> hold(g_tokenLock);
    // The stored name and administrator flag stay behind but are not read while this is false.
    g_testUserSet = false;
    g_failCount = 0;
    g_failFirst = 0;
}
void FailTokenCalls(int first, int count) {
    std::lock_guard<std::mutex> hold(g_tokenLock);
    // Replaces whatever was left of an earlier schedule.
    g_failFirst = first;
    g_failCount = count;
}
size_t LiveSecurityBlocks() {
    return g_liveBlocks;
}
} // namespace platform
