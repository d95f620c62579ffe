#pragma once
// The host-side cache of the microcontroller's CPU registers: twenty 32-bit slots, and their
// 42-byte block as the firmware's register commands carry it (least significant byte first: slots
// 0 to 13 as 16-bit words, the PC and INTB as 3 bytes each, slots 16 to 19 as 16-bit words).
#include "platform/win/WinTypes.h"

inline constexpr int kRegisterSlots = 20;
inline constexpr int kRegisterBlockBytes = 42;
inline constexpr int kSlotPc = 14;
inline constexpr int kSlotUserStack = 16;
inline constexpr int kSlotStack = 17;
inline constexpr int kSlotFlags = 19;
// FLG's stack select: set, the program's stack is USP, else ISP.
inline constexpr DWORD kUserStackSelect = 0x80;

// Register numbers of the firmware's register commands (each the register's offset in the block).
inline constexpr DWORD kPcRegister = 28;
inline constexpr DWORD kIntbRegister = 31;
inline constexpr DWORD kUspRegister = 34;
inline constexpr DWORD kIspRegister = 36;
inline constexpr DWORD kSbRegister = 38;
inline constexpr DWORD kFlagRegister = 40;

DWORD* TheRegisterCache();
// The PC's slot of the cache.
inline DWORD& CachedPc() {
    return TheRegisterCache()[kSlotPc];
}
void PackRegisterBlock(const DWORD* slots, BYTE* block);
void UnpackRegisterBlock(const BYTE* block, DWORD* slots);
