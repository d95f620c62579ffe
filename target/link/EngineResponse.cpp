/*
 * Builds the command engine's answer in one global buffer: a header of big-endian fields, then the
 * data area. Appended text goes behind the current append position, and an append also rewrites
 * the length and kind fields, so the header keeps pace with the text. An emulator status word is
 * mapped to a monitor error code; reporting such a code appends a fixed-size record and sets the
 * command state to done. The address text must be set before error 46 or 47 is reported, because
 * the record copies it at that moment.
 */
#include "target/link/EngineResponse.h"

#include <algorithm>
#include <cstring>

BYTE EngineResponseBuffer[kResponseHeaderSize + kResponseDataSize];
volatile BYTE EngineCommandState = kEngineTaken;

namespace {

// Counts from the start of the data area, not of the buffer. Appending clips to the room left, so
// it stays at or below kResponseDataSize.
DWORD appendPosition = 0;
// Eight digits and a NUL. While it is empty, the records of errors 46 and 47 end at "A=".
char addressText[9] = {};

struct MonitorErrorText {
    int number;
    const char* text;
};

// Numbers 55 to 79 have no entry, which agrees with IsMonitorError: its first range ends at 0x3600
// (54) and its second begins at 0x5000 (80). A new number needs both places changed.
const MonitorErrorText kMonitorErrors[] = {
    {1, " *** 01:Internal error(nn)"},
    {2, " *** 02:HOST I/O error(nn)"},
    {3, " *** 03:Parallel I/O error(nn)"},
    {4, " *** 04:EXT I/O error(nn)"},
    {5, " *** 05:Communication timeout error"},
    {6, " *** 06:Connector disconnected"},
    {7, " *** 07:FD unformatted"},
    {8, " *** 08:File not found"},
    {9, " *** 09:Invalid file name"},
    {10, " *** 10:Invalid file"},
    {11, " *** 11:Not same size"},
    {12, " *** 12:Not same format"},
    {13, " *** 13:File too large max"},
    {14, " *** 14:Overlay command not found"},
    {15, " *** 15:Syntax error"},
    {16, " *** 16:Invalid command"},
    {17, " *** 17:Invalid data"},
    {18, " *** 18:Invalid address"},
    {19, " *** 19:Data overflow"},
    {20, " *** 20:Symbol not found"},
    {21, " *** 21:Invalid symbol"},
    {22, " *** 22:Invalid condition"},
    {23, " *** 23:Double definition"},
    {24, " *** 24:Symbol in use"},
    {25, " *** 25:Invalid asm mnemonic"},
    {26, " *** 26:Invalid asm operand"},
    {27, " *** 27:Too many symbols"},
    {28, " *** 28:Too many points"},
    {29, " *** 29:Set point not ram"},
    {30, " *** 30:Illegal instruction address"},
    {31, " *** 31:Verify error"},
    {32, " *** 32:Not found"},
    {33, " *** 33:Invalid sp address"},
    {34, " *** 34:Internal I/O area"},
    {35, " *** 35:Label table overflow"},
    {36, " *** 36:Monitor rom area"},
    {37, " *** 37:JTAG control area"},
    {38, " *** 38:Monitor command area"},
    {39, " *** 39:Set point not break"},
    {40, " *** 40:Set condition not bc1"},
    {41, " *** 41:Trace condition in use"},
    {42, " *** 42:Can not use this mode"},
    {43, " *** 43:Associative write fault"},
    {44, " *** 44:Invalid alignment"},
    {45, " *** 45:Buffer empty"},
    {46, " *** 46:Can not set A="},
    {47, " *** 47:Break point is deleted A="},
    {48, " *** 48:No trace information"},
    {49, " *** 49:Command unusable in breakcondition release mode"},
    {50, " *** 50:Duplicate hi break point"},
    {51, " *** 51:Tlb error EXPEVT="},
    {52, " *** 52:Can not set fill trace(interrupt on)"},
    {53, " *** 53:Can not set (full trace on)"},
    {54, " *** 54:Emulator area"},
    {80, " *** 80:Odd address"},
    {81, " *** 81:Invalid operand size"},
    {82, " *** 82:Invalid absolute address"},
    {83, " *** 83:Internal I/O area"},
    {84, " *** 84:Dummy error"},
    {85, " *** 85:Invalid file data"},
    {86, " *** 86:Monitor command area"},
    {87, " *** 87:Emulator area"},
    {88, " *** 88:Dummy error"},
    {89, " *** 89:Dummy error"},
    {90, " *** 90:Dummy error"},
};

const char* MonitorErrorTextOf(int number) {
    for (const MonitorErrorText& entry : kMonitorErrors)
        if (entry.number == number) return entry.text;
    return nullptr;
}

constexpr int kErrorRecordSize = 60;

} // namespace

// Each byte is widened to DWORD before the shift, so a top byte of 0x80 or more does not run into
// a sign bit. The offset is not checked.
DWORD GetResponseField(int offset) {
    const BYTE* p = EngineResponseBuffer + offset;
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3];
}

void SetResponseField(int offset, DWORD value) {
    BYTE* p = EngineResponseBuffer + offset;
    p[0] = BYTE(value >> 24);
    p[1] = BYTE(value >> 16);
    p[2] = BYTE(value >> 8);
    p[3] = BYTE(value);
}

// Leaves the header alone: the old length and kind stand until the next append or field write.
void ResetAppendPosition() {
    appendPosition = 0;
}

DWORD AppendPosition() {
    return appendPosition;
}

void AppendResponseText(const char* text, uint16_t length) {
    // The inner minimum keeps this unsigned subtraction from wrapping below zero.
    const DWORD room = kResponseDataSize - std::min(appendPosition, kResponseDataSize);
    const DWORD n = std::min<DWORD>(length, room);
    if (n) std::memcpy(EngineResponseBuffer + kResponseHeaderSize + appendPosition, text, n);
    appendPosition += n;
    // Runs even when no byte was copied, so an append of length 0 still turns the buffer into a
    // text response.
    SetResponseField(kResponseLengthOffset, appendPosition);
    SetResponseField(kResponseKindOffset, kResponseText);
}

void FormatHexDigits(DWORD value, char* destination, int count) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Fills from the right and pads with zeros: 0x1F with a count of 4 gives "001F". Digits above
    // the count are lost.
    for (int i = count - 1; i >= 0; --i) {
        destination[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

// A status is two ASCII letters, the first in the high byte: 0x5346 is "SF" and gives 0x0500,
// whose high byte selects text 05.
int MapStatusToMonitorError(uint16_t status, int flag) {
    struct Pair {
        uint16_t status;
        int code;
    };
    // Built on every call because the "BT" row depends on the flag: a nonzero flag makes that
    // status count as no error.
    const Pair table[] = {
        {0x5045, 0x1200},                            // "PE": invalid address
        {0x4254, flag ? kMonitorNoError : 0x1D00},   // "BT": set point not RAM
        {0x4149, 0x2A00},                            // "AI": cannot use this mode
        {0x5346, 0x0500},                            // "SF": communication time-out
        {0x4E55, 0x0600},                            // "NU": connector disconnected
        {0x5445, 0x3300},                            // "TE": TLB error
    };
    for (const Pair& pair : table)
        if (pair.status == status) return pair.code;
    return kMonitorNoError; // "MO" and any other status name no monitor error
}

bool IsMonitorError(int code) {
    // Only the low 16 bits count, taken as signed, so kMonitorNoError and codes from 0x8000 up
    // turn negative and match neither range. The upper limits are exact: 0x3600 passes and 0x3601
    // does not.
    const int16_t value = int16_t(uint16_t(code));
    return (value >= 0x0100 && value <= 0x3600) || (value >= 0x5000 && value <= 0x5A00);
}

const char* MonitorErrorText(int code) {
    return IsMonitorError(code) ? MonitorErrorTextOf((code >> 8) & 0xFF) : nullptr;
}

void ReportMonitorError(int code) {
    if (!IsMonitorError(code)) return;
    const int number = (code >> 8) & 0xFF;
    const char* text = MonitorErrorTextOf(number);
    if (!text) return;
    // Zero-filled, so the unused tail goes out as NULs. Lengths are cut to 59, which keeps at
    // least one NUL at the end.
    char record[kErrorRecordSize] = {};
    size_t length = std::min(std::strlen(text), sizeof record - 1);
    std::memcpy(record, text, length);
    if (number == 46 || number == 47) {
        const size_t extra = std::min(strnlen(addressText, 8), sizeof record - 1 - length);
        std::memcpy(record + length, addressText, extra);
    }
    // The whole record is appended, whatever the text's length, so one error raises the response
    // length by 60 while there is room.
    AppendResponseText(record, kErrorRecordSize);
    // Set last, because this state tells the reader that the buffer holds a complete response.
    EngineCommandState = kEngineDone;
}

void SetEngineAddressText(DWORD address) {
    FormatHexDigits(address, addressText, 8);
    addressText[8] = '\0';
}

const char* EngineAddressText() {
    return addressText;
}

void ResetCommandEngineState() {
    // Clearing the header is enough to empty the response: kind and length become 0, and old data
    // bytes may stay behind it.
    std::memset(EngineResponseBuffer, 0, kResponseHeaderSize);
    appendPosition = 0;
    EngineCommandState = kEngineTaken;
    std::memset(addressText, 0, sizeof addressText);
}
