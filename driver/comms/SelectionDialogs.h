#pragma once
// The three selection dialogs of the communications component, run modally with the library's own
// resources. Each answers true when the user confirmed.
#include <cstdint>
#include <string>

class CWnd;
class CommsDeviceList;

// choice: 1 USB, 2 standard serial, 0 when neither button was pressed.
bool RunSelectInterfaceTypeDialog(CWnd* parent, uint32_t* choice);
// chosen: the chosen entry ("name: serial"), empty when none was selected.
bool RunSelectUsbDeviceDialog(CommsDeviceList* list, CWnd* parent, std::string* chosen);
// chosenPort: empty when none was selected; baudRate in and out.
bool RunSelectComPortDialog(CommsDeviceList* list, const std::string& currentPort, uint32_t* baudRate,
                            CWnd* parent, std::string* chosenPort);
