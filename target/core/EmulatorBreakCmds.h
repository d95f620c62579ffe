#pragma once
// The target's command client: the target's own commands, and the software-breakpoint commands
// on top of them.
#include "target/frame/TargetHandler.h"

class CEmulatorTargetCmds : public CTargetHandler {
public:
    explicit CEmulatorTargetCmds(IZComponentHost* host) : CTargetHandler(host) {}
};

class CEmulatorBreakCmds : public CEmulatorTargetCmds {
public:
    explicit CEmulatorBreakCmds(IZComponentHost* host) : CEmulatorTargetCmds(host) {}
};
