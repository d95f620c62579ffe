// Fuzz entry over zorhost's console lines with paths and numbers of every length: each line of the
// script is a console command picked by the input, its arguments made of the input's characters
// repeated to a length the input picks (up to 4,200), so that long path components, long numbers,
// signs, radix prefixes and separators reach every command that reads a path or a number.
#include <sstream>
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"

namespace fuzz {
namespace {

// Commands that read paths or numbers and need no connected target to read them. %p is a path
// argument, %n a number argument, %w a word.
const char* const kTemplates[] = {
    "memory %n %n",
    "write %n %n %n",
    "fill %n %n %n",
    "compare %n %n %n",
    "copy %n %n %n",
    "search %n %n %n",
    "download %p",
    "break %n",
    "break enable %n",
    "break remove %n",
    "breakwindow %n",
    "breakitem edit %n %n",
    "column click %p %n",
    "column click disassembly %n",
    "column visible %n",
    "board %w %w",
    "status %n",
    "menu %w",
    "project new %w %w %w %w %p",
    "project session %w %w %w %w %p %w %w",
};

// Characters an argument is made of, by the argument's kind.
const char kNumberChars[] = "0123456789abcdefABCDEFxX+-. ";
const char kPathChars[] = "/aZ._- ~\\:*?09";

} // namespace

int ZorhostLines(const uint8_t* data, size_t size) {
    // One IDE for every input; the project lines load the generator from the output folder, also
    // when the replay runs from the test programs' folder.
    static host::StandIn* ide = [] {
        host::SetProgramFolder(ZOR_FUZZ_BIN_DIR);
        return new host::StandIn;
    }();
    InstallQuietUi();
    ScopedInstantClock clock;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    std::string script;
    for (int lines = 0; lines < 4 && at < size; ++lines) {
        const char* pattern = kTemplates[next() % (sizeof kTemplates / sizeof kTemplates[0])];
        for (const char* p = pattern; *p; ++p) {
            if (*p != '%') {
                script += *p;
                continue;
            }
            const char kind = *++p;
            // A length (one byte scaled, so that lengths up to a little over 4,096 come often) and
            // up to four characters of the kind, repeated.
            const size_t length = size_t(next()) * 17 % 4200;
            const char* chars = kind == 'n' ? kNumberChars : kPathChars;
            const size_t choices = kind == 'n' ? sizeof kNumberChars - 1 : sizeof kPathChars - 1;
            std::string unit;
            for (int i = 0; i < 4; ++i)
                unit += kind == 'w' ? char('A' + next() % 26) : chars[next() % choices];
            std::string argument;
            while (argument.size() < length)
                argument += unit;
            argument.resize(length);
            if (kind == 'n' && length > 0 && next() % 2) argument = "0x" + argument;
            if (kind == 'p') {
                // Inside the work folder, whatever the path: it never climbs out of it.
                for (size_t dots = argument.find(".."); dots != std::string::npos; dots = argument.find(".."))
                    argument[dots + 1] = '_';
                argument = WorkFolder() + "/" + argument;
            }
            script += argument.empty() ? std::string("0") : argument;
        }
        script += '\n';
    }
    // Each line on its own, so that one refused does not end the script before the others.
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::ostringstream out;
        std::istringstream in(line + "\n");
        host::Console console(*ide, out);
        console.Run(in, true);
        // A line whose road cannot start tests nothing: the generator must load.
        if (out.str().find("cannot load ") != std::string::npos) Broken(out.str().c_str());
    }
    return 0;
}

} // namespace fuzz
