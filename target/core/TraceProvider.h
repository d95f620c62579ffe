#pragma once
// The provider of the emulator's trace to the IDE's trace window, made for devices with trace.
#include "target/frame/TargetHandler.h"

class CTraceProviderBase : public CTargetHandler {
public:
    explicit CTraceProviderBase(IZComponentHost* host) : CTargetHandler(host) {}
};

// The branch trace of devices without the software-trace interfaces.
class CBranchTraceProvider : public CTraceProviderBase {
public:
    explicit CBranchTraceProvider(IZComponentHost* host) : CTraceProviderBase(host) {}
};
