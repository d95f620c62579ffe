// Drvguard: the driver service controller's console program.
#include "tools/install/DriverServiceController.h"

int main(int argc, char** argv) {
    return drvguard::RunDriverServiceCommand(argc, argv);
}
