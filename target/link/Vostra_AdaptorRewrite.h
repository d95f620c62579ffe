#pragma once
// Compares the emulator's own firmware (the adapter program in its flash) with the adapter program
// file of the installation, asks whether to update, and rewrites the emulator's flash: the three
// small monitor programs (main, erase, write), then the adapter image in 1024-byte blocks.
#include <string>

#include "target/link/AdapterImage.h"

class CUleDrvMemory;

class CVostra_AdaptorRewrite {
public:
    CVostra_AdaptorRewrite(LPCSTR mainName, LPCSTR eraseName, LPCSTR writeName, LPCSTR adapterName,
                           DWORD versionAddress, DWORD lowerStart, DWORD lowerEnd, DWORD upperStart,
                           DWORD upperEnd, DWORD checksumAddress);

    void SetDriverMemory(CUleDrvMemory* memory) { m_pMemory = memory; }
    // The 16-byte record that receives a firmware version block; marked "none known" (0xFF).
    void SetVersionRecord(BYTE* record);

    // 0 when the emulator's firmware is usable (updated or not), 0xFFFF when it is not or the user
    // declined, or the failing driver code.
    WORD CheckFirmware();
    // 0, 0xFFFF, or the failing driver or file code.
    WORD DownloadFirmware();
    WORD ReadVersionBlocks(FirmwareBlock& lower, FirmwareBlock& upper);

    bool HasLowerRange() const { return m_bLowerRange; }
    BYTE FlashSum() const { return m_flashSum; }

private:
    // 16 bytes of the emulator's own memory: 0 or the driver's code.
    int ReadEmulatorBlock(DWORD address, FirmwareBlock& block);
    // Loads and sends one monitor program; `kind` names it in the messages.
    WORD SendMonitorProgram(LPCSTR name, LPCSTR kind);
    WORD ChangeWriteMode(BYTE mode);
    WORD SendAdapterImage(class CFirmwareProgressDlg& progress);
    WORD Download();

    std::string m_strMain;
    std::string m_strErase;
    std::string m_strWrite;
    std::string m_strAdapter;
    DWORD m_dwVersionAddress;
    AdapterRanges m_ranges;
    bool m_bLowerRange = false;
    BYTE m_flashSum = 0;
    CUleDrvMemory* m_pMemory = nullptr;
    BYTE* m_pVersionRecord = nullptr;
};

// Set by the first firmware download of the process; a later one fails at once. Cleared for tests.
void ResetFirmwareDownloadLatch();
