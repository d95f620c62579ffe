#pragma once
// The class library's archive: values written to or read from a CFile in the platform's byte order
// (little endian). Reading past the end of the file throws CArchiveException* (endOfFile).
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CFile;

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr)
        : m_cause(cause), m_strFileName(fileName) {}

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return (m_mode & load) == 0; }
    CFile* GetFile() const { return m_file; }

    UINT Read(void* buffer, UINT max);
    void Write(const void* buffer, UINT count);
    void Flush();
    void Close();
    void Abort() { m_file = nullptr; }

    CArchive& operator<<(BYTE value) { return Put(value, 1); }
    CArchive& operator<<(WORD value) { return Put(value, 2); }
    CArchive& operator<<(DWORD value) { return Put(value, 4); }
    CArchive& operator<<(LONG value) { return Put(static_cast<DWORD>(value), 4); }
    CArchive& operator>>(BYTE& value) {
        value = static_cast<BYTE>(Get(1));
        return *this;
    }
    CArchive& operator>>(WORD& value) {
        value = static_cast<WORD>(Get(2));
        return *this;
    }
    CArchive& operator>>(DWORD& value) {
        value = Get(4);
        return *this;
    }
    CArchive& operator>>(LONG& value) {
        value = static_cast<LONG>(Get(4));
        return *this;
    }

private:
    CArchive& Put(DWORD value, int bytes);
    DWORD Get(int bytes);

    CFile* m_file;
    UINT m_mode;
};
