#pragma once
// The provider of the emulator's trace to the IDE's trace window, made for devices with trace: one
// text line per trace record, read from the target once after each stop; and the instruction text
// that the trace window and the stop report share.
#include <memory>
#include <vector>

#include "platform/ide/TargetServers.h"
#include "frame/TargetHandler.h"

inline constexpr int kTraceColumns = 5;
inline constexpr int kInstructionTextSize = 256;

// One entry of the trace list. The fields the IDE reads come first, in its order.
struct TraceRecord {
    TraceRecord(LONG index, DWORD address, DWORD codeFlag, const char* type);
    virtual ~TraceRecord();
    TraceRecord(const TraceRecord&) = delete;
    TraceRecord& operator=(const TraceRecord&) = delete;

    TraceRecordFields fields;
    CString line; // formed on the first request, then kept
    CString type;
};

class CTraceProviderBase : public CTargetHandler, public IZTraceProvider, public IZEventReceiver {
public:
    explicit CTraceProviderBase(IZComponentHost* host);
    ~CTraceProviderBase() override;

    HRESULT Initialise() override;

    // IUnknown (both faces).
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    // IZTraceProvider.
    HRESULT GetNextRecord(DWORD, LONG index, DWORD, TraceRecordFields** record) override;
    HRESULT GetPreviousRecord(DWORD, LONG index, DWORD, TraceRecordFields** record) override;
    HRESULT Reserved5(DWORD, DWORD, VARIANT_BOOL* value) override;
    HRESULT Slot6(DWORD, DWORD) override;
    HRESULT Slot7(DWORD, DWORD) override;
    HRESULT Slot8(DWORD) override;
    HRESULT GetTitle(LONG* kind, BSTR* title) override;
    HRESULT Command(DWORD, LONG command) override;
    HRESULT GetColumnHeadings(DWORD, BSTR* headings) override;
    HRESULT GetCount(DWORD, LONG kind, DWORD, LONG* count) override;
    HRESULT Slot13(DWORD) override;
    HRESULT GetColumnAttribute(DWORD, DWORD column, LONG* attribute) override;

    // IZEventReceiver: a run starting empties the list.
    HRESULT OnEvent(const GUID* eventId) override;

    // The handler's own operations.
    virtual CString FormatRecord(TraceRecord& record);
    virtual void ReadRecords();
    virtual void ReadFromTarget() = 0;
    virtual int GetCapacity() = 0;
    virtual TraceRecord* GetRecord(int index);

    // The text of one instruction: "*** EML ***" inside the monitor's program area, else the host
    // disassembler's text, else empty. Needs no provider: the disassembler is the target's host's.
    static void FormatInstruction(uint16_t count, const BYTE* bytes, DWORD address, char* text);

    int RecordCount() const { return int(m_records.size()); }
    DWORD RecordsRead() const { return m_recordsRead; }

protected:
    static void FormatInstructionWith(IZComponentHost* host, uint16_t count, const BYTE* bytes, DWORD address,
                                      char* text);
    // The instruction text at an address: as many bytes as the host's longest instruction read
    // from the target and disassembled; empty when the read fails.
    void InstructionAt(DWORD address, char* text);
    // 0 for the last record of the list, negative before it.
    LONG RelativePosition(const TraceRecord& record) const;
    void DeleteRecords();
    // Whether the records of the current stop may be read now.
    bool ReadDue();
    void AddRecordAtHead(std::unique_ptr<TraceRecord> record);
    // Numbers the list from its head.
    void NumberRecords();

    std::vector<std::unique_ptr<TraceRecord>> m_records;
    DWORD m_recordsRead = 0;
};

// The branch trace of devices without the software-trace interfaces: four branch-trace registers.
class CBranchTraceProvider : public CTraceProviderBase {
public:
    explicit CBranchTraceProvider(IZComponentHost* host) : CTraceProviderBase(host) {}

    HRESULT Initialise() override;
    void ReadFromTarget() override;
    int GetCapacity() override { return 4; }
};

// The command engine's formatter of one instruction for the stop report: six code bytes.
class CTraceLineFormatter {
public:
    static int DisassembleInstruction(DWORD address, const BYTE* code, char* text);
};
