#pragma once
// Firmware command packets: every read, write and fill of target memory, the register block and
// the CPU reset go to the emulator's firmware as one packet per chunk, through the emulator
// session. Program flash and E2 data flash are served from the host-side flash image instead,
// address by address; the image is written back before the next run. One packet object per
// operation; the buffers, the image and its tables are module-wide and used under the caller's
// outer lock.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "frame/RunState.h"
#include "target/link/CommStatus.h"
#include "target/settings/DeviceDescription.h"

// Size codes: an ASCII unit letter in the high byte, a blank in the low byte.
inline constexpr WORD kSizeByte = 0x4220;   // "B "
inline constexpr WORD kSizeWord = 0x5720;   // "W "
inline constexpr WORD kSizeThree = 0x4120;  // "A ", 3 bytes reversed
inline constexpr WORD kSizeThreeRaw = 0x3320; // "3 ", 3 bytes as they are
inline constexpr WORD kSizeLong = 0x4C20;   // "L "
inline constexpr WORD kSizeDouble = 0x4420; // "D "

// Command words: code << 16 | L (the write command with its length without data).
inline constexpr DWORD kCmdIdentity = 0x5A010006;
inline constexpr DWORD kCmdRead = 0x5A11000E;
inline constexpr DWORD kCmdWrite = 0x5A120010;
inline constexpr DWORD kCmdProgramFlash = 0x5A130006;
inline constexpr DWORD kCmdRun = 0x5A21000E;
inline constexpr DWORD kCmdReadRegisters = 0x5A310006;
inline constexpr DWORD kCmdWriteRegisters = 0x5A320030;
inline constexpr DWORD kCmdCpuReset = 0x5A410006;

inline constexpr LinkStatusWord kPacketNotSent = LinkWord('P', 'R');
inline constexpr LinkStatusWord kImageFailure = 0xFFFF;
// A read that would reach the target's own memory in Program Flash mode, where no firmware runs to
// serve it: refused, not answered with the caller's buffer as the target's bytes.
inline constexpr LinkStatusWord kProgramFlashModeRead = LinkWord('P', 'F');

inline constexpr DWORD kMaxTransfer = 0x8000;
inline constexpr DWORD kReadChunk = 128;
inline constexpr DWORD kWriteChunk = 64;
inline constexpr int kRegisterBlockSize = 42;
// One byte for every address of a 24-bit address space: the program flash of the devices of
// protocol type 3 lies at its top, with their vector area.
inline constexpr DWORD kFlashImageSize = 0x1000000;
// The flash image is read back from the writer in pages of this size.
inline constexpr DWORD kFlashPage = 256;
inline constexpr int kMaxE2Blocks = 1024;

// What the packet layer asks of the parts around it (run control, memory server, command engine,
// break processor, register cache). Each is set by the part that serves it; unset, the answer is
// that of a stopped target with no download.
struct PacketNeighbours {
    std::function<bool()> isDownloading;          // the memory server takes a program download
    std::function<void()> resetCpuRegisters;      // the register cache after a target reset
    std::function<void(int)> reportRunStatus;     // appends a status message to the command response
    std::function<void(LPCSTR)> setWarningText;   // the command engine's warning text
    std::function<int()> breakConditionMode;      // 0 Emulator, 1 User
    // The run start: the break processor's stop records, the engine's step through a return from
    // interrupt (phase, PC), and the event controller of event devices (program one channel: index,
    // address, enable; drop every condition).
    std::function<void()> clearStopRecords;
    std::function<LinkStatusWord(int, DWORD)> stepThroughReturn;
    std::function<int(int, DWORD, int)> programEventChannel;
    std::function<void(int)> dropEventConditions;

    // Whether the target runs is the run state's answer (frame/RunState.h): a request is served.
    bool Running() const { return TheRunState().RequestActive(); }
    bool Downloading() const { return isDownloading && isDownloading(); }
    int BreakMode() const { return breakConditionMode ? breakConditionMode() : 0; }
};
PacketNeighbours& ThePacketNeighbours();

// The module-wide flash image with its block tables and flags.
struct FlashImage {
    // kFlashImageSize bytes in pages of their own: a process touches only what it uses, and the
    // test build's leak checker has no 16 MiB to scan at every exit.
    BYTE* bytes;
    DWORD blockFirst[kFlashTableSize];
    DWORD blockLast[kFlashTableSize];
    BYTE readIn[kFlashTableSize];
    BYTE dirty[kFlashTableSize];
    BYTE e2Loaded[kMaxE2Blocks];
    BYTE e2Dirty[kMaxE2Blocks];
    volatile int writeBack; // set while a program-flash write-back runs
};
FlashImage& TheFlashImage();
// The image's byte at an address; beyond the image a scratch byte that reads 0xFF.
BYTE& FlashImageSlot(DWORD address);
// The user program's reset vector as a download left it in the image.
DWORD& TheUserResetAddress();

// The bytes the emulator keeps in the user's flash for the run (its vectors, its reset entry and
// the blank ID code), each with the user's byte at that place. An entry stands from the emulator's
// first write of its byte there until the image starts anew (a connect); the memory requests show
// and change the user's byte (the break-code layer of the command engine does this for them).
struct EmulatorByte {
    DWORD address;
    BYTE own;  // the emulator's byte, in memory
    BYTE user; // the user's byte it stands for
    bool operator==(const EmulatorByte&) const = default;
};
std::vector<EmulatorByte>& TheEmulatorBytes();
// The user's byte at an image address: where the emulator's byte stands, the user's.
BYTE UserImageByte(DWORD address);
// After a write into the image over [first, last]: whether the emulator's bytes stand there still
// (the layer above notes the user's); a byte written over one of them is taken as the user's.
bool EmulatorBytesKeptOver(DWORD first, DWORD last);
// The user's reset vector taken from the user's bytes at the reset vector's place: kept in the
// session, for the CPU reset and for the next Keep Flash connect, unless it is the emulator's entry.
void KeepUserResetVector();
// The user's bytes under the emulator's changed: the session keeps them for the next Keep Flash
// connect, and the user's reset vector follows its bytes.
void KeepUserBytes();
// An erasing connect: the flash holds none of the user's bytes, and the session forgets those it
// kept for a Keep Flash connect (the vector bytes and the reset vector).
void ForgetKeptUserBytes();
// A new image: no byte of the emulator's is known to stand in it.
void ForgetEmulatorBytes();
// A Keep Flash connect, once the chip's flash is read into the image: a chip whose reset vector
// place is erased was left by no emulator run (the firmware's entry would stand there), so the
// user's reset vector and bytes the session kept are not this chip's. They are not applied (the
// connect starts from a new run's bytes), the output says so, and the session keeps them as they
// stand.
void RefuseKeptUserBytesOverAnErasedChip();
// Runs `place`, which puts the firmware's records of the vector table into `image`: of what they
// write in the user's vector table, only the emulator's own entry bytes stand after; the user's
// bytes beside them stay as the image held them (read from the flash at a Keep Flash connect).
void PlaceFirmwareVectors(std::span<BYTE> image, const std::function<void()>& place);

// Whether [start, end] lies in one memory-extension range of the open expansion: the device
// layout's answer (TheDeviceLayout().InExpansionRange), whatever the caller's road.
bool IsInMemExtArea(DWORD start, DWORD end);

// The two access-option words: the data bank and the offset bit that the next memory access selects
// in the data-bank register (bank 7 and offset 0xFF when none is chosen). The bracket around each
// access puts them back to none, so an operation made of several accesses saves them first and
// restores them before each further access.
struct AccessOptionWords {
    DWORD bank;
    DWORD offsetBit;
};
AccessOptionWords SaveAccessOptionWords();
void RestoreAccessOptionWords(const AccessOptionWords& words);
// Whether an open processor-mode bracket holds the data-bank register at another bank than the
// program has it: the accesses inside reach that other bank's memory.
bool DataBankMoved();

class CEmulatorPacket {
public:
    CEmulatorPacket();
    virtual ~CEmulatorPacket() = default;
    CEmulatorPacket(const CEmulatorPacket&) = delete;
    CEmulatorPacket& operator=(const CEmulatorPacket&) = delete;

    LinkStatusWord BuildPacket(DWORD command);
    LinkStatusWord SendCommand(DWORD command);
    LinkStatusWord ReadReply(DWORD command);

    // 12 identity characters and a NUL; the reply's second value stays in `parameter`.
    LinkStatusWord ReadFirmwareId(char* buffer);
    void GetReplyField(DWORD command, DWORD* out1, DWORD* out2) const;
    // At most 0x8000 bytes; the caller's units most significant byte first.
    LinkStatusWord ReadMemory(WORD sizeCode, DWORD address, DWORD count, BYTE* buffer);
    // At most 0x8000 bytes from the shared write-data buffer.
    LinkStatusWord WriteMemory(WORD sizeCode, DWORD address, DWORD count, DWORD verify);
    // record: start, end, value found; on failure the failing address, pattern low, value read back.
    LinkStatusWord FillMemory(WORD sizeCode, DWORD verify, DWORD patternLow, DWORD patternHigh, DWORD record[3]);
    // The 42-byte register block, least significant byte first.
    LinkStatusWord ReadRegisterBlock(BYTE* block);
    LinkStatusWord WriteRegisterBlock(const BYTE* block);
    LinkStatusWord ResetCpuCommand();

    static DWORD SizeCodeToUnit(WORD sizeCode);
    static void PutU32Le(BYTE* p, DWORD value);
    static void PutU16(BYTE* p, WORD value, bool bigEndian);
    static WORD GetU16(const BYTE* p, bool bigEndian);
    static void ZeroWords(void* buffer, size_t bytes);
    DWORD GetErrorDetail() const;

    // The shared buffers (request, reply, write data); the reply buffer holds kReplyBytes, the
    // largest link packet the driver hands back.
    static constexpr size_t kReplyBytes = 4160;
    static BYTE* RequestBuffer();
    static BYTE* ReplyBuffer();
    static BYTE* WriteDataBuffer();

    // Flash image (module-wide).
    static void ResetFlashImage();
    static void MarkDirty(DWORD first, DWORD last);
    static void ClearDirtyFlags();
    static BYTE ImageByte(DWORD address);
    // 1 for success (or an address outside the E2 area), 0 when a block cannot be read.
    int LoadE2Image(DWORD address, DWORD length, BYTE* destination);
    static bool IsInE2Area(DWORD address);
    // The write-back of the dirty blocks before a run, a power or reset action or a data-flash write.
    LinkStatusWord FlushFlashImage();
    // Reads the blocks that [first, last] touches and that were not read yet into the image.
    LinkStatusWord RefreshFlashImage(DWORD first, DWORD last);
    // The whole flash into the image: through the flash-write program (protocol types 0 and 1) or
    // the boot loader (types 2 to 4).
    LinkStatusWord ReadFlashIntoImage();
    LinkStatusWord ReadFlashIntoImageBoot();
    // Program Flash mode: the image programmed once, verified by sums and reported.
    LinkStatusWord ProgramFlashAndVerify();
    LinkStatusWord ProgramFlashBootMode();
    LinkStatusWord ProgramBlock(DWORD index);
    // One output line from a short worker: " Flash memory writing ... " or, with `end`, the end.
    static void FlashStatusThread(bool end);

    // Register brackets and firmware vectors.
    LinkStatusWord CheckFirmwareVectors();
    LinkStatusWord WriteFirmwareVectors();
    LinkStatusWord SetResetVector(DWORD address);
    LinkStatusWord BeginProtectRegisterAccess();
    LinkStatusWord EndProtectRegisterAccess();
    struct ModeRegisterRecord {
        DWORD address;
        BYTE value;
        BYTE changed;
    };
    LinkStatusWord ApplyModeRegisters(DWORD first, DWORD last);
    LinkStatusWord RestoreModeRegisters();
    LinkStatusWord ApplyModeRegistersSaved(DWORD first, DWORD last, ModeRegisterRecord out[4]);
    LinkStatusWord RestoreModeRegistersFrom(const ModeRegisterRecord in[4]);
    static bool IsInModeRegisterRange(DWORD first, DWORD last);
    static bool IsInIronRange(DWORD first, DWORD last);

    // Registers and run commands. Register numbers: slot times two, with 31 (INTB), 34 (USP), 36
    // (ISP), 38 (SB) and 40 (FLG) naming their slot; kAllRegisters all twenty slots.
    static LinkStatusWord GetRegister(DWORD number, DWORD* out);
    static LinkStatusWord SetRegister(DWORD number, const DWORD* in);
    LinkStatusWord ReadRegisters(DWORD* cache);
    LinkStatusWord WriteRegisters(const DWORD* cache);
    LinkStatusWord StartRun(BYTE runState);
    // The resumed run after a pause: the run command with the break hardware set up.
    LinkStatusWord RunWithChecks();
    // 0, a link status, or 0x80042001 when the controlled registers could not be set afterwards.
    DWORD ResetCpu();
    static void SetPendingByteFlag(uint16_t value);
    LinkStatusWord RememberTargetByte(DWORD address);
    static LinkStatusWord TakePendingByteFlag();
    static void FixRegistersAfterBreak();
    LinkStatusWord ReloadFlashImage();
    static LinkStatusWord ReservedOpA() { return 0; }
    static void TraceHook(uint16_t) {}
    // The channels of the transfer table that the break hardware can serve, into the hardware:
    // 0, "RS" or 0xFFFF (the event controller refused a channel).
    LinkStatusWord ApplyEventChannels();
    static int ApplyEventChannelsViaController();
    // The break-condition hardware programmed from the transfer table, as before a run, for a target
    // that is suspended and about to resume.
    LinkStatusWord CheckChipSettings();
    LinkStatusWord ProgramBreakRegisters();

    // Byte accesses of the brackets: internal writes with verify flag 0.
    LinkStatusWord ReadByte(DWORD address, BYTE& value);
    LinkStatusWord WriteByte(DWORD address, BYTE value);

    // Fields of the operation in hand.
    BYTE* request;
    BYTE* reply; // kReplyBytes long
    WORD sizeCode = kSizeByte;
    DWORD count = 0;
    DWORD address = 0;
    DWORD endAddress = 0;
    DWORD errorDetail = 0;
    DWORD verifyFlag = 0;
    DWORD parameter = 0;
    BYTE* registerData = nullptr;
    DWORD blockIndex = 0;
    BYTE* data = nullptr;

private:
    // Builds, sends and reads one command; `m_replied` tells whether a reply was read.
    LinkStatusWord Exchange(DWORD command);
    LinkStatusWord FlushE2Blocks();
    LinkStatusWord WriteBackProgramFlash();
    // Steps of the write-back that run the flash-write program: erase, program, finish.
    LinkStatusWord WriteDirtyBlocks(bool block15);
    LinkStatusWord SaveWorkRam();
    LinkStatusWord RestoreWorkRam();
    LinkStatusWord ProgramAndSumE2(DWORD& readSum, DWORD& imageSum);
    LinkStatusWord VerifyBySums(bool bootRead);
    static LinkStatusWord ReadRange(DWORD first, DWORD length, BYTE* out);
    static LinkStatusWord WriteRange(DWORD first, DWORD length, const BYTE* in);
    WORD AccessWord(DWORD first, DWORD last, bool write, bool userClock) const;
    // 0 when every flash block of [first, last] that a write would change in the image is held there.
    LinkStatusWord HoldImageFor(DWORD first, DWORD last);
    void AfterImageWrite(DWORD first, DWORD last, bool download);
    LinkStatusWord WriteBackAfterInternalWrite(DWORD first, bool lastChunkImage);
    LinkStatusWord RejectArea(bool warn);
    void FillRecordFailure(WORD code, DWORD patternLow, DWORD chunk, DWORD record[3]);
    LinkStatusWord VectorItem(int item, bool write, bool& differs);
    // The user's bytes go back where the emulator's are no longer needed (the Breakcondition mode,
    // the go option or the emulator mode changed).
    LinkStatusWord TakeOutUnneededEmulatorBytes();
    LinkStatusWord ApplyOneModeRegister(DWORD protectReg, DWORD protectBit, DWORD reg, DWORD bit, int setting,
                                        ModeRegisterRecord& protect, ModeRegisterRecord& value);
    LinkStatusWord RestoreOneModeRegister(ModeRegisterRecord& protect, ModeRegisterRecord& value, DWORD protectBit);

    LinkStatusWord RunBody();
    // The address a one-instruction run of protocol type 4 stops at (status 0 and address 0).
    LinkStatusWord StopAddressFor(DWORD pc, DWORD& stop);
    LinkStatusWord ReadRaw(DWORD first, DWORD length, BYTE* out);
    LinkStatusWord ResetPreservingRam();
    // One break-hardware register, `bytes` bytes least significant first.
    LinkStatusWord WriteEventRegister(DWORD address, DWORD value, int bytes);
    LinkStatusWord ApplyAddressMatchRegisters();

    bool m_replied = false;
    // Work RAM saved around a write-back: 0 nothing, 1 the union of the two areas, 2 both apart.
    struct SavedArea {
        DWORD first = 0, last = 0;
    };
    int m_saveMode = 0;
    SavedArea m_writerArea, m_firmwareArea, m_unionArea;
    std::vector<BYTE> m_save[3];
    // Processor-mode bracket: protect register, PM0, PM1, data-bank register.
    ModeRegisterRecord m_protect[4] = {};
    // PRG2 protect, PRG2, IRON protect, IRON.
    ModeRegisterRecord m_modeRegisters[4] = {};
};

// True while FlushFlashImage runs.
bool IsFlashWriteBackRunning();

// The flash status lines posted so far: true once every one was written (or dropped) within the
// wait. EndFlashStatusLines, for the target letting its host go, waits as long and then drops the
// lines still waiting; none is written after it returns.
bool WaitForFlashStatusLines(DWORD waitMs);
void EndFlashStatusLines(DWORD waitMs);
// True while lines an end dropped have not yet had their turn.
bool FlashStatusLinesDropped();
inline constexpr DWORD kFlashStatusLineWaitMs = 5000;

// Units of `bytes` reversed in place by the size code (whole units only).
void ReverseUnits(WORD sizeCode, BYTE* bytes, DWORD length);

// Clears the module-wide state of this layer for tests: neighbours, image, user reset address.
void ResetPacketLayer();
