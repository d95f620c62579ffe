// A driver library of the fuzz entries' own: every entry point the component binds, each reply it
// hands back taken from the script that the entry gives it through FuzzDriver_SetReplies. A link
// reply, the bytes of a memory read and the status words all come from the script, in the order
// they are asked for; once it is used up, every receive times out.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/win/WinTypes.h"

namespace {

std::deque<std::vector<uint8_t>> g_replies;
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

// The script: replies of a 16-bit little-endian length and that many bytes each.
ZOR_EXPORT void FuzzDriver_SetReplies(const uint8_t* data, size_t size) {
    g_replies.clear();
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
ZOR_EXPORT int ULE_WriteMemory(uint32_t, const void*, uint32_t, uint8_t) {
    return 0;
}
ZOR_EXPORT int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t, uint8_t) {
    return Next(buffer, count, true) ? 0 : -1;
}
ZOR_EXPORT int Q_LINK_TX(uint16_t, const void*, uint16_t, uint8_t) {
    return 0;
}
ZOR_EXPORT int Q_SCI_RX(uint16_t, void* buffer, uint16_t capacity, uint8_t) {
    // As the real driver: the packet its length word gives, refused when the bytes that came are
    // fewer, dropped (not cut) when it is longer than the caller's buffer.
    if (g_replies.empty()) return -1;
    std::vector<uint8_t> reply = std::move(g_replies.front());
    g_replies.pop_front();
    const size_t size = reply.size() >= 2 ? (size_t(reply[0]) << 8 | reply[1]) + 2 : 2;
    if (size > reply.size()) return -1;
    if (size > capacity) return 1;
    std::memcpy(buffer, reply.data(), size);
    return 0;
}
ZOR_EXPORT int STRAND_TraceRead(uint32_t, uint32_t* out) {
    return out && Next(out, 4096, true) ? 0 : -1;
}
ZOR_EXPORT int ULE_Poll() {
    return 0;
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
ZOR_EXPORT int Set_Timeout(int) {
    return 0;
}
ZOR_EXPORT int Quenta_WriteMemory(uint32_t, const void*, uint32_t, uint8_t, uint8_t) {
    return 0;
}
ZOR_EXPORT int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t, uint16_t) {
    return Next(buffer, count, true) ? 0 : -1;
}
ZOR_EXPORT int SumCheck(uint16_t* out) {
    return Status(out);
}
ZOR_EXPORT int MonpOpen(uint16_t* out) {
    return Status(out);
}
ZOR_EXPORT int ProgDownload(uint32_t, void*, uint8_t) {
    return 0;
}
ZOR_EXPORT int PreEraseWrite_Erase(uint8_t, uint16_t* out) {
    return Status(out);
}
ZOR_EXPORT int AdapterProgramDownload(uint32_t, void*, uint16_t) {
    return 0;
}
