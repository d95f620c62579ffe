#pragma once
// The memory map's range as the IDE hands it to the event windows and channels: a fixed one.
#include "platform/ide/TargetServers.h"

struct FixedMemoryRange : IZTMemoryRange {
    FixedMemoryRange(unsigned lowest, unsigned highest) : low(lowest), high(highest) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetRange(DWORD* lowest, DWORD* highest) override {
        *lowest = low;
        *highest = high;
        return S_OK;
    }
    unsigned low;
    unsigned high;
};
