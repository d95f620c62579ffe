#include "generator/engine/FileSet.h"

#include <algorithm>
#include <climits>

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/StringIds.h"
#include "platform/afx/File.h"
#include "platform/win/File.h"
#include "platform/win/System.h"

namespace {
// A file is written beside itself first, under its name and ".~" with the process id, and then takes
// its place: a name the file system takes only without those twelve characters cannot be written.
constexpr int kLongestName = 255 - 12;
} // namespace

CString UnwritableCause(const CString& path, bool mayBeMade) {
    const int name = path.GetLength() - path.ReverseFind('\\') - 1;
    if (name > kLongestName) {
        CString cause;
        cause.Format("Its name is longer than the file system takes (%d characters; at most %d)", name, kLongestName);
        return cause;
    }
    int kind = GetPathKind(path);
    if (kind == 2) return "It is a folder, not a file";
    if (kind == 1) return mayBeMade ? CString() : CString("It is missing");
    CFile probe;
    if (!probe.Open(path, CFile::modeWrite | CFile::shareDenyNone)) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return "It cannot be written (read-only)";
        return "It cannot be written: " + SystemCause(error);
    }
    return CString();
}

CString SystemCause(DWORD error) {
    char text[512] = {};
    CString cause;
    if (error == ERROR_FILENAME_EXCED_RANGE)
        cause = "Its path is longer than the file system takes";
    else if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                            sizeof text, nullptr) != 0)
        cause = text;
    else
        cause.Format("The system gave error %lu", static_cast<unsigned long>(error));
    cause.TrimRight();
    cause.TrimRight('.');
    return cause;
}

CString WriteFailedCause() {
    const DWORD error = GetLastError();
    return error ? "It could not be written: " + SystemCause(error) : CString("It could not be written");
}

int RefuseFile(const CString& path, const CString& cause) {
    ShowMessage(0, FileErrorText(IDS_FILE_ERROR, path) + "\n" + cause + ": nothing in the project was changed.",
                MB_OK, nullptr);
    return 1;
}

bool ReadWholeFile(const CString& path, std::string& bytes, CString* cause) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        if (cause) *cause = GetPathKind(path) == 2 ? CString("It is a folder, not a file") : SystemCause(GetLastError());
        return false;
    }
    bool tooBig = false;
    const bool read = WorkOnFile(file, [&bytes, &tooBig](CFile& f) {
        ULONGLONG length = f.GetLength();
        // A text holds fewer than INT_MAX characters.
        tooBig = length >= static_cast<ULONGLONG>(INT_MAX);
        if (tooBig) return false;
        bytes.assign(static_cast<size_t>(length), '\0');
        bytes.resize(length ? f.Read(bytes.data(), static_cast<UINT>(length)) : 0);
        return true;
    });
    if (!read && cause) *cause = tooBig ? CString("It is too big to be read as a text") : SystemCause(GetLastError());
    return read;
}

bool WriteBytes(const CString& path, const std::string& bytes) {
    return WriteFileWhole(path, CFile::shareDenyNone, [&bytes](CFile& file) {
        if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    });
}

bool WriteTextWhole(const CString& path, const CString& text, UINT shareMode) {
    return WriteFileWhole(path, shareMode, [&text](CFile& file) {
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    });
}

void CFileSet::Add(const CString& path, bool mayBeMade, const CString& source) {
    if (path.IsEmpty() || Holds(path)) return;
    File& file = m_files.emplace_back();
    file.path = path;
    file.mayBeMade = mayBeMade;
    file.source = source;
}

bool CFileSet::Holds(const CString& path) const {
    for (const File& file : m_files)
        if (file.path.CompareNoCase(path) == 0) return true;
    return false;
}

void CFileSet::AddFolder(const CString& folder) {
    for (const Folder& kept : m_folders)
        if (kept.path.CompareNoCase(folder) == 0) return;
    m_folders.push_back(Folder{folder, {}, {}});
}

namespace {

// The names of a folder's own entries, "." and ".." left out; false when it cannot be listed.
bool ListEntries(const CString& folder, std::vector<CString>& names, std::vector<bool>* isFolder = nullptr) {
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(folder + "\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        const CString name = data.cFileName;
        if (name == "." || name == "..") continue;
        names.push_back(name);
        if (isFolder) isFolder->push_back((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

// Removes an entry the run made: a file, or a folder with everything in it.
void RemoveEntry(const CString& path) {
    if (GetPathKind(path) != 2) {
        DeleteFileA(path);
        return;
    }
    std::vector<CString> names;
    ListEntries(path, names);
    for (const CString& name : names)
        RemoveEntry(path + "\\" + name);
    RemoveDirectoryA(path);
}

} // namespace

bool CFileSet::CheckFile(File& file) {
    CString cause = UnwritableCause(file.path, file.mayBeMade);
    if (cause.IsEmpty() && !file.source.IsEmpty() && GetPathKind(file.source) != 0)
        cause = "The file it is made from, \"" + file.source + "\", is missing";
    file.existed = GetPathKind(file.path) == 0;
    CString unread;
    if (cause.IsEmpty() && file.existed && !ReadWholeFile(file.path, file.before, &unread))
        cause = "It cannot be read, so it could not be put back: " + unread;
    if (cause.IsEmpty()) return true;
    RefuseFile(file.path, cause);
    return false;
}

bool CFileSet::Check() {
    for (File& file : m_files)
        if (!CheckFile(file)) return false;
    for (Folder& folder : m_folders) {
        folder.entries.clear();
        folder.files.clear();
        std::vector<bool> isFolder;
        if (!ListEntries(folder.path, folder.entries, &isFolder)) {
            RefuseFile(folder.path, GetPathKind(folder.path) == 1 ? "It is missing" : "It cannot be listed");
            return false;
        }
        for (size_t i = 0; i < folder.entries.size(); ++i) {
            if (isFolder[i]) continue;
            // A file there is only read: the library may leave it as it is.
            File& file = folder.files.emplace_back();
            file.path = folder.path + "\\" + folder.entries[i];
            file.existed = true;
            CString unread;
            if (!ReadWholeFile(file.path, file.before, &unread)) {
                RefuseFile(file.path, "It cannot be read, so it could not be put back: " + unread);
                return false;
            }
        }
    }
    return true;
}

void CFileSet::PutBack() const {
    // The folders first: what was written under names the run did not list goes, and a file it
    // changed there gets what it held; the files the run listed then get what they held before it.
    for (const Folder& folder : m_folders) {
        std::vector<CString> now;
        ListEntries(folder.path, now);
        for (const CString& name : now)
            if (std::find(folder.entries.begin(), folder.entries.end(), name) == folder.entries.end())
                RemoveEntry(folder.path + "\\" + name);
        for (const File& file : folder.files)
            PutBackFile(file);
    }
    for (const File& file : m_files)
        PutBackFile(file);
}

std::string CFileSet::Before(const CString& path) const {
    for (const File& file : m_files)
        if (file.path.CompareNoCase(path) == 0) return file.before;
    return {};
}

void CFileSet::PutBackFile(const File& file) {
    if (!file.existed) {
        if (GetPathKind(file.path) == 0) DeleteFileA(file.path);
        return;
    }
    std::string now;
    if (!ReadWholeFile(file.path, now) || now != file.before) WriteBytes(file.path, file.before);
}
