#pragma once
// The single owner of a device's on-chip debug unit: eight address-match channels, the event
// comparators A (and B), their break combination and the trace buffer. Every setting is kept here
// and written to the unit through the event packets; while the write-through flag is set (during a
// run, and once when attached) a setting is written before it is stored, otherwise only stored.
// The first kind (`CEventTraceController`) has events A and B and a branch or data trace; the
// second (`CEventTraceControllerEx`) has event A only and a branch trace of source and destination
// or of sources alone.
#include <cstdint>
#include <list>
#include <map>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "target/core/RunHooks.h"
#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"

class CEmulatorSession;
struct EventComparatorIndexes;

// The session keys of the controller's settings: events A and B ("address only, size, access,
// address, data, mask bits, data mask," and the address as typed), their break combination (0 none)
// and the trace condition (type, start, stop, pick-up, whether a full buffer breaks).
inline const char* KeptEventKey(int event) {
    return event == 0 ? "T_EVENT_EVA" : "T_EVENT_EVB";
}
inline constexpr char kKeptBreakKey[] = "T_EVENT_BREAK";
inline constexpr char kKeptTraceKey[] = "T_EVENT_TRACE";

// The settings of one event comparator.
struct EventCondition {
    int32_t event;       // 0 event A, 1 event B
    int32_t addressOnly; // 1: only the address is compared (always for event B)
    int32_t size;        // 0 not specified, 1 byte, 2 word
    int32_t access;      // 0 read or write, 1 read, 2 write
    uint32_t address;
    uint16_t data;
    int32_t maskBits;  // 0 to 15 low address bits left out of the comparison
    uint16_t dataMask; // the data bits compared; 0 no data comparison
    char symbol[258];  // the address as typed, at most 256 bytes and a NUL
};

// One decoded trace record; fields that do not apply to its kind are 0.
struct TraceItem {
    int32_t status;    // the record's first byte
    int32_t value;
    int32_t kind;      // 1 branch, 0 data
    int32_t source;    // branch: 1 source, 0 destination
    int32_t direction; // data: 1 read, 2 write
    int32_t dataSize;  // data: 1 byte, 2 word
    int32_t event;     // data: 0 event A, 1 event B, -1 either
};

// Register offsets and indexes of the debug unit as the device file gives them.
struct SwtiRegisterMap {
    uint32_t base;
    uint8_t dcrData;
    uint8_t dcrCommand;
    struct Channel {
        uint8_t low, high, enable;
        uint32_t dcr; // 0: offsets from the base; otherwise DCR indexes sent as they are
    } channel[8];
    uint8_t dbc0, dbad0l, dbad0h, dbam0, dbd0, dbdm0;
    uint8_t dbc1, dbad1l, dbad1h, dbam1;
    uint8_t dbtrgc, tracecnt, tracepntr, tracepo, traced;
};

// The trace condition; the field order is the one the callers set it in.
struct TraceCondition {
    int32_t type;           // 0 branch, 2 data; second kind 1: branch sources only
    int32_t start;          // 0 at Go, else a combination code
    int32_t stop;           // 0 at the break, 2 when the buffer is full, else a combination code
    int32_t pickUp;         // data trace: 0 event A, 1 event A or B
    int32_t traceFullBreak; // 1: break when the buffer is full
    int32_t traceOn;
};

class CEventTraceController : public CObject, public IRunEventUnit {
public:
    // The device description file, its section of the device, and the firmware work-area start.
    CEventTraceController(const char* deviceFile, const char* deviceSection, DWORD workAreaStart);
    ~CEventTraceController() override;
    CEventTraceController(const CEventTraceController&) = delete;
    CEventTraceController& operator=(const CEventTraceController&) = delete;

    // Operations answering int answer 1 for success, 0 for failure.
    virtual int SetAddressMatch(int channel, unsigned address, int mode);
    virtual int InitDebugUnit();
    virtual int SetEvent(int event, int addressOnly, int size, int access, unsigned address, uint16_t data,
                         int maskBits, uint16_t dataMask, const char* symbol);
    virtual int SetCombination(int code);
    virtual int SetTraceCondition(int type, int start, int stop, int pickUp, int traceFullBreak, int traceOn);
    virtual int GetTracePointer(int* count);
    virtual int ReadTrace();
    virtual void LoadSwtiMap(const char* deviceFile, const char* deviceSection);
    virtual HRESULT Attach(CEmulatorSession* session);
    virtual int ProgramSettings();
    virtual int GetTraceSize();
    void BeginRun(int withBreaks) override;
    void EndRun() override;
    bool MeetsCarriedAccess(DWORD address, int size, DWORD value, bool write) override;
    virtual void InitDefaults();
    virtual CString GetTraceConditionText(CString* out);

    // Both texts empty when the event is not stored.
    void GetEventText(unsigned event, CString* condition, CString* access);
    static CString GetCombinationText(int code);
    CString GetBreakText();
    // Leaves both untouched when the event is not stored.
    void GetEventRange(unsigned event, unsigned* low, unsigned* high);
    CString GetAddressFormat() const { return m_addressFormat; }

    // Read directly by the trace list and the breakpoint-window clients.
    const std::list<TraceItem>& TraceList() const { return m_traceList; }
    const TraceCondition& StoredTraceCondition() const { return m_trace; }
    int StoredCombination() const { return m_combination; }
    const EventCondition* StoredEvent(int event) const;
    const SwtiRegisterMap& RegisterMap() const { return m_map; }
    struct ChannelEntry {
        uint32_t address;
        int32_t mode;
    };
    const ChannelEntry& StoredChannel(int channel) const { return m_channels[channel & 7]; }
    DWORD TraceBufferAddress() const { return m_traceBufferAddress; }
    int WriteThrough() const { return m_writeThrough; }

protected:
    // What the two kinds do differently.
    virtual bool IsBranchTrace(int type) const { return type == 0; }
    virtual bool HasEventB() const { return true; }
    virtual int SendEvent(const EventComparatorIndexes& indexes, const EventCondition& condition);
    virtual int SendCombination(int code);
    virtual int SendTraceCondition(const TraceCondition& condition);
    // The address in the address format.
    CString FormatAddress(unsigned address) const;
    // The data and data-mask text of one size.
    static CString FormatData(int size, unsigned value);
    void StoreEvent(const EventCondition& condition);

    SwtiRegisterMap m_map{};
    CEmulatorSession* m_pSession = nullptr;
    TraceCondition m_trace{0, 0, 0, 1, 0, 1};
    int32_t m_combination = 0;
    std::list<TraceItem> m_traceList;
    std::map<int, EventCondition> m_events;
    ChannelEntry m_channels[8]{};
    int32_t m_traceSize = 64;
    CString m_addressFormat = "%06X";
    int m_addressDigits = 6; // the digit count the format names
    DWORD m_workAreaStart;
    DWORD m_traceBufferAddress = 0;
    int32_t m_writeThrough = 0;
};

class CEventTraceControllerEx : public CEventTraceController {
public:
    using CEventTraceController::CEventTraceController;
    ~CEventTraceControllerEx() override = default;

    void InitDefaults() override;
    CString GetTraceConditionText(CString* out) override;

protected:
    bool IsBranchTrace(int type) const override { return type == 0 || type == 1; }
    bool HasEventB() const override { return false; }
    int SendEvent(const EventComparatorIndexes& indexes, const EventCondition& condition) override;
    int SendCombination(int code) override;
    int SendTraceCondition(const TraceCondition& condition) override;
};
