#pragma once
// Files, folders and devices through Windows paths (mapped by platform/win/PathMap.h).
//
// Every file handle names a platform::FileObject. Disk files are served here; a name "\\.\Name"
// (or a bare "COMn") goes to the device openers that other platform folders register, so a device
// (the USB driver stand-in, a serial port) is a FileObject of their own behind the same ReadFile,
// WriteFile, DeviceIoControl, CancelIo and GetOverlappedResult.
//
// Share modes hold between the handles of this process, as on Windows: an open that would read or
// write what an earlier open does not share, or that does not share what an earlier open reads or
// writes, fails with ERROR_SHARING_VIOLATION. This covers disk files and every device whose object
// names itself (FileObject::ShareKey). Other processes are not asked. A file whose owner-write
// permission is clear is read-only (FILE_ATTRIBUTE_READONLY): it cannot be opened for writing or
// deleted, as on Windows, whatever the user's rights. A name followed by a separator ("a.txt\")
// can only name a folder. Names starting with a dot are hidden. A device or other special file on a
// disk path carries FILE_ATTRIBUTE_DEVICE: CopyFileA and MoveFileExA never replace one, and
// CopyFileA copies beside its destination and then moves the copy into place, so a copy that fails
// leaves the destination as it was.
#include <functional>
#include <memory>
#include <string>

#include "platform/win/Error.h"
#include "platform/win/Handle.h"
#include "platform/win/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_HIDDEN 0x2
#define FILE_ATTRIBUTE_SYSTEM 0x4
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_ARCHIVE 0x20
// A device or another special file (a pipe, a socket): no content is written into it whole.
#define FILE_ATTRIBUTE_DEVICE 0x40
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_TEMPORARY 0x100
// A symbolic link (to a folder it also carries FILE_ATTRIBUTE_DIRECTORY).
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define FILE_TYPE_UNKNOWN 0
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_COPY_ALLOWED 0x2
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x4
#define MOVEFILE_WRITE_THROUGH 0x8
#define STATUS_PENDING 0x103
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6
#define SCS_32BIT_BINARY 0
#define SCS_DOS_BINARY 1
#define SCS_64BIT_BINARY 6
#define HasOverlappedIoCompleted(ov) ((ov)->Internal != STATUS_PENDING)

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;     // STATUS_PENDING, 0, or platform::OverlappedError(code)
    ULONG_PTR InternalHigh; // bytes transferred
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA, WIN32_FIND_DATA, *LPWIN32_FIND_DATA;

namespace platform {

// What a file handle names. Devices derive from it and override what they serve; the defaults
// answer ERROR_INVALID_FUNCTION (or, for the overlapped helpers, the Windows behaviour described).
//
// Overlapped requests: ReadFile/WriteFile/DeviceIoControl pass the caller's OVERLAPPED (or null).
// Before the call the platform sets ov->Internal = STATUS_PENDING, InternalHigh = 0 and resets
// ov->hEvent. A device that finishes at once calls CompleteOverlapped(ov, error, bytes) (which sets
// the event) and returns its result as for a synchronous call. A device that finishes later returns
// FALSE with SetLastError(ERROR_IO_PENDING), keeps the OVERLAPPED pointer, and calls
// CompleteOverlapped from any thread when done (ERROR_OPERATION_ABORTED after CancelIo).
// GetOverlappedResult is served by OverlappedResult, whose default reads ov->Internal and, with
// wait, waits on ov->hEvent first.
class FileObject : public KernelObject {
public:
    virtual BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
    virtual BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
    virtual BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned, OVERLAPPED* ov);
    virtual BOOL Cancel();
    virtual BOOL OverlappedResult(OVERLAPPED* ov, DWORD* transferred, BOOL wait);
    virtual BOOL Flush();
    virtual DWORD FileType() { return FILE_TYPE_CHAR; }
    // What the share modes of CreateFileA are checked against: opens answering the same key share
    // one device. Empty (the default): every open stands alone.
    virtual std::string ShareKey() const { return ""; }
    // Closing a handle ends the sharing its open noted, whoever still holds the object.
    void HandleClosed() override;
    // Disk files only.
    virtual bool Seek(LONGLONG distance, DWORD method, ULONGLONG* position);
    virtual bool Size(ULONGLONG* size);
    virtual bool SetEnd();
    virtual bool GetTimes(FILETIME* creation, FILETIME* access, FILETIME* write);
    virtual bool SetTimes(const FILETIME* creation, const FILETIME* access, const FILETIME* write);
};

// The value ov->Internal holds for a request that ended with a Win32 error code.
inline ULONG_PTR OverlappedError(DWORD code) {
    return code ? (0xE0000000u | code) : 0;
}
// Ends an overlapped request: status and byte count into `ov`, then its event set.
void CompleteOverlapped(OVERLAPPED* ov, DWORD error, DWORD bytes);

// Serves CreateFileA for "\\.\<deviceName>" (and bare "COMn"): an opener answers null for a name
// that is not its own (it may SetLastError first); the first object answered is used. A name no
// opener takes fails with ERROR_FILE_NOT_FOUND.
using DeviceOpener =
    std::function<std::shared_ptr<FileObject>(const char* deviceName, DWORD access, DWORD flags)>;
int RegisterDeviceOpener(DeviceOpener opener);
void UnregisterDeviceOpener(int id);

// Windows name matching: '*' and '?' over characters, case-insensitive; "*.*" matches every name.
bool WildcardMatch(const char* pattern, const char* name);

// FILETIME (100 ns since 1601) from and to Unix time.
FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
void FileTimeToUnix(const FILETIME& ft, int64_t* seconds, int64_t* nanoseconds);
// Writes all of `size` bytes to a descriptor; false with errno when any of it cannot be written.
bool WriteAll(int fd, const void* data, size_t size);
// The attributes of an existing Unix path (INVALID_FILE_ATTRIBUTES when it does not exist).
DWORD AttributesOfUnixPath(const std::string& unixPath);

} // namespace platform

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov);
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov);
BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED ov);
BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait);
BOOL CancelIo(HANDLE h);
BOOL FlushFileBuffers(HANDLE h);
DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method);
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size);
BOOL SetEndOfFile(HANDLE h);
DWORD GetFileType(HANDLE h);
BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write);
BOOL SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* access, const FILETIME* write);

BOOL DeleteFileA(LPCSTR name);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR name);
DWORD GetFileAttributesA(LPCSTR name);
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE h);

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);
DWORD GetTempPathA(DWORD size, LPSTR buffer);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR name);
// C: and Z: are fixed drives; any other drive has no root.
UINT GetDriveTypeA(LPCSTR root);
// There are no short (8.3) names here: an existing path is answered as given.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size);
// An executable (or shared object) of this platform or of Windows, by its header.
BOOL GetBinaryTypeA(LPCSTR name, LPDWORD type);

inline HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE templateFile) {
    return CreateFileA(name, access, share, security, disposition, flags, templateFile);
}
inline BOOL DeleteFile(LPCSTR name) {
    return DeleteFileA(name);
}
inline BOOL MoveFile(LPCSTR from, LPCSTR to) {
    return MoveFileA(from, to);
}
inline BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
    return MoveFileExA(from, to, flags);
}
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    return CopyFileA(from, to, failIfExists);
}
inline BOOL CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
    return CreateDirectoryA(name, security);
}
inline BOOL RemoveDirectory(LPCSTR name) {
    return RemoveDirectoryA(name);
}
inline DWORD GetFileAttributes(LPCSTR name) {
    return GetFileAttributesA(name);
}
inline BOOL SetFileAttributes(LPCSTR name, DWORD attributes) {
    return SetFileAttributesA(name, attributes);
}
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    return FindFirstFileA(pattern, data);
}
inline BOOL FindNextFile(HANDLE h, LPWIN32_FIND_DATAA data) {
    return FindNextFileA(h, data);
}
inline DWORD GetFullPathName(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
    return GetFullPathNameA(name, size, buffer, filePart);
}
inline DWORD GetTempPath(DWORD size, LPSTR buffer) {
    return GetTempPathA(size, buffer);
}
inline UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    return GetWindowsDirectoryA(buffer, size);
}
inline UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    return GetSystemDirectoryA(buffer, size);
}
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
    return GetCurrentDirectoryA(size, buffer);
}
inline BOOL SetCurrentDirectory(LPCSTR name) {
    return SetCurrentDirectoryA(name);
}
inline UINT GetDriveType(LPCSTR root) {
    return GetDriveTypeA(root);
}
inline DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    return GetShortPathNameA(longPath, shortPath, size);
}
inline BOOL GetBinaryType(LPCSTR name, LPDWORD type) {
    return GetBinaryTypeA(name, type);
}
