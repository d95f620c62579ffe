/*
 * Finds USB devices by probing numbered driver paths, opens one, pairs its endpoints into pipes
 * and moves data with overlapped control calls. Scan fills rows_, from which Open, partly through
 * Select, turns the product name, bus id and product filter into a path. ReadConfiguration then
 * needs the open handle to fill pipes_ through AddPipe. Transact runs a timed command and reply,
 * while ReadPipe and WritePipe only start a transfer. The variants change this flow by overriding
 * hooks such as PipeKind, TransferSize and PrepareDirection, or by extending Open.
 */
#include "driver/comms/UsbCommsDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/UsbSupport.h"
#include "driver/comms/SelectionDialogs.h"
#include "platform/win/Sync.h"

namespace {

// Applies to PipeTransfer only; transfers started by ReadPipe and WritePipe have no time limit
// here.
constexpr DWORD kTransferLimitMs = 1000;
constexpr DWORD kInternalReplyBytes = 4096;

HANDLE OpenPath(const char* path) {
    // The overlapped flag is required: transfers on this handle pass an OVERLAPPED, and
    // PipeTransfer accepts only those left pending.
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
}

std::string DriverPath(unsigned long instance) {
    char path[64];
    // Instance 2 gives \\.\QiroUsb2.
    std::snprintf(path, sizeof path, "\\\\.\\%s%lu", "QiroUsb", instance);
    return path;
}

std::string Trimmed(const std::string& text) {
    size_t a = text.find_first_not_of(' ');
    // Text of spaces alone has no first character to keep and becomes empty; "  A B " gives "A B",
    // as inner spaces stay.
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// A pipe transfer through its control code: it must be left pending and end within 1000 ms (else it is
// cancelled); the byte count of a successful end.
bool PipeTransfer(HANDLE handle, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                  OVERLAPPED* ov, DWORD* count) {
    if (DeviceIoControl(handle, code, const_cast<void*>(in), inSize, out, outSize, nullptr, ov)) return false;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    DWORD n = 0;
    if (WaitForSingleObject(ov->hEvent, kTransferLimitMs) != WAIT_OBJECT_0) {
        // After a timeout the driver still owns the OVERLAPPED and the buffers, which may be on a
        // caller's stack. The waiting GetOverlappedResult holds this function until the cancelled
        // transfer has really ended. CancelIo also ends other requests this thread has pending on
        // the handle.
        CancelIo(handle);
        GetOverlappedResult(handle, ov, &n, TRUE);
        return false;
    }
    if (!GetOverlappedResult(handle, ov, &n, FALSE)) return false;
    *count = n;
    return true;
}

} // namespace

bool PendingVendorRequest(HANDLE handle, uint8_t request, uint16_t value, uint16_t index, void* data,
                          uint16_t length) {
    // The USB setup packet, with its 16-bit fields low byte first: request 13 with value 3, index
    // 1 and length 0 becomes 40 0D 03 00 01 00 00 00.
    uint8_t setup[8] = {0x40,
                        request,
                        static_cast<uint8_t>(value),
                        static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(index),
                        static_cast<uint8_t>(index >> 8),
                        static_cast<uint8_t>(length),
                        static_cast<uint8_t>(length >> 8)};
    // Each call has its own event and OVERLAPPED, so it does not disturb a transfer already
    // running on the handle. Closing the event below is possible because PipeTransfer returns only
    // when nothing is left pending.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!event) return false;
    OVERLAPPED ov = {};
    ov.hEvent = event;
    DWORD n = 0;
    // Gives a request without data a valid address to pass, so callers may hand in null when
    // length is 0.
    uint8_t none = 0;
    // One that completes at once counts as failed.
    bool ok = PipeTransfer(handle, QIROUSB_VENDOR_REQUEST, setup, sizeof setup, length ? data : &none, length,
                           &ov, &n);
    CloseHandle(event);
    return ok;
}

CUsbCommsDevice::CUsbCommsDevice() : deviceList_(std::make_unique<CommsDeviceList>(this)) {}

CUsbCommsDevice::~CUsbCommsDevice() = default;

bool CUsbCommsDevice::Scan() {
    foundCount_ = 0;
    // All indexes are tried, because a free index may lie before a used one.
    for (unsigned long i = 0; i < kMaxCommsPipes; ++i) {
        ScanRow& row = rows_[i];
        HANDLE h = OpenPath(DriverPath(i).c_str());
        if (h == INVALID_HANDLE_VALUE) {
            // Only the name is reset here, so the row's other fields may date from an earlier
            // scan. Readers of rows_ must test the name first.
            row.name = "No Device";
            continue;
        }
        _USB_DEVICE_DESCRIPTOR d = {};
        char name[512] = {}, serial[512] = {};
        bool ok = ReadDeviceDescriptor(h, &d);
        if (ok) {
            GetUsbName(h, name, sizeof name, &d);
            GetUsbSerial(h, static_cast<int>(i), serial, sizeof serial, &d);
        }
        // A filter of -1 admits any product. A device the filter rejects gets the same row as an
        // unreadable one, so foundCount_ counts matching devices only.
        if (ok && (productFilter_ == -1 || productFilter_ == d.idProduct)) {
            row = {name, serial, d.idProduct, d.idVendor};
            ++foundCount_;
        } else {
            row = {"No Device", "No Serial Number", 0, 0};
        }
        CloseHandle(h);
    }
    return foundCount_ != 0;
}

bool CUsbCommsDevice::Select() {
    deviceIndex_ = 0;
    // A bus id that is not a plain number is tried as a serial number first, and a match replaces
    // the product name. Without a match the search goes on below.
    if (!IsAllDigits(busId_.c_str())) {
        for (uint32_t i = 0; i < kMaxCommsPipes; ++i)
            if (rows_[i].name != "No Device" && rows_[i].serial == busId_) {
                productName_ = rows_[i].name;
                deviceIndex_ = i;
                return true;
            }
    }
    char* end = nullptr;
    // The bus id as a scan index: "2" gives 2, while an empty text or one with trailing characters
    // such as "2x" gives -1, which no row index equals.
    long n = busId_.empty() ? -1 : std::strtol(busId_.c_str(), &end, 10);
    if (end && *end) n = -1;
    for (uint32_t i = 0; i < kMaxCommsPipes; ++i) {
        const ScanRow& row = rows_[i];
        // Without a filter, the index and the product name must both match. With one, the first
        // row of that product wins whatever the bus id says: bus id 0 still selects a matching
        // device at index 2.
        bool chosen = productFilter_ == -1
                          ? static_cast<long>(i) == n && row.name != "No Device" && row.name == productName_
                          : row.name != "No Device" && row.productId == productFilter_;
        if (chosen) {
            productName_ = row.name;
            // From here on the bus id holds the serial number, so GetProperty returns that instead
            // of the index that was set.
            busId_ = row.serial;
            deviceIndex_ = i;
            return true;
        }
    }
    return false;
}

HANDLE CUsbCommsDevice::Open() {
    if (IsOpen()) return handle_;
    // An earlier successful scan is reused. If this one finds nothing, foundCount_ stays 0 and
    // Select fails on the empty rows.
    if (foundCount_ == 0) Scan();
    std::string path;
    if (IsInstanceId(busId_.c_str())) {
        // Stays the product name when no scanned row carries it.
        std::string idText = productName_;
        for (const ScanRow& row : rows_)
            if (row.name != "No Device" && row.name == productName_) {
                char ids[64];
                // Vendor 0x1234 and product 0x0310 give _TEXT(VID_1234&PID_0310).
                std::snprintf(ids, sizeof ids, "_TEXT(VID_%.4X&PID_%.4X)", row.vendorId, row.productId);
                idText = ids;
                break;
            }
        char devicePath[1024];
        if (!MakeDevicePath(idText.c_str(), busId_.c_str(), devicePath, sizeof devicePath))
            return INVALID_HANDLE_VALUE;
        path = devicePath;
    } else {
        if (!Select()) return INVALID_HANDLE_VALUE;
        path = DriverPath(deviceIndex_);
    }
    handle_ = OpenPath(path.c_str());
    // handle_ must be set before this call, since ReadConfiguration and the TransferSize hook send
    // requests on it. A device without a complete pipe pair is closed again.
    if (handle_ != INVALID_HANDLE_VALUE && !ReadConfiguration()) Close();
    return handle_;
}

void CUsbCommsDevice::Close() {
    CCommsDevice::Close();
    // The product name, bus id and scan rows are kept, so a later Open can reach the device
    // without a new scan. A pipeCount_ of 0 hides what is left in pipes_.
    deviceIndex_ = 0;
    pipeCount_ = 0;
}

// The configuration descriptor, the first interface descriptor after it and that interface's
// endpoints after all interface descriptors. A descriptor that reaches beyond the bytes returned
// fails the reading.
bool CUsbCommsDevice::ReadConfiguration() {
    // AddPipe recognises a free side by its zero packet size, so records left from an earlier
    // opening would count as taken.
    for (auto& p : pipes_)
        p = CommsPipeRecord{};
    pipeCount_ = 0;
    uint8_t config[1024] = {};
    DWORD n = 0;
    if (!DeviceIoControlWait(handle_, QIROUSB_GET_CONFIG_DESCRIPTOR, nullptr, 0, config, sizeof config, &n))
        return false;
    if (n < 9 || config[0] == 0) return false;
    size_t iface = config[0];
    if (iface + 9 > n || config[iface] < 9) return false;
    size_t ifaceLength = config[iface];
    unsigned endpoints = config[iface + 4];
    // A pair needs one endpoint in each direction, so fewer than two can give no usable pipe.
    if (endpoints < 2) return false;
    // With a 9-byte configuration descriptor and two interfaces of 9 bytes each, the endpoints
    // start at 9 + 2 * 9 = 27.
    size_t pos = iface + size_t(config[4]) * ifaceLength;
    for (unsigned k = 0; k < endpoints; ++k) {
        // The minimum length of 7 keeps AddPipe's reads inside the descriptor and makes pos
        // advance on each round.
        if (pos + 7 > n || config[pos] < 7) return false;
        // The endpoint's place in the descriptor order becomes its pipe number in the control
        // codes. A false result is no error: the endpoint may just be waiting for its partner.
        if (AddPipe(config + pos, static_cast<uint8_t>(k))) ++pipeCount_;
        pos += config[pos];
    }
    return pipeCount_ != 0;
}

uint32_t CUsbCommsDevice::TransferSize(const uint8_t* endpoint, uint8_t, bool) {
    // The packet size is stored low byte first: bytes 00 02 give 512.
    return static_cast<uint32_t>(endpoint[4] | endpoint[5] << 8);
}

bool CUsbCommsDevice::AddPipe(const uint8_t* endpoint, uint8_t pipeIndex) {
    bool in = (endpoint[2] & 0x80) != 0;
    uint16_t packet = static_cast<uint16_t>(endpoint[4] | endpoint[5] << 8);
    CommsPipeRecord* r = nullptr;
    // Takes the first record whose side for this direction is free, which pairs the first IN with
    // the first OUT, the second with the second, and so on. For IN, IN, OUT, OUT the third
    // endpoint completes record 0 and the fourth completes record 1.
    for (auto& p : pipes_)
        if ((in ? p.inPacketSize : p.outPacketSize) == 0) {
            r = &p;
            break;
        }
    if (!r) return false;
    if (in) {
        r->inPipe = pipeIndex;
        r->inPacketSize = packet;
        r->inTransferSize = TransferSize(endpoint, pipeIndex, true);
        r->inEndpoint = endpoint[2];
    } else {
        r->outPipe = pipeIndex;
        r->outPacketSize = packet;
        r->outTransferSize = TransferSize(endpoint, pipeIndex, false);
        r->outEndpoint = endpoint[2];
    }
    // State is 1 with only IN filled, 2 with only OUT and 3 with both. PipeKind waits for the
    // complete pair because an override may compare both endpoints.
    if (r->state == (in ? 2u : 1u)) {
        r->state = 3;
        r->kind = PipeKind(*r);
        r->number = static_cast<uint32_t>(r - pipes_);
        return true;
    }
    r->state = in ? 1 : 2;
    return false;
}

int CUsbCommsDevice::ReadPipe(CommsPipeRecord* record, void* buffer, DWORD length, OVERLAPPED* ov) {
    // Returns 1 only for a transfer left pending; one that completes at once gives 0, like a
    // failure. After a 1, the buffer and the OVERLAPPED must stay valid until the transfer ends.
    if (DeviceIoControl(handle_, QIROUSB_READ_PIPE(record->inPipe), nullptr, 0, buffer, length, nullptr, ov))
        return 0;
    return GetLastError() == ERROR_IO_PENDING ? 1 : 0;
}

int CUsbCommsDevice::WritePipe(CommsPipeRecord* record, const void* data, DWORD length, OVERLAPPED* ov) {
    // Same result rule as ReadPipe. The data travels as the control call's input buffer, so it
    // must stay unchanged until the transfer ends.
    if (DeviceIoControl(handle_, QIROUSB_WRITE_PIPE(record->outPipe), const_cast<void*>(data), length, nullptr,
                        0, nullptr, ov))
        return 0;
    return GetLastError() == ERROR_IO_PENDING ? 1 : 0;
}

bool CUsbCommsDevice::Transact(CommsPipeRecord* record, const void* command, DWORD commandLength, void* reply,
                               DWORD* replyLength, OVERLAPPED* ov) {
    // On entry *replyLength is the size asked for, and on success the bytes received, which may be
    // more. A caller that passes reply must pass replyLength too, and ov needs an event for
    // PipeTransfer to wait on.
    DWORD size = replyLength ? *replyLength : 0;
    // Refused before the command is sent; the bound also keeps the rounding sum below from
    // overflowing.
    if (size > kInternalReplyBytes) return false;
    DWORD n = 0;
    if (commandLength) {
        if (!PrepareDirection(*record, false)) return false;
        if (!PipeTransfer(handle_, QIROUSB_WRITE_PIPE(record->outPipe), command, commandLength, nullptr, 0, ov,
                          &n) ||
            n != commandLength)
            return false;
    }
    if (!reply) return true;
    // The read asks for whole IN packets; a rounded size beyond the internal buffer, or a pipe
    // without a packet size, cannot be read.
    uint32_t packet = record->inPacketSize;
    if (packet == 0) return false;
    // With 64-byte packets, 10 becomes 64 and 65 becomes 128. With 1000-byte packets, 4001 becomes
    // 5000 and is refused, although the command has already gone out.
    DWORD rounded = (size + packet - 1) / packet * packet;
    if (rounded > kInternalReplyBytes) return false;
    if (!PrepareDirection(*record, true)) return false;
    // The read lands here first, so a failed or timed-out transfer leaves the caller's buffer
    // untouched.
    uint8_t buffer[kInternalReplyBytes];
    if (!PipeTransfer(handle_, QIROUSB_READ_PIPE(record->inPipe), nullptr, 0, buffer, rounded, ov, &n))
        return false;
    // The caller's buffer holds the reply size rounded up to whole IN packets, as the read asks: a
    // full packet after a shorter reply size is taken whole, and only a reply longer than the read
    // asked for (which the driver never gives) is refused rather than copied past the buffer.
    if (n > rounded) return false;
    std::memcpy(reply, buffer, n);
    *replyLength = n;
    return true;
}

bool CUsbCommsDevice::EnumerateDevices(std::vector<std::string>* list, DWORD* count) {
    // Both outputs are optional and are cleared before the scan, so a failed call reports no
    // devices instead of old ones.
    if (list) list->clear();
    if (count) *count = 0;
    if (!Scan()) return false;
    char single[1024] = {};
    // Only a lone device can have its serial number replaced by the single instance name; with
    // several, one name could not tell them apart.
    bool replaceSerial = foundCount_ == 1 && GetSingleInstanceName(single);
    for (const ScanRow& row : rows_) {
        if (row.name == "No Device") continue;
        // ConfigurationDialog splits its chosen text at the same ": ".
        if (list) list->push_back(Trimmed(row.name) + ": " + (replaceSerial ? single : row.serial));
    }
    if (count) *count = foundCount_;
    return true;
}

bool CUsbCommsDevice::GetDeviceInfo(CommsDeviceInfo& info) {
    if (!IsOpen()) return CCommsDevice::GetDeviceInfo(info);
    _USB_DEVICE_DESCRIPTOR d = {};
    char name[512] = {}, serial[512] = {};
    // If the descriptor cannot be read, the ids stay 0 and the texts empty, yet the call still
    // returns true.
    if (ReadDeviceDescriptor(handle_, &d)) {
        GetUsbName(handle_, name, sizeof name, &d);
        GetUsbSerial(handle_, static_cast<int>(deviceIndex_), serial, sizeof serial, &d);
    }
    info.vendorId = d.idVendor;
    info.productId = d.idProduct;
    info.name = name;
    info.serial = serial;
    return true;
}

bool CUsbCommsDevice::GetPipes(CommsPipeRecord* records, DWORD* count) {
    if (!IsOpen() || pipeCount_ == 0 || !records) return CCommsDevice::GetPipes(records, count);
    // The count is output only and is not read as a capacity, so records must have room for
    // pipeCount_ entries.
    if (count) *count = pipeCount_;
    for (uint32_t i = 0; i < pipeCount_; ++i) {
        // The channel pointer belongs to the caller's record and would be lost in the copy from
        // pipes_.
        void* channel = records[i].channel;
        records[i] = pipes_[i];
        records[i].channel = channel;
    }
    return true;
}

BSTR CUsbCommsDevice::GetStatusText() {
    std::string text = std::string(IsOpen() ? "USB device open \"" : "USB device closed \"") + productName_ +
                       " - " + busId_ + "\"";
    return platform::AnsiToBstr(text.c_str());
}

bool CUsbCommsDevice::ConfigurationDialog(CWnd* parent) {
    // The dialog is skipped only if a product filter is set and exactly one device passes it; Open
    // can then find that device by the filter. No device or several still bring up the dialog.
    if (suppressDialog_ && productFilter_ != -1) {
        Scan();
        if (foundCount_ == 1) return true;
    }
    std::string chosen;
    if (!RunSelectUsbDeviceDialog(deviceList_.get(), parent, &chosen)) return false;
    // "Probe: AB12" gives product "Probe" and bus id "AB12". Without a separator the whole text is
    // the product and the bus id is empty.
    size_t sep = chosen.find(": ");
    productName_ = chosen.substr(0, sep);
    busId_ = sep == std::string::npos ? std::string() : chosen.substr(sep + 2);
    return true;
}

bool CUsbCommsDevice::SetProperty(int number, const std::string& text) {
    switch (number) {
    case 0: {
        productName_ = text;
        // Each new product text drops the old filter. "PID_0310" sets it to 0x310, while a text
        // that also has "VID_" leaves it at -1 and serves as a plain name.
        productFilter_ = -1;
        size_t pid = text.find("PID_");
        if (pid != std::string::npos && text.find("VID_") == std::string::npos)
            productFilter_ = static_cast<int32_t>(std::strtol(text.c_str() + pid + 4, nullptr, 16));
        return true;
    }
    case 1:
        busId_ = text;
        return true;
    case 2:
        // The match is exact and case-sensitive; other text is refused and the setting stays as it
        // was.
        if (text == "ON") suppressDialog_ = 1;
        else if (text == "OFF") suppressDialog_ = 0;
        else return false;
        return true;
    default:
        return false;
    }
}

bool CUsbCommsDevice::GetProperty(int number, std::string& text) {
    switch (number) {
    case 0:
        text = productName_;
        return true;
    case 1:
        text = busId_;
        return true;
    case 2:
        text = suppressDialog_ ? "ON" : "OFF";
        return true;
    default:
        return false;
    }
}

uint32_t CUsbCommsDeviceA::PipeKind(const CommsPipeRecord& r) {
    // Bit 7 is the direction and is masked off: 0x81 with 0x01 gives kind 2, 0x81 with 0x02 gives
    // kind 1.
    return (r.inEndpoint & 0x7F) == (r.outEndpoint & 0x7F) ? 2 : 1;
}

HANDLE CUsbCommsDeviceB::Open() {
    // Must be read before the base Open, after which an earlier opening can't be told from a new
    // one; only a new one gets the settle request.
    bool wasOpen = IsOpen();
    HANDLE h = CUsbCommsDevice::Open();
    if (h != INVALID_HANDLE_VALUE && !wasOpen) {
        uint8_t settle = 0;
        PendingVendorRequest(h, 0, 1, 0, &settle, 1);
        if (settle) Sleep(150);
    }
    return h;
}

bool CUsbCommsDeviceB::ResetPipes(CommsPipeRecord* record, OVERLAPPED*) {
    // Index 1 goes with the IN pipe and 0 with the OUT pipe. If the first request fails, the
    // second is not sent.
    return PendingVendorRequest(handle_, 13, record->inPipe, 1, nullptr, 0) &&
           PendingVendorRequest(handle_, 13, record->outPipe, 0, nullptr, 0);
}

uint32_t CUsbCommsDeviceC::TransferSize(const uint8_t*, uint8_t pipeIndex, bool in) {
    uint8_t size[4] = {0, 0, 0, 0};
    PendingVendorRequest(handle_, 11, pipeIndex, in ? 1 : 0, size, 4);
    // Low byte first: 00 10 00 00 gives 4096. The array starts zeroed, so a request that delivers
    // nothing gives 0. The top byte is widened to unsigned before its shift to avoid signed
    // overflow.
    return static_cast<uint32_t>(size[0] | size[1] << 8 | size[2] << 16 | uint32_t(size[3]) << 24);
}

bool CUsbCommsDeviceC::PrepareDirection(const CommsPipeRecord& r, bool in) {
    uint8_t unused[4] = {};
    // The four returned bytes are dropped; only the success matters, as a false makes Transact
    // stop before the transfer.
    return PendingVendorRequest(handle_, 12, in ? r.inPipe : r.outPipe, in ? 1 : 0, unused, 4);
}
