/*
 * Turns the controller's decoded trace into the tab-separated rows of a trace window. A read from
 * the target goes through Fill, which stores one record per trace item. Text is made later, row by
 * row, when FormatRecord hands a record to FormatRow. The address format and event ranges are
 * fetched from the controller at that moment and are not kept in the record.
 */
#include "target/events/TraceListProvider.h"

#include <algorithm>
#include <cstdlib>

#include "platform/com/BStr.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/events/EventTraceController.h"

namespace {

// The top bit is set, so SUCCEEDED is false for this value and GetColumnAttribute leaves its
// output alone.
constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80042001);
constexpr char kHeader[] = "PTR\tIP\tType\tAddress\tData\tInstruction";
// Indexed by column in the order of kHeader, so the two must change together. IP and Data have -1.
constexpr int kColumnRoles[kTraceListColumns] = {1, -1, 3, 2, -1, 5};
constexpr int kDataColumn = 4;
constexpr int kCapacityWithoutController = 64;

CEventTraceController* Controller() {
    return TheTargetEventTraceController();
}

const char* TypeText(const TraceItem& item) {
    if (item.kind == 1) return item.source ? "BRANCH" : "DESTINATION";
    return item.direction == 1 ? "READ" : "WRITE";
}

} // namespace

TraceListRecord::TraceListRecord(LONG index, DWORD value, int kindOfRow, const char* typeText, int size, int eventNumber)
    : TraceRecord(index, value, DWORD(kindOfRow), typeText), kind(kindOfRow), dataSize(size), event(eventNumber) {}

// Appends to m_records and numbers from 0 on each call, so the list has to be empty beforehand for
// the indexes to stay unique.
void CTraceListProvider::Fill() {
    CEventTraceController* controller = Controller();
    if (!controller || !controller->ReadTrace()) return;
    LONG index = 0;
    for (const TraceItem& item : controller->TraceList()) {
        const bool data = item.kind != 1;
        // Branch rows get size and event 0 as mere fillers: FormatRow returns before it reads
        // either.
        m_records.push_back(std::make_unique<TraceListRecord>(index++, DWORD(item.value), item.kind, TypeText(item),
                                                              data ? item.dataSize : 0, data ? item.event : 0));
    }
}

CString* CTraceListProvider::FormatRow(CString* out, const TraceListRecord* record) {
    const long ptr = RelativePosition(*record);
    if (record->kind == 1) {
        char instruction[kInstructionTextSize] = {};
        InstructionAt(record->fields.address, instruction);
        // The sign counts towards the width of seven: position -5 gives "-000005" and IP "0005".
        // The doubled tab leaves the Data column empty.
        out->Format("%+07ld\t%04ld\t%s\t%08X\t\t%s", ptr, std::labs(ptr), static_cast<const char*>(record->type),
                    unsigned(record->fields.address), instruction);
        return out;
    }
    CString dataText;
    dataText.Format(record->dataSize == 2 ? "%04X" : "%02X", unsigned(record->fields.address & 0xFFFF));
    unsigned low = 0, high = 0;
    CString format = "%06X";
    if (CEventTraceController* controller = Controller()) {
        format = controller->GetAddressFormat();
        if (record->event == 0 || record->event == 1) {
            controller->GetEventRange(unsigned(record->event), &low, &high);
        } else {
            // A record that either event took: the addresses both ranges hold.
            unsigned lowA = 0, highA = 0, lowB = 0, highB = 0;
            controller->GetEventRange(0, &lowA, &highA);
            controller->GetEventRange(1, &lowB, &highB);
            // With A at 1000-10FF and B at 1080-11FF, the later start and the earlier end give
            // 1080-10FF.
            low = std::max(lowA, lowB);
            high = std::min(highA, highB);
        }
    }
    CString address, highText;
    // The format comes from the controller at run time and must consume exactly one unsigned
    // argument.
    address.Format(format, low);
    if (low != high) {
        highText.Format(format, high);
        address += "-" + highText;
    }
    // IP and Instruction stay empty here, but their tabs are still written so that the row keeps
    // the header's six columns.
    out->Format("%+07ld\t\t%s\t%s\t%s\t", ptr, static_cast<const char*>(record->type), static_cast<const char*>(address),
                static_cast<const char*>(dataText));
    return out;
}

CString CTraceListProvider::FormatRecord(TraceRecord& record) {
    CString row;
    // A record of another type yields an empty row.
    if (auto* listRecord = dynamic_cast<TraceListRecord*>(&record)) FormatRow(&row, listRecord);
    return row;
}

int CTraceListProvider::GetCapacity() {
    CEventTraceController* controller = Controller();
    return controller ? controller->GetTraceSize() : kCapacityWithoutController;
}

HRESULT CTraceListProvider::GetColumnFlag(DWORD, int column, short* flag) {
    const CEventTraceController* controller = Controller();
    *flag = column == kDataColumn && controller && RecordCount() > 0 && controller->StoredTraceCondition().type == 0;
    return S_OK;
}

HRESULT CTraceListProvider::GetHeader(DWORD, BSTR* out) {
    *out = platform::AnsiToBstr(kHeader);
    return S_OK;
}

HRESULT CTraceListProvider::GetColumnRole(DWORD, unsigned index, int* role) {
    // The index is unsigned, so a negative column becomes a huge number and is refused here too,
    // with the role left unwritten.
    if (index >= unsigned(kTraceListColumns)) return kUnsupported;
    *role = kColumnRoles[index];
    return S_OK;
}

HRESULT CTraceListProvider::Reserved5(DWORD unused, DWORD column, VARIANT_BOOL* flag) {
    return GetColumnFlag(unused, int(column), flag);
}

HRESULT CTraceListProvider::GetColumnHeadings(DWORD unused, BSTR* headings) {
    return GetHeader(unused, headings);
}

HRESULT CTraceListProvider::GetColumnAttribute(DWORD unused, DWORD column, LONG* attribute) {
    int role = 0;
    const HRESULT hr = GetColumnRole(unused, unsigned(column), &role);
    if (SUCCEEDED(hr)) *attribute = role;
    return hr;
}
