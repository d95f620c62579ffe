#pragma once
// The two small servers the target offers the host: the memory-read server and the status-time server.
#include "target/frame/TargetHandler.h"

class CMemoryReadServer : public CTargetHandler {
public:
    explicit CMemoryReadServer(IZComponentHost* host) : CTargetHandler(host) {}
};

class CStatusTimeServer : public CTargetHandler {
public:
    explicit CStatusTimeServer(IZComponentHost* host) : CTargetHandler(host) {}
};
