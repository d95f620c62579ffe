#include "host/BreakService.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/SavedFile.h"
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

bool BreakService::TargetHoldsAny() const {
    return std::any_of(m_list.begin(), m_list.end(), [](const IdeBreakpoint& b) { return b.cookie != -1; });
}

// -1 (every breakpoint) reaches the breakpoints the list keeps without the target as well. A
// removal asks the target only while it holds some, or when the list is empty (its answer then
// says so).
HRESULT BreakService::RemoveNow(IZTPCBreakClient* client, LONG cookie) {
    const bool targetAsked = cookie != -1 || TargetHoldsAny() || m_list.empty();
    const HRESULT hr = targetAsked ? client->RemoveBreakpoint(cookie) : S_OK;
    if (FAILED(hr)) return hr;
    for (auto it = m_list.begin(); it != m_list.end();)
        it = (cookie == -1 || it->cookie == cookie) ? m_list.erase(it) : it + 1;
    return hr;
}

HRESULT BreakService::EnableNow(IZTPCBreakClient* client, LONG cookie, bool enable) {
    const bool keptChange = cookie == -1 && std::any_of(m_list.begin(), m_list.end(), [&](const IdeBreakpoint& b) {
                                return b.cookie == -1 && b.enabled != enable;
                            });
    const HRESULT hr = client->EnableBreakpoint(cookie, enable ? VARIANT_BOOL(1) : VARIANT_BOOL(0));
    // The target answers E_FAIL when none of its breakpoints changed; one kept without it did.
    if (hr == E_FAIL && keptChange) {
        for (IdeBreakpoint& b : m_list)
            if (b.cookie == -1) b.enabled = enable;
        return S_OK;
    }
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
        if (FAILED(AddNow(client, b.address, b.owner, b.name, &cookie))) {
            // The user's breakpoint is not lost to a device that does not take it: the list keeps
            // it without a cookie, saves it and gives it again at the next connection.
            m_list.push_back(b);
            m_list.back().cookie = -1;
            continue;
        }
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
    std::string text;
    for (const IdeBreakpoint& b : m_list) {
        text += Formatted("%08X %s %d ", static_cast<unsigned>(b.address), GuidText(b.owner).c_str(), b.enabled ? 1 : 0) +
                b.name + "\n";
    }
    return WriteSavedFile(path, text, m_unreadable);
}

namespace {

// The address word of a saved line: one to eight hexadecimal digits.
const char* AddressProblem(const std::string& word, DWORD& address) {
    if (word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "the address is not hexadecimal";
    const size_t digits = word.size() - std::min(word.find_first_not_of('0'), word.size());
    if (digits > 8) return "the address is beyond 32 bits";
    address = static_cast<DWORD>(std::strtoul(word.c_str(), nullptr, 16));
    return nullptr;
}

} // namespace

bool BreakService::Load(const std::string& path, std::vector<std::string>* problems) {
    m_list.clear();
    auto take = [this](const std::string& line) -> std::string {
        std::istringstream words(line);
        std::string address, owner;
        int enabled = 0;
        GUID id{};
        DWORD value = 0;
        const char* problem = nullptr;
        if (!(words >> address >> owner >> enabled))
            problem = "not an address, an owner and a state";
        else if (!(problem = AddressProblem(address, value)) &&
                 (owner.size() != 38 || owner[0] != '{' || owner[37] != '}' ||
                  !platform::ParseGuidDigits(owner.c_str() + 1, id)))
            problem = "the owner is not a class id";
        if (problem) return std::string(problem) + "; no breakpoint is set from it";
        std::string name;
        std::getline(words >> std::ws, name);
        m_list.push_back({value, id, name, -1, enabled != 0});
        return "";
    };
    return ReadSavedLines(path, take, m_unreadable, problems) != SavedFile::Unreadable;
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
