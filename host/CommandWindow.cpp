/*
 * Hands each line to the command client that owns it and gathers the answer, at once or later.
 * CommandWindow::Run picks the client, gives it a fresh LineSink and blocks on that sink only when
 * the answer is pending; Replay feeds the recorder's lines back through Run. LineSink passes one
 * text, under its own lock, from the thread that produces it to the one that waits. CommandService
 * is a separate locked table of syntax texts, which Run does not consult.
 */
#include "host/CommandWindow.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "host/HostText.h"
#include "host/ServiceFace.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace host {
namespace {

// Only spaces separate words, so a tab stays part of one. For "  go 5" the start is 2 and the end
// 4, which gives "go"; a blank line gives an empty word, which Run matches to no name.
std::string FirstWord(const std::string& line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    const size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The texts of a VT_ARRAY list, whether its elements are VARIANTs or BSTRs.
std::vector<std::string> TextsOf(const VARIANT& list) {
    std::vector<std::string> texts;
    if (!(list.vt & VT_ARRAY) || !list.parray) return texts;
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(list.parray, &vt);
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        if (vt == VT_VARIANT) {
            VARIANT e{};
            // SafeArrayGetElement hands out a copy, so each element is released here, also one
            // that is not a string and gets skipped.
            SafeArrayGetElement(list.parray, &i, &e);
            if (e.vt == VT_BSTR) texts.push_back(platform::BstrToAnsi(e.bstrVal));
            VariantClear(&e);
        } else if (vt == VT_BSTR) {
            BSTR b = nullptr;
            SafeArrayGetElement(list.parray, &i, &b);
            texts.push_back(platform::BstrToAnsi(b));
            SysFreeString(b);
        }
    }
    return texts;
}

} // namespace

HRESULT CommandService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<CommandService, IZCommandService>(this, riid, ppv, {IID_IZCommandService});
}

HRESULT CommandService::RegisterCommandSyntax(BSTR name, BSTR syntax, int /*isAbbreviation*/) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_syntax[Lower(platform::BstrToAnsi(name))] = platform::BstrToAnsi(syntax);
    return S_OK;
}

HRESULT CommandService::UnregisterCommandSyntax(BSTR name, BSTR syntax) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_syntax.find(Lower(platform::BstrToAnsi(name)));
    // Withdrawal needs the exact text, case included, though the name matches in any case. If a
    // second client has replaced the text of "g", the first one's withdrawal gets S_FALSE and the
    // newer text stays.
    if (it == m_syntax.end() || it->second != platform::BstrToAnsi(syntax)) return S_FALSE;
    m_syntax.erase(it);
    return S_OK;
}

bool CommandService::Syntax(const std::string& name, std::string& text) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_syntax.find(Lower(name));
    if (it == m_syntax.end()) return false;
    text = it->second;
    return true;
}

size_t CommandService::Count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_syntax.size();
}

HRESULT LineSink::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<LineSink, IZCmdResultSink>(this, riid, ppv, {IID_IZCmdResultSink});
}

HRESULT LineSink::PutResult(BSTR text) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_done) return S_OK; // a line has one result
    m_text = platform::BstrToAnsi(text);
    m_done = true;
    m_arrived.notify_all();
    return S_OK;
}

bool LineSink::Wait(unsigned limitMs, std::string& text) {
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate lets a result that came before the wait count at once, and keeps a spurious
    // wakeup from ending the wait.
    if (!m_arrived.wait_for(hold, std::chrono::milliseconds(limitMs), [this] { return m_done; })) return false;
    text = m_text;
    return true;
}

std::vector<IZCmdClient*> CommandWindow::Clients() {
    std::vector<IZCmdClient*> clients;
    for (const InterfaceRecord& r : m_host.Clients()) {
        if (!r.active || (r.iid != IID_IZCmdClient2 && r.iid != IID_IZCmdClient)) continue;
        auto* client = static_cast<IZCmdClient*>(r.face);
        // A client advised under both ids, or twice, is listed once, at its first place: Run gives
        // a shared name to the client advised first.
        if (std::find(clients.begin(), clients.end(), client) == clients.end()) clients.push_back(client);
    }
    return clients;
}

std::vector<std::string> CommandWindow::NamesOf(IZCmdClient* client) {
    VARIANT names{};
    client->GetCommandNames(&names);
    std::vector<std::string> texts = TextsOf(names);
    VariantClear(&names);
    return texts;
}

std::vector<std::vector<std::string>> CommandWindow::Commands() {
    std::vector<std::vector<std::string>> all;
    for (IZCmdClient* client : Clients())
        all.push_back(NamesOf(client));
    return all;
}

std::string CommandWindow::Prompt() const {
    return m_continuing ? m_prompt : "> ";
}

CommandReply CommandWindow::Run(const std::string& line, unsigned lateLimitMs) {
    CommandReply reply;
    IZCmdClient* client = nullptr;
    const std::vector<IZCmdClient*> clients = Clients();
    // A command that asked for more lines keeps them while its client is advised (none is null).
    if (std::find(clients.begin(), clients.end(), m_continuing) != clients.end()) {
        client = m_continuing;
    } else {
        const std::string word = Lower(FirstWord(line));
        for (IZCmdClient* c : clients) {
            for (const std::string& name : NamesOf(c))
                if (!word.empty() && Lower(name) == word) client = c;
            if (client) break;
        }
    }
    // Cleared before the call, so a client gets the next line only by setting prompting again;
    // this also forgets a client that is no longer advised.
    m_continuing = nullptr;
    if (!client) return reply;
    reply.found = true;
    // Recorded before it runs, so a line that fails is kept too, while one that no client takes is
    // not.
    if (m_recorder.recording) m_recorder.lines.push_back(line);
    // Growing a deque at its end leaves references to earlier sinks valid, so an overdue result
    // still lands in the sink of its own line.
    LineSink& sink = m_sinks.emplace_back();
    BSTR text = platform::AnsiToBstr(line.c_str());
    BSTR result = nullptr;
    BSTR prompt = nullptr;
    VARIANT_BOOL prompting = VARIANT_FALSE;
    VARIANT_BOOL pending = VARIANT_FALSE;
    reply.hr = client->Execute(text, &result, &prompt, &prompting, &pending, &sink);
    SysFreeString(text);
    reply.result = result ? platform::BstrToAnsi(result) : std::string();
    SysFreeString(result);
    if (prompting) {
        m_continuing = client;
        m_prompt = prompt ? platform::BstrToAnsi(prompt) : std::string();
        reply.prompt = m_prompt;
    }
    SysFreeString(prompt);
    if (pending) {
        reply.pending = true;
        std::string late;
        reply.late = sink.Wait(lateLimitMs, late);
        // The late text follows whatever Execute returned at once: "a" and then "b" give "ab".
        // After a timeout it is empty.
        reply.result += late;
    }
    return reply;
}

std::vector<std::pair<std::string, CommandReply>> CommandWindow::Replay(const ReplayShow& shown) {
    const std::vector<std::string> lines = m_recorder.lines;
    const bool recording = m_recorder.recording;
    m_recorder.recording = false; // a replay is not recorded again
    std::vector<std::pair<std::string, CommandReply>> replies;
    for (const std::string& line : lines) {
        if (shown) shown(line, nullptr);
        replies.emplace_back(line, Run(line));
        const CommandReply& r = replies.back().second;
        if (shown && !shown(line, &r)) break;
        // The failing reply is already the last entry of the list. The late flag is false only
        // after a timed-out wait, so a line answered at once passes that test.
        if (!r.found || FAILED(r.hr) || !r.late) break;
    }
    m_recorder.recording = recording;
    return replies;
}

} // namespace host
