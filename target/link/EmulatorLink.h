#pragma once
// The link to the emulator's firmware: link packets (big-endian length, body closed by 0x81, a 0xA5
// pad where the length would be odd) sent through the driver's Q_LINK_TX and replies taken through
// Q_SCI_RX, and the emulator registers that the driver reads and writes.
#include <cstdint>
#include <span>

#include "target/link/CommStatus.h"

class CUleDrvMemory;

// Process-wide run-state marks shared with the command engine.
extern volatile BYTE LinkStopMark; // 0x80: the user cancelled a prompt of the link, or a stop is pending

// Emulator registers of the link.
inline constexpr uint32_t kRegControl = 0x400000;
inline constexpr uint32_t kRegHandshake = 0x400004;
inline constexpr uint32_t kRegStatus = 0x400008;
inline constexpr uint32_t kRegMcuId = 0x40001C;
inline constexpr uint32_t kRegResetRequest = 0x400020;
inline constexpr uint32_t kRegDivider = 0x400024;
inline constexpr uint32_t kRegProgramFlashMode = 0x400028;
// Emulator-internal registers of the target supply.
inline constexpr uint32_t kSupplyConfirm = 0xFFFE14;
inline constexpr uint32_t kSupplyPending = 0xFFFE15;
inline constexpr uint32_t kSupplySelect = 0xFFFF00;

// The largest link packet the driver hands back for one reply. Every receive gives the driver its
// buffer's size, and a reply longer than that is dropped as a failed receive; the buffers of the
// exchanges whose replies vary take this many bytes.
inline constexpr int kLargestLinkReply = 4160;
// The page of the boot loader's page read.
inline constexpr size_t kBootPageBytes = 256;

// The whole length of a received link reply, as its length word gives it.
inline size_t LinkReplyLength(std::span<const BYTE> reply) {
    return reply.size() < 2 ? 0 : (size_t(reply[0]) << 8 | reply[1]) + 2;
}

class CEmulatorLink {
public:
    explicit CEmulatorLink(CUleDrvMemory* memory);
    virtual ~CEmulatorLink() = default;
    CEmulatorLink(const CEmulatorLink&) = delete;
    CEmulatorLink& operator=(const CEmulatorLink&) = delete;

    virtual LinkStatusWord GetBreakStatus();
    virtual LinkStatusWord SetCommSpeed(int index);
    virtual LinkStatusWord SetControlBit7(int on);
    virtual LinkStatusWord Transact(const BYTE* packet, std::span<BYTE> reply);
    virtual LinkStatusWord CancelReceive();
    virtual LinkStatusWord CheckConnector();
    // The requests that reached the emulator's driver so far.
    uint64_t Requests() const;
    virtual LinkStatusWord CheckConnectorWithPrompt();
    virtual LinkStatusWord DetectTargetPower();
    virtual LinkStatusWord PowerOffTarget(int resetRelease);
    virtual LinkStatusWord PowerOffTargetDefault() { return PowerOffTarget(0); }
    virtual LinkStatusWord ResetCpuByEmulator(int code);
    // The command engine's CPU reset: the debug-mode reset, 50 ms, then the register set loaded
    // with the device's start values.
    virtual LinkStatusWord ResetCpu();
    // Waits on the tick count until `milliseconds` have passed.
    virtual LinkStatusWord Delay(DWORD milliseconds);
    virtual LinkStatusWord MarkProgramFlashMode();
    virtual LinkStatusWord CheckResetPin();
    // Opens the emulator: its own firmware checked (and rewritten when the user agrees), the MCU
    // id, the power-up, then the boot version and the device ID check.
    virtual LinkStatusWord Open();
    virtual LinkStatusWord Reconnect();
    virtual LinkStatusWord WaitPowerOff();
    virtual LinkStatusWord CheckPowerSupply();

    // Boot relay: commands passed through the emulator to the microcontroller's boot loader.
    virtual LinkStatusWord BootEraseAndConnect();
    virtual LinkStatusWord BootKeepFlash();
    virtual LinkStatusWord BootForProgramFlash();
    virtual LinkStatusWord BootReadStatus(uint16_t* status);
    virtual LinkStatusWord BootCheckIdVerified();
    virtual LinkStatusWord BootSendIdCode();
    virtual LinkStatusWord BootReadVersion();
    virtual LinkStatusWord BootDownloadProgram();
    virtual LinkStatusWord BootSetBaudRate(int command);
    virtual LinkStatusWord BootRestartAt(DWORD address);
    virtual LinkStatusWord BootReadPage(DWORD address, std::span<BYTE, kBootPageBytes> page);
    virtual LinkStatusWord BootProgramPage(DWORD address, const BYTE* page);
    virtual LinkStatusWord BootEraseBlock(DWORD address);
    virtual LinkStatusWord BootClearStatus();
    virtual LinkStatusWord BootDisableLockBit();

    // Slots the system keeps in the table but never calls. They answer what the table gives them;
    // the boot commands among them send their packets as their siblings do, and the emulator
    // register pair, which moves no bytes here, answers kNotForProtocol.
    virtual LinkStatusWord CheckBreakStatus() { return 0; }
    virtual LinkStatusWord RestartEmulator() { return 0; }
    virtual LinkStatusWord GetIdCode(DWORD* high, DWORD* low);
    virtual LinkStatusWord ReservedZero() { return 0; }
    virtual LinkStatusWord SendParameterBlock(void*, void*) { return 1; }
    virtual LinkStatusWord QueryParameter(void*, void*) { return 0; }
    virtual LinkStatusWord SelectCardDriver(const char*) { return 0; }
    virtual LinkStatusWord ReservedZero2() { return 0; }
    virtual LinkStatusWord ReadEmulatorRegister(DWORD address, BYTE* buffer, int count, int index);
    virtual LinkStatusWord WriteEmulatorRegister(DWORD address, const BYTE* buffer, int count, int index);
    virtual LinkStatusWord BootEraseAll();
    virtual LinkStatusWord BootReadLockBit(DWORD address, BYTE* value);
    virtual LinkStatusWord BootProgramLockBit(DWORD address);
    virtual LinkStatusWord BootEnableLockBit();
    // Stores the block that the download commands send (at most 2044 bytes).
    virtual LinkStatusWord SetDownloadData(DWORD blockAddress, int count, const BYTE* bytes);

    // Flash-write program commands and flash programming and erasing (FlashProgramming.cpp). A
    // slot that does not apply to the protocol type answers kNotForProtocol without sending.
    virtual LinkStatusWord ProgramFlashBlock(int block, DWORD start);
    virtual LinkStatusWord ProgramAllBlocks();
    virtual LinkStatusWord BootProgramAllPages();
    virtual LinkStatusWord WriterStartProgram();
    virtual LinkStatusWord WriterFinish();
    virtual LinkStatusWord WriterCommandB();
    // The page at `address` into `reply`, after its two-byte header: a reply that carries fewer than
    // `pageBytes` bytes of page fails the read, and the output window says why.
    virtual LinkStatusWord WriterReadPage(DWORD address, std::span<BYTE> reply, size_t pageBytes);
    virtual LinkStatusWord EraseBlockByIndex(int block);
    virtual LinkStatusWord EraseBlockByIndexType2(int block);
    virtual LinkStatusWord EraseFlash();
    virtual LinkStatusWord EraseBlocksType2();
    virtual LinkStatusWord BootEraseFlash();
    // The erases of a firmware download that keeps the user's flash.
    LinkStatusWord KeepFlashErase();
    LinkStatusWord KeepFlashBootErase();
    // One flash-write program packet and its reply within `seconds` (into a buffer of its own when
    // `reply` is empty).
    LinkStatusWord WriterExchange(const BYTE* packet, int seconds, std::span<BYTE> reply = {});
    // One 128-byte record at `address` from `bytes`, sent again on a sum error up to three times.
    LinkStatusWord SendRecord(DWORD address, const BYTE* bytes);

    // Download blocks (FirmwareDownload.cpp): the block stored by SetDownloadData, sent with its
    // sum checked by the receiver, or sent raw; the write method is always 2.
    virtual LinkStatusWord SendDownloadData();
    virtual LinkStatusWord SendRawPacket();
    virtual LinkStatusWord GetWriteMethod() { return 2; }
    // Firmware downloads into the flash image and the flash (mode flag 1 keeps the user's flash):
    // protocol types 0 and 1, then 2, 3 and 4 each; the flash-write program alone.
    virtual LinkStatusWord DownloadFirmware(int modeFlag);
    virtual LinkStatusWord DownloadFirmwareType2(int modeFlag);
    virtual LinkStatusWord DownloadFirmwareType3(int modeFlag);
    virtual LinkStatusWord DownloadFirmwareType4(int modeFlag);
    virtual LinkStatusWord DownloadFlashWriteProgram();

    // Run and stop exchanges (LinkRunStop.cpp): the run command sent without waiting for a reply,
    // the stop request, the stop-status exchange, the run time since the last run start.
    virtual LinkStatusWord SendNoReply(const BYTE* packet);
    virtual LinkStatusWord Break();
    virtual LinkStatusWord ReadStopStatus();
    virtual DWORD ElapsedMs();
    void MarkRunStart();
    // Forces a break in the emulator; the results of its register accesses are not looked at.
    void PulseForceBreak();

    // Transport. A reply lands in `reply` only when it fits there whole; a longer one is a failed
    // receive, and the output window says why.
    LinkStatusWord SendLinkPacket(const BYTE* packet);
    LinkStatusWord ReceiveReply(std::span<BYTE> reply, int seconds);
    LinkStatusWord ReceiveReplyOnce(std::span<BYTE> reply);
    LinkStatusWord SendShortCommand(BYTE command, std::span<BYTE> reply);
    // kLinkOk when a received reply carries `bytes` bytes after its length word; otherwise the
    // output window says the reply was short, and the answer is a failed receive.
    static LinkStatusWord ExpectReplyBytes(std::span<const BYTE> reply, size_t bytes);

    // Registers 0x400000 to 0x400010 move the register access count of bytes at width 1; the
    // registers from 0x40001C on are one 4-byte access. Answer the driver's code.
    int ReadRegister(uint32_t address, BYTE* buffer);
    int WriteRegister(uint32_t address, const BYTE* buffer);
    int WriteWideRegister(uint32_t address, const BYTE value[4]);
    int ReadSupply(uint32_t address, BYTE* buffer);
    int WriteSupply(uint32_t address, const BYTE* buffer);
    // Polls a register until (byte & mask) == want; false after `ms` milliseconds. A read that
    // fails shows no value and does not end the poll.
    bool PollRegister(uint32_t address, int byte, BYTE mask, BYTE want, DWORD ms);

    // Opening steps: the connector, the target supply and the power prompts, the register
    // handshake and the communication speed.
    LinkStatusWord PowerUp();
    LinkStatusWord RegisterHandshake();
    LinkStatusWord ControlRegisterHandshake();
    LinkStatusWord CheckConnectorLoop(int flag);
    LinkStatusWord SupplyTargetPower(int fiveVolt);
    void ComputeCommSpeed();
    void ApplyCommSpeed();
    int CommSpeedIndex() const { return m_speedIndex; }

    // The device ID check of Open and Reconnect: 0, a link result or kIdCodeError.
    LinkStatusWord CheckDeviceId();
    // After it, on every protocol type and before anything is erased or written: the chip on the board
    // is the chosen device's (0), or the output names both and the answer is kIdCodeError; else a link
    // result.
    LinkStatusWord CheckBoardChip();
    // The ID Code dialog: 0 with the code stored, kIdCodeError when cancelled.
    LinkStatusWord AskIdCode();
    void SetIdCode(DWORD high, DWORD low) {
        m_idHigh = high & 0xFFFFFF;
        m_idLow = low;
    }
    DWORD IdCodeHigh() const { return m_idHigh; }
    DWORD IdCodeLow() const { return m_idLow; }
    const char* BootVersion() const { return m_bootVersion; }
    DWORD UserResetAddress() const { return m_userReset; }

    // The emulator firmware's version block as the last open found it (first byte 0xFF: none).
    const BYTE* FirmwareVersion() const { return m_firmwareVersion; }
    uint16_t RegisterAccessCount() const { return m_registerCount; }
    void SetRegisterAccessCount(uint16_t count) { m_registerCount = count; }
    int AbortFlag() const { return m_abort; }

private:
    // A power prompt with OK and Cancel; false (and the stop mark set) on Cancel.
    bool AskPower(LPCSTR text);
    bool AskPowerId(UINT textId);
    // Sends n command bytes as a boot relay packet expecting m answer bytes and receives the reply
    // into the link's reply buffer.
    LinkStatusWord BootCommand(const BYTE* command, uint16_t n, uint16_t m, int seconds);
    enum class BootWait { Delay50, Sleep500, None };
    LinkStatusWord IdCodeHandshake(BootWait wait, bool delayAfterRetry);
    LinkStatusWord ShortBoot(BYTE command);
    // Read-modify-write of one byte of a register access.
    int ChangeRegisterBits(uint32_t address, int byte, BYTE clear, BYTE set);
    // Byte 0 of a supply register read, changed and written back; a failed read writes nothing.
    int ChangeSupplyBits(uint32_t address, BYTE clear, BYTE set);

    CUleDrvMemory* m_pMemory;
    uint16_t m_registerCount = 2;
    volatile int m_abort = 0;
    DWORD m_idHigh = 0xFFFFFF;
    DWORD m_idLow = 0xFFFFFFFF;
    uint16_t m_downloadLength = 0;
    BYTE m_download[2048] = {};
    char m_bootVersion[9] = {};
    DWORD m_userReset = 0;
    int m_speedIndex = 0;
    BYTE m_firmwareVersion[16] = {0xFF};
    // Replies of the boot relay. A page read is the longest one expected (260 bytes); the buffer
    // takes the largest link packet, so that an answer longer than asked for is still read whole.
    BYTE m_reply[kLargestLinkReply] = {};
};

inline constexpr LinkStatusWord kIdCodeError = 254;
inline constexpr LinkStatusWord kNotForProtocol = 0xFFFF;
// Answers of the flash-write program and the boot loader's status.
inline constexpr LinkStatusWord kSumCheckError = 145;
inline constexpr LinkStatusWord kEraseError = 161;
inline constexpr LinkStatusWord kWriteError = 163;

// The texts of the boot and download error codes 131 to 163; other codes show nothing.
void ShowBootError(int code);

// Set by the stop-status exchange when the stop record reports an abnormal stop.
extern volatile uint16_t StopStatusFlag;
// The buffer the stop-status reply is read into: the packet layer's shared reply buffer unless an
// exchange points it elsewhere.
BYTE*& LinkReplyPointer();
// The run time added up by ElapsedMs since the last run start cleared it (milliseconds).
DWORD RunTimeTotal();
void ClearRunTimeTotal();

// Time of the last connector test with prompt (tests at most once every 500 ms); reset for tests.
void ResetConnectorTestPeriod();
