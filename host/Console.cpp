#include "host/Console.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "platform/ide/Target.h"

namespace host {
namespace {

std::string Hex(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return buf;
}

std::string GuidText(const GUID& g) {
    char buf[39];
    platform::FormatGuid(g, buf);
    return buf;
}

// The IDE's own commands that later parts of the system serve.
const char* const kNotYet[] = {"download", "go", "step", "halt", "memory", "registers", "break", "project"};

} // namespace

Console::~Console() {
    if (m_library) m_library->Disconnect(m_ide.host);
}

bool Console::Load(const std::string& name) {
    std::string path = name.find('/') == std::string::npos ? ProgramFolder() + name : name;
    std::string error;
    m_library = ComponentLibrary::Load(path, error);
    if (!m_library) {
        m_out << error << "\n";
        return false;
    }
    HRESULT hr = m_library->LibraryRegister(&m_ide.registrar);
    m_out << "LibraryRegister: " << Hex(hr) << "\n";
    for (const TargetRegistration& t : m_ide.registrar.targets)
        m_out << "  target " << t.library << " (" << t.family << "), " << t.ids.size() << " ids\n";
    for (const ComponentRegistration& c : m_ide.registrar.components)
        m_out << "  component " << c.name << " " << GuidText(c.clsid) << "\n";
    hr = m_library->Connect(m_ide.host);
    m_out << "Connect: " << Hex(hr) << "\n";
    return SUCCEEDED(hr);
}

void Console::InitializeTarget(const std::string& name) {
    void* p = nullptr;
    if (!m_library || m_library->QueryInterface(IID_IZTarget, &p) != S_OK || !p) {
        m_out << "connect: no target component\n";
        return;
    }
    std::string target = name;
    if (target.empty() && !m_ide.registrar.targets.empty()) target = m_ide.registrar.targets.front().library;
    BSTR b = platform::AnsiToBstr(target.c_str());
    HRESULT hr = static_cast<IZTarget*>(p)->Initialize(b);
    SysFreeString(b);
    m_out << "Initialize " << target << ": " << Hex(hr) << "\n";
}

void Console::ExitTarget() {
    void* p = nullptr;
    if (!m_library || m_library->QueryInterface(IID_IZTarget, &p) != S_OK || !p) {
        m_out << "disconnect: no target component\n";
        return;
    }
    m_out << "Exit: " << Hex(static_cast<IZTarget*>(p)->Exit()) << "\n";
}

void Console::ShowLog() {
    for (const std::string& line : m_ide.host.Output())
        m_out << "output: " << line << "\n";
    for (const EventRecord& e : m_ide.host.Events())
        m_out << (e.posted ? "posted " : "sent ") << GuidText(e.id) << "\n";
    for (const InterfaceRecord& s : m_ide.host.Servers())
        m_out << "server " << GuidText(s.iid) << (s.active ? "" : " (withdrawn)") << "\n";
    for (const InterfaceRecord& c : m_ide.host.Clients())
        m_out << "client " << GuidText(c.iid) << (c.active ? "" : " (withdrawn)") << "\n";
}

bool Console::RunLine(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (cmd.empty() || cmd[0] == '#') return true;
    if (cmd == "quit" || cmd == "exit") return false;
    if (cmd == "echo")
        m_out << rest << "\n";
    else if (cmd == "help")
        m_out << "commands: echo TEXT, help, log, connect [TARGET], disconnect, download, go, step, halt, "
                 "memory, registers, break, project, quit\n";
    else if (cmd == "log")
        ShowLog();
    else if (cmd == "connect")
        InitializeTarget(rest);
    else if (cmd == "disconnect")
        ExitTarget();
    else {
        bool known = false;
        for (const char* c : kNotYet)
            known = known || cmd == c;
        m_out << cmd << (known ? ": not available yet\n" : ": unknown command\n");
    }
    return true;
}

} // namespace host
