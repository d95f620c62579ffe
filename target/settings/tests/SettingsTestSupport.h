// Helpers the settings tests share.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/UiDriver.h"

namespace settingstest {

// The texts of a combo box's items, in their order.
inline std::vector<std::string> ComboItems(platform::DialogActor& d, int id) {
    auto* list = static_cast<CComboBox*>(d.Control(id));
    std::vector<std::string> items;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CString text;
        list->GetLBText(i, text);
        items.push_back(static_cast<LPCSTR>(text));
    }
    return items;
}

} // namespace settingstest
