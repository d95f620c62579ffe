#include "driver/comms/CommsChannel.h"

#include <algorithm>

#include "driver/comms/CommsCommandPort.h"
#include "driver/comms/CommsInterface.h"
#include "platform/win/SerialPort.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

constexpr uint32_t kRingBytes = 0x100000;
constexpr DWORD kMutexWaitMs = 1000;

bool TakeMutex(HANDLE mutex) {
    DWORD w = WaitForSingleObject(mutex, kMutexWaitMs);
    return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}

bool IsOneOf(REFIID riid, const IID* ids, size_t count) {
    return std::any_of(ids, ids + count, [&](const IID& id) { return riid == id; });
}

} // namespace

HRESULT CommsModemControl(CCommsDevice& device, uint32_t code, ULONG_PTR argument) {
    if (device.GetInterfaceType() != kSerialInterface) return E_INVALIDARG;
    HANDLE port = device.Open();
    if (code == kCommsEscapeFunction)
        return EscapeCommFunction(port, static_cast<DWORD>(argument)) ? S_OK : E_FAIL;
    if (code == kCommsGetModemStatus)
        return GetCommModemStatus(port, reinterpret_cast<DWORD*>(argument)) ? S_OK : E_FAIL;
    return E_INVALIDARG;
}

CCommsChannel::CCommsChannel(CommsInterface* owner, CommsPipeRecord* record) : owner_(owner), record_(record) {
    readMutex_ = CreateMutexA(nullptr, FALSE, "MutexToProtectReadData");
    writeMutex_ = CreateMutexA(nullptr, FALSE, "MutexToProtectWriteData");
    readDataEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    writeSpaceEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    errorEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stopEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    writeRing_ = RingCreate(kRingBytes);
    readRing_ = RingCreate(kRingBytes);
    TARNEX_USB::StartThread(&readPump_, &CCommsChannel::ReadPump, 0, this);
    TARNEX_USB::StartThread(&writePump_, &CCommsChannel::WritePump, 0, this);
}

CCommsChannel::~CCommsChannel() {
    Stop();
    TARNEX_USB::StopThread(&readPump_);
    TARNEX_USB::StopThread(&writePump_);
    RingFree(readRing_);
    RingFree(writeRing_);
    for (HANDLE h : {readDataEvent_, writeSpaceEvent_, errorEvent_, stopEvent_, readMutex_, writeMutex_})
        if (h) CloseHandle(h);
}

HRESULT CCommsChannel::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || IsOneOf(riid, kCommsChannelIds, std::size(kCommsChannelIds))
               ? static_cast<ICommsChannel*>(this)
               : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

ULONG CCommsChannel::AddRef() {
    ++refCount_;
    return 0;
}

ULONG CCommsChannel::Release() {
    // The last reference is the owner's, which only its Close gives back (Discard): a host that
    // releases what it queried, or more than it took, never frees the channel under the owner.
    if (refCount_ > 1) --refCount_;
    return 0;
}

void CCommsChannel::Discard() {
    StopIo();
    delete this;
}

bool CCommsChannel::Serial() const {
    return owner_->device->GetInterfaceType() == kSerialInterface;
}

void CCommsChannel::StopIo() {
    // A pump acknowledges only the stop requests it has seen; an acknowledgement left from a stop
    // that timed out must not answer this one.
    for (_MONCTL* pump : {&readPump_, &writePump_}) {
        ResetEvent(pump->handles[WIRECOM_STOP_ACKNOWLEDGE]);
        TARNEX_USB::StopIo(pump);
    }
}

HRESULT CCommsChannel::Start() {
    started_ = 1;
    readFailed_ = false;
    SetEvent(readPump_.handles[WIRECOM_THREAD_START_IO]);
    return S_OK;
}

HRESULT CCommsChannel::Stop() {
    StopIo();
    started_ = 0;
    SetEvent(stopEvent_);
    return S_OK;
}

HRESULT CCommsChannel::Reset() {
    StopIo();
    bool ok = owner_->device->ResetPipes(record_, nullptr);
    readFailed_ = false;
    RingReset(readRing_);
    RingReset(writeRing_);
    if (started_) Start();
    return ok ? S_OK : E_FAIL;
}

HRESULT CCommsChannel::GetReadCount(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = RingCount(readRing_);
    return S_OK;
}

HRESULT CCommsChannel::ReadAvailable(void* buffer, uint32_t maximum, uint32_t* count) {
    if (!TakeMutex(readMutex_)) return E_FAIL;
    uint32_t taken = maximum - RingGet(readRing_, buffer, maximum);
    SetEvent(readPump_.handles[WIRECOM_BUFFER_SIGNAL]);
    ReleaseMutex(readMutex_);
    if (count) *count = taken;
    return S_OK;
}

HRESULT CCommsChannel::WriteAvailable(const void* data, uint32_t length, uint32_t* count) {
    if (!TakeMutex(writeMutex_)) return E_FAIL;
    uint32_t stored = length - RingPut(writeRing_, data, length);
    SetEvent(writePump_.handles[WIRECOM_THREAD_START_IO]);
    ReleaseMutex(writeMutex_);
    if (count) *count = stored;
    return S_OK;
}

HRESULT CCommsChannel::SetReadCallback(CommsCountCallback callback) {
    readCallback_ = callback;
    return S_OK;
}
HRESULT CCommsChannel::SetWriteCallback(CommsCountCallback callback) {
    writeCallback_ = callback;
    return S_OK;
}
HRESULT CCommsChannel::SetPacingCallback(CommsPacingCallback callback) {
    pacingCallback_ = callback;
    return S_OK;
}
HRESULT CCommsChannel::SetAfterWriteCallback(CommsAfterWriteCallback callback) {
    afterWriteCallback_ = callback;
    return S_OK;
}

HRESULT CCommsChannel::ModemControl(uint32_t code, ULONG_PTR argument) {
    return CommsModemControl(*owner_->device, code, argument);
}

HRESULT CCommsChannel::Read(void* buffer, uint32_t length, uint32_t* count, uint32_t timeoutMs) {
    if (!TakeMutex(readMutex_)) return E_FAIL;
    ResetEvent(errorEvent_);
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t taken = 0;
    if (count) *count = 0; // a read that gets nothing says so
    bool failed = false;
    while (taken < length && !failed) {
        uint32_t held = RingCount(readRing_);
        if (held) {
            uint32_t n = std::min(held, length - taken);
            RingGet(readRing_, out + taken, n);
            SetEvent(readPump_.handles[WIRECOM_BUFFER_SIGNAL]);
            taken += n;
            if (count) *count = taken;
            continue;
        }
        if (readFailed_) {
            failed = true;
            break;
        }
        owner_->readerDemand = length - taken;
        // Until the first byte, the latency allowance is added.
        DWORD wait = timeoutMs + (taken == 0 ? owner_->latencyAllowanceTime.load() : 0);
        const HANDLE events[2] = {errorEvent_, readDataEvent_};
        DWORD w = WaitForMultipleObjects(2, events, FALSE, wait);
        if (w == WAIT_OBJECT_0 + 1) continue;
        if (w == WAIT_TIMEOUT && RingCount(readRing_) != held) continue;
        failed = true;
    }
    ReleaseMutex(readMutex_);
    return failed ? E_FAIL : S_OK;
}

HRESULT CCommsChannel::Write(const void* data, uint32_t length, uint32_t* count, uint32_t timeoutMs) {
    if (!TakeMutex(writeMutex_)) return E_FAIL;
    ResetEvent(errorEvent_);
    auto* in = static_cast<const uint8_t*>(data);
    uint32_t put = 0;
    bool failed = false;
    while (put < length && !failed) {
        uint32_t n = (length - put) - RingPut(writeRing_, in + put, length - put);
        put += n;
        SetEvent(writePump_.handles[WIRECOM_THREAD_START_IO]);
        DWORD lineTime = owner_->device->GetTransmitTime(n);
        if (lineTime && WaitForSingleObject(errorEvent_, lineTime) == WAIT_OBJECT_0) {
            failed = true;
            break;
        }
        while (!RingIsEmpty(writeRing_)) {
            uint32_t before = RingCount(writeRing_);
            const HANDLE events[3] = {errorEvent_, writeSpaceEvent_, stopEvent_};
            DWORD w = WaitForMultipleObjects(3, events, FALSE, timeoutMs);
            if (w == WAIT_OBJECT_0 + 1 || w == WAIT_OBJECT_0 + 2) continue;
            if (w == WAIT_TIMEOUT && RingCount(writeRing_) != before) continue;
            failed = true;
            break;
        }
    }
    if (count) *count = put;
    ReleaseMutex(writeMutex_);
    return failed ? E_FAIL : S_OK;
}

void CCommsChannel::ReportError(uint32_t code) {
    // The host hears of the error before a Read or Write it ends answers.
    CommsErrorCallback callback = owner_->errorCallback;
    if (started_ && callback) callback(code, record_->number);
    if (code == kCommsReadError) readFailed_ = true;
    SetEvent(errorEvent_);
}

void CCommsChannel::CancelPumpTransfer(_MONCTL& pump) {
    owner_->device->CancelTransfer();
    WaitForSingleObject(pump.handles[WIRECOM_IO_COMPLETE], 1000);
}

bool CCommsChannel::AwaitPumpTransfer(_MONCTL& ctl, uint32_t errorCode, bool ignoreStart, LoopEnd& end) {
    const HANDLE events[4] = {ctl.handles[WIRECOM_THREAD_EXIT], ctl.handles[WIRECOM_THREAD_START_IO],
                              ctl.handles[WIRECOM_THREAD_STOP_IO], ctl.handles[WIRECOM_IO_COMPLETE]};
    DWORD w;
    do {
        w = WaitForMultipleObjects(4, events, FALSE, INFINITE);
    } while (ignoreStart && w == WAIT_OBJECT_0 + 1);
    if (w == WAIT_OBJECT_0 + 3) return true;
    if (w == WAIT_OBJECT_0) {
        end = kToExit;
    } else if (w == WAIT_OBJECT_0 + 2) {
        end = kStopped;
    } else {
        ReportError(errorCode);
        end = kDone;
    }
    // No transfer may outlive the staging buffer.
    CancelPumpTransfer(ctl);
    return false;
}

DWORD CCommsChannel::ReadPump(void* context) {
    auto* self = static_cast<CCommsChannel*>(context);
    self->RunPump(self->readPump_, kCommsReadError, [self] { return self->ReadLoop(); });
    return 0;
}

// A pump thread's life: it waits for a start, runs its transfer loop until the loop ends, and
// acknowledges a stop; an exit request ends it. A wait that fails reports the pump's error.
void CCommsChannel::RunPump(_MONCTL& ctl, uint32_t errorCode, const std::function<LoopEnd()>& loop) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    ctl.ov.Offset = ctl.ov.OffsetHigh = 0;
    ctl.ov.hEvent = ctl.handles[WIRECOM_IO_COMPLETE];
    const HANDLE idle[3] = {ctl.handles[WIRECOM_THREAD_EXIT], ctl.handles[WIRECOM_THREAD_START_IO],
                            ctl.handles[WIRECOM_THREAD_STOP_IO]};
    for (;;) {
        DWORD w = WaitForMultipleObjects(3, idle, FALSE, INFINITE);
        if (w == WAIT_OBJECT_0) break;
        LoopEnd end = kStopped;
        if (w == WAIT_OBJECT_0 + 1) {
            end = loop();
        } else if (w != WAIT_OBJECT_0 + 2) {
            ReportError(errorCode);
            end = kDone;
        }
        if (end == kToExit) break;
        if (end == kStopped) SetEvent(ctl.handles[WIRECOM_STOP_ACKNOWLEDGE]);
    }
    SetEvent(ctl.handles[WIRECOM_EXIT_ACKNOWLEDGE]);
}

CCommsChannel::LoopEnd CCommsChannel::ReadLoop() {
    _MONCTL& ctl = readPump_;
    CCommsDevice& device = *owner_->device;
    const bool serial = Serial();
    DWORD size = serial ? 1 : sizeof readStage_;
    for (;;) {
        if (device.ReadPipe(record_, readStage_, size, &ctl.ov) == 1) {
            LoopEnd end;
            if (!AwaitPumpTransfer(ctl, kCommsReadError, false, end)) return end;
        }
        DWORD n = 0;
        // A driver that reports more than the read asked for is refused, never copied past the
        // staging buffer.
        if (!device.GetTransferResult(&ctl.ov, &n) || n > size) {
            ReportError(kCommsReadError);
            return kDone;
        }
        uint32_t held = 0;
        if (n == 1) {
            if (!RingIsFull(readRing_)) RingPutByte(readRing_, readStage_[0]);
            else held = 1;
        } else if (n > 1) {
            held = RingPut(readRing_, readStage_, n);
        }
        SetEvent(readDataEvent_);
        if (readCallback_ && n) readCallback_(n, record_->number);
        if (serial) {
            uint32_t demand = owner_->readerDemand.exchange(0);
            size = demand == 0 ? (n ? sizeof readStage_ : 1) : std::min<uint32_t>(demand, sizeof readStage_);
        }
        while (held) {
            const HANDLE events[5] = {ctl.handles[WIRECOM_THREAD_EXIT], ctl.handles[WIRECOM_THREAD_START_IO],
                                      ctl.handles[WIRECOM_THREAD_STOP_IO], ctl.handles[WIRECOM_IO_COMPLETE],
                                      ctl.handles[WIRECOM_BUFFER_SIGNAL]};
            DWORD w = WaitForMultipleObjects(5, events, FALSE, INFINITE);
            if (w == WAIT_OBJECT_0 + 4) {
                held = RingPut(readRing_, readStage_ + (n - held), held);
                continue;
            }
            if (w == WAIT_OBJECT_0) return kToExit;
            if (w == WAIT_OBJECT_0 + 2) return kStopped;
            ReportError(kCommsReadError);
            return kDone;
        }
    }
}

DWORD CCommsChannel::WritePump(void* context) {
    auto* self = static_cast<CCommsChannel*>(context);
    // A start with nothing to write ends at once: there is no stop to acknowledge.
    self->RunPump(self->writePump_, kCommsWriteError,
                  [self] { return RingIsEmpty(self->writeRing_) ? kDone : self->WriteLoop(); });
    return 0;
}

CCommsChannel::LoopEnd CCommsChannel::WriteLoop() {
    _MONCTL& ctl = writePump_;
    CCommsDevice& device = *owner_->device;
    const bool serial = Serial();
    const HANDLE stopOrExit[2] = {ctl.handles[WIRECOM_THREAD_STOP_IO], ctl.handles[WIRECOM_THREAD_EXIT]};
    // 1: the callback saw the stop request; 2: the exit.
    auto callbackEnd = [](uint32_t code) { return code == 1 ? 1 : code == 2 ? 2 : 0; };
    for (;;) {
        uint32_t n = RingCount(writeRing_);
        if (serial) {
            uint32_t packet = owner_->writePacketSize;
            if (packet) n = std::min(n, packet);
            if (owner_->callbacksEnabled && pacingCallback_) {
                int end = callbackEnd(pacingCallback_(stopOrExit[0], stopOrExit[1], &n));
                if (end == 1) return kStopped;
                if (end == 2) return kToExit;
            }
        }
        n = std::min<uint32_t>(n, sizeof writeStage_);
        RingPeek(writeRing_, n, writeStage_);
        if (device.WritePipe(record_, writeStage_, n, &ctl.ov) == 1) {
            LoopEnd end;
            if (!AwaitPumpTransfer(ctl, kCommsWriteError, true, end)) return end;
        }
        DWORD written = 0;
        if (!device.GetTransferResult(&ctl.ov, &written)) {
            // The device refused or went away: the writer learns it at once.
            ReportError(kCommsWriteError);
            return kDone;
        }
        RingConsume(writeRing_, written);
        if (written) SetEvent(writeSpaceEvent_);
        if (serial) {
            uint32_t pause = owner_->writePauseTime;
            if (pause) {
                DWORD w = WaitForMultipleObjects(2, stopOrExit, FALSE, pause);
                if (w == WAIT_OBJECT_0) return kStopped;
                if (w == WAIT_OBJECT_0 + 1) return kToExit;
            }
            if (owner_->callbacksEnabled && afterWriteCallback_) {
                int end = callbackEnd(afterWriteCallback_(stopOrExit[0], stopOrExit[1]));
                if (end == 1) return kStopped;
                if (end == 2) return kToExit;
            }
        }
        if (writeCallback_) writeCallback_(written, record_->number);
        if (RingIsEmpty(writeRing_)) return kDone;
    }
}
