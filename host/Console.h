#pragma once
// The command interpreter of zorhost: the IDE's command window over the loaded components. One
// line at a time, from a session script or from the console.
#include <iosfwd>
#include <memory>
#include <string>

#include "host/StandIn.h"

namespace host {

class Console {
public:
    Console(StandIn& ide, std::ostream& out) : m_ide(ide), m_out(out) {}
    ~Console();

    // Loads a deliverable (a name without folder is looked for in the program's folder), registers
    // it with the registrar and connects its component. Reports on the output; false on failure.
    bool Load(const std::string& name);
    // Runs one command line; false when it asks to end the session.
    bool RunLine(const std::string& line);

private:
    void ShowLog();
    void InitializeTarget(const std::string& name);
    void ExitTarget();

    StandIn& m_ide;
    std::ostream& m_out;
    std::unique_ptr<ComponentLibrary> m_library;
};

} // namespace host
