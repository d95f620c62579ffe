#include "target/events/StartStopFunctions.h"

#include <cstdio>

#include "common/ValueEvaluation.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "target/core/AddressRefusals.h"
#include "target/core/MemoryLockScope.h"
#include "target/base/TargetMessage.h"
#include "target/events/StartStopFunctionDlg.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

constexpr UINT kSymbolQuestion = 62093;
constexpr DWORD kSymbolSize = 1024;
constexpr BYTE kCallCode = 0xFD;
constexpr BYTE kNoOperation = 0x04;

struct Routine {
    LPCSTR section;
    BYTE enable = 0;
    DWORD address = 0;
};
Routine g_start{"START_FUNC"};
Routine g_stop{"STOP_FUNC"};

int ReadEnable(const Routine& r) {
    return ReadSessionInt(r.section, "ENABLE", 0);
}

CString ReadSymbol(const Routine& r) {
    char text[kSymbolSize] = {};
    ReadSessionString(r.section, "SYMBOL", "", text, sizeof text);
    return text;
}

void WriteEnable(Routine& r, int enable) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", enable);
    WriteSessionString(r.section, "ENABLE", text);
    r.enable = BYTE(enable);
}

int Evaluate(const Routine& r, DWORD* address) {
    const CString symbol = ReadSymbol(r);
    if (symbol.IsEmpty()) return 0;
    DWORD value = 0;
    if (!TryEvaluateValue(symbol, value, 16)) return 0;
    // The firmware calls the routine before or after every run: a call where no program runs would
    // be written into the firmware's flash and made each time.
    if (!ProgramCounterRefusal(value).empty()) return 0;
    *address = value;
    return 1;
}

// Yes corrects the setting in the dialog, No switches both routines off.
int AskStartStopSymbolAction() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), kSymbolQuestion, text);
    return MessageBoxA(GetMessageOwnerWindow(), text, "Warning", MB_YESNO | MB_ICONWARNING);
}

void SwitchBothOff() {
    WriteStartFunctionEnable(0);
    WriteStopFunctionEnable(0);
}

} // namespace

int ReadStartFunctionEnable() {
    return ReadEnable(g_start);
}
int ReadStopFunctionEnable() {
    return ReadEnable(g_stop);
}
CString ReadStartFunctionSymbol() {
    return ReadSymbol(g_start);
}
CString ReadStopFunctionSymbol() {
    return ReadSymbol(g_stop);
}
void WriteStartFunctionEnable(int enable) {
    WriteEnable(g_start, enable);
}
void WriteStopFunctionEnable(int enable) {
    WriteEnable(g_stop, enable);
}
void WriteStartFunctionSymbol(LPCSTR symbol) {
    WriteSessionString(g_start.section, "SYMBOL", symbol);
}
void WriteStopFunctionSymbol(LPCSTR symbol) {
    WriteSessionString(g_stop.section, "SYMBOL", symbol);
}

int GetStartFunctionAddress(DWORD* address) {
    return Evaluate(g_start, address);
}
int GetStopFunctionAddress(DWORD* address) {
    return Evaluate(g_stop, address);
}

int CheckStartStopSymbols() {
    if (g_start.enable && !GetStartFunctionAddress(&g_start.address)) return 0;
    if (g_stop.enable && !GetStopFunctionAddress(&g_stop.address)) return 0;
    return 1;
}

void WriteFlashImageByte(DWORD address, BYTE value) {
    // Beyond the image there is nothing to store or to write back.
    if (address >= kFlashImageSize) return;
    BYTE& slot = FlashImageSlot(address);
    if (slot == value) return;
    slot = value;
    const DeviceDescription& d = TheDevice();
    FlashImage& image = TheFlashImage();
    const DWORD count = d.flashBlock;
    for (DWORD i = 0; i < count && i < DWORD(kFlashTableSize); ++i) {
        if (address >= d.topTable[i] && address <= d.endTable[i]) {
            image.dirty[i] = 1;
            return;
        }
    }
    // No block of the table holds the address: the firmware's block carries it. A firmware block
    // number beyond the table names no block at all.
    const DWORD firmware = d.firmBlockNo;
    if (firmware >= DWORD(kFlashTableSize)) return;
    if (firmware <= count || (address >= d.topTable[firmware] && address <= d.endTable[firmware]))
        image.dirty[firmware] = 1;
}

void WriteStartStopHook(DWORD slot, DWORD routine, int enable) {
    if (TheDevice().protocolType == 4) return;
    const BYTE call[4] = {kCallCode, BYTE(routine), BYTE(routine >> 8), BYTE(routine >> 16)};
    for (DWORD i = 0; i < 4; ++i)
        WriteFlashImageByte(slot + i, enable == 1 ? call[i] : kNoOperation);
}

int PrepareStartStopFunctions() {
    const DeviceDescription& d = TheDevice();
    if (GetEmulatorMode() == kModeProgramFlash || d.supportStartStopFunc != 1) return 1;
    // The hooks lie at their offsets from where the firmware was placed at connection.
    const DWORD firmware = d.ase1.start;
    const DWORD startSlot = firmware + d.startFuncVect;
    const DWORD stopSlot = firmware + d.stopFuncVect;
    g_start.enable = BYTE(ReadStartFunctionEnable());
    g_stop.enable = BYTE(ReadStopFunctionEnable());
    while (!CheckStartStopSymbols()) {
        if (AskStartStopSymbolAction() != IDYES) {
            SwitchBothOff();
            break;
        }
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CStartStopFunctionDlg dialog(nullptr);
        if (dialog.DoModal() != IDOK) {
            SwitchBothOff();
            break;
        }
    }
    // Switched off, both hooks are written as such: a call an earlier run left in them would
    // otherwise still be made, to whatever the new program holds at that address.
    MemoryLockScope lock;
    lock.Hold(1);
    WriteStartStopHook(startSlot, g_start.address, g_start.enable);
    WriteStartStopHook(stopSlot, g_stop.address, g_stop.enable);
    return 1;
}

void ResetStartStopFunctions() {
    g_start.enable = g_stop.enable = 0;
    g_start.address = g_stop.address = 0;
}
