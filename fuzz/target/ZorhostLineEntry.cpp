// Fuzz entry over zorhost's console lines with paths and numbers of every length: each line of the
// script is a console command picked by the input, its arguments made of the input's characters
// repeated to a length the input picks (up to 4,200), so that long path components, long numbers,
// signs, radix prefixes and separators reach every command that reads a path or a number.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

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
    // Whether each line that carries the work folder is written as its command takes it (no argument
    // split by a blank of its own): such a line is never refused as a usage line. A line of other
    // commands may be, rightly: a number past the widest a command reads is no address.
    std::vector<bool> asWritten;
    for (int lines = 0; lines < 4 && at < size; ++lines) {
        const char* pattern = kTemplates[next() % (sizeof kTemplates / sizeof kTemplates[0])];
        // The project and download commands read a path in double quotes, which may hold blanks (the
        // work folder's among them); the column command takes a file's name only, as one word.
        const bool quotesPaths = std::strncmp(pattern, "project", 7) == 0 || std::strncmp(pattern, "download", 8) == 0;
        bool split = false;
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
                if (quotesPaths) argument = "\"" + WorkFolder() + "/" + argument + "\"";
            }
            if (argument.empty()) argument = "0";
            // A path in the work folder is one argument, in the double quotes the command reads (a
            // folder left unquoted is then refused as usage, and shows); any other argument with a
            // blank splits its line.
            split = split || (!(kind == 'p' && quotesPaths) && argument.find(' ') != std::string::npos);
            script += argument;
        }
        script += '\n';
        asWritten.push_back(quotesPaths && !split);
    }
    // Each line on its own, so that one refused does not end the script before the others.
    std::istringstream lines(script);
    size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        std::ostringstream out;
        std::istringstream in(line + "\n");
        host::Console console(*ide, out);
        console.Run(in, true);
        // A line whose road cannot start tests nothing: the generator must load, and a line written
        // as its command takes it must reach the command.
        if (out.str().find("cannot load ") != std::string::npos) Broken(out.str().c_str());
        if (index < asWritten.size() && asWritten[index] && out.str().find("usage: ") != std::string::npos)
            Broken(("a line written as its command takes it was refused as a usage line:\n" + out.str()).c_str());
    }
    return 0;
}

} // namespace fuzz
