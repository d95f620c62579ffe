// setuphost: calls one function of an installer extension library as the installer would, and
// shows what it answered, the installer variables afterwards and the messages it broadcast.
//   setuphost LIBRARY FUNCTION [--param TEXT] [--set NAME=VALUE]... [--no-args | --buffer] [--batch]
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/afx/Broadcast.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"
#include "tools/setuphost/SetupHost.h"

namespace {
// Exit code 2 marks a wrong command line, while 1 stands for a failure in carrying out a valid
// one.
int Usage() {
    std::fprintf(stderr, "usage: setuphost LIBRARY FUNCTION [--param TEXT] [--set NAME=VALUE]... "
                         "[--no-args | --buffer] [--batch]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const char* library = argv[1];
    const char* function = argv[2];
    setuphost::VariableTable table;
    setuphost::ExportForm form = setuphost::ExportForm::Record;
    bool batch = false;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value, such as a final --param, fails this condition and falls
        // through to the usage message.
        if (a == "--param" && i + 1 < argc) {
            table.SetParameter(argv[++i]);
        } else if (a == "--set" && i + 1 < argc) {
            std::string pair = argv[++i];
            size_t eq = pair.find('=');
            // The first equals sign divides the pair: A=B=C sets A to "B=C", and A= sets an empty
            // value. Only a missing sign or an empty name is refused.
            if (eq == std::string::npos || eq == 0) return Usage();
            // Tested ahead of Set, which returns false for both causes, so that its failure below
            // can only mean a full table. With the default slot width of 32 the longest name is 29
            // characters.
            if (!table.NameFits(pair.substr(0, eq))) {
                std::fprintf(stderr, "setuphost: the variable name %s is longer than the %zu characters a name slot holds\n",
                             pair.substr(0, eq).c_str(), table.LongestName());
                return 1;
            }
            if (!table.Set(pair.substr(0, eq), pair.substr(eq + 1))) {
                std::fprintf(stderr, "setuphost: the variable table is full\n");
                return 1;
            }
        } else if (a == "--no-args") {
            // This and --buffer assign the same variable, so the later one on the command line
            // wins.
            form = setuphost::ExportForm::NoArguments;
        } else if (a == "--buffer") {
            form = setuphost::ExportForm::Buffer;
        } else if (a == "--batch") {
            batch = true;
        } else {
            return Usage();
        }
    }
    // Message boxes and dialogs: asked on the console, or their default button in batch runs.
    platform::ConsoleUiDriver ui(batch);
    // Installed before the library loads, so that its start-up code already finds the driver.
    platform::SetUiDriver(&ui);
    int code = 0;
    HMODULE module = LoadLibraryA(library);
    if (!module) {
        std::fprintf(stderr, "setuphost: cannot load %s (%s)\n", library, platform::LastLoadError().c_str());
        code = 1;
    } else {
        char buffer[1024] = "";
        int32_t result = 0;
        // The buffer is handed over for every form, but only the Buffer form passes it on to the
        // export.
        if (!setuphost::CallExport(module, function, form, table, buffer, result)) {
            std::fprintf(stderr, "setuphost: %s has no function %s\n", library, function);
            code = 1;
        } else {
            // The function's answer is only printed; the exit code stays 0 whatever it returned.
            std::printf("%s returned %d\n", function, static_cast<int>(result));
            if (form == setuphost::ExportForm::Buffer) std::printf("buffer: \"%s\"\n", buffer);
            // Read after the call, so changes made by the library show. Names keep their percent
            // signs, as in %NAME%=value.
            for (const auto& [name, value] : table.Variables())
                std::printf("%s=%s\n", name.c_str(), value.c_str());
            for (const auto& b : platform::BroadcastRecords())
                std::printf("broadcast: message 0x%04X, wParam %lu, \"%s\", time-out %u ms\n", b.message,
                            static_cast<unsigned long>(b.wParam), b.text.c_str(), b.timeout);
        }
        FreeLibrary(module);
    }
    // The driver is a local object, so it is unregistered before main returns and destroys it.
    platform::SetUiDriver(nullptr);
    return code;
}
