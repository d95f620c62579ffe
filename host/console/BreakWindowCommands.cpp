// The breakpoint window, and the Event column of the source and disassembly views (on the
// event-controller devices the margin columns "Event" and "Event - ASM").
#include "host/Console.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostText.h"
#include "host/console/ConsoleShared.h"

namespace host {

namespace {

// An item index: a number, or -1 for every item.
bool ParseIndex(const std::string& text, int& index) {
    if (text == "-1") {
        index = -1;
        return true;
    }
    DWORD value = 0;
    if (!ParseNumber(text, 0x7FFFFFFF, value)) return false;
    index = static_cast<int>(value);
    return true;
}

} // namespace

Outcome Console::BreakWindowShow(const Args& args) {
    BreakWindow& window = m_ide.breakWindow;
    if (!window.Client()) {
        m_out << "breakwindow: no component serves the breakpoint window\n";
        return Outcome::Failed;
    }
    std::vector<std::string> tabs = window.Tabs();
    if (args.empty()) {
        for (size_t i = 0; i < tabs.size(); ++i)
            m_out << "tab " << i << ": " << tabs[i] << "\n";
        return Outcome::Done;
    }
    int tab = 0;
    if (!ParseIndex(args[0], tab) || tab < 0) {
        return Misused("breakwindow: TAB is a number");
    }
    if (static_cast<size_t>(tab) >= tabs.size()) {
        m_out << "breakwindow: no tab " << tab << " (the tabs are 0 to " << tabs.size() - 1 << ")\n";
        return Outcome::Failed;
    }
    // Each item by its index, the INDEX that breakitem takes, whatever number the device gives it.
    int index = 0;
    for (const BreakWindowRow& row : window.Items(tab)) {
        m_out << Formatted("%2d %-8s 0x%08X ", index++, row.state == 1 ? "enabled" : "disabled",
                           static_cast<unsigned>(row.address))
              << row.type << " | " << row.condition << " | " << row.action << "\n";
    }
    return Outcome::Done;
}

Outcome Console::BreakItem(const Args& args) {
    int tab = 0, index = 0;
    if (!ParseIndex(args[1], tab) || tab < 0 || !ParseIndex(args[2], index)) {
        return Misused("breakitem: TAB and INDEX are numbers (INDEX -1: every item)");
    }
    BreakWindow& window = m_ide.breakWindow;
    if (!window.Client()) {
        m_out << "breakitem: no component serves the breakpoint window\n";
        return Outcome::Failed;
    }
    if (static_cast<size_t>(tab) >= window.Tabs().size()) {
        m_out << "breakitem: no tab " << tab << "\n";
        return Outcome::Failed;
    }
    if (const size_t items = window.Items(tab).size(); index >= 0 && static_cast<size_t>(index) >= items) {
        m_out << "breakitem: tab " << tab << " has no item " << index << " (" << items << " item"
              << (items == 1 ? "" : "s") << ")\n";
        return Outcome::Failed;
    }
    const std::string what = Lower(args[0]);
    HRESULT hr = E_INVALIDARG;
    if (what == "edit")
        hr = window.Edit(tab, index);
    else if (what == "enable" || what == "disable")
        hr = window.Enable(tab, index, what == "enable");
    else if (what == "remove")
        hr = window.Remove(tab, index);
    else if (what == "caps") {
        int bits = 0;
        hr = window.Capabilities(tab, index, &bits);
        if (SUCCEEDED(hr)) m_out << "capabilities: " << bits << "\n";
    } else {
        return Misused("breakitem: edit, enable, disable, remove or caps");
    }
    Report("breakitem " + what, hr);
    return SUCCEEDED(hr) ? Outcome::Done : Outcome::Failed;
}

Outcome Console::EventColumn(const Args& args) {
    const std::string what = Lower(args[0]);
    if (what == "visible" && (args.size() != 2 || (args[1] != "0" && args[1] != "1"))) {
        return Misused("column: visible 0 (hide) or 1 (show)");
    }
    if (what != "visible" && args.size() == 3 && Lower(args[1]) != "disassembly" && !m_ide.symbols.lines.empty()) {
        // With the program's line table at hand, a line that holds no code is said to be so.
        const std::string file = Lower(args[1]);
        bool known = false, coded = false;
        DWORD line = 0;
        ParseNumber(args[2], 0xFFFFFFFFull, line);
        for (const SourceLine& l : m_ide.symbols.lines) {
            const std::string name = Lower(l.file);
            if (name != file && !(name.size() > file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0 &&
                                  (name[name.size() - file.size() - 1] == '/' || name[name.size() - file.size() - 1] == '\\')))
                continue;
            known = true;
            coded = coded || DWORD(l.line) == line;
        }
        if (!known) {
            m_out << "column: " << args[1] << " is no source file of the program\n";
            return Outcome::Failed;
        }
        if (!coded && what != "marks") {
            m_out << "column: line " << args[2] << " of " << args[1] << " holds no code\n";
            return Outcome::Failed;
        }
    }
    DWORD address = 0;
    if ((what == "click" || what == "menu") && args.size() == 3 && Lower(args[1]) == "disassembly" &&
        !m_ide.symbols.lines.empty() && ParseNumber(args[2], 0xFFFFFFFFull, address) &&
        std::none_of(m_ide.symbols.lines.begin(), m_ide.symbols.lines.end(),
                     [&](const SourceLine& l) { return l.first <= address && address <= l.last; })) {
        // With the program's line table at hand, an address no line holds has no code of it.
        m_out << "column: no code at " << args[2] << " (no line of the program holds it)\n";
        return Outcome::Failed;
    }
    if (m_ide.marginColumns.table.Named("Event")) return MarginColumns(args);
    MarginColumn* column = m_ide.columns.table.Named("Event");
    if (!column) {
        m_out << "column: no Event column is registered\n";
        return Outcome::Failed;
    }
    if (what == "visible") {
        const HRESULT hr = column->client->SetVisible(column->category, args[1] == "0" ? 0 : 1);
        Report("column visible", hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    DWORD line = 0;
    if (args.size() != 3 || !ParseNumber(args[2], 0xFFFFFFFFull, line)) {
        return Misused("column: click, menu or marks with a view and a line (an address in the disassembly view)");
    }
    const bool disasm = Lower(args[1]) == "disassembly";
    ColumnTable& table = disasm ? m_ide.disasmColumns.table : m_ide.columns.table;
    const std::string view = disasm ? kDisassemblyView : args[1];
    if (what == "marks") {
        ShowMarks(table.Marks("Event", view, line));
        return Outcome::Done;
    }
    if (what != "click" && what != "menu") {
        return Misused("column: click, menu, marks or visible");
    }
    // The column's answer, when it is not a plain yes: a click it does not take says so. The
    // disassembly view's click is answered E_FAIL whatever it did: what it did is in the marks.
    const std::vector<int> before = table.Marks("Event", view, line);
    const HRESULT hr = table.Click("Event", view, what == "click" ? 2 : 4, line);
    if (disasm && what == "click" && hr == E_FAIL) {
        const std::vector<int> after = table.Marks("Event", view, line);
        if (after != before) {
            ShowMarks(after);
            return Outcome::Done;
        }
        m_out << "column click: the Event column took no click at " << args[2] << "\n";
        return Outcome::Failed;
    }
    // Anything but a plain yes is a click the column did not take.
    if (hr != S_OK) Report(std::string("column ") + what, hr);
    return hr == S_OK ? Outcome::Done : Outcome::Failed;
}

void Console::ShowMarks(const std::vector<int>& kinds) {
    m_out << "marks:";
    for (int kind : kinds)
        m_out << (kind == 1 ? " enabled" : kind == 2 ? " disabled" : " other");
    m_out << (kinds.empty() ? " none\n" : "\n");
}

// "Event" in the source views and "Event - ASM" in the disassembly view. The view opens first, as
// the IDE shows a view before a person clicks in it; a context click reaches the column, which
// offers no menu.
Outcome Console::MarginColumns(const Args& args) {
    MarginColumnService& service = m_ide.marginColumns;
    const std::string what = Lower(args[0]);
    if (what == "visible") {
        for (const char* title : {"Event", "Event - ASM"})
            if (MarginColumn* column = service.table.Named(title))
                Report(std::string("column visible ") + title,
                       column->client->SetVisible(column->category, args[1] == "0" ? 0 : 1));
        return Outcome::Done;
    }
    DWORD line = 0;
    if (args.size() != 3 || !ParseNumber(args[2], 0xFFFFFFFFull, line)) {
        return Misused("column: click, menu or marks with a view and a line (an address in the disassembly view)");
    }
    const bool disasm = Lower(args[1]) == "disassembly";
    const std::string view = disasm ? kMarginDisassemblyView : args[1];
    const char* title = disasm ? "Event - ASM" : "Event";
    service.OpenView(view);
    if (what == "marks") {
        ShowMarks(service.table.Marks(title, view, line));
        return Outcome::Done;
    }
    if (what != "click" && what != "menu") {
        return Misused("column: click, menu, marks or visible");
    }
    // A margin column answers S_FALSE for a click it did not take (no free channel, an address it
    // refuses): the command fails as for any refusal.
    const HRESULT hr = service.table.Click(title, view, what == "click" ? 2 : 4, line);
    if (hr != S_OK) Report(std::string("column ") + what, hr);
    return hr == S_OK ? Outcome::Done : Outcome::Failed;
}

} // namespace host
