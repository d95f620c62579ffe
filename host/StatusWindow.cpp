/*
 * Draws status pages by asking the host's active status clients for their page information and
 * rows. The clients are looked up again for each drawing, so one that is no longer active drops
 * out. Redraw requests come in as host events through the observer added by the constructor, and
 * only these change the redraw counts and the last drawn rows; Pages and Find leave both alone.
 */
#include "host/StatusWindow.h"

#include <algorithm>
#include <cctype>

#include "host/HostText.h"
#include "platform/ide/Target.h"

namespace host {
namespace {

// A GUID has no ordering of its own, so the maps are keyed by its text.
std::string Key(const GUID& id) {
    return GuidText(id);
}

bool SameText(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one. The casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

StatusWindow::StatusWindow(ComponentHost& host) : m_host(host) {
    // The observer holds a bare this pointer, so the window has to stay in place for as long as
    // the host delivers events.
    m_host.AddEventObserver([this](const EventRecord& event) { OnEvent(event); });
}

std::vector<IZStatusClient*> StatusWindow::Clients() const {
    std::vector<IZStatusClient*> clients;
    // The interface id is what makes the cast of face valid, so it is tested before the cast.
    for (const InterfaceRecord& c : m_host.Clients())
        if (c.active && c.iid == IID_IZStatusClient) clients.push_back(static_cast<IZStatusClient*>(c.face));
    return clients;
}

// A client that fails part way still yields a page: an empty one when the page information fails,
// one with title and headers but no rows when the count fails.
StatusWindow::Page StatusWindow::Draw(IZStatusClient* client) {
    Page page;
    BSTR title = nullptr, header1 = nullptr, header2 = nullptr;
    if (FAILED(client->GetPageInfo(&page.id, &title, &header1, &header2, &page.width1, &page.width2))) return page;
    page.title = TakeText(title);
    page.header1 = TakeText(header1);
    page.header2 = TakeText(header2);
    LONG count = 0;
    if (FAILED(client->GetItemCount(page.id, &count))) return page;
    for (LONG i = 0; i < count; ++i) {
        BSTR text = nullptr;
        HRESULT hr = client->GetItemText(page.id, i, &text);
        std::string row = TakeText(text);
        // A row whose call failed is left out, so the position in rows can be lower than the
        // client's item index.
        if (SUCCEEDED(hr)) page.rows.push_back(row);
    }
    return page;
}

std::vector<StatusWindow::Page> StatusWindow::Pages() const {
    std::vector<Page> pages;
    for (IZStatusClient* client : Clients()) pages.push_back(Draw(client));
    return pages;
}

std::optional<StatusWindow::Page> StatusWindow::Find(const std::string& title) const {
    for (Page& page : Pages())
        if (SameText(page.title, title)) return page;
    return std::nullopt;
}

void StatusWindow::OnEvent(const EventRecord& event) {
    // The event by which a component asks for one of its pages to be redrawn is the only one whose
    // argument the host reads: the address of the page id.
    if (!event.guidArg) return;
    for (IZStatusClient* client : Clients()) {
        GUID id{};
        BSTR texts[3] = {};
        LONG widths[2] = {};
        if (FAILED(client->GetPageInfo(&id, &texts[0], &texts[1], &texts[2], &widths[0], &widths[1]))) continue;
        // Only the id is needed here, so the three texts are freed at once; SysFreeString accepts
        // null.
        for (BSTR t : texts) SysFreeString(t);
        if (id != *event.guidArg) continue;
        const std::string key = Key(id);
        // Clients sharing a page id are each counted, and the rows of the last one remain.
        ++m_redraws[key];
        m_lastDrawn[key] = Draw(client).rows;
    }
}

int StatusWindow::Redraws(const GUID& pageId) const {
    // find is used because indexing would insert an entry for a page that was never redrawn.
    auto it = m_redraws.find(Key(pageId));
    return it == m_redraws.end() ? 0 : it->second;
}

std::vector<std::string> StatusWindow::LastDrawn(const GUID& pageId) const {
    auto it = m_lastDrawn.find(Key(pageId));
    return it == m_lastDrawn.end() ? std::vector<std::string>() : it->second;
}

std::string StatusWindow::Format(const Page& page) {
    std::string text = "[" + page.title + "]\n";
    for (const std::string& row : page.rows) {
        size_t tab = row.find('\t');
        std::string item = tab == std::string::npos ? row : row.substr(0, tab);
        std::string status = tab == std::string::npos ? std::string() : row.substr(tab + 1);
        // Pads the item to 30 characters but never cuts it. With the two leading spaces and the
        // separating one, the status starts after 33 characters; a longer item pushes it to the
        // right.
        item.resize(std::max<size_t>(item.size(), 30), ' ');
        text += "  " + item + " " + status + "\n";
    }
    return text;
}

} // namespace host
