#pragma once
// The operations through which the rest of the component uses the monitor protocol and the
// flash-write program: each builds its packets, runs them and answers 1 for success, 0 for failure.
// The monitor operations take MonitorTransactionLock once per packet; the flash-write program's
// commands, the masked register write and the E2 status polls take no lock of their own.
#include <cstdint>

#include "target/link/MonitorPackets.h"

// Flash-write program.
int WriterBegin();
int WriterWrite128(uint32_t address, const BYTE* data);
int WriterEnd();
int WriterEraseBlock(uint32_t address);
int WriterRead256(uint32_t address, BYTE* buffer);
int WriterJump(uint32_t address);
// The status byte of the last failed flash-write program exchange (6 when none failed; 255 for a
// refused argument or a failure without a negative answer).
int GetLastWriterStatus();
void ResetLastWriterStatus();

// Monitor protocol.
int WriteMaskedRegisters(BYTE mode, int count, const MaskedRegisterItem* items);
int SendDataFlashBlockCommand(uint32_t first, uint32_t second, uint16_t size, BYTE accessCode);
int MonitorReadMemory(uint32_t address, int length, int unit, BYTE* buffer, BYTE accessCode);
int MonitorWriteMemory(uint32_t address, int length, int unit, const BYTE* data, BYTE option,
                       BYTE accessCode);

// E2 data flash through relayed microcontroller commands.
int SetDataFlashMode(int flag, int ecc);
int EraseDataFlashBlock(uint32_t address);
int ProgramDataFlash(uint32_t address, const BYTE* data, int length, int ecc);
int ReadDataFlash(uint32_t address, BYTE* buffer, int length, int ecc);

// How long an E2 status poll waits for ready, in milliseconds.
inline constexpr DWORD kDataFlashPollMs = 50000;
