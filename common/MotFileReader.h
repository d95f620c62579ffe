#pragma once
// Motorola S-record program files, handed out as blocks of consecutive bytes with their start
// address so that each block can be written to the target in one transfer.
#include <cstdio>

#include "platform/win/WinTypes.h"

// Status of the readers: a file that cannot be opened or a record that is not valid.
constexpr DWORD MOTFILE_ERROR = 2062;
constexpr int MOTFILE_BLOCK_SIZE = 2048;
// The longest line the reader takes: more than the longest record with room for blanks after it.
constexpr int MOTFILE_LONGEST_LINE = 551;

class CMotFile {
public:
    CMotFile();
    virtual ~CMotFile();
    CMotFile(const CMotFile&) = delete;
    CMotFile& operator=(const CMotFile&) = delete;

    // Opens `name` in the component's folder for binary reading: 0 or MOTFILE_ERROR.
    virtual DWORD Open(LPCSTR name);
    // The next block (length 0 when nothing is left): 0 or MOTFILE_ERROR. The data lies in the
    // reader and stays valid until the next call.
    virtual DWORD ReadBlock(WORD* length, BYTE** data, DWORD* address);
    virtual BOOL IsEnd();
    virtual int ProgressPercent();
    // The next data record (length 0 at the end of the file): 0 or MOTFILE_ERROR.
    virtual DWORD ReadRecord(WORD* length, BYTE** data, DWORD* address) = 0;

    void Close();

protected:
    FILE* m_file = nullptr;
    BOOL m_atEnd = TRUE;
    LONG m_length = 0;
    DWORD m_blockAddress = 0;
    WORD m_blockLength = 0;
    BYTE m_block[MOTFILE_BLOCK_SIZE];
    DWORD m_heldAddress = 0;
    WORD m_heldLength = 0;
    BYTE* m_heldData = nullptr;
};

// Any run of CR and LF ends a line (CR, LF, CR LF, and CR CR LF as some tools write it); what
// follows a record's checksum is not read. A line longer than MOTFILE_LONGEST_LINE is a bad record.
// Lines are numbered as an editor shows them: a run counts its LFs as line ends, or its CRs when it
// holds no LF, so an empty line between records keeps its number.
class CMotFileReader : public CMotFile {
public:
    DWORD Open(LPCSTR name) override;
    DWORD ReadRecord(WORD* length, BYTE** data, DWORD* address) override;
    // The number of the line (from 1) whose record was refused; 0 while none was.
    int BadLine() const { return m_badLine; }
    // Whether that line was refused for its length, not for its text.
    bool BadLineTooLong() const { return m_badTooLong; }
    // The number of the line that ReadRecord read last.
    int LineNumber() const { return m_lineNumber; }

private:
    // The next line without its end, cut at the buffer's size: false at the end of the file.
    bool ReadLine(char* line, bool& tooLong);

    BYTE m_record[256];
    int m_lineNumber = 0;
    int m_nextLine = 1; // the number of the line that starts after the line ends read so far
    int m_badLine = 0;
    bool m_badTooLong = false;
};

// The downloads know the reader under this name.
using CSRecordFile = CMotFileReader;

// Results of ParseSRecordLine.
enum SRecordKind { SRECORD_HEADER = 0, SRECORD_DATA = 1, SRECORD_END = 2, SRECORD_BAD = 3 };

// One line of an S-record file (its end is the first CR, LF or zero byte). `buffer` takes up to
// 255 bytes: the data of a data record, or the zero-terminated text of a header.
int ParseSRecordLine(LPCSTR line, BYTE* buffer, DWORD* address, WORD* length);
// Whether the byte after the `count` bytes that start at the count field is their checksum. The
// caller makes sure the line holds them.
BOOL VerifySRecordChecksum(LPCSTR line, int count);
// 0-15 for a hexadecimal digit, 0 for any other character.
int HexDigitValue(int ch);
