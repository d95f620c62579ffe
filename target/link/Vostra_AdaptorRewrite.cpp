/*
 * Decides whether the firmware in the emulator matches the adapter program file and, when the user
 * agrees or the flash is damaged, writes the file's image into the emulator. CheckFirmware drives
 * this: it reads identity, flash sum and version blocks through the driver, and after a successful
 * download it returns to the top of its loop to check the result. DownloadFirmware guards the
 * rewrite with a process-wide flag, then Download sends the monitor programs and the adapter image
 * in a fixed order. The driver memory must be set first, and CheckFirmware leaves in m_flashSum
 * the value that the image's checksum needs.
 */
#include "target/link/Vostra_AdaptorRewrite.h"

#include <cstring>
#include <string>

#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"
#include "target/link/FirmwareProgressDlg.h"
#include "target/link/UleDriverDll.h"

namespace {

// Belongs to the process and not to an object, and neither success nor failure of a download
// clears it.
bool g_downloadStarted = false;

constexpr DWORD kFirstIdentity = 0x1000;
constexpr DWORD kSecondIdentity = 0x11000;
// Shares the WORD return value with driver and file codes, so callers here just test for nonzero.
constexpr WORD kRefused = 0xFFFF;

void Warn(const std::string& text) {
    ShowTargetMessage(text.c_str(), MB_OK | MB_ICONWARNING, -1, -1);
}

bool Ask(LPCSTR text) {
    return ShowTargetMessage(text, MB_OKCANCEL | MB_ICONQUESTION, -1, -1) == IDOK;
}

// The text has to end with an opening bracket, since the closing one is added here: "file. (" and
// "a.mot" give "file. (a.mot)".
std::string Named(LPCSTR text, const std::string& name) {
    return text + name + ")";
}

// The two status letters the emulator writes back ("SM", "PE", ...), or two zero bytes.
struct Status {
    BYTE bytes[2] = {0, 0};
    // Copies raw bytes, so the letters compare in memory order even when the source is a uint16_t;
    // `from` must point at two readable bytes or more.
    explicit Status(const void* from) { std::memcpy(bytes, from, 2); }
    bool Ok() const { return bytes[0] == 0 && bytes[1] == 0; }
    bool Is(const char* letters) const { return bytes[0] == BYTE(letters[0]) && bytes[1] == BYTE(letters[1]); }
};

// Shows the file message of a failed image load: `openText` for a file that cannot be opened,
// `readText` for one that cannot be read.
void ShowFileFault(FirmwareFileFault fault, const std::string& name, LPCSTR openText, LPCSTR readText) {
    Warn(Named(fault == FirmwareFileFault::Open ? openText : readText, name));
}

} // namespace

void ResetFirmwareDownloadLatch() {
    g_downloadStarted = false;
}

CVostra_AdaptorRewrite::CVostra_AdaptorRewrite(LPCSTR mainName, LPCSTR eraseName, LPCSTR writeName,
                                               LPCSTR adapterName, DWORD versionAddress, DWORD lowerStart,
                                               DWORD lowerEnd, DWORD upperStart, DWORD upperEnd,
                                               DWORD checksumAddress)
    : m_strMain(mainName), m_strErase(eraseName), m_strWrite(writeName), m_strAdapter(adapterName),
      m_dwVersionAddress(versionAddress), m_ranges{lowerStart, lowerEnd, upperStart, upperEnd, checksumAddress} {
    CMotFileReader reader;
    FirmwareFileFault fault;
    // Settled here for the life of the object and handed to each later load of the adapter file.
    m_bLowerRange = AdapterHasLowerRange(reader, m_strAdapter.c_str(), lowerStart, lowerEnd, fault);
    // A file that cannot be opened brings no message at this point; ReadVersionBlocks reports it
    // once the file is needed.
    if (fault == FirmwareFileFault::Read) Warn("Error reading adapter program file");
}

void CVostra_AdaptorRewrite::SetVersionRecord(BYTE* record) {
    m_pVersionRecord = record;
    // DownloadFirmware fills the record from the file as long as this first byte is still 0xFF.
    // The buffer stays the caller's, must hold kFirmwareBlockSize bytes and must outlive its use
    // here; null turns recording off.
    if (record) record[0] = 0xFF;
}

int CVostra_AdaptorRewrite::ReadEmulatorBlock(DWORD address, FirmwareBlock& block) {
    return m_pMemory->EmulatorReadMemory(kFirmwareBlockSize, block.data(), address, 1);
}

WORD CVostra_AdaptorRewrite::ReadVersionBlocks(FirmwareBlock& lower, FirmwareBlock& upper) {
    CMotFileReader reader;
    FirmwareFileFault fault;
    const DWORD code =
        ReadAdapterVersionBlocks(reader, m_strAdapter.c_str(), m_dwVersionAddress, m_bLowerRange, lower, upper, fault);
    // The last branch is for a file that reads without a fault but lacks a needed version block:
    // the code is nonzero although the fault is neither Open nor Read.
    if (fault == FirmwareFileFault::Open)
        Warn(Named("Can't find adapter program file. (", m_strAdapter));
    else if (fault == FirmwareFileFault::Read)
        Warn("Error reading adapter program file");
    else if (code != 0)
        Warn(Named("Can't find Emulator firmware file. (", m_strAdapter));
    return WORD(code);
}

// Each pass either returns or downloads and starts over, so rewritten firmware faces the same
// tests as untouched firmware. With older firmware, pass one compares, asks and downloads; pass
// two finds equal blocks and returns 0. A second download is refused by the process-wide flag,
// which keeps the loop from going round for ever.
WORD CVostra_AdaptorRewrite::CheckFirmware() {
    if (!m_pMemory) return kRefused;
    FirmwareBlock identity{};
    if (int code = ReadEmulatorBlock(kFirstIdentity, identity)) return WORD(code);
    // This identity is read once, ahead of the loop; if it is not accepted, no download is
    // offered.
    if (!IsAcceptedIdentity(identity)) return kRefused;
    bool damagedBefore = false;
    for (;;) {
        uint16_t sum = 0;
        if (int code = m_pMemory->SumCheck(&sum)) return WORD(code);
        BYTE result[2];
        std::memcpy(result, &sum, 2);
        // The first byte in memory is nonzero for damaged flash, the second is the flash sum. On a
        // little-endian host 0x5500 gives result[0] = 0 and a flash sum of 0x55. It is stored
        // before the damage test because the download started from there passes it to
        // LoadAdapterImage.
        m_flashSum = result[1];
        if (result[0] != 0) {
            // Damage found again after a download means the rewrite did not help, so the check
            // gives up instead of trying once more.
            if (damagedBefore) {
                ShowTargetMessage("The contents of a flash memory are damaged.", MB_OK, -1, -1);
                return kRefused;
            }
            damagedBefore = true;
            ShowTargetMessage("The contents of a flash memory are damaged.\nEmulator firmware is downloaded.", MB_OK,
                              -1, -1);
            if (WORD code = DownloadFirmware()) return code;
            continue;
        }
        // Read on each pass, because a download may have changed it.
        if (int code = ReadEmulatorBlock(kSecondIdentity, identity)) return WORD(code);
        if (!IsAcceptedIdentity(identity)) {
            if (!Ask("Emulator firmware does not correspond to work with this version of ZOR. \nUpdate now?"))
                return kRefused;
            if (WORD code = DownloadFirmware()) return code;
            continue;
        }
        FirmwareBlock emulatorLower{}, emulatorUpper{}, fileLower{}, fileUpper{};
        if (int code = ReadEmulatorBlock(m_dwVersionAddress - kVersionLowerDistance, emulatorLower)) return WORD(code);
        if (int code = ReadEmulatorBlock(m_dwVersionAddress, emulatorUpper)) return WORD(code);
        if (WORD code = ReadVersionBlocks(fileLower, fileUpper)) return code;
        const auto keep = [this](const FirmwareBlock& block) {
            if (m_pVersionRecord) std::memcpy(m_pVersionRecord, block.data(), kFirmwareBlockSize);
        };
        // The record takes the file's version in the expectation that it will be installed; the
        // branches below where the user declines put the emulator's own block back.
        keep(fileUpper);
        // Lower blocks are tested for equality alone, with no notion of older or newer, and before
        // the upper ones. Without a lower range the emulator's lower block has no say.
        if (m_bLowerRange && emulatorLower != fileLower) {
            if (!Ask("The another version of Emulator firmware is necessary to work with this application program. "
                     "\nDownload now?")) {
                keep(emulatorUpper);
                ShowTargetMessage("The Emulator firmware does not correspond.", MB_OK | MB_ICONQUESTION, -1, -1);
                return kRefused;
            }
            if (WORD code = DownloadFirmware()) return code;
            continue;
        }
        // Negative means that the emulator's block sorts below the file's: "V02.09" against
        // "V02.10" differs first at '0' against '1', so the newer version is offered.
        const int order = CompareVersionBlocks(emulatorUpper, fileUpper);
        if (order == 0) return 0;
        if (order < 0) {
            if (!Ask("A newer version of Emulator firmware is available. \nUpdate now?")) {
                keep(emulatorUpper);
                return kRefused;
            }
        } else if (!Ask("An older version of Emulator firmware is necessary to work with this application program. "
                        "\nDownload older version now?")) {
            keep(emulatorUpper);
            ShowTargetMessage("The Emulator firmware does not correspond.", MB_OK | MB_ICONQUESTION, -1, -1);
            return kRefused;
        }
        if (WORD code = DownloadFirmware()) return code;
    }
}

WORD CVostra_AdaptorRewrite::DownloadFirmware() {
    if (g_downloadStarted) {
        Warn("Emulator firmware file download error.");
        return kRefused;
    }
    // Set before the file is read, so an attempt that fails at the version blocks uses up the
    // download as well.
    g_downloadStarted = true;
    // When CheckFirmware comes here because of damage or a wrong second identity on its first
    // pass, it has not stored a version yet, so the file's upper block is fetched now.
    if (m_pVersionRecord && m_pVersionRecord[0] == 0xFF) {
        FirmwareBlock lower{}, upper{};
        if (WORD code = ReadVersionBlocks(lower, upper)) return code;
        std::memcpy(m_pVersionRecord, upper.data(), kFirmwareBlockSize);
    }
    return Download();
}

WORD CVostra_AdaptorRewrite::SendMonitorProgram(LPCSTR name, LPCSTR kind) {
    CMotFileReader reader;
    MonitorImage image;
    FirmwareFileFault fault;
    if (DWORD code = LoadMonitorImage(reader, name, image, fault)) {
        ShowFileFault(fault, name, "Can't find Emulator firmware file. (", "Can't read Emulator firmware file. (");
        return WORD(code);
    }
    const std::string prefix = std::string("Emulator firmware ") + kind + " program ";
    // Two results come back: the return code says whether the call worked, and the first two bytes
    // of the image buffer then hold the status. The code is tested first, and the buffer no longer
    // holds the program as loaded.
    if (int code = m_pMemory->ProgDownload(image.size, image.bytes.data(), image.checksum)) {
        Warn(prefix + "file download error.");
        return WORD(code);
    }
    const Status status(image.bytes.data());
    if (status.Ok()) return 0;
    Warn(prefix + (status.Is("SM") ? "checksum error." : status.Is("PE") ? "protocol error." : "unknown error."));
    return kRefused;
}

WORD CVostra_AdaptorRewrite::ChangeWriteMode(BYTE mode) {
    uint16_t result = 0;
    if (int code = m_pMemory->PreEraseWriteErase(mode, &result)) {
        Warn("Can't change pre erase/write mode .");
        return WORD(code);
    }
    const Status status(&result);
    if (status.Ok()) return 0;
    // The status letters are told apart for mode 0 alone, whose messages speak of the erase
    // command; other modes share one text.
    if (mode != 0)
        Warn("Can't change pre erase/write mode .");
    else
        Warn(status.Is("ER")   ? "Erase command erase error."
             : status.Is("PE") ? "Erase command protocol error."
                               : "Erase command unknown error.");
    return kRefused;
}

WORD CVostra_AdaptorRewrite::SendAdapterImage(CFirmwareProgressDlg& progress) {
    CMotFileReader reader;
    AdapterImage image;
    FirmwareFileFault fault;
    if (DWORD code = LoadAdapterImage(reader, m_strAdapter.c_str(), m_ranges, m_bLowerRange, m_flashSum, image, fault)) {
        Warn(Named("Can't find Emulator firmware file. (", m_strAdapter));
        return WORD(code);
    }
    const DWORD total = WrittenAdapterBytes(image);
    DWORD done = 0;
    for (DWORD offset = 0; offset < image.length; offset += kAdapterBlockSize) {
        // The test for zero avoids dividing 0 by 0 when there is nothing to send. With three
        // blocks to send, total is 3072 and the bar stands at 0, 33 and 66 percent before them.
        progress.SetPosition(total ? int(double(done) / total * 100) : 0);
        const BYTE* source = image.bytes.data() + offset;
        // Blocks that are wholly erased are not sent; Download has issued the erase command before
        // this point.
        if (IsErasedBlock(source, kAdapterBlockSize)) continue;
        // The driver writes the emulator's status over the first two bytes of the block it sends.
        BYTE block[kAdapterBlockSize];
        std::memcpy(block, source, kAdapterBlockSize);
        const int code = m_pMemory->AdapterProgramDownload(image.base + offset, block,
                                                           NegatedByteSum(block, kAdapterBlockSize));
        const Status status(block);
        if (code != 0 || !status.Ok()) {
            // A failed call brings no status back: the block's own bytes are no status.
            Warn(code == 0 && status.Is("SM")   ? "Emulator firmware write checksum error."
                 : code == 0 && status.Is("WT") ? "Emulator firmware write error."
                 : code == 0 && status.Is("PE") ? "Emulator firmware write protocol error."
                                                : "Emulator firmware write unknown error.");
            return kRefused;
        }
        done += kAdapterBlockSize;
    }
    // Starts as something other than two zeros, so a call that returns 0 without writing a status
    // does not pass for success.
    BYTE result[2] = {0xFF, 0xFF};
    if (int code = m_pMemory->AdapterProgramDownload(0xFFFFFFFF, result, 0)) {
        Warn("Emulator firmware write error.");
        return WORD(code);
    }
    if (!Status(result).Ok()) {
        Warn("Emulator firmware file download error.");
        return kRefused;
    }
    progress.SetPosition(100);
    return 0;
}

// The order matters: write mode is opened first, the main program follows, and mode 0, whose
// failures are reported as erase errors, comes after the erase program has been sent. Mode 1 is
// then set again ahead of the write program. The first nonzero code ends the sequence, and the
// later steps do not run.
WORD CVostra_AdaptorRewrite::Download() {
    CFirmwareProgressDlg progress;
    progress.Open();
    uint16_t result = 0;
    if (int code = m_pMemory->MonpOpen(&result)) {
        Warn("Can't change Emulator firmware write mode.");
        return WORD(code);
    }
    // Here the call itself worked but the answer is not zero; its value is not looked at further.
    if (result != 0) {
        Warn("Can't change Emulator firmware write mode.");
        return kRefused;
    }
    if (WORD code = SendMonitorProgram(m_strMain.c_str(), "write main")) return code;
    if (WORD code = ChangeWriteMode(1)) return code;
    if (WORD code = SendMonitorProgram(m_strErase.c_str(), "erase")) return code;
    if (WORD code = ChangeWriteMode(0)) return code;
    if (WORD code = ChangeWriteMode(1)) return code;
    if (WORD code = SendMonitorProgram(m_strWrite.c_str(), "write")) return code;
    return SendAdapterImage(progress);
}
