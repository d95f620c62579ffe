#pragma once
// Look-ups over the placeholder vocabulary: a written name's id, references to a placeholder in a
// text, and a text cut at such a reference.
#include "platform/afx/String.h"

// The index of the first entry that equals the name, or ends in "***" and matches the name's
// beginning without regard to case; -1 when none matches.
int FindPlaceholderName(const char* name, const char* const* table);
// The first unescaped "$(" name ")" in the text ("$$(" stands for itself), or null.
const char* FindPlaceholderReference(const char* text, const char* name);
bool ContainsPlaceholder(const char* text, int id);
bool ContainsAnyPlaceholder(const char* text, const int* ids);
bool ContainsFilePlaceholder(const char* text);
bool ContainsWorkspacePlaceholder(const char* text);
bool ContainsProjectPlaceholder(const char* text);
bool ContainsConfigurationPlaceholder(const char* text);
// 0 when a reference to the id (long name first, then short name) was found: `before` = the text
// in front of it (left as it was when the reference begins the text), `after` = the text behind it.
int SplitAtPlaceholder(const char* text, int id, CString& before, CString& after);
