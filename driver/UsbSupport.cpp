#include "driver/UsbSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/File.h"
#include "platform/win/Registry.h"
#include "platform/win/Sync.h"

namespace {

const char kEnumKey[] = "SYSTEM\\CurrentControlSet\\Services\\QiroUsb\\Enum";

// The low bytes of the 16-bit units of a string descriptor, up to the first zero unit.
bool ReadNarrowString(HANDLE handle, uint8_t index, char* text, size_t capacity) {
    uint8_t units[2048] = {};
    DWORD n = ReadStringDescriptor(handle, index, units, sizeof units);
    if (!n) return false;
    size_t k = 0;
    for (; k < 511 && k + 1 < capacity && 2 * k + 1 < sizeof units; ++k) {
        if (!units[2 * k] && !units[2 * k + 1]) break;
        text[k] = static_cast<char>(units[2 * k]);
    }
    text[k] = 0;
    return true;
}

void CopyOut(char* out, unsigned size, const char* text) {
    if (!size) return;
    std::strncpy(out, text, size);
    out[size - 1] = 0;
}

} // namespace

bool DeviceIoControlWait(HANDLE handle, DWORD code, const void* input, DWORD inputSize, void* output,
                         DWORD outputSize, DWORD* returned) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!event) return false;
    OVERLAPPED ov = {};
    ov.hEvent = event;
    DWORD n = 0;
    bool ok = false;
    if (DeviceIoControl(handle, code, const_cast<void*>(input), inputSize, output, outputSize, &n, &ov)) {
        ok = true;
    } else if (GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(event, 1000) == WAIT_OBJECT_0) {
            SetEvent(event);
            ok = GetOverlappedResult(handle, &ov, &n, TRUE) != FALSE;
        } else {
            CancelIo(handle);
            GetOverlappedResult(handle, &ov, &n, TRUE);
        }
    }
    if (ok && returned) *returned = n;
    CloseHandle(event);
    return ok;
}

bool ReadDeviceDescriptor(HANDLE handle, void* buffer18) {
    DWORD n = 0;
    return DeviceIoControlWait(handle, QIROUSB_GET_DEVICE_DESCRIPTOR, nullptr, 0, buffer18, 18, &n) &&
           n >= 18;
}

bool ReadConfigDescriptor(HANDLE handle, void* buffer1024) {
    DWORD n = 0;
    return DeviceIoControlWait(handle, QIROUSB_GET_CONFIG_DESCRIPTOR, nullptr, 0, buffer1024, 1024, &n);
}

DWORD ReadStringDescriptor(HANDLE handle, uint8_t index, void* buffer, DWORD size) {
    uint32_t request[2] = {index, 0x0409};
    DWORD n = 0;
    if (!DeviceIoControlWait(handle, QIROUSB_GET_STRING_DESCRIPTOR, request, sizeof request, buffer, size,
                             &n))
        return 0;
    return n;
}

void GetUsbName(HANDLE handle, char* out, unsigned size, const _USB_DEVICE_DESCRIPTOR* descriptor) {
    char text[512];
    std::snprintf(text, sizeof text, "VID_%.4X&PID_%.4X", descriptor->idVendor, descriptor->idProduct);
    if (descriptor->iProduct) ReadNarrowString(handle, descriptor->iProduct, text, sizeof text);
    CopyOut(out, size, text);
}

void GetUsbSerial(HANDLE handle, int instance, char* out, unsigned size,
                  const _USB_DEVICE_DESCRIPTOR* descriptor) {
    char text[520];
    std::snprintf(text, sizeof text, "%d", instance);
    char serial[512];
    if (descriptor->iSerialNumber &&
        ReadNarrowString(handle, descriptor->iSerialNumber, serial, sizeof serial)) {
        bool letter = false;
        for (char* p = serial; *p; ++p) {
            if (*p == ' ') *p = '_';
            if (std::isalpha(static_cast<unsigned char>(*p))) letter = true;
        }
        std::snprintf(text, sizeof text, "%s%s", letter ? "" : "SN - ", serial);
    }
    CopyOut(out, size, text);
}

bool IsInstanceId(const char* text) {
    const char* p = text;
    for (int found = 0; found < 2; ++found) {
        p = std::strchr(p, '&');
        if (!p || !p[1] || !p[2]) return false;
        p += 2;
    }
    return std::strchr(p, '&') != nullptr;
}

bool MakeDevicePath(const char* idText, const char* instanceId, char* path, size_t size) {
    unsigned vendor = kTarnexVendorId, product = kTarnexProductSecond;
    if (const char* v = std::strstr(idText, "VID_"))
        vendor = static_cast<unsigned>(std::strtoul(v + 4, nullptr, 16));
    if (const char* p = std::strstr(idText, "PID_"))
        product = static_cast<unsigned>(std::strtoul(p + 4, nullptr, 16));
    int n = std::snprintf(path, size, "\\\\?\\USB#Vid_%.4x&Pid_%.4x#%s#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                          vendor & 0xFFFF, product & 0xFFFF, instanceId);
    if (n >= 0 && size_t(n) < size) return true;
    // A cut path would name another device: none at all.
    if (size) path[0] = 0;
    return false;
}

namespace {

// The instance path of Enum value `index` when Count lists it, from its 23rd character on.
bool ReadEnumEntry(int index, bool onlyWhenSingle, char* out, size_t capacity) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEnumKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    bool ok = false;
    DWORD count = 0, size = sizeof count, type = 0;
    if (RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) ==
            ERROR_SUCCESS &&
        (onlyWhenSingle ? count == 1 : count > DWORD(index))) {
        char name[16], value[1025] = {};
        std::snprintf(name, sizeof name, "%d", index);
        DWORD valueSize = 1024;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueSize) ==
            ERROR_SUCCESS) {
            value[1024] = 0;
            const char* rest = std::strlen(value) > 22 ? value + 22 : "";
            std::snprintf(out, capacity, "%s", rest);
            ok = true;
        }
    }
    RegCloseKey(key);
    return ok;
}

} // namespace

bool GetSingleInstanceName(char* out) {
    return ReadEnumEntry(0, true, out, 1024);
}

bool GetInstanceName(int index, unsigned size, char* out) {
    char text[1025];
    bool ok = index >= 0 && ReadEnumEntry(index, false, text, sizeof text);
    CopyOut(out, size, ok ? text : "Sorry, your device is missing");
    return ok;
}

bool IsAllDigits(const char* text) {
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}
