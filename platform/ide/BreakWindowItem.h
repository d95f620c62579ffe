#pragma once
// The item record that the IDE's breakpoint window reads from a client of the component: ten fields
// in this order, the texts pointer-sized.
#include "platform/com/BStr.h"
#include "platform/win/WinTypes.h"

struct BreakWindowItem {
    LONG number;       // item number, from 1
    BSTR typeText;     // "Breakpoint", "Break condition"
    BSTR text1;
    LONG state;        // 1 enabled, 2 disabled or not set
    LONG locationKind; // 6 at an address, 0 none
    DWORD address;
    BSTR text2;
    LONG value;
    BSTR conditionText;
    BSTR actionText;
};
