#pragma once
// Serial ports: "\\.\COMn" (or a bare "COMn") opens the terminal device configured for COMn, with
// the Win32 communication functions over termios. A port is opened by one handle at a time. Reads
// and writes run overlapped on a thread of the port; the read time-outs follow COMMTIMEOUTS (an
// interval of 1 ms with no totals: a read ends 1 ms after its last byte, never before the first).
// On a pseudo-terminal, which has no modem lines, the platform keeps DTR and RTS itself and answers
// the modem status a test set; it also keeps 8 data bits without parity whatever the state asks
// (the kernel's rule), so GetCommState answers the state as set.
//
// Ports come from platform::ConfigureSerialPort (tests register an openpty slave) and from the
// environment variable ZOR_SERIAL ("COM1=/dev/ttyS0,COM3=/dev/ttyUSB0"), read at first use.
#include <string>

#include "platform/win/File.h"
#include "platform/win/WinTypes.h"

typedef struct _DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
} DCB, *LPDCB;
static_assert(sizeof(DCB) == 28);

typedef struct _COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
} COMMTIMEOUTS, *LPCOMMTIMEOUTS;

typedef struct _COMMCONFIG {
    DWORD dwSize;
    WORD wVersion;
    WORD wReserved;
    DCB dcb;
    DWORD dwProviderSubType;
    DWORD dwProviderOffset;
    DWORD dwProviderSize;
    WCHAR wcProviderData[1];
} COMMCONFIG, *LPCOMMCONFIG;

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2
#define DTR_CONTROL_DISABLE 0
#define DTR_CONTROL_ENABLE 1
#define DTR_CONTROL_HANDSHAKE 2
#define RTS_CONTROL_DISABLE 0
#define RTS_CONTROL_ENABLE 1
#define RTS_CONTROL_HANDSHAKE 2
#define RTS_CONTROL_TOGGLE 3
#define PURGE_TXABORT 0x1
#define PURGE_RXABORT 0x2
#define PURGE_TXCLEAR 0x4
#define PURGE_RXCLEAR 0x8
#define SETXOFF 1
#define SETXON 2
#define SETRTS 3
#define CLRRTS 4
#define SETDTR 5
#define CLRDTR 6
#define SETBREAK 8
#define CLRBREAK 9
#define MS_CTS_ON 0x10
#define MS_DSR_ON 0x20
#define MS_RING_ON 0x40
#define MS_RLSD_ON 0x80
#define PST_RS232 1
#define PST_MODEM 6

namespace platform {

// COMn (1 to 255) opens `unixPath`; a provider subtype of PST_MODEM makes it a modem.
void ConfigureSerialPort(int number, const std::string& unixPath, DWORD providerSubType = PST_RS232);
void RemoveSerialPort(int number);
// Tests: forgets every configured port (the environment is read again at next use).
void ResetSerialPorts();
// On a pseudo-terminal: the status GetCommModemStatus answers for COMn, and the lines the
// platform keeps (MS_CTS_ON standing for RTS, MS_DSR_ON for DTR, as a null-modem peer sees them).
void SetSerialModemStatus(int number, DWORD status);
DWORD SerialOutputLines(int number);

} // namespace platform

BOOL GetCommState(HANDLE h, LPDCB dcb);
// Refuses a baud rate of 0, a byte size outside 5 to 8 and unknown parity or stop-bit values.
BOOL SetCommState(HANDLE h, LPDCB dcb);
BOOL GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts);
BOOL SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts);
BOOL GetCommConfig(HANDLE h, LPCOMMCONFIG config, LPDWORD size);
BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue);
BOOL PurgeComm(HANDLE h, DWORD flags);
BOOL EscapeCommFunction(HANDLE h, DWORD function);
BOOL GetCommModemStatus(HANDLE h, LPDWORD status);
