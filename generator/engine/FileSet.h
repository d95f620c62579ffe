#pragma once
// The files one run of the generator writes, all of them or none: a new project's and an edit's
// alike. Each file is named before any is written and checked (a file the run can write, or one it
// may make), what each holds is kept, and a run that fails half-way puts every one back.
#include <string>
#include <vector>

#include "platform/afx/String.h"

class CFileSet {
public:
    // Adds `path` once. A file that is not there is made only where `mayBeMade`; `source` (when
    // given) is the file it is copied from, which must be there to be read.
    void Add(const CString& path, bool mayBeMade = true, const CString& source = CString());
    bool Holds(const CString& path) const;
    // Adds the files of `folder` as they lie there when checked, for a writer that chooses its own
    // names in it (the I/O-register library): put back removes each entry made in the folder since
    // and gives each of its files that changed what it held. Only the folder's own entries are
    // kept, not what its subfolders hold.
    void AddFolder(const CString& folder);
    // Checks every file in the order added and keeps what each holds. The first one that cannot be
    // written is named in one box with its cause (nothing is written), and the answer is false.
    bool Check();
    // Every file as it was before the run: a file the run made is removed, one it changed gets what
    // it held again; an entry made in a folder added whole is removed with what it holds.
    void PutBack() const;
    // What `path` held when checked (empty when it was not there or is not in the set).
    std::string Before(const CString& path) const;

private:
    struct File {
        CString path, source;
        bool mayBeMade = true;
        bool existed = false;
        std::string before;
    };
    struct Folder {
        CString path;
        std::vector<CString> entries;
        std::vector<File> files;
    };
    static bool CheckFile(File& file);
    static void PutBackFile(const File& file);
    std::vector<File> m_files;
    std::vector<Folder> m_folders;
};

// The system's own words for a failed file operation's error code (GetLastError), without the
// closing period: "Access is denied", a file another program holds, a path too long.
CString SystemCause(DWORD error);
// Why a write just failed: "It could not be written" with the system's cause of the last error
// (GetLastError), when there is one.
CString WriteFailedCause();
// Why `path` cannot take a write; empty when it can. A file that is not there is made only where
// `mayBeMade`.
CString UnwritableCause(const CString& path, bool mayBeMade);
// The one box that names a file the run could not write and why: nothing was changed. Answers 1.
int RefuseFile(const CString& path, const CString& cause);
// The whole of a file as it lies on disk; false when it cannot be read (or is too big for a text),
// with the cause in `cause` when given.
bool ReadWholeFile(const CString& path, std::string& bytes, CString* cause = nullptr);
// Replaces the whole of a file with `bytes` or `text` (as WriteFileWhole); false when it cannot.
bool WriteBytes(const CString& path, const std::string& bytes);
bool WriteTextWhole(const CString& path, const CString& text, UINT shareMode);
