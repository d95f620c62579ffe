/*
 * Keeps the IDE's breakpoints and carries requests for them to the connected target. Each request
 * becomes an action that Call runs at once or queues for RunPending; the ...Now methods ask the
 * target first and change the list only when the request succeeds. An entry has two cookies, the
 * IDE's lasting one and the target's, which is -1 while no target holds it. Load fills the list
 * without cookies, Reinstate gives it to a target, Forget drops the target's cookies and Save
 * writes the list out. Two smaller services collect listing lines and answer register flags.
 */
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
    // Lines may come from another thread than the one that takes them, so both methods hold the
    // lock while they touch m_lines.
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

// The client is looked up for each request and not stored, so a target that connects or leaves
// between two requests is noticed.
IZTPCBreakClient* BreakService::Client() const {
    IUnknown* server = m_host.FindServer(IID_IZTPCBreakClient);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTPCBreakClient, &face))) return nullptr;
    return static_cast<IZTPCBreakClient*>(face);
}

// A queued request answers S_OK before the target has seen it, so the caller does not learn of a
// later refusal. Without deferral, a missing client gives E_FAIL.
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
    // The queue is emptied before the actions run: a request that the target makes from inside an
    // action joins the new queue and waits for the next RunPending, instead of changing the vector
    // under the loop.
    pending.swap(m_pending);
    IZTPCBreakClient* client = Client();
    if (client)
        for (const Action& action : pending)
            action(client);
    return static_cast<int>(pending.size());
}

LONG BreakService::NewCookie(LONG given) const {
    // A reinstatement's breakpoints keep their cookies: those not given to the target yet count too.
    auto taken = [&](LONG n) {
        auto holds = [n](const IdeBreakpoint& b) { return b.cookie == n; };
        return std::any_of(m_list.begin(), m_list.end(), holds) ||
               (m_reinstating && std::any_of(m_reinstating->begin(), m_reinstating->end(), holds));
    };
    // With cookies 0, 1 and 5 in the list, a given 3 is free and is used, while a given 1 is taken
    // and becomes 6, one above the highest. A negative number is not accepted either; in an empty
    // list it becomes 0.
    if (given >= 0 && !taken(given)) return given;
    LONG next = 0;
    for (const IdeBreakpoint& b : m_list) next = std::max(next, b.cookie + 1);
    if (m_reinstating)
        for (const IdeBreakpoint& b : *m_reinstating) next = std::max(next, b.cookie + 1);
    return next;
}

HRESULT BreakService::AddNow(IZTPCBreakClient* client, DWORD address, const GUID& owner, const std::string& name,
                             LONG keep, LONG* given, LONG* cookie) {
    BSTR text = platform::AnsiToBstr(name.c_str());
    LONG targetCookie = -1;
    const HRESULT hr = client->AddBreakpoint(address, owner, text, &targetCookie);
    // The text is freed before the result is looked at, so a refusal does not leak it. A refusal
    // also leaves the list as it was.
    SysFreeString(text);
    if (FAILED(hr)) return hr;
    // The target keeps one breakpoint per address: a new one takes the place of the old.
    for (auto it = m_list.begin(); it != m_list.end();)
        it = it->address == address ? m_list.erase(it) : it + 1;
    // The old entry at this address is already erased here, so its cookie is free again when the
    // target gives the same number for the new breakpoint.
    const LONG ideCookie = keep != -1 ? keep : NewCookie(targetCookie);
    // A new breakpoint starts enabled; Reinstate disables it afterwards where the list says so.
    m_list.push_back({address, owner, name, ideCookie, true, targetCookie});
    if (given) *given = targetCookie;
    if (cookie) *cookie = ideCookie;
    return hr;
}

bool BreakService::TargetHoldsAny() const {
    return std::any_of(m_list.begin(), m_list.end(), [](const IdeBreakpoint& b) { return b.targetCookie != -1; });
}

// The pointer leads into m_list and holds only until the list next changes.
const IdeBreakpoint* BreakService::Standing(DWORD address) const {
    const auto it = std::find_if(m_list.begin(), m_list.end(),
                                 [address](const IdeBreakpoint& b) { return b.address == address && b.targetCookie != -1; });
    return it == m_list.end() ? nullptr : &*it;
}

// -1 (every breakpoint) reaches the breakpoints the list keeps without the target as well. A
// removal asks the target only while it holds some, or when the list is empty (its answer then
// says so).
HRESULT BreakService::RemoveNow(IZTPCBreakClient* client, LONG targetCookie) {
    // With -1 and a list of two entries that no target holds, the target is not asked, hr is S_OK
    // and both entries go. With -1 and an empty list the target is asked and its answer is passed
    // on.
    const bool targetAsked = targetCookie != -1 || TargetHoldsAny() || m_list.empty();
    const HRESULT hr = targetAsked ? client->RemoveBreakpoint(targetCookie) : S_OK;
    if (FAILED(hr)) return hr;
    for (auto it = m_list.begin(); it != m_list.end();)
        it = (targetCookie == -1 || it->targetCookie == targetCookie) ? m_list.erase(it) : it + 1;
    return hr;
}

HRESULT BreakService::EnableNow(IZTPCBreakClient* client, LONG targetCookie, bool enable) {
    // This has to be worked out before the states are overwritten below. Example: the target holds
    // nothing and the list keeps one disabled breakpoint; enabling all gets E_FAIL from the
    // target, but keptChange is true, so the entry is enabled and the answer is S_OK.
    const bool keptChange =
        targetCookie == -1 && std::any_of(m_list.begin(), m_list.end(), [&](const IdeBreakpoint& b) {
            return b.targetCookie == -1 && b.enabled != enable;
        });
    const HRESULT hr = client->EnableBreakpoint(targetCookie, enable ? VARIANT_BOOL(1) : VARIANT_BOOL(0));
    // The target answers E_FAIL when none of its breakpoints changed; one kept without it did.
    if (hr == E_FAIL && keptChange) {
        for (IdeBreakpoint& b : m_list)
            if (b.targetCookie == -1) b.enabled = enable;
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    for (IdeBreakpoint& b : m_list)
        if (targetCookie == -1 || b.targetCookie == targetCookie) b.enabled = enable;
    return hr;
}

HRESULT BreakService::AddBreakpoint(DWORD address, DWORD owner1, DWORD owner2, DWORD owner3, DWORD owner4, BSTR name,
                                    LONG* cookie) {
    GUID owner;
    const DWORD words[4] = {owner1, owner2, owner3, owner4};
    // The four words are the sixteen bytes of the class id in memory order, so they are copied as
    // they stand and not put together field by field.
    std::memcpy(&owner, words, sizeof owner);
    // The name is copied into a string that the action owns, because a queued action runs after
    // the caller may have freed its BSTR.
    const std::string text = platform::BstrToAnsi(name);
    // The caller sees -1 if the target refuses or the request is queued. On success it gets the
    // target's cookie, not the IDE's, since this interface speaks in the target's numbers.
    if (cookie) *cookie = -1;
    return Call([=, this](IZTPCBreakClient* c) {
        return AddNow(c, address, owner, text, -1, m_deferred ? nullptr : cookie, nullptr);
    });
}

HRESULT BreakService::RemoveBreakpoint(LONG cookie) {
    return Call([=, this](IZTPCBreakClient* c) { return RemoveNow(c, cookie); });
}

HRESULT BreakService::EnableBreakpoint(LONG cookie, LONG state) {
    // Only the low sixteen bits of the state count, and only the value 1 there enables: 0x00050001
    // enables, 0 disables.
    return Call([=, this](IZTPCBreakClient* c) { return EnableNow(c, cookie, (state & 0xFFFF) == 1); });
}

HRESULT BreakService::SetBreakpoint(DWORD address, LONG* cookie) {
    // The name is the address in eight digits: 0x8C010000 gives H'8C010000.
    const std::string text = Formatted("H'%08X", static_cast<unsigned>(address));
    return Call([=, this](IZTPCBreakClient* c) {
        LONG* out = m_deferred ? nullptr : cookie;
        if (const IdeBreakpoint* standing = Standing(address)) {
            if (out) *out = standing->cookie;
            return S_OK;
        }
        // One the list keeps without the target goes to it under the cookie it has.
        const auto kept = std::find_if(m_list.begin(), m_list.end(), [address](const IdeBreakpoint& b) {
            return b.address == address && b.cookie != -1;
        });
        // The cookie is passed by value, which matters because AddNow erases the kept entry at
        // this address before it adds the new one.
        return AddNow(c, address, CLSID_IdeBreakpointOwner, text, kept == m_list.end() ? -1 : kept->cookie, nullptr,
                      out);
    });
}

HRESULT BreakService::Remove(LONG cookie) {
    return Call([=, this](IZTPCBreakClient* c) {
        if (cookie == -1) return RemoveNow(c, -1);
        const auto it = std::find_if(m_list.begin(), m_list.end(), [cookie](const IdeBreakpoint& b) { return b.cookie == cookie; });
        if (it == m_list.end()) return E_INVALIDARG;
        // The IDE's cookie is translated here: an entry with cookie 4 and target cookie 1 is
        // removed as 1. An entry without a target must not reach RemoveNow, where its -1 would
        // name every breakpoint.
        if (it->targetCookie != -1) return RemoveNow(c, it->targetCookie);
        m_list.erase(it);
        return S_OK;
    });
}

HRESULT BreakService::Enable(LONG cookie, bool enable) {
    return Call([=, this](IZTPCBreakClient* c) {
        if (cookie == -1) return EnableNow(c, -1, enable);
        const auto it = std::find_if(m_list.begin(), m_list.end(), [cookie](const IdeBreakpoint& b) { return b.cookie == cookie; });
        if (it == m_list.end()) return E_INVALIDARG;
        // As in Remove, a target cookie of -1 must not be passed on, or every breakpoint would
        // change; such an entry is changed in the list alone.
        if (it->targetCookie != -1) return EnableNow(c, it->targetCookie, enable);
        it->enabled = enable;
        return S_OK;
    });
}

int BreakService::Reinstate() {
    IZTPCBreakClient* client = Client();
    std::vector<IdeBreakpoint> kept;
    // The list starts empty and AddNow or the refusal branch appends each breakpoint again, so the
    // order is kept. Without a client the list is put back untouched.
    kept.swap(m_list);
    if (!client) {
        m_list = kept;
        return 0;
    }
    int taken = 0;
    // NewCookie has to see the entries still waiting. If the first has cookie -1 and the second 0,
    // and the target gives 0 to the first, that number counts as taken: the first becomes 1 and
    // the second keeps its 0. The pointer is cleared again before kept goes out of scope.
    m_reinstating = &kept;
    for (const IdeBreakpoint& b : kept) {
        LONG given = -1;
        if (FAILED(AddNow(client, b.address, b.owner, b.name, b.cookie, &given, nullptr))) {
            // The user's breakpoint is not lost to a device that does not take it: the list keeps
            // it without the target, saves it and gives it again at the next connection.
            // It keeps a cookie of its own, so that a line can name it alone (-1 names them all).
            m_list.push_back(b);
            m_list.back().targetCookie = -1;
            if (b.cookie == -1) m_list.back().cookie = NewCookie(-1);
            continue;
        }
        ++taken;
        // The target is addressed by the cookie it has just given, because b.cookie is the IDE's
        // number.
        if (!b.enabled) EnableNow(client, given, false);
    }
    m_reinstating = nullptr;
    return taken;
}

// Queued requests were meant for the target that has gone and are dropped. The IDE's cookies stay,
// so a breakpoint can still be named by the same number after the next connection.
void BreakService::Forget() {
    m_pending.clear();
    for (IdeBreakpoint& b : m_list)
        b.targetCookie = -1;
}

bool BreakService::Save(const std::string& path, std::string* problem) const {
    std::string text;
    for (const IdeBreakpoint& b : m_list) {
        // The name comes last because it may contain spaces; Load takes the rest of the line for
        // it. Neither cookie is saved.
        text += Formatted("%08X %s %d ", static_cast<unsigned>(b.address), GuidText(b.owner).c_str(), b.enabled ? 1 : 0) +
                b.name + "\n";
    }
    return WriteSavedFile(path, text, m_unreadable, problem);
}

namespace {

// The address word of a saved line: one to eight hexadecimal digits.
const char* AddressProblem(const std::string& word, DWORD& address) {
    if (word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "the address is not hexadecimal";
    // Leading zeros do not count: "0008C010000" has eight digits that matter and passes. For a
    // word of zeros the search finds nothing, min turns that into the word's length, and the count
    // is 0, which gives address 0.
    const size_t digits = word.size() - std::min(word.find_first_not_of('0'), word.size());
    if (digits > 8) return "the address is beyond 32 bits";
    address = static_cast<DWORD>(std::strtoul(word.c_str(), nullptr, 16));
    return nullptr;
}

} // namespace

bool BreakService::Load(const std::string& path, std::vector<std::string>* problems) {
    // The list is emptied before the file is read, so a failed load does not leave the former
    // breakpoints behind.
    m_list.clear();
    auto take = [this](const std::string& line) -> std::string {
        std::istringstream words(line);
        std::string address, owner;
        int enabled = 0;
        GUID id{};
        DWORD value = 0;
        const char* problem = nullptr;
        // The checks run from the line's shape to its parts, and the first that fails names the
        // problem. A class id takes 38 characters, 36 and two braces; its digits are parsed from
        // behind the opening brace.
        if (!(words >> address >> owner >> enabled))
            problem = "not an address, an owner and a state";
        else if (enabled != 0 && enabled != 1)
            problem = "the state is neither 0 (disabled) nor 1 (enabled)";
        else if (!(problem = AddressProblem(address, value)) &&
                 (owner.size() != 38 || owner[0] != '{' || owner[37] != '}' ||
                  !platform::ParseGuidDigits(owner.c_str() + 1, id)))
            problem = "the owner is not a class id";
        if (problem) return std::string(problem) + "; no breakpoint is set from it";
        std::string name;
        // The blanks after the state are skipped first, or the name would begin with one. A line
        // that ends at the state gives an empty name.
        std::getline(words >> std::ws, name);
        // Cookie and target cookie are both -1 until a target takes the breakpoint or Reinstate
        // numbers a refused one.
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
    // Every question with a valid pointer is recorded, repeated ones too.
    asked.push_back(number);
    *flags = 0;
    // The loop does not stop at a match, so the last pair for a number wins. An unknown number
    // still answers S_OK, with 0.
    for (const auto& [n, f] : registerFlags)
        if (n == number) *flags = f;
    return S_OK;
}

} // namespace host
