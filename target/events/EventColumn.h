#pragma once
// The event column of the source and disassembly windows, made on the host for devices with trace.
#include "platform/afx/Object.h"
#include "platform/ide/Target.h"

class CEventColumn : public CObject {
public:
    explicit CEventColumn(IZComponentHost* host) : m_pHost(host) {}

protected:
    IZComponentHost* m_pHost;
};

// The column on devices with the software-trace interfaces.
class CEventColumnEx : public CEventColumn {
public:
    explicit CEventColumnEx(IZComponentHost* host) : CEventColumn(host) {}
};
