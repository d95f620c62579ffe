/*
 * Builds, splits and joins Windows paths, asks before a file is replaced, and reads text files,
 * INI data and file-dialog selections. The functions in sx do the path arithmetic on multibyte
 * text, and the global ones wrap or combine them: a join goes through ShellAppend, which folds dot
 * components, and then ShellAddExtension. A confirmed copy checks the source, lets ConfirmReplace
 * settle the target, and only then calls CopyFileWhole. ReadTextFile and CIniFileReader share
 * ReadWholeFile and SplitLines, so they treat line ends and read errors alike. Between calls only
 * CFileNameDialog keeps state: Run fills the buffer that GetSelectedFiles unpacks.
 */
#include "generator/engine/GeneratorPath.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorText.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/File.h"
#include "platform/win/Locale.h"
#include "platform/win/Mbstring.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"

namespace sx {
namespace {

// Offsets of the characters of a text, stepping by multibyte characters.
std::vector<int> CharOffsets(const CString& text) {
    std::vector<int> offsets;
    const char* base = text;
    // _tcsinc steps over a whole double-byte character. Its second byte can have the value of a
    // backslash, and a byte-wise walk would take that for a separator.
    for (const char* p = base; *p; p = _tcsinc(p))
        offsets.push_back(static_cast<int>(p - base));
    return offsets;
}

// An empty path counts as relative. "C:name" does not, although it has no backslash after the
// colon. The _tclen test makes sure that the first character is a single byte, so path[1] is a
// character of its own.
bool IsRelativePath(const CString& path) {
    if (path.IsEmpty()) return true;
    if (path[0] == '\\') return false;
    return !(path.GetLength() >= 2 && path[1] == ':' && _tclen(path) == 1);
}

bool IsUncPath(const CString& path) {
    return path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// The root of a path: "X:\", "\\server\share\" or "\".
CString RootOf(const CString& path) {
    // "C:\a" gives "C:\", while "C:a" gives only "C:".
    if (path.GetLength() >= 2 && path[1] == ':' && _tclen(path) == 1)
        return path.GetLength() >= 3 && path[2] == '\\' ? path.Left(3) : path.Left(2);
    if (IsUncPath(path)) {
        int server = path.Find('\\', 2);
        if (server < 0) return path;
        int share = path.Find('\\', server + 1);
        // "\\srv\share" has no backslash after the share, so one is added and the root is a
        // character longer than the path. "\\srv\share\a" gives "\\srv\share\".
        return share < 0 ? path + "\\" : path.Left(share + 1);
    }
    if (!path.IsEmpty() && path[0] == '\\') return CString("\\");
    return CString();
}

// Removes "." components and folds ".." into its parent; the root and a trailing backslash stay.
CString Canonicalize(const CString& path) {
    // The root is set aside first, so ".." can never remove it: "C:\..\a" becomes "C:\a".
    CString root = RootOf(path);
    CString rest = path.Mid(root.GetLength());
    bool trailing = !rest.IsEmpty() && rest[rest.GetLength() - 1] == '\\';
    CStringArray parts;
    SplitString(rest, "\\", parts);
    CStringArray kept;
    for (int i = 0; i < parts.GetSize(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            // A ".." with nothing left to remove is dropped, also in a relative path: "..\a"
            // becomes "a".
            if (kept.GetSize() > 0) kept.RemoveAt(kept.GetSize() - 1);
            continue;
        }
        kept.Add(parts[i]);
    }
    CString out = root;
    for (int i = 0; i < kept.GetSize(); ++i) {
        if (i > 0) out += '\\';
        out += kept[i];
    }
    // "C:\a\b\..\c\" keeps a and c and comes out as "C:\a\c\". With no component kept the root
    // stands alone, and no second backslash is added to it.
    if (trailing && kept.GetSize() > 0) out += '\\';
    // A path that folds away completely, such as "." or "a\..", becomes "\" rather than an empty
    // text.
    if (out.IsEmpty() && !path.IsEmpty()) out = "\\";
    return out;
}

} // namespace

// Cuts the path at lastName, the start of the part to remove. "C:\dir\a.txt" becomes "C:\dir",
// "C:\a.txt" becomes "C:\", and a bare "a.txt" becomes empty. The result is false, with the path
// unchanged, when nothing follows the root.
bool ShellRemoveFileSpec(CString& path) {
    const char* base = path;
    const char* p = base;
    const char* lastName = base;
    // Up to two leading backslashes are stepped over and belong to the root, so "\a" is cut to "\"
    // and not to an empty text.
    if (*p == '\\') lastName = ++p;
    if (*p == '\\') lastName = ++p;
    while (*p) {
        if (*p == '\\') {
            lastName = p;
        } else if (*p == ':' && _tclen(p) == 1) {
            lastName = ++p;
            // The backslash after a drive colon stays with the root. The loop does not meet it
            // again, because the step at its end moves p past it.
            if (*p == '\\') ++lastName;
            // With "C:" alone p already stands on the closing NUL, and another step would leave
            // the text.
            if (!*p) break;
        }
        p = _tcsinc(p);
    }
    // An empty remainder means that the path is only a root, such as "C:\".
    if (!*lastName) return false;
    path = path.Left(static_cast<int>(lastName - base));
    return true;
}

// Joins a path and a further part, then canonicalizes the result. A part with its own drive or UNC
// root replaces the path: "C:\a" with "D:\b" gives "D:\b". The path is assigned only on success,
// so after false it still holds its old value.
bool ShellAppend(CString& path, const CString& more) {
    CString file = more;
    // Leading backslashes are stripped unless the part is a UNC path, so "C:\a" with "\b" gives
    // "C:\a\b" and does not restart at the root.
    if (!IsUncPath(file)) file = file.Mid(file.SpanIncluding("\\").GetLength());
    CString joined;
    if (file.IsEmpty()) {
        joined = path;
    } else if (path.IsEmpty() || !IsRelativePath(file)) {
        if (path.IsEmpty() || file[0] != '\\' || IsUncPath(file))
            joined = file;
        else
            joined = RootOf(path) + file.Mid(1);
    } else {
        joined = path;
        if (joined[joined.GetLength() - 1] != '\\') joined += '\\';
        joined += file;
    }
    CString result = Canonicalize(joined);
    // The limit includes the closing NUL, so with MAX_PATH at 260 the longest accepted path has
    // 259 characters.
    if (result.GetLength() >= MAX_PATH) return false;
    path = result;
    return true;
}

int ShellFindExtension(const CString& path) {
    int last = -1;
    for (int at : CharOffsets(path)) {
        char c = path[at];
        // A backslash or a space cancels a dot seen earlier. "C:\a.b\c" therefore has no
        // extension, and neither has "a.b c".
        if (c == '\\' || c == ' ')
            last = -1;
        else if (c == '.')
            last = at;
    }
    return last >= 0 ? last : path.GetLength();
}

int ShellFindFileName(const CString& path) {
    int name = 0;
    for (int at : CharOffsets(path)) {
        char c = path[at];
        // A separator counts only when a character other than a slash follows, so a trailing
        // backslash does not give an empty name: "C:\dir\" yields offset 3, and the name part is
        // "dir\".
        if ((c == '\\' || c == ':' || c == '/') && at + 1 < path.GetLength() && path[at + 1] != '\\' &&
            path[at + 1] != '/')
            name = at + 1;
    }
    return name;
}

bool ShellAddExtension(CString& path, const char* extension) {
    // A path that already has an extension is refused and left alone. CombineFilePath passes this
    // refusal on, and JoinFilePath then joins the parts itself.
    if (ShellFindExtension(path) < path.GetLength()) return false;
    // A null or empty extension stands for ".exe".
    const char* ext = extension && *extension ? extension : ".exe";
    if (path.GetLength() + static_cast<int>(std::strlen(ext)) >= MAX_PATH) return false;
    path += ext;
    return true;
}

} // namespace sx

void SplitFilePath(const CString& path, CString& folder, CString& name, CString& extension) {
    // An empty path leaves all three results as the caller passed them.
    if (path.IsEmpty()) return;
    CString dir = path;
    sx::ShellRemoveFileSpec(dir);
    // ShellRemoveFileSpec leaves "C:\" with its backslash but "C:\dir" without one, so it is added
    // only where needed.
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '\\') dir += '\\';
    folder = dir;
    int at = path.Find(dir);
    if (at < 0) return;
    CString last = path.Mid(at + dir.GetLength());
    // The extension keeps its dot: "C:\dir\a.txt" splits into "C:\dir\", "a" and ".txt". Without a
    // dot the offset is the length, and the extension comes out empty.
    int dot = sx::ShellFindExtension(last);
    name = last.Left(dot);
    extension = last.Mid(dot);
}

void SplitFilePathCopy(const CString& path, CString& folder, CString& name, CString& extension) {
    SplitFilePath(path, folder, name, extension);
}

// The folder is taken by value and serves as the working copy, so path is written only when every
// step has succeeded.
bool CombineFilePath(CString folder, const CString& name, const CString& extension, CString& path) {
    if (!sx::ShellAppend(folder, name)) return false;
    if (!extension.IsEmpty()) {
        // The extension may come with or without its dot; "c" and ".c" give the same result.
        CString ext = extension[0] == '.' ? extension : "." + extension;
        if (!sx::ShellAddExtension(folder, ext)) return false;
    }
    path = folder;
    return true;
}

void JoinFilePath(const CString& folder, const CString& name, const CString& extension, CString& path) {
    // The shell's rules would swallow a leading ".": shield it with a placeholder.
    const char placeholder = '_';
    bool shielded = !folder.IsEmpty() && folder[0] == '.';
    CString base = shielded ? placeholder + folder : folder;
    CString joined;
    if (CombineFilePath(base, name, extension, joined)) {
        path = shielded ? joined.Mid(1) : joined;
        return;
    }
    // Reached when the shell rules refuse, for example when the name already has a dot: "a.b" with
    // extension "c" gives "a.b.c" here. This plain join starts from folder rather than base, so
    // there is no placeholder to take off, and it neither folds dots nor checks the length.
    joined = folder;
    if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != '\\') joined += '\\';
    joined += name;
    if (!extension.IsEmpty()) {
        if (extension[0] != '.') joined += '.';
        joined += extension;
    }
    path = joined;
}

// Joins by text alone, with no folding and no length limit. A folder ending in either kind of
// slash gets no further one, and a null or empty folder gives the file name by itself.
CString MakeFilePath(const char* folder, const char* fileName) {
    CString path = folder ? folder : "";
    if (!path.IsEmpty()) {
        char last = path[path.GetLength() - 1];
        if (last != '\\' && last != '/') path += '\\';
    }
    path += fileName ? fileName : "";
    return path;
}

void AddBackslash(CString& path) {
    // An empty path becomes "\", unlike in MakeFilePath, which adds no separator to an empty
    // folder.
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
}

bool AddExtension(CString& path, const char* extension) {
    return sx::ShellAddExtension(path, extension);
}

bool AppendPathPart(CString& path, const CString& part) {
    return sx::ShellAppend(path, part);
}

CString GetFileNamePart(CString path) {
    return path.Mid(sx::ShellFindFileName(path));
}

// Works on its own copy, so the caller's path stays as it is. A path that is only a root comes
// back unchanged.
CString RemoveFileSpec(CString path) {
    sx::ShellRemoveFileSpec(path);
    return path;
}

void UnquotePath(CString& path) {
    if (path.IsEmpty() || path[0] != '"') return;
    int last = path.GetLength() - 1;
    // Quotes are removed only as a pair: for a text of 5 characters last is 4, and Mid(1, 3) keeps
    // the middle. A single quote mark is both first and last and gives an empty path.
    if (path[last] == '"') path = path.Mid(1, last > 0 ? last - 1 : 0);
}

int GetPathKind(const CString& path) {
    DWORD attributes = GetFileAttributesA(path);
    // Any failed query counts as missing, whatever its cause.
    if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 0;
}

// Decides whether the target may be written. A missing target is free without a question, a folder
// fails with a message, and an existing file is put to the user with No as the default button.
FileOutcome ConfirmReplace(const CString& target, const char* caption, const char* failureText,
                           const char* question) {
    switch (GetPathKind(target)) {
    case 2:
        ShowMessage(3, failureText, MB_OK | MB_ICONSTOP, nullptr);
        return FileOutcome::Failed;
    case 1:
        return FileOutcome::Done;
    default:
        // Replacing a file is not undone: the question keeps it unless the user says Yes.
        return ShowMessage(1, question, MB_YESNO | MB_DEFBUTTON2, caption) != IDNO ? FileOutcome::Done
                                                                                  : FileOutcome::Kept;
    }
}

bool ConfirmOverwrite(const CString& target, const char* caption, const char* failureText,
                      const char* question) {
    return ConfirmReplace(target, caption, failureText, question) == FileOutcome::Done;
}

FileOutcome CopyFileConfirmed(const CString& source, const CString& target, const char* caption,
                              const char* failureText, const char* question,
                              const std::function<bool(const CString&)>& finish) {
    // Source and target are compared as text, ignoring case. The test comes before any message, so
    // a file named as its own target is kept silently.
    if (source.CompareNoCase(target) == 0) return FileOutcome::Kept;
    // The source is checked before the question, so the user is not asked about replacing a file
    // when there is nothing to copy.
    if (GetPathKind(source) != 0) {
        ShowMessage(3, failureText, MB_OK | MB_ICONSTOP, nullptr);
        return FileOutcome::Failed;
    }
    FileOutcome answer = ConfirmReplace(target, caption, failureText, question);
    // A failure has already been shown by ConfirmReplace, so it is passed on without a second
    // message.
    if (answer != FileOutcome::Done) return answer;
    // A copy that fails is said like a template that is missing: the file was not made.
    if (!CopyFileWhole(source, target, finish)) {
        ShowMessage(3, failureText, MB_OK | MB_ICONSTOP, nullptr);
        return FileOutcome::Failed;
    }
    return FileOutcome::Done;
}

bool CopyFileConfirm(const CString& source, const CString& target, const char* caption,
                     const char* failureText, const char* question) {
    // Kept and Failed both come back as false; a caller that must tell them apart uses
    // CopyFileConfirmed.
    return CopyFileConfirmed(source, target, caption, failureText, question, {}) == FileOutcome::Done;
}

namespace {
// The whole content of a file; 1 when it cannot be opened, 2 on a read error, else 0.
int ReadWholeFile(const CString& path, DWORD share, std::string& bytes) {
    HANDLE h = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    // A failed query returns a value with all bits set, so it also passes this test and ends as
    // "cannot be opened".
    if (GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY) {
        CloseHandle(h);
        return 1;
    }
    int result = 0;
    char chunk[4096];
    for (;;) {
        DWORD done = 0;
        // What was read before an error stays in bytes, and the callers still use it. A successful
        // read of 0 bytes is the end of the file.
        if (!ReadFile(h, chunk, sizeof chunk, &done, nullptr)) {
            result = 2;
            break;
        }
        if (done == 0) break;
        bytes.append(chunk, done);
    }
    CloseHandle(h);
    return result;
}

// Text-mode lines: CR LF and LF end a line; a last line without its end still counts.
void SplitLines(const std::string& bytes, std::vector<CString>& lines) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t stop = end == std::string::npos ? bytes.size() : end;
        size_t length = stop - start;
        // The length test keeps an empty line from looking at the byte before its start. Just one
        // CR is removed.
        if (length > 0 && bytes[start + length - 1] == '\r') --length;
        lines.emplace_back(bytes.data() + start, static_cast<int>(length));
        // "a\nb" ends here after "b". For "a\n" the outer loop ends instead, since start has
        // reached the size, so no empty line is added.
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
} // namespace

int ReadTextFile(const CString& path, CString& text) {
    std::string bytes;
    int result = ReadWholeFile(path, FILE_SHARE_READ, bytes);
    if (result == 1) return 1;
    std::vector<CString> lines;
    SplitLines(bytes, lines);
    // The old text is cleared only once the file has been opened. After a read error it holds the
    // lines that were read before it.
    text.Empty();
    for (const CString& line : lines) {
        text += line;
        // Each line gets a plain LF, so CR LF is evened out and a last line without an end gains
        // one.
        text += '\n';
    }
    return result;
}

bool ListFiles(CStringArray& out, const char* pattern, DWORD allowedAttributes, bool withDetails) {
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(pattern ? pattern : "*.*", &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        // An entry is skipped when it has any attribute outside the allowed set: if only 0x20 is
        // allowed, an entry with 0x21 is left out. In a do-while loop, continue still evaluates
        // the condition, so the search moves on.
        if ((data.dwFileAttributes & ~allowedAttributes) != 0) continue;
        CString entry = data.cFileName;
        if (withDetails) {
            char size[260] = "";
            StrFormatByteSizeA(data.nFileSizeLow, size, sizeof size);
            FILETIME local{};
            SYSTEMTIME written{};
            FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
            FileTimeToSystemTime(&local, &written);
            CString when;
            when.Format("\t%d/%d/%d %d:%02d", written.wYear, written.wMonth, written.wDay, written.wHour,
                        written.wMinute);
            entry += '\t';
            entry += size;
            entry += when;
        }
        // Entries are added to what the array already holds; it is not cleared here.
        out.Add(entry);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

bool ReadProfileSection(const CString& path, const CString& section, CStringArray& lines) {
    lines.RemoveAll();
    const DWORD size = 32767;
    std::unique_ptr<char[]> buffer(new char[size]());
    DWORD got = GetPrivateProfileSectionA(section, buffer.get(), size, path);
    // The platform returns the size less two when the section did not fit, here 32765. The cut-off
    // section is refused, and lines stays empty.
    if (got == size - 2) return false;
    // The buffer holds NUL-terminated strings one after another, closed by an empty one. It starts
    // zeroed, so a section without entries gives no lines and still returns true.
    for (const char* p = buffer.get(); *p; p += std::strlen(p) + 1) {
        CString line = p;
        line.TrimLeft();
        if (!line.IsEmpty() && line[0] == ';') continue;
        lines.Add(line);
    }
    return true;
}

bool CProfileSectionReader::ReadNumberedSection(const char* path, const CString& section,
                                                CStringArray& values) {
    bool read = ReadProfileSection(path, section, values);
    for (int i = 0; i < values.GetSize(); ++i) {
        CString value = values[i];
        // TrimLeft takes a set of characters, not a prefix: "12=main.c" loses its digits and the
        // equals sign and becomes "main.c".
        value.TrimLeft("0123456789=");
        values.SetAt(i, value);
    }
    return read;
}

int CIniFileReader::ReadValue(const CString& path, const CString& section, const CString& key,
                              CString& value) {
    if (path.IsEmpty() || section.IsEmpty() || key.IsEmpty()) return 5;
    std::string bytes;
    int opened = ReadWholeFile(path, FILE_SHARE_READ, bytes);
    if (opened == 1) return 1;
    std::vector<CString> lines;
    SplitLines(bytes, lines);
    CString header = "[" + section + "]";
    size_t i = 0;
    while (i < lines.size() && lines[i].CompareNoCase(header) != 0)
        ++i;
    // Steps past the header line. If the header was not found, i is already at the end and the
    // loop does not run.
    for (++i; i < lines.size(); ++i) {
        const CString& line = lines[i];
        int length = line.GetLength();
        // The next header closes the section. The answer is 4 even after a read error, since the
        // whole section was seen.
        if (length > 0 && line[0] == '[' && line[length - 1] == ']') return 4;
        CStringArray parts;
        SplitString(line, "=", parts);
        if (parts.GetSize() == 2 && parts[0].CompareNoCase(key) == 0) {
            value = parts[1];
            return 0;
        }
    }
    // Here the section ran to the end of what was read, so after a read error the key might have
    // followed, and the error is reported instead of "not found".
    return opened == 2 ? 2 : 4;
}

CFileNameDialog::CFileNameDialog(bool save, const char* title, const char* filter, bool multiSelect,
                                 CWnd* owner)
    : m_save(save), m_title(title),
      m_flags(OFN_EXPLORER | OFN_HIDEREADONLY | (multiSelect ? OFN_ALLOWMULTISELECT : 0)),
      m_owner(owner), m_fileNames{} {
    // Turns the NUL-separated pairs into the "|" form: "Text", "*.txt" and the empty end become
    // "Text|*.txt||". A null filter leaves m_filter empty, and Run then passes no filter.
    for (const char* p = filter; p && *p; p += std::strlen(p) + 1) {
        m_filter += p;
        m_filter += '|';
    }
    if (!m_filter.IsEmpty()) m_filter += '|';
}

bool CFileNameDialog::Run() {
    CFileDialog dialog(m_save ? FALSE : TRUE, nullptr, nullptr, m_flags,
                       m_filter.IsEmpty() ? nullptr : m_filter.GetString(), m_owner);
    if (!m_title.IsEmpty()) dialog.m_ofn.lpstrTitle = m_title;
    // Cancelling returns before the buffer is cleared, so the names of an earlier successful run
    // remain.
    if (dialog.DoModal() != IDOK) return false;
    // The result as the dialog leaves it: one full path, or the folder followed by the names.
    CStringArray paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;)
        paths.Add(dialog.GetNextPathName(pos));
    std::string block;
    if (paths.GetSize() == 1) {
        block = paths[0].str();
        block += '\0';
    } else if (paths.GetSize() > 1) {
        block = RemoveFileSpec(paths[0]).str();
        block += '\0';
        for (int i = 0; i < paths.GetSize(); ++i) {
            block += GetFileNamePart(paths[i]).str();
            block += '\0';
        }
    }
    // Cleared before the size test, so a selection that is too long leaves no names behind. The
    // zeros also supply the closing NUL after the copied block.
    std::memset(m_fileNames, 0, sizeof m_fileNames);
    // A selection whose names and closing NUL do not fit the buffer fails the dialog, as the
    // platform's own does, rather than hand back a name cut short.
    if (block.size() + 1 > sizeof m_fileNames) return false;
    std::memcpy(m_fileNames, block.data(), block.size());
    return true;
}

void CFileNameDialog::GetSelectedFiles(CStringArray& paths) const {
    paths.RemoveAll();
    CStringArray parts;
    MultiStringToArray(m_fileNames, parts);
    // A single part is already a full path. With more, the first is the folder: "C:\src", "a.c"
    // and "b.c" give "C:\src\a.c" and "C:\src\b.c".
    if (parts.GetSize() == 1) {
        paths.Add(parts[0]);
        return;
    }
    for (int i = 1; i < parts.GetSize(); ++i)
        paths.Add(parts[0] + "\\" + parts[i]);
}
