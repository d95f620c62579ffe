// zorhost: the stand-in for the IDE. Loads TarnexTessel.dll from its own folder, registers and
// connects it, then runs a session script (--script FILE) or a console on stdin. A script that
// stops at a failing command makes the exit status 1.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iostream>
#include <string>

#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "sim/SimulatedBoard.h"

int main(int argc, char** argv) {
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else {
            std::fprintf(stderr, "usage: zorhost [--script FILE]\n");
            return 2;
        }
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script) {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "zorhost: cannot open %s\n", script);
            return 1;
        }
        in = &file;
    }
    // Message boxes and dialogs: asked on the console, or their default button in a script run.
    platform::ConsoleUiDriver ui(script != nullptr);
    platform::SetUiDriver(&ui);
    // The simulated emulator sits on a board with the demonstration's device (B1X-104 of the group
    // B1X-100), unless the USB stand-in has no simulator (ZOR_USB=none).
    std::unique_ptr<sim::SimulatedBoard> board;
    if (auto device = sim::DefaultEmulator())
        board = std::make_unique<sim::SimulatedBoard>(device, host::ProgramFolder() + "B1X-100.cnf", "B1X-104");
    int status = 0;
    {
        host::StandIn ide;
        ide.host.SetEchoOutput(true);
        host::Console console(ide, std::cout);
        // A script may put the simulated emulator on a board of another installed device.
        console.SetBoardMaker([&board](const std::string& group, const std::string& device) -> std::string {
            if (!board) return "the USB stand-in has no simulator";
            const std::string file = host::ProgramFolder() + group + ".cnf";
            char chip[16] = {};
            GetPrivateProfileStringA(device.c_str(), "CHIP ID", "", chip, sizeof chip, file.c_str());
            if (!chip[0]) return "no device " + device + " in " + group + ".cnf";
            auto emulator = sim::DefaultEmulator();
            board.reset();
            board = std::make_unique<sim::SimulatedBoard>(emulator, file, device);
            return "";
        });
        // A script's "dialog" lines go to the dialog that is open.
        if (script) ui.SetLineSource([&console](std::string& line) { return console.TakeDialogLine(line); });
        // The IDE's breakpoint list lives from one run to the next in the host's folder.
        const std::string breakFile = platform::ToUnixPath((ide.workspace.hostDirectory + "Breakpoints.lst").c_str());
        ide.breaks.Load(breakFile);
        console.Load("TarnexTessel.dll");
        status = console.Run(*in, script != nullptr);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(breakFile).parent_path(), ignored);
        ide.breaks.Save(breakFile);
    }
    ui.SetLineSource(nullptr);
    platform::SetUiDriver(nullptr);
    board.reset();
    return status;
}
