// Every dialog, sheet page, wizard page and box template in the resources of the product's libraries
// and tools has a row here: the console lines that open it, or why no console line does. The rows
// are taken against the resources themselves, so that a dialog that joins them without a row, or a
// row whose dialog left them, fails the census.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

#include "host/Console.h"
#include "host/ConsoleInput.h"
#include "host/tests/TextChecks.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "tools/infocard/InfocardResources.h"

namespace {
namespace dialog_census_test {

// The first connect shows the Emulator Setting sheet as a wizard: its pages in turn.
#define FIRST_CONNECT "connect\ndialog pick 1003 B1X-100\n"
// The wizard gone through: the target is connected.
#define CONNECTED FIRST_CONNECT "dialog next\ndialog next\ndialog next\ndialog finish\n"
#define KALYX "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A FOLDER"
#define VORTA "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 FOLDER"

struct Row {
    const char* module; // the library or tool whose resources hold it
    unsigned id;        // its template
    const char* what;   // what it is
    const char* opens;  // the console lines that open it (FOLDER: a new project's folder); null: none do
    const char* why;    // why no console line opens it
    const char* title = nullptr; // its title where it is not the template's caption (a box's)
};

const Row kRows[] = {
    // The component's resource library.
    {"TarnexTesselExtRes", 303, "the link's message box", "unplug 5\n" CONNECTED, nullptr,
     "TARNEXTESSEL"},
    {"TarnexTesselExtRes", 292, "Emulator Setting: Emulator mode", "connect\n", nullptr},
    {"TarnexTesselExtRes", 295, "Emulator Setting: Firmware Location", FIRST_CONNECT "dialog next\n", nullptr},
    {"TarnexTesselExtRes", 297, "Emulator Setting: MCU Setting", FIRST_CONNECT "dialog next\ndialog next\n", nullptr},
    {"TarnexTesselExtRes", 6013, "Emulator Setting: Communication Baud Rate",
     FIRST_CONNECT "dialog next\ndialog next\ndialog next\n", nullptr},
    {"TarnexTesselExtRes", 217, "Configuration: General", CONNECTED "menu System...\n", nullptr},
    {"TarnexTesselExtRes", 221, "Driver Details", nullptr,
     "opened by a connect that must ask for the driver (not one emulator found); no console road to it is known yet"},
    {"TarnexTesselExtRes", 280, "Power Supply", nullptr,
     "opened by a connect whose target power is not detected; no console road to it is known yet"},
    {"TarnexTesselExtRes", 284, "Downloading... (the adaptor's firmware)", nullptr,
     "a progress window shown while an adaptor's firmware is rewritten; no console road to it is known yet"},
    {"TarnexTesselExtRes", 6005, "Connecting", CONNECTED, nullptr},
    {"TarnexTesselExtRes", 296, "ID Code verification", nullptr,
     "opened when the chip asks for its ID code; no console road to it is known yet"},
    {"TarnexTesselExtRes", 145, "Set Break: Address", CONNECTED "break 0x4000\nbreakitem edit 0 0\n",
     nullptr},
    {"TarnexTesselExtRes", 298, "Start/Stop Function Setting", CONNECTED "startstop\n", nullptr},
    {"TarnexTesselExtRes", 447, "Break condition: condition",
     CONNECTED "cmd bcs address 0x4000\nbreakitem edit 1 0\n", nullptr},
    {"TarnexTesselExtRes", 226, "Event Setting: Bus State", nullptr, "no console road is known yet"},
    {"TarnexTesselExtRes", 224, "Event Setting: Count", nullptr, "no console road is known yet"},
    {"TarnexTesselExtRes", 258, "Event Setting: General", nullptr, "no console road is known yet"},
    {"TarnexTesselExtRes", 257, "Event Setting: ASID", nullptr, "no console road is known yet"},
    {"TarnexTesselExtRes", 300, "Event Setting", nullptr, "no console road is known yet"},
    {"TarnexTesselExtRes", 6018, "Event Setting (the event controller's)",
     "board B1X-100 B1X-108E\nconnect\ndialog pick 1003 B1X-100\ndialog pick 1222 B1X-108E\ndialog next\ndialog next\n"
     "dialog next\ndialog finish\n"
     "breakitem edit 2 0\n",
     nullptr},
    // The communications driver.
    {"Wirelane", 2000, "Select USB Device", "channel dialog\n", nullptr},
    {"Wirelane", 2003, "Select COM port and baud rate", "channel dialog\n", nullptr},
    {"Wirelane", 2005, "Select Interface Type", "channel dialog\n", nullptr},
    // The project generator's wizards and sheets.
    {"Scaffex", 135, "new project: Select Target CPU.Toolchain version", "project new " KALYX "\n", nullptr},
    {"Scaffex", 652, "new project: Setting the Standard Library", "project new " KALYX "\n", nullptr},
    {"Scaffex", 107, "the generator's item texts", nullptr, "a table of texts, never shown as a dialog"},
    {"Scaffex", 136, "new project: Option Setting (Kalyx)", "project new " KALYX "\n", nullptr},
    {"Scaffex", 137, "new project: Option Setting (Vorta)", "project new " VORTA "\n", nullptr},
    {"Scaffex", 138, "new project: Setting the Contents of Files to be Generated", "project new " VORTA "\n", nullptr},
    {"Scaffex", 140, "new project: Changing the File Names to be Created", "project new " KALYX "\n", nullptr},
    {"Scaffex", 141, "new project: Setting the Stack Area", "project new " VORTA "\n", nullptr},
    {"Scaffex", 142, "new project: Setting the Vector", "project new " VORTA "\n", nullptr},
    {"Scaffex", 656, "new project: Setting the Target System for Debugging", "project new " KALYX "\n", nullptr},
    {"Scaffex", 658, "new project: Setting the Debugger Options", "project new " KALYX "\n", nullptr},
    {"Scaffex", 662, "new project: Import Makefile", "project new " KALYX "\n", nullptr},
    {"Scaffex", 663, "new project: Setting the Stack Area (Pellmor)", "project new " KALYX "\n", nullptr},
    {"Scaffex", 664, "new project: Setting the Contents of Files to be Generated (Pellmor)",
     "project new " KALYX "\n", nullptr},
    {"Scaffex", 665, "new project: Select RTOS", "project new " KALYX "\n", nullptr},
    {"Scaffex", 666, "new project: Setting the Target System for Debugging (Kalyx, Vorta)",
     "project new " VORTA "\n", nullptr},
    {"Scaffex", 659, "new session: Setting the Target System for Debugging", "project session " KALYX "\n", nullptr},
    {"Scaffex", 660, "new session: Setting the Debugger Options", "project session " KALYX "\n", nullptr},
    {"Scaffex", 667, "new project: Option Setting (Vorta CPU)", "project new " VORTA "\n", nullptr},
    {"Scaffex", 668, "new project: Source File Generator Setting", "project new " KALYX "\n", nullptr},
    {"Scaffex", 8005, "new project: Setting of Generation file and Options", "project new " KALYX "\n", nullptr},
    {"Scaffex", 8006, "new project: Orvi core", nullptr,
     "shown only where the Orvi core generator expansion is installed, which the console's machine is not"},
    {"Scaffex", 653, "project edit: I/O Register", "project edit " KALYX "\n", nullptr},
    {"Scaffex", 654, "project edit: Stack", "project edit " KALYX "\n", nullptr},
    {"Scaffex", 661, "project edit: Target", "project edit " KALYX "\ndialog page 1\n", nullptr},
    {"Scaffex", 8001, "New Session - Select CPU", "project session " KALYX "\n", nullptr},
    {"Scaffex", 8002, "New Session - Target options", "project session " KALYX "\ndialog next\n", nullptr},
    {"Scaffex", 157, "Edit Project Configuration Summary", "project edit " KALYX "\n", nullptr},
    {"Scaffex", 130, "Summary", "project new " KALYX "\n", nullptr},
    // The installation tools: Localepick's region page, run by the installer, not the console.
    {"Localepick", 1000, "the region page", nullptr, "shown by the installer, which the console does not run"},
    // Infocard: a program of its own, not reached from the console.
    {"Infocard", 100, "Version of Infocard", nullptr, "a dialog of the Infocard program, not of zorhost"},
    {"Infocard", 102, "Corvane Tools Support-information", nullptr, "a dialog of the Infocard program, not of zorhost"},
    {"Infocard", 134, "Enter Your Profile", nullptr, "a dialog of the Infocard program, not of zorhost"},
};

// The dialogs of each library's and tool's resources, by module and template.
std::map<std::pair<std::string, unsigned>, std::string> DialogsInTheResources() {
    std::map<std::pair<std::string, unsigned>, std::string> found;
    const auto take = [&](const std::string& module, const platform::ResourceTable* table) {
        ASSERT_NE(nullptr, table) << module;
        for (const platform::ResDialog& dialog : table->dialogs)
            found[{module, dialog.id}] = dialog.caption ? dialog.caption : "";
    };
    const std::string bin = platform::testing::BinDir() + "/";
    for (const auto& [module, file] : {std::pair{"TarnexTesselExtRes", "TarnexTesselExtRes.dll"},
                                       std::pair{"Wirelane", "Wirelane.dll"}, std::pair{"Scaffex", "Scaffex.dll"},
                                       std::pair{"Scaffex", "generator/ScaffexUi.dll"},
                                       std::pair{"Scaffex", "generator/ScaffexAddon.dll"},
                                       std::pair{"Deployix", "Deployix.dll"}, std::pair{"Localepick", "Localepick.dll"}}) {
        const HMODULE library = LoadLibraryA((bin + file).c_str());
        EXPECT_NE(nullptr, library) << file;
        if (library) take(module, platform::ResourceTableOf(library));
    }
    take("Infocard", &infocard::ResourceTableUtf8());
    return found;
}

TEST(DialogCensus, EveryDialogInTheResourcesHasARowAndEveryRowItsDialog) {
    const auto found = DialogsInTheResources();
    std::map<std::pair<std::string, unsigned>, const Row*> rows;
    for (const Row& row : kRows) {
        EXPECT_TRUE(rows.emplace(std::pair{std::string(row.module), row.id}, &row).second)
            << row.module << " " << row.id << " has two rows";
        EXPECT_TRUE(found.count({row.module, row.id})) << row.module << " " << row.id << " (" << row.what
                                                        << ") is not in the resources";
        // A row says how the console opens it, or why it does not: never both, never neither.
        EXPECT_NE(row.opens == nullptr, row.why == nullptr) << row.module << " " << row.id;
    }
    for (const auto& [key, caption] : found)
        EXPECT_TRUE(rows.count(key)) << key.first << " " << key.second << " \"" << caption
                                     << "\" is in the resources without a row in the census";
}

// A script run by the console inside the test program, as zorhost runs one: its dialogs take the
// script's lines, and at its end what is open is cancelled. Answers what the console and the dialogs
// said.
// With `signal`, the lines are typed at a console whose input stays open, and the signal is delivered
// once the console has shown `title`.
std::string RunToTheEnd(const std::string& script, const std::string& folder, int signal = 0,
                        const std::string& title = "") {
    std::FILE* said = std::tmpfile();
    std::string out;
    {
        // The connect's waits and time-outs pass on the test clock.
        platform::ScopedFakeClock clock;
        platform::ConsoleUiDriver ui(signal == 0, stdin, said);
        host::DialogTracker tracker(ui);
        platform::SetUiDriver(&tracker);
        auto device = sim::DefaultEmulator();
        auto board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf",
                                                           "B1X-104");
        std::ostringstream written;
        {
            host::StandIn ide;
            ide.workspace.workspace = "census";
            ide.workspace.project = "census";
            ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
            ide.workspace.session = "Debug";
            host::Console console(ide, written);
            console.SetDialogTracker(&tracker);
            console.SetBoardMaker([&](const std::string& group, const std::string& section) {
                std::string file = group;
                for (size_t at = file.find('/'); at != std::string::npos; at = file.find('/', at + 2))
                    file.replace(at, 1, "__");
                board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/" + file + ".cnf",
                                                              section);
                return std::string();
            });
            ui.SetInputEnded([&console] { return console.InputEnded(); });
            console.Load(platform::testing::BinDir() + "/TarnexTessel.dll");
            if (signal == 0) {
                ui.SetLineSource(tracker.Watch([&console](std::string& line) { return console.TakeDialogLine(line); }));
                ui.SetFailureSink([&console](const std::string&) { console.DialogLineFailed(); });
                std::istringstream in(script);
                console.Run(in, true);
            } else {
                ui.SetLineSource(tracker.Watch([&console, &tracker](std::string& line) {
                    return console.TakeTypedDialogLine(line, tracker.Open());
                }));
                int typed[2] = {-1, -1};
                EXPECT_EQ(0, pipe(typed));
                EXPECT_EQ(ssize_t(script.size()), write(typed[1], script.data(), script.size()));
                host::ConsoleInput input(typed[0]);
                host::ConsoleInput::CatchEndSignals(false);
                // The signal once the dialog is shown; the input stays open until the run has ended.
                std::thread system([&] {
                    const std::string shown = "  title: " + title;
                    for (int i = 0; i < 60000; ++i) {
                        char buffer[65536];
                        const ssize_t got = pread(fileno(said), buffer, sizeof buffer, 0);
                        if (got > 0 && std::string(buffer, size_t(got)).find(shown) != std::string::npos) break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    std::raise(signal);
                });
                console.Run(input);
                system.join();
                host::ConsoleInput::ForgetEndSignal();
                close(typed[1]);
                close(typed[0]);
            }
            console.EndSession();
            EXPECT_TRUE(platform::JoinAllThreads());
        }
        platform::SetUiDriver(nullptr);
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        out = written.str();
    }
    std::fflush(said);
    std::rewind(said);
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, said)) > 0;)
        out.append(buffer, got);
    std::fclose(said);
    return out;
}

// Each of the component's dialogs a console line opens, left open at the end of the input, is
// cancelled: its cancel road runs, never its default button. (The generator's wizard lines start the
// wizard, whose later pages "dialog next" reaches in turn; the channel's line runs the interface
// dialog first.)
TEST(DialogCensus, EveryComponentDialogOpenAtTheEndOfTheInputIsCancelled) {
    for (const Row& row : kRows) {
        if (!row.opens || std::string(row.module) != "TarnexTesselExtRes") continue;
        SCOPED_TRACE(std::string(row.module) + " " + std::to_string(row.id) + ": " + row.what);
        const std::string folder = platform::testing::MakeTempDir("census");
        std::string script = row.opens;
        if (const size_t at = script.find("FOLDER"); at != std::string::npos)
            script.replace(at, 6, platform::testing::LineWord(folder + "/project"));
        // The dialog is shown before the input ends, so that the one cancelled is the row's.
        const std::string out = RunToTheEnd(script + "dialog show\n", folder);
        const std::string caption = row.title ? row.title : DialogsInTheResources().at({row.module, row.id});
        size_t shown = std::string::npos;
        for (const char* as : {"[dialog] ", "  page: ", "  title: "})
            shown = std::min(shown, out.find(as + caption + "\n"));
        EXPECT_NE(std::string::npos, shown) << out;
        if (shown == std::string::npos) continue;
        EXPECT_TRUE(Has(out.substr(shown), "(the input has ended: cancel)")) << out;
    }
}

// The same when the system ends the run (SIGHUP: the terminal closed; SIGTERM: a stop) while the
// dialog is open at a console whose input has not ended.
TEST(DialogCensus, EveryComponentDialogOpenAtAnEndingSignalIsCancelled) {
    for (const Row& row : kRows) {
        if (!row.opens || std::string(row.module) != "TarnexTesselExtRes") continue;
        const std::string title = row.title ? row.title : "";
        for (const int signal : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(row.module) + " " + std::to_string(row.id) + ": " + row.what + ", signal " +
                         std::to_string(signal));
            const std::string folder = platform::testing::MakeTempDir("census");
            const std::string out = RunToTheEnd(std::string(row.opens) + "dialog show\n", folder, signal, "");
            const size_t shown = out.find("  title: ");
            EXPECT_NE(std::string::npos, shown) << out;
            if (shown == std::string::npos) continue;
            EXPECT_TRUE(Has(out.substr(shown), "(the input has ended: cancel)")) << out;
        }
    }
}

} // namespace dialog_census_test
} // namespace
