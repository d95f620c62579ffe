#pragma once
// Drvguard: registers kernel-mode drivers with the service control manager and starts them, or
// stops and removes them, by the names given on the command line. All output goes to standard
// output; the exit code is always 0.
#include "platform/win/Service.h"

namespace drvguard {

void PrintControllerBanner();
void PrintControllerUsage();
void CreateDriverService(SC_HANDLE manager, const char* name);
void DeleteDriverService(SC_HANDLE manager, const char* name);
// The program: argv[0] is the program's name, then the option and the driver names.
int RunDriverServiceCommand(int argc, const char* const* argv);

} // namespace drvguard
