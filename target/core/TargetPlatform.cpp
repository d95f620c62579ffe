#include "target/core/TargetPlatform.h"

#include <cstring>
#include <iterator>

#include "common/ScanFormatted.h"
#include "platform/afx/App.h"
#include "platform/win/CodePage.h"
#include "target/core/BreakpointTable.h"
#include "target/base/TargetAccess.h"
#include "target/base/ProfileReader.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorSession.h"
#include "target/link/FirmwareDownload.h"
#include "target/core/ConfigurationSheet.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/EmulatorSettings.h"

namespace {

const GUID kPlatformStatusPage = platform::GuidOf("{DCAFAA1E-3C57-40F2-8F74-AF51A83B32CE}");

const char* const kBaudTexts[] = {"  9600 bps", " 19200 bps", " 38400 bps", " 57600 bps",
                                  "125000 bps", "250000 bps", "500000 bps"};
const char* const kClockTexts[] = {"62.5 kHz", "125 kHz", "250 kHz", "500 kHz", "  1 MHz", "  2 MHz", "  4 MHz"};
const char* const kStepTexts[] = {"Disables interrupts during single step execution",
                                  "Enables interrupts during single step execution"};
const char* const kFlashSyncTexts[] = {"Disable", "PC to flash memory", "Flash memory to PC",
                                       "PC to flash memory, Flash memory to PC"};

template <size_t N> void Fill(CComboBox* combo, const char* const (&texts)[N]) {
    if (!combo) return;
    combo->ResetContent();
    for (const char* text : texts)
        combo->AddString(text);
}

} // namespace

CTargetPlatform*& TheTargetPlatform() {
    static CTargetPlatform* platform = nullptr;
    return platform;
}

DWORD& LastRunTimeMs() {
    static DWORD time = 0;
    return time;
}

CTargetPlatform::CTargetPlatform() {
    ComponentRunValues& values = TheRunValues();
    values.interfaceClock = 3;
    values.channel = 0;
    values.addressSpaceMode = 0;
    values.addressSpaceId = 0;
    LPCSTR file = GetDeviceFilePath();
    LPCSTR section = GetSelectedDeviceName();
    ReadIniString(kMainSection, "FAMILY NAME", "", m_szFamilyName, sizeof m_szFamilyName, file);
    char text[128] = {};
    unsigned value = 0;
    // A key missing or empty reads as an empty text, which scans as nothing.
    ReadIniString(section, "PRG SEND", "", text, sizeof text, file);
    if (ScanFormatted(text, "%x", &value) == 1) m_nProgramSend = int(value);
    ReadIniString(section, "FLASH TOP", "", text, sizeof text, file);
    if (ScanFormatted(text, "%08x", &value) == 1) m_dwFlashTop = value;
    // The link reads both where the downloads look for them.
    TheFlashWriteProgramSettings().prgSend = DWORD(m_nProgramSend);
    TheFlashWriteProgramSettings().flashTop = m_dwFlashTop;
}

CTargetPlatform::~CTargetPlatform() = default;

int CTargetPlatform::Init() {
    // A connection starts from the defaults: what the device's session keeps comes next, and nothing
    // a device connected before it set (its flash synchronisation, say) carries over.
    ResetRunOptions();
    char text[512] = {};
    int time = 0;
    m_nStatusTime = 500;
    ReadIniString(kMainSection, "STATUS TIME", "", text, sizeof text, GetDeviceFilePath());
    if (ScanFormatted(text, "%d", &time) == 1 && time > 0)
        m_nStatusTime = time; // 0 or below would have the run worker tick without pause
    return 0;
}

int CTargetPlatform::Release() {
    return 0;
}

int CTargetPlatform::GetPlatformName(LPSTR buffer) {
    std::strcpy(buffer, "Drumil");
    return 0;
}

int CTargetPlatform::GetDeviceName(LPSTR buffer) {
    std::strcpy(buffer, "00"); // the two short texts, each "0"
    return 0;
}

int CTargetPlatform::GetFamilyName(LPSTR buffer) {
    std::strcpy(buffer, m_szFamilyName);
    return 0;
}

int CTargetPlatform::GetIoName(LPCSTR* name, int* value) {
    *name = TheDevice().ioName;
    *value = 0;
    return 0;
}

int CTargetPlatform::GetDisplayLimits(WORD* first, WORD* second) {
    *first = 9;
    *second = 80;
    return 0;
}

int CTargetPlatform::ViewEmulatorSetting() {
    CEmulatorSettingDialog sheet(LoadSettingsString(2691), nullptr, 0);
    sheet.SetViewOnly(1);
    sheet.DoModal();
    return 0;
}

int CTargetPlatform::ShowStartStopFunction() {
    ShowStartStopFunctionDialog();
    return 0;
}

int CTargetPlatform::GetGoOption(int* mode, int* speed, int* clock, int* nmi, int* breakMode) const {
    const CGoOption& go = TheGoOption();
    *mode = go.mode;
    *speed = go.speed;
    *clock = go.clock;
    *nmi = go.nmi;
    *breakMode = go.breakMode;
    return 0;
}

int CTargetPlatform::SetGoOption(int mode, int speed, int clock, int nmi, int breakMode) {
    TheGoOption().Set(mode, speed, clock, nmi, breakMode);
    TheRunValues().interfaceClock = m_nClock + 1;
    return 0;
}

void CTargetPlatform::GetEmulationModeText(LPSTR buffer) const {
    std::strcpy(buffer, CGoOption::GetModeText(TheGoOption().mode));
}

int CTargetPlatform::SetStepOption(int value) {
    TheStepOption().value = value;
    return 0;
}

int CTargetPlatform::GetStepOption(int* value) const {
    *value = TheStepOption().value;
    return 0;
}

LPCSTR CTargetPlatform::GetRunTimeText() {
    const DWORD t = LastRunTimeMs();
    const DWORD s = t / 1000;
    const DWORD ms = t - s * 1000;
    const DWORD m = s / 60;
    const WORD hours = WORD(m / 60);
    m_strRunTime.Format("%04dh%03ldmin%03lds%03ldms", int(hours), long(m % 60), long(s % 60), long(ms));
    return m_strRunTime;
}

void CTargetPlatform::FillSpeedCombo(CComboBox* combo) const {
    if (!combo) return;
    combo->ResetContent();
    const int index = TheGoOption().speed;
    if (index < 0 || index > 6) return;
    combo->AddString(TheDevice().protocolType == 1 ? kBaudTexts[index] : kClockTexts[index]);
}

void CTargetPlatform::FillDeviceCombo(CComboBox* combo) const {
    if (!combo) return;
    combo->ResetContent();
    combo->AddString(TheDevice().deviceName);
}

void CTargetPlatform::FillBreakModeCombo(CComboBox* combo) const {
    const char* const texts[] = {"Normal", "No break"};
    Fill(combo, texts);
}

void CTargetPlatform::FillStepInterruptCombo(CComboBox* combo) const {
    Fill(combo, kStepTexts);
}

void CTargetPlatform::FillFlashSyncCombo(CComboBox* combo) const {
    Fill(combo, kFlashSyncTexts);
}

int CTargetPlatform::ShowConfiguration() {
    const CGoOption before = TheGoOption();
    CGoOption go = before;
    const CStepOption stepBefore = TheStepOption();
    CStepOption step = stepBefore;
    CConfigurationSheet sheet(&go, &step);
    if (sheet.DoModal() != IDOK) return 0;
    if (go.breakMode != before.breakMode) ChangeBreakConditionMode(go.breakMode);
    if (!(go == TheGoOption())) {
        SetGoOption(go.mode, go.speed, go.clock, go.nmi, go.breakMode);
        // The sheet shows the speed but carries it unchanged: only the NMI choice reaches the emulator.
        CEmulatorSession* session = TheEmulatorSession();
        if (go.nmi != before.nmi && session) session->SetControlBit7(go.nmi);
    }
    if (!(step == TheStepOption())) SetStepOption(step.value);
    MarkSessionModified();
    // OK sets every option the sheet shows, even one that is what a load left; the flash
    // synchronisation it cannot offer in the debugging of CPU rewrite mode stays as kept.
    // A sheet that hides the NMI, break and step choices sets only what it changed: a kept value it
    // hides stays as kept.
    const bool hides = SheetOffersOnlyTheEmulationMode(TheDevice().cpuType);
    if (!hides || !(go == before)) MarkKeptValueSet("T_CONFIG_GOOPTION");
    if (!hides || !(step == stepBefore)) MarkKeptValueSet("T_CONFIG_STEPOPTION");
    if (GetEmulatorMode() != kModeCpuRewrite) MarkKeptValueSet("T_CONFIG_FLASH_MODE");
    if (go.mode != before.mode) {
        PostHostEventAndWait(CHostEvent(HostEventBreakpointsChanged));
        // The argument is the address of the page id: it must outlive the posted event.
        static const CGuidRecord page(kPlatformStatusPage);
        if (IZComponentHost* host = TheTargetHost())
            host->PostEvent(CHostEvent(HostEventStatusPageChanged, page.GetArgument()).GetRecord());
    }
    return 0;
}
