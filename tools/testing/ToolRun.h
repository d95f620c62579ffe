#pragma once
// Test support of the tools: runs a built program of the output folder with the test's platform
// root (and any environment settings given before the program) and answers what it printed on
// standard output.
#include <string>

#include "platform/testing/TempRoot.h"

namespace tooltest {

inline std::string RunTool(const std::string& program, const std::string& arguments,
                           const std::string& environment = "") {
    std::string command = environment + " " + platform::testing::ShellWord(platform::testing::BinDir() + "/" + program) +
                          " " + arguments + " <" + platform::testing::ShellWord(platform::testing::EmptyFile());
    int status = 0;
    return platform::testing::RunCommand(command, status, false);
}

} // namespace tooltest
