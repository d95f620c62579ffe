#include "generator/engine/FileSet.h"

#include <climits>

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/StringIds.h"
#include "platform/afx/File.h"
#include "platform/win/File.h"

CString UnwritableCause(const CString& path, bool mayBeMade) {
    int kind = GetPathKind(path);
    if (kind == 2) return "It is a folder, not a file";
    if (kind == 1) return mayBeMade ? CString() : CString("It is missing");
    CFile probe;
    if (!probe.Open(path, CFile::modeWrite | CFile::shareDenyNone)) return "It cannot be written (read-only)";
    return CString();
}

int RefuseFile(const CString& path, const CString& cause) {
    ShowMessage(0, FileErrorText(IDS_FILE_ERROR, path) + "\n" + cause + ": nothing in the project was changed.",
                MB_OK, nullptr);
    return 1;
}

bool ReadWholeFile(const CString& path, std::string& bytes) {
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone) && WorkOnFile(file, [&bytes](CFile& f) {
               ULONGLONG length = f.GetLength();
               // A text holds fewer than INT_MAX characters.
               if (length >= static_cast<ULONGLONG>(INT_MAX)) return false;
               bytes.assign(static_cast<size_t>(length), '\0');
               bytes.resize(length ? f.Read(bytes.data(), static_cast<UINT>(length)) : 0);
               return true;
           });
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

bool CFileSet::Check() {
    for (File& file : m_files) {
        CString cause = UnwritableCause(file.path, file.mayBeMade);
        if (cause.IsEmpty() && !file.source.IsEmpty() && GetPathKind(file.source) != 0)
            cause = "The file it is made from, \"" + file.source + "\", is missing";
        file.existed = GetPathKind(file.path) == 0;
        if (cause.IsEmpty() && file.existed && !ReadWholeFile(file.path, file.before))
            cause = "It cannot be read, so it could not be put back";
        if (!cause.IsEmpty()) {
            RefuseFile(file.path, cause);
            return false;
        }
    }
    return true;
}

void CFileSet::PutBack() const {
    for (const File& file : m_files) {
        if (!file.existed) {
            if (GetPathKind(file.path) == 0) DeleteFileA(file.path);
            continue;
        }
        std::string now;
        if (!ReadWholeFile(file.path, now) || now != file.before) WriteBytes(file.path, file.before);
    }
}
