// zorhost: the stand-in for the IDE. Loads TarnexTessel.dll from its own folder, registers and
// connects it, then runs a session script (--script FILE) or a console on stdin. A script that
// stops at a failing command makes the exit status 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <iostream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/Console.h"
#include "host/ConsoleInput.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Clock.h"
#include "platform/win/Error.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "sim/SimulatedBoard.h"

namespace {

constexpr const char* kUsage = "usage: zorhost [--script FILE] [--session FILE.ini]\n";

// The debug session whose settings file the component reads and writes (its Emulator Setting
// sheet's choices, "do not show again" and the memory-extension mode among them): the file given,
// or one of this run's own, so that the choices hold from one connect to the next.
struct SessionFile {
    std::string path;      // the settings file
    std::string ownFolder; // the run's own folder, removed at the end
    ~SessionFile() {
        std::error_code ignored;
        if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder, ignored);
    }
};

} // namespace

int main(int argc, char** argv) {
    // A test that starts zorhost sets ZOR_FAKE_CLOCK: the run's time limits (the connect's reset and
    // firmware waits, polls, stop waits) then pass on a clock that moves only when every thread
    // waits, so a time-out costs no real time and a loaded machine cannot make the simulated board
    // look silent. The wall clock keeps the real date. A user's run keeps the real clock.
    std::optional<platform::ScopedFakeClock> testTime;
    if (const char* fake = std::getenv("ZOR_FAKE_CLOCK"); fake && *fake) {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        testTime.emplace(GetTickCount64());
        (*testTime)->SetSystemTime(now);
    }
    const char* script = nullptr;
    const char* sessionName = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char** value = std::strcmp(argv[i], "--script") == 0    ? &script
                             : std::strcmp(argv[i], "--session") == 0 ? &sessionName
                                                                      : nullptr;
        if (value && *value) {
            // One run takes one script and one session file: which of two was meant is not guessed.
            std::fprintf(stderr, "zorhost: %s is given twice\n%s", argv[i], kUsage);
            return 2;
        }
        if (value && i + 1 < argc)
            *value = argv[++i];
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", kUsage);
            std::printf("Without a script, a console reads commands from the standard input (help lists them).\n"
                        "--session keeps the debug session's settings in the file (made when missing).\n");
            return 0;
        } else {
            if (std::strcmp(argv[i], "--script") == 0 || std::strcmp(argv[i], "--session") == 0)
                std::fprintf(stderr, "zorhost: %s needs a value\n", argv[i]);
            else
                std::fprintf(stderr, "zorhost: unknown option %s\n", argv[i]);
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    // One run per platform root: two would each write their whole copy of what the root keeps (the
    // breakpoints, the target's session, the board's flash) over the other's. The lock goes with the
    // process, however it ends.
    {
        std::error_code ignored;
        std::filesystem::create_directories(platform::RootDir(), ignored);
        const std::string lockFile = platform::RootDir() + "/zorhost.lock";
        const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            char holder[32] = {};
            const ssize_t got = pread(lock, holder, sizeof holder - 1, 0);
            std::fprintf(stderr,
                         "zorhost: the platform root %s is in use by another run of zorhost (process %s): end it "
                         "first, so that neither run writes over what the other keeps\n",
                         platform::RootDir().c_str(), got > 0 ? holder : "?");
            return 2;
        }
        if (lock >= 0) {
            const std::string pid = std::to_string(getpid());
            if (ftruncate(lock, 0) == 0 && pwrite(lock, pid.data(), pid.size(), 0) < 0) {
                // The number is only said to a second run: the lock holds without it.
            }
        }
    }
    // A closed terminal, a closed output, the system's stop or a script's Ctrl-C ends the session as
    // a quit does: what the user set is saved first.
    host::ConsoleInput::CatchEndSignals(script != nullptr);
    SessionFile session;
    if (sessionName) {
        // A path the system cannot take (a name too long, a folder it may not enter) is refused with
        // its cause, as one that names no folder is.
        std::error_code error;
        const std::filesystem::path given = std::filesystem::absolute(sessionName, error);
        const bool folder = !error && std::filesystem::is_directory(given.parent_path(), error);
        // A folder of that name keeps nothing: the choices would be lost without a word.
        std::error_code notThere;
        const bool isFolder = std::filesystem::is_directory(given, notThere);
        if (error || !folder || isFolder || given.extension() != ".ini" || given.stem().empty()) {
            std::fprintf(stderr, "zorhost: a session file is FILE.ini in a folder that exists: %s%s\n", sessionName,
                         error ? (" (" + error.message() + ")").c_str() : "");
            return 2;
        }
        session.path = given.string();
        // A file of bytes no settings file holds is named; the component reads it as no file (the
        // first connect's wizard opens) and writes nothing into it.
        char names[2] = {};
        SetLastError(ERROR_SUCCESS);
        GetPrivateProfileSectionNamesA(names, sizeof names, platform::ToWindowsPath(session.path).c_str());
        if (GetLastError() == ERROR_INVALID_DATA)
            std::printf("zorhost: %s holds no settings text: it is read as no file and nothing is written into it\n",
                        session.path.c_str());
    } else {
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) temporary = "/tmp";
        std::string folder = (temporary / "zorhost-session-XXXXXX").string();
        if (mkdtemp(folder.data())) {
            session.ownFolder = folder;
            session.path = folder + "/Session.ini";
        }
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script) {
        // A folder opens as a stream that reads nothing: it would run as an empty script.
        std::error_code error;
        if (std::filesystem::is_directory(script, error)) {
            std::fprintf(stderr, "zorhost: %s is a folder, not a script file\n", script);
            return 1;
        }
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "zorhost: cannot open %s\n", script);
            return 1;
        }
        in = &file;
    }
    // Message boxes and dialogs: asked on the console, or their default button in a script run.
    platform::ConsoleUiDriver ui(script != nullptr);
    // A console's dialogs take the typed lines meant for them; the driver knows which one is open.
    host::DialogTracker tracker(ui);
    platform::SetUiDriver(&tracker);
    // The simulated emulator sits on a board with the demonstration's device (B1X-104 of the group
    // B1X-100), unless the USB stand-in has no simulator (ZOR_USB=none).
    std::unique_ptr<sim::SimulatedBoard> board;
    // A kept flash file the board could not take: named, kept as it stands, and the run's status says so.
    std::string flashNotKept;
    const auto keepFlash = [&board, &flashNotKept](const std::string& file) {
        const std::string problem = board->KeepFlashIn(file);
        if (problem.empty()) return;
        std::printf("zorhost: %s\n", problem.c_str());
        std::fflush(stdout);
        flashNotKept = file;
    };
    // The chip on the board keeps its flash from one run to the next, under the platform root.
    const auto keptFlash = [](const std::string& fileGroup, const std::string& device) {
        return platform::RootDir() + "/Boards/" + fileGroup + "-" + device + ".flash";
    };
    if (auto device = sim::DefaultEmulator()) {
        board = std::make_unique<sim::SimulatedBoard>(device, host::ProgramFolder() + "B1X-100.cnf", "B1X-104");
        keepFlash(keptFlash("B1X-100", "B1X-104"));
    }
    int status = 0;
    {
        host::StandIn ide;
        if (!session.path.empty()) {
            const std::filesystem::path path(session.path);
            ide.workspace.workspace = "zorhost";
            ide.workspace.project = "zorhost";
            ide.workspace.projectDirectory = platform::ToWindowsPath(path.parent_path().string());
            ide.workspace.session = path.stem().string();
        }
        host::Console console(ide, std::cout);
        console.SetDialogTracker(&tracker);
        console.SetTerminal(isatty(STDOUT_FILENO) == 1);
        // The target's output lines come from its threads too: each is printed whole, above the
        // prompt when the console waits at one.
        ide.host.SetOutputEcho([&console](const std::string& line) { console.PrintAbovePrompt(line); });
        // A script may put the simulated emulator on a board of another installed device.
        console.SetBoardMaker([&board, &keptFlash, &keepFlash](const std::string& group, const std::string& device) -> std::string {
            if (!board) return "the USB stand-in has no simulator";
            // The group as the Emulator Setting sheet shows it: a "/" of its name is "__" in the file name.
            std::string fileGroup = group;
            for (size_t at = fileGroup.find('/'); at != std::string::npos; at = fileGroup.find('/', at + 2))
                fileGroup.replace(at, 1, "__");
            const std::string file = host::ProgramFolder() + fileGroup + ".cnf";
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                return "no group " + group + " is installed (no file " + fileGroup + ".cnf)";
            // The Emulator Setting sheet offers only the groups of the current description format.
            char version[16] = {};
            GetPrivateProfileStringA("Tarnex ZOR4 TARGET", "FILE VERSION", "", version, sizeof version, file.c_str());
            if (std::strcmp(version, "2.00") != 0)
                return fileGroup + ".cnf has the description format version " +
                       (version[0] ? std::string(version) : std::string("(none)")) + ", which is not supported";
            char chip[16] = {};
            GetPrivateProfileStringA(device.c_str(), "CHIP ID", "", chip, sizeof chip, file.c_str());
            if (!chip[0]) return "no device " + device + " in " + fileGroup + ".cnf";
            // The new board takes the emulator's link over from the one it replaces.
            std::string cause;
            if (!board->SaveFlash(&cause))
                std::fprintf(stderr, "zorhost: cannot keep the simulated board's flash for the next run (%s)\n",
                             cause.c_str());
            board = std::make_unique<sim::SimulatedBoard>(sim::DefaultEmulator(), file, device);
            keepFlash(keptFlash(fileGroup, device));
            return "";
        });
        // A script's "dialog" lines go to the dialog that is open.
        host::ConsoleInput typed(0);
        tracker.SetRequestMark([&console] { return console.LinesRead(); });
        tracker.SetBeforeBox([&console] { console.BeforeBox(); });
        // At the end of the input or a signal, what is open is cancelled: only the user confirms.
        ui.SetInputEnded([&console] { return console.InputEnded(); });
        if (script) {
            ui.SetLineSource(tracker.Watch([&console](std::string& line) { return console.TakeDialogLine(line); }));
            ui.SetFailureSink([&console](const std::string&) { console.DialogLineFailed(); });
        } else
            ui.SetLineSource(tracker.Watch([&console, &tracker](std::string& line) {
                return console.TakeTypedDialogLine(line, tracker.Open());
            }));
        // The IDE's breakpoint list lives from one run to the next in the host's folder.
        const std::string breakFile = platform::ToUnixPath((ide.workspace.hostDirectory + "Breakpoints.lst").c_str());
        std::vector<std::string> breakProblems;
        const bool breaksRead = ide.breaks.Load(breakFile, &breakProblems);
        // Said where the user looks, before the first prompt: a saved line that sets no breakpoint,
        // and a list that this run will not write over.
        for (const std::string& problem : breakProblems)
            std::cout << "zorhost: " << problem << "\n";
        if (!breaksRead)
            std::cout << "zorhost: the breakpoints of this run are not saved: " << breakFile
                      << " is kept as it stands\n";
        // The target's session (its break conditions and events) lives from one run to the next too.
        const std::string sessionFile = platform::ToUnixPath((ide.workspace.hostDirectory + "TargetSession.lst").c_str());
        std::vector<std::string> sessionProblems;
        const bool sessionRead = ide.targetSession.Read(sessionFile, &sessionProblems);
        for (const std::string& problem : sessionProblems)
            std::cout << "zorhost: " << problem << "\n";
        if (!sessionRead)
            std::cout << "zorhost: the target's session of this run is not saved: " << sessionFile
                      << " is kept as it stands\n";
        std::cout << std::flush;
        console.Load("TarnexTessel.dll");
        if (script) {
            status = console.Run(*in, true);
        } else {
            // Ctrl-C halts the running program or drops the typed line; it never ends the session.
            host::ConsoleInput::CatchInterrupts();
            status = console.Run(typed);
        }
        ide.host.SetOutputEcho(nullptr);
        // A session the target could not read whole was said at its connect; a caller sees it too.
        // So is an end whose component could not keep what the user set (a settings file not written).
        if (status == 0 && (console.SessionLoadFailed() || console.EndFailed())) status = 1;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(breakFile).parent_path(), ignored);
        // A file that could not be read whole is kept as it is, not written over with what this run
        // knew: what this run set is not kept, and the run says so by its status.
        // Each failure says its cause: the file kept from before, or what the system answered.
        auto cannotSave = [&status](const char* what, const std::string& file, const std::string& cause) {
            std::fprintf(stderr, "zorhost: cannot save %s to %s (%s)\n", what, file.c_str(), cause.c_str());
            if (status == 0) status = 1;
        };
        const std::string keptAsItWas = "it could not be read whole and is kept as it stands";
        std::string cause;
        if (!flashNotKept.empty())
            cannotSave("the simulated board's flash", flashNotKept, keptAsItWas);
        if (board && !board->SaveFlash(&cause))
            cannotSave("the simulated board's flash", board->FlashFile(), cause);
        if (!breaksRead)
            cannotSave("the breakpoints", breakFile, keptAsItWas);
        else if (!ide.breaks.Save(breakFile, &cause))
            cannotSave("the breakpoints", breakFile, cause);
        if (!sessionRead)
            cannotSave("the target's session", sessionFile, keptAsItWas);
        else if (!ide.targetSession.Write(sessionFile, &cause))
            cannotSave("the target's session", sessionFile, cause);
    }
    ui.SetLineSource(nullptr);
    tracker.SetRequestMark(nullptr);
    tracker.SetBeforeBox(nullptr);
    ui.SetFailureSink(nullptr);
    ui.SetInputEnded(nullptr);
    platform::SetUiDriver(nullptr);
    // Ended by a signal: saved as at a quit, and the status says what ended it.
    if (const int signal = host::ConsoleInput::EndSignal()) {
        std::fprintf(stderr, "zorhost: ended by signal %d\n", signal);
        return 128 + signal;
    }
    return status;
}
