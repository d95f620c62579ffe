#pragma once
// setuphost: a stand-in for the installer that calls the functions of installer extension
// libraries. It keeps the installer's table of variables, builds the call record over it, loads a
// library and calls one of its exports.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/installer/CallRecord.h"
#include "platform/win/WinTypes.h"

namespace setuphost {

class VariableTable {
public:
    explicit VariableTable(uint32_t maximum = 64, uint32_t nameWidth = 32, uint32_t valueWidth = 260);
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    // The parameter text of the next call.
    void SetParameter(const std::string& text);
    // Sets a variable as the installer stores it, under its name in percent signs; a value is cut to
    // its slot's width. False when the table is full or the name does not fit (NameFits).
    bool Set(const std::string& name, const std::string& value);
    // Whether the name in its percent signs, with its terminator, fits a name slot: a cut name would
    // be another variable's.
    bool NameFits(const std::string& name) const { return name.size() + 3 <= m_record.nameWidth; }
    // The longest name that fits.
    size_t LongestName() const { return m_record.nameWidth < 3 ? 0 : m_record.nameWidth - 3; }
    // A variable's value; false when there is none.
    bool Get(const std::string& name, std::string& value) const;
    // Every variable in table order, with the names as stored ("%WINVER%").
    std::vector<std::pair<std::string, std::string>> Variables() const;
    InstallerCallRecord* Record() { return &m_record; }

private:
    std::string Slot(const std::vector<char>& table, uint32_t width, uint32_t index) const;
    InstallerCallRecord m_record{};
    std::vector<char> m_names;
    std::vector<char> m_values;
    std::string m_parameter;
};

// How an export is called: with the call record, with no argument, or with a text buffer.
enum class ExportForm { Record, NoArguments, Buffer };

// Calls `function` of a loaded library. False when the library lacks it.
bool CallExport(HMODULE module, const char* function, ExportForm form, VariableTable& table, char* buffer,
                int32_t& result);

} // namespace setuphost
