#pragma once
// Texts of the system's own written in the source files' UTF-8, handed out in the process's ANSI
// code page as the original's compiled texts and resources were. Under UTF-8 (the default) they
// are the same bytes.
#include "platform/afx/Resource.h"
#include "platform/afx/String.h"

namespace platform {
// One text in the active code page.
CString AnsiFromUtf8(const char* utf8);
// A resource table with every text (strings, dialog captions and control texts, menu items,
// version values) in the active code page; the table itself under UTF-8. The converted copy is
// made once per table and code page and kept for the run.
const ResourceTable* TableInActiveCodePage(const ResourceTable& utf8Table);
} // namespace platform
