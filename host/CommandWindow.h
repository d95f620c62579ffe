#pragma once
// The stand-in IDE's command window: the command clients advised to the host, each line handed to
// the client that carries the line's first word as its name or abbreviation, and the answer. A
// client that answers "pending" delivers its result later to the result sink of that line. Beside
// it, the command service that keeps each name's syntax text.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <functional>
#include <string>
#include <vector>

#include "host/ComponentHost.h"
#include "host/ServiceFace.h"
#include "host/WorkspaceServices.h"
#include "platform/ide/CommandClient.h"
#include "platform/ide/Services.h"

namespace host {

class CommandService : public IZCommandService {
public:
    virtual ~CommandService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // A name keeps the text registered last; withdrawing the text it holds removes the name.
    HRESULT RegisterCommandSyntax(BSTR name, BSTR syntax, int isAbbreviation) override;
    HRESULT UnregisterCommandSyntax(BSTR name, BSTR syntax) override;

    // The syntax text of a name (any case); false when none is registered.
    bool Syntax(const std::string& name, std::string& text) const;
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_syntax; // by lower-case name
};

// What one line got from its command.
struct CommandReply {
    bool found = false;   // some client carries the line's first word
    HRESULT hr = E_FAIL;  // the client's answer
    std::string result;   // its result text, or the late result when it was pending
    bool pending = false; // the result came through the sink
    bool late = true;     // false when a pending result never arrived
    std::string prompt;   // the client's prompt while it waits for continuation lines
};

// The result sink of one line. The result of a command that answered pending may come from any
// thread, and also after the window stopped waiting for it.
class LineSink : public IZCmdResultSink {
public:
    virtual ~LineSink() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT PutResult(BSTR text) override;

    // Waits up to limitMs for the result; false when none came.
    bool Wait(unsigned limitMs, std::string& text);

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    bool m_done = false;
    std::string m_text;
};

class CommandWindow {
public:
    CommandWindow(ComponentHost& host, CommandRecorder& recorder) : m_host(host), m_recorder(recorder) {}
    virtual ~CommandWindow() = default;
    CommandWindow(const CommandWindow&) = delete;
    CommandWindow& operator=(const CommandWindow&) = delete;

    // Runs one line: a client waiting for continuation lines takes it, else the client named by its
    // first word. A pending answer is waited for up to lateLimitMs. While the recorder records, the
    // line is recorded.
    CommandReply Run(const std::string& line, unsigned lateLimitMs = 10000);
    // Runs the recorded lines again, in order, until one fails (or `shown` answers false); answers
    // each reply. `shown` is called with each line before it runs (reply null) and with its reply
    // after, so that what the line's command prints meanwhile stands between the two.
    using ReplayShow = std::function<bool(const std::string& line, const CommandReply* reply)>;
    std::vector<std::pair<std::string, CommandReply>> Replay(const ReplayShow& shown = {});
    // The names of every advised command client, full name first, in advising order.
    std::vector<std::vector<std::string>> Commands();
    // The prompt the window shows: the waiting client's prompt, else "> ".
    std::string Prompt() const;

private:
    std::vector<IZCmdClient*> Clients();
    static std::vector<std::string> NamesOf(IZCmdClient* client);

    ComponentHost& m_host;
    CommandRecorder& m_recorder;
    IZCmdClient* m_continuing = nullptr;
    std::string m_prompt;
    // Every line's sink lives as long as the window: a late result has a place to go.
    std::deque<LineSink> m_sinks;
};

} // namespace host
