#pragma once
// One communications driver library loaded at run time and bound by its entry points' names, the
// serialised wrappers that the link uses for every exchange with the emulator, the per-driver
// interface object and the factory that makes it.
#include <atomic>
#include <cstdint>

#include "platform/win/Module.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

struct MonitorResponse;

// Serialises every call of CUleDrvMemory into the driver (whose entry points keep no lock). The
// innermost lock of the component.
CRITICAL_SECTION& DriverCallLock();

// Result codes of the wrappers besides the driver's own.
inline constexpr int kDriverPending = 3;    // link down, or the driver did not complete in time
inline constexpr int kDriverMissing = 5;    // entry point missing (or refused while latched)
inline constexpr int kDriverBlocked = 19;   // refused while a communication time-out is latched
inline constexpr int kDriverBlockedWrite = static_cast<int>(0x80004005); // ULE_WriteMemory's refusal

class CUleDriverDll {
public:
    // The entry points, in the order of the fields (LibraryType and LibraryName before
    // LibraryVersion). Argument widths are those of the library's exports.
    enum Entry {
        kIdentify, kInitialise, kSelect, kTerminate, kTestConfiguration, kConfigurationDialog,
        kGetConfiguration, kSetDriverConfiguration, kSetControllerConfiguration, kWriteMemory,
        kReadMemory, kLinkTx, kSciRx, kTraceRead, kPoll, kDllError, kLibraryType, kLibraryName,
        kLibraryVersion, kSetTimeout, kEmulatorWriteMemory, kEmulatorReadMemory, kSumCheck,
        kMonpOpen, kProgDownload, kPreEraseWriteErase, kAdapterProgramDownload, kEntryCount
    };

    explicit CUleDriverDll(LPCSTR path);
    virtual ~CUleDriverDll();
    CUleDriverDll(const CUleDriverDll&) = delete;
    CUleDriverDll& operator=(const CUleDriverDll&) = delete;

    BOOL IsLoaded() const { return m_hModule != nullptr; }
    BOOL IsBound() const { return m_bBound; }
    BOOL IsBusy() const { return m_bBusy; }
    // True while the emulator session reports the latched time-out.
    static BOOL IsLinkBlocked();

    const char* ULE_Identify();
    int ULE_Initialise(const char* name, char*** list);
    int ULE_Select(int index);
    int ULE_Terminate();
    int ULE_TestConfiguration();
    const char* ULE_ConfigurationDialog(uint32_t value, const char* settingsFile);
    const char* ULE_GetConfiguration();
    int ULE_SetDriverConfiguration(const char* text);
    uint16_t ULE_SetControllerConfiguration(const char* configuration);
    int ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size);
    int ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size);
    int Q_LINK_TX(uint16_t length, const void* packet, uint16_t value1, uint8_t value2);
    int Q_SCI_RX(uint16_t value1, void* buffer, uint16_t value2, uint8_t value3);
    int ULE_Poll();
    const char* ULE_DLLError(int code);
    int LibraryType(const char** text);
    int LibraryName(const char** text);
    int Set_Timeout(int seconds);
    int Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size, uint8_t value);
    int Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size);
    int SumCheck(uint16_t* result);
    int MonpOpen(uint16_t* result);
    int ProgDownload(uint32_t size, void* image, uint8_t checksum);
    int PreEraseWrite_Erase(uint8_t mode, uint16_t* result);
    int AdapterProgramDownload(uint32_t address, void* buffer, uint16_t checksum);

private:
    template <class F> F* At(Entry e) const { return reinterpret_cast<F*>(m_entries[e]); }

    HMODULE m_hModule = nullptr;
    FARPROC m_entries[kEntryCount] = {};
    BOOL m_bBound = FALSE;
    volatile BOOL m_bBusy = FALSE;
};

// The locked wrappers: each holds DriverCallLock for the whole driver call.
class CUleDrvMemory {
public:
    explicit CUleDrvMemory(CUleDriverDll* dll) : m_pDll(dll) {}
    void Detach() { m_pDll = nullptr; }

    int ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size);
    int WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size);
    int SendLinkPacket(uint16_t length, const void* packet, uint16_t value1, uint8_t value2);
    // Count 0 takes the whole reply packet into `buffer`, which holds `capacity` bytes; the driver
    // copies no reply longer than that.
    int ReceiveLinkPacket(uint16_t count, void* buffer, uint16_t capacity, uint8_t value3);
    int EmulatorWriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size, uint8_t value);
    int EmulatorReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size);
    int SumCheck(uint16_t* result);
    int MonpOpen(uint16_t* result);
    int ProgDownload(uint32_t size, void* image, uint8_t checksum);
    int PreEraseWriteErase(uint8_t mode, uint16_t* result);
    int AdapterProgramDownload(uint32_t address, void* buffer, uint16_t checksum);
    int SetTimeout(int seconds);
    // The calls that reached the driver so far.
    uint64_t Requests() const { return m_requests; }

private:
    template <class Call> int Locked(bool linkDownTest, Call call);
    // Completes a pending answer by polling; gives up after 30 whole seconds with the warning.
    int CompletePending(LPCSTR warning);
    CUleDriverDll* m_pDll;
    std::atomic<uint64_t> m_requests{0};
};

class CUleDrvInterface {
public:
    explicit CUleDrvInterface(LPCSTR path);
    virtual ~CUleDrvInterface();
    CUleDrvInterface(const CUleDrvInterface&) = delete;
    CUleDrvInterface& operator=(const CUleDrvInterface&) = delete;

    virtual BOOL IsBound();
    virtual const char* Identify();
    virtual int LibraryName(const char** text);
    virtual int Initialise(const char* name, char*** list);
    virtual int Select(int index);
    virtual int TestConfiguration();
    virtual const char* ConfigurationDialog(uint32_t value, const char* settingsFile);
    virtual const char* GetConfiguration();
    virtual int SetDriverConfiguration(const char* text);
    // Hands the configuration text to the driver (its argument carries the text's address).
    virtual int SetControllerConfiguration(const char* configuration);
    virtual int Reserved11() { return 0; }
    virtual int Shutdown();
    virtual void FreeResponse(MonitorResponse* response);
    // The driver afresh on the interface and device last given (terminated, initialised and the
    // device selected again, under the driver lock): the driver's own latched link failures go.
    // 0, or the failing call's code.
    int Reinitialise();
    virtual const char* DLLError(int code);

    CUleDrvMemory* Memory() const { return m_pMemory; }
    const char* InterfaceName() const { return m_strInterface; }
    int SelectedDevice() const { return m_nSelected; }

private:
    CUleDriverDll* m_pDll = nullptr;
    CUleDrvMemory* m_pMemory = nullptr;
    char m_strInterface[512] = {};
    int m_nSelected = -1;
};

class CDriverFactory {
public:
    virtual ~CDriverFactory() = default;
    virtual int Reserved0() { return 0; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual CUleDrvInterface* CreateDriver(LPCSTR path);
};
