// Fuzz entry over the project generator's dialogs: a "project new" whose wizard zorhost's script
// leads with the input's dialog lines, as a person's script would. The generator's run loads its
// resource library (ScaffexUi.dll) and checks the common controls' version before any dialog.
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/Console.h"
#include "host/ConsoleInput.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace fuzz {
namespace {

// The projects whose type opens a wizard, picked by the input's first byte: the family, its
// toolchain, the project type and the CPU.
const char* const kProjects[] = {
    "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A",
    "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" \"Debugger only - Kalyx\" KX3A",
    "TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A",
    "TESSEL \"Corvane Tessel Standard Toolchain\" Library T16",
    "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1",
};

// What a run says when it stops before its dialogs: the generator, its resource library or the
// common controls not found.
const char* const kStops[] = {"cannot load ", "Can not load resource dll", "This dialog box cannot be opened."};

// A dialog line of the input: at most one line's worth, and no text that names another folder (a
// typed file name stays a name inside the project's folder). A typed stop text is broken up: the
// run's echo of it, or a refusal that quotes it, is not the run stopping.
std::string DialogLine(std::string line) {
    if (line.rfind("dialog ", 0) == 0) line.erase(0, 7);
    line.resize(std::min<size_t>(line.size(), 200));
    for (char& c : line)
        if (c == '/' || c == '\\' || c == ':' || c == '\r') c = '_';
    for (const char* stop : kStops)
        for (size_t at = line.find(stop); at != std::string::npos; at = line.find(stop, at))
            line[at + 1] = '_';
    return "dialog " + line + "\n";
}

} // namespace

int GeneratorDialogs(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static host::StandIn* ide = [] {
        host::SetProgramFolder(ZOR_FUZZ_BIN_DIR);
        // The wizard runs on without its extension library (no RTOS, no outside debugger offered):
        // an input would test fewer of its roads without a word.
        const std::string addon = std::string(ZOR_FUZZ_BIN_DIR) + "/generator/ScaffexAddon.dll";
        HMODULE module = LoadLibraryA(platform::ToWindowsPath(addon).c_str());
        if (!module) Broken(("cannot load the generator's extension library " + addon).c_str());
        FreeLibrary(module);
        return new host::StandIn;
    }();
    // The project's folder is made anew for each input, so that no replace question comes from an
    // earlier input.
    const std::string folder = WorkFolder() + "/project/made";
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder() + "/project", ignored);
    std::filesystem::create_directories(WorkFolder() + "/project", ignored);
    // The folder as the IDE gives it, a Windows path, in quotes: it may hold blanks, which a toolchain
    // without support for them refuses before its wizard (under the platform root, as in the test
    // programs, it holds none).
    std::string script = "project new " + std::string(kProjects[data[0] % (sizeof kProjects / sizeof kProjects[0])]) +
                         " \"" + platform::ToWindowsPath(folder) + "\"\n";
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    int count = 0;
    for (std::string line; count < 16 && std::getline(lines, line); ++count)
        script += DialogLine(line);
    // zorhost's script run: the dialogs take the script's dialog lines through the console.
    char* shown = nullptr;
    size_t shownSize = 0;
    std::FILE* dialogs = open_memstream(&shown, &shownSize);
    if (!dialogs) Broken("no stream for the dialogs' output");
    std::ostringstream out;
    {
        ScopedInstantClock clock;
        platform::ConsoleUiDriver ui(true, nullptr, dialogs);
        host::DialogTracker tracker(ui);
        platform::UiDriver* previous = platform::SetUiDriver(&tracker);
        host::Console console(*ide, out);
        console.SetDialogTracker(&tracker);
        tracker.SetRequestMark([&console] { return console.LinesRead(); });
        ui.SetLineSource(tracker.Watch([&console](std::string& line) { return console.TakeDialogLine(line); }));
        ui.SetFailureSink([&console](const std::string&) { console.DialogLineFailed(); });
        std::istringstream in(script);
        console.Run(in, true);
        platform::SetUiDriver(previous);
        ui.SetLineSource(nullptr);
    }
    std::fclose(dialogs);
    const std::string boxes = shown ? std::string(shown, shownSize) : std::string();
    std::free(shown);
    // A run that stops before its dialogs tests nothing of them: the generator, its resource library
    // and the common controls must be found, the project line read as written and the wizard shown.
    const std::string said = out.str() + boxes;
    for (const char* stop : kStops)
        if (said.find(stop) != std::string::npos) Broken(said.c_str());
    if (said.find("usage: ") != std::string::npos || boxes.find("[dialog] ") == std::string::npos)
        Broken(("the project's wizard was not shown:\n" + said).c_str());
    return 0;
}

} // namespace fuzz
