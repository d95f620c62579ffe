#pragma once
// The stand-in IDE's command window: the command clients advised to the host, each line handed to
// the client that carries the line's first word as its name or abbreviation, and the answer. A
// client that answers "pending" delivers its result later to the window's result sink. Beside it,
// the command service that keeps each name's syntax text.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/ComponentHost.h"
#include "host/WorkspaceServices.h"
#include "platform/ide/CommandClient.h"
#include "platform/ide/Services.h"

namespace host {

class CommandService : public IZCommandService {
public:
    virtual ~CommandService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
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

class CommandWindow : public IZCmdResultSink {
public:
    CommandWindow(ComponentHost& host, CommandRecorder& recorder) : m_host(host), m_recorder(recorder) {}
    virtual ~CommandWindow() = default;
    CommandWindow(const CommandWindow&) = delete;
    CommandWindow& operator=(const CommandWindow&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    // The result of a command that answered pending; may come from any thread.
    HRESULT PutResult(BSTR text) override;

    // Runs one line: a client waiting for continuation lines takes it, else the client named by its
    // first word. A pending answer is waited for up to lateLimitMs. While the recorder records, the
    // line is recorded.
    CommandReply Run(const std::string& line, unsigned lateLimitMs = 10000);
    // Runs the recorded lines again, in order, until one fails; answers each reply.
    std::vector<std::pair<std::string, CommandReply>> Replay();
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
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<std::string> m_late;
};

} // namespace host
