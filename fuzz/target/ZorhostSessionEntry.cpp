// Fuzz entries over zorhost's roads into a connected target: the debug session file the component
// reads as it connects, with the script lines that follow the connect; and a program file that
// "download" sends into the target. The component and its driver are loaded from the output folder
// as zorhost loads them, against the simulated emulator on a board of the device.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"
#include "sim/EmulatorDevice.h"
#include "sim/SimulatedBoard.h"

namespace fuzz {
namespace {

// Each dialog as a script run serves it: its default button, else its title bar's close; a dialog
// that its worker ends (Connecting) is waited for.
class BatchUi : public platform::UiDriver {
public:
    void RunModal(HWND dialog, UINT) override {
        platform::DialogActor actor(dialog);
        auto open = [dialog] { return IsWindow(dialog) && IsWindowVisible(dialog); };
        actor.Enter();
        if (open()) actor.Close();
        actor.PumpUntil([&] { return !open(); }, 60000);
    }
    int MessageBox(const platform::BoxRecord& box) override { return platform::BoxDefaultButton(box.type); }
    bool FileDialog(platform::FileDialogRequest&) override { return false; }
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>&) override { return 0; }
    SHORT KeyState(int) override { return 0; }
};

// The commands a script may run on a connected target (also under "fails"): none names a file or
// the board.
const char* const kTargetCommands[] = {"echo",      "log",       "connect", "disconnect", "go",     "step",
                                       "halt",      "wait",      "reset",   "startstop",  "memory", "write",
                                       "fill",      "compare",   "copy",    "search",     "registers",
                                       "statusbar", "break",     "breakwindow", "breakitem", "trace", "status",
                                       "menu",      "cmd"};

bool IsTargetCommand(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "fails") words >> word;
    for (const char* command : kTargetCommands)
        if (word == command) return true;
    return false;
}

// Runs the script on a console of a new IDE whose session file holds `sessionText`, the emulator on a
// board of the device; the road must reach the component. Answers what the console said.
std::string RunConnected(const char* cnfFile, const char* device, const std::string& sessionText, const std::string& script) {
    static BatchUi ui;
    static const bool once = [] {
        // A program that does not stop ends a wait soon: the wait is for the script's next line.
        setenv("ZOR_STOP_WAIT_MS", "50", 1);
        return true;
    }();
    (void)once;
    platform::SetUiDriver(&ui);
    // The simulated emulator, also after an entry that left only its own device attached.
    if (const char* usb = std::getenv("ZOR_USB"); usb && std::string(usb) == "none") {
        unsetenv("ZOR_USB");
        platform::usb::ResetDevices();
    }
    std::shared_ptr<sim::EmulatorDevice> emulator = sim::DefaultEmulator();
    if (!emulator) Broken("the USB stand-in has no simulated emulator");
    const std::string bin = ZOR_FUZZ_BIN_DIR;
    std::string said;
    {
        sim::SimulatedBoard board(emulator, bin + "/" + cnfFile, device);
        const std::string folder = WorkFolder() + "/session";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
        WriteWorkFile("session/DefaultSession.ini", reinterpret_cast<const uint8_t*>(sessionText.data()),
                      sessionText.size());
        {
            host::StandIn ide;
            ide.workspace.workspace = "Work";
            ide.workspace.project = "Proj";
            ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
            ide.workspace.session = "DefaultSession";
            std::ostringstream out;
            host::Console console(ide, out);
            if (!console.Load(bin + "/TarnexTessel.dll")) Broken(out.str().c_str());
            std::istringstream in(script);
            console.Run(in, true);
            console.EndSession();
            said = out.str();
        }
        platform::JoinAllThreads();
    }
    platform::usb::ResetDevices();
    // A road that stops at a library's load tests nothing; a session whose component threads do not
    // end keeps its library loaded.
    if (said.find("cannot load ") != std::string::npos || said.find("threads did not end") != std::string::npos)
        Broken(said.c_str());
    return said;
}

// The session that connects the board's device without the Emulator Setting sheet.
std::string BoardSession(const char* group, const char* device) {
    return std::string("[CPU_SELECT]\r\nMCU_GROUP=") + group + "\r\nDEVICE=" + device +
           "\r\nEMUSEL=0\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n";
}

} // namespace

int ZorhostSession(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = FormFeedParts(data, size, 2);
    std::string script = "connect\n";
    std::istringstream lines(parts[1]);
    int count = 0;
    for (std::string line; count < 8 && std::getline(lines, line);)
        if (IsTargetCommand(line)) {
            script += line + "\n";
            ++count;
        }
    RunConnected("B1X-100.cnf", "B1X-104", parts[0], script);
    return 0;
}

int ZorhostDownload(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool high = data[0] & 1;
    WriteWorkFile("program.mot", data + 1, size - 1);
    const std::string script = "connect\ndownload " + WorkFolder() + "/program.mot\nmemory 0x600 16\n";
    const std::string said = high ? RunConnected("B1X-300.cnf", "B1X-316", BoardSession("B1X-300", "B1X-316"), script)
                                  : RunConnected("B1X-100.cnf", "B1X-104", BoardSession("B1X-100", "B1X-104"), script);
    // The download needs the connected target: a connect that fails tests nothing.
    if (said.find("script stopped at line 1\n") != std::string::npos) Broken(said.c_str());
    return 0;
}

} // namespace fuzz
