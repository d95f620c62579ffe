#include "target/core/EmulatorMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/com/BStr.h"
#include "platform/afx/UiDriver.h"
#include "target/core/CommandEngine.h"
#include "target/core/LinkState.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/core/MemoryCommandSet.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetMessage.h"
#include "frame/HostForward.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/MonitorResponseReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"
#include "target/settings/DeviceMemory.h"
#include "target/link/DriverList.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"
#include "target/link/UleDriverDll.h"

namespace {

enum : UINT {
    kTextRewriteMode = 62094,
    kTextProgrammed = 62098,
    kTextDataFlashRunning = 62099,
    kTextE2Running = 62106,
};

constexpr char kResourceText[] = "Memory resource not allocated";
constexpr char kAreaError[] = " Memory area error. It is outside the effective address range. ";
constexpr DWORD kSearchBlock = 0x800;
// The most a search holds of target memory at a time, and the pieces a copy reads and writes in (a
// whole number of any unit): a search over a wide range reads and answers piece by piece.
constexpr uint64_t kPiece = 0x400;

struct UnitLock {
    UnitLock() { InitializeCriticalSection(&section); }
    ~UnitLock() { DeleteCriticalSection(&section); }
    CRITICAL_SECTION section;
};

std::atomic<int> g_waitingRequests{0};

class LockHold {
public:
    LockHold() {
        if (TryEnterCriticalSection(&MemoryUnitLock())) return;
        ++g_waitingRequests;
        EnterCriticalSection(&MemoryUnitLock());
        --g_waitingRequests;
    }
    ~LockHold() { LeaveCriticalSection(&MemoryUnitLock()); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;
};

// The host-access flag for the time of one IDE access.
class HostAccess {
public:
    explicit HostAccess(volatile DWORD& flag) : m_flag(flag) { m_flag = true; }
    ~HostAccess() { m_flag = 0; }
    HostAccess(const HostAccess&) = delete;
    HostAccess& operator=(const HostAccess&) = delete;

private:
    volatile DWORD& m_flag;
};

const DeviceDescription& Dev() {
    return TheDevice();
}
bool RunControlRunning() {
    return ThePacketNeighbours().Running();
}
void PostCommTimeout() {
    CCommStatus().PostCommTimeout();
}
bool TargetBusy() {
    CEmulatorSession* session = TheEmulatorSession();
    return session && session->Status().IsTargetBusy();
}
bool Overlaps(DWORD s, DWORD t, DWORD first, DWORD last) {
    return s <= last && first <= t;
}
// The bytes of the inclusive range [start, end]; 2^32 for the whole address space.
uint64_t RangeLength(DWORD start, DWORD end) {
    return uint64_t(end) - start + 1;
}
DWORD NormalUnit(LONG unit) {
    return unit == 2 || unit == 4 || unit == 8 ? DWORD(unit) : 1;
}
bool E2Enabled() {
    return Dev().e2Present == 1;
}

// Frees a response through the driver that handed it out.
void FreeResponse(MonitorResponse* response) {
    if (!response) return;
    if (CUleDrvInterface* driver = TheDriverInterface()) driver->FreeResponse(response);
}
// Takes the engine's response and frees it.
void DiscardResponse() {
    CMonitorResponseReader* reader = TheResponseReader();
    if (!reader) return;
    MonitorResponse* response = nullptr;
    reader->GetResponse(&response);
    FreeResponse(response);
}

// Splits at the memory-area map; a map that knows no area gives the range as one segment.
void SplitSegments(DWORD start, DWORD end, AreaSegment* segments) {
    TheMemoryAreaMap().SplitRange(start, end, segments);
    if (segments[0].kind == -1) {
        segments[0] = {kAreaOther, start, end};
        segments[1] = {-1, 0, 0};
    }
}

template <class Each> void ForEachSegment(DWORD start, DWORD end, Each each) {
    AreaSegment segments[kMaxAreaItems];
    SplitSegments(start, end, segments);
    for (int i = 0; i < kMaxAreaItems && segments[i].kind != -1; ++i)
        each(segments[i].start, segments[i].end);
}

} // namespace

bool DeviceHasMemory(DWORD start, DWORD end) {
    return TheDeviceLayout().HasMemory(start, end);
}

DWORD DeviceLastAddress() {
    return TheDeviceLayout().LastAddress();
}

std::vector<std::pair<DWORD, DWORD>> OutsideDeviceStretches(DWORD start, DWORD end) {
    return TheDeviceLayout().Outside(start, end);
}

namespace {

std::string RangeText(DWORD first, DWORD last) {
    return LayoutRangeText(first, last);
}

} // namespace

std::string OutsideDeviceText(DWORD start, DWORD end) {
    // Only the stretches of the range the device has no memory in are named, each with its reason:
    // the part past the device's last address apart from a gap below it. A range a road refuses
    // where the judge finds memory (outside a window's own limits) is named whole.
    const DWORD last = DeviceLastAddress();
    std::vector<std::pair<DWORD, DWORD>> stretches = OutsideDeviceStretches(start, end);
    if (stretches.empty()) stretches.emplace_back(start, end);
    std::vector<std::pair<DWORD, DWORD>> parts;
    for (const auto& [from, to] : stretches) {
        if (from <= last && to > last) {
            parts.emplace_back(from, last);
            parts.emplace_back(last + 1, to);
        } else {
            parts.emplace_back(from, to);
        }
    }
    auto reason = [last](const std::pair<DWORD, DWORD>& part) {
        char text[48];
        if (part.second <= last) return std::string(" (none of its memory areas holds it)");
        std::snprintf(text, sizeof text, " (its addresses end at 0x%08X)", unsigned(last));
        return std::string(text);
    };
    std::string text = RangeText(start, end);
    if (parts.size() == 1 && parts[0] == std::make_pair(start, end))
        return text + " is outside the device's memory" + reason(parts[0]);
    text += " runs outside the device's memory at";
    // Said once when every part has the same reason, else after each run of parts that share one.
    const bool oneReason = reason(parts.front()) == reason(parts.back());
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i ? ", " : " ") + RangeText(parts[i].first, parts[i].second);
        if (!oneReason && (i + 1 == parts.size() || reason(parts[i]) != reason(parts[i + 1]))) text += reason(parts[i]);
    }
    return oneReason ? text + reason(parts.back()) : text;
}

std::string EventAddressRefusal(DWORD address) {
    return AddressRefusal(MemoryUse::Event, address, address);
}

std::string ConditionAddressRefusal(DWORD address) {
    return AddressRefusal(MemoryUse::Condition, address, address);
}

std::string BreakpointAddressRefusal(DWORD address) {
    return AddressRefusal(MemoryUse::Breakpoint, address, address);
}

std::string ProgramCounterRefusal(DWORD address) {
    return AddressRefusal(MemoryUse::ProgramCounter, address, address);
}

std::string AddressRefusal(MemoryUse use, DWORD start, DWORD end) {
    std::string refused = TheDeviceLayout().Refusal(use, start, end);
    return refused == kOutsideReason ? OutsideDeviceText(start, end) : refused;
}

namespace {

// The download flag cleared for the time of an access the download's own writes must not gather.
class DownloadPaused {
public:
    explicit DownloadPaused(DWORD& flag) : m_flag(flag), m_saved(flag) { m_flag = 0; }
    ~DownloadPaused() { m_flag = m_saved; }
    DownloadPaused(const DownloadPaused&) = delete;
    DownloadPaused& operator=(const DownloadPaused&) = delete;

private:
    DWORD& m_flag;
    DWORD m_saved;
};

// The user's bytes of the image: where the emulator keeps its own byte, the one it stands for.
DWORD LittleEndianAt(DWORD address, int width) {
    DWORD value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | UserImageByte(address + DWORD(i));
    return value;
}

} // namespace

CRITICAL_SECTION& MemoryUnitLock() {
    static UnitLock lock;
    return lock.section;
}

int WaitingMemoryRequestCount() {
    return g_waitingRequests;
}

MemoryServerNeighbours& TheMemoryServerNeighbours() {
    static MemoryServerNeighbours neighbours;
    return neighbours;
}

void ResetMemoryServerState() {
    TheMemoryServerNeighbours() = MemoryServerNeighbours{};
}

// ---- Construction

CEmulatorMemoryBase::CEmulatorMemoryBase(IZComponentHost* host)
    : CTargetMemory(1, 1, 1, 1, 1, 1, 0, host), m_pErrorReporter(std::make_unique<CErrorReporter>(host)) {
    if (auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(host, IID_IZErrorTextService)) {
        BSTR text = platform::AnsiToBstr(kResourceText);
        texts->AddErrorText(text, &m_resourceErrorCode);
        SysFreeString(text);
    }
    ThePacketNeighbours().isDownloading = [this] { return IsBusy() != 0; };
}

CEmulatorMemoryBase::~CEmulatorMemoryBase() {
    if (auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(m_pHost, IID_IZErrorTextService)) {
        if (m_resourceErrorCode) texts->RemoveErrorText(m_resourceErrorCode);
        for (const auto& [text, code] : m_monitorErrorCodes)
            texts->RemoveErrorText(code);
        for (const auto& [text, code] : m_addressCodes)
            texts->RemoveErrorText(code);
    }
    ThePacketNeighbours().isDownloading = nullptr;
}

CEmulatorMemory::~CEmulatorMemory() = default;

HRESULT CEmulatorMemoryBase::QueryInterface(REFIID riid, void** ppv) {
    if (ppv && riid == IID_IZErrorReporter) {
        *ppv = static_cast<IZErrorReporter*>(m_pErrorReporter.get());
        return S_OK;
    }
    return CTargetMemory::QueryInterface(riid, ppv);
}

HRESULT CEmulatorMemoryBase::GetMaxTransferSize(LONG* size) {
    if (!size) return E_POINTER;
    *size = 1024;
    return S_OK;
}

HRESULT CEmulatorMemoryBase::GetAttribute(DWORD address) {
    if (!m_pMemoryMap) return E_FAIL;
    return static_cast<HRESULT>(m_pMemoryMap->GetAttributeAt(address));
}

HRESULT CEmulatorMemoryBase::AdjustRange(DWORD&, DWORD&, LONG&) {
    return 0;
}

int CEmulatorMemoryBase::LockAccess(bool hold) {
    if (hold)
        EnterCriticalSection(&MemoryUnitLock());
    else
        LeaveCriticalSection(&MemoryUnitLock());
    return 1;
}

// ---- Memory-extension ranges, data flash, flash image

int CEmulatorMemoryBase::IsInMemExtArea(DWORD start, DWORD end) {
    return ::IsInMemExtArea(start, end) ? 1 : 0;
}

int CEmulatorMemoryBase::OverlapsMemExtArea(DWORD start, DWORD end) {
    return TheDeviceLayout().TouchesExpansionRange(start, end) ? 1 : 0;
}

int CEmulatorMemoryBase::IsInDataFlash(DWORD start, DWORD end) {
    const DeviceDescription& d = Dev();
    if (!d.datf.flag) return 0;
    if (d.protocolType == 2 && d.cs2 == 1 && TheMcuModeRecord().pm10 == 0) return 0;
    return Overlaps(start, end, d.datf.start, d.datf.end) ? 1 : 0;
}

LinkStatusWord CEmulatorMemoryBase::RefreshFlashRange(DWORD start, DWORD end) {
    CEmulatorPacket packet;
    return packet.RefreshFlashImage(start, end);
}

LinkStatusWord CEmulatorMemoryBase::RefreshImageForWrite(DWORD start, DWORD end) {
    // In CPU rewrite mode the user's program may have rewritten its flash since the image was read.
    return GetEmulatorMode() == kModeCpuRewrite ? RefreshFlashRange(start, end) : 0;
}

HRESULT CEmulatorMemoryBase::CheckReadRange(DWORD start, DWORD end) {
    return DeviceHasMemory(start, end) ? S_OK : kMemErrArea;
}

HRESULT CEmulatorMemoryBase::CheckWriteRange(DWORD start, DWORD end, MemoryUse use) {
    // Where the device has no memory nothing is written, not even the part of the range before it.
    if (!DeviceHasMemory(start, end)) return kMemErrArea;
    const DeviceLayout& layout = TheDeviceLayout();
    const std::string refused = layout.Refusal(use, start, end);
    if (refused.empty()) {
        // Memory that is only not available while the program runs (the E2 data flash).
        return RunControlRunning() && !layout.Refusal(use, start, end, true).empty() ? kTargetErrNotNow : S_OK;
    }
    if (refused == layout.ModeRefusal(use, start, end)) ShowModeRefusal(kTextRewriteMode, refused);
    return FailureWithText(refused.c_str());
}

void CEmulatorMemoryBase::ShowModeRefusal(UINT modeTextId, const std::string& refused) {
    // The mode's refusal names where and why; the box keeps the mode's own line above it.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), modeTextId, text);
    MessageBoxA(nullptr, (std::string(text) + "\n" + refused).c_str(), "Error", MB_OK);
}

HRESULT CEmulatorMemoryBase::RefusalOutsideDownload(DWORD start, DWORD end, MemoryUse use) {
    if (ProgramFlashMode()) {
        // The answer names the refused range with the mode's reason, as the other refusals do.
        const std::string refused = EmulatorModeRefusal(use, start, end);
        if (refused.empty()) return Refusal(kTextProgramFlashMode, MB_OK);
        ShowModeRefusal(kTextProgramFlashMode, refused);
        return AddressFailure(refused);
    }
    if (RunControlRunning() && IsInDataFlash(start, end)) return Refusal(kTextDataFlashRunning, MB_OK);
    const DeviceDescription& d = Dev();
    if (E2Enabled() && Overlaps(start, end, d.e2Start, d.e2End)) {
        if (RunControlRunning()) return Refusal(kTextE2Running, MB_OK);
        // A block that could not be read in would be written back with bytes the target never held.
        if (const LinkStatusWord word = RefreshFlashRange(d.e2Start, d.e2End)) return MonitorFailure(word);
    }
    return S_OK;
}

HRESULT CEmulatorMemoryBase::ReadRefusal(DWORD start, DWORD end) {
    // Where the device has no memory there is no byte to show: erased bytes there would be no
    // target's, and a copy or a compare would take them as such. The refusal says which part and why.
    if (std::string refused = AddressRefusal(MemoryUse::Read, start, end); !refused.empty())
        return AddressFailure(refused);
    // The E2 data flash cannot be read while the program runs (nor written): "Not currently available".
    const DeviceDescription& d = Dev();
    if (E2Enabled() && RunControlRunning() && Overlaps(start, end, d.e2Start, d.e2End)) return kTargetErrNotNow;
    return S_OK;
}

HRESULT CEmulatorMemoryBase::Refusal(UINT textId, UINT style) {
    ShowTargetMessageId(textId, style);
    return TextFailure(textId);
}

HRESULT CEmulatorMemoryBase::TextFailure(UINT textId) {
    CString text;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        platform::LoadResourceString(AfxGetResourceHandle(), textId, text);
    }
    return FailureWithText(text);
}

// ---- Engine requests

DWORD CEmulatorMemoryBase::UnitIndex(DWORD offset, DWORD unit) {
    return (offset / unit) * unit + unit - 1 - offset % unit;
}

LinkStatusWord CEmulatorMemoryBase::ReadRequest(DWORD address, DWORD count, DWORD unit, BYTE* out) {
    // Bytes no response covers read as erased memory, never as what the caller's buffer held.
    std::memset(out, 0xFF, count);
    CCommandEngine* engine = TheCommandEngine();
    CMonitorResponseReader* reader = TheResponseReader();
    if (!engine || !reader) return 0;
    engine->ReadMemoryCommand(address, count, unit, 0);
    // The engine's status, before the reader takes the response (and clears it).
    const LinkStatusWord status = LinkStatusWord(GetResponseField(kResponseStatusOffset));
    MonitorResponse* response = nullptr;
    reader->GetResponse(&response);
    if (response && response->type == kMonitorErrorRecord && response->data)
        std::memcpy(out, response->data, std::min(response->length, count));
    FreeResponse(response);
    return status;
}

LinkStatusWord CEmulatorMemoryBase::WriteRequest(DWORD address, const BYTE* data, DWORD unit, DWORD count) {
    CCommandEngine* engine = TheCommandEngine();
    if (!engine) return 0;
    engine->WriteMemoryCommand(address, data, unit, count, 0);
    // The engine's status, before the reader takes the response (and clears it).
    const LinkStatusWord status = LinkStatusWord(GetResponseField(kResponseStatusOffset));
    DiscardResponse();
    return status;
}

HRESULT CEmulatorMemoryBase::FillRequest(DWORD start, DWORD end, const BYTE* pattern, DWORD unit) {
    CCommandEngine* engine = TheCommandEngine();
    CMonitorResponseReader* reader = TheResponseReader();
    if (!engine) return S_OK;
    const int answer = engine->FillCommand(start, end, pattern, unit, 0);
    MonitorResponse* response = nullptr;
    if (reader) reader->GetResponse(&response);
    // The fill names its failure in the text it leaves: the monitor's error, after the failing
    // unit where a verify failed.
    std::string text;
    if (response && response->type == kMonitorText && response->data)
        text.assign(response->data, strnlen(response->data, response->length));
    FreeResponse(response);
    if (answer == 0) return S_OK;
    return FailureWithText(text.find("*** ") != std::string::npos ? text.c_str() : nullptr);
}

HRESULT CEmulatorMemoryBase::MonitorFailure(LinkStatusWord status) {
    int code = MapStatusToMonitorError(status, 1);
    if (!IsMonitorError(code)) {
        if (status == kLinkVerifyError)
            code = 31 << 8;
        else if (status == kEmulatorAreaStatus)
            code = kEmulatorAreaStatus;
    }
    return FailureWithText(MonitorErrorText(code));
}

HRESULT CEmulatorMemoryBase::FailureWithText(const char* text) {
    if (!text) return E_FAIL;
    std::string shown(text);
    // The text as a message shows it: without the blank the monitor's texts start with.
    shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
    if (shown.empty()) return E_FAIL;
    if (auto known = m_monitorErrorCodes.find(shown); known != m_monitorErrorCodes.end()) return known->second;
    auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(m_pHost, IID_IZErrorTextService);
    if (!texts) return E_FAIL;
    HRESULT code = 0;
    BSTR added = platform::AnsiToBstr(shown.c_str());
    const HRESULT hr = texts->AddErrorText(added, &code);
    SysFreeString(added);
    if (FAILED(hr) || SUCCEEDED(code)) return E_FAIL;
    m_monitorErrorCodes[shown] = code;
    return code;
}

HRESULT CEmulatorMemoryBase::AddressFailure(const std::string& text) {
    constexpr size_t kKeptAddressTexts = 16;
    for (const auto& [kept, code] : m_addressCodes)
        if (kept == text) return code;
    auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(m_pHost, IID_IZErrorTextService);
    if (!texts || text.empty()) return kMemErrArea;
    if (m_addressCodes.size() >= kKeptAddressTexts) {
        texts->RemoveErrorText(m_addressCodes.front().second);
        m_addressCodes.erase(m_addressCodes.begin());
    }
    HRESULT code = 0;
    BSTR added = platform::AnsiToBstr(text.c_str());
    const HRESULT hr = texts->AddErrorText(added, &code);
    SysFreeString(added);
    if (FAILED(hr) || SUCCEEDED(code)) return kMemErrArea;
    m_addressCodes.emplace_back(text, code);
    return code;
}

// ---- Read

HRESULT CEmulatorMemoryBase::ReadMemory(DWORD start, DWORD end, LONG unitSize, BYTE* buffer) {
    if (!buffer) return E_POINTER;
    if (unitSize != 1 && unitSize != 2 && unitSize != 4 && unitSize != 8) return E_INVALIDARG;
    const uint64_t length = RangeLength(start, end);
    if (end < start) return E_INVALIDARG;
    // While the flash is written back or a power or reset action holds the target, nothing is
    // read: the read fails rather than give erased bytes as the target's.
    if (IsFlashWriteBackRunning() || TargetBusy()) {
        std::memset(buffer, 0xFF, size_t(length));
        return kTargetErrNotNow; // "Not currently available"
    }
    if (const HRESULT refused = ReadRefusal(start, end); FAILED(refused)) {
        std::memset(buffer, 0xFF, size_t(length));
        return refused;
    }
    HRESULT result = S_OK;
    {
        HostAccess access(m_hostAccess);
        LockHold hold;
        CEmulatorSession* session = TheEmulatorSession();
        const uint64_t requests = session ? session->Requests() : 0;
        // A byte no read reaches (one whose place in the unit order lies past a range that ends
        // inside a unit) reads as erased memory.
        std::memset(buffer, 0xFF, size_t(length));
        if (FAILED(result = AdjustRange(start, end, unitSize))) return result;
        const DWORD u = NormalUnit(unitSize);
        // A request the emulator refuses or never answers ends the read, and it fails: its bytes
        // were not read, and the 0xFF in their place is no byte of the target.
        LinkStatusWord failed = 0;
        auto request = [&](DWORD address, DWORD count, DWORD unit, BYTE* out) {
            if (failed) return; // the buffer already reads as erased memory there
            failed = ReadRequest(address, count, unit, out);
        };
        ForEachSegment(start, end, [&](DWORD s, DWORD e) {
            uint64_t p = s;
            const uint64_t last = e;
            // The last unit of a range that ends inside it has places past the buffer's end.
            auto single = [&] {
                const DWORD index = UnitIndex(DWORD(p - start), u);
                if (index < length) request(DWORD(p), 1, 1, buffer + index);
                ++p;
            };
            while (p <= last && (p - start) % u != 0)
                single();
            if (p > last) return;
            const uint64_t whole = ((last - p + 1) / u) * u;
            for (uint64_t done = 0; done < whole;) {
                const DWORD n = DWORD(std::min<uint64_t>(whole - done, kEngineReadRequest));
                request(DWORD(p), n, u, buffer + (p - start));
                p += n;
                done += n;
            }
            while (p <= last)
                single();
        });
        if (failed) result = failed == kProgramFlashModeRead ? TextFailure(kTextProgramFlashMode) : MonitorFailure(failed);
        // A read the emulator had no part in (the program flash, from the debugger's image of what it
        // programmed) is no sign that the emulator still answers: it is asked once, and a read that
        // finds the link lost fails with it rather than show the image as the target's.
        else if (session && !LinkDown() && session->Requests() == requests)
            session->ConfirmLink();
    }
    if (LinkDown()) {
        PostCommTimeout();
        if (SUCCEEDED(result)) result = MonitorFailure(kLinkTimeout);
    }
    return result;
}

// ---- Write

HRESULT CEmulatorMemoryBase::CloseDownloadRun() {
    const DWORD bs = m_downloadStart, be = m_downloadEnd;
    const DWORD length = m_downloadLength;
    m_downloadLength = 0;
    if (!length) return S_OK; // a gathered length has its buffer
    CCommandEngine* engine = TheCommandEngine();
    HRESULT refused = S_OK;
    // The judge's line names the run and why it is refused, before anything is written; a run that
    // is refused is not reported as downloaded into the RAM either.
    const std::string why = AddressRefusal(MemoryUse::Download, bs, be);
    if (FAILED(CheckReadRange(bs, be))) {
        WriteTargetOutput((" " + why + " ").c_str());
        if (engine && engine->IsProtectedArea(bs, be)) {
            engine->ReportProtectedAreaOverlap(bs, be);
            refused = kMemErrArea;
        } else {
            WriteTargetOutput(kAreaError);
            // The answer carries the reason too: a loader that shows only the code's text says why.
            refused = why.empty() ? kMemErrArea : AddressFailure(why);
        }
    } else if (engine && engine->IsProtectedArea(bs, be)) {
        // The emulator's own area inside the device's memory: the engine would refuse it.
        if (!why.empty()) WriteTargetOutput((" " + why + " ").c_str());
        engine->ReportProtectedAreaOverlap(bs, be);
        refused = why.empty() ? MonitorFailure(kEmulatorAreaStatus) : AddressFailure(why);
    } else if (!why.empty()) {
        // Memory the device has that takes no download: the record is named with the reason.
        WriteTargetOutput((" " + why + " ").c_str());
        refused = AddressFailure(why);
        // What only "Program Flash" mode keeps out (the RAM, the I/O registers) is refused run by run:
        // the program's flash runs are still programmed, and this run's write answers its refusal.
        if (ProgramFlashMode() && why == EmulatorModeRefusal(MemoryUse::Download, bs, be)) {
            m_runRefusedAlone = refused;
            return refused;
        }
    }
    if (SUCCEEDED(refused) && SUCCEEDED(m_downloadRefused) && engine && engine->IsInRamDownloadArea(bs, be))
        engine->ReportRamDownload(bs, be);
    if (FAILED(refused)) {
        // A program that does not fit the device is not downloaded in part: nothing of it goes
        // out. Its later runs are still tested, so that each refusal is said.
        m_downloadRuns.clear();
        m_downloadRefused = refused;
        return refused;
    }
    if (SUCCEEDED(m_downloadRefused))
        m_downloadRuns.push_back({bs, std::vector<BYTE>(m_pDownload.get(), m_pDownload.get() + length)});
    return S_OK;
}

HRESULT CEmulatorMemoryBase::FlushDownloadBuffer() {
    const HRESULT closed = CloseDownloadRun();
    const HRESULT refused = m_downloadRefused;
    std::vector<DownloadRun> runs;
    runs.swap(m_downloadRuns);
    // The flush ends the program: what the IDE writes after it is a program of its own.
    m_downloadRefused = S_OK;
    if (FAILED(refused)) return FAILED(closed) ? closed : refused;
    // Every run of the program passed the area tests before any of them is written.
    if (!runs.empty())
        if (const HRESULT prepared = PrepareDownloadWrites(); FAILED(prepared)) return prepared;
    LinkStatusWord status = 0;
    for (const DownloadRun& run : runs) {
        const DWORD bs = run.start, be = run.start + DWORD(run.bytes.size() - 1);
        ForEachSegment(bs, be, [&](DWORD s, DWORD e) {
            if (status == 0) status = WriteRequest(s, run.bytes.data() + (s - bs), 1, DWORD(RangeLength(s, e)));
        });
        if (status) break;
    }
    return status ? MonitorFailure(status) : closed;
}

HRESULT CEmulatorMemoryBase::PrepareDownloadWrites() {
    const DeviceDescription& d = Dev();
    if (m_downloadPrepared || ProgramFlashMode() || d.useXinWhileDownload != 1) return S_OK;
    m_downloadPrepared = true;
    DownloadPaused paused(m_dwDownload);
    if (TheMemoryServerNeighbours().runReset) TheMemoryServerNeighbours().runReset(false);
    for (int i = 0; i < d.xinCount && i < kMaxXinSettings; ++i) {
        const XinSetting& x = d.xin[i];
        BYTE unit[sizeof x.value];
        const int size = std::clamp(x.count, 1, int(sizeof unit));
        for (int k = 0; k < size; ++k)
            unit[k] = x.value[size - 1 - k];
        WriteRequest(x.address, unit, DWORD(size), DWORD(size));
    }
    // A link lost on the way: the program is not written under a clock that may not be set.
    return LinkDown() ? MonitorFailure(kLinkTimeout) : S_OK;
}

HRESULT CEmulatorMemoryBase::WriteMemory(DWORD start, DWORD end, LONG unitSize, const BYTE* source) {
    if (LinkDown()) {
        PostCommTimeout();
        // What cannot reach the target is lost: the IDE must not count it as written.
        return MonitorFailure(kLinkTimeout);
    }
    HostAccess access(m_hostAccess);
    LockHold hold;
    if (IsBusy()) {
        if (!source) {
            const bool gathered = m_downloadLength != 0 || !m_downloadRuns.empty();
            const HRESULT flushed = FlushDownloadBuffer();
            // A flush with nothing gathered ends no program: the last program's outcome stands.
            // A run refused by itself was answered so: the rest of the program reached the target.
            if (gathered || FAILED(flushed)) m_programFailure = flushed == m_runRefusedAlone ? S_OK : flushed;
            m_runRefusedAlone = S_OK;
            return flushed;
        }
        if (end < start) return E_INVALIDARG;
        // Gathered in pieces that always fit the buffer, however long the write.
        HRESULT result = S_OK;
        for (uint64_t at = start; at <= end;) {
            const DWORD first = DWORD(at);
            const DWORD n = DWORD(std::min<uint64_t>(uint64_t(end) - at + 1, kDownloadGather));
            const DWORD last = first + n - 1;
            const BYTE* data = source + (first - start);
            if (m_downloadLength && (m_downloadLength + n > kDownloadGather || first != m_downloadEnd + 1)) {
                const HRESULT closed = CloseDownloadRun();
                if (SUCCEEDED(result)) result = closed; // the first failure stands
            }
            if (!m_pDownload) m_pDownload.reset(new (std::nothrow) BYTE[kDownloadGather]);
            if (!m_pDownload) return m_resourceErrorCode ? m_resourceErrorCode : E_OUTOFMEMORY;
            if (!m_downloadLength) m_downloadStart = first;
            std::memcpy(m_pDownload.get() + m_downloadLength, data, n);
            m_downloadLength += n;
            m_downloadEnd = last;
            at += n;
        }
        // A program refused in part is refused whole.
        return FAILED(result) ? result : m_downloadRefused;
    }

    // A refusal keeps its message and fails: nothing was written.
    if (const HRESULT refused = RefusalOutsideDownload(start, end); FAILED(refused)) return refused;
    HRESULT result = CheckWriteRange(start, end);
    // Where the device has no memory the refusal says which part and why.
    if (result == kMemErrArea) return OutsideFailure(start, end);
    if (FAILED(result)) return result;
    if (FAILED(result = AdjustRange(start, end, unitSize))) return result;
    if (const LinkStatusWord word = RefreshImageForWrite(start, end)) return MonitorFailure(word);

    const DWORD u = NormalUnit(unitSize);
    const uint64_t length = RangeLength(start, end);
    // The first request the emulator refuses or does not answer ends the write, and it fails.
    LinkStatusWord status = 0;
    auto request = [&](DWORD address, const BYTE* data, DWORD unit, DWORD count) {
        if (status == 0) status = WriteRequest(address, data, unit, count);
    };
    auto writeByte = [&](uint64_t p) {
        const DWORD index = UnitIndex(DWORD(p - start), u);
        if (index < length) request(DWORD(p), source + index, 1, 1);
    };
    ForEachSegment(start, end, [&](DWORD s, DWORD e) {
        uint64_t p = s;
        const uint64_t last = e;
        while (p <= last && (p - start) % u != 0)
            writeByte(p++);
        if (p > last) return;
        // Whole units in requests whose counts each fit in 16 bits.
        const uint64_t whole = ((last - p + 1) / u) * u;
        for (uint64_t done = 0; done < whole;) {
            const DWORD n = DWORD(std::min<uint64_t>(whole - done, kMaxTransfer));
            request(DWORD(p), source + (p - start), u, n);
            p += n;
            done += n;
        }
        while (p <= last)
            writeByte(p++);
    });
    if (status == 0 && LinkDown()) status = kLinkTimeout;
    return status ? MonitorFailure(status) : S_OK;
}

// ---- Fill

HRESULT CEmulatorMemoryBase::FillMemory(DWORD start, DWORD end, LONG unitSize, const BYTE* pattern) {
    if (LinkDown()) {
        PostCommTimeout();
        return MonitorFailure(kLinkTimeout);
    }
    if (const HRESULT refused = RefusalOutsideDownload(start, end, MemoryUse::Fill); FAILED(refused)) return refused;
    const DeviceDescription& d = Dev();
    if (end < start) return E_INVALIDARG;
    HRESULT result = S_OK;
    {
        LockHold hold;
        const DWORD u = NormalUnit(unitSize);
        // The IDE gives the pattern in the target's byte order; the engine takes it as a value.
        std::vector<BYTE> reversed(u);
        for (DWORD i = 0; i < u; ++i)
            reversed[i] = pattern[u - 1 - i];
        // A fill leaves the I/O registers out (a write sets them one by one): the layout refuses it whole.
        result = CheckWriteRange(start, end, MemoryUse::Fill);
        if (result == kMemErrArea) return OutsideFailure(start, end);
        if (FAILED(result)) return result;
        if (FAILED(result = AdjustRange(start, end, unitSize))) return result;
        if (const LinkStatusWord word = RefreshImageForWrite(start, end)) return MonitorFailure(word);

        const uint64_t length = RangeLength(start, end);
        // The first request the emulator refuses or does not answer ends the fill, and it fails.
        auto writeByte = [&](uint64_t p) {
            if (SUCCEEDED(result))
                if (const LinkStatusWord status = WriteRequest(DWORD(p), pattern + (p - start) % u, 1, 1))
                    result = MonitorFailure(status);
        };
        if (length > u) {
            if (d.protocolType < 2 && RunControlRunning()) {
                ShowTargetMessageId(kTextNotAvailable, MB_OK | MB_ICONWARNING);
                return kTargetErrNotNow; // the IDE's text of the code is the message's
            }
            ForEachSegment(start, end, [&](DWORD s, DWORD e) {
                const DWORD h = (s - start) % u;
                std::vector<BYTE> rotated(u);
                for (DWORD i = 0; i < u; ++i)
                    rotated[(i + h) % u] = reversed[i];
                const uint64_t whole = (RangeLength(s, e) / u) * u;
                if (whole && SUCCEEDED(result)) result = FillRequest(s, DWORD(s + whole - 1), rotated.data(), u);
                for (uint64_t p = s + whole; p <= e; ++p)
                    writeByte(p);
            });
        } else {
            ForEachSegment(start, end, [&](DWORD s, DWORD e) {
                if (RangeLength(s, e) % u != 0) {
                    for (uint64_t p = s; p <= e; ++p)
                        writeByte(p);
                } else if (SUCCEEDED(result)) {
                    if (const LinkStatusWord status = WriteRequest(start, reversed.data(), u, u)) result = MonitorFailure(status);
                }
            });
        }
    }
    if (LinkDown()) {
        PostCommTimeout();
        if (SUCCEEDED(result)) result = MonitorFailure(kLinkTimeout);
    }
    return result;
}

// ---- Compare, copy, search

HRESULT CEmulatorMemoryBase::CompareMemory(DWORD start, DWORD end, DWORD secondStart, LONG unitSize,
                                           BYTE* firstUnit, BYTE* secondUnit, DWORD* address) {
    // Without the link nothing was compared: the ranges must not be reported equal.
    if (LinkDown()) {
        PostCommTimeout();
        return MonitorFailure(kLinkTimeout);
    }
    if (end < start) return E_INVALIDARG;
    const DWORD u = NormalUnit(unitSize);
    const uint64_t length = RangeLength(start, end);
    // The last unit of either range must end inside the address space: one that wrapped past its
    // end would be no unit of the range.
    const uint64_t lastUnitEnd = ((length - 1) / u) * u + u - 1;
    if (start + lastUnitEnd > 0xFFFFFFFFull || secondStart + lastUnitEnd > 0xFFFFFFFFull) return kMemErrArea;
    // Both ranges are judged whole before the first unit is compared: a difference found before the
    // part where the device has no memory would answer for bytes that are no target's.
    for (const DWORD from : {start, secondStart})
        if (const HRESULT refused = ReadRefusal(from, DWORD(from + lastUnitEnd)); FAILED(refused)) return refused;
    // Every read selects the data bank the caller chose, not only the first.
    const AccessOptionWords options = SaveAccessOptionWords();
    std::vector<BYTE> first(u), second(u);
    for (uint64_t offset = 0; offset < length; offset += u) {
        const DWORD a = DWORD(start + offset), b = DWORD(secondStart + offset);
        RestoreAccessOptionWords(options);
        // A unit that was not read compares nothing.
        if (const HRESULT hr = ReadMemory(a, a + u - 1, LONG(u), first.data()); FAILED(hr)) return hr;
        RestoreAccessOptionWords(options);
        if (const HRESULT hr = ReadMemory(b, b + u - 1, LONG(u), second.data()); FAILED(hr)) return hr;
        if (first != second) {
            *address = a;
            std::memcpy(firstUnit, first.data(), u);
            std::memcpy(secondUnit, second.data(), u);
            return kMemErrCompare;
        }
    }
    return S_OK;
}

HRESULT CEmulatorMemoryBase::CopyMemory(DWORD start, DWORD end, DWORD destination, LONG unitSize, DWORD_PTR,
                                        DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (end < start) return E_INVALIDARG;
    const uint64_t length = RangeLength(start, end);
    // A destination that would run past the end of the address space is no range to write.
    if (destination + length - 1 > 0xFFFFFFFFull) return kMemErrArea;
    const DWORD last = DWORD(destination + length - 1);
    // Both ranges are judged whole before anything is read or written: a copy refused part-way would
    // have written its earlier pieces.
    if (!DeviceHasMemory(start, end)) return OutsideFailure(start, end);
    if (!DeviceHasMemory(destination, last)) return OutsideFailure(destination, last);
    if (ProgramFlashMode())
        if (std::string refused = AddressRefusal(MemoryUse::Write, destination, last); !refused.empty())
            return AddressFailure(refused);
    if (!IsBusy()) {
        if (const HRESULT refused = RefusalOutsideDownload(destination, last); FAILED(refused)) return refused;
        const HRESULT checked = CheckWriteRange(destination, last);
        if (FAILED(checked)) return checked;
    }
    // The source is read whole (it lies in the device's memory, so it is no larger than that) before
    // the first byte is written: a read that fails has changed nothing, and a destination that
    // overlaps the source is written only once every byte of the source was read.
    std::vector<BYTE> bytes;
    try {
        bytes.resize(size_t(length));
    } catch (const std::bad_alloc&) {
        return m_resourceErrorCode ? m_resourceErrorCode : E_OUTOFMEMORY;
    }
    // Every piece is read and written in the bank the caller chose.
    const AccessOptionWords options = SaveAccessOptionWords();
    for (uint64_t offset = 0; offset < length; offset += kPiece) {
        const DWORD n = DWORD(std::min<uint64_t>(length - offset, kPiece));
        const DWORD from = DWORD(start + offset);
        RestoreAccessOptionWords(options);
        if (const HRESULT hr = ReadMemory(from, from + n - 1, unitSize, bytes.data() + offset); FAILED(hr)) return hr;
    }
    for (uint64_t offset = 0; offset < length; offset += kPiece) {
        const DWORD n = DWORD(std::min<uint64_t>(length - offset, kPiece));
        const DWORD to = DWORD(destination + offset);
        RestoreAccessOptionWords(options);
        if (const HRESULT hr = WriteMemory(to, to + n - 1, unitSize, bytes.data() + offset); FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CEmulatorMemoryBase::SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG length,
                                          const BYTE* pattern, const BYTE* mask, DWORD* address) {
    // Without the link nothing was searched: neither "found" nor "not found" is true.
    if (LinkDown()) {
        PostCommTimeout();
        return MonitorFailure(kLinkTimeout);
    }
    if (end < start) return E_INVALIDARG;
    // The range is judged whole before the first window is read: a match before the part where the
    // device has no memory would be found in a range that is no target's.
    if (const HRESULT refused = ReadRefusal(start, end); FAILED(refused)) return refused;
    const uint64_t n = uint64_t(std::max<LONG>(length, 0));
    const uint64_t total = RangeLength(start, end);
    // The positions a pattern of n bytes can start at, as offsets from start: 0 to count - 1 (an
    // empty pattern starts at every address of the range, and at none past it).
    const uint64_t count = n == 0 ? total : total >= n ? total - n + 1 : 0;
    const uint64_t after = n == 0 ? 0 : n - 1; // the bytes a window reads past its last position
    // The range is read in windows of kPiece positions and the n - 1 bytes after them, so
    // that a match across two windows is found and no buffer holds the whole range.
    std::vector<BYTE> window;
    try {
        window.resize(size_t(std::min<uint64_t>(total, kPiece + n)));
    } catch (const std::bad_alloc&) {
        return m_resourceErrorCode ? m_resourceErrorCode : E_OUTOFMEMORY;
    }
    // Bytes that were not read are searched by nobody: the first failed read is the answer.
    auto load = [&](uint64_t first, uint64_t bytes) {
        return ReadMemory(DWORD(start + first), DWORD(start + first + bytes - 1), 1, window.data());
    };
    const bool upwards = direction == -1;
    const bool wanted = matchMode == -1;
    if (count == 0 || (matchMode != -1 && matchMode != 0)) {
        // Nothing can be found, but the range is read as before: a read that fails is said.
        for (uint64_t first = 0; first < total; first += window.size())
            if (const HRESULT hr = load(first, std::min<uint64_t>(total - first, window.size())); FAILED(hr)) return hr;
        return kMemErrNotFound;
    }
    const uint64_t windows = (count + kPiece - 1) / kPiece;
    for (uint64_t k = 0; k < windows; ++k) {
        const uint64_t first = (upwards ? k : windows - 1 - k) * kPiece;
        const uint64_t positions = std::min<uint64_t>(count - first, kPiece);
        if (const HRESULT hr = load(first, positions + after); FAILED(hr)) return hr;
        auto matches = [&](uint64_t i) {
            for (uint64_t b = 0; b < n; ++b)
                if ((window[size_t(i + b)] & mask[n - 1 - b]) != (pattern[n - 1 - b] & mask[n - 1 - b])) return false;
            return true;
        };
        for (uint64_t j = 0; j < positions; ++j) {
            const uint64_t i = upwards ? j : positions - 1 - j;
            if (matches(i) == wanted) {
                *address = DWORD(start + first + i);
                return S_OK;
            }
        }
    }
    return kMemErrNotFound;
}

HRESULT CEmulatorMemoryBase::SearchMemoryEx(DWORD start, DWORD end, LONG matchMode, LONG direction,
                                            LONG extended, LONG length, const BYTE* pattern, const BYTE* mask,
                                            DWORD* address) {
    // Without the link nothing was searched: no address may be reported found.
    if (LinkDown()) {
        PostCommTimeout();
        return MonitorFailure(kLinkTimeout);
    }
    if (!extended) return SearchMemory(start, end, matchMode, direction, length, pattern, mask, address);
    // Refused as every read is: where the device has no memory, and in the E2 data flash while the
    // program runs (the packets would answer it as erased bytes).
    HRESULT result = ReadRefusal(start, end);
    if (FAILED(result)) return result;
    const int64_t n = length;
    if (n <= 0 || int64_t(end) - n + 1 < int64_t(start)) return kMemErrArea;

    // A cache of the three blocks read last, the oldest dropped first.
    struct Block {
        DWORD first = 0;
        std::vector<BYTE> bytes;
    };
    std::vector<Block> cache;
    HRESULT failure = S_OK;
    auto byteAt = [&](DWORD a, BYTE& value) -> bool {
        if (a < start || a > end) {
            failure = kMemErrArea;
            return false;
        }
        for (const Block& b : cache)
            if (a >= b.first && a - b.first < b.bytes.size()) {
                value = b.bytes[a - b.first];
                return true;
            }
        CCommandEngine* engine = TheCommandEngine();
        CMonitorResponseReader* reader = TheResponseReader();
        const DWORD count = DWORD(std::min<uint64_t>(uint64_t(end) - a + 1, kSearchBlock));
        Block block;
        block.first = a;
        {
            HostAccess access(m_hostAccess);
            LockHold hold;
            MonitorResponse* response = nullptr;
            LinkStatusWord status = 0;
            if (engine && reader) {
                engine->ReadMemoryCommand(a, count, 1, 0);
                status = LinkStatusWord(GetResponseField(kResponseStatusOffset));
                reader->GetResponse(&response);
            }
            const bool complete = response && response->type == kMonitorErrorRecord && response->status == 0 &&
                                  response->length >= count && response->data;
            if (complete) block.bytes.assign(response->data, response->data + count);
            FreeResponse(response);
            if (!complete) {
                // The block that was not read fails the search with the emulator's reason.
                failure = status ? MonitorFailure(status) : E_FAIL;
                return false;
            }
        }
        if (cache.size() == 3) cache.erase(cache.begin());
        cache.push_back(std::move(block));
        value = cache.back().bytes[0];
        return true;
    };

    const uint64_t lastStart = uint64_t(end) - uint64_t(n) + 1;
    for (uint64_t q = start; q <= lastStart;) {
        int64_t i = n - 1;
        BYTE textByte = 0;
        for (; i >= 0; --i) {
            if (!byteAt(DWORD(q + uint64_t(i)), textByte)) return failure;
            if (textByte != pattern[i]) break;
        }
        if (i < 0) {
            *address = DWORD(q);
            result = S_OK;
            if (LinkDown()) PostCommTimeout();
            return result;
        }
        BYTE under = 0;
        if (!byteAt(DWORD(q + uint64_t(n) - 1), under)) return failure;
        uint64_t shift = uint64_t(n);
        for (int64_t k = n - 2; k >= 0; --k)
            if (pattern[k] == under) {
                shift = uint64_t(n - 1 - k);
                break;
            }
        q += shift;
    }
    if (LinkDown()) PostCommTimeout();
    return kMemErrNotFound;
}

// ---- The download bracket

HRESULT CEmulatorMemoryBase::EndDownload() {
    const DeviceDescription& d = Dev();
    CCommandEngine* engine = TheCommandEngine();
    if (!IsEventControllerDevice() && TheMemoryServerNeighbours().reapplyBreakConditions)
        TheMemoryServerNeighbours().reapplyBreakConditions();
    const HRESULT flushed = WriteMemory(0, 0, 1, nullptr);
    m_pDownload.reset();
    m_downloadLength = 0;
    m_downloadRuns.clear();
    m_downloadRefused = S_OK;
    // A program that did not reach the target whole is not completed as a download: no reset
    // vector is taken from it and no write-back says the flash was written for it.
    HRESULT result = FAILED(flushed) ? flushed : m_programFailure;
    m_programFailure = S_OK;
    if (!ProgramFlashMode() && SUCCEEDED(result)) {
        if (d.protocolType != 0) {
            const int width = d.protocolType == 4 ? 2 : 3;
            const DWORD mask = ProgramCounterLast();
            const DWORD vector = d.setAddr[6];
            const DWORD user = LittleEndianAt(vector, width) & mask;
            DWORD firm = 0;
            for (int i = width - 1; i >= 0; --i)
                firm = firm << 8 | d.firmResetAddr[i];
            if (user != (firm & mask)) {
                CString text;
                text.Format("%x", unsigned(user));
                WriteSessionString("USER_DATA", "RESET", text);
                TheUserResetAddress() = user;
                const LPCSTR section = GetSelectedDeviceName();
                if (ReadIniInt(section, "SUPPORT RESET CONTINUE", 0, GetDeviceFilePath()) == 1) {
                    const DWORD at = d.ase1.start + DWORD(ReadIniHex(section, "USER RESET SET", 0, GetDeviceFilePath()));
                    FlashImage& image = TheFlashImage();
                    for (int i = 0; i < width; ++i)
                        if (at + DWORD(i) < kFlashImageSize)
                            image.bytes[at + DWORD(i)] = UserImageByte(vector + DWORD(i));
                    CEmulatorPacket::MarkDirty(d.ase1.start, d.ase1.end);
                }
            }
        }
        // The write-back that completes the download fails it with the emulator's reason.
        if (const uint16_t status = engine ? engine->DownloadFlashWrite() : 0; status != 0) {
            const HRESULT failure = MonitorFailure(LinkStatusWord(status));
            result = FAILED(failure) ? failure : E_FAIL;
        }
        if (d.useXinWhileDownload == 1 && TheMemoryServerNeighbours().runReset) TheMemoryServerNeighbours().runReset(true);
        if (d.protocolType < 2 && (CEmulatorPacket::ImageByte(0xFFFF) & 1) == 0)
            WriteTargetOutput("Warning : Watchdog timer is a setup to start.  Check the value of address 0xFFFF.");
        if (d.wdtStartBit.flag && (CEmulatorPacket::ImageByte(d.wdtStartBit.address) >> d.wdtStartBit.bit & 1) == 0) {
            CString line;
            line.Format("Warning : Watchdog timer is a setup to start.  Check the value of address 0x%X.",
                        unsigned(d.wdtStartBit.address));
            WriteTargetOutput(line);
        }
    }
    if (engine && engine->HasWarning()) {
        engine->ShowWarning();
        engine->ClearWarnings();
    }
    if (ProgramFlashMode() && SUCCEEDED(result)) {
        // Only a flash that was programmed and verified is said to hold the program.
        if (engine && engine->DownloadFlashWrite() != 0)
            result = E_FAIL;
        else
            ShowTargetMessageId(kTextProgrammed, MB_OK | MB_ICONWARNING);
    }
    return result;
}

HRESULT CEmulatorMemoryBase::NotifyDownload(VARIANT_BOOL starting) {
    const DeviceDescription& d = Dev();
    const bool start = starting != 0;
    // A download under a run would stop the program behind the user's back to write it: refused
    // while the run worker holds the target, as every request of the run control but halt is.
    if (start && TargetObjectBusy()) return kTargetErrNotNow;
    const bool programFlash = ProgramFlashMode();
    MemoryServerNeighbours& neighbours = TheMemoryServerNeighbours();
    if (start && !programFlash && LinkDown()) {
        if (!neighbours.recoverLink || !neighbours.recoverLink()) {
            ShowCommTimeout();
            return MonitorFailure(kLinkTimeout); // no download can start: the IDE must not send its records
        }
    }
    // The CPU's reset and the clock settings wait for the first program that passed every test
    // (PrepareDownloadWrites): a refused download leaves the registers and memory as they were.
    if (start) m_downloadPrepared = false;
    if (!programFlash && start) {
        DownloadPaused paused(m_dwDownload);
        CEmulatorPacket packet;
        packet.ApplyModeRegistersSaved(0, 0xFFFFF, m_savedModes);
    }
    // A block that stays unread here refuses the download's writes into it (the packet layer's test).
    if (start && GetEmulatorMode() == kModeCpuRewrite && d.datf.flag) RefreshFlashRange(d.datf.start, d.datf.end);
    if (start && !programFlash && E2Enabled()) RefreshFlashRange(d.e2Start, d.e2End);

    HRESULT result = S_OK;
    if (start != (m_dwDownload != 0)) {
        if (start) {
            m_pDownload.reset(new (std::nothrow) BYTE[kDownloadGather]);
            m_downloadLength = 0;
            m_downloadRuns.clear();
            m_downloadRefused = S_OK;
            m_programFailure = S_OK;
            m_runRefusedAlone = S_OK;
            if (CCommandEngine* engine = TheCommandEngine()) engine->ClearWarnings();
        } else {
            result = EndDownload();
        }
    }
    if (!programFlash && !start) {
        DownloadPaused paused(m_dwDownload);
        CEmulatorPacket packet;
        packet.RestoreModeRegistersFrom(m_savedModes);
    }
    if (LinkDown()) {
        ShowCommTimeout();
        // What was sent may not have reached the target.
        if (SUCCEEDED(result)) result = MonitorFailure(kLinkTimeout);
    }
    // A start that failed opens no download: the IDE sends no records after it and never ends it,
    // and an open download would take every later write into its buffer and refuse every run.
    if (start && FAILED(result)) {
        m_pDownload.reset();
        m_downloadLength = 0;
        m_downloadRuns.clear();
        m_programFailure = S_OK;
        CTargetMemory::NotifyDownload(VARIANT_FALSE);
        return result;
    }
    const HRESULT stored = CTargetMemory::NotifyDownload(starting);
    return FAILED(result) ? result : stored;
}
