// Infocard: the support-information program. Dialogs and message boxes are asked on the console
// (ZOR_BATCH=1 takes every default button).
#include <cstdlib>

#include "platform/afx/CommandLine.h"
#include "platform/afx/UiDriver.h"
#include "tools/infocard/InfocardResources.h"
#include "tools/infocard/SupportInfoApp.h"

namespace {
CSupportInfoApp theApp;
}

int main(int argc, char** argv) {
    const char* batch = std::getenv("ZOR_BATCH");
    platform::ConsoleUiDriver ui(batch && *batch == '1');
    platform::SetUiDriver(&ui);
    infocard::RegisterResources();
    int code = platform::RunApplication(argc, argv);
    platform::SetUiDriver(nullptr);
    return code;
}
