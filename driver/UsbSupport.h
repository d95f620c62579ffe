#pragma once
// Requests to the USB kernel driver shared by the driver's USB users: descriptors, strings, the
// service's instance list and device-interface paths.
#include <cstdint>

#include "platform/win/WinTypes.h"

struct _OVERLAPPED;

// Maker's USB ids, given by the emulator hardware.
inline constexpr uint16_t kTarnexVendorId = 0x1D5A;
inline constexpr uint16_t kTarnexProductFirst = 0x0301;
inline constexpr uint16_t kTarnexProductSecond = 0x0302;
// Product variants of the maker's generic USB devices (the communications component): A, B and the
// first of the three consecutive ids of group C.
inline constexpr uint16_t kCommsVariantA = 0x0310;
inline constexpr uint16_t kCommsVariantB = 0x0311;
inline constexpr uint16_t kCommsVariantC = 0x0320;

#define QIROUSB_GET_DEVICE_DESCRIPTOR 0x80002000u
#define QIROUSB_GET_CONFIG_DESCRIPTOR 0x80002004u
#define QIROUSB_PIPE_ASSIGNMENT 0x80002008u
#define QIROUSB_VENDOR_REQUEST 0x80002010u
#define QIROUSB_GET_STRING_DESCRIPTOR 0x80002014u
#define QIROUSB_READ_PIPE(pipe) (0x80002018u + 4u * (pipe))
#define QIROUSB_WRITE_PIPE(pipe) (0x80002090u + 4u * (pipe))

#pragma pack(push, 1)
struct _USB_DEVICE_DESCRIPTOR {
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass;
    uint8_t bDeviceSubClass;
    uint8_t bDeviceProtocol;
    uint8_t bMaxPacketSize0;
    uint16_t idVendor;
    uint16_t idProduct;
    uint16_t bcdDevice;
    uint8_t iManufacturer;
    uint8_t iProduct;
    uint8_t iSerialNumber;
    uint8_t bNumConfigurations;
};
#pragma pack(pop)
static_assert(sizeof(_USB_DEVICE_DESCRIPTOR) == 18);

// A request with a one-second completion limit; a request still pending then is cancelled.
bool DeviceIoControlWait(HANDLE handle, DWORD code, const void* input, DWORD inputSize, void* output,
                         DWORD outputSize, DWORD* returned);
bool ReadDeviceDescriptor(HANDLE handle, void* buffer18);
bool ReadConfigDescriptor(HANDLE handle, void* buffer1024);
DWORD ReadStringDescriptor(HANDLE handle, uint8_t index, void* buffer, DWORD size);
void GetUsbName(HANDLE handle, char* out, unsigned size, const _USB_DEVICE_DESCRIPTOR* descriptor);
void GetUsbSerial(HANDLE handle, int instance, char* out, unsigned size,
                  const _USB_DEVICE_DESCRIPTOR* descriptor);
bool IsInstanceId(const char* text);
// False, with an empty path, when the path does not fit in `size` bytes.
bool MakeDevicePath(const char* idText, const char* instanceId, char* path, size_t size);
bool GetSingleInstanceName(char* out);
bool GetInstanceName(int index, unsigned size, char* out);
bool IsAllDigits(const char* text);
