#pragma once
// What the component knows of the selected microcontroller: the device description files of the
// installation (one ".cnf" per MCU group, the module's own ".CNF", the firmware's ".fif"), the
// group's device list and the process-wide record of the selected device.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

inline constexpr const char* kMainSection = "Tarnex ZOR4 TARGET";
inline constexpr int kFlashTableSize = 22;
inline constexpr int kBreakChannelCount = 8;
inline constexpr int kMaxDevices = 200;
inline constexpr int kMaxXinSettings = 15;
inline constexpr int kDmaChannelCount = 5;

// Four bytes of a 32-bit value or address, low byte first.
using LittleEndianBytes = BYTE[4];

struct AddressTriple {
    DWORD flag;
    DWORD start;
    DWORD end; // inclusive

    // Whether the area is set and shares an address with first..last (inclusive).
    bool Overlaps(DWORD first, DWORD last) const { return flag != 0 && first <= end && start <= last; }
};

struct XinSetting {
    DWORD address;
    LittleEndianBytes value;
    int count;
};

struct DeviceDescription {
    char cpuType[10];
    BYTE chipId[sizeof(WORD)]; // high byte first
    DWORD chipIdAddress;
    DWORD protocolType;
    BYTE idCode[10];
    int idCodeLength;
    char firmName[32];
    char firmId[34];
    DWORD firmIdAddress;
    char endian;
    char deviceName[17];
    char flibName[49];
    char ioName[16];
    char monpMainName[256];
    char monpEraseName[256];
    char monpWriteName[256];
    char adpName[256];
    DWORD topTable[kFlashTableSize];
    DWORD endTable[kFlashTableSize];
    DWORD flproTop;
    DWORD reginiStack;
    DWORD reginiCcr;
    LittleEndianBytes vect[5];
    DWORD setAddr[7];
    DWORD maxAddr;
    LittleEndianBytes firmResetAddr;
    LittleEndianBytes firmJumpAddr;
    AddressTriple bsc1, bsc2, ase1, ase2, iio1, iio2, firm, fir2, fir3, flas, datf, adp0, adp1, adpv;
    DWORD firmRamTopAsRead; // the second copy of FIRM INF's start, kept as read
    DWORD adptSum;
    DWORD firmRamSet, writeRamSet, wdtInfoSet;
    DWORD dmaCon[kDmaChannelCount];
    BYTE dmaSetBitData[kDmaChannelCount];
    BYTE dmaDisableData[kDmaChannelCount];
    DWORD prcrAddr, prcrSetData, cm0Addr, cm0SetData;
    DWORD flashBlock;
    DWORD eraseBlock;
    DWORD eraseTable[kFlashTableSize];
    DWORD firmSelect;
    int firmDataFlashSelect;
    DWORD firmBlockNo;
    int firmRomSelect;
    int firmRamSelect;
    DWORD hwBreak;
    DWORD addrBreak;
    struct {
        DWORD address;
        BYTE mask;
    } aier[kBreakChannelCount];
    DWORD rmad[kBreakChannelCount];
    DWORD regAbrc, regBar, regBdr;
    DWORD trace, traceBufSize, trcbrDefault, regTrc, regTrcbr[4];
    DWORD powerSupply;
    DWORD lockBit;
    DWORD intrRegStartAddr, intrRegEndAddr;
    DWORD memExtMode;
    DWORD protectReg, protectBit;
    DWORD processorMode0Reg, processorMode1Reg, processorModeBit;
    DWORD internalRsv, internalRsvBit, cs2, cs2Bit, memAreaExt, memAreaExtBit;
    DWORD dataBankReg, dataBankBit, dataBankOffsetBit;
    int dataBankOffsetShift;
    DWORD fwAddrMemAreaExt1, fwAddrMemAreaExt2;
    DWORD fwAddrBankRegL[4], fwAddrBankRegH[4], fwAddrBankRegBitNeg, fwAddrBankRegBit;
    DWORD fwDataBankRegL, fwDataBankRegH, fwDataBankRegBitNeg, fwDataBankRegBit;
    DWORD prg2Rom;
    int supportStartStopFunc;
    int supportSelectResetPa0; // 1: the reset is selected on PA0, the recovery has no power-on road
    DWORD startFuncVect, stopFuncVect;
    long useXinWhileDownload;
    XinSetting xin[kMaxXinSettings];
    int xinCount;
    AddressTriple prg2Inf;
    DWORD prg2ProtectReg, prg2ProtectBit, prg2Reg, prg2Bit;
    DWORD iron;
    AddressTriple ironInf;
    DWORD ironProtectReg, ironProtectBit, ironReg, ironBit;
    int firmLinkedBlock[3];
    // E2 data flash: present flag, start, end and the block size and count pairs.
    int e2Present;
    DWORD e2Start, e2End;
    int e2EccNoneSize, e2EccNoneCount, e2EccSize, e2EccCount;
    DWORD mcuId;
    int powerSupplyDisable5V;
    struct {
        DWORD flag, address, bit;
    } wdtStartBit;
    // From the firmware information file.
    DWORD firmDefaultTopAddr;
    int wdtCheckBoxHide;
    int swti;
    int miniSwti;
    // Offsets of VECT1 to VECT5, FIRM RESET ADDR and FIRM JUMP ADDR from the firmware location.
    DWORD firmwareVectorOffset[7];
    // The firmware location as the device section gives it, for the firmware-location page.
    DWORD defaultFirmwareTop;
};

// The process-wide record and the selection.
DeviceDescription& TheDevice();
// The built-in default device; also the reset for tests (with the list, path and selection).
void ResetDeviceDescription();

// The current device description file (260 characters).
LPCSTR GetDeviceFilePath();
void SetDeviceFilePath(LPCSTR path);

// The device list of the current file.
int GetDeviceCount();
LPCSTR GetDeviceListName(int index);
// Splits a CPU NAME text at runs of blanks into the list (at most 200 names of 19 characters).
void SetDeviceList(LPCSTR names);
int GetSelectedDeviceIndex();
void SetSelectedDeviceIndex(int index);
// The selected device's name: it names the device section.
LPCSTR GetSelectedDeviceName();

// The current group file becomes <module directory><group>.cnf when it exists (then its device list
// is read); 1 or 0.
int FindCnfFile(LPCSTR group);
void ReadCnfDeviceList();
// Selects device `index` of the list and reads its section (only while the settings object exists).
int LoadDeviceDescription(int index);
void ReadDeviceSection();
void ReadFirmwareInfo(LPCSTR firmName);
int FindFirstProgramBlock();
// FIRMBLOCKNO: the first flash block that holds the whole firmware area (ASE1 INF), else 15.
void FindFirmwareBlock();

// Whether the device is an event-controller device (its firmware sets SWTI or MINI_SWTI).
inline bool IsEventControllerDevice() {
    return TheDevice().swti || TheDevice().miniSwti;
}

// Whether the device file names the address-match registers of channel n (AIERn and RMADn). A
// register at address 0 names none: that is the first byte of the I/O area, never a match register.
inline bool NamesAddressMatchRegisters(int n) {
    const DeviceDescription& d = TheDevice();
    return n >= 0 && n < kBreakChannelCount && d.aier[n].address != 0 && d.aier[n].mask != 0 && d.rmad[n] != 0;
}

// A device with four hardware break-condition channels (HWBREAK 1): two address-match pairs and the
// address-break unit. Its device file says so only where its run can carry them (not protocol type
// 0, whose run command carries two).
inline bool IsFourChannelDevice() {
    return TheDevice().hwBreak == 1;
}

// The device's flash blocks, as many of them as the flash table holds.
inline DWORD FlashTableBlocks() {
    const DWORD count = TheDevice().flashBlock;
    return count < DWORD(kFlashTableSize) ? count : DWORD(kFlashTableSize);
}

// The break-condition channels of the device, numbered 1 up to this count in every view (the
// commands, the breakpoint window, the Event column, the stop cause): the event controller's
// ADDRBREAK channels; four on a four-channel device (HWBREAK 1); ADDRBREAK on protocol types 2 to 4;
// else two. At most eight.
inline int BreakConditionChannels() {
    const DeviceDescription& d = TheDevice();
    int count = 2;
    if (IsEventControllerDevice() || (!IsFourChannelDevice() && d.protocolType >= 2 && d.protocolType <= 4))
        count = d.addrBreak > 8 ? 8 : int(d.addrBreak);
    else if (IsFourChannelDevice())
        count = 4;
    return count;
}

// The main section's FILE VERSION of the file at `path`, or of the current file, is the one this
// component reads.
bool IsFileVersionSupported(LPCSTR path);
bool IsCurrentFileVersionSupported();

// The flash block starts and ends that the start-up searches (copied at each device load).
extern DWORD g_flashAreaTop[kFlashTableSize];
extern DWORD g_flashAreaEnd[kFlashTableSize];
