/*
 * Creates and releases the engine's breakpoint table and writer, and lends the packet layer its
 * step through a return from interrupt for as long as the engine lives.
 */
#include "target/core/CommandEngine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "target/core/BreakpointTable.h"
#include "target/link/EmulatorPacket.h"

CCommandEngine::CCommandEngine() {
    if (Initialise() == 0) m_initialised = true;
    // The run start steps through a return from interrupt with the engine's help.
    ThePacketNeighbours().stepThroughReturn = [this](int phase, DWORD pc) {
        return LinkStatusWord(StepThroughReturn(phase, pc));
    };
}

CCommandEngine::~CCommandEngine() {
    // The callback holds this engine's pointer, so it is withdrawn before anything is destroyed.
    ThePacketNeighbours().stepThroughReturn = nullptr;
    m_pWriter.reset();
    m_pTable.reset();
}

int CCommandEngine::Initialise() {
    if (m_initialised) return 0;
    m_pTable = std::make_unique<CBreakpointTable>();
    m_pWriter = std::make_unique<CBreakpointWriter>();
    CEmulatorPacket::ResetFlashImage();
    return 0;
}

CCommandEngine*& TheCommandEngine() {
    static CCommandEngine* engine = nullptr;
    return engine;
}
