#pragma once
// Debug output of the utility library: a printf-style trace and an assertion box, both to the
// debugger output, and a small ring of string-table texts.
#include "platform/win/WinTypes.h"

// Formats into a 1024-byte buffer (longer texts are cut) and writes it to the debugger output.
void DebugTrace(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
// Formats the one argument into a 256-byte buffer, writes the text and CR LF to the debugger
// output and asks with Abort, Retry and Ignore (Ignore is the default) under the caption of
// string 51616. Abort ends the process; Retry stops in an attached debugger. Answers the button.
// The argument is pointer-sized so that a %s conversion can take a text.
int DebugAssertBox(LPCSTR format, DWORD_PTR argument);
// Loads a string of the current resource module into a 768-byte ring; the text stays valid until
// the ring wraps over it. A missing string gives the empty text.
LPCSTR LoadResourceText(UINT id);

// Starts the ring of LoadResourceText again (for tests).
void ResetResourceTextRing();
