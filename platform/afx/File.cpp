#include "platform/afx/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "platform/win/Crt.h"
#include "platform/win/PathMap.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The size of a found file, which the system gives in two halves.
ULONGLONG FoundSize(const WIN32_FIND_DATAA& found) {
    ULARGE_INTEGER size{};
    size.LowPart = found.nFileSizeLow;
    size.HighPart = found.nFileSizeHigh;
    return size.QuadPart;
}

// The name part of a Windows path (after the last separator).
CString NamePart(const CString& path) {
    const char* start = path;
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    return CString(start);
}

CString WithoutExtension(const CString& name) {
    const char* s = name;
    const char* dot = nullptr;
    for (const char* p = s; *p; p = CharNextA(p))
        if (*p == '.') dot = p;
    return dot ? CString(s, static_cast<int>(dot - s)) : name;
}

CString FullPath(LPCSTR name) {
    std::string full = platform::FullWindowsPath(name);
    return full.empty() ? CString(name) : CString(full.c_str());
}

} // namespace

// ---- CFileException ----

int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_NO_MORE_FILES:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_DEV_NOT_EXIST:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_WRITE_FAULT:
        return accessDenied;
    case ERROR_BAD_FORMAT:
        return invalidFile;
    case ERROR_DIR_NOT_EMPTY:
        return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_READ_FAULT:
        return badSeek;
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_IO_INCOMPLETE:
    case ERROR_IO_PENDING:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_DISK_FULL:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName) {
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CFileException::GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext) {
    static const char* const texts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an invalid path.",
        "%1 could not be opened because there are too many open files.",
        "Access to %1 was denied.",
        "An unsupported operation was attempted.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1",
        "A hardware I/O error was reported while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while locking %1.",
        "Disk full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    if (helpContext) *helpContext = 0;
    if (!error || maxError == 0) return FALSE;
    int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
    std::string text = texts[cause];
    std::string name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    if (size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, name);
    size_t n = std::min<size_t>(text.size(), maxError - 1);
    std::memcpy(error, text.data(), n);
    error[n] = 0;
    return TRUE;
}

void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) {
    throw new CFileException(cause, osError, fileName);
}

// ---- CFile ----

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR fileName, UINT openFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
    CFileException e;
    if (!Open(fileName, openFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull) Close();
    m_strFileName = FullPath(fileName);
    DWORD access = 0;
    switch (openFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    DWORD disposition = OPEN_EXISTING;
    if (openFlags & modeCreate) disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
    HANDLE h = CreateFileA(fileName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (error) {
            error->m_lOsError = static_cast<LONG>(err);
            error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(err));
            error->m_strFileName = fileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0) return 0;
    DWORD done = 0;
    if (!ReadFile(m_hFile, buffer, count, &done, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    DWORD done = 0;
    if (!WriteFile(m_hFile, buffer, count, &done, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    if (done < count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(m_hFile, distance, &position, from))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG length) {
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(m_hFile, zero, &position, current))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close() {
    BOOL ok = TRUE;
    if (m_hFile != hFileNull) ok = CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (!ok) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    return NamePart(m_strFileName);
}

CString CFile::GetFileTitle() const {
    return WithoutExtension(NamePart(m_strFileName));
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    status = CFileStatus();
    std::string name = m_strFileName.GetString();
    std::memcpy(status.m_szFullName, name.c_str(), std::min<size_t>(name.size(), _MAX_PATH - 1));
    FILETIME c, a, w;
    LARGE_INTEGER size;
    if (!GetFileTime(m_hFile, &c, &a, &w) || !GetFileSizeEx(m_hFile, &size)) return FALSE;
    status.m_ctime = CTime(c);
    status.m_atime = CTime(a);
    status.m_mtime = CTime(w);
    status.m_size = static_cast<ULONGLONG>(size.QuadPart);
    DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(name.c_str());
    status.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
    status = CFileStatus();
    if (!fileName || !*fileName) return FALSE;
    std::string full = platform::FullWindowsPath(fileName);
    if (full.size() >= _MAX_PATH) return FALSE;
    std::strcpy(status.m_szFullName, full.c_str());
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(fileName, &fd);
    if (h == INVALID_HANDLE_VALUE) {
        status.m_szFullName[0] = 0;
        return FALSE;
    }
    ::FindClose(h);
    status.m_attribute = static_cast<BYTE>(fd.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    status.m_size = FoundSize(fd);
    status.m_ctime = CTime(fd.ftCreationTime);
    status.m_atime = CTime(fd.ftLastAccessTime);
    status.m_mtime = CTime(fd.ftLastWriteTime);
    return TRUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName) {
    if (!MoveFileA(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}

void CFile::Remove(LPCSTR fileName) {
    if (!DeleteFileA(fileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

// ---- CStdioFile ----

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

CStdioFile::CStdioFile(FILE* stream) : m_pStream(stream) {}

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags) : m_pStream(nullptr) {
    CFileException e;
    if (!Open(fileName, openFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
    if (m_pStream && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    if (m_pStream) Close();
    // The file is opened (and created or cut) by CFile first, so errors are the platform's.
    if (!CFile::Open(fileName, openFlags & ~static_cast<UINT>(typeText | typeBinary), error)) return FALSE;
    CString path = m_strFileName;
    CFile::Abort();
    m_strFileName = path;
    // The run time's mode, chosen as the class library does: an existing file opened for
    // writing without modeCreate is appended to. Opening again repeats what CFile::Open did.
    // A file opened only to be read is read from its start: CFile::Open made or cut it already, and
    // a creating mode would ask for a write access that a read-only file refuses.
    char kind = 'r';
    if (openFlags & (modeWrite | modeReadWrite)) {
        if (openFlags & modeCreate)
            kind = (openFlags & modeNoTruncate) ? 'a' : 'w';
        else if (openFlags & modeWrite)
            kind = 'a';
    }
    std::string mode(1, kind);
    if ((kind == 'r' && (openFlags & modeReadWrite)) || (kind != 'r' && !(openFlags & modeWrite)))
        mode += '+';
    mode += (openFlags & typeBinary) ? 'b' : 't';
    m_pStream = platform::OpenCrtFile(path, mode.c_str());
    if (!m_pStream) {
        if (error) {
            error->m_lOsError = static_cast<LONG>(platform::ErrorFromErrno(errno));
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
            error->m_strFileName = fileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

BOOL CStdioFile::ReadString(CString& line) {
    line.Empty();
    // The whole line however long, up to its newline, which is left out.
    char* text = nullptr;
    size_t capacity = 0;
    const ssize_t n = getline(&text, &capacity, m_pStream);
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    if (n == -1) {
        if (std::ferror(m_pStream)) {
            std::clearerr(m_pStream);
            CFileException::ThrowOsError(static_cast<LONG>(platform::ErrorFromErrno(errno)), m_strFileName);
        }
        return FALSE;
    }
    if (text[n - 1] == '\n') text[n - 1] = '\0'; // a line read holds one character at least
    line = text;
    return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR buffer, UINT max) {
    LPSTR r = std::fgets(buffer, static_cast<int>(max), m_pStream);
    if (!r && std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::ThrowOsError(static_cast<LONG>(platform::ErrorFromErrno(errno)), m_strFileName);
    }
    return r;
}

void CStdioFile::WriteString(LPCSTR text) {
    if (std::fputs(text, m_pStream) == EOF)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(platform::ErrorFromErrno(errno)),
                              m_strFileName);
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    if (count == 0) return 0;
    size_t n = std::fread(buffer, 1, count, m_pStream);
    if (n == 0 && std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::ThrowOsError(static_cast<LONG>(platform::ErrorFromErrno(errno)), m_strFileName);
    }
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* buffer, UINT count) {
    if (std::fwrite(buffer, 1, count, m_pStream) != count)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(platform::ErrorFromErrno(errno)),
                              m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (std::fseek(m_pStream, static_cast<long>(offset), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(platform::ErrorFromErrno(errno)),
                              m_strFileName);
    return static_cast<ULONGLONG>(std::ftell(m_pStream));
}

ULONGLONG CStdioFile::GetLength() const {
    long pos = std::ftell(m_pStream);
    std::fseek(m_pStream, 0, SEEK_END);
    long length = std::ftell(m_pStream);
    std::fseek(m_pStream, pos, SEEK_SET);
    return static_cast<ULONGLONG>(std::max(length, 0L));
}

ULONGLONG CStdioFile::GetPosition() const {
    return static_cast<ULONGLONG>(std::max(std::ftell(m_pStream), 0L));
}

void CStdioFile::Flush() {
    if (m_pStream && std::fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(platform::ErrorFromErrno(errno)),
                              m_strFileName);
}

void CStdioFile::Close() {
    int rc = 0;
    if (m_pStream) rc = std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (rc != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(platform::ErrorFromErrno(errno)),
                              name);
}

void CStdioFile::Abort() {
    if (m_pStream && m_bCloseOnDelete) std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

// ---- CFileFind ----

CFileFind::CFileFind() : m_hContext(nullptr), m_hasFound(false), m_hasNext(false), m_found{}, m_next{} {}

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_hContext) ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_hasFound = m_hasNext = false;
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
    Close();
    if (!name) name = "*.*";
    std::string full = platform::FullWindowsPath(name);
    if (full.empty() || full.size() >= _MAX_PATH) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    // The root is the folder part of the full pattern, ending in a backslash.
    char drive[_MAX_DRIVE], dir[_MAX_DIR], root[_MAX_PATH];
    _splitpath(full.c_str(), drive, dir, nullptr, nullptr);
    _makepath(root, drive, dir, nullptr, nullptr);
    m_strRoot = root;
    HANDLE h = FindFirstFileA(name, &m_next);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    m_hContext = h;
    m_hasNext = true;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE; // set only while a search is open
    m_found = m_next;
    m_hasFound = true;
    m_hasNext = ::FindNextFileA(m_hContext, &m_next) != FALSE;
    return m_hasNext ? TRUE : FALSE;
}

ULONGLONG CFileFind::GetLength() const {
    return m_hasFound ? FoundSize(m_found) : 0;
}

CString CFileFind::GetFileName() const {
    return m_hasFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_hasFound) return CString();
    CString path = m_strRoot;
    // The root is a full path, its separators backslashes.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
    path += m_found.cFileName;
    return path;
}

CString CFileFind::GetFileTitle() const {
    if (!m_hasFound) return CString();
    char fname[_MAX_FNAME];
    _splitpath(m_found.cFileName, nullptr, nullptr, fname, nullptr);
    return CString(fname);
}

CString CFileFind::GetRoot() const {
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasFound || !time) return FALSE;
    *time = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* time) const {
    if (!m_hasFound || !time) return FALSE;
    *time = m_found.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* time) const {
    if (!m_hasFound || !time) return FALSE;
    *time = m_found.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    if (!m_hasFound || !IsDirectory()) return FALSE;
    return std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasFound && (m_found.dwFileAttributes & mask) ? TRUE : FALSE;
}
