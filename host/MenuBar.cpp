#include "host/MenuBar.h"

#include <algorithm>
#include <cctype>

#include "platform/afx/CmdUI.h"
#include "platform/afx/Resource.h"

namespace host {
namespace {

std::string Plain(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != '&') s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string WithoutMarks(const char* text) {
    std::string s;
    for (const char* p = text; p && *p; ++p)
        if (*p != '&') s += *p;
    return s;
}

// The state of the command as the first sink with an update handler sets it; a command nobody
// updates is enabled.
bool AskEnabled(const std::vector<HWND>& sinks, UINT id) {
    for (HWND sink : sinks) {
        CWnd* window = CWnd::FromHandlePermanent(sink);
        if (!window) continue;
        CCmdUI state;
        state.m_nID = id;
        if (state.DoUpdate(window)) return state.m_bEnabled != FALSE;
    }
    return !sinks.empty();
}

} // namespace

std::vector<MenuBar::Item> MenuBar::Items() const {
    std::vector<Item> items;
    for (const auto& [owner, registered] : m_ui.ui) {
        for (const auto& [module, menuId] : registered.menus) {
            const platform::ResourceTable* table = platform::ResourceTableOf(module);
            if (!table) continue;
            for (const platform::ResMenu& menu : table->menus) {
                if (menu.id != menuId) continue;
                // Template order: a popup opens a level, MF_END closes the level it is in.
                std::vector<std::string> path;
                std::vector<bool> closesAfter;
                for (const platform::ResMenuItem& entry : menu.items) {
                    if (entry.flags & MF_POPUP) {
                        path.push_back(WithoutMarks(entry.text));
                        closesAfter.push_back((entry.flags & MF_END) != 0);
                        continue;
                    }
                    if (entry.id && entry.text && *entry.text) {
                        std::string full;
                        for (const std::string& level : path) full += level + " > ";
                        items.push_back({full + WithoutMarks(entry.text), entry.id,
                                         AskEnabled(registered.commandSinks, entry.id), owner});
                    }
                    if (entry.flags & MF_END) {
                        // The level ends; so does every enclosing popup that was the last of its own.
                        while (!path.empty()) {
                            path.pop_back();
                            bool last = closesAfter.back();
                            closesAfter.pop_back();
                            if (!last) break;
                        }
                    }
                }
            }
        }
    }
    return items;
}

std::optional<MenuBar::Item> MenuBar::Find(const std::string& text) const {
    const std::string wanted = Plain(text);
    for (const Item& item : Items()) {
        std::string path = Plain(item.path);
        std::string last = path.substr(path.rfind(" > ") == std::string::npos ? 0 : path.rfind(" > ") + 3);
        if (path == wanted || last == wanted) return item;
    }
    return std::nullopt;
}

bool MenuBar::Choose(const Item& item) const {
    if (!item.enabled) return false;
    auto it = m_ui.ui.find(item.owner);
    if (it == m_ui.ui.end()) return false;
    for (HWND sink : it->second.commandSinks)
        if (CWnd* window = CWnd::FromHandlePermanent(sink))
            if (window->OnCmdMsg(item.id, 0, 0, nullptr)) return true;
    return false;
}

std::vector<std::string> MenuBar::Toolbars() const {
    std::vector<std::string> toolbars;
    for (const auto& [owner, registered] : m_ui.ui)
        for (const auto& [key, caption] : registered.toolbars) toolbars.push_back(caption + " " + key);
    return toolbars;
}

} // namespace host
