/*
 * Puts a gate in front of the emulator link: callers ask the session, and the session decides
 * whether the request may reach CEmulatorLink and what its outcome does to the shared status in
 * m_status. Most calls pass through one of a few small wrappers, which differ in whether they
 * refuse a link that is down, test the connector first and record the result. Connection steps go
 * through Boot, which also keeps their last word, so that requests refused later can name the
 * cause. Flash programming takes its data from the module-wide flash image. The destructor winds
 * the target down in a fixed order before it lets the link go.
 */
#include "target/link/EmulatorSession.h"

#include <cstdlib>

#include "platform/afx/UiDriver.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/FlashProgramming.h"
#include "target/link/MonitorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

// Returned by reference so that the session can be set and cleared through it; it starts null, and
// nothing here owns the object.
CEmulatorSession*& TheEmulatorSession() {
    static CEmulatorSession* session = nullptr;
    return session;
}

CEmulatorSession::CEmulatorSession(CUleDrvMemory* memory) : m_pLink(std::make_unique<CEmulatorLink>(memory)) {
    // A monitor exchange that failed on an earlier connection does not hold this one down.
    ResetMonitorProtocol();
}

CEmulatorSession::~CEmulatorSession() {
    // The firmware's trace stays switched off in the target. The packet goes through the session
    // layer, so a link that is down or was never opened answers at once without traffic.
    const DeviceDescription& device = TheDevice();
    // The status is dropped, because the teardown goes on whatever the write answers.
    if (!IsEventControllerDevice() && device.protocolType <= 1) CEmulatorPacket().WriteByte(device.regTrc, 0);
    if (!m_pLink) return;
    char text[32] = {};
    ReadSessionString("RESET_RELEASE", "ENABLE", "", text, sizeof text);
    // Text that does not begin with a number counts as 0. PowerOffTarget gets the number as it
    // stands, while the branch without a power supply acts on 1 alone.
    int resetRelease = std::atoi(text);
    const bool miniSwti = TheDevice().miniSwti != 0;
    auto warnExternalPower = [] { ShowTargetMessageId(51664, MB_OK | MB_ICONWARNING, -1, -1); };
    if (TheDevice().powerSupply == 1) {
        if (ThePowerSupply().enable == 1) {
            // A passing connector test clears a latched time-out, so the power-off reaches the emulator.
            if (CheckLink() == 0) m_status.RecordResult(kLinkOk);
        } else if (miniSwti) {
            warnExternalPower();
        }
        m_pLink->PowerOffTarget(resetRelease);
    } else {
        if (miniSwti) warnExternalPower();
        if (resetRelease == 1) m_pLink->MarkProgramFlashMode();
    }
    // The link goes last: the power-off and the mode mark above still need it.
    m_pLink.reset();
}

// While a connector fault is on record the plain test runs, otherwise the prompting one, so a
// fault already known does not go through the prompting test again at each request.
LinkStatusWord CEmulatorSession::CheckLink() {
    LinkStatusWord word = m_status.HasConnectorFault() ? m_pLink->CheckConnector() : m_pLink->CheckConnectorWithPrompt();
    // A lost link is no connector fault: the flag keeps what the last connector test found.
    if (word == kLinkOk || word == kLinkNoConnector) m_status.SetConnectorFault(word != kLinkOk);
    return word;
}

// The full gate. A down link answers with its cause and a failed connector test with its own word;
// neither is recorded here, only what the call itself returns.
template <class Call> LinkStatusWord CEmulatorSession::Guarded(Call call) {
    if (m_status.IsLinkDown()) return DownCause();
    if (LinkStatusWord word = CheckLink()) return word;
    LinkStatusWord word = call();
    m_status.RecordResult(word);
    return word;
}

// Like Guarded but without the connector test, so the call is the only exchange made.
template <class Call> LinkStatusWord CEmulatorSession::Quick(Call call) {
    if (m_status.IsLinkDown()) return DownCause();
    LinkStatusWord word = call();
    m_status.RecordResult(word);
    return word;
}

// A down link answers a bare 1 instead of its cause, and the call's result goes to the caller
// alone: a failure here leaves the recorded link status as it was.
template <class Call> LinkStatusWord CEmulatorSession::Unrecorded(Call call) {
    if (m_status.IsLinkDown()) return 1;
    if (LinkStatusWord word = CheckLink()) return word;
    return call();
}

// Does not ask whether the link is down, so the request is tried even then, provided the connector
// test passes; its result is recorded like that of the other gates.
template <class Call> LinkStatusWord CEmulatorSession::Tested(Call call) {
    if (LinkStatusWord word = CheckLink()) return word;
    LinkStatusWord word = call();
    m_status.RecordResult(word);
    return word;
}

LinkStatusWord CEmulatorSession::TransactPacket(const BYTE* packet, std::span<BYTE> reply) {
    if (m_status.IsLinkDown()) return DownCause();
    return Plain(m_pLink->Transact(packet, reply));
}

// Passes no gate and records nothing, so it reaches the link in whatever state the session is.
LinkStatusWord CEmulatorSession::CancelReceive() {
    return m_pLink->CancelReceive();
}

LinkStatusWord CEmulatorSession::GetBreakStatus() {
    return Quick([&] { return m_pLink->GetBreakStatus(); });
}

// Only the caller sees the mapped word: Quick has already recorded the raw one.
LinkStatusWord CEmulatorSession::ConfirmLink() {
    const LinkStatusWord word = GetBreakStatus();
    return word == 1 ? kLinkOk : word; // stopped at a break is an answer too
}

LinkStatusWord CEmulatorSession::SetCommSpeed(int index) {
    return Unrecorded([&] { return m_pLink->SetCommSpeed(index); });
}

LinkStatusWord CEmulatorSession::SetControlBit7(int on) {
    return Unrecorded([&] { return m_pLink->SetControlBit7(on); });
}

LinkStatusWord CEmulatorSession::ResetCpuByEmulator(int code) {
    return Quick([&] { return m_pLink->ResetCpuByEmulator(code); });
}

// Makes the same two checks as Guarded, but the result is returned without being recorded.
LinkStatusWord CEmulatorSession::ResetCpu() {
    if (m_status.IsLinkDown()) return DownCause();
    if (LinkStatusWord word = CheckLink()) return word;
    return m_pLink->ResetCpu();
}

LinkStatusWord CEmulatorSession::Delay(DWORD milliseconds) {
    return Unrecorded([&] { return m_pLink->Delay(milliseconds); });
}

LinkStatusWord CEmulatorSession::SendPacket(const BYTE* packet) {
    if (m_status.IsLinkDown()) return DownCause();
    return Plain(m_pLink->SendNoReply(packet));
}

LinkStatusWord CEmulatorSession::BreakTarget(int) {
    return Guarded([&] { return m_pLink->Break(); });
}

LinkStatusWord CEmulatorSession::ReadStopStatus() {
    return Guarded([&] { return m_pLink->ReadStopStatus(); });
}

DWORD CEmulatorSession::ElapsedMs() {
    if (m_status.IsLinkDown()) return 1;
    if (LinkStatusWord word = CheckLink()) return word;
    return m_pLink->ElapsedMs();
}

// Each connection step replaces the word of the one before. If Open returns 0 and the firmware
// download then fails, the session counts as not connected and the download's word is the one
// kept.
LinkStatusWord CEmulatorSession::Boot(LinkStatusWord word) {
    m_bootWord = word;
    m_status.SetConnected(word == 0);
    m_status.RecordResult(word);
    return word;
}

// A latched time-out is owed a message whatever the boot word is. With nothing latched, a link
// that is down after kIdCodeError or kEraseError gives false, and after another boot word true.
bool CEmulatorSession::OwesTimeoutMessage() const {
    if (!m_status.IsLinkDown()) return false;
    LinkStatusWord latched = 0;
    m_status.GetTimeoutWord(&latched);
    return latched != 0 || (m_bootWord != kEraseError && m_bootWord != kIdCodeError);
}

// The latched time-out comes first, then the last boot word. A boot word of 0 is not handed out,
// since the refused caller would take it for success.
LinkStatusWord CEmulatorSession::DownCause() const {
    LinkStatusWord latched = 0;
    m_status.GetTimeoutWord(&latched);
    if (latched != 0) return latched;
    // Never opened, the link has no cause of its own but that the emulator is not reached.
    return m_bootWord != 0 ? m_bootWord : kLinkTimeout;
}

// Records the result but, unlike Boot, leaves the boot word and the connected flag alone, so a
// failed page read does not replace the outcome of the connection.
LinkStatusWord CEmulatorSession::Plain(LinkStatusWord word) {
    m_status.RecordResult(word);
    return word;
}

LinkStatusWord CEmulatorSession::BootEraseAndConnect() {
    return Boot(m_pLink->BootEraseAndConnect());
}

LinkStatusWord CEmulatorSession::BootKeepFlash() {
    return Boot(m_pLink->BootKeepFlash());
}

LinkStatusWord CEmulatorSession::BootForProgramFlash() {
    return Boot(m_pLink->BootForProgramFlash());
}

LinkStatusWord CEmulatorSession::SetDownloadData(DWORD value, int length, const BYTE* bytes) {
    return Boot(m_pLink->SetDownloadData(value, length, bytes));
}

// The connection's download of the flash-write program and the erase of Program Flash mode.
LinkStatusWord CEmulatorSession::SendDownloadData() {
    return Boot(m_pLink->SendDownloadData());
}

LinkStatusWord CEmulatorSession::EraseFlash() {
    // Posted before the gate, which refuses the erase on a down link.
    if (m_status.IsLinkDown()) m_status.PostCommTimeout();
    return Guarded([&] { return TheDevice().protocolType >= 2 ? m_pLink->BootEraseFlash() : m_pLink->EraseFlash(); });
}

LinkStatusWord CEmulatorSession::BootDownloadProgram() {
    return Plain(m_pLink->BootDownloadProgram());
}

// Firmware downloads.

LinkStatusWord CEmulatorSession::DownloadFirmware(int modeFlag) {
    // The default serves types 0 and 1, along with any value above 4.
    switch (TheDevice().protocolType) {
    case 2:
        return Boot(m_pLink->DownloadFirmwareType2(modeFlag));
    case 3:
        return Boot(m_pLink->DownloadFirmwareType3(modeFlag));
    case 4:
        return Boot(m_pLink->DownloadFirmwareType4(modeFlag));
    default:
        return Boot(m_pLink->DownloadFirmware(modeFlag));
    }
}

LinkStatusWord CEmulatorSession::DownloadFlashWriteProgram() {
    return Boot(m_pLink->DownloadFlashWriteProgram());
}

LinkStatusWord CEmulatorSession::BootRestartAt(DWORD address) {
    return Plain(m_pLink->BootRestartAt(address));
}

LinkStatusWord CEmulatorSession::BootReadPage(DWORD address, std::span<BYTE, kBootPageBytes> page) {
    return Plain(m_pLink->BootReadPage(address, page));
}

LinkStatusWord CEmulatorSession::Open() {
    // The flag is already up while the link opens; Boot then sets it by the outcome, so a failed
    // open leaves it down.
    m_status.SetConnected(TRUE);
    return Boot(m_pLink->Open());
}

LinkStatusWord CEmulatorSession::Reconnect() {
    m_status.SetConnected(TRUE);
    return Boot(m_pLink->Reconnect());
}

// Goes straight to the link and records nothing, so a failure here does not change the session's
// status.
LinkStatusWord CEmulatorSession::WaitPowerOff() {
    return m_pLink->WaitPowerOff();
}

LinkStatusWord CEmulatorSession::CheckPowerSupply() {
    return m_pLink->CheckPowerSupply();
}

LinkStatusWord CEmulatorSession::CheckResetPin() {
    int enabled = ReadSessionIntOrFile("Recovery", "EnableResetPinCheck", 1, GetModuleIniPath());
    // With the setting at 0 the answer is 0 and the pin is not looked at.
    return enabled ? m_pLink->CheckResetPin() : 0;
}

// ---- Flash programming from the host-side flash image

LinkStatusWord CEmulatorSession::ProgramFlashBlock(DWORD block, DWORD start) {
    // The data comes straight from the shared image, so the block must be complete there before
    // this call.
    return Guarded([&] { return ProgramFlashBlockFrom(*m_pLink, TheFlashImage().bytes, int(block), start); });
}

LinkStatusWord CEmulatorSession::WriterStartProgram() {
    return Guarded([&] { return m_pLink->WriterStartProgram(); });
}

LinkStatusWord CEmulatorSession::WriterFinish() {
    return Guarded([&] { return m_pLink->WriterFinish(); });
}

LinkStatusWord CEmulatorSession::WriterReadPage(DWORD address, std::span<BYTE> reply, size_t pageBytes) {
    return Guarded([&] { return m_pLink->WriterReadPage(address, reply, pageBytes); });
}

LinkStatusWord CEmulatorSession::EraseBlock(int block) {
    const DWORD type = TheDevice().protocolType;
    return Guarded([&] {
        return type >= 2 && type <= 4 ? m_pLink->EraseBlockByIndexType2(block) : m_pLink->EraseBlockByIndex(block);
    });
}

LinkStatusWord CEmulatorSession::ProgramAllBlocks() {
    const DeviceDescription& d = TheDevice();
    bool pages = d.protocolType >= 2 && d.protocolType <= 4;
    // In Program Flash mode an event controller device overrides the choice by type: only type 2
    // with E2 flash keeps the page road. Such a device of type 3 is programmed by
    // ProgramAllBlocksFrom in this mode and by pages in the others.
    if (GetEmulatorMode() == kModeProgramFlash && IsEventControllerDevice())
        pages = d.e2Present == 1 && d.protocolType == 2;
    const BYTE* image = TheFlashImage().bytes;
    return Guarded([&] {
        return pages ? BootProgramAllPagesFrom(*m_pLink, image) : ProgramAllBlocksFrom(*m_pLink, image);
    });
}

LinkStatusWord CEmulatorSession::SendRawPacket() {
    return Tested([&] { return m_pLink->SendRawPacket(); });
}

LinkStatusWord CEmulatorSession::GetWriteMethod() {
    return Tested([&] { return m_pLink->GetWriteMethod(); });
}
