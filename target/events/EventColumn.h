#pragma once
// The event column of the source and disassembly windows, made on the host for devices with trace.
#include "platform/afx/Object.h"
#include "platform/ide/Target.h"

class CEventColumn : public CObject {
public:
    explicit CEventColumn(IZComponentHost* host) : m_pHost(host) {}

    // The mark of a break-condition channel at an address (kind 1 set).
    void SetMark(DWORD /*address*/, int /*channel*/, int /*kind*/) {}
    void RemoveMark(DWORD /*address*/, int /*channel*/) {}
    // Takes the enabled event points out of the channels before a download re-applies them.
    void RemoveEnabledEventPoints(int /*flag*/) {}

protected:
    IZComponentHost* m_pHost;
};

// The column on devices with the software-trace interfaces.
class CEventColumnEx : public CEventColumn {
public:
    explicit CEventColumnEx(IZComponentHost* host) : CEventColumn(host) {}
};
