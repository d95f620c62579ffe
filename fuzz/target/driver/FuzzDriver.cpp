// A driver library of the fuzz entries' own: every entry point the component binds, each reply it
// hands back taken from the script that the entry gives it through FuzzDriver_SetReplies. A link
// reply, the bytes of a memory read, the status words and the download acknowledgements all come
// from the script, in the order they are asked for; once it is used up, every receive times out.
// In its USB mode the exchanges go through the communications driver's own code to a scripted
// emulator on the USB stand-in, and the script is what that emulator sends.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "fuzz/UsbDriverSession.h"
#include "platform/win/WinTypes.h"

namespace {

std::deque<std::vector<uint8_t>> g_replies;
bool g_usb = false;

fuzz::UsbDriverSession& Usb() {
    static fuzz::UsbDriverSession session;
    return session;
}
char g_deviceName[] = "FUZZ0";
char* g_devices[] = {g_deviceName, nullptr};

// The next reply, cut to `limit` bytes; false when the script is used up.
bool Next(void* out, size_t limit, bool zeroRest) {
    if (g_replies.empty()) return false;
    std::vector<uint8_t> reply = std::move(g_replies.front());
    g_replies.pop_front();
    size_t n = std::min(limit, reply.size());
    if (zeroRest) std::memset(out, 0, limit);
    if (n) std::memcpy(out, reply.data(), n);
    return true;
}

int Status(uint16_t* out) {
    if (!out) return -1;
    return Next(out, sizeof *out, true) ? 0 : -1;
}

} // namespace

// On: the USB mode, the driver connected to the scripted emulator (false when it cannot connect);
// off: the replies come from the script itself.
ZOR_EXPORT bool FuzzDriver_UseUsb(bool on) {
    g_usb = on;
    return !on || Usb().Connect();
}

// The script: replies of a 16-bit little-endian length and that many bytes each. In the USB mode
// each has a cut byte before its length (fuzz::CutReplies) and is what the emulator sends for the
// next transfer the driver writes.
ZOR_EXPORT void FuzzDriver_SetReplies(const uint8_t* data, size_t size) {
    g_replies.clear();
    if (g_usb) {
        Usb().Start(fuzz::CutReplies(data, size, 4400));
        return;
    }
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = std::min<size_t>(size_t(data[at] | data[at + 1] << 8) % 4400, size - at - 2);
        at += 2;
        g_replies.emplace_back(data + at, data + at + length);
        at += length;
    }
}

ZOR_EXPORT const char* ULE_Identify() {
    return "Fuzz interface";
}
ZOR_EXPORT int ULE_Initialise(const char*, char*** list) {
    *list = g_devices;
    return 0;
}
ZOR_EXPORT int ULE_Select(int) {
    return 0;
}
ZOR_EXPORT int ULE_Terminate() {
    return 0;
}
ZOR_EXPORT int ULE_TestConfiguration() {
    return 1;
}
ZOR_EXPORT const char* ULE_ConfigurationDialog(uint32_t, const char*) {
    return "Fuzz configuration";
}
ZOR_EXPORT const char* ULE_GetConfiguration() {
    return "Fuzz configuration";
}
ZOR_EXPORT int ULE_SetDriverConfiguration(const char*) {
    return 0;
}
ZOR_EXPORT uint16_t ULE_SetControllerConfiguration(const char*) {
    return 0;
}
ZOR_EXPORT int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size) {
    return g_usb ? wl::ULE_WriteMemory(count, buffer, address, size) : 0;
}
ZOR_EXPORT int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size) {
    if (g_usb) return wl::ULE_ReadMemory(count, buffer, address, size);
    return Next(buffer, count, true) ? 0 : -1;
}
ZOR_EXPORT int Q_LINK_TX(uint16_t length, const void* packet, uint16_t value1, uint8_t value2) {
    return g_usb ? wl::Q_LINK_TX(length, packet, value1, value2) : 0;
}
ZOR_EXPORT int Q_SCI_RX(uint16_t count, void* buffer, uint16_t capacity, uint8_t value) {
    if (g_usb) return wl::Q_SCI_RX(count, buffer, capacity, value);
    // As the real driver: the packet its length word gives, refused when the bytes that came are
    // fewer, dropped (not cut) when it is longer than the caller's buffer.
    if (g_replies.empty()) return -1;
    std::vector<uint8_t> reply = std::move(g_replies.front());
    g_replies.pop_front();
    const size_t size = reply.size() >= 2 ? (size_t(reply[0]) << 8 | reply[1]) + 2 : 2;
    if (size > reply.size()) return -1;
    if (capacity != 0 && size > capacity) return 1; // 0: not told
    std::memcpy(buffer, reply.data(), size);
    return 0;
}
ZOR_EXPORT int STRAND_TraceRead(uint32_t value, uint32_t* out) {
    if (g_usb) return wl::STRAND_TraceRead(value, out);
    return out && Next(out, 4096, true) ? 0 : -1;
}
ZOR_EXPORT int ULE_Poll() {
    return g_usb ? wl::ULE_Poll() : 0;
}
ZOR_EXPORT const char* ULE_DLLError(int) {
    return "Fuzz error";
}
ZOR_EXPORT int LibraryVersion(uint16_t* version) {
    *version = 0x100;
    return 0;
}
ZOR_EXPORT int LibraryType(const char** text) {
    *text = "Driver";
    return 0;
}
ZOR_EXPORT int LibraryName(const char** text) {
    *text = "Fuzz driver";
    return 0;
}
ZOR_EXPORT int Set_Timeout(int seconds) {
    return g_usb ? wl::Set_Timeout(seconds) : 0;
}
ZOR_EXPORT int Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size,
                                  uint8_t variant) {
    return g_usb ? wl::Quenta_WriteMemory(count, buffer, address, size, variant) : 0;
}
ZOR_EXPORT int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size) {
    if (g_usb) return wl::Quenta_ReadMemory(count, buffer, address, size);
    return Next(buffer, count, true) ? 0 : -1;
}
ZOR_EXPORT int SumCheck(uint16_t* out) {
    return g_usb ? wl::SumCheck(out) : Status(out);
}
ZOR_EXPORT int MonpOpen(uint16_t* out) {
    return g_usb ? wl::MonpOpen(out) : Status(out);
}
// The downloads: the emulator's two status bytes for the block go over the first two of the
// caller's data, as the driver does.
ZOR_EXPORT int ProgDownload(uint32_t count, void* data, uint8_t flag) {
    if (g_usb) return wl::ProgDownload(count, data, flag);
    return data && Next(data, 2, false) ? 0 : -1;
}
ZOR_EXPORT int PreEraseWrite_Erase(uint8_t mode, uint16_t* out) {
    return g_usb ? wl::PreEraseWrite_Erase(mode, out) : Status(out);
}
ZOR_EXPORT int AdapterProgramDownload(uint32_t address, void* data, uint16_t flag) {
    if (g_usb) return wl::AdapterProgramDownload(address, data, flag);
    return data && Next(data, 2, false) ? 0 : -1;
}
