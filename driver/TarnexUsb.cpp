#include "driver/TarnexUsb.h"

#include <cstdio>
#include <cstring>

#include "driver/ByteRing.h"
#include "driver/DriverState.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

const char* const kMonitorEventNames[7] = {
    "WIRECOM_THREAD_EXIT",   "WIRECOM_THREAD_START_IO",  "WIRECOM_THREAD_STOP_IO",   "WIRECOM_IO_COMPLETE",
    "WIRECOM_BUFFER_SIGNAL", "WIRECOM_STOP_ACKNOWLEDGE", "WIRECOM_EXIT_ACKNOWLEDGE",
};

namespace {

// Searched from the last entry to the first.
const _VPIPE kSupported[2] = {
    {kTarnexProductFirst, 0x81, 0x02, 0x83},
    {kTarnexProductSecond, 0x81, 0x02, 0x84},
};

const _VPIPE* SupportedEntry(unsigned short productId) {
    for (int i = 1; i >= 0; --i)
        if (kSupported[i].productId == productId) return &kSupported[i];
    return nullptr;
}

constexpr DWORD kOpenFlags = 0x60000080u; // overlapped, no buffering, normal

bool Valid(HANDLE h) {
    return h != INVALID_HANDLE_VALUE && h != nullptr;
}

// The endpoint descriptors of the first interface, counted from 0, each with its address.
template <class Visit> bool WalkEndpoints(const uint8_t* config, Visit visit) {
    size_t pos = config[0];
    if (pos + 5 > 255) return false;
    uint8_t interfaces = config[4];
    uint8_t interfaceLength = config[pos];
    uint8_t endpoints = config[pos + 4];
    if (endpoints < 2) return false;
    pos += size_t(interfaces) * interfaceLength;
    for (int n = 0; n < endpoints; ++n) {
        if (pos + 7 > 255 || config[pos] == 0) return false;
        visit(n, config + pos);
        pos += config[pos];
    }
    return true;
}

} // namespace

uint32_t LeftoverCount() {
    return Wirelane().leftover ? RingCount(Wirelane().leftover) : 0;
}

TARNEX_USB::TARNEX_USB(int) {
    writeEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    readEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    writeOv_.hEvent = writeEvent_;
    readOv_.hEvent = readEvent_;
    StartThread(&pump_, &TARNEX_USB::UsbReadPump, 0, this);
    // An idle pump acknowledges a stop at once: once it has, the thread runs its loop, so an unload
    // of the library cannot catch it still starting.
    StopIo(&pump_);
    auto& s = Wirelane();
    if (!s.leftover) s.leftover = RingCreate(8192);
}

TARNEX_USB::~TARNEX_USB() {
    Release();
    CloseHandle(writeEvent_);
    CloseHandle(readEvent_);
    StopThread(&pump_);
    auto& s = Wirelane();
    RingFree(s.leftover);
    s.leftover = nullptr;
}

// ---- the pump thread control --------------------------------------------------------------------

void TARNEX_USB::StartThread(_MONCTL* ctl, PumpRoutine routine, unsigned stackSize, void* context) {
    for (int slot = 1; slot <= 7; ++slot) {
        HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ctl->handles[slot] = e ? e : INVALID_HANDLE_VALUE;
    }
    DWORD id = 0;
    ctl->handles[0] =
        CreateThread(nullptr, stackSize, reinterpret_cast<LPTHREAD_START_ROUTINE>(routine), context, 0, &id);
    ctl->threadId = id;
}

void TARNEX_USB::StopThread(_MONCTL* ctl) {
    SetEvent(ctl->handles[WIRECOM_THREAD_EXIT]);
    if (WaitForSingleObject(ctl->handles[WIRECOM_EXIT_ACKNOWLEDGE], 2500) == WAIT_OBJECT_0 &&
        Valid(ctl->handles[0]))
        // The pump's last steps run in this library, which may be unloaded next.
        WaitForSingleObject(ctl->handles[0], 2500);
    for (HANDLE& h : ctl->handles) {
        if (Valid(h)) CloseHandle(h);
        h = nullptr;
    }
}

void TARNEX_USB::StopIo(_MONCTL* ctl) {
    SetEvent(ctl->handles[WIRECOM_THREAD_STOP_IO]);
    WaitForSingleObject(ctl->handles[WIRECOM_STOP_ACKNOWLEDGE], 2500);
}

DWORD TARNEX_USB::UsbReadPump(void* context) {
    auto* self = static_cast<TARNEX_USB*>(context);
    _MONCTL& ctl = self->pump_;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    const HANDLE idle[3] = {ctl.handles[WIRECOM_THREAD_EXIT], ctl.handles[WIRECOM_THREAD_START_IO],
                            ctl.handles[WIRECOM_THREAD_STOP_IO]};
    for (;;) {
        DWORD w = WaitForMultipleObjects(3, idle, FALSE, INFINITE);
        if (w == WAIT_OBJECT_0) break;
        if (w == WAIT_OBJECT_0 + 1) {
            int r = self->UsbIoctlRead();
            if (r == 0) break;
            if (r == 2) SetEvent(ctl.handles[WIRECOM_STOP_ACKNOWLEDGE]);
        } else {
            SetEvent(ctl.handles[WIRECOM_STOP_ACKNOWLEDGE]);
        }
    }
    SetEvent(ctl.handles[WIRECOM_EXIT_ACKNOWLEDGE]);
    return 0;
}

// Each read belongs to the handle it was issued on. START_IO during a read starts reading anew on
// the device open now, which a re-enumeration may have replaced: a pump sent idle then would never
// see that device leave.
int TARNEX_USB::UsbIoctlRead() {
    _MONCTL& ctl = pump_;
    const HANDLE busy[4] = {ctl.handles[WIRECOM_THREAD_EXIT], ctl.handles[WIRECOM_THREAD_START_IO],
                            ctl.handles[WIRECOM_THREAD_STOP_IO], ctl.handles[WIRECOM_IO_COMPLETE]};
    for (;;) {
        ctl.ov = {};
        ctl.ov.hEvent = ctl.handles[WIRECOM_IO_COMPLETE];
        HANDLE h = handle_.load();
        DWORD n = 0;
        if (!DeviceIoControl(h, QIROUSB_READ_PIPE(pumpPipe_), nullptr, 0, pumpBuffer_, sizeof pumpBuffer_, &n,
                             &ctl.ov)) {
            // A read that fails at once means the device is gone: the failed-completion path.
            if (GetLastError() != ERROR_IO_PENDING) {
                if (PumpReadFailed(h)) return 2;
                continue;
            }
            DWORD w = WaitForMultipleObjects(4, busy, FALSE, INFINITE);
            if (w != WAIT_OBJECT_0 + 3) {
                CancelIo(h);
                if (w == WAIT_OBJECT_0) return 0;
                if (w == WAIT_OBJECT_0 + 1) continue;
                return 2;
            }
        }
        if (UsbIoctlComplete(h) == 2) return 2;
    }
}

int TARNEX_USB::UsbIoctlComplete(HANDLE h) {
    DWORD n = 0;
    if (GetOverlappedResult(h, &pump_.ov, &n, FALSE)) {
        SetEvent(pump_.handles[WIRECOM_BUFFER_SIGNAL]);
        return 1;
    }
    CancelIo(h);
    return PumpReadFailed(h) ? 2 : 1;
}

// The device whose read failed is closed and the pump falls idle; a handle that was already
// replaced (the device reopened under the pump) belongs to its reopener, and the pump goes on
// reading the new one. The index is left alone: it counts only beside a valid handle, and once the
// handle is given up a caller may already have connected again and set its own.
bool TARNEX_USB::PumpReadFailed(HANDLE h) {
    pumpError_ = 1;
    SetEvent(pump_.handles[WIRECOM_IO_COMPLETE]);
    if (!handle_.compare_exchange_strong(h, INVALID_HANDLE_VALUE)) return false;
    if (Valid(h)) CloseHandle(h);
    return true;
}

void TARNEX_USB::CloseDevice() {
    HANDLE h = handle_.exchange(INVALID_HANDLE_VALUE);
    if (Valid(h)) CloseHandle(h);
    index_ = -1;
}

// ---- finding and connecting ---------------------------------------------------------------------

int TARNEX_USB::IsSupportedDevice(unsigned short productId) {
    return SupportedEntry(productId) ? 1 : 0;
}

HANDLE TARNEX_USB::OpenInstance(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "\\\\.\\QiroUsb%d", n);
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, kOpenFlags, nullptr);
}

HANDLE TARNEX_USB::OpenPortID(int k, const char* instanceText) {
    if (k < 0 || k > 9) return INVALID_HANDLE_VALUE;
    char ids[32], path[1200];
    std::snprintf(ids, sizeof ids, "VID_%.4X&PID_%.4X", vendorIds_[k] & 0xFFFF, productIds_[k] & 0xFFFF);
    if (!MakeDevicePath(ids, instanceText, path, sizeof path)) return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, kOpenFlags, nullptr);
}

HANDLE TARNEX_USB::OpenDevice(int* index) {
    auto& s = Wirelane();
    int i = *index;
    if (i >= 0 && i <= 9 && s.names[i] && IsInstanceId(s.names[i])) return OpenPortID(i, s.names[i]);
    if (i == -1) return OpenFirstDevice(index);
    return OpenInstance(i);
}

HANDLE TARNEX_USB::OpenFirstDevice(int* index) {
    for (int n = 0; n < 20; ++n) {
        HANDLE h = OpenInstance(n);
        if (!Valid(h)) continue;
        if (GetDeviceDescriptor(h, &descriptor_) && IsSupportedDevice(descriptor_.idProduct)) {
            if (index) *index = n;
            return h;
        }
        CloseHandle(h);
    }
    return INVALID_HANDLE_VALUE;
}

bool TARNEX_USB::GetDeviceDescriptor(HANDLE handle, _USB_DEVICE_DESCRIPTOR* descriptor) {
    DWORD n = 0;
    return DeviceIoControlWait(handle, QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, descriptor, 18, &n) &&
           n >= 18;
}

bool TARNEX_USB::GetDeviceDescriptor() {
    descriptor_ = {};
    return GetDeviceDescriptor(handle_.load(), &descriptor_);
}

bool TARNEX_USB::GetConfigDescriptor() {
    std::memset(config_, 0, 4);
    DWORD n = 0;
    return DeviceIoControlWait(handle_.load(), QIROUSB_GET_CONFIG_DESCRIPTOR, nullptr, 0, config_,
                               sizeof config_, &n);
}

bool TARNEX_USB::GetPipeReAssignment(const _VPIPE* entry, st_assigned_pipes* pipes) {
    int read = -1, write = -1, pump = -1;
    bool ok = WalkEndpoints(config_, [&](int n, const uint8_t* e) {
        if (read < 0 && e[2] == entry->readEndpoint) read = n;
        if (write < 0 && e[2] == entry->writeEndpoint) write = n;
        if (pump < 0 && e[2] == entry->pumpEndpoint) pump = n;
    });
    if (!ok || read < 0 || write < 0 || pump < 0) return false;
    pipes->read = uint8_t(read);
    pipes->write = uint8_t(write);
    pumpPipe_ = uint8_t(pump);
    return true;
}

bool TARNEX_USB::GetEndpointPacketSizes(const st_assigned_pipes* pipes) {
    int found = 0;
    bool ok = WalkEndpoints(config_, [&](int n, const uint8_t* e) {
        uint16_t size = uint16_t(e[4] | e[5] << 8);
        if (n == pipes->read) readPacket_ = size, found |= 1;
        if (n == pipes->write) writePacket_ = size, found |= 2;
    });
    if (!readPacket_) readPacket_ = 64;
    return ok && found == 3;
}

bool TARNEX_USB::GetDeviceDetails() {
    if (!GetDeviceDescriptor() || !GetConfigDescriptor()) return false;
    HANDLE h = handle_.load();
    if (const _VPIPE* entry = SupportedEntry(descriptor_.idProduct)) {
        st_assigned_pipes pipes;
        if (!GetPipeReAssignment(entry, &pipes)) return false;
        if (!DeviceIoControlWait(h, QIROUSB_PIPE_ASSIGNMENT, &pipes, 2, nullptr, 0, nullptr)) return false;
    }
    st_assigned_pipes back = {};
    DWORD n = 0;
    if (!DeviceIoControlWait(h, QIROUSB_PIPE_ASSIGNMENT, nullptr, 0, &back, 2, &n)) return false;
    return GetEndpointPacketSizes(&back);
}

bool TARNEX_USB::GetName(HANDLE handle, const _USB_DEVICE_DESCRIPTOR* descriptor, int instance,
                         unsigned length, char* out, int withProduct) {
    if (!descriptor->iManufacturer && !descriptor->iProduct && !descriptor->iSerialNumber) {
        for (int k = 0; k < 10; ++k) {
            if (!GetInstanceName(k, length, out)) return false;
            if (IsInstanceId(out)) return true;
        }
        return false;
    }
    char product[512], serial[512];
    GetUsbName(handle, product, sizeof product, descriptor);
    if (!descriptor->iSerialNumber) return false;
    GetUsbSerial(handle, instance, serial, sizeof serial, descriptor);
    if (!length) return true;
    if (withProduct)
        std::snprintf(out, length, "%s%s%s", product, ": ", serial);
    else
        std::snprintf(out, length, "%s", serial);
    return true;
}

int TARNEX_USB::GetName(char* name) {
    return GetName(handle_.load(), &descriptor_, index_.load(), 64, name, 1) ? 1 : 0;
}

bool TARNEX_USB::SetProtocol(unsigned short protocol) {
    if (descriptor_.idProduct != kTarnexProductSecond) return true;
    char name[1024] = {};
    bool named = GetName(handle_.load(), &descriptor_, index_.load(), sizeof name, name, 0);
    uint8_t setup[8] = {0x40, 0, uint8_t(protocol), uint8_t(protocol >> 8), 0, 0, 1, 0};
    uint8_t answer = 0;
    DWORD n = 0;
    if (!DeviceIoControlWait(handle_.load(), QIROUSB_VENDOR_REQUEST, setup, 8, &answer, 1, &n)) return false;
    if (answer == 0) return false;
    if (answer != 2) {
        Sleep(150);
        return true;
    }
    // The device re-enumerates: the pump's read ends when it leaves.
    HANDLE old = handle_.load();
    SetEvent(pump_.handles[WIRECOM_THREAD_START_IO]);
    ResetEvent(pump_.handles[WIRECOM_IO_COMPLETE]);
    WaitForSingleObject(pump_.handles[WIRECOM_IO_COMPLETE], 1000);
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sleep(100);
        int index = -1;
        HANDLE h;
        if (named) {
            char ids[32], path[1200];
            std::snprintf(ids, sizeof ids, "VID_%.4X&PID_%.4X", descriptor_.idVendor, descriptor_.idProduct);
            h = MakeDevicePath(ids, name, path, sizeof path)
                    ? CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, kOpenFlags,
                                  nullptr)
                    : INVALID_HANDLE_VALUE;
            index = 0;
        } else {
            h = OpenDevice(&index);
        }
        if (!Valid(h)) continue;
        HANDLE previous = handle_.exchange(h);
        if (GetDeviceDetails()) {
            index_ = index;
            if (previous == old && Valid(old)) CloseHandle(old);
            return true;
        }
        handle_ = previous;
        CloseHandle(h);
    }
    HANDLE left = handle_.exchange(INVALID_HANDLE_VALUE);
    if (left == old && Valid(old)) CloseHandle(old);
    return false;
}

short TARNEX_USB::ScanBus(char** names, int* ids, short max, unsigned nameLength) {
    short listed = 0;
    for (int n = 0; n < 10 && listed < max; ++n) {
        if (GetDeviceId() && n == index_.load()) {
            GetName(names[listed]);
        } else {
            HANDLE h = OpenInstance(n);
            if (!Valid(h)) continue;
            _USB_DEVICE_DESCRIPTOR d = {};
            bool ok = GetDeviceDescriptor(h, &d) && IsSupportedDevice(d.idProduct) &&
                      GetName(h, &d, n, nameLength, names[listed], 1);
            CloseHandle(h);
            if (!ok) continue;
            vendorIds_[listed] = d.idVendor;
            productIds_[listed] = d.idProduct;
        }
        ids[listed] = n;
        ++listed;
    }
    return listed;
}

short TARNEX_USB::ScanPorts(char** names, int*, short max, unsigned nameLength) {
    short k = 0;
    for (; k < max && k < 10; ++k) {
        if (!GetInstanceName(k, nameLength, names[k])) break;
        vendorIds_[k] = kTarnexVendorId;
        productIds_[k] = kTarnexProductSecond;
    }
    return k;
}

int TARNEX_USB::Connect(int index) {
    if (Valid(handle_.load())) {
        if (index == index_.load()) return GetDeviceId();
        Release();
    }
    HANDLE h = OpenDevice(&index);
    if (!Valid(h)) return 0;
    handle_ = h;
    index_ = index;
    if (GetDeviceDetails() && SetProtocol(0)) {
        pumpError_ = 0;
        SetEvent(pump_.handles[WIRECOM_THREAD_START_IO]);
        return GetDeviceId();
    }
    CloseDevice();
    return 0;
}

int TARNEX_USB::ConnectToPort(const char* port) {
    auto& s = Wirelane();
    short found = ScanPorts(s.names, s.instances, 10, 64);
    if (found == 0 || !s.names[0][0]) return 0;
    HANDLE h = INVALID_HANDLE_VALUE;
    int k = 0;
    for (; k < 10 && s.names[k]; ++k) {
        if (std::strcmp(port, s.names[k]) != 0) continue;
        h = OpenPortID(k, s.names[k]);
        if (Valid(h)) break;
    }
    if (!Valid(h)) return 0;
    handle_ = h;
    index_ = k;
    if (GetDeviceDetails() && SetProtocol(0)) {
        SetEvent(pump_.handles[WIRECOM_THREAD_START_IO]);
        return GetDeviceId();
    }
    CloseDevice();
    return 0;
}

int TARNEX_USB::Release() {
    SetEvent(pump_.handles[WIRECOM_THREAD_STOP_IO]);
    Sleep(10);
    WaitForSingleObject(pump_.handles[WIRECOM_STOP_ACKNOWLEDGE], 2500);
    Sleep(10);
    CloseDevice();
    return 1;
}

int TARNEX_USB::GetDeviceId() const {
    if (!Valid(handle_.load())) return 0;
    return index_.load() + 1;
}

// ---- transfers ----------------------------------------------------------------------------------

unsigned long TARNEX_USB::GetDataFromBuffer(uint8_t** destination, unsigned long count) {
    ByteRing* ring = Wirelane().leftover;
    if (!ring) return 0;
    uint32_t taken = RingCount(ring);
    if (taken > count) taken = uint32_t(count);
    RingGet(ring, *destination, taken);
    *destination += taken;
    return taken;
}

long TARNEX_USB::Read(void* buffer, unsigned long count, void*) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    unsigned long taken = GetDataFromBuffer(&out, count);
    if (taken >= count) return long(count);
    unsigned long rest = count - taken;
    unsigned long request = (rest + readPacket_ - 1) / readPacket_ * readPacket_;
    if (request > sizeof readBuffer_) request = sizeof readBuffer_ / readPacket_ * readPacket_;
    long received = Transfer(false, readBuffer_, request, readOv_, readEvent_);
    if (received < 0) return -1;
    unsigned long got = static_cast<unsigned long>(received);
    if (got > rest) {
        RingPut(Wirelane().leftover, readBuffer_ + rest, uint32_t(got - rest));
        std::memcpy(out, readBuffer_, rest);
        return long(count);
    }
    std::memcpy(out, readBuffer_, got);
    return long(taken + got);
}

long TARNEX_USB::Write(const void* buffer, unsigned long count, void*) {
    return Transfer(true, const_cast<void*>(buffer), count, writeOv_, writeEvent_);
}

// One overlapped transfer on the device, waited for at most the time-out (as an unsigned count of
// milliseconds, so -1 seconds waits 4294966296 ms); the bytes moved, or -1 with the I/O cancelled.
long TARNEX_USB::Transfer(bool write, void* buffer, unsigned long count, OVERLAPPED& ov, HANDLE event) {
    HANDLE h = handle_.load();
    ov.Offset = ov.OffsetHigh = 0;
    BOOL started = write ? WriteFile(h, buffer, DWORD(count), nullptr, &ov)
                         : ReadFile(h, buffer, DWORD(count), nullptr, &ov);
    DWORD done = 0;
    if ((!started && (GetLastError() != ERROR_IO_PENDING ||
                      WaitForSingleObject(event, DWORD(timeout_) * 1000u) != WAIT_OBJECT_0)) ||
        !GetOverlappedResult(h, &ov, &done, FALSE)) {
        CancelIo(h);
        return -1;
    }
    return long(done);
}

BOOL TARNEX_USB::Read(void* buffer, unsigned long count, OVERLAPPED* ov) {
    return ReadFile(handle_.load(), buffer, DWORD(count), nullptr, ov);
}

BOOL TARNEX_USB::Write(const void* buffer, unsigned long count, OVERLAPPED* ov) {
    return WriteFile(handle_.load(), buffer, DWORD(count), nullptr, ov);
}

long TARNEX_USB::GetLenRead(OVERLAPPED* ov, int wait) {
    DWORD n = 0;
    if (!GetOverlappedResult(handle_.load(), ov, &n, wait)) return -1;
    return long(n);
}

int TARNEX_USB::Cancel() {
    CancelIo(handle_.load());
    return 0;
}

int TARNEX_USB::SetTimeout(int seconds) {
    int previous = timeout_;
    timeout_ = seconds;
    return previous;
}
