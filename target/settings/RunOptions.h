#pragma once
// The run options that travel with the IDE's workspace (the go option, the step option and the
// flash synchronisation mode) and the component's values that the Configuration sheet carries.
#include "platform/afx/String.h"

struct CGoOption {
    int clock = 2;     // the user interface clock index minus one
    int mode = 0;      // 0 "Normal", 1 "No Break", 2 to 4 the sequential break conditions
    int nmi = 0;       // 1: the NMI signal is the user's (Halt refused, fifth firmware vector left alone)
    int breakMode = 0; // 1: the break conditions are the user's (the steps refused)
    int speed = 1;     // the communication speed index; the link puts its own here

    void Set(int newMode, int newSpeed, int newClock, int newNmi, int newBreakMode);
    bool operator==(const CGoOption&) const = default;
    // "%d %d %d %d": mode, speed, NMI and break condition mode.
    CString Format() const;
    // Reads the same four numbers and nothing else (the speed and the clock keep their values);
    // false, changing nothing, for any other text.
    bool Parse(LPCSTR text);
    // Whether a device of the CPU family lets the user choose the mode, the NMI and the break
    // condition mode: the sheet's two emulation modes ("Normal", "No break"), and two choices of each
    // of the others where the sheet or a command offers them, else the emulator's alone.
    bool Offered(LPCSTR cpuType) const;
    // "Normal", "No Break", "Sequential break Condition 2-1", ...; empty beyond the table.
    static LPCSTR GetModeText(int mode);
};

struct CStepOption {
    int value = 0; // 1 enables interrupts during single steps
    bool operator==(const CStepOption&) const = default;
    CString Format() const;
    // One number and nothing else; false, changing nothing, for any other text.
    bool Parse(LPCSTR text);
    // Whether a device of the CPU family lets the user choose it: interrupts disabled or enabled
    // during steps where the sheet shows the choice; else disabled alone, the one value the
    // step_interrupt command sets.
    bool Offered(LPCSTR cpuType) const;
};

// The families whose Configuration sheet offers only the device, the emulation mode and the flash
// synchronisation: the NMI, the step option, the break condition mode and the interface clock are
// hidden, and carried unchanged.
bool SheetOffersOnlyTheEmulationMode(LPCSTR cpuType);
// The families on which the command window does not switch the break condition mode.
bool BreakConditionModeCommandRefused(LPCSTR cpuType);

enum FlashSyncMode : int {
    kFlashSyncDisable = 0,
    kFlashSyncPcToFlash = 1,
    kFlashSyncFlashToPc = 2,
    kFlashSyncBoth = 3,
};

// The component's values beside the records: the interface clock that the link reads, the
// channel number and the command engine's address-space mode, identifier and flag.
struct ComponentRunValues {
    int interfaceClock = 3;
    int channel = 0;
    int addressSpaceMode = 0;
    int addressSpaceId = 0;
    int addressSpaceFlag = 0;
};

CGoOption& TheGoOption();
CStepOption& TheStepOption();
ComponentRunValues& TheRunValues();
int GetFlashSyncMode();
void SetFlashSyncMode(int mode);
// The break condition mode of the Configuration sheet (0 the emulator's, 1 the user's): the go
// option's, which the session keeps.
int GetBreakConditionMode();
void SetBreakConditionMode(int mode);
// Every option back to its default: a connection starts from these, then takes what its device's
// session keeps, and nothing another device set.
void ResetRunOptions();
