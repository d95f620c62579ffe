#pragma once
// The store of the session's event and break points, offered to the host while the target is connected.
// For now it is the handler the target creates, initialises and exits with its others; the points
// themselves are not kept yet.
#include "target/frame/TargetHandler.h"

class CEventPointStore : public CTargetHandler {
public:
    explicit CEventPointStore(IZComponentHost* host) : CTargetHandler(host) {}

    // The store's channel records into the break-condition manager's sheets, and back.
    void ApplyToConditionSheets() {}
    void ReadFromConditionSheets() {}
};

// The breakpoint window's client on devices with the software-trace interface.
class CBreakWindowClient : public CEventPointStore {
public:
    explicit CBreakWindowClient(IZComponentHost* host) : CEventPointStore(host) {}
};

// The same client on devices with the reduced software-trace interface.
class CBreakWindowClientEx : public CBreakWindowClient {
public:
    explicit CBreakWindowClientEx(IZComponentHost* host) : CBreakWindowClient(host) {}
};
