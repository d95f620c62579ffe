#pragma once
// The component's own reader of formatted input: a reduced relative of sscanf.
//
// Conversions: %d (optional '-'), %u, %x (no "0x" prefix), %s (up to white space, leading white
// space not skipped), %c, %[set] and %[^set]; '*' suppresses the store, 'l'/'L' is accepted and
// ignored, the width defaults to 1000. Numbers are stored as 32-bit integers. A white-space
// character of the format skips white space of the input; any other character must match.
#include "platform/win/WinTypes.h"

// The number of conversions performed, suppressed ones included; the scan stops at the first
// mismatch and leaves later destinations untouched.
int ScanFormatted(LPCSTR input, LPCSTR format, ...);
