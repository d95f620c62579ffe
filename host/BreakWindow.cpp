/*
 * Reads the component's breakpoint tabs and rows through its window client and passes a person's
 * requests on to it. The client is looked up for each call and nothing is cached, so indexes refer
 * to the client's current order. Texts handed over are copied and freed at once.
 */
#include "host/BreakWindow.h"

#include "host/ServiceFace.h"

namespace host {
namespace {

// The window takes the text and frees it.
std::string Take(BSTR& text) {
    std::string s = platform::BstrToAnsi(text);
    SysFreeString(text);
    // Clearing the caller's pointer keeps the component's item from pointing at freed text.
    text = nullptr;
    return s;
}

// Bounds the reading in Items, so a client that never reports an end cannot keep the loop running.
constexpr int kMostItems = 1024;

// The text as the window's list draws it: the list takes "&&" for one ampersand and a single "&"
// as the mark of the next character, as menus do.
std::string Drawn(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // "A&&B" becomes "A&B" and "&Run" becomes "Run"; a lone "&" at the end has nothing to mark
        // and stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

IZBreakWindowClient* BreakWindow::Client() const {
    return static_cast<IZBreakWindowClient*>(m_host.FindServer(IID_IZBreakWindowClient));
}

std::vector<std::string> BreakWindow::Tabs() {
    std::vector<std::string> tabs;
    IZBreakWindowClient* client = Client();
    BSTR names = nullptr;
    if (!client || FAILED(client->GetTabNames(&names))) return tabs;
    return SplitAtTabs(Take(names));
}

std::vector<BreakWindowRow> BreakWindow::Items(int tab) {
    std::vector<BreakWindowRow> rows;
    IZBreakWindowClient* client = Client();
    for (int i = 0; client && i < kMostItems; ++i) {
        BreakWindowItem* item = nullptr;
        if (FAILED(client->GetItemText(tab, i, &item)) || !item) break;
        BreakWindowRow row;
        row.number = item->number;
        row.type = Drawn(Take(item->typeText));
        // The row has no place for text1 and text2, but they are taken all the same, because Take
        // also frees them.
        Take(item->text1);
        row.state = item->state;
        row.kind = item->locationKind;
        row.address = item->address;
        Take(item->text2);
        row.condition = Drawn(Take(item->conditionText));
        row.action = Drawn(Take(item->actionText));
        rows.push_back(row);
    }
    return rows;
}

HRESULT BreakWindow::Edit(int tab, int index) {
    IZBreakWindowClient* client = Client();
    return client ? client->EditItem(tab, index) : E_NOINTERFACE;
}

HRESULT BreakWindow::Enable(int tab, int index, bool enable) {
    IZBreakWindowClient* client = Client();
    return client ? client->EnableItem(tab, index, enable ? VARIANT_TRUE : VARIANT_FALSE) : E_NOINTERFACE;
}

HRESULT BreakWindow::Remove(int tab, int index) {
    IZBreakWindowClient* client = Client();
    return client ? client->RemoveItem(tab, index) : E_NOINTERFACE;
}

HRESULT BreakWindow::Capabilities(int tab, int index, int* bits) {
    IZBreakWindowClient* client = Client();
    return client ? client->GetItemCapabilities(tab, index, bits) : E_NOINTERFACE;
}

} // namespace host
