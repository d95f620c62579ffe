// zorhost: the stand-in for the IDE. Runs a session script (--script FILE) or a console on stdin.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool RunLine(const std::string& line, std::ostream& out) {
    std::string cmd = line.substr(0, line.find_first_of(" \t"));
    if (cmd.empty() || cmd[0] == '#') return true;
    if (cmd == "quit" || cmd == "exit") return false;
    if (cmd == "echo") {
        out << (line.size() > 5 ? line.substr(5) : "") << "\n";
        return true;
    }
    if (cmd == "help") {
        out << "commands: echo TEXT, help, quit\n";
        return true;
    }
    out << cmd << ": not available yet\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) script = argv[++i];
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
    std::string line;
    bool console = !script;
    if (console) std::cout << "> " << std::flush;
    while (std::getline(*in, line)) {
        if (script) std::cout << "> " << line << "\n";
        if (!RunLine(line, std::cout)) break;
        if (console) std::cout << "> " << std::flush;
    }
    return 0;
}
