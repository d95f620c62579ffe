#pragma once
// The generator's string-table texts that the tests need, as the current resource module's table.
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"

namespace sxtest {

inline const platform::ResString kStrings[] = {
    {68, "c"},
    {70, "src"},
    {73, "Internal Error.\nProject Generator failed to run."},
    {100, "Other"},
    {19016, "Multiple files have been registered as <%s>.\nChange the file names."},
    {19099, "Input a value from %u to %u."},
};

class TestStrings {
public:
    TestStrings() : m_module(AfxGetResourceHandle()) {
        m_table.strings = kStrings;
        platform::RegisterResourceModule(m_module, &m_table);
    }
    ~TestStrings() { platform::RegisterResourceModule(m_module, nullptr); }
    TestStrings(const TestStrings&) = delete;
    TestStrings& operator=(const TestStrings&) = delete;

private:
    HINSTANCE m_module;
    platform::ResourceTable m_table;
};

} // namespace sxtest
