#pragma once
// The driver's entry points, as the library exports them (driver/dll/WirelaneExports.cpp). Callers
// bind these names at run time; the argument types here are the ones to bind with.
//
// The entry points keep no lock: the one device object, its frame buffers, the sequence counter
// and the link channel's reply store are shared by all of them. Callers make one call at a time
// (the IDE's link layer holds one lock around every call into the driver) and never unload the
// library while a call is running.
#include <cstdint>

namespace wl {

// UleErrorCode values this driver answers.
enum UleErrorCode : int {
    ULE_OK = 0,
    ULE_READ_FAILED = 1, // a link reply longer than the caller's buffer, not copied
    ULE_LINK_DOWN = 5,
    ULE_ILLEGAL_INTERFACE = 11,
    ULE_NO_DEVICES = 16,
    ULE_SWITCHED_OFF = 20,
    ULE_OVERCURRENT = 21,
};

// Management.
const char* ULE_Identify();
int ULE_Initialise(const char* name, char*** list);
int ULE_ConnectDevice(const char* name, const char* port);
int ULE_Select(int position);
int ULE_Terminate();
int ULE_TestConfiguration();
const char* ULE_ConfigurationDialog(uint32_t value, const char* settingsFile);
const char* ULE_GetConfiguration();
int ULE_SetDriverConfiguration(const char* text);
// The caller passes its configuration text; this driver takes its options from
// ULE_SetDriverConfiguration and answers 0.
uint16_t ULE_SetControllerConfiguration(const char* configuration);
int ULE_Poll();
const char* ULE_DLLError(int code);
int ULE_ConnectCheck();
int Set_Timeout(int seconds);
int LibraryName(const char** text);
int LibraryType(const char** text);
int LibraryVersion(uint16_t* version);

// Memory and registers.
int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size);
int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size);
int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size);
int Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size, uint8_t variant);
int ULE_FillMemory(uint32_t count, uint32_t value, uint32_t address, uint8_t size);
int CPU_StatusRead(uint32_t* out);

// Link and serial channel.
// Sends `length` bytes of `packet`, with one exception the caller must size for: a packet longer
// than 9 bytes whose byte 7 is 0x14 and whose bytes 8 and 9 are both 0x00 or both 0xFF carries a
// 4-byte tail, and `length` + 4 bytes are read from `packet`.
int Q_LINK_TX(uint16_t length, const void* packet, uint16_t unused1, uint8_t unused2);
// Count 0 takes the whole reply packet into a buffer of `capacity` bytes; a longer packet is
// dropped and answers ULE_READ_FAILED. A capacity of 0 tells nothing: the packet is copied whole.
// Another count takes that many bytes of the reply.
int Q_SCI_RX(uint16_t count, void* buffer, uint16_t capacity, uint8_t unused2);
int Q_LINK_RX(uint16_t count, void* buffer);
int QLINK_SINGLEREAD(uint32_t count, void* data, void* unused, uint8_t accessSize);
int QLINK_SINGLEWRITE(uint32_t count, const void* data, void* unused, uint8_t accessSize);
int QLINK_SERIALREAD(uint16_t count, void* record, void* unused, uint8_t accessSize);
int QLINK_SERIALWRITE(uint32_t count, const void* record, void* unused, uint8_t accessSize);
int ULE_SendData(uint16_t count, const void* bytes);
int ULE_ReciveData(uint16_t count, void* buffer);

// Emulator maintenance.
// Writes 40 bytes (ten 32-bit words) of the emulator's version record at `out`: the caller's
// buffer holds at least that much, not one word.
int Version_Check(uint32_t* out);
int SumCheck(uint16_t* out);
int MonpOpen(uint16_t* out);
int PreEraseWrite_Erase(uint8_t mode, uint16_t* out);
int ProgDownload(uint32_t count, void* data, uint8_t flag);
int AdapterProgramDownload(uint32_t address, void* data, uint16_t flag);
int FPGA_Download(uint32_t total, void* data, uint32_t unused3, uint32_t unused4, uint32_t value);
int FIRM_Download(uint32_t total, void* data);

// Trace and events.
int STRAND_TraceRead(uint32_t unused, uint32_t* out);
int STRAND_EventSetCh(uint32_t count, const void* data, uint32_t value);
int STRAND_EventSetCtl();

} // namespace wl
