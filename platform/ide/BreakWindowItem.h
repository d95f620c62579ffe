#pragma once
// The item record that the IDE's breakpoint window reads from a client of the component: ten fields
// in this order, the texts pointer-sized; they pass to the window, which frees them.
#include "platform/com/BStr.h"
#include "platform/win/WinTypes.h"

struct BreakWindowItem {
    LONG number;
    BSTR typeText;
    BSTR text2;
    LONG state; // 1 enabled, 2 disabled or not set
    LONG kind;  // 6 at an address, 0 none
    DWORD address;
    BSTR text3;
    LONG value;
    BSTR condition;
    BSTR action;
};
