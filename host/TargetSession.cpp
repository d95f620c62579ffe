/*
 * Passes session save and load requests to the target's workspace client, and carries two
 * in-memory stores, the data manager's values and the session data texts, to and from a text file.
 * The names for a request are taken from the workspace state at the time of the call. Read keeps
 * the lines it cannot use and Write hands them on with the new text, so a file has to be read
 * before it is written for those lines to survive.
 */
#include "host/TargetSession.h"

#include <sstream>

#include "host/SavedFile.h"
#include "host/StandIn.h"
#include "platform/ide/WorkSpace.h"

namespace host {
namespace {

// The first active client in the host's order is used; null means that none listens.
IZWorkSpaceClient2* WorkspaceClient(const ComponentHost& host) {
    for (const InterfaceRecord& client : host.Clients())
        if (client.active && client.iid == IID_IZWorkSpaceClient2 && client.face)
            return static_cast<IZWorkSpaceClient2*>(client.face);
    return nullptr;
}

// Holds the BSTR arguments for the length of one client call and frees them afterwards. A copy
// would free the same strings twice, hence the deleted copy operations.
struct Names {
    BSTR workspace, project, configuration, session;
    explicit Names(const WorkspaceState& ws)
        : workspace(platform::AnsiToBstr(ws.workspace.c_str())), project(platform::AnsiToBstr(ws.project.c_str())),
          configuration(platform::AnsiToBstr(ws.configuration.c_str())),
          session(platform::AnsiToBstr(ws.session.c_str())) {}
    ~Names() {
        for (BSTR text : {workspace, project, configuration, session})
            SysFreeString(text);
    }
    Names(const Names&) = delete;
    Names& operator=(const Names&) = delete;
};

// One field of a line: tabs, line ends and backslashes written as escapes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash has to be escaped as well: C:\temp is written as C:\\temp, since otherwise
        // its \t would be read back as a tab.
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Reverses Escaped. An unknown escape or a lone backslash at the end gives false, and out then
// holds only the part decoded so far.
bool Unescaped(const std::string& field, std::string& out) {
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// Empty fields are kept, so the field count is always the number of tabs plus one. An empty line
// gives one empty field, which is why Read may look at fields[0] unasked.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

HRESULT TargetSession::Save() {
    // S_FALSE is a success code, so a caller testing with FAILED does not notice that no target
    // was there.
    IZWorkSpaceClient2* client = WorkspaceClient(m_ide.host);
    if (!client) return S_FALSE;
    Names names(m_ide.workspace);
    return client->SaveSession(names.workspace, names.project, names.session);
}

HRESULT TargetSession::Load() {
    IZWorkSpaceClient2* client = WorkspaceClient(m_ide.host);
    if (!client) return S_FALSE;
    Names names(m_ide.workspace);
    return client->LoadSession(names.workspace, names.project, names.configuration, names.session);
}

// Lines: "value", the data manager's slot, three names, the key and the value; or "line", the
// three names of a session's data line and the line.
bool TargetSession::Read(const std::string& path, std::vector<std::string>* problems) {
    // Answers an empty string for a line it took and the complaint for one it did not.
    auto take = [this](const std::string& line) -> std::string {
        std::vector<std::string> fields = Fields(line);
        std::vector<std::string> texts(fields.size());
        bool good = true;
        // Field 0 is the kind word and is compared as it stands, so unescaping starts at 1 and
        // texts[0] stays empty.
        for (size_t i = 1; i < fields.size() && good; ++i)
            good = Unescaped(fields[i], texts[i]);
        int slot = 0;
        // The seven fields are the word, the slot, three names, the key and the value. The stores
        // are not cleared beforehand: a line replaces an entry with the same key and leaves the
        // others.
        if (good && fields[0] == "value" && fields.size() == 7 && std::istringstream(fields[1]) >> slot)
            m_ide.data.values[{slot, texts[2], texts[3], texts[4], texts[5]}] = texts[6];
        else if (good && fields[0] == "line" && fields.size() == 5)
            m_ide.sessionData.texts[{texts[1], texts[2], texts[3]}] = texts[4];
        else
            return "not a kept value; nothing is set from it";
        return "";
    };
    const bool whole = ReadSavedLines(path, take, m_unreadable, problems) != SavedFile::Unreadable;
    // The data manager gets the same lines, because its Read searches them when it has no value
    // for a key.
    m_ide.data.undelivered = m_unreadable;
    return whole;
}

bool TargetSession::Write(const std::string& path, std::string* problem) const {
    std::ostringstream out;
    for (const auto& [key, value] : m_ide.data.values) {
        const auto& [slot, n1, n2, n3, name] = key;
        // Six tabs make the seven fields Read expects, and the line below has four for five.
        // Escaping the texts leaves raw tabs and line ends as separators only.
        out << "value\t" << slot << '\t' << Escaped(n1) << '\t' << Escaped(n2) << '\t' << Escaped(n3) << '\t'
            << Escaped(name) << '\t' << Escaped(value) << '\n';
    }
    for (const auto& [key, text] : m_ide.sessionData.texts) {
        const auto& [n1, n2, n4] = key;
        out << "line\t" << Escaped(n1) << '\t' << Escaped(n2) << '\t' << Escaped(n4) << '\t' << Escaped(text) << '\n';
    }
    return WriteSavedFile(path, out.str(), m_unreadable, problem);
}

} // namespace host
