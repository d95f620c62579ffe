#include "driver/comms/SelectionDialogs.h"

bool RunSelectInterfaceTypeDialog(CWnd*, uint32_t*) {
    return false;
}
bool RunSelectUsbDeviceDialog(CommsDeviceList*, CWnd*, std::string*) {
    return false;
}
bool RunSelectComPortDialog(CommsDeviceList*, const std::string&, uint32_t*, CWnd*, std::string*) {
    return false;
}
