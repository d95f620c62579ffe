#include "target/core/EmulatorCfg.h"

#include "common/ScanFormatted.h"
#include "platform/ide/TargetServers.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "frame/HostForward.h"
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
    CString text;
    // A value that cannot be read is noted and changes nothing; the others are still read.
    store->ReadString("T_CONFIG_ROUND", RoundingText(m_nRoundingMode), text);
    if (text == "RM_NEAR")
        m_nRoundingMode = 0;
    else if (text == "RM_ZERO")
        m_nRoundingMode = 1;
    else
        store->NoteUnreadable("T_CONFIG_ROUND", text);
    if (auto* service = frame::fwd::ServiceOf<IZFloatModeService>(m_pHost, IID_IZFloatModeService)) {
        if (m_nRoundingMode)
            service->SetRounding(0x300, 0x1000000);
        else
            service->SetRounding(0, 0);
    }
    store->ReadString("T_CONFIG_GOOPTION", "ERROR", text);
    if (text != "ERROR") TheGoOption().Parse(text);
    store->ReadString("T_CONFIG_STEPOPTION", "ERROR", text);
    if (text != "ERROR") TheStepOption().Parse(text);
    store->ReadString("T_CONFIG_FLASH_MODE", "ERROR", text);
    if (text != "ERROR") {
        int mode = 0;
        if (ScanFormatted(text, "%d", &mode) != 1)
            store->NoteUnreadable("T_CONFIG_FLASH_MODE", text);
        else
            SetFlashSyncMode(GetEmulatorMode() == kModeCpuRewrite ? 0 : mode);
    }
    return S_OK;
}
