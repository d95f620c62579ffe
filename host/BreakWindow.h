#pragma once
// The IDE's breakpoint window over the component's IZBreakWindowClient: its tabs, the items of a
// tab as texts the window keeps (the texts the component hands over are freed once read), and the
// edit, enable, remove and capability requests of a person.
#include <string>
#include <vector>

#include "host/ComponentHost.h"
#include "platform/ide/Services.h"

namespace host {

struct BreakWindowRow {
    int number = 0;
    std::string type;
    int state = 0; // 1 enabled, 2 disabled
    int kind = 0;
    DWORD address = 0;
    std::string condition;
    std::string action;
};

class BreakWindow {
public:
    explicit BreakWindow(ComponentHost& host) : m_host(host) {}

    // The client the component registered, or null.
    IZBreakWindowClient* Client() const;
    // The tab names, or empty without a client.
    std::vector<std::string> Tabs();
    // The items of the tab, read one after the other until the client has no more.
    std::vector<BreakWindowRow> Items(int tab);
    HRESULT Edit(int tab, int index);
    HRESULT Enable(int tab, int index, bool enable);
    HRESULT Remove(int tab, int index);
    HRESULT Capabilities(int tab, int index, int* bits);

private:
    ComponentHost& m_host;
};

} // namespace host
