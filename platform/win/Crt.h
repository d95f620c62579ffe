#pragma once
// The C run time's path functions on Windows paths, and a stdio stream opened by a Windows path
// with the run time's text mode (CR LF on disk, LF in memory, Ctrl-Z ends the text).
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <sys/stat.h> // its st_mtime (and friends) macros name the time members below

#include "platform/win/WinTypes.h"

#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040
#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFCHR 0x2000
#define _S_IFREG 0x8000

// The run time's file status: st_dev and st_rdev are the drive number (0 = A:, 2 = C:, 25 = Z:),
// st_mode uses the _S_* bits, st_ctime is the creation time. Read st_mtime etc. as usual.
struct _stat {
    unsigned int st_dev;
    unsigned short st_ino;
    unsigned short st_mode;
    short st_nlink;
    short st_uid;
    short st_gid;
    unsigned int st_rdev;
    long st_size;
    struct {
        time_t tv_sec;
    } st_atim, st_mtim, st_ctim;
};

char* _fullpath(char* absPath, const char* relPath, size_t maxLength);
char* _getcwd(char* buffer, int maxLength);
int _chdir(const char* dir);
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
// 0 when the path exists and allows `mode` (0 existence, 2 write, 4 read, 6 both); else -1 and errno.
int _access(const char* path, int mode);
// Makes a file read-only (mode without _S_IWRITE) or writable; 0 or -1 and errno.
int _chmod(const char* path, int mode);
// 0 and the status, or -1 and errno (ENOENT).
int _stat(const char* path, struct _stat* buffer);

namespace platform {
// fopen for a Windows path. The mode is the run time's: "r", "w", "a", optional "+", and "t"
// (text, the default) or "b" (binary). Null and errno set on failure.
FILE* OpenCrtFile(const char* winPath, const char* mode);
} // namespace platform
