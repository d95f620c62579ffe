#pragma once
// The trace provider of devices with the software-trace interfaces.
#include "target/frame/TargetHandler.h"

class CTraceListProvider : public CTargetHandler {
public:
    explicit CTraceListProvider(IZComponentHost* host) : CTargetHandler(host) {}
};
