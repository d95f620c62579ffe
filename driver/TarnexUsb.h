#pragma once
// The emulator's USB device: finds and opens the emulator among the kernel driver's instances,
// learns its pipes, moves bytes with overlapped transfers bounded by the time-out, keeps the surplus
// of over-long reads, and runs the read pump that notices when the emulator goes away. The frame
// layer above it (driver/UsbFrame.h) keeps its state in this object and never sees the handle.
#include <atomic>
#include <cstdint>

#include "driver/UsbSupport.h"
#include "platform/win/File.h"

// Roles of a pump's events, in slot order.
enum {
    WIRECOM_THREAD_EXIT = 1,
    WIRECOM_THREAD_START_IO,
    WIRECOM_THREAD_STOP_IO,
    WIRECOM_IO_COMPLETE,
    WIRECOM_BUFFER_SIGNAL,
    WIRECOM_STOP_ACKNOWLEDGE,
    WIRECOM_EXIT_ACKNOWLEDGE,
};

extern const char* const kMonitorEventNames[7];

// A pump's control block: slot 0 the thread, slots 1 to 7 its events.
struct _MONCTL {
    HANDLE handles[8];
    DWORD threadId;
    OVERLAPPED ov;
};

typedef DWORD (*PumpRoutine)(void* context);

struct _VPIPE {
    uint16_t productId;
    uint8_t readEndpoint;
    uint8_t writeEndpoint;
    uint8_t pumpEndpoint;
};

struct st_assigned_pipes {
    uint8_t read;
    uint8_t write;
};

inline constexpr int kMaxFrameBytes = 4160;
// The third argument of the buffered Read and Write.
inline constexpr void* kBuffered = nullptr;
inline constexpr int kDownloadFrameBytes = 65600;

class TARNEX_USB {
public:
    explicit TARNEX_USB(int unused = 0);
    ~TARNEX_USB();
    TARNEX_USB(const TARNEX_USB&) = delete;
    TARNEX_USB& operator=(const TARNEX_USB&) = delete;

    short ScanBus(char** names, int* ids, short max, unsigned nameLength);
    short ScanPorts(char** names, int* ids, short max, unsigned nameLength);
    int Connect(int index);
    int ConnectToPort(const char* port);
    int Release();
    int GetDeviceId() const;
    int GetName(char* name);

    long Read(void* buffer, unsigned long count, void* unused);
    long Write(const void* buffer, unsigned long count, void* unused);
    BOOL Read(void* buffer, unsigned long count, OVERLAPPED* ov);
    BOOL Write(const void* buffer, unsigned long count, OVERLAPPED* ov);
    long GetLenRead(OVERLAPPED* ov, int wait);
    long GetLenWritten(OVERLAPPED* ov, int wait) { return GetLenRead(ov, wait); }
    long GetLenRead(int) { return 0; }
    long GetLenWritten(int) { return 0; }
    int Cancel();
    int GetStatus(uint8_t*, int) { return 0; }
    int SendCommand(uint8_t*, int, void*) { return -1; }
    int SetTimeout(int seconds);
    int SetSkorraTimeout(int seconds) { return SetTimeout(seconds); }

    static void StartThread(_MONCTL* ctl, PumpRoutine routine, unsigned stackSize, void* context);
    static void StopThread(_MONCTL* ctl);
    // Sets STOP_IO and waits at most 2500 ms for the acknowledgement; the pump stays alive.
    static void StopIo(_MONCTL* ctl);

    // The frame layer's state (driver/UsbFrame.h).
    struct FrameState {
        uint8_t out[kMaxFrameBytes + 64]; // a head-and-rest frame may send 64 bytes beyond its length
        uint8_t download[kDownloadFrameBytes];
        uint8_t in[kMaxFrameBytes];
        uint32_t scratch = 0;
        uint16_t lengthWord = 8;
        uint16_t sequence = 0;
        int linkFailed = 0;
        int memoryFailed = 0;
    } frame;

    int PumpErrorFlag() const { return pumpError_; }
    uint16_t ReadPacketSize() const { return readPacket_; }

protected:
    int IsSupportedDevice(unsigned short productId);
    HANDLE OpenInstance(int n);
    HANDLE OpenPortID(int k, const char* instanceText);
    HANDLE OpenDevice(int* index);
    HANDLE OpenFirstDevice(int* index);
    bool GetDeviceDescriptor(HANDLE handle, _USB_DEVICE_DESCRIPTOR* descriptor);
    bool GetDeviceDescriptor();
    bool GetConfigDescriptor();
    bool GetDeviceDetails();
    bool GetPipeReAssignment(const _VPIPE* entry, st_assigned_pipes* pipes);
    bool GetEndpointPacketSizes(const st_assigned_pipes* pipes);
    bool SetProtocol(unsigned short protocol);
    bool GetName(HANDLE handle, const _USB_DEVICE_DESCRIPTOR* descriptor, int instance, unsigned length,
                 char* out, int withProduct);
    unsigned long GetDataFromBuffer(uint8_t** destination, unsigned long count);

private:
    static DWORD UsbReadPump(void* context);
    int UsbIoctlRead();
    int UsbIoctlComplete(HANDLE h);
    bool PumpReadFailed(HANDLE h);
    void CloseDevice();
    long Transfer(bool write, void* buffer, unsigned long count, OVERLAPPED& ov, HANDLE event);

    int timeout_ = -1;
    OVERLAPPED writeOv_ = {};
    HANDLE writeEvent_ = nullptr;
    OVERLAPPED readOv_ = {};
    HANDLE readEvent_ = nullptr;
    uint8_t readBuffer_[8192];
    _USB_DEVICE_DESCRIPTOR descriptor_ = {};
    uint8_t config_[255] = {};
    uint16_t readPacket_ = 64;
    uint16_t writePacket_ = 64;
    uint32_t vendorIds_[10] = {};
    uint32_t productIds_[10] = {};
    // Shared with the pump, which closes the device when its read fails.
    std::atomic<int> index_{-1};
    std::atomic<HANDLE> handle_{INVALID_HANDLE_VALUE};
    uint8_t pumpPipe_ = 0;
    _MONCTL pump_ = {};
    uint8_t pumpBuffer_[4096];
    std::atomic<int> pumpError_{0};
};

// Tests: the leftover ring's byte count.
uint32_t LeftoverCount();
