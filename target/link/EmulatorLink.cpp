/*
 * Talks to the emulator through the selected driver in two ways: framed packets that are sent and
 * answered, and direct reads and writes of emulator registers. Boot-loader commands are wrapped
 * into such packets by BootCommand, and their answers land in the shared m_reply, which the next
 * command overwrites. Open and Reconnect bring up power, reset and transfer speed before they ask
 * the boot loader for its version and compare the device identity. The ID code handshakes of the
 * boot methods build on the same relay. Zero means success in most answers, but a cancelled prompt
 * may show only in LinkStopMark, so both must be tested after a power step.
 */
#include "target/link/EmulatorLink.h"

#include <cstring>

#include "platform/afx/UiDriver.h"
#include "platform/win/Clock.h"
#include "target/base/TargetAccess.h"
#include "target/link/BootSequence.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorControl.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"
#include "target/base/ProfileReader.h"
#include "target/link/IdCodeDlg.h"
#include "target/link/PowerSupplyDlg.h"
#include "target/link/RunCommands.h"
#include "target/link/Vostra_AdaptorRewrite.h"
#include "target/settings/RunOptions.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Set to 0x80 when the user cancels a prompt or the prompts run out. PowerUp can answer 0 with
// this mark set, which is why Open tests it separately.
volatile BYTE LinkStopMark = 0;

namespace {

// Replies that carry a status code instead of data, in the order they are compared.
constexpr BYTE kStatusReplies[] = {0x83, 0x85, 0xA1, 0x15, 0x91, 0xA3, 0xFF};

// The driver's answer to a reply that does not fit the buffer it was given ("Read operation
// failed."), and what the output window says of it.
constexpr int kDriverReplyTooLong = 1;
constexpr char kReplyTooLongText[] = "Emulator reply longer than expected";
// A reply that carries fewer bytes than its reader takes out of it.
constexpr char kReplyTooShortText[] = "Emulator reply shorter than expected";

// State of the connector test in CheckConnectorWithPrompt: whether a period has begun, and the
// tick of its last test.
bool g_connectorPeriodStarted = false;
DWORD g_lastConnectorTest = 0;

// Without a session the link does not count as down, so these operations also work before a
// session exists.
bool LinkDown() {
    CEmulatorSession* session = TheEmulatorSession();
    return session && session->Status().IsLinkDown();
}

// What a status read the emulator never answered says of the link: its own cause once it is down
// (the time-out the failed read latched, or the refusal that left it down), else the time-out.
LinkStatusWord LostLinkCause() {
    CEmulatorSession* session = TheEmulatorSession();
    return session && session->Status().IsLinkDown() ? session->DownCause() : kLinkTimeout;
}

} // namespace

// The next CheckConnectorWithPrompt starts a new period and returns without reading the register.
void ResetConnectorTestPeriod() {
    g_connectorPeriodStarted = false;
    g_lastConnectorTest = 0;
}

CEmulatorLink::CEmulatorLink(CUleDrvMemory* memory) : m_pMemory(memory) {}

LinkStatusWord CEmulatorLink::SendLinkPacket(const BYTE* packet) {
    // The first two bytes hold the length, high byte first, without counting themselves: 00 02 cmd
    // 81 gives 2 + 2 = 4 bytes to send.
    uint16_t total = uint16_t((packet[0] << 8 | packet[1]) + 2);
    return m_pMemory->SendLinkPacket(total, packet, 0, 1) == 0 ? kLinkOk : kLinkTimeout;
}

LinkStatusWord CEmulatorLink::ReceiveReplyOnce(std::span<BYTE> reply) {
    const uint16_t capacity = uint16_t(std::min<size_t>(reply.size(), 0xFFFF));
    // Four bytes are the smallest packet: two of length, one of content and the closing 0x81.
    if (capacity < 4) return kLinkTimeout;
    const int answer = m_pMemory->ReceiveLinkPacket(0, reply.data(), capacity, 1);
    // The driver dropped a reply longer than the buffer: the emulator answered more than the
    // exchange asked for, or the transfer was damaged. It fails as a lost reply does.
    if (answer == kDriverReplyTooLong) WriteTargetOutput(kReplyTooLongText);
    if (answer != 0) return kLinkTimeout;
    // A reply too short for its command and closing byte is a damaged one; what lies past the end of
    // a shorter reply is cleared, so that no byte of an earlier reply is read as part of this one.
    const size_t length = LinkReplyLength(reply);
    if (length < 4 || length > capacity) return kLinkTimeout;
    std::fill(reply.begin() + length, reply.begin() + capacity, BYTE(0));
    // A four-byte reply 00 02 code 81 is a status when its code is listed: 00 02 91 81 answers
    // 0x91. The code 0xFF counts as a time-out, and an unlisted code leaves the reply to be read
    // as data.
    if (reply[0] == 0x00 && reply[1] == 0x02 && reply[3] == 0x81) {
        for (BYTE code : kStatusReplies)
            if (reply[2] == code) return code == 0xFF ? kLinkTimeout : LinkStatusWord(code);
    }
    return kLinkOk;
}

// Counts the two length bytes plus the data, so after success a caller may read reply[2] up to
// reply[1 + bytes].
LinkStatusWord CEmulatorLink::ExpectReplyBytes(std::span<const BYTE> reply, size_t bytes) {
    if (LinkReplyLength(reply) >= 2 + bytes) return kLinkOk;
    WriteTargetOutput(kReplyTooShortText);
    return kLinkTimeout;
}

LinkStatusWord CEmulatorLink::ReceiveReply(std::span<BYTE> reply, int seconds) {
    m_pMemory->SetTimeout(seconds);
    LinkStatusWord result = ReceiveReplyOnce(reply);
    // Only a failed receive is a cancelled one; a reply that came leaves the flag for the next.
    if (result == kLinkTimeout && m_abort == 1) {
        m_abort = 0;
        result = kLinkCancelled;
    }
    // The 30-second limit is put back after success and failure alike, so a short limit does not
    // carry over to later driver calls.
    m_pMemory->SetTimeout(30);
    return result;
}

LinkStatusWord CEmulatorLink::Transact(const BYTE* packet, std::span<BYTE> reply) {
    // The connector comes first and a failed send ends the exchange, so neither case sits out the
    // 30-second wait for a reply.
    if (LinkStatusWord connector = CheckConnectorWithPrompt()) return connector;
    if (SendLinkPacket(packet) != kLinkOk) return kLinkTimeout;
    return ReceiveReply(reply, 30);
}

LinkStatusWord CEmulatorLink::CancelReceive() {
    // This only raises the flag. The waiting receive still ends by the driver's own answer, and
    // ReceiveReply then turns a time-out into kLinkCancelled.
    m_abort = 1;
    return 0;
}

LinkStatusWord CEmulatorLink::SendShortCommand(BYTE command, std::span<BYTE> reply) {
    const BYTE packet[4] = {0x00, 0x02, command, 0x81};
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    return ReceiveReply(reply, 5);
}

// Moves m_registerCount bytes, so the buffer must hold that many; the control register handshake
// raises the count to 4, and the callers here pass four-byte buffers.
int CEmulatorLink::ReadRegister(uint32_t address, BYTE* buffer) {
    return m_pMemory->ReadMemory(m_registerCount, buffer, address, 1);
}

int CEmulatorLink::WriteRegister(uint32_t address, const BYTE* buffer) {
    return m_pMemory->WriteMemory(m_registerCount, buffer, address, 1);
}

// Moves four bytes whatever m_registerCount is at the moment.
int CEmulatorLink::WriteWideRegister(uint32_t address, const BYTE value[4]) {
    return m_pMemory->WriteMemory(4, value, address, 4);
}

int CEmulatorLink::ReadSupply(uint32_t address, BYTE* buffer) {
    return m_pMemory->EmulatorReadMemory(m_registerCount, buffer, address, 1);
}

int CEmulatorLink::WriteSupply(uint32_t address, const BYTE* buffer) {
    return m_pMemory->EmulatorWriteMemory(m_registerCount, buffer, address, 1, 0);
}

// A failed read returns before the write, so a register whose content is unknown is left alone.
// Bits are cleared before they are set: 0x05 with clear 0x03 and set 0x02 becomes 0x04, then 0x06.
int CEmulatorLink::ChangeSupplyBits(uint32_t address, BYTE clear, BYTE set) {
    BYTE value[4] = {};
    if (int code = ReadSupply(address, value)) return code;
    value[0] = BYTE((value[0] & ~clear) | set);
    return WriteSupply(address, value);
}

// Works like ChangeSupplyBits on one byte of the register; the other bytes that were read go back
// unchanged.
int CEmulatorLink::ChangeRegisterBits(uint32_t address, int byte, BYTE clear, BYTE set) {
    BYTE value[4] = {};
    if (int code = ReadRegister(address, value)) return code;
    value[byte] = BYTE((value[byte] & ~clear) | set);
    return WriteRegister(address, value);
}

uint64_t CEmulatorLink::Requests() const {
    return m_pMemory ? m_pMemory->Requests() : 0;
}

LinkStatusWord CEmulatorLink::CheckConnector() {
    BYTE value[4] = {};
    // A status never read tells nothing of the connector: the link is lost, never "fine".
    if (ReadRegister(kRegStatus, value) != 0) return LostLinkCause();
    // A set bit 0x10 in the second status byte means the connector is off.
    return (value[1] & 0x10) ? kLinkNoConnector : kLinkOk;
}

LinkStatusWord CEmulatorLink::CheckConnectorWithPrompt() {
    DWORD now = GetTickCount();
    // The first call just starts the period, so a fresh connection is not held up by a test.
    if (!g_connectorPeriodStarted) {
        g_connectorPeriodStarted = true;
        g_lastConnectorTest = now;
        return 0;
    }
    // At most one test in 500 ms, since Transact and the break polling come through here often.
    // The unsigned difference survives the tick counter's wrap: now 100 and last 0xFFFFFF9C give
    // 200, so no test is due.
    if (now - g_lastConnectorTest < 500) return 0;
    g_lastConnectorTest = now;
    // A link known to be down raises no connector prompt; the caller's own access then reports the
    // loss.
    if (LinkDown()) return 0;
    for (int asked = 0;; ++asked) {
        BYTE value[4] = {};
        if (ReadRegister(kRegStatus, value) != 0) return LostLinkCause();
        if (!(value[1] & 0x10)) return 0;
        // The register is read again after each Retry; after kMostRepeatedAsks prompts the
        // connector is reported missing without another one.
        if (asked == kMostRepeatedAsks ||
            ShowTargetMessage("Connector disconnected", MB_RETRYCANCEL | MB_ICONWARNING, -1, -1) != IDRETRY)
            return kLinkNoConnector;
    }
}

LinkStatusWord CEmulatorLink::GetBreakStatus() {
    if (LinkStatusWord connector = CheckConnectorWithPrompt()) return connector;
    BYTE value[4] = {};
    // A status the emulator never gave is no "still running": the link is lost (an emulator
    // unplugged while the program runs), and the run ends on it at once.
    if (ReadRegister(kRegStatus, value) != 0) return kLinkTimeout;
    // Besides 0 and 1 this can answer a connector or time-out word, so callers must compare with 1
    // and not merely test for nonzero.
    return (value[0] & 0x20) ? 1 : 0;
}

LinkStatusWord CEmulatorLink::SetControlBit7(int on) {
    return LinkStatusWord(ChangeRegisterBits(kRegStatus, 1, 0x80, on ? 0x80 : 0));
}

LinkStatusWord CEmulatorLink::SetCommSpeed(int index) {
    if (TheDevice().protocolType == 1 || IsEventControllerDevice()) {
        static const struct {
            int command, divider;
        } kSpeeds[] = {{0xB0, 2}, {0xB1, 3}, {0xB2, 4}, {0xB3, 5}, {0xB4, 7}, {0xB5, 8}, {0xB6, 9}, {0xB7, 10}, {0xB8, 11}};
        // An index outside 0 to 8 falls back to the first entry. Index 4, for example, sends boot
        // command 0xB4 and sets divider 7.
        const auto& speed = (index >= 0 && index <= 8) ? kSpeeds[index] : kSpeeds[0];
        // The boot loader gets its command before the emulator's own divider changes.
        BootSetBaudRate(speed.command);
        const uint16_t saved = m_registerCount;
        m_registerCount = 4;
        const BYTE divider[4] = {0x00, BYTE(speed.divider), 0x00, 0x00};
        WriteWideRegister(kRegDivider, divider);
        m_registerCount = saved;
        Delay(1);
        return 0;
    }
    BYTE value[4] = {};
    ReadRegister(kRegControl, value);
    // The index goes into bits 4 to 6 and the other bits of the byte stay: 0x85 with index 3
    // becomes 0xB5. In the second byte the top two bits are kept.
    value[0] = BYTE((value[0] & 0x8F) | ((index & 7) << 4));
    value[1] = BYTE((value[1] & 0xC0) | (index <= 5 ? 0x10 : 0x3F));
    WriteRegister(kRegControl, value);
    Delay(1);
    return 0;
}

// Three answers are possible: 1 for a voltage, 0 for none and kLinkTimeout for an unread status.
// Callers must therefore compare with 1 or 0 and not treat nonzero as power.
LinkStatusWord CEmulatorLink::DetectTargetPower() {
    BYTE value[4] = {};
    // An emulator that does not answer shows neither a voltage nor its absence.
    if (ReadRegister(kRegStatus, value) != 0) return kLinkTimeout;
    return (value[1] & 0x01) ? 1 : 0;
}

LinkStatusWord CEmulatorLink::CheckResetPin() {
    BYTE value[4] = {};
    // An emulator that does not answer shows no pin level: its silence is the link's failure, not a
    // low reset pin the user could raise.
    if (ReadRegister(kRegStatus, value) != 0) return kLinkTimeout;
    // The answer is inverted against the bit: 0 for a set bit, 1 for a clear one, which is the low
    // pin.
    return (value[0] & 0x04) ? 0 : 1;
}

LinkStatusWord CEmulatorLink::ResetCpuByEmulator(int code) {
    // The code goes out high byte first in the first two bytes, so code 1 is sent as 00 01 00 00.
    const BYTE value[4] = {BYTE(code >> 8), BYTE(code), 0, 0};
    return LinkStatusWord(WriteWideRegister(kRegResetRequest, value));
}

LinkStatusWord CEmulatorLink::ResetCpu() {
    // These words are global, so they are cleared before the monitor is touched; they stay cleared
    // even when InitDebugMode fails.
    LinkStopMark = 0;
    EngineSteppingWord = 0;
    EnginePendingBreak = 0;
    // The monitor control holds no state of its own: before the connection made the process-wide
    // one, a local one runs the same steps.
    CMonitorControl local;
    CMonitorControl* control = TheMonitorControl() ? TheMonitorControl() : &local;
    if (LinkStatusWord word = control->InitDebugMode()) return word;
    Delay(50);
    return LinkStatusWord(control->ResetCpuRegisters());
}

LinkStatusWord CEmulatorLink::Delay(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    // The unsigned difference keeps the wait right when the tick counter wraps; the wait may run
    // longer than asked, because Sleep gives up the processor.
    while (GetTickCount() - start < milliseconds)
        Sleep(1);
    return 0;
}

LinkStatusWord CEmulatorLink::MarkProgramFlashMode() {
    if (GetEmulatorMode() != kModeProgramFlash) return 0;
    const BYTE value[4] = {0x00, 0x01, 0x00, 0x00};
    return LinkStatusWord(WriteWideRegister(kRegProgramFlashMode, value));
}

LinkStatusWord CEmulatorLink::PowerOffTarget(int resetRelease) {
    // For protocol type 1 a link that is down is left alone; for the other types the register
    // accesses are still tried.
    if (TheDevice().protocolType == 1 && LinkDown()) return 0;
    // Only the beginning of the library name is compared, so longer names that start with this
    // text match too.
    if (std::strncmp(GetLibraryName(), "Tessel Tarnex SYSTEM", std::strlen("Tessel Tarnex SYSTEM")) == 0)
        ChangeRegisterBits(kRegStatus, 0, 0, 0x08);
    if (resetRelease == 1) MarkProgramFlashMode();
    if (TheDevice().powerSupply == 1) {
        // The confirm bit is dropped before the voltage selection is cleared, the reverse of
        // SupplyTargetPower, which confirms last.
        ChangeSupplyBits(kSupplyConfirm, 0x01, 0);
        ChangeSupplyBits(kSupplySelect, 0x03, 0);
    }
    return 0;
}

// ---- Boot relay

namespace {

bool ProtocolHasIdCode() {
    return TheDevice().protocolType >= 1 && TheDevice().protocolType <= 4;
}

bool ProtocolHasPages() {
    return TheDevice().protocolType >= 2 && TheDevice().protocolType <= 4;
}

} // namespace

// Wraps n command bytes that expect m bytes of answer. With n = 1, m = 8 and command 0xFB the
// packet is 00 06 00 01 00 08 FB 81. On success the answer starts at m_reply[2] and stays until
// the next exchange.
LinkStatusWord CEmulatorLink::BootCommand(const BYTE* command, uint16_t n, uint16_t m, int seconds) {
    BYTE packet[2048 + 16];
    // The frame adds at most 8 bytes: two of length, four of counts, one of padding and the
    // closing byte.
    if (size_t(n) + 8 > sizeof packet) return kLinkTimeout;
    size_t at = 2;
    packet[at++] = BYTE(n >> 8);
    packet[at++] = BYTE(n);
    packet[at++] = BYTE(m >> 8);
    packet[at++] = BYTE(m);
    std::memcpy(packet + at, command, n);
    at += n;
    // The padding keeps the packet's total length even: n = 1 gives 8 bytes unpadded, n = 2 gives
    // 10 with the padding byte.
    if (n % 2 == 0) packet[at++] = 0xA5;
    packet[at++] = 0x81;
    const size_t length = at - 2;
    packet[0] = BYTE(length >> 8);
    packet[1] = BYTE(length);
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    if (LinkStatusWord received = ReceiveReply(m_reply, seconds)) return received;
    return ExpectReplyBytes(m_reply, m);
}

// For protocol types without an ID code this answers 0 and leaves *status untouched, so the caller
// must give it a value beforehand.
LinkStatusWord CEmulatorLink::BootReadStatus(uint16_t* status) {
    if (!ProtocolHasIdCode()) return 0;
    const BYTE command = 0x70;
    LinkStatusWord result = BootCommand(&command, 1, 2, 5);
    // The status arrives low byte first: 80 0C reads as 0x0C80.
    if (result == 0 && status) *status = uint16_t(m_reply[2] | m_reply[3] << 8);
    return result;
}

LinkStatusWord CEmulatorLink::BootCheckIdVerified() {
    if (!ProtocolHasIdCode()) return 0;
    const BYTE command = 0x70;
    LinkStatusWord result = BootCommand(&command, 1, 2, 5);
    // Both bits of 0x0C must be set for the code to count as verified; one of them alone is still
    // an error.
    if (result == 0 && (m_reply[3] & 0x0C) != 0x0C) return kIdCodeError;
    return result;
}

LinkStatusWord CEmulatorLink::BootSendIdCode() {
    if (!ProtocolHasIdCode()) return 0;
    const DWORD address = TheDevice().setAddr[5];
    // The address goes out low byte first, the code itself high byte first: high 0x010203 and low
    // 0x04050607 are sent as 01 02 03 04 05 06 07, which makes the seven bytes announced by 0x07.
    const BYTE command[12] = {0xF5,
                              BYTE(address),
                              BYTE(address >> 8),
                              BYTE(address >> 16),
                              0x07,
                              BYTE(m_idHigh >> 16),
                              BYTE(m_idHigh >> 8),
                              BYTE(m_idHigh),
                              BYTE(m_idLow >> 24),
                              BYTE(m_idLow >> 16),
                              BYTE(m_idLow >> 8),
                              BYTE(m_idLow)};
    return BootCommand(command, sizeof command, 0, 5);
}

LinkStatusWord CEmulatorLink::BootReadVersion() {
    if (!ProtocolHasIdCode()) return 0;
    const BYTE command = 0xFB;
    LinkStatusWord result = BootCommand(&command, 1, 8, 5);
    if (result == 0) {
        std::memcpy(m_bootVersion, m_reply + 2, 8);
        // The version is kept as text, so the terminator goes behind its eight bytes.
        m_bootVersion[8] = 0;
    }
    return result;
}

// Only stores the block, for BootDownloadProgram to send later; a new call replaces the earlier
// block.
LinkStatusWord CEmulatorLink::SetDownloadData(DWORD, int count, const BYTE* bytes) {
    // A longer block would overrun the packet buffer of the sending operations.
    if (count < 0 || count > 2044) return 0xFFFF;
    m_downloadLength = uint16_t(count);
    std::memcpy(m_download, bytes, size_t(count));
    return 0;
}

LinkStatusWord CEmulatorLink::BootDownloadProgram() {
    if (!ProtocolHasIdCode()) return 0;
    const uint16_t k = m_downloadLength;
    // The four header bytes and 2036 data bytes fill the 2040-byte command buffer. SetDownloadData
    // accepts up to 2044 bytes, so this tighter limit has to be tested here.
    if (k > 2036) return 0xFFFF;
    BYTE command[2040];
    BYTE sum = 0;
    for (uint16_t i = 0; i < k; ++i)
        sum = BYTE(sum + m_download[i]);
    command[0] = 0xFA;
    command[1] = BYTE(k);
    command[2] = BYTE(k >> 8);
    command[3] = sum;
    std::memcpy(command + 4, m_download, k);
    return BootCommand(command, uint16_t(k + 4), 0, 10);
}

// Commands 0xB0 to 0xB4 go out as a single byte, 0xB5 to 0xB8 as a command with a parameter. Other
// values send nothing and answer 0.
LinkStatusWord CEmulatorLink::BootSetBaudRate(int command) {
    if (!ProtocolHasIdCode()) return 0;
    if (command >= 0xB0 && command <= 0xB4) {
        const BYTE bytes = BYTE(command);
        return BootCommand(&bytes, 1, 1, 5);
    }
    if (command < 0xB5 || command > 0xB8) return 0;
    BYTE x = 0xB5;
    BYTE p = command == 0xB5 ? 1 : command == 0xB6 ? 0 : 0xFF;
    const DWORD type = TheDevice().protocolType;
    if (IsEventControllerDevice() &&
        (type == 2 || (type == 1 && ReadIniInt(kMainSection, "BAUD RATE", 6, GetDeviceFilePath()) > 6))) {
        x = 0xB7;
        // The sum wraps in eight bits: 0xB5 + 82 = 263 gives 7, and 0xB8 gives 10. That is one
        // less than the divider SetCommSpeed lists for the same command.
        p = BYTE(command + 82);
    }
    const BYTE bytes[2] = {x, p};
    return BootCommand(bytes, 2, 1, 5);
}

LinkStatusWord CEmulatorLink::BootRestartAt(DWORD address) {
    if (!ProtocolHasIdCode()) return 0;
    const BYTE command[4] = {0x29, BYTE(address), BYTE(address >> 8), BYTE(address >> 16)};
    return BootCommand(command, 4, 0, 5);
}

LinkStatusWord CEmulatorLink::BootReadPage(DWORD address, std::span<BYTE, kBootPageBytes> page) {
    if (!ProtocolHasPages()) return 0;
    // The low address byte is not sent, so the access covers a whole 256-byte page: 0xF1234 sends
    // 12 0F, the page at 0xF1200.
    const BYTE command[3] = {0xFF, BYTE(address >> 8), BYTE(address >> 16)};
    LinkStatusWord result = BootCommand(command, 3, kBootPageBytes, 5);
    if (result == 0) std::memcpy(page.data(), m_reply + 2, page.size());
    return result;
}

LinkStatusWord CEmulatorLink::BootProgramPage(DWORD address, const BYTE* page) {
    if (!ProtocolHasPages()) return 0;
    bool erased = true;
    for (int i = 0; i < 256 && erased; ++i)
        erased = page[i] == 0xFF;
    // An erased page already reads 0xFF throughout, so a blank one is skipped to save the
    // transfer. The caller must have erased the block before, or old content stays under a skipped
    // page.
    if (erased) return 0;
    BYTE command[259] = {0x41, BYTE(address >> 8), BYTE(address >> 16)};
    std::memcpy(command + 3, page, 256);
    return BootCommand(command, sizeof command, 0, 10);
}

LinkStatusWord CEmulatorLink::BootEraseBlock(DWORD address) {
    if (!ProtocolHasPages()) return 0;
    const BYTE command[4] = {0x20, BYTE(address >> 8), BYTE(address >> 16), 0xD0};
    return BootCommand(command, 4, 0, 10);
}

LinkStatusWord CEmulatorLink::BootClearStatus() {
    if (!ProtocolHasPages()) return 0;
    const BYTE command = 0x50;
    return BootCommand(&command, 1, 0, 5);
}

LinkStatusWord CEmulatorLink::BootDisableLockBit() {
    if (!ProtocolHasPages()) return 0;
    const BYTE command = 0x75;
    return BootCommand(&command, 1, 0, 5);
}

LinkStatusWord CEmulatorLink::BootEraseAll() {
    if (!ProtocolHasPages()) return 0;
    const BYTE command[2] = {0xA7, 0xD0};
    return BootCommand(command, 2, 0, 5);
}

LinkStatusWord CEmulatorLink::BootReadLockBit(DWORD address, BYTE* value) {
    if (!ProtocolHasPages()) return 0;
    const BYTE command[3] = {0x71, BYTE(address >> 8), BYTE(address >> 16)};
    LinkStatusWord result = BootCommand(command, 3, 1, 5);
    if (result == 0 && value) *value = m_reply[2];
    return result;
}

LinkStatusWord CEmulatorLink::BootProgramLockBit(DWORD address) {
    const DWORD type = TheDevice().protocolType;
    // Narrower than the other page operations, which also accept protocol type 4; there this
    // answers 0 without sending.
    if (type != 2 && type != 3) return 0;
    const BYTE command[4] = {0x77, BYTE(address >> 8), BYTE(address >> 16), 0xD0};
    return BootCommand(command, 4, 0, 5);
}

LinkStatusWord CEmulatorLink::BootEnableLockBit() {
    if (!ProtocolHasPages()) return 0;
    const BYTE command = 0x7A;
    return BootCommand(&command, 1, 0, 5);
}

// Either pointer may be null when the caller wants just one half of the code.
LinkStatusWord CEmulatorLink::GetIdCode(DWORD* high, DWORD* low) {
    if (high) *high = m_idHigh;
    if (low) *low = m_idLow;
    return 0;
}

LinkStatusWord CEmulatorLink::ReadEmulatorRegister(DWORD, BYTE*, int, int) {
    return kNotForProtocol;
}

LinkStatusWord CEmulatorLink::WriteEmulatorRegister(DWORD, const BYTE*, int, int) {
    return kNotForProtocol;
}

LinkStatusWord CEmulatorLink::AskIdCode() {
    CIdCodeDlg dialog(CWnd::FromHandle(GetMessageOwnerWindow()));
    // A cancelled dialog leaves the earlier code in place; IdCodeHandshake ends on this answer.
    if (dialog.DoModal() != IDOK) return kIdCodeError;
    SetIdCode(dialog.m_dwHigh, dialog.m_dwLow);
    return 0;
}

LinkStatusWord CEmulatorLink::IdCodeHandshake(BootWait wait, bool delayAfterRetry) {
    // The all-ones code is tried first, and the user is asked only when the check does not confirm
    // it. The loop ends with a verified code, a cancelled dialog or a failed send, and the
    // verified code stays stored for GetIdCode.
    SetIdCode(0xFFFFFF, 0xFFFFFFFF);
    if (LinkStatusWord sent = BootSendIdCode()) return sent;
    if (wait == BootWait::Delay50) Sleep(50);
    if (wait == BootWait::Sleep500) Sleep(500);
    while (LinkStatusWord check = BootCheckIdVerified()) {
        (void)check;
        if (AskIdCode()) return kIdCodeError;
        if (LinkStatusWord sent = BootSendIdCode()) return sent;
        if (delayAfterRetry) Sleep(50);
    }
    return 0;
}

LinkStatusWord CEmulatorLink::ShortBoot(BYTE command) {
    LinkStatusWord result = SendShortCommand(command, m_reply);
    // These protocols check no code here, so the stored one is put back to all ones and no code of
    // an earlier device remains.
    if (result == 0) SetIdCode(0xFFFFFF, 0xFFFFFFFF);
    return result;
}

LinkStatusWord CEmulatorLink::BootEraseAndConnect() {
    if (ProtocolHasIdCode()) return IdCodeHandshake(BootWait::Delay50, true);
    return ShortBoot(0xEF);
}

LinkStatusWord CEmulatorLink::BootKeepFlash() {
    if (!ProtocolHasIdCode()) return ShortBoot(0xDE);
    LinkStatusWord result = IdCodeHandshake(BootWait::None, false);
    // The flash keeps the user's program, but its vector block holds the firmware's entry: the
    // user's reset vector comes from the session, into the bytes a CPU reset starts from (a new
    // run of the IDE has nothing else of it).
    const DWORD value = RestoreUserResetVector(TheResetVectorHolder());
    m_userReset = TheUserResetAddress() = value;
    return result;
}

LinkStatusWord CEmulatorLink::BootForProgramFlash() {
    if (ProtocolHasIdCode()) return IdCodeHandshake(BootWait::Sleep500, false);
    return ShortBoot(0xAA);
}

// For protocol types other than 0 the description holds a ready boot packet: byte 5 is the low
// byte of the expected answer length, and bytes 7 to 9 are the expected answer. For type 0 the
// emulator must return the four-byte packet itself.
LinkStatusWord CEmulatorLink::CheckDeviceId() {
    const DeviceDescription& d = TheDevice();
    // The check packet comes from the device file: one whose length field reaches beyond its bytes
    // would make the driver read past them, so it counts as a mismatch and is not sent.
    const size_t wanted = size_t(d.idCode[0] << 8 | d.idCode[1]) + 2;
    if (d.protocolType != 0) {
        BYTE packet[10];
        std::memcpy(packet, d.idCode, sizeof packet);
        if (wanted > sizeof packet) return kIdCodeError;
        if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
        if (LinkStatusWord received = ReceiveReply(m_reply, 15)) return received;
        const int m = packet[5];
        // The packet has room for three expected bytes, so at most three are required and compared
        // even when it asks for more.
        if (ExpectReplyBytes(m_reply, size_t(std::min(m, 3)))) return kIdCodeError;
        for (int i = 0; i < m && 7 + i < 10; ++i)
            if (m_reply[2 + i] != packet[7 + i]) return kIdCodeError;
        return 0;
    }
    BYTE packet[4];
    std::memcpy(packet, d.idCode, sizeof packet);
    if (wanted > sizeof packet) return kIdCodeError;
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    if (LinkStatusWord received = ReceiveReply(m_reply, 5)) return received;
    return std::memcmp(m_reply, packet, 4) == 0 ? 0 : kIdCodeError;
}

LinkStatusWord CEmulatorLink::CheckBoardChip() {
    const DeviceDescription& d = TheDevice();
    // A device that names no chip identity has nothing to hold the board's against.
    if (d.chipId[0] == 0 && d.chipId[1] == 0) return 0;
    // The signature request names the chosen chip; the boot loader answers its own chip's identity,
    // whatever dialect its device speaks.
    const BYTE request[3] = {0xC0, d.chipId[0], d.chipId[1]};
    if (LinkStatusWord result = BootCommand(request, sizeof request, 2, 5)) return result;
    // The identity arrives high byte first, in the same order as the two bytes of the description.
    const WORD board = WORD(m_reply[2] << 8 | m_reply[3]);
    if (board == WORD(d.chipId[0] << 8 | d.chipId[1])) return 0;
    // Nothing is erased or written on a board of another device: the output says which two they are.
    WriteTargetOutput(BoardOfAnotherDeviceText(board).c_str());
    return kIdCodeError;
}

void ShowBootError(int code) {
    const char* text = nullptr;
    // The cases are the status replies in decimal: 131 is 0x83, 133 is 0x85, 145 is 0x91, 161 is
    // 0xA1 and 163 is 0xA3. Other codes, time-outs among them, show nothing.
    switch (code) {
    case 131: text = "Frequency error"; break;
    case 133: text = "Boot code error"; break;
    case 145: text = "Sum check error"; break;
    case 161: text = "Flash memory erase error !\nChange device"; break;
    case 163: text = "Flash memory write error"; break;
    default: return;
    }
    ShowTargetMessage(text, MB_OK | MB_ICONWARNING, -1, -1);
}

// ---- Opening, power and the register handshake

bool CEmulatorLink::PollRegister(uint32_t address, int byte, BYTE mask, BYTE want, DWORD ms) {
    // The register is read at least once, even with a limit of 0, and a result that arrives late
    // still counts, because the time is tested after the read.
    const DWORD start = GetTickCount();
    for (;;) {
        BYTE value[4] = {};
        // A lost read leaves the buffer zeroed: that is no cleared bit.
        if (ReadRegister(address, value) == 0 && (value[byte] & mask) == want) return true;
        if (GetTickCount() - start > ms) return false;
    }
}

bool CEmulatorLink::AskPower(LPCSTR text) {
    if (ShowTargetMessage(text, MB_OKCANCEL | MB_ICONWARNING, -1, -1) == IDOK) return true;
    // The mark tells callers further up that the user gave up, even where the step between answers
    // 0.
    LinkStopMark = 0x80;
    return false;
}

bool CEmulatorLink::AskPowerId(UINT textId) {
    if (ShowTargetMessageId(textId, MB_OKCANCEL | MB_ICONWARNING, -1, -1) == IDOK) return true;
    LinkStopMark = 0x80;
    return false;
}

namespace {
const char kPowerOnPrompt[] = " Power on the target board and press <Enter> Key. ";
const char kUserPowerDetected[] = "The power supply to a user system was detected.\nPlease check target power supply.";
const char kPowerSupplyError[] = "Power supply error.\nPlease check target system.";
} // namespace

// With flag 1 the user can retry until the connector is back or the prompts run out. With flag 0
// one prompt is shown and the answer does not matter: the time-out is latched in the session and
// returned.
LinkStatusWord CEmulatorLink::CheckConnectorLoop(int flag) {
    for (int asked = 0;; ++asked) {
        BYTE value[4] = {};
        int code = ReadRegister(kRegStatus, value);
        if (!(value[1] & 0x10)) {
            LinkStopMark = 0;
            return LinkStatusWord(code);
        }
        if (asked == kMostRepeatedAsks) {
            LinkStopMark = 0x80;
            return 2;
        }
        const int answer = ShowTargetMessage("Connector disconnected. Please, connect and press <Enter> key. ",
                                             MB_OKCANCEL | MB_ICONWARNING, -1, -1);
        if (flag == 0) {
            LinkStopMark = 0x80;
            if (TheEmulatorSession()) TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
            return kLinkTimeout;
        }
        if (answer != IDOK) {
            LinkStopMark = 0x80;
            return 2;
        }
        LinkStopMark = 0;
    }
}

// Answers 1 when the supply is on and 0 for a failure, unlike most methods here. The voltage is
// selected, given 500 ms and then measured; the supply is confirmed only after it was seen, and
// the selection is withdrawn when it was not.
LinkStatusWord CEmulatorLink::SupplyTargetPower(int fiveVolt) {
    // A supply register the emulator did not answer for is not switched: the supply is not on.
    if (ChangeSupplyBits(kSupplyConfirm, 0x01, 0) != 0) return 0;
    if (ChangeSupplyBits(kSupplySelect, 0x03, fiveVolt ? 0x02 : 0x01) != 0) return 0;
    Sleep(500);
    if (DetectTargetPower() == 1)
        return ChangeSupplyBits(kSupplyPending, 0x01, 0) == 0 && ChangeSupplyBits(kSupplyConfirm, 0, 0x01) == 0 ? 1 : 0;
    ChangeSupplyBits(kSupplySelect, 0x03, 0);
    return 0;
}

void CEmulatorLink::ComputeCommSpeed() {
    const DeviceDescription& d = TheDevice();
    int highest = ReadIniInt(kMainSection, "BAUD RATE", 6, GetDeviceFilePath());
    const DWORD firmwareTop = d.firm.start;
    // A firmware area that lies in the data flash can lower the limit further, but not raise it.
    if (d.datf.start <= firmwareTop && firmwareTop <= d.datf.end)
        highest = std::min(highest, ReadIniInt(kMainSection, "BAUD RATE DATA FLASH", highest, GetDeviceFilePath()));
    const bool event = IsEventControllerDevice();
    BYTE speed = BYTE(ReadSessionInt("COMMUNI", "COMSPEED", event ? 7 : 8));
    // The saved speed is cut to the device's limit: 8 saved with a limit of 6 gives 6, and for a
    // type 2 device that is no event controller that becomes index 6 - 3 = 3.
    if (highest < speed) speed = BYTE(highest);
    int index;
    if (d.protocolType == 1 || event) {
        index = speed;
    } else if (d.protocolType == 2 || d.protocolType == 3) {
        if (speed >= 4 && speed <= 8) {
            index = speed - 3;
        } else {
            speed = 8;
            index = 5;
        }
    } else if (speed == 4) {
        index = 1;
    } else if (speed == 5) {
        index = 2;
    } else {
        speed = 6;
        index = 3;
    }
    m_speedIndex = index;
    char text[16];
    std::snprintf(text, sizeof text, "%d", speed);
    // The speed in use replaces the saved one, so the session shows what was really set.
    WriteSessionString("COMMUNI", "COMSPEED", text);
}

void CEmulatorLink::ApplyCommSpeed() {
    TheGoOption().speed = m_speedIndex;
    SetCommSpeed(m_speedIndex);
}

LinkStatusWord CEmulatorLink::ControlRegisterHandshake() {
    const uint16_t saved = m_registerCount;
    // The bits changed below lie in the first two bytes, so four-byte transfers carry both.
    m_registerCount = 4;
    ChangeRegisterBits(kRegControl, 0, 0x04, 0);
    ChangeRegisterBits(kRegStatus, 0, 0, 0x10);
    ChangeRegisterBits(kRegHandshake, 1, 0x20, 0);
    ChangeRegisterBits(kRegStatus, 0, 0x08, 0);
    // The emulator must show this bit within 5 seconds before a speed is set.
    if (!PollRegister(kRegStatus, 0, 0x20, 0x20, 5000)) return kLinkTimeout;
    ComputeCommSpeed();
    ApplyCommSpeed();
    // Bit 0x10 follows bit 0x20 of the same byte: after 0x20 was cleared above it must go low, and
    // after 0x20 is set below it must go high. Each turn has 2 seconds, and the steps must keep
    // this order.
    if (!PollRegister(kRegHandshake, 1, 0x10, 0x00, 2000)) return kLinkTimeout;
    ChangeRegisterBits(kRegStatus, 0, 0x10, 0);
    ChangeRegisterBits(kRegHandshake, 1, 0, 0x20);
    if (!PollRegister(kRegHandshake, 1, 0x10, 0x10, 2000)) return kLinkTimeout;
    ChangeRegisterBits(kRegStatus, 1, 0, 0x80);
    m_registerCount = saved;
    return 0;
}

LinkStatusWord CEmulatorLink::PowerUp() {
    CheckConnectorLoop(1);
    if (LinkStopMark) return 0;
    // Power-up starts with the supply switched off, followed by 300 ms of rest.
    PowerOffTargetDefault();
    Sleep(300);
    const DWORD type = TheDevice().protocolType;
    if (type == 0) ChangeRegisterBits(kRegControl, 0, 0, 0x04);
    if (!LinkStopMark) {
        if (TheDevice().powerSupply == 1) {
            PowerSupplySettings& power = ThePowerSupply();
            for (int asked = 0;; ++asked) {
                if (asked == kMostRepeatedAsks) {
                    LinkStopMark = 0x80;
                    return 255;
                }
                if (power.enable) {
                    // The emulator must not feed a target that has its own supply, so a voltage
                    // found here leads to a warning and the settings dialog instead of switching
                    // on.
                    if (DetectTargetPower() == 1) {
                        ShowTargetMessage(kUserPowerDetected, MB_OK | MB_ICONWARNING, -1, -1);
                    } else if (SupplyTargetPower(power.voltage5) == 1) {
                        break;
                    } else {
                        ShowTargetMessage(kPowerSupplyError, MB_OK | MB_ICONWARNING, -1, -1);
                    }
                } else {
                    if (DetectTargetPower() == 1) break;
                    const bool ok = type != 0 ? AskPowerId(62091) : AskPower(kPowerOnPrompt);
                    if (!ok) return 255;
                    if (DetectTargetPower() == 1) break;
                }
                // Reached after each failed attempt, so the user can change the source or the
                // voltage before the next pass; the new settings go into the shared
                // ThePowerSupply().
                CPowerSupplyDlg dialog(CWnd::FromHandle(GetMessageOwnerWindow()));
                dialog.m_nEnable = power.enable;
                dialog.m_nVoltage33 = power.voltage33;
                dialog.m_nVoltage50 = power.voltage5;
                if (dialog.DoModal() != IDOK) {
                    LinkStopMark = 0x80;
                    return 255;
                }
                power.enable = dialog.m_nEnable;
                power.voltage33 = dialog.m_nVoltage33;
                power.voltage5 = dialog.m_nVoltage50;
            }
        } else {
            for (int asked = 0; DetectTargetPower() != 1; ++asked) {
                if (asked == kMostRepeatedAsks) LinkStopMark = 0x80;
                // Giving up answers 0, with LinkStopMark set either here or by AskPower; the
                // caller must test the mark.
                if (asked == kMostRepeatedAsks || !AskPower(kPowerOnPrompt)) return 0;
            }
        }
    }
    if (LinkStopMark) return 0;
    if (type >= 1 && type <= 4) {
        const DWORD start = GetTickCount();
        ResetCpuByEmulator(1);
        // A reset request that took longer than 2 seconds counts as a time-out.
        if (GetTickCount() - start > 2000) return kLinkTimeout;
        ComputeCommSpeed();
        ApplyCommSpeed();
        return 0;
    }
    return ControlRegisterHandshake();
}

// The counterpart of PowerUp for a target that already has its power: it switches no supply and
// shows the connector prompt at most once.
LinkStatusWord CEmulatorLink::RegisterHandshake() {
    CheckConnectorLoop(0);
    if (LinkStopMark || LinkDown()) return kLinkTimeout;
    if (TheDevice().protocolType >= 1 && TheDevice().protocolType <= 4) {
        const DWORD start = GetTickCount();
        if (ResetCpuByEmulator(1) != 0) return kLinkTimeout;
        if (GetTickCount() - start > 2000) return kLinkTimeout;
        ComputeCommSpeed();
        ApplyCommSpeed();
        return 0;
    }
    ChangeRegisterBits(kRegControl, 0, 0, 0x04);
    return ControlRegisterHandshake();
}

LinkStatusWord CEmulatorLink::Open() {
    // Invalidates the version kept from an earlier connection before a new one is read.
    m_firmwareVersion[0] = 0xFF;
    const DeviceDescription& d = TheDevice();
    LinkStatusWord result;
    {
        CVostra_AdaptorRewrite updater(d.monpMainName, d.monpEraseName, d.monpWriteName, d.adpName, d.adpv.start,
                                       d.adp0.start, d.adp0.end, d.adp1.start, d.adp1.end, d.adptSum);
        updater.SetDriverMemory(m_pMemory);
        updater.SetVersionRecord(m_firmwareVersion);
        char forced[32] = {};
        ReadIniString("MONP", "MONP", "", forced, sizeof forced, GetModuleIniPath());
        // Without the MONP setting the firmware is checked in the ordinary way. With one, the
        // version blocks are read, and the update runs only for the value 1 and after the user
        // agrees.
        if (!forced[0]) {
            result = updater.CheckFirmware();
        } else {
            const bool confirmed =
                std::atoi(forced) == 1 && ShowTargetMessage("The compulsion update is executed. \nUpdate now?",
                                                             MB_OKCANCEL | MB_ICONQUESTION, -1, -1) == IDOK;
            FirmwareBlock lower{}, upper{};
            result = updater.ReadVersionBlocks(lower, upper);
            if (result == 0) std::memcpy(m_firmwareVersion, upper.data(), sizeof m_firmwareVersion);
            // A confirmed update runs even when the version blocks could not be read, and its
            // result replaces that failure.
            if (confirmed) result = updater.DownloadFirmware();
        }
    }
    const BYTE mcu[4] = {0x00, 0x01, 0x00, BYTE(d.mcuId)};
    // Written before the update's result is tested, and ahead of the power-up and boot steps.
    WriteWideRegister(kRegMcuId, mcu);
    if (result != 0) return 0xFFFF;
    if (LinkStatusWord powered = PowerUp()) return powered;
    // PowerUp may answer 0 after a cancelled prompt, so the mark decides here.
    if (LinkStopMark) return 0xFFFF;
    result = BootReadVersion();
    if (result == 0 && d.protocolType <= 1) result = CheckDeviceId();
    // The identity checks come last because they need a boot loader that answers; a failure in one
    // step skips those after it.
    if (result == 0) result = CheckBoardChip();
    return result;
}

// Leaves out the firmware update and the power cycling of Open, but repeats the handshake, the
// speed setting and the identity checks.
LinkStatusWord CEmulatorLink::Reconnect() {
    m_firmwareVersion[0] = 0xFF;
    const BYTE mcu[4] = {0x00, 0x01, 0x00, BYTE(TheDevice().mcuId)};
    WriteWideRegister(kRegMcuId, mcu);
    LinkStatusWord result = RegisterHandshake();
    if (result != 0) return result;
    if (LinkStopMark) return 0xFFFF;
    result = BootReadVersion();
    if (result == 0 && TheDevice().protocolType <= 1) result = CheckDeviceId();
    if (result == 0) result = CheckBoardChip();
    return result;
}

LinkStatusWord CEmulatorLink::CheckPowerSupply() {
    // Every way of giving up sets the mark and answers 0xFFFF, so both signs agree for the caller.
    auto cancel = [] {
        LinkStopMark = 0x80;
        return LinkStatusWord(0xFFFF);
    };
    for (int asked = 0;; ++asked) {
        if (asked == kMostRepeatedAsks) return cancel();
        if (TheDevice().powerSupply == 1 && ThePowerSupply().enable) {
            if (DetectTargetPower() == 1) {
                if (!AskPower(kUserPowerDetected)) return cancel();
            } else if (SupplyTargetPower(ThePowerSupply().voltage5) == 1) {
                return 0;
            } else if (!AskPower(kPowerSupplyError)) {
                return cancel();
            }
            // The next pass reads the settings and the voltage again, so the user can remove the
            // target's own supply between prompts.
            continue;
        }
        if (DetectTargetPower() == 1) return 0;
        if (!AskPower(kPowerOnPrompt)) return cancel();
        if (TheDevice().powerSupply == 1 && DetectTargetPower() == 1) return 0;
    }
}

LinkStatusWord CEmulatorLink::WaitPowerOff() {
    PowerOffTargetDefault();
    const int checkTime = ReadSessionIntOrFile("Recovery", "PowerOffCheckTime", 15000, GetModuleIniPath());
    const int offTime = ReadSessionIntOrFile("Recovery", "PowerOffTime", 5000, GetModuleIniPath());
    // With the default 15000 ms this makes 300 polls 50 ms apart; a voltage that is still there
    // after the last one answers 0xFFFF.
    for (int i = 0; i < checkTime / 50; ++i) {
        const LinkStatusWord power = DetectTargetPower();
        if (power == 0) {
            // After the voltage is gone the target is kept off for the configured time, 5000 ms by
            // default, before success is reported.
            Sleep(DWORD(offTime));
            return 0;
        }
        if (power != 1) return 0xFFFF; // the voltage's fall is not seen on a lost link
        Sleep(50);
    }
    return 0xFFFF;
}
