#pragma once
// The IDE's trace window over the IZTraceProvider server the component registered: its title,
// columns, capacity and rows, as the window reads them when it is shown, and its clear command.
// The record texts stay the provider's: the window copies them and frees nothing.
#include <string>
#include <vector>

#include "host/ComponentHost.h"
#include "platform/ide/TargetServers.h"

namespace host {

struct TraceRow {
    LONG index = 0;
    DWORD address = 0;
    DWORD codeFlag = 0;
    std::string text;
};

class TraceWindow {
public:
    explicit TraceWindow(ComponentHost& host) : m_host(host) {}

    // The provider the component registered, or null.
    IZTraceProvider* Provider() const;
    std::string Title();
    // The column headings, split at the tab characters.
    std::vector<std::string> Columns();
    // The number of records the trace holds at most.
    LONG Capacity();
    // The record count (read from the target when a read is due), then each record from the first.
    std::vector<TraceRow> Rows();
    // Each column's role and flag, for the columns the headings name.
    std::vector<LONG> Roles();
    std::vector<short> Flags();
    // The window's clear command (command 3).
    HRESULT Clear();

private:
    template <class Value, class Ask> std::vector<Value> EachColumn(Ask ask);

    ComponentHost& m_host;
};

} // namespace host
