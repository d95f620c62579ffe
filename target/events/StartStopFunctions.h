#pragma once
// The start and stop functions: two routines of the user's program that the emulator's firmware
// runs just before the program starts and just after it stops. The session keeps the choice
// (sections START_FUNC and STOP_FUNC); before every run or step request each routine becomes a
// four-byte hook in the firmware's copy in the host-side flash image, and the write-back before
// the run carries the hooks to the device.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"
#include "target/core/RunHooks.h"

// The session's values (both routines off and no symbol without a session).
int ReadStartFunctionEnable();
int ReadStopFunctionEnable();
CString ReadStartFunctionSymbol();
CString ReadStopFunctionSymbol();
// These two also set the process-wide enable of the routine.
void WriteStartFunctionEnable(int enable);
void WriteStopFunctionEnable(int enable);
void WriteStartFunctionSymbol(LPCSTR symbol);
void WriteStopFunctionSymbol(LPCSTR symbol);

// 1 with the address when the stored symbol evaluates (radix 16); an empty symbol does not.
int GetStartFunctionAddress(DWORD* address);
int GetStopFunctionAddress(DWORD* address);
// 1 when the symbol of each enabled routine evaluates (their addresses are remembered), else 0.
int CheckStartStopSymbols();

// The four bytes of one hook: 0xFD and the routine's address (three bytes, least significant
// first) when enabled is 1, else four no-operations. Nothing on PROTOCOL TYPE 4.
void WriteStartStopHook(DWORD slot, DWORD routine, int enable);
// One byte into the flash image; a changed byte marks its flash block for the write-back.
void WriteFlashImageByte(DWORD address, BYTE value);

// The process-wide enables and last addresses, for tests.
void ResetStartStopFunctions();
