#pragma once
// Mouse and keyboard input as a person gives it, for the UI drivers: a click on a check-list box's
// check box, and a key pressed over a control, which the windows above the control may take before
// it is dispatched (the class library's pre-translation of a dialog's messages).
#include "platform/afx/UiDriver.h"
#include "platform/win/Message.h"

#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#endif

namespace platform {

// A window that sees the keyboard messages of its descendants before they are dispatched.
class KeyMessageFilter {
public:
    virtual ~KeyMessageFilter() = default;
    // True: the message is handled and not dispatched.
    virtual bool FilterKeyMessage(MSG& message) = 0;
};
// Registers the filter of a window (null removes it).
void SetKeyMessageFilter(HWND window, KeyMessageFilter* filter);

// Clicks the check box of item `index` of a check-list box: the check toggles, the item is selected.
void ClickCheckBox(DialogActor& dialog, int id, int index);
// Presses and releases `key` over control `id`.
void PressKey(DialogActor& dialog, int id, int key);

} // namespace platform
