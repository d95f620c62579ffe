#pragma once
// The base of the monitor protocol's requests: a request is a head, a body and a tail of bytes,
// serialised into one shared send buffer, exchanged through the emulator session and checked in a
// shared receive buffer, one transaction at a time under MonitorTransactionLock. Once an exchange
// fails the link is taken as down for the rest of the process, and every later transaction fails
// at once without sending.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Sync.h"
#include "target/link/CommStatus.h"
#include "target/link/EmulatorLink.h"

class CEmulatorSession;

// The outcome of a monitor transaction.
using MonitorTransactionStatus = int32_t;
inline constexpr MonitorTransactionStatus kMonitorComplete = 5000;
inline constexpr MonitorTransactionStatus kMonitorLinkDown = 5001;
inline constexpr MonitorTransactionStatus kMonitorBreak = 5002;       // status word "BI"
inline constexpr MonitorTransactionStatus kMonitorStatusError = 5003; // another non-zero status word
inline constexpr MonitorTransactionStatus kMonitorBadEnd = 5004;      // the reply does not end in 0x81

// A grow-only, zero-filled byte buffer shared by the transactions.
class CMonitorBuffer {
public:
    explicit CMonitorBuffer(int32_t capacity) { Reset(capacity); }
    // Grows to at least `size` bytes (never shrinks) and zero-fills the whole capacity.
    BYTE* Prepare(int32_t size);
    BYTE* Data() { return m_storage.data(); }
    const BYTE* Data() const { return m_storage.data(); }
    int32_t Capacity() const { return int32_t(m_storage.size()); }
    void Reset(int32_t capacity) { m_storage.assign(size_t(capacity), 0); }

private:
    std::vector<BYTE> m_storage;
};

CMonitorBuffer& MonitorSendBuffer();
CMonitorBuffer& MonitorReceiveBuffer();
CMonitorBuffer& MonitorReadDataBuffer();
CRITICAL_SECTION& MonitorTransactionLock();
// The link-down latch: set by the first failed exchange, cleared by nothing but the test reset.
bool MonitorLinkIsDown();
// Back to the state at load: buffers of 256 bytes, the latch clear.
void ResetMonitorProtocol();

void AppendU32LE(std::vector<BYTE>& list, uint32_t value);
void AppendU16BE(std::vector<BYTE>& list, uint16_t value);

class CMonitorPacket {
public:
    explicit CMonitorPacket(CEmulatorSession* session) : m_pSession(session) {}
    virtual ~CMonitorPacket() = default;
    CMonitorPacket(const CMonitorPacket&) = delete;
    CMonitorPacket& operator=(const CMonitorPacket&) = delete;

    virtual void Serialize();
    // 1 when the status became kMonitorComplete, else 0. Run once per packet.
    virtual int RunTransaction();
    virtual int CheckReply() = 0;
    virtual void BuildHead() = 0;
    virtual void BuildTail() = 0;
    virtual void Decode() {}
    virtual std::string DumpSent() const;
    virtual std::string DumpReceived() const;
    virtual int Exchange();

    MonitorTransactionStatus Status() const { return m_status; }
    int32_t Elapsed() const { return m_elapsed; }
    uint16_t ReplyStatusWord() const { return m_replyStatus; }
    int32_t RequestLength() const { return m_requestLength; }

protected:
    CEmulatorSession* m_pSession;
    int32_t m_requestLength = 0;
    int32_t m_replyLength = 0;
    BYTE* m_pSend = nullptr;
    BYTE* m_pReceive = nullptr;
    std::vector<BYTE> m_body;
    std::vector<BYTE> m_head;
    std::vector<BYTE> m_tail;
    uint16_t m_replyStatus = 0;
    MonitorTransactionStatus m_status = 0;
    int32_t m_elapsed = 0;

private:
    // Marks the link down and records the time-out word in the session's status.
    void FailLink();
};
