#pragma once
// The boot and download sequences that bring an event-controller device and the emulator's monitor
// firmware into a debuggable state: the microcontroller booted through the emulator, the
// flash-write program downloaded through its boot loader, the firmware placed into the
// microcontroller's own flash (read, erased and written block by block through the host-side flash
// image), the E2 data flash read or erased, the firmware started, checked and the debugger set up.
// Each sequence and step answers 1 for success and 0 for failure. The writer steps take the
// flash-write program's operations as callbacks.
#include <functional>
#include <span>
#include <vector>

#include "platform/win/WinTypes.h"

class CEmulatorSession;

// What the sequences use of the connection that runs them. The connection fills it in while its
// Connecting dialog is open (the status lines and the cancel request) and while the target platform
// exists (its pending flag); an empty member means the object is not there.
struct BootConnection {
    std::function<void(LPCSTR text)> appendStatusLine;
    std::function<bool()> cancelRequested;
    std::function<void()> clearPendingFlag;
};
BootConnection& TheBootConnection();

// Connection in emulator modes 0 and 3 (eraseFlag 1) and 1 (eraseFlag 0).
int BootAndDownloadFirmware(int eraseFlag);
// Connection in Program Flash mode: booted, the flash-write program started, all flash erased.
int BootAndEraseFlash();
// Reconnection after the target's power or reset was switched: the firmware already in flash is
// started again.
int DownloadFirmwareNoBoot();

// The E2 data flash into the image (every block loaded and clean), or erased (neither loaded nor
// dirty, 0xFF in the image). The failing operation's result, or the mode switch's at the end.
int ReadE2DataFlash();
int EraseE2DataFlash();
// The data-bank register and the DMA control registers of a protocol type 2 device.
int SetDataBankRegister();
int WriteDmaControlRegisters();

// Vector area of the device that the firmware file's own vectors are copied into unmoved.
inline constexpr DWORD kVectorAreaFirst = 0xFFFDC;
inline constexpr DWORD kVectorAreaLast = 0xFFFFF;

// The address handed to the writer for each erase block: ERASE TABLE<i>, or END TABLE<i> - 1 when
// the device lists no erase entries.
std::vector<DWORD> FlashEraseList();

// Copies one firmware record into the image: relocated from the firmware's link address to the
// firmware area, or, in the vector area, at its own address followed by the vector patch. Bytes
// that would land outside the image are dropped.
void PlaceFirmwareRecord(std::span<BYTE> image, DWORD address, const BYTE* bytes, DWORD length);
// The work-RAM address, the write RAM and the WDT use written into the placed firmware; 1.
int PatchFirmwareSettings(std::span<BYTE> image);
// Reads the firmware file (FIRM NAME) into the image and patches it: 1, or 0 when the file cannot
// be opened or read.
int LoadFirmwareImage(std::span<BYTE> image);

// Stores the flash-write program (FLIB NAME, one block of at most 2048 bytes) in the link: 1, or 0
// when the file cannot be read or does not fit one block.
int LoadFlashWriteProgram(CEmulatorSession& session);
// Sends the stored block through the boot loader (bootFlag 1) or as a download block (0).
int StartFlashWriteProgram(CEmulatorSession& session, int bootFlag);
// Both, through the boot loader.
int BootFlashWriteProgram(CEmulatorSession& session);

// The user reset vector of the session settings (USER_DATA RESET, hexadecimal): its low bytes,
// least significant first, into `bytes` (3 for protocol types 1 to 3, 2 for type 4; 0 without
// the key); answers the value (0 when the key is empty). The session keeps
// it for each device apart (SessionSettings.h).
DWORD RestoreUserResetVector(BYTE bytes[4]);

// The flash-write program's operations as the writer steps use them: 1 for success.
struct FlashWriterOps {
    std::function<int(DWORD address)> eraseBlock;
    std::function<int(DWORD address, const BYTE* record)> write128;
    std::function<int()> lastStatus; // the status of the last failed writer command
    std::function<int(DWORD address, BYTE* page)> read256;
    std::function<int()> begin;
    std::function<int()> end;
    std::function<int(DWORD address)> jump;
};

// The flash-write program's operations of the monitor protocol layer.
FlashWriterOps MonitorWriterOps();

// Whether the option byte at 0xFFFDB already holds the value its protected-register entry asks
// for (no entry: it does): 1 with `matches`, or 0 when the page cannot be read.
int CheckOptionByte(const FlashWriterOps& ops, bool& matches);
// Erases the first listed block at or above the option byte: the writer's answer, 1 without one.
int EraseOptionByteBlock(const FlashWriterOps& ops);
// Reads the device's flash blocks into the image in 256-byte pages.
int ReadUserFlashIntoImage(std::span<BYTE> image, const FlashWriterOps& ops);
// The firmware area and the vector area, between the writer's begin and end.
int WriteFirmwareAreas(std::span<const BYTE> image, const FlashWriterOps& ops);
// Starts the firmware at FIRM JUMP ADDR.
int JumpToFirmware(const FlashWriterOps& ops);

int EraseAllFlashBlocks(const FlashWriterOps& ops);
// Erases only the blocks the firmware needs: the reset vector's block and the blocks of the
// firmware area.
int EraseFirmwareBlocks(const FlashWriterOps& ops);
// Writes [first, last] of the image in 128-byte units; a unit refused with status 0x91 is tried
// again up to three more times.
int WriteImageRange(std::span<const BYTE> image, DWORD first, DWORD last, const FlashWriterOps& ops);
// The firmware area widened to its flash blocks, the linked block and the reset vector's block,
// between the writer's begin and end.
int WriteFirmwareBlocks(std::span<const BYTE> image, const FlashWriterOps& ops);
// The firmware placed into the flash image and written after erasing the whole flash, or into the
// blocks it needs with the rest of the user's flash read into the image first and kept; the option
// byte's block is erased first, with a second boot, when the byte does not hold its required value.
int WriteFirmwareErasingFlash(const FlashWriterOps& ops);
int WriteFirmwareKeepingFlash(const FlashWriterOps& ops);
