#pragma once
// How a text answer crosses the export boundary into the caller's buffer. On entry *size is the
// buffer's capacity in bytes.
#include "platform/afx/String.h"

namespace sx {
// Form A: needed size always reported; too small gives 1 and an untouched buffer; otherwise the
// answer and its NUL are copied and every line feed becomes a NUL.
int DeliverFormA(const CString& answer, char* buf, int* size);
// Form B: truncating; an answer that does not fit leaves an empty string. tabsToNul for the
// file mappings.
int DeliverFormB(const CString& answer, char* buf, int* size, bool tabsToNul);
// Form C: copied unchanged; a buffer too small gets only the needed size.
int DeliverFormC(const CString& answer, char* buf, int* size);
// Form D: as form A without the line-feed conversion.
int DeliverFormD(const CString& answer, char* buf, int* size);
// The answer of a file group that no application opens: needed size 1 and an empty string; 1 only
// when the capacity is 0 or less.
int DeliverNoApplication(char* buf, int* size);
// The identification texts end in a line feed that becomes the terminator: the needed size is the
// text's length.
int DeliverTerminatedText(const CString& text, char* buf, int* size);
} // namespace sx
