#include "common/MotFileReader.h"

#include <array>
#include <cstring>

#include "common/ModuleDirectory.h"
#include "platform/afx/String.h"
#include "platform/win/Crt.h"

namespace {

constexpr int kLineBufferSize = MOTFILE_LONGEST_LINE + 1;

constexpr std::array<BYTE, 256> MakeHexTable() {
    std::array<BYTE, 256> table{};
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<size_t>(c)] = static_cast<BYTE>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[static_cast<size_t>(c)] = static_cast<BYTE>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[static_cast<size_t>(c)] = static_cast<BYTE>(c - 'A' + 10);
    return table;
}
constexpr std::array<BYTE, 256> kHex = MakeHexTable();

inline BYTE ByteAt(const char* p) {
    return static_cast<BYTE>((kHex[static_cast<unsigned char>(p[0])] << 4) |
                             kHex[static_cast<unsigned char>(p[1])]);
}

// Characters before the line's end (CR, LF or the terminator).
inline size_t LineLength(const char* line) {
    return std::strcspn(line, "\r\n");
}

} // namespace

int HexDigitValue(int ch) {
    return kHex[static_cast<unsigned char>(ch)];
}

BOOL VerifySRecordChecksum(LPCSTR line, int count) {
    unsigned sum = 0;
    const char* p = line + 2;
    for (int i = 0; i < count; ++i, p += 2)
        sum += ByteAt(p);
    return static_cast<BYTE>(~sum) == ByteAt(p);
}

int ParseSRecordLine(LPCSTR line, BYTE* buffer, DWORD* address, WORD* length) {
    const size_t end = LineLength(line);
    if (end < 4) return SRECORD_BAD;
    const int count = ByteAt(line + 2);
    // The checksum must lie inside the line: nothing after the line's end is read.
    if (end < 4 + 2 * static_cast<size_t>(count)) return SRECORD_BAD;
    if (!VerifySRecordChecksum(line, count)) return SRECORD_BAD;

    int addressBytes;
    switch (line[1]) {
    case '0': {
        int n = 0;
        for (const char* p = line + 8; n < count - 3; ++n, p += 2)
            buffer[n] = ByteAt(p);
        buffer[n] = 0;
        return SRECORD_HEADER;
    }
    case '1':
        addressBytes = 2;
        break;
    case '2':
        addressBytes = 3;
        break;
    case '3':
        addressBytes = 4;
        break;
    case '7':
    case '8':
    case '9':
        return SRECORD_END;
    default:
        return SRECORD_BAD;
    }
    // A count too small for the address and the checksum leaves no data length.
    if (count < addressBytes + 1) return SRECORD_BAD;
    const char* p = line + 4;
    DWORD value = 0;
    for (int i = 0; i < addressBytes; ++i, p += 2)
        value = (value << 8) | ByteAt(p);
    const int n = count - addressBytes - 1;
    for (int i = 0; i < n; ++i, p += 2)
        buffer[i] = ByteAt(p);
    *address = value;
    *length = static_cast<WORD>(n);
    return SRECORD_DATA;
}

CMotFile::CMotFile() = default;

CMotFile::~CMotFile() {
    Close();
}

void CMotFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_atEnd = TRUE;
    m_length = 0;
}

DWORD CMotFile::Open(LPCSTR name) {
    Close();
    CString path = GetComponentModuleDirectory() + (name ? name : "");
    FILE* file = platform::OpenCrtFile(path, "rb");
    if (!file) return MOTFILE_ERROR;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return MOTFILE_ERROR;
    }
    m_file = file;
    m_length = static_cast<LONG>(size);
    m_atEnd = size == 0;
    m_blockAddress = 0;
    m_blockLength = 0;
    m_heldLength = 0;
    m_heldAddress = 0;
    return 0;
}

DWORD CMotFile::ReadBlock(WORD* length, BYTE** data, DWORD* address) {
    DWORD status = 0;
    if (m_heldLength) {
        std::memcpy(m_block, m_heldData, m_heldLength);
        m_blockLength = m_heldLength;
        m_blockAddress = m_heldAddress;
        m_heldLength = 0;
    }
    while (!m_atEnd) {
        status = ReadRecord(&m_heldLength, &m_heldData, &m_heldAddress);
        if (status != 0 || m_heldLength == 0) break;
        if (m_blockLength == 0) m_blockAddress = m_heldAddress;
        if (m_heldAddress != static_cast<DWORD>(m_blockAddress + m_blockLength)) break;
        // A block never reaches its full size by joining, and a record is never split.
        if (m_heldLength >= MOTFILE_BLOCK_SIZE - m_blockLength) break;
        std::memcpy(m_block + m_blockLength, m_heldData, m_heldLength);
        m_blockLength = static_cast<WORD>(m_blockLength + m_heldLength);
        m_heldLength = 0;
    }
    *length = m_blockLength;
    *data = m_block;
    *address = m_blockAddress;
    m_blockLength = 0;
    return status;
}

BOOL CMotFile::IsEnd() {
    return m_atEnd && m_heldLength == 0;
}

int CMotFile::ProgressPercent() {
    if (!m_file || m_length <= 0) return 0;
    long position = std::ftell(m_file);
    if (position < 0) return 0;
    return static_cast<int>(static_cast<long long>(position) * 100 / m_length);
}

DWORD CMotFileReader::Open(LPCSTR name) {
    m_lineNumber = 0;
    m_nextLine = 1;
    m_badLine = 0;
    m_badTooLong = false;
    return CMotFile::Open(name);
}

bool CMotFileReader::ReadLine(char* line, bool& tooLong) {
    size_t n = 0;
    tooLong = false;
    int c = m_file ? std::getc(m_file) : EOF;
    // The line ends before it (and empty lines) are one run.
    int crs = 0, lfs = 0;
    for (; c == '\r' || c == '\n'; c = std::getc(m_file)) ++(c == '\r' ? crs : lfs);
    m_nextLine += lfs ? lfs : crs;
    if (c == EOF) return false;
    for (; c != EOF && c != '\r' && c != '\n'; c = std::getc(m_file)) {
        if (n + 1 < static_cast<size_t>(kLineBufferSize))
            line[n++] = static_cast<char>(c);
        else
            tooLong = true;
    }
    if (c != EOF) std::ungetc(c, m_file);
    line[n] = 0;
    m_lineNumber = m_nextLine;
    return true;
}

DWORD CMotFileReader::ReadRecord(WORD* length, BYTE** data, DWORD* address) {
    char line[kLineBufferSize];
    bool tooLong = false;
    auto readLine = [&] {
        if (!ReadLine(line, tooLong)) m_atEnd = TRUE;
    };
    *length = 0;
    readLine();
    while (!m_atEnd) {
        WORD n = 0;
        DWORD at = 0;
        const int kind = tooLong ? SRECORD_BAD : ParseSRecordLine(line, m_record, &at, &n);
        if (kind == SRECORD_BAD) {
            m_badLine = m_lineNumber;
            m_badTooLong = tooLong;
            Close();
            return MOTFILE_ERROR;
        }
        if (kind == SRECORD_DATA && n > 0) {
            *length = n;
            *data = m_record;
            *address = at;
            break;
        }
        readLine();
    }
    return 0;
}
