#include "target/link/EmulatorLink.h"

#include <cstring>

#include "platform/afx/UiDriver.h"
#include "platform/win/Clock.h"
#include "target/core/EmulatorTarget.h"
#include "target/core/TargetMessage.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"

volatile BYTE LinkStopMark = 0;

namespace {

// Replies that carry a status code instead of data, in the order they are compared.
constexpr BYTE kStatusReplies[] = {0x83, 0x85, 0xA1, 0x15, 0x91, 0xA3, 0xFF};

bool g_connectorPeriodStarted = false;
DWORD g_lastConnectorTest = 0;

bool LinkDown() {
    CEmulatorSession* session = TheEmulatorSession();
    return session && session->Status().IsLinkDown();
}

} // namespace

void ResetConnectorTestPeriod() {
    g_connectorPeriodStarted = false;
    g_lastConnectorTest = 0;
}

CEmulatorLink::CEmulatorLink(CUleDrvMemory* memory) : m_pMemory(memory) {}

LinkStatusWord CEmulatorLink::SendLinkPacket(const BYTE* packet) {
    uint16_t total = uint16_t((packet[0] << 8 | packet[1]) + 2);
    return m_pMemory->SendLinkPacket(total, packet, 0, 1) == 0 ? kLinkOk : kLinkTimeout;
}

LinkStatusWord CEmulatorLink::ReceiveReplyOnce(BYTE* reply) {
    if (m_pMemory->ReceiveLinkPacket(0, reply, 0, 1) != 0) return kLinkTimeout;
    if (reply[0] == 0x00 && reply[1] == 0x02 && reply[3] == 0x81) {
        for (BYTE code : kStatusReplies)
            if (reply[2] == code) return code == 0xFF ? kLinkTimeout : LinkStatusWord(code);
    }
    return kLinkOk;
}

LinkStatusWord CEmulatorLink::ReceiveReply(BYTE* reply, int seconds) {
    m_pMemory->SetTimeout(seconds);
    LinkStatusWord result = ReceiveReplyOnce(reply);
    // Only a failed receive is a cancelled one; a reply that came leaves the flag for the next.
    if (result == kLinkTimeout && m_abort == 1) {
        m_abort = 0;
        result = kLinkCancelled;
    }
    m_pMemory->SetTimeout(30);
    return result;
}

LinkStatusWord CEmulatorLink::Transact(const BYTE* packet, BYTE* reply) {
    if (LinkStatusWord connector = CheckConnectorWithPrompt()) return connector;
    if (SendLinkPacket(packet) != kLinkOk) return kLinkTimeout;
    return ReceiveReply(reply, 30);
}

LinkStatusWord CEmulatorLink::CancelReceive() {
    m_abort = 1;
    return 0;
}

LinkStatusWord CEmulatorLink::SendShortCommand(BYTE command, BYTE* reply) {
    const BYTE packet[4] = {0x00, 0x02, command, 0x81};
    if (LinkStatusWord sent = SendLinkPacket(packet)) return sent;
    return ReceiveReply(reply, 5);
}

int CEmulatorLink::ReadRegister(uint32_t address, BYTE* buffer) {
    return m_pMemory->ReadMemory(m_registerCount, buffer, address, 1);
}

int CEmulatorLink::WriteRegister(uint32_t address, const BYTE* buffer) {
    return m_pMemory->WriteMemory(m_registerCount, buffer, address, 1);
}

int CEmulatorLink::WriteWideRegister(uint32_t address, const BYTE value[4]) {
    return m_pMemory->WriteMemory(4, value, address, 4);
}

int CEmulatorLink::ReadSupply(uint32_t address, BYTE* buffer) {
    return m_pMemory->EmulatorReadMemory(m_registerCount, buffer, address, 1);
}

int CEmulatorLink::WriteSupply(uint32_t address, const BYTE* buffer) {
    return m_pMemory->EmulatorWriteMemory(m_registerCount, buffer, address, 1, 0);
}

int CEmulatorLink::ChangeRegisterBits(uint32_t address, int byte, BYTE clear, BYTE set) {
    BYTE value[4] = {};
    if (int code = ReadRegister(address, value)) return code;
    value[byte] = BYTE((value[byte] & ~clear) | set);
    return WriteRegister(address, value);
}

LinkStatusWord CEmulatorLink::CheckConnector() {
    BYTE value[4] = {};
    ReadRegister(kRegStatus, value);
    return (value[1] & 0x10) ? kLinkNoConnector : kLinkOk;
}

LinkStatusWord CEmulatorLink::CheckConnectorWithPrompt() {
    DWORD now = GetTickCount();
    if (!g_connectorPeriodStarted) {
        g_connectorPeriodStarted = true;
        g_lastConnectorTest = now;
        return 0;
    }
    if (now - g_lastConnectorTest < 500) return 0;
    g_lastConnectorTest = now;
    if (LinkDown()) return 0;
    for (;;) {
        BYTE value[4] = {};
        ReadRegister(kRegStatus, value);
        if (!(value[1] & 0x10)) return 0;
        if (ShowTargetMessage("Connector disconnected", MB_RETRYCANCEL | MB_ICONWARNING, -1, -1) != IDRETRY)
            return kLinkNoConnector;
    }
}

LinkStatusWord CEmulatorLink::GetBreakStatus() {
    if (CheckConnectorWithPrompt()) return kLinkNoConnector;
    BYTE value[4] = {};
    ReadRegister(kRegStatus, value);
    return (value[0] & 0x20) ? 1 : 0;
}

LinkStatusWord CEmulatorLink::SetControlBit7(int on) {
    return LinkStatusWord(ChangeRegisterBits(kRegStatus, 1, 0x80, on ? 0x80 : 0));
}

LinkStatusWord CEmulatorLink::SetCommSpeed(int index) {
    BYTE value[4] = {};
    ReadRegister(kRegControl, value);
    value[0] = BYTE((value[0] & 0x8F) | ((index & 7) << 4));
    value[1] = BYTE((value[1] & 0xC0) | (index <= 5 ? 0x10 : 0x3F));
    WriteRegister(kRegControl, value);
    Sleep(1);
    return 0;
}

LinkStatusWord CEmulatorLink::DetectTargetPower() {
    BYTE value[4] = {};
    ReadRegister(kRegStatus, value);
    return (value[1] & 0x01) ? 1 : 0;
}

LinkStatusWord CEmulatorLink::CheckResetPin() {
    BYTE value[4] = {};
    ReadRegister(kRegStatus, value);
    return (value[0] & 0x04) ? 0 : 1;
}

LinkStatusWord CEmulatorLink::ResetCpuByEmulator(int code) {
    const BYTE value[4] = {BYTE(code >> 8), BYTE(code), 0, 0};
    return LinkStatusWord(WriteWideRegister(kRegResetRequest, value));
}

LinkStatusWord CEmulatorLink::MarkProgramFlashMode() {
    if (GetEmulatorMode() != kModeProgramFlash) return 0;
    const BYTE value[4] = {0x00, 0x01, 0x00, 0x00};
    return LinkStatusWord(WriteWideRegister(kRegProgramFlashMode, value));
}

LinkStatusWord CEmulatorLink::PowerOffTarget(int resetRelease) {
    if (TheDevice().protocolType == 1 && LinkDown()) return 0;
    if (std::strncmp(GetLibraryName(), "Tessel Tarnex SYSTEM", std::strlen("Tessel Tarnex SYSTEM")) == 0)
        ChangeRegisterBits(kRegStatus, 0, 0, 0x08);
    if (resetRelease == 1) MarkProgramFlashMode();
    if (TheDevice().powerSupply == 1) {
        BYTE value[4] = {};
        ReadSupply(kSupplyConfirm, value);
        value[0] &= BYTE(~0x01);
        WriteSupply(kSupplyConfirm, value);
        ReadSupply(kSupplySelect, value);
        value[0] &= BYTE(~0x03);
        WriteSupply(kSupplySelect, value);
    }
    return 0;
}
