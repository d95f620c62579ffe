/*
 * Loads a communications driver library, finds its entry points by name and passes calls on to
 * them in three layers. The lowest layer calls an entry point directly and answers with its own
 * code when the entry is missing or, for many calls, when the session reports a time-out. The
 * middle layer takes the driver lock around the exchanges with the emulator and finishes pending
 * reads by polling. The top layer owns the other two, remembers the interface name and device last
 * given, and creates the shared session after a successful initialise. Initialise therefore comes
 * before any exchange that goes through the session, and shutdown takes the objects down in a
 * fixed order.
 */
#include "target/link/UleDriverDll.h"

#include <cstring>
#include <new>

#include "platform/afx/UiDriver.h"
#include "platform/win/Clock.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorResponseReader.h"

namespace {

// Returned by the text calls when there is no entry point or no library object, so the caller gets
// a readable empty string instead of a null pointer. It has static storage and must not be freed.
const char kEmptyText[] = "";

// Binding order: the library's LibraryVersion is asked for before LibraryType and LibraryName.
struct Binding {
    // Has to match the exported name exactly, because GetProcAddress compares case as well.
    const char* name;
    // The slot in m_entries that receives the address. The table order therefore does not need to
    // follow the enum order.
    CUleDriverDll::Entry entry;
};
constexpr Binding kBindings[] = {
    {"ULE_Identify", CUleDriverDll::kIdentify},
    {"ULE_Initialise", CUleDriverDll::kInitialise},
    {"ULE_Select", CUleDriverDll::kSelect},
    {"ULE_Terminate", CUleDriverDll::kTerminate},
    {"ULE_TestConfiguration", CUleDriverDll::kTestConfiguration},
    {"ULE_ConfigurationDialog", CUleDriverDll::kConfigurationDialog},
    {"ULE_GetConfiguration", CUleDriverDll::kGetConfiguration},
    {"ULE_SetDriverConfiguration", CUleDriverDll::kSetDriverConfiguration},
    {"ULE_SetControllerConfiguration", CUleDriverDll::kSetControllerConfiguration},
    {"ULE_WriteMemory", CUleDriverDll::kWriteMemory},
    {"ULE_ReadMemory", CUleDriverDll::kReadMemory},
    {"Q_LINK_TX", CUleDriverDll::kLinkTx},
    {"Q_SCI_RX", CUleDriverDll::kSciRx},
    {"STRAND_TraceRead", CUleDriverDll::kTraceRead},
    {"ULE_Poll", CUleDriverDll::kPoll},
    {"ULE_DLLError", CUleDriverDll::kDllError},
    {"LibraryVersion", CUleDriverDll::kLibraryVersion},
    {"LibraryType", CUleDriverDll::kLibraryType},
    {"LibraryName", CUleDriverDll::kLibraryName},
    {"Set_Timeout", CUleDriverDll::kSetTimeout},
    {"Quenta_WriteMemory", CUleDriverDll::kEmulatorWriteMemory},
    {"Quenta_ReadMemory", CUleDriverDll::kEmulatorReadMemory},
    {"SumCheck", CUleDriverDll::kSumCheck},
    {"MonpOpen", CUleDriverDll::kMonpOpen},
    {"ProgDownload", CUleDriverDll::kProgDownload},
    {"PreEraseWrite_Erase", CUleDriverDll::kPreEraseWriteErase},
    {"AdapterProgramDownload", CUleDriverDll::kAdapterProgramDownload},
};
// Catches an entry added to the enum but not to the table, or the reverse. It compares counts
// only, so a slot listed twice in place of another would still compile.
static_assert(std::size(kBindings) == CUleDriverDll::kEntryCount);

ULONGLONG WholeSeconds() {
    return GetTickCount64() / 1000;
}

// Scope guard: the destructor releases the lock on every way out of the block, early returns
// included. A critical section may be entered again by the thread that already holds it.
struct CallLock {
    CallLock() { EnterCriticalSection(&DriverCallLock()); }
    ~CallLock() { LeaveCriticalSection(&DriverCallLock()); }
};

} // namespace

CRITICAL_SECTION& DriverCallLock() {
    static CRITICAL_SECTION lock = [] {
        CRITICAL_SECTION cs;
        InitializeCriticalSection(&cs);
        return cs;
    }();
    return lock;
}

// Leaves the object in one of three states: not loaded, loaded but unbound, or bound. Construction
// itself reports nothing, so the caller has to ask IsBound.
CUleDriverDll::CUleDriverDll(LPCSTR path) {
    m_hModule = LoadLibraryA(path);
    if (!m_hModule) return;
    bool complete = true;
    for (const Binding& b : kBindings) {
        m_entries[b.entry] = GetProcAddress(m_hModule, b.name);
        // The trace read entry is optional, so a library without it still counts as complete. The
        // loop carries on after a miss, and the incomplete set is cleared below.
        if (!m_entries[b.entry] && b.entry != kTraceRead) complete = false;
    }
    if (complete) {
        m_bBound = TRUE;
        return;
    }
    // An incomplete library behaves as unbound everywhere; it is freed with the object.
    for (int e = 0; e < kEntryCount; ++e)
        if (e != kTraceRead) m_entries[e] = nullptr;
}

// The driver is terminated only if an initialise went through and no terminate has followed. This
// has to happen before FreeLibrary, because the entry addresses point into the module and are
// useless once it is unloaded.
CUleDriverDll::~CUleDriverDll() {
    if (m_hModule && m_bBound && m_bBusy) ULE_Terminate();
    if (m_hModule) FreeLibrary(m_hModule);
    m_hModule = nullptr;
    std::memset(m_entries, 0, sizeof m_entries);
}

BOOL CUleDriverDll::IsLinkBlocked() {
    CEmulatorSession* session = TheEmulatorSession();
    // Without a session no time-out can be latched. That lets the first initialise through, before
    // any session exists, and also the terminate made after Shutdown has deleted the session.
    if (!session) return FALSE;
    LinkStatusWord word = 0;
    session->Status().GetTimeoutWord(&word);
    return word == kLinkTimeout;
}

const char* CUleDriverDll::ULE_Identify() {
    // At only reinterprets the stored address as the given function type. The compiler cannot
    // check that type against the export, so a change to an argument width here must match the
    // library. The calls that only fetch text do not test the time-out latch and keep working
    // while it is set.
    auto f = At<const char*()>(kIdentify);
    return f ? f() : kEmptyText;
}

int CUleDriverDll::ULE_Initialise(const char* name, char*** list) {
    auto f = At<int(const char*, char***)>(kInitialise);
    if (!f || IsLinkBlocked()) return kDriverMissing;
    // Set before the driver is called and left set if the call fails, so the destructor still
    // terminates a driver whose initialise was only partly done.
    m_bBusy = TRUE;
    return f(name, list);
}

int CUleDriverDll::ULE_Select(int index) {
    auto f = At<int(int)>(kSelect);
    if (!f || IsLinkBlocked()) return kDriverMissing;
    return f(index);
}

int CUleDriverDll::ULE_Terminate() {
    auto f = At<int()>(kTerminate);
    if (!f || IsLinkBlocked()) return kDriverMissing;
    // Reached only when the call is really going to the driver. A refused terminate leaves the
    // flag set, and the destructor will try again.
    m_bBusy = FALSE;
    return f();
}

int CUleDriverDll::ULE_TestConfiguration() {
    auto f = At<int()>(kTestConfiguration);
    if (!f || IsLinkBlocked()) return kDriverMissing;
    return f();
}

const char* CUleDriverDll::ULE_ConfigurationDialog(uint32_t value, const char* settingsFile) {
    auto f = At<const char*(uint32_t, const char*)>(kConfigurationDialog);
    return f ? f(value, settingsFile) : kEmptyText;
}

const char* CUleDriverDll::ULE_GetConfiguration() {
    auto f = At<const char*()>(kGetConfiguration);
    return f ? f() : kEmptyText;
}

int CUleDriverDll::ULE_SetDriverConfiguration(const char* text) {
    auto f = At<int(const char*)>(kSetDriverConfiguration);
    if (!f || IsLinkBlocked()) return kDriverMissing;
    return f(text);
}

// Here a missing entry (5) and a latched time-out (19) can be told apart, whereas the set-up calls
// above answer 5 for both.
uint16_t CUleDriverDll::ULE_SetControllerConfiguration(const char* configuration) {
    auto f = At<uint16_t(const char*)>(kSetControllerConfiguration);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(configuration);
}

int CUleDriverDll::ULE_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size) {
    auto f = At<int(uint32_t, const void*, uint32_t, uint8_t)>(kWriteMemory);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlockedWrite;
    int code = f(count, buffer, address, size);
    // Whatever the non-zero code was, the session is told kLinkTimeout, while the caller still
    // receives the driver's own code. The session is looked up at this point because the call may
    // also be made before one exists.
    if (code != 0 && TheEmulatorSession()) TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
    return code;
}

int CUleDriverDll::ULE_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size) {
    auto f = At<int(uint16_t, void*, uint32_t, uint8_t)>(kReadMemory);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    int code = f(count, buffer, address, size);
    if (code != 0 && TheEmulatorSession()) TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
    return code;
}

int CUleDriverDll::Q_LINK_TX(uint16_t length, const void* packet, uint16_t value1, uint8_t value2) {
    auto f = At<int(uint16_t, const void*, uint16_t, uint8_t)>(kLinkTx);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    // A failure here goes back to the caller without being recorded in the session, unlike a
    // failed ULE_WriteMemory.
    return f(length, packet, value1, value2);
}

// ReceiveLinkPacket passes its byte count as value1 and the buffer's capacity as value2.
int CUleDriverDll::Q_SCI_RX(uint16_t value1, void* buffer, uint16_t value2, uint8_t value3) {
    auto f = At<int(uint16_t, void*, uint16_t, uint8_t)>(kSciRx);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(value1, buffer, value2, value3);
}

// The polling loops read 0 as finished and 3 as still pending. The refusals 5 and 19 are neither,
// so a missing entry or a latched time-out ends a loop at once instead of running it to its limit.
int CUleDriverDll::ULE_Poll() {
    auto f = At<int()>(kPoll);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f();
}

const char* CUleDriverDll::ULE_DLLError(int code) {
    auto f = At<const char*(int)>(kDllError);
    return f ? f(code) : kEmptyText;
}

int CUleDriverDll::LibraryType(const char** text) {
    auto f = At<int(const char**)>(kLibraryType);
    return f ? f(text) : kDriverMissing;
}

int CUleDriverDll::LibraryName(const char** text) {
    auto f = At<int(const char**)>(kLibraryName);
    return f ? f(text) : kDriverMissing;
}

// Does not test the latch, so the time limit can be set while other calls are being refused.
int CUleDriverDll::Set_Timeout(int seconds) {
    auto f = At<int(int)>(kSetTimeout);
    return f ? f(seconds) : kDriverMissing;
}

int CUleDriverDll::Quenta_WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size,
                                      uint8_t value) {
    auto f = At<int(uint32_t, const void*, uint32_t, uint8_t, uint8_t)>(kEmulatorWriteMemory);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(count, buffer, address, size, value);
}

int CUleDriverDll::Quenta_ReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size) {
    auto f = At<int(uint16_t, void*, uint32_t, uint16_t)>(kEmulatorReadMemory);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(count, buffer, address, size);
}

int CUleDriverDll::SumCheck(uint16_t* result) {
    auto f = At<int(uint16_t*)>(kSumCheck);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(result);
}

// Unlike the calls around it, this one is passed on even while a time-out is latched.
int CUleDriverDll::MonpOpen(uint16_t* result) {
    auto f = At<int(uint16_t*)>(kMonpOpen);
    return f ? f(result) : kDriverMissing;
}

int CUleDriverDll::ProgDownload(uint32_t size, void* image, uint8_t checksum) {
    auto f = At<int(uint32_t, void*, uint8_t)>(kProgDownload);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(size, image, checksum);
}

int CUleDriverDll::PreEraseWrite_Erase(uint8_t mode, uint16_t* result) {
    auto f = At<int(uint8_t, uint16_t*)>(kPreEraseWriteErase);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(mode, result);
}

int CUleDriverDll::AdapterProgramDownload(uint32_t address, void* buffer, uint16_t checksum) {
    auto f = At<int(uint32_t, void*, uint16_t)>(kAdapterProgramDownload);
    if (!f) return kDriverMissing;
    if (IsLinkBlocked()) return kDriverBlocked;
    return f(address, buffer, checksum);
}

// ---- CUleDrvMemory

template <class Call> int CUleDrvMemory::Locked(bool linkDownTest, Call call) {
    // Tested before the lock is taken, so a caller on a dead link fails at once instead of waiting
    // behind another thread's exchange.
    if (linkDownTest) {
        CEmulatorSession* session = TheEmulatorSession();
        if (session && session->Status().IsLinkDown()) return kDriverPending;
    }
    CallLock lock;
    // The pointer is null after Detach. The caller then gets the same code as for a link that is
    // down.
    if (!m_pDll) return kDriverPending;
    // Counts each call handed to the library object, including one that object then refuses with 5
    // or 19. Polls made by CompletePending are not counted.
    ++m_requests;
    return call(*m_pDll);
}

// Called from inside Locked, so the lock is held for the whole wait and m_pDll is known to be
// non-null. Polls follow each other without a pause: answers of 3, 3, 0 return 0 on the third
// poll, and any code other than 0 or 3 is returned as it is.
int CUleDrvMemory::CompletePending(LPCSTR warning) {
    ULONGLONG start = WholeSeconds();
    for (;;) {
        int code = m_pDll->ULE_Poll();
        if (code == 0) return 0;
        if (code != kDriverPending) return code;
        // With a start at second 100, second 130 still polls again and the warning comes at 131.
        // The limit is looked at only after a pending answer, so a poll that finishes late still
        // counts as success.
        if (WholeSeconds() - start > 30) {
            ShowTargetMessage(warning, MB_OK | MB_ICONWARNING, -1, -1);
            return kDriverPending;
        }
    }
}

int CUleDrvMemory::ReadMemory(uint16_t count, void* buffer, uint32_t address, uint8_t size) {
    return Locked(true, [&](CUleDriverDll& dll) {
        int code = dll.ULE_ReadMemory(count, buffer, address, size);
        return code == kDriverPending ? CompletePending("Driver timeout reading memory") : code;
    });
}

// A pending code from the driver goes straight back to the caller; only the two memory reads are
// completed by polling.
int CUleDrvMemory::WriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size) {
    return Locked(true, [&](CUleDriverDll& dll) { return dll.ULE_WriteMemory(count, buffer, address, size); });
}

int CUleDrvMemory::SendLinkPacket(uint16_t length, const void* packet, uint16_t value1, uint8_t value2) {
    return Locked(true, [&](CUleDriverDll& dll) { return dll.Q_LINK_TX(length, packet, value1, value2); });
}

int CUleDrvMemory::ReceiveLinkPacket(uint16_t count, void* buffer, uint16_t capacity, uint8_t value3) {
    return Locked(true, [&](CUleDriverDll& dll) { return dll.Q_SCI_RX(count, buffer, capacity, value3); });
}

int CUleDrvMemory::EmulatorWriteMemory(uint32_t count, const void* buffer, uint32_t address, uint8_t size,
                                       uint8_t value) {
    return Locked(true,
                  [&](CUleDriverDll& dll) { return dll.Quenta_WriteMemory(count, buffer, address, size, value); });
}

int CUleDrvMemory::EmulatorReadMemory(uint16_t count, void* buffer, uint32_t address, uint16_t size) {
    return Locked(true, [&](CUleDriverDll& dll) {
        // The read and the polls that complete it run under one hold of the lock, so no other
        // wrapped call can reach the driver before the buffer's answer is settled.
        int code = dll.Quenta_ReadMemory(count, buffer, address, size);
        return code == kDriverPending ? CompletePending("Driver timeout reading Tarnex memory") : code;
    });
}

// This call and the four below pass false and so go ahead even when the session reports the link
// down. The time-out latch still stops them in the library object, except for MonpOpen, which does
// not test it.
int CUleDrvMemory::SumCheck(uint16_t* result) {
    return Locked(false, [&](CUleDriverDll& dll) { return dll.SumCheck(result); });
}

int CUleDrvMemory::MonpOpen(uint16_t* result) {
    return Locked(false, [&](CUleDriverDll& dll) { return dll.MonpOpen(result); });
}

int CUleDrvMemory::ProgDownload(uint32_t size, void* image, uint8_t checksum) {
    return Locked(false, [&](CUleDriverDll& dll) { return dll.ProgDownload(size, image, checksum); });
}

int CUleDrvMemory::PreEraseWriteErase(uint8_t mode, uint16_t* result) {
    return Locked(false, [&](CUleDriverDll& dll) { return dll.PreEraseWrite_Erase(mode, result); });
}

int CUleDrvMemory::AdapterProgramDownload(uint32_t address, void* buffer, uint16_t checksum) {
    return Locked(false, [&](CUleDriverDll& dll) { return dll.AdapterProgramDownload(address, buffer, checksum); });
}

int CUleDrvMemory::SetTimeout(int seconds) {
    return m_pDll ? m_pDll->Set_Timeout(seconds) : kDriverPending;
}

// ---- CUleDrvInterface

CUleDrvInterface::CUleDrvInterface(LPCSTR path) {
    // The objects are created even if the library fails to load, and calls then return the
    // missing-entry results. The memory wrapper borrows this library pointer and does not own it.
    m_pDll = new CUleDriverDll(path);
    m_pMemory = new CUleDrvMemory(m_pDll);
    // The response reader is shared by the whole program, so an existing one is kept.
    if (!TheResponseReader()) TheResponseReader() = new CMonitorResponseReader;
}

CUleDrvInterface::~CUleDrvInterface() {
    Shutdown();
}

BOOL CUleDrvInterface::IsBound() {
    return m_pDll && m_pDll->IsBound();
}

const char* CUleDrvInterface::Identify() {
    return m_pDll ? m_pDll->ULE_Identify() : kEmptyText;
}

int CUleDrvInterface::LibraryName(const char** text) {
    if (!m_pDll) {
        *text = kEmptyText;
        // Reports success with an empty name when the library object is gone. The text pointer is
        // written without a test and must not be null.
        return 0;
    }
    return m_pDll->LibraryName(text);
}

int CUleDrvInterface::Initialise(const char* name, char*** list) {
    if (!m_pDll) return 0;
    // The array starts zeroed and its last byte is never written, so the stored name is always
    // terminated; a name over 511 characters is cut. The driver gets the caller's full text below,
    // but Reinitialise uses this copy.
    std::strncpy(m_strInterface, name ? name : "", sizeof m_strInterface - 1);
    int code = m_pDll->ULE_Initialise(name, list);
    if (code == 0) {
        // Made on the first success and kept by later ones. It is given the wrapper object, so the
        // session's exchanges go through the locked calls.
        if (!TheEmulatorSession()) TheEmulatorSession() = new CEmulatorSession(m_pMemory);
        return 0;
    }
    // Code 11 becomes success when the driver has returned a list with at least one name; a null
    // list or a null first entry leaves it as 11. No session is created on this path.
    if (code == 11) return (list && *list && (*list)[0]) ? 0 : 11;
    return code;
}

int CUleDrvInterface::Select(int index) {
    // Stored before the call and whatever its result, so Reinitialise selects the index last asked
    // for, even if that selection failed.
    m_nSelected = index;
    return m_pDll ? m_pDll->ULE_Select(index) : 0;
}

int CUleDrvInterface::TestConfiguration() {
    return m_pDll ? m_pDll->ULE_TestConfiguration() : 0;
}

const char* CUleDrvInterface::ConfigurationDialog(uint32_t value, const char* settingsFile) {
    return m_pDll ? m_pDll->ULE_ConfigurationDialog(value, settingsFile) : kEmptyText;
}

const char* CUleDrvInterface::GetConfiguration() {
    return m_pDll ? m_pDll->ULE_GetConfiguration() : kEmptyText;
}

int CUleDrvInterface::SetDriverConfiguration(const char* text) {
    return m_pDll ? m_pDll->ULE_SetDriverConfiguration(text) : 0;
}

int CUleDrvInterface::SetControllerConfiguration(const char* configuration) {
    if (!m_pDll) return 0;
    // A pending answer is completed by polling in the same way as a memory read, but here the
    // calls go directly to the library object and do not take the driver lock.
    int code = m_pDll->ULE_SetControllerConfiguration(configuration) & 0xFFFF;
    if (code != kDriverPending) return code;
    ULONGLONG start = WholeSeconds();
    for (;;) {
        code = m_pDll->ULE_Poll();
        if (code == 0) return 0;
        if (code != kDriverPending) return code;
        if (WholeSeconds() - start > 20480) {
            ShowTargetMessage("Driver timeout setting configuration.", MB_OK | MB_ICONWARNING, -1, -1);
            return kDriverPending;
        }
    }
}

// Can be called more than once, since each pointer is set to null after its delete; the destructor
// relies on this after an explicit call.
int CUleDrvInterface::Shutdown() {
    // The session goes first because it was given the memory wrapper, which in turn uses the
    // library object. With the session gone the time-out latch no longer applies, so the terminate
    // in the library object's destructor is not refused.
    if (TheEmulatorSession()) {
        delete TheEmulatorSession();
        TheEmulatorSession() = nullptr;
    }
    if (m_pDll) {
        delete m_pDll;
        m_pDll = nullptr;
    }
    delete m_pMemory;
    m_pMemory = nullptr;
    if (TheResponseReader()) {
        delete TheResponseReader();
        TheResponseReader() = nullptr;
    }
    return 0;
}

int CUleDrvInterface::Reinitialise() {
    if (!m_pDll) return kDriverMissing;
    // Held over the whole sequence so that no wrapped call can reach the driver between its
    // terminate and the new selection. A time-out still latched in the session makes both the
    // terminate and the initialise answer 5, so it has to be cleared beforehand.
    EnterCriticalSection(&DriverCallLock());
    // A device that has gone cannot take the end frame; the driver is initialised again anyway.
    m_pDll->ULE_Terminate();
    char** list = nullptr;
    int code = m_pDll->ULE_Initialise(m_strInterface, &list);
    // The index is -1 until Select has been called, and device 0 is taken then; a stored 2 selects
    // device 2 again.
    if (code == 0) code = m_pDll->ULE_Select(m_nSelected < 0 ? 0 : m_nSelected);
    // A new device object waits without limit until it is told otherwise.
    if (code == 0) m_pDll->Set_Timeout(30);
    LeaveCriticalSection(&DriverCallLock());
    return code;
}

void CUleDrvInterface::FreeResponse(MonitorResponse* response) {
    if (!response) return;
    // For these three types the data is a separate array that must come from new[] and belongs to
    // the response. For other types the data is not freed here, only the response itself.
    if (response->type == 0x8000 || response->type == 0x8001 || response->type == 0x8002) delete[] response->data;
    delete response;
}

const char* CUleDrvInterface::DLLError(int code) {
    return m_pDll ? m_pDll->ULE_DLLError(code) : kEmptyText;
}

CUleDrvInterface* CDriverFactory::CreateDriver(LPCSTR path) {
    // Gives null if memory for the object cannot be had. A library that does not load still yields
    // an object, so the caller has to check IsBound as well, and it owns the result.
    return new (std::nothrow) CUleDrvInterface(path);
}
