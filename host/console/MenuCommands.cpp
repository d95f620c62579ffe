// The menu bar the components registered, and the component's Start/Stop Function Setting menu command.
#include "host/Console.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/MenuBar.h"
#include "platform/afx/Wnd.h"

namespace host {

// Both commands work on the menus the component registered in m_ide.scripted.ui, which MenuBar
// presents as items with a path, an id and an enabled state. StartStop sends one fixed command id
// straight to the registered windows, while Menu lists the bar or has MenuBar choose an item. A
// refusal prints its reason and returns Failed.
Outcome Console::StartStop(const Args&) {
    constexpr WPARAM kStartStopCommand = 32870;
    const std::string prefix = "commandsink:";
    std::vector<HWND> windows;
    // The handle is the hexadecimal text after the prefix: "commandsink:1A2B" gives window 0x1A2B.
    for (const auto& [owner, keys] : m_ide.scripted.ui.registrations)
        for (const auto& [key, slot] : keys)
            if (key.rfind(prefix, 0) == 0)
                windows.push_back(reinterpret_cast<HWND>(std::strtoull(key.c_str() + prefix.size(), nullptr, 16)));
    if (windows.empty()) {
        m_out << "startstop: the component registered no command window for its menus\n";
        return Outcome::Failed;
    }
    // As the IDE offers it: not while the component's menu item is disabled.
    for (const MenuBar::Item& item : MenuBar(m_ide.scripted.ui).Items())
        if (item.id == kStartStopCommand && !item.enabled) {
            m_out << "startstop: " << item.path << " is disabled (the device has no start/stop function, or no "
                  << "target is connected, or it runs)\n";
            return Outcome::Failed;
        }
    // Only a listed, disabled item refuses; without one the command still goes out. SendMessage
    // returns once the window has handled it, so "done" comes after that.
    for (HWND window : windows)
        ::SendMessage(window, WM_COMMAND, kStartStopCommand, 0);
    m_out << "startstop: done\n";
    return Outcome::Done;
}

Outcome Console::Menu(const Args& args) {
    MenuBar bar(m_ide.scripted.ui);
    if (args.empty()) {
        for (const MenuBar::Item& item : bar.Items())
            m_out << "  " << item.path << " (" << item.id << ")" << (item.enabled ? "" : " disabled") << "\n";
        for (const std::string& toolbar : bar.Toolbars()) m_out << "  toolbar " << toolbar << "\n";
        return Outcome::Done;
    }
    // Only the first argument is looked up, so a path with spaces must arrive as one argument.
    std::optional<MenuBar::Item> item = bar.Find(args[0]);
    if (!item) {
        m_out << "menu: no item " << args[0] << "\n";
        return Outcome::Failed;
    }
    if (!bar.Choose(*item)) {
        m_out << "menu: " << item->path << " is disabled\n";
        return Outcome::Failed;
    }
    m_out << "menu: " << item->path << "\n";
    return Outcome::Done;
}

} // namespace host
