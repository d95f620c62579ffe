#pragma once
// Programming flash from the host-side flash image (kFirmwareImageSize bytes, 0xFF where erased)
// and the firmware downloads built on it: 128-byte records through the flash-write program
// (protocol types 0 and 1), 256-byte pages through the boot loader (types 2 to 4). Records and
// pages beyond the image are taken as erased. The link's slots hand these their image.
#include "target/link/EmulatorLink.h"

// Records from `start` to the block's end, blank ones skipped; then the firmware area when the
// block holds the firmware and the range did not cover it. Failures are shown.
LinkStatusWord ProgramFlashBlockFrom(CEmulatorLink& link, const BYTE* image, int block, DWORD start);
// Every block from its top, then the end of programming (0x11).
LinkStatusWord ProgramAllBlocksFrom(CEmulatorLink& link, const BYTE* image);
// Every page of every block through the boot loader, each followed by a status poll.
LinkStatusWord BootProgramAllPagesFrom(CEmulatorLink& link, const BYTE* image);

// The firmware downloads: for protocol types 0 and 1 through the flash-write program (mode flag 1
// keeps the user's flash), for types 2 to 4 by pages. Messages are shown; 0 or the failing code.
LinkStatusWord DownloadFirmwareFrom(CEmulatorLink& link, BYTE* image, int modeFlag);
LinkStatusWord DownloadFirmwareByPagesFrom(CEmulatorLink& link, BYTE* image, int modeFlag, DWORD type);
LinkStatusWord DownloadFlashWriteProgramFrom(CEmulatorLink& link, BYTE* image);
