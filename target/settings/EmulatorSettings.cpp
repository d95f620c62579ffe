#include "target/settings/EmulatorSettings.h"

#include <algorithm>
#include <cstring>

#include "platform/win/CodePage.h"
#include "common/ModuleDirectory.h"
#include "common/ScanFormatted.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "target/base/ProfileReader.h"
#include "target/base/EmulatorApp.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/McuDeviceInfo.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace {
int g_emulatorMode = 0;
PowerSupplySettings g_power{};
int g_wdtSetting = 0;
CEmulatorSettings* g_pSettingsObject = nullptr;

// A non-empty text read with `format` into `value`; false when empty.
bool ReadSessionNumber(LPCSTR section, LPCSTR key, LPCSTR format, int& value) {
    const CString text = ReadSessionText(section, key);
    if (text.IsEmpty()) return false;
    ScanFormatted(text, format, &value);
    return true;
}

bool IniSaysEnable(LPCSTR section, LPCSTR key) {
    char text[256] = {0};
    GetPrivateProfileStringA(section, key, "", text, sizeof text, GetModuleIniPath());
    return lstrcmpiA(text, "ENABLE") == 0;
}


// A new session's settings from the project's device.
void SeedSessionSettings(const McuDeviceRecord& record) {
    WriteSessionString("CPU_SELECT", "MCU_GROUP", record.group);
    WriteSessionString("CPU_SELECT", "DEVICE", record.device);
    // The firmware place is the record's device's: no device is loaded yet.
    CString text;
    text.Format("%X", static_cast<unsigned>(record.firmwareAddress >> 8));
    WriteDeviceSessionString(record.device, "FW_LOCATE", "FWADDRESS", text);
    text.Format("%X", static_cast<unsigned>(record.workRamAddress >> 4));
    WriteDeviceSessionString(record.device, "FW_LOCATE", "RAMADDRESS", text);
}

} // namespace

int GetEmulatorMode() {
    return g_emulatorMode;
}
void SetEmulatorMode(int mode) {
    g_emulatorMode = mode;
}
PowerSupplySettings& ThePowerSupply() {
    return g_power;
}
int GetWdtSetting() {
    return g_wdtSetting;
}
void SetWdtSetting(int value) {
    g_wdtSetting = value;
}

void ResetEmulatorSettingsState() {
    g_emulatorMode = 0;
    g_power = {};
    g_wdtSetting = 0;
    ResetMemoryExtensionTables();
    TheMemoryAreaMap().Reset();
    TheReadClockList().RemoveAll();
    TheWriteClockList().RemoveAll();
}

bool IsPowerSettingSaved() {
    return IniSaysEnable("POWER_SUPPLY", "SAVE_POWER_SETTING");
}

CEmulatorSettings::CEmulatorSettings() {
    g_pSettingsObject = this;
}

CEmulatorSettings::~CEmulatorSettings() {
    if (g_pSettingsObject == this) g_pSettingsObject = nullptr;
}

bool CEmulatorSettings::Exists() {
    return g_pSettingsObject != nullptr;
}

int CEmulatorSettings::LoadEmulatorSettings(int alternativeList) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CString directory = GetModuleDirectory();
    const LPCSTR appName = GetTargetAppName();

    bool seeded = false;
    if (!SessionIniExists()) {
        CMcuDeviceInfo info;
        McuDeviceRecord record;
        if (info.GetDeviceRecord(record)) {
            seeded = true;
            SeedSessionSettings(record);
        }
    }

    const CString savedGroup = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    if (!savedGroup.IsEmpty() &&
        GetFileAttributesA(directory + savedGroup + ".cnf") != INVALID_FILE_ATTRIBUTES)
        SetDeviceFilePath(directory + savedGroup + ".cnf");

    // The alternative list stands in for CPU NAME when the IDE's target name differs from LIBRARY NAME.
    const LPCSTR listKey = alternativeList == 1 ? "CPU NAME_L" : "CPU NAME";
    auto readDeviceList = [&] {
        char names[1024] = {0};
        ReadIniString(kMainSection, listKey, "", names, sizeof names, GetDeviceFilePath());
        SetDeviceList(names);
    };
    readDeviceList();

    int mode = 0;
    if (ReadSessionNumber("CPU_SELECT", "EMUSEL", "%d", mode)) mode &= 0xFF;
    if (mode > 3) mode = 0;

    CString group = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    if (group.IsEmpty()) group = appName;
    if (!FindCnfFile(group)) {
        FindCnfFile(appName);
        mode = 0;
        WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "0");
    }
    // Finding the file read its CPU NAME again: the list chosen above is the one the device is
    // looked for in.
    if (alternativeList == 1) readDeviceList();

    SetSelectedDeviceIndex(-1);
    const CString device = ReadSessionText("CPU_SELECT", "DEVICE");
    for (int i = 0; i < GetDeviceCount(); ++i)
        if (device == GetDeviceListName(i)) {
            SetSelectedDeviceIndex(i);
            break;
        }
    if (GetSelectedDeviceIndex() >= 0) LoadDeviceDescription(GetSelectedDeviceIndex());

    const bool savePower = IsPowerSettingSaved();
    if (savePower) ReadSessionNumber("POWER_SUPPLY", "ENABLE_POWER_SUPPLY", "%d", g_power.enable);
    ReadSessionNumber("POWER_SUPPLY", "VOLTAGE_5_0", "%d", g_power.voltage5);
    ReadSessionNumber("POWER_SUPPLY", "VOLTAGE_3_3", "%d", g_power.voltage33);

    int hide = ReadSessionInt("EMULATOR_SETTING", "HIDE_DIALOG", 0);
    if (GetKeyState(VK_CONTROL) < 0) { // held down
        hide = 0;
        if (SessionIniExists()) WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "0");
    }
    g_emulatorMode = mode;
    if (GetSelectedDeviceIndex() < 0 || ReadSessionText("CPU_SELECT", "MCU_GROUP").IsEmpty()) {
        hide = 0;
        if (SessionIniExists()) WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "0");
    }

    int result = 0;
    DeviceDescription& d = TheDevice();
    if (hide == 1) {
        if (!savePower) g_power.enable = 0;
        if (d.firmSelect == 1) {
            int ase1Top = 0;
            if (ReadSessionNumber("FW_LOCATE", "ASE1TOP", "%06x", ase1Top)) d.ase1.start = static_cast<DWORD>(ase1Top);
            // A place missing or below the device's own is the device's own; one it cannot take is
            // named and the device's own stands.
            int wdt = 0;
            ReadSessionNumber("WDT", "WDT_USE", "%x", wdt);
            ApplyKeptFirmwareLocation(wdt);
        } else {
            FindFirmwareBlock();
        }
    } else {
        CEmulatorSettingDialog sheet(LoadSettingsString(2691), nullptr, 0);
        if (seeded) sheet.SetForceWizard(1);
        sheet.SetViewOnly(0);
        if (sheet.DoModal() != 1) {
            SetSelectedDeviceIndex(-1);
            g_emulatorMode = 0;
            result = -1;
        }
    }

    // A device without a memory expansion has no processor mode of its own: the mode and the ranges
    // of the device connected before it (in the same session) must not carry over to it.
    if (d.protocolType == 2 || d.protocolType == 3)
        LoadMemoryExtensionTables();
    else
        ResetMemoryExtensionTables();
    if (g_emulatorMode == kModeProgramFlash || g_emulatorMode == kModeCpuRewrite) d.supportStartStopFunc = 0;
    if (IniSaysEnable("DEBUG", "DISP_MEMORY_MAP")) TheMemoryAreaMap().EnableListing();
    TheMemoryAreaMap().Build();
    return result;
}
