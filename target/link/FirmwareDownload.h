#pragma once
// Building the monitor firmware and the flash-write program into the flash image from the
// installation's S-record files. Every byte is placed only inside the image's addresses: a record,
// a relocated record or a patch that would land beyond them is dropped there.
#include "target/link/CommStatus.h"
#include "target/link/EmulatorPacket.h"

inline constexpr DWORD kFirmwareImageSize = kFlashImageSize;

// The platform's settings of the flash-write program: PRG SEND (not 0: the program need not be sent
// from its file) and FLASH TOP (the address its records are linked at).
struct FlashWriteProgramSettings {
    DWORD prgSend = 1;
    DWORD flashTop = 0xE000;
};
FlashWriteProgramSettings& TheFlashWriteProgramSettings();

// Reads FIRM NAME into `image` (kFirmwareImageSize bytes): records relocated from FIRM DEFAULT TOP
// ADDR to the firmware top, the vector area in place with the firmware's vectors patched in, then
// the firmware's parameters. 0, or the reader's code after "Can't find firmware file" or "Error
// reading firmware file".
LinkStatusWord BuildFirmwareImage(BYTE* image);
// Reads FLIB NAME into `image` at each record's address less FLASH TOP. 0, or the reader's code
// after "Can't find write file" or "Error reading write file".
LinkStatusWord LoadFlashWriteProgramImage(BYTE* image);
