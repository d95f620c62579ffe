#pragma once
// The state of the test driver library: what its entry points answer and how often they were
// called. The library exports it as FakeDriver_State.
#include <cstdint>

struct FakeDriverState {
    int initialiseResult = 0;
    bool initialiseGivesList = true;
    int readResult = 0;
    int writeResult = 0;
    int pollResult = 0;
    int txResult = 0;
    int rxResult = 0;
    uint16_t controllerResult = 0;
    char controllerText[64] = {}; // the text ULE_SetControllerConfiguration received
    void (*onPoll)() = nullptr;
    // The reply that Q_SCI_RX hands back, as the real driver does: the link packet whose length its
    // first two bytes give (big-endian), of any length up to the largest frame, and only into a
    // buffer that holds it whole (a longer one answers 1).
    uint8_t reply[4160] = {0x00, 0x02, 0x06, 0x81};
    uint8_t lastPacket[64] = {};
    uint16_t lastPacketLength = 0;
    int timeout = 0;
    int rxTimeout = 0; // the wait in force at the last Q_SCI_RX
    int selected = -1; // the device of the last ULE_Select
    // Register memory of ULE_ReadMemory and ULE_WriteMemory (0x400000 on).
    uint8_t registers[64] = {};

    int identifyCalls = 0, initialiseCalls = 0, selectCalls = 0, terminateCalls = 0, readCalls = 0,
        writeCalls = 0, txCalls = 0, rxCalls = 0, pollCalls = 0, dllErrorCalls = 0, libraryNameCalls = 0,
        setTimeoutCalls = 0, emulatorCalls = 0;
};

using FakeDriverStateFn = FakeDriverState*();
