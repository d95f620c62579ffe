#include "platform/afx/Archive.h"

#include "platform/afx/File.h"

void AfxThrowArchiveException(int cause, LPCSTR fileName) {
    throw new CArchiveException(cause, fileName);
}

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode) {}

CArchive::~CArchive() {
    if (!m_file || (m_mode & bNoFlushOnDelete)) return;
    // A destructor must not throw: a failed last flush ends here rather than ending the process.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

UINT CArchive::Read(void* buffer, UINT max) {
    if (!m_file || !IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    UINT total = 0;
    while (total < max) {
        UINT n = m_file->Read(static_cast<BYTE*>(buffer) + total, max - total);
        if (n == 0) break;
        total += n;
    }
    return total;
}

void CArchive::Write(const void* buffer, UINT count) {
    if (!m_file || IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
    m_file->Write(buffer, count);
}

void CArchive::Flush() {
    if (m_file && IsStoring()) m_file->Flush();
}

void CArchive::Close() {
    Flush();
    m_file = nullptr;
}

CArchive& CArchive::Put(DWORD value, int bytes) {
    BYTE data[sizeof value];
    for (int i = 0; i < bytes; ++i)
        data[i] = static_cast<BYTE>(value >> (8 * i));
    Write(data, static_cast<UINT>(bytes));
    return *this;
}

DWORD CArchive::Get(int bytes) {
    BYTE data[sizeof(DWORD)] = {};
    if (Read(data, static_cast<UINT>(bytes)) != static_cast<UINT>(bytes))
        AfxThrowArchiveException(CArchiveException::endOfFile,
                                 m_file ? m_file->GetFilePath().GetString() : nullptr);
    DWORD value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | data[i];
    return value;
}
