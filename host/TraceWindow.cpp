/*
 * Reads a trace through the provider registered with the host. Each method looks the provider up
 * again and caches nothing, so a provider that comes or goes is noticed at the next call. Without
 * one the reading methods give empty text, an empty list or zero, and Clear gives E_NOINTERFACE.
 * The per-column answers share EachColumn, which takes the number of columns from the headings.
 */
#include "host/TraceWindow.h"

#include "host/HostText.h"
#include "host/ServiceFace.h"
#include "platform/com/BStr.h"

namespace host {
namespace {

constexpr LONG kClearCommand = 3;
// These two select what GetCount counts, so capacity and record count come from the same call.
constexpr LONG kCountCapacity = 0;
constexpr LONG kCountRecords = 1;

} // namespace

IZTraceProvider* TraceWindow::Provider() const {
    return static_cast<IZTraceProvider*>(m_host.FindServer(IID_IZTraceProvider));
}

std::string TraceWindow::Title() {
    IZTraceProvider* provider = Provider();
    LONG kind = 0;
    BSTR title = nullptr;
    if (!provider || FAILED(provider->GetTitle(&kind, &title))) return "";
    return TakeText(title);
}

std::vector<std::string> TraceWindow::Columns() {
    IZTraceProvider* provider = Provider();
    BSTR headings = nullptr;
    if (!provider || FAILED(provider->GetColumnHeadings(0, &headings))) return {};
    return SplitAtTabs(TakeText(headings));
}

LONG TraceWindow::Capacity() {
    IZTraceProvider* provider = Provider();
    LONG count = 0;
    if (!provider || FAILED(provider->GetCount(0, kCountCapacity, 0, &count))) return 0;
    return count;
}

std::vector<TraceRow> TraceWindow::Rows() {
    std::vector<TraceRow> rows;
    IZTraceProvider* provider = Provider();
    LONG count = 0;
    if (!provider || FAILED(provider->GetCount(0, kCountRecords, 0, &count))) return rows;
    for (LONG i = 0; i < count; ++i) {
        TraceRecordFields* record = nullptr;
        // The provider is given the index before the wanted one: -1 for the first record, 0 for
        // the second. A failure or a null record ends the list, and the rows read so far are kept.
        if (FAILED(provider->GetNextRecord(0, i - 1, 0, &record)) || !record) break;
        rows.push_back({record->index, record->address, record->codeFlag, platform::BstrToAnsi(record->text)});
    }
    return rows;
}

// One answer of the provider for each column the headings name, until it refuses one.
template <class Value, class Ask> std::vector<Value> TraceWindow::EachColumn(Ask ask) {
    std::vector<Value> values;
    IZTraceProvider* provider = Provider();
    // Columns looks the provider up itself and is empty without one.
    const size_t columns = Columns().size();
    for (DWORD i = 0; provider && i < columns; ++i) {
        Value value = 0;
        // Stopping at the first refusal, and not skipping it, keeps entry n belonging to column n.
        // With three headings and a refusal at column 1, one value is returned.
        if (FAILED(ask(provider, i, &value))) break;
        values.push_back(value);
    }
    return values;
}

std::vector<LONG> TraceWindow::Roles() {
    return EachColumn<LONG>([](IZTraceProvider* p, DWORD i, LONG* v) { return p->GetColumnAttribute(0, i, v); });
}

std::vector<short> TraceWindow::Flags() {
    // VARIANT_BOOL is a short, so true arrives as -1 and not as 1.
    return EachColumn<short>([](IZTraceProvider* p, DWORD i, VARIANT_BOOL* v) { return p->Reserved5(0, i, v); });
}

HRESULT TraceWindow::Clear() {
    IZTraceProvider* provider = Provider();
    return provider ? provider->Command(0, kClearCommand) : E_NOINTERFACE;
}

} // namespace host
