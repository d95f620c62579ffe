// Wirelane.dll: the driver entry points, exported by name as plain functions, and the component
// frame's two exports, through which a host reaches the communications component.
#include "driver/DriverState.h"
#include "driver/Wirelane.h"
#include "driver/comms/CommsInterface.h"
#include "driver/comms/CommsResources.h"
#include "platform/win/WinTypes.h"
#include "frame/ComponentApp.h"

ZOR_EXPORT const char* ULE_Identify() {
    return wl::ULE_Identify();
}
ZOR_EXPORT int ULE_Initialise(const char* name, char*** list) {
    return wl::ULE_Initialise(name, list);
}
ZOR_EXPORT int ULE_ConnectDevice(const char* name, const char* port) {
    return wl::ULE_ConnectDevice(name, port);
}
ZOR_EXPORT int ULE_Select(int position) {
    return wl::ULE_Select(position);
}
ZOR_EXPORT int ULE_Terminate() {
    return wl::ULE_Terminate();
}
ZOR_EXPORT int ULE_TestConfiguration() {
    return wl::ULE_TestConfiguration();
}
ZOR_EXPORT const char* ULE_ConfigurationDialog(uint32_t value, const char* settingsFile) {
    return wl::ULE_ConfigurationDialog(value, settingsFile);
}
ZOR_EXPORT const char* ULE_GetConfiguration() {
    return wl::ULE_GetConfiguration();
}
ZOR_EXPORT int ULE_SetDriverConfiguration(const char* text) {
    return wl::ULE_SetDriverConfiguration(text);
}
ZOR_EXPORT uint16_t ULE_SetControllerConfiguration(const char* configuration) {
    return wl::ULE_SetControllerConfiguration(configuration);
}
ZOR_EXPORT int ULE_Poll() {
    return wl::ULE_Poll();
}
ZOR_EXPORT const char* ULE_DLLError(int code) {
    return wl::ULE_DLLError(code);
}
ZOR_EXPORT int ULE_ConnectCheck() {
    return wl::ULE_ConnectCheck();
}
ZOR_EXPORT int Set_Timeout(int seconds) {
    return wl::Set_Timeout(seconds);
}
ZOR_EXPORT int LibraryName(const char** text) {
    return wl::LibraryName(text);
}
ZOR_EXPORT int LibraryType(const char** text) {
    return wl::LibraryType(text);
}
ZOR_EXPORT int LibraryVersion(uint16_t* version) {
    return wl::LibraryVersion(version);
}

ZOR_EXPORT int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size) {
    return wl::ULE_ReadMemory(count, buffer, address, size);
}
ZOR_EXPORT int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size) {
    return wl::Quenta_ReadMemory(count, buffer, address, size);
}
ZOR_EXPORT int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size) {
    return wl::ULE_WriteMemory(count, buffer, address, size);
}
ZOR_EXPORT int Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size,
                                  uint8_t variant) {
    return wl::Quenta_WriteMemory(count, buffer, address, size, variant);
}
ZOR_EXPORT int ULE_FillMemory(uint32_t count, uint32_t value, uint32_t address, uint8_t size) {
    return wl::ULE_FillMemory(count, value, address, size);
}
ZOR_EXPORT int CPU_StatusRead(uint32_t* out) {
    return wl::CPU_StatusRead(out);
}

ZOR_EXPORT int Q_LINK_TX(uint16_t length, const void* packet, uint16_t a, uint8_t b) {
    return wl::Q_LINK_TX(length, packet, a, b);
}
ZOR_EXPORT int Q_SCI_RX(uint16_t count, void* buffer, uint16_t capacity, uint8_t b) {
    return wl::Q_SCI_RX(count, buffer, capacity, b);
}
ZOR_EXPORT int Q_LINK_RX(uint16_t count, void* buffer) {
    return wl::Q_LINK_RX(count, buffer);
}
ZOR_EXPORT int QLINK_SINGLEREAD(uint32_t count, void* data, void* unused, uint8_t accessSize) {
    return wl::QLINK_SINGLEREAD(count, data, unused, accessSize);
}
ZOR_EXPORT int QLINK_SINGLEWRITE(uint32_t count, const void* data, void* unused, uint8_t accessSize) {
    return wl::QLINK_SINGLEWRITE(count, data, unused, accessSize);
}
ZOR_EXPORT int QLINK_SERIALREAD(uint16_t count, void* record, void* unused, uint8_t accessSize) {
    return wl::QLINK_SERIALREAD(count, record, unused, accessSize);
}
ZOR_EXPORT int QLINK_SERIALWRITE(uint32_t count, const void* record, void* unused, uint8_t accessSize) {
    return wl::QLINK_SERIALWRITE(count, record, unused, accessSize);
}
ZOR_EXPORT int ULE_SendData(uint16_t count, const void* bytes) {
    return wl::ULE_SendData(count, bytes);
}
ZOR_EXPORT int ULE_ReciveData(uint16_t count, void* buffer) {
    return wl::ULE_ReciveData(count, buffer);
}

ZOR_EXPORT int Version_Check(uint32_t* out) {
    return wl::Version_Check(out);
}
ZOR_EXPORT int SumCheck(uint16_t* out) {
    return wl::SumCheck(out);
}
ZOR_EXPORT int MonpOpen(uint16_t* out) {
    return wl::MonpOpen(out);
}
ZOR_EXPORT int PreEraseWrite_Erase(uint8_t mode, uint16_t* out) {
    return wl::PreEraseWrite_Erase(mode, out);
}
ZOR_EXPORT int ProgDownload(uint32_t count, void* data, uint8_t flag) {
    return wl::ProgDownload(count, data, flag);
}
ZOR_EXPORT int AdapterProgramDownload(uint32_t address, void* data, uint16_t flag) {
    return wl::AdapterProgramDownload(address, data, flag);
}
ZOR_EXPORT int FPGA_Download(uint32_t total, void* data, uint32_t a, uint32_t b, uint32_t value) {
    return wl::FPGA_Download(total, data, a, b, value);
}
ZOR_EXPORT int FIRM_Download(uint32_t total, void* data) {
    return wl::FIRM_Download(total, data);
}

ZOR_EXPORT int STRAND_TraceRead(uint32_t unused, uint32_t* out) {
    return wl::STRAND_TraceRead(unused, out);
}
ZOR_EXPORT int STRAND_EventSetCh(uint32_t count, const void* data, uint32_t value) {
    return wl::STRAND_EventSetCh(count, data, value);
}
ZOR_EXPORT int STRAND_EventSetCtl() {
    return wl::STRAND_EventSetCtl();
}

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}
ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}

// The library's own resources: the templates of the communications component's dialogs.
ZOR_EXPORT const platform::ResourceTable* ZorResourceTable() {
    return &CommsResourceTable();
}

namespace {

// The device object left when the library unloads goes with it.
struct Unload {
    ~Unload() { FreeWirelaneState(); }
} unload;

const ComponentTableEntry g_componentTable[] = {
    {&CLSID_CommsInterface, &g_commsInterface},
    {nullptr, nullptr},
};

CComponentApp theApp(g_componentTable);

} // namespace
