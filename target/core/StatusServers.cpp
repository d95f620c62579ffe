/*
 * Serves two host interfaces: reads of target memory during a program run, and the status interval
 * with its bounds. Each server registers itself with the host on construction and withdraws on
 * destruction, so its lifetime, not a reference count, governs how long the host may use it. Range
 * checks and reads are separate calls, and ReadMemory does not repeat the tests of CheckRange. The
 * interval bounds are shared process-wide and cached after the first request.
 */
#include "target/core/StatusServers.h"

#include "target/core/AddressRefusals.h"
#include "target/core/BreakProcessor.h"
#include "target/core/EmulatorMemory.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/base/ProfileReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/TargetPlatform.h"

namespace {

// Read once per process, on the first range request.
struct StatusTimeRange {
    int minimum = 10;
    int maximum = 10000;
    bool read = false;
};

StatusTimeRange& TheStatusTimeRange() {
    static StatusTimeRange range;
    return range;
}

// The face of a server for its own interface, IUnknown and the error reporter.
template <class Face>
HRESULT AnswerServerFace(Face* face, REFIID own, CErrorReporter* reporter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    void* p = nullptr;
    // The result is a void pointer, so it must already point at the exact interface subobject; the
    // callers cast for that before they pass the face in.
    if (riid == IID_IUnknown || riid == own) p = face;
    if (riid == IID_IZErrorReporter) p = static_cast<IZErrorReporter*>(reporter);
    *ppv = p;
    return p ? S_OK : E_NOINTERFACE;
}

} // namespace

// Clears the read flag along with the bounds, so the next range request goes to the device file
// again.
void ResetStatusTimeRange() {
    TheStatusTimeRange() = StatusTimeRange{};
}

// ---- Memory read while running

CMemoryReadServer::CMemoryReadServer(IZComponentHost* host)
    : CTargetHandler(host), m_pErrorReporter(std::make_unique<CErrorReporter>(host)) {
    m_pHost->RegisterServer(IID_IZTMemoryRead, static_cast<IZTMemoryRead*>(this));
}

CMemoryReadServer::~CMemoryReadServer() {
    // The same interface cast as at registration gives the host the same pointer to withdraw.
    if (m_pHost) m_pHost->UnregisterServer(IID_IZTMemoryRead, static_cast<IZTMemoryRead*>(this));
}

HRESULT CMemoryReadServer::QueryInterface(REFIID riid, void** ppv) {
    return AnswerServerFace(static_cast<IZTMemoryRead*>(this), IID_IZTMemoryRead, m_pErrorReporter.get(), riid, ppv);
}

HRESULT CMemoryReadServer::CheckRange(DWORD start, DWORD length, BOOL* valid) {
    // The end is inclusive, so a range may reach the top address: 0xFFFFFFF0 with length 0x10 ends
    // at 0xFFFFFFFF, while length 0x20 wraps to 0x0000000F and is refused.
    const DWORD end = start + length - 1;
    if (start > end) {
        *valid = 0;
        return kStatusErrRange;
    }
    // Where the device has no memory there is nothing to read: refused with why.
    if (const std::string why = AddressRefusal(MemoryUse::Read, start, end); !why.empty()) {
        *valid = 0;
        return FailureSaying(why, kStatusErrRange);
    }
    *valid = 1;
    return S_OK;
}

HRESULT CMemoryReadServer::ReadMemory(DWORD start, DWORD length, BYTE* buffer) {
    auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
    CBreakProcessor* processor = TheBreakProcessor();
    // Unless the program runs and the host has no access of its own under way, the call succeeds
    // but leaves the buffer untouched.
    if (!memory || !processor || !TheRunState().ProgramRunning() || memory->IsHostAccess()) return S_OK;
    // A length that is no unit size reads byte by byte.
    const LONG unit = length == 2 || length == 4 || length == 8 ? LONG(length) : 1;
    // Eight bytes go as one unit of 8, six bytes as six units of 1.
    return memory->ReadMemory(start, start + length - 1, unit, buffer);
}

// ---- Status time

CStatusTimeServer::CStatusTimeServer(IZComponentHost* host)
    : CTargetHandler(host), m_pErrorReporter(std::make_unique<CErrorReporter>(host)) {
    m_pHost->RegisterServer(IID_IZTStatusTime, static_cast<IZTStatusTime*>(this));
}

CStatusTimeServer::~CStatusTimeServer() {
    if (m_pHost) m_pHost->UnregisterServer(IID_IZTStatusTime, static_cast<IZTStatusTime*>(this));
}

HRESULT CStatusTimeServer::QueryInterface(REFIID riid, void** ppv) {
    return AnswerServerFace(static_cast<IZTStatusTime*>(this), IID_IZTStatusTime, m_pErrorReporter.get(), riid, ppv);
}

HRESULT CStatusTimeServer::Reserved3(VARIANT_BOOL* value) {
    *value = 0;
    return S_OK;
}

HRESULT CStatusTimeServer::GetStatusTime(LONG* milliseconds) {
    // Before the connection made the platform settings, the default interval.
    CTargetPlatform* settings = TheTargetPlatform();
    *milliseconds = settings ? settings->GetStatusTime() : 500;
    return S_OK;
}

HRESULT CStatusTimeServer::GetStatusTimeRange(LONG* minimum, LONG* maximum) {
    StatusTimeRange& range = TheStatusTimeRange();
    if (!range.read) {
        // The built-in bounds go in as the defaults; the result is kept, so later changes to the
        // file go unnoticed until a reset.
        range.minimum = ReadIniInt(kMainSection, "STATUS TIME MIN", range.minimum, GetDeviceFilePath());
        range.maximum = ReadIniInt(kMainSection, "STATUS TIME MAX", range.maximum, GetDeviceFilePath());
        range.read = true;
    }
    *minimum = range.minimum;
    *maximum = range.maximum;
    return S_OK;
}
