/*
 * Runs request-and-reply transactions for a host on the calling thread, one at a time. Reset and
 * Transact take a named mutex, hand the port's pipe record and its single OVERLAPPED to the
 * owner's current device, and give the mutex back before they return. Enable has to come before
 * Transact, while Reset works in either state. The object lives until its owner calls Discard,
 * whatever the reference count says.
 */
#include "driver/comms/CommsCommandPort.h"

#include <algorithm>

#include "driver/comms/CommsInterface.h"
#include "platform/win/Sync.h"

namespace {

// An abandoned mutex counts as taken: its last holder ended without releasing it, and ownership
// has passed to this thread. After 1000 ms without the mutex the caller fails instead of blocking.
bool TakePortMutex(HANDLE mutex) {
    DWORD w = WaitForSingleObject(mutex, 1000);
    return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}

} // namespace

CCommsCommandPort::CCommsCommandPort(CommsInterface* owner, CommsPipeRecord* record)
    : owner_(owner), record_(record) {
    transferEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The name makes all port objects share one kernel mutex, including those in other processes
    // of the same session.
    portMutex_ = CreateMutexA(nullptr, FALSE, "MutexToProtectCommandPort");
    ov_.hEvent = transferEvent_;
}

CCommsCommandPort::~CCommsCommandPort() {
    if (transferEvent_) CloseHandle(transferEvent_);
    if (portMutex_) CloseHandle(portMutex_);
}

HRESULT CCommsCommandPort::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    bool known = riid == IID_IUnknown || std::any_of(std::begin(kCommsCommandPortIds), std::end(kCommsCommandPortIds),
                                                     [&](const IID& id) { return riid == id; });
    *ppv = known ? static_cast<ICommsCommandPort*>(this) : nullptr;
    return known ? S_OK : E_NOINTERFACE;
}

ULONG CCommsCommandPort::AddRef() {
    ++refCount_;
    return 0;
}

ULONG CCommsCommandPort::Release() {
    // As a channel's: the owner's reference goes only with its Close (Discard).
    if (refCount_ > 1) --refCount_;
    return 0;
}

void CCommsCommandPort::Discard() {
    delete this;
}

HRESULT CCommsCommandPort::Enable() {
    if (!transferEvent_) return E_FAIL;
    enabled_ = 1;
    return S_OK;
}

HRESULT CCommsCommandPort::Disable() {
    enabled_ = 0;
    return S_OK;
}

HRESULT CCommsCommandPort::Reset() {
    if (!transferEvent_ || !TakePortMutex(portMutex_)) return E_FAIL;
    bool ok = owner_->device->ResetPipes(record_, &ov_);
    ReleaseMutex(portMutex_);
    return ok ? S_OK : E_FAIL;
}

HRESULT CCommsCommandPort::Transact(const void* command, uint32_t commandLength, void* reply, uint32_t replySize,
                                    uint32_t* replyLength) {
    // Zeroed first, so a refused or failed call reports no reply bytes.
    if (replyLength) *replyLength = 0;
    if (!enabled_ || !TakePortMutex(portMutex_)) return E_FAIL;
    DWORD length = replySize;
    bool ok = owner_->device->Transact(record_, command, commandLength, reply, &length, &ov_);
    if (ok && replyLength) *replyLength = length;
    ReleaseMutex(portMutex_);
    return ok ? S_OK : E_FAIL;
}

HRESULT CCommsCommandPort::ModemControl(uint32_t code, ULONG_PTR argument) {
    return CommsModemControl(*owner_->device, code, argument);
}
