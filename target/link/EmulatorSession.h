#pragma once
// The one object through which the component reaches the emulator. It tests whether the link is
// usable before an operation and records each result, so that a communication time-out ("SF")
// stays latched and every later operation fails at once until a connection succeeds again.
#include <memory>

#include "target/link/CommStatus.h"
#include "target/link/EmulatorLink.h"

class CUleDrvMemory;

class CEmulatorSession final {
public:
    explicit CEmulatorSession(CUleDrvMemory* memory);
    // Releases the target: power-off and reset release as the session settings say.
    ~CEmulatorSession();
    CEmulatorSession(const CEmulatorSession&) = delete;
    CEmulatorSession& operator=(const CEmulatorSession&) = delete;

    virtual LinkStatusWord Reconnect();
    virtual LinkStatusWord WaitPowerOff();
    virtual LinkStatusWord CheckPowerSupply();
    // Answers 0 without asking the emulator when [Recovery] EnableResetPinCheck is 0.
    virtual LinkStatusWord CheckResetPin();

    CCommStatus& Status() { return m_status; }
    CEmulatorLink* Link() { return m_pLink.get(); }
    // The link is down on a time-out the user must be told of: one it latched, or a loss that no
    // refusal of the board explains. A boot the board refused (an erase error, an ID code error, a
    // board of another device) was answered and has said why; it is no time-out by itself.
    bool OwesTimeoutMessage() const;
    // What a request answers on a link known down, without reaching the emulator and without
    // latching anything: the time-out it latched, else the word of the boot that left it down.
    LinkStatusWord DownCause() const;
    // The requests that reached the emulator's driver in this session.
    uint64_t Requests() const { return m_pLink ? m_pLink->Requests() : 0; }
    // One request that only shows whether the emulator still answers (it reads its status), for an
    // answer the debugger gave from its own copy of the target: 0 when it answered; a lost request
    // latches the time-out as any other does.
    LinkStatusWord ConfirmLink();

    // Opens the emulator (connected before the call, and after it exactly when it succeeded).
    LinkStatusWord Open();
    LinkStatusWord CheckLink();
    LinkStatusWord TransactPacket(const BYTE* packet, std::span<BYTE> reply);
    LinkStatusWord CancelReceive();
    LinkStatusWord GetBreakStatus();
    LinkStatusWord SetCommSpeed(int index);
    LinkStatusWord SetControlBit7(int on);
    LinkStatusWord ResetCpuByEmulator(int code);
    // "SF" while the link is down, "NU" when the connector test fails whatever it answered; the
    // link's CPU reset otherwise. Records nothing.
    LinkStatusWord ResetCpu();
    // 1 while the link is down, the connector test's word when it fails; records nothing.
    LinkStatusWord Delay(DWORD milliseconds);
    LinkStatusWord BootEraseAndConnect();
    LinkStatusWord BootKeepFlash();
    LinkStatusWord BootForProgramFlash();
    LinkStatusWord BootDownloadProgram();
    LinkStatusWord BootRestartAt(DWORD address);
    LinkStatusWord BootReadPage(DWORD address, std::span<BYTE, kBootPageBytes> page);
    LinkStatusWord SetDownloadData(DWORD value, int length, const BYTE* bytes);
    // The connection's flash-write program download and the flash erase of Program Flash mode.
    LinkStatusWord SendDownloadData();
    LinkStatusWord EraseFlash();

    // The run and stop exchanges: the run command, the stop request, the stop-status exchange,
    // the run time since the last run start (1 while the link is down).
    LinkStatusWord SendPacket(const BYTE* packet);
    LinkStatusWord BreakTarget(int value);
    LinkStatusWord ReadStopStatus();
    DWORD ElapsedMs();

    // The flash-write program and flash programming from the host-side flash image.
    LinkStatusWord ProgramFlashBlock(DWORD block, DWORD start);
    LinkStatusWord WriterStartProgram();
    LinkStatusWord WriterFinish();
    LinkStatusWord WriterReadPage(DWORD address, std::span<BYTE> reply, size_t pageBytes);
    LinkStatusWord EraseBlock(int block);
    LinkStatusWord ProgramAllBlocks();
    LinkStatusWord SendRawPacket();
    LinkStatusWord GetWriteMethod();

    // Downloads of the firmware (into the link slot of the device's protocol type; mode flag 1
    // keeps the user's flash) and of the flash-write program.
    LinkStatusWord DownloadFirmware(int modeFlag);
    LinkStatusWord DownloadFlashWriteProgram();

private:
    template <class Call> LinkStatusWord Guarded(Call call);
    template <class Call> LinkStatusWord Quick(Call call);
    template <class Call> LinkStatusWord Unrecorded(Call call);
    template <class Call> LinkStatusWord Tested(Call call);
    // After the call: connected exactly when it succeeded (which clears the latch); recorded.
    LinkStatusWord Boot(LinkStatusWord word);
    LinkStatusWord Plain(LinkStatusWord word);

    CCommStatus m_status;
    std::unique_ptr<CEmulatorLink> m_pLink;
    // What the last boot, open or reconnect answered.
    LinkStatusWord m_bootWord = 0;
};

// The process-wide session (null until a driver initialised).
CEmulatorSession*& TheEmulatorSession();
