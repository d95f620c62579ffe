// The IDE's windows the console shows: the status window, the main window's status bar and the trace
// window.
#include "host/Console.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostText.h"

namespace host {

// Each command takes what a window of m_ide holds, writes it to m_out as text and tells the caller
// by its Outcome whether the request was met. A status window without pages still counts as Done,
// while a page asked for and not found is Failed.
Outcome Console::Status(const Args& args) {
    if (args.empty()) {
        std::vector<StatusWindow::Page> pages = m_ide.statusWindow.Pages();
        if (pages.empty()) m_out << "status: no page\n";
        for (const StatusWindow::Page& page : pages) m_out << StatusWindow::Format(page);
        return Outcome::Done;
    }
    std::optional<StatusWindow::Page> page = m_ide.statusWindow.Find(args[0]);
    if (!page) {
        m_out << "status: no page " << args[0] << "\n";
        return Outcome::Failed;
    }
    m_out << StatusWindow::Format(*page);
    return Outcome::Done;
}

Outcome Console::StatusBar(const Args&) {
    m_out << "status bar: " << m_ide.scripted.mainWindow.StatusText() << "\n";
    return Outcome::Done;
}

Outcome Console::Trace(const Args& args) {
    TraceWindow& window = m_ide.traceWindow;
    // Tested before the arguments, so without a provider even "trace clear" or a mistyped word
    // gets this answer.
    if (!window.Provider()) {
        m_out << "trace: the target registered no trace provider\n";
        return Outcome::Failed;
    }
    if (!args.empty()) {
        if (Lower(args[0]) != "clear") {
            return Misused("usage: trace [clear]");
        }
        const HRESULT hr = window.Clear();
        Report("trace clear", hr);
        // Success codes other than S_OK, such as S_FALSE, also count as Done.
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    // Fetched once, so the count in the heading matches the rows listed below it.
    const std::vector<TraceRow> rows = window.Rows();
    m_out << "[" << window.Title() << "] " << rows.size() << " of " << window.Capacity() << " records\n";
    const std::vector<std::string> columns = window.Columns();
    // The tab goes before each column but the first: three columns give two tabs and none at the
    // end.
    for (size_t i = 0; i < columns.size(); ++i)
        m_out << (i ? "\t" : "") << columns[i];
    m_out << "\n";
    for (const TraceRow& row : rows)
        m_out << row.text << "\n";
    return Outcome::Done;
}

} // namespace host
