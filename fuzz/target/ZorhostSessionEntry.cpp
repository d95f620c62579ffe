// Fuzz entries over zorhost's roads into a connected target: the debug session file the component
// reads as it connects, with the script lines that follow the connect; and a program file that
// "download" sends into the target. The component and its driver are loaded from the output folder
// as zorhost loads them, against the simulated emulator on a board of the device.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
#include "target/base/TargetAccess.h"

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

// An IDE whose target stays connected from one input of the kept-session entries to the next (a
// connect takes most of a second), on the board of one device.
struct KeptConnection {
    std::string device;
    std::shared_ptr<sim::EmulatorDevice> emulator;
    std::unique_ptr<sim::SimulatedBoard> board;
    std::unique_ptr<host::StandIn> ide;
    std::ostringstream out;
    std::unique_ptr<host::Console> console;
    // What the target saved of itself as it connected (the store was empty): loaded before each
    // input, it takes back what an earlier input set, which the input's own session may not name.
    std::map<host::DataManager::Key, std::string> freshValues;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> freshLines;
};
KeptConnection* g_kept = nullptr;

// Ends the kept connection, if there is one: before another entry connects, and as the process
// exits, so that no thread of the component outlives its library.
void EndKept() {
    if (!g_kept) return;
    std::istringstream end("disconnect\n");
    g_kept->console->Run(end, true);
    g_kept->console->EndSession();
    g_kept->console.reset();
    g_kept->ide.reset();
    platform::JoinAllThreads();
    g_kept->board.reset();
    delete g_kept;
    g_kept = nullptr;
    platform::usb::ResetDevices();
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
    EndKept();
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

// The boards a download goes to, picked by the input's first byte: the B1X-104, the B1X-316 (whose
// flash lies at the top of a 24-bit address space), the B1X-L40 (a 4 MB memory-space expansion and
// its data-bank register), the B1X-318, the B1X-106M and the B1X-108E.
// The session file names a group by its file's name ("B1X__L" for the group B1X/L).
struct Board {
    const char* cnfFile;
    const char* group;
    const char* device;
};
const Board kBoards[] = {
    {"B1X-100.cnf", "B1X-100", "B1X-104"}, {"B1X-300.cnf", "B1X-300", "B1X-316"},
    {"B1X__L.cnf", "B1X__L", "B1X-L40"},   {"B1X-300.cnf", "B1X-300", "B1X-318"},
    {"B1X-100.cnf", "B1X-100", "B1X-106M"}, {"B1X-100.cnf", "B1X-100", "B1X-108E"},
};
// The kept-session entries' other boards: four break-condition channels, and an event controller.
const Board kFourChannelBoard = {"B1X-300.cnf", "B1X-300", "B1X-304"};
const Board kEventControllerBoard = kBoards[5];

// A connect that fails (a library it loads missing, a board the component cannot reach) stops a
// script at its first line: nothing after it is tested.
void ExpectConnected(const std::string& said) {
    if (said.find("script stopped at line 1\n") != std::string::npos) Broken(said.c_str());
}

// The kept connection to the board's device, connected on first use and again when another
// device is asked for. The connect runs as a line, not as a script: a script's end ends the session,
// and every later load and save would find no target listening.
KeptConnection& Kept(const Board& board) {
    if (g_kept && g_kept->device == board.device) return *g_kept;
    EndKept();
    static BatchUi ui;
    setenv("ZOR_STOP_WAIT_MS", "50", 1);
    platform::SetUiDriver(&ui);
    if (const char* usb = std::getenv("ZOR_USB"); usb && std::string(usb) == "none") {
        unsetenv("ZOR_USB");
        platform::usb::ResetDevices();
    }
    g_kept = new KeptConnection;
    KeptConnection& k = *g_kept;
    k.device = board.device;
    k.emulator = sim::DefaultEmulator();
    if (!k.emulator) Broken("the USB stand-in has no simulated emulator");
    const std::string bin = ZOR_FUZZ_BIN_DIR;
    k.board = std::make_unique<sim::SimulatedBoard>(k.emulator, bin + "/" + board.cnfFile, board.device);
    const std::string folder = WorkFolder() + "/kept";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string session = BoardSession(board.group, board.device);
    WriteWorkFile("kept/Session.ini", reinterpret_cast<const uint8_t*>(session.data()), session.size());
    // The names zorhost gives a run with the session file "Session.ini", as the kept values name them.
    k.ide = std::make_unique<host::StandIn>();
    k.ide->workspace.workspace = "zorhost";
    k.ide->workspace.project = "zorhost";
    k.ide->workspace.projectDirectory = platform::ToWindowsPath(folder);
    k.ide->workspace.session = "Session";
    k.console = std::make_unique<host::Console>(*k.ide, k.out);
    if (!k.console->Load(bin + "/TarnexTessel.dll")) Broken(k.out.str().c_str());
    if (k.console->RunLine("connect") != host::Outcome::Done) Broken(("the kept connect failed: " + k.out.str()).c_str());
    k.freshValues = k.ide->data.values;
    k.freshLines = k.ide->sessionData.texts;
    if (k.freshValues.empty()) Broken("the target saved nothing of itself as it connected");
    // Ended as the process exits, before the thread's own state the windows use goes (an exit
    // handler would run after it): this thread's later objects go first.
    struct Ender {
        ~Ender() { EndKept(); }
    };
    static thread_local Ender ender;
    (void)ender;
    return k;
}

// The store the input's file fills, alone: what an earlier input left is emptied first, so that the
// store does not grow from input to input.
void EmptyStore(host::StandIn& ide) {
    ide.data.values.clear();
    ide.sessionData.texts.clear();
}

// The first entry that one store holds and the other does not hold alike, named by its last name.
template <class Map> std::string FirstDifference(const Map& a, const Map& b) {
    for (const auto& [from, to] : {std::make_pair(&a, &b), std::make_pair(&b, &a)})
        for (const auto& [key, value] : *from) {
            const auto other = to->find(key);
            if (other == to->end() || other->second != value)
                return std::get<std::tuple_size_v<typename Map::key_type> - 1>(key) + " \"" + value + "\" / \"" +
                       (other == to->end() ? std::string("none") : other->second) + "\"";
        }
    return "";
}

// A session's data lines as the fields they hold ("[kind|name|value]", each line's in any order: the
// target keeps a line's fields in the order the line had them and adds the others after).
std::map<std::tuple<std::string, std::string, std::string>, std::string> FieldsOfLines(
    const std::map<std::tuple<std::string, std::string, std::string>, std::string>& lines) {
    auto fields = lines;
    for (auto& [key, line] : fields) {
        std::vector<std::string> pieces;
        const std::string text = " " + line;
        for (size_t at = 0, next; at < text.size(); at = next) {
            next = text.find(" [", at + 1);
            if (next == std::string::npos) next = text.size();
            pieces.push_back(text.substr(at, next - at));
        }
        std::sort(pieces.begin(), pieces.end());
        line.clear();
        for (const std::string& piece : pieces)
            line += piece;
    }
    return fields;
}

// The input's kept session on the connected target of `board`.
void KeptSessionOn(const Board& board, const uint8_t* data, size_t size) {
    KeptConnection& kept = Kept(board);
    host::TargetSession& file = kept.ide->targetSession;
    kept.out.str("");
    // The target as it connected, so that an input that fails fails again on its own.
    kept.ide->data.values = kept.freshValues;
    kept.ide->sessionData.texts = kept.freshLines;
    if (file.Load() != S_OK) Broken(("the target's session as it connected does not load: " + kept.out.str()).c_str());
    EmptyStore(*kept.ide);
    WriteWorkFile("kept/input.lst", data, size);
    // A file that cannot be read whole is not loaded, as zorhost does not load it.
    if (!file.Read(WorkFolder() + "/kept/input.lst")) return;
    // The target loads what it can read; a value it cannot read makes the load answer so, never
    // another failure, and never the answer of no target listening.
    const HRESULT loaded = file.Load();
    if (loaded != S_OK && loaded != kTargetErrSessionLoad)
        Broken(("the kept session's load answered " + std::to_string(loaded) + ": " + kept.out.str()).c_str());
    const HRESULT saved = file.Save();
    if (saved != S_OK) Broken(("the kept session's save answered " + std::to_string(saved) + ": " + kept.out.str()).c_str());
    const std::string written = WorkFolder() + "/kept/written.lst";
    if (!file.Write(written)) Broken("the kept session could not be written");
    const auto values = kept.ide->data.values;
    const auto texts = FieldsOfLines(kept.ide->sessionData.texts);
    std::vector<std::string> problems;
    EmptyStore(*kept.ide);
    if (!file.Read(written, &problems))
        Broken(("a kept session written is not read whole: " + (problems.empty() ? "" : problems.front())).c_str());
    // What the target saved it loads and saves again unchanged: nothing of it comes back in part.
    const HRESULT again = file.Load();
    if (FAILED(again) && again != loaded)
        Broken(("a saved session loads with another answer: " + kept.out.str()).c_str());
    if (file.Save() != S_OK) Broken("a saved session's second save failed");
    const auto textsAgain = FieldsOfLines(kept.ide->sessionData.texts);
    if (kept.ide->data.values != values || textsAgain != texts)
        Broken(("a saved session loaded and saved again differs (" + FirstDifference(values, kept.ide->data.values) +
                FirstDifference(texts, textsAgain) +
                "): " + kept.out.str())
                   .c_str());
}

} // namespace

int ZorhostSession(const uint8_t* data, size_t size) {
    static bool roadStarts = false;
    const std::vector<std::string> parts = FormFeedParts(data, size, 2);
    std::string script = "connect\n";
    std::istringstream lines(parts[1]);
    int count = 0;
    for (std::string line; count < 8 && std::getline(lines, line);)
        if (IsTargetCommand(line)) {
            script += line + "\n";
            ++count;
        }
    const std::string said = RunConnected("B1X-100.cnf", "B1X-104", parts[0], script);
    // The input's session file may itself refuse the connect; the board's own session must not. Asked
    // once, the first time a connect fails.
    if (!roadStarts && said.find("script stopped at line 1\n") != std::string::npos) {
        ExpectConnected(RunConnected("B1X-100.cnf", "B1X-104", BoardSession("B1X-100", "B1X-104"), "connect\n"));
        roadStarts = true;
    }
    return 0;
}

int TargetSessionFile(const uint8_t* data, size_t size) {
    KeptSessionOn(kBoards[0], data, size);
    return 0;
}

int TargetSessionFourChannels(const uint8_t* data, size_t size) {
    KeptSessionOn(kFourChannelBoard, data, size);
    return 0;
}

int TargetSessionEvents(const uint8_t* data, size_t size) {
    KeptSessionOn(kEventControllerBoard, data, size);
    return 0;
}

int ZorhostDownload(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Board& board = kBoards[data[0] % (sizeof kBoards / sizeof kBoards[0])];
    WriteWorkFile("program.mot", data + 1, size - 1);
    const std::string script = "connect\ndownload " + WorkFolder() + "/program.mot\nmemory 0x600 16\n";
    // The download needs the connected target.
    ExpectConnected(RunConnected(board.cnfFile, board.device, BoardSession(board.group, board.device), script));
    return 0;
}

} // namespace fuzz
