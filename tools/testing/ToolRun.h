#pragma once
// Test support of the tools: runs a built program of the output folder with the test's platform
// root (and any environment settings given before the program) and answers what it printed on
// standard output.
#include <array>
#include <cstdio>
#include <string>

#include "platform/testing/TempRoot.h"

namespace tooltest {

inline std::string RunTool(const std::string& program, const std::string& arguments,
                           const std::string& environment = "") {
    std::string command =
        environment + " '" + platform::testing::BinDir() + "/" + program + "' " + arguments + " </dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

} // namespace tooltest
