#pragma once
// The trace window's rows on the devices with an on-chip event and trace controller: the
// controller's decoded trace, read once after each stop, as branch rows (with the instruction at
// the address) or data rows (with the data and the address range of the event that took them).
#include "target/core/TraceProvider.h"

inline constexpr int kTraceListColumns = 6;

// One row. The base record carries the index, the value (branch address or data) in its address
// field, and the kind as its code flag: only branch rows are disassembled.
struct TraceListRecord : TraceRecord {
    TraceListRecord(LONG index, DWORD value, int kind, const char* type, int dataSize, int event);

    int kind;     // 1 branch, 0 data
    int dataSize; // data rows: 1 byte, 2 word
    int event;    // data rows: 0 event A, 1 event B, -1 either
};

class CTraceListProvider : public CTraceProviderBase {
public:
    explicit CTraceListProvider(IZComponentHost* host) : CTraceProviderBase(host) {}

    // Fills the record list from the controller's trace; empty without a controller or when its
    // trace read fails.
    void Fill();
    CString* FormatRow(CString* out, const TraceListRecord* record);
    // The controller's trace size, or 64 without a controller.
    int GetCapacity() override;

    // The window's answers that differ from the base.
    HRESULT GetColumnFlag(DWORD, int column, short* flag);
    HRESULT GetHeader(DWORD, BSTR* out);
    HRESULT GetColumnRole(DWORD, unsigned index, int* role);

    // The same answers in the slots of the trace-window face.
    HRESULT Reserved5(DWORD unused, DWORD column, VARIANT_BOOL* flag) override;
    HRESULT GetColumnHeadings(DWORD unused, BSTR* headings) override;
    HRESULT GetColumnAttribute(DWORD unused, DWORD column, LONG* attribute) override;

    void ReadFromTarget() override { Fill(); }
    CString FormatRecord(TraceRecord& record) override;
};
