#pragma once
// The response buffer of the host-side command engine: commands in the manner of an emulator
// monitor leave their visible result in it (text, or a record of fields), and the monitor response
// reader takes it. Its layout is shared with the reader to the byte; every multi-byte number in it
// is big-endian. The monitor's error texts are written into it.
#include <cstdint>

#include "platform/win/WinTypes.h"

// Header fields of the response buffer (byte offsets).
inline constexpr int kResponseKindOffset = 0;
inline constexpr int kResponseLengthOffset = 4; // text length (kind 2) or address (kinds 6, 7)
inline constexpr int kResponseCountOffset = 8;  // bytes the access covered (kinds 6, 7)
inline constexpr int kResponseValueOffset = 12;
inline constexpr int kResponseBlankLengthOffset = 16;
inline constexpr int kResponseAddressOffset = 24;
inline constexpr int kResponseStatusOffset = 28;
inline constexpr int kResponseHeaderSize = 32;
inline constexpr DWORD kResponseDataSize = 9001996;
// The longest text the reader takes.
inline constexpr DWORD kResponseMaxText = 9000000;

enum EngineResponseKind : DWORD {
    kResponseEmpty = 0,
    kResponseText = 2,
    kResponseWrite = 6,
    kResponseRead = 7,
};

enum EngineState : BYTE {
    kEngineTaken = 0,   // the reader has taken the response
    kEngineRunning = 2, // a command is writing the buffer
    kEngineDone = 3,    // the buffer holds a complete response
};

extern BYTE EngineResponseBuffer[kResponseHeaderSize + kResponseDataSize];
extern volatile BYTE EngineCommandState;

DWORD GetResponseField(int offset);
void SetResponseField(int offset, DWORD value);
// Every command starts its text at the first data byte again.
void ResetAppendPosition();
DWORD AppendPosition();

// Appends `length` bytes (NULs included) and makes the buffer a text response of the new total.
// Bytes beyond the data area are dropped.
void AppendResponseText(const char* text, uint16_t length);
// The lowest `count` hexadecimal digits of `value`, upper case, most significant first, no NUL.
void FormatHexDigits(DWORD value, char* destination, int count);

// Monitor error codes carry the error number in their high byte.
inline constexpr int kMonitorNoError = -1;
int MapStatusToMonitorError(uint16_t status, int flag);
// Appends the 60-byte text record of a monitor error and marks the command finished; any other
// code appends nothing.
void ReportMonitorError(int code);
// Whether a code lies in one of the two monitor error ranges.
bool IsMonitorError(int code);
// The text of a monitor error code (" *** 05:Communication timeout error"), or null.
const char* MonitorErrorText(int code);
// The address that errors 46 and 47 name.
void SetEngineAddressText(DWORD address);
const char* EngineAddressText();

// Empties the response buffer, the command state and the address text (tests).
void ResetCommandEngineState();
