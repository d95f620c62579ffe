/*
 * Keeps the settings of a device's debug unit in memory and sends them to the unit as packets over
 * the attached session. The constructor reads register offsets, trace size and buffer address from
 * the device file; Attach then stores the session that the packets need, so it has to come before
 * anything is sent. Setters go through virtual Send methods, which the second kind replaces with
 * its own packets. BeginRun opens write-through and programs the stored settings, ReadTrace
 * decodes the buffer into a list, and EndRun programs the breaks off and closes write-through. The
 * text methods work from the stored settings alone.
 */
#include "target/events/EventTraceController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/PathText.h"
#include "platform/ide/Host.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetAccess.h"
#include "target/events/EventConditionPage.h"
#include "target/events/EventPackets.h"
#include "frame/Target.h"

namespace {

constexpr const char* kSwti = "SWTI";

// The value is cut to its low byte, so 0x118 in the file would be kept as 0x18.
BYTE Hex8(LPCSTR key, int defaultValue, LPCSTR path) {
    return BYTE(ReadIniHex(kSwti, key, defaultValue, path));
}

// The 16-bit mask of an event's compared address bits, sign-extended.
uint32_t AddressMask(int32_t maskBits) {
    // The cast turns a negative count into a huge one, which the next line treats like 16 or more:
    // no bit is compared.
    const unsigned bits = unsigned(maskBits);
    // Shifting right and back left clears the low bits: 4 mask bits give 0xFFFF, 0x0FFF, then
    // 0xFFF0.
    const uint16_t mask = bits >= 16 ? 0 : uint16_t(0xFFFFu >> bits << bits);
    // Sign extension keeps the address bits above 16 in the comparison: 0xFFF0 becomes 0xFFFFFFF0.
    // Without it, masking an address would drop its upper part and the complement would fill that
    // part with ones.
    return uint32_t(int32_t(int16_t(mask)));
}

// The firmware information file beside the device file that the device's FIRM NAME names, or empty.
CString FirmwareInfoPath(LPCSTR deviceFile, LPCSTR deviceSection) {
    char name[MAX_PATH] = {};
    ReadIniString(deviceSection, "FIRM NAME", "", name, sizeof name, deviceFile);
    if (!name[0]) return CString();
    CString folder = GetPathDirectory(deviceFile);
    // With no folder in the device file's path the name is used as it stands.
    CString path = folder.IsEmpty() ? CString(name) : AppendPath(folder, name);
    const int dot = path.ReverseFind('.');
    // The extension is compared without regard to case, so "fw.SYS" becomes "fw.fif"; a name with
    // another extension, or none, is kept.
    if (dot >= 0 && path.Mid(dot).CompareNoCase(".sys") == 0) path = path.Left(dot) + ".fif";
    return path;
}

} // namespace

// The work-area start has to be set before the body runs, because LoadSwtiMap adds it to the trace
// buffer offset. LoadSwtiMap is virtual, but a call from this constructor runs this class's
// version even when a derived object is being built.
CEventTraceController::CEventTraceController(const char* deviceFile, const char* deviceSection, DWORD workAreaStart)
    : m_workAreaStart(workAreaStart) {
    LoadSwtiMap(deviceFile, deviceSection);
}

CEventTraceController::~CEventTraceController() = default;

// Each key has a default, so a device file that lacks the section still yields a full map. The
// device's own section supplies the base and may override the trace size.
void CEventTraceController::LoadSwtiMap(const char* deviceFile, const char* deviceSection) {
    SwtiRegisterMap& m = m_map;
    m.base = DWORD(ReadIniHex(deviceSection, "SWTI_base", 0xD060, deviceFile));
    m.dcrData = Hex8("SWTI_DCRDATA", 0x18, deviceFile);
    m.dcrCommand = Hex8("SWTI_DCRCMD", 0x1A, deviceFile);
    // Each row holds the low, high and enable defaults of one channel. The first four rows go with
    // a default dcr of 0 and so count from the base; the last four go with a dcr of 1 and are sent
    // as they are, which is why the same numbers can occur in both halves.
    static const BYTE kChannelDefaults[8][3] = {{0x0, 0x2, 0x3}, {0x4, 0x6, 0x7}, {0x8, 0xA, 0xB}, {0xC, 0xE, 0xF},
                                                {0x0, 0x1, 0x2}, {0x4, 0x5, 0x6}, {0x8, 0x9, 0xA}, {0xC, 0xD, 0xE}};
    for (int c = 0; c < 8; ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "SWTI_AIADR%dL", c);
        m.channel[c].low = Hex8(key, kChannelDefaults[c][0], deviceFile);
        std::snprintf(key, sizeof key, "SWTI_AIADR%dH", c);
        m.channel[c].high = Hex8(key, kChannelDefaults[c][1], deviceFile);
        std::snprintf(key, sizeof key, "SWTI_AIEN%d", c);
        m.channel[c].enable = Hex8(key, kChannelDefaults[c][2], deviceFile);
        std::snprintf(key, sizeof key, "SWTI_AI%dDCR", c);
        m.channel[c].dcr = uint32_t(ReadIniInt(kSwti, key, c < 4 ? 0 : 1, deviceFile));
    }
    m.dbc0 = Hex8("SWTI_DBC0", 0x10, deviceFile);
    m.dbad0l = Hex8("SWTI_DBAD0L", 0x12, deviceFile);
    m.dbad0h = Hex8("SWTI_DBAD0H", 0x13, deviceFile);
    m.dbam0 = Hex8("SWTI_DBAM0", 0x14, deviceFile);
    m.dbd0 = Hex8("SWTI_DBD0", 0x16, deviceFile);
    m.dbdm0 = Hex8("SWTI_DBDM0", 0x17, deviceFile);
    m.dbc1 = Hex8("SWTI_DBC1", 0x18, deviceFile);
    m.dbad1l = Hex8("SWTI_DBAD1L", 0x1A, deviceFile);
    m.dbad1h = Hex8("SWTI_DBAD1H", 0x1B, deviceFile);
    m.dbam1 = Hex8("SWTI_DBAM1", 0x1C, deviceFile);
    m.dbtrgc = Hex8("SWTI_DBTRGC", 0xF, deviceFile);
    m.tracecnt = Hex8("SWTI_TRACECNT", 0x20, deviceFile);
    m.tracepntr = Hex8("SWTI_TRACEPNTR", 0x21, deviceFile);
    m.tracepo = Hex8("SWTI_TRACEPO", 0x22, deviceFile);
    m.traced = Hex8("SWTI_TRACED", 0x23, deviceFile);
    m_traceSize = ReadIniInt(kSwti, "SWTI_TraceSize", 64, deviceFile);
    // The value just read serves as the default here, so the device's section wins over the common
    // one, and 64 remains when neither names a size.
    m_traceSize = ReadIniInt(deviceSection, "SWTI_TraceSize", m_traceSize, deviceFile);
    // The file gives an offset into the work area: with a start of 0x400 the default lands at
    // 0x400 + 0x396 = 0x796.
    m_traceBufferAddress = m_workAreaStart + DWORD(ReadIniHex(kSwti, "SWTI_TraceBufferAddr", 0x396, deviceFile));
    const CString info = FirmwareInfoPath(deviceFile, deviceSection);
    if (!info.IsEmpty() && FileExists(info)) {
        // 0xFFFF stands for a missing key, so the address worked out from the device file is kept
        // in that case.
        const int offset = ReadIniHex("FirmInf", "SWTI_TraceBufferAddr", 0xFFFF, info);
        if (offset != 0xFFFF) m_traceBufferAddress = m_workAreaStart + DWORD(offset);
    }

    // Set again on each load, so that a second load does not keep the digits of the first when the
    // host gives no format; a negative answer leaves them at 6.
    m_addressFormat = "%06X";
    m_addressDigits = 6;
    if (const int digits = ReadAddressFormat(TheTargetHost(), m_addressFormat); digits >= 0) m_addressDigits = digits;
}

// ---- Writing the unit

int CEventTraceController::SetAddressMatch(int channel, unsigned address, int mode) {
    if (channel < 0 || channel > 7) return 0;
    const SwtiRegisterMap::Channel& c = m_map.channel[channel];
    // With the default map, channel 1 (dcr 0) has its low register at 0xD060 + 0x4 = 0xD064, while
    // channel 5 (dcr 1) sends the bare index 0x4.
    const DWORD offset = c.dcr == 0 ? m_map.base : 0;
    CAddressMatchPacket packet(m_pSession, c.dcr, offset + c.low, offset + c.high, offset + c.enable, address,
                               mode == 1 ? 1 : 0);
    if (!packet.Transact()) return 0;
    m_channels[channel] = {address, mode};
    return 1;
}

// Both registers are given as base plus offset. Attach calls this before programming any setting
// and gives up if it fails.
int CEventTraceController::InitDebugUnit() {
    CDebugUnitPacket packet(m_pSession, m_map.base + m_map.dcrData, m_map.base + m_map.dcrCommand);
    return packet.Transact();
}

int CEventTraceController::SetEvent(int event, int addressOnly, int size, int access, unsigned address,
                                    uint16_t data, int maskBits, uint16_t dataMask, const char* symbol) {
    // The trailing empty braces zero the whole symbol, so a null symbol is stored as an empty
    // text.
    EventCondition condition{event, addressOnly, size, access, address, data, maskBits, dataMask, {}};
    if (symbol) {
        // At most 256 bytes are taken, so the NUL lands at index 256 at the latest, inside the
        // 258-byte field. A longer text is cut without an error.
        const size_t length = strnlen(symbol, 256);
        std::memcpy(condition.symbol, symbol, length);
        condition.symbol[length] = '\0';
    }
    const SwtiRegisterMap& m = m_map;
    // Event B has no data registers in the map, so its two data indexes are 0. In a kind without
    // event B the first comparator's indexes are used.
    const EventComparatorIndexes indexes = HasEventB() && event == 1
                                               ? EventComparatorIndexes{m.dbc1, m.dbad1l, m.dbad1h, m.dbam1, 0, 0}
                                               : EventComparatorIndexes{m.dbc0, m.dbad0l, m.dbad0h,
                                                                        m.dbam0, m.dbd0, m.dbdm0};
    // The order matters: when the unit refuses the packet, the earlier record stays stored. With
    // write-through off nothing is sent and the call succeeds.
    if (m_writeThrough && !SendEvent(indexes, condition)) return 0;
    StoreEvent(condition);
    return 1;
}

int CEventTraceController::SetCombination(int code) {
    if (m_writeThrough && !SendCombination(code)) return 0;
    m_combination = code;
    return 1;
}

int CEventTraceController::SetTraceCondition(int type, int start, int stop, int pickUp, int traceFullBreak,
                                             int traceOn) {
    const TraceCondition condition{type, start, stop, pickUp, traceFullBreak, traceOn};
    if (m_writeThrough && !SendTraceCondition(condition)) return 0;
    m_trace = condition;
    return 1;
}

int CEventTraceController::SendEvent(const EventComparatorIndexes& indexes, const EventCondition& condition) {
    return CEventConditionPacket(m_pSession, indexes, condition).Transact();
}

int CEventTraceController::SendCombination(int code) {
    return CCombinationPacket(m_pSession, m_map.dbtrgc, code).Transact();
}

// The buffer address and trace size travel with the condition, so a change to either in the map
// reaches the unit the next time a condition is sent.
int CEventTraceController::SendTraceCondition(const TraceCondition& condition) {
    return CTraceConditionPacket(m_pSession, m_map.tracecnt, m_map.tracepo, m_map.traced, m_traceBufferAddress,
                                 condition, m_traceSize)
        .Transact();
}

void CEventTraceController::StoreEvent(const EventCondition& condition) {
    m_events[condition.event] = condition;
}

// Null when nothing was stored for the event. The pointer survives later StoreEvent calls, as
// std::map does not move its nodes, but the record behind it is then overwritten in place.
const EventCondition* CEventTraceController::StoredEvent(int event) const {
    auto it = m_events.find(event);
    return it == m_events.end() ? nullptr : &it->second;
}

// ---- The trace buffer

int CEventTraceController::GetTracePointer(int* count) {
    CTracePointerPacket packet(m_pSession, m_map.tracepntr);
    if (!packet.Transact()) return 0;
    if (count) *count = packet.m_wrap ? m_traceSize : packet.m_pointer;
    return 1;
}

// Reads the pointer first, then the records, and turns them into list items, oldest first. The
// decoding follows the trace type stored now, so changing the type between the run and this call
// would misread the records. If either packet fails, the earlier list is kept.
int CEventTraceController::ReadTrace() {
    CTracePointerPacket pointer(m_pSession, m_map.tracepntr);
    // A pointer that could not be read says nothing of the buffer: the list stays as it was.
    if (!pointer.Transact()) return 0;
    if (!pointer.m_wrap && pointer.m_pointer == 0) {
        m_traceList.clear();
        return 1;
    }
    // The pointer comes from the emulator: never more records than the buffer holds.
    const int keep = std::min(pointer.m_wrap ? m_traceSize : pointer.m_pointer, m_traceSize);
    CTraceReadPacket read(m_pSession, m_map.tracepo, m_map.traced, m_traceSize);
    if (!read.Transact()) return 0;
    m_traceList.clear();
    for (const CTraceReadPacket::RawRecord& r : read.m_records) {
        if (int(m_traceList.size()) >= keep) break;
        TraceItem item{r.status, int32_t(r.value), 0, 0, 0, 0, 0};
        if (IsBranchTrace(m_trace.type)) {
            item.kind = 1;
            // For a branch, a clear low status bit marks the source and a set one the destination.
            item.source = (r.status & 1) ? 0 : 1;
        } else {
            // The data sits above the low eight bits of the record's value. Status 0x19 with value
            // 0x123400 decodes to a word write of 0x1234 met by event A: bit 0 is set, bits 2 and
            // 3 read 0x08, bits 4 and 5 read 0x10.
            item.value = int32_t(r.value >> 8);
            item.direction = (r.status & 1) ? 2 : 1;
            item.dataSize = (r.status & 0x0C) == 0x08 ? 2 : 1;
            // A byte access keeps just the lowest data byte, so 0x123400 would give 0x34.
            if (item.dataSize == 1) item.value = int32_t((r.value >> 8) & 0xFF);
            const int events = r.status & 0x30;
            item.event = events == 0x10 ? 0 : events == 0x20 && HasEventB() ? 1 : -1;
        }
        m_traceList.push_back(item);
    }
    // With the wrap bit the oldest record sits at the pointer.
    if (pointer.m_wrap && pointer.m_pointer < m_traceSize && !m_traceList.empty()) {
        // With 64 records and the pointer at 10, the last 54 (indexes 10 to 63) move to the front,
        // and index 10 becomes the first item. At pointer 0 the remainder is 0 and the order
        // already fits.
        const size_t moves = size_t(m_traceSize - pointer.m_pointer) % m_traceList.size();
        auto middle = std::prev(m_traceList.end(), std::ptrdiff_t(moves));
        m_traceList.splice(m_traceList.begin(), m_traceList, middle, m_traceList.end());
    }
    return 1;
}

int CEventTraceController::GetTraceSize() {
    return m_traceSize;
}

// ---- Attaching and the run

HRESULT CEventTraceController::Attach(CEmulatorSession* session) {
    m_pSession = session;
    if (!InitDebugUnit()) return E_FAIL;
    m_writeThrough = 1;
    const int programmed = ProgramSettings();
    m_writeThrough = 0;
    return programmed ? S_OK : E_FAIL;
}

// Passes the stored settings back through the setters: events first, then the combination that
// refers to them, then the trace condition. The first failure ends the pass, and what comes after
// it is not sent. With write-through off this changes nothing on the unit.
int CEventTraceController::ProgramSettings() {
    // Copies: SetEvent replaces the stored record.
    const std::map<int, EventCondition> events = m_events;
    for (const auto& [key, e] : events)
        if (!SetEvent(e.event, e.addressOnly, e.size, e.access, e.address, e.data, e.maskBits, e.dataMask,
                      e.symbol))
            return 0;
    if (!SetCombination(m_combination)) return 0;
    const TraceCondition t = m_trace;
    return SetTraceCondition(t.type, t.start, t.stop, t.pickUp, t.traceFullBreak, t.traceOn);
}

void CEventTraceController::BeginRun(int withBreaks) {
    // Stays set until EndRun, so a setting changed while the program runs reaches the unit at
    // once. It must precede ProgramSettings, which would otherwise send nothing.
    m_writeThrough = 1;
    // A user's go starts the trace afresh: the trace written off empties the unit's buffer. A go
    // that runs nothing on the target (it stopped where its lone first instruction led) then lists
    // no branch of the go before; the first instruction and the rest stay one trace.
    if (m_trace.traceOn) {
        // A copy sent directly, past SetTraceCondition, so the stored condition still has the
        // trace on when it is programmed below.
        TraceCondition off = m_trace;
        off.traceOn = 0;
        SendTraceCondition(off);
    }
    if (withBreaks) {
        ProgramSettings();
        return;
    }
    // ProgramSettings reads its values from the members, so the two break settings are zeroed
    // there for the pass and put back afterwards. The unit then runs without event or trace-full
    // breaks, while the user's choice is kept for the next run.
    const int traceFullBreak = m_trace.traceFullBreak, combination = m_combination;
    m_trace.traceFullBreak = 0;
    m_combination = 0;
    ProgramSettings();
    m_trace.traceFullBreak = traceFullBreak;
    m_combination = combination;
}

// As the unit judges each byte the processor moves: the access kind, the address outside the
// masked low bits and, unless only the address counts, the data bits compared.
bool CEventTraceController::MeetsCarriedAccess(DWORD address, int size, DWORD value, bool write) {
    auto meets = [&](int event, DWORD at, BYTE byte) {
        if (event == 1 && !HasEventB()) return false;
        const EventCondition* e = StoredEvent(event);
        if (!e) return false;
        if ((e->access == 1 && write) || (e->access == 2 && !write)) return false;
        // Four mask bits give 0x0F, so addresses that differ in the last hex digit still match.
        // The range check keeps the shift defined; outside it the whole address is ignored.
        const DWORD ignored = e->maskBits >= 0 && e->maskBits < 32 ? (DWORD(1) << e->maskBits) - 1 : ~DWORD(0);
        if (((at ^ e->address) & ~ignored & 0xFFFFFF) != 0) return false;
        return e->addressOnly || !e->dataMask || ((byte ^ e->data) & e->dataMask & 0xFF) == 0;
    };
    // The sequence's first event met before is the unit's own to know; one met by an earlier byte
    // of this access counts.
    bool seenB = false;
    for (int i = 0; i < size; ++i) {
        const DWORD at = address + DWORD(i);
        const BYTE byte = BYTE(value >> (8 * i));
        const bool a = meets(0, at, byte), b = meets(1, at, byte);
        switch (m_combination) {
        case 4: if (a) return true; break;
        case 5: if (a || b) return true; break;
        case 6: if (a && b) return true; break;
        // seenB is updated after the switch, so B has to be met by an earlier byte than A; both on
        // the same byte do not complete the sequence.
        case 7: if (a && seenB) return true; break;
        default: return false;
        }
        seenB = seenB || b;
    }
    // The unit never saw the sequence's first event: it breaks on the second alone from here on;
    // the stored combination stays for the next run.
    if (seenB && m_combination == 7) SendCombination(4);
    return false;
}

// Programs the unit with event and trace-full breaks off, in the same way as a run without breaks.
// Write-through is closed last, since closing it earlier would leave the breaks active in the
// unit.
void CEventTraceController::EndRun() {
    const int traceFullBreak = m_trace.traceFullBreak, combination = m_combination;
    m_trace.traceFullBreak = 0;
    m_combination = 0;
    ProgramSettings();
    m_trace.traceFullBreak = traceFullBreak;
    m_combination = combination;
    m_writeThrough = 0;
}

// Both events start as address-only byte writes at address 0. The constructor does not call this;
// until events are stored, ProgramSettings has none to send.
void CEventTraceController::InitDefaults() {
    for (int event : {0, 1})
        StoreEvent({event, 1, 1, 2, 0, 0, 0, 0, {}});
}

// ---- Texts

CString CEventTraceController::FormatAddress(unsigned address) const {
    CString text;
    text.Format("%0*X", m_addressDigits, address);
    return text;
}

CString CEventTraceController::FormatData(int size, unsigned value) {
    CString text;
    text.Format(size == 1 ? "%02X" : "%04X", value);
    return text;
}

void CEventTraceController::GetEventText(unsigned event, CString* condition, CString* access) {
    const EventCondition* e = StoredEvent(int(event));
    if (!e) {
        if (condition) condition->Empty();
        if (access) access->Empty();
        return;
    }
    CString address;
    if (e->maskBits == 0) {
        // A single address is shown as an equality, a masked one as a range: address 0x1234 with 4
        // mask bits and six digits reads 0x001230 to 0x00123F.
        address = "(addr)==0x" + FormatAddress(e->address);
    } else {
        const uint32_t mask = AddressMask(e->maskBits);
        address.Format("0x%s<=(addr)<=0x%s", (LPCSTR)FormatAddress(e->address & mask),
                       (LPCSTR)FormatAddress(e->address | ~mask));
    }
    CString text = address;
    if (e->addressOnly != 1 && e->dataMask != 0) {
        CString data;
        if (e->dataMask == 0xFFFF) {
            data.Format("(data)==0x%s", (LPCSTR)FormatData(e->size, e->data));
        } else {
            // For a byte the upper half of the mask is dropped, so that the mask text fits the two
            // digits FormatData writes.
            const unsigned mask = e->size == 1 ? e->dataMask & 0xFFu : e->dataMask;
            data.Format("(data&&0x%s)==0x%s", (LPCSTR)FormatData(e->size, mask), (LPCSTR)FormatData(e->size, e->data));
        }
        // Format passes ampersands through unchanged. Windows controls that take & as a shortcut
        // prefix draw each pair as one, so this reads as && there and the data mask above as a
        // single &.
        text.Format("%s &&&& %s", (LPCSTR)address, (LPCSTR)data);
    }
    if (condition) *condition = text;
    if (access) *access = e->access == 1 ? "READ" : e->access == 2 ? "WRITE" : "R/W";
}

CString CEventTraceController::GetCombinationText(int code) {
    switch (code) {
    case 4: return "A";
    case 5: return "A or B";
    case 6: return "A and B";
    case 7: return "B -> A";
    default: return CString();
    }
}

// Combination 5 with the trace-full break gives "Event [A or B] with Trace Full Break"; with
// neither set the text is empty.
CString CEventTraceController::GetBreakText() {
    const CString combination = GetCombinationText(m_combination);
    if (m_trace.traceFullBreak)
        return combination.IsEmpty() ? CString("Trace Full Break")
                                     : "Event [" + combination + "] with Trace Full Break";
    if (combination.IsEmpty()) return CString();
    return "Event [" + combination + "]";
}

namespace {
// Codes 0 and, for the stop, 2 have words of their own and are tested before the combination
// lookup, which would return an empty text for them. Start 4 and stop 2 give "from [A] to [Trace
// FULL]".
CString StartStopText(const TraceCondition& t) {
    const CString start = t.start == 0 ? CString("Go") : CEventTraceController::GetCombinationText(t.start);
    const CString stop = t.stop == 0   ? CString("Break")
                         : t.stop == 2 ? CString("Trace FULL")
                                       : CEventTraceController::GetCombinationText(t.stop);
    CString text;
    text.Format("from [%s] to [%s]", (LPCSTR)start, (LPCSTR)stop);
    return text;
}
} // namespace

CString CEventTraceController::GetTraceConditionText(CString* out) {
    CString text = StartStopText(m_trace);
    // Only the data trace names the events picked up; a branch trace shows the start and stop
    // alone.
    if (m_trace.type == 2) text = CString("Pick up [") + (m_trace.pickUp ? "A or B" : "A") + "] " + text;
    if (out) *out = text;
    return text;
}

void CEventTraceController::GetEventRange(unsigned event, unsigned* low, unsigned* high) {
    const EventCondition* e = StoredEvent(int(event));
    if (!e) return;
    // The bounds are inclusive: address 0x1234 with 4 mask bits gives 0x1230 and 0x123F, and
    // without mask bits both equal the address.
    const uint32_t mask = e->maskBits == 0 ? 0xFFFFFFFFu : AddressMask(e->maskBits);
    if (low) *low = e->address & mask;
    if (high) *high = e->address | ~mask;
}

// ---- The second kind

void CEventTraceControllerEx::InitDefaults() {
    StoreEvent({0, 1, 1, 2, 0, 0, 0, 0, {}});
}

int CEventTraceControllerEx::SendEvent(const EventComparatorIndexes& indexes, const EventCondition& condition) {
    return CEventConditionPacketEx(m_pSession, indexes, condition).Transact();
}

int CEventTraceControllerEx::SendCombination(int code) {
    return CCombinationPacketEx(m_pSession, m_map.dbtrgc, code).Transact();
}

int CEventTraceControllerEx::SendTraceCondition(const TraceCondition& condition) {
    return CTraceConditionPacketEx(m_pSession, m_map.tracecnt, m_map.tracepo, m_map.traced, m_traceBufferAddress,
                                   condition, m_traceSize)
        .Transact();
}

CString CEventTraceControllerEx::GetTraceConditionText(CString* out) {
    CString text = StartStopText(m_trace);
    // Types 0 and 1 are both branch traces in this kind, matching its IsBranchTrace, so the text
    // has to say which addresses are recorded.
    if (m_trace.type == 0 || m_trace.type == 1)
        text = CString("Pick up [") +
               (m_trace.type == 0 ? "Branch Source and Destination PC" : "Branch Source PC") + "] " + text;
    if (out) *out = text;
    return text;
}
