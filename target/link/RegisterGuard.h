#pragma once
// Keeps the user's values of the special-function registers that must hold safe values while the
// debugger works on a stopped target (the DMA control registers of protocol type 2 devices):
// `SaveAndSet` reads and saves them and writes the controlled values, `Restore` gives them back.
#include <vector>

#include "target/link/CommStatus.h"

class CEmulatorPacket;

class CRegisterGuard {
public:
    CRegisterGuard() = default;
    virtual ~CRegisterGuard() = default;
    CRegisterGuard(const CRegisterGuard&) = delete;
    CRegisterGuard& operator=(const CRegisterGuard&) = delete;

    virtual LinkStatusWord SaveAndSet();
    virtual LinkStatusWord Restore();
    virtual LinkStatusWord RestoreRegisters(CEmulatorPacket& packet);
    virtual LinkStatusWord SaveAndSetRegisters(CEmulatorPacket& packet);
    virtual BYTE* GetWorkBuffer(DWORD length);
    virtual void ClearSavedRegisters();

    struct SavedRegister {
        DWORD address;
        BYTE value;
    };
    DWORD saved = 0;
    const std::vector<SavedRegister>& SavedRegisters() const { return m_saved; }

private:
    std::vector<BYTE> m_workBuffer;
    std::vector<SavedRegister> m_saved;
};

// The process-wide guard of the run control and the CPU reset.
CRegisterGuard& TheRegisterGuard();
