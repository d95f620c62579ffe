/*
 * Boots the microcontroller through the emulator, puts the debug firmware into its flash and
 * starts it. The firmware file is laid into the shared flash image, patched with device settings,
 * and written through a FlashWriterOps, a set of callbacks that work once the flash write program
 * has been started. One path erases the whole flash; the other first reads the user's flash into
 * the image, so that blocks erased for the firmware can be written back whole. Most steps return 1
 * for success and 0 for failure, while link and monitor calls report success as 0. The device
 * description supplies the addresses and block tables throughout.
 */
#include "target/link/BootSequence.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/MotFileReader.h"
#include "target/link/MonitorControl.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/MonitorOperations.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace {

constexpr DWORD kResetVectorAddress = 0xFFFC;
constexpr DWORD kOptionByte = 0xFFFDB;
constexpr DWORD kOptionPage = 0xFFF00;
constexpr DWORD kPageSize = 256;
constexpr DWORD kWriteUnit = 128;
// Counts repeats after the first attempt, so a unit is written at most four times.
constexpr int kWriteRetries = 3;
constexpr int kWriterSumError = 0x91;

void PutByte(std::span<BYTE> image, DWORD address, BYTE value) {
    // Addresses outside the image are dropped silently, which lets callers pass records without
    // checking their range.
    if (address < image.size()) image[address] = value;
}

void PutBytes(std::span<BYTE> image, DWORD address, const BYTE* bytes, DWORD length) {
    for (DWORD i = 0; i < length; ++i) {
        const DWORD at = address + i;
        if (at < address) break; // wrapped past the 32-bit space
        PutByte(image, at, bytes[i]);
    }
}

DWORD FlashBlockCount() {
    // The count comes from the device description, so it is capped to keep loops inside the block
    // tables.
    return std::min<DWORD>(TheDevice().flashBlock, kFlashTableSize);
}

} // namespace

// The addresses passed to the erase operation, one per block. Without an erase table of its own,
// the device gets the address one below each block's inclusive end: an end of 0xBFFF gives 0xBFFE.
std::vector<DWORD> FlashEraseList() {
    const DeviceDescription& d = TheDevice();
    std::vector<DWORD> list;
    if (d.eraseBlock > 0) {
        for (DWORD i = 0; i < std::min<DWORD>(d.eraseBlock, kFlashTableSize); ++i)
            list.push_back(d.eraseTable[i]);
    } else {
        for (DWORD i = 0; i < FlashBlockCount(); ++i)
            list.push_back(d.endTable[i] - 1);
    }
    return list;
}

void PlaceFirmwareRecord(std::span<BYTE> image, DWORD address, const BYTE* bytes, DWORD length) {
    const DeviceDescription& d = TheDevice();
    if (address < kVectorAreaFirst || address > kVectorAreaLast) {
        // Moves the record from the address the file was built for to the device's firmware area.
        // With firmDefaultTopAddr 0xC000 and ase1.start 0x8000, a record at 0xC100 lands at
        // 0x8100.
        PutBytes(image, address - d.firmDefaultTopAddr + d.ase1.start, bytes, length);
        return;
    }
    PlaceFirmwareVectors(image, [&] {
        // The file's bytes go in first so that the device's own vectors and reset address replace
        // them; the reverse order would leave the file's values in place.
        PutBytes(image, address, bytes, length);
        for (DWORD i = 0; i < 4; ++i) {
            PutByte(image, 0xFFE4 + i, d.vect[0][i]);
            PutByte(image, 0xFFE8 + i, d.vect[1][i]);
            PutByte(image, 0xFFEC + i, d.vect[2][i]);
            PutByte(image, 0xFFF4 + i, d.vect[3][i]);
            if (d.protocolType <= 1) PutByte(image, 0xFFF8 + i, d.vect[4][i]);
        }
        // Only three bytes are replaced; the byte at 0xFFFF keeps what the record or the image
        // held.
        for (DWORD i = 0; i < 3; ++i)
            PutByte(image, kResetVectorAddress + i, d.firmResetAddr[i]);
    });
}

// Must run after the records are placed, since it overwrites bytes inside the firmware at offsets
// from ase1.start. The work RAM address is stored low byte first: 0x0C00 becomes 00 0C.
int PatchFirmwareSettings(std::span<BYTE> image) {
    const DeviceDescription& d = TheDevice();
    const DWORD start = d.ase1.start;
    const BYTE workRam[2] = {BYTE(d.firm.start), BYTE(d.firm.start >> 8)};
    PutBytes(image, start + d.firmRamSet, workRam, 2);
    const BYTE writeRam[2] = {0x00, 0x04};
    PutBytes(image, start + d.writeRamSet, writeRam, 2);
    if (d.wdtCheckBoxHide == 1) PutByte(image, start + d.wdtInfoSet, BYTE(GetWdtSetting()));
    return 1;
}

int LoadFirmwareImage(std::span<BYTE> image) {
    CMotFileReader reader;
    if (reader.Open(TheDevice().firmName) != 0) return 0;
    for (;;) {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        // A failure here leaves the records read so far in the image, so the image must not be
        // written after a result of 0.
        if (reader.ReadBlock(&length, &data, &address) != 0) return 0;
        if (length == 0) break;
        PlaceFirmwareRecord(image, address, data, length);
    }
    return PatchFirmwareSettings(image);
}

int LoadFlashWriteProgram(CEmulatorSession& session) {
    CMotFileReader reader;
    if (reader.Open(TheDevice().flibName) != 0) return 0;
    WORD length = 0;
    BYTE* data = nullptr;
    DWORD address = 0;
    if (reader.ReadBlock(&length, &data, &address) != 0 || length == 0) return 0;
    // The block is handed over before the second read, which reuses `data` and `address`.
    if (session.SetDownloadData(address, length, data) != 0) return 0;
    // The program must fit one block: anything left in the file is more than the loader takes.
    WORD more = 0;
    if (reader.ReadBlock(&more, &data, &address) != 0 || more != 0) return 0;
    return 1;
}

int StartFlashWriteProgram(CEmulatorSession& session, int bootFlag) {
    // With flag 1 the program is sent as part of a boot, otherwise only the download data is sent.
    // The link reports success as 0, which is turned into 1 here.
    const LinkStatusWord word = bootFlag == 1 ? session.BootDownloadProgram() : session.SendDownloadData();
    return word == 0 ? 1 : 0;
}

int BootFlashWriteProgram(CEmulatorSession& session) {
    return LoadFlashWriteProgram(session) == 1 && StartFlashWriteProgram(session, 1) == 1 ? 1 : 0;
}

// Takes the user's reset vector from the session settings as hexadecimal text and stores it low
// byte first: "C123" gives 23 C1 and, with three bytes, 00. Type 4 devices get two bytes; the
// remaining bytes of the array are not touched. The return value is the whole number, not cut to
// the stored bytes.
DWORD RestoreUserResetVector(BYTE bytes[4]) {
    const int count = TheDevice().protocolType == 4 ? 2 : 3;
    char text[256] = {};
    ReadSessionString("USER_DATA", "RESET", "", text, sizeof text);
    unsigned value = 0;
    if (!text[0] || std::sscanf(text, "%8x", &value) != 1) value = 0;
    // Without a kept vector the bytes are those of a new run: what a device connected before left
    // there is not this device's.
    for (int i = 0; i < count; ++i)
        bytes[i] = BYTE(value >> (8 * i));
    return value;
}

int EraseAllFlashBlocks(const FlashWriterOps& ops) {
    for (DWORD address : FlashEraseList())
        if (ops.eraseBlock(address) != 1) return 0;
    return 1;
}

// Erases the block with the reset vector first, then the blocks that overlap the firmware area;
// the list must be in ascending order. With entries 0xBFFE, 0xDFFE and 0xFFFE and an area of
// 0xC000 to 0xDFFF, 0xFFFE goes first, 0xBFFE is skipped, 0xDFFE is erased and the loop ends
// there.
int EraseFirmwareBlocks(const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    const std::vector<DWORD> list = FlashEraseList();
    size_t resetEntry = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] >= kResetVectorAddress) {
            if (ops.eraseBlock(list[i]) != 1) return 0;
            resetEntry = i;
            break;
        }
    DWORD next = d.ase1.start;
    for (size_t i = 0; i < list.size(); ++i) {
        const DWORD x = list[i];
        if (next > x) continue;
        // The reset block is already erased, so it is passed over here, but the walk still moves
        // on past it.
        if (i != resetEntry && ops.eraseBlock(x) != 1) return 0;
        if (d.ase1.end <= x + 1) break;
        // An entry is one below its block's last byte, so x + 1 is that byte and x + 2 the start
        // of the next block.
        next = x + 2;
    }
    return 1;
}

// Writes whole 128-byte units, with 0xFF for bytes outside the range or the image. For 0x8010 to
// 0x80FF the units are 0x8000 and 0x8080, and the first 16 bytes of the first one are 0xFF.
int WriteImageRange(std::span<const BYTE> image, DWORD first, DWORD last, const FlashWriterOps& ops) {
    for (DWORD unit = first & ~(kWriteUnit - 1); unit <= last; unit += kWriteUnit) {
        BYTE record[kWriteUnit];
        std::memset(record, 0xFF, sizeof record);
        for (DWORD i = 0; i < kWriteUnit; ++i) {
            const DWORD at = unit + i;
            if (at >= first && at <= last && at < image.size()) record[i] = image[at];
        }
        int tries = 0;
        while (ops.write128(unit, record) != 1) {
            // Only a sum error is worth a repeat; another status ends the write at once.
            if (ops.lastStatus() != kWriterSumError || tries++ == kWriteRetries) return 0;
        }
        // Without this the unit address would wrap to 0, stay below `last`, and the loop would
        // start over.
        if (unit + kWriteUnit < unit) break; // the last unit of the 32-bit space
    }
    return 1;
}

int CheckOptionByte(const FlashWriterOps& ops, bool& matches) {
    BYTE value = 0, mask = 0;
    matches = true;
    // A device without a protected entry for this address has nothing to compare, so it counts as
    // matching.
    if (!TheProtectedRegisterList().Lookup(kOptionByte, value, mask)) return 1;
    BYTE page[kPageSize];
    if (ops.read256(kOptionPage, page) != 1) return 0;
    // Only the bits in the mask are compared; the byte sits at offset 0xDB of the page.
    matches = (page[kOptionByte - kOptionPage] & mask) == (value & mask);
    return 1;
}

int EraseOptionByteBlock(const FlashWriterOps& ops) {
    for (DWORD address : FlashEraseList())
        if (address >= kOptionByte) return ops.eraseBlock(address);
    return 1;
}

int ReadUserFlashIntoImage(std::span<BYTE> image, const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    for (DWORD i = 0; i < FlashBlockCount(); ++i) {
        for (DWORD address = d.topTable[i]; address < d.endTable[i]; address += kPageSize) {
            BYTE page[kPageSize];
            if (ops.read256(address, page) != 1) return 0;
            // Pages are read whole, so a block whose size is not a multiple of 256 also brings in
            // bytes past its end.
            PutBytes(image, address, page, kPageSize);
            if (address + kPageSize < address) break;
        }
    }
    return 1;
}

int WriteFirmwareAreas(std::span<const BYTE> image, const FlashWriterOps& ops) {
    const DeviceDescription& d = TheDevice();
    return ops.begin() == 1 && WriteImageRange(image, d.ase1.start, d.ase1.end, ops) &&
                   WriteImageRange(image, kVectorAreaFirst, kVectorAreaLast, ops) && ops.end() == 1
               ? 1
               : 0;
}

int JumpToFirmware(const FlashWriterOps& ops) {
    const BYTE* a = TheDevice().firmJumpAddr;
    // The address is stored low byte first: 00 80 00 00 is 0x8000.
    return ops.jump(DWORD(a[0]) | DWORD(a[1]) << 8 | DWORD(a[2]) << 16 | DWORD(a[3]) << 24);
}

// Writes whole blocks rather than just the firmware area, because erasing cleared the user's bytes
// around it as well. The image must therefore already hold the user's flash with the firmware laid
// over it.
int WriteFirmwareBlocks(std::span<const BYTE> image, const FlashWriterOps& ops) {
    if (ops.begin() != 1) return 0;
    const DeviceDescription& d = TheDevice();
    const DWORD blocks = FlashBlockCount();
    const DWORD start = d.ase1.start, end = d.ase1.end;
    DWORD first = start, last = end;
    // FIRMBLOCKNO names no block when no block holds the firmware; its table entries are unset then
    // and would stretch the range over the whole address space.
    if (d.firmBlockNo < blocks) {
        first = std::min(first, d.topTable[d.firmBlockNo]);
        last = std::max(last, d.endTable[d.firmBlockNo]);
    }
    // Widens the range down to the start of the block in which the firmware begins; the next loop
    // does the same for the block in which it ends. Firmware from 0xC800 to 0xD7FF in blocks
    // 0xC000-0xCFFF and 0xD000-0xDFFF gives 0xC000 to 0xDFFF.
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= start && start <= d.endTable[i]) {
            first = std::min(first, d.topTable[i]);
            break;
        }
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= end && end <= d.endTable[i]) {
            last = std::max(last, d.endTable[i]);
            break;
        }
    if (!WriteImageRange(image, first, last, ops)) return 0;
    if (d.firmLinkedBlock[0] == 1) {
        // The first element switches the linked block on and the second is its table index, which
        // is range-checked because it comes from the device description.
        const int k = d.firmLinkedBlock[1];
        if (k >= 0 && k < kFlashTableSize && !WriteImageRange(image, d.topTable[k], d.endTable[k], ops)) return 0;
    }
    // The last block serves as the reset block when no table entry contains 0xFFFC.
    DWORD resetBlock = blocks ? blocks - 1 : 0;
    for (DWORD i = 0; i < blocks; ++i)
        if (d.topTable[i] <= kResetVectorAddress && kResetVectorAddress <= d.endTable[i]) {
            resetBlock = i;
            break;
        }
    if (!WriteImageRange(image, d.topTable[resetBlock], d.endTable[resetBlock], ops)) return 0;
    return ops.end() == 1 ? 1 : 0;
}

// Binds the steps above to the monitor's writer calls. The steps see only this interface, so they
// can also run on another set of callbacks.
FlashWriterOps MonitorWriterOps() {
    FlashWriterOps ops;
    ops.eraseBlock = [](DWORD address) { return WriterEraseBlock(address); };
    ops.write128 = [](DWORD address, const BYTE* record) { return WriterWrite128(address, record); };
    ops.lastStatus = [] { return GetLastWriterStatus(); };
    ops.read256 = [](DWORD address, BYTE* page) { return WriterRead256(address, page); };
    ops.begin = [] { return WriterBegin(); };
    ops.end = [] { return WriterEnd(); };
    ops.jump = [](DWORD address) { return WriterJump(address); };
    return ops;
}

// ---- The sequences

BootConnection& TheBootConnection() {
    // A single instance, created on the first call, whose callbacks are read by the helpers below.
    // They must be set before a sequence starts.
    static BootConnection connection;
    return connection;
}

namespace {

constexpr int kFaqEntry = 0;
constexpr int kNoHelpLink = -1;

constexpr char kDownloadingWriter[] = " Downloading Flash memory write program";
constexpr char kDownloadingFirmware[] = " Downloading firmware file";
constexpr char kErasing[] = " Flash memory erasing ... ";
constexpr char kErasingOk[] = " Flash memory erasing ... OK";
constexpr char kErasingNg[] = " Flash memory erasing ... NG";
constexpr char kWriting[] = " Flash memory writing ... ";
constexpr char kWritingOk[] = " Flash memory writing ... OK";
constexpr char kWritingNg[] = " Flash memory writing ... NG";
constexpr char kReading[] = " Flash memory reading ... ";
constexpr char kReadingOk[] = " Flash memory reading ... OK";
constexpr char kReadingNg[] = " Flash memory reading ... NG";

constexpr char kBootFailed[] = "Boot Failed !";
constexpr char kWriterError[] = "Error downloading Flash memory write program";
constexpr char kDebuggerError[] = "Error initialization of the debugger";

int Fail(LPCSTR text, int faq = kNoHelpLink) {
    // The constant result 0 lets a sequence show its message and leave in one return statement.
    ShowTargetMessage(text, MB_ICONWARNING, faq, 0);
    return 0;
}

void StatusLine(LPCSTR text) {
    if (const auto& append = TheBootConnection().appendStatusLine) append(text);
}

bool HasDialog() {
    return bool(TheBootConnection().appendStatusLine);
}

bool HasPlatform() {
    // InitialiseDebugger calls this callback without testing it, so the sequences that reach it
    // check here first.
    return bool(TheBootConnection().clearPendingFlag);
}

bool CancelRequested() {
    const auto& cancel = TheBootConnection().cancelRequested;
    // Without a callback the sequence cannot be cancelled and runs on.
    return cancel && cancel();
}

std::span<BYTE> Image() {
    return {TheFlashImage().bytes, kFlashImageSize};
}

bool HasDataFlash() {
    return TheDevice().e2Present != 0;
}

int Ecc() {
    return TheDataFlashBlockTable().ecc == 1 ? 1 : 0;
}

DWORD E2BlockCount() {
    return std::min<DWORD>(TheDataFlashBlockTable().count, kMaxDataFlashBlocks);
}

// Steps 1 to 5 of a boot with the firmware download: the session opened and the microcontroller
// booted through the emulator.
int OpenAndBoot() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session || !HasDialog()) return Fail("Failed !");
    // Checked before the link is opened, since later steps use the monitor control and the
    // platform callback without testing them.
    if (!TheMonitorControl() || !HasPlatform()) return 0;
    if (session->Open() != 0) return Fail(kBootFailed, kFaqEntry);
    if (CancelRequested()) return Fail("Boot Canceled !");
    switch (session->BootEraseAndConnect()) {
    case 0:
        return 1;
    case kEraseError:
        return Fail("Flash memory erase error !\nChange device", kFaqEntry);
    case kIdCodeError:
        return Fail("ID code error !", kFaqEntry);
    default:
        return Fail(kBootFailed, kFaqEntry);
    }
}

// The second boot is followed by loading the write program again, because the caller goes on with
// the same writer operations.
int RebootAfterOptionErase() {
    if (!OpenAndBoot()) return 0;
    if (!BootFlashWriteProgram(*TheEmulatorSession())) return Fail(kWriterError);
    return 1;
}

// The option byte's block erased with a second boot when the byte does not hold its value.
int PrepareOptionByte(const FlashWriterOps& ops) {
    // Devices of type 2 skip the option byte check altogether.
    if (TheDevice().protocolType == 2) return 1;
    bool matches = true;
    if (!CheckOptionByte(ops, matches)) return 0;
    if (matches) return 1;
    return EraseOptionByteBlock(ops) == 1 && RebootAfterOptionErase() == 1 ? 1 : 0;
}

// A step's status line completed with OK or NG.
int Reported(LPCSTR ok, LPCSTR ng, int result) {
    StatusLine(result == 1 ? ok : ng);
    return result == 1 ? 1 : 0;
}

// Steps 13 and 14 of the firmware boot: the debugger set up on the running firmware; 1, or 0 with
// the message when `withMessage`.
int InitialiseDebugger(bool withMessage) {
    // Endian setting and reset both run, and the pending flag is cleared, before either result is
    // looked at, so a failure does not leave the flag set.
    CMonitorControl& control = *TheMonitorControl();
    const DWORD endian = control.ApplyEndian();
    const DWORD reset = control.ResetCpu();
    TheBootConnection().clearPendingFlag();
    const bool ok = endian == 0 && reset == 0 &&
                    (TheDevice().protocolType != 2 || (SetDataBankRegister() == 1 && WriteDmaControlRegisters() == 1));
    if (ok) return 1;
    return withMessage ? Fail(kDebuggerError) : 0;
}

} // namespace

int WriteFirmwareErasingFlash(const FlashWriterOps& ops) {
    const std::span<BYTE> image = Image();
    // Comes first because it may boot the device again. The file is loaded before the main erase,
    // so an unreadable firmware file ends the sequence with that erase not yet begun.
    if (!PrepareOptionByte(ops)) return 0;
    if (!LoadFirmwareImage(image)) return 0;
    StatusLine(kErasing);
    if (!EraseAllFlashBlocks(ops)) {
        StatusLine(kErasingNg);
        return 0;
    }
    StatusLine(kErasingOk);
    StatusLine(kWriting);
    return Reported(kWritingOk, kWritingNg, WriteFirmwareAreas(image, ops));
}

int WriteFirmwareKeepingFlash(const FlashWriterOps& ops) {
    const std::span<BYTE> image = Image();
    StatusLine(kReading);
    // The user's flash has to be in the image before the option byte step or the firmware erase
    // can clear blocks. The firmware is loaded after it, as the read would otherwise overwrite the
    // firmware in the image.
    if (!Reported(kReadingOk, kReadingNg, ReadUserFlashIntoImage(image, ops))) return 0;
    RefuseKeptUserBytesOverAnErasedChip();
    TheProtectedRegisterList().ForceIntoImage(FlashImageSlot);
    if (!PrepareOptionByte(ops)) return 0;
    if (!LoadFirmwareImage(image)) return 0;
    StatusLine(kErasing);
    if (!Reported(kErasingOk, kErasingNg, EraseFirmwareBlocks(ops))) return 0;
    StatusLine(kWriting);
    return Reported(kWritingOk, kWritingNg, WriteFirmwareBlocks(image, ops));
}

// Flag 0 keeps the user's flash and data flash by reading them into the image; flag 1 erases both.
// Data flash is dealt with before the flash write program is loaded, and the firmware is checked
// only after the jump, when it is running.
int BootAndDownloadFirmware(int eraseFlag) {
    if (!OpenAndBoot()) return 0;
    const DeviceDescription& d = TheDevice();
    if (eraseFlag == 0 && d.protocolType != 0) TheUserResetAddress() = RestoreUserResetVector(TheResetVectorHolder());
    if (HasDataFlash()) {
        const int result = eraseFlag == 0 ? ReadE2DataFlash() : EraseE2DataFlash();
        if (result != 1) return 0;
    }
    CEmulatorSession& session = *TheEmulatorSession();
    StatusLine(kDownloadingWriter);
    if (!BootFlashWriteProgram(session)) return Fail(kWriterError);
    StatusLine(kDownloadingFirmware);
    const FlashWriterOps ops = MonitorWriterOps();
    const int written = eraseFlag == 1 ? WriteFirmwareErasingFlash(ops) : WriteFirmwareKeepingFlash(ops);
    if (!written) return Fail("Error downloading firmware file");
    if (!JumpToFirmware(ops)) return Fail("Error jumping to firmware program");
    CMonitorControl& control = *TheMonitorControl();
    if (const DWORD checked = control.CheckFirmwareId(); checked != 0) {
        // A board of another device than the one chosen: the output says which two.
        if (checked == kFirmwareOtherChip) WriteTargetOutput(control.OtherChipText().c_str());
        return Fail("Error checking firmware version");
    }
    if (control.InitDebugMode() != 0) return Fail("Error resetting cpu");
    return InitialiseDebugger(true);
}

// Leaves the device erased with no firmware started, so unlike the download it needs neither the
// monitor control nor the platform callback.
int BootAndEraseFlash() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session || !HasDialog()) return Fail("Failed !");
    if (session->Open() != 0) return Fail(kBootFailed, kFaqEntry);
    if (CancelRequested()) return Fail("Boot Canceled !");
    // A status other than 0 is a failure; only the ID code error gets a message of its own.
    if (const LinkStatusWord word = session->BootForProgramFlash())
        return Fail(word == kIdCodeError ? "ID code error !" : kBootFailed, kFaqEntry);
    if (HasDataFlash() && EraseE2DataFlash() != 1) return 0;
    StatusLine(kDownloadingWriter);
    if (!BootFlashWriteProgram(*session)) return Fail(kWriterError);
    StatusLine(kErasing);
    if (!Reported(kErasingOk, kErasingNg, EraseAllFlashBlocks(MonitorWriterOps())))
        return Fail("Error erasing flash memory");
    return 1;
}

// Reconnects and jumps to firmware that is already in the flash; no image is loaded or written
// here. Failures return 0 without a message from this function, except for the CPU reset. The
// dialog is not required, as StatusLine ignores a missing callback.
int DownloadFirmwareNoBoot() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session || !TheMonitorControl() || !HasPlatform()) return 0;
    if (session->Reconnect() != 0) return 0;
    if (CancelRequested()) return 0;
    if (session->BootEraseAndConnect() != 0) return 0;
    StatusLine(kDownloadingWriter);
    if (!BootFlashWriteProgram(*session)) return 0;
    StatusLine(kDownloadingFirmware);
    if (!JumpToFirmware(MonitorWriterOps())) return 0;
    CMonitorControl& control = *TheMonitorControl();
    if (control.CheckFirmwareId() != 0) return 0;
    if (control.InitDebugMode() != 0) return Fail("Error resetting cpu");
    return InitialiseDebugger(false);
}

// ---- E2 data flash, data bank and DMA

int ReadE2DataFlash() {
    const int ecc = Ecc();
    // Results other than 1 are passed on unchanged, so callers must compare with 1 and not just
    // test for nonzero.
    if (const int mode = SetDataFlashMode(1, ecc); mode != 1) return mode;
    StatusLine(" E2 Data Flash memory reading ... ");
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    FlashImage& image = TheFlashImage();
    std::vector<BYTE> block(e2.size);
    for (DWORD i = 0; i < E2BlockCount(); ++i) {
        // Cleared before the read so that a block that fails is not taken as loaded; the flag
        // returns only once the bytes are in the image.
        image.e2Loaded[i] = 0;
        if (const int read = ReadDataFlash(e2.blockStart[i], block.data(), int(e2.size), ecc); read != 1) {
            SetDataFlashMode(1, ecc);
            StatusLine(" E2 Data Flash memory reading ... NG");
            return read;
        }
        PutBytes(Image(), e2.blockStart[i], block.data(), e2.size);
        image.e2Loaded[i] = 1;
        image.e2Dirty[i] = 0;
    }
    StatusLine(" E2 Data Flash memory reading ... OK");
    return SetDataFlashMode(1, ecc);
}

// Erases block by block and sets the image copy to 0xFF to match, with the loaded and dirty flags
// cleared. It enters with mode 1 and leaves with mode 0, on failure too, whereas the read keeps
// mode 1.
int EraseE2DataFlash() {
    const int ecc = Ecc();
    if (const int mode = SetDataFlashMode(1, ecc); mode != 1) return mode;
    StatusLine(" E2 Data Flash memory erasing ... ");
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    FlashImage& image = TheFlashImage();
    const std::vector<BYTE> blank(e2.size, 0xFF);
    for (DWORD i = 0; i < E2BlockCount(); ++i) {
        image.e2Dirty[i] = 0;
        image.e2Loaded[i] = 0;
        // The block is named by the address one below its end entry, as in FlashEraseList.
        if (const int erased = EraseDataFlashBlock(e2.blockEnd[i] - 1); erased != 1) {
            SetDataFlashMode(0, ecc);
            StatusLine(" E2 Data Flash memory erasing ... NG");
            return erased;
        }
        PutBytes(Image(), e2.blockStart[i], blank.data(), e2.size);
    }
    StatusLine(" E2 Data Flash memory erasing ... OK");
    return SetDataFlashMode(0, ecc);
}

int SetDataBankRegister() {
    const DeviceDescription& d = TheDevice();
    if (d.protocolType != 2) return 0;
    const McuModeRecord& mcu = TheMcuModeRecord();
    // Nothing needs setting outside this combination of device and mode, so it counts as success.
    if (d.memAreaExt != 1 || mcu.processorMode != 1 || mcu.fourMbSpace != 1) return 1;
    int bit = 0;
    // Finds the lowest set bit, where the three-bit field starts. A dataBankBit of 0x38 gives bit
    // 3, so the item carries 0xC7 and 7 << 3 = 0x38.
    while (bit < 8 && !(d.dataBankBit & (1u << bit)))
        ++bit;
    // No bit is set in the low byte, so there is no field to write.
    if (bit == 8) return 0;
    const MaskedRegisterItem item = {d.dataBankReg, 'B', uint16_t(~d.dataBankBit & 0xFF), uint16_t(7u << bit)};
    return WriteMaskedRegisters(0, 1, &item) == 1 ? 1 : 0;
}

int WriteDmaControlRegisters() {
    const DeviceDescription& d = TheDevice();
    if (d.protocolType != 2) return 0;
    MaskedRegisterItem items[5];
    int count = 0;
    // The list ends at the first register address of 0 or after five entries, so entries behind a
    // zero are not used.
    while (count < 5 && d.dmaCon[count] != 0) {
        items[count] = {d.dmaCon[count], 'B', d.dmaSetBitData[count], d.dmaDisableData[count]};
        ++count;
    }
    // A device that lists no registers has nothing to write and succeeds.
    if (count == 0) return 1;
    return WriteMaskedRegisters(1, count, items) == 1 ? 1 : 0;
}
