#include "target/core/EmulatorCfg.h"

#include "common/ScanFormatted.h"
#include "platform/ide/TargetServers.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "frame/HostForward.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/RunOptions.h"

namespace {


LPCSTR RoundingText(int mode) {
    return (mode & 0xFFFF) ? "RM_ZERO" : "RM_NEAR";
}

} // namespace

CEmulatorCfgBase::CEmulatorCfgBase(LPCSTR name, LPCSTR cpuText, IZComponentHost* host, int type, int roundingMode)
    : CTargetCfg(name, "Emulator", "1.05.00.003", cpuText, host), m_nType(type), m_nRoundingMode(roundingMode) {}

HRESULT CEmulatorCfgBase::SaveSession(CHostDataStore* store) {
    HRESULT result = store->WriteString("T_CONFIG_ROUND", RoundingText(m_nRoundingMode));
    if (SUCCEEDED(result)) result = store->WriteString("T_CONFIG_GOOPTION", TheGoOption().Format());
    if (SUCCEEDED(result)) result = store->WriteString("T_CONFIG_STEPOPTION", TheStepOption().Format());
    if (SUCCEEDED(result)) {
        CString mode;
        mode.Format("%d", GetFlashSyncMode());
        result = store->WriteString("T_CONFIG_FLASH_MODE", mode);
    }
    return result;
}

HRESULT CEmulatorCfgBase::LoadSession(CHostDataStore* store) {
    using Kept = CHostDataStore::Kept;
    // A value that cannot be read is noted and changes nothing; the others are still read.
    store->ReadKept("T_CONFIG_ROUND", false, [this](const CString& text, CString&) {
        if (text != "RM_NEAR" && text != "RM_ZERO") return Kept::Unreadable;
        m_nRoundingMode = text == "RM_ZERO" ? 1 : 0;
        return Kept::Applied;
    });
    if (auto* service = frame::fwd::ServiceOf<IZFloatModeService>(m_pHost, IID_IZFloatModeService)) {
        if (m_nRoundingMode)
            service->SetRounding(0x300, 0x1000000);
        else
            service->SetRounding(0, 0);
    }
    // "ERROR" is what the session holds in place of a value it never had: it changes nothing. A value
    // the device's Configuration sheet or commands do not offer is not applied: the sheet could not
    // show it, the user could not set it back, and the run control would refuse or miss under it.
    store->ReadKept("T_CONFIG_GOOPTION", false, [](const CString& text, CString&) {
        if (text == "ERROR") return Kept::Applied;
        CGoOption read = TheGoOption();
        if (!read.Parse(text)) return Kept::Unreadable;
        if (!read.Offered(TheDevice().cpuType)) return Kept::NotCarried;
        TheGoOption() = read;
        return Kept::Applied;
    });
    store->ReadKept("T_CONFIG_STEPOPTION", false, [](const CString& text, CString&) {
        if (text == "ERROR") return Kept::Applied;
        CStepOption read;
        if (!read.Parse(text)) return Kept::Unreadable;
        if (!read.Offered(TheDevice().cpuType)) return Kept::NotCarried;
        TheStepOption() = read;
        return Kept::Applied;
    });
    store->ReadKept("T_CONFIG_FLASH_MODE", false, [](const CString& text, CString& named) {
        if (text == "ERROR") return Kept::Applied;
        int mode = 0;
        char after = 0;
        if (ScanFormatted(text, "%d%c", &mode, &after) != 1) return Kept::Unreadable;
        if (mode < kFlashSyncDisable || mode > kFlashSyncBoth) return Kept::NotCarried;
        if (GetEmulatorMode() == kModeCpuRewrite && mode != kFlashSyncDisable) {
            // The program rewrites its own flash: no synchronisation in this mode. The user's choice
            // is not lost to it: the session keeps it for the next connect in another mode.
            SetFlashSyncMode(kFlashSyncDisable);
            named += " in the debugging of CPU rewrite mode";
            return Kept::NotCarried;
        }
        SetFlashSyncMode(mode);
        return Kept::Applied;
    });
    return S_OK;
}
