/*
 * Keeps installer variables in two flat buffers of fixed-width slots and exposes them through a
 * call record that points into that memory. A called library gets the record itself, so it can
 * alter slots and count directly, and the readers here look at the shared memory again each time.
 */
#include "tools/setuphost/SetupHost.h"

#include <cstring>

#include "platform/win/Module.h"

namespace setuphost {

// The buffers never change size after this, which keeps the record's pointers valid. The defaults
// give 64 * 32 = 2048 bytes of names and 64 * 260 = 16640 of values; widening to size_t comes
// before the multiplication so that it cannot wrap at 32 bits.
VariableTable::VariableTable(uint32_t maximum, uint32_t nameWidth, uint32_t valueWidth)
    : m_names(size_t(maximum) * nameWidth, '\0'), m_values(size_t(maximum) * valueWidth, '\0') {
    m_record.maximum = maximum;
    m_record.nameWidth = nameWidth;
    m_record.valueWidth = valueWidth;
    m_record.names = m_names.data();
    m_record.values = m_values.data();
    m_record.parameter = m_parameter.c_str();
}

void VariableTable::SetParameter(const std::string& text) {
    m_parameter = text;
    // The assignment may move the string's storage, so the pointer is taken again.
    m_record.parameter = m_parameter.c_str();
}

std::string VariableTable::Slot(const std::vector<char>& table, uint32_t width, uint32_t index) const {
    const char* p = table.data() + size_t(index) * width;
    // The length is capped at the slot width, so a slot filled without a terminator does not run
    // on into its neighbour.
    return std::string(p, strnlen(p, width));
}

bool VariableTable::Set(const std::string& name, const std::string& value) {
    if (!NameFits(name)) return false;
    std::string stored = "%" + name + "%";
    // An index equal to the count means "not found". A known name reuses its slot, so it can be
    // updated even when the table is full.
    uint32_t index = m_record.count;
    for (uint32_t i = 0; i < m_record.count; ++i)
        if (Slot(m_names, m_record.nameWidth, i) == stored) index = i;
    if (index == m_record.count) {
        if (m_record.count >= m_record.maximum) return false;
        char* slot = m_names.data() + size_t(index) * m_record.nameWidth;
        std::strncpy(slot, stored.c_str(), m_record.nameWidth - 1);
        ++m_record.count;
    }
    char* slot = m_values.data() + size_t(index) * m_record.valueWidth;
    // strncpy leaves the last byte alone, so clearing the slot guarantees the terminator. With
    // width 260 a value of 300 characters keeps its first 259.
    std::memset(slot, 0, m_record.valueWidth);
    std::strncpy(slot, value.c_str(), m_record.valueWidth - 1);
    return true;
}

bool VariableTable::Get(const std::string& name, std::string& value) const {
    std::string stored = "%" + name + "%";
    // A library can change the count through the record; the second bound keeps the loop inside
    // the buffers.
    for (uint32_t i = 0; i < m_record.count && i < m_record.maximum; ++i)
        if (Slot(m_names, m_record.nameWidth, i) == stored) {
            value = Slot(m_values, m_record.valueWidth, i);
            return true;
        }
    value.clear();
    return false;
}

std::vector<std::pair<std::string, std::string>> VariableTable::Variables() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (uint32_t i = 0; i < m_record.count && i < m_record.maximum; ++i)
        out.emplace_back(Slot(m_names, m_record.nameWidth, i), Slot(m_values, m_record.valueWidth, i));
    return out;
}

bool CallExport(HMODULE module, const char* function, ExportForm form, VariableTable& table, char* buffer,
                int32_t& result) {
    // The export carries no signature, so the caller's form must match how the function was built.
    // When the lookup fails, the result is left untouched.
    FARPROC entry = GetProcAddress(module, function);
    if (!entry) return false;
    switch (form) {
    case ExportForm::Record:
        result = reinterpret_cast<InstallerFunction>(entry)(table.Record());
        break;
    case ExportForm::NoArguments:
        result = reinterpret_cast<int32_t (*)()>(entry)();
        break;
    case ExportForm::Buffer:
        result = reinterpret_cast<int32_t (*)(char*)>(entry)(buffer);
        break;
    }
    return true;
}

} // namespace setuphost
