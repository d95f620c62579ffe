#pragma once
// Values with a don't-care mask ('*' digits), blank-separated words and big-endian byte packing.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// H'/h' hexadecimal or B'/b' binary digits, or hexadecimal digits without prefix (the text is then
// rewritten in place with "H'" in front; the buffer needs room for two more characters). The digit
// string ends at a blank, a semicolon or the end. Answers 1 for an invalid text and for a valid one
// without a don't-care digit, 0 for a valid text with at least one.
int ParseValueAndMask(char* text, DWORD& value, DWORD& mask);
// The same for 64 bits, value and mask as two words each, low word first; also takes "0x" (8 digits).
int ParseValueAndMask64(char* text, DWORD value[2], DWORD mask[2]);
// Copies the next word (after blanks and tabs) into `buffer` and leaves the cursor on the separator;
// answers -1 (all bits set) when the word ended at a blank or tab, 0 at the end of the text.
SHORT ReadToken(const char*& cursor, char* buffer);
inline SHORT ReadToken(char*& cursor, char* buffer) {
    const char* c = cursor;
    SHORT r = ReadToken(c, buffer);
    cursor = const_cast<char*>(c);
    return r;
}
// The low `count` (1 to 4) bytes of the value, most significant first.
void StoreBigEndian(BYTE* destination, DWORD value, int count);
void LoadBigEndian(const BYTE* source, DWORD& value, int count);
DWORD LoadBigEndian32(const BYTE* source);
WORD LoadBigEndian16(const BYTE* source);

// One entry of the run control's register table.
struct REGISTER_ENTRY {
    char name[20];
    DWORD number;
};

// What the register look-ups need of the run-control handler; the emulator's run control
// implements it beside its handler base.
class CRegisterTable {
public:
    virtual ~CRegisterTable() = default;
    virtual const REGISTER_ENTRY* FindRegisterByNumber(DWORD number) = 0;
    // -1 for a name not in the table (compared ignoring case).
    virtual int FindRegisterNumber(LPCSTR name) = 0;
};

// The table of the target's run-control handler, or null while there is none. Tests may replace
// the source; null restores the target's.
using RegisterTableSource = CRegisterTable* (*)();
void SetRegisterTableSource(RegisterTableSource source);

// True when the name is in the table; the number is stored.
BOOL GetRegisterNumber(CString name, DWORD& number);
// True when the number is in the table; the buffer receives the name with its terminator.
BOOL GetRegisterName(DWORD number, LPSTR buffer);
