#pragma once
// The emulator-settings start-up of every target initialisation, and the process-wide settings it
// leaves for the rest of the component: the emulator mode, the power supply and the WDT choice.
#include "platform/win/WinTypes.h"

enum EmulatorMode : int {
    kModeEraseFlashAndConnect = 0,
    kModeKeepFlashAndConnect = 1,
    kModeProgramFlash = 2,
    kModeCpuRewrite = 3,
};

int GetEmulatorMode();
void SetEmulatorMode(int mode);

struct PowerSupplySettings {
    int enable;
    int voltage5;
    int voltage33;
};
PowerSupplySettings& ThePowerSupply();
int GetWdtSetting();
void SetWdtSetting(int value);
// Mode, power supply, WDT and the tables of the start-up back to their load-time values.
void ResetEmulatorSettingsState();

// The object the target creates in its constructor; device sections are read only while it exists.
class CEmulatorSettings {
public:
    CEmulatorSettings();
    ~CEmulatorSettings();
    CEmulatorSettings(const CEmulatorSettings&) = delete;
    CEmulatorSettings& operator=(const CEmulatorSettings&) = delete;
    static bool Exists();

    // 0 when the settings are complete and accepted, -1 when not. `alternativeList` is 1 when the
    // IDE's target name differs from the device description's LIBRARY NAME.
    int LoadEmulatorSettings(int alternativeList);
    void LoadMemoryExtensionTables();
};
