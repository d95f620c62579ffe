// Fuzz entry over the files zorhost reads of its own: the input is its breakpoint list and its line
// table. The list read is saved and read back, and must come back the same (its unreadable lines
// kept as they stand); the line table's lines are looked up by address and by line.
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/StandIn.h"
#include "platform/com/BStr.h"

namespace fuzz {

int HostFiles(const uint8_t* data, size_t size) {
    static host::StandIn* ide = new host::StandIn; // the IDE stays for every input
    WriteWorkFile("Breakpoints.lst", data, size);
    const std::string list = WorkFolder() + "/Breakpoints.lst";
    const std::string saved = WorkFolder() + "/Saved.lst";
    std::vector<std::string> problems;
    if (!ide->breaks.Load(list, &problems)) Broken("a breakpoint list that is there is not read");
    const std::vector<host::IdeBreakpoint> first = ide->breaks.List();
    // The lines that are no breakpoint are kept as they stand and written back after the list.
    const std::vector<std::string> unreadable = ide->breaks.Unreadable();
    if (!ide->breaks.Save(saved)) Broken("a breakpoint list read is not saved");
    problems.clear();
    if (!ide->breaks.Load(saved, &problems)) Broken("a saved breakpoint list is not read");
    if (ide->breaks.Unreadable() != unreadable) Broken("a saved list's unreadable lines changed");
    const std::vector<host::IdeBreakpoint>& second = ide->breaks.List();
    if (second.size() != first.size()) Broken("the saved list has another length");
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i].address != second[i].address || first[i].enabled != second[i].enabled ||
            first[i].name != second[i].name || !IsEqualGUID(first[i].owner, second[i].owner))
            Broken("a breakpoint changed between saving and reading back");
    }
    ide->breaks.Clear();

    host::SymbolService& symbols = ide->symbols;
    if (!symbols.LoadLines(list)) Broken("a line table that is there is not read");
    for (size_t i = 0; i < symbols.lines.size() && i < 8; ++i) {
        const host::SourceLine line = symbols.lines[i];
        BSTR file = nullptr;
        DWORD number = 0;
        symbols.GetSourceLine(line.first, &file, &number);
        SysFreeString(file);
        BSTR name = platform::AnsiToBstr(line.file.c_str());
        DWORD address = 0, low = 0, high = 0;
        symbols.GetAddressOfLine(name, line.line, &address);
        symbols.GetLineAddress(name, line.line, &low, &high);
        SysFreeString(name);
    }
    symbols.lines.clear();
    return 0;
}

} // namespace fuzz
