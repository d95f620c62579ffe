// The command engine's checks of a download or memory write against the areas the emulator
// reserves, the warnings they collect, and the flash write that completes a download.
#include <algorithm>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "target/core/CommandEngine.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"

namespace {

enum : unsigned {
    kTextFirmwareArea = 62100,
    kTextWorkRam = 62101,
    kTextRamDownload = 62102,
    kTextRamNotDownloaded = 62103,
    kTextSystemArea = 62104,
};

std::string FormatText(unsigned stringId, DWORD first, DWORD second) {
    // Must come before AfxGetResourceHandle, which reads the resource handle from the current
    // module state; without the switch the string would be looked up in the caller's module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString format, text;
    platform::LoadResourceString(AfxGetResourceHandle(), stringId, format);
    text.Format(format, unsigned(first), unsigned(second));
    return std::string(text);
}

struct ProtectedArea {
    const AddressTriple* area;
    int range; // the warning range it widens
    unsigned stringId;
};

} // namespace

// Tests the same five areas, with the same exception for ase1 in program flash mode, as the table
// in ReportProtectedAreaOverlap. Change both together, or this answer and the reported overlaps
// would disagree.
int CCommandEngine::IsProtectedArea(DWORD start, DWORD end) const {
    const DeviceDescription& d = TheDevice();
    const bool programFlash = GetEmulatorMode() == kModeProgramFlash;
    return d.firm.Overlaps(start, end) || d.bsc1.Overlaps(start, end) || d.bsc2.Overlaps(start, end) ||
           (!programFlash && d.ase1.Overlaps(start, end)) || d.ase2.Overlaps(start, end);
}

// Grows one range's span and formats the whole span, not just the new part. Overlaps of
// 0x1000-0x10FF and 0x3000-0x30FF in the same range give 0x1000-0x30FF, the gap included.
// ClearWarnings empties the span again.
std::string CCommandEngine::WidenWarning(WarningRange range, DWORD start, DWORD end, unsigned stringId) {
    m_warnLow[range] = std::min(m_warnLow[range], start);
    m_warnHigh[range] = std::max(m_warnHigh[range], end);
    return FormatText(stringId, m_warnLow[range], m_warnHigh[range]);
}

void CCommandEngine::ReportProtectedAreaOverlap(DWORD start, DWORD end) {
    const DeviceDescription& d = TheDevice();
    const bool programFlash = GetEmulatorMode() == kModeProgramFlash;
    // Row order matters: SetWarningText replaces the earlier text, so with several overlaps the
    // last matching row supplies the warning, while the target output gets a line for each.
    const ProtectedArea areas[] = {
        {&d.firm, kWarnWorkRam, kTextWorkRam},
        {&d.bsc1, kWarnSystem, kTextSystemArea},
        {&d.bsc2, kWarnSystem, kTextSystemArea},
        {programFlash ? nullptr : &d.ase1, kWarnFirmware, kTextFirmwareArea},
        {&d.ase2, kWarnFirmware, kTextFirmwareArea},
    };
    for (const ProtectedArea& p : areas) {
        if (!p.area || !p.area->Overlaps(start, end)) continue;
        const DWORD first = std::max(start, p.area->start), last = std::min(end, p.area->end);
        WriteTargetOutput(FormatText(p.stringId, first, last).c_str());
        SetWarningText(WidenWarning(WarningRange(p.range), first, last, p.stringId).c_str());
    }
}

int CCommandEngine::IsInRamDownloadArea(DWORD start, DWORD end) const {
    const DeviceDescription& d = TheDevice();
    return d.fir2.Overlaps(start, end) || d.fir3.Overlaps(start, end);
}

void CCommandEngine::ReportRamDownload(DWORD start, DWORD end) {
    const DeviceDescription& d = TheDevice();
    for (const AddressTriple* area : {&d.fir2, &d.fir3}) {
        if (!area->Overlaps(start, end)) continue;
        const DWORD first = std::max(start, area->start), last = std::min(end, area->end);
        // The span is widened in each mode, but becomes the warning text only in program flash
        // mode; the output line names just this overlap.
        const std::string widened = WidenWarning(kWarnRamDownload, first, last, kTextRamNotDownloaded);
        WriteTargetOutput(FormatText(kTextRamDownload, first, last).c_str());
        if (GetEmulatorMode() == kModeProgramFlash) SetWarningText(widened.c_str());
    }
}

void CCommandEngine::SetWarningText(const char* text) {
    m_warningFlag = 1;
    m_warningText = text ? text : "";
}

void CCommandEngine::ClearWarnings() {
    m_warningFlag = 0;
    for (int i = 0; i < kWarnRanges; ++i) {
        // An inverted, empty span: the first min and max in WidenWarning then take over the new
        // bounds unchanged. Starting from 0 instead would pin the low bound at 0.
        m_warnLow[i] = 0xFFFFFFFF;
        m_warnHigh[i] = 0;
    }
}

void CCommandEngine::ShowWarning() {
    ShowTargetMessage(m_warningText.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

uint16_t CCommandEngine::DownloadFlashWrite() {
    CEmulatorPacket packet;
    if (GetEmulatorMode() == kModeProgramFlash) {
        const DeviceDescription& d = TheDevice();
        const bool bootMode =
            IsEventControllerDevice() ? d.e2Present == 1 : d.protocolType >= 2;
        // The programming shows its own result; a failure still fails the download.
        const LinkStatusWord status = bootMode ? packet.ProgramFlashBootMode() : packet.ProgramFlashAndVerify();
        // This text and the done state are set after a failed programming too; the returned status
        // carries the failure. 11 is the text's length without its terminator.
        AppendResponseText("Flash Write", 11);
        EngineCommandState = kEngineDone;
        return status;
    }
    const LinkStatusWord vectors =
        GetEmulatorMode() == kModeCpuRewrite ? packet.WriteFirmwareVectors() : packet.CheckFirmwareVectors();
    // A nonzero status ends the download before the flush, so the flash image is not flushed when
    // the vectors failed.
    if (vectors) return vectors;
    return packet.FlushFlashImage();
}
