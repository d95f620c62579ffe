/*
 * Supplies the behaviour of a device while no interface is chosen, plus overlapped file transfers
 * that a derived device can keep. A transfer starts in ReadPipe or WritePipe, and its outcome is
 * collected by GetTransferResult with the same OVERLAPPED. Calls that need a real device fail with
 * empty or placeholder results, and the configuration dialog merely records which interface type
 * was picked.
 */
#include "driver/comms/CommsDevice.h"

#include "driver/comms/SelectionDialogs.h"
#include "platform/win/Sync.h"
#include "platform/win/System.h"

bool CommsDeviceList::Refresh() {
    owner_->EnumerateDevices(&items_, nullptr);
    return true;
}

CCommsDevice::CCommsDevice() {
    // The top bit of GetVersion is clear on the NT family and set on Windows 9x.
    isNt_ = (GetVersion() & 0x80000000u) ? 0 : 1;
}

CCommsDevice::~CCommsDevice() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

void CCommsDevice::Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

int CCommsDevice::ReadPipe(CommsPipeRecord*, void* buffer, DWORD length, OVERLAPPED* ov) {
    if (ReadFile(handle_, buffer, length, nullptr, ov)) return 0;
    return GetLastError() == ERROR_IO_PENDING ? 1 : 0;
}

int CCommsDevice::WritePipe(CommsPipeRecord*, const void* data, DWORD length, OVERLAPPED* ov) {
    if (WriteFile(handle_, data, length, nullptr, ov)) return 0;
    return GetLastError() == ERROR_IO_PENDING ? 1 : 0;
}

bool CCommsDevice::GetTransferResult(OVERLAPPED* ov, DWORD* count) {
    if (!isNt_) {
        SetEvent(ov->hEvent);
        WaitForSingleObject(ov->hEvent, INFINITE);
    }
    DWORD n = 0;
    // FALSE means no waiting here: a transfer that is still running gives false.
    bool ok = GetOverlappedResult(handle_, ov, &n, FALSE) != FALSE;
    if (count) *count = n;
    return ok;
}

void CCommsDevice::CancelTransfer() {
    // CancelIo stops only transfers that the calling thread itself started on this handle, so the
    // thread that began a transfer has to be the one that cancels it.
    CancelIo(handle_);
}

bool CCommsDevice::Transact(CommsPipeRecord*, const void*, DWORD, void*, DWORD* replyLength, OVERLAPPED*) {
    if (replyLength) *replyLength = 0;
    return false;
}

bool CCommsDevice::GetDeviceInfo(CommsDeviceInfo& info) {
    info.vendorId = 0;
    info.productId = 0;
    info.name = "No Device";
    info.serial = "No Serial Number";
    return false;
}

bool CCommsDevice::GetPipes(CommsPipeRecord*, DWORD* count) {
    if (count) *count = 0;
    return false;
}

BSTR CCommsDevice::GetStatusText() {
    return platform::AnsiToBstr("**Error: Using Driver Interface Base Class");
}

bool CCommsDevice::ConfigurationDialog(CWnd* parent) {
    uint32_t choice = 0;
    if (!RunSelectInterfaceTypeDialog(parent, &choice)) return false;
    requestedType_ = choice;
    return true;
}
