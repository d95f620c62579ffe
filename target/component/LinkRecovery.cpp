// The link recovery: a target that no longer answers is brought back by a reset through the
// emulator, by a power cycle or by a new boot, each with the user's consent. A declined question
// leaves the time-out latched, so that later operations fail at once until the next connection.
#include <algorithm>

#include "common/MotFileReader.h"
#include "target/core/BreakProcessor.h"
#include "target/core/EmulatorExec.h"
#include "target/component/EmulatorTarget.h"
#include "target/link/MonitorControl.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetMessage.h"
#include "target/link/BootSequence.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorPacket.h"
#include "target/link/UleDriverDll.h"
#include "target/link/MonitorResponseReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"
#include "target/core/TargetPlatform.h"

namespace {

constexpr UINT kAskReset = 51657;
constexpr UINT kAskResetPin = 51658;
constexpr UINT kAskUserPowerCycle = 51659;
constexpr UINT kAskEmulatorPowerOff = 51660;

bool Ask(UINT id) {
    return ShowTargetMessageId(id, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

int RecoverySwitch(LPCSTR key) {
    return ReadSessionIntOrFile("Recovery", key, 1, GetModuleIniPath());
}

// The link usable again, before each attempt.
void Reopen(CCommStatus& status) {
    status.SetConnected(TRUE);
    status.RecordResult(0);
}

CEmulatorExecBase* RunControl() {
    return dynamic_cast<CEmulatorExecBase*>(TheEmulatorTarget()->GetExec());
}

int ResetAfterRecovery() {
    CEmulatorExecBase* exec = RunControl();
    return exec ? exec->ResetAfterRecovery() : 0;
}

bool ReinitialiseDriver() {
    CUleDrvInterface* driver = TheDriverInterface();
    return !driver || driver->Reinitialise() == 0;
}

} // namespace

int CEmulatorTarget::EnableReset() {
    if (TheDevice().protocolType == 0 || IsEventControllerDevice()) return 0;
    return RecoverySwitch("EnableReset");
}

int CEmulatorTarget::PowerOn() {
    const DeviceDescription& device = TheDevice();
    if (!IsEventControllerDevice() && device.protocolType <= 1) return 0;
    if (device.miniSwti || device.supportSelectResetPa0 == 1) return 0;
    return RecoverySwitch("PowerOn");
}

int CEmulatorTarget::PowerOff() {
    return RecoverySwitch("PowerOff");
}

int CEmulatorTarget::RecoverLink() {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0;
    CCommStatus& status = session->Status();
    status.SetTargetBusy(TRUE);
    if (!Ask(kAskReset)) {
        status.SetTargetBusy(FALSE);
        return 0;
    }
    Reopen(status);
    // A time-out at the USB level stays latched in the driver until it is initialised again, and
    // the monitor's exchanges stay down until they are reset: without both, every exchange below
    // would fail at once.
    if (!ReinitialiseDriver()) {
        status.RecordResult(kLinkTimeout);
        status.SetTargetBusy(FALSE);
        return 0;
    }
    ResetMonitorProtocol();
    if (CMonitorResponseReader* reader = TheResponseReader())
        reader->m_promptState = CMonitorResponseReader::kPromptStopped;
    TheRunState().ProgramStopped();
    for (LinkStatusWord pin = session->CheckResetPin(); pin != 0; pin = session->CheckResetPin()) {
        // Only a low pin is the user's to change; an emulator that does not answer cannot be
        // recovered by asking again.
        if (pin != 1 || !Ask(kAskResetPin)) {
            status.SetTargetBusy(FALSE);
            status.RecordResult(kLinkTimeout);
            return 0;
        }
        Reopen(status);
    }
    int answer = 0;
    if (IsEventControllerDevice()) {
        answer = RecoverEventDevice(true);
        if (!answer) answer = RecoverEventDevice(false);
    } else {
        answer = RecoverByReset();
        if (!answer) answer = RecoverByPower(true);
        if (!answer) answer = RecoverByPower(false);
    }
    if (answer == 1) answer = ResetAfterRecovery();
    status.SetTargetBusy(FALSE);
    return answer;
}

// The first attempt: the link was reopened by the recovery and has answered the reset-pin check
// since.
int CEmulatorTarget::RecoverByReset() {
    CEmulatorSession* session = TheEmulatorSession();
    if (EnableReset() != 1) return 0;
    if (!IsEventControllerDevice()) {
        const DWORD type = TheDevice().protocolType;
        const int code = type == 1 ? 3 : 4;
        if (type >= 1 && type <= 4 && session->ResetCpuByEmulator(code) != 0) return 0;
    }
    return ResetAfterRecovery() == 1 ? 1 : 0;
}

int CEmulatorTarget::PowerStep(bool on) {
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0;
    CCommStatus& status = session->Status();
    Reopen(status);
    if ((on ? PowerOn() : PowerOff()) == 0) return 0;
    if (on) return 1;
    if (ThePowerSupply().enable == 1) {
        if (!Ask(kAskEmulatorPowerOff) || session->WaitPowerOff() != 0 || session->CheckPowerSupply() != 0) {
            status.RecordResult(kLinkTimeout);
            return 0;
        }
    } else if (!Ask(kAskUserPowerCycle)) {
        status.RecordResult(kLinkTimeout);
        return 0;
    }
    return 1;
}

int CEmulatorTarget::RecoverByPower(bool on) {
    if (!PowerStep(on)) return 0;
    CEmulatorSession* session = TheEmulatorSession();
    const DeviceDescription& device = TheDevice();
    DWORD status = 0;
    if (device.protocolType != 0) {
        status = session->Reconnect();
        if (status == 0) status = session->BootKeepFlash();
        if (status == 0) status = device.protocolType == 1 ? session->BootRestartAt(0) : session->ResetCpuByEmulator(3);
        return status == 0 ? 1 : 0;
    }
    CMonitorControl* monitor = TheMonitorControl();
    if (!monitor) return 0;
    status = session->Reconnect();
    if (status == 0) status = session->BootEraseAndConnect();
    if (status == 0) status = ReloadFlashWriteProgram() ? 0 : 1;
    if (status == 0) status = monitor->DownloadFlashWriteProgram();
    // Without a booted target that holds the flash-write program, a write-back would program the
    // flash through whatever answers; the image stays marked for the next write-back instead.
    const bool canWriteBack = status == 0;
    if (status == 0) status = monitor->CheckFirmwareId();
    if (status == 0) status = monitor->ApplyEndian();
    if (status == 0) status = monitor->ResetCpu();
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->ClearPendingFlag();
    // The new boot erased the flash: the whole host image goes back into it.
    FlashImage& image = TheFlashImage();
    const DWORD blocks = std::min<DWORD>(device.flashBlock, kFlashTableSize);
    // The write-back takes a block linked to the firmware's own block along with it.
    for (DWORD b = 0; b < blocks; ++b)
        image.dirty[b] = true;
    if (!canWriteBack) return 0;
    const LinkStatusWord flushed = CEmulatorPacket().FlushFlashImage();
    if (status == 0) status = flushed;
    return status == 0 ? 1 : 0;
}

int CEmulatorTarget::RecoverEventDevice(bool on) {
    if (TheDevice().protocolType == 0) return 0;
    if (!PowerStep(on)) return 0;
    CEmulatorSession* session = TheEmulatorSession();
    if (session->Status().IsLinkDown()) {
        session->Status().RecordResult(kLinkTimeout);
        return 0;
    }
    switch (GetEmulatorMode()) {
    case kModeEraseFlashAndConnect:
    case kModeKeepFlashAndConnect:
    case kModeCpuRewrite:
        return DownloadFirmwareNoBoot();
    default:
        return 0;
    }
}

int CEmulatorTarget::ReloadFlashWriteProgram() {
    if (SendFlashWriteProgram(false) == 1) return 1;
    // The next attempt reads the program from its start.
    delete m_pFlashProgram;
    m_pFlashProgram = nullptr;
    return 0;
}
