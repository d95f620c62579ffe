// Breakpoints of the IDE's list, given to the target through its PC-break face, and the target's break
// list.
#include "host/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/ide/TargetServers.h"

namespace host {

void Console::ReinstateBreakpoints() {
    const size_t kept = m_ide.breaks.List().size();
    if (kept == 0) return;
    const int taken = m_ide.breaks.Reinstate();
    m_out << "breakpoints reinstated: " << taken << " of " << kept << "\n";
    for (const IdeBreakpoint& b : m_ide.breaks.List())
        if (b.targetCookie == -1)
            m_out << Formatted("breakpoint at 0x%08X kept in the IDE's list, not in the target\n",
                               static_cast<unsigned>(b.address));
}

Outcome Console::Break(const Args& args) {
    const std::string what = Lower(args[0]);
    if (what == "list") {
        if (args.size() != 1) return BreakUsage();
        return BreakList();
    }
    auto connected = [this] {
        if (!m_targetConnected) m_out << "break: connect a target first\n";
        return m_targetConnected;
    };
    if (what == "enable" || what == "disable" || what == "remove") {
        if (args.size() != 2) return BreakUsage();
        char* end = nullptr;
        errno = 0;
        const long cookie = std::strtol(args[1].c_str(), &end, 0);
        if (*end || end == args[1].c_str()) return BreakUsage();
        if (!connected()) return Outcome::Failed;
        // A number no cookie can be is refused as one the list does not have.
        if (errno || cookie < -1 || cookie > 0x7FFFFFFF) {
            m_out << "break: no breakpoint has the cookie " << args[1] << "\n";
            return Outcome::Failed;
        }
        const std::vector<IdeBreakpoint> before = m_ide.breaks.List();
        const HRESULT hr = what == "remove" ? m_ide.breaks.Remove(LONG(cookie))
                                            : m_ide.breaks.Enable(LONG(cookie), what == "enable");
        const char* call = what == "remove" ? "RemoveBreakpoint" : "EnableBreakpoint";
        const auto addressed = [&](const IdeBreakpoint& b) { return cookie == -1 || b.cookie == cookie; };
        const bool known = cookie == -1 || std::any_of(before.begin(), before.end(), addressed);
        // The cookies are the IDE's: one the list does not have names no breakpoint, running or not.
        if (!known) {
            m_out << "break: no breakpoint has the cookie " << args[1] << "\n";
            return Outcome::Failed;
        }
        // The target refuses without a word what the list shows cannot be done: said from the list.
        if (hr == E_FAIL && known && !m_ide.runState.Running()) {
            const bool state = what == "enable";
            if (before.empty()) {
                m_out << "break: there is no breakpoint\n";
                return Outcome::Failed;
            }
            if (what != "remove" && std::all_of(before.begin(), before.end(), [&](const IdeBreakpoint& b) {
                    return !addressed(b) || b.enabled == state;
                })) {
                m_out << "break: " << (cookie == -1 ? "every breakpoint is " : "the breakpoint is ")
                      << (state ? "enabled" : "disabled") << " already\n";
                return Outcome::Failed;
            }
        }
        Report(call, hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    DWORD address = 0;
    if (args.size() != 1 || !IsNumberText(args[0])) return BreakUsage();
    // A number past the 32-bit address space is read, and refused, as the memory commands do.
    if (!ParseNumber(args[0], 0xFFFFFFFFull, address)) {
        m_out << "break: invalid address " << args[0] << " (an address is 0 to 0xFFFFFFFF)\n";
        return Outcome::Failed;
    }
    if (!connected()) return Outcome::Failed;
    // The target holds one breakpoint an address: a second set there answers with the one that stands.
    if (const IdeBreakpoint* standing = m_ide.breaks.Standing(address)) {
        m_out << Formatted("break: a breakpoint stands at 0x%08X already (%s)\ncookie %ld\n",
                           static_cast<unsigned>(address), standing->enabled ? "enabled" : "disabled",
                           static_cast<long>(standing->cookie));
        return Outcome::Done;
    }
    LONG cookie = -1;
    const HRESULT hr = m_ide.breaks.SetBreakpoint(address, &cookie);
    Report("AddBreakpoint", hr);
    // Past the device's addresses, an argument the target does not take: the text of every refusal
    // where the device has no memory (the target's own refusal says it itself).
    if (hr == E_INVALIDARG) SayOutside("break", address, address);
    if (FAILED(hr)) return Outcome::Failed;
    if (cookie >= 0) m_out << "cookie " << cookie << "\n";
    return Outcome::Done;
}

Outcome Console::BreakUsage() {
    return Misused("usage: break ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE");
}

Outcome Console::BreakList() {
    m_out << "IDE breakpoints: " << m_ide.breaks.List().size() << "\n";
    for (const IdeBreakpoint& b : m_ide.breaks.List()) {
        const bool own = b.owner == CLSID_IdeBreakpointOwner;
        m_out << Formatted("  cookie %ld at 0x%08X %s, ", static_cast<long>(b.cookie),
                           static_cast<unsigned>(b.address), b.enabled ? "enabled" : "disabled")
              << (own ? "the IDE's" : "the target's") << " \"" << b.name << "\""
              << (m_targetConnected && b.targetCookie == -1 ? ", not in the target" : "") << "\n";
    }
    IUnknown* server = m_ide.host.FindServer(IID_IZBreakListClient);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZBreakListClient, &face)) || !face) {
        m_out << "break list: no target break list (connect a target first)\n";
        return Outcome::Done;
    }
    auto* list = static_cast<IZBreakListClient*>(face);
    int index = -1;
    BreakListItemInfo* info = nullptr;
    m_out << "target break list:\n";
    while (list->GetNextItem(index, &info) == 0 && info) {
        ++index;
        const std::string kind = info->kindName ? platform::BstrToAnsi(info->kindName) : "";
        m_out << Formatted("  %d %s #%u %s at 0x%08X", index, kind.c_str(), static_cast<unsigned>(info->index),
                           info->enabled ? "enabled" : "disabled",
                           static_cast<unsigned>(kind == "BCY" ? info->cycle : info->key))
              << " " << (info->actionText ? platform::BstrToAnsi(info->actionText) : "") << "\n";
    }
    if (index < 0) m_out << "  (empty)\n";
    return Outcome::Done;
}

} // namespace host
