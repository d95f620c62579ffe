#pragma once
// One bidirectional data stream of an open device: a received-data ring and a ring of data waiting
// to be sent, each moved by its own pump thread with overlapped transfers.
#include <cstdint>
#include <functional>

#include "driver/ByteRing.h"
#include "driver/TarnexUsb.h"
#include "driver/comms/CommsApi.h"
#include "driver/comms/CommsDevice.h"

class CommsInterface;

class CCommsChannel final : public ICommsChannel {
public:
    CCommsChannel(CommsInterface* owner, CommsPipeRecord* record);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    // Counts down the host's references; never frees (see Discard).
    ULONG Release() override;
    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT Reset() override;
    HRESULT GetReadCount(uint32_t* count) override;
    HRESULT ReadAvailable(void* buffer, uint32_t maximum, uint32_t* count) override;
    HRESULT WriteAvailable(const void* data, uint32_t length, uint32_t* count) override;
    HRESULT SetReadCallback(CommsCountCallback callback) override;
    HRESULT SetWriteCallback(CommsCountCallback callback) override;
    HRESULT ModemControl(uint32_t code, ULONG_PTR argument) override;
    HRESULT Read(void* buffer, uint32_t length, uint32_t* count, uint32_t timeoutMs) override;
    HRESULT Write(const void* data, uint32_t length, uint32_t* count, uint32_t timeoutMs) override;
    HRESULT SetPacingCallback(CommsPacingCallback callback) override;
    HRESULT SetAfterWriteCallback(CommsAfterWriteCallback callback) override;

    // The owner's release at its Close: stops the object's I/O and frees it, whatever references a
    // host still counts (the host's pointers are invalid after Close).
    void Discard();

private:
    ~CCommsChannel();
    // Where a pump goes after a transfer loop: idle after a stop request (which it acknowledges),
    // idle after its work or an error (no acknowledgement: nobody asked), or out.
    enum LoopEnd { kStopped, kDone, kToExit };
    static DWORD ReadPump(void* context);
    static DWORD WritePump(void* context);
    LoopEnd ReadLoop();
    LoopEnd WriteLoop();
    void RunPump(_MONCTL& ctl, uint32_t errorCode, const std::function<LoopEnd()>& loop);
    void ReportError(uint32_t code);
    void StopIo();
    bool Serial() const;
    // Cancels the pump's transfer and waits for its end, so the staging buffer is free again.
    void CancelPumpTransfer(_MONCTL& pump);
    // Waits for a pending transfer of the pump: true when it completed; otherwise the transfer is
    // cancelled and `end` says where the pump goes (exit, or idle after a stop or after an error,
    // which is reported with `errorCode`). A start request while waiting is an error of the read pump and
    // is ignored by the write pump (`ignoreStart`).
    bool AwaitPumpTransfer(_MONCTL& pump, uint32_t errorCode, bool ignoreStart, LoopEnd& end);

    CommsInterface* owner_;
    CommsPipeRecord* record_;
    CommsCountCallback readCallback_ = nullptr;
    CommsCountCallback writeCallback_ = nullptr;
    CommsPacingCallback pacingCallback_ = nullptr;
    CommsAfterWriteCallback afterWriteCallback_ = nullptr;
    HANDLE readDataEvent_;
    HANDLE writeSpaceEvent_;
    _MONCTL readPump_ = {};
    _MONCTL writePump_ = {};
    ByteRing* writeRing_;
    uint8_t writeStage_[1024];
    ByteRing* readRing_;
    uint8_t readStage_[4096];
    std::atomic<uint32_t> started_{0};
    HANDLE readMutex_;
    HANDLE writeMutex_;
    HANDLE errorEvent_;
    // Set when the read pump met a device error and went idle: no byte comes until the next start,
    // so a Read with an empty ring fails at once however the error event was used meanwhile.
    std::atomic<bool> readFailed_{false};
    // Set by Stop so that a waiting Write looks again; STOP_IO itself stays the pump's.
    HANDLE stopEvent_;
    uint32_t refCount_ = 0;
};
