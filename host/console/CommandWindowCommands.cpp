// The IDE's command window over the commands the component advised (cmd), and its macro recorder.
#include "host/Console.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/ide/CommandClient.h"

namespace host {

Outcome Console::Cmd(const Args& args) {
    std::string first = args.empty() ? "" : Lower(args[0].substr(0, args[0].find(' ')));
    const std::vector<std::vector<std::string>> commands = m_ide.commandWindow.Commands();
    const bool helpIsACommand = std::any_of(commands.begin(), commands.end(), [&](const auto& names) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == "help"; });
    });
    if (args.empty() || (first == "help" && !helpIsACommand && args[0].find(' ') == std::string::npos)) {
        // The command window's commands: each name with its abbreviations and its syntax text.
        if (commands.empty()) {
            m_out << "cmd: the command window has no commands (connect a target first)\n";
            return Outcome::Failed;
        }
        for (const std::vector<std::string>& names : commands) {
            if (names.empty()) continue;
            std::string line = "  " + names[0];
            for (size_t i = 1; i < names.size(); ++i) line += (i == 1 ? " (" : ", ") + names[i];
            if (names.size() > 1) line += ")";
            // A syntax of several forms, one a line in the command window, stays on the command's line.
            std::string syntax, forms;
            if (m_ide.commands.Syntax(names[0], syntax))
                for (size_t at = 0; at < syntax.size();) {
                    size_t end = syntax.find_first_of("\r\n", at);
                    if (end == std::string::npos) end = syntax.size();
                    const size_t first = syntax.find_first_not_of(" \t", at);
                    if (first < end) {
                        const size_t last = syntax.find_last_not_of(" \t", end - 1);
                        forms += (forms.empty() ? "" : " | ") + syntax.substr(first, last - first + 1);
                    }
                    at = end + 1;
                }
            if (!forms.empty()) line += "  " + forms;
            m_out << line << "\n";
        }
        // The syntax texts are the commands' own; how their numbers read is the window's.
        m_out << "Numbers in these lines are hexadecimal (16 is 0x16; D'16 is sixteen), unlike the console's "
                 "own commands, which take C literals.\n";
        return Outcome::Done;
    }
    const CommandReply reply = m_ide.commandWindow.Run(args[0]);
    if (!reply.found) {
        const std::string name = Unknown(args[0].substr(0, args[0].find(' ')));
        // The command window's commands are the target's: without one, no name is known yet.
        if (!m_targetConnected && commands.empty()) {
            m_out << "cmd: connect a target first: the command window has no command " << name << " without one\n";
            return Outcome::Failed;
        }
        return Misused("cmd: no command " + name);
    }
    const Outcome outcome = ShowReply(reply);
    // A line the command could not read (a wrong or missing keyword, a word where a number stands)
    // asked for nothing: not the command's refusal.
    if (reply.hr == kCmdLineNotAsWritten) m_misused = true;
    return outcome;
}

Outcome Console::ShowReply(const CommandReply& reply) {
    // What the command wrote to the IDE's breakpoint list comes before its result.
    for (const std::string& line : m_ide.breakpointList.TakeLines()) {
        m_out << line;
        if (line.empty() || line.back() != '\n') m_out << "\n";
    }
    m_out << reply.result;
    if (!reply.result.empty() && reply.result.back() != '\n') m_out << "\n";
    if (!reply.prompt.empty()) m_out << reply.prompt;
    if (!reply.late) {
        m_out << "cmd: the pending result did not arrive\n";
        return Outcome::Failed;
    }
    if (FAILED(reply.hr)) {
        // A command that said what went wrong needs no code after it.
        if (reply.result.empty()) Report("cmd", reply.hr);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome Console::Macro(const Args& args) {
    const std::string what = Lower(args[0]);
    CommandRecorder& recorder = m_ide.recorder;
    if (what == "record") {
        recorder.lines.clear();
        recorder.recording = true;
        m_out << "macro: recording\n";
    } else if (what == "stop") {
        recorder.recording = false;
        m_out << "macro: " << recorder.lines.size() << " line(s) recorded\n";
    } else if (what == "list") {
        for (const std::string& line : recorder.lines)
            m_out << line << "\n";
    } else if (what == "play") {
        // Each line is shown before it runs: what its command prints through the host's output
        // comes under it, then its answer.
        bool failed = false;
        m_ide.commandWindow.Replay([&](const std::string& line, const CommandReply* reply) {
            if (!reply) {
                m_out << "macro> " << line << std::endl;
                return true;
            }
            if (!reply->found) {
                m_out << "cmd: no command " << line.substr(0, line.find(' ')) << "\n";
                failed = true;
            } else {
                failed = ShowReply(*reply) != Outcome::Done;
            }
            m_out << std::flush;
            return !failed;
        });
        if (failed) return Outcome::Failed;
    } else {
        return Misused("usage: macro record|stop|play|list");
    }
    return Outcome::Done;
}

} // namespace host
