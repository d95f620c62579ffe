#pragma once
// The stand-in IDE's menu bar and toolbars, made of what the components registered with the UI
// add-in service: each registered menu is read from the resource module it was registered with;
// an item's state comes from the owner's command sinks (their command-update handlers), and
// choosing an enabled item sends its command to them.
#include <optional>
#include <string>
#include <vector>

#include "host/AddinUiService.h"

namespace host {

class MenuBar {
public:
    struct Item {
        std::string path; // "Setup > Emulator > System...", without the '&' marks
        UINT id = 0;
        bool enabled = false;
        ULONG_PTR owner = 0;
    };

    explicit MenuBar(AddinUiService& ui) : m_ui(ui) {}

    // Every command item of every registered menu, with its state asked now.
    std::vector<Item> Items() const;
    // The item whose text or path is this (any case, '&' marks ignored), or null.
    std::optional<Item> Find(const std::string& text) const;
    // Sends the item's command to its owner's command sinks; false when it is disabled.
    bool Choose(const Item& item) const;
    // The registered toolbars: "caption (key)".
    std::vector<std::string> Toolbars() const;

private:
    AddinUiService& m_ui;
};

} // namespace host
