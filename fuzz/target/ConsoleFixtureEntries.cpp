// Fuzz entries over two more of zorhost's inputs: the lines a person types or pipes into its console
// (read by the console's line reader, then run), and the generator fixture "host\Generator.ini" of
// its folder, which names the toolchains and debugger targets the project generator is given.
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/Console.h"
#include "host/ConsoleInput.h"
#include "host/GeneratorHost.h"
#include "host/StandIn.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace fuzz {
namespace {

// Commands that need no connected target and write no file; any other line is echoed instead, so
// that the input never names a file to write or a board to connect to.
const char* const kSafeCommands[] = {"echo",   "help",     "memory",   "write",      "fill",      "compare",
                                     "copy",   "search",   "break",    "breakwindow", "breakitem", "registers",
                                     "statusbar", "column", "status",  "dialog",     "menu",      "trace"};

bool Safe(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "fails") words >> word;
    for (const char* command : kSafeCommands)
        if (word == command) return true;
    return false;
}

} // namespace

int ConsoleLines(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static host::StandIn* ide = [] {
        host::SetProgramFolder(ZOR_FUZZ_BIN_DIR);
        return new host::StandIn;
    }();
    InstallQuietUi();
    // The rest of the input, repeated as often as the first byte says (up to 32 times), so that a line
    // without its end outgrows the reader's limit.
    std::string once(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text, line;
    for (size_t i = 0; i <= once.size(); ++i) {
        if (i < once.size() && once[i] != '\n') {
            line += once[i];
            continue;
        }
        text += (Safe(line) ? line : "echo " + line) + (i < once.size() ? "\n" : "");
        line.clear();
    }
    std::string typed;
    for (int n = 0; n <= data[0] % 32; ++n)
        typed += text;
    int fds[2];
    if (pipe(fds) != 0) Broken("no pipe for the console's input");
    std::thread writer([&] {
        for (size_t at = 0; at < typed.size();) {
            const ssize_t n = write(fds[1], typed.data() + at, typed.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        close(fds[1]);
    });
    {
        std::ostringstream out;
        host::ConsoleInput input(fds[0]);
        host::Console console(*ide, out);
        console.Run(input);
    }
    writer.join();
    close(fds[0]);
    return 0;
}

int GeneratorFixture(const uint8_t* data, size_t size) {
    // A program folder of the work folder with the installation's files beside a fixture of its own;
    // the generator stays loaded from the installation between inputs.
    static const std::string program = [] {
        namespace fs = std::filesystem;
        const fs::path bin = ZOR_FUZZ_BIN_DIR;
        const fs::path folder = fs::path(WorkFolder()) / "program";
        fs::create_directories(folder / "host");
        for (const auto& item : fs::directory_iterator(bin))
            if (item.path().filename() != "host") fs::create_symlink(item.path(), folder / item.path().filename());
        InstallQuietUi();
        if (!LoadLibraryA(platform::ToWindowsPath((bin / "Scaffex.dll").string()).c_str()))
            Broken("cannot load the generator");
        return folder.string();
    }();
    WriteWorkFile("program/host/Generator.ini", data, size);
    std::string error;
    std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(program, error);
    if (!generator) {
        // A fixture without a toolchain is refused; a generator that does not load tests nothing.
        if (error.rfind("cannot load ", 0) == 0) Broken(error.c_str());
        return 0;
    }
    // Every record the generator is handed, to its last text (listing what the generator offers for
    // them runs its wizard per toolchain, seconds an input: the host's tests do that).
    size_t length = 0;
    for (ToolchainRecord** t = generator->Toolchains(); t && *t; ++t)
        for (const char* text : {(*t)->text1, (*t)->name, (*t)->version, (*t)->folder, (*t)->text5})
            length += text ? std::strlen(text) : 0;
    for (TargetRecord** t = generator->Targets(); t && *t; ++t)
        for (const char* text : {(*t)->name, (*t)->core, (*t)->options})
            length += text ? std::strlen(text) : 0;
    (void)length;
    return 0;
}

} // namespace fuzz
