#pragma once
// The target's command client: it makes the debugger commands of the IDE's command window when the
// connection is up (each command registers itself with the host) and deletes them at the end.
// CEmulatorTargetCmds makes the target's own commands, CEmulatorBreakCmds adds the software
// breakpoint commands and calls every first-list command's argument hooks.
#include "platform/afx/Coll.h"
#include "frame/TargetHandler.h"

class CTargetCmd;

class CEmulatorTargetCmds : public CTargetHandler {
public:
    explicit CEmulatorTargetCmds(IZComponentHost* host);
    ~CEmulatorTargetCmds() override;

    HRESULT Initialise() override;
    HRESULT Exit() override;

    // The commands: the channel devices' and the common ones (first), the event-controller devices'
    // (second), each in creation order.
    const CObList& FirstList() const { return m_first; }
    const CObList& SecondList() const { return m_second; }

protected:
    CObList m_first;
    CObList m_second;
};

class CEmulatorBreakCmds : public CEmulatorTargetCmds {
public:
    using CEmulatorTargetCmds::CEmulatorTargetCmds;
    HRESULT Initialise() override;
    HRESULT Exit() override;
};
