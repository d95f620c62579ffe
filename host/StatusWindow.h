#pragma once
// The stand-in IDE's status window: one page for every client advised under IZStatusClient. A
// page is drawn by reading its page information and its rows; it is drawn again whenever a
// component posts or sends HostEventStatusPageChanged with the page's id.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ComponentHost.h"

struct IZStatusClient;

namespace host {

class StatusWindow {
public:
    struct Page {
        GUID id{};
        std::string title, header1, header2;
        LONG width1 = 0, width2 = 0;
        std::vector<std::string> rows; // "item\tstatus", as the page gave them
    };

    // Watches the host's events from now on.
    explicit StatusWindow(ComponentHost& host);
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    // Every page advised now, drawn afresh, in the order of advice.
    std::vector<Page> Pages() const;
    // The page whose title is this (any case), drawn afresh.
    std::optional<Page> Find(const std::string& title) const;
    // How often the page was redrawn on the components' request, and its rows as last drawn then.
    int Redraws(const GUID& pageId) const;
    std::vector<std::string> LastDrawn(const GUID& pageId) const;

    // The page as the console shows it: the title, then one line per row with its two columns.
    static std::string Format(const Page& page);

private:
    static Page Draw(IZStatusClient* client);
    std::vector<IZStatusClient*> Clients() const;
    void OnEvent(const EventRecord& event);

    ComponentHost& m_host;
    std::map<std::string, int> m_redraws; // by page id text
    std::map<std::string, std::vector<std::string>> m_lastDrawn;
};

} // namespace host
