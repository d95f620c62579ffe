// Fuzz entry over the target's reading of what the emulator answers: the component binds a driver
// library of the fuzz entries' own (fuzz/target/driver), whose every reply, memory read and status
// word is the next piece of the input, and the link and session commands read those answers.
#include <string>

#include "common/ModuleDirectory.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/afx/App.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"

namespace fuzz {
namespace {

using SetRepliesFn = void(const uint8_t* data, size_t size);

std::string WindowsBinPath(const char* name) {
    return platform::ToWindowsPath(std::string(ZOR_FUZZ_BIN_DIR) + "/" + name);
}

std::string DriverPath() {
    return platform::ToWindowsPath(std::string(ZOR_FUZZ_DRIVER_DIR) + "/FuzzDriver.dll");
}

CString BinFolder() {
    return CString((platform::ToWindowsPath(ZOR_FUZZ_BIN_DIR) + "\\").c_str());
}

// The component as its host loads it, once for the process: its application object, its resource
// library and the installation as its folder.
struct Component {
    Component() {
        static char name[] = "TarnexTessel"; // registration upper-cases it in place
        new CWinApp(name);
        AfxSetResourceHandle(LoadLibraryA(WindowsBinPath("TarnexTesselExtRes.dll").c_str()));
        SetModuleDirectorySource(&BinFolder);
        InstallQuietUi();
        HMODULE driver = LoadLibraryA(DriverPath().c_str());
        setReplies = driver ? reinterpret_cast<SetRepliesFn*>(GetProcAddress(driver, "FuzzDriver_SetReplies")) : nullptr;
        if (!setReplies) Broken("the fuzz driver library is missing");
    }
    SetRepliesFn* setReplies = nullptr;
};

} // namespace

int EmulatorReplies(const uint8_t* data, size_t size) {
    static Component component;
    if (size < 3) return 0;
    // The commands run on this thread alone: each wait and pause ends at once at its deadline, so the
    // time-outs cost nothing and an input replays the same way every time.
    ScopedInstantClock clock;
    // The first byte picks an installed group and the second one of its devices; the third the
    // sequence the link starts with. The rest are the replies.
    static const char* const kGroups[] = {"B1X-100", "B1X-300", "B1X__L"};
    ResetDeviceDescription();
    if (FindCnfFile(kGroups[data[0] % 3]) && GetDeviceCount() > 0) {
        SetSelectedDeviceIndex(data[1] % GetDeviceCount());
        ReadDeviceSection();
    }
    component.setReplies(data + 3, size - 3);
    LinkStopMark = 0;
    ResetConnectorTestPeriod();
    CUleDrvInterface driver(DriverPath().c_str());
    if (!driver.IsBound()) Broken("the fuzz driver does not bind");
    char** list = nullptr;
    if (driver.Initialise(driver.Identify(), &list) != 0 || driver.Select(0) != 0) return 0;
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0;
    static const BYTE kStatusRead[] = {0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x70, 0x81};
    static BYTE reply[kLargestLinkReply];
    static BYTE page[256];
    // Every sequence of the link, from the one the third byte picks on; each starts on a link that
    // is up, whatever the one before left.
    using Sequence = void (*)(CEmulatorSession&);
    static const Sequence kSequences[] = {
        [](CEmulatorSession& s) { s.Open(); },
        [](CEmulatorSession& s) { s.Reconnect(); },
        [](CEmulatorSession& s) { s.BootEraseAndConnect(); },
        [](CEmulatorSession& s) { s.BootKeepFlash(); },
        [](CEmulatorSession& s) { s.BootForProgramFlash(); },
        [](CEmulatorSession& s) { s.BootDownloadProgram(); },
        [](CEmulatorSession& s) { s.DownloadFirmware(0); },
        [](CEmulatorSession& s) { s.DownloadFirmware(1); },
        [](CEmulatorSession& s) { s.DownloadFlashWriteProgram(); },
        [](CEmulatorSession& s) { s.EraseFlash(); },
        [](CEmulatorSession& s) { s.ProgramAllBlocks(); },
        [](CEmulatorSession& s) { s.WriterStartProgram(); s.WriterFinish(); },
        [](CEmulatorSession& s) { s.CheckPowerSupply(); },
        [](CEmulatorSession& s) { s.WaitPowerOff(); },
        [](CEmulatorSession& s) { s.CheckResetPin(); },
        [](CEmulatorSession& s) { s.ResetCpu(); },
        [](CEmulatorSession& s) { s.ResetCpuByEmulator(1); },
        [](CEmulatorSession& s) { s.BreakTarget(1); },
        [](CEmulatorSession& s) {
            // The stop record is read once the target says it has stopped.
            if (s.GetBreakStatus() != 0) s.ReadStopStatus();
        },
        [](CEmulatorSession& s) { s.CheckLink(); },
        [](CEmulatorSession& s) { s.TransactPacket(kStatusRead, reply); },
        [](CEmulatorSession& s) { s.Link()->ReceiveReply(reply, 5); },
        [](CEmulatorSession& s) { s.BootReadPage(0x1000, page); },
        [](CEmulatorSession& s) { s.WriterReadPage(0x1000, reply, 256); },
        [](CEmulatorSession& s) { s.GetWriteMethod(); },
    };
    constexpr size_t kCount = sizeof kSequences / sizeof kSequences[0];
    for (size_t i = 0; i < kCount; ++i) {
        LinkStopMark = 0;
        session->Status().SetConnected(TRUE);
        kSequences[(data[2] + i) % kCount](*session);
    }
    session->Status().SetConnected(FALSE);
    ResetDeviceDescription();
    return 0;
}

} // namespace fuzz
