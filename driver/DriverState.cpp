#include "driver/DriverState.h"

#include <cstring>

#include "driver/TarnexUsb.h"

namespace {
WirelaneState* g_state;
}

WirelaneState& Wirelane() {
    if (!g_state) g_state = new WirelaneState;
    return *g_state;
}

void FreeWirelaneState() {
    if (!g_state) return;
    g_state->device.reset();
    delete g_state;
    g_state = nullptr;
}

void ResetNameList() {
    auto& s = Wirelane();
    for (int i = 0; i < 10; ++i) {
        s.names[i] = s.nameBuffers[i];
        std::memset(s.nameBuffers[i], 0, sizeof s.nameBuffers[i]);
    }
    s.names[10] = nullptr;
}

void ResetWirelaneState() {
    auto& s = Wirelane();
    s.device.reset();
    ResetNameList();
    std::memset(s.instances, 0, sizeof s.instances);
    s.listed = 0;
    s.noTimeoutCheck = s.noOverCurrent = s.noTerminate = false;
    s.reply.pending = false;
    s.reply.remaining = s.reply.position = 0;
}
