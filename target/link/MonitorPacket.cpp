/*
 * Runs one monitor transaction from start to end: prepare the shared buffers, serialise the
 * request, exchange it, check the reply and decode it. The derived packet supplies the bytes and
 * the reply check, while the lock keeps the shared buffers in one thread's hands for the whole
 * sequence. A failed exchange sets a process-wide latch that makes later transactions fail before
 * they touch the buffers.
 */
#include "target/link/MonitorPacket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/Clock.h"
#include "target/link/EmulatorSession.h"

namespace {

constexpr int32_t kInitialCapacity = 256;

volatile int g_linkDown = 0;

struct TransactionLock {
    TransactionLock() { InitializeCriticalSection(&section); }
    ~TransactionLock() { DeleteCriticalSection(&section); }
    CRITICAL_SECTION section;
};

std::string Hex(const BYTE* bytes, int32_t count, int32_t capacity) {
    std::string text;
    if (!bytes) return text;
    count = std::min(count, capacity);
    char two[3];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        text += two;
    }
    return text;
}

} // namespace

// The zero fill matters for replies: a short one leaves zeros behind it, not bytes of an earlier
// reply that might pass the end check. The returned pointer holds only until a later call grows
// the storage.
BYTE* CMonitorBuffer::Prepare(int32_t size) {
    if (size > Capacity())
        m_storage.assign(size_t(size), 0);
    else
        std::fill(m_storage.begin(), m_storage.end(), BYTE(0));
    return m_storage.data();
}

CMonitorBuffer& MonitorSendBuffer() {
    static CMonitorBuffer buffer(kInitialCapacity);
    return buffer;
}

CMonitorBuffer& MonitorReceiveBuffer() {
    static CMonitorBuffer buffer(kInitialCapacity);
    return buffer;
}

CMonitorBuffer& MonitorReadDataBuffer() {
    static CMonitorBuffer buffer(kInitialCapacity);
    return buffer;
}

CRITICAL_SECTION& MonitorTransactionLock() {
    static TransactionLock lock;
    return lock.section;
}

bool MonitorLinkIsDown() {
    return g_linkDown != 0;
}

void ResetMonitorProtocol() {
    g_linkDown = 0;
    MonitorSendBuffer().Reset(kInitialCapacity);
    MonitorReceiveBuffer().Reset(kInitialCapacity);
    MonitorReadDataBuffer().Reset(kInitialCapacity);
}

void AppendU32LE(std::vector<BYTE>& list, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        list.push_back(BYTE(value >> (8 * i)));
}

void AppendU16BE(std::vector<BYTE>& list, uint16_t value) {
    list.push_back(BYTE(value >> 8));
    list.push_back(BYTE(value));
}

// Records the time-out word whatever the cause, including when the latch stopped the transaction
// before sending.
void CMonitorPacket::FailLink() {
    m_status = kMonitorLinkDown;
    if (m_pSession) m_pSession->Status().RecordResult(kLinkTimeout);
}

int CMonitorPacket::RunTransaction() {
    if (g_linkDown) {
        FailLink();
        return 0;
    }
    CRITICAL_SECTION& lock = MonitorTransactionLock();
    EnterCriticalSection(&lock);
    // Pointers are taken inside the lock, since preparing a buffer can move and clears it. A
    // packet without a request gets a null pointer, which Exchange refuses.
    m_pSend = m_requestLength > 0 ? MonitorSendBuffer().Prepare(m_requestLength) : nullptr;
    // A reply may be longer than the one expected: the buffer holds the largest one the driver hands
    // back.
    BYTE* receive = MonitorReceiveBuffer().Prepare(std::max(2 * m_replyLength, kLargestLinkReply));
    m_pReceive = m_replyLength > 0 ? receive : nullptr;
    if (m_requestLength > 0) Serialize();
    const DWORD before = GetTickCount();
    if (!Exchange()) {
        // Every return after EnterCriticalSection must leave the section first, or other threads
        // would block on their next transaction.
        LeaveCriticalSection(&lock);
        return 0;
    }
    m_elapsed = int32_t(GetTickCount() - before);
    if (!CheckReply()) {
        LeaveCriticalSection(&lock);
        return 0;
    }
    m_status = kMonitorComplete;
    // Decode runs before the lock is released because it reads the shared receive buffer.
    Decode();
    LeaveCriticalSection(&lock);
    return 1;
}

// Head and tail are appended to members, so a second run of the same packet would duplicate them.
void CMonitorPacket::Serialize() {
    BuildHead();
    BuildTail();
    // The derived class sizes the request to exactly these bytes; the buffer bounds them anyway.
    const size_t capacity = size_t(MonitorSendBuffer().Capacity());
    size_t at = 0;
    for (const std::vector<BYTE>* list : {&m_head, &m_body, &m_tail}) {
        const size_t n = std::min(list->size(), capacity - at);
        if (n) std::memcpy(m_pSend + at, list->data(), n);
        at += n;
    }
}

int CMonitorPacket::Exchange() {
    // Without a session (no driver yet) nothing was sent: the link is not marked down for it.
    if (!m_pSession || !m_pSend) {
        m_status = kMonitorLinkDown;
        return 0;
    }
    CMonitorBuffer& receive = MonitorReceiveBuffer();
    if (m_pSession->TransactPacket(m_pSend, std::span<BYTE>(receive.Data(), size_t(receive.Capacity()))) != 0) {
        // Only a failed exchange sets the latch; a reply with a bad status or end byte leaves the
        // link usable.
        g_linkDown = 1;
        FailLink();
        return 0;
    }
    return 1;
}

std::string CMonitorPacket::DumpSent() const {
    return Hex(m_pSend, m_requestLength, MonitorSendBuffer().Capacity());
}

std::string CMonitorPacket::DumpReceived() const {
    return Hex(m_pReceive, m_replyLength, MonitorReceiveBuffer().Capacity());
}
