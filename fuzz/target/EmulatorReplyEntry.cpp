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
    component.setReplies(data, size);
    LinkStopMark = 0;
    ResetConnectorTestPeriod();
    CUleDrvInterface driver(DriverPath().c_str());
    if (!driver.IsBound()) Broken("the fuzz driver does not bind");
    char** list = nullptr;
    if (driver.Initialise(driver.Identify(), &list) != 0 || driver.Select(0) != 0) return 0;
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return 0;
    session->Status().SetConnected(TRUE);
    // Each command reads its answers; one that fails latches the link, and the rest are refused.
    static const BYTE kStatusRead[] = {0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x70, 0x81};
    static BYTE reply[kLargestLinkReply];
    static BYTE page[256];
    session->Link()->ReceiveReply(reply, 5);
    session->TransactPacket(kStatusRead, reply);
    // The stop record is read once the target says it has stopped (asked while it runs, the read
    // waits seconds for the stop).
    if (session->GetBreakStatus() != 0) session->ReadStopStatus();
    session->CheckLink();
    session->BootReadPage(0x1000, page);
    session->WriterReadPage(0x1000, reply);
    session->GetWriteMethod();
    return 0;
}

} // namespace fuzz
