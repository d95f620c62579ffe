#pragma once
// The whole stand-in IDE: the host object, the registrar and every service, wired together.
#include <memory>
#include <string>
#include <vector>

#include "host/BreakService.h"
#include "host/CommandWindow.h"
#include "host/Disassembler.h"
#include "host/BreakWindow.h"
#include "host/ColumnServices.h"
#include "host/ComponentHost.h"
#include "host/ErrorTextService.h"
#include "host/ExpressionServices.h"
#include "host/MemoryService.h"
#include "host/Registrar.h"
#include "host/RunStateService.h"
#include "host/StatusWindow.h"
#include "host/TargetSession.h"
#include "host/TraceWindow.h"
#include "host/ScriptedServices.h"
#include "host/WorkspaceServices.h"

namespace host {

// A service the stand-in offers through IZComponentHost::GetService, with the name the console
// shows for it.
struct OfferedService {
    const char* name;
    IID iid;
    IUnknown* face;
};

class StandIn {
public:
    StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Every service offered, one row each (a new service is a member below and a row here).
    std::vector<OfferedService> Services();
    // The name of an offered service, or null.
    const char* ServiceName(REFIID riid);

    ComponentHost host;
    Registrar registrar;
    Evaluator evaluator;
    WorkspaceState workspace;
    ErrorTextService errors;
    DebuggerService debugger{evaluator};
    ExpressionService expressions{evaluator, errors};
    SymbolService symbols{evaluator};
    AddressNameService addressNames;
    ProjectService project{workspace};
    SessionService session{workspace};
    DataManager data;
    SessionDataService sessionData;
    LabelService labels;
    CommandRecorder recorder;
    ScriptedServices scripted;
    BreakService breaks{host};
    IdeBreakpointList breakpointList{scripted.breakpoints};
    RegisterService registers;
    // The IDE's own windows.
    StatusWindow statusWindow{host};
    // The command window and the syntax texts of its commands.
    CommandService commands;
    CommandWindow commandWindow{host, recorder};
    // The breakpoint window and the margin columns of the editor and disassembly views.
    BreakWindow breakWindow{host};
    EditorColumnService columns{scripted.responder};
    DisasmColumnService disasmColumns;
    // The margin columns of the event-controller devices.
    MarginColumnService marginColumns;
    // The memory window's operations, carried out by the target's memory server.
    MemoryService memory{host};
    // The trace window and the disassembler its instruction column asks.
    DisassemblerService disassembler;
    TraceWindow traceWindow{host};
    // Whether the target runs, as the IDE sees it from the target's run events.
    RunStateService runState{host};
    // The target's session, saved around a disconnect and loaded after a connect.
    TargetSession targetSession{*this};
};

// One loaded deliverable and its two exports.
class ComponentLibrary {
public:
    // Loads the library at a Unix path; null with a message when it cannot be loaded or lacks the
    // exports.
    static std::unique_ptr<ComponentLibrary> Load(const std::string& path, std::string& error);
    ~ComponentLibrary();
    ComponentLibrary(const ComponentLibrary&) = delete;
    ComponentLibrary& operator=(const ComponentLibrary&) = delete;

    HRESULT LibraryRegister(IZRegistrar* registrar);
    HRESULT QueryInterface(REFIID riid, void** ppv);
    // Connects the component that answers IZComponent to the host (and makes it receive events);
    // Disconnect undoes it.
    HRESULT Connect(ComponentHost& host);
    HRESULT Disconnect(ComponentHost& host);
    IZComponent* Component() const { return m_component; }
    // Connects each further component the library registered (found by its class id), as the
    // IDE does after loading; Disconnect disconnects them before the main one. Answers the names
    // with their results.
    std::vector<std::pair<std::string, HRESULT>> ConnectAddIns(ComponentHost& host,
                                                               const std::vector<ComponentRegistration>& registered);

private:
    ComponentLibrary() = default;
    void* m_handle = nullptr;
    HRESULT (*m_register)(IZRegistrar*) = nullptr;
    HRESULT (*m_query)(REFIID, void**) = nullptr;
    IZComponent* m_component = nullptr;
    std::vector<IZComponent*> m_addIns;
};

// The folder the console finds the installation in (Unix path, ending with '/'): the running
// program's, unless a program whose installation lies elsewhere named it (a replay of fuzz inputs
// runs from the test programs' folder).
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

} // namespace host
