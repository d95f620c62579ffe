#include "host/BreakService.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/ServiceFace.h"

namespace host {

HRESULT IdeBreakpointList::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<IdeBreakpointList, IZBreakpointList>(this, riid, ppv, {IID_IZBreakpointList});
}

HRESULT IdeBreakpointList::OutputLine(BSTR line) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_lines.push_back(platform::BstrToAnsi(line));
    return S_OK;
}

std::vector<std::string> IdeBreakpointList::TakeLines() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

HRESULT BreakService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<BreakService, IZBreakService>(this, riid, ppv, {IID_IZBreakService});
}

IZTPCBreakClient* BreakService::Client() const {
    IUnknown* server = m_host.FindServer(IID_IZTPCBreakClient);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTPCBreakClient, &face))) return nullptr;
    return static_cast<IZTPCBreakClient*>(face);
}

HRESULT BreakService::Call(const Action& action) {
    if (!m_deferred) {
        IZTPCBreakClient* client = Client();
        return client ? action(client) : E_FAIL;
    }
    m_pending.push_back(action);
    return S_OK;
}

int BreakService::RunPending() {
    std::vector<Action> pending;
    pending.swap(m_pending);
    IZTPCBreakClient* client = Client();
    if (client)
        for (const Action& action : pending)
            action(client);
    return static_cast<int>(pending.size());
}

HRESULT BreakService::AddNow(IZTPCBreakClient* client, DWORD address, const GUID& owner, const std::string& name,
                             LONG* cookie) {
    BSTR text = platform::AnsiToBstr(name.c_str());
    LONG given = -1;
    const HRESULT hr = client->AddBreakpoint(address, owner, text, &given);
    SysFreeString(text);
    if (FAILED(hr)) return hr;
    // The target keeps one breakpoint per address: a new one takes the place of the old.
    for (auto it = m_list.begin(); it != m_list.end();)
        it = it->address == address ? m_list.erase(it) : it + 1;
    m_list.push_back({address, owner, name, given, true});
    if (cookie) *cookie = given;
    return hr;
}

HRESULT BreakService::RemoveNow(IZTPCBreakClient* client, LONG cookie) {
    const HRESULT hr = client->RemoveBreakpoint(cookie);
    if (FAILED(hr)) return hr;
    for (auto it = m_list.begin(); it != m_list.end();)
        it = (cookie == -1 || it->cookie == cookie) ? m_list.erase(it) : it + 1;
    return hr;
}

HRESULT BreakService::EnableNow(IZTPCBreakClient* client, LONG cookie, bool enable) {
    const HRESULT hr = client->EnableBreakpoint(cookie, enable ? VARIANT_BOOL(1) : VARIANT_BOOL(0));
    if (FAILED(hr)) return hr;
    for (IdeBreakpoint& b : m_list)
        if (cookie == -1 || b.cookie == cookie) b.enabled = enable;
    return hr;
}

HRESULT BreakService::AddBreakpoint(DWORD address, DWORD owner1, DWORD owner2, DWORD owner3, DWORD owner4, BSTR name,
                                    LONG* cookie) {
    GUID owner;
    const DWORD words[4] = {owner1, owner2, owner3, owner4};
    std::memcpy(&owner, words, sizeof owner);
    const std::string text = platform::BstrToAnsi(name);
    if (cookie) *cookie = -1;
    return Call([=, this](IZTPCBreakClient* c) { return AddNow(c, address, owner, text, m_deferred ? nullptr : cookie); });
}

HRESULT BreakService::RemoveBreakpoint(LONG cookie) {
    return Call([=, this](IZTPCBreakClient* c) { return RemoveNow(c, cookie); });
}

HRESULT BreakService::EnableBreakpoint(LONG cookie, LONG state) {
    return Call([=, this](IZTPCBreakClient* c) { return EnableNow(c, cookie, (state & 0xFFFF) == 1); });
}

HRESULT BreakService::SetBreakpoint(DWORD address, LONG* cookie) {
    const std::string text = Formatted("H'%08X", static_cast<unsigned>(address));
    return Call([=, this](IZTPCBreakClient* c) {
        return AddNow(c, address, CLSID_IdeBreakpointOwner, text, m_deferred ? nullptr : cookie);
    });
}

HRESULT BreakService::Enable(LONG cookie, bool enable) {
    return Call([=, this](IZTPCBreakClient* c) { return EnableNow(c, cookie, enable); });
}

int BreakService::Reinstate() {
    IZTPCBreakClient* client = Client();
    std::vector<IdeBreakpoint> kept;
    kept.swap(m_list);
    if (!client) {
        m_list = kept;
        return 0;
    }
    int taken = 0;
    for (const IdeBreakpoint& b : kept) {
        LONG cookie = -1;
        if (FAILED(AddNow(client, b.address, b.owner, b.name, &cookie))) continue;
        ++taken;
        if (!b.enabled) EnableNow(client, cookie, false);
    }
    return taken;
}

void BreakService::Forget() {
    m_pending.clear();
    for (IdeBreakpoint& b : m_list)
        b.cookie = -1;
}

bool BreakService::Save(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    for (const IdeBreakpoint& b : m_list) {
        out << Formatted("%08X %s %d ", static_cast<unsigned>(b.address), GuidText(b.owner).c_str(), b.enabled ? 1 : 0)
            << b.name << "\n";
    }
    // What is still buffered may fail to reach the disk only as the file closes.
    out.close();
    return !out.fail();
}

bool BreakService::Load(const std::string& path) {
    m_list.clear();
    std::ifstream in(path);
    if (!in) return true;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string address, owner;
        int enabled = 0;
        if (!(words >> address >> owner >> enabled)) continue;
        std::string name;
        std::getline(words >> std::ws, name);
        GUID id{};
        if (owner.size() != 38 || owner[0] != '{' || !platform::ParseGuidDigits(owner.c_str() + 1, id)) continue;
        // The file is the user's to edit: an address that is no 32-bit hexadecimal number drops its line.
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(address.c_str(), &end, 16);
        if (address[0] == '-' || address[0] == '+' || errno || *end || value > 0xFFFFFFFFull) continue;
        m_list.push_back({static_cast<DWORD>(value), id, name, -1, enabled != 0});
    }
    return true;
}

HRESULT RegisterService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<RegisterService, IZRegisterService>(this, riid, ppv, {IID_IZRegisterService});
}

HRESULT RegisterService::GetRegisterFlags(LONG number, DWORD* flags) {
    if (!flags) return E_POINTER;
    asked.push_back(number);
    *flags = 0;
    for (const auto& [n, f] : registerFlags)
        if (n == number) *flags = f;
    return S_OK;
}

} // namespace host
