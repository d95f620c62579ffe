// A driver library for tests: every entry point the component binds, answering what the test sets
// in its state. Built once complete and once without SumCheck.
#include <cstdio>
#include <cstring>

#include "platform/win/WinTypes.h"
#include "target/link/tests/fakedriver/FakeDriver.h"

namespace {
FakeDriverState g_state;
char g_deviceName[] = "FAKE0";
char* g_devices[] = {g_deviceName, nullptr};
} // namespace

ZOR_EXPORT FakeDriverState* FakeDriver_State() {
    return &g_state;
}

ZOR_EXPORT const char* ULE_Identify() {
    ++g_state.identifyCalls;
    return "Fake A, Fake B";
}
ZOR_EXPORT int ULE_Initialise(const char*, char*** list) {
    ++g_state.initialiseCalls;
    *list = g_state.initialiseGivesList ? g_devices : nullptr;
    return g_state.initialiseResult;
}
ZOR_EXPORT int ULE_Select(int device) {
    ++g_state.selectCalls;
    g_state.selected = device;
    return 0;
}
ZOR_EXPORT int ULE_Terminate() {
    ++g_state.terminateCalls;
    return 0;
}
ZOR_EXPORT int ULE_TestConfiguration() {
    return 1;
}
ZOR_EXPORT const char* ULE_ConfigurationDialog(uint32_t, const char*) {
    return "Fake configuration";
}
ZOR_EXPORT const char* ULE_GetConfiguration() {
    return "Fake configuration";
}
ZOR_EXPORT int ULE_SetDriverConfiguration(const char*) {
    return 0;
}
ZOR_EXPORT uint16_t ULE_SetControllerConfiguration(const char* configuration) {
    std::snprintf(g_state.controllerText, sizeof g_state.controllerText, "%s", configuration ? configuration : "(null)");
    return g_state.controllerResult;
}
ZOR_EXPORT int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t) {
    ++g_state.writeCalls;
    if (address >= 0x400000 && address - 0x400000 + count <= sizeof g_state.registers)
        std::memcpy(g_state.registers + (address - 0x400000), buffer, count);
    return g_state.writeResult;
}
ZOR_EXPORT int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t) {
    ++g_state.readCalls;
    if (address >= 0x400000 && address - 0x400000 + count <= sizeof g_state.registers)
        std::memcpy(buffer, g_state.registers + (address - 0x400000), count);
    return g_state.readResult;
}
ZOR_EXPORT int Q_LINK_TX(uint16_t length, const void* packet, uint16_t, uint8_t) {
    ++g_state.txCalls;
    g_state.lastPacketLength = length;
    std::memcpy(g_state.lastPacket, packet, length < sizeof g_state.lastPacket ? length : sizeof g_state.lastPacket);
    return g_state.txResult;
}
ZOR_EXPORT int Q_SCI_RX(uint16_t, void* buffer, uint16_t capacity, uint8_t) {
    ++g_state.rxCalls;
    g_state.rxTimeout = g_state.timeout;
    if (g_state.rxResult != 0) return g_state.rxResult;
    const size_t size = size_t(g_state.reply[0] << 8 | g_state.reply[1]) + 2;
    if (size > sizeof g_state.reply) return -1;
    if (capacity != 0 && size > capacity) return 1; // 0: not told
    std::memcpy(buffer, g_state.reply, size);
    return 0;
}
ZOR_EXPORT int STRAND_TraceRead(uint32_t, uint32_t*) {
    return 0;
}
ZOR_EXPORT int ULE_Poll() {
    ++g_state.pollCalls;
    if (g_state.onPoll) g_state.onPoll();
    return g_state.pollResult;
}
ZOR_EXPORT const char* ULE_DLLError(int) {
    ++g_state.dllErrorCalls;
    return "Fake error";
}
ZOR_EXPORT int LibraryVersion(uint16_t* version) {
    *version = 0x100;
    return 0;
}
ZOR_EXPORT int LibraryType(const char** text) {
    *text = "driver";
    return 0;
}
ZOR_EXPORT int LibraryName(const char** text) {
    ++g_state.libraryNameCalls;
    *text = "Fake driver";
    return 0;
}
ZOR_EXPORT int Set_Timeout(int seconds) {
    ++g_state.setTimeoutCalls;
    g_state.timeout = seconds;
    return 0;
}
ZOR_EXPORT int Quenta_WriteMemory(uint32_t, const void*, uint32_t, uint8_t, uint8_t) {
    ++g_state.emulatorCalls;
    return 0;
}
ZOR_EXPORT int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t, uint16_t) {
    ++g_state.emulatorCalls;
    std::memset(buffer, 0, count);
    return 0;
}
#ifndef FAKE_DRIVER_WITHOUT_SUMCHECK
ZOR_EXPORT int SumCheck(uint16_t* out) {
    *out = 0;
    return 0;
}
#endif
ZOR_EXPORT int MonpOpen(uint16_t* out) {
    *out = 0;
    return 0;
}
ZOR_EXPORT int ProgDownload(uint32_t, void*, uint8_t) {
    return 0;
}
ZOR_EXPORT int PreEraseWrite_Erase(uint8_t, uint16_t* out) {
    *out = 0;
    return 0;
}
ZOR_EXPORT int AdapterProgramDownload(uint32_t, void*, uint16_t) {
    return 0;
}
