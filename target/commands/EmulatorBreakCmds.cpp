/*
 * Builds the command objects that suit the connected device and owns them in two lists until Exit
 * or destruction. The device kind decides which break-condition commands are made; the common
 * commands follow in either case. The derived class first lets the base fill the lists, then adds
 * the breakpoint commands and runs the argument hooks over the first list. Teardown runs in
 * reverse: the hooks first, then the deletion.
 */
#include "target/commands/EmulatorBreakCmds.h"

#include "target/commands/BreakConditionCmds.h"
#include "target/commands/BreakpointCmds.h"
#include "target/commands/EventCmds.h"
#include "target/commands/MemoryExtCmds.h"
#include "target/commands/TargetOptionCmds.h"
#include "target/settings/DeviceDescription.h"

namespace {

// The lists own their commands. A command leaves the list before it is deleted, and its destructor
// withdraws it from the host. The list ends up empty, so the destructor may run this again after
// Exit without harm.
void DeleteAll(CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
}

// Calls the hook of every target command of the list, in list order.
template <class Hook> void ForEachTargetCmd(CObList& list, Hook hook) {
    // GetNext moves pos on before the hook runs. Entries that are not a CTargetCmd give null in
    // the cast and are passed over.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (auto* command = dynamic_cast<CTargetCmd*>(list.GetNext(pos))) hook(command);
}

} // namespace

CEmulatorTargetCmds::CEmulatorTargetCmds(IZComponentHost* host) : CTargetHandler(host), m_first(10), m_second(10) {}

CEmulatorTargetCmds::~CEmulatorTargetCmds() {
    DeleteAll(m_first);
    DeleteAll(m_second);
}

HRESULT CEmulatorTargetCmds::Initialise() {
    // The break-condition commands of the device kind: the event controllers' (with their event
    // commands) into the second list, the channel devices' into the first.
    if (IsEventControllerDevice()) {
        // These commands take the host alone, whereas those of the first list also get this
        // handler.
        m_second.AddTail(new CEventBreakConditionDisplayCmd(m_pHost));
        m_second.AddTail(new CEventBreakConditionClearCmd(m_pHost));
        m_second.AddTail(new CEventBreakConditionEnableCmd(m_pHost));
        m_second.AddTail(new CEventBreakConditionSetCmd(m_pHost));
        m_second.AddTail(new CEventSetCmd(m_pHost));
        m_second.AddTail(new CEventDisplayCmd(m_pHost));
        m_second.AddTail(new CEventBreakPointCmd(m_pHost));
        m_second.AddTail(new CEventTracePointCmd(m_pHost));
    } else {
        m_first.AddTail(new CBreakConditionClearCmd(this, m_pHost));
        m_first.AddTail(new CBreakConditionDisplayCmd(this, m_pHost));
        m_first.AddTail(new CBreakConditionEnableCmd(this, m_pHost));
        m_first.AddTail(new CBreakConditionSetCmd(this, m_pHost));
    }
    m_first.AddTail(new CRefreshCmd(this, m_pHost));
    m_first.AddTail(new CDeviceTypeCmd(this, m_pHost));
    m_first.AddTail(new CGoOptionCmd(this, m_pHost));
    m_first.AddTail(new CStepInterruptCmd(this, m_pHost));
    m_first.AddTail(new CBreakConditionModeCmd(this, m_pHost));
    m_first.AddTail(new CStatusCmd(this, m_pHost));
    m_first.AddTail(new CMemoryDisplayExtCmd(this, m_pHost));
    m_first.AddTail(new CMemoryFillExtCmd(this, m_pHost));
    m_first.AddTail(new CMemoryCompareExtCmd(this, m_pHost));
    m_first.AddTail(new CMemoryFindExtCmd(this, m_pHost));
    m_first.AddTail(new CMemoryMoveExtCmd(this, m_pHost));
    return 0;
}

HRESULT CEmulatorTargetCmds::Exit() {
    DeleteAll(m_first);
    DeleteAll(m_second);
    return 0;
}

HRESULT CEmulatorBreakCmds::Initialise() {
    // The base comes first so that its commands are already in m_first when the hook loop below
    // runs.
    CEmulatorTargetCmds::Initialise();
    m_first.AddTail(new CBreakpointCmd(this, m_pHost));
    m_first.AddTail(new CBreakpointClearCmd(this, m_pHost));
    m_first.AddTail(new CBreakpointDisplayCmd(this, m_pHost));
    m_first.AddTail(new CBreakpointEnableCmd(this, m_pHost));
    // Runs once, after the last command was added; a command appended later would miss its
    // CreateArguments call.
    ForEachTargetCmd(m_first, [](CTargetCmd* command) { command->CreateArguments(); });
    return 0;
}

HRESULT CEmulatorBreakCmds::Exit() {
    // Must come before the base Exit, which deletes the commands the hook is called on.
    ForEachTargetCmd(m_first, [](CTargetCmd* command) { command->DeleteArguments(); });
    return CEmulatorTargetCmds::Exit();
}
