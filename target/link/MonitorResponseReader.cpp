/*
 * Turns a finished response of the command engine into a heap record and reads prompt state,
 * messages and error numbers out of its text. PollResponse tries the run-status poll first and
 * then goes to GetResponse, which takes the record with TakeResponse and judges it with
 * CheckResponse. Taking a response clears header fields of the shared buffer and moves
 * EngineCommandState from done to taken, so one response is handed out once. The record and its
 * data come from new and pass to the caller. Call a length getter before its text getter: the
 * length counts the terminating null and sizes the caller's buffer.
 */
#include "target/link/MonitorResponseReader.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/UiDriver.h"
#include "target/link/EngineResponse.h"
#include "target/base/TargetMessage.h"

CMonitorResponseReader*& TheResponseReader() {
    static CMonitorResponseReader* reader = nullptr;
    return reader;
}

namespace {

// A type with 0x100 added counts as the same type, so 0x8100 is text just as 0x8000 is. A null
// record is no text.
bool IsText(const MonitorResponse* record) {
    return record && (record->type == kMonitorText || record->type == kMonitorText + 0x100);
}

bool IsTextOrError(const MonitorResponse* record) {
    return IsText(record) || (record && (record->type == kMonitorErrorRecord || record->type == kMonitorErrorRecord + 0x100));
}

// Reads the record without a null test, so the caller must have made that test, as CheckResponse
// does.
bool IsErrorOrBreak(const MonitorResponse* record) {
    const DWORD type = record->type & ~0x100u;
    return type == kMonitorErrorRecord || type == kMonitorBreakInfo;
}

// The text ends at its first null even when record->length is larger; null data counts as length
// 0.
size_t TextLength(const MonitorResponse* record) {
    return record->data ? strnlen(record->data, record->length) : 0;
}

bool Contains(const MonitorResponse* record, const char* what) {
    const char* begin = record->data;
    const char* end = begin + TextLength(record);
    return std::search(begin, end, what, what + std::strlen(what)) != end;
}

// The error mark: the first "*** " whose character six places after its first asterisk is a colon.
// Answers its offset, or -1.
long FindErrorMark(const MonitorResponse* record) {
    if (!record->data) return -1;
    const char* begin = record->data;
    const size_t length = TextLength(record);
    static const char kMark[] = "*** ";
    // Just the first "*** " is tested: when its colon is missing, the answer is -1 and no later
    // mark is looked for. In "*** 44:Verify error" the mark is at 0, the digits at 4 and 5, the
    // colon at 6 and the error text starts at 7.
    const char* found = std::search(begin, begin + length, kMark, kMark + 4);
    if (found == begin + length) return -1;
    const size_t at = size_t(found - begin);
    if (at + 6 >= length || begin[at + 6] != ':') return -1;
    return long(at);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

char* CopyToHeap(const BYTE* source, DWORD length) {
    // The extra byte holds a null, so the copy can be read as a C string; length 0 gives an empty
    // string and not a null pointer.
    char* data = new char[length + 1];
    if (length) std::memcpy(data, source, length);
    data[length] = '\0';
    return data;
}

} // namespace

CMonitorResponseReader::CMonitorResponseReader() {
    SetResponseField(kResponseKindOffset, kResponseEmpty);
}

MonitorResponse* CMonitorResponseReader::TakeResponse() {
    if (EngineCommandState != kEngineDone) return nullptr;
    const BYTE* data = EngineResponseBuffer + kResponseHeaderSize;
    auto* record = new MonitorResponse{};
    const DWORD kind = GetResponseField(kResponseKindOffset);
    if (kind == kResponseRead) {
        record->type = kMonitorErrorRecord;
        record->value1 = GetResponseField(kResponseLengthOffset);
        record->length = GetResponseField(kResponseCountOffset) & 0xFFFF;
        record->status = GetResponseField(kResponseStatusOffset);
        record->address = GetResponseField(kResponseAddressOffset);
        record->data = CopyToHeap(data, record->length);
    } else if (kind == kResponseWrite) {
        record->type = kMonitorBreakInfo;
        record->value1 = GetResponseField(kResponseLengthOffset);
        record->value2 = GetResponseField(kResponseCountOffset);
        record->value3 = GetResponseField(kResponseValueOffset);
        record->length = GetResponseField(kResponseBlankLengthOffset);
        // A length the buffer cannot hold is taken as none, as for texts.
        if (record->length > kResponseMaxText) record->length = 0;
        record->status = GetResponseField(kResponseStatusOffset);
        record->address = GetResponseField(kResponseAddressOffset);
        // A break record takes no text from the buffer: its data is a run of blanks of the given
        // length, closed by a null.
        record->data = new char[record->length + 1];
        std::memset(record->data, ' ', record->length);
        record->data[record->length] = '\0';
    } else {
        record->type = kMonitorText;
        const DWORD length = GetResponseField(kResponseLengthOffset);
        // A length above kResponseMaxText becomes 0, which gives an empty text and keeps the copy
        // within that limit.
        record->length = length <= kResponseMaxText ? length : 0;
        record->data = CopyToHeap(data, record->length);
    }
    record->textSeen = 0;
    record->reserved[0] = record->reserved[1] = 0;

    // The fields may be cleared now because the record holds its own copies; the state changes
    // last, after the buffer is marked empty.
    SetResponseField(kResponseKindOffset, kResponseEmpty);
    SetResponseField(kResponseLengthOffset, 0);
    SetResponseField(kResponseStatusOffset, 0);
    EngineCommandState = kEngineTaken;
    return record;
}

void CMonitorResponseReader::UpdatePromptState(const MonitorResponse* record) {
    if (!IsText(record) || record->length == 0 || !record->data) return;
    static const char* const kStopped[] = {"SR=", "GBR=", "RS=", "R0-7", "R8-15", "DSR=", "A0G=",
                                           "A1G=", "I-TIME=", "MAX=", "MIN=", "AVE=", "RUN-TIME="};
    // The tests run in order and the later ones win: a text with both "SR=" and "** RUNNING"
    // leaves the state at running. A text that matches nothing leaves the state as it was.
    for (const char* key : kStopped)
        if (Contains(record, key)) {
            m_promptState = kPromptStopped;
            break;
        }
    const size_t length = TextLength(record);
    // The length test keeps the offset length - 3 from going below zero.
    if (length > 2 && std::memcmp(record->data + length - 3, " ? ", 3) == 0) m_promptState = kPromptStopped;
    if (Contains(record, "** PC =")) m_promptState = kPromptRunning;
    if (Contains(record, "** RUNNING")) m_promptState = kPromptRunning;
}

// Answers 1 just for a text that carries a nonzero error number. Error and break records answer 0
// even when a message was shown for them, and so does a null record.
int CMonitorResponseReader::CheckResponse(MonitorResponse* record) {
    if (!record) return 0;
    UpdatePromptState(record);
    if (IsErrorOrBreak(record)) {
        if (record->status == 0x4254) { // "BT"
            ShowTargetMessage("*** 44:Verify error", MB_OK, -1, -1);
        } else if (record->status == 0x5445) { // "TE"
            // The prefix takes 17 characters and the address 8 digits, so 25 of the 32 bytes are
            // used and the zeroed rest ends the string.
            char text[32] = "TLB Error  TEA=H'";
            FormatHexDigits(record->address, text + std::strlen(text), 8);
            ShowTargetMessage(text, MB_OK, -1, -1);
        }
        return 0;
    }
    if (!IsText(record)) return 0;
    // A text that begins with a blank and error 48 is answered as no error before its number is
    // read.
    if (record->data && std::strncmp(record->data, " *** 48", 7) == 0) return 0;
    int number = 0;
    GetErrorNumber(record, &number);
    if (number == 0) return 0;
    // A nonzero number proves that a mark was found, so the offset is not -1 here and the text
    // after the colon starts 7 places on.
    const long mark = FindErrorMark(record);
    const char* text = record->data + mark + 7;
    if (std::strncmp(text, "Communication timeout error", 27) == 0 ||
        std::strncmp(text, "JTAG connector disconnected", 27) == 0) {
        ShowTargetMessage(text, MB_OK, 0, 0);
    }
    return 1;
}

int CMonitorResponseReader::GetResponse(MonitorResponse** record) {
    *record = nullptr;
    // The answer 0 also stands for "nothing finished yet"; the caller tells the two apart by the
    // record, which is null in that case.
    if (EngineCommandState != kEngineDone) return 0;
    *record = TakeResponse();
    return CheckResponse(*record);
}

int CMonitorResponseReader::PollResponse(MonitorResponse** record) {
    // A failed poll answers 1 with a null record, and the engine's response, if there is one,
    // stays for a later call.
    if (m_promptState == kPromptRunning && m_runStatusPoll && m_runStatusPoll() != 0) {
        *record = nullptr;
        return 1;
    }
    return GetResponse(record);
}

int CMonitorResponseReader::GetMessageLength(const MonitorResponse* record, int* length) const {
    *length = 0;
    if (!IsTextOrError(record) || !record->data) return 1;
    const long mark = FindErrorMark(record);
    // The message is the text in front of the error mark, so a mark at 0 leaves none and answers
    // 1. "abc*** 44:x" has its mark at 3 and gives length 4, the null included.
    if (mark == 0) return 1;
    *length = int(mark > 0 ? mark : long(TextLength(record))) + 1;
    return 0;
}

int CMonitorResponseReader::GetMessageText(const MonitorResponse* record, char* buffer) const {
    int length = 0;
    if (!IsTextOrError(record) || GetMessageLength(record, &length)) return 1;
    // The buffer must hold the length that GetMessageLength gives; no size is passed to check
    // against.
    std::memcpy(buffer, record->data, size_t(length - 1));
    buffer[length - 1] = '\0';
    return 0;
}

int CMonitorResponseReader::GetErrorNumber(const MonitorResponse* record, int* number) const {
    *number = 0;
    if (!IsText(record)) return 1;
    // These two trace notices count as no error, whatever mark the text carries.
    if (Contains(record, "TRACE CONDITION RESET") || Contains(record, "NO TRACE INFORMATION")) return 0;
    const long mark = FindErrorMark(record);
    if (mark < 0) return 0;
    const int high = HexDigit(record->data[mark + 4]);
    const int low = HexDigit(record->data[mark + 5]);
    // The two digits are read as hexadecimal: "*** 44:" gives 4 * 16 + 4 = 68, which is 0x44. If
    // either is no hex digit the number stays 0, and the call still answers 0.
    if (high >= 0 && low >= 0) *number = high * 16 + low;
    return 0;
}

int CMonitorResponseReader::GetErrorTextLength(const MonitorResponse* record, int* length) const {
    *length = 0;
    if (!IsText(record)) return 1;
    const long mark = FindErrorMark(record);
    if (mark < 0) return 1;
    *length = int(TextLength(record) - size_t(mark + 7)) + 1;
    return 0;
}

int CMonitorResponseReader::GetErrorText(const MonitorResponse* record, char* buffer) const {
    int length = 0;
    if (GetErrorTextLength(record, &length)) return 1;
    std::memcpy(buffer, record->data + FindErrorMark(record) + 7, size_t(length - 1));
    buffer[length - 1] = '\0';
    return 0;
}
