/*
 * Keeps a list of trace records read from the target and serves it to the IDE line by line. A
 * request for a record or for the current count first asks ReadDue; if a read is due, ReadRecords
 * empties the list, lets the derived class fill it through ReadFromTarget and sets m_recordsRead,
 * which blocks further reads until a run starts or Initialise is called again. The text of a line
 * is formed later, in GetRecord, which may read target memory for the instruction.
 */
#include "target/core/TraceProvider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/ide/Services.h"
#include "target/base/TargetAccess.h"
#include "target/core/BreakCodeShadow.h"
#include "target/core/BreakProcessor.h"
#include "frame/HostEvent.h"
#include "frame/Target.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80042001);
constexpr UINT kTitleString = 62073;
constexpr char kColumnHeadings[] = "PTR\tIP\tType\tAddress\tInstruction";
constexpr LONG kColumnAttributes[kTraceColumns] = {1, -1, 3, 2, 5};
constexpr char kBranchType[] = "BRANCH";
constexpr char kMonitorTraceText[] = "*** EML ***";
constexpr int kRegisterBufferSize = 256;
constexpr DWORD kDefaultInstructionBytes = 7;
constexpr BYTE kTraceEnableBit = 0x02;
constexpr DWORD kEmptyWord = 0xFFFF;
constexpr DWORD kEmptyLow20 = 0xFFFFF;

// A pointer returned here carries a reference, which the caller gives back with Release; null
// stands for no host or a failed request.
template <class Service> Service* HostService(IZComponentHost* host, REFIID riid) {
    void* p = nullptr;
    if (!host || FAILED(host->GetService(riid, &p))) return nullptr;
    return static_cast<Service*>(p);
}

// The longest instruction of the host's disassembler, or 7 without one.
DWORD InstructionBytes(IZComponentHost* host) {
    DWORD count = kDefaultInstructionBytes;
    if (auto* service = HostService<IZDisassemblerService>(host, IID_IZDisassemblerService)) {
        LONG shortest = 0, longest = 0;
        // The caller reads this many bytes into a buffer of kRegisterBufferSize, so a longer
        // length is cut to 256; a failed call or a length of zero or less keeps 7.
        if (SUCCEEDED(service->GetInstructionLengths(&shortest, &longest)) && longest > 0)
            count = std::min<DWORD>(DWORD(longest), kRegisterBufferSize);
        service->Release();
    }
    return count;
}

IZComponentHost* TargetHost() {
    return TheTargetHost();
}

BSTR MakeBstr(const char* text) {
    return platform::AnsiToBstr(text);
}

} // namespace

TraceRecord::TraceRecord(LONG index, DWORD address, DWORD codeFlag, const char* typeText)
    : fields{index, address, codeFlag, nullptr}, type(typeText) {}

// The record keeps the last text it handed out; the host's copy stays valid until the next request
// for the record or the end of the list.
TraceRecord::~TraceRecord() {
    SysFreeString(fields.text);
}

CTraceProviderBase::CTraceProviderBase(IZComponentHost* host) : CTargetHandler(host) {
    if (!m_pHost) return;
    m_pHost->RegisterServer(IID_IZTraceProvider, static_cast<IZTraceProvider*>(this));
    m_pHost->AdviseEventReceiver(this);
}

CTraceProviderBase::~CTraceProviderBase() {
    // References are not counted here (AddRef and Release return constants), so the host must drop
    // both pointers before the object goes.
    if (m_pHost) {
        m_pHost->UnregisterServer(IID_IZTraceProvider, static_cast<IZTraceProvider*>(this));
        m_pHost->UnadviseEventReceiver(this);
    }
    DeleteRecords();
}

HRESULT CTraceProviderBase::Initialise() {
    DeleteRecords();
    m_recordsRead = 0;
    return S_OK;
}

HRESULT CTraceProviderBase::QueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IUnknown || riid == IID_IZTraceProvider) {
        *ppv = static_cast<IZTraceProvider*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// An index of -1 starts at the head; past the end, as with index 3 in a list of four, the record
// is null while the result stays S_OK.
HRESULT CTraceProviderBase::GetNextRecord(DWORD, LONG index, DWORD, TraceRecordFields** record) {
    TraceRecord* found = GetRecord(index + 1);
    *record = found ? &found->fields : nullptr;
    return S_OK;
}

HRESULT CTraceProviderBase::GetPreviousRecord(DWORD, LONG index, DWORD, TraceRecordFields** record) {
    TraceRecord* found = GetRecord(index - 1);
    *record = found ? &found->fields : nullptr;
    return S_OK;
}

HRESULT CTraceProviderBase::Reserved5(DWORD, DWORD, VARIANT_BOOL* value) {
    *value = VARIANT_FALSE;
    return S_OK;
}

HRESULT CTraceProviderBase::Slot6(DWORD, DWORD) {
    return kUnsupported;
}
HRESULT CTraceProviderBase::Slot7(DWORD, DWORD) {
    return kUnsupported;
}
HRESULT CTraceProviderBase::Slot8(DWORD) {
    return kUnsupported;
}
HRESULT CTraceProviderBase::Slot13(DWORD) {
    return kUnsupported;
}

HRESULT CTraceProviderBase::GetTitle(LONG* kind, BSTR* title) {
    // The IDE asks from its own module: the title lies in this component's resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), kTitleString, text);
    *kind = 1;
    *title = MakeBstr(text);
    return S_OK;
}

HRESULT CTraceProviderBase::Command(DWORD, LONG command) {
    if (command != 3) return kUnsupported;
    // m_recordsRead is left as it is, so a list cleared after its read stays empty instead of
    // being read again at the next request.
    DeleteRecords();
    return S_OK;
}

HRESULT CTraceProviderBase::GetColumnHeadings(DWORD, BSTR* headings) {
    *headings = MakeBstr(kColumnHeadings);
    return S_OK;
}

HRESULT CTraceProviderBase::GetCount(DWORD, LONG kind, DWORD, LONG* count) {
    switch (kind) {
    case 0: *count = GetCapacity(); return S_OK;
    case 1:
    case 2:
        if (ReadDue()) ReadRecords();
        *count = RecordCount();
        return S_OK;
    default: *count = 0; return kUnsupported;
    }
}

HRESULT CTraceProviderBase::GetColumnAttribute(DWORD, DWORD column, LONG* attribute) {
    if (column >= DWORD(kTraceColumns)) return kUnsupported;
    *attribute = kColumnAttributes[column];
    return S_OK;
}

HRESULT CTraceProviderBase::OnEvent(const GUID* eventId) {
    if (eventId && *eventId == HostEventRunStarting) {
        DeleteRecords();
        m_recordsRead = 0;
    }
    return S_OK;
}

void CTraceProviderBase::InstructionAt(DWORD address, char* text) {
    text[0] = 0;
    const DWORD count = InstructionBytes(m_pHost);
    BYTE bytes[kRegisterBufferSize] = {};
    CEmulatorPacket packet;
    if (packet.ReadMemory(kSizeByte, address, count, bytes) != 0) return;
    // The instruction is the program's, not a break code a run left at its address.
    ShowBytesUnderBreakCodes(address, count, 1, bytes);
    FormatInstructionWith(m_pHost, uint16_t(count), bytes, address, text);
}

LONG CTraceProviderBase::RelativePosition(const TraceRecord& record) const {
    // With four records, index 3 gives 3 + 1 - 4 = 0 and index 0 gives -3.
    return LONG(record.fields.index) + 1 - LONG(RecordCount());
}

CString CTraceProviderBase::FormatRecord(TraceRecord& record) {
    const long relative = RelativePosition(record);
    char instruction[kInstructionTextSize] = {};
    if (record.fields.codeFlag) InstructionAt(record.fields.address, instruction);
    CString line;
    // The tabs follow the column headings: position -3 at address 0x4000 gives -000003, 0003, the
    // type, 00004000 and the instruction.
    line.Format("%+07ld\t%04ld\t%s\t%08X\t%s", relative, relative < 0 ? -relative : relative,
                static_cast<const char*>(record.type), unsigned(record.fields.address), instruction);
    return line;
}

void CTraceProviderBase::ReadRecords() {
    DeleteRecords();
    ReadFromTarget();
    // Set even when nothing came back, so a failed read is not repeated at each request.
    m_recordsRead = 1;
}

TraceRecord* CTraceProviderBase::GetRecord(int index) {
    if (ReadDue()) ReadRecords();
    if (index < 0 || index >= RecordCount()) return nullptr;
    TraceRecord& record = *m_records[size_t(index)];
    // The line is kept because forming it can cost a target read; it contains the relative
    // position, so the list must be complete and numbered by then.
    if (record.line.IsEmpty()) record.line = FormatRecord(record);
    SysFreeString(record.fields.text);
    record.fields.text = MakeBstr(record.line);
    return &record;
}

void CTraceProviderBase::FormatInstruction(uint16_t count, const BYTE* bytes, DWORD address, char* text) {
    FormatInstructionWith(TargetHost(), count, bytes, address, text);
}

void CTraceProviderBase::FormatInstructionWith(IZComponentHost* host, uint16_t count, const BYTE* bytes,
                                               DWORD address, char* text) {
    text[0] = 0;
    const AddressTriple& monitor = TheDevice().ase1;
    // The monitor's range is checked first, both ends included, so its addresses get the fixed
    // text even without a disassembler.
    if (monitor.flag && address >= monitor.start && address <= monitor.end) {
        std::strcpy(text, kMonitorTraceText);
        return;
    }
    auto* service = HostService<IZDisassemblerService>(host, IID_IZDisassemblerService);
    if (!service) return;
    DisassemblyResult result = {};
    // A longer text than the buffer holds is cut at its end.
    if (SUCCEEDED(service->Disassemble(count, bytes, address, &result)) && result.text)
        std::snprintf(text, kInstructionTextSize, "%s", result.text);
    service->Release();
}

void CTraceProviderBase::DeleteRecords() {
    m_records.clear();
}

// The records are read once between two runs, while the target stands: the IDE's run state where
// the host tells it, else the break processor's running flag.
bool CTraceProviderBase::ReadDue() {
    if (m_recordsRead) return false;
    if (auto* service = HostService<IZRunStateService>(m_pHost, IID_IZRunStateService)) {
        const HRESULT running = service->IsTargetRunning();
        service->Release();
        // A negative result lets the read go ahead; zero and above, S_FALSE included, hold it
        // back.
        return running < 0;
    }
    return !TheRunState().ProgramRunning();
}

void CTraceProviderBase::AddRecordAtHead(std::unique_ptr<TraceRecord> record) {
    m_records.insert(m_records.begin(), std::move(record));
}

// Must follow the insertions at the head, which leave the indexes stale; RelativePosition computes
// from them.
void CTraceProviderBase::NumberRecords() {
    for (size_t i = 0; i < m_records.size(); ++i)
        m_records[i]->fields.index = LONG(i);
}

HRESULT CBranchTraceProvider::Initialise() {
    CTraceProviderBase::Initialise();
    const DWORD control = TheDevice().regTrc;
    BYTE value = 0;
    CEmulatorPacket packet;
    if (packet.ReadMemory(kSizeByte, control, 1, &value) != 0) return E_FAIL;
    // The other bits of the control register are kept: 0x40 becomes 0x42. The byte must be in the
    // write buffer before WriteMemory, which is given no data pointer.
    CEmulatorPacket::WriteDataBuffer()[0] = BYTE(value | kTraceEnableBit);
    if (packet.WriteMemory(kSizeByte, control, 1, 0) != 0) return E_FAIL;
    return S_OK;
}

void CBranchTraceProvider::ReadFromTarget() {
    const DeviceDescription& d = TheDevice();
    const DWORD width = d.traceBufSize;
    if (width != 2 && width != 3) return;
    const DWORD first = d.regTrcbr[0];
    // A span beyond the register buffer is not read.
    if (d.regTrcbr[3] < first || d.regTrcbr[3] - first + width > DWORD(kRegisterBufferSize)) return;
    // The span includes the whole fourth register: with width 2, 0x100 to 0x106 gives 6 + 2 = 8
    // bytes.
    const DWORD count = d.regTrcbr[3] - first + width;
    BYTE buffer[kRegisterBufferSize] = {};
    CEmulatorPacket packet;
    if (packet.ReadMemory(width == 2 ? kSizeWord : kSizeByte, first, count, buffer) != 0) return;
    for (int i = 0; i < GetCapacity(); ++i) {
        DWORD value = 0;
        if (width == 2) {
            // The words are taken as adjacent and high byte first: 0x12, 0x34 gives 0x1234.
            value = DWORD(buffer[2 * i] << 8 | buffer[2 * i + 1]);
            if (value == kEmptyWord) continue;
        } else {
            // Three-byte registers may have gaps between them, so each is found by its own
            // address. One below the first would wrap the unsigned offset, and one reaching past
            // the span would take bytes that were not read; both are skipped.
            const DWORD offset = d.regTrcbr[i] - first;
            if (d.regTrcbr[i] < first || offset + 3 > count) continue;
            value = DWORD(buffer[offset] | buffer[offset + 1] << 8 | buffer[offset + 2] << 16);
            // The top four bits are ignored, so 0x0FFFFF and 0xFFFFFF both count as empty.
            if ((value & kEmptyLow20) == kEmptyLow20) continue;
        }
        // Register 0 ends up last, at relative position 0: with register 3 empty, the list is 2,
        // 1, 0. The index i is provisional, as NumberRecords replaces it.
        AddRecordAtHead(std::make_unique<TraceRecord>(i, value, 1, kBranchType));
    }
    NumberRecords();
}

// Needs six readable bytes at code and room for kInstructionTextSize characters in text. The
// result is 1 even without a disassembly, so only an empty text tells of that.
int CTraceLineFormatter::DisassembleInstruction(DWORD address, const BYTE* code, char* text) {
    text[0] = 0;
    CTraceProviderBase::FormatInstruction(6, code, address, text);
    return 1;
}
